// Two-stage least squares, GMM and LIML/K-class over the equation's list
// specification and its instruments. Every estimate works on the estimation
// rows weighted by the square roots of the observation weights; moments are
// summed in extended precision and the small k x k and m x m systems are
// solved by sweeping, whose skipped pivots give generalized inverses.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/handlers/arma_work.h"
#include "estimation/equation/iv_transfers.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/iv_data.h"
#include "estimation/handlers/iv_handlers.h"
#include "estimation/handlers/nonlinear_state.h"
#include "estimation/handlers/pdl_list.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/decompositions/moment_matrix_drivers.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/longrun/lrcov_estimators.h"

namespace tamrix {
namespace {

inline constexpr int32_t kOrderConditionError = errorcode::kOrderCondition;
// The relative pivot tolerance of the instruments' generalized inverse.
inline constexpr double kInstrumentTolerance = 1e-9;

// The words of an instrument specification in their order. The first empty token ends the list, so
// an empty text gives an empty vector. Each word is copied into its own string and does not depend
// on the tokenizer afterwards.
std::vector<std::string> tokensOf(const std::string& text) {
  std::vector<std::string> out;
  command tokens{vstring(text.c_str())};
  for (;;) {
    const vstring& token = tokens.nextToken();
    if (token.isEmpty()) break;
    out.emplace_back(token.view());
  }
  return out;
}

// The inverse of a positive definite a; false with error 15 when singular.
bool invertFull(std::vector<double>& a, int32_t p) {
  if (!invertPositiveDefinite(a.data(), p)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  return true;
}

// The weighted residuals y - X b by row.
std::vector<double> residualsAt(const InstrumentalData& d, const std::vector<double>& b) {
  // x and y are both weighted, so the result is s times the structural residual. It reads the rows
  // as they stand: once linearizeInstrumentalRows has rewritten them, the same b gives other
  // residuals.
  std::vector<double> e(static_cast<size_t>(d.n));
  for (int32_t i = 0; i < d.n; ++i) {
    long double fitted = 0.0L;
    for (int32_t j = 0; j < d.k; ++j) fitted += static_cast<long double>(d.xAt(i, j)) * b[static_cast<size_t>(j)];
    e[static_cast<size_t>(i)] = static_cast<double>(d.y[static_cast<size_t>(i)] - fitted);
  }
  return e;
}

// The mean moment Z'e / n.
std::vector<double> meanMoment(const InstrumentalData& d, const std::vector<double>& e) {
  std::vector<double> g(static_cast<size_t>(d.m));
  crossProductExact(g.data(), d.m, d.z.data(), d.n, d.m, e.data(), d.n, 1, d.n);
  // The divisor is the number of rows, not a sum of frequency weights. The J-statistics below
  // multiply by the same d.n, so the two must change together.
  for (double& v : g) v /= d.n;
  return g;
}

// g'Wg for a full m x m weighting stored by columns. With g = (1, 2) and W the identity it gives 1
// + 4 = 5.
double quadratic(const std::vector<double>& g, const std::vector<double>& w, int32_t m) {
  long double q = 0.0L;
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < m; ++j)
      q += static_cast<long double>(g[static_cast<size_t>(i)]) * w[static_cast<size_t>(j) * m + i] *
           g[static_cast<size_t>(j)];
  return static_cast<double>(q);
}

// Of weighted residuals this is the weighted sum of squares, as each residual already carries the
// square root of its weight.
double sumOfSquares(const std::vector<double>& e) {
  return dotExact(e.data(), e.data(), static_cast<int32_t>(e.size()));
}

// L'b (m x cols) for the lower factor L of a weighting, packed by columns
// (m (m + 1) / 2), and b (m x cols), summed as crossProductExact sums.
std::vector<double> factorTransposeTimes(const std::vector<double>& factor, int32_t m, const double* b,
                                         int32_t cols) {
  DblMatrix lower;
  lower.initLowerFromPacked(SymmMatrix::overData(const_cast<double*>(factor.data()), m));
  std::vector<double> out(static_cast<size_t>(m) * cols);
  // With an error pending the zeros are returned as they are. The result has no failure value of
  // its own, so a caller must look at the thread error before using it.
  if (threadErrorPending()) return out;
  crossProductExact(out.data(), m, lower.data, lower.ld, m, b, m, cols, m);
  return out;
}

// The GMM coefficients for the weighting w (= L L'): least squares of L'Z'y
// on L'Z'X, whose unscaled covariance is (X'Z W Z'X)^-1.
bool gmmCoefficients(const InstrumentalData& d, const std::vector<double>& w, std::vector<double>& b,
                     std::vector<double>* bread) {
  const int32_t m = d.m;
  const int32_t k = d.k;
  // This temporary belongs to no equation. It is made because setWeightingMatrix leaves the packed
  // lower factor of w in weightingFactor, which the two products below read.
  EqEstimates factorHolder(nullptr, 1, 1);
  factorHolder.setWeightingMatrix(w, m);
  const std::vector<double> zx = denseCrossProduct(d.z, m, d.x, k, d.n);
  const std::vector<double> zy = denseCrossProduct(d.z, m, d.y, 1, d.n);
  std::vector<double> lzx = factorTransposeTimes(factorHolder.weightingFactor, m, zx.data(), k);
  std::vector<double> lzy = factorTransposeTimes(factorHolder.weightingFactor, m, zy.data(), 1);
  // One test covers the factoring of w and both products, none of which returns a status.
  if (threadErrorPending()) return false;
  // Least squares on these m rows minimises |L'(Z'y - Z'Xb)|^2, which is (Z'e)'W(Z'e), the GMM
  // objective. Working from the factor avoids forming X'ZWZ'X and squaring its condition number.
  const DblMatrix xs = DblMatrix::overData(lzx.data(), m, k, m);
  const DblMatrix ys = DblMatrix::overData(lzy.data(), m, 1, m);
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  // The rows here are moments, not observations, so their residuals would be of no use to the
  // caller.
  options.wantResiduals = false;
  if (!solveLeastSquares(fit, xs, ys, nullptr, options)) return false;
  b.assign(static_cast<size_t>(k), 0.0);
  for (int32_t j = 0; j < k; ++j) b[static_cast<size_t>(j)] = fit.coefficients.at(j, 0);
  if (bread != nullptr) {
    // The fit's covariance is read through its lower triangle, row index at least the column
    // index, and mirrored into a full matrix stored by columns.
    bread->assign(static_cast<size_t>(k) * k, 0.0);
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < k; ++j)
        (*bread)[static_cast<size_t>(j) * k + i] =
            i >= j ? *fit.covariance.elementAddress(i, j) : *fit.covariance.elementAddress(j, i);
  }
  return true;
}

}  // namespace

// Appends the variables of one instrument item to the list. On failure it returns false with the
// thread error set, and a false return means the whole instrument list must be given up.
bool EqHandler::expandInstrumentToken(const std::string& token, var_list& instruments) {
  if (threadErrorPending()) return false;
  const std::string upper = asciiUpperCopy(token);
  // The name is the text before the first parenthesis, so AR(1) gives AR and is refused, while a
  // series called ARX stays ARX and passes. Without a parenthesis the whole token is the name.
  const std::string name = upper.substr(0, upper.find('('));
  if (name == "AR" || name == "MA" || name == "SAR" || name == "SMA") {
    threadErrorSetWithTexts(errorcode::kArmaNotAllowed, vstring(), vstring("in instrument lists"));
    return false;
  }
  // An instrument must not move with the coefficients being estimated.
  RPNequation compiled;
  // The coefficient test applies to items that compile with names that exist. An item that does
  // not compile is not refused here; it goes on to addSpecVariables, which may read it in another
  // way.
  if (compileExpression(compiled, vstring(token.c_str()), rpncompile::kNamesMustExist) && compiled.hasScalarRefs()) {
    for (const RPNScalarRef& ref : compiled.scalarRefs()) {
      if (dynamic_cast<Vector*>(ref.object) == nullptr) continue;
      threadErrorSetWithTexts(errorcode::kCoefficientExpression, vstring(), vstring(upper.c_str()));
      return false;
    }
  }
  // The trial compile may have left an error behind. Unless it is cleared, the test after
  // addSpecVariables would take it for a failure of that call.
  threadErrorClear();
  const int32_t before = instruments.count();
  instruments.addSpecVariables(vstring(token.c_str()));
  if (threadErrorPending()) return false;
  if (instruments.count() == before) {
    // An item that reads no variable (a PDL or @DYN item of an instrument
    // list) has no place among the instruments of a single equation.
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(("\"" + upper + "\"").c_str()));
    return false;
  }
  return true;
}

