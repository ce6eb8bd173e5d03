// Range formatting of tables: borders that neighbouring cells share, merged
// spans, justification, indent, flag bits, fonts, colours and comments, and
// the block writers of result code. Everything goes through the virtual
// cell access, so computed views are formatted the same way.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "output/table/table.h"
#include "output/table/table_options.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Either bit marks a cell of a merged span, the first when the content sits at the left end, the
// second when at the right. The anchor carries kMergeAnchor besides.
constexpr uint32_t kSpanBits = cellformat::kMergedAnchorLeft | cellformat::kMergedAnchorRight;
constexpr uint32_t kOutline = 0x1;
constexpr uint32_t kInnerVertical = 0x4;
constexpr uint32_t kInnerHorizontal = 0x8;

}  // namespace

// Small helpers on format words of cells inside the table (no growth).
namespace {

bool inside(const Table& t, int32_t c, int32_t r) {
  return c >= 0 && r >= 0 && c < t.columns() && r < t.rows();
}

uint32_t wordAt(Table& t, int32_t c, int32_t r) { return inside(t, c, r) ? t.cellFormatWord(c, r) : 0; }

void orWord(Table& t, int32_t c, int32_t r, uint32_t bits) {
  if (!inside(t, c, r)) return;
  const uint32_t word = t.cellFormatWord(c, r);
  if ((word | bits) != word) t.setFormatWord(c, r, word | bits);
}

void clearWord(Table& t, int32_t c, int32_t r, uint32_t bits) {
  if (!inside(t, c, r)) return;
  const uint32_t word = t.cellFormatWord(c, r);
  if ((word & ~bits) != word) t.setFormatWord(c, r, word & ~bits);
}

}  // namespace

// Setting comes before clearing, so a bit in both masks ends up cleared. Only the far corner is
// checked here; the cell helpers ignore cells outside.
bool Table::setRangeBorders(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t setMask,
                            uint32_t clearMask, bool wholeTable) {
  if (!isValidCell(c2, r2, false)) return false;
  applyBorders(c1, r1, c2, r2, setMask & cellformat::kBorderArgumentMask, wholeTable, true);
  applyBorders(c1, r1, c2, r2, clearMask & cellformat::kBorderArgumentMask, wholeTable, false);
  return true;
}

