#include "runtime/ordering/multi_index_counter.h"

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
    offset_ -= (int64_t{d.last} - d.first) * d.stride;
    d.current = d.first;
  }
  return false;
}

}  // namespace tamrix
