/*
 * Computes single values for numeric and random opcodes, along with the arithmetic, rounding,
 * logical and logarithm helpers that work on plain doubles. Deterministic codes go through
 * numericFunction, which tries the annuity instructions, checks the code against isPlainNumeric,
 * returns the first NA argument and then dispatches on the argument count. Random codes go through
 * randomDraw instead, which does no NA check of its own. Both dispatchers wrap the library calls
 * in clean, so they share the calling thread's pending error with the helpers. Failures are
 * reported as an NA value plus that thread error, not by exceptions.
 */
#include "lang/rpn/rpn_functions.h"

#include <cmath>

#include "lang/rpn/annuity.h"
#include "lang/rpn/opcodes.h"
#include "runtime/error_codes.h"
#include "runtime/math_errors.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"
#include "stats/distributions/beta_derivatives.h"
#include "stats/distributions/bivariate_normal.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/discrete_distributions.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix::rpn {
namespace {

// The library functions return NA at once while an error is pending; an
// evaluation goes on past errors, so a pending error is set aside for the
// call and put back afterwards (the first error of the evaluation wins).
template <typename F>
double clean(F f) {
  // With nothing pending, an error that f raises stays on the thread for the caller to find.
  if (!threadErrorPending()) return f();
  // The return value is formed while this object is still alive, so f runs with no error pending
  // and the earlier one comes back only as the scope ends.
  SavedError saved;
  saved.takeFromThread();
  return f();
}

// Narrows a stack value, which is a double, to the integer argument that the derivative functions
// take.
int32_t toInt(double x) { return truncatedInt32(x); }

// Expects x to be already screened for NA, as numericFunction does. A code without a case gives NA
// and raises no error here, so a code newly admitted by isPlainNumeric needs its case in the
// function for its argument count.
double one(int32_t code, double x) {
  switch (code) {
    case 25058: return checkedLog(x);
    case 25059: return checkedSqrt(x);
    case 25060: return std::fabs(x);
    case 25061: return checkedExp(x);
    case 25062: return checkedSin(x);
    case 25063: return checkedCos(x);
    case 25071: return checkedAsin(x);
    case 25072: return checkedAcos(x);
    case 25073: return checkedTan(x);
    case 25074: return checkedAtan(x);
    case 25075: return std::floor(x);
    case 25076:
    case 25077: return std::ceil(x);
    case 25080: return roundHalfAway(x);
    case 25081:
    case 25086: return invLogit(x);
    case 25082: return divide(1.0, x);
    case 25083: return normalCdf(x, 0);
    case 25084: return normalDensity(x);
    case 25085: return normalQuantile(x);
    case 25087: return logisticDensity(x);
    case 25088: return logit(x);
    case 25089: return extremeValueCdf(x);
    case 25090: return extremeValueDensity(x);
    case 25091: return cloglog(x);
    case 25093: return laplaceCdf(x);
    case 25094: return laplaceDensity(x);
    case 25095: return laplaceQuantile(x);
    case 25096: return factorial(x);
    case 25097: return logFactorial(x);
    case 25098: return gammaFunction(x);
    case 25099: return logGamma(x);
    case 25100: return gammaDerivative(x);
    case 25101: return digamma(x);
    // erf is odd and erfc(-x) = 2 - erfc(x); the scalar @-function dispatch
    // calls the same two functions.
    case 25102: return errorFunctionByGamma(x);
    case 25103: return complementaryErrorFunctionByGamma(x);
    case 25104: return trigamma(x);
    // A non-positive number is a logarithm's fault, as @LOG and the scalar
    // @LOG10 report it, not an out-of-range argument.
    case 25110: return x > 0 ? checkedLog10(x) : numericLog(x);
    default: return NA;
  }
}

double two(int32_t code, double a, double b) {
  switch (code) {
    case 25191: return studentTTwoSidedProb(a, b);
    case 25192: return tDensity(a, b);
    case 25193: return tCdf(a, b, 0);
    case 25194: return studentTQuantile(a, b);
    case 25195: return chiSquareUpperTail(a, b);
    case 25196: return chiSquareCdf(a, b, 0);
    case 25197: return chiSquareDensity(a, b);
    case 25198: return chiSquareQuantile(a, b);
    case 25199: return poissonCdf(a, b);
    case 25200: return poissonProbability(a, b);
    case 25201: return poissonQuantile(a, b);
    case 25202: return binomialCoefficient(a, b);
    case 25203: return logBinomialCoefficient(a, b);
    case 25204: return betaFunction(a, b);
    case 25205: return logBeta(a, b);
    // The stack order is swapped here and in the next case: the second argument is passed first.
    // Code 25314 among the three-argument functions does the same.
    case 25206: return incompleteGammaRatio(b, a);
    case 25207: return inverseIncompleteGamma(b, a);
    // @MODULUS is @MOD, as in scalar expressions: the remainder takes the
    // sign of a.
    case 25209:
    // A zero divisor goes through divide to get its error and NA, because std::fmod would give a
    // NaN without setting the thread error. Otherwise -7 and 3 give -1, and 7 and -3 give 1.
    case 25210: return b == 0 ? divide(a, b) : std::fmod(a, b);
    case 25220: return exponentialCdf(a, b);
    case 25221: return exponentialDensity(a, b);
    case 25222: return exponentialQuantile(a, b);
    case 25224: return gedCdf(a, b);
    case 25225: return gedDensity(a, b);
    case 25226: return gedQuantile(a, b);
    case 25227: return gedLogDensity(a, b);
    default: return NA;
  }
}

double three(int32_t code, double a, double b, double c) {
  switch (code) {
    case 25291: return fDistUpperTail(a, b, c);
    case 25292: return fDensity(a, b, c);
    case 25293: return fDistCdf(a, b, c, 0);
    case 25294: return fQuantile(a, b, c);
    case 25295: return weibullCdf(a, b, c);
    case 25296: return weibullDensity(a, b, c);
    case 25297: return weibullQuantile(a, b, c);
    case 25298: return binomialCdf(a, b, c);
    case 25299: return binomialProbability(a, b, c);
    case 25300: return binomialQuantile(a, b, c);
    case 25301: return negBinomialCdf(a, b, c);
    case 25302: return negBinomialProbability(a, b, c);
    case 25303: return negBinomialQuantile(a, b, c);
    case 25304: return lognormalCdf(a, b, c);
    case 25305: return lognormalDensity(a, b, c);
    case 25306: return lognormalQuantile(a, b, c);
    case 25307: return betaFunctionDerivative(a, b, toInt(c));
    case 25308: return incompleteBetaRatio(a, b, c, 0);
    case 25309: return inverseIncompleteBeta(a, b, c);
    case 25310: return betaLogDerivative(a, b, toInt(c));
    case 25311: return betaDensity(a, b, c);
    case 25312: return betaCdf(a, b, c);
    case 25313: return betaQuantile(a, b, c);
    case 25314: return incompleteGammaDerivative(b, a, toInt(c));
    case 25315: return gammaDensity(a, b, c);
    case 25316: return gammaCdf(a, b, c);
    case 25317: return gammaQuantile(a, b, c);
    case 25321: return uniformDensity(a, b, c);
    case 25322: return uniformCdf(a, b, c);
    case 25323: return uniformQuantile(a, b, c);
    case 25324: return paretoCdf(a, b, c);
    case 25325: return paretoDensity(a, b, c);
    case 25326: return paretoQuantile(a, b, c);
    case 25335: return bivariateNormalCdf(a, b, c);
    case 25336: return bivariateNormalDensity(a, b, c);
    default: return NA;
  }
}

// Lists the codes that one, two, three or the four-argument call in numericFunction can compute.
// The gaps matter: 25105 to 25109, 25211 to 25219 and 25223 are random draws that belong to
// randomDraw, and accepting them here would turn them into silent NAs.
bool isPlainNumeric(int32_t code) {
  return code == 25060 || (code >= 25058 && code <= 25063) || (code >= 25071 && code <= 25077) ||
         (code >= 25080 && code <= 25104 && code != 25092) || code == 25110 ||
         (code >= 25191 && code <= 25207) || code == 25209 || code == 25210 ||
         (code >= 25220 && code <= 25227 && code != 25223) || (code >= 25291 && code <= 25317) ||
         (code >= 25321 && code <= 25326) || code == 25335 || code == 25336 || code == 25355;
}

}  // namespace