void Table::applyBorders(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t mask, bool wholeTable,
                         bool set) {
  if (mask == 0) return;
  // For the whole table any mask but 0 means all the inner lines; the bits asked for are replaced.
  // In an empty table c2 and r2 become -1 and no loop runs.
  if (wholeTable) {
    c1 = 0;
    r1 = 0;
    c2 = columns() - 1;
    r2 = rows() - 1;
    mask = kInnerVertical | kInnerHorizontal;
  }
  const auto apply = [&](int32_t c, int32_t r, uint32_t bits) {
    if (set) {
      setCellBorder(c, r, bits);
    } else {
      clearCellBorder(c, r, bits);
    }
  };
  // The outline replaces the single side bits in the mask by kBorders. The nested call must not
  // meet kOutline again, so kBorders may not contain that bit.
  if ((mask & kOutline) != 0) {
    setRangeBorders(c1, r1, c2, r2, set ? cellformat::kBorders : 0, set ? 0 : cellformat::kBorders, false);
  } else {
    for (int32_t c = c1; c <= c2; ++c) {
      if ((mask & cellformat::kTopBorder) != 0) apply(c, r1, cellformat::kTopBorder);
      if ((mask & cellformat::kBottomBorder) != 0) apply(c, r2, cellformat::kBottomBorder);
    }
    for (int32_t r = r1; r <= r2; ++r) {
      if ((mask & cellformat::kLeftBorder) != 0) {
        apply(c1, r, cellformat::kLeftBorder);
        // With a span over columns 2 to 5 anchored at 5, a left border on column 2 is repeated on
        // column 5, found by the walk to the right. The right border below mirrors this.
        if ((wordAt(*this, c1, r) & cellformat::kMergedAnchorRight) != 0) {
          // The span's content sits at its right end: the anchor carries the
          // border too.
          for (int32_t k = c1 + 1; k < columns(); ++k) {
            if ((wordAt(*this, k, r) & cellformat::kMergeAnchor) != 0) {
              apply(k, r, cellformat::kLeftBorder);
              break;
            }
          }
        }
      }
      if ((mask & cellformat::kRightBorder) != 0) {
        apply(c2, r, cellformat::kRightBorder);
        if ((wordAt(*this, c2, r) & cellformat::kMergedAnchorLeft) != 0) {
          for (int32_t k = c2 - 1; k >= 0; --k) {
            if ((wordAt(*this, k, r) & cellformat::kMergeAnchor) != 0) {
              apply(k, r, cellformat::kRightBorder);
              break;
            }
          }
        }
      }
    }
  }
  if ((mask & (kInnerVertical | kInnerHorizontal)) != 0) {
    for (int32_t c = c1 + 1; c < c2; ++c) {
      for (int32_t r = r1 + 1; r < r2; ++r) {
        if ((mask & kInnerVertical) != 0) apply(c, r, cellformat::kLeftBorder | cellformat::kRightBorder);
        if ((mask & kInnerHorizontal) != 0) apply(c, r, cellformat::kTopBorder | cellformat::kBottomBorder);
      }
    }
  }
  if ((mask & kInnerVertical) != 0) {
    for (int32_t c = c1; c < c2; ++c) {
      for (int32_t r = r1; r <= r2; ++r) {
        // A line here would cut through the merged content. The test looks at the left cell of
        // each pair, so with a span over 2 to 4 the line between 1 and 2 is still drawn.
        if ((wordAt(*this, c, r) & kSpanBits) != 0) continue;
        apply(c, r, cellformat::kRightBorder);
        apply(c + 1, r, cellformat::kLeftBorder);
      }
    }
  }
  if ((mask & kInnerHorizontal) != 0) {
    for (int32_t c = c1; c <= c2; ++c) {
      for (int32_t r = r1; r < r2; ++r) {
        // Spans lie within one row, so horizontal lines need no span test.
        apply(c, r, cellformat::kBottomBorder);
        apply(c, r + 1, cellformat::kTopBorder);
      }
    }
  }
}

// A line between two cells is stored twice, as the right border of one and the left border of the
// next, or as bottom and top. Both halves are written here.
void Table::setCellBorder(int32_t c, int32_t r, uint32_t bits) {
  if (!inside(*this, c, r)) return;
  orWord(*this, c, r, bits);
  if ((bits & cellformat::kLeftBorder) != 0 && c > 0) {
    orWord(*this, c - 1, r, cellformat::kRightBorder);
    int32_t k = c;
    // In a span anchored at its right end the line goes to each covered cell on the way left. For
    // columns 2 to 5 and c = 5, cells 4, 3 and 2 get a left border and 3, 2 and 1 a right one.
    if ((wordAt(*this, c, r) & cellformat::kMergedAnchorRight) != 0) {
      while (k > 0 && (wordAt(*this, k - 1, r) & cellformat::kMergedAnchorRight) != 0) {
        --k;
        orWord(*this, k, r, cellformat::kLeftBorder);
        orWord(*this, k - 1, r, cellformat::kRightBorder);
      }
    }
    // When the cell to the left belongs to a span anchored at its left end, the line is carried
    // back to the anchor. For a span over 2 to 5 and c = 6, cells 5, 4 and 3 get a left border and
    // 4, 3 and 2 a right one; the anchor bit on 2 ends the walk.
    while (k > 0 && (wordAt(*this, k - 1, r) & (cellformat::kMergedAnchorLeft | cellformat::kMergeAnchor)) ==
                        cellformat::kMergedAnchorLeft) {
      --k;
      orWord(*this, k, r, cellformat::kLeftBorder);
      orWord(*this, k - 1, r, cellformat::kRightBorder);
    }
  }
  if ((bits & cellformat::kRightBorder) != 0) orWord(*this, c + 1, r, cellformat::kLeftBorder);
  if ((bits & cellformat::kBottomBorder) != 0) orWord(*this, c, r + 1, cellformat::kTopBorder);
  if ((bits & cellformat::kTopBorder) != 0) orWord(*this, c, r - 1, cellformat::kBottomBorder);
  // The lines the cell lacks are lacked on both sides.
  const uint32_t word = wordAt(*this, c, r);
  // The word is read after the sets, so the new sides count as present. A cell left with only a
  // left border takes the facing halves off its neighbours to the right, above and below.
  if ((word & cellformat::kLeftBorder) == 0) clearWord(*this, c - 1, r, cellformat::kRightBorder);
  if ((word & cellformat::kRightBorder) == 0) clearWord(*this, c + 1, r, cellformat::kLeftBorder);
  if ((word & cellformat::kBottomBorder) == 0) clearWord(*this, c, r + 1, cellformat::kTopBorder);
  if ((word & cellformat::kTopBorder) == 0) clearWord(*this, c, r - 1, cellformat::kBottomBorder);
}

