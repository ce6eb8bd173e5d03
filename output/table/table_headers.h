#pragma once
// What the header windows of a table pane add, without widgets: dragging
// a row or column boundary (with the edges saved at the press, so that
// dragging back restores what the drag squeezed, and no row or column ever
// gets a negative size), resizing every selected row or column together,
// fitting a column to its widest text or a row to its tallest font by a
// double click, and the corner's label column. Nothing starts while the
// busy cursor shows.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tamrix {

class TableSection;
namespace draw {
struct FontSpec;
}

class BoundaryDrag {
 public:
  // columns: the top header (column edges); otherwise the left header.
  BoundaryDrag(TableSection& cells, bool columns) : cells_(cells), columns_(columns) {}

  // A press on edge `edge` at pointer position p (x or y in the header):
  // false when the edge cannot be dragged (edge 0, uniform rows, the busy
  // cursor, a table whose columns do not size).
  bool press(int32_t edge, int32_t p);
  bool isDragging() const { return edge_ >= 0; }
  // The pointer moved to p: edges from the dragged one on follow, those
  // before it are restored or squeezed.
  void move(int32_t p);
  // The release: selected rows or columns spanning the edge all take the
  // dragged size; the sizes are stored into the table in tenths.
  void release();

 private:
  std::vector<int32_t>& edges();
  TableSection& cells_;
  bool columns_;
  int32_t edge_ = -1;
  int32_t start_ = 0;
  bool moved_ = false;
  std::vector<int32_t> saved_;
};

// Measures text as the header's fitting does.
using HeaderTextWidth = std::function<double(const draw::FontSpec&, std::string_view)>;

// Fits the columns a double click on column edge `edge` concerns to their
// widest text plus two characters (title rows and the last row left out).
// True when a width changed.
bool autoFitColumns(TableSection& cells, int32_t edge, const HeaderTextWidth& measure);
// Fits the rows a double click on row edge `edge` concerns to the tallest
// font of their cells. True when a height changed.
bool autoFitRows(TableSection& cells, int32_t edge);

}  // namespace tamrix
