// The equation entries of GLM estimation: the check of the specification
// and the data with the work object built over the estimation sample, the
// driver, the statistics and description lines of the results, and the
// residual series.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/equation/ls_transfer.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/linear_specification.h"
#include "estimation/glm/glm_estimator.h"
#include "estimation/glm/glm_helpers.h"
#include "estimation/glm/glm_options.h"
#include "estimation/glm/glm_work.h"
#include "estimation/handlers/estimate_text.h"
#include "estimation/handlers/forecast_handler.h"
#include "estimation/handlers/information_criteria.h"
#include "estimation/optimizer/iteration_settings_scope.h"
#include "lang/expression_scan.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

namespace {

constexpr int32_t kNotAllowedError = errorcode::kNotAllowed;
// "Unable to evaluate derivatives" where a term has no value.

// The data of one GLM estimation over the handler's sample, by observation.
struct GlmData {
  // Indexed by page observation rather than by position in the sample, as are the offset, weight
  // and series vectors below; entries outside the sample are placeholders. The setup in prepareGlm
  // takes the address of this storage, so the vector must have its final size by then.
  std::vector<double> y;
  // Borrowed column starts: they point into columns for an explicit equation and into the
  // handler's variable matrix for a list. Resizing columns after these are collected would leave
  // them dangling.
  std::vector<const double*> x;
  // The included observations in ascending order. Position i here is sample position i, which is
  // how glmResiduals carries computed values back to the page.
  std::vector<int32_t> rows;
  std::vector<double> offset;
  std::vector<double> prior;
  std::vector<double> frequency;
  std::vector<double> familySeries;
  std::vector<double> linkSeries;
  // An explicit equation's regressor columns and the part of its right
  // side that no coefficient multiplies, by observation.
  std::vector<std::vector<double>> columns;
  // Emptied by prepareGlm when it holds nothing but zeros and missing values, because a non-empty
  // vector is passed on as an offset.
  std::vector<double> fixedPart;
  // A constant parameter goes here and a varying one in familySeries; the link pair below works
  // the same way. For a binomial family both stay unset, since its parameter is the number of
  // trials.
  double familyParameter = NA;
  double linkParameter = NA;
  // Set when trials come from a series or from a constant other than 1. It decides both the
  // scaling of the prior weights and the extra note among the description lines.
  bool trialsNotOne = false;
  std::unique_ptr<GlmWork> work;
};

// The values of an expression over the sample, which loses the
// observations where it has none.
bool evaluateOverSample(const std::string& text, sample& smpl, std::vector<double>& out) {
  // Compiling comes first because the sample can be adjusted only for a known expression. The
  // adjustment may drop observations, so the output is sized and filled from the sample as it
  // stands afterwards.
  RPNequation expression;
  if (!compileExpression(expression, vstring(asciiUpperCopy(text).c_str()), rpncompile::kNamesMustExist)) return false;
  smpl.adjustForExpression(expression, 0, 0);
  if (threadErrorPending()) return false;
  expression.bindData(false);
  // One slot for each observation up to the last in the sample, so that t can index it directly: a
  // last observation of 9 gives 10 slots. A negative last observation gives an empty vector.
  out.assign(static_cast<size_t>(std::max(smpl.lastObservation() + 1, 0)), NA);
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) {
    if (t < 0 || !smpl.isIncluded(t)) continue;
    // The string stack belongs to the thread and is shared by evaluations, so it is reset before
    // each observation; what one evaluation left there would otherwise carry into the next.
    threadBlock().stringStackTop = -1;
    out[static_cast<size_t>(t)] = expression.evaluateAt(t);
    if (threadErrorPending()) return false;
  }
  return true;
}