// Takes the same paths as setCellBorder, spans included, but sides not named in bits are left
// alone in the neighbours too.
void Table::clearCellBorder(int32_t c, int32_t r, uint32_t bits) {
  if (bits == 0 || !inside(*this, c, r)) return;
  clearWord(*this, c, r, bits);
  if ((bits & cellformat::kLeftBorder) != 0 && c > 0) {
    clearWord(*this, c - 1, r, cellformat::kRightBorder);
    int32_t k = c;
    if ((wordAt(*this, c, r) & cellformat::kMergedAnchorRight) != 0) {
      while (k > 0 && (wordAt(*this, k - 1, r) & cellformat::kMergedAnchorRight) != 0) {
        --k;
        clearWord(*this, k, r, cellformat::kLeftBorder);
        clearWord(*this, k - 1, r, cellformat::kRightBorder);
      }
    }
    while (k > 0 && (wordAt(*this, k - 1, r) & (cellformat::kMergedAnchorLeft | cellformat::kMergeAnchor)) ==
                        cellformat::kMergedAnchorLeft) {
      --k;
      clearWord(*this, k, r, cellformat::kLeftBorder);
      clearWord(*this, k - 1, r, cellformat::kRightBorder);
    }
  }
  if ((bits & cellformat::kRightBorder) != 0) clearWord(*this, c + 1, r, cellformat::kLeftBorder);
  if ((bits & cellformat::kBottomBorder) != 0) clearWord(*this, c, r + 1, cellformat::kTopBorder);
  if ((bits & cellformat::kTopBorder) != 0) clearWord(*this, c, r - 1, cellformat::kBottomBorder);
}

// Works as a switch: if first already belongs to a span, that is undone and last is not used;
// otherwise first to last become one. Undoing leaves the borders that merging spread.
void Table::mergeCells(int32_t first, int32_t last, int32_t anchor, int32_t r) {
  const uint32_t start = wordAt(*this, first, r);
  if ((start & cellformat::kMergedAnchorLeft) != 0) {
    // Undo a span whose content sits at its left end.
    for (int32_t k = first; k < columns(); ++k) {
      const uint32_t word = wordAt(*this, k, r);
      // The anchor bit on a later cell marks the next span, which must stay whole. Clearing starts
      // at first, so first has to be the left end of the span.
      if ((word & cellformat::kMergedAnchorLeft) == 0 ||
          (k > first && (word & cellformat::kMergeAnchor) != 0))
        break;
      clearWord(*this, k, r, cellformat::kMergedAnchorLeft);
    }
    clearWord(*this, anchor, r, cellformat::kMergeAnchor);
  } else if ((start & cellformat::kMergedAnchorRight) != 0) {
    int32_t k = first;
    while (k > 0 && (wordAt(*this, k - 1, r) & cellformat::kMergedAnchorRight) != 0) --k;
    for (; k < columns(); ++k) {
      const uint32_t word = wordAt(*this, k, r);
      clearWord(*this, k, r, cellformat::kMergedAnchorRight);
      // The word was read before clearWord, so the test sees the old bits. A break on the anchor
      // leaves k there, and its mark is removed at k without the anchor argument.
      if ((word & cellformat::kMergeAnchor) != 0 || (word & cellformat::kMergedAnchorRight) == 0) break;
    }
    clearWord(*this, k, r, cellformat::kMergeAnchor);
  } else {
    orWord(*this, anchor, r, cellformat::kMergeAnchor);
    const uint32_t borders = wordAt(*this, anchor, r) & cellformat::kBorders;
    if (anchor == first) {
      for (int32_t k = first; k <= last; ++k) {
        orWord(*this, k, r, cellformat::kMergedAnchorLeft);
        if ((borders & cellformat::kRightBorder) != 0) setCellBorder(k, r, borders);
      }
    } else {
      // Any anchor but first comes here; mergeRows passes the last column. All cells get the bit
      // before borders are set, because setCellBorder follows that bit along the row.
      for (int32_t k = first; k <= last; ++k) orWord(*this, k, r, cellformat::kMergedAnchorRight);
      if ((borders & cellformat::kLeftBorder) != 0) {
        for (int32_t k = first - 1; k <= last - 1; ++k) setCellBorder(k, r, borders);
      }
    }
  }
  touch();
}

