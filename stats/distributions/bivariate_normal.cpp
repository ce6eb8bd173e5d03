#include "stats/distributions/bivariate_normal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/missing_value.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

// The negative half of the Gauss-Legendre rules of 6, 12 and 20 points.
constexpr double kNodes6[] = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969};
constexpr double kWeights6[] = {0.1713244923791697, 0.3607615730481389, 0.4679139345726914};
constexpr double kNodes12[] = {-0.9815606342467192, -0.9041172563704748, -0.7699026741943047,
                               -0.5873179542866175, -0.3678314989981802, -0.1252334085114689};
constexpr double kWeights12[] = {0.04717533638651202, 0.1069393259953189, 0.1600783285433461,
                                 0.2031674267230656,  0.2334925365383546, 0.2491470458134027};
constexpr double kNodes20[] = {
    -0.9931285991850949, -0.9639719272779138, -0.9122344282513258, -0.8391169718222188, -0.7463319064601508,
    -0.636053680726515,  -0.5108670019508271, -0.3737060887154195, -0.2277858511416451, -0.07652652113349734};
constexpr double kWeights20[] = {
    0.01761400713915327, 0.04060142980038622, 0.06267204833410944, 0.08327674157670467, 0.1019301198172403,
    0.1181945319615182,  0.1316886384491765,  0.1420961093183819,  0.1491729864726037,  0.1527533871307258};

double phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

// P(X > h, Y > k) with correlation r, |r| < 1.
double upperOrthant(double h, double k, double r) {
  const double* x = kNodes6;
  const double* w = kWeights6;
  int32_t n = 3;
  if (std::fabs(r) >= 0.75) {
    x = kNodes20;
    w = kWeights20;
    n = 10;
  } else if (std::fabs(r) >= 0.3) {
    x = kNodes12;
    w = kWeights12;
    n = 6;
  }
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  double hk = h * k;
  double bvn = 0.0;
  if (std::fabs(r) < 0.925) {
    const double hs = (h * h + k * k) / 2.0;
    const double asr = std::asin(r);
    for (int32_t i = 0; i < n; ++i) {
      double sn = std::sin(asr * (1.0 + x[i]) / 2.0);
      bvn += w[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
      sn = std::sin(asr * (1.0 - x[i]) / 2.0);
      bvn += w[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
    }
    return bvn * asr / (2.0 * kTwoPi) + phi(-h) * phi(-k);
  }
  if (r < 0.0) {
    k = -k;
    hk = -hk;
  }
  const double as = (1.0 - r) * (1.0 + r);
  double a = std::sqrt(as);
  const double bs = (h - k) * (h - k);
  const double c = (4.0 - hk) / 8.0;
  const double d = (12.0 - hk) / 16.0;
  bvn = a * std::exp(-(bs / as + hk) / 2.0) *
        (1.0 - c * (bs - as) * (1.0 - d * bs / 5.0) / 3.0 + c * d * as * as / 5.0);
  if (hk > -160.0) {
    const double b = std::sqrt(bs);
    bvn -= std::exp(-hk / 2.0) * std::sqrt(kTwoPi) * phi(-b / a) * b *
           (1.0 - c * bs * (1.0 - d * bs / 5.0) / 3.0);
  }
  a /= 2.0;
  for (int32_t i = 0; i < n; ++i) {
    for (const double sign : {-1.0, 1.0}) {
      double xs = a * (sign * x[i] + 1.0);
      xs *= xs;
      const double rs = std::sqrt(1.0 - xs);
      bvn += a * w[i] *
             (std::exp(-bs / (2.0 * xs) - hk / (1.0 + rs)) / rs -
              std::exp(-(bs / xs + hk) / 2.0) * (1.0 + c * xs * (1.0 + d * xs)));
    }
  }
  bvn = -bvn / kTwoPi;
  if (r > 0.0) return bvn + phi(-std::max(h, k));
  return -bvn + std::max(0.0, phi(-h) - phi(-k));
}

// P(X <= a, Y <= b) for a <= b by its integral over the tail of X,
// phi(a) int_0^U e^(a u - u^2/2) Phi((b - rho (a - u)) / s) du with
// s = sqrt(1 - rho^2), on 20-point Gauss-Legendre panels: a sum of positive
// terms, so that a small probability keeps its relative digits, where the
// rule above holds 1e-15 absolute. For a well below zero and |rho| < 0.925,
// where the integrand is smooth on the panels.
double lowerTail(double a, double b, double rho) {
  constexpr int32_t kPanels = 16;
  const double s = std::sqrt((1.0 - rho) * (1.0 + rho));
  // e^(a u - u^2/2) is below 1e-18 of its start beyond U.
  const double reach = a + std::sqrt(a * a + 2.0 * 41.5);
  const double width = reach / kPanels;
  double sum = 0.0;
  for (int32_t panel = 0; panel < kPanels; ++panel) {
    const double centre = (panel + 0.5) * width;
    for (int32_t i = 0; i < 10; ++i) {
      for (const double sign : {-1.0, 1.0}) {
        const double u = centre + sign * kNodes20[i] * width / 2.0;
        sum += kWeights20[i] * std::exp(a * u - u * u / 2.0) * phi((b - rho * (a - u)) / s);
      }
    }
  }
  return std::exp(-a * a / 2.0) / std::sqrt(2.0 * std::numbers::pi) * sum * width / 2.0;
}

}  // namespace

double bivariateNormalCdf(double a, double b, double rho) {
  if (isNA(a) || isNA(b) || isNA(rho) || !(rho > -1.0 && rho < 1.0)) return NA;
  const double p = upperOrthant(-a, -b, rho);
  if (p < 1e-2 && std::min(a, b) < -1.0 && std::fabs(rho) < 0.925) return lowerTail(std::min(a, b), std::max(a, b), rho);
  return std::clamp(p, 0.0, 1.0);
}

}  // namespace tamrix