double divide(double a, double b) {
  // When both operands are NA the left one is returned. The divisor is examined first, so NA
  // divided by 0 still counts as a division by zero.
  if (isNA(b)) return isNA(a) ? a : b;
  if (b == 0) {
    // An error that is already pending is kept, so the first fault is the one reported; the result
    // is NA either way.
    if (!threadErrorPending()) threadErrorSet(errorcode::kDivisionByZero);
    return NA;
  }
  return a / b;
}

double roundHalfAway(double x) {
  if (isNA(x)) return x;
  // Halves move away from zero: 2.5 becomes floor(3.0) = 3 and -2.5 becomes ceil(-3.0) = -3.
  return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

// Three-valued logic: a known 0 decides the result whatever the other side is, so 0 and NA give 0,
// while 1 and NA give NA.
double logicalAnd(double a, double b) {
  if ((!isNA(a) && a == 0) || (!isNA(b) && b == 0)) return 0.0;
  if (isNA(a) || isNA(b)) return NA;
  return 1.0;
}

double logicalOr(double a, double b) {
  // The NA tests are needed because NA compares unequal to 0 and would otherwise count as true. 1
  // or NA gives 1; 0 or NA gives NA.
  if ((!isNA(a) && a != 0) || (!isNA(b) && b != 0)) return 1.0;
  if (isNA(a) || isNA(b)) return NA;
  return 0.0;
}

double logOfBase(double x, double base) {
  if (isNA(x)) return x;
  if (isNA(base)) return base;
  if (x <= 0) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kLogOfNonPositive);
    return NA;
  }
  // Bases of 1 or less are refused, which also keeps the divisor below positive. The negated
  // comparison catches a NaN base too.
  if (!(base > 1)) {
    if (!threadErrorPending())
      threadErrorSetWithTexts(errorcode::kInvalidArgument, vstring(), vstring("for base of logarithm"));
    return NA;
  }
  return std::log(x) / std::log(base);
}

