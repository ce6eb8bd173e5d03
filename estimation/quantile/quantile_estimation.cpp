/*
 * Estimates an equation by quantile regression and stores the results, under the method code
 * registered at the end. prepareQuantileData turns the handler's formula or list into arrays
 * indexed by observation number, with sampleIndex naming the rows in use.
 * estimateQuantileRegression first fits a constant alone, then the full model, then computes the
 * covariance by the chosen method and passes messages, estimates and statistics to the handler.
 * QuantileData holds bare pointers, so the QuantileEquationData around it must live through the
 * whole run. Failures travel as the thread's pending error, which the steps test before going on.
 */
#include "estimation/quantile/quantile_estimation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/equation/ls_transfer.h"
#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/linear_specification.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/quantile/l1_simplex.h"
#include "estimation/quantile/quantile_bootstrap.h"
#include "estimation/quantile/quantile_fit.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

namespace {

std::string numberText(double value, const char* format) {
  return std::string(formatWithDisplayFormat(value, format).text());
}

// The values of the page's coefficient vector, in coefficient order.
std::vector<double> pageCoefficients(int32_t k) {
  std::vector<double> values(static_cast<size_t>(k), 0.0);
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  // Coefficients beyond the end of the page's vector stay 0, as do all of them when there is no
  // page or no such vector.
  for (int32_t i = 0; c != nullptr && i < k && i < c->rows(); ++i)
    values[static_cast<size_t>(i)] = *c->elementAddress(0, i);
  return values;
}

void addHeaderLines(EqHandler& handler, const QuantileRegOptions& options, const QuantileInferenceChoices& choices,
                    const QuantileBootstrapSettings& bootstrap, int32_t n) {
  handler.message(quantileCovMethodText(options.covarianceMethod) + " Standard Errors & Covariance");
  if (options.covarianceMethod == QuantileRegOptions::kBootstrap) {
    std::string line = "Bootstrap method: " + bootstrapMethodText(bootstrap.method) +
                       ", reps=" + std::to_string(bootstrap.replications) + ", rng=" + options.bootstrap.seed.name() +
                       ", seed=" + std::to_string(options.bootstrap.seed.value());
    // The size is shown only when it differs from n, which bootstrapSettings allows for the pairs
    // method alone.
    if (bootstrap.sampleSize != n) line += ", obs=" + std::to_string(bootstrap.sampleSize);
    handler.message(line);
  }
  const std::string kernelName =
      options.kernel != nullptr ? options.kernel->choiceName(options.kernel->choice()) : "Epanechnikov";
  handler.message("Sparsity method: " + sparsityMethodText(options.sparsityMethod, kernelName));
  std::string bandwidth = "Bandwidth method: " + bandwidthMethodText(options.bandwidthMethod);
  // Alpha is named for these two bandwidth methods alone, and only when it is set and differs from
  // 0.05.
  const double alpha = options.sizeParameter();
  if ((options.bandwidthMethod == QuantileRegOptions::kHallSheather ||
       options.bandwidthMethod == QuantileRegOptions::kChamberlain) &&
      !isNA(alpha) && alpha != 0.05)
    bandwidth += ", alpha=" + numberText(alpha, "g.3");
  bandwidth += ", bw=" + numberText(choices.bandwidth, "g.5");
  handler.message(bandwidth);
}

// At most one line tells how the solver ended; the flags and the bootstrap count then add lines of
// their own.
void addDiagnosticLines(EqHandler& handler, const QuantileFit& fit, int32_t k, int32_t covarianceMethod,
                        int32_t validReplications, int32_t replications) {
  const std::string dependencies =
      "WARNING: Linear dependencies found in regressors (some coefficients set to initial values)";
  std::string line;
  // The first match wins, and a solve that broke off is reported before a lack of rank: a fit that
  // hit the iteration limit with rank below k gets the iteration warning alone. A status not
  // listed here writes nothing when the rank is full.
  if (fit.status == kL1Unique) {
    line = fit.rank < k ? dependencies : "Estimation successfully identifies unique optimal solution";
  } else if (fit.status == kL1UserBreak) {
    line = "WARNING: Estimation terminated prematurely (results may not be valid)";
  } else if (fit.status == kL1IterationLimit) {
    line = "WARNING: Maximum iterations exceeded (results may not be valid)";
  } else if (fit.status == kL1NoPivotRow) {
    line = "Solution may be invalid due to numeric rounding problems/poor scaling";
  } else if (fit.rank < k) {
    line = dependencies;
  } else if (fit.status == kL1NotUnique) {
    line = "Estimation successful but solution may not be unique";
  }
  if (!line.empty()) handler.message(line);
  const uint32_t flags = fit.flags;
  // The flags are separate bits that can be set together. With both bandwidth bits the message
  // names both parts, joined by "and".
  if ((flags & (kQrSparsityBandwidth | kQrSandwichBandwidth)) != 0) {
    std::string text = "Bandwith too large in ";
    if ((flags & kQrSparsityBandwidth) != 0) text += "sparsity";
    if ((flags & kQrSparsityBandwidth) != 0 && (flags & kQrSandwichBandwidth) != 0) text += " and ";
    if ((flags & kQrSandwichBandwidth) != 0) text += "sandwich covariance";
    handler.message(text + " estimation");
  }
  if ((flags & kQrCrossings) != 0)
    handler.message("Note: " + std::to_string(fit.crossings) + " crossing" + (fit.crossings > 1 ? "s" : "") +
                    " observed in sandwich covariance estimation");
  // An error in the sandwich step hides the singularity message, while the sparsity message comes
  // in addition to either.
  if ((flags & (kQrSandwichError | kQrSandwichNA)) != 0) {
    handler.message("Error in sandwich covariance estimation");
  } else if ((flags & kQrSandwichSingular) != 0) {
    handler.message("Singularity in sandwich covariance estimation");
  }
  if ((flags & kQrSparsityError) != 0) handler.message("Error in sparsity estimation");
  // A count of -1 means that no bootstrap ran, so nothing is written. With 97 of 100 valid the
  // text says "97 bootstrap replications were valid"; counts of 0 and 1 take the singular.
  if (covarianceMethod == QuantileRegOptions::kBootstrap && fit.rank == k && validReplications >= 0 &&
      validReplications < replications)
    handler.message("Warning: Only " + std::to_string(validReplications) + " bootstrap replication" +
                    (validReplications < 2 ? " was" : "s were") + " valid");
}

// Row-major k x k from packed lower by columns.
std::vector<double> denseFromPacked(const std::vector<double>& packed, int32_t k) {
  // Each packed entry goes to both (i, j) and (j, i): for k = 2 the packed values a, b, c give the
  // rows a, b and b, c. An input that is too short leaves the whole matrix NA.
  std::vector<double> dense(static_cast<size_t>(k) * static_cast<size_t>(k), NA);
  if (packed.size() < static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2) return dense;
  size_t at = 0;
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) {
      dense[static_cast<size_t>(i * k + j)] = packed[at];
      dense[static_cast<size_t>(j * k + i)] = packed[at];
      ++at;
    }
  return dense;
}

