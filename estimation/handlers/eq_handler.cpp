/*
 * Turns an equation's specification text into estimates, standard errors, summary statistics and
 * residuals, and offers this to equations through a set of hooks. The text is first read either as
 * a list of variables or as an expression with "=", and that choice decides which members later
 * steps use: the variable list, or the compiled residual and dependent. Least squares then runs in
 * a fixed order: specification, sample, weights, solver, storeFit, finishLeastSquares, each step
 * reading members the one before has set. Methods outside least squares and the instrumental
 * family are looked up in tables by method code, which installers fill at run time. Failures are
 * recorded as an error on the current thread, and many functions return early when one is pending.
 */
#include "estimation/handlers/eq_handler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/ls_transfer.h"
#include "estimation/handlers/arma_work.h"
#include "estimation/handlers/forecast_handler.h"
#include "estimation/handlers/iv_data.h"
#include "estimation/handlers/iv_handlers.h"
#include "estimation/handlers/pdl_list.h"
#include "estimation/handlers/weight_series_builder.h"
#include "lang/expression_scan.h"
#include "lang/keywords/summary_stats.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/formula_matrix.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/int_vector.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/durbin_watson.h"
#include "stats/descriptive/observation_weights.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/longrun/lrcov_estimators.h"

namespace tamrix {
namespace {

// The table is a static inside the function, so it exists from the first call on, even when an
// installer runs during the start-up of another source file. The braces set every slot to null,
// which estimate() reads as "no estimator for this code".
std::array<MethodEstimator, method::kCodeEnd>& methodEstimators() {
  static std::array<MethodEstimator, method::kCodeEnd> estimators{};
  return estimators;
}

// The text inside PDL(...) of a specification item.
bool pdlArguments(const std::string& item, std::string& inside) {
  // The length is tested first because substr and back need the characters to be there: "PDL()"
  // with its five is the shortest text that passes. For "PDL(X,4,2)", ten characters, the next
  // line takes five from position 4 and yields "X,4,2".
  if (item.size() < 5 || asciiUpperCopy(item.substr(0, 4)) != "PDL(" || item.back() != ')') return false;
  inside = item.substr(4, item.size() - 5);
  return true;
}

std::vector<std::string> specificationItems(const std::string& text) {
  std::vector<std::string> items;
  command tokens{vstring(text.c_str())};
  for (;;) {
    // The token is held by reference and copied into the list before the next call to nextToken.
    // An empty token marks the end of the text, so blank text gives an empty list.
    const vstring& token = tokens.nextToken();
    if (token.isEmpty()) break;
    items.emplace_back(token.view());
  }
  return items;
}

// The residual expression over the parts of the estimation sample: each part
// writes its own observations and sums their squares.
class ResidualTask final : public SampleDivideRPNThreadedTask {
 public:
  ResidualTask(tamrix::sample* smpl, RPNequation* residual, double* target)
      : SampleDivideRPNThreadedTask(smpl, residual, 0, 0), included_(smpl), target_(target) {}
  bool runPart(int32_t part, uintptr_t) override {
    // Parts are half-open ranges: this one ends just before the start of the next. No observation
    // belongs to two parts, so the parts can write to the shared target without a lock.
    const int32_t from = partStart[static_cast<size_t>(part)];
    const int32_t to = partStart[static_cast<size_t>(part) + 1] - 1;
    long double sum = 0.0L;
    // An error at one observation does not stop the loop. Errors are gathered here and put back on
    // the thread after the last observation, so the caller finds the failure once the parts are
    // done.
    SavedError saved;
    for (int32_t t = from; t <= to; ++t) {
      if (!included_->isIncluded(t)) continue;
      // The thread's string stack is emptied before each evaluation, so whatever one observation
      // leaves there cannot pile up over a long sample.
      threadBlock().stringStackTop = -1;
      const double e = expression->evaluateAt(t);
      if (threadErrorPending()) saved.mergeFromThread();
      target_[t] = e;
      sum += static_cast<long double>(e) * e;
    }
    saved.restoreIfSet();
    // Each part sums in extended precision and rounds once, into its own slot. computeResidualsSSR
    // gets the total of these slots from runPartsAndSum.
    partResults[static_cast<size_t>(part)] = static_cast<double>(sum);
    return true;
  }

 private:
  tamrix::sample* included_;
  double* target_;
};

// The figures of a least-squares fit that its summary statistics are made
// from: n observations and k coefficients.
struct FitFigures {
  double r2;
  double meanDependent;
  double sdDependent;
  double ssr;
  double logLikelihood;
  double durbinWatson;
  double n;
  double k;
};

// The summary statistics of a least-squares fit, in the order the output
// lists them; the F test of all slopes where the regressors hold a constant.
void setFitStatistics(SummaryStatList& stats, const FitFigures& fit, bool hasConstant) {
  // Both counts are doubles because n may be a sum of frequency weights and not a number of rows.
  // Working in double also keeps ratios such as k / n from being cut to whole numbers.
  const double n = fit.n;
  const double k = fit.k;
  const double logl = fit.logLikelihood;
  stats.setValue(fit.r2, summarystat::kRSquared);
  stats.setValue(fit.meanDependent, summarystat::kMeanDependent);
  // With an R-squared of 0.9, n = 21 and k = 3 this gives 1 - 0.1 * 20 / 18, about 0.889.
  stats.setValue(1.0 - (1.0 - fit.r2) * (n - 1.0) / (n - k), summarystat::kAdjustedRSquared);
  stats.setValue(fit.sdDependent, summarystat::kSdDependent);
  stats.setValue(n > k ? std::sqrt(fit.ssr / (n - k)) : NA, summarystat::kStandardError);
  // The three information criteria are per observation and differ only in the penalty. With logl =
  // -100, n = 50 and k = 2 the common part is 4; Akaike adds 2 * 2 / 50 for 4.08, Schwarz adds 2 *
  // log(50) / 50 for about 4.156, and Hannan-Quinn adds about 0.109.
  stats.setValue(-2.0 * logl / n + 2.0 * k / n, summarystat::kAic);
  stats.setValue(fit.ssr, summarystat::kSsr);
  stats.setValue(-2.0 * logl / n + k * std::log(n) / n, summarystat::kSchwarz);
  stats.setValue(logl, summarystat::kLogLikelihood);
  stats.setValue(-2.0 * logl / n + 2.0 * k * std::log(std::log(n)) / n, summarystat::kHannanQuinn);
  // The F test compares the fit with one that has the constant alone, so it needs a constant, at
  // least one slope and degrees of freedom left over. An R-squared of 0.9 with k = 3 and n = 21
  // gives (0.9 / 2) / (0.1 / 18) = 81. Where the test does not apply, neither statistic is set.
  if (hasConstant && k > 1 && n > k) {
    const double f = (fit.r2 / (k - 1.0)) / ((1.0 - fit.r2) / (n - k));
    stats.setValue(f, summarystat::kFStatistic);
    stats.setValue(fDistUpperTail(f, k - 1.0, n - k), summarystat::kFProbability);
  }
  stats.setValue(fit.durbinWatson, summarystat::kDurbinWatson);
  stats.setValue(k, summarystat::kCoefficientCount);
  stats.setValue(n, summarystat::kObservations);
}

}  // namespace

std::string significantDigits(double value) {
  if (isNA(value)) return "NA";
  std::array<char, 32> text{};
  formatCNumber(text.data(), text.size(), "%.8g", value);
  return text.data();
}

namespace {
// A second table with the same indexing as the estimators. A method may have an entry in one and
// not in the other, and handlerResiduals falls back to least-squares residuals when the slot is
// null.
std::array<MethodResiduals, method::kCodeEnd>& methodResidualSlots() {
  static std::array<MethodResiduals, method::kCodeEnd> slots{};
  return slots;
}
}  // namespace

// Returns the routine that was in the slot, so a caller can put it back later. Null is returned
// both for an empty slot and for a code outside the table, in which case nothing is installed.
MethodResiduals installMethodResiduals(int32_t mainCode, MethodResiduals routine) {
  if (mainCode < 0 || mainCode >= static_cast<int32_t>(methodResidualSlots().size())) return nullptr;
  return std::exchange(methodResidualSlots()[static_cast<size_t>(mainCode)], routine);
}

MethodResiduals methodResiduals(int32_t mainCode) {
  if (mainCode < 0 || mainCode >= static_cast<int32_t>(methodResidualSlots().size())) return nullptr;
  return methodResidualSlots()[static_cast<size_t>(mainCode)];
}

namespace {
// One slot and not a table, because the routine for ARMA terms is chosen by the specification and
// not by the method code.
MethodResiduals& armaResidualSlot() {
  static MethodResiduals routine = nullptr;
  return routine;
}
}  // namespace

MethodResiduals installArmaResiduals(MethodResiduals routine) { return std::exchange(armaResidualSlot(), routine); }

MethodResiduals armaResiduals() { return armaResidualSlot(); }

// Passing null empties the slot again, after which estimate() reports the method as not
// implemented. The old estimator is returned for restoring; a code out of range changes nothing
// and returns null.
MethodEstimator installMethodEstimator(int32_t mainCode, MethodEstimator estimator) {
  if (mainCode < 0 || mainCode >= static_cast<int32_t>(methodEstimators().size())) return nullptr;
  return std::exchange(methodEstimators()[static_cast<size_t>(mainCode)], estimator);
}

// Of the integer arguments only the last is used; the four before it are accepted and ignored. The
// scale starts as NA, which weightedStatistics reads as "no scale to report".
EqHandler::EqHandler(Equation& equation, int32_t, int32_t, int32_t, int32_t, int32_t handlerOption)
    : equation_(equation), handlerOption_(handlerOption), weightScale_(NA) {}

EqHandler::~EqHandler() = default;

// Has two modes. Without a destination, ownership of the kept series passes to the caller and the
// handler holds none afterwards. With one, the values are copied, the handler keeps its series and
// the result is null. A destination of 100 observations and a kept series of 80 gets values at 0
// to 79 and NA at 80 to 99.
std::unique_ptr<series> EqHandler::takeKeptObject(series* into) {
  if (into == nullptr || keptObject_ == nullptr) return std::move(keptObject_);
  const int32_t n = std::min(into->obsCount(), keptObject_->obsCount());
  for (int32_t t = 0; t < into->obsCount(); ++t) (void)into->setValueAt(t, t < n ? keptObject_->valueAt(t) : NA);
  into->touch();
  return nullptr;
}

void EqHandler::keepObject(std::unique_ptr<series> kept) { keptObject_ = std::move(kept); }

// Zero until setUpSample has run, since the sample does not exist before then.
int32_t EqHandler::observationCount() const { return sample_ == nullptr ? 0 : sample_->includedCount(); }

bool EqHandler::readEvaluationText() {
  if (threadErrorPending()) return false;
  // The parse hook: the equation evaluates the scanned form when the scan
  // rewrites it.
  evaluationText_ = specificationOverride.empty() ? equation_.specification() : specificationOverride;
  std::string rewritten;
  // The rewritten text replaces the original only when the scan reports a change, so later steps
  // that look for "=" or quote the text in an error work on the same form the compiler sees.
  if (scanExpressionFunctions(evaluationText_, rewritten)) evaluationText_ = rewritten;
  return !threadErrorPending();
}

bool EqHandler::compileSides() {
  // Both results are dropped before anything can fail. A failed compile therefore leaves them
  // null, which setUpSample and dependentValues test, and not a pair left over from an earlier
  // text.
  residualExpression_.reset();
  dependentExpression_.reset();
  if (threadErrorPending()) return false;
  if (evaluationText_.empty() && !readEvaluationText()) return false;
  // The position counts from one, with zero or less for no "=" at the top level. In "Y=C(1)" it is
  // 2, so the left side is the first 2 - 1 characters, "Y", and the right side starts at index 2,
  // "C(1)".
  const int32_t equals = vstring(evaluationText_.c_str()).topLevelEqualsPosition();
  if (equals <= 0) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  const std::string left = evaluationText_.substr(0, static_cast<size_t>(equals - 1));
  const std::string right = evaluationText_.substr(static_cast<size_t>(equals));
  // Both sides are compiled into locals and moved into the members together at the end, so the
  // members hold either a matching pair or nothing.
  auto residual = std::make_unique<RPNequation>();
  auto dependent = std::make_unique<RPNequation>();
  // The parentheses keep the signs of the right side: "Y=A-B" must become "Y-(A-B)", as "Y-A-B"
  // would subtract B. Coefficients are required of the residual but not of the dependent, which is
  // usually a plain series.
  if (!compileExpression(*residual, vstring((left + "-(" + right + ")").c_str()),
                         rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist))
    return false;
  if (!compileExpression(*dependent, vstring(left.c_str()), rpncompile::kNamesMustExist)) return false;
  residualExpression_ = std::move(residual);
  dependentExpression_ = std::move(dependent);
  return true;
}

bool EqHandler::prepareEstimation() {
  if (!readEvaluationText()) return false;
  const vstring spec(evaluationText_.c_str());
  int32_t isList = 0;
  int32_t isLinear = 0;
  int32_t armaFlags = 0;
  if (!spec.classifySpecification(&isList, &isLinear, &armaFlags)) return false;
  // ARMA terms are read by the estimators and views that handle them; the
  // other methods and procedures refuse them rather than drop them.
  if (armaFlags != 0 && !acceptArmaTerms) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(evaluationText_.c_str()), vstring());
    return false;
  }
  isExpression_ = isList == 0;
  // Nonlinear means that the text is neither a list nor linear in its coefficients. estimate()
  // uses this flag together with isExpression_ to pick the least-squares routine.
  isNonlinear_ = isList == 0 && isLinear == 0;
  implicitText_.clear();
  if (isExpression_ && armaFlags != 0 && !takeArmaBracket()) return false;
  if (isExpression_) return compileSides();
  // The second attempt runs only when the list reading has failed, and it starts from the error
  // which that attempt left on the thread.
  return prepareListSpecification() || retryAsImplicit();
}

