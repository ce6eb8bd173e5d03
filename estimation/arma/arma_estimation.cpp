// Least squares with ARMA errors: the term tables of a list specification,
// the innovations, the start values, the driver and its two optimizer
// callbacks.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "data/matrix/vector.h"
#include "estimation/handlers/arma_work.h"
#include "estimation/equation/ls_transfer.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/arch_positions.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/iv_data.h"
#include "estimation/handlers/ml_optimizer.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "runtime/error_codes.h"
#include "runtime/thread_state.h"
#include "matrix/views/symm_matrix.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "matrix/views/dbl_matrix.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// The block of a term word in the lag table (AR, MA, SAR, SMA); -1 for
// another word.
int32_t termBlock(const std::string& upperWord) {
  // These numbers index armaCounts_ and the blocks of armaLagTable_, and the kWords arrays further
  // down are written in the same order. All of them have to change together.
  if (upperWord == "AR") return 0;
  if (upperWord == "MA") return 1;
  if (upperWord == "SAR") return 2;
  if (upperWord == "SMA") return 3;
  return -1;
}

// The cast is unchecked. It holds for the optimizer callbacks because runArmaOptimizer constructs
// the optimizer with *this, an EqHandler.
EqHandler& handlerOf(BaseHandler& base) { return static_cast<EqHandler&>(base); }

// Two-stage least squares and GMM minimise a quadratic form of the
// innovations' moments rather than their sum of squares.
bool isInstrumentalArma(const EqHandler& handler) {
  const int32_t code = handler.equation().mainMethod();
  return isInstrumentalMethod(code);
}

// An MA lag as long as the sample, or longer, reaches only innovations the
// data cannot tell: refused with too few observations before any filter
// runs over it (the filters' work grows with the lag, not with the data).
bool maLagsPastSample(const ARMAstruct& arma, const sample& s) {
  // With 50 included observations a largest MA lag of 49 passes and one of 50 is refused. A
  // structure without MA terms passes whatever the sample.
  if (arma.maTermCount() == 0 || arma.largestMaLag() < s.includedCount()) return false;
  threadErrorSet(errorcode::kInsufficientObservations);
  return true;
}

}  // namespace

// Optimizer callback for the value at the handler's present coefficients. The sum comes back as
// the return value, to be minimised, and negated through value; a failed filtering gives NA in
// both. The work arrays must already have been sized, which runArmaOptimizer does before it starts
// the iterations.
double EqHandler::armaObjective(BaseHandler& base, double* value) {
  EqHandler& handler = handlerOf(base);
  ArmaWork& work = *handler.armaWorkFields();
  double ssr = handler.armaInnovations(work.e.data(), work.u.data(), work.v.data());
  // Two-stage least squares minimises the innovations' projection, weighted
  // least squares their weighted squares.
  if (!isNA(ssr) && isInstrumentalArma(handler)) ssr = handler.armaProjectedSsr(work.e.data());
  // The projected sum has taken the weights into its rows already, so the instrumental case is
  // left out here; otherwise the weights would count twice.
  if (!isNA(ssr) && !isInstrumentalArma(handler)) ssr = handler.armaWeightedSsr(work.e.data(), ssr);
  if (value != nullptr) *value = isNA(ssr) ? NA : -ssr;
  return ssr;
}

// Optimizer callback for the cross products of the derivative columns, returning 0 on success and
// 1 on failure. The innovations are filtered again first, because armaDerivatives works from u, v
// and e and these must belong to the present coefficients.
int32_t EqHandler::armaCrossProducts(BaseHandler& base, SymmMatrix& matrix) {
  EqHandler& handler = handlerOf(base);
  ArmaWork& work = *handler.armaWorkFields();
  (void)handler.armaInnovations(work.e.data(), work.u.data(), work.v.data());
  // The sum of squares was discarded above, so a failed filtering shows only as the pending thread
  // error.
  if (threadErrorPending()) return 1;
  if (!handler.armaDerivatives(work.u.data(), work.v.data(), work.e.data(), true)) return 1;
  const std::vector<double>* source = handler.armaCrossProductSource();
  if (source == nullptr) return 1;
  const int32_t columns = matrix.order;
  // The source holds whole columns one after another, so its length over the matrix order is the
  // number of rows: 600 values in 6 columns make 100 rows.
  const auto n = static_cast<int32_t>(source->size() / static_cast<size_t>(columns));
  for (int32_t i = 0; i < columns; ++i) {
    const double* a = source->data() + static_cast<size_t>(i) * n;
    // The matrix is symmetric, so the cells with j up to i are enough.
    for (int32_t j = 0; j <= i; ++j) {
      const double* b = source->data() + static_cast<size_t>(j) * n;
      long double sum = 0.0L;
      for (int32_t r = 0; r < n; ++r) sum += static_cast<long double>(a[r]) * b[r];
      *matrix.elementAddress(i, j) = static_cast<double>(sum);
    }
  }
  return 0;
}

// Creates the work fields on first use, so callers may dereference the result at once. Code that
// must not create them tests armaWork_ for null instead.
ArmaWork* EqHandler::armaWorkFields() {
  if (armaWork_ == nullptr) armaWork_ = std::make_unique<ArmaWork>();
  return armaWork_.get();
}

int32_t EqHandler::armaCoefficientCount() const {
  // Terms given as numbers in a bracket are fixed: only the listed cells move.
  return arma_ != nullptr ? static_cast<int32_t>(arma_->coefficientList().size()) : 0;
}

