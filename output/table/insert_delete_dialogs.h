#pragma once
// The small dialogs through which tables and spreadsheets insert and delete
// cells, rows, columns, observations and series. The engine fills each
// dialog's record and reads it back; the rules of the table object's own
// insertion and deletion are here, so that they run without a window.

#include <cstdint>
#include <string>

namespace tamrix {

class DenseTable;

namespace insdel {
// "TAB_DenseInsDel".
inline constexpr int32_t kInsertRadio = 900;   // group of 900 (insert) and 901 (delete)
inline constexpr int32_t kDeleteRadio = 901;
inline constexpr int32_t kColumnsRadio = 902;  // group of 902 (columns) and 903 (rows)
inline constexpr int32_t kRowsRadio = 903;
inline constexpr int32_t kCellLabel = 904;
inline constexpr int32_t kCellEdit = 905;
inline constexpr int32_t kSecondLabel = 906;
inline constexpr int32_t kSecondEdit = 907;
// The references of the selection's corners, kept by the dialog for its
// Insert and Delete choices (no control shows them).
inline constexpr int32_t kTopLeftText = 2905;
inline constexpr int32_t kBottomRightText = 2907;
inline constexpr int32_t kReferenceCapacity = 10;
// The observation dialogs.
inline constexpr int32_t kCountEdit = 6463;
inline constexpr int32_t kMethodRadio = 6464;
inline constexpr int32_t kCountLabel = 6468;
inline constexpr int32_t kPositionText = 6471;
inline constexpr int32_t kPositionLabel = 6472;
inline constexpr int32_t kPointGroup = 6473;
inline constexpr int32_t kCountCapacity = 7;
// "GROUP_INSERTSERIES".
inline constexpr int32_t kSeriesEdit = 1000;
// "TAB_GRP_NEWSER" and "TAB_GRP_INVLD_NAME".
inline constexpr int32_t kNameEdit = 6474;
inline constexpr int32_t kNumericRadio = 6250;  // group: numeric, dates, alpha
inline constexpr int32_t kCancelAll = 6663;
inline constexpr int32_t kNameCapacity = 127;
}  // namespace insdel

// The labels and texts the table dialog shows for Insert or Delete.
struct InsertDeleteTexts {
  std::string cellLabel;
  std::string cellText;
  std::string secondLabel;
  std::string secondText;
};
InsertDeleteTexts insertDeleteTexts(bool deleting, const std::string& topLeft, const std::string& bottomRight);

// The selection a table's insert-delete works from; negative corners mean
// no selection (the cell A1).
struct TableSelection {
  int32_t firstColumn = -1;
  int32_t firstRow = -1;
  int32_t lastColumn = -1;
  int32_t lastRow = -1;
  bool allColumns = false;
};

// The insert-delete of a table object (view 10): the edit-mode question
// when the table is not in edit mode, the "TAB_DenseInsDel" dialog, then
// the columns or rows inserted before the cell or deleted between the two
// cells. The dialog opens with Delete chosen when asked, else Insert. True
// when the table changed; a count below 1, Cancel or a reference that does
// not read change nothing.
bool insertDeleteWithDialog(DenseTable& table, const TableSelection& selection, bool deleteChosen = false);

// The record of the observation dialogs, filled by the caller.
struct InsDelObsRecord {
  int32_t method = 0;
  std::string count = "1";
  std::string position;
  bool remove = false;
};
// Runs one of the observation templates; on a table object the labels and
// caption follow the method first. True after OK with the record read back.
bool runInsDelObsDialog(const std::string& templateName, InsDelObsRecord& record, bool tableObject);
// "GROUP_INSERTSERIES": the names or expressions to insert; true after OK.
bool runInsSeriesDialog(std::string& text);
// "TAB_GRP_NEWSER" or "TAB_GRP_INVLD_NAME": the name (at most 127
// characters) and the series type (0 numeric, 1 dates, 2 alpha). Answers
// the button: OK, Cancel or Cancel All (6663).
int32_t runGroupExpandTypeDialog(const std::string& templateName, int32_t& choice, std::string& name);

}  // namespace tamrix
