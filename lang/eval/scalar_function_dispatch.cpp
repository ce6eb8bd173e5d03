#include "lang/eval/scalar_function_dispatch.h"

#include <cmath>
#include <string>
#include <string_view>

#include "lang/eval/function_support.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/parse_node.h"
#include "runtime/error_codes.h"
#include "runtime/math_errors.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/scalar_function_service.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/bessel.h"
#include "stats/distributions/beta_derivatives.h"
#include "stats/distributions/bivariate_normal.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/discrete_distributions.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/distributions/studentized_range.h"

namespace tamrix {
namespace {

constexpr int32_t kNegativeRoot = 111;

// The function numbers, taken from the keyword tables by word at compile
// time: the @-function table and, for the random-number procedures, the
// statement table.
using evalfn::fn;
using evalfn::st;

double unknownCode(int32_t code, bool fourArguments) {
  std::string detail =
      fourArguments ? "distribution " + std::to_string(code) : "distribution(" + std::to_string(code) + ")";
  threadErrorSetWithTexts(errorcode::kBadDistribution, vstring(), vstring(detail.c_str()));
  return NA;
}

double raise(int32_t code) {
  threadErrorSet(code);
  return NA;
}

// An argument the target takes as an integer (a derivative kind), truncated
// toward zero. A value outside the int range becomes 0, a kind no target
// knows, so the target reports it.
int32_t integerKind(double x) {
  const double t = std::trunc(x);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return 0;
  return static_cast<int32_t>(t);
}

double naturalLog(double x) {
  if (isNA(x)) return NA;
  if (!(x > 0)) return raise(errorcode::kLogOfNonPositive);
  return std::log(x);
}

double logOfBase(double x, double base) {
  if (isNA(x) && isNA(base)) return NA;
  if (!(x > 0)) return raise(errorcode::kLogOfNonPositive);
  if (!(base > 1)) {
    threadErrorSetWithTexts(errorcode::kInvalidArgument, vstring(), vstring("for base of logarithm"));
    return NA;
  }
  return std::log(x) / std::log(base);
}

double roundHalfAway(double x) {
  if (isNA(x)) return x;
  return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

}  // namespace

double evaluateNullaryFunction(int32_t code) {
  if (threadErrorPending()) return NA;
  switch (code) {
    case st("REXTREME"):
    case fn("@REXTREME"): return extremeValueRandom();
    case st("RLAPLACE"):
    case fn("@RLAPLACE"): return laplaceRandom();
    case st("RLOGISTIC"):
    case fn("@RLOGISTIC"): return logisticRandom();
    case st("NRND"):
    case fn("@NRND"): return currentRandomGenerator().nextNormal();
    case st("RND"):
    case fn("@RND"): return currentRandomGenerator().nextUniform();
    default: return unknownCode(code, false);
  }
}

double scalarFunctionOf(int32_t code, int32_t count, const double* a) {
  switch (count) {
    case 0: return evaluateNullaryFunction(code);
    case 1: return evaluateUnaryMathFunction(a[0], code);
    case 2: return scalarFunction2(a[0], a[1], code);
    case 3: return evaluateDistributionFunction(a[0], a[1], a[2], code);
    default: return evaluateFourArgumentFunction(a[0], a[1], a[2], a[3], code);
  }
}

double evaluateUnaryMathFunction(double x, int32_t code) {
  if (threadErrorPending()) return NA;
  switch (code) {
    case st("RCHISQ"):
    case fn("@RCHISQ"): return chiSquareRandom(x);
    case st("REXP"):
    case fn("@REXP"): return exponentialRandom(x);
    case st("RGED"):
    case fn("@RGED"): return gedRandom(x);
    case st("RPOISSON"):
    case fn("@RPOISSON"): return poissonRandom(x);
    case st("RNDINT"):
    case fn("@RNDINT"): return randomIntegerUpTo(x);
    case st("RTDIST"):
    case fn("@RTDIST"): return tRandom(x);
    case fn("@ABS"): return std::fabs(x);
    case fn("@ACOS"):
    case fn("@ASIN"):
      // NA fails the range test too and raises the error.
      if (!(x >= -1.0 && x <= 1.0)) return raise(errorcode::kArgumentOutOfRange);
      return code == fn("@ACOS") ? std::acos(x) : std::asin(x);
    case fn("@ATAN"): return checkedAtan(x);
    case fn("@CEIL"): return std::ceil(x);
    case fn("@COS"): return checkedCos(x);
    case fn("@CEXTREME"): return extremeValueCdf(x);
    case fn("@CLAPLACE"): return laplaceCdf(x);
    case fn("@CLOGISTIC"): return invLogit(x);  // "@LOGIT" is the same function
    case fn("@CNORM"): return normalCdf(x, 0);
    case fn("@DEXTREME"): return extremeValueDensity(x);
    case fn("@DIGAMMA"): return digamma(x);
    case fn("@DLAPLACE"): return laplaceDensity(x);
    case fn("@DLOGISTIC"): return logisticDensity(x);
    case fn("@DNORM"): return normalDensity(x);
    // erf is odd and erfc(-x) = 2 - erfc(x), as in compiled expressions.
    case fn("@ERF"): return errorFunctionByGamma(x);
    case fn("@ERFC"): return complementaryErrorFunctionByGamma(x);
    case fn("@EXP"): return checkedExp(x);
    case fn("@FACT"): return factorial(x);
    case fn("@FACTLOG"): return logFactorial(x);
    case fn("@FLOOR"): return std::floor(x);
    case fn("@GAMMA"): return gammaFunction(x);
    case fn("@GAMMALOG"): return logGamma(x);
    case fn("@GAMMADER"): return gammaDerivative(x);
    case fn("@LOG"): return naturalLog(x);
    case fn("@LOG10"): {
      // log10 is exact at the powers of ten, where ln x / ln 10 is not.
      const double ln = naturalLog(x);
      return isNA(ln) ? ln : std::log10(x);
    }
    case fn("@QEXTREME"): return cloglog(x);
    case fn("@QLAPLACE"): return laplaceQuantile(x);
    case fn("@QLOGISTIC"): return logit(x);
    case fn("@QNORM"): return normalQuantile(x);
    case fn("@ROUND"): return roundHalfAway(x);
    case fn("@SIN"): return checkedSin(x);
    case fn("@SQRT"):
      // NA fails the test too and raises the error.
      if (!(x >= 0)) return raise(kNegativeRoot);
      return std::sqrt(x);
    case fn("@TAN"): return checkedTan(x);
    case fn("@TRIGAMMA"): return trigamma(x);
    case kNegateNode: return isNA(x) ? x : -x;
    default: return unknownCode(code, false);
  }
}

double scalarFunction2(double a, double b, int32_t code) {
  if (threadErrorPending()) return NA;
  switch (code) {
    case st("RBETA"):
    case fn("@RBETA"): return betaRandom(a, b);
    case st("RBINOM"):
    case fn("@RBINOM"): return binomialRandom(a, b);
    case st("RFDIST"):
    case fn("@RFDIST"): return fRandom(a, b);
    case st("RGAMMA"):
    case fn("@RGAMMA"): return gammaRandom(a, b);
    case st("RLOGNORM"):
    case fn("@RLOGNORM"): return lognormalRandom(a, b);
    case st("RNEGBIN"):
    case fn("@RNEGBIN"): return negBinomialRandom(a, b);
    case st("RPARETO"):
    case fn("@RPARETO"): return paretoRandom(a, b);
    case st("RUNIF"):
    case fn("@RUNIF"): return uniformRandom(a, b);
    case st("RWEIB"):
    case fn("@RWEIB"): return weibullRandom(a, b);
    case fn("@BETA"): return betaFunction(a, b);
    case fn("@BETALOG"): return logBeta(a, b);
    case fn("@BINOM"): return binomialCoefficient(a, b);
    case fn("@BINOMLOG"): return logBinomialCoefficient(a, b);
    case fn("@CHISQ"): return chiSquareUpperTail(a, b);
    case fn("@CCHISQ"): return chiSquareCdf(a, b, 0);
    case fn("@CEXP"): return exponentialCdf(a, b);
    case fn("@CGED"): return gedCdf(a, b);
    case fn("@CPOISSON"): return poissonCdf(a, b);
    case fn("@CTDIST"): return tCdf(a, b, 0);
    case fn("@DCHISQ"): return chiSquareDensity(a, b);
    case fn("@DEXP"): return exponentialDensity(a, b);
    case fn("@DGED"): return gedDensity(a, b);
    case fn("@DLOGGED"): return gedLogDensity(a, b);
    case fn("@DPOISSON"): return poissonProbability(a, b);
    case fn("@DTDIST"): return tDensity(a, b);
    case fn("@GAMMAINC"): return incompleteGammaRatio(b, a);
    case fn("@GAMMAINCINV"): return inverseIncompleteGamma(b, a);
    case fn("@LOGX"): return logOfBase(a, b);
    case fn("@MOD"): return std::fmod(a, b);
    case fn("@EPOW"): return checkedPow(a, b);
    case fn("@QCHISQ"): return chiSquareQuantile(a, b);
    case fn("@QEXP"): return exponentialQuantile(a, b);
    case fn("@QGED"): return gedQuantile(a, b);
    case fn("@QPOISSON"): return poissonQuantile(a, b);
    case fn("@QTDIST"): return studentTQuantile(a, b);
    case fn("@TDIST"): return studentTTwoSidedProb(a, b);
    default: return unknownCode(code, false);
  }
}

double evaluateDistributionFunction(double a, double b, double c, int32_t code) {
  if (threadErrorPending()) return NA;
  switch (code) {
    // The order is the second argument.
    case fn("@BESSELI"): return besselValue(b, a, c, 'I');
    case fn("@BESSELK"): return besselValue(b, a, c, 'K');
    case fn("@BETADER"): return isNA(c) ? NA : betaFunctionDerivative(a, b, integerKind(c));
    case fn("@BETALOGDER"): return isNA(c) ? NA : betaLogDerivative(a, b, integerKind(c));
    case fn("@BETAINC"): return incompleteBetaRatio(a, b, c, 0);
    case fn("@BETAINCINV"): return inverseIncompleteBeta(a, b, c);
    case fn("@CBINOM"): return binomialCdf(a, b, c);
    case fn("@CBETA"): return betaCdf(a, b, c);
    case fn("@CBVNORM"): return bivariateNormalCdf(a, b, c);
    case fn("@DBVNORM"): return bivariateNormalDensity(a, b, c);
    // The lower tail itself: 1 minus the upper one loses it below 1e-16.
    case fn("@CFDIST"): return fDistCdf(a, b, c, 0);
    case fn("@CGAMMA"): return gammaCdf(a, b, c);
    case fn("@CLOGNORM"): return lognormalCdf(a, b, c);
    case fn("@CNEGBIN"): return negBinomialCdf(a, b, c);
    case fn("@CPARETO"): return paretoCdf(a, b, c);
    case fn("@CUNIF"): return uniformCdf(a, b, c);
    case fn("@CWEIB"): return weibullCdf(a, b, c);
    case fn("@DBETA"): return betaDensity(a, b, c);
    case fn("@DBINOM"): return binomialProbability(a, b, c);
    case fn("@DFDIST"): return fDensity(a, b, c);
    case fn("@DGAMMA"): return gammaDensity(a, b, c);
    case fn("@DLOGNORM"): return lognormalDensity(a, b, c);
    case fn("@DNEGBIN"): return negBinomialProbability(a, b, c);
    case fn("@DPARETO"): return paretoDensity(a, b, c);
    case fn("@DUNIF"): return uniformDensity(a, b, c);
    case fn("@DWEIB"): return weibullDensity(a, b, c);
    case fn("@FDIST"): return fDistUpperTail(a, b, c);
    case fn("@GAMMAINCDER"): return isNA(c) ? NA : incompleteGammaDerivative(b, a, integerKind(c));
    case fn("@QBETA"): return betaQuantile(a, b, c);
    case fn("@QBINOM"): return binomialQuantile(a, b, c);
    case fn("@QFDIST"): return fQuantile(a, b, c);
    case fn("@QGAMMA"): return gammaQuantile(a, b, c);
    case fn("@QLOGNORM"): return lognormalQuantile(a, b, c);
    case fn("@QNEGBIN"): return negBinomialQuantile(a, b, c);
    case fn("@QPARETO"): return paretoQuantile(a, b, c);
    case fn("@QUNIF"): return uniformQuantile(a, b, c);
    case fn("@QWEIB"): return weibullQuantile(a, b, c);
    default: return unknownCode(code, false);
  }
}

double evaluateFourArgumentFunction(double a, double b, double c, double d, int32_t code) {
  if (threadErrorPending()) return NA;
  switch (code) {
    case fn("@BETAINCDER"): return isNA(d) ? NA : betaDerivative(a, b, c, integerKind(d));
    // The last three arguments go in reverse order, with the lower tail:
    // (x, a, b, c) is studentizedRange(x, c, b, a).
    case fn("@CTUKEY"): return studentizedRangeCdf(a, d, c, b, 0);
    case fn("@QTUKEY"): return studentizedRangeQuantile(a, d, c, b, 0);
    default: return unknownCode(code, true);
  }
}

void installScalarFunctionDispatch() {
  static const ScalarFunctionService dispatch{evaluateNullaryFunction, evaluateUnaryMathFunction, scalarFunction2,
                                              evaluateDistributionFunction, evaluateFourArgumentFunction};
  (void)installScalarFunctionService(&dispatch);
}

}  // namespace tamrix