// Gives the terms as words with their lags, such as "AR(1) AR(2) MA(1)". The text is empty both
// when the preparation fails and when there are no terms, so a caller tells the two apart by the
// thread error.
std::string EqHandler::armaTermText() {
  std::string text;
  acceptArmaTerms = true;
  if (!prepareEstimation()) return text;
  const auto add = [&text](const char* word, int32_t lag) {
    if (!text.empty()) text += ' ';
    text += std::string(word) + "(" + std::to_string(lag) + ")";
  };
  // A list's terms as it wrote them (a SAR term alone stays SAR); the terms
  // of an explicit equation's bracket as the structure holds them.
  if (armaCounts_[0] + armaCounts_[1] + armaCounts_[2] + armaCounts_[3] > 0) {
    // The blocks are visited as 0, 2, 1, 3, which writes AR, SAR, MA, SMA, while kWords stays
    // indexed by block number. The sequence matches the one addArmaLabels gives the coefficients.
    static constexpr int32_t kOrder[] = {0, 2, 1, 3};
    static constexpr const char* kWords[] = {"AR", "MA", "SAR", "SMA"};
    for (const int32_t block : kOrder) {
      for (int32_t i = 0; i < armaCounts_[static_cast<size_t>(block)]; ++i)
        add(kWords[block], armaLagTable_[static_cast<size_t>(block * ARMAstruct::kTableBlock + i)]);
    }
    return text;
  }
  if (arma_ == nullptr) return text;
  // One pass over the terms for each kind groups them in the same AR, SAR, MA, SMA sequence;
  // within a kind they keep the order of the structure.
  for (const ARMAstruct::Kind kind :
       {ARMAstruct::Kind::kAR, ARMAstruct::Kind::kSAR, ARMAstruct::Kind::kMA, ARMAstruct::Kind::kSMA}) {
    for (const ARMAstruct::Term& term : arma_->terms()) {
      if (term.kind != kind) continue;
      add(kind == ARMAstruct::Kind::kAR    ? "AR"
          : kind == ARMAstruct::Kind::kSAR ? "SAR"
          : kind == ARMAstruct::Kind::kMA  ? "MA"
                                           : "SMA",
          term.order);
    }
  }
  return text;
}

// Moves the bracketed terms of an explicit equation into arma_ and rebuilds evaluationText_
// without them. Parts Y, C(1)+C(2)*X and a rest of Z become "Y = C(1)+C(2)*X @ Z". A statement
// without a bracket succeeds and leaves the text and arma_ as they were.
bool EqHandler::takeArmaBracket() {
  SpecStatementParts parts;
  if (!splitSpecStatement(vstring(evaluationText_.c_str()), parts)) return false;
  if (parts.bracket.isEmpty()) return true;
  // The ARCH estimator always backcasts its MA innovations; the views and
  // forecasts that read these terms must start from the same presample.
  const bool backcast = asciiUpperCopy(evaluationText_).find("BACKCAST") != std::string::npos ||
                        equation_.mainMethod() == method::kArch;
  arma_ = std::make_unique<ARMAstruct>(backcast);
  // A bracket that does not parse leaves arma_ null and the text unchanged, so later tests for a
  // null structure hold.
  if (!arma_->parseTermText(parts.bracket)) {
    arma_.reset();
    return false;
  }
  hasArmaStructure = true;
  evaluationText_ = std::string(parts.left.view()) + " = " + std::string(parts.right.view());
  if (!parts.rest.isEmpty()) evaluationText_ += " @ " + std::string(parts.rest.view());
  return true;
}

// Fills labels_ and coefficients side by side: first the coefficients of the regression
// expression, then the cells of the ARMA terms. pushArmaCoefficients walks the same two lists in
// the same order to write values back, so the orders must stay alike.
bool EqHandler::prepareArmaExpression() {
  if (!prepareDerivatives()) return false;
  labels_.clear();
  coefficients.clear();
  for (const DerivativeCoefficient& c : derivativeCoefs_) {
    labels_.push_back(asciiUpperCopy(c.label));
    coefficients.push_back(*c.vector->elementAddress(0, c.index));
  }
  // Tested before the ARMA cells are appended, so an equation whose coefficients all stand in the
  // bracket is refused.
  if (labels_.empty()) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(), vstring("in regression portion of specification"));
    return false;
  }
  for (const ARMAstruct::CoefCell& cell : arma_->coefficientList()) {
    labels_.push_back(cell.text);
    // A cell without a value to read starts at zero but still takes its place, which keeps the
    // positions aligned.
    coefficients.push_back(cell.value != nullptr ? *cell.value : 0.0);
  }
  // The dependent text is what stands before the top-level equals sign. For "y = c(1)" a position
  // of 3 keeps two characters, which trim to "y" and become "Y"; a position of 0 gives an empty
  // text.
  equation_.setDependentText(asciiUpperCopy(trimmedText(
      evaluationText_.substr(0, static_cast<size_t>(std::max(vstring(evaluationText_.c_str()).topLevelEqualsPosition() - 1, 0))),
      BlankSet::kSpaceTab)));
  return true;
}