bool EqHandler::retryAsImplicit() {
  // A text without "=" that does not read as a list (a term holds
  // coefficients, the operators between its terms stand apart, or it is one
  // expression and so no regressor) may be an implicit equation of the
  // methods that take one. When it does not compile as one either, the
  // list's error stands, unless the text was one item, whose own error
  // (an unknown name, say) tells more.
  constexpr int32_t kListHoldsCoefficients = 450;
  // The pending error is the input here: its code decides whether a second reading is worth
  // trying. Any code outside the three below, or any other method, leaves the error as it is and
  // fails.
  const int32_t code = currentThreadErrorCode();
  const int32_t method = equation_.mainMethod();
  if ((code != kListHoldsCoefficients && code != errorcode::kSyntax && code != kNoCoefficientsError) ||
      (method != method::kLeastSquares && method != method::kTsls && method != method::kGmm))
    return false;
  // The texts of the error are copied before the error is cleared, because the list's error may
  // have to be raised again with the same subject and detail.
  const vstring subject(threadErrorRecord().subject);
  const vstring detail(threadErrorRecord().detail);
  threadErrorClear();
  // The probe only answers whether the text compiles with coefficients. The expressions that are
  // kept come from compileSides below, once the text has been given an "=".
  RPNequation probe;
  if (!compileExpression(probe, vstring(evaluationText_.c_str()),
                         rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist)) {
    const int32_t second = currentThreadErrorCode();
    if (code == errorcode::kSyntax || second == errorcode::kSyntax ||
        second == errorcode::kNotASeriesFunction) {
      threadErrorClear();
      threadErrorSetWithTexts(code, subject, detail);
    }
    return false;
  }
  // What the failed list attempt left behind is removed. Many methods take a non-null variables_
  // to mean a list, so leaving it would send setUpSample and dependentValues down the wrong
  // branch.
  variables_.reset();
  labels_.clear();
  constantIndex_ = -1;
  isExpression_ = true;
  isNonlinear_ = true;
  implicitText_ = evaluationText_;
  // The minus sign cancels the one compileSides adds. "Y-C(1)*X" becomes "0 = -(Y-C(1)*X)", whose
  // residual is "0 -( -(Y-C(1)*X))", that is Y-C(1)*X itself. The dependent side is then zero at
  // each observation.
  evaluationText_ = "0 = -(" + evaluationText_ + ")";
  return compileSides();
}

bool EqHandler::makeExpandSample(const std::vector<std::string>& items, std::unique_ptr<sample>& out) const {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  // This sample serves only for finding the categories of @EXPAND and is separate from sample_,
  // which setUpSample builds later from the finished variable list.
  out = std::make_unique<sample>(page, -1, nullptr);
  const vstring text(equation_.sampleText().c_str());
  if (!text.isEmpty()) out->setFromText(text, 0, false);
  if (threadErrorPending()) return false;
  // The items are read into a list of their own, so that looking for missing values adds nothing
  // to variables_.
  var_list read(kGroupElementKind, static_cast<int32_t>(items.size()) + 4);
  for (const std::string& item : items) read.addSpecVariables(vstring(item.c_str()));
  if (threadErrorPending()) return false;
  out->adjustForListNAs(read, 0);
  return !threadErrorPending();
}

// Builds the variable list with the dependent at position 0 and the regressors after it, and
// labels_ alongside with the regressors only. Label j therefore belongs to column j + 1, a shift
// the solver set-up and computeResidualsSSR rely on. "Y C X" gives the columns Y, C, X, the labels
// C, X and constantIndex_ = 0.
bool EqHandler::prepareListSpecification() {
  std::vector<std::string> items = specificationItems(evaluationText_);
  if (!takeArmaItems(items)) return false;
  variables_ = std::make_unique<var_list>(kGroupElementKind, static_cast<int32_t>(items.size()) + 4);
  labels_.clear();
  constantIndex_ = -1;
  pdl_.reset();
  std::unique_ptr<sample> expandSample;
  for (size_t i = 0; i < items.size() && !threadErrorPending(); ++i) {
    std::string inside;
    // The first item is the dependent variable, so it is not read as a PDL term. The terms are
    // collected here and their variables added after the loop, which is why the item takes no
    // label yet.
    if (i > 0 && pdlArguments(items[i], inside)) {
      if (pdl_ == nullptr) pdl_ = std::make_unique<PDL_list>();
      if (!pdl_->addTerm(inside)) return false;
      continue;
    }
    // One item may add several variables, a group for instance. The count before the item is read
    // shows afterwards which entries came from it, and whether there were any.
    const int32_t before = variables_->count();
    const std::string upper = asciiUpperCopy(items[i]);
    const bool expand = i > 0 && upper.find("@EXPAND") != std::string::npos;
    if (expand) {
      // The dummies of the categories, over the estimation sample where
      // every variable of the specification has a value.
      if (expandSample == nullptr && !makeExpandSample(items, expandSample)) return false;
      (void)variables_->expandDummies(vstring(items[i].c_str()), vstring(), expandSample.get());
    } else {
      variables_->addSpecVariables(vstring(items[i].c_str()));
    }
    if (threadErrorPending()) return false;
    if (i == 0) {
      // "LS , C P": a first item that names no series leaves the
      // regressors without their dependent variable.
      if (variables_->count() == before) {
        threadErrorSetWithTexts(kIncompleteSpecificationError, vstring(),
                                vstring("- the dependent variable is missing"));
        return false;
      }
      continue;
    }
    // An item that stands for one variable is labelled with its own text in capitals; an item that
    // adds several, or an @EXPAND item, takes the label of each variable. The constant is
    // recognised by the item "C" alone, and its index is taken before the label is added so that
    // it points at that label.
    for (int32_t m = before; m < variables_->count(); ++m) {
      if (upper == "C") constantIndex_ = static_cast<int32_t>(labels_.size());
      labels_.push_back(expand || variables_->count() - before > 1
                            ? std::string(variables_->labelOrText(m).view())
                            : upper);
    }
  }
  if (variables_->count() == 0) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  // The constructed variables of the PDL terms follow the other regressors.
  if (pdl_ != nullptr) {
    // The labels are numbered from one over the coefficients of all PDL terms together, giving
    // PDL01, PDL02 and so on. They are added in the same step as the variables, which keeps label
    // and column in line.
    if (!pdl_->addPdlTerms(*variables_)) return false;
    for (int32_t j = 0; j < pdl_->coefficientTotal(); ++j) {
      char label[16];
      std::snprintf(label, sizeof label, "PDL%02d", j + 1);
      labels_.emplace_back(label);
    }
  }
  // The test comes before addArmaLabels, so labels added there do not count as regressors. A
  // specification with only a dependent variable stops here.
  if (labels_.empty()) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(),
                            vstring("in regression portion of specification"));
    return false;
  }
  addArmaLabels();
  // The dependent is recorded as it was typed, in capitals. The first item exists at this point,
  // because an empty list would have left variables_ empty and returned above.
  equation_.setDependentText(asciiUpperCopy(items.front()));
  return true;
}

