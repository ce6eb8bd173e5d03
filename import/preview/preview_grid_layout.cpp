/*
 * Works out which rows and columns of a preview fit a window and where each cell's text is drawn.
 * Vertical positions count rows and column widths count characters, while the horizontal offset is
 * in pixels. setMetrics() and setClientSize() only store sizes; rebuild() must follow them,
 * because the scroll calls clamp against the limits it computes.
 */
#include "import/preview/preview_grid_layout.h"

#include <algorithm>

#include "import/preview/data_preview.h"

namespace tamrix {

// Both values are used as divisors, so neither may fall below 1.
void PreviewGridLayout::setMetrics(int32_t charWidth, int32_t lineHeight) {
  charWidth_ = std::max(charWidth, 1);
  lineHeight_ = std::max(lineHeight, 1);
}

void PreviewGridLayout::setClientSize(int32_t width, int32_t height) {
  clientWidth_ = std::max(width, 0);
  clientHeight_ = std::max(height, 0);
}

void PreviewGridLayout::rebuild(const IDataPreview& preview, int32_t modeBits) {
  modeBits_ = modeBits;
  const bool showHeaders = (modeBits & (kPreviewUndivided | kPreviewRawNames)) != 0;
  headerRowsSkipped_ = showHeaders ? 0 : std::max(preview.headerRowCount(), 0);
  // A preview that is not loaded answers -1 for its counts; the clamps here and below turn that
  // into an empty grid.
  dataRows_ = std::max(preview.rowCount() - headerRowsSkipped_, 0);
  firstColumn_ = std::max(preview.firstColumn(), 0);
  columnCount_ = std::max(preview.columnCount() - firstColumn_, 0);
  gap_ = (modeBits & kPreviewUndivided) != 0 ? 0 : 1;
  totalWidth_ = 0;
  for (int32_t c = 0; c < columnCount_; ++c)
    totalWidth_ += std::max(preview.columnWidth(firstColumn_ + c), 0) + gap_;

  // Counts whole rows only; a row cut off at the bottom does not count as visible.
  visibleRows_ = clientHeight_ / lineHeight_;
  vMax_ = visibleRows_ < dataRows_ ? dataRows_ - visibleRows_ : 0;
  // A view that stood at the old end stays at the end: with the old limit at 40 and the new one at
  // 90, row 40 moves to 90. Row 0 is exempt, so a view at the top stays there.
  if (firstRow_ > vMax_ || (firstRow_ != 0 && firstRow_ >= previousVMax_)) firstRow_ = vMax_;
  previousVMax_ = vMax_;

  int32_t hMax = std::max(extentPixels() - clientWidth_, 0);
  // Rounds down to whole characters: an excess of 203 pixels at 8 per character gives 200.
  hMax -= hMax % charWidth_;
  if (offset_ > hMax || (offset_ != 0 && offset_ >= previousHMax_ - charWidth_)) offset_ = hMax;
  hMax_ = hMax;
  previousHMax_ = hMax;
}

void PreviewGridLayout::scrollVertical(GridScroll code, int32_t position) {
  int32_t row = firstRow_;
  switch (code) {
    case GridScroll::LineBack: row -= 1; break;
    case GridScroll::LineAhead: row += 1; break;
    case GridScroll::PageBack: row -= visibleRows_; break;
    case GridScroll::PageAhead: row += visibleRows_; break;
    case GridScroll::Start: row = 0; break;
    case GridScroll::End: row = dataRows_ - visibleRows_; break;
    case GridScroll::Track:
      if (position == firstRow_) return;
      row = position;
      break;
  }
  // The steps above may leave the range, as End does with a negative row when all rows fit; this
  // clamp brings them back.
  firstRow_ = std::clamp(row, 0, vMax_);
}

void PreviewGridLayout::scrollHorizontal(GridScroll code, int32_t position) {
  int32_t x = offset_;
  switch (code) {
    case GridScroll::LineBack:
      if (offset_ == 0) return;
      x -= charWidth_;
      break;
    case GridScroll::LineAhead:
      if (offset_ >= hMax_) return;
      x += charWidth_;
      break;
    case GridScroll::PageBack: x -= clientWidth_; break;
    case GridScroll::PageAhead: x += clientWidth_; break;
    case GridScroll::Track: x = position; break;
    case GridScroll::Start:
    case GridScroll::End: return;
  }
  // The bar's range ends at the extent; the offset stops a client width
  // before it.
  x = std::clamp(x, 0, std::max(extentPixels() - clientWidth_, 0));
  // placeCell() divides the offset by the character width, so it is kept at a whole number of
  // characters.
  offset_ = x - x % charWidth_;
}

void PreviewGridLayout::scrollRowsBy(int32_t rows) {
  firstRow_ = std::clamp(firstRow_ + rows, 0, std::max(vMax_, 0));
}

// A position on a column's right edge still belongs to that column. With widths 3 and 5 at 8
// pixels per character the edges lie at 32 and 80, so 32 gives column 0 and 33 gives column 1.
// Positions past the end give the last column; -1 means there are no columns.
int32_t PreviewGridLayout::columnAt(const IDataPreview& preview, int32_t x) const {
  if (columnCount_ <= 0) return -1;
  const int32_t target = x + offset_;
  int32_t sum = 0;
  for (int32_t c = 0; c < columnCount_; ++c) {
    sum += (std::max(preview.columnWidth(firstColumn_ + c), 0) + 1) * charWidth_;
    if (sum >= target) return c;
  }
  return columnCount_ - 1;
}

int32_t PreviewGridLayout::columnStartChars(const IDataPreview& preview, int32_t column) const {
  int32_t left = 0;
  for (int32_t c = 0; c < column && c < columnCount_; ++c)
    left += std::max(preview.columnWidth(firstColumn_ + c), 0) + gap_;
  return left;
}

// For a right-aligned text of 4 in a column of 6 starting at 10, the text starts at 12. Scrolled
// by 3 characters of 8 pixels, x is 72; scrolled by 14, two characters are skipped and x is 0. A
// text wholly to the left is skipped entirely.
CellPlacement PreviewGridLayout::placeCell(int32_t leftChars, int32_t widthChars, int32_t length,
                                           bool leftAligned) const {
  const int32_t startChars = leftAligned ? leftChars : leftChars + widthChars - length;
  const int32_t offsetChars = offset_ / charWidth_;
  CellPlacement place;
  if (startChars < offsetChars) {
    place.skipped = std::min(offsetChars - startChars, std::max(length, 0));
    place.x = 0;
  } else {
    place.x = (startChars - offsetChars) * charWidth_;
  }
  return place;
}

// The row counts from the first one shown, so the skipped header rows are added back. When they
// are skipped, no shown row is a header.
bool PreviewGridLayout::isHeaderRow(const IDataPreview& preview, int32_t row) const {
  return row + headerRowsSkipped_ < preview.headerRowCount();
}

GridRgb dimmedHeaderColour(GridRgb text, GridRgb background) {
  // Multiplies before dividing to keep integer precision: black on a background of 255 gives 255 -
  // 106 = 149.
  return {background.red + (text.red - background.red) * 5 / 12,
          background.green + (text.green - background.green) * 5 / 12,
          background.blue + (text.blue - background.blue) * 5 / 12};
}

GridRgb hatchColour(GridRgb text, GridRgb background) {
  return {background.red + (text.red - background.red) / 5,
          background.green + (text.green - background.green) / 5,
          background.blue + (text.blue - background.blue) / 5};
}

}  // namespace tamrix
