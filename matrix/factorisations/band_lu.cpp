#include "matrix/factorisations/band_lu.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace tamrix {

bool bandLUDecompose(std::span<const double> band, int n, int q, BandLUFactor& out) {
  assert(n > 0 && q >= 0 && "bad band dimensions");
  const int width = 2 * q + 1;
  assert(static_cast<int>(band.size()) >= n * width && "band storage too small");
  out.n = n;
  out.q = q;
  out.upper.assign(band.begin(), band.begin() + n * width);
  out.multipliers.assign(static_cast<size_t>(n) * q, 0.0);
  out.interchanges.assign(n, 0);
  double* a = out.upper.data();
  auto at = [&](int row, int col) -> double& { return a[row * width + col]; };

  // Shift the first q rows left so that, in every row, position 0 holds the
  // first column inside the matrix; the freed positions on the right are zero.
  // Entries left of the matrix are discarded whatever the caller put there.
  for (int i = 0; i < q && i < n; ++i) {
    const int shift = q - i;
    for (int c = 0; c + shift < width; ++c) at(i, c) = at(i, c + shift);
    for (int c = width - shift; c < width; ++c) at(i, c) = 0.0;
  }
  // Entries right of the matrix in the last rows are discarded as well.
  for (int i = std::max(0, n - q); i < n; ++i) {
    const int first = i < q ? 0 : i - q;
    for (int c = n - first; c < width; ++c) at(i, c) = 0.0;
  }

  int last = std::min(q, n);  // one past the last candidate row
  for (int k = 0; k < n; ++k) {
    if (last < n) ++last;
    int pivotRow = k;
    double pivot = at(k, 0);
    for (int r = k + 1; r < last; ++r) {
      if (std::fabs(at(r, 0)) > std::fabs(pivot)) {
        pivot = at(r, 0);
        pivotRow = r;
      }
    }
    out.interchanges[k] = pivotRow;
    if (!(std::fabs(pivot) >= kBandPivotFloor)) return false;
    if (pivotRow != k) {
      for (int c = 0; c < width; ++c) std::swap(at(k, c), at(pivotRow, c));
    }
    for (int r = k + 1; r < last; ++r) {
      const double m = at(r, 0) / at(k, 0);
      out.multipliers[static_cast<size_t>(k) * q + (r - k - 1)] = m;
      for (int c = 1; c < width; ++c) at(r, c - 1) = at(r, c) - m * at(k, c);
      at(r, width - 1) = 0.0;
    }
  }
  return true;
}

void bandLUSolve(const BandLUFactor& factor, std::span<double> rhs) {
  const int n = factor.n;
  const int q = factor.q;
  const int width = 2 * q + 1;
  assert(static_cast<int>(rhs.size()) >= n && "right-hand side too short");
  const double* a = factor.upper.data();

  int last = std::min(q, n);
  for (int k = 0; k < n; ++k) {
    const int swapRow = factor.interchanges[k];
    if (swapRow != k) std::swap(rhs[k], rhs[swapRow]);
    if (last < n) ++last;
    for (int r = k + 1; r < last; ++r) {
      rhs[r] -= factor.multipliers[static_cast<size_t>(k) * q + (r - k - 1)] * rhs[k];
    }
  }
  int span = 1;
  for (int i = n - 1; i >= 0; --i) {
    double sum = rhs[i];
    for (int c = 1; c < span; ++c) sum -= a[i * width + c] * rhs[i + c];
    rhs[i] = sum / a[i * width];
    if (span < width) ++span;
  }
}

}  // namespace tamrix