// The check of the specification and the data, and the work object.
bool prepareGlm(EqHandler& handler, const GlmOptions& options, GlmData& data) {
  // The order of the steps below matters. Expressions for the offset and the parameters can shrink
  // the sample, so the rows, weights and dependent values are collected after these have been
  // evaluated. A false return leaves data partly filled and without a work object.
  if (threadErrorPending()) return false;
  Equation& equation = handler.equation();
  if (!requireLinearSpecification(equation, "GLM equation. Specification")) return false;
  if (options.validate(true) == 0) return false;
  if (!handler.prepareEstimation()) return false;
  // Without a variable list the equation was written as an explicit formula; its columns and left
  // side then come from linearSpecificationData instead of the handler's matrix.
  const bool explicitForm = handler.variables() == nullptr;
  std::vector<double> left;
  if (explicitForm) {
    if (!handler.linearSpecificationData(left, data.fixedPart, data.columns)) return false;
    // What the right side adds at zero coefficients enters the index as an
    // offset; the usual Y = C(1) + C(2)*X has none.
    bool any = false;
    for (const double v : data.fixedPart) any = any || (!isNA(v) && v != 0.0);
    if (!any) data.fixedPart.clear();
  } else if (!handler.setUpSample(nullptr)) {
    return false;
  }
  // A reference to the handler's own sample, so the adjustments made by evaluateOverSample are
  // seen by the weight setup and the row collection further down.
  sample& smpl = *handler.estimationSample();
  const glm_family& family = *options.pair.family();
  const glm_link& link = *options.pair.link();
  if (!options.offsetText.empty() && !evaluateOverSample(options.offsetText, smpl, data.offset)) return false;
  std::vector<double> trials;
  // Stays at 1 unless the family parameter is a plain number. It is read again below as the number
  // of trials when the family is binomial.
  double trialsNumber = 1.0;
  const bool binomial = options.isBinomial();
  // A plain number needs no evaluation and costs no observations. A series is routed by family: to
  // trials for a binomial one, which later turns them into weights, and to familySeries for the
  // others.
  if (family.hasParameter()) {
    double v = NA;
    if (isPlainNumber(options.familyParameterText, &v)) {
      data.familyParameter = v;
      trialsNumber = v;
    } else if (!evaluateOverSample(options.familyParameterText, smpl, binomial ? trials : data.familySeries)) {
      return false;
    }
  }
  if (link.hasParameter() != 0) {
    double v = NA;
    if (isPlainNumber(options.linkParameterText, &v)) {
      data.linkParameter = v;
    } else if (!evaluateOverSample(options.linkParameterText, smpl, data.linkSeries)) {
      return false;
    }
  }
  // Runs after the last expression that can remove observations, so the count tested next reflects
  // the removals by the offset, the family parameter and the link parameter together.
  smpl.recompute(true);
  if (smpl.includedCount() == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  if (!handler.setupWeights()) return false;
  // The weighting lines are the GLM's own.
  handler.clearPendingMessages();
  // Fixes the estimation rows. The sample must not change after this point, because y, the weights
  // and the regressor columns are read at exactly these observations.
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) {
    if (t >= 0 && smpl.isIncluded(t)) data.rows.push_back(t);
  }
  if (binomial && !trials.empty() &&
      checkNonNegativeData(trials, &data.rows, true, true, kNotAllowedError, "Non-integer binomial trial values are",
                           "") == 0)
    return false;
  const size_t size = static_cast<size_t>(smpl.lastObservation() + 1);
  data.y.assign(size, NA);
  if (explicitForm) {
    // Copies just the estimation rows; the other entries keep NA, so a read outside the sample
    // yields a missing value.
    for (const int32_t t : data.rows) data.y[static_cast<size_t>(t)] = left[static_cast<size_t>(t)];
    for (const std::vector<double>& column : data.columns) data.x.push_back(column.data());
  } else {
    // Column 0 is the dependent variable and the regressors follow it, hence the shift by one
    // below: coefficient 0 reads column 1.
    double* const* columns = handler.variables()->columnPointers(0);
    if (columns == nullptr) return false;
    for (const int32_t t : data.rows) data.y[static_cast<size_t>(t)] = columns[0][t];
    for (int32_t j = 0; j < handler.coefficientCount(); ++j) data.x.push_back(columns[j + 1]);
  }
  // The least squares options may be absent, so the pointer is tested before the weights are read.
  // Frequency weights are fetched separately, whether or not a weight series exists.
  const bool hasWeights = handler.leastSquaresOptions() != nullptr &&
                          handler.leastSquaresOptions()->weights.hasWeightSeries();
  if (hasWeights) data.prior = handler.varianceWeights();
  data.frequency = handler.frequencyWeights();
  if (binomial) {
    // The trials enter as prior weights; the family keeps no parameter.
    data.trialsNotOne = !trials.empty() || trialsNumber != 1.0;
    // Trials multiply an existing weight and do not replace it: a weight of 2 with 10 trials
    // becomes 20. Without a weight series the product starts from 1, which leaves the trials
    // themselves as the weight.
    if (data.trialsNotOne) {
      if (data.prior.empty()) data.prior.assign(size, 1.0);
      for (const int32_t t : data.rows) {
        const auto i = static_cast<size_t>(t);
        data.prior[i] *= trials.empty() ? trialsNumber : trials[i];
      }
    }
    // A constant number of trials was also stored as the family parameter above. It is withdrawn
    // here so that the work object does not receive it a second time beside the weights.
    data.familyParameter = NA;
  }
  // Counts are validated before they are divided, because afterwards they are fractions. With 3
  // successes in 10 trials y becomes 0.3, while the trials live on in the prior weights. The
  // second check then catches counts larger than their trials, such as 12 of 10, which gives 1.2.
  if (options.family == kGlmBinomialCount) {
    if (family.validateDependent(data.y, &data.rows) == 0) return false;
    for (const int32_t t : data.rows) {
      const auto i = static_cast<size_t>(t);
      data.y[i] /= trials.empty() ? trialsNumber : trials[i];
    }
    if (checkProportionData(data.y, &data.rows, errorcode::kInvalidValue, "",
                            "observed for a binomial count (the ratio of the count to trials must be a valid "
                            "proportion).") == 0)
      return false;
  } else if (family.validateDependent(data.y, &data.rows) == 0) {
    return false;
  }
  // The setup gets addresses of the vectors in data, with null standing for an absent series. That
  // is why it is filled last, when none of them will be resized again.
  GlmWork::Setup setup;
  setup.y = data.y.data();
  setup.x = data.x;
  setup.rows = data.rows;
  setup.pageRows = data.rows;
  setup.dispersionMethod = options.dispersionMethod;
  setup.dispersionValue = options.userDispersion();
  // The user's offset and the fixed part of an explicit equation are separate entries, so an
  // equation with both has two offsets in its index.
  if (!data.offset.empty()) setup.offsets.push_back(data.offset.data());
  if (!data.fixedPart.empty()) setup.offsets.push_back(data.fixedPart.data());
  setup.frequencyWeights = data.frequency.empty() ? nullptr : &data.frequency;
  setup.priorWeights = data.prior.empty() ? nullptr : &data.prior;
  setup.familyParameter = data.familyParameter;
  setup.familyParameterSeries = data.familySeries.empty() ? nullptr : &data.familySeries;
  setup.linkParameter = data.linkParameter;
  setup.linkParameterSeries = data.linkSeries.empty() ? nullptr : &data.linkSeries;
  data.work = std::make_unique<GlmWork>(options.pair, setup);
  // Recorded after the checks have passed and the work object exists, so a specification that
  // fails earlier leaves the handler's method code as it was.
  handler.methodCode = method::kGlm;
  return !threadErrorPending();
}

