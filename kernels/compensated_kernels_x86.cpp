// The block kernels on 256-bit vectors with the fused multiply-add: four rows
// at a time, one per lane, doing the operations of the portable kernels in
// the same order, so that the results are the same to the bit. A product's
// rounding error comes from one fused multiply-subtract instead of Dekker's
// split; both give it exactly. Built without floating-point contraction, and
// only these functions carry the vector instruction sets, so the rest of the
// program runs on any processor.

#include <cstdint>

#include "kernels/compensated_lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <cmath>

#define TAMRIX_VECTOR_TARGET __attribute__((target("avx2,fma")))

namespace tamrix::compensated {
namespace {

// One term p + e into the lanes (s, c).
TAMRIX_VECTOR_TARGET inline void addTerms(__m256d& s, __m256d& c, __m256d p, __m256d e) {
  const __m256d sn = _mm256_add_pd(s, p);
  const __m256d bb = _mm256_sub_pd(sn, s);
  const __m256d t = _mm256_add_pd(_mm256_sub_pd(s, _mm256_sub_pd(sn, bb)), _mm256_sub_pd(p, bb));
  c = _mm256_add_pd(c, _mm256_add_pd(t, e));
  s = sn;
}

// The same for one row of the tail, in lane q.
TAMRIX_VECTOR_TARGET inline void addTerm(Lanes& lanes, int32_t q, double p, double e) {
  const double s = lanes.s[q];
  const double sn = s + p;
  const double bb = sn - s;
  const double t = (s - (sn - bb)) + (p - bb);
  lanes.c[q] = lanes.c[q] + (t + e);
  lanes.s[q] = sn;
}

TAMRIX_VECTOR_TARGET inline void storeLanes(Lanes& lanes, __m256d s, __m256d c) {
  _mm256_storeu_pd(lanes.s, s);
  _mm256_storeu_pd(lanes.c, c);
}

// Sums of a[i]*x_q[i] (plus al[i]*x_q[i] into the error when al is given) for
// G columns x_q at once, over the block's rows.
template <int G>
TAMRIX_VECTOR_TARGET void sumProducts(Lanes* out, const double* a, const double* al, const double* const* x,
                                      int32_t rows) {
  __m256d s[G];
  __m256d c[G];
  for (int q = 0; q < G; ++q) {
    s[q] = _mm256_setzero_pd();
    c[q] = _mm256_setzero_pd();
  }
  const int32_t full = rows & ~(kLanes - 1);
  for (int32_t i = 0; i < full; i += kLanes) {
    const __m256d av = _mm256_loadu_pd(a + i);
    if (al != nullptr) {
      const __m256d alv = _mm256_loadu_pd(al + i);
      for (int q = 0; q < G; ++q) {
        const __m256d xv = _mm256_loadu_pd(x[q] + i);
        const __m256d p = _mm256_mul_pd(av, xv);
        const __m256d e = _mm256_add_pd(_mm256_fmsub_pd(av, xv, p), _mm256_mul_pd(alv, xv));
        addTerms(s[q], c[q], p, e);
      }
    } else {
      for (int q = 0; q < G; ++q) {
        const __m256d xv = _mm256_loadu_pd(x[q] + i);
        const __m256d p = _mm256_mul_pd(av, xv);
        addTerms(s[q], c[q], p, _mm256_fmsub_pd(av, xv, p));
      }
    }
  }
  for (int q = 0; q < G; ++q) {
    storeLanes(out[q], s[q], c[q]);
    for (int32_t i = full; i < rows; ++i) {
      const double p = a[i] * x[q][i];
      double e = std::fma(a[i], x[q][i], -p);
      if (al != nullptr) e = e + al[i] * x[q][i];
      addTerm(out[q], i - full, p, e);
    }
  }
}

// Lanes for the columns first..first+count-1 (count at most 4).
TAMRIX_VECTOR_TARGET void sumProductsGroup(Lanes* out, const double* a, const double* al,
                                           const double* const* x, int32_t count, int32_t rows) {
  switch (count) {
    case 4: sumProducts<4>(out, a, al, x, rows); break;
    case 3: sumProducts<3>(out, a, al, x, rows); break;
    case 2: sumProducts<2>(out, a, al, x, rows); break;
    default: sumProducts<1>(out, a, al, x, rows); break;
  }
}

// a = w*x rounded and al its exact rounding error, row by row.
TAMRIX_VECTOR_TARGET void weightedColumn(double* a, double* al, const double* w, const double* x,
                                         int32_t rows) {
  const int32_t full = rows & ~(kLanes - 1);
  for (int32_t i = 0; i < full; i += kLanes) {
    const __m256d wv = _mm256_loadu_pd(w + i);
    const __m256d xv = _mm256_loadu_pd(x + i);
    const __m256d p = _mm256_mul_pd(wv, xv);
    _mm256_storeu_pd(a + i, p);
    _mm256_storeu_pd(al + i, _mm256_fmsub_pd(wv, xv, p));
  }
  for (int32_t i = full; i < rows; ++i) {
    a[i] = w[i] * x[i];
    al[i] = std::fma(w[i], x[i], -a[i]);
  }
}

}  // namespace

bool hasVectorPath() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}

