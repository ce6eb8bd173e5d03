// Statistics per column of matrix objects: the twelve column statistics,
// listwise covariance and correlation matrices of the columns, the
// covariance or correlation of two vectors and lagged cross-covariances.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/text/page_lookup.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The positions a column statistic walks: a series' current sample on the
// active page, all rows of any other object.
std::vector<int32_t> observationPositions(const BaseMatrix& m) {
  std::vector<int32_t> positions;
  // Stays null for a non-series object and for a series with no active page; that null selects the
  // walk over all rows below.
  SampleObservations* sample = nullptr;
  if (m.typeCode() == typecode::kSeries) {
    if (PageLookup* page = activePageLookup(); page != nullptr) sample = page->currentSampleObservations();
  }
  if (sample == nullptr) {
    positions.resize(static_cast<size_t>(std::max(m.rows(), 0)));
    for (int32_t t = 0; t < m.rows(); ++t) positions[static_cast<size_t>(t)] = t;
    return positions;
  }
  // A sample that includes nothing yields an empty list, not all rows, so the statistics below see
  // n = 0.
  const int32_t count = sample->includedCount();
  if (count <= 0) return positions;
  if (sample->hasObservationIndex()) {
    const int32_t* index = sample->observationIndex();
    if (index != nullptr) positions.assign(index, index + count);
    return positions;
  }
  // Without an index the sample is one unbroken range with both ends included: first 3 and last 6
  // give 3, 4, 5, 6.
  for (int32_t t = sample->firstObservation(); t <= sample->lastObservation(); ++t) positions.push_back(t);
  return positions;
}

// Element i of the result by the statistic code over the listed positions
// (which hold values only); false for a code outside 0..11.
bool columnValue(int32_t code, const DblVector& column, const IntVector& listed, int32_t rowCount,
                 double& out) {
  const int32_t n = listed.length;
  // For the column {NA, 5, 2, 7} without an offset, listed is {1, 2, 3} and n is 3. Code 3 then
  // gives 4 - 3 = 1, code 4 the minimum 2, code 6 its place 3, code 8 the first value 5, and codes
  // 10 and 11 the places 2 and 4.
  switch (code) {
    case 0: {
      // Summed in long double and rounded once at the end; an empty list gives 0, not NA.
      long double sum = 0.0L;
      for (int32_t k = 0; k < n; ++k) sum += column[listed[k]];
      out = static_cast<double>(sum);
      return true;
    }
    case 1: out = DblVector::meanSkipNA(column, &listed, false, nullptr); return true;
    case 2: out = n; return true;
    // Counts every row that is not listed: NA values, rows outside a series' sample and rows lost
    // to the row offset alike.
    case 3: out = rowCount - n; return true;
    case 4:
    case 5: {
      // The search returns a place within listed, not a row, so it must go through listed[k] to
      // reach the value. A negative result means there was nothing to compare.
      const int32_t k = code == 4 ? DblVector::indexOfMinIndexed(column, &listed)
                                  : DblVector::indexOfMaxIndexed(column, &listed);
      out = k < 0 ? NA : column[listed[k]];
      return true;
    }
    case 6:
    case 7: {
      const int32_t k = code == 6 ? DblVector::indexOfMinIndexed(column, &listed)
                                  : DblVector::indexOfMaxIndexed(column, &listed);
      // Places are one-based and counted from the row offset, which leaves 0 free to mean that no
      // value was found.
      out = k < 0 ? 0.0 : listed[k] + 1.0;
      return true;
    }
    case 8: out = n == 0 ? NA : column[listed[0]]; return true;
    case 9: out = n == 0 ? NA : column[listed[n - 1]]; return true;
    case 10: out = n == 0 ? 0.0 : listed[0] + 1.0; return true;
    case 11: out = n == 0 ? 0.0 : listed[n - 1] + 1.0; return true;
    default: return false;
  }
}

// Whether no column of the dense T x n elements is NA at row t.
bool completeRow(const double* x, int32_t rows, int32_t columns, int32_t t) {
  // Columns lie one after another, so row t of column j is at j * rows + t. With no columns every
  // row counts as complete.
  for (int32_t j = 0; j < columns; ++j) {
    if (isNA(x[static_cast<ptrdiff_t>(j) * rows + t])) return false;
  }
  return true;
}

}  // namespace

