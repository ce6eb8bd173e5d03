#pragma once
// The two settings dialogs of the group report: "TAB_GRS_Table" (the
// table's rows, columns, sample and NA label) and "TAB_GRS_Entry" (the rows
// of one member). Each loads its record from the settings, runs, and on OK
// stores the record back; the record is plain data so that the loading and
// storing rules stand on their own.

#include <cstdint>
#include <string>

#include "output/table/group_report.h"

namespace tamrix {

class series_list;
struct GroupReportSpec;
struct MemberDisplaySpec;

namespace ui {
class DialogValues;
}

// What the two dialogs exchange with the settings.
struct GroupReportDialogRecord {
  // The format radios of a row.
  enum FormatChoice : int32_t { kFixedDecimal = 0, kFixedChars = 1, kAutoFormat = 2, kTableDefault = 3 };

  GroupReportDialogState lists;
  FormatChoice formatChoice[2] = {kAutoFormat, kAutoFormat};
  std::string decimals[2] = {"2", "2"};
  std::string characters[2] = {"7", "7"};
  bool header = false;
  // The table dialog's own part.
  bool useDisplayNames = true;
  bool currentSampleForAll = true;
  std::string yearsPerRow = "1";
  std::string lastN = "4";
  std::string naLabel;

  // Loading: the rows part from row flags and formats; the table part.
  void loadRows(const uint32_t flags[2], const int32_t format[2]);
  void loadTable(const GroupReportSpec& spec);
  // Storing: the rows back into flags and formats; the table part.
  void storeRows(uint32_t flags[2], int32_t format[2]) const;
  void storeTable(GroupReportSpec& spec) const;

  // The controls' values as a dialog request holds them, and back.
  void toValues(ui::DialogValues& values) const;
  // Reads the answer back; 1665 when the entry dialog's series list chose
  // another member (the record is then not to be stored), else 0.
  int32_t fromValues(const ui::DialogValues& values);
};

// Runs "TAB_GRS_Table" on the group's report settings; true when OK stored
// them.
bool runGroupReportTableDialog(series_list& group);
// Runs "TAB_GRS_Entry" for the member (limited to the members) and stores
// its rows on OK; when another series is chosen the dialog opens again for
// it, the edits of the previous one dropped. True when OK stored them.
bool runGroupReportEntryDialog(series_list& group, int32_t member);

}  // namespace tamrix