// Carries the numbers from the fits to storeStatistics. A value still NA was not obtained, and the
// statistics computed from it become NA as well.
struct QuantileStatistics {
  double objective = NA;
  double restrictedObjective = NA;
  // The minimum with a constant alone. It has to come from the same weighting as objective, since
  // the two are compared as a ratio and a difference.
  double quantile = NA;
  double unweightedQuantile = NA;
  double sparsity = NA;
  // The number of coefficients in the solution, below k when regressors are linearly dependent.
  int32_t rank = 0;
  double tau = NA;
};

// The caller stores the estimates first; this then sets the figures in their statistics list. With
// an error pending it changes nothing.
void storeStatistics(EqHandler& handler, const QuantileEquationData& prepared, const std::vector<double>& residuals,
                     const QuantileStatistics& q) {
  if (threadErrorPending()) return;
  EqEstimates& results = *handler.equation().estimates();
  SummaryStatList& stats = results.statistics();
  const QuantileData& data = prepared.data;
  const auto n = static_cast<double>(data.sampleIndex.size());
  const double k = handler.coefficientCount();
  // Mean and S.D. of the dependent variable and the S.E. of the regression
  // over the (weighted) estimation rows.
  double mean = 0.0;
  double ssr = 0.0;
  for (const int32_t t : data.sampleIndex) {
    // The variable is scaled by the root of its weight, so w = 4 turns y = 3 into 6. The residuals
    // are squared as they come, without a further weight.
    const double root = data.weights != nullptr ? std::sqrt(data.weights[t]) : 1.0;
    mean += data.y[t] * root;
    const double e = residuals[static_cast<size_t>(t)];
    ssr += e * e;
  }
  mean /= n;
  double tss = 0.0;
  for (const int32_t t : data.sampleIndex) {
    const double root = data.weights != nullptr ? std::sqrt(data.weights[t]) : 1.0;
    tss += (data.y[t] * root - mean) * (data.y[t] * root - mean);
  }
  // These figures are not reported for this method and become NA whatever the list held before.
  for (const int32_t removed :
       {summarystat::kSsr, summarystat::kDurbinWatson, summarystat::kFStatistic, summarystat::kFProbability,
        summarystat::kAic, summarystat::kSchwarz, summarystat::kLogLikelihood, summarystat::kHannanQuinn})
    stats.setValue(NA, removed);
  stats.setValue(mean, summarystat::kMeanDependent);
  // The two deviations need n - 1 and n - k to be positive. A model with as many coefficients as
  // observations gets NA for its standard error.
  stats.setValue(n > 1.0 ? std::sqrt(tss / (n - 1.0)) : NA, summarystat::kSdDependent);
  stats.setValue(n > k ? std::sqrt(ssr / (n - k)) : NA, summarystat::kStandardError);
  stats.setValue(k, summarystat::kCoefficientCount);
  stats.setValue(n, summarystat::kObservations);
  const double v = q.objective;
  const double v0 = q.restrictedObjective;
  const auto p = static_cast<double>(q.rank);
  // With v = 80, v0 = 100, n = 100 and p = 5 the pseudo R-squared is 1 - 0.8 = 0.2, and the
  // adjusted one is 1 - 0.8 * 99 / 95, about 0.166.
  const double pseudo = isNA(v) || isNA(v0) ? NA : 1.0 - v / v0;
  const double adjusted = !isNA(pseudo) && v0 > 0.0 && n - p > 0.0 ? 1.0 - (v / v0) * (n - 1.0) / (n - p) : NA;
  // With v0 - v = 20, a sparsity of 4 and tau = 0.5 the statistic is 2 * 20 / (4 * 0.25) = 40.
  const double qlr =
      isNA(v) || isNA(v0) || isNA(q.sparsity) ? NA : 2.0 * (v0 - v) / (q.sparsity * q.tau * (1.0 - q.tau));
  // The degrees of freedom are the p - 1 coefficients besides the constant. With p = 1 there is
  // nothing to test and the probability is NA.
  const double prob = !isNA(qlr) && qlr > 0.0 && p > 1.0 ? chiSquareUpperTail(qlr, p - 1.0) : NA;
  stats.setValue(pseudo, summarystat::kRSquared, summarystat::kPseudoRSquared);
  stats.setValue(adjusted, summarystat::kAdjustedRSquared);
  stats.setValue(v, summarystat::kObjective);
  stats.setValue(q.quantile, summarystat::kQuantileDependent);
  stats.setValue(v0, summarystat::kRestrictedObjective);
  stats.setValue(q.sparsity, summarystat::kSparsity);
  stats.setValue(p, summarystat::kModelRank);
  // The restricted fit is a constant alone and must be a special case of the model for the test to
  // make sense, so a specification without a constant gets neither figure.
  if (handler.constantCoefIndex() >= 0 && !isNA(qlr) && qlr >= 0.0 && !isNA(prob)) {
    stats.setValue(qlr, summarystat::kLrStatistic, summarystat::kQuasiLrStatistic);
    stats.setValue(prob, summarystat::kLrProbability, summarystat::kQuasiLrProbability);
  }
  // With weights a second list describes the unweighted data. It receives the plain quantile, and
  // the figures named below become NA.
  if (data.weights != nullptr) {
    SummaryStatList& plain = results.makeUnweightedStatistics();
    plain.setValue(q.unweightedQuantile, summarystat::kQuantileDependent);
    for (const int32_t removed : {summarystat::kSsr, summarystat::kDurbinWatson, summarystat::kStandardError,
                                  summarystat::kFStatistic, summarystat::kFProbability,
                                  summarystat::kRSquared, summarystat::kAdjustedRSquared})
      plain.setValue(NA, removed);
  }
  stats.normalizeOrder();
}