// Sets the handler up from the stored estimates, without iterating, for callers that need the
// terms and coefficients again. It also returns true when the equation has no ARMA terms, so a
// caller has to test arma_ before using it.
bool EqHandler::prepareArmaView() {
  acceptArmaTerms = true;
  if (!prepareEstimation()) return false;
  if (arma_ == nullptr) return true;
  // Instrumental estimates were drawn over the instruments' sample too.
  if (isInstrumentalArma(*this) && !isExpression_) {
    if (!prepareInstrumental()) return false;
  } else if (!setUpSample(nullptr)) {
    return false;
  }
  if (isExpression_ && !prepareArmaExpression()) return false;
  const EqEstimates* estimates = equation_.estimates();
  if (estimates == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  // An ARCH-M term leads an ARCH equation's estimates; the handler's
  // coefficients (the mean's regressors, then the ARMA terms) follow it.
  size_t lead = 0;
  // With the labels "GARCH C X AR(1)" lead becomes 1, and stored values 1 to 3 go to coefficients
  // 0 to 2.
  if (equation_.mainMethod() == method::kArch && equation_.coefficientLabels()) {
    std::istringstream labels(*equation_.coefficientLabels());
    std::string first;
    labels >> first;
    if (first == "@SQRT(GARCH)" || first == "GARCH" || first == "LOG(GARCH)") lead = 1;
  }
  const std::vector<double>& values = estimates->values();
  // Copies no more than both sides hold. The size is compared with lead before subtracting because
  // the difference is unsigned and would wrap round on an empty list.
  const size_t k = std::min(coefficients.size(), values.size() > lead ? values.size() - lead : 0);
  for (size_t j = 0; j < k; ++j) coefficients[j] = values[j + lead];
  // For an expression the new values must reach the cells before the seasonal products are
  // expanded, or the expansion would use the earlier ones.
  pushArmaCoefficients();
  arma_->expandSeasonalCoefficients();
  return !threadErrorPending();
}

// Writes the handler's coefficients back into the vectors that an expression reads. A list
// specification has no such vectors to update, so the call returns at once there.
void EqHandler::pushArmaCoefficients() {
  if (!isExpression_ || arma_ == nullptr) return;
  size_t j = 0;
  for (const DerivativeCoefficient& c : derivativeCoefs_) {
    if (j < coefficients.size()) *c.vector->elementAddress(0, c.index) = coefficients[j];
    ++j;
  }
  for (const ARMAstruct::CoefCell& cell : arma_->coefficientList()) {
    if (cell.value != nullptr && j < coefficients.size()) *cell.value = coefficients[j];
    // The position advances for a skipped cell too, because prepareArmaExpression gave that cell a
    // place in coefficients.
    ++j;
  }
}

// Reads the lag from the text before the first comma, so "12, 3" gives 12. On failure the error is
// set and lag is left alone.
bool EqHandler::parseArmaLag(const std::string& arguments, int32_t& lag) {
  const std::string text = trimmedText(arguments.substr(0, arguments.find(',')), BlankSet::kSpaceTab);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The end test refuses trailing characters, as in "2x". A number too large for long comes back
  // from strtol at the limit of the type and so fails the upper bound.
  if (text.empty() || end == nullptr || *end != '\0' || value < 1 || value > 100000) {
    threadErrorSet(errorcode::kNonPositiveArmaTerm);
    return false;
  }
  lag = static_cast<int32_t>(value);
  return true;
}

// Sorts the ARMA words out of a list specification into the lag table and leaves the other items
// in their order. The table and the counts start afresh each time, so terms of an earlier call do
// not linger. On failure items itself is unchanged.
bool EqHandler::takeArmaItems(std::vector<std::string>& items) {
  armaLagTable_.assign(4 * static_cast<size_t>(ARMAstruct::kTableBlock), 0);
  armaCounts_ = {};
  arma_.reset();
  std::vector<std::string> kept;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    const size_t open = item.find('(');
    // The first item is kept whatever it looks like. Of the others, "ar(1)" gives block 0, while
    // "LOG(X)" has an unknown word and "AR(1)*X" does not end with a bracket, so both stay in the
    // list.
    const int32_t block = i == 0 || open == std::string::npos || item.back() != ')'
                              ? -1
                              : termBlock(asciiUpperCopy(item.substr(0, open)));
    if (block < 0) {
      kept.push_back(item);
      continue;
    }
    int32_t lag = 0;
    // The length drops the word and both brackets: in "SMA(12)" open is 3 and the size 7, which
    // leaves the two characters "12".
    if (!parseArmaLag(item.substr(open + 1, item.size() - open - 2), lag)) return false;
    int32_t& count = armaCounts_[static_cast<size_t>(block)];
    // The limit holds for each kind by itself and is tested before the lag is written into its
    // block.
    if (count >= ARMAstruct::kExpandedCapacity) {
      threadErrorSet(errorcode::kTooManyArma);
      return false;
    }
    armaLagTable_[static_cast<size_t>(block * ARMAstruct::kTableBlock + count++)] = lag;
  }
  items = std::move(kept);
  return true;
}

// Appends the ARMA labels to the regressors' and builds the structure from the lag table. labels_
// must hold exactly the regressors at this point, since its length fixes where the ARMA
// coefficients begin.
void EqHandler::addArmaLabels() {
  const int32_t total = armaCounts_[0] + armaCounts_[1] + armaCounts_[2] + armaCounts_[3];
  if (total == 0) return;
  // The coefficients follow the regressors in the order AR, SAR, MA, SMA.
  static constexpr int32_t kOrder[] = {0, 2, 1, 3};
  static constexpr const char* kWords[] = {"AR", "MA", "SAR", "SMA"};
  const auto r = static_cast<int32_t>(labels_.size());
  for (const int32_t block : kOrder) {
    for (int32_t i = 0; i < armaCounts_[static_cast<size_t>(block)]; ++i) {
      labels_.push_back(std::string(kWords[block]) + "(" +
                        std::to_string(armaLagTable_[static_cast<size_t>(block * ARMAstruct::kTableBlock + i)]) +
                        ")");
    }
  }
  // The vector gets its full length here because setTerms below is handed the address of the first
  // ARMA coefficient, at position r.
  coefficients.assign(labels_.size(), 0.0);
  // The option Z starts the MA innovations at zero instead of backcasting
  // them; the ARCH estimator always backcasts.
  bool zeroStart = false;
  for (const std::string& option : equation_.options()) zeroStart = zeroStart || asciiUpperCopy(option) == "Z";
  arma_ = std::make_unique<ARMAstruct>(!zeroStart || equation_.mainMethod() == method::kArch);
  // If the terms are refused, the labels shrink back to the r regressors and arma_ is null again;
  // hasArmaStructure is not raised.
  if (!arma_->setTerms(armaCounts_[0], armaCounts_[1], armaCounts_[2], armaCounts_[3], armaLagTable_.data(),
                       coefficients.data() + r)) {
    arma_.reset();
    labels_.resize(static_cast<size_t>(r));
    return;
  }
  hasArmaStructure = true;
}

// Picks the columns whose cross products the optimizer needs, projected or plain according to
// useProjection. The result is null until derivatives exist, and again after runArmaOptimizer has
// released them.
const std::vector<double>* EqHandler::armaCrossProductSource() const {
  if (armaWork_ == nullptr || armaWork_->derivatives.empty()) return nullptr;
  return armaWork_->useProjection ? &armaWork_->projected : &armaWork_->derivatives;
}