// Runs before the estimator is built, so these lines precede the iteration messages that the
// estimator posts to the same handler. It needs data.work, and therefore a successful prepareGlm.
void addDescriptionLines(EqHandler& handler, const GlmOptions& options, const GlmData& data) {
  std::string family = "Family: " + options.familyDescription();
  // Non-zero flags on the work object mark a fit by quasi-likelihood. storeGlmStatistics uses the
  // same test to choose between likelihood and quasi-likelihood statistics.
  if (data.work->flags() != 0) family += " (quasi-likelihood)";
  handler.message(family);
  handler.message("Link: " + options.linkDescription());
  if (!options.offsetText.empty())
    handler.message("Offset: " + asciiUpperCopy(trimmedText(options.offsetText, BlankSet::kSpaceTab)));
  const WeightSpec& weights = handler.leastSquaresOptions()->weights;
  if (weights.hasFrequencyWeights())
    handler.message("Frequency weight series: " + asciiUpperCopy(trimmedText(weights.frequencyText, BlankSet::kSpaceTab)));
  // For a binomial family the line says that trials are excluded: they are multiplied into the
  // prior weights but are not part of the series named here.
  if (weights.hasWeightSeries()) {
    handler.message(std::string(options.isBinomial() ? "Predetermined weights (excluding trials): "
                                                     : "Predetermined weights: ") +
                    asciiUpperCopy(trimmedText(weights.weightText, BlankSet::kSpaceTab)));
    handler.message(std::string("Weight type: ") + weights.typeText() + weights.appendScalingText());
  }
  handler.message("Dispersion " + options.dispersionDescription());
  handler.message("Coefficient covariance computed using " + options.covarianceDescription());
  if (options.family == kGlmBinomialCount && data.trialsNotOne)
    handler.message("Summary statistics are for the binomial proportions and implicit variance weights used in "
                    "estimation");
}

