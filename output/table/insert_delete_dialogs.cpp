/*
 * Fills modal dialogs with starting values, waits for the answer and hands back what the user
 * entered. Only insertDeleteWithDialog goes on to change a table: it settles edit mode, runs its
 * dialog, turns the typed references or count into positions and calls insertCells or deleteCells.
 * The other three dialogs leave the work to their callers and write to their in-out arguments only
 * after OK.
 */
#include "output/table/insert_delete_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "output/table/dense_table.h"
#include "output/table/table_geometry.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr const char* kInsertDeleteEditModeQuestion =
    "Must be in edit mode to modify table.\n\nWould you like to switch to edit mode and insert/delete "
    "observations?";

// Both parts must read, even when the caller uses just one: B3 gives column 1 and row 2, while a
// lone letter or number is refused. The outputs are overwritten in either case.
bool readReference(const std::string& text, int32_t& column, int32_t& row) {
  DenseTable::parseCellReference(vstring(text.c_str()), column, row);
  return column >= 0 && row >= 0;
}

}  // namespace

// Inserting needs a place and a count, so bottomRight is used only for deleting and the count
// starts at 1.
InsertDeleteTexts insertDeleteTexts(bool deleting, const std::string& topLeft, const std::string& bottomRight) {
  if (deleting) return {"&Delete from cell:", topLeft, "&to cell:", bottomRight};
  return {"Insert at &cell:", topLeft, "&Number to insert:", "1"};
}

// Returns true only after the table was changed without an error. A refused question, a cancelled
// dialog or an entry that does not read returns false before the table is touched.
bool insertDeleteWithDialog(DenseTable& table, const TableSelection& selection, bool deleteChosen) {
  if (threadErrorPending()) return false;
  bool switchEditModeOn = false;
  if (table.settings().editMode == 0) {
    if (!ui::askYesNo(kInsertDeleteEditModeQuestion)) return false;
    // Only remembered here, so that cancelling or a failed change leaves the edit mode off.
    switchEditModeOn = true;
  }
  const bool selected = selection.firstColumn >= 0 && selection.firstRow >= 0;
  const std::string topLeft = selected ? tablegeom::cellReference(selection.firstColumn, selection.firstRow) : "A1";
  // The maximum keeps the end from lying before the start: first column 2 with last column -1
  // gives column 2 for both corners.
  const std::string bottomRight =
      selected ? tablegeom::cellReference(std::max(selection.lastColumn, selection.firstColumn),
                               std::max(selection.lastRow, selection.firstRow))
               : "A1";
  const InsertDeleteTexts texts = insertDeleteTexts(deleteChosen, topLeft, bottomRight);
  ui::DialogRequest request;
  request.templateName = "TAB_DenseInsDel";
  request.values.setNumber(insdel::kInsertRadio, deleteChosen ? 1 : 0);
  // Value 1 of this radio stands for rows, as the reading of the answer shows, so allColumns
  // preselects rows.
  request.values.setNumber(insdel::kColumnsRadio, selection.allColumns ? 1 : 0);
  request.values.setText(insdel::kCellLabel, texts.cellLabel);
  request.values.setText(insdel::kCellEdit, texts.cellText);
  request.values.setText(insdel::kSecondLabel, texts.secondLabel);
  request.values.setText(insdel::kSecondEdit, texts.secondText);
  request.values.setText(insdel::kTopLeftText, topLeft);
  request.values.setText(insdel::kBottomRightText, bottomRight);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;

  // The answer decides, not deleteChosen, since the user may have switched between inserting and
  // deleting in the dialog.
  const bool deleting = answer.values.number(insdel::kInsertRadio, 0) == 1;
  const bool rows = answer.values.number(insdel::kColumnsRadio, 0) == 1;
  int32_t column = 0;
  int32_t row = 0;
  if (!readReference(leadingText(answer.values.text(insdel::kCellEdit), insdel::kReferenceCapacity), column, row))
    return false;
  const std::string second = leadingText(answer.values.text(insdel::kSecondEdit), insdel::kReferenceCapacity);
  if (!deleting) {
    // atoi gives 0 for text without a leading number, so such an entry is refused together with 0
    // and negative counts.
    const int32_t count = std::atoi(second.c_str());
    if (count <= 0) return false;
    if (rows) {
      // Whole rows are added, so the column typed is ignored and -1, -1 names no block. B3 with a
      // count of 2 adds two rows at row 2.
      table.insertCells(0, count, 0, row, -1, -1);
    } else {
      table.insertCells(count, 0, column, 0, -1, -1);
    }
  } else {
    int32_t endColumn = 0;
    int32_t endRow = 0;
    if (!readReference(second, endColumn, endRow)) return false;
    // Deleting from a cell back to an earlier one takes the cells between
    // them, not as many again past the first.
    if (rows) {
      // The + 1 counts both end cells. From B5 to B3 the rows are 4 and 2, so three rows go,
      // starting at row 2.
      table.deleteCells(0, std::abs(endRow - row) + 1, 0, std::min(row, endRow), -1, -1);
    } else {
      table.deleteCells(std::abs(endColumn - column) + 1, 0, std::min(column, endColumn), 0, -1, -1);
    }
  }
  // insertCells and deleteCells return nothing, so a failure shows only as a pending error; it
  // must be tested before edit mode is switched on.
  if (threadErrorPending()) return false;
  if (switchEditModeOn) table.settings().editMode = 1;
  table.touch();
  return true;
}

