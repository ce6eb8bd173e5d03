// Numeric kernels on column lists: products with coefficient vectors, row
// access, and the queries on lagged column lists that the descriptive
// statistics and unit-root tests make.

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "kernels/blas/blas.h"
#include "kernels/int_kernels.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Rows of a product go in blocks of this many, so that the block of y stays
// in cache while every column passes over it.
constexpr int32_t kProductRowBlock = 200;

// NaN proper: exponent all ones and a nonzero fraction (an infinity is not).
bool isNaNBits(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) != 0;
}

void copyBits(double* to, const double* from) { std::memcpy(to, from, sizeof(double)); }

void copyRow(const ColumnList& list, int32_t r, DblVector& out) {
  for (int32_t j = 0; j < list.count; ++j) copyBits(&out[j], &list.columns[j][r]);
}

void setRow(ColumnList& list, int32_t r, const DblVector& in) {
  for (int32_t j = 0; j < list.count; ++j) copyBits(&list.columns[j][r], &in[j]);
}

// The lag tests of a run: the smallest and largest lag shifted by k reach
// inside the page from observation d.
bool lagsReach(const ObjectColumnList& list, int32_t d, int32_t k) {
  // A list without columns keeps the start values of its lag bounds; it has no lag.
  if (list.count <= 0) return list.isValidLag(d, k);
  return list.isValidLag(d, list.minLag + k) && list.isValidLag(d, list.maxLag + k);
}

bool rowIsClean(const ObjectColumnList& list, int32_t row) { return !list.rowHasNaN(row); }

// The run of usable observations before d, counted directly from offset -1
// down to the limit.
int32_t directRun(const ObjectColumnList& list, int32_t d, int32_t limit) {
  int32_t m = 0;
  for (int32_t k = -1; k >= limit; --k, ++m) {
    if (!lagsReach(list, d, k) || !rowIsClean(list, d + k)) break;
  }
  return m;
}

}  // namespace

void ColumnList::multiplyVector(DblVector& y, const IntVector* outIdx, const ColumnList& x,
                                const IntVector* rowIdx, const DblVector& v, double alpha, double beta) {
  if (x.count <= 0) return;
  const int32_t rows = rowIdx != nullptr ? rowIdx->length : x.row;
  const int32_t* source = rowIdx != nullptr ? rowIdx->data : nullptr;
  const int32_t* target = outIdx != nullptr ? outIdx->data : nullptr;
  for (int32_t begin = 0; begin < rows; begin += kProductRowBlock) {
    const int32_t end = std::min(rows, begin + kProductRowBlock);
    for (int32_t j = 0; j < x.count; ++j) {
      const double f = alpha * v[j];
      const double* column = x.columns[j];
      for (int32_t r = begin; r < end; ++r) {
        const double value = column[source != nullptr ? source[r] : r];
        double& out = y.data[target != nullptr ? target[r] : r];
        if (j > 0) {
          out += f * value;
        } else if (beta == 0.0) {
          out = f * value;
        } else {
          out = f * value + beta * out;
        }
      }
    }
  }
}

void ColumnList::transposeMultiplyVector(DblVector& y, const ColumnList& x, const IntVector* rowIdx,
                                         const DblVector& v, const IntVector* xIdx, double alpha,
                                         double beta) {
  if (beta == 0.0) {
    for (int32_t j = 0; j < x.count; ++j) y[j] = 0.0;
  } else if (beta != 1.0) {
    blas::dscal(x.count, beta, y.data, y.stride);
  }
  const int32_t rows = rowIdx != nullptr ? rowIdx->length : x.row;
  if (rowIdx != nullptr && xIdx != nullptr) {
    for (int32_t r = 0; r < rows; ++r) {
      const double w = alpha * v[(*xIdx)[r]];
      const int32_t row = (*rowIdx)[r];
      for (int32_t j = 0; j < x.count; ++j) y[j] += w * x.columns[j][row];
    }
    return;
  }
  for (int32_t j = 0; j < x.count; ++j) {
    const double* column = x.columns[j];
    double product = 0.0;
    if (rowIdx != nullptr) {
      product = blas::ddoti(rows, v.data, rowIdx->data, column, 0);
    } else if (xIdx != nullptr) {
      product = blas::ddoti(rows, column, xIdx->data, v.data, 0);
    } else {
      product = blas::ddot(rows, column, 1, v.data, v.stride);
    }
    y[j] += alpha * product;
  }
}