// Draws the sample with the regressors and the instruments together. setUpSample reads variables_,
// so a joined list stands there for the length of the call.
bool EqHandler::prepareInstrumentalSample() {
  // The sample needs the instruments' values too.
  var_list all(kGroupElementKind, variables_->count() + instruments_->count() + 2);
  all.assign(*variables_);
  all.appendList(*instruments_);
  if (threadErrorPending()) return false;
  std::unique_ptr<var_list> kept = std::move(variables_);
  variables_ = std::make_unique<var_list>(kGroupElementKind, all.count() + 2);
  variables_->assign(all);
  const bool sampled = setUpSample(nullptr);
  // The equation's own list goes back before the result is returned, whether or not the sample
  // could be drawn. Later code takes column 0 as the dependent and the next ones as regressors,
  // without instruments behind them.
  variables_ = std::move(kept);
  return sampled;
}

// Intersects two samples: the one setUpSample gives with the ARMA terms in place, and the one of
// regressors and instruments without them. An instrument missing only in the presample rows of the
// AR lags therefore costs no further observation.
bool EqHandler::prepareInstrumentalArmaSample() {
  // The AR lags reach back over the regressors only; the instruments need
  // values where the regressors and instruments are read without them.
  if (!setUpSample(nullptr)) return false;
  std::unique_ptr<sample> lagged = std::move(sample_);
  // With arma_ empty the next call draws its sample without reaching back for lags. sample_ is
  // moved out first because that call puts its own sample there.
  std::unique_ptr<ARMAstruct> terms = std::move(arma_);
  const bool plain = prepareInstrumentalSample();
  // The ARMA terms are restored before the failure test, so that an error return does not leave
  // the equation without them.
  arma_ = std::move(terms);
  if (!plain) return false;
  const uint8_t* both = sample_->flagBytes();
  uint8_t* flags = lagged->flagBytes();
  const Page* page = currentPage();
  const int32_t n = page != nullptr ? page->obsCount() : 0;
  // Flags are cleared here and never set, so a row stays when both samples hold it. If the first
  // starts at row 1 and the second misses row 5, the result starts at 1 and skips 5.
  for (int32_t t = 0; t < n; ++t)
    if (both[t] == 0) flags[t] = 0;
  sample_ = std::move(lagged);
  // The flags were edited directly, so the counts and bounds of the sample must be worked out
  // again before anything reads them.
  sample_->recompute(true);
  totalObservations_ = sample_->includedCount();
  // setUpSample ran before the instruments removed rows, so the count is compared with the
  // coefficients once more.
  if (sample_->includedCount() < coefficientCount()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  return true;
}

// Builds the rows all the instrumental estimators share: parse the instruments, draw the sample,
// set the weights, fill the weighted arrays and invert Z'Z. The sample must be final before the
// weights and rows are made, as both follow its observations. Expressions leave for their own path
// once the instrument list is complete.
bool EqHandler::prepareInstrumental() {
  if (!prepareEstimation()) return false;
  // An expression's start values are scaled before its sample is drawn.
  if (isExpression_ && !prepareNonlinear()) return false;
  // An absent specification reads as an empty one, and both end in the error for no instruments.
  // The constant that may be added further down does not rescue an empty list.
  const std::string text = equation_.instrumentSpec().value_or("");
  const std::vector<std::string> tokens = tokensOf(text);
  if (tokens.empty()) {
    threadErrorSet(errorcode::kNoInstruments);
    return false;
  }
  instruments_ = std::make_unique<var_list>(kGroupElementKind, static_cast<int32_t>(tokens.size()) + 4);
  bool hasConstant = false;
  // PDL terms among the instruments give their constructed variables,
  // after the other instruments.
  PDL_list instrumentLags;
  for (const std::string& token : tokens) {
    const std::string upper = asciiUpperCopy(token);
    if (upper.rfind("PDL(", 0) == 0 && upper.back() == ')') {
      // The text between the parentheses is passed on: four characters go in front and one behind.
      // PDL(X,4,2) has ten characters, so substr(4, 5) gives X,4,2.
      if (!instrumentLags.addTerm(token.substr(4, token.size() - 5))) return false;
      continue;
    }
    if (!expandInstrumentToken(token, *instruments_)) return false;
    // Only the bare item C, in either case, counts as the constant. An expression that happens to
    // be constant does not stop C from being added.
    hasConstant = hasConstant || upper == "C";
  }
  if (instrumentLags.count() > 0 && !instrumentLags.addPdlTerms(*instruments_)) return false;
  // The constant is added before the instruments are counted, so it helps to meet the order
  // condition. With NOCINST the list stays as written.
  if (!hasConstant && !equation_.hasOption("NOCINST"_option)) {
    instruments_->addSpecVariables(vstring("C"));
    if (threadErrorPending()) return false;
  }
  if (isExpression_) {
    if (!prepareInstrumentalExpression()) return false;
    if (arma_ == nullptr) return true;
    // The bracket's coefficients follow the expression's.
    if (!prepareArmaExpression()) return false;
    // The rows were made with the expression's coefficients alone, before the ARMA ones existed. k
    // and the regressor storage grow to the full count, and the zeros stand until the rows are
    // linearized at the estimates.
    iv_->k = coefficientCount();
    iv_->x.assign(static_cast<size_t>(iv_->n) * iv_->k, 0.0);
    iv_->regressorNames = labels_;
    // prepareInstrumentalExpression compared the rank with the smaller count, so the comparison is
    // made again with the ARMA coefficients included.
    if (instrumentRank_ < iv_->k) {
      threadErrorSet(kOrderConditionError);
      return false;
    }
    return true;
  }
  if (arma_ != nullptr) {
    if (!prepareInstrumentalArmaSample()) return false;
  } else if (!prepareInstrumentalSample()) {
    return false;
  }
  if (!setupWeights()) return false;

  auto d = std::make_unique<InstrumentalData>();
  // ARMA coefficients need instruments too, but have no regressor column.
  const int32_t k = regressionCount();
  const int32_t m = instruments_->count();
  const int32_t n = sample_->includedCount();
  // Two regressors and one AR term need three instruments, though d->k is only 2. This cheap count
  // comes before the rows are built; the rank test at the end also catches instruments that are
  // linearly dependent.
  if (m < coefficientCount()) {
    threadErrorSet(kOrderConditionError);
    return false;
  }
  // Z'Z has rank n at most, so fewer rows than instruments could not give it full rank.
  if (n < m) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  d->n = n;
  d->k = k;
  d->m = m;
  d->y.resize(static_cast<size_t>(n));
  d->dependent.resize(static_cast<size_t>(n));
  d->x.resize(static_cast<size_t>(n) * k);
  d->z.resize(static_cast<size_t>(n) * m);
  d->scale.assign(static_cast<size_t>(n), 1.0);
  d->frequency.assign(static_cast<size_t>(n), 1.0);
  double* const* vc = variables_->columnPointers(0);
  double* const* zc = instruments_->columnPointers(0);
  if (vc == nullptr || zc == nullptr) return false;
  // The loop below appends to these vectors. Without the clearing, a second preparation would put
  // its rows behind those of the first.
  rowWeights_.clear();
  rowVarianceWeights_.clear();
  rowFrequency_.clear();
  const uint8_t* flags = sample_->flagBytes();
  int32_t r = 0;
  // t runs over page observations and r over the rows that are kept. The arrays of the handler are
  // indexed by r, the weights and series by t.
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (flags[t] == 0) continue;
    const auto i = static_cast<size_t>(r);
    if (!weights_.empty()) {
      rowWeights_.push_back(weights_[static_cast<size_t>(t)]);
      rowVarianceWeights_.push_back(varianceWeights_[static_cast<size_t>(t)]);
      if (!frequency_.empty()) rowFrequency_.push_back(frequency_[static_cast<size_t>(t)]);
      // Scaling a row by the square root of its weight makes plain cross products weighted ones.
      // With weight 4 and dependent 3, s is 2 and y holds 6, while dependent keeps the 3 for the
      // statistics.
      d->scale[i] = std::sqrt(weights_[static_cast<size_t>(t)]);
      if (!frequency_.empty()) d->frequency[i] = frequency_[static_cast<size_t>(t)];
    }
    const double s = d->scale[i];
    d->dependent[i] = vc[0][t];
    d->y[i] = s * vc[0][t];
    // Column 0 of the variables is the dependent, so regressor j is read from column j + 1. The
    // instrument list has no such offset.
    for (int32_t j = 0; j < k; ++j) d->x[static_cast<size_t>(j) * n + i] = s * vc[j + 1][t];
    for (int32_t j = 0; j < m; ++j) d->z[static_cast<size_t>(j) * n + i] = s * zc[j][t];
    ++r;
  }
  for (int32_t j = 0; j < m; ++j)
    d->instrumentNames.push_back(asciiUpperCopy(std::string(instruments_->labelOrText(j).view())));
  for (int32_t j = 0; j < k; ++j)
    d->regressorNames.push_back(asciiUpperCopy(std::string(variables_->labelOrText(j + 1).view())));
  d->zzInverse = denseCrossProduct(d->z, m, d->z, m, n);
  // The sweep works in place: zzInverse holds Z'Z before it and the generalized inverse after it.
  // The instruments C, X and 2X give m = 3 but rank 2, enough for two coefficients and too few for
  // three.
  instrumentRank_ = sweepGeneralizedInverse(d->zzInverse.data(), m, kInstrumentTolerance);
  if (instrumentRank_ < coefficientCount()) {
    threadErrorSet(kOrderConditionError);
    return false;
  }
  // iv_ is set after the last test, so a failure on this path leaves no half-built rows behind for
  // instrumentalRows to hand out.
  iv_ = std::move(d);
  return true;
}

