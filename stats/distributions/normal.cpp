#include "stats/distributions/normal.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


constexpr double kInvSqrt2 = 0.70710678118654752440;
constexpr double kInvSqrt2Pi = 0.3989422804014327;
constexpr double kInvPi = 0.3183098861837907;

void raiseUnlessPending(int32_t code) {
  if (!threadErrorPending()) threadErrorSet(code);
}

double polynomial(const double* c, int n, double x) {
  double r = c[n - 1];
  for (int i = n - 2; i >= 0; --i) r = r * x + c[i];
  return r;
}

// exp(-y*y) without the rounding of y*y reaching the result: y*y is split
// exactly into hi + lo (Dekker's product of the halves of y), and
// exp(-hi - lo) = exp(-hi)*(1 - lo) to far below a rounding, since |lo| is
// at most half an ulp of hi.
double expMinusSquare(double y) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double t = kSplitter * y;
  const double yHigh = t - (t - y);
  const double yLow = y - yHigh;
  const double hi = y * y;
  const double lo = ((yHigh * yHigh - hi) + 2.0 * yHigh * yLow) + yLow * yLow;
  return std::exp(-hi) * (1.0 - lo);
}

// a when `first` holds, else b, by masking their bits: no branch to
// mispredict where the condition varies from call to call.
inline double choose(bool first, double a, double b) {
  const uint64_t mask = -static_cast<uint64_t>(first);
  return std::bit_cast<double>((std::bit_cast<uint64_t>(a) & mask) | (std::bit_cast<uint64_t>(b) & ~mask));
}

double erfcOfPresent(double x);

}  // namespace

int32_t isEitherNA(const double& x, const double& y) { return (isNA(x) || isNA(y)) ? 1 : 0; }

int32_t checkArgPositive(double x) {
  if (isNA(x)) return 1;
  if (x > 0) return 0;
  raiseUnlessPending(errorcode::kPositiveArgument);
  return 1;
}

int32_t checkArgNonNegative(double x, int32_t requireInteger) {
  if (isNA(x)) return 1;
  if (x < 0) {
    raiseUnlessPending(errorcode::kPositiveArgument);
    return 1;
  }
  if (requireInteger != 0 && std::floor(x) != std::ceil(x)) {
    threadErrorSet(errorcode::kIntegerExpected);
    return 1;
  }
  return 0;
}

int32_t checkArgProbability(double p) {
  if (isNA(p)) return 1;
  if (p >= 0 && p <= 1) return 0;
  raiseUnlessPending(errorcode::kNotProbability);
  return 1;
}

double log1p(double x) {
  if (threadErrorPending()) return NA;
  static constexpr double p1 = -0.129418923021993e+01;
  static constexpr double p2 = 0.405303492862024e+00;
  static constexpr double p3 = -0.178874546012214e-01;
  static constexpr double q1 = -0.162752256355323e+01;
  static constexpr double q2 = 0.747811014037616e+00;
  static constexpr double q3 = -0.845104217945565e-01;
  if (isNA(x)) return NA;
  if (std::fabs(x) > 0.375) {
    const double r = std::log(1.0 + x);
    return isNA(r) ? NA : r;
  }
  const double t = x / (x + 2.0);
  const double t2 = t * t;
  const double w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1.0) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1.0);
  return 2.0 * t * w;
}

double complementaryErrorFunction(double x) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  return erfcOfPresent(x);
}