bool EqHandler::expressionResidualsAt(double* u, int32_t from, int32_t to) {
  if (residualExpression_ == nullptr) return false;
  residualExpression_->bindData(false);
  for (int32_t t = from; t <= to; ++t) {
    // The string stack is reset before each observation, so that what one evaluation leaves behind
    // does not pile up over the sample.
    threadBlock().stringStackTop = -1;
    u[t] = residualExpression_->evaluateAt(t);
  }
  // The loop runs to its end even if an evaluation fails, so the values in u count only when this
  // returns true.
  return !threadErrorPending();
}

// Fills u with the residuals of the regression part alone, before any AR or MA filtering. u is
// indexed by observation number, not by position in the sample.
bool EqHandler::armaStructuralResiduals(double* u, int32_t from, int32_t to) {
  if (isExpression_) {
    if (residualExpression_ == nullptr) return false;
    // The expression takes its coefficients from the vectors, not from the handler, so the present
    // values have to be pushed before it is evaluated.
    pushArmaCoefficients();
    arma_->expandSeasonalCoefficients();
    return expressionResidualsAt(u, from, to);
  }
  double* const* columns = variables_ != nullptr ? variables_->columnPointers(0) : nullptr;
  if (columns == nullptr) return false;
  const int32_t r = regressionCount();
  for (int32_t t = from; t <= to; ++t) {
    long double fitted = 0.0L;
    // Column 0 is the dependent variable and column j + 1 regressor j. With coefficients 2 and
    // 0.5, regressors 1 and 10 and a dependent value of 8, fitted is 7 and u is 1.
    for (int32_t j = 0; j < r; ++j) fitted += coefficients[static_cast<size_t>(j)] * columns[j + 1][t];
    u[t] = static_cast<double>(columns[0][t] - fitted);
  }
  return true;
}

// Runs the filters in sequence: u holds the structural residuals, v those after the AR filter and
// e the innovations after the MA filter. It returns the unweighted sum of squares of e, or NA on
// failure. The arrays are indexed by observation and need last + 1 elements; u and v may be null,
// e may not.
double EqHandler::armaInnovations(double* e, double* u, double* v) {
  if (threadErrorPending()) return NA;
  if (arma_ == nullptr || sample_ == nullptr || e == nullptr || (variables_ == nullptr && residualExpression_ == nullptr)) {
    threadErrorSet(errorcode::kInternalFault);
    return NA;
  }
  // The coefficients may have moved since the last call, so the products of the seasonal and plain
  // terms are formed anew before filtering.
  arma_->expandSeasonalCoefficients();
  const int32_t first = sample_->firstObservation();
  const int32_t last = sample_->lastObservation();
  // With the first observation at 10 and a largest AR lag of 4 the residuals start at 6. Near the
  // beginning of the data the start is held at 0.
  const int32_t from = std::max(first - arma_->largestArLag(), 0);
  std::vector<double> localU;
  std::vector<double> localV;
  const auto size = static_cast<size_t>(last + 1);
  if (u == nullptr) {
    localU.assign(size, NA);
    u = localU.data();
  }
  if (v == nullptr) {
    localV.assign(size, NA);
    v = localV.data();
  }
  // The structural residuals reach back over the AR lags, where the sample
  // adjustment has left values.
  if (!armaStructuralResiduals(u, from, last)) return NA;
  // The AR filter works in place, so it gets a copy; u must stay unfiltered for the derivatives.
  for (int32_t t = from; t <= last; ++t) v[t] = u[t];
  if (arma_->arTermCount() > 0) arma_->applyARFilter(v, *sample_);
  if (arma_->maTermCount() > 0) {
    // The first perturbed filtering's work array, while the iterations
    // hold it, serves here too (each filtering clears its work first).
    double* work = nullptr;
    // The filter's work covers the sample and twice the largest MA lag: 100 observations and a lag
    // of 4 need 108 values. An array of another length is not reused.
    const auto needed = static_cast<size_t>(sample_->includedCount()) + 2 * static_cast<size_t>(arma_->largestMaLag());
    if (armaWork_ != nullptr && !armaWork_->filterWork.empty() && armaWork_->filterWork[0].size() == needed)
      work = armaWork_->filterWork[0].data();
    if (!arma_->applyMAFilter(nullptr, v, *sample_, e, work, -1)) return NA;
  } else {
    for (int32_t t = first; t <= last; ++t) e[t] = v[t];
  }
  long double sum = 0.0L;
  for (int32_t t = first; t <= last; ++t) {
    if (!sample_->isIncluded(t)) {
      // Excluded observations inside the range are blanked and stay out of the sum.
      e[t] = NA;
      continue;
    }
    sum += static_cast<long double>(e[t]) * e[t];
  }
  return static_cast<double>(sum);
}

// Sets the starting coefficients and returns the fraction that armaInitialLambda takes. The return
// value is 0 when the present values are the start and also when the first regression fails, so
// callers check the thread error as well.
double EqHandler::armaStartValues() {
  const double s = startValueOption();
  const int32_t switches = (arma_ != nullptr && arma_->maTermCount() > 0 ? kSettingsMaTerms : 0) |
                           (fastDerivatives ? kSettingsFastMaDerivatives : 0);
  const int32_t r = regressionCount();
  // For an expression prepareArmaExpression has loaded the values already; for a list they are
  // read from the vector C below.
  if (s < 0.0 || isExpression_) {
    // The coefficient vector's present values are the start.
    if (Page* page = currentPage(); page != nullptr && !isExpression_) {
      auto* c = dynamic_cast<Vector*>(page->findObject(vstring("C"), 0, false));
      // A page without a vector C is not treated as an error: the coefficients keep the values
      // they have. A short C fills the leading ones.
      threadErrorClear();
      for (int32_t j = 0; c != nullptr && j < coefficientCount() && j < c->rowCount(); ++j)
        coefficients[static_cast<size_t>(j)] = *c->elementAddress(0, j);
    }
    if (arma_ != nullptr) arma_->expandSeasonalCoefficients();
    writeEstimationSettings(false, switches);
    return 0.0;
  }
  // The regressors start from ordinary least squares without the ARMA terms, so the first r
  // coefficients are set here.
  if (!olsCoefficients(*variables_, coefficients.data(), r, *sample_)) return 0.0;
  const int32_t ar = arma_->arTermCount();
  // The seasonal terms are overwritten with 0.01 just below. With two regressors and AR(1),
  // SAR(12), MA(1), SMA(12), positions 2 and 4 get 0.0025 and positions 3 and 5 get 0.01.
  for (int32_t j = r; j < coefficientCount(); ++j) coefficients[static_cast<size_t>(j)] = 0.0025;
  for (int32_t i = 0; i < arma_->sarCount(); ++i)
    coefficients[static_cast<size_t>(r + arma_->arPlainCount() + i)] = 0.01;
  for (int32_t i = 0; i < arma_->smaCount(); ++i)
    coefficients[static_cast<size_t>(r + ar + arma_->maPlainCount() + i)] = 0.01;
  scaleStartValues(coefficients.data(), s, r);
  arma_->expandSeasonalCoefficients();
  writeEstimationSettings(false, switches);
  return s;
}

