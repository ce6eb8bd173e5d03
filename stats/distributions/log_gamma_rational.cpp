/*
 * Computes log Gamma(x) by picking one formula per interval of x. Up to 12 it evaluates a rational
 * function in the distance from 1, 2 or 4, with tables chosen to match, and beyond that it uses
 * Stirling's asymptotic form. The interval tests run in ascending order and each relies on the
 * earlier ones having returned, so they can't be reordered. No error is raised here; a bad
 * argument just gives NA.
 */
#include "stats/distributions/log_gamma_rational.h"

#include <cmath>
#include <limits>

#include "runtime/global_constants.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr double kEpsilon = kMachineEpsilon;
constexpr double kBig = 2.5599833278516387e305;
constexpr double kSwitchNearOne = 0.6796875;

// Around 1 on (0, 1.5]: log Gamma(x) = x1 (d1 + x1 P1(x1)/Q1(x1)), x1 = x - 1.
constexpr double kD1 = -5.772156649015328605195174e-1;
constexpr double kLogGammaP1[8] = {4.945235359296727046734888e0, 2.018112620856775083915565e2,
                                   2.290838373831346393026739e3, 1.131967205903380828685045e4,
                                   2.855724635671635335736389e4, 3.848496228443793359990269e4,
                                   2.637748787624195437963534e4, 7.225813979700288197698961e3};
constexpr double kLogGammaQ1[8] = {6.748212550303777196073036e1, 1.113332393857199323513008e3,
                                   7.738757056935398733233834e3, 2.763987074403340708898585e4,
                                   5.499310206226157329794414e4, 6.161122180066002127833352e4,
                                   3.635127591501940507276287e4, 8.785536302431013170870835e3};
// Around 2, and around 1 on (0.5, 0.6796875).
constexpr double kD2 = 4.227843350984671393993777e-1;
constexpr double kLogGammaP2[8] = {4.974607845568932035012064e0, 5.424138599891070494101986e2,
                                   1.550693864978364947665077e4, 1.847932904445632425417223e5,
                                   1.088204769468828767498470e6, 3.338152967987029735917223e6,
                                   5.106661678927352456275255e6, 3.074109054850539556250927e6};
constexpr double kLogGammaQ2[8] = {1.830328399370592604055942e2, 7.765049321445005871323047e3,
                                   1.331903827966074194402448e5, 1.136705821321969608938755e6,
                                   5.267964117437946917577538e6, 1.346701454311101692290052e7,
                                   1.782736530353274213975932e7, 9.533095591844353613395747e6};
// Around 4 on (4, 12].
constexpr double kD4 = 1.791759469228055000094023e0;
constexpr double kLogGammaP4[8] = {1.474502166059939948905062e4,  2.426813369486704502836312e6,
                                   1.214755574045093227939592e8,  2.663432449630976949898078e9,
                                   2.940378956634553899906876e10, 1.702665737765398868392998e11,
                                   4.926125793377430887588120e11, 5.606251856223951465078242e11};
constexpr double kLogGammaQ4[8] = {2.690530175870899333379843e3,  6.393885654300092398984238e5,
                                   4.135599930241388052042842e7,  1.120872109616147941376570e9,
                                   1.488613728678813811542398e10, 1.016803586272438228077304e11,
                                   3.417476345507377132798597e11, 4.463158187419713286462081e11};
// The correction series of the asymptotic form, in 1/x^2, constant last.
constexpr double kC[7] = {
    -1.910444077728e-03,     8.4171387781295e-04,          -5.952379913043012e-04,
    7.93650793500350248e-04, -2.777777777777681622553e-03, 8.333333333333333331554247e-02,
    5.7083835261e-03};

// The rational function of one interval by Horner's rule: the numerator's
// leading coefficient is 0 and the denominator's is `denominatorStart`.
double ratio(double z, const double (&p)[8], const double (&q)[8], double denominatorStart) {
  // Starting from 0 makes the first pass yield p[0], so eight passes build a numerator of degree 7
  // over a denominator of degree 8.
  double num = 0.0;
  double den = denominatorStart;
  for (int i = 0; i < 8; ++i) {
    num = num * z + p[i];
    den = den * z + q[i];
  }
  return num / den;
}

// Above this the correction series is below rounding and is left out.
double seriesLimit() {
  // About 2.25e76, computed on the first call and then reused.
  static const double limit = std::pow(kBig, 0.25);
  return limit;
}

}  // namespace

double logGammaRational(double x) {
  if (isNA(x) || x < 0.0) return NA;
  if (x == 0.0 || x >= kBig) return std::numeric_limits<double>::infinity();
  if (x <= kEpsilon) return -std::log(x);
  if (x <= 1.5) {
    // Small arguments are shifted up by one through log Gamma(x) = log Gamma(x + 1) - log x. The
    // offset of x + 1 from 1 is x itself, which is why xm1 is then x unchanged.
    const double correction = x < kSwitchNearOne ? -std::log(x) : 0.0;
    const double xm1 = x < kSwitchNearOne ? x : (x - 0.5) - 0.5;
    if (x <= 0.5 || x >= kSwitchNearOne)
      return correction + xm1 * (kD1 + xm1 * ratio(xm1, kLogGammaP1, kLogGammaQ1, 1.0));
    // The offset of the shifted argument from 2, since (x + 1) - 2 = x - 1. For x = 0.6 it is
    // -0.4, and the result is -log 0.6 + log Gamma(1.6), about 0.511 - 0.113 = 0.398.
    const double xm2 = (x - 0.5) - 0.5;
    return correction + xm2 * (kD2 + xm2 * ratio(xm2, kLogGammaP2, kLogGammaQ2, 1.0));
  }
  if (x <= 4.0) {
    const double xm2 = x - 2.0;
    // The outer factor xm2 makes the result exactly 0 at x = 2.
    return xm2 * (kD2 + xm2 * ratio(xm2, kLogGammaP2, kLogGammaQ2, 1.0));
  }
  if (x <= 12.0) {
    const double xm4 = x - 4.0;
    // This denominator leads with -1, unlike the others. At x = 4 the offset vanishes and kD4 =
    // log 6 remains.
    return kD4 + xm4 * ratio(xm4, kLogGammaP4, kLogGammaQ4, -1.0);
  }
  double series = 0.0;
  if (x <= seriesLimit()) {
    // kC[6] is the highest-order coefficient and seeds the recurrence; the loop ends by adding
    // kC[5], about 1/12, as the constant term.
    series = kC[6];
    const double xSquared = x * x;
    for (int i = 0; i < 6; ++i) series = series / xSquared + kC[i];
  }
  const double logX = std::log(x);
  // Keep x * (logX - 1.0) factored: just below kBig, x * logX alone would overflow, while this
  // product still fits in a double.
  return series / x + kHalfExactLogTwoPi - 0.5 * logX + x * (logX - 1.0);
}

}  // namespace tamrix
