/*
 * Walks a grid of cells and keeps the linear offset of the current one by adding and subtracting
 * strides, so a step need not sum over the dimensions. Indices and offset change together:
 * resetting or copying indices computes the offset anew, while stepping adjusts it. The counter
 * stands on the first cell after a reset, so a caller uses the cell before it steps.
 */
#include "tabulation/multi_index_counter.h"

namespace tamrix {

void MultiIndexCounter::reset() {
  offset_ = 0;
  for (Dimension& d : dimensions_) {
    d.current = d.first;
    offset_ += int64_t{d.first} * d.stride;
  }
}

int64_t MultiIndexCounter::count() const {
  int64_t cells = 1;
  for (const Dimension& d : dimensions_) cells *= int64_t{d.last} - d.first + 1;
  return cells;
}

bool MultiIndexCounter::nextAll() {
  for (Dimension& d : dimensions_) {
    if (d.current < d.last) {
      ++d.current;
      offset_ += d.stride;
      return true;
    }
    // A dimension that rolls over gives back its whole span before the next one moves. With ranges
    // 0..2 and 0..1 and strides 1 and 3, the step from (2, 0) takes the offset to 2 - 2 + 3 = 3.
    offset_ -= (int64_t{d.last} - d.first) * d.stride;
    d.current = d.first;
  }
  return false;
}

void MultiIndexCounter::recomputeOffset() {
  offset_ = 0;
  for (const Dimension& d : dimensions_) offset_ += int64_t{d.current} * d.stride;
}

void MultiIndexCounter::restrict(int32_t k, int32_t first, int32_t last) {
  if (k < 0 || k >= static_cast<int32_t>(dimensions_.size())) return;
  Dimension& d = dimensions_[static_cast<size_t>(k)];
  d.first = first;
  d.last = last;
  reset();
}

int64_t MultiIndexCounter::selectedCount(std::span<const uint8_t> selection, bool polarity) const {
  int64_t cells = 1;
  for (size_t k = 0; k < dimensions_.size(); ++k) {
    if (selects(selection, k, polarity)) cells *= int64_t{dimensions_[k].last} - dimensions_[k].first + 1;
  }
  return cells;
}

bool MultiIndexCounter::next(std::span<const uint8_t> selection, bool polarity) {
  for (size_t k = 0; k < dimensions_.size(); ++k) {
    if (!selects(selection, k, polarity)) continue;
    Dimension& d = dimensions_[k];
    if (d.current < d.last) {
      ++d.current;
      offset_ += d.stride;
      return true;
    }
    offset_ -= (int64_t{d.current} - d.first) * d.stride;
    d.current = d.first;
  }
  return false;
}

void MultiIndexCounter::setFrom(const MultiIndexCounter& other, std::span<const int32_t> mapping) {
  for (size_t k = 0; k < dimensions_.size() && k < mapping.size(); ++k) {
    const int32_t from = mapping[k];
    if (from < 0 || from >= static_cast<int32_t>(other.dimensions_.size())) continue;
    Dimension& d = dimensions_[k];
    const int32_t i = other.dimensions_[static_cast<size_t>(from)].current;
    // An index of 7 taken into a range 0..4 becomes 4.
    d.current = i < d.first ? d.first : (i > d.last ? d.last : i);
  }
  recomputeOffset();
}

}  // namespace tamrix