// Writes the equation with its terms in a bracket, in the form that takeArmaBracket can split
// again. Labels C, X and AR(1) for the dependent Y give "Y = C(1) + C(2)*X + [AR(1)=C(3)]".
std::string EqHandler::armaEstimationEquation() const {
  std::string text;
  if (isExpression_) {
    text = evaluationText_;
  } else {
    text = equation_.dependentName() + " =";
    for (int32_t j = 0; j < regressionCount(); ++j) {
      const std::string c = "C(" + std::to_string(j + 1) + ")";
      const std::string& label = labels_[static_cast<size_t>(j)];
      text += (j == 0 ? " " : " + ") + (label == "C" ? c : c + "*" + label);
    }
  }
  static constexpr const char* kWords[] = {"AR", "MA", "SAR", "SMA"};
  std::string bracket;
  size_t cell = 0;
  for (const ARMAstruct::Term& term : arma_->terms()) {
    // The cells run parallel to the terms, and a term beyond the coefficient list prints as 0. In
    // a list the numbering goes on after the regressors: with two of them, the first cell is C(3).
    const std::string value =
        cell < arma_->coefficientList().size()
            ? (isExpression_ ? arma_->coefficientList()[cell].text
                             : "C(" + std::to_string(regressionCount() + static_cast<int32_t>(cell) + 1) + ")")
            : std::string("0");
    ++cell;
    bracket += (bracket.empty() ? "" : ", ") + std::string(kWords[static_cast<int32_t>(term.kind)]) + "(" +
               std::to_string(term.order) + ")=" + value;
  }
  // The settings that forecasting and models need to repeat the filtering.
  Page* page = currentPage();
  if (arma_->maTermCount() > 0 && page != nullptr) {
    const int32_t first = sample_->firstObservation();
    const std::string start(page->range().obsLabel(first).view());
    const std::string end(page->range().obsLabel(sample_->lastObservation()).view());
    // The word records which presample the filtering really used, not which one was requested.
    bracket += std::string(arma_->backcastInEffect() ? ", BACKCAST=" : ", INITMA=") + start;
    bracket += ", ESTSMPL=\"" + start + " " + end + "\"";
  }
  return text + " + [" + bracket + "]";
}

// Reports the presample over which the MA innovations were backcast. It belongs after the final
// filtering, when the structure shows whether backcasting took effect.
void EqHandler::writeMABackcastLine() {
  if (arma_ == nullptr || arma_->maTermCount() == 0 || !arma_->backcastRequested()) return;
  if (!arma_->backcastInEffect()) {
    message("MA Backcast: OFF (Roots of MA process too large)");
    return;
  }
  Page* page = currentPage();
  const int32_t first = sample_->firstObservation();
  const int32_t q = arma_->largestMaLag();
  if (page == nullptr) return;
  // The range is the q observations just before the sample: with the first at 20 and a largest lag
  // of 4 it runs from 16 to 19.
  const std::string from(page->range().obsLabel(first - q).view());
  const std::string to(page->range().obsLabel(first - 1).view());
  message("MA Backcast: " + from + " " + to);
}

// Computes the instrumental criterion from the innovations. The included observations are packed
// into rows, transformed by one of three methods and then summed as squares. For the weights, an
// innovation of 3 with weight 4 enters as 6, so its square counts as 4 times 9.
double EqHandler::armaProjectedSsr(const double* e) {
  if (threadErrorPending() || sample_ == nullptr) return NA;
  std::vector<double> rows;
  // Weighted rows meet the weighted instruments.
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t)
    if (sample_->isIncluded(t))
      rows.push_back(weights_.empty() ? e[t] : std::sqrt(weights_[static_cast<size_t>(t)]) * e[t]);
  const auto n = static_cast<int32_t>(rows.size());
  // LIML is tested first and uses its ratio even if a moment factor is present. The factor comes
  // from armaInstrumentalCoefficients; without it the rows are projected on the instruments.
  if (equation_.mainMethod() == method::kLiml) {
    std::vector<double> ratio;
    if (!armaRatioRows(rows, 1, ratio)) return NA;
    rows = std::move(ratio);
  } else if (armaWork_ != nullptr && !armaWork_->momentFactor.empty()) {
    std::vector<double> moments;
    if (!armaMomentRows(rows.data(), 1, moments)) return NA;
    rows = std::move(moments);
  } else {
    // The view lies over the storage of rows, so the projection replaces the values that are
    // summed below.
    DblMatrix view = DblMatrix::overData(rows.data(), n, 1, n);
    if (!projectOnInstruments(view)) return NA;
  }
  long double sum = 0.0L;
  for (const double r : rows) sum += static_cast<long double>(r) * r;
  return static_cast<double>(sum);
}

// An equation without weights gets its sum back unchanged, so callers need not test for weights.
// NA passes through too.
double EqHandler::armaWeightedSsr(const double* e, double ssr) const {
  if (weights_.empty() || isNA(ssr)) return ssr;
  long double sum = 0.0L;
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t)
    if (sample_->isIncluded(t)) sum += static_cast<long double>(weights_[static_cast<size_t>(t)]) * e[t] * e[t];
  return static_cast<double>(sum);
}

