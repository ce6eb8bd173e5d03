#include "tabulation/quantiles.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernels/reduction_kernels.h"
#include "matrix/views/index_lists.h"
#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/ranking.h"
#include "matrix/ordering/value_sort.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Above this many probabilities, or below this many observations per
// probability, one full sort beats repeated selections.
constexpr int32_t kNarrowedSelectionLimit = 50;

// The values in the order a routine works on: a plain array it permutes.
struct PlainValues {
  double* values;
  double at(int32_t p) const { return values[p]; }
  void select(int32_t from, int32_t count, int32_t k) const { selectKthSmallest(count, values + from, k); }
};

// The values named by an index array, of which only the indices move.
struct IndexedValues {
  int32_t* idx;
  const double* values;
  double at(int32_t p) const { return values[idx[p]]; }
  void select(int32_t from, int32_t count, int32_t k) const {
    selectSmallestIndices(count, idx + from, values, k);
  }
};

// The 1-based position of a quantile split into its integer part and
// fraction; not valid when outside 1..limit (a NaN position included).
struct QuantilePoint {
  bool valid = false;
  int32_t k = 0;
  double f = 0.0;

  // The highest 0-based position the value needs: k - 1, and k when it
  // interpolates.
  int32_t top() const { return f != 0.0 ? k : k - 1; }
};

QuantilePoint pointAt(double x, double limit) {
  QuantilePoint q;
  if (!(x >= 1.0 && x <= limit)) return q;
  const double whole = std::floor(x);
  q.valid = true;
  q.k = static_cast<int32_t>(whole);
  q.f = x - whole;
  return q;
}

// The quantile from the placed order statistics v_k (position k - 1) and,
// when interpolating, v_(k+1) (position k).
template <class Values>
double readQuantile(const Values& s, const QuantilePoint& q) {
  const double lower = s.at(q.k - 1);
  if (q.f == 0.0) return lower;
  const double upper = s.at(q.k);
  if (lower == upper) return upper;
  return (1.0 - q.f) * lower + q.f * upper;
}

template <class Values>
double quantileOf(const Values& s, int32_t n, double p, int32_t method, bool presorted,
                  int32_t* outPosition) {
  if (n <= 0) return NA;
  const QuantilePoint q = pointAt(quantilePosition(method, n, p), n);
  if (!q.valid) return NA;
  if (outPosition != nullptr) *outPosition = q.k;
  if (!presorted) s.select(0, n, q.top());
  return readQuantile(s, q);
}

template <class Values>
double medianOf(const Values& s, int32_t n, bool presorted) {
  if (n < 1) return NA;
  const int32_t m = n / 2;
  if (!presorted) s.select(0, n, m);
  if (n % 2 != 0) return s.at(m);
  const double lower = s.at(m - 1);
  const double upper = s.at(m);
  if (lower == upper) return upper;
  return 0.5 * lower + 0.5 * upper;
}

// The total weight of the indexed entries, nothing skipped; NA (any NaN or
// infinity) when a weight is NA.
double totalWeight(int32_t n, const int32_t* idx, const double* weights) {
  return sumDoublesIndexedSkipNA(n, weights, 1, idx, 1, 0, nullptr);
}

// The first position, in ascending value order, whose cumulative weight
// (itself included) reaches the target, and the weight before it; n when no
// position does.
int32_t findWeightedPosition(int32_t n, int32_t* idx, const double* values, const double* weights,
                             double target, bool presorted, double& before) {
  before = 0.0;
  if (!presorted) return weightedSelectIndex(n, idx, values, weights, target, &before);
  double cumulative = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double w = weights[idx[i]];
    if (cumulative + w >= target) {
      before = cumulative;
      return i;
    }
    cumulative += w;
  }
  before = cumulative;
  return n;
}

// The weighted value at a target weight: the value of the entry reaching it,
// or, less than one unit of weight into that entry, the interpolation with
// its predecessor (which a target of at least 1 always has).
double weightedValueAt(int32_t n, int32_t* idx, const double* values, const double* weights, double target,
                       bool presorted) {
  double before = 0.0;
  const int32_t i = findWeightedPosition(n, idx, values, weights, target, presorted, before);
  if (i >= n) return NA;
  const double upper = values[idx[i]];
  const double e = target - before;
  if (e >= 1.0 || i == 0) return upper;
  const double lower = values[idx[i - 1]];
  if (lower == upper) return lower;
  return (1.0 - e) * lower + e * upper;
}

double weightedMedian(int32_t n, int32_t* idx, const double* values, const double* weights, bool presorted) {
  const double total = totalWeight(n, idx, weights);
  if (isNA(total) || total <= 0.0) return NA;
  return weightedValueAt(n, idx, values, weights, 0.5 * total + 0.5, presorted);
}

