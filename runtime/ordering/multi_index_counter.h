#pragma once
// An odometer over the cells of a categorised result: each dimension runs
// from its first to its last index, and the linear offset of the current
// cell is the sum of index x stride over the dimensions. The lowest
// dimension turns fastest.

#include <cstdint>
#include <vector>

namespace tamrix {

class MultiIndexCounter {
 public:
  struct Dimension {
    int32_t first = 0;
    int32_t last = 0;
    int64_t stride = 1;
    int32_t current = 0;
  };

  MultiIndexCounter() = default;
  explicit MultiIndexCounter(std::vector<Dimension> dimensions) : dimensions_(std::move(dimensions)) {
    reset();
  }

  // Every current index to its first; the offset recomputed.
  void reset();
  // The number of cells: the product of (last - first + 1); 1 without dimensions.
  int64_t count() const;
  // One odometer step; false (every index back at its first) when every
  // dimension was at its last index.
  bool nextAll();

  int64_t offset() const { return offset_; }
  const std::vector<Dimension>& dimensions() const { return dimensions_; }

 private:
  std::vector<Dimension> dimensions_;
  int64_t offset_ = 0;
};

}  // namespace tamrix