// Turns the optimizer's final coefficients and covariance into the equation's results and returns
// 0, or 1 on failure. The estimates are handed to the equation before the statistics are added,
// because the later steps reach them through equation_.
int32_t EqHandler::storeArmaEstimates(bool instrumental) {
  ArmaWork& work = *armaWorkFields();
  const auto size = static_cast<size_t>(sample_->lastObservation() + 1);
  // The final innovations at the estimates; weighted estimates scale by the
  // weighted sum of squares.
  const double ssr = armaWeightedSsr(work.e.data(), armaInnovations(work.e.data(), work.u.data(), work.v.data()));
  rowWeights_.clear();
  rowVarianceWeights_.clear();
  rowFrequency_.clear();
  // Packs the weights to one entry for each included observation, matching the rows of dependent
  // and innovations. Without weights the loop does not run and the three vectors stay empty.
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && !weights_.empty(); ++t) {
    if (!sample_->isIncluded(t)) continue;
    rowWeights_.push_back(weights_[static_cast<size_t>(t)]);
    if (!varianceWeights_.empty()) rowVarianceWeights_.push_back(varianceWeights_[static_cast<size_t>(t)]);
    if (!frequency_.empty()) rowFrequency_.push_back(frequency_[static_cast<size_t>(t)]);
  }
  const int32_t k = coefficientCount();
  const int32_t n = sample_->includedCount();
  std::vector<double> dependent;
  std::vector<double> innovations;
  dependent.reserve(static_cast<size_t>(n));
  innovations.reserve(static_cast<size_t>(n));
  std::vector<double> byObservation(size, NA);
  if (!dependentValues(byObservation)) return 1;
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (!sample_->isIncluded(t)) continue;
    dependent.push_back(byObservation[static_cast<size_t>(t)]);
    innovations.push_back(work.e[static_cast<size_t>(t)]);
  }
  auto results = std::make_unique<EqEstimates>(&equation_, k, k);
  for (int32_t j = 0; j < k; ++j) results->values()[static_cast<size_t>(j)] = coefficients[static_cast<size_t>(j)];
  // The optimizer leaves (J'J)^-1, packed by columns of the lower triangle.
  const double s2 = n > k ? ssr / (n - k) : NA;
  size_t p = 0;
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) {
      // For three coefficients p meets the cells (0,0), (1,0), (2,0), (1,1), (2,1), (2,2). Values
      // beyond a short covariance become NA instead of being read.
      const double c = p < coefCovariance.size() ? coefCovariance[p] : NA;
      ++p;
      const double value = isNA(c) || isNA(s2) ? NA : c * s2;
      results->covariance(i, j) = value;
      results->covariance(j, i) = value;
    }
  }
  equation_.setEstimates(std::move(results));
  writeMABackcastLine();
  // Two-stage estimates: Sargan's statistic n e'Pe / e'e of the
  // innovations.
  const double projectedSsr = instrumental ? armaProjectedSsr(work.e.data()) : NA;
  // With 100 observations, a projected sum of 3 and a sum of squares of 60 the statistic is 5.
  const double jStatistic = instrumental && ssr > 0.0 && !isNA(projectedSsr) ? n * projectedSsr / ssr : NA;
  finishLeastSquares(dependent, ssr, innovations, jStatistic);
  if (instrumental && !threadErrorPending()) {
    SummaryStatList& stats = equation_.estimates()->statistics();
    // Likelihood-based criteria and the regression F do not belong to
    // instrumental estimates.
    for (const int32_t key :
         {summarystat::kAic, summarystat::kSchwarz, summarystat::kLogLikelihood, summarystat::kHannanQuinn,
          summarystat::kFStatistic, summarystat::kFProbability})
      stats.remove(key);
    stats.setValue(instrumentRank_, summarystat::kInstrumentRank);
    // The probability needs more instruments than coefficients: a rank of 6 with 4 coefficients
    // leaves 2 degrees of freedom, while an equal rank leaves none and stores no probability.
    if (instrumentRank_ > k && !isNA(jStatistic))
      stats.setValue(chiSquareUpperTail(jStatistic, instrumentRank_ - k), summarystat::kJProbability);
    stats.normalizeOrder();
  }
  finishArmaResults();
  return threadErrorPending() ? 1 : 0;
}

// Adds what is particular to ARMA equations, the written equation and the roots. The equation must
// already own its estimates.
void EqHandler::finishArmaResults() {
  if (threadErrorPending() || equation_.estimates() == nullptr) return;
  equation_.setRepresentation(false, armaEstimationEquation(), std::nullopt);
  if (threadErrorPending()) return;
  storeArmaRoots(*arma_, *equation_.estimates());
}

// Stores the roots with one row for each root and four columns, which turns the layout of RootRows
// round. Row 1 of root 2 therefore goes to cell 9. If no roots come back, extraMatrix is left as
// it was.
void EqHandler::storeArmaRoots(ARMAstruct& arma, EqEstimates& results) {
  if (threadErrorPending()) return;
  if (std::optional<ARMAstruct::RootRows> roots = arma.computeRoots(false, nullptr)) {
    EqEstimates::ExtraMatrix m;
    m.rows = roots->width;
    m.columns = 4;
    m.cells.assign(static_cast<size_t>(m.rows) * 4, 0.0);
    for (int32_t c = 0; c < roots->width; ++c)
      for (int32_t row = 0; row < 4; ++row) m.cells[static_cast<size_t>(c) * 4 + row] = roots->at(row, c);
    results.extraMatrix = std::move(m);
  }
}