// Works from the final index the estimator holds: it recomputes means and sums there, fits a
// constant-only model for the likelihood ratio test, and writes into the equation's existing
// estimates, which must therefore be stored first.
void storeGlmStatistics(EqHandler& handler, GlmEstimator& estimator, const GlmData& data) {
  if (threadErrorPending()) return;
  const GlmWork& work = *data.work;
  SummaryStatList& stats = handler.equation().estimates()->statistics();
  const int32_t k = estimator.coefficientCount();
  const double n = work.sampleSize();
  // May be NA, for instance when no degrees of freedom remain to estimate it. The fit sums below
  // then use 1 in its place, while the reported dispersion stays NA.
  const double phi = estimator.dispersion();
  // Selects one likelihood for both the full and the restricted fit. The two must be accumulated
  // with the same flags, or their difference would not be a test statistic.
  const int32_t g = work.flags() == 0 ? (kGlmLogLikelihood | kGlmOuterProductWeight)
                                      : (kGlmQuasiLogLikelihood | kGlmExpectedWeight);
  stats.setValue(handler.observationCount(), summarystat::kIncludedObservations);
  stats.setValue(work.dependentMean(), summarystat::kMeanDependent);
  const double variance = work.dependentVariance();
  stats.setValue(isNA(variance) || variance < 0.0 ? NA : std::sqrt(variance), summarystat::kSdDependent);
  // These least squares statistics are set to NA so that the results do not carry values for them
  // in a GLM.
  for (const int32_t removed : {summarystat::kStandardError, summarystat::kRSquared,
                                summarystat::kAdjustedRSquared, summarystat::kSecondStageSsr})
    stats.setValue(NA, removed);
  std::vector<double> mu;
  work.meansFromIndex(mu, estimator.index());
  // Passing null for the output vector asks for just the returned sum; estimateGlm makes the same
  // call with a vector to obtain the residuals themselves.
  const double ssr = work.residuals(kGlmOrdinaryResidual, estimator.index(), mu, phi, nullptr);
  GlmFitSums sums{};
  work.accumulateFit(g | kGlmPearson, sums, estimator.index(), mu, isNA(phi) ? 1.0 : phi, 1.0);
  stats.setValue(n, summarystat::kObservations);
  stats.setValue(k, summarystat::kCoefficientCount);
  stats.setValue(ssr, summarystat::kSsr);
  // The information criteria rest on a full likelihood. Under quasi-likelihood they are set to NA
  // with the log likelihood, and the quasi-likelihood is stored as the objective instead.
  if (work.flags() == 0) {
    stats.setValue(sums.logLikelihood, summarystat::kLogLikelihood);
    stats.setValue(akaikeCriterion(sums.logLikelihood, k, n), summarystat::kAic);
    stats.setValue(schwarzCriterion(sums.logLikelihood, k, n), summarystat::kSchwarz);
    stats.setValue(hannanQuinnCriterion(sums.logLikelihood, k, n), summarystat::kHannanQuinn);
  } else {
    for (const int32_t removed :
         {summarystat::kLogLikelihood, summarystat::kAic, summarystat::kSchwarz, summarystat::kHannanQuinn})
      stats.setValue(NA, removed);
    stats.setValue(sums.quasiLogLikelihood, summarystat::kObjective, summarystat::kQuasiLogLikelihood);
  }
  EqEstimates& results = *handler.equation().estimates();
  if (isNA(sums.deviance)) {
    stats.setValue(sums.quasiLogLikelihood, summarystat::kRestrictedObjective,
                   summarystat::kQuasiLogLikelihood);
    results.addHeaderLine("Unable to compute deviance for estimated model");
  } else {
    stats.setValue(sums.deviance, summarystat::kDeviance);
    // Skipped when the coefficients use up the observations. With 100 observations and 3
    // coefficients the deviance is divided by 97.
    if (n - k > 0.0) stats.setValue(sums.deviance / (n - k), summarystat::kDevianceStatistic);
  }
  // The test compares the model with one holding just a constant, so it needs a constant and at
  // least one further coefficient. Otherwise the restricted statistics are not written.
  if (k > 1 && handler.constantCoefIndex() >= 0) {
    // Regressors are addressed by data row, not by sample position, so the column of ones spans
    // the data rows. It must stay alive as long as the restricted fit, which works from its
    // address.
    std::vector<double> ones(static_cast<size_t>(work.dataRowCount()), 1.0);
    GlmWork restricted(work, std::vector<const double*>{ones.data()});
    // Without an owner the fit keeps its messages to itself, so iteration lines of the restricted
    // model do not mix with those of the main estimation.
    GlmEstimator fit(restricted, nullptr);
    // Expected information steps, a dispersion fixed at 1 and no pre-iterations. The limit and
    // tolerance are the current global values handed back unchanged, because storeGlmSettings
    // writes them to the globals.
    storeGlmSettings(fit, 2, 3, 0, 1.0, estimationGlobals().maxIterations, estimationGlobals().convergence, 0);
    fit.setStartingValues(1.0, nullptr);
    const int32_t status = fit.estimate();
    if (threadErrorPending()) return;
    // Status 3 means the fit failed. Iterations that merely stopped short still give a statistic
    // from the last point reached.
    if (status != 3) {
      std::vector<double> restrictedMu;
      restricted.meansFromIndex(restrictedMu, fit.index());
      GlmFitSums r{};
      // Uses the dispersion of the full model, not one of its own, so that both sums are on the
      // same scale before they are subtracted.
      restricted.accumulateFit(g, r, fit.index(), restrictedMu, isNA(phi) ? 1.0 : phi, 1.0);
      double x = NA;
      if (isNA(r.deviance)) {
        stats.setValue(r.quasiLogLikelihood, summarystat::kRestrictedObjective,
                       summarystat::kRestrictedQuasiLogLikelihood);
        x = isNA(r.quasiLogLikelihood) || isNA(sums.quasiLogLikelihood)
                ? NA
                : -2.0 * (r.quasiLogLikelihood - sums.quasiLogLikelihood);
      } else {
        stats.setValue(r.deviance, summarystat::kRestrictedDeviance);
        x = isNA(sums.deviance) ? NA : r.deviance - sums.deviance;
      }
      // Example: a restricted deviance of 50 against 42 with a dispersion of 2 gives (50 - 42) / 2
      // = 4. With three coefficients, one of them the constant, it is compared with a chi-square
      // of 2 degrees of freedom, about 0.135 in the upper tail. A zero, negative or missing
      // statistic gets no probability.
      if (!isNA(x) && !isNA(phi)) x /= phi;
      const double p = !isNA(x) && x > 0.0 ? chiSquareUpperTail(x, k - 1.0) : NA;
      // A missing quasi-likelihood files the result under the likelihood ratio keys; otherwise it
      // goes under the quasi-likelihood ones.
      const bool full = isNA(sums.quasiLogLikelihood);
      stats.setValue(x, full ? summarystat::kLrStatistic : summarystat::kQuasiLrStatistic);
      stats.setValue(p, full ? summarystat::kLrProbability : summarystat::kQuasiLrProbability);
    }
  }
  stats.setValue(sums.pearson, summarystat::kPearsonSsr);
  if (n - k > 0.0 && !isNA(sums.pearson))
    stats.setValue(sums.pearson / (n - k), summarystat::kPearsonStatistic);
  stats.setValue(phi, summarystat::kDispersion);
  const int32_t d = estimator.dispersionMethod();
  stats.setValue(d == 3 || d == 4 ? 1.0 : 0.0, summarystat::kFixedDispersion);
  // The weight series is tested as well as the vector, because binomial trials alone also fill the
  // prior weights and do not call for a separate set of unweighted statistics.
  if (!data.prior.empty() && handler.leastSquaresOptions()->weights.hasWeightSeries()) {
    double mean = NA;
    double var = NA;
    work.dependentMoments(mean, var, false);
    SummaryStatList& plain = results.makeUnweightedStatistics();
    plain.setValue(mean, summarystat::kMeanDependent);
    plain.setValue(isNA(var) || var < 0.0 ? NA : std::sqrt(var), summarystat::kSdDependent);
  }
  // Comes after the last write to the list, so the values added on the various branches above are
  // put in order together.
  stats.normalizeOrder();
}