// The counterpart of the list path for an equation given as an expression. The instruments,
// weights and dependent are filled now; y and x stay zero, because the derivatives exist only at
// given coefficients and linearizeInstrumentalRows writes them later.
bool EqHandler::prepareInstrumentalExpression() {
  if (!setUpSample(nullptr)) return false;
  // The sample of the expression, less the observations where an
  // instrument is missing.
  double* const* zc = instruments_->columnPointers(0);
  if (zc == nullptr) return false;
  const int32_t m = instruments_->count();
  uint8_t* flags = sample_->flagBytes();
  const Page* page = currentPage();
  const int32_t count = page != nullptr ? page->obsCount() : 0;
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (flags[t] == 0) continue;
    for (int32_t j = 0; j < m; ++j) {
      // A lag or lead that reaches off the page has no value there.
      const int32_t at = t + instruments_->memberLag(j);
      // The range is tested before the value is read. With a member lag of -1, observation 0 looks
      // at -1 and is dropped; with a lead of 1 the last page observation is dropped.
      if (at < 0 || at >= count || isNA(zc[j][t])) {
        flags[t] = 0;
        break;
      }
    }
  }
  // The sample must be recomputed before the weights are set and the coefficients bound, and
  // before n is read below, so that all of them see the reduced set of rows.
  sample_->recompute(true);
  totalObservations_ = sample_->includedCount();
  if (!setupWeights() || !bindNonlinearCoefficients()) return false;
  const int32_t k = coefficientCount();
  const int32_t n = sample_->includedCount();
  if (m < k) {
    threadErrorSet(kOrderConditionError);
    return false;
  }
  if (n < m) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  auto d = std::make_unique<InstrumentalData>();
  d->n = n;
  d->k = k;
  d->m = m;
  d->y.assign(static_cast<size_t>(n), 0.0);
  d->x.assign(static_cast<size_t>(n) * k, 0.0);
  d->z.resize(static_cast<size_t>(n) * m);
  d->scale.assign(static_cast<size_t>(n), 1.0);
  d->frequency.assign(static_cast<size_t>(n), 1.0);
  // Indexed by page observation up to the last one in the sample, not by row. Entries start as NA,
  // and the row loop picks out those of the sample.
  std::vector<double> dependent(static_cast<size_t>(sample_->lastObservation()) + 1, NA);
  if (!dependentValues(dependent)) return false;
  rowWeights_.clear();
  rowVarianceWeights_.clear();
  rowFrequency_.clear();
  for (int32_t r = 0; r < n; ++r) {
    // sampleRows_ turns the row number into the page observation, which the weights, the dependent
    // and the instrument columns are indexed by.
    const auto t = static_cast<size_t>(sampleRows_[static_cast<size_t>(r)]);
    const auto i = static_cast<size_t>(r);
    if (!weights_.empty()) {
      rowWeights_.push_back(weights_[t]);
      rowVarianceWeights_.push_back(varianceWeights_[t]);
      if (!frequency_.empty()) rowFrequency_.push_back(frequency_[t]);
      d->scale[i] = std::sqrt(weights_[t]);
      if (!frequency_.empty()) d->frequency[i] = frequency_[t];
    }
    d->dependent.push_back(dependent[t]);
    for (int32_t j = 0; j < m; ++j) d->z[static_cast<size_t>(j) * n + i] = d->scale[i] * zc[j][t];
  }
  for (int32_t j = 0; j < m; ++j)
    d->instrumentNames.push_back(asciiUpperCopy(std::string(instruments_->labelOrText(j).view())));
  d->regressorNames = labels_;
  d->zzInverse = denseCrossProduct(d->z, m, d->z, m, n);
  instrumentRank_ = sweepGeneralizedInverse(d->zzInverse.data(), m, kInstrumentTolerance);
  // Here k counts the expression's own coefficients. When ARMA terms follow, the caller repeats
  // the test with the larger count.
  if (instrumentRank_ < k) {
    threadErrorSet(kOrderConditionError);
    return false;
  }
  iv_ = std::move(d);
  writeEstimationSettings(true, analyticDerivatives ? kSettingsAnalyticDerivatives : 0);
  return true;
}

// True means refused, with the error already set, so callers return at once. A list specification
// gives false and leaves the error state alone.
bool EqHandler::refuseInstrumentalExpression() {
  // The rows of an expression hold its regressors only once estimated, and
  // only as a linearization: the K-class estimators and the instrument
  // tests read list specifications.
  if (!isExpression_) return false;
  threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(representationText().c_str()), vstring());
  return true;
}

bool EqHandler::linearizeInstrumentalRows() {
  // At the estimates the expression is replaced by its first-order
  // expansion: x the weighted derivative columns and y = s (e + J b), so
  // that y - X b is the weighted residual and every moment, covariance and
  // statistic of the linear code reads the nonlinear estimate.
  std::vector<double> e;
  std::vector<double> j;
  // The residuals and derivatives come back unweighted and are evaluated at the member
  // coefficients, which must therefore hold the estimates before this method is called.
  if (!nonlinearTerms(e, j, true)) return false;
  InstrumentalData& d = *iv_;
  for (int32_t i = 0; i < d.n; ++i) {
    const double s = d.scale[static_cast<size_t>(i)];
    long double fitted = 0.0L;
    for (int32_t c = 0; c < d.k; ++c) {
      const double v = j[static_cast<size_t>(c) * d.n + i];
      d.x[static_cast<size_t>(c) * d.n + i] = s * v;
      fitted += static_cast<long double>(v) * coefficients[static_cast<size_t>(c)];
    }
    // With e = 0.5, one derivative of 2, a coefficient of 3 and s = 2, x becomes 4 and y becomes 2
    // (0.5 + 6) = 13. Then y - xb = 1, which is s times e.
    d.y[static_cast<size_t>(i)] = static_cast<double>(s * (e[static_cast<size_t>(i)] + fitted));
  }
  return true;
}

// Gives the coefficients that minimise the GMM objective for the weighting w. ARMA equations and
// expressions have their own solvers, and a plain list is solved in closed form. For an expression
// b is also an input: a filled b is the starting point, an empty one keeps the current
// coefficients.
bool EqHandler::instrumentalCoefficients(const std::vector<double>& w, std::vector<double>& b) {
  if (arma_ != nullptr) return armaInstrumentalCoefficients(w, b);
  if (!isExpression_) return gmmCoefficients(*iv_, w, b, nullptr);
  const InstrumentalData& d = *iv_;
  NonlinearState state;
  state.m = d.m;
  state.z = d.z;
  state.weighting = w;
  if (!weights_.empty()) state.scale = d.scale;
  if (!b.empty()) coefficients = b;
  // Each estimate of a weight iteration starts where the last one stopped;
  // only the last one's closing line is kept.
  const size_t before = pendingMessages_.size();
  (void)iterateNonlinear(state);
  // The state is a local of this call, so the member is reset before it goes out of scope.
  nonlinear_ = nullptr;
  if (threadErrorPending()) return false;
  // The lines this call added are moved aside and replace those of the call before. With 3
  // messages before and 5 after, the last 2 are kept here and the pending list shrinks back to 3.
  optimizerMessages_.assign(pendingMessages_.begin() + static_cast<std::ptrdiff_t>(before), pendingMessages_.end());
  pendingMessages_.resize(before);
  b = coefficients;
  // The rows are rewritten at the new estimates. A caller that needs the residuals of an earlier
  // step must take them before it calls again.
  return linearizeInstrumentalRows();
}

// Called once the estimator has its final estimates. Clearing the list keeps the same lines from
// appearing again with a later estimate.
void EqHandler::writeOptimizerMessages() {
  for (const std::string& text : optimizerMessages_) message(text);
  optimizerMessages_.clear();
}

// Builds the rows on first use and hands out the same ones afterwards. The pointer stays owned by
// the handler. Null means that preparation failed or that the equation is an expression, with the
// error set in both cases.
const InstrumentalData* EqHandler::instrumentalRows() {
  if (iv_ == nullptr && !prepareInstrumental()) return nullptr;
  if (refuseInstrumentalExpression()) return nullptr;
  return iv_.get();
}

