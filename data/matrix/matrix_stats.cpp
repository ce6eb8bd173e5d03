// Descriptive statistics, medians and quantiles of runs of the matrix family.

#include <cmath>
#include <memory>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_stats.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/quantiles.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {

// Supplies the median, quantile and extreme-value routines of the matrix family, all of which work
// on lists of element numbers instead of moved or sorted data. BaseMatrix::computeStats describes
// a block by offset and count and hands it to computeDescStats with medianOfDescValues as the
// callback. The run methods turn a stretch of a MultiKeySort into element numbers and select over
// those. Triangular objects are expanded to a full Matrix first and then take the same path.
// Errors travel through the thread error, so results mean something only while none is pending.
double medianOfDescValues(const DescStatsValues& v, bool noNA, int32_t* naFound) {
  std::vector<int32_t> idx;
  idx.reserve(static_cast<size_t>(v.count));
  int32_t rejected = 0;
  for (int32_t i = 0; i < v.count; ++i) {
    // Without an index the block is contiguous: column 2 of a matrix with 5 rows has offset 10 and
    // lists elements 10 to 14.
    if (v.index == nullptr) {
      idx.push_back(i + v.offset);
      continue;
    }
    const int32_t t = v.index[i];
    // An observation whose lagged position the rule refuses reads as NA.
    if (!noNA && v.accept != nullptr && !v.accept(v.acceptContext, t)) {
      // Refused observations never enter idx, so they are counted apart and added to the NA count
      // at the end.
      ++rejected;
      continue;
    }
    idx.push_back(t + v.offset);
  }
  const auto n = static_cast<int32_t>(idx.size());
  int32_t nas = 0;
  // With noNA the accept rule is not consulted either, so both counters stay 0 and *naFound
  // becomes 0.
  const double m = noNA ? medianIndexed(n, idx.data(), v.data, nullptr, false)
                        : medianIndexedSkipNA(n, idx.data(), v.data, nullptr, &nas);
  *naFound = nas + rejected;
  return m;
}

// Column -1 takes the whole object as one block; the sample and the lag have no effect here.
void BaseMatrix::computeStats(int32_t flags, DescStats& out, SampleObservations* /*sample*/, int32_t /*lag*/,
                              int32_t column, bool noNA) const {
  if (threadErrorPending()) return;
  const int32_t r = rows();
  const int32_t c = columns();
  if (column < -1 || column >= c) {
    threadErrorSet(kIndexOutOfRange);
    return;
  }
  DescStatsValues v;
  v.data = elements();
  if (column < 0) {
    v.count = r * c;
  } else {
    // Storage runs column by column, so one column is a contiguous block starting at column * r.
    v.offset = column * r;
    v.count = r;
  }
  v.examined = v.count;
  computeDescStats(flags, out, v, noNA, &medianOfDescValues);
}

namespace {

// The run's positions as element numbers into idx; false (error 33) for a
// bad run or a sort longer than the elements.
bool runPositions(const MultiKeySort& sort, int32_t start, int32_t count, int32_t elements,
                  std::vector<int32_t>& idx, int32_t base) {
  // With 10 entries, start 8 and count 3 reach 11 and are refused. An empty run is an error here
  // too.
  if (start < 0 || count <= 0 || start + count > sort.entryCount() || sort.entryCount() > elements) {
    threadErrorSet(kIndexOutOfRange);
    return false;
  }
  idx.resize(static_cast<size_t>(count));
  // Sort entries count from the top of a column; base moves them into it, so entry 3 with base 10
  // becomes element 13.
  for (int32_t i = 0; i < count; ++i) idx[static_cast<size_t>(i)] = sort.entryAt(start + i) + base;
  return true;
}

}  // namespace

// The negative method selects the median branch of quantileOfRun, which does not read the 0.5.
double BaseMatrix::medianOfRun(const MultiKeySort& sort, int32_t start, int32_t count, int32_t column) const {
  return quantileOfRun(0.5, -1, sort, start, count, column);
}