// Names the variables of either kind of specification, separated by blanks. A list gives its
// variables in order, starting with the dependent; an expression gives the series its compiled
// sides refer to.
std::string EqHandler::variableListText() const {
  std::string text;
  if (variables_ != nullptr) {
    for (int32_t m = 0; m < variables_->count(); ++m)
      text += (text.empty() ? "" : " ") + asciiUpperCopy(std::string(variables_->labelOrText(m).view()));
    return text;
  }
  std::vector<std::pair<std::string, int32_t>> seen;
  // The dependent side comes first so that its series lead the text. The residual contains the
  // left side too, so the same series turn up again and are skipped as already seen.
  for (const RPNequation* expression : {dependentExpression_.get(), residualExpression_.get()}) {
    if (expression == nullptr) continue;
    for (const RPNSeriesMember& member : expression->seriesList().members()) {
      // Name and lag together form the key, so X and X(-1) are separate entries while a second
      // X(-1) is dropped. A zero lag is left out of the text: the result reads "Y X X(-1)".
      std::pair<std::string, int32_t> key(asciiUpperCopy(std::string(member.name.view())), member.lag);
      if (key.first.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      text += (text.empty() ? "" : " ") + key.first;
      if (key.second != 0) text += "(" + std::to_string(key.second) + ")";
    }
  }
  return text;
}

// Fills the caller's vector by observation; its length sets how far it is filled. A list copies
// its whole column, outside the sample too, while an expression leaves NA there. If an evaluation
// fails, the result is false and the vector is only partly filled.
bool EqHandler::dependentValues(std::vector<double>& target) const {
  if (threadErrorPending() || sample_ == nullptr) return false;
  std::fill(target.begin(), target.end(), NA);
  const auto n = static_cast<int32_t>(target.size());
  if (variables_ != nullptr) {
    double* const* columns = variables_->count() > 0 ? variables_->columnPointers(0) : nullptr;
    if (columns == nullptr) return false;
    for (int32_t t = 0; t < n; ++t) target[static_cast<size_t>(t)] = columns[0][t];
    return true;
  }
  if (dependentExpression_ == nullptr) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  // Evaluated only inside the sample, where its lags have values.
  dependentExpression_->bindData(false);
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && t < n; ++t) {
    if (t < 0 || !sample_->isIncluded(t)) continue;
    threadBlock().stringStackTop = -1;
    target[static_cast<size_t>(t)] = dependentExpression_->evaluateAt(t);
    if (threadErrorPending()) return false;
  }
  return true;
}

bool EqHandler::setUpSample(sample* base) {
  if (threadErrorPending()) return false;
  // One of the two forms must be ready: the variable list, or both compiled sides. This is why
  // prepareEstimation or compileSides has to run first.
  if (variables_ == nullptr && (residualExpression_ == nullptr || dependentExpression_ == nullptr)) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  Page* page = currentPage();
  if (base != nullptr) {
    // A sample passed in is copied, because the adjustments below narrow it and must not reach the
    // caller's own. Without one, the sample is built from the equation's text.
    sample_ = std::make_unique<sample>(*base);
  } else {
    sample_ = std::make_unique<sample>(page, -1, nullptr);
    sample_->setFromText(vstring(equation_.sampleText().c_str()), 0, false);
  }
  if (threadErrorPending()) return false;
  // Only the residual is tested at its AR lags; the dependent is needed just at the observation
  // itself. With a largest AR lag of 2, an observation needs residuals one and two periods back.
  if (variables_ == nullptr) {
    // AR terms read the residuals at their lags.
    sample_->adjustForExpression(*residualExpression_, arma_ != nullptr ? arma_->largestArLag() : 0, 0);
    sample_->adjustForExpression(*dependentExpression_, 0, 0);
    if (threadErrorPending()) return false;
    totalObservations_ = sample_->includedCount();
    return true;
  }
  EquationSample spec;
  spec.list = variables_.get();
  // AR terms need the residuals at their lags: the sample starts where the
  // variables have values that far back.
  ArmaSampleFields armaFields;
  if (arma_ != nullptr) {
    armaFields.maxLag = arma_->largestArLag();
    armaFields.movingAverage = arma_->maTermCount() > 0;
    for (int32_t i = 0; i < arma_->expandedArCount(); ++i) armaFields.arLags.push_back(arma_->lag(i));
    // The fields are a local that the specification only points to, so they have to stay alive
    // until adjustForEquation returns.
    spec.arma = &armaFields;
  }
  sample_->adjustForEquation(spec, true, false);
  if (threadErrorPending()) return false;
  // The dependent's own missing values, and those of its lags among the
  // regressors: the adjustment above reads the other regressors at every
  // observation but those only at the start of its walk, so an NA inside the
  // dependent would otherwise reach the solver through Y(-1).
  double* const* columns = variables_->columnPointers(0);
  if (columns == nullptr) return false;
  // Columns are matched by the object they come from, so a regressor that is a lag of the
  // dependent is tested as well. With Y missing at observation 50 and Y(-1) among the regressors,
  // both 50 and 51 drop out.
  std::vector<const double*> tested{columns[0]};
  const nobject* dependent = variables_->count() > 0 ? variables_->record(0).object : nullptr;
  for (int32_t m = 1; m < variables_->count(); ++m) {
    if (variables_->record(m).object == dependent) tested.push_back(columns[m]);
  }
  uint8_t* flags = sample_->flagBytes();
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (flags[t] == 0) continue;
    for (const double* column : tested) {
      if (isNA(column[t])) {
        flags[t] = 0;
        break;
      }
    }
  }
  // The flags were changed directly, so the sample has to bring its own figures up to date before
  // anyone asks for its count or its first and last observation. The two lines below already
  // depend on that.
  sample_->recompute(true);
  totalObservations_ = sample_->includedCount();
  // Exactly as many observations as coefficients is allowed. The fit is then exact, and storeFit
  // sets the covariance to NA because no degrees of freedom remain.
  if (sample_->includedCount() < coefficientCount()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  return true;
}

void EqHandler::message(const std::string& text) {
  // Held until the new results exist: the equation's present results are the
  // previous estimation's, kept should this one fail.
  pendingMessages_.push_back(text);
}

void EqHandler::movePendingMessages(EqEstimates& results) {
  // The lines are cleared once handed over, so a second estimation with the same handler does not
  // repeat them.
  for (const std::string& line : pendingMessages_) results.addHeaderLine(line);
  pendingMessages_.clear();
}

// Returns zero on success and nonzero on failure, with the reason on the thread. Least squares and
// the instrumental methods are handled by members of this class; the other codes go to an
// installed estimator.
int32_t EqHandler::estimate(sample* base) {
  if (threadErrorPending()) return 1;
  equation_.cleanOptions();
  const int32_t code = equation_.mainMethod();
  if (code == method::kLeastSquares || isInstrumentalMethod(code)) {
    int32_t status = 1;
    if (code == method::kLeastSquares) {
      // Has to be set before prepareEstimation, which refuses a specification with ARMA terms
      // unless the handler says it accepts them.
      acceptArmaTerms = true;
      if (!prepareEstimation()) return 1;
      // The order of the tests matters. ARMA terms come first because they can occur in lists and
      // expressions alike, and nonlinear comes before expression because a nonlinear specification
      // is also an expression.
      status = arma_ != nullptr     ? estimateLeastSquaresARMA()
               : isNonlinear_       ? estimateNonlinear()
               : isExpression_      ? estimateLinearExpression()
                                    : estimateLeastSquares();
    } else {
      // The instrumental methods of a list read ARMA terms.
      acceptArmaTerms = true;
      status = code == method::kTsls  ? estimateTwoStage()
               : code == method::kGmm ? estimateGmm()
                                      : estimateKClass();
    }
    if (status != 0) return status;
    if (pdl_ != nullptr && pdl_->count() > 0) {
      pdl_->storeLagDistribution(*this);
    } else {
      equation_.setPdlLabels(std::nullopt);
    }
    return threadErrorPending() ? 1 : 0;
  }
  // The range is tested before the table is indexed, so a code outside it ends in the same "not
  // implemented" error as an empty slot, naming the method's keyword.
  MethodEstimator estimator = code >= 0 && code < static_cast<int32_t>(methodEstimators().size())
                                  ? methodEstimators()[static_cast<size_t>(code)]
                                  : nullptr;
  if (estimator == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented,
                            vstring(std::string(equation_.methodKeyword()).c_str()), vstring());
    return 1;
  }
  (void)base;
  return estimator(*this);
}

// Writes the residuals by observation and returns their sum of squares, or NA on failure. The
// target must reach the sample's last observation. Entries before the first or after the last
// observation are not touched, so a caller who wants NA there fills the vector first, as
// handlerResiduals does.
double EqHandler::computeResidualsSSR(double* target) {
  if (threadErrorPending()) return NA;
  // An expression reads its coefficients itself; a list takes the estimates.
  const bool list = variables_ != nullptr && !isExpression_;
  if (sample_ == nullptr || target == nullptr || (list && equation_.estimates() == nullptr)) {
    threadErrorSet(kIncompleteSpecificationError);
    return NA;
  }
  const int32_t first = sample_->firstObservation();
  const int32_t last = sample_->lastObservation();
  for (int32_t t = first; t <= last; ++t) {
    if (!sample_->isIncluded(t)) target[t] = NA;
  }
  if (list) {
    // y - X b with b the estimates, in the order of the regressors.
    double* const* columns = variables_->columnPointers(0);
    if (columns == nullptr) return NA;
    const std::vector<double>& b = equation_.estimates()->values();
    long double sum = 0.0L;
    for (int32_t t = first; t <= last; ++t) {
      if (!sample_->isIncluded(t)) continue;
      long double fitted = 0.0L;
      // Coefficient j goes with column j + 1, since column 0 is the dependent. With y = 5,
      // regressors 1 and 1.5 and estimates 1 and 2, the fitted value is 4 and the residual 1. The
      // loop stops at the regression coefficients, so estimates beyond them do not enter the
      // fitted value.
      for (int32_t j = 0; j < regressionCount(); ++j)
        fitted += b[static_cast<size_t>(j)] * columns[j + 1][t];
      target[t] = static_cast<double>(columns[0][t] - fitted);
      sum += static_cast<long double>(target[t]) * target[t];
    }
    return static_cast<double>(sum);
  }
  const int32_t equals = vstring(evaluationText_.c_str()).topLevelEqualsPosition();
  if (equals <= 0) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(evaluationText_.c_str()), vstring());
    return NA;
  }
  const std::string left = evaluationText_.substr(0, static_cast<size_t>(equals - 1));
  const std::string right = evaluationText_.substr(static_cast<size_t>(equals));
  // The expression is compiled afresh into a local, so this path needs evaluationText_ and a
  // sample but neither reads nor changes the compiled members.
  RPNequation residual;
  if (!compileExpression(residual, vstring((left + "-(" + right + ")").c_str()),
                         rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist))
    return NA;
  residual.bindData(false);
  ResidualTask task(sample_.get(), &residual, target);
  if (threadErrorPending()) return NA;
  const double ssr = task.runPartsAndSum();
  return threadErrorPending() ? NA : ssr;
}

