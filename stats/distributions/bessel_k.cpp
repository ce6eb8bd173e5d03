// Cody's RKBESL: Temme's series for x <= 1, Campbell's continued fraction
// (started from Cody's estimates) for larger x, then forward recurrence
// until the values would overflow.

#include "stats/distributions/bessel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/bessel_one_based.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

// log 2 minus Euler's constant, and sqrt(2/pi).
constexpr double A = 0.11593151565841244881;
constexpr double D = 0.797884560802865364;
constexpr double kTinyX = 1.0e-10;
constexpr double kEps = 2.22e-16;
constexpr double kSqrtXMin = 1.49e-154;
constexpr double kXInf = 1.79e308;
constexpr double kXMin = 2.23e-308;
constexpr double kXMax = 705.342;  // largest x for the unscaled form

// P, Q: log(Gamma(1 + alpha)) / alpha + Euler's constant.
constexpr std::array<double, 8> P = {
    0.805629875690432845e00, 0.204045500205365151e02, 0.157705605106676174e03, 0.536671116469207504e03,
    0.900382759291288778e03, 0.730923886650660393e03, 0.229299301509425145e03, 0.822467033424113231e00};
constexpr std::array<double, 7> Q = {
    0.294601986247850434e02, 0.277577868510221208e03, 0.120670325591027438e04, 0.276291444159791519e04,
    0.344374050506564618e04, 0.221063190113378647e04, 0.572267338359892221e03};
// R, S: (1 - alpha pi / sin(alpha pi)) / (2 alpha).
constexpr std::array<double, 5> R = {-0.48672575865218401848e+0, 0.13079485869097804016e+2,
                                     -0.10196490580880537526e+3, 0.34765409106507813131e+3,
                                     0.34958981245219347820e-3};
constexpr std::array<double, 4> S = {-0.25579105509976461286e+2, 0.21257260432226544008e+3,
                                     -0.61069018684944109624e+3, 0.42269668805777760407e+3};
// T: sinh(y) / y.
constexpr std::array<double, 6> T = {0.16125990452916363814e-9, 0.25051878502858255354e-7,
                                     0.27557319615147964774e-5, 0.19841269840928373686e-3,
                                     0.83333333333334751799e-2, 0.16666666666666666446e+0};
// Estimates of the lengths of the recurrences and continued fractions.
constexpr std::array<double, 6> ESTM = {5.20583e1, 5.7607e0, 2.7782e0, 1.44303e1, 1.853004e2, 9.3715e0};
constexpr std::array<double, 7> ESTF = {4.18341e1, 7.1075e0,  6.4306e0, 4.25110e1,
                                        1.35633e0, 8.45096e1, 2.0e1};

using bessel::OneBased;

// From element ncalc + 1 on, the elements hold ratios K(k) / K(k - 1);
// multiplies them out while the products stay finite.
int32_t multiplyOutRatios(OneBased& bk, int32_t nb, int32_t ncalc) {
  for (int32_t i = ncalc + 1; i <= nb; ++i) {
    if (bk(i - 1) >= kXInf / bk(i)) return ncalc;
    bk(i) = bk(i - 1) * bk(i);
    ncalc = i;
  }
  return ncalc;
}

// The first two values of the forward recurrence, K(enu, x) and
// K(enu + 1, x) (times e^x when scaled), and the estimate of the order up to
// which it cannot overflow.
struct StartValues {
  double bk1 = 0.0;
  double bk2 = 0.0;
  double wminf = 0.0;
};

// The terms of Temme's method for x <= 1: f0, p0 = Gamma(1 + enu) (2/x)^enu
// and q0 = Gamma(1 - enu) (x/2)^enu.
struct SmallArgumentTerms {
  double f0 = 0.0;
  double p0 = 0.0;
  double q0 = 0.0;
};

SmallArgumentTerms smallArgumentTerms(double ex, double enu) {
  const double c = enu * enu;
  double d1 = 0.0;
  double d2 = P[0];
  double t1 = 1.0;
  double t2 = Q[0];
  for (int32_t i = 1; i < 7; i += 2) {
    d1 = c * d1 + P[static_cast<size_t>(i)];
    d2 = c * d2 + P[static_cast<size_t>(i + 1)];
    t1 = c * t1 + Q[static_cast<size_t>(i)];
    t2 = c * t2 + Q[static_cast<size_t>(i + 1)];
  }
  d1 *= enu;
  t1 *= enu;
  double f1 = std::log(ex);
  double f0 = A + enu * (P[7] - enu * (d1 + d2) / (t1 + t2)) - f1;
  const double q0 = std::exp(-enu * (A - enu * (P[7] + enu * (d1 - d2) / (t1 - t2)) - f1));
  f1 = enu * f0;
  const double p0 = std::exp(f1);
  d1 = R[4];
  t1 = 1.0;
  for (size_t i = 0; i < 4; ++i) {
    d1 = c * d1 + R[i];
    t1 = c * t1 + S[i];
  }
  if (std::fabs(f1) <= 0.5) {
    f1 *= f1;
    d2 = 0.0;
    for (size_t i = 0; i < 6; ++i) d2 = f1 * d2 + T[i];
    d2 = f0 + f0 * f1 * d2;
  } else {
    d2 = std::sinh(f1) / enu;
  }
  f0 = d2 - enu * d1 / (t1 * p0);
  return {f0, p0, q0};
}

