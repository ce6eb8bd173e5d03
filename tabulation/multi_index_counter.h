#pragma once
// An odometer over the cells of a categorised result: each dimension runs
// from its first to its last index, and the linear offset of the current
// cell is the sum of index x stride over the dimensions. The lowest
// dimension turns fastest.

#include <cstdint>
#include <span>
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

  // Dimension k runs from first to last only; the walk starts again at the
  // first cell. Nothing for a k out of range.
  void restrict(int32_t k, int32_t first, int32_t last);
  // The cells of the dimensions a byte selects (a non-zero byte when
  // polarity is true, a zero byte when it is false); dimensions past the
  // selection are not selected.
  int64_t selectedCount(std::span<const uint8_t> selection, bool polarity) const;
  // One odometer step over the selected dimensions only, the others kept
  // where they stand; false when every selected dimension was at its end.
  bool next(std::span<const uint8_t> selection, bool polarity);
  // Each dimension k takes the current index of the other counter's
  // dimension mapping[k] (a negative entry, or one past the other's
  // dimensions, keeps its own), clamped to its range; the offset recomputed.
  void setFrom(const MultiIndexCounter& other, std::span<const int32_t> mapping);

  int64_t offset() const { return offset_; }
  const std::vector<Dimension>& dimensions() const { return dimensions_; }
  int32_t index(int32_t k) const { return dimensions_[static_cast<size_t>(k)].current; }

 private:
  static bool selects(std::span<const uint8_t> selection, size_t k, bool polarity) {
    return k < selection.size() && (selection[k] != 0) == polarity;
  }
  void recomputeOffset();

  std::vector<Dimension> dimensions_;
  int64_t offset_ = 0;
};

}  // namespace tamrix
