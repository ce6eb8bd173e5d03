/*
 * Checks Student's t, chi-square, F and gamma distributions in their distribution functions,
 * densities, quantiles and test probabilities. References come from closed forms at special
 * degrees of freedom, relations between the families, the normal limit and tabulated values;
 * quantiles are also fed back through the distribution functions. Tails are compared relative to
 * their own size, so expected values are written in forms that avoid subtracting nearly equal
 * numbers. An error code kept per thread reports bad arguments, while NA without a code marks NA
 * input or an answer that is not finite.
 */
#include "stats/distributions/sampling_distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

// The tests rely on starting without a pending error: several assert code 0 at the end without
// having cleared it themselves.
class SamplingDistributions : public testing::ThreadErrorFixture {};

// Student's t has closed forms for one and two degrees of freedom.
TEST_F(SamplingDistributions, StudentTClosedForms) {
  // Covers both tails far out and both sides of the centre, since each region may lose digits in
  // its own way.
  for (double t : {-1e6, -3.0, -0.005, 1e-9, 0.005, 0.7, 12.0, 1e8}) {
    SCOPED_TRACE(t);
    // For negative t, 0.5 + atan(t) / pi would cancel: at t = -1e6 the result is only about
    // 3.2e-7. The equal form atan(-1 / t) / pi keeps full relative precision.
    const double cauchy = t < 0 ? std::atan(-1 / t) / M_PI : 0.5 + std::atan(t) / M_PI;
    EXPECT_NEAR(tCdf(t, 1, 0), cauchy, 1e-14 * cauchy);
    // With s = sqrt(2 + t^2) the smaller tail is 1/(s (s + |t|)).
    const double s = std::sqrt(2 + t * t);
    // The tail is (1 - |t| / s) / 2. Multiplying through by s + |t| and using s^2 - t^2 = 2 turns
    // the difference into this quotient, which stays accurate even at t = 1e8, where the tail is
    // about 5e-17.
    const double small = 1 / (s * (s + std::fabs(t)));
    EXPECT_NEAR(tCdf(t, 2, 0), t < 0 ? small : 1 - small, 1e-14 * (t < 0 ? small : 1 - small));
    // With the last argument 1 the tails swap, so the small one now belongs to positive t.
    EXPECT_NEAR(tCdf(t, 2, 1), t > 0 ? small : 1 - small, 1e-14 * (t > 0 ? small : 1 - small));
  }
  for (double p : {1e-12, 0.01, 0.3, 0.7, 0.999}) {
    SCOPED_TRACE(p);
    // The quantile is -cot(pi p). Above one half it is taken from 1 - p, because tan near pi would
    // amplify the rounding of its argument.
    const double cauchy = p < 0.5 ? -1 / std::tan(M_PI * p) : 1 / std::tan(M_PI * (1 - p));
    EXPECT_NEAR(studentTQuantile(p, 1), cauchy, 1e-12 * std::fabs(cauchy));
    // For p = 0.3 this is -0.4 / sqrt(0.42), about -0.617; the sign follows from 2p - 1.
    const double two = (2 * p - 1) / std::sqrt(2 * p * (1 - p));
    EXPECT_NEAR(studentTQuantile(p, 2), two, 1e-12 * std::fabs(two));
  }
}

