#pragma once
// The arithmetic of the preview grid, without a window: which rows and
// columns show, where each cell's text starts, how the scroll positions
// move and survive a reload, which column a click lands in, and the dimmed
// and hatch colours. The character cell (width and height of "0") comes
// from whoever measures the grid's font, so tests give a fixed one.

#include <cstdint>

namespace tamrix {

class IDataPreview;

struct GridRgb {
  int32_t red = 0, green = 0, blue = 0;
  friend bool operator==(const GridRgb&, const GridRgb&) = default;
};

// Scroll requests of the grid's bars.
enum class GridScroll : uint8_t { LineBack, LineAhead, PageBack, PageAhead, Start, End, Track };

// Where a cell's text goes: the x of its first drawn character and how many
// leading characters are hidden left of the view.
struct CellPlacement {
  int32_t x = 0;
  int32_t skipped = 0;
};

class PreviewGridLayout {
 public:
  // The character cell and the client area in pixels.
  void setMetrics(int32_t charWidth, int32_t lineHeight);
  void setClientSize(int32_t width, int32_t height);

  // Recomputes the layout from the preview after a load (mode bits of the
  // refresh). The first visible row and the horizontal offset keep the end
  // of the view when they were at the end.
  void rebuild(const IDataPreview& preview, int32_t modeBits);

  void scrollVertical(GridScroll code, int32_t position = 0);
  void scrollHorizontal(GridScroll code, int32_t position = 0);
  void scrollRowsBy(int32_t rows);

  // The column under a click at x in the client (-1 without columns; the
  // last column past the end). Each column counts one gap character, in
  // undivided mode too.
  int32_t columnAt(const IDataPreview& preview, int32_t x) const;
  // The left edge of a column in characters from the grid's start.
  int32_t columnStartChars(const IDataPreview& preview, int32_t column) const;
  // Where a cell's text of `length` characters goes in a column of
  // `widthChars` starting at `leftChars`, left- or right-aligned.
  CellPlacement placeCell(int32_t leftChars, int32_t widthChars, int32_t length, bool leftAligned) const;
  // Whether grid row r (counting from the first row shown) is a header row.
  bool isHeaderRow(const IDataPreview& preview, int32_t row) const;

  int32_t modeBits() const { return modeBits_; }
  int32_t headerRowsSkipped() const { return headerRowsSkipped_; }
  int32_t dataRows() const { return dataRows_; }
  int32_t firstColumn() const { return firstColumn_; }
  int32_t columnCount() const { return columnCount_; }
  int32_t gap() const { return gap_; }
  int32_t totalWidthChars() const { return totalWidth_; }
  int32_t extentPixels() const { return (totalWidth_ + 1) * charWidth_ - 1; }
  int32_t visibleRows() const { return visibleRows_; }
  int32_t firstVisibleRow() const { return firstRow_; }
  int32_t offset() const { return offset_; }
  int32_t verticalMaximum() const { return vMax_; }
  int32_t horizontalMaximum() const { return hMax_; }
  bool verticalBarShown() const { return visibleRows_ < dataRows_; }
  bool isEditing() const { return (modeBits_ & 0x100) != 0; }
  int32_t charWidth() const { return charWidth_; }
  int32_t lineHeight() const { return lineHeight_; }
  int32_t clientWidth() const { return clientWidth_; }
  int32_t clientHeight() const { return clientHeight_; }

 private:
  int32_t charWidth_ = 8;
  int32_t lineHeight_ = 16;
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  int32_t modeBits_ = 0;
  int32_t headerRowsSkipped_ = 0;
  int32_t dataRows_ = 0;
  int32_t firstColumn_ = 0;
  int32_t columnCount_ = 0;
  int32_t gap_ = 1;
  int32_t totalWidth_ = 0;
  int32_t visibleRows_ = 0;
  int32_t firstRow_ = 0;
  int32_t offset_ = 0;
  int32_t vMax_ = 0;
  int32_t hMax_ = 0;
  int32_t previousVMax_ = 99999;
  int32_t previousHMax_ = 99999;
};

// Header rows: per channel background + (text - background) * 5 / 12.
GridRgb dimmedHeaderColour(GridRgb text, GridRgb background);
// The hatch past the last column: background + (text - background) / 5.
GridRgb hatchColour(GridRgb text, GridRgb background);

}  // namespace tamrix
