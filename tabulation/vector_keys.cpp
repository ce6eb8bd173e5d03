// Keys of a multi-key sort read from vectors and series through their matrix
// interface, and the comparison of two observations of a series.

#include <cmath>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/strn_vector.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/text_column_source.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// NaN gets its own branch because a plain < or > with NaN is false, which would make it equal to
// every number and spoil the sort order. So (NaN, 3) gives -1, (3, NaN) gives 1 and two NaNs give
// 0.
int32_t compareDoublesNaNFirst(double x, double y) {
  const bool xMissing = std::isnan(x);
  const bool yMissing = std::isnan(y);
  if (xMissing || yMissing) return xMissing == yMissing ? 0 : (xMissing ? -1 : 1);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Empty texts below all others; the rest in the user's collation.
int32_t compareFixedTexts(const char* x, const char* y, int32_t width) {
  const StrnRef a{const_cast<char*>(x), width};
  const StrnRef b{const_cast<char*>(y), width};
  const bool xMissing = a.isEmpty();
  const bool yMissing = b.isEmpty();
  if (xMissing || yMissing) return xMissing == yMissing ? 0 : (xMissing ? -1 : 1);
  const int32_t order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

void MultiKeySort::addAlphaKey(const TextColumnSource& alpha, bool descending, int32_t tieRule) {
  addTextKey(alpha.cellBuffer(), alpha.cellWidth(), descending, tieRule);
}

void MultiKeySort::addVector(const vmatrix& vector, bool descending, int32_t tieRule) {
  if (threadErrorPending()) return;
  // Text sources must be caught first, since the path below reads the elements as doubles.
  if (const auto* texts = dynamic_cast<const TextColumnSource*>(&vector)) {
    addAlphaKey(*texts, descending, tieRule);
    return;
  }
  const int32_t rows = vector.rowCount();
  // An empty vector is not asked for an address; it becomes a key of length 0.
  double* first = rows > 0 ? vector.elementAddress(0, 0) : nullptr;
  // Fetching the address can itself leave an error pending, and then no key is added.
  if (threadErrorPending()) return;
  addKey(DblVector::overData(first, first == nullptr ? 0 : rows), descending, tieRule);
}

// A position outside 0 to rows - 1 counts as a missing value and is not an error. With 5 rows,
// (-1, 2) gives -1 and (7, -1) gives 0.
int32_t compareSeriesObservations(const vmatrix& series, int32_t a, int32_t b) {
  const int32_t rows = series.rowCount();
  if (const auto* texts = dynamic_cast<const TextColumnSource*>(&series)) {
    const int32_t width = texts->cellWidth();
    const char* cells = texts->cellBuffer();
    const bool aMissing = a < 0 || a >= rows || cells == nullptr;
    const bool bMissing = b < 0 || b >= rows || cells == nullptr;
    if (aMissing || bMissing) return aMissing == bMissing ? 0 : (aMissing ? -1 : 1);
    // The index is widened before the multiplication, because row times width can exceed 32 bits.
    return compareFixedTexts(cells + static_cast<ptrdiff_t>(a) * width,
                             cells + static_cast<ptrdiff_t>(b) * width, width);
  }
  // Out of range becomes null and then NaN, so numbers follow the same missing-first rule as
  // texts.
  const double* x = a >= 0 && a < rows ? series.elementAddress(0, a) : nullptr;
  const double* y = b >= 0 && b < rows ? series.elementAddress(0, b) : nullptr;
  return compareDoublesNaNFirst(x == nullptr ? NAN : *x, y == nullptr ? NAN : *y);
}

}  // namespace tamrix