// The code is or-ed into the word as it stands, so an unknown one is refused before it can set
// unrelated bits. For the vertical axis 0 is allowed and clears both vertical bits.
void Table::setRangeJustification(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t code,
                                  bool horizontal) {
  uint32_t mask = 0;
  if (horizontal) {
    if (code != cellformat::kLeft && code != cellformat::kAuto && code != cellformat::kRight &&
        code != cellformat::kCentre)
      return;
    mask = cellformat::kJustifyMask;
  } else {
    if (code != 0 && code != cellformat::kVerticalTop && code != cellformat::kVerticalMiddle) return;
    mask = cellformat::kVerticalTop | cellformat::kVerticalMiddle;
  }
  for (int32_t c = c1; c <= c2; ++c) {
    for (int32_t r = r1; r <= r2; ++r) {
      cell* target = cellAt(c, r);
      if (target == nullptr || !target->takesContent()) continue;
      setFormatWord(c, r, (target->formatWord() & ~mask) | code);
    }
  }
  touch();
}

void Table::setRangeIndent(int32_t c1, int32_t r1, int32_t c2, int32_t r2, int32_t indent) {
  for (int32_t c = c1; c <= c2; ++c) {
    for (int32_t r = r1; r <= r2; ++r) {
      cell* target = cellAt(c, r);
      if (target == nullptr || !target->takesContent()) continue;
      // 300 becomes 255 and -4 becomes 0; the bare cast would make 300 into 44. The changed cell
      // goes back through storeCell so that computed views receive it.
      target->setIndent(static_cast<uint8_t>(std::clamp(indent, 0, 255)));
      storeCell(c, r, *target);
    }
  }
  touch();
}

int32_t Table::cellIndent(int32_t c, int32_t r) {
  if (c < 0 || r < 0) return 1;
  const cell* found = cellAt(c, r);
  return found == nullptr ? 1 : found->indent();
}

void Table::orCellFlags(int32_t c, int32_t r, uint32_t bits) {
  if (!isValidCell(c, r, false)) return;
  const cell* found = cellAt(c, r);
  if (found != nullptr) setFormatWord(c, r, found->formatWord() | bits);
}

void Table::clearCellFlags(int32_t c, int32_t r, uint32_t bits) {
  const cell* found = cellAt(c, r);
  if (found != nullptr) setFormatWord(c, r, found->formatWord() & ~bits);
}

void Table::orRowCellFlags(int32_t r, int32_t firstC, int32_t lastC, uint32_t bits) {
  if (r < 0 || r > rows()) return;
  for (int32_t c = std::max(firstC, 0); c <= std::min(lastC, columns()); ++c) orCellFlags(c, r, bits);
}

void Table::orRowFlagsAll(int32_t r, uint32_t bits) {
  for (int32_t c = 0; c < columns(); ++c) orCellFlags(c, r, bits);
}

void Table::markRange(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
  for (int32_t c = c1; c <= c2; ++c) {
    for (int32_t r = r1; r <= r2; ++r) orCellFlags(c, r, cellformat::kRangeMark);
  }
  touch();
}

// Replaces each word whole, so borders, merge bits and justification not in word are lost;
// orRowFlagsAll keeps them.
void Table::setRowFormatWord(int32_t r, uint32_t word) {
  for (int32_t c = 0; c < columns(); ++c) setFormatWord(c, r, word);
}

void Table::setColumnFormatWord(int32_t c, uint32_t word) {
  for (int32_t r = 0; r < rows(); ++r) setFormatWord(c, r, word);
}