// Lists the usable positions of each column in turn and hands them to columnValue. With a null
// target the result is a new vector that the caller owns; otherwise the target itself is filled
// and returned, and elements beyond the column count are left as they were.
BaseMatrix* BaseMatrix::columnStatistics(int32_t code, int32_t rowOffset, BaseMatrix* target) {
  if (threadErrorPending()) return nullptr;
  const int32_t columnCount = columns();
  const int32_t rowCount = rows();
  std::unique_ptr<Vector> created;
  BaseMatrix* result = target;
  if (result == nullptr) {
    created = std::make_unique<Vector>(columnCount, true, true);
    if (threadErrorPending()) return nullptr;
    result = created.get();
  } else if (result->elementCount() < columnCount) {
    // A target too small for one value per column is refused whole.
    threadErrorSet(kMatrixSizeMismatch);
    return nullptr;
  }
  // A symmetric object's columns are those of its full matrix.
  std::unique_ptr<Matrix> full;
  const double* values = elements();
  if (dynamic_cast<const TriangularMatrix*>(this) != nullptr) {
    // Packed columns get shorter from one to the next, so the step of i * rowCount used below only
    // fits the full matrix. The copy has to live as long as values, which points into it.
    full = Matrix::constructFrom(*this);
    if (full == nullptr || threadErrorPending()) return nullptr;
    values = full->elements();
  }
  const std::vector<int32_t> positions = observationPositions(*this);
  // One buffer sized for the longest possible list serves all columns; only its first `kept`
  // entries are valid for the current one.
  std::vector<int32_t> listed(positions.size());
  double* out = result->elements();
  for (int32_t i = 0; i < columnCount; ++i) {
    if (pumpMessagesAndCheckBreak() != 0 || threadErrorPending()) break;
    // Column i read from the row offset on; rows past the end count as NA.
    const double* data = values + static_cast<ptrdiff_t>(i) * rowCount;
    // With 10 rows and an offset of 3, t = 0 is row 3 and 7 rows are available, so positions 7 to
    // 9 are dropped by the test below. A negative offset acts as 0.
    const int32_t available = std::max(rowCount - std::max(rowOffset, 0), 0);
    DblVector column = DblVector::overData(const_cast<double*>(data) + std::max(rowOffset, 0), available);
    int32_t kept = 0;
    for (const int32_t t : positions) {
      if (t >= 0 && t < available && !isNA(column[t])) listed[static_cast<size_t>(kept++)] = t;
    }
    const IntVector list = IntVector::overData(listed.data(), kept);
    double value = NA;
    if (!columnValue(code, column, list, rowCount, value)) {
      threadErrorSet(errorcode::kInternal);
      break;
    }
    out[i] = value;
  }
  result->touch();
  // After an error a vector made here is freed and null returned, but a caller's target is
  // returned even then, perhaps only partly filled. Such callers must check the thread error, not
  // the pointer.
  if (created != nullptr) {
    if (threadErrorPending()) return nullptr;
    return created.release();
  }
  return result;
}

// The one-element target limits this to objects of at most one column; a wider one raises the size
// mismatch. A failure returns 0.0, which is also a possible statistic, so only the thread error
// tells them apart.
double BaseMatrix::summaryValue(int32_t code, int32_t rowOffset) {
  if (threadErrorPending()) return 0.0;
  Vector one(1, true, true);
  (void)columnStatistics(code, rowOffset, &one);
  return threadErrorPending() ? 0.0 : one.elements()[0];
}