TEST_F(SamplingDistributions, StudentTCentreTablesAndLimits) {
  EXPECT_EQ(tCdf(0, 5, 0), 0.5);
  EXPECT_EQ(tCdf(0, 5, 1), 0.5);
  EXPECT_EQ(studentTQuantile(0.5, 3), 0.0);
  // 2.228 is the critical value rounded to three decimals, which explains the coarse tolerance;
  // the unrounded value follows on the next line.
  EXPECT_NEAR(studentTTwoSidedProb(2.228, 10), 0.05, 2e-5);
  EXPECT_NEAR(studentTQuantile(0.975, 10), 2.2281388519862739, 1e-12);
  // The t distribution approaches the normal with a difference of order 1 / nu, so 1e9 degrees of
  // freedom agree to about 1e-9. With 1e300 in the next check the two can no longer be told apart.
  EXPECT_NEAR(tCdf(2, 1e9, 0), normalCdf(2, 0), 1e-9);
  EXPECT_NEAR(tCdf(-5, 1e300, 0), normalCdf(-5, 0), 1e-14 * normalCdf(-5, 0));
  // The quantile is about -9.26, so the factor 9.3 turns the 1e-13 into a relative tolerance.
  EXPECT_NEAR(studentTQuantile(1e-20, 1e300), normalQuantile(1e-20), 1e-13 * 9.3);
  EXPECT_NEAR(tDensity(0, 1), 1 / M_PI, 4e-16);
  EXPECT_NEAR(tDensity(1.5, 1e12), normalDensity(1.5), 1e-12);
  // The two-sided probability depends on |t| only, so the results must be identical.
  EXPECT_EQ(studentTTwoSidedProb(-2.5, 7), studentTTwoSidedProb(2.5, 7));
  EXPECT_TRUE(isNA(studentTQuantile(0, 4)));
  EXPECT_TRUE(isNA(studentTQuantile(1, 4)));
  // Beyond the doubles: about 1e833.
  EXPECT_TRUE(isNA(studentTQuantile(1e-250, 0.3)));
  // Far beyond the squares of doubles the tail is c t^-nu.
  EXPECT_NEAR(tCdf(1e200, 0.3, 1) / tCdf(1e100, 0.3, 1), 1e-30, 1e-42);
  // All the NA results above are quiet: an infinite quantile or one too large for a double is not
  // an argument error.
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(SamplingDistributions, ChiSquareTablesAndTails) {
  // 3.8415 is the square of 1.96, the two-sided 5 percent point of the normal, because one degree
  // of freedom is a squared normal deviate.
  EXPECT_NEAR(chiSquareCdf(3.841458820694124, 1, 1), 0.05, 1e-15);
  EXPECT_NEAR(chiSquareQuantile(0.95, 1), 3.841458820694124, 1e-13);
  // Two degrees of freedom: the upper tail is exp(-x/2), far out too.
  for (double x : {1e-8, 1.0, 40.0, 1400.0}) {
    // At 1400 the tail is exp(-700), near 1e-304 and still a normal double, so it must be right
    // relatively and not merely small.
    SCOPED_TRACE(x);
    EXPECT_NEAR(chiSquareUpperTail(x, 2), std::exp(-x / 2), 1e-13 * std::exp(-x / 2));
  }
  // The probability 1 - exp(-x / 2) is formed with expm1, which keeps its digits for small x. With
  // x = 1e-8 it is about 5e-9, and 1 minus an exponential would have lost half of them.
  EXPECT_NEAR(chiSquareQuantile(-std::expm1(-0.5), 2), 1.0, 1e-14);
  EXPECT_NEAR(chiSquareQuantile(-std::expm1(-5e-9), 2), 1e-8, 1e-22);
  // Huge degrees of freedom approach the normal at the rate 1/sqrt(k).
  const double k = 1e30;
  const double x = k + 1.5 * std::sqrt(2 * k);
  // Near 1e30 doubles lie about 1.4e14 apart, while the standard deviation is about 1.4e15. So x
  // cannot sit exactly 1.5 deviations out, and the deviation is recomputed from the rounded x.
  EXPECT_NEAR(chiSquareCdf(x, k, 0), normalCdf((x - k) / std::sqrt(2 * k), 0), 1e-13);
  // Zero is a finite lower end, so unlike the t quantile at 0 this one has a value.
  EXPECT_EQ(chiSquareQuantile(0, 3), 0.0);
}

TEST_F(SamplingDistributions, FAgreesWithTAndTables) {
  EXPECT_EQ(fDistUpperTail(0, 3, 10), 1.0);
  // A negative F argument lies below the support and gives probability 0; chiSquareCdf treats a
  // negative argument as an error instead.
  EXPECT_EQ(fDistCdf(-1, 3, 10, 0), 0.0);
  EXPECT_NEAR(fDistUpperTail(3.7082648190468426, 3, 10), 0.05, 1e-15);
  EXPECT_NEAR(fQuantile(0.95, 3, 10), 3.7082648190468426, 1e-13);
  // F(1, nu) is the square of t(nu).
  for (double t : {0.01, 0.8, 2.5, 40.0}) {
    for (double nu : {0.7, 5.0, 1e4, 1e9}) {
      SCOPED_TRACE(::testing::Message() << "t=" << t << " nu=" << nu);
      // T^2 exceeds t^2 exactly when |T| exceeds t, so the upper tail of F matches both tails of t
      // together.
      const double two = studentTTwoSidedProb(t, nu);
      EXPECT_NEAR(fDistUpperTail(t * t, 1, nu), two, 1e-13 * two);
      // Substituting x = t^2 doubles the density for the two signs and divides it by the slope 2t,
      // which leaves the t density divided by t.
      EXPECT_NEAR(fDensity(t * t, 1, nu), tDensity(t, nu) / t, 1e-13 * tDensity(t, nu) / t);
    }
  }
}

// The argument order is x, scale, shape. With shape 1 the distribution is exponential: the median
// at scale 2 is 2 ln 2, and the probability below 3 is 1 - exp(-3 / 2).
TEST_F(SamplingDistributions, GammaDistribution) {
  EXPECT_NEAR(gammaDensity(1, 1, 1), std::exp(-1.0), 1e-16);
  EXPECT_NEAR(gammaQuantile(0.5, 2, 1), 2 * std::log(2.0), 1e-15);
  EXPECT_NEAR(gammaCdf(3, 2, 1), -std::expm1(-1.5), 2e-16);
  EXPECT_EQ(gammaCdf(-1, 2, 1), 0.0);
  // At x = 0 the density is given as 0, although for this shape of 1 it tends to 1/2 as x falls
  // towards 0.
  EXPECT_EQ(gammaDensity(0, 2, 1), 0.0);
}

// Each quantile gives back its probability through the distribution function
// on the smaller tail, far into it, to within the rounding of the quantile:
// the solvers work in log x, whose rounding and exponential cost a few units of 1e-16 times |log x|.
TEST_F(SamplingDistributions, QuantilesInvertTheDistributionFunctions) {
  // The integer passed to cdf selects the upper tail when it is 1. The density serves only to set
  // the tolerance. For chi-square with k degrees of freedom it is the gamma density with scale 2
  // and shape k / 2, so 0.05 becomes 0.025.
  struct Family {
    const char* name;
    std::function<double(double)> quantile;
    std::function<double(double, int32_t)> cdf;
    std::function<double(double)> density;
  } families[] = {
      {"t(0.4)", [](double p) { return studentTQuantile(p, 0.4); },
       [](double x, int32_t u) { return tCdf(x, 0.4, u); }, [](double x) { return tDensity(x, 0.4); }},
      {"t(7)", [](double p) { return studentTQuantile(p, 7); },
       [](double x, int32_t u) { return tCdf(x, 7, u); }, [](double x) { return tDensity(x, 7); }},
      {"t(1e7)", [](double p) { return studentTQuantile(p, 1e7); },
       [](double x, int32_t u) { return tCdf(x, 1e7, u); }, [](double x) { return tDensity(x, 1e7); }},
      {"chi2(0.05)", [](double p) { return chiSquareQuantile(p, 0.05); },
       [](double x, int32_t u) { return chiSquareCdf(x, 0.05, u); },
       [](double x) { return gammaDensity(x, 2, 0.025); }},
      {"chi2(4)", [](double p) { return chiSquareQuantile(p, 4); },
       [](double x, int32_t u) { return chiSquareCdf(x, 4, u); },
       [](double x) { return gammaDensity(x, 2, 2); }},
      {"chi2(1e9)", [](double p) { return chiSquareQuantile(p, 1e9); },
       [](double x, int32_t u) { return chiSquareCdf(x, 1e9, u); },
       [](double x) { return gammaDensity(x, 2, 5e8); }},
      {"F(2, 3)", [](double p) { return fQuantile(p, 2, 3); },
       [](double x, int32_t u) { return fDistCdf(x, 2, 3, u); }, [](double x) { return fDensity(x, 2, 3); }},
      {"F(4, 1e6)", [](double p) { return fQuantile(p, 4, 1e6); },
       [](double x, int32_t u) { return fDistCdf(x, 4, 1e6, u); },
       [](double x) { return fDensity(x, 4, 1e6); }},
      {"F(1e6, 1e6)", [](double p) { return fQuantile(p, 1e6, 1e6); },
       [](double x, int32_t u) { return fDistCdf(x, 1e6, 1e6, u); },
       [](double x) { return fDensity(x, 1e6, 1e6); }},
      {"gamma(3, 0.2)", [](double p) { return gammaQuantile(p, 3, 0.2); },
       [](double x, int32_t u) { return u ? incompleteGammaComplement(0.2, x / 3) : gammaCdf(x, 3, 0.2); },
       [](double x) { return gammaDensity(x, 3, 0.2); }},
  };
  // The gamma distribution function takes no tail argument, so the last family gets its upper tail
  // from the incomplete gamma complement at x / 3, the argument divided by the scale.
  for (const Family& f : families) {
    for (double p : {1e-110, 1e-30, 1e-6, 0.04, 0.5, 0.93, 1 - 1e-9}) {
      SCOPED_TRACE(::testing::Message() << f.name << " p=" << p);
      const double x = f.quantile(p);
      ASSERT_FALSE(isNA(x));
      // For chi2(0.05) and p = 1e-110 the quantile is of the order of 1e-4400 and cannot be
      // represented, so there is nothing to invert. The same line skips the median of the t
      // families, which is 0 and has no logarithm for the tolerance below.
      if (std::fabs(x) < 1e-300) continue;  // below the doubles
      const bool upper = p > 0.5;
      // Compares the smaller tail: near p = 1 - 1e-9 the lower probability would hide an error in
      // the tail of 1e-9 behind the leading 1.
      const double target = upper ? 1 - p : p;
      // An error in x of about 1e-15 |log x| |x| moves the probability by that amount times the
      // density. For t(0.4) at p = 1e-110, x is near 1e275 in size and |log x| about 633, so the
      // factor matters.
      const double rounding =
          1e-15 * std::fmax(1.0, std::fabs(std::log(std::fabs(x)))) * std::fabs(x) * f.density(x);
      EXPECT_NEAR(f.cdf(x, upper ? 1 : 0), target, 1e-12 * target + rounding);
    }
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// A code of 0 means that the call must return NA without raising an error.
struct ErrorCase {
  const char* label;
  std::function<double()> call;
  int32_t code;
};

// Four situations are told apart: a parameter or argument outside its domain gives 603, a
// probability outside 0 to 1 gives 605, a quantile at probability 1 is infinite and quietly NA,
// and a NA argument passes through quietly.
TEST_F(SamplingDistributions, ArgumentErrorsAndNAs) {
  const ErrorCase cases[] = {
      {"tDensity(1, 0)", [] { return tDensity(1, 0); }, 603},
      {"tCdf(1, -2)", [] { return tCdf(1, -2, 0); }, 603},
      {"tCdf(1, 0)", [] { return tCdf(1, 0, 0); }, 603},
      {"studentTQuantile(1.2, 3)", [] { return studentTQuantile(1.2, 3); }, 605},
      {"chiSquareCdf(-1, 3)", [] { return chiSquareCdf(-1, 3, 0); }, 603},
      {"chiSquareQuantile(1, 3)", [] { return chiSquareQuantile(1, 3); }, 0},
      {"fDensity(1, 0, 3)", [] { return fDensity(1, 0, 3); }, 603},
      {"fQuantile(1, 2, 3)", [] { return fQuantile(1, 2, 3); }, 0},
      {"fQuantile(-0.1, 2, 3)", [] { return fQuantile(-0.1, 2, 3); }, 605},
      {"gammaDensity(1, -1, 2)", [] { return gammaDensity(1, -1, 2); }, 603},
      {"gammaQuantile(1, 1, 2)", [] { return gammaQuantile(1, 1, 2); }, 0},
      {"tCdf(NA, 3)", [] { return tCdf(NA, 3, 0); }, 0},
      {"chiSquareUpperTail(2, NA)", [] { return chiSquareUpperTail(2, NA); }, 0},
      {"fDistUpperTail(NA, 1, 2)", [] { return fDistUpperTail(NA, 1, 2); }, 0},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Needed for each row: an error left by the previous one would itself turn the next result
    // into NA and hide its code.
    threadErrorClear();
    EXPECT_TRUE(isNA(c.call()));
    EXPECT_EQ(currentThreadErrorCode(), c.code);
  }
}

// The ratio a / s is returned through z, here -2.2 / 0.8 = -2.75. Kind 0 takes both tails, 1 the
// upper and 2 the lower. With scale 0 there is no ratio: z is NA, and the probability is 1 for an
// estimate of 0 and 0 otherwise.
TEST_F(SamplingDistributions, StudentTTestProbabilityByKind) {
  double z = 0.0;
  EXPECT_EQ(studentTTestProbability(0, 0, 5, z, 0), 1.0);
  EXPECT_TRUE(isNA(z));
  EXPECT_EQ(studentTTestProbability(1.5, 0, 5, z, 2), 0.0);
  const double a = -2.2;
  const double s = 0.8;
  EXPECT_EQ(studentTTestProbability(a, s, 9, z, 0), studentTTwoSidedProb(a / s, 9));
  EXPECT_EQ(z, a / s);
  EXPECT_NEAR(studentTTestProbability(a, s, 9, z, 1), 1 - tCdf(a / s, 9, 0), 1e-15);
  EXPECT_EQ(studentTTestProbability(a, s, 9, z, 2), tCdf(a / s, 9, 0));
  // An unknown kind gives a quiet NA here, whereas normalTestProbability sets 500 for it.
  EXPECT_TRUE(isNA(studentTTestProbability(a, s, 9, z, 3)));
  EXPECT_TRUE(isNA(studentTTestProbability(NA, s, 9, z, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an unknown kind gives NA without an error";
  // The negative scale comes last, because its 603 stays pending and would disturb the quiet cases
  // before it.
  EXPECT_TRUE(isNA(studentTTestProbability(a, -1, 9, z, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST_F(SamplingDistributions, ChiSquareDensityIsTheGammaDensityWithScaleTwo) {
  EXPECT_EQ(chiSquareDensity(0, 3), 0.0);
  // Outside the support the density is 0 and no error is raised, though chiSquareCdf refuses the
  // same argument with 603.
  EXPECT_EQ(chiSquareDensity(-1, 3), 0.0);
  // With two degrees of freedom the density is exp(-x / 2) / 2, so at 2 it is half of exp(-1).
  EXPECT_NEAR(chiSquareDensity(2, 2), 0.5 * std::exp(-1.0), 1e-16);
  EXPECT_TRUE(isNA(chiSquareDensity(NA, 2)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(chiSquareDensity(1, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

}  // namespace
}  // namespace tamrix