double BaseMatrix::quantileOfRun(double probability, int32_t method, const MultiKeySort& sort, int32_t start,
                                 int32_t count, int32_t column) const {
  if (threadErrorPending()) return NA;
  const bool vectorLike = dynamic_cast<const Vector*>(this) != nullptr;
  // Only the median of an empty run of a vector is a quiet NA; other empty runs fail in
  // runPositions.
  if (vectorLike && count == 0 && method < 0) return NA;
  int32_t available = rows();
  int32_t base = 0;
  if (vectorLike) {
    // A vector is addressed across all its elements, and column is ignored.
    available = rows() * columns();
  } else {
    if (column < 0 || column >= columns()) {
      threadErrorSet(kIndexOutOfRange);
      return NA;
    }
    base = column * rows();
  }
  std::vector<int32_t> idx;
  if (!runPositions(sort, start, count, available, idx, base)) return NA;
  if (method < 0) return medianIndexedSkipNA(count, idx.data(), elements(), nullptr, nullptr);
  return quantileIndexedSkipNA(count, idx.data(), elements(), probability, method, nullptr, nullptr);
}

// The full copy gives columns of equal length, which the block arithmetic of the dense version
// needs.
void TriangularMatrix::computeStats(int32_t flags, DescStats& out, SampleObservations* sample, int32_t lag,
                                    int32_t column, bool noNA) const {
  if (threadErrorPending()) return;
  std::unique_ptr<Matrix> full = Matrix::constructFrom(*this);
  if (full == nullptr || threadErrorPending()) return;
  full->computeStats(flags, out, sample, lag, column, noNA);
}

double TriangularMatrix::medianOfRun(const MultiKeySort& sort, int32_t start, int32_t count,
                                     int32_t column) const {
  if (threadErrorPending()) return NA;
  std::unique_ptr<Matrix> full = Matrix::constructFrom(*this);
  if (full == nullptr || threadErrorPending()) return NA;
  return full->medianOfRun(sort, start, count, column);
}

// Every call builds and frees its own full copy, so repeated quantiles repeat that cost.
double TriangularMatrix::quantileOfRun(double probability, int32_t method, const MultiKeySort& sort,
                                       int32_t start, int32_t count, int32_t column) const {
  if (threadErrorPending()) return NA;
  std::unique_ptr<Matrix> full = Matrix::constructFrom(*this);
  if (full == nullptr || threadErrorPending()) return NA;
  return full->quantileOfRun(probability, method, sort, start, count, column);
}

void Vector::minMax(double& minimum, double& maximum, SampleObservations* sample, int32_t lag,
                    bool noNA) const {
  DescStats stats;
  // The outputs are assigned even if this fails, so callers check the pending error before using
  // them.
  computeStats(descflag::kExtremesMask, stats, sample, lag, isSeriesLike() ? 0 : -1, noNA);
  minimum = stats.minimum;
  maximum = stats.maximum;
}

int32_t Vector::fillQuantiles(const BaseMatrix& source, int32_t k, int32_t method, const MultiKeySort& sort,
                              int32_t start, int32_t count) {
  if (threadErrorPending()) return 0;
  if (k <= 1) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("(number of quantiles must be greater than 1)"));
    return 0;
  }
  // A vector that already has k - 1 elements keeps its shape.
  if (rows() * columns() != k - 1) resizeFill(1, k - 1, NA, false);
  if (threadErrorPending()) return 0;
  // Fetched after the resize, which may replace the storage.
  double* out = elements();
  for (int32_t i = 1; i < k; ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return 0;
    // The cast avoids integer division: k = 4 gives 0.25, 0.5 and 0.75 in out[0] to out[2].
    out[i - 1] = source.quantileOfRun(static_cast<double>(i) / k, method, sort, start, count, 0);
  }
  return 1;
}

}  // namespace tamrix
