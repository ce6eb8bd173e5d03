#pragma once
// Grids that divide the real line into bins, equal-width from a start, a
// step and an end or between limit values, and the kernels that run a set
// of observations through a grid: a code per observation, counts per bin
// (optionally frequency-weighted), labels of the bins and fitting an equal
// grid to the range of the data. Histograms, density layers and the
// classify procedure share them. Every routine returns at once while an
// error is pending.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

// Codes a classification writes: the bin's index from 1 (0 for NA with
// keepNA), or the bin's lower edge, upper edge or midpoint.
namespace binencoding {
inline constexpr int32_t kIndex = 0;
inline constexpr int32_t kLowerEdge = 1;
inline constexpr int32_t kUpperEdge = 2;
inline constexpr int32_t kMidpoint = 3;
}  // namespace binencoding

class BaseGrid {
 public:
  virtual ~BaseGrid() = default;
  virtual int32_t binCount() const = 0;
  // The left edge of bin k; edge(binCount()) closes the last bin.
  virtual double edge(int32_t k) const = 0;
  virtual double binWidth(int32_t k) const = 0;
  // 1 when the grid is usable, else 0 with the error set.
  [[nodiscard]] virtual int32_t validate() const = 0;

  double midpoint(int32_t k) const { return edge(k) + binWidth(k) * 0.5; }
  // The code of bin k by encoding; another encoding is error 500 and NA.
  double binValue(int32_t k, int32_t encoding) const;
  // 1 when [min, max] lies inside the grid; 0 otherwise, with error 194
  // naming the side when rangeError is set.
  [[nodiscard]] int32_t checkDataRange(double min, double max) const;
  // One label per category (an "NA" label first with keepNA): "[lo, hi)" or
  // "(lo, hi]", and "< hi" / ">= lo" for bins open to the lowest or highest
  // double, numbers with `digits` significant digits. A list of another
  // size is resized with `resize`, otherwise error 16.
  [[nodiscard]] bool makeLabels(std::vector<std::string>& labels, bool resize, int32_t digits) const;
  // The bin holding x, or -1; the rule of the grid's closed side.
  virtual int32_t binIndex(double x) const = 0;

  bool rightClosed = false;
  bool keepNA = false;
  bool rangeError = true;

 protected:
  BaseGrid(bool closedRight, bool naCategory, bool errorOutside)
      : rightClosed(closedRight), keepNA(naCategory), rangeError(errorOutside) {}
  // x below the first edge or above the last, by the closed side.
  bool isBelow(double x) const;
  bool isAbove(double x) const;
};

class EqualSpacedGrid : public BaseGrid {
 public:
  // From a count of steps: end = start + step*count; count <= 0 is error 713.
  static EqualSpacedGrid withCount(double start, double step, int32_t count, bool rightClosed, bool keepNA,
                                   bool rangeError);
  EqualSpacedGrid(double start, double step, double end, bool rightClosed, bool keepNA, bool rangeError);

  int32_t binCount() const override;
  double edge(int32_t k) const override { return start + k * step; }
  double binWidth(int32_t) const override { return step; }
  [[nodiscard]] int32_t validate() const override;
  // Exact at the edges: the division's rounding is corrected by comparing
  // with the neighbouring edges.
  int32_t binIndex(double x) const override;

  // Moving the start by whole steps; each 1 when the grid changed.
  int32_t extendToData(double min, double max);
  int32_t trimToData(double min, double max);
  int32_t fitToData(double min, double max);

  double start;
  double step;
  double end;
};

class UnEqualSpacedGrid : public BaseGrid {
 public:
  // Bins between the limits taken in ascending order; the limits need not
  // be sorted.
  UnEqualSpacedGrid(std::vector<double> limits, bool rightClosed, bool keepNA, bool rangeError);

  int32_t binCount() const override { return static_cast<int32_t>(sorted_.size()) - 1; }
  double edge(int32_t k) const override { return sorted_[static_cast<size_t>(k)]; }
  double binWidth(int32_t k) const override { return edge(k + 1) - edge(k); }
  [[nodiscard]] int32_t validate() const override;
  int32_t binIndex(double x) const override;

 private:
  std::vector<double> limits_;
  std::vector<double> sorted_;
};

// Observations run through a grid: the values by observation, the
// observations to use (ascending by value with NAs first when sorted, in
// any order otherwise) and optional frequency weights by observation.
struct SortedSampleView {
  std::span<const double> values;
  std::span<const int32_t> order;
  bool sorted = false;
  std::span<const double> weights;
  // The number of observations, or their total weight.
  double total = 0;

  // Checks the weights (negative 603, not whole 706) and the total (0 is 29).
  [[nodiscard]] static bool make(SortedSampleView& view, std::span<const double> values,
                                 std::span<const int32_t> order, bool sorted, std::span<const double> weights);
  // One value per run of equal values, ascending (sorted views).
  std::vector<double> runValues() const;
};

// Writes each observation's code into out (by observation); observations
// outside the grid stay as they were (the drivers fill NA first). With
// rangeError data outside the grid is error 194 and nothing is written.
void classifyValues(const SortedSampleView& view, std::span<double> out, const BaseGrid& grid, int32_t encoding);

// Counts by bin (slot 0 for NAs with keepNA, bins after it); values outside
// the grid are not counted, or are error 194 with rangeError.
std::vector<double> countValues(const SortedSampleView& view, const BaseGrid& grid);

}  // namespace tamrix