TAMRIX_VECTOR_TARGET void accumulateCrossProductsVector(DoubleDouble* acc, const double* block, int32_t ld,
                                                        int32_t rows, int32_t cols, const double* w) {
  alignas(32) double wh[kCompensatedBlockRows];
  alignas(32) double wl[kCompensatedBlockRows];
  DoubleDouble* out = acc;
  for (int32_t j = 0; j < cols; ++j) {
    const double* xj = block + static_cast<int64_t>(j) * ld;
    const double* a = xj;
    const double* al = nullptr;
    if (w != nullptr) {
      weightedColumn(wh, wl, w, xj, rows);
      a = wh;
      al = wl;
    }
    for (int32_t l = j; l < cols; l += 4) {
      const int32_t count = cols - l < 4 ? cols - l : 4;
      const double* x[4] = {nullptr, nullptr, nullptr, nullptr};
      for (int32_t q = 0; q < count; ++q) x[q] = block + static_cast<int64_t>(l + q) * ld;
      Lanes lanes[4];
      sumProductsGroup(lanes, a, al, x, count, rows);
      for (int32_t q = 0; q < count; ++q) {
        *out = addDoubleDouble(*out, reduceLanes(lanes[q]));
        ++out;
      }
    }
  }
}

TAMRIX_VECTOR_TARGET void residualsVector(double* r, const double* block, int32_t ld, int32_t rows,
                                          int32_t cols, const double* y, const double* b, const double* w,
                                          DoubleDouble* g, DoubleDouble* ssr) {
  alignas(32) double rl[kCompensatedBlockRows];
  const int32_t full = rows & ~(kLanes - 1);
  for (int32_t i = 0; i < full; i += kLanes) {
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
    // The residual as a double-double: the rounded s + c and its error.
    const __m256d hi = _mm256_add_pd(s, c);
    const __m256d bb = _mm256_sub_pd(hi, s);
    const __m256d lo = _mm256_add_pd(_mm256_sub_pd(s, _mm256_sub_pd(hi, bb)), _mm256_sub_pd(c, bb));
    _mm256_storeu_pd(r + i, hi);
    _mm256_storeu_pd(rl + i, lo);
  }
  for (int32_t i = full; i < rows; ++i) {
    double s = y[i];
    double c = 0.0;
    for (int32_t j = 0; j < cols; ++j) {
      const double x = block[i + static_cast<int64_t>(j) * ld];
      const double p = x * b[j];
      const double e = std::fma(x, b[j], -p);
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
  if (g == nullptr && ssr == nullptr) return;
  alignas(32) double wh[kCompensatedBlockRows];
  alignas(32) double wl[kCompensatedBlockRows];
  const double* a = r;
  const double* al = rl;
  if (w != nullptr) {
    weightedColumn(wh, wl, w, r, rows);
    for (int32_t i = 0; i < rows; ++i) wl[i] = wl[i] + w[i] * rl[i];
    a = wh;
    al = wl;
  }
  const int32_t first = g != nullptr ? 0 : cols;
  const int32_t last = ssr != nullptr ? cols : cols - 1;
  for (int32_t j = first; j <= last; j += 4) {
    const int32_t count = last + 1 - j < 4 ? last + 1 - j : 4;
    const double* x[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int32_t q = 0; q < count; ++q) x[q] = j + q < cols ? block + static_cast<int64_t>(j + q) * ld : r;
    Lanes lanes[4];
    sumProductsGroup(lanes, a, al, x, count, rows);
    for (int32_t q = 0; q < count; ++q) {
      DoubleDouble& target = j + q < cols ? g[j + q] : *ssr;
      target = addDoubleDouble(target, reduceLanes(lanes[q]));
    }
  }
}

}  // namespace tamrix::compensated

#else

namespace tamrix::compensated {

bool hasVectorPath() { return false; }
void accumulateCrossProductsVector(DoubleDouble*, const double*, int32_t, int32_t, int32_t, const double*) {}
void residualsVector(double*, const double*, int32_t, int32_t, int32_t, const double*, const double*,
                     const double*, DoubleDouble*, DoubleDouble*) {}

}  // namespace tamrix::compensated

#endif
