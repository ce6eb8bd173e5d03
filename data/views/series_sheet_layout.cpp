#include "data/views/series_sheet_layout.h"

#include <algorithm>
#include <numeric>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr int32_t kAnnual = 10;
constexpr int32_t kSemiAnnual = 11;
constexpr int32_t kQuarterly = 12;
constexpr int32_t kMonthly = 13;
constexpr int32_t kDailySevenDay = 19;

int32_t positiveMod(int32_t a, int32_t b) { return ((a % b) + b) % b; }

}  // namespace

WideLayout wideLayoutFor(int32_t frequency, int32_t year, int32_t period) {
  switch (frequency) {
    case kAnnual: return {5, positiveMod(year, 5), 0};
    case kSemiAnnual: return {2, positiveMod(period - 1, 2), 1};
    case kQuarterly: return {4, positiveMod(period - 1, 4), 1};
    case kMonthly: return {6, positiveMod(period - 1, 6), 1};
    case kDailySevenDay: return {7, 0, 1};
    default: return {5, 0, 1};
  }
}

int32_t wideRowCount(int32_t observations, const WideLayout& layout) {
  return (observations + layout.offset + layout.perRow - 1) / layout.perRow + sheetlayout::kFirstDataRow;
}

int32_t sheetObservationAt(std::span<const int32_t> order, int32_t columns, int32_t offset, int32_t column,
                           int32_t row) {
  const int32_t perRow = columns - 1;
  if (perRow < 1 || column < 1 || row < sheetlayout::kFirstDataRow) return -1;
  const int32_t q = perRow * (row - sheetlayout::kFirstDataRow) - offset + column - 1;
  if (q < 0 || q >= static_cast<int32_t>(order.size())) return -1;
  return order[static_cast<size_t>(q)];
}

void sortObservationIndex(std::span<int32_t> positions, std::span<const double> values, int32_t mode) {
  if (mode == sheetsort::kObservationsReversed) {
    std::reverse(positions.begin(), positions.end());
    return;
  }
  if (mode != sheetsort::kValuesAscending && mode != sheetsort::kValuesDescending) return;
  const bool descending = mode == sheetsort::kValuesDescending;
  const auto valueOf = [&](int32_t p) {
    return p >= 0 && p < static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(p)] : NA;
  };
  // A stable sort keeps equal values in the order of the observations.
  std::sort(positions.begin(), positions.end());
  std::stable_sort(positions.begin(), positions.end(), [&](int32_t a, int32_t b) {
    const double x = valueOf(a);
    const double y = valueOf(b);
    if (isNA(x) || isNA(y)) return !isNA(x) && isNA(y);
    return descending ? x > y : x < y;
  });
}

int32_t insertDeleteObservations(std::span<double> values, int32_t observation, int32_t count, bool remove,
                                 bool reversed) {
  const auto n = static_cast<int32_t>(values.size());
  if (observation < 0 || observation >= n || count < 1) return 0;
  count = std::min(count, reversed ? observation + 1 : n - observation);
  double* v = values.data();
  if (!reversed) {
    if (!remove) {
      std::copy_backward(v + observation, v + n - count, v + n);
      std::fill(v + observation, v + observation + count, NA);
    } else {
      std::copy(v + observation + count, v + n, v + observation);
      std::fill(v + n - count, v + n, NA);
    }
    return count;
  }
  const int32_t end = observation + 1;
  if (!remove) {
    std::copy(v + count, v + end, v);
    std::fill(v + end - count, v + end, NA);
  } else {
    std::copy_backward(v, v + end - count, v + end);
    std::fill(v, v + count, NA);
  }
  return count;
}

}  // namespace tamrix
