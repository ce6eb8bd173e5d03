#pragma once
// A cell code for every observation over several classifying dimensions:
// each dimension is added as the run number of every observation in a sort
// by that dimension, and the codes form a mixed-radix number whose first
// dimension varies fastest. Page structures keep one to tell cross-sections
// and periods apart.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

// Error raised when the cells of all dimensions together pass the code range.
inline constexpr int32_t kTooManyCategoriesError = 628;

class ObsIndexMap {
 public:
  // n observations, all in cell 0, no dimensions.
  explicit ObsIndexMap(int32_t n);

  // Adds a dimension of `levels` values, the value of each observation in
  // `runOf` (0 .. levels - 1): each code gains run x the product of the
  // earlier dimensions' levels. False with error 628 when the product of all
  // levels passes the int32 range, with an error already pending, or for a
  // run that is not one of the levels or a length other than size().
  [[nodiscard]] bool addLevel(std::span<const int32_t> runOf, int32_t levels);

  int32_t size() const { return static_cast<int32_t>(codes_.size()); }
  int32_t code(int32_t obs) const { return codes_[static_cast<size_t>(obs)]; }
  std::span<const int32_t> codes() const { return codes_; }
  // Level counts by dimension, the first added first.
  std::span<const int32_t> levels() const { return levels_; }
  // The product of the level counts of the first n dimensions.
  int64_t cellsOfFirst(int32_t n) const;

 private:
  std::vector<int32_t> codes_;
  std::vector<int32_t> levels_;
  int64_t radix_ = 1;
};

}  // namespace tamrix