// Wrapped in parentheses when it holds, outside parentheses, an additive
// or comparison operator or the words AND and OR.
std::string guarded(const std::string& text) {
  // The result is in upper case whether or not parentheses are added. A+B becomes (A+B), while
  // LOG(X+1) stays as it is because its plus sign sits at depth 1. AND and OR are searched at any
  // depth, which at worst adds a harmless outer pair.
  const std::string upper = asciiUpperCopy(text);
  int32_t depth = 0;
  bool needs = upper.find(" AND ") != std::string::npos || upper.find(" OR ") != std::string::npos;
  for (const char c : upper) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0 && (c == '+' || c == '-' || c == '<' || c == '=' || c == '>')) needs = true;
  }
  return needs ? "(" + upper + ")" : upper;
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The representation: the list written out in its coefficients as the
// estimation equation, and as the forecasting equation the index with the
// mean that the link makes of it.
// The linear index with its coefficients C(1) ... C(k) and the offset.
std::string glmIndexText(EqHandler& handler, const GlmOptions& options) {
  // Feeds both the displayed representation and glmForecast, so a change in the text built here
  // also changes the numbers a forecast computes. The handler's variables or labels must already
  // be set up.
  Equation& equation = handler.equation();
  std::string right;
  if (handler.variables() == nullptr) {
    // An explicit equation's index is its right side as written.
    const std::string& text = equation.specification();
    // A position of zero or less takes the whole text as the index.
    const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
    right = asciiUpperCopy(
        trimmedText(text.substr(static_cast<size_t>(std::max(equals, 0))), BlankSet::kSpaceTab));
  } else {
    // The label C marks the constant and yields a bare coefficient. Labels C, X and A+B give C(1)
    // + C(2)*X + C(3)*(A+B); without the parentheses the third coefficient would multiply A alone.
    const std::vector<std::string>& labels = handler.labels();
    for (size_t j = 0; j < labels.size(); ++j) {
      const std::string coefficient = "C(" + std::to_string(j + 1) + ")";
      right +=
          (j == 0 ? "" : " + ") + (labels[j] == "C" ? coefficient : coefficient + "*" + guarded(labels[j]));
    }
  }
  if (!options.offsetText.empty()) right += " + " + guarded(trimmedText(options.offsetText, BlankSet::kSpaceTab));
  return right;
}