int32_t EqHandler::estimateLeastSquares() {
  // The sample comes first because setupWeights reads it. The counts below are taken only after
  // both, as an observation without a usable weight is no longer in the sample.
  if (!setUpSample(nullptr)) return 1;
  if (!setupWeights()) return 1;
  const int32_t k = coefficientCount();
  const int32_t n = sample_->includedCount();
  const int32_t first = sample_->firstObservation();
  // A sample without gaps is read in place from its first observation; only
  // one with gaps needs the list of its rows.
  const bool contiguous = n > 0 && sample_->lastObservation() - first + 1 == n;
  IntVector rows;
  if (!contiguous) {
    rows.allocate(n);
    if (threadErrorPending()) return 1;
    const uint8_t* flags = sample_->flagBytes();
    int32_t r = 0;
    for (int32_t t = first; t <= sample_->lastObservation(); ++t) {
      if (flags[t] != 0) rows[r++] = t;
    }
  }
  const auto rowOf = [&](int32_t i) { return contiguous ? first + i : rows[i]; };
  double* const* columns = variables_->columnPointers(0);
  // Two ways of addressing the same data. Without gaps the pointers are moved forward so that row
  // 0 is the first observation; with gaps they stay at observation 0 and the row list holds
  // absolute numbers. Regressors, dependent and weights must all use the same offset, or they
  // would be paired across different observations.
  const int32_t offset = contiguous ? first : 0;
  const int32_t rowField = contiguous ? n : sample_->lastObservation() + 1;
  ColumnList x(rowField, k);
  ColumnList y(rowField, 1);
  if (threadErrorPending()) return 1;
  y.columns[0] = columns[0] + offset;
  for (int32_t j = 0; j < k; ++j) x.columns[j] = columns[j + 1] + offset;
  DblVector w;
  if (!weights_.empty()) {
    // A view over weights_ and not a copy, so weights_ must not be changed or resized until the
    // solver is done.
    w = DblVector::overData(weights_.data() + offset, static_cast<int32_t>(weights_.size()) - offset);
  }
  // The solver writes the residuals straight into the vector the equation keeps.
  std::vector<double> resid(static_cast<size_t>(n));
  LeastSquaresOptions solving;
  solving.residualsInto = resid.data();
  LeastSquaresFit fit;
  if (!solveLeastSquares(fit, x, contiguous ? nullptr : &rows, weights_.empty() ? nullptr : &w, y, solving)) return 1;
  // The residuals are already in resid, so whatever the fit holds for them is released before more
  // memory is taken for the covariance.
  fit.residuals = DblMatrix();

  // The rows of the regressors are copied only for a covariance that reads
  // them: for the ordinary one they would be a second copy of the data.
  DblMatrix xm;
  const bool regressorRows = covarianceReadsRegressorRows(n);
  if (regressorRows) {
    xm.allocate(n, k);
    if (threadErrorPending()) return 1;
    for (int32_t j = 0; j < k; ++j) {
      const double* column = columns[j + 1];
      for (int32_t i = 0; i < n; ++i) xm.at(i, j) = column[rowOf(i)];
    }
  }
  // Weights are stored by observation, but the covariance and the statistics work by row of the
  // sample. An empty input gives an empty output, which later code reads as "no weights of this
  // kind" and replaces by one.
  auto pick = [&](const std::vector<double>& byObservation, std::vector<double>& byRow) {
    byRow.clear();
    if (byObservation.empty()) return;
    byRow.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) byRow[static_cast<size_t>(i)] = byObservation[static_cast<size_t>(rowOf(i))];
  };
  pick(weights_, rowWeights_);
  pick(varianceWeights_, rowVarianceWeights_);
  pick(frequency_, rowFrequency_);
  // The dependent variable's rows: in place for a sample without gaps.
  std::vector<double> gathered;
  if (!contiguous) {
    gathered.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) gathered[static_cast<size_t>(i)] = columns[0][rows[i]];
  }
  const std::span<const double> dependent =
      contiguous ? std::span<const double>(columns[0] + first, static_cast<size_t>(n)) : std::span<const double>(gathered);
  // The row list is freed before the results are stored. With gaps, rowOf and pick read it, so
  // neither may be called below this point.
  rows = IntVector();
  // storeFit must come first: it creates the estimates object into which finishLeastSquares writes
  // the statistics, messages and sample.
  if (!storeFit(fit, n, xm, resid)) return 1;
  finishLeastSquares(dependent, fit.ssr[0], std::move(resid), NA);
  return threadErrorPending() ? 1 : 0;
}