// Replaces each column by its fitted values from a regression on the instruments. The columns must
// be weighted like the rows of Z and in the same order; only their number can be tested here.
bool EqHandler::projectOnInstruments(DblMatrix& matrix) const {
  if (threadErrorPending()) return false;
  if (iv_ == nullptr || matrix.rows != iv_->n) {
    threadErrorSet(kMatrixSizeError);
    return false;
  }
  const InstrumentalData& d = *iv_;
  const int32_t c = matrix.cols;
  std::vector<double> columns(static_cast<size_t>(d.n) * c);
  for (int32_t j = 0; j < c; ++j)
    for (int32_t i = 0; i < d.n; ++i) columns[static_cast<size_t>(j) * d.n + i] = matrix.at(i, j);
  // Z (Z'Z)^- Z'x: the instruments' coefficients, then their fit.
  const std::vector<double> coefficients =
      denseProduct(d.zzInverse, d.m, d.m, denseCrossProduct(d.z, d.m, columns, c, d.n), c);
  // The first-stage coefficients are complete by now, so the fit may overwrite the copied columns
  // it came from.
  multiplyDense(columns.data(), d.z.data(), false, coefficients.data(), false, d.n, d.m, c);
  for (int32_t j = 0; j < c; ++j)
    std::copy_n(columns.data() + static_cast<size_t>(j) * d.n, d.n, &matrix.at(0, j));
  return true;
}

// Turns n-row columns into m moment rows L'Z'c / sqrt(n). Their squares sum to n g'Wg with g = Z'c
// / n, so ordinary least squares on these rows minimises the J form of the GMM objective.
bool EqHandler::armaMomentRows(const double* columns, int32_t count, std::vector<double>& out) const {
  if (threadErrorPending()) return false;
  const ArmaWork* work = armaWork_.get();
  if (iv_ == nullptr || work == nullptr || iv_->n <= 0) {
    threadErrorSet(kMatrixSizeError);
    return false;
  }
  const InstrumentalData& d = *iv_;
  const int32_t m = d.m;
  // The factor is packed by columns, so m = 3 instruments need 6 elements. Another length means
  // that it is missing or belongs to another instrument set.
  if (work->momentFactor.size() != static_cast<size_t>(m) * (m + 1) / 2) {
    threadErrorSet(kMatrixSizeError);
    return false;
  }
  const std::vector<double> input(columns, columns + static_cast<size_t>(d.n) * count);
  const std::vector<double> zc = denseCrossProduct(d.z, m, input, count, d.n);
  const double scale = 1.0 / std::sqrt(static_cast<double>(d.n));
  out = factorTransposeTimes(work->momentFactor, m, zc.data(), count);
  for (double& x : out) x *= scale;
  return !threadErrorPending();
}

// The dependent in column 0 and the regressors behind it. Without instrumental rows the columns
// are the raw series of the sample; with them they are the weighted rows, projected on the
// instruments when the method is instrumental and noProjection is false.
bool EqHandler::regressorMatrix(DblMatrix& out, bool noProjection) const {
  if (threadErrorPending()) return false;
  if (iv_ == nullptr) {
    if (variables_ == nullptr || sample_ == nullptr) {
      threadErrorSet(kIncompleteSpecificationError);
      return false;
    }
    double* const* columns = variables_->columnPointers(0);
    if (columns == nullptr) return false;
    const int32_t count = variables_->count();
    out.allocate(sample_->includedCount(), count);
    if (threadErrorPending()) return false;
    int32_t r = 0;
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
      if (!sample_->isIncluded(t)) continue;
      for (int32_t j = 0; j < count; ++j) out.at(r, j) = columns[j][t];
      ++r;
    }
    return true;
  }
  const InstrumentalData& d = *iv_;
  out.allocate(d.n, d.k + 1);
  if (threadErrorPending()) return false;
  for (int32_t i = 0; i < d.n; ++i) {
    out.at(i, 0) = d.y[static_cast<size_t>(i)];
    for (int32_t j = 0; j < d.k; ++j) out.at(i, j + 1) = d.xAt(i, j);
  }
  const int32_t code = equation_.mainMethod();
  if (noProjection || !isInstrumentalMethod(code)) return true;
  // The projection takes in the dependent in column 0 as well. A caller that needs the dependent
  // itself must read it from the rows.
  return projectOnInstruments(out);
}

void EqHandler::keepWeightingMatrix(const std::vector<double>& w, int32_t m) {
  // Must follow finishInstrumental, which installs a new estimates object. A matrix stored earlier
  // would go with the object that is replaced.
  if (equation_.estimates() != nullptr) equation_.estimates()->setWeightingMatrix(w, m);
}

// Stores the estimates, residuals and statistics common to the instrumental methods. b and cov are
// in the order of the regressors, cov full and by columns. An NA for jStatistic or secondStageSsr
// leaves out the statistics that are derived from it here.
void EqHandler::finishInstrumental(const std::vector<double>& b, const std::vector<double>& cov, double jStatistic,
                                   double secondStageSsr) {
  const InstrumentalData& d = *iv_;
  const int32_t k = d.k;
  auto results = std::make_unique<EqEstimates>(&equation_, k, k);
  for (int32_t j = 0; j < k; ++j) results->values()[static_cast<size_t>(j)] = b[static_cast<size_t>(j)];
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) results->covariance(i, j) = cov[static_cast<size_t>(j) * k + i];
  coefficients = b;
  coefCovariance.clear();
  // The new estimates must be in place before finishLeastSquares runs, since the statistics are
  // then read from and changed in that object.
  equation_.setEstimates(std::move(results));
  // The residuals of the original regressors, unweighted.
  const std::vector<double> weighted = residualsAt(d, b);
  std::vector<double> resid(static_cast<size_t>(d.n));
  // Dividing by the scale undoes the weighting: a weighted residual of 1 with scale 2 gives 0.5. A
  // row of weight zero carries no information on its residual and gets NA.
  for (int32_t i = 0; i < d.n; ++i)
    resid[static_cast<size_t>(i)] = d.scale[static_cast<size_t>(i)] > 0.0
                                        ? weighted[static_cast<size_t>(i)] / d.scale[static_cast<size_t>(i)]
                                        : NA;
  const double ssr = sumOfSquares(weighted);
  finishLeastSquares(d.dependent, ssr, resid, jStatistic);
  SummaryStatList& stats = equation_.estimates()->statistics();
  // Likelihood-based criteria do not belong to instrumental estimates.
  for (const int32_t key :
       {summarystat::kAic, summarystat::kSchwarz, summarystat::kLogLikelihood, summarystat::kHannanQuinn})
    stats.remove(key);
  const auto n = static_cast<double>(totalObservations_ > 0.0 ? totalObservations_ : d.n);
  stats.remove(summarystat::kFStatistic);
  stats.remove(summarystat::kFProbability);
  if (!isNA(secondStageSsr)) {
    stats.setValue(secondStageSsr, summarystat::kSecondStageSsr);
    // The F test of the slopes from the second stage: the projected
    // regressors' fit of the dependent.
    long double sw = 0.0L, swy = 0.0L;
    // c is the squared scale, the observation's weight itself. The mean and the total sum of
    // squares are thus weighted in the same way as the second-stage SSR they are compared with.
    for (int32_t i = 0; i < d.n; ++i) {
      const double c = d.scale[static_cast<size_t>(i)] * d.scale[static_cast<size_t>(i)];
      sw += c;
      swy += c * d.dependent[static_cast<size_t>(i)];
    }
    long double tss = 0.0L;
    for (int32_t i = 0; i < d.n; ++i) {
      const double c = d.scale[static_cast<size_t>(i)] * d.scale[static_cast<size_t>(i)];
      const long double dev = d.dependent[static_cast<size_t>(i)] - swy / sw;
      tss += c * dev * dev;
    }
    // The test compares the slopes with a constant alone, so it needs a constant and at least one
    // slope. With a total of 100, a second-stage SSR of 40, k = 3 and n = 23, F = (60 / 2) / (40 /
    // 20) = 15.
    if (constantCoefIndex() >= 0 && k > 1 && n > k && secondStageSsr > 0.0) {
      const double f = ((static_cast<double>(tss) - secondStageSsr) / (k - 1.0)) / (secondStageSsr / (n - k));
      stats.setValue(f, summarystat::kFStatistic);
      stats.setValue(fDistUpperTail(f, k - 1.0, n - k), summarystat::kFProbability);
    }
  }
  stats.setValue(instrumentRank_, summarystat::kInstrumentRank);
  // The degrees of freedom are the overidentifying restrictions, counted by rank so that redundant
  // instruments add none. Rank 5 with 3 coefficients gives 2; an exactly identified equation gets
  // no probability.
  if (instrumentRank_ > k && !isNA(jStatistic))
    stats.setValue(chiSquareUpperTail(jStatistic, instrumentRank_ - k), summarystat::kJProbability);
  stats.normalizeOrder();
  if (isExpression_) equation_.setRepresentation(false, representationText(), std::nullopt);
}