void Table::growRowToFonts(int32_t r, int32_t c1, int32_t c2, int32_t standardRowPixels,
                           int32_t gridLinePixels) {
  const double standard = std::max(1, standardRowPixels);
  double tallest = draw::measureFontMetrics(fontObject(96, false, -1)).height;
  for (int32_t c = std::max(c1, 0); c <= c2; ++c) {
    const cell* found = cellAt(c, r);
    if (found == nullptr) continue;
    const int32_t index = found->fontIndex();
    tallest = std::max(tallest, draw::measureFontMetrics(fontObject(96, false, index)).height);
  }
  const int32_t pixels = static_cast<int32_t>(std::ceil(tallest)) + gridLinePixels;
  // Row heights count in tenths of a standard row. With a tallest font of 18.2, a grid line of 1
  // and a standard of 16, pixels is 20 and tenths 12, cut down from 12.5. Rows only grow.
  const int32_t tenths = static_cast<int32_t>(pixels * 10 / standard);
  if (tenths > rowHeight(r)) setRowHeight(r, tenths);
}

void Table::setRangeFont(int32_t c1, int32_t r1, int32_t c2, int32_t r2, const TableFont& font,
                         bool wholeTable, int32_t attributeMask) {
  if (!isValidCell(c2, r2, false)) return;
  if (wholeTable) {
    setCellFont(textPrototype_, font, true);
    touch();
    return;
  }
  {
    const ui::BusyCursorScope busy;
    for (int32_t c = c1; c <= c2; ++c) {
      for (int32_t r = r1; r <= r2; ++r) {
        cell* target = cellAt(c, r);
        if (target == nullptr) continue;
        TableFont chosen = font;
        // A mask of 63 takes the font whole. Any other mixes it with the cell's present font, and
        // the cell is fetched again because cellFont makes its own lookup in between.
        if (attributeMask != 63) {
          chosen = fontWithParts(cellFont(c, r), font, attributeMask);
          target = cellAt(c, r);
        }
        setCellFont(*target, chosen, false);
        storeCell(c, r, *target);
        // A break keeps the cells set so far and skips the touch.
        if (pumpMessagesAndCheckBreak() != 0) return;
      }
    }
  }
  touch();
}

namespace {

bool reportPairOverflow() {
  threadErrorSetWithTexts(errorcode::kMessageText, vstring(tableerror::kColourPairsExceededText), vstring());
  return false;
}

}  // namespace

bool Table::setRangeTextColour(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t colour,
                               bool wholeTable) {
  // Tested before anything changes, so a refused call leaves the table as it was. The fill colour
  // shares the flag, since one entry pairs a text with a fill colour.
  if (pairOverflow_) return reportPairOverflow();
  if (wholeTable) {
    setCellTextColour(textPrototype_, colour, true);
  } else if (isValidCell(c2, r2, false)) {
    for (int32_t c = c1; c <= c2; ++c) {
      for (int32_t r = r1; r <= r2; ++r) {
        cell* target = cellAt(c, r);
        if (target == nullptr || !target->takesContent()) continue;
        setCellTextColour(*target, colour, false);
        storeCell(c, r, *target);
      }
    }
  }
  touch();
  return true;
}

bool Table::setRangeFillColour(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t colour,
                               bool wholeTable) {
  if (pairOverflow_) return reportPairOverflow();
  if (wholeTable) {
    setCellFillColour(textPrototype_, colour, true);
  } else if (isValidCell(c2, r2, false)) {
    for (int32_t c = c1; c <= c2; ++c) {
      for (int32_t r = r1; r <= r2; ++r) {
        cell* target = cellAt(c, r);
        if (target == nullptr || !target->takesContent()) continue;
        setCellFillColour(*target, colour, false);
        storeCell(c, r, *target);
      }
    }
  }
  touch();
  return true;
}

namespace {

std::atomic<CellCommentDialog> installedCommentDialog{nullptr};

}  // namespace

// Gives back the dialog it replaces, so a caller can restore it later; null takes the dialog away.
CellCommentDialog installCellCommentDialog(CellCommentDialog dialog) {
  return installedCommentDialog.exchange(dialog);
}

