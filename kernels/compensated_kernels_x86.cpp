// The compensated kernels on 256-bit vectors with the fused multiply-add and
// on 512-bit vectors: eight rows at a time, one per lane, doing the operations
// of the shared code in the same order, so that the results are the same to
// the bit. A product's rounding error comes from one fused multiply-subtract
// instead of Dekker's split; both give it exactly. The kernels are written
// once (compensated_vector_body.inc) over eight lanes: two 256-bit vectors or
// one 512-bit vector. Built without floating-point contraction, and only
// these functions carry the vector instruction sets, so the rest of the
// program runs on any processor.

#include <cstdint>

#include "kernels/compensated_lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace tamrix::compensated {
namespace {

namespace v256 {

#define TAMRIX_VECTOR_TARGET __attribute__((target("avx2,fma")))

// Two registers of four lanes; the compiler keeps both halves in registers.
struct V8 {
  __m256d lo;
  __m256d hi;
};

TAMRIX_VECTOR_TARGET inline V8 vload(const double* p) { return {_mm256_loadu_pd(p), _mm256_loadu_pd(p + 4)}; }
TAMRIX_VECTOR_TARGET inline void vstore(double* p, V8 v) {
  _mm256_storeu_pd(p, v.lo);
  _mm256_storeu_pd(p + 4, v.hi);
}
TAMRIX_VECTOR_TARGET inline V8 vset1(double v) {
  const __m256d s = _mm256_set1_pd(v);
  return {s, s};
}
TAMRIX_VECTOR_TARGET inline V8 vzero() { return {_mm256_setzero_pd(), _mm256_setzero_pd()}; }
TAMRIX_VECTOR_TARGET inline V8 vadd(V8 a, V8 b) {
  return {_mm256_add_pd(a.lo, b.lo), _mm256_add_pd(a.hi, b.hi)};
}
TAMRIX_VECTOR_TARGET inline V8 vsub(V8 a, V8 b) {
  return {_mm256_sub_pd(a.lo, b.lo), _mm256_sub_pd(a.hi, b.hi)};
}
TAMRIX_VECTOR_TARGET inline V8 vmul(V8 a, V8 b) {
  return {_mm256_mul_pd(a.lo, b.lo), _mm256_mul_pd(a.hi, b.hi)};
}
TAMRIX_VECTOR_TARGET inline V8 vfma(V8 a, V8 b, V8 c) {
  return {_mm256_fmadd_pd(a.lo, b.lo, c.lo), _mm256_fmadd_pd(a.hi, b.hi, c.hi)};
}
TAMRIX_VECTOR_TARGET inline V8 vfms(V8 a, V8 b, V8 c) {
  return {_mm256_fmsub_pd(a.lo, b.lo, c.lo), _mm256_fmsub_pd(a.hi, b.hi, c.hi)};
}
TAMRIX_VECTOR_TARGET inline V8 vmax(V8 a, V8 b) {
  return {_mm256_max_pd(a.lo, b.lo), _mm256_max_pd(a.hi, b.hi)};
}
TAMRIX_VECTOR_TARGET inline void vkeep(V8& v) { asm("" : "+x"(v.lo), "+x"(v.hi)); }

// Sixteen registers: two columns of sums and errors.
constexpr int kGroup = 2;

#include "kernels/compensated_vector_body.inc"

#undef TAMRIX_VECTOR_TARGET

}  // namespace v256

namespace v512 {

#define TAMRIX_VECTOR_TARGET __attribute__((target("avx512f")))

struct V8 {
  __m512d v;
};

TAMRIX_VECTOR_TARGET inline V8 vload(const double* p) { return {_mm512_loadu_pd(p)}; }
TAMRIX_VECTOR_TARGET inline void vstore(double* p, V8 v) { _mm512_storeu_pd(p, v.v); }
TAMRIX_VECTOR_TARGET inline V8 vset1(double v) { return {_mm512_set1_pd(v)}; }
TAMRIX_VECTOR_TARGET inline V8 vzero() { return {_mm512_setzero_pd()}; }
TAMRIX_VECTOR_TARGET inline V8 vadd(V8 a, V8 b) { return {_mm512_add_pd(a.v, b.v)}; }
TAMRIX_VECTOR_TARGET inline V8 vsub(V8 a, V8 b) { return {_mm512_sub_pd(a.v, b.v)}; }
TAMRIX_VECTOR_TARGET inline V8 vmul(V8 a, V8 b) { return {_mm512_mul_pd(a.v, b.v)}; }
TAMRIX_VECTOR_TARGET inline V8 vfma(V8 a, V8 b, V8 c) { return {_mm512_fmadd_pd(a.v, b.v, c.v)}; }
TAMRIX_VECTOR_TARGET inline V8 vfms(V8 a, V8 b, V8 c) { return {_mm512_fmsub_pd(a.v, b.v, c.v)}; }
// The masked form, whose unused source GCC would otherwise call uninitialised.
TAMRIX_VECTOR_TARGET inline V8 vmax(V8 a, V8 b) { return {_mm512_mask_max_pd(a.v, 0xFF, a.v, b.v)}; }
TAMRIX_VECTOR_TARGET inline void vkeep(V8& v) { asm("" : "+v"(v.v)); }

// Thirty-two registers: eight columns of sums and errors.
constexpr int kGroup = 8;

#include "kernels/compensated_vector_body.inc"

#undef TAMRIX_VECTOR_TARGET

}  // namespace v512

}  // namespace

CompensatedKernelPath widestVectorPath() {
  static const CompensatedKernelPath widest = [] {
    if (__builtin_cpu_supports("avx512f")) return CompensatedKernelPath::vector512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
      return CompensatedKernelPath::vector256;
    return CompensatedKernelPath::portable;
  }();
  return widest;
}

const KernelTable* vectorKernels(CompensatedKernelPath path) {
  switch (path) {
    case CompensatedKernelPath::vector512: return &v512::kTable;
    case CompensatedKernelPath::vector256: return &v256::kTable;
    case CompensatedKernelPath::portable: break;
  }
  return nullptr;
}

}  // namespace tamrix::compensated

#else

namespace tamrix::compensated {

CompensatedKernelPath widestVectorPath() { return CompensatedKernelPath::portable; }
const KernelTable* vectorKernels(CompensatedKernelPath) { return nullptr; }

}  // namespace tamrix::compensated

#endif
