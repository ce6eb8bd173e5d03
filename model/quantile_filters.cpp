/*
 * Estimates an upper and a lower tail bound per slot from values that arrive one at a time. The
 * factory picks an exact filter, which keeps the extreme values in heaps sized by the planned
 * repetitions, or one that moves seven markers. Both ignore NA values and slots out of range, and
 * give NA bounds until enough values have come.
 */
#include "model/quantile_filters.h"

#include <algorithm>
#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {

std::unique_ptr<QuantileFilter> makeQuantileFilter(bool approximate, int32_t slots, double x, int32_t repetitions) {
  if (approximate) return std::make_unique<UpdateQuantileFilter>(slots, x);
  return std::make_unique<SampleQuantileFilter>(slots, x, repetitions);
}

// k_ is the highest rank bounds() can need after all repetitions: x = 0.025 with 1000 gives 25.5,
// rounded up to 26. Adding more values than planned can push the rank past what is kept.
SampleQuantileFilter::SampleQuantileFilter(int32_t slots, double x, int32_t repetitions)
    : x_(x),
      k_(static_cast<int32_t>(std::ceil(x * repetitions + 0.5))),
      low_(static_cast<size_t>(slots)),
      high_(static_cast<size_t>(slots)),
      counts_(static_cast<size_t>(slots), 0) {}

void SampleQuantileFilter::add(int32_t slot, double value) {
  if (slot < 0 || static_cast<size_t>(slot) >= counts_.size() || isNA(value)) return;
  std::vector<double>& low = low_[static_cast<size_t>(slot)];
  std::vector<double>& high = high_[static_cast<size_t>(slot)];
  // Until k_ values are in, each one goes into both heaps, since it may still belong to either
  // tail.
  if (static_cast<int32_t>(low.size()) < k_) {
    low.push_back(value);
    std::push_heap(low.begin(), low.end());
    high.push_back(-value);
    std::push_heap(high.begin(), high.end());
  } else if (k_ > 0) {
    if (value < low.front()) {
      std::pop_heap(low.begin(), low.end());
      low.back() = value;
      std::push_heap(low.begin(), low.end());
    }
    // The heap front is the negated smallest of the kept large values. With 5 and 9 kept the front
    // is -5; a new 7 gives -7 < -5, so 5 makes way for it.
    if (-value < high.front()) {
      std::pop_heap(high.begin(), high.end());
      high.back() = -value;
      std::push_heap(high.begin(), high.end());
    }
  }
  ++counts_[static_cast<size_t>(slot)];
}

void SampleQuantileFilter::bounds(int32_t slot, double& upper, double& lower) {
  upper = lower = NA;
  if (slot < 0 || static_cast<size_t>(slot) >= counts_.size()) return;
  const int32_t m = counts_[static_cast<size_t>(slot)];
  // The rank uses the values received, not those planned. With m = 1000 and x = 0.025, c is 25.5
  // and the lower bound lies midway between the 25th and 26th smallest.
  const double c = m * x_ + 0.5;
  if (c < 1.0) return;
  // The i-th smallest (from 1) of the values a heap keeps, in order.
  const auto ordered = [](std::vector<double> heap) {
    std::sort(heap.begin(), heap.end());
    return heap;
  };
  const std::vector<double> small = ordered(low_[static_cast<size_t>(slot)]);
  std::vector<double> large = ordered(high_[static_cast<size_t>(slot)]);
  const auto f = static_cast<size_t>(std::floor(c));
  const double d = std::ceil(c) - c;
  const auto pick = [&](const std::vector<double>& v, size_t i) { return i >= 1 && i <= v.size() ? v[i - 1] : NA; };
  if (d > 0.0) {
    lower = (1.0 - d) * pick(small, f + 1) + d * pick(small, f);
    upper = -((1.0 - d) * pick(large, f + 1) + d * pick(large, f));
  } else {
    lower = pick(small, f);
    upper = -pick(large, f);
  }
}

// For x = 0.05 the markers stand for 0, 0.025, 0.05, 0.5, 0.95, 0.975 and 1; indices 2 and 4 are
// the bounds.
UpdateQuantileFilter::UpdateQuantileFilter(int32_t slots, double x)
    : x_(x), probability_{0, x / 2, x, 0.5, 1 - x, 1 - x / 2, 1}, slots_(static_cast<size_t>(slots)) {}

void UpdateQuantileFilter::add(int32_t slot, double value) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size() || isNA(value)) return;
  Markers& s = slots_[static_cast<size_t>(slot)];
  double* h = s.height;
  int32_t* p = s.position;
  // The first seven values are insertion-sorted, as the marker heights must start in ascending
  // order.
  if (s.count < 7) {
    int32_t i = s.count;
    while (i > 0 && h[i - 1] > value) {
      h[i] = h[i - 1];
      --i;
    }
    h[i] = value;
    p[s.count] = s.count + 1;
    ++s.count;
    if (s.count == 7) {
      const double c = std::min((0.5 - x_) / 0.429, 0.99);
      // Heights 2 and 4 are set first because 1 and 5 are midpoints that use them.
      h[2] = (1 - c) * h[3] + c * h[0];
      h[1] = (h[0] + h[2]) / 2;
      h[4] = (1 - c) * h[3] + c * h[6];
      h[5] = (h[6] + h[4]) / 2;
    }
    return;
  }
  int32_t first = 0;
  while (first < 7 && !(h[first] > value)) ++first;
  if (first == 0) {
    h[0] = value;
    for (int32_t i = 0; i < 7; ++i) ++p[i];
  } else if (first == 7) {
    h[6] = value;
    ++p[6];
  } else {
    for (int32_t i = first; i < 7; ++i) ++p[i];
  }
  const int32_t m = s.count;
  for (int32_t i = 1; i <= 5; ++i) {
    // The distance from where the marker should be by now: with m = 106, the median marker (i = 3)
    // belongs at 100 * 0.5 + 4 = 54.
    const double d = (m - 6) * probability_[i] + (i + 1) - p[i];
    // A marker moves by one, and only into a gap wider than one, so positions stay distinct and
    // the divisions below never meet a zero.
    if (!((d >= 1 && p[i + 1] - p[i] > 1) || (d <= -1 && p[i - 1] - p[i] < -1))) continue;
    const int32_t step = d > 0 ? 1 : -1;
    const double parabolic =
        h[i] + static_cast<double>(step) / (p[i + 1] - p[i - 1]) *
                   ((p[i] - p[i - 1] + step) * (h[i + 1] - h[i]) / (p[i + 1] - p[i]) +
                    (p[i + 1] - p[i] - step) * (h[i] - h[i - 1]) / (p[i] - p[i - 1]));
    // A parabolic height that would reach or pass a neighbour is dropped for a straight line
    // towards the neighbour in the direction of the step, which keeps the heights in order.
    if (parabolic > h[i - 1] && parabolic < h[i + 1]) {
      h[i] = parabolic;
    } else {
      h[i] = h[i] + step * (h[i + step] - h[i]) / (p[i + step] - p[i]);
    }
    p[i] += step;
  }
  ++s.count;
}

void UpdateQuantileFilter::bounds(int32_t slot, double& upper, double& lower) {
  upper = lower = NA;
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
  const Markers& s = slots_[static_cast<size_t>(slot)];
  if (s.count < 7) return;
  upper = s.height[4];
  lower = s.height[2];
}

}  // namespace tamrix
