// Cody's RIBESL: backward recurrence from a starting order chosen by
// Sookne's significance test, normalised by the sum that the recurrence
// values add up to; the two-term power series for small x.

#include "stats/distributions/bessel.h"

#include <cmath>
#include <cstdint>

#include "matrix/views/dbl_vector.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/bessel_one_based.h"
#include "stats/distributions/gamma_family.h"

namespace tamrix {
namespace {

constexpr int32_t kSignificantDigits = 16;  // NSIG
constexpr double kRecurrenceConstant = 1.585;
constexpr double kTenToDigits = 1e16;     // ENSIG
constexpr double kSeriesLimit = 1e-4;     // RTNSIG
constexpr double kSmallest = 8.9e-308;    // ENMTEN
constexpr double kLargestScaledX = 1e4;   // XLARGE
constexpr double kLargestPlainX = 709.0;  // EXPARG
// The backward recurrence grows by about e^(0.47 x) from the top order down
// to order 0, past the doubles for x above some 1500 (the scaled form goes
// to 1e4). The recurrence is linear, so the values and their sum are scaled
// down together whenever they pass kRescaleAbove.
constexpr double kRescaleAbove = 1e250;
constexpr double kRescaleBy = 1e-250;

int32_t refuse(DblVector& v) {
  v.fill(NA);
  const int32_t n = v.length;
  return (n < 0 ? n : 0) - 1;
}

using bessel::OneBased;

int32_t smallArgumentSeries(double x, double alpha, bool scaled, int32_t nb, OneBased& b) {
  int32_t ncalc = nb;
  double tempa = 1.0;
  double empal = 1.0 + alpha;
  const double halfx = x > kSmallest ? 0.5 * x : 0.0;
  if (alpha != 0.0) tempa = std::pow(halfx, alpha) / gammaFunction(empal);
  if (scaled) tempa *= std::exp(-x);
  const double tempb = (x + 1.0 > 1.0) ? halfx * halfx : 0.0;
  b(1) = tempa + tempa * tempb / empal;
  if (x != 0.0 && b(1) == 0.0) ncalc = 0;
  if (nb == 1) return ncalc;
  if (x == 0.0) {
    for (int32_t n = 2; n <= nb; ++n) b(n) = 0.0;
    return ncalc;
  }
  const double tempc = halfx;
  const double tover = tempb != 0.0 ? kSmallest / tempb : (kSmallest + kSmallest) / x;
  for (int32_t n = 2; n <= nb; ++n) {
    tempa /= empal;
    empal += 1.0;
    tempa *= tempc;
    if (tempa <= tover * empal) tempa = 0.0;
    b(n) = tempa + tempa * tempb / empal;
    if (b(n) == 0.0 && ncalc > n) ncalc = n - 1;
  }
  return ncalc;
}

}  // namespace

int32_t besselISequence(double alpha, double x, int32_t scaled, DblVector& v) {
  const int32_t nb = v.length;
  if (nb <= 0) return (nb < 0 ? nb : 0) - 1;
  const bool scale = scaled != 0;
  if (threadErrorPending()) return refuse(v);
  if (isNA(x) || x < 0.0 || isNA(alpha) || alpha < 0.0 || alpha >= 1.0) return refuse(v);
  if ((!scale && x > kLargestPlainX) || (scale && x > kLargestScaledX)) return refuse(v);
  if (x > 2147483647.0) return refuse(v);  // its whole part must fit the counters

  v.fill(0.0);
  OneBased b(v);
  if (x < kSeriesLimit) return smallArgumentSeries(x, alpha, scale, nb, b);

  int32_t ncalc = nb;
  const int32_t magx = static_cast<int32_t>(x);
  // Olver's P-sequence forward until it passes the significance test.
  const int32_t nbmx = nb - magx;
  int32_t n = magx + 1;
  double en = static_cast<double>(n + n) + (alpha + alpha);
  double plast = 1.0;
  double p = en / x;
  double pold = 0.0;
  // One order up the P-sequence.
  auto stepUp = [&]() {
    en += 2.0;
    pold = plast;
    plast = p;
    p = en * plast / x + pold;
  };
  double test = kTenToDigits + kTenToDigits;
  if (2 * magx > 5 * kSignificantDigits) {
    test = std::sqrt(test * p);
  } else {
    test /= std::pow(kRecurrenceConstant, magx);
  }
  bool backwardTestDone = false;
  if (nbmx >= 3) {
    double tover = kLargestPowerOfTen / kTenToDigits;
    int32_t nstart = magx + 2;
    int32_t nend = nb - 1;
    for (int32_t k = nstart; k <= nend; ++k) {
      n = k;
      stepUp();
      if (p > tover) {
        // Scale the sequence down to keep it finite and find the highest
        // order at which the backward test still passes.
        tover = kLargestPowerOfTen;
        p /= tover;
        plast /= tover;
        double psave = p;
        double psavel = plast;
        nstart = n + 1;
        do {
          ++n;
          stepUp();
        } while (p <= 1.0);
        const double tempb = en / x;
        test = pold * plast / kTenToDigits;
        test *= 0.5 - 0.5 / (tempb * tempb);
        p = plast * tover;
        --n;
        en -= 2.0;
        nend = nb < n ? nb : n;
        bool passed = false;
        for (int32_t l = nstart; l <= nend; ++l) {
          ncalc = l;
          pold = psavel;
          psavel = psave;
          psave = en * psavel / x + pold;
          if (psave * psavel > test) {
            passed = true;
            break;
          }
        }
        if (!passed) ncalc = nend + 1;
        --ncalc;
        backwardTestDone = true;
        break;
      }
    }
    if (!backwardTestDone) {
      n = nend;
      en = static_cast<double>(n + n) + (alpha + alpha);
      // The special significance test for nbmx >= 3.
      test = std::fmax(test, std::sqrt(plast * kTenToDigits) * std::sqrt(p + p));
    }
  }
  if (!backwardTestDone) {
    do {
      ++n;
      stepUp();
    } while (p < test);
  }

  // Backward recurrence from order n, summing for the normalisation.
  ++n;
  en += 2.0;
  double tempb = 0.0;
  double tempa = 1.0 / p;
  double em = static_cast<double>(n) - 1.0;
  double empal = em + alpha;
  double emp2al = (em - 1.0) + (alpha + alpha);
  double sum = tempa * empal * emp2al / em;
  int32_t nend = n - nb;
  bool firstDone = false;  // b(1) already formed
  bool sumDone = false;    // the sum complete
  if (nend < 0) {
    // Below the orders asked for: store b(n) and zero the higher ones.
    b(n) = tempa;
    for (int32_t l = 1; l <= -nend; ++l) b(n + l) = 0.0;
  } else {
    for (int32_t l = 1; l <= nend; ++l) {
      --n;
      en -= 2.0;
      const double tempc = tempb;
      tempb = tempa;
      tempa = (en * tempb) / x + tempc;
      if (tempa > kRescaleAbove) {
        tempa *= kRescaleBy;
        tempb *= kRescaleBy;
        sum *= kRescaleBy;
      }
      em -= 1.0;
      emp2al -= 1.0;
      if (n == 1) break;  // only when nb is 1
      if (n == 2) emp2al = 1.0;
      empal -= 1.0;
      sum = (sum + tempa * empal) * emp2al / em;
    }
    b(n) = tempa;
    if (nb <= 1) {
      sum = (sum + sum) + tempa;
      sumDone = true;
    } else {
      --n;
      en -= 2.0;
      b(n) = (en * tempa) / x + tempb;
      if (n == 1) {
        firstDone = true;
      } else {
        em -= 1.0;
        emp2al -= 1.0;
        if (n == 2) emp2al = 1.0;
        empal -= 1.0;
        sum = (sum + b(n) * empal) * emp2al / em;
      }
    }
  }
  if (!sumDone && !firstDone) {
    const int32_t steps = n - 2;
    for (int32_t l = 1; l <= steps; ++l) {
      --n;
      en -= 2.0;
      b(n) = (en * b(n + 1)) / x + b(n + 2);
      if (b(n) > kRescaleAbove) {
        for (int32_t k = n; k <= nb; ++k) b(k) *= kRescaleBy;
        sum *= kRescaleBy;
      }
      em -= 1.0;
      emp2al -= 1.0;
      if (n == 2) emp2al = 1.0;
      empal -= 1.0;
      sum = (sum + b(n) * empal) * emp2al / em;
    }
    b(1) = 2.0 * empal * b(2) / x + b(3);
  }
  if (!sumDone) sum = (sum + sum) + b(1);

  // Normalise.
  if (alpha != 0.0) sum *= gammaFunction(1.0 + alpha) * std::pow(x * 0.5, -alpha);
  if (!scale) sum *= std::exp(-x);
  double cutoff = kSmallest;
  if (sum > 1.0) cutoff *= sum;
  for (int32_t k = 1; k <= nb; ++k) {
    if (b(k) < cutoff) b(k) = 0.0;
    b(k) /= sum;
  }
  return ncalc;
}

}  // namespace tamrix