// Two-stage least squares: project the regressors on the instruments, regress y on the
// projections, then form residuals with the original regressors. Expressions are first solved by
// the optimizer, and this regression then supplies the covariance of their linearization. Returns
// 0 on success and 1 on failure.
int32_t EqHandler::estimateTwoStage() {
  if (!prepareInstrumental()) return 1;
  if (arma_ != nullptr) return estimateTwoStageARMA();
  std::vector<double> estimates;
  // The inverse of Z'Z serves as the weighting without its factor n / s^2, because a positive
  // scale does not move the minimum.
  if (isExpression_ && !instrumentalCoefficients(iv_->zzInverse, estimates)) return 1;
  const InstrumentalData& d = *iv_;
  const int32_t k = d.k;
  DblMatrix projected;
  if (!regressorMatrix(projected, false)) return 1;
  // Skips the projected dependent in column 0. The view points into projected, which must
  // therefore outlive xhat.
  DblMatrix xhat = DblMatrix::overData(&projected.at(0, 1), d.n, k, projected.rows);
  projected_.assign(&projected.at(0, 1), &projected.at(0, 1) + static_cast<size_t>(projected.rows) * k);
  // The dependent is not projected. P is symmetric and idempotent, so Xhat'y equals Xhat'Py and
  // the coefficients are the same either way.
  DblMatrix y = DblMatrix::overData(const_cast<double*>(d.y.data()), d.n, 1, d.n);
  LeastSquaresFit fit;
  if (!solveLeastSquares(fit, xhat, y, nullptr, LeastSquaresOptions{})) {
    // An expression's estimates stand where its linearization there is
    // singular (coefficients that are not unique, which the optimizer's
    // covariance has said): only their covariance cannot be had.
    if (!isExpression_ || currentThreadErrorCode() != errorcode::kNearSingular ||
        fit.coefficients.rows != k) return 1;
    threadErrorClear();
  }
  // An expression's estimates are the optimizer's; the second stage of its
  // linearization only repeats them.
  if (isExpression_) {
    for (int32_t j = 0; j < k; ++j) fit.coefficients.at(j, 0) = estimates[static_cast<size_t>(j)];
  }
  std::vector<double> b(static_cast<size_t>(k));
  for (int32_t j = 0; j < k; ++j) b[static_cast<size_t>(j)] = fit.coefficients.at(j, 0);
  // These residuals use the original regressors, not the projected ones. Second-stage residuals
  // would also contain the first-stage errors and give the wrong s^2.
  const std::vector<double> e = residualsAt(d, b);
  const double ssr = sumOfSquares(e);
  // The covariance as least squares forms it, from the projected
  // regressors and the structural residuals (both unweighted, as the
  // least-squares code weights its scores itself).
  DblMatrix xu;
  xu.allocate(d.n, k);
  std::vector<double> eu(static_cast<size_t>(d.n));
  if (threadErrorPending()) return 1;
  for (int32_t i = 0; i < d.n; ++i) {
    const double s = d.scale[static_cast<size_t>(i)];
    // Rows of weight zero enter as zeros, which avoids the division by zero and adds nothing to
    // the scores.
    eu[static_cast<size_t>(i)] = s > 0.0 ? e[static_cast<size_t>(i)] / s : 0.0;
    for (int32_t j = 0; j < k; ++j) xu.at(i, j) = s > 0.0 ? xhat.at(i, j) / s : 0.0;
  }
  if (!storeFit(fit, d.n, xu, eu, ssr)) return 1;
  std::vector<double> cov(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j)
      cov[static_cast<size_t>(j) * k + i] = equation_.estimates()->covariance(i, j);
  // J = n g' W g with W = (s^2 Z'Z / n)^-1, s^2 = SSR / n: Sargan's statistic.
  const double sigma2 = ssr / d.n;
  std::vector<double> w = d.zzInverse;
  // With n = 100 and SSR = 50, s^2 is 0.5 and each element of (Z'Z)^- is multiplied by 200.
  for (double& v : w) v *= d.n / sigma2;
  const double j = sigma2 > 0.0 ? d.n * quadratic(meanMoment(d, e), w, d.m) : NA;
  writeOptimizerMessages();
  // For an expression NA is passed instead of the second-stage SSR, which leaves out that
  // statistic and the F test.
  finishInstrumental(b, cov, j, isExpression_ ? NA : fit.ssr[0]);
  if (threadErrorPending()) return 1;
  keepWeightingMatrix(w, d.m);
  return 0;
}

namespace {

// S of the weighting type at the weighted residuals e, in the units of the
// mean moment: White (1/n) sum e^2 z z' (a frequency weight counts its
// observation that many times), HAC the long-run covariance of z e, TSLS
// s^2 Z'Z / n with s^2 = e'e / n.
bool momentCovariance(const InstrumentalData& d, const std::vector<double>& e, int32_t type,
                      WeightingOptionRecord& record, std::vector<double>& out, std::string* hacLine) {
  const int32_t m = d.m;
  out.assign(static_cast<size_t>(m) * m, 0.0);
  if (type == kWeightingTsls) {
    const std::vector<double> zz = denseCrossProduct(d.z, m, d.z, m, d.n);
    const double sigma2 = sumOfSquares(e) / d.n;
    for (size_t i = 0; i < out.size(); ++i) out[i] = zz[i] * sigma2 / d.n;
    return true;
  }
  if (type != kWeightingHac) {
    // Z' diag(e^2 / f) Z.
    std::vector<double> weights(static_cast<size_t>(d.n));
    for (int32_t i = 0; i < d.n; ++i) {
      const double ei = e[static_cast<size_t>(i)];
      // e and z both carry the square root of the weight, so e^2 z z' holds the frequency twice,
      // and dividing by f leaves it once. With f = 3, residual 2 and instrument 1 the product is
      // 36, and 36 / 3 = 12 = 3 x 4.
      weights[static_cast<size_t>(i)] = ei * ei / d.frequency[static_cast<size_t>(i)];
    }
    crossProductExact(out.data(), m, d.z.data(), d.n, m, d.z.data(), d.n, m, d.n, weights.data());
    for (double& v : out) v /= d.n;
    return true;
  }
  DblMatrix u;
  u.allocate(d.n, m);
  if (threadErrorPending()) return false;
  // Row i of u is the moment contribution z_i e_i. The rows stay in sample order, which the
  // autocovariances of the HAC estimate depend on.
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < d.n; ++i) u.at(i, j) = d.zAt(i, j) * e[static_cast<size_t>(i)];
  LongRunCovOptions options;
  options.lrcov.assign(record.lrcov);
  options.hac.assign(record.hac);
  ColumnList columns(d.n, m);
  if (threadErrorPending()) return false;
  for (int32_t j = 0; j < m; ++j) columns.columns[j] = &u.at(0, j);
  SymmMatrix omega;
  omega.allocate(m);
  if (threadErrorPending()) return false;
  longRunCovarianceSymmetric(omega, options, columns, nullptr, nullptr, nullptr);
  if (threadErrorPending()) return false;
  // Prewhitening with a lag uses up that many rows, and the factor used / n puts the estimate on
  // the divisor n of the other types. With n = 100 and lag 2 it is 0.98; without prewhitening it
  // is 1.
  const double used = options.lrcov.lagMethod != kLagMethodNone ? d.n - std::max(options.lrcov.chosenLag, 0) : d.n;
  for (int32_t a = 0; a < m; ++a)
    for (int32_t b = 0; b < m; ++b)
      out[static_cast<size_t>(b) * m + a] =
          used / d.n * (a >= b ? *omega.elementAddress(a, b) : *omega.elementAddress(b, a));
  // The text is built after the estimate because it names the bandwidth and lag that were actually
  // used. Callers that need no heading pass null.
  if (hacLine != nullptr) {
    std::string line;
    if (options.lrcov.lagMethod != kLagMethodNone)
      line += std::string(options.lrcov.describePrewhitening().view()) + ", ";
    line += std::string(hacDescriptionText(options.hac.bandwidthMethod, options.hac.kernel, options.bandwidthUsed,
                                           options.neweyWestLagUsed, options.hac.integerBandwidth,
                                           options.hac.userKernelName)
                            .view());
    *hacLine = line;
  }
  return true;
}

bool inverseOfMoment(std::vector<double> s, int32_t m, std::vector<double>& w) {
  // s is taken by value because the sweep overwrites it, so the caller's matrix stays available
  // for a sandwich. A reduced rank is accepted and gives a generalized inverse; only a sweep that
  // finds no usable pivot is an error.
  if (sweepGeneralizedInverse(s.data(), m, kInstrumentTolerance) <= 0) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  w = std::move(s);
  return true;
}

// Z'X / n, m x k.
std::vector<double> meanJacobian(const InstrumentalData& d) {
  // The derivative of the mean moment in b is minus this matrix. The sign can be left off because
  // G enters the covariance formulas in pairs.
  std::vector<double> g = denseCrossProduct(d.z, d.m, d.x, d.k, d.n);
  for (double& v : g) v /= d.n;
  return g;
}

