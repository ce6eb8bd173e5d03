#pragma once
// A cross-classification of observations: every observation of a page gets a
// cell number over one or more dimensions (factors), or -1 when excluded.
// Cell numbers are mixed-radix with the first dimension fastest:
//   cell = sum over d of level_d * (product of the sizes before d).
// Tables of such cells often carry a margin (total) position for every
// dimension: the with-margins layout numbers positions the same way over
// (size_d + 1), position size_d of a dimension being its margin.
//
// Tabulation, statistics by classification and page structures build a map,
// add a dimension per classifying series, then count or reduce values per
// cell (cell_statistics.h). Builders that reserve level 0 for missing values
// put the real categories at 1 .. size - 1; dropZeroLevels removes level 0.
//
// A dimension that would make the cells (with or without margins) pass the
// int32 range is refused with error 628 and the map stays as it was.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

class DblVector;
class MultiKeySort;
class SampleObservations;

// Error raised when the cells of all dimensions together pass the code range.
inline constexpr int32_t kTooManyCategoriesError = errorcode::kTooManyCategories;

class ObsIndexMap {
 public:
  // n observations, all in cell 0, no dimensions.
  explicit ObsIndexMap(int32_t n);
  // One entry per observation of a page of pageObservations: cell 0 where
  // the sample includes the observation, -1 elsewhere.
  ObsIndexMap(SampleObservations& sample, int32_t pageObservations);

  // Adds a dimension of `levels` values, the value of each observation in
  // `runOf` (0 .. levels - 1); excluded observations stay excluded. False
  // with error 628 when the cells would pass the int32 range, with an error
  // already pending, or for a run that is not one of the levels or a length
  // other than size().
  [[nodiscard]] bool addLevel(std::span<const int32_t> runOf, int32_t levels);

  // Appends a dimension of k levels without touching the entries (every
  // cell at level 0 of it). False, and nothing changed, on overflow or for
  // k < 1; no error is reported.
  [[nodiscard]] bool addDimension(int32_t k);
  // The builders below report 628 when addDimension fails and then change
  // nothing; they return whether the dimension was added.
  // Every included observation at level codes[obs] (0 .. k - 1).
  bool addDimensionFromCodes(std::span<const int32_t> codes, int32_t k);
  // Consecutive groups of observations of the given sizes: mode 1 makes
  // group j level j; any other mode reserves level 0 (group j is level j+1).
  bool addDimensionFromGroupSizes(std::span<const int32_t> groupSizes, int32_t mode);
  // The tie runs of a sort of the included observations, in run order; with
  // firstLevelZero run r is level r, else level r + 1 (level 0 reserved).
  bool addDimensionFromSortRuns(const MultiKeySort& sort, bool firstLevelZero);
  // Levels from ascending thresholds t_1 < ... < t_m (m + 2 levels): 0 for
  // NA, 1 below t_1, j + 1 in [t_j, t_j+1), m + 1 from t_m up.
  bool addDimensionFromThresholds(std::span<const double> values, std::span<const double> thresholds);
  static int32_t binOfValue(double value, std::span<const double> thresholds);
  // Round bins of width step * 10^exponent (step 1, 2 or 5) chosen for about
  // targetBins bins over the range of the included values, the first bin
  // starting at start * width; then a dimension by their thresholds.
  bool addDimensionAutoBins(std::span<const double> values, int32_t targetBins, double& start, int32_t& step,
                            int32_t& exponent, int32_t& binCount);

  // A dimension whose categories are the distinct values of the included
  // observations (values indexed by observation): category 0 is NA (empty
  // when no value is NaN), then the values ascending. False with 628 on
  // overflow, 16 for values shorter than the map, the map unchanged.
  bool addValueDimension(const DblVector& values);
  // The same, returning the value of every new category (NA for category
  // 0); an empty vector on failure.
  DblVector addValueDimensionReturningValues(const DblVector& values);