std::unique_ptr<TriangularMatrix> BaseMatrix::covariance(const vsample* /*sample*/, bool divideByN) const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = columns();
  const int32_t rowCount = rows();
  auto result = std::make_unique<TriangularMatrix>(n);
  if (threadErrorPending()) return nullptr;
  // This fill is the result when too few rows are complete, because the function then returns
  // before writing any element.
  result->fill(NA);
  const double* x = elements();
  // Listwise deletion: a row counts only when every column has a value.
  std::vector<unsigned char> used(static_cast<size_t>(std::max(rowCount, 0)), 0);
  int32_t count = 0;
  for (int32_t t = 0; t < rowCount; ++t) {
    if (completeRow(x, rowCount, n, t)) {
      used[static_cast<size_t>(t)] = 1;
      ++count;
    }
  }
  // With a single complete row, dividing by N gives a divisor of 1 and a matrix of zeros, while N
  // - 1 gives 0 and the matrix stays NA.
  const int32_t divisor = divideByN ? count : count - 1;
  if (divisor < 1) return result;
  std::vector<long double> mean(static_cast<size_t>(n));
  std::vector<long double> correction(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double* c = x + static_cast<ptrdiff_t>(i) * rowCount;
    long double sum = 0.0L;
    for (int32_t t = 0; t < rowCount; ++t) {
      if (used[static_cast<size_t>(t)] != 0) sum += c[t];
    }
    const long double m = sum / count;
    // In exact arithmetic these deviations sum to zero. What remains is the rounding error of the
    // mean, kept so that its effect can be taken out of the products below.
    long double dev = 0.0L;
    for (int32_t t = 0; t < rowCount; ++t) {
      if (used[static_cast<size_t>(t)] != 0) dev += c[t] - m;
    }
    mean[static_cast<size_t>(i)] = m;
    correction[static_cast<size_t>(i)] = dev;
  }
  // Each pair of columns uses the same rows and the same count, which keeps the elements
  // consistent with one another as one covariance matrix. Only h <= i is computed, since the
  // packed result stores one triangle.
  for (int32_t i = 0; i < n; ++i) {
    const double* ci = x + static_cast<ptrdiff_t>(i) * rowCount;
    for (int32_t h = 0; h <= i; ++h) {
      const double* ch = x + static_cast<ptrdiff_t>(h) * rowCount;
      // For columns {1, 2, 3} and {2, 4, 9} the means are 2 and 5 and s is 3 + 0 + 4 = 7, giving
      // 3.5 with divisor N - 1 and 7/3 with N.
      long double s = 0.0L;
      for (int32_t t = 0; t < rowCount; ++t) {
        if (used[static_cast<size_t>(t)] != 0) {
          s += (ci[t] - mean[static_cast<size_t>(i)]) * (ch[t] - mean[static_cast<size_t>(h)]);
        }
      }
      const long double value =
          (s - correction[static_cast<size_t>(i)] * correction[static_cast<size_t>(h)] / count) / divisor;
      *result->packedElementAt(i, h) = static_cast<double>(value);
    }
  }
  if (threadErrorPending()) return nullptr;
  return result;
}

std::unique_ptr<TriangularMatrix> TriangularMatrix::covariance(const vsample* sample, bool divideByN) const {
  if (threadErrorPending()) return nullptr;
  // The dense computation steps through whole columns, which packed storage does not have, so it
  // runs on an expanded copy.
  std::unique_ptr<Matrix> full = Matrix::constructFrom(*this);
  if (full == nullptr || threadErrorPending()) return nullptr;
  return full->covariance(sample, divideByN);
}

std::unique_ptr<TriangularMatrix> BaseMatrix::correlation() const {
  // The divisor cancels in a correlation; choosing N keeps it at 1 rather than 0 when only one row
  // is complete.
  std::unique_ptr<TriangularMatrix> cov = covariance(nullptr, true);
  if (cov == nullptr) return nullptr;
  return cov->correlationMatrix();
}

std::unique_ptr<Scalar> Vector::pairStatistic(const nvMatrix& other, const vsample* sample, bool correlation,
                                              bool divideByN) const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = elementCount();
  const auto* v = dynamic_cast<const BaseMatrix*>(&other);
  // The size is compared before the type, so an object that is wrong in both respects reports the
  // size mismatch.
  const int32_t otherCount = v != nullptr ? v->elementCount() : other.rowCount() * other.columnCount();
  if (otherCount != n) {
    threadErrorSet(kMatrixSizeMismatch);
    return nullptr;
  }
  if (v == nullptr || v->typeCode() != typecode::kVector) {
    threadErrorSet(errorcode::kTypeMismatch);
    return nullptr;
  }
  // The constructor takes columns first: two columns of n rows, the second starting n elements in.
  // As columns of one matrix the vectors get listwise deletion, so a position that is NA in either
  // is dropped from both.
  Matrix pair(2, n, true);
  if (threadErrorPending()) return nullptr;
  std::copy(elements(), elements() + n, pair.elements());
  std::copy(v->elements(), v->elements() + n, pair.elements() + n);
  // A correlation takes neither sample nor divideByN; both matter only to the covariance call.
  std::unique_ptr<TriangularMatrix> result =
      correlation ? pair.correlation() : pair.covariance(sample, divideByN);
  // Element (1, 0) is the cross term; the diagonal holds each vector with itself.
  const double value = result != nullptr ? *result->packedElementAt(1, 0) : NA;
  if (threadErrorPending()) return nullptr;
  return Scalar::constructWithValue(value);
}

