/*
 * Computes the conditional variance of the ARCH family and what rests on it: the log likelihood,
 * analytic first and second derivatives and the variance forecast. archLayout gives each estimated
 * coefficient a position in the vector b, with -1 for one that is absent or derived, and the other
 * functions read b through that layout. archEvaluate forms the residuals, smooths them back to a
 * presample variance, loads a Recursion through setUp and walks it over the sample in time order,
 * since each variance needs the earlier ones. The ArchPass it fills feeds archAnalyticScores,
 * archAnalyticHessian and archForecast, so it has to come from the same model, layout and
 * coefficients.
 */
#include "estimation/arch/arch_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "estimation/system/arch/obs_evaluators.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"

namespace tamrix {

namespace {

constexpr int32_t kMissingObservationsError = 830;
// An observation whose variance exceeds this counts as invalid even though the number is still
// finite.
constexpr double kHugeVariance = 1e150;

// An index outside the vector gives -1, the same answer as a coefficient that is absent, so
// callers need a single test.
int32_t at(const std::vector<int32_t>& v, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(v.size()) ? v[static_cast<size_t>(i)] : -1;
}

// A position of -1 reads as a zero coefficient. The upper end is not checked, so positions must
// come from the layout that b was sized for.
double coef(const std::vector<double>& b, int32_t i) { return i >= 0 ? b[static_cast<size_t>(i)] : 0.0; }

// The coefficient of lag i (from 1), 0 where the lag has none.
double lagCoef(const std::vector<double>& v, int32_t i) {
  return i >= 1 && i <= static_cast<int32_t>(v.size()) ? v[static_cast<size_t>(i - 1)] : 0.0;
}

// What a lag contributes: the presample, the data, or (forecasting) the
// expectation at the variance of that lag.
enum class LagKind { kPresample, kActual, kExpected };
// A default value is a presample lag. Its e, h and q are then unset, and the recursion puts its
// own presample variance in their place or drops the term.
struct LagValue {
  LagKind kind = LagKind::kPresample;
  double e = 0.0;
  double h = 0.0;
  double q = 0.0;
};

// The coefficients and constants of one evaluation.
struct Recursion {
  // Model and layout are held by reference and must outlive the recursion.
  const ArchModel& model;
  const ArchLayout& layout;
  std::vector<double> alpha, gamma, theta, beta, rho, phi;
  double omega = 0.0;
  double presample = 0.0;
  // setUp fills absMoment for EGARCH only, and halfPower and delta for PARCH only; the other
  // variants do not read them.
  double absMoment = 0.0;
  double halfPower = 0.0;
  double delta = 2.0;
  // Forecasts take the presample threshold term as its expectation and
  // EGARCH's |z| as the normal one.
  bool forecasting = false;

  Recursion(const ArchModel& m, const ArchLayout& l) : model(m), layout(l) {}

  // The blocks may differ in length, as when EGARCH has more asymmetric than ARCH lags. The
  // longest one sets the loop, and lagCoef supplies zero past the end of the shorter ones.
  int32_t lags() const { return static_cast<int32_t>(std::max({alpha.size(), gamma.size(), theta.size()})); }