  // Sorts of the included observations: in page order with no key, by cell
  // with the cell as key, or by the cell of the margin table over the
  // dimensions marked (nonzero) in `marked`, one flag per dimension.
  void includedSort(MultiKeySort& sort) const;
  void cellSort(MultiKeySort& sort) const;
  void marginCellSort(MultiKeySort& sort, std::span<const int32_t> marked) const;

  // Excludes every entry at level 0 of any dimension and lowers the others'
  // levels by one.
  void dropZeroLevels();
  void removeDimension(int32_t d);
  // Excludes the entries at `level` of dimension d and closes the gap.
  void removeCategory(int32_t d, int32_t level);

  int32_t size() const { return static_cast<int32_t>(codes_.size()); }
  int32_t code(int32_t obs) const { return codes_[static_cast<size_t>(obs)]; }
  std::span<const int32_t> codes() const { return codes_; }
  // Sizes by dimension, the first added first.
  std::span<const int32_t> levels() const { return levels_; }
  int32_t dimensionCount() const { return static_cast<int32_t>(levels_.size()); }
  int32_t cells() const { return cells_; }
  int32_t marginCells() const { return marginCells_; }
  bool zeroLevelsDropped() const { return zeroLevelsDropped_; }
  int32_t includedCount() const;
  // The product of the level counts of the first n dimensions.
  int64_t cellsOfFirst(int32_t n) const;
  // Digit d of a cell.
  int32_t levelOf(int32_t cell, int32_t d) const;
  // Sets the cell of one observation (-1 excludes it); for builders that
  // classify by rules of their own.
  void setCode(int32_t obs, int32_t cell) { codes_[static_cast<size_t>(obs)] = cell; }

  // Counting and layouts. Output spans must have room for the counts named.
  void countsPerCell(std::span<int32_t> out) const;              // cells()
  void countsPerLevel(std::span<int32_t> out, int32_t d) const;  // levels()[d]
  int32_t withMarginsIndex(int32_t cell) const;
  // A table of cells() values into the with-margins layout (marginCells()
  // values), skipping the margin positions; gather is the reverse.
  void scatterToMargins(std::span<const int32_t> table, std::span<int32_t> withMargins) const;
  void scatterToMargins(const double* table, int32_t tableStride, double* withMargins, int32_t stride) const;
  void gatherFromMargins(const double* withMargins, int32_t stride, double* table, int32_t tableStride) const;
  // Fills the margins by summing, one dimension at a time: the last position
  // is the grand total.
  void integerMargins(std::span<int32_t> withMargins) const;
  // The same walk skipping NA: a run without a value gives NA.
  void sumMargins(std::span<double> withMargins) const;
  void minMargins(std::span<double> withMargins) const;
  void maxMargins(std::span<double> withMargins) const;
  void countsWithMargins(std::span<int32_t> out) const;
  // Dimensions not in `dims` at their margin; a listed dimension at its
  // level, or running over all its positions for level -1 (the first listed
  // running dimension fastest).
  std::vector<double> sliceWithMarginsTable(std::span<const int32_t> dims, std::span<const int32_t> dimLevels,
                                            std::span<const double> withMargins) const;
  // Run value r to the cell of the last observation of the sort's r-th run.
  void scatterRunValuesToCells(const MultiKeySort& sortByCell, std::span<double> outByCell,
                               std::span<const double> runValues) const;

  // Expected counts under independence (cells() values) and the number of
  // non-empty levels of every dimension.
  void expectedCounts(std::span<double> out, std::span<int32_t> nonEmptyLevels) const;
  struct ChiSquare {
    double pearson = 0;
    double yates = 0;
    int32_t df = 0;
  };
  ChiSquare chiSquareStatistics() const;

 private:
  template <class Value, class Reduce>
  void fillMargins(std::span<Value> withMargins, Reduce reduce) const;
  void recomputeProducts();
  bool addValueDimensionImpl(const DblVector& values, DblVector* categoryValues);

  std::vector<int32_t> codes_;
  std::vector<int32_t> levels_;
  int32_t cells_ = 1;
  int32_t marginCells_ = 1;
  bool zeroLevelsDropped_ = false;
};

}  // namespace tamrix
