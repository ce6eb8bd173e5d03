#pragma once
// The report-style list that asks its owner for each cell as it is drawn:
// sorting by a click on a column header (ascending, descending, unsorted)
// through a row permutation the owner fills, a check box per row backed by
// the owner's bytes, cells edited in place (never column 0; Escape keeps
// the text, Enter commits and opens the cell below) with the edited texts
// kept here, Enter, Up, Down, Page Up and Page Down in a cell committing it
// and opening the cell they move to, pasting a column of lines from the
// clipboard, and one repaint
// 1000 ms after a cell whose text was not yet available.

#include <QBasicTimer>
#include <QTableView>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamrix::gui {

inline constexpr int32_t kDelayedRepaintMs = 1000;

class VirtualListOwner {
 public:
  virtual ~VirtualListOwner() = default;
  virtual int32_t rowCount() const = 0;
  virtual int32_t columnCount() const = 0;
  virtual std::string headerText(int32_t column) const = 0;
  // The text of a cell of a data row; false when it is not available yet.
  virtual bool cellText(int32_t column, int32_t dataRow, std::string& text) const = 0;
  // Fills `order` (display row to data row) sorted by the column, state 1
  // ascending, 2 descending; 0 when the owner cannot sort.
  virtual int32_t sortRows(int32_t /*column*/, int32_t /*state*/, std::vector<int32_t>& /*order*/) { return 0; }
  virtual bool canChangeSelection(int32_t /*dataRow*/) const { return true; }
  virtual bool isEditableColumn(int32_t /*column*/) const { return false; }
};

class VirtualListModel;

class VirtualList : public QTableView {
 public:
  VirtualList(VirtualListOwner& owner, QWidget* parent = nullptr);
  ~VirtualList() override;

  // The owner's selection bytes, one per data row (null: no check boxes).
  void setSelectionBytes(std::vector<uint8_t>* bytes);
  // The data changed: the sort is dropped and the rows asked again.
  void clearData();

  int32_t sortColumn() const { return sortColumn_; }
  int32_t sortState() const { return sortState_; }
  int32_t dataIndex(int32_t displayRow) const;
  // A header click: the sort steps 1, 2, 0 on the same column, starts at 1 on another.
  void onColumnClick(int32_t column);
  // Toggles a row's check byte; a row that may not change is unticked and
  // the status line says so.
  void toggleCheck(int32_t displayRow);

  std::optional<std::string> editedText(int32_t dataRow, int32_t column) const;
  void setEditedText(const std::string& text, int32_t dataRow, int32_t column);
  // Clipboard lines (CR LF apart) into the column from the row on, while
  // rows exist; error 418, shown, when the clipboard has no text.
  void pasteColumn(int32_t startRow, int32_t column);

  // Ends the edit of a cell (row, column) by a key and moves on: Enter and
  // Down `repeat` rows down, Up up, Page Down and Page Up by `repeat` pages;
  // the row stays in the list, and an editable cell opens its editor.
  void navigateEdit(int key, int32_t repeat, int32_t row, int32_t column);
  // Whole rows the viewport shows, at least 1.
  int32_t rowsPerPage() const;

  bool repaintPending() const { return repaint_.isActive(); }
  void startDelayedRepaint();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  friend class VirtualListModel;
  VirtualListOwner& owner_;
  VirtualListModel* model_;
  std::vector<uint8_t>* bytes_ = nullptr;
  std::vector<int32_t> order_;
  int32_t sortColumn_ = -1;
  int32_t sortState_ = 1;
  std::map<std::pair<int32_t, int32_t>, std::string> edited_;
  QBasicTimer repaint_;
};

}  // namespace tamrix::gui