// Returns true when the equation is refused, with the error set, so its sense is the reverse of
// the preparing methods. sample_ has to be set up beforehand, as it is read without a test.
bool EqHandler::refuseInstrumentalArma() {
  if (arma_ == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return true;
  }
  if (isExpression_ && arma_->maTermCount() > 0) {
    threadErrorSet(kMaInExpressionError);
    return true;
  }
  // Each MA innovation builds on the ones before it, so the sample may have no gaps: a range from
  // 10 to 109 must include all 100 observations.
  if (arma_->maTermCount() > 0 && sample_->includedCount() != sample_->lastObservation() - sample_->firstObservation() + 1) {
    threadErrorSet(kMaContinuousSampleError);
    return true;
  }
  return maLagsPastSample(*arma_, *sample_);
}

// Gives 0.00001 without MA terms and 0.01001 with them, raised to 0.05 when the start fraction is
// below 0.9. Starts from the present values report a fraction of 0 and so get 0.05.
double EqHandler::armaInitialLambda(double startFraction) const {
  double lambda = (arma_->maTermCount() > 0 ? 0.01 : 0.0) + 0.00001;
  if (startFraction < 0.9 && lambda < 0.05) lambda = 0.05;
  return lambda;
}

// The common iteration step of the estimators here. It needs the structure, the sample and the
// start values in place; the results stay in coefficients and coefCovariance.
int32_t EqHandler::runArmaOptimizer(double lambda) {
  if (threadErrorPending()) return 1;
  ArmaWork& work = *armaWorkFields();
  const auto size = static_cast<size_t>(sample_->lastObservation() + 1);
  // The arrays get their length once, before the iterations, because both callbacks pass bare
  // pointers into them.
  work.u.assign(size, NA);
  work.v.assign(size, NA);
  work.e.assign(size, NA);
  work.fastMode = fastDerivatives;
  work.smallStep = false;
  MLOptimizer optimizer;
  optimizer.construct(*this, &armaObjective, &armaCrossProducts);
  // The equation's C= and M= options over the program's settings.
  equation_.applyIterationDefaults();
  (void)optimizer.minimizeSSR(lambda, estimationGlobals().convergence, 1, estimationGlobals().maxIterations);
  optimizer.destroy();
  // The derivatives and their filterings (k + 6 doubles an observation)
  // served the iterations and the covariance the optimizer left; what comes
  // after makes them afresh where it needs them.
  std::vector<double>().swap(work.derivatives);
  std::vector<double>().swap(work.projected);
  std::vector<std::vector<double>>().swap(work.filterWork);
  std::vector<std::vector<double>>().swap(work.perturbed);
  return threadErrorPending() ? 1 : 0;
}

// The caller must have set up the sample and the instruments. On success the estimates are stored
// with the instrumental statistics.
int32_t EqHandler::estimateTwoStageARMA() {
  if (threadErrorPending() || refuseInstrumentalArma()) return 1;
  // A factor left by an earlier weighted estimate would make armaProjectedSsr use moment rows
  // instead of the plain projection.
  armaWorkFields()->momentFactor.clear();
  const double s = armaStartValues();
  if (threadErrorPending()) return 1;
  ArmaWork& work = *armaWorkFields();
  const int32_t result = runArmaOptimizer(armaInitialLambda(s)) != 0 ? 1 : storeArmaEstimates(true);
  work.u.clear();
  work.v.clear();
  return result;
}

// Widens the linear instrumental data from the regressors to all coefficients. x is only sized and
// zeroed here; linearizeArmaRows fills it after each estimate.
bool EqHandler::prepareArmaInstrumentalRows() {
  if (refuseInstrumentalArma()) return false;
  // The ARMA coefficients get columns too: the rows become the
  // linearization at each estimate.
  InstrumentalData& d = *iv_;
  d.k = coefficientCount();
  d.x.assign(static_cast<size_t>(d.n) * d.k, 0.0);
  d.regressorNames = labels_;
  armaWorkFields()->momentFactor.clear();
  return true;
}