// (G'WG)^-1 G'W S W G (G'WG)^-1 / n; without S, (G'WG)^-1 / n.
bool sandwich(const InstrumentalData& d, const std::vector<double>& w, const std::vector<double>* s,
              std::vector<double>& v) {
  const int32_t m = d.m;
  const int32_t k = d.k;
  const std::vector<double> g = meanJacobian(d);
  // With G = 2, W = 0.5, S = 2 and n = 100, the bread is 1/2 and the meat 2, so V = 0.5 x 2 x 0.5
  // / 100 = 0.005. The short form gives 0.5 / 100, the same, because W is the inverse of S.
  const std::vector<double> gtw = denseProduct(denseTranspose(g, m, k), k, m, w, m);
  std::vector<double> bread = denseProduct(gtw, k, m, g, k);
  if (!invertFull(bread, k)) return false;
  if (s == nullptr) {
    v = bread;
  } else {
    const std::vector<double> meat =
        denseProduct(denseProduct(gtw, k, m, *s, m), k, m, denseTranspose(gtw, k, m), k);
    v = denseProduct(denseProduct(bread, k, k, meat, k), k, k, bread, k);
  }
  for (double& x : v) x /= d.n;
  return true;
}

}  // namespace

// Estimates with a first weighting, then, for White and HAC, updates the weighting from the
// residuals and estimates again. Three matrices must be kept apart: w0 of the first step, used of
// the final coefficients and wj of the J-statistic. Returns 0 on success and 1 on failure.
int32_t EqHandler::estimateGmm() {
  auto work = std::make_unique<GmmHandler>();
  GmmHandler& h = *work;
  h.owner = this;
  // The work object is handed over before anything can fail. h still refers to it afterwards,
  // since the move passes on the pointer and not the object.
  workObject_ = std::move(work);
  if (!prepareInstrumental()) return 1;
  // The options need the number of included observations, so they can be read only after the
  // sample has been drawn.
  if (!h.options.readOptions(equation_.options(), sample_->includedCount())) return 1;
  if (arma_ != nullptr && !prepareArmaInstrumentalRows()) return 1;
  const InstrumentalData& d = *iv_;
  const int32_t m = d.m;
  const int32_t k = d.k;
  const int32_t type = h.options.weighting.type;
  std::vector<double> w0 = d.zzInverse;
  // This is the inverse of Z'Z / n, in the units of the mean moment. The coefficients do not need
  // the factor, but the J-statistic and the covariance do.
  for (double& v : w0) v *= d.n;
  if (type == kWeightingUser) {
    Page* page = currentPage();
    nobject* found = page != nullptr ? page->findObjectOfType(vstring(h.options.userMatrixName.c_str()), 0, true)
                                     : nullptr;
    auto* matrix = dynamic_cast<BaseMatrix*>(found);
    if (threadErrorPending()) return 1;
    // The matrix must match the instruments as counted, with the constant that may have been
    // added: three listed instruments and C need a 4 x 4 matrix.
    if (matrix == nullptr || matrix->rowCount() != m || matrix->columnCount() != m) {
      threadErrorSetWithTexts(kMatrixSizeError, vstring(h.options.userMatrixName.c_str()), vstring());
      return 1;
    }
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = 0; j < m; ++j) {
        const double* cell = matrix->elementAddress(j, i);
        w0[static_cast<size_t>(j) * m + i] = cell != nullptr ? *cell : NA;
      }
    // A single missing cell would spread through every product with the weighting, so it is
    // refused before the first estimate.
    for (const double v : w0) {
      if (isNA(v)) {
        threadErrorSet(kMissingDataError);
        return 1;
      }
    }
  }
  std::vector<double> b;
  if (!instrumentalCoefficients(w0, b)) return 1;
  const std::vector<double> b1 = b;
  // The one-step residuals while the rows are those of the one-step
  // estimates (an expression's rows move with its later estimates).
  const std::vector<double> firstResiduals = residualsAt(d, b1);
  std::vector<double> used = w0;
  std::string hacLine;
  WeightingOptionRecord& record = h.options.weighting;
  const bool updates = type == kWeightingWhite || type == kWeightingHac;
  if (updates && h.options.iteration != GmmIteration::oneStep) {
    // Two-step estimation is the same loop with a single pass, and it counts as converged from the
    // start because it has no criterion to meet.
    const int32_t limit = h.options.iteration == GmmIteration::twoStep ? 1 : estimationGlobals().maxIterations;
    h.converged = h.options.iteration == GmmIteration::twoStep;
    for (int32_t step = 0; step < limit; ++step) {
      std::vector<double> s;
      // The order matters: residuals at the current b give S, its inverse becomes the weighting,
      // and only then are the coefficients estimated again. used thus remains the weighting that
      // produced b.
      if (!momentCovariance(d, residualsAt(d, b), type, record, s, &hacLine)) return 1;
      if (!inverseOfMoment(s, m, used)) return 1;
      // The current estimates go in as starting values, which an expression's optimizer uses. The
      // closed form for a list overwrites them.
      std::vector<double> next = b;
      if (!instrumentalCoefficients(used, next)) return 1;
      ++h.weightUpdates;
      double change = 0.0;
      for (int32_t j = 0; j < k; ++j)
        change = std::max(change, std::fabs(next[static_cast<size_t>(j)] - b[static_cast<size_t>(j)]) /
                                      (std::fabs(b[static_cast<size_t>(j)]) + 1e-10));
      b = std::move(next);
      if (h.options.iteration == GmmIteration::iterate && change <= estimationGlobals().convergence) {
        h.converged = true;
        break;
      }
    }
  }
  const std::vector<double> e = residualsAt(d, b);
  // The weighting of the J-statistic: the one the coefficients minimised,
  // or, where it did not come from residuals, the one their residuals give.
  std::vector<double> wj = used;
  std::vector<double> sFinal;
  // A user matrix says nothing about the covariance of the moments, so S is then estimated in the
  // White form for the sandwich.
  const int32_t finalType = type == kWeightingUser ? kWeightingWhite : type;
  // The heading names the bandwidth of the weighting the estimates used (the
  // last update's); the final residuals' own, which the J-statistic and a
  // sandwich covariance take, describes it only when no update was made.
  std::string finalHacLine;
  if (!momentCovariance(d, e, finalType, record, sFinal, &finalHacLine)) return 1;
  if (hacLine.empty()) hacLine = finalHacLine;
  if (type == kWeightingTsls || (updates && h.options.iteration == GmmIteration::oneStep)) {
    // A user weighting, or one already updated from residuals, is kept as wj and does not reach
    // this inverse.
    if (!inverseOfMoment(sFinal, m, wj)) return 1;
  }
  // Two-stage weights take their scale, s^2, from their own residuals; the
  // coefficients do not depend on it.
  if (type == kWeightingTsls) used = wj;
  // The short covariance (G'WG)^-1 / n holds only where W estimates the inverse of S. A one-step
  // or user weighting does not, and takes the sandwich.
  const bool efficient = type == kWeightingTsls || (updates && h.options.iteration != GmmIteration::oneStep);
  std::vector<double> v;
  const int32_t covarianceType = h.options.covariance.type;
  if (covarianceType == kWeightingWindmeijer) {
    // The two-step covariance with the correction for the first step's
    // estimated weighting: V2 + D V2 + V2 D' + D V1 D', D the derivative of
    // the two-step coefficients in the one-step ones.
    std::vector<double> v2;
    std::vector<double> v1;
    std::vector<double> s1;
    const std::vector<double>& e1 = firstResiduals;
    // V2 treats the weighting as known and V1 is the sandwich of the one-step estimates at their
    // own residuals. Both are already divided by n, so the sum at the end needs no further
    // scaling.
    if (!sandwich(d, used, nullptr, v2)) return 1;
    if (!momentCovariance(d, e1, kWeightingWhite, record, s1, nullptr)) return 1;
    if (!sandwich(d, w0, &s1, v1)) return 1;
    const std::vector<double> g = meanJacobian(d);
    const std::vector<double> gt = denseTranspose(g, m, k);
    std::vector<double> bread = denseProduct(denseProduct(gt, k, m, used, m), k, m, g, k);
    if (!invertFull(bread, k)) return 1;
    // left is (G'WG)^-1 G'W, k x m, which maps a change in the mean moment into a change in the
    // coefficients.
    const std::vector<double> left = denseProduct(denseProduct(bread, k, k, gt, m), k, m, used, m);
    const std::vector<double> g2 = meanMoment(d, e);
    std::vector<double> wg(static_cast<size_t>(m));
    for (int32_t a = 0; a < m; ++a) {
      long double sum = 0.0L;
      for (int32_t c = 0; c < m; ++c)
        sum += static_cast<long double>(used[static_cast<size_t>(c) * m + a]) * g2[static_cast<size_t>(c)];
      wg[static_cast<size_t>(a)] = static_cast<double>(sum);
    }
    std::vector<double> dm(static_cast<size_t>(k) * k, 0.0);
    for (int32_t j = 0; j < k; ++j) {
      // dS/db_j = -(2/n) sum e_i x_ij z_i z_i', applied to W g.
      std::vector<long double> col(static_cast<size_t>(m), 0.0L);
      for (int32_t i = 0; i < d.n; ++i) {
        long double zwg = 0.0L;
        for (int32_t c = 0; c < m; ++c) zwg += static_cast<long double>(d.zAt(i, c)) * wg[static_cast<size_t>(c)];
        // e1 and x each carry a root weight, as do the two instrument factors. The product would
        // count a frequency weight twice, so it is divided by f, as in momentCovariance.
        const long double f = static_cast<long double>(e1[static_cast<size_t>(i)]) * d.xAt(i, j) * zwg /
                              d.frequency[static_cast<size_t>(i)];
        for (int32_t a = 0; a < m; ++a) col[static_cast<size_t>(a)] += f * d.zAt(i, a);
      }
      for (int32_t r = 0; r < k; ++r) {
        long double sum = 0.0L;
        for (int32_t a = 0; a < m; ++a)
          sum += left[static_cast<size_t>(a) * k + r] * col[static_cast<size_t>(a)];
        // The sign is positive because two minus signs cancel: one from dS/db, the other from the
        // derivative of an inverse, dW = -W dS W.
        dm[static_cast<size_t>(j) * k + r] = static_cast<double>(2.0L * sum / d.n);
      }
    }
    const std::vector<double> dv2 = denseProduct(dm, k, k, v2, k);
    const std::vector<double> dv1d =
        denseProduct(denseProduct(dm, k, k, v1, k), k, k, denseTranspose(dm, k, k), k);
    v.assign(static_cast<size_t>(k) * k, 0.0);
    const auto at = [k](const std::vector<double>& a, int32_t r, int32_t c) {
      return a[static_cast<size_t>(c) * k + r];
    };
    for (int32_t r = 0; r < k; ++r)
      for (int32_t c = 0; c < k; ++c)
        v[static_cast<size_t>(c) * k + r] = at(v2, r, c) + at(dv2, r, c) + at(dv2, c, r) + at(dv1d, r, c);
  } else if (covarianceType == kWeightingEstimationDefault && efficient) {
    if (!sandwich(d, used, nullptr, v)) return 1;
  } else {
    if (!sandwich(d, used, &sFinal, v)) return 1;
  }
  const auto n = static_cast<double>(d.n);
  // With n = 100 and k = 4 the covariance grows by 100 / 96. The J-statistic is not touched by
  // this factor.
  if (h.options.dfFlag != 0 && n > k) {
    for (double& x : v) x *= n / (n - k);
  }
  message(std::string("Estimation weighting matrix: ") + weightingTypeName(type) +
          (type == kWeightingHac && !hacLine.empty() ? " (" + hacLine + ")" : ""));
  if (type == kWeightingUser) message("User weighting matrix: " + asciiUpperCopy(h.options.userMatrixName));
  if (updates && h.options.iteration == GmmIteration::iterate) {
    message(h.converged ? "Convergence achieved after " + std::to_string(h.weightUpdates) + " weight iterations"
                        : "Convergence not achieved after " + std::to_string(h.weightUpdates) + " weight iterations");
  }
  if (updates && h.options.iteration == GmmIteration::oneStep) message("One-step weighting matrix");
  message(std::string("Standard errors & covariance computed using ") +
          (covarianceType == kWeightingWindmeijer ? "Windmeijer's corrected covariance"
           : covarianceType == kWeightingUpdated  ? "updated weighting matrix"
                                                  : "estimation weighting matrix"));
  if (h.options.dfFlag == 0) message("No d.f. adjustment for standard errors & covariance");
  writeOptimizerMessages();
  // The moments are taken at the final coefficients and weighted with wj, which for one-step
  // estimates differs from the weighting that produced them.
  const double j = d.n * quadratic(meanMoment(d, e), wj, m);
  h.weighting = wj;
  h.coefficients = b;
  finishInstrumental(b, v, j, NA);
  if (arma_ != nullptr) finishArmaResults();
  if (threadErrorPending()) return 1;
  keepWeightingMatrix(wj, m);
  return 0;
}