// Writes the mean as a formula in a named index, I_ followed by at most 12 characters of the
// dependent's text. For a link whose mean is the index itself and a dependent Y, the second
// forecasting line reads Y = I_Y.
void buildGlmRepresentation(EqHandler& handler, const GlmOptions& options) {
  Equation& equation = handler.equation();
  const std::string dependent = asciiUpperCopy(equation.dependentText().value_or(""));
  const std::string right = glmIndexText(handler, options);
  const std::string index = "I_" + dependent.substr(0, 12);
  const glm_link* link = options.pair.link();
  std::string mean = link != nullptr ? link->muText(options.linkParameter()) : "%mu = %eta";
  const size_t equals = mean.find('=');
  // Upper case has to come before the replacements below, which look for %ETA and %P in capitals.
  mean = asciiUpperCopy(trimmedText(equals == std::string::npos ? mean : mean.substr(equals + 1), BlankSet::kSpaceTab));
  replaceAll(mean, "%ETA", index);
  replaceAll(mean, "%P", asciiUpperCopy(trimmedText(options.linkParameterText, BlankSet::kSpaceTab)));
  const std::string trials = trimmedText(options.familyParameterText, BlankSet::kSpaceTab);
  // Link and index describe a proportion, so a count model multiplies the mean by its trials to
  // return to counts. The same condition governs the multiplication in glmForecast; keep the two
  // in step.
  if (options.family == kGlmBinomialCount && !trials.empty() && trials != "1")
    mean = guarded(trials) + "*(" + mean + ")";
  const std::string forecasting = index + " = " + right + "\r\n\r\n" + dependent + " = " + mean;
  equation.setRepresentation(false, dependent + " = " + right, forecasting);
  // The forecast of the representation evaluates these functions over the
  // forecast sample.
  const std::string functions = expressionFunctionList(forecasting);
  if (!functions.empty()) equation.setRepresentationFunctions(functions);
}

// The coefficient values the option S starts from: the page's coefficient
// vector, read in the order of the list.
std::vector<double> pageCoefficients(int32_t k) {
  // Coefficients without a counterpart start at zero: with k = 3 and a page vector of two rows the
  // third value is 0. Without a page, or a coefficient object that is a Vector, the whole result
  // is zero.
  std::vector<double> values(static_cast<size_t>(k), 0.0);
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  for (int32_t i = 0; c != nullptr && i < k && i < c->rows(); ++i) values[static_cast<size_t>(i)] = *c->elementAddress(0, i);
  return values;
}

// Returns 1 on failure and 0 on success. The phases share data, whose work object the estimator
// uses to the end, and results reach the handler after the iterations and the covariance are
// finished without a pending error.
int32_t estimateGlm(EqHandler& handler) {
  Equation& equation = handler.equation();
  GlmOptions options(equation);
  if (threadErrorPending()) return 1;
  GlmData data;
  if (!prepareGlm(handler, options, data)) return 1;
  addDescriptionLines(handler, options, data);
  // Held until the function returns, so it also spans the restricted fit in storeGlmStatistics,
  // which takes its limit and tolerance from the global settings.
  IterationSettingsScope iterationSettings(equation);
  GlmEstimator estimator(*data.work, &handler);
  estimator.applyOptions(options);
  if (threadErrorPending()) return 1;
  // The value -1 selects the page's coefficients. Other values go to setStartingValues, where 0
  // means zeros and a value below 1 shrinks the computed start.
  const double s = handler.startValueOption();
  if (s == -1.0) {
    const std::vector<double> given = pageCoefficients(handler.coefficientCount());
    estimator.setStartingValues(1.0, &given);
  } else {
    estimator.setStartingValues(s, nullptr);
  }
  handler.writeEstimationSettings(false, EqHandler::kSettingsAnalyticDerivatives);
  (void)estimator.estimate();
  // The status of the estimation is discarded on purpose here: iterations that stopped short still
  // have a last point worth storing, and just a pending thread error ends the driver.
  if (threadErrorPending()) return 1;
  const int32_t k = estimator.coefficientCount();
  // The observations the likelihood counts: with frequency weights, their sum.
  const double n = data.work->sampleSize();
  // With n = 100 and k = 4 the factor is 100/96, about 1.0417. It stays at 1 when the adjustment
  // is switched off or no degrees of freedom remain, and the message below then says so.
  const double f = options.dfAdjustment != 0 && k < n ? n / (n - k) : 1.0;
  if (f != 1.0) {
    // Changes the estimator's covariance in place, ahead of its storage. For estimated dispersions
    // computeCovariance has already multiplied by (n - k)/n, which this factor cancels.
    for (double& v : estimator.covariance()) v *= f;
  } else {
    handler.message("No d.f. adjustment for standard errors & covariance");
  }
  std::vector<double> mu;
  data.work->meansFromIndex(mu, estimator.index());
  std::vector<double> residuals;
  (void)data.work->residuals(kGlmOrdinaryResidual, estimator.index(), mu, estimator.dispersion(), &residuals);
  if (threadErrorPending()) return 1;
  // Must precede storeGlmStatistics, which dereferences the equation's estimates to add its values
  // to them.
  handler.storeMethodEstimates(estimator.estimates(), estimator.covariance(), residuals);
  buildGlmRepresentation(handler, options);
  storeGlmStatistics(handler, estimator, data);
  return threadErrorPending() ? 1 : 0;
}

