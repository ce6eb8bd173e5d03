#pragma once
// The painter of table sections: draws the visible cells of a section
// through the Canvas in the order the window needs (right to left in each
// row, so that text running into empty neighbours lies over their fill):
// justification, overflow of left- and right-justified texts into empty
// neighbours, "..." where a text is cut, merged spans from their anchor,
// title rows, rules and borders of the format word, the table's fonts and
// colours, chart cells, the selection, the current-cell frame, comment marks
// and the hover box. Header sections show the table's own first rows and
// columns, or letters and numbers in label mode. Text is measured through
// a callback so that the rules can be checked with a fixed-width measure.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/table/table_geometry.h"
#include "output/table/table_section.h"
#include "platform/draw/colour.h"
#include "platform/draw/font_metrics.h"

namespace tamrix {

class Table;

namespace draw {
class Canvas;
}

// Measures text as the painter will draw it.
struct TableTextMeasure {
  std::function<double(const draw::FontSpec&, std::string_view)> width;
  // The measure of the drawing layer.
  static TableTextMeasure drawing();
};

// The selection brush of cells without colours of their own, the chart
// brush, and the text of fully selected headings.
inline constexpr draw::Rgb kTableSelectionBrush{169, 178, 202};
inline constexpr draw::Rgb kTableChartBrush{169, 178, 202};
inline constexpr draw::Rgb kSelectedHeaderText{245, 245, 245};
inline constexpr draw::Rgb kCommentBrush{255, 255, 192};

// The colour theme's brushes and pens that a pass uses.
struct TablePaintColours {
  draw::Rgb header{240, 240, 240};
  draw::Rgb headerPartlySelected{214, 219, 233};
  draw::Rgb headerFullySelected{96, 110, 150};
  draw::Rgb headerEdge{160, 160, 160};
  draw::Rgb grid{208, 208, 208};
  draw::Rgb headerText{0, 0, 0};
  draw::Rgb titleText{0, 0, 0};
  draw::Rgb windowText{0, 0, 0};
};

// One text the last pass drew, where and in which colour.
struct DrawnTableText {
  int32_t column = 0;
  int32_t row = 0;
  double x = 0;
  double y = 0;
  std::string text;
  draw::Rgb colour;
};

class TablePainter {
 public:
  // `main` is the cell area (which holds the selection); `section` the
  // section painted: the cell area itself or one of its headers.
  TablePainter(TableSection& main, TableSection& section, TableTextMeasure measure);

  void setColours(const TablePaintColours& colours) { colours_ = colours; }
  // Headers show letters and row numbers instead of the table's own cells.
  void setLabelMode(bool on) { labelMode_ = on; }
  // The pane has an edit line: the current cell gets its frame.
  void setHasEditLine(bool on) { hasEditLine_ = on; }
  void setZoom(double zoom) { zoom_ = zoom; }
  // The cell under the mouse for comment boxes (-1: none).
  void setHoverCell(int32_t column, int32_t row) {
    hoverColumn_ = column;
    hoverRow_ = row;
  }
  // The outline of a block being moved (empty: none), drawn in red.
  void setMoveOutline(const CellRange& outline) { moveOutline_ = outline; }
  // Keep what each pass draws, for tests and the spool layout.
  void setRecording(bool on) { recording_ = on; }
  const std::vector<DrawnTableText>& drawn() const { return drawn_; }

  // Paints the part of the section inside the clip rectangle.
  void paint(draw::Canvas& canvas, const tablegeom::Rect& clip);

 private:
  struct CellPaint;
  void paintCells(draw::Canvas& canvas, const tablegeom::Rect& clip);
  void paintHeader(draw::Canvas& canvas, const tablegeom::Rect& clip);
  int32_t firstColumnToPaint(int32_t row, int32_t firstVisible);
  int32_t emptyWidthRightOf(int32_t row, int32_t lastVisible);
  void drawText(draw::Canvas& canvas, const CellPaint& p, std::string_view text, double areaLeft,
                double areaWidth, bool fromSource, double sourceRight);
  void drawChart(draw::Canvas& canvas, const CellPaint& p, int32_t column, int32_t row);
  void drawRules(draw::Canvas& canvas, const CellPaint& p);
  void drawCommentBox(draw::Canvas& canvas, int32_t column, int32_t row);
  draw::FontSpec fontFor(int32_t column, int32_t row, bool bold);
  double textWidth(const draw::FontSpec& font, std::string_view text) const;
  bool isSelectedCell(int32_t column, int32_t row);
  std::string fitText(const draw::FontSpec& font, std::string_view text, double width, double inset) const;

  TableSection& main_;
  TableSection& section_;
  TableTextMeasure measure_;
  TablePaintColours colours_;
  bool labelMode_ = false;
  bool hasEditLine_ = false;
  double zoom_ = 1;
  int32_t hoverColumn_ = -1;
  int32_t hoverRow_ = -1;
  bool recording_ = false;
  std::vector<DrawnTableText> drawn_;
  CellRange moveOutline_;
};

// The title strip above the sections: the title centred in the strip (at
// least half a character from its left), bold, over the header style.
void paintTableTitle(draw::Canvas& canvas, Table& table, const tablegeom::Rect& strip,
                     const TableTextMeasure& measure, const TablePaintColours& colours, double zoom);

}  // namespace tamrix