bool EqHandler::setupWeights() {
  if (threadErrorPending() || sample_ == nullptr) return false;
  // Everything is reset before the options are read, so a handler used again without weights does
  // not carry the earlier ones into the new fit.
  weights_.clear();
  varianceWeights_.clear();
  frequency_.clear();
  weightScale_ = NA;
  lsOptions_ = std::make_unique<LsTransfer>(3, 14, 0, 2);
  // GMM, quantile regression and GLM read their own covariance words (their
  // records offer other choices).
  EquationOptions options = equation_.options();
  // The covariance words are blanked in a copy of the options, so the equation keeps its own. An
  // option is dropped only when it has the form COV=something.
  if (equation_.mainMethod() == method::kGmm || equation_.mainMethod() == method::kQreg ||
      equation_.mainMethod() == method::kGlm) {
    for (std::string& option : options) {
      if (asciiUpperCopy(trimmedText(option.substr(0, option.find('=')), BlankSet::kSpaceTab)) == "COV" &&
          option.find('=') != std::string::npos)
        option.clear();
    }
  }
  // The options are read even when there are no weights, because storeFit takes the choice of
  // covariance and the degrees-of-freedom flag from the same object.
  if (!lsOptions_->readOptions(options, sample_->includedCount())) return false;
  const WeightSpec& spec = lsOptions_->weights;
  const int32_t code = spec.hasWeightSeries() ? spec.methodCode() : 0;
  const bool frequency = spec.hasFrequencyWeights();
  if (code == 0 && !frequency) return true;
  WeightSeriesBuilder builder;
  if (!builder.build(*sample_, frequency ? spec.frequencyText : std::string(), code != 0 ? spec.weightText : std::string(),
                     spec.scaleValue(), code, WeightSeriesBuilder::kCombineFrequency, std::string(), true))
    return false;
  if (variables_ != nullptr && variables_->count() > 0) {
    double* const* columns = variables_->columnPointers(0);
    if (columns == nullptr) return false;
    std::vector<std::string> labels;
    for (int32_t m = 0; m < variables_->count(); ++m) labels.emplace_back(variables_->labelOrText(m).view());
    const std::span<const double* const> data(columns, static_cast<size_t>(variables_->count()));
    if (!builder.checkWeightedSquares(*sample_, data, labels)) return false;
  }
  const auto size = static_cast<size_t>(sample_->lastObservation() + 1);
  // With frequency weights this is not the number of rows: ten rows with a frequency of 3 each
  // stand for 30 observations. The degrees of freedom, the statistics and the check at the end of
  // this method use this figure.
  totalObservations_ = builder.observations();
  weightScale_ = builder.scale();
  frequency_ = builder.frequencyWeights();
  // Frequency weights alone leave variance weights of one.
  varianceWeights_ = code != 0 ? builder.varianceWeights() : std::vector<double>(size, 1.0);
  weights_ = builder.combinedWeights();
  const double total = totalObservations_;
  if (code != 0) {
    message("Weighting series: " + asciiUpperCopy(spec.weightText));
    message(std::string("Weight type: ") + weightTypeLongName(spec.type) + spec.appendScalingText());
  }
  if (frequency) message("Frequency weights: " + asciiUpperCopy(spec.frequencyText));
  if (total < coefficientCount()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  return true;
}

// storeFit and estimateLeastSquares must agree on this answer: the regressor matrix is filled only
// when it is true, and otherwise reaches storeFit empty. With n equal to k no robust covariance is
// formed, so no rows are needed then either.
bool EqHandler::covarianceReadsRegressorRows(int32_t n) const {
  const int32_t choice = lsOptions_ != nullptr ? lsOptions_->covarianceChoice() : kWeightingEstimationDefault;
  return (choice == kWeightingWhite || choice == kWeightingHac) && n > coefficientCount();
}

// Turns a solved fit into the equation's new estimates, replacing the previous ones. The
// covariance is either the ordinary one, the solver's matrix times the error variance, or a
// sandwich with the White or HAC matrix in the middle.
bool EqHandler::storeFit(const LeastSquaresFit& fit, int32_t n, const DblMatrix& x,
                         const std::vector<double>& resid, double ssr) {
  const int32_t k = coefficientCount();
  auto results = std::make_unique<EqEstimates>(&equation_, k, k);
  for (int32_t j = 0; j < k; ++j) results->values()[static_cast<size_t>(j)] = fit.coefficients.at(j, 0);
  const double total = totalObservations_ > 0.0 ? totalObservations_ : n;
  const int32_t choice = lsOptions_ != nullptr ? lsOptions_->covarianceChoice() : kWeightingEstimationDefault;
  auto bread = [&](int32_t i, int32_t j) {
    // Only one triangle of the symmetric matrix is addressed, with the larger index first, so (0,
    // 2) is read from (2, 0).
    return i >= j ? *fit.covariance.elementAddress(i, j) : *fit.covariance.elementAddress(j, i);
  };
  // The middle of the sandwich, k x k; the ordinary covariance has none.
  std::vector<double> meat;
  if (covarianceReadsRegressorRows(n)) {
    meat.assign(static_cast<size_t>(k) * k, 0.0);
    // The weighted rows' scores sqrt(c) x_t times sqrt(c) e_t.
    DblMatrix scores;
    scores.allocate(n, k);
    if (threadErrorPending()) return false;
    for (int32_t i = 0; i < n; ++i) {
      // Each of the two factors carries the square root of the variance weight, so the product
      // carries the weight itself. Frequencies stay out of the scores; the White branch passes
      // them separately to the cross product.
      const double w = rowVarianceWeights_.empty() ? 1.0 : rowVarianceWeights_[static_cast<size_t>(i)];
      for (int32_t j = 0; j < k; ++j) scores.at(i, j) = x.at(i, j) * resid[static_cast<size_t>(i)] * w;
    }
    if (choice == kWeightingWhite) {
      // S'FS, F the rows' frequency weights.
      crossProductExact(meat.data(), k, scores.data, scores.ld, k, scores.data, scores.ld, k, n,
                        rowFrequency_.empty() ? nullptr : rowFrequency_.data());
      message("White heteroskedasticity-consistent standard errors & covariance");
    } else {
      LongRunCovOptions options;
      options.lrcov.assign(lsOptions_->covariance.lrcov);
      options.hac.assign(lsOptions_->covariance.hac);
      ColumnList u(n, k);
      if (threadErrorPending()) return false;
      // The columns point into the scores and copy nothing, so the matrix has to outlive the
      // long-run covariance call.
      for (int32_t j = 0; j < k; ++j) u.columns[j] = &scores.at(0, j);
      SymmMatrix omega;
      omega.allocate(k);
      if (threadErrorPending()) return false;
      longRunCovarianceSymmetric(omega, options, u, nullptr, nullptr, nullptr);
      if (threadErrorPending()) return false;
      // The estimator divides the kernel sum by the observations it used:
      // after prewhitening, those that have all their lags.
      const double used =
          options.lrcov.lagMethod != kLagMethodNone ? n - std::max(options.lrcov.chosenLag, 0) : n;
      // Multiplying by the number of observations used turns the average back into a sum, the
      // scale the sandwich needs. With 100 rows and a prewhitening lag of 2 the factor is 98.
      for (int32_t a = 0; a < k; ++a)
        for (int32_t b = 0; b < k; ++b)
          meat[static_cast<size_t>(a) * k + b] =
              used * (a >= b ? *omega.elementAddress(a, b) : *omega.elementAddress(b, a));
      results->statistics().setValue(options.bandwidthUsed, summarystat::kHacBandwidth);
      std::string line = "HAC standard errors & covariance (";
      if (options.lrcov.lagMethod != kLagMethodNone) {
        line += std::string(options.lrcov.describePrewhitening().view()) + ", ";
      }
      line += std::string(
          hacDescriptionText(options.hac.bandwidthMethod, options.hac.kernel, options.bandwidthUsed,
                             options.neweyWestLagUsed, options.hac.integerBandwidth, options.hac.userKernelName)
              .view());
      message(line + ")");
    }
    if (lsOptions_->dfFlag == 0) message("No d.f. adjustment for standard errors & covariance");
  }
  // A negative ssr tells the method to use the solver's own sum of squares; a caller passes zero
  // or more to replace it. The floor of one keeps the division defined when n equals k, where the
  // covariance is set to NA anyway.
  const double s2 = (ssr >= 0.0 ? ssr : fit.ssr[0]) / std::max(total - k, 1.0);
  // The small-sample factor applies to the sandwich only, as the ordinary covariance already has
  // total - k in its variance. With 50 observations and 2 coefficients it is 50 / 48, about 1.042.
  const double adjust = lsOptions_ != nullptr && lsOptions_->dfFlag != 0 && total > k ? total / (total - k) : 1.0;
  // The sandwich B M B; B and M are symmetric, so their layout does not matter.
  std::vector<double> sandwich;
  if (total > k && !meat.empty()) {
    std::vector<double> full(static_cast<size_t>(k) * k);
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = 0; i < k; ++i) full[static_cast<size_t>(j) * k + i] = bread(i, j);
    sandwich = denseProduct(denseProduct(full, k, k, meat, k), k, k, full, k);
  }
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) {
      // The value stays NA when no degrees of freedom are left. The loop visits one triangle and
      // writes each value to both, so the stored matrix is exactly symmetric.
      double v = NA;
      if (total > k && meat.empty()) {
        v = bread(i, j) * s2;
      } else if (total > k) {
        v = sandwich[static_cast<size_t>(j) * k + i] * adjust;
      }
      results->covariance(i, j) = v;
      results->covariance(j, i) = v;
    }
  }
  // The coefficients are copied before the results are moved into the equation, because the local
  // pointer is empty after the move.
  coefficients.assign(results->values().begin(), results->values().begin() + k);
  equation_.setEstimates(std::move(results));
  return true;
}

// Recovers the regressors of an equation written as an expression by evaluating it at chosen
// coefficient values. On success y holds the left side and fixed the right side, both at zero
// coefficients, and x one column per coefficient, all by observation. It relies on the sides being
// linear in the coefficients; on another equation the columns would not describe it.
bool EqHandler::linearSpecificationData(std::vector<double>& y, std::vector<double>& fixed,
                                        std::vector<std::vector<double>>& x) {
  if (threadErrorPending()) return false;
  if (residualExpression_ == nullptr || dependentExpression_ == nullptr) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  RPNequation& residual = *residualExpression_;
  // The coefficients in the order they first appear.
  std::vector<std::pair<Vector*, int32_t>> elements;
  labels_.clear();
  if (residual.hasScalarRefs()) {
    for (const RPNScalarRef& ref : residual.scalarRefs()) {
      // A reference that is not to an element of a coefficient vector is passed over and keeps its
      // value. Repeated elements are kept once, so C(1) used twice is still one regressor. The
      // stored index counts from zero, hence the added one in the label.
      auto* vector = dynamic_cast<Vector*>(ref.object);
      if (vector == nullptr) continue;
      const std::pair<Vector*, int32_t> element(vector, ref.index);
      if (std::find(elements.begin(), elements.end(), element) != elements.end()) continue;
      elements.push_back(element);
      vstring label(ref.name);
      label.appendParenthesizedNumber(ref.index + 1);
      labels_.push_back(asciiUpperCopy(std::string(label.view())));
    }
  }
  if (labels_.empty()) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(),
                            vstring("in regression portion of specification"));
    return false;
  }
  const int32_t equals = vstring(evaluationText_.c_str()).topLevelEqualsPosition();
  // Compiled without requiring coefficients, since they may all stand on the left side.
  RPNequation rightSide;
  if (!compileExpression(rightSide,
                         vstring(evaluationText_.substr(static_cast<size_t>(std::max(equals, 0))).c_str()),
                         rpncompile::kNamesMustExist))
    return false;
  equation_.setDependentText(asciiUpperCopy(trimmedText(
      evaluationText_.substr(0, static_cast<size_t>(std::max(equals - 1, 0))), BlankSet::kSpaceTab)));
  const int32_t k = coefficientCount();
  std::vector<double> saved;
  // The evaluation below overwrites the workfile's own coefficients. The saved values must be put
  // back on each way out after the first change, including the one where the sample fails.
  for (const auto& [vector, i] : elements) saved.push_back(*vector->elementAddress(0, i));
  // Sets one coefficient to one and the rest to zero. The argument -1 matches no index and so sets
  // all of them to zero.
  auto setCoefficients = [&](int32_t unit) {
    for (size_t j = 0; j < elements.size(); ++j)
      *elements[j].first->elementAddress(0, elements[j].second) = static_cast<int32_t>(j) == unit ? 1.0 : 0.0;
  };
  auto restore = [&] {
    for (size_t j = 0; j < elements.size(); ++j)
      *elements[j].first->elementAddress(0, elements[j].second) = saved[j];
  };
  // The sample: where the residual and the dependent have values, read at
  // zero coefficients so that the workfile's values (NA, say) narrow nothing.
  setCoefficients(-1);
  if (!setUpSample(nullptr)) {
    restore();
    return false;
  }
  const auto size = static_cast<size_t>(std::max(sample_->lastObservation() + 1, 0));
  std::vector<int32_t> obs;
  for (int32_t t = std::max(sample_->firstObservation(), 0); t <= sample_->lastObservation(); ++t) {
    if (sample_->isIncluded(t)) obs.push_back(t);
  }
  auto evaluate = [&](RPNequation& expression, std::vector<double>& out) {
    out.assign(size, NA);
    expression.bindData(false);
    for (size_t i = 0; i < obs.size() && !threadErrorPending(); ++i) {
      threadBlock().stringStackTop = -1;
      out[static_cast<size_t>(obs[i])] = expression.evaluateAt(obs[i]);
    }
  };
  // A model linear in b has sides L(b) = L(0) + A b and R(b) = R(0) + B b:
  // column j of X = B - A is read from the sides at the j-th unit vector,
  // each less its value at zero, so that a constant's column is exactly one.
  evaluate(rightSide, fixed);
  evaluate(*dependentExpression_, y);
  x.assign(static_cast<size_t>(k), {});
  std::vector<double> left;
  for (int32_t j = 0; j < k && !threadErrorPending(); ++j) {
    // Take Y = C(1) + C(2)*X + Z with X = 3 and Z = 5. At zero the right side is 5; with C(1) at
    // one it is 6, so the column holds 1; with C(2) at one it is 8, so the column holds 3. A
    // coefficient on the left enters with its sign turned: Y - C(1) falls by one, which gives 1.
    setCoefficients(j);
    std::vector<double>& column = x[static_cast<size_t>(j)];
    evaluate(rightSide, column);
    evaluate(*dependentExpression_, left);
    for (const int32_t t : obs) {
      const auto i = static_cast<size_t>(t);
      column[i] = (column[i] - fixed[i]) - (left[i] - y[i]);
    }
  }
  // Restored before the error test, so a failed evaluation cannot leave ones and zeros in the
  // user's coefficients.
  restore();
  if (threadErrorPending()) return false;
  // The constant: a coefficient whose column is all ones, up to the
  // rounding of the sides it was read from (a term without a coefficient
  // leaves some); its column is then made exactly one.
  constantIndex_ = -1;
  for (int32_t j = 0; j < k && constantIndex_ < 0 && !obs.empty(); ++j) {
    std::vector<double>& column = x[static_cast<size_t>(j)];
    bool ones = true;
    for (size_t i = 0; i < obs.size() && ones; ++i) {
      const auto t = static_cast<size_t>(obs[i]);
      // The tolerance grows with the size of the sides, because the difference of two large
      // numbers loses digits. With a dependent near a million it is about 1.4e-8; with small
      // values it stays near 1e-14.
      const double scale = 1.0 + std::fabs(fixed[t]) + std::fabs(y[t]);
      ones = std::fabs(column[t] - 1.0) <= 64.0 * std::numeric_limits<double>::epsilon() * scale;
    }
    if (!ones) continue;
    constantIndex_ = j;
    for (const int32_t t : obs) column[static_cast<size_t>(t)] = 1.0;
  }
  return true;
}