// Returns 1 when a step fails and 0 otherwise. The options and the data are checked before the
// fits, and estimates are stored only when no error is pending after the covariance.
int32_t estimateQuantileRegression(EqHandler& handler) {
  Equation& equation = handler.equation();
  int32_t arma = 0;
  if (!requireLinearSpecification(equation, "quantile regression. Specification", &arma)) return 1;
  if (arma != 0) {
    threadErrorSet(errorcode::kArmaNotAllowedHere);
    return 1;
  }
  equation.applyIterationDefaults();
  QuantileRegOptions options;
  options.initForEquation(equation);
  if (threadErrorPending() || options.validate(true) == 0) return 1;
  if (options.covarianceMethod == QuantileRegOptions::kBootstrap) {
    // A drawn seed goes back into the options so that the run can be
    // repeated.
    options.bootstrap.seed.fillIfMissing();
    options.writeSeedOption(equation.options());
  }
  QuantileEquationData prepared;
  if (!prepareQuantileData(handler, options, prepared)) return 1;
  QuantileData& data = prepared.data;
  const int32_t k = data.coefficientCount();
  const auto n = static_cast<int32_t>(data.sampleIndex.size());
  const double tau = options.quantileValue();
  const QuantileInferenceChoices choices = inferenceChoices(options, n);
  const QuantileBootstrapSettings bootstrap = bootstrapSettings(options, n, k);
  const bool bootstrapped = options.covarianceMethod == QuantileRegOptions::kBootstrap;
  // A clash of names is found here, before any fit runs.
  if (bootstrapped && !checkReplicationName(options.bootstrap.outputName)) return 1;
  ReplicationRows replications;
  QuantileStatistics statistics;
  statistics.tau = tau;
  if (quantileRestrictedFit(statistics.unweightedQuantile, data, false, tau, statistics.restrictedObjective) != 0)
    return 1;
  statistics.quantile = statistics.unweightedQuantile;
  // The unweighted call above runs in either case, because its quantile is reported too. With
  // weights this second call replaces the restricted objective, so that it rests on the same
  // weighted rows as the full fit.
  if (data.weights != nullptr &&
      quantileRestrictedFit(statistics.quantile, data, true, tau, statistics.restrictedObjective) != 0)
    return 1;
  QuantileFit fit(k);
  fit.tau = tau;
  fit.coefficients = quantileStartingValues(handler.startValueOption(), pageCoefficients(k), data);
  addHeaderLines(handler, options, choices, bootstrap, n);
  handler.writeEstimationSettings(false, 0);
  std::vector<double> residuals;
  estimateQuantileFit(fit, residuals, data, choices, estimationGlobals().maxIterations, true);
  std::vector<double> covariance(static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2, NA);
  // The value -1 tells addDiagnosticLines that no bootstrap took place.
  int32_t valid = -1;
  // With rank below k some coefficients are just starting values, so no covariance is computed and
  // its entries stay NA.
  if (!threadErrorPending() && fit.rank == k) {
    switch (options.covarianceMethod) {
      case QuantileRegOptions::kIid: iidQuantileCovariance(covariance, data, fit.sparsity, tau); break;
      case QuantileRegOptions::kSandwich:
          showStatusMessage(vstring("Computing sandwich estimator of coefficient covariance..."));
        // fit.sandwich is followed only when no flag of the mask is set; otherwise the covariance
        // stays NA and the flags bring up the messages.
        if ((fit.flags & kQrNoSandwichMask) == 0) sandwichQuantileCovariance(covariance, data, *fit.sandwich, tau);
        break;
      case QuantileRegOptions::kBootstrap:
        showStatusMessage(vstring("Bootstrapping coefficient covariances..."));
        // If the bootstrap fails for a reason other than an internal error, it clears that error
        // and returns 0. The run then still stores the coefficients, with NA for their covariance.
        valid = bootstrapQuantileCovariance(covariance, fit, residuals, data, bootstrap, options.bootstrap.seed,
                                            &replications, estimationGlobals().maxIterations);
        break;
      default: threadErrorSet(errorcode::kInternal); break;
    }
  }
  if (threadErrorPending()) return 1;
  ui::clearStatusText();
  addDiagnosticLines(handler, fit, k, options.covarianceMethod, valid, bootstrap.replications);
  // residuals are indexed by observation number, while the handler receives one value for each row
  // in use, in sample order.
  std::vector<double> byRow;
  byRow.reserve(data.sampleIndex.size());
  for (const int32_t t : data.sampleIndex) byRow.push_back(residuals[static_cast<size_t>(t)]);
  handler.storeMethodEstimates(fit.coefficients, denseFromPacked(covariance, k), byRow);
  statistics.objective = fit.objective;
  statistics.sparsity = fit.sparsity;
  statistics.rank = fit.rank;
  storeStatistics(handler, prepared, residuals, statistics);
  ui::clearStatusText();
  // The replication matrix enters the page only after a run without
  // errors, so a failed run leaves no matrix behind.
  if (bootstrapped && !storeReplications(options.bootstrap.outputName, replications)) return 1;
  return threadErrorPending() ? 1 : 0;
}

}  // namespace