// x <= 1e-10: K(alpha, x) and the ratios x K(alpha + 1, x) / K(alpha, x),
// multiplied out; the count of the orders it holds (negative when the first
// overflows).
int32_t tinyArgumentSequence(double ex, int32_t nb, bool scaled, int32_t k, double twonu,
                             const SmallArgumentTerms& terms, OneBased& bk) {
  bk(1) = terms.f0 + ex * terms.f0;
  if (!scaled) bk(1) -= ex * bk(1);
  double ratio = terms.p0 / terms.f0;
  const double c = ex * kXInf;
  if (k != 0) {
    if (bk(1) >= c / ratio) return -1;
    bk(1) = ratio * bk(1) / ex;
    twonu += 2.0;
    ratio = twonu;
  }
  if (nb == 1) return 1;
  for (int32_t i = 2; i <= nb; ++i) {
    if (ratio >= c) return -1;
    bk(i) = ratio / ex;
    twonu += 2.0;
    ratio = twonu;
  }
  return multiplyOutRatios(bk, nb, 1);
}

// Temme's series for 1e-10 < x <= 1.
StartValues temmeSeries(double ex, double enu, bool scaled, const SmallArgumentTerms& terms) {
  double c = 1.0;
  double d3 = -enu * enu;
  const double x2by4 = ex * ex / 4.0;
  double f0 = terms.f0;
  double p0 = terms.p0 * 0.5;
  double q0 = terms.q0 * 0.5;
  double d1 = -1.0;
  double d2 = 0.0;
  const double f1 = f0;
  const double f2 = p0;
  double t = 0.0;
  double u = 0.0;
  double bk1 = 0.0;
  double bk2 = 0.0;
  do {
    d1 += 2.0;
    d2 += 1.0;
    d3 = d1 + d3;
    c = x2by4 * c / d2;
    f0 = (d2 * f0 + p0 + q0) / d3;
    p0 /= d2 - enu;
    q0 /= d2 + enu;
    t = c * f0;
    u = c * (p0 - d2 * f0);
    bk1 += t;
    bk2 += u;
  } while (std::fabs(t / (f1 + bk1)) > kEps || std::fabs(u / (f2 + bk2)) > kEps);
  bk1 = f1 + bk1;
  bk2 = 2.0 * (f2 + bk2) / ex;
  if (scaled) {
    const double e = std::exp(ex);
    bk1 *= e;
    bk2 *= e;
  }
  return {bk1, bk2, ESTF[0] * ex + ESTF[1]};
}

// 1 < x < 1/eps: K(alpha + 1, x) / K(alpha, x) and K(alpha, x), by the
// continued fraction up to x = 4 and by backward recurrence above.
StartValues aboveOne(double ex, double enu, bool scaled) {
  const double twox = ex + ex;
  const double d3 = -enu * enu;
  double ratio = 0.0;
  double blpha = 0.0;
  double bk1 = 0.0;
  double wminf = 0.0;
  if (ex <= 4.0) {
    // K(alpha + 1, x) / K(alpha, x) by the continued fraction, then
    // I(|alpha|, x) and I(|alpha| + 1, x) by backward recurrence and
    // K(alpha, x) from the Wronskian.
    double d2 = std::trunc(ESTM[0] / ex + ESTM[1]);
    int32_t m = static_cast<int32_t>(d2);
    double d1 = d2 + d2;
    d2 -= 0.5;
    d2 *= d2;
    for (int32_t i = 2; i <= m; ++i) {
      d1 -= 2.0;
      d2 -= d1;
      ratio = (d3 + d2) / (twox + d1 - ratio);
    }
    d2 = std::trunc(ESTM[2] * ex + ESTM[3]);
    m = static_cast<int32_t>(d2);
    const double c = std::fabs(enu);
    const double twoc = c + c;
    d1 = twoc - 1.0;
    double f1 = kXMin;
    double f0 = (2.0 * (c + d2) / ex + 0.5 * ex / (c + d2 + 1.0)) * kXMin;
    double f2 = 0.0;
    for (int32_t i = 3; i <= m; ++i) {
      d2 -= 1.0;
      f2 = (twoc + d2 + d2) * f0;
      blpha = (1.0 + d1 / d2) * (f2 + blpha);
      f2 = f2 / ex + f1;
      f1 = f0;
      f0 = f2;
    }
    f1 = (twoc + 2.0) * f0 / ex + f1;
    d1 = 0.0;
    double t1 = 1.0;
    for (size_t i = 0; i < 7; ++i) {
      d1 = c * d1 + P[i];
      t1 = c * t1 + Q[i];
    }
    const double p0 = std::exp(c * (A + c * (P[7] - c * d1 / t1) - std::log(ex))) / ex;
    f2 = (c + 0.5 - ratio) * f1 / ex;
    bk1 = p0 + (twoc * f0 - f2 + f0 + blpha) / (f2 + f1 + f0) * p0;
    if (!scaled) bk1 *= std::exp(-ex);
    wminf = ESTF[2] * ex + ESTF[3];
  } else {
    // K(alpha, x) and K(alpha + 1, x) / K(alpha, x) by backward
    // recurrence for x > 4.
    double dm = std::trunc(ESTM[4] / ex + ESTM[5]);
    const int32_t m = static_cast<int32_t>(dm);
    double d2 = dm - 0.5;
    d2 *= d2;
    double d1 = dm + dm;
    for (int32_t i = 2; i <= m; ++i) {
      dm -= 1.0;
      d1 -= 2.0;
      d2 -= d1;
      ratio = (d3 + d2) / (twox + d1 - ratio);
      blpha = (ratio + ratio * blpha) / dm;
    }
    bk1 = 1.0 / ((D + D * blpha) * std::sqrt(ex));
    if (!scaled) bk1 *= std::exp(-ex);
    wminf = ESTF[4] * (ex - std::fabs(ex - ESTF[6])) + ESTF[5];
  }
  return {bk1, bk1 + bk1 * (enu + 0.5 - ratio) / ex, wminf};
}

