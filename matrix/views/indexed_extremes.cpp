// Extremes and means of indexed vector elements, for the column statistics
// of matrix objects and the estimators that pick observations by index.

#include <cmath>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Finds the largest or smallest element of a vector, optionally through an index list, and
// averages elements the same way. One scan serves both extremes and takes its comparison as an
// argument; the value methods run it and map the position back to an element. That position counts
// along the list, not the vector: with v = {5, 9, 2} and index {2, 0} the maximum is at position
// 1, which is v[0] = 5. Index entries must be elements of v, as kNAIndex is not tested for.
template <class Better>
int32_t indexOfExtreme(const DblVector& v, const IntVector* index, Better better) {
  const int32_t n = index != nullptr ? index->length : v.length;
  int32_t best = -1;
  double bestValue = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    const double x = v[index != nullptr ? (*index)[k] : k];
    // The first element is taken whatever its value, so the 0.0 start never competes; strict
    // comparisons then keep the earliest of equal elements.
    if (best < 0 || better(x, bestValue)) {
      best = k;
      bestValue = x;
    }
  }
  return best;
}

}  // namespace

int32_t DblVector::indexOfMaxIndexed(const DblVector& v, const IntVector* index) {
  return indexOfExtreme(v, index, [](double x, double best) { return x > best; });
}

int32_t DblVector::indexOfMinIndexed(const DblVector& v, const IntVector* index) {
  return indexOfExtreme(v, index, [](double x, double best) { return x < best; });
}

double DblVector::maxValueIndexed(const DblVector& v, const IntVector* index) {
  const int32_t k = indexOfMaxIndexed(v, index);
  return k < 0 ? NA : v[index != nullptr ? (*index)[k] : k];
}

double DblVector::minValueIndexed(const DblVector& v, const IntVector* index) {
  const int32_t k = indexOfMinIndexed(v, index);
  return k < 0 ? NA : v[index != nullptr ? (*index)[k] : k];
}

double DblVector::meanSkipNA(const DblVector& v, const IntVector* index, bool skip, int32_t* count) {
  const int32_t n = index != nullptr ? index->length : v.length;
  long double sum = 0.0L;
  int32_t used = 0;
  for (int32_t k = 0; k < n; ++k) {
    const double x = v[index != nullptr ? (*index)[k] : k];
    // Drops infinities as well as NaN; without skip they go into the sum and the count.
    if (skip && !std::isfinite(x)) continue;
    sum += x;
    ++used;
  }
  if (count != nullptr) *count = used;
  return used == 0 ? NA : static_cast<double>(sum / used);
}

}  // namespace tamrix