namespace {

// Cody's rational approximations of erfc on three ranges; x is not NA.
double erfcOfPresent(double x) {
  static constexpr double a[5] = {3.16112374387056560e00, 1.13864154151050156e02, 3.77485237685302021e02,
                                  3.20937758913846947e03, 1.85777706184603153e-1};
  static constexpr double b[4] = {2.36012909523441209e01, 2.44024637934444173e02, 1.28261652607737228e03,
                                  2.84423683343917062e03};
  static constexpr double c[9] = {5.64188496988670089e-1, 8.88314979438837594e00, 6.61191906371416295e01,
                                  2.98635138197400131e02, 8.81952221241769090e02, 1.71204761263407058e03,
                                  2.05107837782607147e03, 1.23033935479799725e03, 2.15311535474403846e-8};
  static constexpr double d[8] = {1.57449261107098347e01, 1.17693950891312499e02, 5.37181101862009858e02,
                                  1.62138957456669019e03, 3.29079923573345963e03, 4.36261909014324716e03,
                                  3.43936767414372164e03, 1.23033935480374942e03};
  static constexpr double p[6] = {3.05326634961232344e-1, 3.60344899949804439e-1, 1.25781726111229246e-1,
                                  1.60837851487422766e-2, 6.58749161529837803e-4, 1.63153871373020978e-2};
  static constexpr double q[5] = {2.56852019228982242e00, 1.87295284992346725e00, 5.27905102951428412e-1,
                                  6.05183413124413191e-2, 2.33520497626869185e-3};
  const double y = std::fabs(x);
  if (y <= 0.46875) {
    const double ysq = y > 1.11e-16 ? y * y : 0.0;
    const double num = (((a[4] * ysq + a[0]) * ysq + a[1]) * ysq + a[2]) * ysq + a[3];
    const double den = (((ysq + b[0]) * ysq + b[1]) * ysq + b[2]) * ysq + b[3];
    return 1.0 - x * num / den;
  }
  // Beyond the first range both remaining forms are computed and one is
  // kept, without a branch: which of them applies varies from call to call
  // as arguments do, and a mispredicted branch costs more than the other
  // form. Each form is evaluated where it does not apply too, harmlessly
  // (even an infinite or NaN value there is only discarded).
  //
  // Up to 4: the two polynomials of degree 8 by Estrin's scheme: pairs,
  // then powers y^2, y^4 and y^8, a short dependency chain instead of
  // Horner's nine steps; every term is positive, so no rounding grows.
  const double y2 = y * y;
  const double y4 = y2 * y2;
  const double num = ((c[6] * y + c[7]) + y2 * (c[4] * y + c[5])) +
                     y4 * ((c[2] * y + c[3]) + y2 * (c[0] * y + c[1])) + (y4 * y4) * c[8];
  const double den = ((d[6] * y + d[7]) + y2 * (d[4] * y + d[5])) +
                     y4 * ((d[2] * y + d[3]) + y2 * (d[0] * y + d[1])) + y4 * y4;
  // Beyond 4: the asymptotic form in 1/y^2.
  const double ysq = 1.0 / (y * y);
  const double z2 = ysq * ysq;
  const double z4 = z2 * z2;
  const double tailNum = ((p[3] * ysq + p[4]) + z2 * (p[1] * ysq + p[2])) + z4 * (p[5] * ysq + p[0]);
  const double tailDen = ((q[3] * ysq + q[4]) + z2 * (q[1] * ysq + q[2])) + z4 * (ysq + q[0]);
  // One division serves both forms: the operands of the form that applies
  // are chosen first (the same quotients as dividing in each form).
  const bool middleForm = y <= 4.0;
  const double ratio = choose(middleForm, num, ysq * tailNum) / choose(middleForm, den, tailDen);
  const double tail = (1.0 / std::sqrt(M_PI) - ratio) / y;
  double r = choose(middleForm, ratio, tail) * expMinusSquare(y);
  r = choose(y <= 30.0, r, 0.0);
  return choose(x < -0.46875, 2.0 - r, r);
}

}  // namespace

double normalDensity(double x) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  const double e = -x * x / 2.0;
  return e > -708.0 ? std::exp(e) * kInvSqrt2Pi : 0.0;
}

double normalDensityDerivative(double x) {
  const double f = normalDensity(x);
  return isNA(f) ? NA : -x * f;
}

double normalDensitySecondDerivative(double x) {
  const double f = normalDensity(x);
  if (isNA(f)) return NA;
  return -(x * (-x * f) + f);
}