// Forward recurrence from the two first values while it cannot overflow;
// above that, ratios multiplied out while they stay finite.
int32_t forwardRecurrence(double ex, double enu, int32_t k, int32_t nb, double twonu, const StartValues& start,
                          OneBased& bk) {
  const int32_t iend = nb + k - 1;
  double bk1 = start.bk1;
  double bk2 = start.bk2;
  int32_t ncalc = nb;
  bk(1) = bk1;
  if (iend == 0) return ncalc;
  int32_t j = 2 - k;
  if (j > 0) bk(j) = bk2;
  if (iend == 1) return ncalc;
  int32_t m = std::min(static_cast<int32_t>(start.wminf - enu), iend);
  int32_t itemp = 1;
  for (int32_t i = 2; i <= m; ++i) {
    const double t1 = bk1;
    bk1 = bk2;
    twonu += 2.0;
    if (ex < 1.0 ? bk1 >= (kXInf / twonu) * ex : bk1 / ex >= kXInf / twonu) break;
    bk2 = twonu / ex * bk1 + t1;
    itemp = i;
    ++j;
    if (j > 0) bk(j) = bk2;
  }
  m = itemp;
  if (m == iend) return ncalc;
  double ratio = bk2 / bk1;
  const int32_t mplus1 = m + 1;
  ncalc = -1;
  for (int32_t i = mplus1; i <= iend; ++i) {
    twonu += 2.0;
    ratio = twonu / ex + 1.0 / ratio;
    ++j;
    if (j > 1) {
      bk(j) = ratio;
    } else {
      if (bk2 >= kXInf / ratio) return ncalc;
      bk2 *= ratio;
    }
  }
  ncalc = std::max(mplus1 - k, 1);
  if (ncalc == 1) bk(1) = bk2;
  if (nb == 1) return ncalc;
  return multiplyOutRatios(bk, nb, ncalc);
}

int32_t rkbesl(double ex, double alpha, int32_t nb, bool scaled, OneBased& bk) {
  if (!(nb > 0 && alpha >= 0.0 && alpha < 1.0 && (scaled || ex <= kXMax) && ex > 0.0)) {
    return (nb < 0 ? nb : 0) - 2;
  }
  double enu = alpha;
  int32_t k = 0;
  if (enu < kSqrtXMin) enu = 0.0;
  if (enu > 0.5) {
    // Work from alpha - 1, one order more.
    k = 1;
    enu -= 1.0;
  }
  const double twonu = enu + enu;
  StartValues start;
  if (ex <= 1.0) {
    const SmallArgumentTerms terms = smallArgumentTerms(ex, enu);
    if (ex <= kTinyX) return tinyArgumentSequence(ex, nb, scaled, k, twonu, terms, bk);
    start = temmeSeries(ex, enu, scaled, terms);
  } else if (kEps * ex > 1.0) {
    const double value = 1.0 / (D * std::sqrt(ex));
    for (int32_t i = 1; i <= nb; ++i) bk(i) = value;
    return nb;
  } else {
    start = aboveOne(ex, enu, scaled);
  }
  return forwardRecurrence(ex, enu, k, nb, twonu, start, bk);
}

}  // namespace

int32_t besselKSequence(double alpha, double x, int32_t scaled, DblVector& v) {
  const int32_t nb = v.length;
  const int32_t refused = (nb < 0 ? nb : 0) - 1;
  v.fill(NA);
  if (threadErrorPending()) return refused;
  if (checkArgPositive(x) != 0) return refused;
  if (checkArgProbability(alpha) != 0) return refused;
  if (nb <= 0) return refused;
  if (kEps * x > 1.0) {
    // sqrt(pi / (2x)) e^-x to double precision; unscaled it underflows.
    const double value = scaled != 0 ? 1.0 / (0.7978845608028654 * std::sqrt(x)) : 0.0;
    v.fill(value);
    return nb;
  }
  OneBased bk(v);
  return rkbesl(x, alpha, nb, scaled != 0, bk);
}

}  // namespace tamrix