void ColumnList::copyRowTo(int32_t r, DblVector& out) const { copyRow(*this, r, out); }

void ColumnList::setRowFrom(int32_t r, const DblVector& in) { setRow(*this, r, in); }

void fillColumnListRow(ColumnList& list, double value) {
  for (int32_t j = 0; j < list.count; ++j) list.columns[j][list.row] = value;
}

void copyColumnListRow(DblVector& out, const ColumnList& list) { copyRow(list, list.row, out); }

void setColumnListRow(ColumnList& list, const DblVector& in) { setRow(list, list.row, in); }

bool ObjectColumnList::rowHasNaN(int32_t r) const {
  for (int32_t j = 0; j < count; ++j) {
    if (isNaNBits(columns[j][r])) return true;
  }
  return false;
}

ObjectColumnList ObjectColumnList::columnRange(const IndexRange& range) const {
  ObjectColumnList list(*this);
  const int32_t n = std::max(range.count(), 0);
  list.columns = columns + range.first;
  list.count = n;
  list.lags = lags.subrange(IndexRange(range.first, range.first + n - 1));
  list.maxLag = INT32_MIN;
  list.minLag = INT32_MAX;
  if (n > 0) {
    list.maxLag = list.lags[indexOfMaxStridedInts(&n, list.lags.data, &list.lags.stride) - 1];
    list.minLag = list.lags[indexOfMinStridedInts(&n, list.lags.data, &list.lags.stride) - 1];
  }
  return list;
}

bool ObjectColumnList::hasAlignedNAs(const IntVector& observations) const {
  if (count <= 0) return true;
  for (int32_t t = 0; t < observations.length; ++t) {
    const int32_t d = observations[t];
    const bool allLagsReach =
        maxLag == minLag ? isValidLag(d, maxLag) : isValidLag(d, minLag) && isValidLag(d, maxLag);
    if (maxLag == minLag && !allLagsReach) continue;
    if (allLagsReach) {
      int32_t missing = 0;
      for (int32_t j = 0; j < count; ++j) missing += isNA(columns[j][d]) ? 1 : 0;
      if (missing != 0 && missing != count) return false;
      continue;
    }
    // A column whose lag reaches outside the page counts as missing here,
    // so every column that can be read must be missing too.
    for (int32_t j = 0; j < count; ++j) {
      if (isValidLag(d, lags[j]) && !isNA(columns[j][d])) return false;
    }
  }
  return true;
}

void ObjectColumnList::usableRunLengths(IntVector& out, const IntVector* observations, int32_t limit) const {
  const int32_t n = observations != nullptr ? observations->length : row;
  bool havePrevious = false;
  int32_t previous = 0;
  int32_t previousCode = 0;
  for (int32_t t = 0; t < n; ++t) {
    const int32_t d = observations != nullptr ? (*observations)[t] : t;
    const bool reaches = lagsReach(*this, d, 0);
    int32_t code = 1;
    if (reaches && rowIsClean(*this, d)) {
      // The previous observation's run serves when it lies before d and its
      // lags reach inside the page from d too: its lag tests are then d's,
      // and the run need not be scanned again. Otherwise count directly.
      const int32_t gap = previous - d;
      if (havePrevious && gap < 0 && lagsReach(*this, d, gap)) {
        const int32_t lowest = std::max(limit, gap + 1);
        int32_t k = -1;
        while (k >= lowest && rowIsClean(*this, d + k)) --k;
        int64_t m = -1 - k;
        if (k < lowest && lowest > limit) {
          m = -gap - 1;  // every offset between p and d is usable
          if (previousCode != 1) m += 1 - int64_t{previousCode};
        }
        code = -static_cast<int32_t>(std::min<int64_t>(m, -int64_t{limit}));
      } else {
        code = -directRun(*this, d, limit);
      }
    }
    out[t] = code;
    havePrevious = reaches;
    previous = d;
    previousCode = code;
  }
}

}  // namespace tamrix