// Collects the method and count without changing a table. The position is only displayed, and the
// count stays text that the caller has to interpret.
bool runInsDelObsDialog(const std::string& templateName, InsDelObsRecord& record, bool tableObject) {
  ui::DialogRequest request;
  request.templateName = templateName;
  request.values.setNumber(insdel::kMethodRadio, record.method);
  request.values.setText(insdel::kCountEdit, leadingText(record.count, insdel::kCountCapacity));
  request.values.setText(insdel::kPositionText, record.position);
  // The wording follows the method the record has on opening: 2 is rows, 3 is columns. In other
  // cases these labels and the caption are not set here.
  if (tableObject && record.method == 2) {
    request.values.setText(insdel::kPositionLabel, "Starting Row:");
    request.caption = record.remove ? "Delete Rows" : "Insert Rows";
  } else if (tableObject && record.method == 3) {
    request.values.setText(insdel::kPositionLabel, "Starting Column:");
    request.values.setText(insdel::kCountLabel, "Number of columns:");
    request.caption = record.remove ? "Delete Columns" : "Insert Columns";
  }
  if (tableObject && !record.remove) request.values.setText(insdel::kPointGroup, "Insertion point");
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  record.method = answer.values.number(insdel::kMethodRadio, record.method);
  record.count = leadingText(answer.values.text(insdel::kCountEdit), insdel::kCountCapacity);
  return true;
}

// text is both the starting value and the result, and it is taken over without a length limit.
bool runInsSeriesDialog(std::string& text) {
  ui::DialogRequest request;
  request.templateName = "GROUP_INSERTSERIES";
  request.values.setText(insdel::kSeriesEdit, text);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  text = answer.values.text(insdel::kSeriesEdit);
  return true;
}

// Returns the button itself rather than a bool, so the caller can tell apart the ways of closing.
// The choice is held to 0 to 2 on the way in and out: 5 opens as 2.
int32_t runGroupExpandTypeDialog(const std::string& templateName, int32_t& choice, std::string& name) {
  ui::DialogRequest request;
  request.templateName = templateName;
  request.values.setText(insdel::kNameEdit, leadingText(name, insdel::kNameCapacity));
  request.values.setNumber(insdel::kNumericRadio, std::clamp(choice, 0, 2));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button == ui::kAnswerOk) {
    name = leadingText(answer.values.text(insdel::kNameEdit), insdel::kNameCapacity);
    choice = std::clamp(answer.values.number(insdel::kNumericRadio, 0), 0, 2);
  }
  return answer.button;
}

}  // namespace tamrix