double weightedQuantile(int32_t n, int32_t* idx, const double* values, const double* weights, double p,
                        int32_t method, bool presorted) {
  const double total = totalWeight(n, idx, weights);
  if (isNA(total) || !(total > 0.0)) return NA;
  const double x = quantilePosition(method, total, p);
  if (!(x >= 1.0 && x <= total)) return NA;
  return weightedValueAt(n, idx, values, weights, x, presorted);
}

// Sorts the positions list[0..count) by probs[list[.]], ascending (or
// descending), keeping equal probabilities in list order.
void orderProbabilities(int32_t* list, int32_t count, const double* probs, bool descending) {
  for (int32_t i = 1; i < count; ++i) {
    const int32_t x = list[i];
    int32_t j = i;
    while (j > 0 && (descending ? probs[list[j - 1]] < probs[x] : probs[x] < probs[list[j - 1]])) {
      list[j] = list[j - 1];
      --j;
    }
    list[j] = x;
  }
}

// The narrowed selections: m <= 50 probabilities, not presorted, no weights.
// Positions placed by a selection are never touched again: below the centre
// each selection works within the entries before the lowest placed position
// (which are exactly the smallest ones), above it within the entries after
// the highest placed position. A position that is already placed is read
// without selecting.
void narrowedQuantiles(int32_t m, double* out, int32_t stride, int32_t n, int32_t* idx, const double* values,
                       const double* probs, int32_t method) {
  const IndexedValues s{idx, values};
  const auto store = [&](int32_t j, double v) { out[static_cast<int64_t>(j) * stride] = v; };
  int32_t centre = -1;
  for (int32_t j = 0; j < m; ++j) {
    store(j, NA);
    if (std::isnan(probs[j])) continue;
    if (centre < 0 || std::fabs(probs[j] - 0.5) < std::fabs(probs[centre] - 0.5)) centre = j;
  }
  if (centre < 0) return;
  const auto pointOf = [&](int32_t j) { return pointAt(quantilePosition(method, n, probs[j]), n); };
  const double xc = quantilePosition(method, n, probs[centre]);
  if (std::isnan(xc)) return;

  // Positions below lowPlaced are the smallest entries, positions above
  // highPlaced the largest; lowPlaced .. highPlaced hold their order statistics.
  int32_t lowPlaced = n;
  int32_t highPlaced = -1;
  const QuantilePoint qc = pointAt(xc, n);
  if (qc.valid) {
    s.select(0, n, qc.top());
    store(centre, readQuantile(s, qc));
    lowPlaced = qc.k - 1;
    highPlaced = qc.top();
  } else if (xc < 1.0) {
    lowPlaced = 0;
  } else {
    highPlaced = n - 1;
  }

  int32_t below[kNarrowedSelectionLimit];
  int32_t above[kNarrowedSelectionLimit];
  int32_t nBelow = 0;
  int32_t nAbove = 0;
  for (int32_t j = 0; j < m; ++j) {
    if (j == centre || std::isnan(probs[j])) continue;
    if (probs[j] < probs[centre]) {
      below[nBelow++] = j;
    } else {
      above[nAbove++] = j;
    }
  }
  orderProbabilities(below, nBelow, probs, true);
  orderProbabilities(above, nAbove, probs, false);

  for (int32_t t = 0; t < nBelow; ++t) {
    const int32_t j = below[t];
    const QuantilePoint q = pointOf(j);
    if (!q.valid) {
      // Below 1 here means below 1 for every smaller probability too.
      if (quantilePosition(method, n, probs[j]) < 1.0) break;
      continue;
    }
    if (q.k - 1 < lowPlaced) {
      s.select(0, lowPlaced, std::min(q.top(), lowPlaced - 1));
      lowPlaced = q.k - 1;
    }
    store(j, readQuantile(s, q));
  }
  for (int32_t t = 0; t < nAbove; ++t) {
    const int32_t j = above[t];
    const QuantilePoint q = pointOf(j);
    if (!q.valid) {
      if (quantilePosition(method, n, probs[j]) > n) break;
      continue;
    }
    if (q.top() > highPlaced) {
      const int32_t from = highPlaced + 1;
      s.select(from, n - from, q.top() - from);
      highPlaced = q.top();
    }
    store(j, readQuantile(s, q));
  }
}

}  // namespace

void plottingPositionConstants(int32_t method, double n, double& a, double& b) {
  switch (method) {
    case 0:
      a = 0.5;
      b = n;
      return;
    case 1:
      a = 0.0;
      b = n;
      return;
    case 2:
      a = 0.0;
      b = n + 1.0;
      return;
    case 3:
      a = 0.375;
      b = n + 0.25;
      return;
    case 4:
      a = 1.0 / 3.0;
      b = n + 1.0 / 3.0;
      return;
    case 5:
      a = 1.0;
      b = n - 1.0;
      return;
    default:
      a = NA;
      b = NA;
      return;
  }
}