void Matrix::laggedAutocovariance(Matrix& out, int32_t lag) const {
  if (threadErrorPending()) return;
  // The sign of the lag is dropped, so -2 and 2 give the same matrix. Element (p, i) pairs column
  // p at row t with column i at row t - k.
  const int32_t k = lag < 0 ? -lag : lag;
  const int32_t n = columns();
  const int32_t rowCount = rows();
  (void)out.resizeFill(n, n, NA, false);
  if (threadErrorPending()) return;
  const double* x = elements();
  std::vector<unsigned char> used(static_cast<size_t>(std::max(rowCount, 0)), 0);
  int32_t count = 0;
  // Starting at k keeps t - k from going negative. Five rows at lag 2 give the pairs (2, 0), (3,
  // 1) and (4, 2); a lag of rowCount or more gives none.
  for (int32_t t = k; t < rowCount; ++t) {
    if (completeRow(x, rowCount, n, t) && completeRow(x, rowCount, n, t - k)) {
      used[static_cast<size_t>(t)] = 1;
      ++count;
    }
  }
  // Leaves before the divisions by count.
  if (count == 0) return;
  std::vector<long double> mean(static_cast<size_t>(n));
  std::vector<long double> lagMean(static_cast<size_t>(n));
  std::vector<long double> c(static_cast<size_t>(n));
  std::vector<long double> d(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double* col = x + static_cast<ptrdiff_t>(i) * rowCount;
    long double sum = 0.0L;
    long double lagSum = 0.0L;
    for (int32_t t = k; t < rowCount; ++t) {
      if (used[static_cast<size_t>(t)] == 0) continue;
      sum += col[t];
      lagSum += col[t - k];
    }
    // Current and lagged values have their own means: in the five-row case at lag 2, rows 2 to 4
    // for mean and rows 0 to 2 for lagMean.
    mean[static_cast<size_t>(i)] = sum / count;
    lagMean[static_cast<size_t>(i)] = lagSum / count;
    long double cs = 0.0L;
    long double ds = 0.0L;
    for (int32_t t = k; t < rowCount; ++t) {
      if (used[static_cast<size_t>(t)] == 0) continue;
      cs += col[t] - mean[static_cast<size_t>(i)];
      ds += col[t - k] - lagMean[static_cast<size_t>(i)];
    }
    c[static_cast<size_t>(i)] = cs;
    d[static_cast<size_t>(i)] = ds;
  }
  // Every used row pairs its current values with those k rows back, so the
  // products run over the same rows as the means.
  for (int32_t p = 0; p < n; ++p) {
    const double* cp = x + static_cast<ptrdiff_t>(p) * rowCount;
    // All n x n elements are needed, since column p now with column i earlier is in general not
    // the same as the reverse.
    for (int32_t i = 0; i < n; ++i) {
      const double* ci = x + static_cast<ptrdiff_t>(i) * rowCount;
      long double s = 0.0L;
      for (int32_t t = k; t < rowCount; ++t) {
        if (used[static_cast<size_t>(t)] == 0) continue;
        s += (ci[t - k] - lagMean[static_cast<size_t>(i)]) * (cp[t] - mean[static_cast<size_t>(p)]);
      }
      *out.elementAt(p, i) =
          static_cast<double>((s - d[static_cast<size_t>(i)] * c[static_cast<size_t>(p)] / count) / count);
    }
  }
  out.touch();
}

}  // namespace tamrix