// Sandwich covariance for K-class estimates when the instruments are many relative to the sample:
// H^-1 times a middle matrix times H^-1. nonNormal adds the terms that depend on the third and
// fourth moments of the errors. v is overwritten on success.
bool EqHandler::manyInstrumentCovariance(const std::vector<double>& e, bool nonNormal, std::vector<double>& v) const {
  const InstrumentalData& d = *iv_;
  const int32_t n = d.n;
  const int32_t k = d.k;
  // The columns [e, X, X~] projected at once: X~ = X - e (e'X / e'e).
  const double ee = sumOfSquares(e);
  // e'e is a divisor and n - k the degrees of freedom of s^2, so a perfect fit or too few rows
  // must stop here.
  if (!(ee > 0.0) || n <= k) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  DblMatrix all;
  all.allocate(n, 1 + 2 * k);
  if (threadErrorPending()) return false;
  std::vector<double> ex(static_cast<size_t>(k));
  for (int32_t j = 0; j < k; ++j)
    ex[static_cast<size_t>(j)] = dotExact(e.data(), d.x.data() + static_cast<size_t>(j) * n, n) / ee;
  for (int32_t i = 0; i < n; ++i) {
    all.at(i, 0) = e[static_cast<size_t>(i)];
    for (int32_t j = 0; j < k; ++j) {
      all.at(i, 1 + j) = d.xAt(i, j);
      all.at(i, 1 + k + j) = d.xAt(i, j) - e[static_cast<size_t>(i)] * ex[static_cast<size_t>(j)];
    }
  }
  // projectOnInstruments overwrites its argument, and both the original and the projected columns
  // are needed below, so a copy is projected.
  DblMatrix projected;
  projected.allocate(n, 1 + 2 * k);
  if (threadErrorPending()) return false;
  for (int32_t j = 0; j < 1 + 2 * k; ++j)
    for (int32_t i = 0; i < n; ++i) projected.at(i, j) = all.at(i, j);
  if (!projectOnInstruments(projected)) return false;
  // alpha is the share of the residual sum of squares that the instruments explain, between 0 and
  // 1. At 0 the middle matrix reduces to s^2 X~'P X~.
  const double alpha = dotExact(e.data(), &projected.at(0, 0), n) / ee;
  const double sigma2 = ee / (n - k);
  // H = X'PX - alpha X'X; the Bekker middle
  // s^2 [(1 - alpha)^2 X~'P X~ + alpha^2 X~'(I - P) X~].
  std::vector<double> h(static_cast<size_t>(k) * k);
  std::vector<double> middle(static_cast<size_t>(k) * k);
  auto column = [&](const DblMatrix& m, int32_t j) { return &m.at(0, j); };
  auto columnDot = [&](const double* a, const double* b) { return dotExact(a, b, n); };
  // V = (I - P) X~ by row, for the middle and the non-normal terms.
  std::vector<double> vres(static_cast<size_t>(n) * k);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < n; ++i)
      vres[static_cast<size_t>(j) * n + i] = all.at(i, 1 + k + j) - projected.at(i, 1 + k + j);
  for (int32_t a = 0; a < k; ++a) {
    for (int32_t b = 0; b < k; ++b) {
      h[static_cast<size_t>(b) * k + a] = columnDot(column(projected, 1 + a), column(all, 1 + b)) -
                                          alpha * columnDot(column(all, 1 + a), column(all, 1 + b));
      const double xpx = columnDot(column(projected, 1 + k + a), column(projected, 1 + k + b));
      const double xmx =
          columnDot(vres.data() + static_cast<size_t>(a) * n, vres.data() + static_cast<size_t>(b) * n);
      middle[static_cast<size_t>(b) * k + a] =
          sigma2 * ((1.0 - alpha) * (1.0 - alpha) * xpx + alpha * alpha * xmx);
    }
  }
  if (nonNormal) {
    // The terms of non-normal errors with many instruments: A + A' + B with
    // A = sum_i (P_ii - tau) (PX)_i a', a = sum_j e_j^2 V_j / n, and
    // B = K (kappa - tau) / (n (1 - 2 tau + kappa tau)) sum_i (e_i^2 - s^2) V_i V_i',
    // tau = K / n, kappa = sum_i P_ii^2 / K, K the instruments' rank.
    const double kInst = instrumentRank_;
    // The diagonal of P sums to K, so tau is its mean. If every P_ii equals tau, kappa equals tau
    // too and both A and B vanish: the extra terms measure how unevenly the instruments bear on
    // the observations.
    const double tau = kInst / n;
    std::vector<double> pii(static_cast<size_t>(n));
    long double sumP2 = 0.0L;
    for (int32_t i = 0; i < n; ++i) {
      long double q = 0.0L;
      for (int32_t a = 0; a < d.m; ++a)
        for (int32_t b = 0; b < d.m; ++b)
          q += static_cast<long double>(d.zAt(i, a)) * d.zzInverse[static_cast<size_t>(b) * d.m + a] *
               d.zAt(i, b);
      // The diagonal element z_i'(Z'Z)^- z_i is computed row by row, so the n x n projection
      // matrix is never formed.
      pii[static_cast<size_t>(i)] = static_cast<double>(q);
      sumP2 += q * q;
    }
    const double kappaP = static_cast<double>(sumP2) / kInst;
    std::vector<double> avec(static_cast<size_t>(k), 0.0);
    for (int32_t j = 0; j < k; ++j) {
      long double sum = 0.0L;
      for (int32_t i = 0; i < n; ++i)
        sum += static_cast<long double>(e[static_cast<size_t>(i)]) * e[static_cast<size_t>(i)] * vres[static_cast<size_t>(j) * n + i];
      avec[static_cast<size_t>(j)] = static_cast<double>(sum / n);
    }
    const double scaleB = kInst * (kappaP - tau) / (n * (1.0 - 2.0 * tau + kappaP * tau));
    for (int32_t a = 0; a < k; ++a) {
      long double pa = 0.0L;
      for (int32_t i = 0; i < n; ++i) pa += (pii[static_cast<size_t>(i)] - tau) * projected.at(i, 1 + a);
      for (int32_t b = 0; b < k; ++b) {
        long double pb = 0.0L;
        for (int32_t i = 0; i < n; ++i) pb += (pii[static_cast<size_t>(i)] - tau) * projected.at(i, 1 + b);
        long double bsum = 0.0L;
        for (int32_t i = 0; i < n; ++i) {
          const double ei = e[static_cast<size_t>(i)];
          bsum += (static_cast<long double>(ei) * ei - sigma2) * vres[static_cast<size_t>(a) * n + i] *
                  vres[static_cast<size_t>(b) * n + i];
        }
        middle[static_cast<size_t>(b) * k + a] += static_cast<double>(pa) * avec[static_cast<size_t>(b)] +
                                                  avec[static_cast<size_t>(a)] * static_cast<double>(pb) +
                                                  scaleB * static_cast<double>(bsum);
      }
    }
  }
  if (!invertFull(h, k)) return false;
  v = denseProduct(denseProduct(h, k, k, middle, k), k, k, h, k);
  return true;
}