int32_t EqHandler::estimateLinearExpression() {
  const std::string& text = evaluationText_;
  std::vector<double> left;
  std::vector<double> fixed;
  std::vector<std::vector<double>> columns;
  if (!linearSpecificationData(left, fixed, columns)) return 1;
  const int32_t k = coefficientCount();
  if (!setupWeights()) return 1;
  const int32_t n = sample_->includedCount();
  if (n < k) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return 1;
  }
  // The rows are listed again after setupWeights, since the weights may have left out observations
  // that were still in the sample when the columns were read.
  std::vector<int32_t> obs;
  const uint8_t* included = sample_->flagBytes();
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (included[t] != 0) obs.push_back(t);
  }
  DblMatrix x;
  DblMatrix y;
  x.allocate(n, k);
  y.allocate(n, 1);
  std::vector<double> dependentValues(static_cast<size_t>(n));
  if (threadErrorPending()) return 1;
  for (int32_t i = 0; i < n; ++i) {
    const auto t = static_cast<size_t>(obs[static_cast<size_t>(i)]);
    // Terms without a coefficient move to the left, so the solver fits left - fixed on the
    // columns. The statistics still describe the dependent as written, which is why the left side
    // is also kept unchanged.
    y.at(i, 0) = left[t] - fixed[t];
    dependentValues[static_cast<size_t>(i)] = left[t];
    for (int32_t j = 0; j < k; ++j) x.at(i, j) = columns[static_cast<size_t>(j)][t];
  }
  auto pick = [&](const std::vector<double>& byObservation, std::vector<double>& byRow) {
    byRow.clear();
    for (size_t i = 0; i < obs.size() && !byObservation.empty(); ++i)
      byRow.push_back(byObservation[static_cast<size_t>(obs[i])]);
  };
  pick(weights_, rowWeights_);
  pick(varianceWeights_, rowVarianceWeights_);
  pick(frequency_, rowFrequency_);
  DblVector w;
  if (!rowWeights_.empty()) w = DblVector::overData(rowWeights_.data(), n);
  LeastSquaresFit fit;
  if (!solveLeastSquares(fit, x, y, rowWeights_.empty() ? nullptr : &w, LeastSquaresOptions{})) return 1;
  std::vector<double> resid(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) resid[static_cast<size_t>(i)] = fit.residuals.at(i, 0);
  // The constant of the F test: a coefficient whose column is all ones.
  constantIndex_ = -1;
  for (int32_t j = 0; j < k && constantIndex_ < 0; ++j) {
    bool ones = true;
    for (int32_t i = 0; i < n && ones; ++i) ones = x.at(i, j) == 1.0;
    if (ones) constantIndex_ = j;
  }
  if (!storeFit(fit, n, x, resid)) return 1;
  finishLeastSquares(dependentValues, fit.ssr[0], resid, NA);
  if (threadErrorPending()) return 1;
  // Has to follow finishLeastSquares, which sets the representation of a list; this call replaces
  // it with the text of the expression.
  equation_.setRepresentation(false, text, std::nullopt);
  return 0;
}

// Statistics of a fit without weights, in which each row counts once. When the residuals and the
// dependent differ in length, or there are no rows, nothing is written.
void EqHandler::residualStatistics(SummaryStatList& stats, std::span<const double> y,
                                   const std::vector<double>& resid, double ssr) const {
  const auto n = static_cast<double>(y.size());
  const auto k = static_cast<double>(coefficientCount());
  if (y.empty() || resid.size() != y.size()) return;
  // NA asks for the sum of squares to be formed from the residuals; a caller that already has the
  // solver's figure passes it.
  if (isNA(ssr)) {
    long double sum = 0.0L;
    for (const double e : resid) sum += static_cast<long double>(e) * e;
    ssr = static_cast<double>(sum);
  }
  // The total sum of squares in extended precision, so that an R-squared
  // near 1 keeps its digits.
  long double sum = 0.0L;
  for (const double v : y) sum += v;
  const long double meanL = sum / static_cast<long double>(y.size());
  const double mean = static_cast<double>(meanL);
  long double tss = 0.0L;
  for (const double v : y) tss += (v - meanL) * (v - meanL);
  const double centred = static_cast<double>(tss);
  const double r2 = 1.0 - ssr / centred;
  // The normal log likelihood with the variance put at ssr / n. With n = 50 and ssr = 50 the last
  // logarithm is zero, and the result is -25 * (1 + 1.838), about -70.95.
  const double logl = -n / 2.0 * (1.0 + std::log(2.0 * M_PI) + std::log(ssr / n));
  const double sd = y.size() > 1 ? std::sqrt(centred / (n - 1.0)) : NA;
  const double dw = durbinWatson(resid, sampleObservations(resid.size()));
  setFitStatistics(stats, {r2, mean, sd, ssr, logl, dw, n, k}, constantIndex_ >= 0);
}

// Gives the observation number of each row, so that the Durbin-Watson statistic can be told where
// the sample has gaps. If the sample does not match the number of rows, the rows are numbered 0,
// 1, 2 and so on, as if there were no gaps.
std::vector<int32_t> EqHandler::sampleObservations(size_t rows) const {
  std::vector<int32_t> at;
  if (sample_ != nullptr && static_cast<size_t>(sample_->includedCount()) == rows) {
    at.reserve(rows);
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && at.size() < rows; ++t)
      if (sample_->isIncluded(t)) at.push_back(t);
  }
  if (at.size() != rows) {
    at.resize(rows);
    for (size_t i = 0; i < rows; ++i) at[i] = static_cast<int32_t>(i);
  }
  return at;
}

void EqHandler::weightedStatistics(EqEstimates& results, std::span<const double> y,
                                   const std::vector<double>& resid) const {
  const size_t rows = y.size();
  // Without one weight per row nothing is written. The variance weights are not tested, but they
  // are read for each row below, so they must be filled together with rowWeights_.
  if (rows == 0 || resid.size() != rows || rowWeights_.size() != rows) return;
  const double n = totalObservations_;
  const auto k = static_cast<double>(coefficientCount());
  auto frequencyAt = [&](size_t i) { return rowFrequency_.empty() ? 1.0 : rowFrequency_[i]; };
  // Sums in extended precision: c the combined weights, f the frequencies.
  long double sumC = 0.0L, sumCY = 0.0L, sumF = 0.0L, sumFY = 0.0L, logW = 0.0L;
  for (size_t i = 0; i < rows; ++i) {
    const long double c = rowWeights_[i];
    const long double f = frequencyAt(i);
    sumC += c;
    sumCY += c * y[i];
    sumF += f;
    sumFY += f * y[i];
    logW += f * std::log(rowVarianceWeights_[i]);
  }
  // Two means of the dependent. With y = 1 and 3, combined weights 1 and 3 and no frequencies, the
  // first is 10 / 4 = 2.5 and the second 2. The first centres the weighted total sum of squares
  // behind the R-squared; the second is reported as the mean of the dependent.
  const long double meanC = sumCY / sumC;
  const long double meanF = sumFY / sumF;
  long double tssC = 0.0L, ssrC = 0.0L, tssF = 0.0L, ssrF = 0.0L;
  std::vector<double> scaled(rows);
  for (size_t i = 0; i < rows; ++i) {
    const long double c = rowWeights_[i];
    const long double f = frequencyAt(i);
    tssC += c * (y[i] - meanC) * (y[i] - meanC);
    ssrC += c * resid[i] * resid[i];
    tssF += f * (y[i] - meanF) * (y[i] - meanF);
    ssrF += f * resid[i] * resid[i];
    // Scaled by the root of the variance weight, so that the residuals have a common variance
    // before neighbouring ones are compared. Frequencies are left out, as a repeated observation
    // has no neighbour in time.
    scaled[i] = std::sqrt(rowVarianceWeights_[i]) * resid[i];
  }
  const std::vector<int32_t> at = sampleObservations(rows);
  SummaryStatList& stats = results.statistics();
  const double ssr = static_cast<double>(ssrC);
  const double r2 = 1.0 - ssr / static_cast<double>(tssC);
  // The normal likelihood of the weighted model: each observation's
  // variance is sigma^2 / w.
  const double logl = -n / 2.0 * (1.0 + std::log(2.0 * M_PI) + std::log(ssr / n)) + 0.5 * static_cast<double>(logW);
  const double sd = n > 1.0 ? std::sqrt(static_cast<double>(tssF) / (n - 1.0)) : NA;
  // The observations the statistics count: with frequency weights their
  // sum, so that the degrees of freedom of the coefficients' tests are
  // those of the standard errors.
  const double dw = durbinWatson(scaled, at);
  setFitStatistics(stats, {r2, static_cast<double>(meanF), sd, ssr, logl, dw, n, k}, constantIndex_ >= 0);
  if (lsOptions_ != nullptr && lsOptions_->weights.hasWeightSeries())
    stats.setValue(static_cast<double>(meanC), summarystat::kWeightedMeanDependent);
  if (!isNA(weightScale_)) stats.setValue(weightScale_, summarystat::kWeightScale);
  // Variance weights have an unweighted fit to compare with; frequency
  // weights alone only repeat observations.
  if (lsOptions_ == nullptr || !lsOptions_->weights.hasWeightSeries()) return;
  SummaryStatList& plain = results.makeUnweightedStatistics();
  const double ssrU = static_cast<double>(ssrF);
  const double r2U = 1.0 - ssrU / static_cast<double>(tssF);
  plain.setValue(r2U, summarystat::kRSquared);
  plain.setValue(static_cast<double>(meanF), summarystat::kMeanDependent);
  plain.setValue(1.0 - (1.0 - r2U) * (n - 1.0) / (n - k), summarystat::kAdjustedRSquared);
  plain.setValue(n > 1.0 ? std::sqrt(static_cast<double>(tssF) / (n - 1.0)) : NA, summarystat::kSdDependent);
  plain.setValue(n > k ? std::sqrt(ssrU / (n - k)) : NA, summarystat::kStandardError);
  plain.setValue(ssrU, summarystat::kSsr);
  // Over the frequency-weighted sum of squares, as the unweighted SSR is.
  long double plainSquares = 0.0L;
  for (const double e : resid) plainSquares += static_cast<long double>(e) * e;
  // The function divides by the plain sum of squares. Multiplying by that sum cancels it, and ssrF
  // takes its place as the divisor.
  plain.setValue(durbinWatson(resid, at) * static_cast<double>(plainSquares / ssrF), summarystat::kDurbinWatson);
  plain.normalizeOrder();
}