// out has to be empty on entry, as observations and columns are appended to it. out.data points
// into the vectors of out or, for a list, into the handler's columns, so these must neither move
// nor go away while it is in use.
bool prepareQuantileData(EqHandler& handler, const QuantileRegOptions& options, QuantileEquationData& out) {
  (void)options;
  if (threadErrorPending()) return false;
  if (!handler.prepareEstimation()) return false;
  out.isList = handler.variables() != nullptr;
  std::vector<double> left;
  std::vector<double> fixed;
  // A formula gives its left side, a fixed part and one column per coefficient. A list needs only
  // its sample here, since its series are read further down.
  if (!out.isList) {
    if (!handler.linearSpecificationData(left, fixed, out.columns)) return false;
  } else if (!handler.setUpSample(nullptr)) {
    return false;
  }
  if (!handler.setupWeights()) return false;
  sample& smpl = *handler.estimationSample();
  QuantileData& data = out.data;
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t)
    if (t >= 0 && smpl.isIncluded(t)) data.sampleIndex.push_back(t);
  if (data.sampleIndex.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  Page* page = currentPage();
  // The arrays must reach the last sample observation even when the page is shorter: 100 page
  // observations and a last index of 119 give 120.
  data.observationCount = std::max(page != nullptr ? page->obsCount() : 0, smpl.lastObservation() + 1);
  const auto size = static_cast<size_t>(data.observationCount);
  out.y.assign(size, NA);
  if (!out.isList) {
    // What the right side holds without coefficients moves to the left.
    for (const int32_t t : data.sampleIndex) {
      const auto i = static_cast<size_t>(t);
      // A fixed part that is absent or NA counts as 0. With a left side of 5 and a fixed part of
      // 2, the regressors have 3 left to explain.
      out.y[i] = left[i] - (i < fixed.size() && !isNA(fixed[i]) ? fixed[i] : 0.0);
    }
    for (std::vector<double>& column : out.columns) {
      // Resizing may move the storage, so the pointer is taken only afterwards. The weights below
      // follow the same order.
      column.resize(size, NA);
      data.x.push_back(column.data());
    }
  } else {
    // Column 0 is the dependent variable, so regressor j sits in column j + 1. The dependent
    // variable is copied for the sample rows, while the regressors are only pointed to.
    double* const* columns = handler.variables()->columnPointers(0);
    if (columns == nullptr) return false;
    for (const int32_t t : data.sampleIndex) out.y[static_cast<size_t>(t)] = columns[0][t];
    for (int32_t j = 0; j < handler.coefficientCount(); ++j) data.x.push_back(columns[j + 1]);
  }
  data.y = out.y.data();
  const bool weighted = handler.leastSquaresOptions() != nullptr &&
                        handler.leastSquaresOptions()->weights.hasWeightSeries();
  if (weighted) {
    out.weights = handler.varianceWeights();
    out.weights.resize(size, NA);
    data.weights = out.weights.data();
  }
  return !threadErrorPending();
}