double quantilePosition(int32_t method, double n, double p) {
  double a = 0.0;
  double b = 0.0;
  plottingPositionConstants(method, n, a, b);
  return a + b * p;
}

int32_t partitionValuesByNA(int32_t n, double* values, bool toFront) {
  int32_t moved = 0;
  if (toFront) {
    for (int32_t i = 0; i < n; ++i) {
      if (std::isnan(values[i])) std::swap(values[i], values[moved++]);
    }
    return moved;
  }
  int32_t back = n - 1;
  for (int32_t i = n - 1; i >= 0; --i) {
    if (std::isnan(values[i])) std::swap(values[i], values[back--]);
  }
  return n - 1 - back;
}

double medianOfValues(int32_t n, double* values, bool presorted) {
  return medianOf(PlainValues{values}, n, presorted);
}

double quantileOfValues(int32_t n, double* values, double p, int32_t method, bool presorted,
                        int32_t* outPosition) {
  return quantileOf(PlainValues{values}, n, p, method, presorted, outPosition);
}

double medianOfValuesSkipNA(int32_t n, double* values, int32_t* naCount) {
  const int32_t missing = n > 0 ? partitionValuesByNA(n, values, true) : 0;
  if (naCount != nullptr) *naCount = missing;
  return medianOfValues(n - missing, values + missing, false);
}

double quantileOfValuesSkipNA(int32_t n, double* values, double p, int32_t method, int32_t* naCount) {
  const int32_t missing = n > 0 ? partitionValuesByNA(n, values, true) : 0;
  if (naCount != nullptr) *naCount = missing;
  return quantileOfValues(n - missing, values + missing, p, method, false);
}

double medianIndexed(int32_t n, int32_t* idx, const double* values, const double* weights, bool presorted) {
  if (weights != nullptr) return weightedMedian(n, idx, values, weights, presorted);
  return medianOf(IndexedValues{idx, values}, n, presorted);
}

double quantileIndexed(int32_t n, int32_t* idx, const double* values, double p, int32_t method,
                       const double* weights, bool presorted) {
  if (weights != nullptr) return weightedQuantile(n, idx, values, weights, p, method, presorted);
  return quantileOf(IndexedValues{idx, values}, n, p, method, presorted, nullptr);
}

double medianIndexedSkipNA(int32_t n, int32_t* idx, const double* values, const double* weights,
                           int32_t* naCount) {
  const int32_t missing = n > 0 ? partitionIndicesByNA(n, idx, values, true) : 0;
  if (naCount != nullptr) *naCount = missing;
  return medianIndexed(n - missing, idx + missing, values, weights, false);
}

double quantileIndexedSkipNA(int32_t n, int32_t* idx, const double* values, double p, int32_t method,
                             const double* weights, int32_t* naCount) {
  const int32_t missing = n > 0 ? partitionIndicesByNA(n, idx, values, true) : 0;
  if (naCount != nullptr) *naCount = missing;
  return quantileIndexed(n - missing, idx + missing, values, p, method, weights, false);
}

void quantilesIndexed(int32_t m, double* out, int32_t stride, int32_t n, int32_t* idx, const double* values,
                      const double* probs, int32_t method, const double* weights, bool presorted) {
  if (m <= 0) return;
  const auto each = [&](bool sorted) {
    for (int32_t j = 0; j < m; ++j) {
      out[static_cast<int64_t>(j) * stride] =
          quantileIndexed(n, idx, values, probs[j], method, weights, sorted);
    }
  };
  if (weights != nullptr || presorted) {
    each(presorted);
    return;
  }
  if (m > kNarrowedSelectionLimit ||
      static_cast<int64_t>(n) < static_cast<int64_t>(kNarrowedSelectionLimit) * m) {
    if (n > 0) sortIndicesByValue(n, idx, values, 0);
    each(true);
    return;
  }
  narrowedQuantiles(m, out, stride, n, idx, values, probs, method);
}

void quantilesIndexedSkipNA(int32_t m, double* out, int32_t stride, int32_t n, int32_t* idx,
                            const double* values, const double* probs, int32_t method, const double* weights,
                            int32_t* naCount) {
  const int32_t missing = n > 0 ? partitionIndicesByNA(n, idx, values, true) : 0;
  if (naCount != nullptr) *naCount = missing;
  quantilesIndexed(m, out, stride, n - missing, idx + missing, values, probs, method, weights, false);
}

}  // namespace tamrix