// The first column of the input is the innovations e, and any further ones are derivative columns
// of the same length n. One column is enough for the criterion itself.
bool EqHandler::armaRatioRows(const std::vector<double>& columns, int32_t count, std::vector<double>& out) const {
  if (threadErrorPending() || iv_ == nullptr) return false;
  const int32_t n = iv_->n;
  out = columns;
  DblMatrix view = DblMatrix::overData(out.data(), n, count, n);
  if (!projectOnInstruments(view)) return false;
  // rho = Pe / sqrt(e'e / n), whose squares sum to n e'Pe / e'e, and minus
  // its derivatives, (P d - Pe (e'd) / e'e) / sqrt(e'e / n) for the columns
  // d = -de/db.
  const double* e = columns.data();
  long double ee = 0.0L;
  for (int32_t i = 0; i < n; ++i) ee += static_cast<long double>(e[i]) * e[i];
  // Written as a negated comparison so that a NaN sum is refused along with zero.
  if (!(ee > 0.0L)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  const double scale = std::sqrt(static_cast<double>(ee) / n);
  // Runs backwards because every later column needs the unscaled Pe in column 0, which is
  // therefore divided last. With e'e of 400 over 100 rows the scale is 2.
  for (int32_t c = count - 1; c >= 0; --c) {
    double* column = out.data() + static_cast<size_t>(c) * n;
    double share = 0.0;
    if (c > 0) {
      long double ed = 0.0L;
      const double* d = columns.data() + static_cast<size_t>(c) * n;
      for (int32_t i = 0; i < n; ++i) ed += static_cast<long double>(e[i]) * d[i];
      share = static_cast<double>(ed / ee);
    }
    for (int32_t i = 0; i < n; ++i) column[i] = (column[i] - out[static_cast<size_t>(i)] * share) / scale;
  }
  return true;
}

// Iterates on the LIML ratio, returns the coefficients in b and the ratio's minimum as kappa, and
// leaves the linearized rows in iv_ for the linear code.
bool EqHandler::armaLimlCoefficients(std::vector<double>& b, double& kappa) {
  if (threadErrorPending()) return false;
  const InstrumentalData& d = *iv_;
  const double lambda = armaInitialLambda(armaStartValues());
  if (threadErrorPending()) return false;
  if (runArmaOptimizer(lambda) != 0) return false;
  DblMatrix j;
  // The optimizer's derivatives have been released, so the matrix is formed anew at the final
  // coefficients. Column 0 holds the innovations and column c + 1 the derivatives for coefficient
  // c.
  if (!armaDerivativeMatrix(j)) return false;
  writeMABackcastLine();
  // The minimum of e'Pe / e'(I - P)e is kappa - 1.
  std::vector<double> e(static_cast<size_t>(d.n));
  for (int32_t i = 0; i < d.n; ++i) e[static_cast<size_t>(i)] = d.scale[static_cast<size_t>(i)] * j.at(i, 0);
  std::vector<double> pe = e;
  DblMatrix view = DblMatrix::overData(pe.data(), d.n, 1, d.n);
  if (!projectOnInstruments(view)) return false;
  long double ePe = 0.0L;
  long double ee = 0.0L;
  for (int32_t i = 0; i < d.n; ++i) {
    ePe += static_cast<long double>(pe[static_cast<size_t>(i)]) * pe[static_cast<size_t>(i)];
    ee += static_cast<long double>(e[static_cast<size_t>(i)]) * e[static_cast<size_t>(i)];
  }
  // A projection gives Pe'Pe = e'Pe, so the squares of pe suffice. With 5 for ePe and 105 for ee,
  // kappa is 1 + 5/100 = 1.05; if nothing is left outside the projection it is NA.
  kappa = ee > ePe ? static_cast<double>(1.0L + ePe / (ee - ePe)) : NA;
  ArmaWork& work = *armaWorkFields();
  work.u.clear();
  work.v.clear();
  b = coefficients;
  linearizeArmaRows(j);
  return true;
}

// Expects j with the innovations in column 0 and the derivatives after it, taken at the present
// coefficients. With an innovation of 0.5, derivatives 1 and 2 and coefficients 3 and 4, fitted is
// 11 and y is 11.5, so y - x b gives 0.5 back.
void EqHandler::linearizeArmaRows(const DblMatrix& j) {
  // x the derivative columns, y = e + x b: y - x b is the innovations;
  // weighted rows as the linear code keeps them.
  InstrumentalData& d = *iv_;
  for (int32_t i = 0; i < d.n; ++i) {
    const double s = d.scale[static_cast<size_t>(i)];
    long double fitted = 0.0L;
    for (int32_t c = 0; c < d.k; ++c) {
      const double v = j.at(i, c + 1);
      d.x[static_cast<size_t>(c) * d.n + i] = s * v;
      fitted += static_cast<long double>(v) * coefficients[static_cast<size_t>(c)];
    }
    d.y[static_cast<size_t>(i)] = static_cast<double>(s * (j.at(i, 0) + fitted));
  }
}

// Estimates for one weighting matrix w of order d.m. An empty b asks for fresh start values;
// otherwise b is the start. On success b returns the new coefficients and iv_ holds the rows
// linearized at them.
bool EqHandler::armaInstrumentalCoefficients(const std::vector<double>& w, std::vector<double>& b) {
  if (threadErrorPending()) return false;
  const InstrumentalData& d = *iv_;
  ArmaWork& work = *armaWorkFields();
  {
    // The temporary estimates object serves to turn the weighting matrix into its factor. Once
    // that is in momentFactor, armaProjectedSsr works on moment rows.
    EqEstimates holder(nullptr, 1, 1);
    holder.setWeightingMatrix(w, d.m);
    work.momentFactor = holder.weightingFactor;
  }
  double lambda = 0.0;
  if (b.empty()) {
    lambda = armaInitialLambda(armaStartValues());
  } else {
    coefficients = b;
    // The full fraction of 1 selects the small starting lambda, as the iterations resume from an
    // earlier estimate.
    lambda = armaInitialLambda(1.0);
  }
  if (threadErrorPending()) return false;
  // Each weighting's estimate starts where the last one stopped; only the
  // last one's closing lines are kept.
  const size_t before = pendingMessages_.size();
  if (runArmaOptimizer(lambda) != 0) return false;
  DblMatrix j;
  if (!armaDerivativeMatrix(j)) return false;
  writeMABackcastLine();
  // The lines this run added move to optimizerMessages_, replacing those of the previous
  // weighting, and the pending list returns to its earlier length: with 3 lines before and 5
  // after, the last 2 are moved.
  optimizerMessages_.assign(pendingMessages_.begin() + static_cast<std::ptrdiff_t>(before), pendingMessages_.end());
  pendingMessages_.resize(before);
  work.u.clear();
  work.v.clear();
  b = coefficients;
  linearizeArmaRows(j);
  return true;
}

// Driver for estimates without instruments. The sample comes first, since the weights, the MA
// checks and the start values all depend on it; every refusal happens before any filtering. The
// result is 0 on success and 1 with an error set or a step failed.
int32_t EqHandler::estimateLeastSquaresARMA() {
  if (threadErrorPending()) return 1;
  if (arma_ == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return 1;
  }
  if (isExpression_ && arma_->maTermCount() > 0) {
    threadErrorSet(kMaInExpressionError);
    return 1;
  }
  if (!setUpSample(nullptr)) return 1;
  // Loads the labels and the present values of the expression's coefficients, which
  // armaStartValues then takes as the start.
  if (isExpression_ && !prepareArmaExpression()) return 1;
  if (!setupWeights()) return 1;
  if (arma_->maTermCount() > 0 && sample_->includedCount() != sample_->lastObservation() - sample_->firstObservation() + 1) {
    threadErrorSet(kMaContinuousSampleError);
    return 1;
  }
  if (maLagsPastSample(*arma_, *sample_)) return 1;
  const double s = armaStartValues();
  if (threadErrorPending()) return 1;
  ArmaWork& work = *armaWorkFields();
  const int32_t result = runArmaOptimizer(armaInitialLambda(s)) != 0 ? 1 : storeArmaEstimates(false);
  // The residual arrays u and v have served their purpose once the results are stored; the
  // innovations in e are left in the work fields.
  work.u.clear();
  work.v.clear();
  return result;
}

}  // namespace tamrix