// Fits y on a column of ones, which yields the tau quantile. For y = 1, 2, 10 and tau = 0.5 the
// constant is 2 and the objective 0.5 * (1 + 0 + 8) = 4.5. Zero means success here, unlike the
// simplex statuses, where 0 is kL1NoPivotRow. On failure objectiveOut stays NA.
int32_t quantileRestrictedFit(double& constantOut, const QuantileData& data, bool weighted, double tau,
                              double& objectiveOut) {
  constantOut = NA;
  objectiveOut = NA;
  if (threadErrorPending()) return kL1NotSolved;
  std::vector<double> ones(static_cast<size_t>(data.observationCount), 1.0);
  std::vector<double> y;
  std::vector<double> x;
  gatherUnivariateData(y, x, data.y, ones.data(), weighted ? data.weights : nullptr, data.sampleIndex);
  const int32_t status = univariateQuantileSolve(constantOut, y, x, tau, nullptr);
  if (status != 0) return status;
  // The empty index takes in all the gathered rows, and the flag has to be false for the objective
  // to be computed at all.
  objectiveOut = univariateQuantileObjective(nullptr, nullptr, y, x, false, {}, tau, constantOut);
  return 0;
}

// An option of -1 takes the current coefficients, filled up with 0. A positive one takes that
// multiple of the least squares solution, so 0.5 gives half of it. Other values give zeros.
std::vector<double> quantileStartingValues(double startOption, const std::vector<double>& current,
                                           const QuantileData& data) {
  const auto k = static_cast<size_t>(data.coefficientCount());
  std::vector<double> start(k, 0.0);
  if (startOption == -1.0) {
    for (size_t j = 0; j < k && j < current.size(); ++j) start[j] = current[j];
    return start;
  }
  // Written as a negation so that NaN also ends with zeros.
  if (!(startOption > 0.0)) return start;
  std::vector<double> s = quantileCrossProduct(data, nullptr);
  std::vector<double> xy(k, 0.0);
  for (const int32_t t : data.sampleIndex) {
    // The weight enters whole, because its root would multiply both x and y.
    const double w = data.weights != nullptr ? data.weights[t] : 1.0;
    for (size_t j = 0; j < k; ++j) xy[j] += w * data.x[j][t] * data.y[t];
  }
  SymmMatrix m = SymmMatrix::overData(s.data(), static_cast<int32_t>(k));
  // A cross product that cannot be factored is no reason to fail: the error is cleared and the fit
  // starts from zeros.
  if (m.choleskyFactor(0, false, kQrPivotTolerance) != 0) {
    threadErrorClear();
    return start;
  }
  // b works on the storage of xy, so after the solve xy holds the least squares coefficients.
  DblVector b = DblVector::overData(xy.data(), static_cast<int32_t>(k));
  SymmMatrix::solveCholeskyVector(b, m);
  for (size_t j = 0; j < k; ++j) start[j] = startOption * xy[j];
  return start;
}

