/*
 * Computes the numbers of box plots from selected observations of a column. compute clears the
 * record, takes the mean and range in one pass, gets the quartiles from the quantile routine, and
 * then derives the notches and fences that sort each value into adjacent, near or far.
 * boxPlotsOfColumns runs this for each column through computeSkipNA, which drops the missing
 * values that compute does not expect.
 */
#include "tabulation/box_plot_stats.h"

#include <algorithm>
#include <cmath>

#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "runtime/thread_error.h"

namespace tamrix {

void BPStruct::reset() {
  mean = median = lowerQuartile = upperQuartile = NA;
  upperAdjacent = lowerAdjacent = upperNotch = lowerNotch = NA;
  maximum = minimum = lowerExtent = upperExtent = NA;
  count = 0;
  name.clear();
  nearOutliers.clear();
  farOutliers.clear();
}

void BPStruct::compute(std::span<const double> column, std::span<const int32_t> indices,
                       const BoxPlotOptions& options, const std::string& boxName) {
  // The reset comes first because it also clears the name, and because the outlier lists are only
  // appended to below.
  reset();
  name = boxName;
  const auto n = static_cast<int32_t>(indices.size());
  if (n == 0 || threadErrorPending()) return;
  count = n;
  double sum = 0;
  minimum = maximum = column[indices[0]];
  for (int32_t i : indices) {
    sum += column[i];
    minimum = std::min(minimum, column[i]);
    maximum = std::max(maximum, column[i]);
  }
  mean = sum / n;

  // The quantile routine gets its own copy of the indices, as it takes a writable list while the
  // caller's list is read-only and is walked again below.
  std::vector<int32_t> work(indices.begin(), indices.end());
  const double probs[3] = {0.25, 0.5, 0.75};
  double q[3];
  quantilesIndexed(3, q, 1, n, work.data(), column.data(), probs, options.quantileMethod, nullptr, false);
  if (threadErrorPending()) {
    // A failed quantile call also takes back the name, count, mean and range set above.
    reset();
    return;
  }
  // A small sample puts a quartile's position before the first or after
  // the last value, where the quantile is NA; the box takes the end value
  // there, so that one value still has its box.
  for (int32_t j = 0; j < 3; ++j) {
    if (!isNA(q[j])) continue;
    const double position = quantilePosition(options.quantileMethod, n, probs[j]);
    if (isNA(position)) continue;
    q[j] = position < 1 ? minimum : maximum;
  }
  lowerQuartile = q[0];
  median = q[1];
  upperQuartile = q[2];

  const double iqr = upperQuartile - lowerQuartile;
  const double root = std::sqrt(static_cast<double>(n));
  // The notch half-width shrinks with the square root of the count: an iqr of 10 over 25 values
  // gives 1.57 * 10 / 5 = 3.14 on either side of the median.
  const double half = root > 0 && !isNA(iqr) ? 1.57 * iqr / root : NA;
  upperNotch = isNA(half) ? NA : median + half;
  lowerNotch = isNA(half) ? NA : median - half;
  if (isNA(iqr)) return;

  // Quartiles of 10 and 20 give inner fences at -5 and 35 and outer fences at -20 and 50, so 35 is
  // still inside, 40 is a near outlier and 60 a far one.
  const double lowerInner = lowerQuartile - 1.5 * iqr;
  const double upperInner = upperQuartile + 1.5 * iqr;
  const double lowerOuter = lowerQuartile - 3 * iqr;
  const double upperOuter = upperQuartile + 3 * iqr;
  double largestNear = NA;
  double smallestNear = NA;
  for (int32_t i : indices) {
    const double v = column[i];
    if (v > upperOuter) {
      if (options.keepOutliers) farOutliers.push_back(v);
    } else if (v <= upperInner) {
      if (isNA(upperAdjacent) || v > upperAdjacent) upperAdjacent = v;
    } else if (options.keepOutliers) {
      nearOutliers.push_back(v);
      if (isNA(largestNear) || v > largestNear) largestNear = v;
    }
    if (v < lowerOuter) {
      if (options.keepOutliers) farOutliers.push_back(v);
    } else if (v >= lowerInner) {
      if (isNA(lowerAdjacent) || v < lowerAdjacent) lowerAdjacent = v;
    } else if (options.keepOutliers) {
      nearOutliers.push_back(v);
      if (isNA(smallestNear) || v < smallestNear) smallestNear = v;
    }
  }
  // An extent reaches to the outermost near outlier but not to far ones. Without kept outliers
  // both near values stay NA, and the extents equal the adjacent values.
  lowerExtent = isNA(smallestNear) ? lowerAdjacent : std::min(lowerAdjacent, smallestNear);
  upperExtent = isNA(largestNear) ? upperAdjacent : std::max(upperAdjacent, largestNear);
}

void BPStruct::computeSkipNA(std::span<const double> column, std::span<const int32_t> indices,
                             const BoxPlotOptions& options, const std::string& boxName) {
  std::vector<int32_t> kept;
  kept.reserve(indices.size());
  for (int32_t i : indices) {
    if (!isNA(column[i])) kept.push_back(i);
  }
  compute(column, kept, options, boxName);
}

void boxPlotsOfColumns(std::vector<BPStruct>& boxes, std::span<const std::span<const double>> columns,
                       std::span<const int32_t> indices, const BoxPlotOptions& options,
                       std::span<const std::string> names) {
  if (threadErrorPending()) return;
  for (size_t j = 0; j < columns.size(); ++j) {
    BPStruct& box = boxes.emplace_back();
    // Boxes are appended, so records already in the vector stay.
    box.computeSkipNA(columns[j], indices, options, j < names.size() ? names[j] : std::string());
    // A column that fails leaves its box as far as it got; the others go on.
    if (threadErrorPending()) threadErrorClear();
  }
}

}  // namespace tamrix
