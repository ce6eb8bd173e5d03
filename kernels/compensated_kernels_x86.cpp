// The block kernels on 256-bit vectors with the fused multiply-add: eight rows at a time, one per lane, doing
// the operations of the portable kernels in the same order, so that the results are the same to the bit. A
// product's rounding error comes from one fused multiply-subtract instead of Dekker's split; both give it
// exactly. Rows past the last eight, and the weighted values, go through the portable helpers. Built without
// floating-point contraction, and only these functions carry the vector instruction sets, so the rest of the
// program runs on any processor.

#include <cstdint>

#include "kernels/compensated_lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define TAMRIX_TARGET_256 __attribute__((target("avx2,fma")))

namespace tamrix::compensated {
namespace {

// The portable step for one row of a tail, in lane q.
void addTerm(Lanes& lanes, int32_t q, double p, double e) {
  const double s = lanes.s[q];
  const double sn = s + p;
  const double bb = sn - s;
  const double t = (s - (sn - bb)) + (p - bb);
  lanes.c[q] = lanes.c[q] + (t + e);
  lanes.s[q] = sn;
}

// Rows from `from` on, one per lane from lane 0, of the sums of a*x (plus
// al*x into the error when al is given).
void addTail(Lanes& lanes, const double* a, const double* al, const double* x, int32_t from, int32_t rows) {
  for (int32_t i = from; i < rows; ++i) {
    const double p = a[i] * x[i];
    double e = productError(a[i], x[i], p);
    if (al != nullptr) e = e + al[i] * x[i];
    addTerm(lanes, i - from, p, e);
  }
}

// The residual of one row in double-double, from y and the products of the
// row with b: the portable operations.
void residualRow(double* r, double* rl, const double* block, int32_t ld, int32_t cols, const double* y,
                 const double* b, int32_t i) {
  double s = y[i];
  double c = 0.0;
  for (int32_t j = 0; j < cols; ++j) {
    const double x = block[i + static_cast<int64_t>(j) * ld];
    const double p = x * b[j];
    const double e = productError(x, b[j], p);
    const double sn = s - p;
    const double bb = sn - s;
    const double t = (s - (sn - bb)) - (p + bb);
    c = c + (t - e);
    s = sn;
  }
  const double hi = s + c;
  const double bb = hi - s;
  r[i] = hi;
  rl[i] = (s - (hi - bb)) + (c - bb);
}

// ---- Each lane group of eight rows is two registers.

TAMRIX_TARGET_256 inline void addTerms256(__m256d& s, __m256d& c, __m256d p, __m256d e) {
  const __m256d sn = _mm256_add_pd(s, p);
  const __m256d bb = _mm256_sub_pd(sn, s);
  const __m256d t = _mm256_add_pd(_mm256_sub_pd(s, _mm256_sub_pd(sn, bb)), _mm256_sub_pd(p, bb));
  c = _mm256_add_pd(c, _mm256_add_pd(t, e));
  s = sn;
}

template <int G, bool Weighted>
TAMRIX_TARGET_256 void sumProducts256(Lanes* out, const double* a, const double* al, const double* const* x,
                                      int32_t rows) {
  __m256d s[2][G];
  __m256d c[2][G];
  for (int h = 0; h < 2; ++h) {
    for (int q = 0; q < G; ++q) {
      s[h][q] = _mm256_setzero_pd();
      c[h][q] = _mm256_setzero_pd();
    }
  }
  const int32_t full = rows & ~(kLanes - 1);
  for (int32_t i = 0; i < full; i += kLanes) {
    for (int h = 0; h < 2; ++h) {
      const int32_t at = i + 4 * h;
      const __m256d av = _mm256_loadu_pd(a + at);
      for (int q = 0; q < G; ++q) {
        const __m256d xv = _mm256_loadu_pd(x[q] + at);
        const __m256d p = _mm256_mul_pd(av, xv);
        __m256d e = _mm256_fmsub_pd(av, xv, p);
        if constexpr (Weighted) e = _mm256_add_pd(e, _mm256_mul_pd(_mm256_loadu_pd(al + at), xv));
        addTerms256(s[h][q], c[h][q], p, e);
      }
    }
  }
  for (int q = 0; q < G; ++q) {
    _mm256_storeu_pd(out[q].s, s[0][q]);
    _mm256_storeu_pd(out[q].s + 4, s[1][q]);
    _mm256_storeu_pd(out[q].c, c[0][q]);
    _mm256_storeu_pd(out[q].c + 4, c[1][q]);
    addTail(out[q], a, al, x[q], full, rows);
  }
}

TAMRIX_TARGET_256 void sumProductsGroup256(Lanes* out, const double* a, const double* al,
                                           const double* const* x, int32_t count, int32_t rows) {
  const bool weighted = al != nullptr;
  switch (count) {
    case 4:
      weighted ? sumProducts256<4, true>(out, a, al, x, rows) : sumProducts256<4, false>(out, a, al, x, rows);
      break;
    case 3:
      weighted ? sumProducts256<3, true>(out, a, al, x, rows) : sumProducts256<3, false>(out, a, al, x, rows);
      break;
    case 2:
      weighted ? sumProducts256<2, true>(out, a, al, x, rows) : sumProducts256<2, false>(out, a, al, x, rows);
      break;
    default:
      weighted ? sumProducts256<1, true>(out, a, al, x, rows) : sumProducts256<1, false>(out, a, al, x, rows);
      break;
  }
}

TAMRIX_TARGET_256 void residualRows256(double* r, double* rl, const double* block, int32_t ld, int32_t rows,
                                       int32_t cols, const double* y, const double* b) {
  const int32_t full = rows & ~3;
  for (int32_t i = 0; i < full; i += 4) {
    __m256d s = _mm256_loadu_pd(y + i);
    __m256d c = _mm256_setzero_pd();
    for (int32_t j = 0; j < cols; ++j) {
      const __m256d xv = _mm256_loadu_pd(block + i + static_cast<int64_t>(j) * ld);
      const __m256d bv = _mm256_set1_pd(b[j]);
      const __m256d p = _mm256_mul_pd(xv, bv);
      const __m256d e = _mm256_fmsub_pd(xv, bv, p);
      const __m256d sn = _mm256_sub_pd(s, p);
      const __m256d bb = _mm256_sub_pd(sn, s);
      const __m256d t = _mm256_sub_pd(_mm256_sub_pd(s, _mm256_sub_pd(sn, bb)), _mm256_add_pd(p, bb));
      c = _mm256_add_pd(c, _mm256_sub_pd(t, e));
      s = sn;
    }
    const __m256d hi = _mm256_add_pd(s, c);
    const __m256d bb = _mm256_sub_pd(hi, s);
    _mm256_storeu_pd(r + i, hi);
    _mm256_storeu_pd(rl + i, _mm256_add_pd(_mm256_sub_pd(s, _mm256_sub_pd(hi, bb)), _mm256_sub_pd(c, bb)));
  }
  for (int32_t i = full; i < rows; ++i) residualRow(r, rl, block, ld, cols, y, b, i);
}

// ---- The order of the columns and of the sums.

using GroupSum = void (*)(Lanes*, const double*, const double*, const double* const*, int32_t, int32_t);
using ResidualRows = void (*)(double*, double*, const double*, int32_t, int32_t, int32_t, const double*,
                              const double*);

void crossProducts(GroupSum sum, DoubleDouble* acc, const double* block, int32_t ld, int32_t rows,
                   int32_t cols, const double* w) {
  alignas(64) double wh[kCompensatedBlockRows];
  alignas(64) double wl[kCompensatedBlockRows];
  DoubleDouble* out = acc;
  for (int32_t j = 0; j < cols; ++j) {
    const double* xj = block + static_cast<int64_t>(j) * ld;
    const double* a = xj;
    const double* al = nullptr;
    if (w != nullptr) {
      weightedValues(wh, wl, w, xj, nullptr, rows);
      a = wh;
      al = wl;
    }
    for (int32_t l = j; l < cols; l += 4) {
      const int32_t count = cols - l < 4 ? cols - l : 4;
      const double* x[4] = {nullptr, nullptr, nullptr, nullptr};
      for (int32_t q = 0; q < count; ++q) x[q] = block + static_cast<int64_t>(l + q) * ld;
      Lanes lanes[4];
      sum(lanes, a, al, x, count, rows);
      for (int32_t q = 0; q < count; ++q) {
        *out = addDoubleDouble(*out, reduceLanes(lanes[q]));
        ++out;
      }
    }
  }
}

void residuals(GroupSum sum, ResidualRows residualRows, double* r, const double* block, int32_t ld,
               int32_t rows, int32_t cols, const double* y, const double* b, const double* w, DoubleDouble* g,
               DoubleDouble* ssr) {
  alignas(64) double rl[kCompensatedBlockRows];
  residualRows(r, rl, block, ld, rows, cols, y, b);
  if (g == nullptr && ssr == nullptr) return;
  // The products below take the residual in double-double: a + al.
  alignas(64) double wh[kCompensatedBlockRows];
  alignas(64) double wl[kCompensatedBlockRows];
  const double* a = r;
  const double* al = rl;
  if (w != nullptr) {
    weightedValues(wh, wl, w, r, rl, rows);
    a = wh;
    al = wl;
  }
  // Column cols stands for r itself: its product with the weighted r is the
  // weighted sum of squares.
  const int32_t first = g != nullptr ? 0 : cols;
  const int32_t last = ssr != nullptr ? cols : cols - 1;
  for (int32_t j = first; j <= last; j += 4) {
    const int32_t count = last + 1 - j < 4 ? last + 1 - j : 4;
    const double* x[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int32_t q = 0; q < count; ++q) x[q] = j + q < cols ? block + static_cast<int64_t>(j + q) * ld : r;
    Lanes lanes[4];
    sum(lanes, a, al, x, count, rows);
    for (int32_t q = 0; q < count; ++q) {
      DoubleDouble& target = j + q < cols ? g[j + q] : *ssr;
      target = addDoubleDouble(target, reduceLanes(lanes[q]));
    }
  }
}

}  // namespace

CompensatedKernelPath widestVectorPath() {
  static const CompensatedKernelPath widest = [] {
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
      return CompensatedKernelPath::vector256;
    return CompensatedKernelPath::portable;
  }();
  return widest;
}

void accumulateCrossProducts256(DoubleDouble* acc, const double* block, int32_t ld, int32_t rows,
                                int32_t cols, const double* w) {
  crossProducts(sumProductsGroup256, acc, block, ld, rows, cols, w);
}

void residuals256(double* r, const double* block, int32_t ld, int32_t rows, int32_t cols, const double* y,
                  const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr) {
  residuals(sumProductsGroup256, residualRows256, r, block, ld, rows, cols, y, b, w, g, ssr);
}

}  // namespace tamrix::compensated

#else

namespace tamrix::compensated {

CompensatedKernelPath widestVectorPath() { return CompensatedKernelPath::portable; }
void accumulateCrossProducts256(DoubleDouble*, const double*, int32_t, int32_t, int32_t, const double*) {}
void residuals256(double*, const double*, int32_t, int32_t, int32_t, const double*, const double*,
                  const double*, DoubleDouble*, DoubleDouble*) {}

}  // namespace tamrix::compensated

#endif
