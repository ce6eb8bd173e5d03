// The engine's own Cholesky factorisation of packed symmetric matrices, plain
// and bordered, with its pivot tolerance, trailing Schur complement and
// rank-deficient columns; and the determinant from a Cholesky factor.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernels/reduction_kernels.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

// Rows r.. of one column of the matrix being factored, in at most two
// contiguous pieces: the part inside the leading block, then the part below
// it. Two columns' segments from the same row split at the same row.
struct Segment {
  double* part[2] = {nullptr, nullptr};
  int32_t length[2] = {0, 0};

  double& first() const { return length[0] > 0 ? *part[0] : *part[1]; }
};

// [[S, B'], [B, C]] of order k + n read column by column without forming it:
// S of order k, B n x k, C of order n. A plain matrix is S alone.
struct BorderedColumns {
  SymmMatrix* s;
  DblMatrix* b;
  SymmMatrix* c;
  int32_t k;
  int32_t n;

  Segment segment(int32_t g, int32_t r) const {
    Segment seg;
    if (g < k) {
      if (r < k) {
        seg.part[0] = s->elementAddress(r, g);
        seg.length[0] = k - r;
      }
      if (n > 0) {
        const int32_t first = std::max(r - k, 0);
        seg.part[1] = &b->at(first, g);
        seg.length[1] = n - first;
      }
    } else {
      seg.part[1] = c->elementAddress(r - k, g - k);
      seg.length[1] = n - (r - k);
    }
    return seg;
  }
};

// y += a*x in groups of four, then the remainder.
void addScaledRun(int32_t length, double a, const double* x, double* y) {
  int32_t i = 0;
  for (; i + 4 <= length; i += 4) {
    y[i] += a * x[i];
    y[i + 1] += a * x[i + 1];
    y[i + 2] += a * x[i + 2];
    y[i + 3] += a * x[i + 3];
  }
  for (; i < length; ++i) y[i] += a * x[i];
}

void scaleSegment(const Segment& seg, double a) {
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t i = 0; i < seg.length[p]; ++i) seg.part[p][i] *= a;
  }
}

// Left-looking: column g takes the updates of the columns before it that
// take part (those before the trailing block), then is pivoted unless it
// lies in the trailing block.
int32_t factorColumns(const BorderedColumns& m, int32_t trailing, bool tolerateDeficiency, double tolerance) {
  const int32_t total = m.k + m.n;
  if (total <= 0) return 0;
  const int32_t pivoted = std::max(0, total - std::max(trailing, 0));
  int32_t zeroed = 0;
  for (int32_t g = 0; g < total; ++g) {
    const Segment column = m.segment(g, g);
    const double reference = column.first();
    for (int32_t p = 0; p < std::min(g, pivoted); ++p) {
      const Segment earlier = m.segment(p, g);
      const double factor = -earlier.first();
      if (factor == 0.0) continue;
      for (int32_t q = 0; q < 2; ++q) addScaledRun(column.length[q], factor, earlier.part[q], column.part[q]);
    }
    if (g >= pivoted) continue;
    const double d = column.first();
    if (d > 0.0 && d > reference * tolerance) {
      const double root = std::sqrt(d);
      scaleSegment(column, 1.0 / root);
      column.first() = root;
      continue;
    }
    if (!tolerateDeficiency) return g + 1;
    scaleSegment(column, 0.0);
    ++zeroed;
  }
  return zeroed;
}

}  // namespace

int32_t SymmMatrix::choleskyFactor(int32_t trailing, bool tolerateDeficiency, double tolerance) {
  const BorderedColumns m{this, nullptr, nullptr, order, 0};
  return factorColumns(m, trailing, tolerateDeficiency, tolerance);
}

int32_t SymmMatrix::choleskyFactorBordered(SymmMatrix& s, DblMatrix& b, SymmMatrix& c, int32_t trailing,
                                           bool tolerateDeficiency, double tolerance) {
  const BorderedColumns m{&s, &b, &c, s.order, c.order};
  return factorColumns(m, trailing, tolerateDeficiency, tolerance);
}

void SymmMatrix::choleskyDeterminant(double& mantissa, int32_t& exponent, int32_t k) const {
  const int32_t count = k < 0 || k > order ? order : k;
  const int32_t stride = order;
  const int32_t shrink = -1;
  productWithExponentStrided(&count, data, &stride, &shrink, &mantissa, &exponent);
  // det(L*L') is the square of the product of L's diagonal.
  exponent *= 2;
  mantissa *= mantissa;
  if (mantissa > 2.0) {
    mantissa *= 0.5;
    exponent += 1;
  }
}

double SymmMatrix::logDeterminantFromCholesky(int32_t k) const {
  double mantissa = 0.0;
  int32_t exponent = 0;
  choleskyDeterminant(mantissa, exponent, k);
  return std::log(mantissa) + exponent * std::numbers::ln2;
}

}  // namespace tamrix