// Returns one value per row of the sample, not per observation. Kind 3 divides by the standard
// error of the regression and gives NA throughout when that is missing or not positive; other
// kinds return the residuals as they are.
std::vector<double> EqHandler::residuals(int32_t kind) const {
  if (kind != 3) return residuals_;
  const double s = equation_.estimates() != nullptr
                       ? equation_.estimates()->statistics().getValue(summarystat::kStandardError)
                       : NA;
  std::vector<double> scaled(residuals_.size(), NA);
  if (isNA(s) || s <= 0.0) return scaled;
  for (size_t i = 0; i < residuals_.size(); ++i) scaled[i] = residuals_[i] / s;
  return scaled;
}

// Works in place on a vector indexed by observation and changes only included observations. A
// residual of 2 with variance weight 4 and a standard error of 2 becomes 2 * 2 / 2 = 2. Without
// variance weights the factor is one.
void EqHandler::standardizeResiduals(std::vector<double>& byObservation) const {
  if (sample_ == nullptr) return;
  const double s = equation_.estimates() != nullptr
                       ? equation_.estimates()->statistics().getValue(summarystat::kStandardError)
                       : NA;
  const auto n = static_cast<int32_t>(byObservation.size());
  for (int32_t t = std::max(0, sample_->firstObservation()); t <= sample_->lastObservation() && t < n; ++t) {
    if (!sample_->isIncluded(t)) continue;
    double& e = byObservation[static_cast<size_t>(t)];
    if (isNA(s) || !(s > 0.0) || isNA(e)) {
      e = NA;
      continue;
    }
    const double w = static_cast<size_t>(t) < varianceWeights_.size() ? varianceWeights_[static_cast<size_t>(t)]
                                                                      : 1.0;
    e = e * std::sqrt(w) / s;
  }
}

// A bare S returns -1, a value outside the valid range that scaleStartValues leaves without
// effect. S=0.5 returns 0.5. Text that is not a number, has characters after it or lies outside 0
// to 1 counts as 1, so "S=2" and "S=0.5x" both do. Without the option, quantile regression gets 0
// and the others 1.
double EqHandler::startValueOption() const {
  for (const std::string& option : equation_.options()) {
    if (asciiUpperCopy(option) == "S") return -1.0;
  }
  bool present = false;
  for (const std::string& option : equation_.options()) {
    const size_t equals = option.find('=');
    if (equals != std::string::npos &&
        asciiUpperCopy(trimmedText(option.substr(0, equals), BlankSet::kSpaceTab)) == "S")
      present = true;
  }
  if (!present) return equation_.mainMethod() == method::kQreg ? 0.0 : 1.0;
  const std::string text = trimmedText(equation_.optionValue("S"_option), BlankSet::kSpaceTab);
  const char* end = nullptr;
  const double x = scanCNumber(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != '\0' || !(x >= 0.0 && x <= 1.0)) return 1.0;
  return x;
}

void EqHandler::scaleStartValues(double* values, double s, int32_t count) {
  // Only factors from 0 up to but not including 1 change anything: 0.5 turns 2 and 4 into 1 and 2,
  // and 0 clears the values. Written as a negated test, the condition also turns away a factor
  // that is not a number.
  if (values == nullptr || !(s >= 0.0 && s < 1.0)) return;
  for (int32_t j = 0; j < count; ++j) values[j] *= s;
}

void EqHandler::writeEstimationSettings(bool initialValues, int32_t switches) {
  bool shown = false;
  for (const std::string& option : equation_.options()) shown = shown || asciiUpperCopy(option) == "SHOWOPTS";
  if (!shown) return;
  // Run before the convergence limit is read below, so that the line shows the limit after the
  // defaults have been applied.
  equation_.applyIterationDefaults();
  const std::string speed = fastDerivatives ? "fast " : "accurate ";
  std::string derivs = speed + "numeric";
  if ((switches & kSettingsAnalyticDerivatives) != 0) {
    // Analytic where the library gave every column a formula, mixed where
    // it gave some.
    int32_t formulas = 0;
    // Counts the coefficients that have a derivative formula. Without a derivative matrix the
    // count stays zero and the text remains numeric; with two formulas for three coefficients it
    // says mixed.
    for (int32_t i = 0; firstDerivatives_ != nullptr && i < derivativeCount(); ++i)
      formulas += firstDerivatives_->cellKind(i, 0) != FormulaMatrix::kUnset ? 1 : 0;
    if (formulas > 0) derivs = formulas == derivativeCount() ? "analytic" : speed + "mixed";
  }
  if (linearSpecification && isExpression_) derivs += " (linear)";
  message("Estimation settings: tol=" + significantDigits(estimationGlobals().convergence) + ", derivs=" + derivs);
  if (initialValues) {
    std::string start = "Initial Values: ";
    for (size_t i = 0; i < coefficients.size(); ++i) {
      if (i > 0) start += ", ";
      // A coefficient beyond the labels is named by its position, counted from one, so the fourth
      // without a label reads C(4).
      start += (i < labels_.size() ? labels_[i] : "C(" + std::to_string(i + 1) + ")") + "=" +
               significantDigits(coefficients[i]);
    }
    message(start);
  }
  if ((switches & kSettingsMaTerms) != 0) {
    message(std::string("MA derivatives use ") +
            ((switches & kSettingsFastMaDerivatives) != 0 ? "fast " : "accurate ") + "numeric methods");
  }
}

// Completes the estimates that storeFit has just placed in the equation, which must therefore
// exist. Row weights decide which set of statistics is formed. The equation is marked as estimated
// only at the end, after the labels and texts are in place.
void EqHandler::finishLeastSquares(std::span<const double> y, double ssr, std::vector<double> resid,
                                   double jStatistic) {
  EqEstimates& results = *equation_.estimates();
  if (rowWeights_.empty()) {
    residualStatistics(results.statistics(), y, resid, ssr);
  } else {
    weightedStatistics(results, y, resid);
  }
  results.statistics().setValue(jStatistic, summarystat::kJStatistic);
  results.statistics().normalizeOrder();
  // Must come before storePageResiduals, which reads the member. The parameter is empty after the
  // move, so the statistics have to be finished by now.
  residuals_ = std::move(resid);
  storePageResiduals();
  recordEstimationSample();
  movePendingMessages(results);

  std::string labelText;
  for (const std::string& label : labels_) labelText += (labelText.empty() ? "" : " ") + label;
  equation_.setCoefficientLabels(labelText);
  // A list names its regressors, so the output heads its names "Variable".
  if (!isExpression_) equation_.setRegressorLabels(labelText);
  equation_.setRepresentation(true, {}, std::nullopt);
  equation_.setEstimated(true);
  equation_.setEstimateVersion(kEstimateVersion);
}

// The counterpart of storeFit and finishLeastSquares for estimators that compute their own
// results. It stores estimates, covariance, residuals and labels but sets no summary statistics
// itself.
void EqHandler::storeMethodEstimates(const std::vector<double>& b, const std::vector<double>& covariance,
                                     const std::vector<double>& residuals) {
  // A method may estimate more coefficients than the specification names
  // (the variance equation of ARCH).
  const int32_t k = std::max(coefficientCount(), static_cast<int32_t>(b.size()));
  auto results = std::make_unique<EqEstimates>(&equation_, k, k);
  for (int32_t j = 0; j < k; ++j) {
    results->values()[static_cast<size_t>(j)] = static_cast<size_t>(j) < b.size() ? b[static_cast<size_t>(j)] : NA;
    for (int32_t i = 0; i < k; ++i) {
      // The covariance is read row by row with k entries to a row: for k = 3, element (1, 2) is at
      // position 5. An entry beyond the end of the input becomes NA, so a method without a
      // covariance can pass an empty vector.
      const size_t at = static_cast<size_t>(i) * static_cast<size_t>(k) + static_cast<size_t>(j);
      results->covariance(i, j) = at < covariance.size() ? covariance[at] : NA;
    }
  }
  coefficients.assign(results->values().begin(), results->values().begin() + k);
  equation_.setEstimates(std::move(results));
  residuals_ = residuals;
  storePageResiduals();
  recordEstimationSample();
  EqEstimates& stored = *equation_.estimates();
  movePendingMessages(stored);
  std::string labelText;
  for (const std::string& label : labels_) labelText += (labelText.empty() ? "" : " ") + label;
  equation_.setCoefficientLabels(labelText);
  if (!isExpression_) equation_.setRegressorLabels(labelText);
  equation_.setRepresentation(true, {}, std::nullopt);
  equation_.setEstimated(true);
  equation_.setEstimateVersion(kEstimateVersion);
}

void EqHandler::storePageResiduals() {
  // The page's RESID series holds the residuals of the latest estimation,
  // NA outside its sample.
  Page* page = currentPage();
  // A page without such a series, or a handler without a sample, is not an error: the residuals
  // then stay in the handler only.
  auto* target = page != nullptr ? dynamic_cast<series*>(page->residuals()) : nullptr;
  if (target == nullptr || sample_ == nullptr) return;
  double* out = target->elements();
  const int32_t count = target->obsCount();
  if (out == nullptr) return;
  std::fill(out, out + count, NA);
  const uint8_t* flags = sample_->flagBytes();
  // Counts the included observations, since residuals_ has one entry for each. With 10 and 12
  // included and 11 not, entry 0 goes to observation 10 and entry 1 to 12. It also advances for an
  // observation outside the series, which keeps the later ones in step.
  size_t r = 0;
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && r < residuals_.size(); ++t) {
    if (flags[t] == 0) continue;
    if (t >= 0 && t < count) out[t] = residuals_[r];
    ++r;
  }
  // Dependents are told after the last value is written, so that they do not read a half-filled
  // series.
  target->notifyDependents(kUpdateChanged, true);
}