// Rebuilds the data from the equation's specification and evaluates residuals at the stored
// estimates, without iterating. The result spans the page, with NA at observations outside the
// estimation sample.
bool glmResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  Equation& equation = handler.equation();
  GlmOptions options(equation);
  if (threadErrorPending()) return false;
  GlmData data;
  if (!prepareGlm(handler, options, data)) return false;
  const EqEstimates* results = equation.estimates();
  // Prefers the dispersion saved with the results, so that the residuals match the reported fit;
  // the work object supplies one when nothing has been estimated yet.
  const double dispersion = results != nullptr ? results->statistics().getValue(summarystat::kDispersion)
                                               : data.work->dispersionValue();
  const int32_t glmKind = kind == 2 ? kGlmGeneralizedResidual : kind == 3 ? kGlmPearsonResidual : kGlmOrdinaryResidual;
  std::vector<double> b = results != nullptr ? results->values() : std::vector<double>();
  // Pads with zeros or cuts the vector to the coefficient count, since the residual evaluation
  // reads one value per regressor.
  b.resize(static_cast<size_t>(data.work->coefficientCount()), 0.0);
  std::vector<double> values;
  (void)data.work->residualsAt(glmKind, b, dispersion, values, nullptr);
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  byObservation.assign(static_cast<size_t>(page != nullptr ? page->obsCount() : 0), NA);
  for (size_t i = 0; i < data.rows.size() && i < values.size(); ++i) {
    // Moves a value from sample position to page observation: with rows 3 and 5, values[1] lands
    // at byObservation[5].
    const auto t = static_cast<size_t>(data.rows[i]);
    if (t < byObservation.size()) byObservation[t] = values[i];
  }
  return true;
}