// LIML and the other K-class estimators. K comes from the options or, when none is given, from
// LIML. Without ARMA terms the system is solved from one moment matrix whose column order must be
// undone afterwards. Returns 0 on success and 1 on failure.
int32_t EqHandler::estimateKClass() {
  auto work = std::make_unique<LimlHandler>();
  LimlHandler& h = *work;
  h.owner = this;
  workObject_ = std::move(work);
  if (!prepareInstrumental() || refuseInstrumentalExpression()) return 1;
  if (!h.options.readOptions(equation_.options(), sample_->includedCount())) return 1;
  if (arma_ != nullptr) {
    // ARMA errors: LIML only, over the innovations.
    if (!isNA(h.options.kValue())) {
      threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("K-class with ARMA terms"), vstring());
      return 1;
    }
    if (!prepareArmaInstrumentalRows()) return 1;
  }
  const InstrumentalData& d = *iv_;
  const int32_t k = d.k;
  const int32_t m = d.m;
  std::vector<double> b(static_cast<size_t>(k));
  double kappa = h.options.kValue();
  if (arma_ != nullptr) {
    if (!armaLimlCoefficients(b, kappa)) return 1;
    h.kappa = kappa;
    h.minEigenvalue = kappa;
  } else {
    // [X1; Z2; y, Y]: the regressors among the instruments, the other
    // instruments, the dependent and the regressors that are not instruments.
    std::vector<int32_t> exogenous;
    std::vector<int32_t> endogenous;
    for (int32_t j = 0; j < k; ++j) {
      // Membership goes by name. The rows store both sets of names in upper case, so the spelling
      // in the specification does not matter. A regressor under another name than its instrument
      // counts as endogenous.
      const bool isInstrument = std::find(d.instrumentNames.begin(), d.instrumentNames.end(),
                                          d.regressorNames[static_cast<size_t>(j)]) != d.instrumentNames.end();
      (isInstrument ? exogenous : endogenous).push_back(j);
    }
    std::vector<const double*> columns;
    // For y on C, X and Y with the instruments C, X, Z1 and Z2 the columns become C, X, Z1, Z2, y,
    // Y. Then order is 6, k1 is 2 and q, the dependent and the endogenous regressors, is 2.
    for (const int32_t j : exogenous) columns.push_back(d.x.data() + static_cast<size_t>(j) * d.n);
    for (int32_t j = 0; j < m; ++j) {
      // Instruments that are also regressors are already among the first columns. Adding them
      // again would make the moment matrix singular.
      if (std::find(d.regressorNames.begin(), d.regressorNames.end(), d.instrumentNames[static_cast<size_t>(j)]) ==
          d.regressorNames.end())
        columns.push_back(d.z.data() + static_cast<size_t>(j) * d.n);
    }
    columns.push_back(d.y.data());
    for (const int32_t j : endogenous) columns.push_back(d.x.data() + static_cast<size_t>(j) * d.n);
    const auto order = static_cast<int32_t>(columns.size());
    const auto k1 = static_cast<int32_t>(exogenous.size());
    const int32_t q = static_cast<int32_t>(endogenous.size()) + 1;
    auto moments = [&](SymmMatrix& s) {
      s.allocate(order);
      if (threadErrorPending()) return false;
      for (int32_t c = 0; c < order; ++c)
        for (int32_t a = c; a < order; ++a)
          *s.elementAddress(a, c) =
              dotExact(columns[static_cast<size_t>(a)], columns[static_cast<size_t>(c)], d.n);
      return true;
    };
    SymmMatrix s;
    if (!moments(s)) return 1;
    std::vector<double> estimates(static_cast<size_t>(k1 + q - 1), NA);
    DblVector estimateView = DblVector::overData(estimates.data(), k1 + q - 1);
    if (kClassCore(estimateView, s, q, k1, kappa) != 0) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kNearSingular);
      return 1;
    }
    SymmMatrix eigenMoments;
    // The moments are formed afresh, so the eigenvalue does not depend on what kClassCore left in
    // s.
    if (!moments(eigenMoments)) return 1;
    NestedSchurStatistics eigen;
    const bool hasEigen = nestedSchurEigenStatistics(eigen, eigenMoments, q, k1) == 0;
    // The eigenvalue is only reported. Failing to get it must not spoil estimates that succeeded,
    // so the error is cleared and the statistic set to NA.
    threadErrorClear();
    h.kappa = kappa;
    h.minEigenvalue = hasEigen ? eigen.smallestExcess + 1.0 : NA;
    // The estimates come with the exogenous coefficients first. For regressors in the order C, Y,
    // X with Y endogenous they hold C, X, Y, and go to places 0, 2 and 1 of b.
    for (int32_t i = 0; i < k1; ++i) b[static_cast<size_t>(exogenous[static_cast<size_t>(i)])] = estimates[static_cast<size_t>(i)];
    for (int32_t t = 0; t + 1 < q; ++t)
      b[static_cast<size_t>(endogenous[static_cast<size_t>(t)])] = estimates[static_cast<size_t>(k1 + t)];
  }
  // X'P_Z X, and for the K-class covariance (1 - K) X'X + K X'P_Z X.
  const std::vector<double> zx = denseCrossProduct(d.z, m, d.x, k, d.n);
  std::vector<double> xpx =
      denseProduct(denseProduct(denseTranspose(zx, m, k), k, m, d.zzInverse, m), k, m, zx, k);
  if (h.options.limlCovariance == 1) {
    const std::vector<double> xx = denseCrossProduct(d.x, k, d.x, k, d.n);
    // K = 1 leaves X'P_Z X, the two-stage form, and K = 0 gives X'X, that of ordinary least
    // squares.
    for (size_t i = 0; i < xpx.size(); ++i) xpx[i] = (1.0 - kappa) * xx[i] + kappa * xpx[i];
  }
  const std::vector<double> e = residualsAt(d, b);
  const double n = totalObservations_ > 0.0 ? totalObservations_ : d.n;
  const double s2 = n > k ? sumOfSquares(e) / (n - k) : NA;
  if (h.options.limlCovariance >= 2) {
    // The many-instrument forms replace xpx altogether and contain their own s^2, so the scaling
    // in the other branch must not be applied to them.
    if (!manyInstrumentCovariance(e, h.options.limlCovariance == 3, xpx)) return 1;
  } else {
    if (!invertFull(xpx, k)) return 1;
    for (double& v : xpx) v *= s2;
  }
  message(isNA(h.options.kValue()) ? std::string("K-class: LIML") : "K-class: " + h.options.kClassText);
  message(std::string("Covariance type: ") + LimlTransfer::limlCovarianceName(h.options.limlCovariance));
  h.coefficients = b;
  // No J-statistic and no second-stage SSR are passed, so the statistics tied to them are left
  // out.
  finishInstrumental(b, xpx, NA, NA);
  if (arma_ != nullptr) finishArmaResults();
  if (threadErrorPending()) return 1;
  // Taken after finishInstrumental, which installs the estimates object these two statistics
  // belong to. The list is put in order again because it has grown.
  SummaryStatList& stats = equation_.estimates()->statistics();
  stats.setValue(kappa, summarystat::kKClassK);
  stats.setValue(h.minEigenvalue, summarystat::kLimlMinEigenvalue);
  stats.normalizeOrder();
  return 0;
}

}  // namespace tamrix