void EqHandler::recordEstimationSample() {
  EqEstimates& results = *equation_.estimates();
  std::array<vstring, 2> lines;
  (void)sample_->reportAdjustedSample(lines.data(), false);
  results.sampleText = std::string(sample_->text(true).view());
  results.setReservedLine(0, std::string(lines[0].view()));
  results.setReservedLine(1, std::string(lines[1].view()));
  // The extra line appears only when the total differs from the number of included observations,
  // as it does with frequency weights that are not all one.
  if (totalObservations_ != sample_->includedCount()) {
    vstring total;
    // Frequency weights are whole numbers, so their sum reads as a count.
    if (totalObservations_ == std::floor(totalObservations_) && std::fabs(totalObservations_) < 1e15) {
      total.assignChars(std::to_string(static_cast<int64_t>(totalObservations_)).c_str());
    } else {
      total.assignNumberDigits(totalObservations_, -12);
    }
    results.setReservedLine(2, "Total observations: " + std::string(total.view()));
  }
}

// Coefficients only, for regressors stored column after column with n values each. The input is
// viewed in place and not copied. The result array must have room for k values; a shorter one is
// reported as an internal fault before anything is solved.
bool olsCoefficients(const double* x, int32_t n, int32_t k, const double* y, double* coefficients,
                     int32_t length) {
  if (threadErrorPending()) return false;
  if (length < k) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  const DblMatrix xm = DblMatrix::overData(const_cast<double*>(x), n, k, n);
  const DblMatrix ym = DblMatrix::overData(const_cast<double*>(y), n, 1, n);
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.wantResiduals = false;
  if (!solveLeastSquares(fit, xm, ym, nullptr, options)) return false;
  for (int32_t j = 0; j < k; ++j) coefficients[j] = fit.coefficients.at(j, 0);
  return true;
}

// The same regression over a list whose first variable is the dependent, restricted to the
// included observations of the sample. The columns start at observation 0, so the row list holds
// absolute observation numbers.
bool olsCoefficients(var_list& list, double* coefficients, int32_t length, const sample& smpl) {
  if (threadErrorPending()) return false;
  const int32_t k = list.count() - 1;
  if (length < k) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  double* const* columns = list.columnPointers(0);
  if (columns == nullptr || k < 1) return false;
  const int32_t n = smpl.includedCount();
  IntVector rows;
  rows.allocate(n);
  if (threadErrorPending()) return false;
  const uint8_t* flags = smpl.flagBytes();
  int32_t r = 0;
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation() && r < n; ++t) {
    if (flags[t] != 0) rows[r++] = t;
  }
  ColumnList x(smpl.lastObservation() + 1, k);
  ColumnList y(smpl.lastObservation() + 1, 1);
  if (threadErrorPending()) return false;
  y.columns[0] = columns[0];
  for (int32_t j = 0; j < k; ++j) x.columns[j] = columns[j + 1];
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.wantResiduals = false;
  if (!solveLeastSquares(fit, x, &rows, nullptr, y, options)) return false;
  for (int32_t j = 0; j < k; ++j) coefficients[j] = fit.coefficients.at(j, 0);
  return true;
}

// Regresses the first column of the matrix on the others, over the given rows or, with null, over
// all of them. A matrix with one column has no regressors: the result is true and the coefficients
// are left as they were.
bool auxiliaryRegression(const DblMatrix& data, double* coefficients, int32_t length, const IntVector* rows) {
  if (threadErrorPending()) return false;
  const int32_t k = data.cols - 1;
  if (length < k) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  if (k < 1) return true;
  ColumnList x(data.rows, k);
  ColumnList y(data.rows, 1);
  if (threadErrorPending()) return false;
  y.columns[0] = &data.at(0, 0);
  for (int32_t j = 0; j < k; ++j) x.columns[j] = &data.at(0, j + 1);
  IntVector all;
  if (rows == nullptr) {
    all.allocate(data.rows);
    if (threadErrorPending()) return false;
    for (int32_t r = 0; r < data.rows; ++r) all[r] = r;
  }
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.wantResiduals = false;
  if (!solveLeastSquares(fit, x, rows == nullptr ? &all : rows, nullptr, y, options)) return false;
  for (int32_t j = 0; j < k; ++j) coefficients[j] = fit.coefficients.at(j, 0);
  return true;
}

// The default answer, -1, means that the handler forms no residuals of its own, and
// handlerResiduals goes on to the other routes. An override returns 1 for success; another value
// of zero or more counts as failure and ends the search.
int32_t EqHandler::ownResiduals(std::vector<double>&, std::vector<bool>*, std::vector<double>*, int32_t) {
  return -1;
}

namespace {

// The handler is created with new and returned as a plain pointer, so whoever receives it has to
// delete it.
BaseHandler* makeEquationHandler(Equation& equation, int32_t estimating, int32_t rebuildTexts,
                                 int32_t saveCoefficients, int32_t handlerOption) {
  return new EqHandler(equation, estimating, rebuildTexts, saveCoefficients, 1, handlerOption);
}

int32_t estimateWithHandler(BaseHandler* made, sample* base) {
  // The hooks receive the base type. A null pointer or a handler of another kind gives a null cast
  // and is reported as status 1.
  auto* handler = dynamic_cast<EqHandler*>(made);
  return handler != nullptr ? handler->estimate(base) : 1;
}

bool handlerSeriesText(BaseHandler* made, std::string& text) {
  auto* handler = dynamic_cast<EqHandler*>(made);
  if (handler == nullptr || !handler->compileSides()) return false;
  text = handler->variableListText();
  return true;
}

void handlerListLabels(BaseHandler* made, std::vector<std::string>& labels) {
  auto* handler = dynamic_cast<EqHandler*>(made);
  // Labels are appended only for a specification that reads as a list; an expression has no
  // variable list and leaves the caller's vector as it was. The dependent's label comes first.
  if (handler != nullptr && handler->prepareEstimation() && handler->variables() != nullptr) {
    var_list& list = *handler->variables();
    for (int32_t i = 0; i < list.count(); ++i) labels.emplace_back(list.labelOrText(i).view());
  }
}

// The residuals by observation over the handler of the estimates: the
// handler's own where it forms them, the method's where it installed
// them, else those of least squares.
bool handlerResiduals(Equation& equation, BaseHandler* made, std::vector<double>& residuals,
                      std::vector<bool>* included, std::vector<double>* actual, int32_t kind, int32_t* armaTerms) {
  auto* handler = dynamic_cast<EqHandler*>(made);
  if (handler != nullptr && !threadErrorPending()) {
    const int32_t formed = handler->ownResiduals(residuals, included, actual, kind);
    // Zero or more settles the matter: 1 is success, and any other such value is failure without
    // trying the routes below.
    if (formed >= 0) return formed == 1;
  }
  const Page* page = currentPage();
  if (page == nullptr) return false;
  // The weights narrow the sample as they did for the estimation: an
  // observation without a usable weight has no residual.
  int32_t isList = 0;
  int32_t isLinear = 0;
  int32_t armaFlags = 0;
  if (!threadErrorPending()) {
    // A specification that does not classify is left to the handler, whose
    // own error says what is wrong with it.
    if (!vstring(equation.specification().c_str()).classifySpecification(&isList, &isLinear, &armaFlags)) armaFlags = 0;
    // The classification only looks for ARMA terms, so an error it raises must not stay behind and
    // stop the preparation that follows.
    if (threadErrorPending()) threadErrorClear();
  }
  // ARMA terms turn the residuals into innovations, whatever the method;
  // the ARCH estimator forms its own, as its ARCH-M term passes through the
  // ARMA filters and its standardised residuals divide by the variance.
  const bool archOwn =
      equation.mainMethod() == method::kArch && methodResiduals(equation.mainMethod()) != nullptr;
  const MethodResiduals own =
      armaFlags != 0 && armaResiduals() != nullptr && !archOwn ? armaResiduals() : methodResiduals(equation.mainMethod());
  // With a routine of the method or of ARMA terms the preparation is skipped, as that routine is
  // left to set up the handler. For least-squares residuals the specification, the sample and the
  // weights follow in that order, each needing the one before.
  bool ok = handler != nullptr && (own != nullptr || (handler->prepareEstimation() &&
                                                      handler->setUpSample(nullptr) && handler->setupWeights()));
  // The sample is tested as well because it is dereferenced below; a routine that succeeds without
  // leaving one in the handler counts as failed.
  if (ok && own != nullptr) ok = own(*handler, residuals, kind) && handler->estimationSample() != nullptr;
  if (ok) {
    const auto n = static_cast<size_t>(page->obsCount());
    if (own == nullptr) {
      // Sized to the whole page and filled with NA first, since computeResidualsSSR writes only
      // from the sample's first observation to its last.
      residuals.assign(n, NA);
      (void)handler->computeResidualsSSR(residuals.data());
      if (kind == 3) handler->standardizeResiduals(residuals);
    }
    const sample& smpl = *handler->estimationSample();
    if (included != nullptr) {
      included->assign(n, false);
      for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation() && static_cast<size_t>(t) < n;
           ++t)
        (*included)[static_cast<size_t>(t)] = smpl.isIncluded(t);
    }
    if (actual != nullptr) {
      actual->assign(n, NA);
      (void)handler->dependentValues(*actual);
    }
    if (armaTerms != nullptr) *armaTerms = handler->armaCoefficientCount();
    // The results of the two fill calls are not looked at where they are made, so an error raised
    // in either of them is picked up here.
    ok = !threadErrorPending();
  }
  return ok;
}

}  // namespace

// Connects equations to this handler: until the hooks are installed, the equation code has no way
// from here to create one. The functions stay private to this source file and are reached through
// these pointers alone.
void registerEquationHandler() {
  EquationHandlerHooks hooks;
  hooks.make = &makeEquationHandler;
  hooks.estimate = &estimateWithHandler;
  hooks.seriesText = &handlerSeriesText;
  hooks.listLabels = &handlerListLabels;
  hooks.residuals = &handlerResiduals;
  hooks.forecast = &runForecastProcedure;
  (void)installEquationHandlerHooks(hooks);
}

}  // namespace tamrix
