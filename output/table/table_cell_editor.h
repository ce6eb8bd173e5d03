#pragma once
// The editing rules of a table pane's two edit fields without widgets: the
// edit line above the table and the in-cell editor over the current cell
// show the same text; a cell is loaded for editing (numbers at full
// precision; read-only cells show why they cannot be edited), typing marks
// the text modified, leaving the cell commits at most 400 characters into
// the table's text entry (sheets evaluate numbers and formulas there), Esc
// brings the cell's text back, and the in-cell editor grows over its
// neighbours to the right, or to the left for right-justified cells.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "output/table/table_geometry.h"

namespace tamrix {

class TableSection;

// The longest text a commit stores.
inline constexpr size_t kCellEditMaxChars = 400;

enum class EditKey : uint8_t { Enter, Tab, Escape, F2, Up, Down, Left, Right };

class CellEditState {
 public:
  explicit CellEditState(TableSection& cells) : cells_(cells) {}

  // Shows the current cell's text; read-only outside the table and for
  // locked cells.
  void loadCurrentCell();
  const std::string& text() const { return text_; }
  bool isReadOnly() const { return readOnly_; }
  bool isModified() const { return modified_; }
  // F2 toggles it: the arrows then move the caret instead of the cell.
  bool isEditing() const { return editing_; }
  int32_t column() const { return column_; }
  int32_t row() const { return row_; }

  // The user changed the text (both fields show it); ignored when read-only.
  void setTypedText(std::string_view text);
  // Stores the typed text into the table (at most 400 characters); false
  // when there was nothing to store.
  bool commit();
  // Handles a key of either field. True when the key was taken (the caller
  // then refreshes both fields from text()).
  bool key(EditKey key, bool shift);

  // The in-cell editor's rectangle for its text (client coordinates of the
  // cell area): the current cell widened over neighbours until the text
  // and 5 pixels fit. Left for right-justified cells, unless that reaches
  // the window's edge.
  tablegeom::Rect fitToText(const std::function<double(std::string_view)>& measure);
  // Whether the editor shows its text right-aligned (after fitToText).
  bool alignsRight() const { return alignRight_; }

 private:
  TableSection& cells_;
  std::string text_;
  bool readOnly_ = true;
  bool modified_ = false;
  bool editing_ = false;
  bool alignRight_ = false;
  int32_t column_ = -1;
  int32_t row_ = -1;
};

}  // namespace tamrix
