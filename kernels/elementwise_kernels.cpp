/*
 * Transforms and combines vectors of doubles element by element, through strides and optional
 * index lists. The kernel_loops definitions take counts and scalars by value; the by-address
 * functions further down load their arguments and forward to these loops or to mapStrided, which
 * applies a lambda to each element. Kernels with a list first turn step k into a position, and the
 * power kernels hand that lookup to the shared templates as a lambda. Nothing is kept between
 * calls, and vector lengths and overlap are the caller's responsibility.
 */
#include "kernels/elementwise_kernels.h"

#include <cmath>
#include <cstddef>

#include "kernels/blas/blas.h"
#include "kernels/double_loops.h"
#include "kernels/kernel_checks.h"

namespace tamrix {

namespace kernel_loops {

// There is no shortcut for a = 0 or a = 1: the product is formed for each element, so a NaN in x
// stays NaN in y even when a is 0.
void scaleCopyDoubles(ptrdiff_t n, double a, const double* x, int32_t incx, double* y, int32_t incy) {
  for (ptrdiff_t k = 0; k < n; ++k) y[at(k, incy)] = a * x[at(k, incx)];
}

void addDoubles(ptrdiff_t n, const double* x, int32_t incx, const double* y, int32_t incy, double* z,
                int32_t incz) {
  for (ptrdiff_t k = 0; k < n; ++k) z[at(k, incz)] = x[at(k, incx)] + y[at(k, incy)];
}

void subtractDoubles(ptrdiff_t n, const double* x, int32_t incx, const double* y, int32_t incy, double* z,
                     int32_t incz) {
  for (ptrdiff_t k = 0; k < n; ++k) z[at(k, incz)] = x[at(k, incx)] - y[at(k, incy)];
}

void multiplyDoubles(ptrdiff_t n, const double* x, int32_t incx, const double* y, int32_t incy, double* z,
                     int32_t incz) {
  for (ptrdiff_t k = 0; k < n; ++k) z[at(k, incz)] = x[at(k, incx)] * y[at(k, incy)];
}

void raiseToPower(ptrdiff_t n, double p, double* x, int32_t incx) {
  // The lambda returns a reference because the template both reads and assigns through it;
  // returning a value would not let it store the result.
  raiseToPowerAt(n, p, [x, incx](ptrdiff_t k) -> double& { return x[at(k, incx)]; });
}

void multiplyByPower(ptrdiff_t n, double p, const double* x, int32_t incx, double* y, int32_t incy) {
  multiplyByPowerAt(
      n, p, [x, incx](ptrdiff_t k) { return x[at(k, incx)]; },
      [y, incy](ptrdiff_t k) -> double& { return y[at(k, incy)]; });
}

// Exponents 1 and 0 have no branch here because pow already returns x and 1 for them, the latter
// even for a NaN x. The other comparisons are exact, so a p that differs from 0.5 in its last bit
// goes through pow. Example: powerOf(4, -0.5) is 1 / sqrt(4) = 0.5.
double powerOf(double x, double p) {
  if (p == 2.0) return x * x;
  if (p == -1.0) return 1.0 / x;
  if (p == 0.5) return std::sqrt(x);
  if (p == -2.0) return 1.0 / (x * x);
  if (p == -0.5) return 1.0 / std::sqrt(x);
  return std::pow(x, p);
}

}  // namespace kernel_loops

namespace {

using kernel_loops::at;

// Position in x of element k read through an optional contiguous list.
ptrdiff_t listedPosition(const int32_t* list, ptrdiff_t k) {
  // Without a list the step is its own position, so callers must already have moved the vector
  // itself by the base offset.
  if (list == nullptr) return k;
  TAMRIX_KERNEL_CHECK(list[k] >= 0, "negative position in an index list");
  return list[k];
}

// Shared loop of the one-input kernels. A count of 0 or less touches nothing. A negative stride
// steps backwards from the pointer passed in, so x and y must point at their element 0: with incx
// = -2, element 3 is x[-6].
template <typename Function>
void mapStrided(const int32_t* n, const double* x, const int32_t* incx, double* y, const int32_t* incy,
                Function f) {
  const int32_t count = *n;
  const int32_t ix = *incx;
  const int32_t iy = *incy;
  for (ptrdiff_t k = 0; k < count; ++k) y[at(k, iy)] = f(x[at(k, ix)]);
}

}  // namespace

void raiseToPowerStrided(const int32_t* n, const double* p, double* x, const int32_t* incx) {
  kernel_loops::raiseToPower(*n, *p, x, *incx);
}

void multiplyByPowerStrided(const int32_t* n, const double* p, const double* x, const int32_t* incx,
                            double* y, const int32_t* incy) {
  kernel_loops::multiplyByPower(*n, *p, x, *incx, y, *incy);
}

void multiplyByPowerIndexed(const int32_t* n, const double* p, const double* x, const int32_t* idx, double* y,
                            const int32_t* incy, int32_t base) {
  const int32_t count = *n;
  const double power = *p;
  const int32_t iy = *incy;
  if (idx == nullptr) {
    // Without a list the base moves x itself, and y still starts at its own element 0.
    kernel_loops::multiplyByPower(count, power, x + base, 1, y, iy);
    return;
  }
  const int32_t* list = idx + base;
  // Each product is stored before the next list entry is followed, so y must not overlap x here.
  // With x and y both {2, 3}, list {1, 0} and p = 1, the first step stores 6 and the second then
  // reads that 6, giving 18 instead of 6.
  kernel_loops::multiplyByPowerAt(
      count, power, [x, list](ptrdiff_t k) { return x[listedPosition(list, k)]; },
      [y, iy](ptrdiff_t k) -> double& { return y[at(k, iy)]; });
}

void multiplyByPowerGatherScatter(int32_t n, double p, const double* x, int32_t incx, const int32_t* ix,
                                  int32_t incix, double* y, int32_t incy, const int32_t* iy, int32_t inciy,
                                  int32_t base) {
  // With a list the base counts list entries and is applied once, here; without one it is added to
  // the step inside the position lambdas.
  const int32_t* xList = ix != nullptr ? ix + at(base, incix) : nullptr;
  const int32_t* yList = iy != nullptr ? iy + at(base, inciy) : nullptr;
  // One list for both vectors is read once per step, with the x list's stride.
  const bool sharedList = xList != nullptr && xList == yList;
  // The comparison is made after the base offset. With base 0, the same list passed twice, incix =
  // 2 and inciy = 1, y follows entries 0, 2, 4 just as x does, and inciy is ignored.
  const int32_t yListStep = sharedList ? incix : inciy;
  auto xPosition = [=](ptrdiff_t k) -> ptrdiff_t {
    if (xList == nullptr) return at(base + k, incx);
    const int32_t e = xList[at(k, incix)];
    TAMRIX_KERNEL_CHECK(e >= 0, "negative position in an index list");
    return at(e, incx);
  };
  auto yPosition = [=](ptrdiff_t k) -> ptrdiff_t {
    if (yList == nullptr) return at(base + k, incy);
    const int32_t e = yList[at(k, yListStep)];
    TAMRIX_KERNEL_CHECK(e >= 0, "negative position in an index list");
    return at(e, incy);
  };
  // A position that occurs twice in the y list is multiplied twice, since each step reads the
  // value the previous one stored: y = 1 with x = 2 and p = 1 ends as 4.
  kernel_loops::multiplyByPowerAt(
      n, p, [x, xPosition](ptrdiff_t k) { return x[xPosition(k)]; },
      [y, yPosition](ptrdiff_t k) -> double& { return y[yPosition(k)]; });
}

void gatherPowerStrided(int32_t n, double p, const double* x, const int32_t* idx, double* y, int32_t incy,
                        int32_t base) {
  if (n <= 0) return;
  if (idx != nullptr) {
    // dgthr has no output stride and packs y densely, while the power step below walks y with
    // incy; the two agree only for stride 1.
    TAMRIX_KERNEL_CHECK(incy == 1, "a gathered vector is written at stride 1");
    blas::dgthr(n, x, y, idx + base, 0);
  } else {
    blas::dcopy(n, x + base, 1, y, incy);
  }
  // The values are copied first and raised inside y, so x keeps its contents when the two are
  // separate. For p = 1 this call returns at once and the plain copy is the result.
  kernel_loops::raiseToPower(n, p, y, incy);
}

void addScalarCopyStridedDoubles(const int32_t* n, const double* a, const double* x, const int32_t* incx,
                                 double* y, const int32_t* incy) {
  const double s = *a;
  mapStrided(n, x, incx, y, incy, [s](double v) { return s + v; });
}

void scalarMinusCopyStridedDoubles(const int32_t* n, const double* a, const double* x, const int32_t* incx,
                                   double* y, const int32_t* incy) {
  const double s = *a;
  mapStrided(n, x, incx, y, incy, [s](double v) { return s - v; });
}

void scaleCopyStridedDoubles(const int32_t* n, const double* a, const double* x, const int32_t* incx,
                             double* y, const int32_t* incy) {
  kernel_loops::scaleCopyDoubles(*n, *a, x, *incx, y, *incy);
}

void negateCopyStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                              const int32_t* incy) {
  // Negation flips the sign bit, so 0 becomes -0, whereas scalarMinusCopyStridedDoubles with a = 0
  // gives +0.
  mapStrided(n, x, incx, y, incy, [](double v) { return -v; });
}

void absCopyStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                           const int32_t* incy) {
  mapStrided(n, x, incx, y, incy, [](double v) { return std::fabs(v); });
}

void reciprocalStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                              const int32_t* incy) {
  mapStrided(n, x, incx, y, incy, [](double v) { return 1.0 / v; });
}

void sqrtStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                        const int32_t* incy) {
  mapStrided(n, x, incx, y, incy, [](double v) { return std::sqrt(v); });
}

void logStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                       const int32_t* incy) {
  mapStrided(n, x, incx, y, incy, [](double v) { return std::log(v); });
}

void expStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                       const int32_t* incy) {
  mapStrided(n, x, incx, y, incy, [](double v) { return std::exp(v); });
}

// Using pow throughout can differ from the direct formulas at the edges: minus infinity to the
// power 0.5 is plus infinity here, but NaN through the sqrt in raiseToPowerStrided.
void powStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* p, double* y,
                       const int32_t* incy) {
  const double power = *p;
  mapStrided(n, x, incx, y, incy, [power](double v) { return std::pow(v, power); });
}

void addStridedDoublesTo(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                         const int32_t* incy, double* z, const int32_t* incz) {
  kernel_loops::addDoubles(*n, x, *incx, y, *incy, z, *incz);
}

void subtractStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                            const int32_t* incy, double* z, const int32_t* incz) {
  kernel_loops::subtractDoubles(*n, x, *incx, y, *incy, z, *incz);
}

void multiplyStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                            const int32_t* incy, double* z, const int32_t* incz) {
  kernel_loops::multiplyDoubles(*n, x, *incx, y, *incy, z, *incz);
}

void divideStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                          const int32_t* incy, double* z, const int32_t* incz) {
  const int32_t count = *n;
  const int32_t ix = *incx;
  const int32_t iy = *incy;
  const int32_t iz = *incz;
  for (ptrdiff_t k = 0; k < count; ++k) z[at(k, iz)] = x[at(k, ix)] / y[at(k, iy)];
}

void multiplyGatheredDoubles(int32_t n, const double* x, const int32_t* ix, const double* y,
                             const int32_t* iy, double* z, int32_t incz, int32_t base) {
  const int32_t* xList = ix != nullptr ? ix + base : nullptr;
  const int32_t* yList = iy != nullptr ? iy + base : nullptr;
  // The base goes either to the list or to the vector, never to both. With base = 2, step 0 reads
  // x[ix[2]] through a list and x[2] without one.
  const double* xStart = ix != nullptr ? x : x + base;
  // y is tested first so that no offset is added to a null pointer; the loop then does not read
  // yStart at all.
  const double* yStart = (y != nullptr && iy == nullptr) ? y + base : y;
  for (ptrdiff_t k = 0; k < n; ++k) {
    const double xk = xStart[listedPosition(xList, k)];
    z[at(k, incz)] = y != nullptr ? xk * yStart[listedPosition(yList, k)] : xk;
  }
}

}  // namespace tamrix