// FIT and FORECAST: the mean, the inverse link of the index at the
// estimates (times the trials of a binomial count), wherever the
// regressors and the offset have values; NA elsewhere. The index has no
// lagged dependent variable, so the dynamic and static forms agree.
bool glmForecast(ForecastHandler& handler, const sample& smpl, bool, double* values, double* errors) {
  // Evaluates text, not the estimation data: the index written by glmIndexText has the estimates
  // substituted and is compiled as an ordinary expression, which lets it run at observations
  // outside the estimation sample.
  Equation& equation = handler.equation();
  const EqEstimates* results = equation.estimates();
  if (results == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  GlmOptions options(equation);
  if (threadErrorPending() || !handler.prepareEstimation()) return false;
  const glm_link* link = options.pair.link();
  if (link == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  const std::string text = textWithEstimates(glmIndexText(handler, options), results->values());
  RPNequation index;
  if (!compileExpression(index, vstring(text.c_str()), rpncompile::kNamesMustExist)) return false;
  index.bindData(false);
  const std::string trials = trimmedText(options.familyParameterText, BlankSet::kSpaceTab);
  RPNequation count;
  const bool counted = options.family == kGlmBinomialCount && !trials.empty() && trials != "1";
  if (counted) {
    if (!compileExpression(count, vstring(asciiUpperCopy(trials).c_str()), rpncompile::kNamesMustExist)) return false;
    count.bindData(false);
  }
  const double p = options.linkParameter();
  for (int32_t t = std::max(smpl.firstObservation(), 0); t <= smpl.lastObservation(); ++t) {
    // Skipped observations are not written, so the caller's arrays keep what they held there.
    if (!smpl.isIncluded(t)) continue;
    threadBlock().stringStackTop = -1;
    const double eta = index.evaluateAt(t);
    double v = isNA(eta) ? NA : link->inverseLink(eta, p);
    if (counted && !isNA(v)) {
      // The second expression uses the same thread stack, so it is reset again before the trials
      // are evaluated.
      threadBlock().stringStackTop = -1;
      const double m = count.evaluateAt(t);
      v = isNA(m) ? NA : m * v;
    }
    if (threadErrorPending()) return false;
    // An inverse link may overflow to infinity for a large index; such a value is stored as NA.
    // Standard errors are NA throughout, as no forecast variance is computed.
    values[t] = !isNA(v) && std::isfinite(v) ? v : NA;
    if (errors != nullptr) errors[t] = NA;
  }
  return true;
}

// The information of the type the algorithm iterates with, augmented, at
// the equation's estimates, with the per-observation gradient rows.
bool glmInformationMatrix(EqHandler& handler, std::vector<double>& s, std::vector<double>* gradientRows,
                          GlmData& data, std::vector<double>& scores) {
  Equation& equation = handler.equation();
  // Serves the score matrix and the Hessian hooks. The data belong to the caller because both read
  // the row list or the coefficient count from them afterwards.
  GlmOptions options(equation);
  if (threadErrorPending()) return false;
  if (!prepareGlm(handler, options, data)) return false;
  GlmEstimator estimator(*data.work, nullptr);
  estimator.applyOptions(options);
  if (threadErrorPending()) return false;
  const EqEstimates* results = equation.estimates();
  std::vector<double> b = results != nullptr ? results->values() : pageCoefficients(handler.coefficientCount());
  b.resize(static_cast<size_t>(data.work->coefficientCount()), 0.0);
  const int32_t method = options.method;
  // Repeats the mapping in glmHessianCallback: methods 2 and 3 keep their number, the others use
  // the observed information. If the two diverged, the hooks would report a different matrix from
  // the one the iterations used.
  const int32_t type = method == 2 ? 2 : method == 3 ? 3 : 1;
  // A missing score or weight makes hessian return false without raising an error, so one is set
  // here; an error already pending is kept.
  if (!estimator.hessian(type, s, &b, true, gradientRows)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kScoresNotAvailable);
    return false;
  }
  scores.clear();
  // Scores are stored by data row; this compresses them to estimation order, one entry per
  // included observation.
  for (const int32_t row : data.work->rows()) scores.push_back(estimator.scoresByDataRow()[static_cast<size_t>(row)]);
  return !threadErrorPending();
}

// Column 0 the generalized residual, then the regressors, by estimation row.
bool glmScoreMatrix(EqHandler& handler, DblMatrix& out) {
  GlmData data;
  std::vector<double> s;
  std::vector<double> scores;
  if (!glmInformationMatrix(handler, s, nullptr, data, scores)) return false;
  const auto n = static_cast<int32_t>(data.rows.size());
  const int32_t k = data.work->coefficientCount();
  out.allocate(n, k + 1);
  if (threadErrorPending()) return false;
  for (int32_t r = 0; r < n; ++r) {
    // Scores are read by position r, the regressors by observation t. Mixing the two would pair a
    // residual with another observation's regressors once the sample has a gap.
    const int32_t t = data.rows[static_cast<size_t>(r)];
    out.at(r, 0) = scores[static_cast<size_t>(r)];
    for (int32_t j = 0; j < k; ++j) out.at(r, j + 1) = data.x[static_cast<size_t>(j)][t];
  }
  return true;
}

// The trailing k x k block, packed by columns of the lower triangle.
bool glmHessianApproximation(EqHandler& handler, std::vector<double>& packed, bool) {
  GlmData data;
  std::vector<double> s;
  std::vector<double> scores;
  if (!glmInformationMatrix(handler, s, nullptr, data, scores)) return false;
  const int32_t k = data.work->coefficientCount();
  // The order of the augmented matrix, whose row and column 0 hold the sample size and gradient.
  // Both are skipped below: with k = 2 the matrix is 3 x 3 and the packed result is s[4], s[7],
  // s[8].
  const int32_t m = k + 1;
  packed.clear();
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) packed.push_back(s[static_cast<size_t>((i + 1) * m + j + 1)]);
  return true;
}

}  // namespace

// Registers the hooks under the one method code that prepareGlm stores in the handler. This must
// have run before a GLM equation is estimated, forecast or asked for residuals through that code.
void installGlmEstimation() {
  (void)installMethodEstimator(method::kGlm, estimateGlm);
  (void)installMethodResiduals(method::kGlm, glmResiduals);
  (void)installIndexForecaster(method::kGlm, glmForecast);
  (void)installMethodDerivativeHooks(method::kGlm, {glmScoreMatrix, glmHessianApproximation});
}

}  // namespace tamrix
