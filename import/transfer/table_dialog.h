#pragma once
// The table dialog of a dataset that holds several tables: reading picks a
// table from the list or takes a typed description or query; writing takes
// a new table's name or an existing table to overwrite. The windowed
// program installs the dialog; without it nobody is asked.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamrix {

class Dataset;
class Datatable;

struct DtableChoice {
  int32_t selectFromList = 1;
  int32_t enterText = 0;
  std::string tableName;  // the chosen list entry
  std::string text;       // the typed description, query or name
  const std::string& answer() const { return selectFromList != 0 ? tableName : text; }
};

// The dialog's answer: 1 OK, anything else a cancel.
using TableDialogRunner =
    std::function<int32_t(Dataset& dataset, DtableChoice& choice, bool read, const std::string& defaultName)>;
TableDialogRunner installTableDialog(TableDialogRunner runner);
bool tableDialogInstalled();

// Asks for the table; `name` becomes the answer. Any end but OK is the
// silent error 999 with `name` emptied and the status line cleared.
[[nodiscard]] bool chooseTableDialog(Dataset& dataset, bool read, const std::string& defaultName, std::string& name);

// The value-map tables of a read and which of them travel: 0 those attached
// to the chosen columns, 1 none, 2 all, 3 the ones flagged.
struct MapTableChoice {
  std::vector<std::string> names, descriptions;
  std::vector<uint8_t> selected;
  int32_t choice = 0;
};

// The property sheet "Table read specification" of an interactive read:
// the columns to read (one byte per column of the table, 1 chosen, changed
// in place), the value maps when the dataset has map tables, and the
// observation filter. 1 for OK.
using ReadSpecSheetRunner = std::function<int32_t(Datatable& table, std::vector<uint8_t>& selected,
                                                  std::string& selectIf, MapTableChoice& maps)>;
ReadSpecSheetRunner installReadSpecSheet(ReadSpecSheetRunner runner);
bool readSpecSheetInstalled();
// Runs the sheet; false with the silent 999 after any end but OK.
[[nodiscard]] bool runReadSpecSheet(Datatable& table, std::vector<uint8_t>& selected, std::string& selectIf,
                                    MapTableChoice& maps);

// A member of the write list: a series of the page or one of its date
// columns, with its value kind and whether it is a link.
struct WriteListMember {
  std::string name, description;
  bool alpha = false;
  bool link = false;
  bool dates = false;
};

// What the property sheet "Write specification" edits in place: the members
// chosen (one byte each, 1 written), the page's value maps with their bytes
// when it has any, which maps travel (0 attached, 1 none, 2 all, 3 those
// flagged), their form (0 numeric, 1 character, 2 both), labels or values
// for mapped series, and the sample text.
struct WriteSpecChoice {
  std::vector<WriteListMember> members;
  std::vector<uint8_t> selected;
  std::vector<std::string> mapNames, mapDescriptions;
  std::vector<uint8_t> mapSelected;
  int32_t mapChoice = 0;
  int32_t mapType = 0;
  int32_t mapValues = 1;
  std::string sampleText;
};
using WriteSpecSheetRunner = std::function<int32_t(WriteSpecChoice& choice)>;
WriteSpecSheetRunner installWriteSpecSheet(WriteSpecSheetRunner runner);
bool writeSpecSheetInstalled();
// Runs the sheet; false with the silent 999 after any end but OK.
[[nodiscard]] bool runWriteSpecSheet(WriteSpecChoice& choice);

}  // namespace tamrix