std::string sparsityMethodText(int32_t method, const std::string& kernelName) {
  if (threadErrorPending()) return {};
  // The kernel name goes into the text of method 1 alone, so callers can pass it whatever the
  // method.
  switch (method) {
    case 0: return "Siddiqui using fitted quantiles";
    case 1: return "Kernel (" + kernelName + ") using residuals";
    case 2: return "Siddiqui using residuals";
    default: return {};
  }
}

std::string quantileCovMethodText(int32_t method) {
  static constexpr const char* kTexts[3] = {"Ordinary (IID)", "Huber Sandwich", "Bootstrap"};
  // The range is tested before the number is used as an index; an unknown method or a pending
  // error gives an empty text.
  if (threadErrorPending() || method < 0 || method > 2) return {};
  return kTexts[method];
}

std::string bootstrapMethodText(int32_t method) {
  // The order has to match the case numbers in runMethod, or the header would name a method other
  // than the one that ran.
  static constexpr const char* kTexts[4] = {"Residual", "XY-pair", "MCMB", "MCMB-A"};
  if (threadErrorPending() || method < 0 || method > 3) return {};
  return kTexts[method];
}

// estimateQuantileRegression is local to this source, so handing it over here is what makes it
// callable from outside.
void installQuantileEstimation() { (void)installMethodEstimator(method::kQreg, estimateQuantileRegression); }

}  // namespace tamrix