void Table::editCellComment(int32_t c, int32_t r) {
  if (!inside(*this, c, r)) return;
  std::optional<vstring> current = cellComment(c, r);
  std::string text = current.has_value() ? std::string(current->view().substr(0, 255)) : std::string();
  const CellCommentDialog dialog = installedCommentDialog.load();
  // A false answer keeps the old comment. With no dialog the text goes on unchanged, so a longer
  // comment is cut to 255 bytes and a missing one is stored empty.
  if (dialog != nullptr && !dialog(text)) return;
  if (text.size() > 255) text.resize(255);
  cell* target = cellAt(c, r);
  if (target == nullptr) return;
  target->setComment(vstring(text.c_str()));
  storeCell(c, r, *target);
  touch();
}

void Table::setCellComment(int32_t c, int32_t r, const vstring& text) {
  if (!inside(*this, c, r)) return;
  cell* target = cellAt(c, r);
  if (target == nullptr) return;
  target->setComment(text);
  storeCell(c, r, *target);
}

std::optional<vstring> Table::cellComment(int32_t c, int32_t r) {
  if (!inside(*this, c, r)) return std::nullopt;
  const cell* found = cellAt(c, r);
  if (found == nullptr || found->commentText() == nullptr) return std::nullopt;
  return *found->commentText();
}

// Result code's block writers.

void TableCursor::setDisplayWord(uint16_t word) {
  // Both steps must be above 0 or the loops do not end; a column step of 2 over 1 to 6 writes 1, 3
  // and 5.
  for (int32_t c = firstColumn; c <= lastColumn; c += columnStep) {
    for (int32_t r = firstRow; r <= lastRow; r += rowStep) table->setCellDisplayWord(c, r, word);
  }
}

// Writes n rows down the first column, whatever lastRow says. With a stride of 4 it takes values
// 0, 4 and 8; the 64-bit product keeps large indexes from overflowing.
void TableCursor::writeVector(const double* values, int32_t n, int32_t stride) {
  for (int32_t i = 0; i < n; ++i) table->putNumber(firstColumn, firstRow + i, values[int64_t{i} * stride]);
}

// The values lie column by column, leading apart, so leading is at least rows. With leading 5,
// column 1 begins at values[5].
void TableCursor::writeMatrix(const double* values, int32_t rows, int32_t columns, int32_t leading) {
  for (int32_t i = 0; i < columns; ++i) {
    for (int32_t j = 0; j < rows; ++j)
      table->putNumber(firstColumn + i, firstRow + j, values[j + int64_t{i} * leading]);
  }
}

// The n(n + 1) / 2 values are the lower triangle, column by column. For n = 3, values 0 to 2 fill
// column 0, 3 and 4 fill rows 1 and 2 of column 1, and 5 the last cell.
void TableCursor::writeSymmetric(const double* packed, int32_t n) {
  int64_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i; j < n; ++j) table->putNumber(firstColumn + i, firstRow + j, packed[k++]);
  }
}

// The counts measure from the top, left, bottom and right in that order. In rows 0 to 9, a = 2
// draws under row 1 and c = 1 above row 9. A count of 0 draws nothing.
void TableCursor::drawSeparators(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t nRows = rowCount();
  const int32_t nColumns = columnCount();
  if (a > 0 && a < nRows) {
    table->setRangeBorders(firstColumn, firstRow + a - 1, lastColumn, firstRow + a - 1,
                           cellformat::kBottomBorder, 0, false);
  }
  if (b > 0 && b < nColumns) {
    table->setRangeBorders(firstColumn + b - 1, firstRow, firstColumn + b - 1, lastRow,
                           cellformat::kRightBorder, 0, false);
  }
  if (c > 0 && c < nRows) {
    table->setRangeBorders(firstColumn, lastRow - c + 1, lastColumn, lastRow - c + 1, cellformat::kTopBorder,
                           0, false);
  }
  if (d > 0 && d < nColumns) {
    table->setRangeBorders(lastColumn - d + 1, firstRow, lastColumn - d + 1, lastRow, cellformat::kLeftBorder,
                           0, false);
  }
}

// mergeCells is a switch, so a second call over the same rows undoes the spans.
void TableCursor::mergeRows(bool anchorLast) {
  for (int32_t r = firstRow; r <= lastRow; r += rowStep)
    table->mergeCells(firstColumn, lastColumn, anchorLast ? lastColumn : firstColumn, r);
}

}  // namespace tamrix
