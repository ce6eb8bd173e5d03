/*
 * Keeps texts in equal-width cells laid end to end in one buffer, cell i at i * width, and lets a
 * writer fill a copy before the destination is touched. makeWorkingCells fills storage the caller
 * owns and points the working view into it, so that storage must outlive the view;
 * commitWorkingCells then copies the texts over and settles the width.
 */
#include "tabulation/text_cells.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "runtime/thread_error.h"

namespace tamrix {

OwnedTextCells::OwnedTextCells(int32_t count, int32_t width, int32_t maxWidth)
    : count_(std::max(count, 0)), width_(std::max(width, 0)), maxWidth_(maxWidth) {
  bytes_.assign(static_cast<size_t>(count_) * static_cast<size_t>(width_), '\0');
}

StrnVector OwnedTextCells::cells() { return StrnVector::overData(bytes_.data(), width_, count_); }

bool OwnedTextCells::setCellWidth(int32_t width) {
  // A maxWidth_ of 0 or less means no limit.
  if (width < 0 || (maxWidth_ > 0 && width > maxWidth_)) return false;
  std::vector<char> next(static_cast<size_t>(count_) * static_cast<size_t>(width), '\0');
  // Narrowing from 5 to 3 cuts "abcde" to "abc" with no NUL after it; widening leaves NULs behind
  // the old bytes.
  const int32_t keep = std::min(width, width_);
  for (int32_t i = 0; i < count_; ++i) {
    std::memcpy(next.data() + static_cast<size_t>(i) * width, bytes_.data() + static_cast<size_t>(i) * width_,
                static_cast<size_t>(keep));
  }
  bytes_.swap(next);
  width_ = width;
  return true;
}

std::string_view OwnedTextCells::text(int32_t i) const {
  const char* cell = bytes_.data() + static_cast<size_t>(i) * width_;
  return {cell, strnlen(cell, static_cast<size_t>(width_))};
}

void OwnedTextCells::setText(int32_t i, std::string_view text) {
  StrnRef{bytes_.data() + static_cast<size_t>(i) * width_, width_}.copyText(text);
}

int32_t longestCellText(const StrnVector& cells) {
  int32_t longest = 0;
  for (int32_t i = 0; i < cells.count; ++i) {
    longest = std::max(longest, static_cast<int32_t>(cells.textAt(i).size()));
  }
  return longest;
}

bool makeWorkingCells(const StrnVector& from, int32_t minWidth, std::vector<char>& storage,
                      StrnVector& working) {
  const int32_t width = std::max(from.width, minWidth);
  try {
    storage.assign(static_cast<size_t>(from.count) * static_cast<size_t>(width), '\0');
  } catch (const std::bad_alloc&) {
    threadErrorSet(kOutOfMemoryError);
    return false;
  }
  working = StrnVector::overData(storage.data(), width, from.count);
  for (int32_t i = 0; i < from.count; ++i) {
    StrnRef{working.data + static_cast<size_t>(i) * width, width}.copyText(from.textAt(i));
  }
  return true;
}

bool commitWorkingCells(TextCellTarget& target, const StrnVector& working) {
  const int32_t oldWidth = target.cells().width;
  const bool widened = working.width > oldWidth;
  // Widening comes before any text is copied, so a refusal leaves the destination as it was.
  if (widened && !target.setCellWidth(working.width)) {
    threadErrorSet(kOutOfMemoryError);
    return false;
  }
  // Fetched again because a width change may replace the buffer.
  StrnVector cells = target.cells();
  const int32_t n = std::min(cells.count, working.count);
  for (int32_t i = 0; i < n; ++i) {
    StrnRef{cells.data + static_cast<size_t>(i) * cells.width, cells.width}.copyText(working.textAt(i));
  }
  if (widened) {
    const int32_t longest = std::max(longestCellText(cells), 1);
    // Cells widened from 4 to 10 whose longest text is 6 end at 6. A refusal is harmless, since
    // the texts already fit.
    if (longest < cells.width) (void)target.setCellWidth(longest);
  }
  return true;
}

}  // namespace tamrix