// Accepts bases between 0 and 1, unlike logOfBase: 8 to base 0.5 gives -3. Base 1 has logarithm 0,
// so divide reports a division by zero; a non-positive x or base is an illegal function call.
double logOfBaseInfix(double x, double base) {
  if (isNA(x)) return x;
  if (isNA(base)) return base;
  if (x > 0 && base > 0) return divide(std::log(x), std::log(base));
  if (!threadErrorPending()) threadErrorSet(errorcode::kIllegalFunctionCall);
  return NA;
}

double numericLog(double x) {
  if (isNA(x)) return x;
  return checkedLog(x);
}

double power(double x, double y) {
  // Testing for NA first makes NA to the power 0 stay NA, where the C library's pow gives 1 for a
  // NaN base.
  if (isNA(x)) return x;
  if (isNA(y)) return y;
  return checkedPow(x, y);
}

// Returns whether the code was handled; false means it is neither an annuity instruction nor a
// plain numeric code. args must hold as many values as the code takes, first argument at index 0.
bool numericFunction(int32_t code, const double* args, double& result) {
  // Runs before the NA loop, so the annuity instructions receive their arguments unscreened.
  if (annuityInstruction(code, args, result)) return true;
  if (!isPlainNumeric(code)) return false;
  const int32_t n = stackArgumentCount(code);
  for (int32_t i = 0; i < n; ++i) {
    // The first NA in argument order becomes the result, and no library function is called.
    if (isNA(args[i])) {
      result = args[i];
      return true;
    }
  }
  result = clean([&] {
    // The only four-argument code is taken out before the switch, whose default passes on just
    // three.
    if (code == 25355) return betaDerivative(args[0], args[1], args[2], toInt(args[3]));
    switch (n) {
      case 1: return one(code, args[0]);
      case 2: return two(code, args[0], args[1]);
      default: return three(code, args[0], args[1], args[2]);
    }
  });
  return true;
}

// The first five codes never read a; 25105 to 25109 read one parameter and the remaining ones two,
// so the caller must supply that many. An unlisted code gives NA without raising an error.
double randomDraw(int32_t code, const double* a) {
  return clean([&] {
    switch (code) {
      case op::kRnd: return currentRandomGenerator().nextUniform();
      case op::kNRnd: return currentRandomGenerator().nextNormal();
      case op::kRExtreme: return extremeValueRandom();
      case op::kRLogistic: return logisticRandom();
      case op::kRLaplace: return laplaceRandom();
      case 25105: return tRandom(a[0]);
      case 25106: return exponentialRandom(a[0]);
      case 25107: return poissonRandom(a[0]);
      case 25108: return chiSquareRandom(a[0]);
      case 25109: return gedRandom(a[0]);
      case 25211: return fRandom(a[0], a[1]);
      case 25212: return betaRandom(a[0], a[1]);
      case 25213: return gammaRandom(a[0], a[1]);
      case 25214: return weibullRandom(a[0], a[1]);
      case 25215: return binomialRandom(a[0], a[1]);
      case 25216: return negBinomialRandom(a[0], a[1]);
      case 25217: return lognormalRandom(a[0], a[1]);
      case 25218: return cauchyRandom(a[0], a[1]);
      case 25219: return paretoRandom(a[0], a[1]);
      case 25223: return uniformRandom(a[0], a[1]);
      default: return NA;
    }
  });
}

}  // namespace tamrix::rpn