double normalCdf(double x, int32_t upper) {
  if (threadErrorPending()) return NA;
  if (isNA(x)) return NA;
  const double t = x * kInvSqrt2;
  return 0.5 * erfcOfPresent(upper != 0 ? t : -t);
}

double normalUpperTail(double x) { return normalCdf(x, 1); }

double normalQuantile(double p) {
  if (threadErrorPending()) return NA;
  static constexpr double a[8] = {
      3.3871328727963666080e0,  1.3314166789178437745e+2, 1.9715909503065514427e+3, 1.3731693765509461125e+4,
      4.5921953931549871457e+4, 6.7265770927008700853e+4, 3.3430575583588128105e+4, 2.5090809287301226727e+3};
  static constexpr double b[8] = {1.0,
                                  4.2313330701600911252e+1,
                                  6.8718700749205790830e+2,
                                  5.3941960214247511077e+3,
                                  2.1213794301586595867e+4,
                                  3.9307895800092710610e+4,
                                  2.8729085735721942674e+4,
                                  5.2264952788528545610e+3};
  static constexpr double c[8] = {1.42343711074968357734e0,  4.63033784615654529590e0,
                                  5.76949722146069140550e0,  3.64784832476320460504e0,
                                  1.27045825245236838258e0,  2.41780725177450611770e-1,
                                  2.27238449892691845833e-2, 7.74545014278341407640e-4};
  static constexpr double d[8] = {1.0,
                                  2.05319162663775882187e0,
                                  1.67638483018380384940e0,
                                  6.89767334985100004550e-1,
                                  1.48103976427480074590e-1,
                                  1.51986665636164571966e-2,
                                  5.47593808499534494600e-4,
                                  1.05075007164441684324e-9};
  static constexpr double e[8] = {6.65790464350110377720e0,  5.46378491116411436990e0,
                                  1.78482653991729133580e0,  2.96560571828504891230e-1,
                                  2.65321895265761230930e-2, 1.24266094738807843860e-3,
                                  2.71155556874348757815e-5, 2.01033439929228813265e-7};
  static constexpr double f[8] = {1.0,
                                  5.99832206555887937690e-1,
                                  1.36929880922735805310e-1,
                                  1.48753612908506148525e-2,
                                  7.86869131145613259100e-4,
                                  1.84631831751005468180e-5,
                                  1.42151175831644588870e-7,
                                  2.04426310338993978564e-15};
  if (checkArgProbability(p) != 0) return NA;
  if (p == 0.0 || p == 1.0) return NA;
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * polynomial(a, 8, r) / polynomial(b, 8, r);
  }
  double r = q < 0 ? p : 1.0 - p;
  r = std::sqrt(-std::log(r));
  double result;
  if (r <= 5.0) {
    r -= 1.6;
    result = polynomial(c, 8, r) / polynomial(d, 8, r);
  } else {
    r -= 5.0;
    result = polynomial(e, 8, r) / polynomial(f, 8, r);
  }
  return q < 0 ? -result : result;
}

double bivariateNormalDensity(double x, double y, double rho) {
  if (threadErrorPending()) return NA;
  if (isNA(x) || isNA(y) || isNA(rho)) return NA;
  if (rho <= -1.0 || rho >= 1.0) return NA;
  const double h = 1.0 - rho * rho;
  return std::exp(-0.5 * (x * x + y * y - 2.0 * rho * x * y) / h) * (0.5 * kInvPi) / std::sqrt(h);
}

double normalTestProbability(double a, double s, double& z, int32_t kind) {
  z = NA;
  if (threadErrorPending() || isNA(a)) return NA;
  if (checkArgNonNegative(s, 0) != 0) return NA;
  if (!(s > 0)) return a == 0 ? 1.0 : 0.0;
  z = a / s;
  switch (kind) {
    case 0: return 2.0 * normalCdf(-std::fabs(z), 0);
    case 1: return normalUpperTail(z);
    case 2: return normalCdf(z, 0);
    default: threadErrorSet(errorcode::kInternal); return NA;
  }
}

}  // namespace tamrix
