/*
 * Columns are settled first, from a fixed setting or from the entries' weights, and rows and key
 * width then follow from the entry count. Entries past kMaxLegendEntries are not counted, so the
 * fixed weights array cannot overrun.
 */
#include "graph/objects/legend_grid.h"

#include <algorithm>

namespace tamrix {

namespace {

// The weight of the widest entry in each class of positions modulo m,
// summed over the classes.
int32_t widestByPosition(std::span<const int32_t> weights, int32_t m) {
  // Both calls pass m as 2 or 3, so three slots are enough.
  int32_t widest[3] = {0, 0, 0};
  for (size_t i = 0; i < weights.size(); ++i) {
    int32_t& w = widest[i % static_cast<size_t>(m)];
    w = std::max(w, weights[i]);
  }
  return widest[0] + widest[1] + (m > 2 ? widest[2] : 0);
}

int32_t automaticColumns(const LegendGridRequest& r, int32_t n) {
  const bool beside = r.position == 3 || r.position == 4 || (r.position == 5 && r.besideGraph);
  // Beside the graph, 12 entries give one column, 13 give two and 25 or more give three.
  if (beside) return std::min((n - 1) / 12 + 1, 3);
  if (n <= 1) return 1;
  int32_t weights[kMaxLegendEntries];
  int32_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    weights[i] = r.textLengths[static_cast<size_t>(i)] + (n > 3 ? 8 : 7);
    total += weights[i];
  }
  const int32_t limit = std::min(n, 60) + 44;
  if (total < limit && n <= 5) return n;
  const std::span<const int32_t> w(weights, static_cast<size_t>(n));
  if (n <= 3 || widestByPosition(w, 2) > limit) return 1;
  if (n <= 4 || widestByPosition(w, 3) > limit) return 2;
  return n >= 40 ? 4 : 3;
}

}  // namespace

LegendGrid legendGrid(const LegendGridRequest& r) {
  LegendGrid grid;
  const int32_t n = std::min(static_cast<int32_t>(r.textLengths.size()), kMaxLegendEntries);
  int32_t setting = r.columnSetting;
  if (setting < 0 || setting > kMaxLegendColumns) setting = 0;
  int32_t columns = setting != 0 ? setting : (n > 0 ? automaticColumns(r, n) : 1);
  columns = std::clamp(std::min(columns, std::max(n, 1)), 1, kMaxLegendColumns);
  grid.columns = columns;
  // Division rounded up: 7 entries in 3 columns take 3 rows.
  grid.rows = n > 0 ? (n - 1) / columns + 1 : 0;
  const double b = r.baseSample;
  double key = b;
  if (!r.anyLineEntry) {
    key = 0.6 * b;
  } else if (n > 2) {
    // Grows with the count: 3 entries give 1.15 times the base, and from 6 on the cap of 1.4
    // holds.
    key = std::min((1 + 0.1 * (n - 1.5)) * b, 1.4 * b);
  }
  grid.keyWidth = static_cast<int32_t>(key);
  return grid;
}

}  // namespace tamrix