  // h_t from the lags (lag(i) for i = 1 ...) and the regressor terms x; the
  // permanent component into qOut.
  template <typename LagFn>
  double variance(LagFn lag, double x, double permanentTerms, double& qOut) const {
    const int32_t variant = model.options.variant;
    const int32_t p = static_cast<int32_t>(beta.size());
    double h = 0.0;
    if (variant == kArchVariantGarch || variant == kArchVariantNgarch) {
      h = omega;
      for (int32_t i = 1; i <= lags(); ++i) {
        const LagValue v = lag(i);
        const double a = lagCoef(alpha, i);
        const double th = lagCoef(theta, i);
        const double g = lagCoef(gamma, i);
        if (v.kind == LagKind::kActual) {
          // The asymmetry shifts the residual by theta standard deviations before squaring: e =
          // -1, h = 4 and theta = 0.5 give d = -2, so the lag adds 4a. With theta zero no root of
          // h is taken.
          const double d = th != 0.0 ? v.e - th * std::sqrt(v.h) : v.e;
          h += a * d * d;
          if (v.e < 0.0) h += g * v.e * v.e;
        } else {
          const double s2 = v.kind == LagKind::kPresample ? presample : v.h;
          // The expectation of the shifted square: e has mean zero and variance s2, so the cross
          // term drops out and (1 + theta^2) s2 remains.
          h += a * (1.0 + th * th) * s2;
          // For a symmetric distribution half of the expected square lies on the negative side.
          // Within the estimation sample a presample lag adds no threshold term.
          if (v.kind == LagKind::kExpected || forecasting) h += 0.5 * g * s2;
        }
      }
      for (int32_t j = 1; j <= p; ++j) {
        const LagValue v = lag(j);
        h += beta[static_cast<size_t>(j - 1)] * (v.kind == LagKind::kPresample ? presample : v.h);
      }
      return h + x;
    }
    if (variant == kArchVariantEgarch) {
      // The recursion runs in the log of the variance, so the result is positive whatever the
      // signs of the coefficients. The regressor terms therefore go inside the exponential.
      double logh = omega;
      const double normalAbs = std::sqrt(2.0 / std::numbers::pi);
      for (int32_t i = 1; i <= lags(); ++i) {
        const LagValue v = lag(i);
        double absZ = forecasting ? normalAbs : absMoment;
        // z stays zero for a lag without a residual, because its expectation is zero; the gamma
        // term then vanishes and only the |z| term is left.
        double z = 0.0;
        if (v.kind == LagKind::kActual) {
          z = v.e / std::sqrt(v.h);
          absZ = std::fabs(z);
        } else if (v.kind == LagKind::kExpected) {
          absZ = normalAbs;
        }
        logh += lagCoef(alpha, i) * absZ + lagCoef(gamma, i) * z;
      }
      for (int32_t j = 1; j <= p; ++j) {
        const LagValue v = lag(j);
        logh += beta[static_cast<size_t>(j - 1)] * std::log(v.kind == LagKind::kPresample ? presample : v.h);
      }
      return std::exp(logh + x);
    }
    if (variant == kArchVariantParch) {
      // hd is the standard deviation raised to delta, not a variance. Lagged variances enter as
      // h^(delta/2), and the sum is turned back into a variance at the end.
      double hd = omega;
      for (int32_t i = 1; i <= lags(); ++i) {
        const LagValue v = lag(i);
        const double g = lagCoef(gamma, i);
        const bool withGamma = i <= static_cast<int32_t>(layout.gamma.size()) && at(layout.gamma, i - 1) >= 0;
        if (v.kind == LagKind::kActual) {
          hd += lagCoef(alpha, i) * std::pow(std::fabs(v.e) - g * v.e, delta);
        } else {
          const double s = std::pow(v.kind == LagKind::kPresample ? presample : v.h, delta / 2.0);
          // A positive residual enters as (1 - g)|e| and a negative one as (1 + g)|e|, each side
          // carrying half of the absolute moment. At g = 0 the bracket is 2, which is what the
          // branch without a gamma uses.
          const double moment = withGamma ? halfPower * (std::pow(1.0 + g, delta) + std::pow(1.0 - g, delta))
                                          : 2.0 * halfPower;
          hd += lagCoef(alpha, i) * s * moment;
        }
      }
      for (int32_t j = 1; j <= p; ++j) {
        const LagValue v = lag(j);
        hd += beta[static_cast<size_t>(j - 1)] * std::pow(v.kind == LagKind::kPresample ? presample : v.h, delta / 2.0);
      }
      hd += x;
      // A negative sum has no real root of this order, so the variance is missing and archEvaluate
      // marks the observation invalid.
      return hd < 0.0 ? NA : std::pow(hd, 2.0 / delta);
    }
    // The component model.
    double q = omega;
    // The permanent component moves around omega: rho multiplies the lag's distance from omega,
    // not its level.
    for (int32_t i = 1; i <= static_cast<int32_t>(rho.size()); ++i) {
      const LagValue v = lag(i);
      q += rho[static_cast<size_t>(i - 1)] * ((v.kind == LagKind::kPresample ? presample : v.q) - omega);
    }
    for (int32_t j = 1; j <= static_cast<int32_t>(phi.size()); ++j) {
      const LagValue v = lag(j);
      // The shock e^2 - h has expectation zero, so presample and forecast lags contribute nothing
      // here.
      if (v.kind == LagKind::kActual) q += phi[static_cast<size_t>(j - 1)] * (v.e * v.e - v.h);
    }
    q += permanentTerms;
    h = q;
    for (int32_t i = 1; i <= lags(); ++i) {
      const LagValue v = lag(i);
      const double a = lagCoef(alpha, i);
      const double g = lagCoef(gamma, i);
      // The transitory part works on distances from the permanent component. Before the sample
      // both equal the presample variance, so those lags add nothing; for an expected lag e^2 is
      // replaced by h, with half the threshold effect.
      if (v.kind == LagKind::kActual) {
        const double d = v.e * v.e - v.q;
        h += a * d;
        if (v.e < 0.0) h += g * d;
      } else if (v.kind == LagKind::kExpected) {
        h += (a + 0.5 * g) * (v.h - v.q);
      }
    }
    for (int32_t j = 1; j <= p; ++j) {
      const LagValue v = lag(j);
      if (v.kind != LagKind::kPresample) h += beta[static_cast<size_t>(j - 1)] * (v.h - v.q);
    }
    // Only the component model reaches this line; for the other variants qOut keeps the value the
    // caller gave it.
    qOut = q;
    return h + x;
  }
};

// Absent positions become zeros instead of being skipped, so element i - 1 still belongs to lag i.
std::vector<double> values(const std::vector<double>& b, const std::vector<int32_t>& positions) {
  std::vector<double> out;
  out.reserve(positions.size());
  for (const int32_t i : positions) out.push_back(coef(b, i));
  return out;
}

// The coefficients of the pass into the recursion; false when the
// distribution moments are out of range (an invalid evaluation).
bool setUp(Recursion& r, const std::vector<double>& b, bool tangentGammas, double sigma2Hat) {
  const ArchModel& m = r.model;
  const ArchLayout& l = r.layout;
  const ArchOptionSettings& o = m.options;
  r.alpha = values(b, l.alpha);
  r.gamma = values(b, l.gamma);
  r.theta = values(b, l.theta);
  r.beta = values(b, l.beta);
  r.rho = values(b, l.rho);
  r.phi = values(b, l.phi);
  r.omega = coef(b, l.omega);
  // Here b holds tangents of the gammas. The map takes any real number into (-1, 1), so 1 becomes
  // 0.5, and both 1 + g and 1 - g stay positive under the power in the recursion.
  if (o.variant == kArchVariantParch && tangentGammas) {
    for (double& g : r.gamma) g = std::atan(g) * 2.0 / std::numbers::pi;
  }
  // The derived coefficients have no position in b. With alpha 0.1, beta 0.8 and a residual
  // variance of 2, targeting gives omega = 0.1 * 2 = 0.2. In the integrated model the last beta
  // was read as zero, so s leaves it out and 1 - s makes the sum one; this needs at least one
  // GARCH lag. Integration is applied last and sets omega to zero even with targeting.
  if (o.variant == kArchVariantGarch && (o.integrated || o.varianceTargeting)) {
    double s = 0.0;
    for (const double a : r.alpha) s += a;
    for (const double v : r.beta) s += v;
    if (o.varianceTargeting) r.omega = (1.0 - s) * sigma2Hat;
    if (o.integrated) {
      r.omega = 0.0;
      r.beta.back() = 1.0 - s;
    }
  }
  const double d = archDistributionParameter(m, l, b);
  if (o.variant == kArchVariantEgarch) return archAbsoluteMoment(m.distribution, d, r.absMoment);
  if (o.variant == kArchVariantParch) {
    r.delta = archPower(m, l, b);
    return archHalfPowerMoment(m.distribution, r.delta, d, r.halfPower);
  }
  return true;
}

// Row t counts from the start of the series passed in: the sample in archEvaluate, the first
// forecast period in archForecast. A series too short to reach t adds nothing.
double dot(const std::vector<double>& b, const std::vector<int32_t>& positions,
           const std::vector<std::vector<double>>& x, size_t t) {
  double s = 0.0;
  for (size_t k = 0; k < positions.size() && k < x.size(); ++k) {
    if (t < x[k].size()) s += b[static_cast<size_t>(positions[k])] * x[k][t];
  }
  return s;
}

// The ARCH-M regressor at the variance h (the floor where h falls below).
double inMeanValue(int32_t kind, double h, double floor) {
  if (isNA(h)) return NA;
  if (h < floor) return floor;
  return kind == 1 ? std::sqrt(h) : kind == 2 ? h : std::log(h);
}

// The ARCH-M series g through the mean's ARMA filters at t, given the
// filtered values f before t; g before the sample is at `before`.
double filteredAt(const ArchData& d, const std::vector<double>& g, const std::vector<double>& f, double before,
                  size_t t) {
  // meanAr includes its lag zero term, whereas lag zero of meanMa is taken as one and skipped.
  // With meanAr {1, -0.5} and no MA terms the result is g[t] - 0.5 g[t-1]. Filtered values before
  // the sample count as zero.
  double v = 0.0;
  for (size_t l = 0; l < d.meanAr.size(); ++l) v += d.meanAr[l] * (t >= l ? g[t - l] : before);
  for (size_t l = 1; l < d.meanMa.size(); ++l) {
    if (t >= l) v -= d.meanMa[l] * f[t - l];
  }
  return v;
}

}  // namespace

// Positions are handed out by one running counter, so the order of the blocks below is the order
// of the coefficients in b. A GARCH(1,1) with one mean coefficient and normal errors gets omega 1,
// alpha 2, beta 3 and a count of 4. Moving a block changes the meaning of every coefficient vector
// built on the layout.
ArchLayout archLayout(const ArchModel& model) {
  const ArchOptionSettings& o = model.options;
  ArchLayout l;
  int32_t next = model.meanCount;
  const int32_t q = o.archOrder;
  const int32_t p = o.garchOrder;
  const int32_t v = o.variant;
  // setUp derives omega in these two cases, so it takes no position.
  const bool omegaEstimated = !(v == kArchVariantGarch && (o.integrated || o.varianceTargeting));
  if (omegaEstimated) l.omega = next++;
  // Interleaves the two kinds by lag. Two ARCH lags and one threshold lag give alpha 1, gamma 1,
  // alpha 2 in consecutive positions, and -1 for the missing second gamma, which keeps both
  // vectors the same length.
  auto lagBlock = [&](int32_t lags, int32_t second, std::vector<int32_t>* secondOut, bool thetaFirst) {
    for (int32_t i = 1; i <= lags; ++i) {
      l.alpha.push_back(i <= q ? next++ : -1);
      if (thetaFirst) l.theta.push_back(i <= second ? next++ : -1);
      if (secondOut != nullptr) secondOut->push_back(i <= second ? next++ : -1);
    }
  };
  if (v == kArchVariantComponent) {
    for (int32_t i = 0; i < q; ++i) l.rho.push_back(next++);
    for (int32_t j = 0; j < p; ++j) l.phi.push_back(next++);
    for (int32_t k = 0; k < model.permanentRegressors; ++k) l.permanent.push_back(next++);
  }
  if (v == kArchVariantGarch || v == kArchVariantComponent) {
    // The threshold order may exceed the ARCH order; the extra lags then have a gamma but an alpha
    // of -1.
    lagBlock(std::max(q, o.thresholdOrder), o.thresholdOrder, o.thresholdOrder > 0 ? &l.gamma : nullptr, false);
  } else if (v == kArchVariantNgarch) {
    lagBlock(q, o.asymmetricOrder, nullptr, true);
  } else if (v == kArchVariantParch) {
    lagBlock(q, o.asymmetricOrder, o.asymmetricOrder > 0 ? &l.gamma : nullptr, false);
  } else {
    // EGARCH is not interleaved: its alphas come first, then its gammas.
    for (int32_t i = 0; i < q; ++i) l.alpha.push_back(next++);
    for (int32_t i = 0; i < o.asymmetricOrder; ++i) l.gamma.push_back(next++);
  }
  l.lastArchBlock = next - 1;
  // The last beta of an integrated model is -1 because setUp computes it from the others.
  for (int32_t j = 1; j <= p; ++j)
    l.beta.push_back(j == p && v == kArchVariantGarch && o.integrated ? -1 : next++);
  l.lastGarch = next - 1;
  for (int32_t k = 0; k < model.varianceRegressors; ++k) l.regressors.push_back(next++);
  if (v == kArchVariantParch && !o.fixedPower) l.power = next++;
  if (model.distribution != kArchNormal && !o.fixedParameter) l.parameter = next++;
  l.count = next;
  return l;
}

ArchSpecification archSpecificationOf(const ArchModel& model, const ArchLayout& layout, int32_t constantIndex) {
  const ArchOptionSettings& o = model.options;
  ArchSpecification s;
  s.variant = o.variant;
  s.firstVariancePosition = model.meanCount;
  s.archOrder = o.archOrder;
  s.garchOrder = o.garchOrder;
  s.thresholdOrder = o.thresholdOrder;
  s.asymmetricOrder = o.asymmetricOrder;
  s.integrated = o.integrated ? 1 : 0;
  s.varianceTargeting = o.varianceTargeting ? 1 : 0;
  s.permanentRegressors = model.permanentRegressors;
  s.coefficientCount = layout.count;
  // The power and the distribution parameter are counted here even when they are fixed; the two
  // flags that follow tell which of them are not estimated.
  s.trailingCount = (o.variant == kArchVariantParch ? 1 : 0) + (model.distribution != kArchNormal ? 1 : 0);
  s.powerFixed = o.variant == kArchVariantParch && o.fixedPower ? 1 : 0;
  s.parameterFixed = model.distribution != kArchNormal && o.fixedParameter ? 1 : 0;
  s.errorDistribution = model.distribution;
  s.archInMean = o.archInMean;
  s.meanIsList = true;
  s.constantIndex = constantIndex;
  // The ARCH-M coefficient is one of the mean coefficients, at position 0 of b, but is not a
  // regression coefficient.
  s.regressionCoefficients = model.meanCount - (o.archInMean != 0 ? 1 : 0);
  s.armaCoefficients = 0;
  return s;
}

// Exponential smoothing backwards in time over the leading run of residuals that are not missing,
// started at sigma2. With lambda 0.7, residuals {1, 2} and sigma2 2.5 the steps give 2.95 and then
// 2.365. The result is NA when the first residual or sigma2 is missing.
double archBackcast(const std::vector<double>& e, double lambda, double sigma2, double* mean) {
  size_t run = 0;
  while (run < e.size() && !isNA(e[run])) ++run;
  if (run == 0 || isNA(sigma2)) return NA;
  double average = 0.0;
  if (mean != nullptr) {
    for (size_t t = 0; t < run; ++t) average += e[t];
    average /= static_cast<double>(run);
  }
  if (lambda == 1.0) {
    if (mean != nullptr) *mean = average;
    return sigma2;
  }
  double v = sigma2;
  double sum = average;
  for (size_t t = run; t-- > 0;) {
    // The mean is smoothed with the same weights as the squares. With sigma2 the mean square of
    // the run, a shift c of the residuals then moves the backcast by exactly -2 times this mean,
    // which archAnalyticHessian relies on.
    v = (1.0 - lambda) * e[t] * e[t] + lambda * v;
    sum = (1.0 - lambda) * e[t] + lambda * sum;
  }
  if (mean != nullptr) *mean = sum;
  return v;
}

// The expected |z| of an error scaled to unit variance. Student's t needs more than 2 degrees of
// freedom for that variance to exist. Gamma functions are combined as logs so that large arguments
// do not overflow. On false, value is left as it was.
bool archAbsoluteMoment(int32_t distribution, double d, double& value) {
  const double pi = std::numbers::pi;
  if (distribution == kArchNormal || (distribution == kArchGed && d == 2.0)) {
    value = std::sqrt(2.0 / pi);
    return true;
  }
  if (isNA(d)) return false;
  if (distribution == kArchStudentT) {
    if (d <= 2.0) return false;
    value = 2.0 * std::sqrt(d - 2.0) * std::exp(logGamma((d + 1.0) / 2.0) - logGamma(d / 2.0)) /
            ((d - 1.0) * std::sqrt(pi));
    return true;
  }
  if (d <= 0.0) return false;
  value = std::exp(logGamma(2.0 / d) - 0.5 * (logGamma(1.0 / d) + logGamma(3.0 / d)));
  return true;
}

// Half of the expected |z|^delta at unit variance, the share of one side of a symmetric
// distribution. For normal errors and delta = 2 it is 0.5, half of the variance.
bool archHalfPowerMoment(int32_t distribution, double delta, double d, double& value) {
  const double pi = std::numbers::pi;
  if (isNA(delta) || delta <= 0.0) return false;
  if (distribution == kArchNormal) {
    value = std::exp(logGamma((delta + 1.0) / 2.0)) * std::pow(2.0, (delta - 1.0) / 2.0) / std::sqrt(2.0 * pi);
    return true;
  }
  if (isNA(d)) return false;
  if (distribution == kArchStudentT) {
    // The moment exists for delta < nu only.
    if (d <= 2.0 || delta >= d) return false;
    value = std::exp(logGamma((delta + 1.0) / 2.0) + logGamma((d - delta) / 2.0) - logGamma(d / 2.0)) *
            std::pow(d - 2.0, (delta + 1.0) / 2.0) / (2.0 * std::sqrt(pi * (d - 2.0)));
    return true;
  }
  if (d <= 0.0) return false;
  value = 0.5 * std::exp(logGamma((delta + 1.0) / d) + (delta / 2.0 - 1.0) * logGamma(1.0 / d) -
                         (delta / 2.0) * logGamma(3.0 / d));
  return true;
}

// NA stands for normal errors, which have no parameter, so callers look at the distribution before
// using the number. A fixed value comes from the options because the layout has no position for
// it.
double archDistributionParameter(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b) {
  if (model.distribution == kArchNormal) return NA;
  if (model.options.fixedParameter) return model.options.parameterValue;
  return layout.parameter >= 0 ? b[static_cast<size_t>(layout.parameter)] : NA;
}

double archPower(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b) {
  if (model.options.fixedPower) return model.options.powerValue;
  return layout.power >= 0 ? b[static_cast<size_t>(layout.power)] : NA;
}

// Returns false only when no presample variance can be formed. Coefficients that give an unusable
// variance or density still return true, with out.invalid set and a low likelihood. With
// storeArchInMean the ARCH-M series in data is overwritten, so the next evaluation starts from
// this one's variances.
bool archEvaluate(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b, ArchData& data,
                  bool tangentGammas, bool storeArchInMean, ArchPass& out) {
  const size_t n = data.residuals.size();
  const int32_t archInMean = model.options.archInMean;
  const double c0 = archInMean != 0 ? b[0] : 0.0;
  out = ArchPass();
  out.e.resize(n);
  // With ARMA terms the ARCH-M series reaches the innovations filtered:
  // the stored one for the backcast, the pass's own in the recursion.
  const bool filtered = archInMean != 0 && !data.meanAr.empty();
  std::vector<double> stored;
  if (filtered) {
    stored.assign(n, 0.0);
    // Before the sample the series is taken at its first stored value. stored can be filled in
    // place because the filter reads only its earlier elements.
    for (size_t t = 0; t < n; ++t) stored[t] = filteredAt(data, data.archInMean, stored, data.archInMean[0], t);
  }
  double ssr = 0.0;
  for (size_t t = 0; t < n; ++t) {
    // These residuals use the stored ARCH-M series, because the variances of this pass are not
    // known yet. They settle sigma2 and the backcast; the main loop then replaces them one by one.
    out.e[t] = data.residuals[t] - (archInMean != 0 ? c0 * (filtered ? stored[t] : data.archInMean[t]) : 0.0);
    ssr += out.e[t] * out.e[t];
  }
  const double sigma2Hat = n > 0 ? ssr / static_cast<double>(n) : NA;
  out.sigma2 = sigma2Hat;
  const double presample = archBackcast(out.e, model.options.backcast, sigma2Hat, &out.presampleMean);
  if (isNA(presample)) {
    threadErrorSet(kMissingObservationsError);
    return false;
  }
  out.presample = presample;
  Recursion r(model, layout);
  r.presample = presample;
  // A moment out of range does not end the pass. The loop still runs, with each variance set to
  // NA, so the outputs are filled and each observation is marked invalid.
  const bool momentsValid = setUp(r, b, tangentGammas, sigma2Hat);

  const double d = archDistributionParameter(model, layout, b);
  const int32_t dist = model.distribution;
  // k is the log of the density's constant for errors of unit variance, kept outside the loop
  // because it does not depend on t.
  double k = -0.5 * std::log(2.0 * std::numbers::pi);
  double gedRatio = 1.0;
  bool parameterValid = true;
  if (dist == kArchStudentT) {
    parameterValid = !isNA(d) && d > 2.0;
    if (parameterValid) k = logGamma((d + 1.0) / 2.0) - logGamma(d / 2.0) - 0.5 * std::log((d - 2.0) * std::numbers::pi);
  } else if (dist == kArchGed) {
    parameterValid = !isNA(d) && d > 0.0;
    if (parameterValid) {
      k = 0.5 * logGamma(3.0 / d) + std::log(d / 2.0) - 1.5 * logGamma(1.0 / d);
      // Scales the GED exponent to unit variance. At d = 2 the ratio is 0.5 and the term becomes
      // e^2 / (2h), the normal case.
      gedRatio = std::exp(logGamma(3.0 / d) - logGamma(1.0 / d));
    }
  }
  // Relative to the residual variance, so the test does not depend on the units of the data.
  const double floor = sigma2Hat * 1e-10;
  out.h.assign(n, NA);
  out.q.assign(n, NA);
  out.contributions.assign(n, kArchInvalidContribution);
  out.ssr = 0.0;
  double total = 0.0;
  const bool component = model.options.variant == kArchVariantComponent;
  std::vector<double> live;
  std::vector<double> liveFiltered;
  double before = NA;
  if (filtered) {
    live.assign(n, NA);
    liveFiltered.assign(n, 0.0);
    // What the filter sees before the sample is the ARCH-M regressor at the backcast variance.
    before = inMeanValue(archInMean, presample, floor);
  }
  for (size_t t = 0; t < n; ++t) {
    auto lag = [&](int32_t i) {
      LagValue v;
      // The subtraction is done in signed arithmetic; as size_t a lag before the sample would wrap
      // to a huge index.
      if (static_cast<int64_t>(t) - i < 0) return v;
      const size_t s = t - static_cast<size_t>(i);
      v.kind = LagKind::kActual;
      v.e = out.e[s];
      v.h = out.h[s];
      v.q = component ? out.q[s] : 0.0;
      return v;
    };
    double q = NA;
    double h = r.variance(lag, dot(b, layout.regressors, data.regressors, t),
                          dot(b, layout.permanent, data.permanent, t), q);
    if (!momentsValid) h = NA;
    if (filtered) {
      const double x = inMeanValue(archInMean, h, floor);
      // Where the variance is missing the stored value stands in, so the filter can go on to later
      // observations.
      live[t] = isNA(x) ? data.archInMean[t] : x;
      liveFiltered[t] = filteredAt(data, live, liveFiltered, before, t);
      out.e[t] = data.residuals[t] - c0 * liveFiltered[t];
      if (storeArchInMean && !isNA(x)) data.archInMean[t] = x;
    } else if (archInMean != 0) {
      const double x = inMeanValue(archInMean, h, floor);
      if (!isNA(x)) {
        // Swaps the stored regressor for the new one inside a residual that already contains it:
        // with c0 = 0.5, stored 2 and new 3 the residual falls by 0.5. This must come before the
        // stored value is overwritten.
        out.e[t] += c0 * (data.archInMean[t] - x);
        if (storeArchInMean) data.archInMean[t] = x;
      }
    }
    const double e = out.e[t];
    out.ssr += e * e;
    double contribution = kArchInvalidContribution;
    bool valid = !isNA(e) && !isNA(h) && h <= kHugeVariance && h >= floor && parameterValid && std::isfinite(h);
    // The observation stays invalid, but later lags take roots, logs and powers of this variance,
    // so a usable number is put in its place. Validity is decided first, on the original h.
    if (!isNA(h) && h < floor) h = sigma2Hat;
    if (valid) {
      if (dist == kArchNormal || (dist == kArchGed && d == 2.0)) {
        contribution = k - 0.5 * (std::log(h) + e * e / h);
      } else if (dist == kArchStudentT) {
        contribution = k - 0.5 * (std::log(h) + (d + 1.0) * std::log(1.0 + e * e / (h * (d - 2.0))));
      } else {
        contribution = k - 0.5 * std::log(h) - std::pow(e * e * gedRatio / h, d / 2.0);
      }
      if (!std::isfinite(contribution)) {
        contribution = kArchInvalidContribution;
        valid = false;
      }
    }
    if (!valid) out.invalid = true;
    out.h[t] = h;
    if (component) out.q[t] = q;
    out.contributions[t] = contribution;
    total += contribution;
  }
  // However high the other contributions are, an invalid pass cannot score above the value of one
  // invalid observation.
  out.logLikelihood = out.invalid ? std::min(total, kArchInvalidContribution) : total;
  return true;
}

// Accepts just the plain recursion with normal or t errors, where omega and every alpha and beta
// are estimated. A model without GARCH lags passes too, since the test on an empty list holds.
bool archAnalyticUsable(const ArchModel& model, const ArchLayout& layout) {
  const ArchOptionSettings& o = model.options;
  if (o.variant != kArchVariantGarch || o.thresholdOrder != 0 || o.integrated || o.varianceTargeting ||
      o.archInMean != 0 || o.fixedPower)
    return false;
  if (model.varianceRegressors != 0 || !layout.regressors.empty() || model.distribution == kArchGed) return false;
  if (layout.omega < 0 || layout.alpha.empty()) return false;
  const auto present = [](const std::vector<int32_t>& positions) {
    return std::all_of(positions.begin(), positions.end(), [](int32_t i) { return i >= 0; });
  };
  return present(layout.alpha) && present(layout.beta);
}

// scores is stored by column, n values for each coefficient, and the caller must size it
// beforehand. Only the columns listed on success are filled; derivatives for other mean
// coefficients are left to the caller. On false columns is empty, though some scores may already
// have been written.
bool archAnalyticScores(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b,
                        const ArchPass& pass, std::vector<double>& scores, std::vector<int32_t>& columns) {
  columns.clear();
  if (!archAnalyticUsable(model, layout) || pass.invalid) return false;
  const auto q = static_cast<int32_t>(layout.alpha.size());
  const auto p = static_cast<int32_t>(layout.beta.size());
  const bool studentT = model.distribution == kArchStudentT;
  // The evaluator's coefficients: omega, the ARCH, the GARCH lags, then
  // the t parameter (fixed or estimated).
  std::vector<int32_t> at;
  at.push_back(layout.omega);
  at.insert(at.end(), layout.alpha.begin(), layout.alpha.end());
  at.insert(at.end(), layout.beta.begin(), layout.beta.end());
  // The evaluator takes the t parameter even when it is fixed, so m counts it. It joins the
  // position list only when estimated, and a fixed one therefore gets no score column.
  const auto m = static_cast<int32_t>(at.size()) + (studentT ? 1 : 0);
  DblVector c;
  c.allocate(m);
  DblVector g;
  g.allocate(m);
  for (int32_t j = 0; j < static_cast<int32_t>(at.size()); ++j) c[j] = b[static_cast<size_t>(at[static_cast<size_t>(j)])];
  if (studentT) {
    c[m - 1] = archDistributionParameter(model, layout, b);
    if (isNA(c[m - 1])) return false;
    if (layout.parameter >= 0) at.push_back(layout.parameter);
  }
  const size_t n = pass.e.size();
  const auto k = static_cast<size_t>(layout.count);
  if (scores.size() < n * k) return false;
  // The constant of the mean shifts the residuals: e_t = y_t - c.
  const bool constant = model.meanIsConstant && model.meanCount == 1;
  GarchObsEvaluator garch(q, p, studentT);
  // Starting from the pass's own backcast makes the presample lags agree, without which the
  // comparison in the loop would fail.
  garch.restartFromBackcast(pass.presample, pass.presampleMean);
  double meanScore = 0.0;
  for (size_t t = 0; t < n; ++t) {
    const double value = garch.evaluate(pass.e[t], c, &g, constant ? &meanScore : nullptr);
    // The evaluator must be walking the pass's own recursion.
    if (isNA(value) || garch.failed() ||
        std::fabs(garch.lastVariance() - pass.h[t]) > 1e-9 * std::max(1.0, std::fabs(pass.h[t])) ||
        std::fabs(value - pass.contributions[t]) > 1e-9 * std::max(1.0, std::fabs(value)))
      return false;
    for (size_t j = 0; j < at.size(); ++j)
      scores[static_cast<size_t>(at[j]) * n + t] = g[static_cast<int32_t>(j)];
    if (constant) scores[t] = meanScore;
  }
  columns = at;
  if (constant) columns.push_back(0);
  return true;
}

// Carries h with its first and second derivatives forward through the sample, then applies the
// chain rule to each observation's log density. It covers normal errors with no mean coefficients
// or a lone constant at position 0. hessian is the full k by k matrix, with both triangles filled.
bool archAnalyticHessian(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b,
                         const ArchPass& pass, std::vector<double>& gradient, std::vector<double>& hessian) {
  const bool constant = model.meanIsConstant && model.meanCount == 1;
  if (!archAnalyticUsable(model, layout) || model.distribution != kArchNormal || pass.invalid ||
      (model.meanCount != 0 && !constant))
    return false;
  const auto k = static_cast<size_t>(layout.count);
  const size_t q = layout.alpha.size();
  const size_t p = layout.beta.size();
  const size_t n = pass.e.size();
  const size_t lags = std::max(p, q);
  // A lag's squared residual E and variance H with their first and second
  // derivatives; before the sample both are the backcast B, which a shift
  // c of the residuals moves by dB/dc = -2m, d2B/dc2 = 2 (m its smooth of
  // the residuals, which moves by -1).
  struct Lag {
    double value = 0.0;
    std::vector<double> first;
    std::vector<double> second;
  };
  const auto presampleLag = [&] {
    Lag lag{pass.presample, std::vector<double>(k, 0.0), std::vector<double>(k * k, 0.0)};
    if (constant) {
      lag.first[0] = -2.0 * pass.presampleMean;
      lag.second[0] = 2.0;
    }
    return lag;
  };
  const Lag presample = presampleLag();
  // A sample lag's e^2, whose second derivative by the constant is 2 too.
  Lag squared = presampleLag();
  // The variances of the last `lags` observations, the newest at slot t
  // modulo lags + 1.
  std::vector<Lag> ring(lags + 1, presample);
  gradient.assign(k, 0.0);
  hessian.assign(k * k, 0.0);
  const auto addScaled = [](std::vector<double>& to, double w, const std::vector<double>& v) {
    for (size_t i = 0; i < v.size(); ++i) to[i] += w * v[i];
  };
  Lag now = presample;
  for (size_t t = 0; t < n; ++t) {
    // now is reused between observations, so its derivatives are cleared first. omega enters h
    // directly, which gives a first derivative of one and no second derivative.
    double h = b[static_cast<size_t>(layout.omega)];
    std::fill(now.first.begin(), now.first.end(), 0.0);
    std::fill(now.second.begin(), now.second.end(), 0.0);
    now.first[static_cast<size_t>(layout.omega)] = 1.0;
    // Each lag's coefficient a times its term X: a X' + X e_a, and second
    // derivatives a X'' + e_a X'^T + X' e_a^T.
    const auto addTerm = [&](size_t at, const Lag& x) {
      const double a = b[at];
      h += a * x.value;
      addScaled(now.first, a, x.first);
      now.first[at] += x.value;
      addScaled(now.second, a, x.second);
      // Both triangles are written. When j equals at, the diagonal receives the term twice, as the
      // second derivative of a X(a) requires.
      for (size_t j = 0; j < k; ++j) {
        now.second[at * k + j] += x.first[j];
        now.second[j * k + at] += x.first[j];
      }
    };
    for (size_t i = 1; i <= q; ++i) {
      if (t < i) {
        addTerm(static_cast<size_t>(layout.alpha[i - 1]), presample);
        continue;
      }
      const double e = pass.e[t - i];
      squared.value = e * e;
      if (constant) squared.first[0] = -2.0 * e;
      addTerm(static_cast<size_t>(layout.alpha[i - 1]), squared);
    }
    // With one lag the ring has two slots, so observation 5 reads slot 0, where observation 4 was
    // stored.
    for (size_t j = 1; j <= p; ++j)
      addTerm(static_cast<size_t>(layout.beta[j - 1]), t < j ? presample : ring[(t - j) % (lags + 1)]);
    now.value = h;
    // Written as a negation so that a NaN also fails. A variance that departs from the pass means
    // the derivatives belong to another recursion, and the result is refused.
    if (!(h > 0.0) || std::fabs(h - pass.h[t]) > 1e-9 * std::max(1.0, std::fabs(pass.h[t]))) return false;
    const double e = pass.e[t];
    // First and second derivatives of -0.5 (log h + e^2 / h) by h. At h = 2 and e = 2 they are
    // 0.25 and -0.375.
    const double lh = -0.5 * (1.0 / h - e * e / (h * h));
    const double lhh = 0.5 / (h * h) - e * e / (h * h * h);
    addScaled(gradient, lh, now.first);
    addScaled(hessian, lh, now.second);
    for (size_t i = 0; i < k; ++i)
      for (size_t j = 0; j < k; ++j) hessian[i * k + j] += lhh * now.first[i] * now.first[j];
    if (constant) {
      // The residual moves by -1 with the constant: l_e = -e/h, l_ee =
      // -1/h, l_eh = e/h^2.
      gradient[0] += e / h;
      hessian[0] -= 1.0 / h;
      for (size_t j = 0; j < k; ++j) {
        const double cross = -(e / (h * h)) * now.first[j];
        // At j = 0 both additions hit the same element, giving the factor two of the mixed term in
        // the second derivative by the constant.
        hessian[j] += cross;
        hessian[j * k] += cross;
      }
    }
    ring[t % (lags + 1)] = now;
  }
  return std::all_of(hessian.begin(), hessian.end(), [](double v) { return std::isfinite(v); });
}

// Iterates the recursion past start, feeding its own forecasts back as lags. The gammas in b must
// be the plain ones, not tangents. Moments out of range leave the output NA and still return true.
bool archForecast(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b, const ArchPass& pass,
                  int32_t start, int32_t count, const std::vector<std::vector<double>>& regressors,
                  const std::vector<std::vector<double>>& permanent, std::vector<double>& out) {
  out.assign(static_cast<size_t>(std::max(count, 0)), NA);
  Recursion r(model, layout);
  r.presample = pass.presample;
  r.forecasting = true;
  if (!setUp(r, b, false, pass.sigma2)) return true;
  const auto n = static_cast<int32_t>(pass.h.size());
  std::vector<double> h(out.size(), NA);
  std::vector<double> q(out.size(), NA);
  const bool component = model.options.variant == kArchVariantComponent;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t t = start + i;
    auto lag = [&](int32_t l) {
      LagValue v;
      const int32_t s = t - l;
      if (s < 0) return v;
      // An observation at or after start counts as unknown even when the sample contains it. With
      // 100 observations and start 100, the first forecast reads the actual observation 99 at lag
      // 1, and the second reads the first forecast.
      if (s < start && s < n) {
        v.kind = LagKind::kActual;
        v.e = pass.e[static_cast<size_t>(s)];
        v.h = pass.h[static_cast<size_t>(s)];
        v.q = component ? pass.q[static_cast<size_t>(s)] : 0.0;
        return v;
      }
      v.kind = LagKind::kExpected;
      if (s >= start) {
        v.h = h[static_cast<size_t>(s - start)];
        v.q = q[static_cast<size_t>(s - start)];
      } else {
        // Between the end of the estimation sample and the start of the
        // forecast nothing is known but the last variance.
        v.h = pass.h.empty() ? r.presample : pass.h.back();
        v.q = component && !pass.q.empty() ? pass.q.back() : v.h;
      }
      return v;
    };
    double qt = NA;
    const double ht = r.variance(lag, dot(b, layout.regressors, regressors, static_cast<size_t>(i)),
                                 dot(b, layout.permanent, permanent, static_cast<size_t>(i)), qt);
    h[static_cast<size_t>(i)] = ht;
    q[static_cast<size_t>(i)] = qt;
    out[static_cast<size_t>(i)] = ht;
  }
  // The forecasts are filled in by now; false reports an error pending on the thread.
  return !threadErrorPending();
}

}  // namespace tamrix
