// Derivatives of an explicit equation's fitted values by its coefficients:
// numeric ones by central differences on private linked copies of the
// compiled right side (so that the parts of a column run concurrently
// without touching the shared coefficients), analytic ones from the symbolic
// library's formulas, and the Gauss-Newton cross product over them.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/ml_optimizer.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/formula_matrix.h"
#include "matrix/views/dbl_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

constexpr int32_t kRandomNotAllowedError = errorcode::kRandomNotAllowed;
constexpr int32_t kNotAllowedError = errorcode::kNotAllowed;
constexpr int32_t kNumericGrain = 200;
constexpr int32_t kAnalyticGrain = 400;
constexpr double kAnalyticCostPerPart = 400000.0;

// Guards the hook table: methodHooks indexes by code without a range check, so callers test the
// code here first.
bool hasMethodHooks(int32_t code) { return code == method::kArch || isIndexMethod(code); }

// One table for the whole program, shared by all handlers and created on first use. It has 19
// entries, so a method code that gets hooks must stay below 19.
MethodDerivativeHooks& methodHooks(int32_t code) {
  static MethodDerivativeHooks table[19];
  return table[code];
}

ArmaDerivativeMatrix& armaRoutine() {
  static ArmaDerivativeMatrix routine = nullptr;
  return routine;
}

// Sets the error and returns false, so a caller whose routine has not been installed can fail in a
// single return statement.
bool notInstalled() {
  threadErrorSet(errorcode::kNotYetImplemented);
  return false;
}

}  // namespace

namespace {

CointegratingRows& cointegratingRowsSlot() {
  static CointegratingRows routine = nullptr;
  return routine;
}

// The rows of a cointegrating regression through the installed routine.
struct CointegratingRowSet {
  // The installed routine fills all three matrices in one call. The scores feed the gradient, the
  // transformed regressors the Hessian and the plain gradient, and the regressors the derivatives
  // of the residual.
  DblMatrix scores;
  DblMatrix transformed;
  DblMatrix regressors;
  [[nodiscard]] bool read(EqHandler& handler) {
    if (threadErrorPending()) return false;
    if (cointegratingRowsSlot() == nullptr) return notInstalled();
    return cointegratingRowsSlot()(handler, scores, transformed, regressors);
  }
};

}  // namespace

// Returns the routine that was installed before, so a caller can put it back. Passing null
// uninstalls, after which read fails with the not-yet-implemented error.
CointegratingRows installCointegratingRows(CointegratingRows routine) {
  return std::exchange(cointegratingRowsSlot(), routine);
}

bool EqHandler::cointegratingGradients(std::vector<double>& gradient) {
  CointegratingRowSet rows;
  if (!rows.read(*this)) return false;
  const DblMatrix& scores = rows.scores;
  gradient.assign(static_cast<size_t>(scores.cols), 0.0);
  for (int32_t j = 0; j < scores.cols; ++j) {
    long double sum = 0.0L;
    for (int32_t r = 0; r < scores.rows; ++r) sum += scores.at(r, j);
    gradient[static_cast<size_t>(j)] = static_cast<double>(-2.0L * sum);
  }
  return true;
}

// The transformed rows have no leading residual column, so the cross product starts at column 0.
// The result is the packed lower triangle described by weightedCrossProduct's loops.
bool EqHandler::cointegratingHessian(std::vector<double>& s) {
  CointegratingRowSet rows;
  if (!rows.read(*this)) return false;
  weightedCrossProduct(rows.transformed, 0, s);
  return true;
}

// For a method without hooks nothing is stored, and the empty hooks returned look the same as a
// first installation for a method that has them.
MethodDerivativeHooks installMethodDerivativeHooks(int32_t mainCode, MethodDerivativeHooks hooks) {
  if (!hasMethodHooks(mainCode)) return {};
  const MethodDerivativeHooks previous = methodHooks(mainCode);
  methodHooks(mainCode) = hooks;
  return previous;
}

// A failure inside the hook is not passed on: its error is cleared and the answer is 0, the same
// as when no hook is installed. Callers therefore cannot tell the two apart.
int32_t methodAnalyticScores(int32_t mainCode, EqHandler& handler) {
  if (!hasMethodHooks(mainCode) || methodHooks(mainCode).analyticScores == nullptr) return 0;
  const int32_t kind = methodHooks(mainCode).analyticScores(handler);
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  return kind;
}

ArmaDerivativeMatrix installArmaDerivativeMatrix(ArmaDerivativeMatrix routine) {
  const ArmaDerivativeMatrix previous = armaRoutine();
  armaRoutine() = routine;
  return previous;
}

// Splits one numeric column over the sample. Each part calls numericDerivativeColumn again with
// real observation bounds, which takes the direct branch there and so does not split further.
class EqHandler::NumericColumnTask final : public SampleDivideThreadedTask {
 public:
  NumericColumnTask(EqHandler& handler, tamrix::sample* smpl, double* column, int32_t i)
      : SampleDivideThreadedTask(smpl, kNumericGrain, 0), handler_(handler), column_(column), i_(i) {}
  bool runPart(int32_t part, uintptr_t) override {
    const auto p = static_cast<size_t>(part);
    // partStart holds observation bounds whose end is exclusive, hence the -1, while partOffset
    // counts included observations and gives the part's first row. The parts therefore write to
    // separate rows of the shared column.
    handler_.numericDerivativeColumn(column_, i_, partStart[p], partStart[p + 1] - 1, partOffset[p]);
    return !threadErrorPending();
  }

 private:
  EqHandler& handler_;
  double* column_;
  int32_t i_;
};

// Evaluates one derivative formula for each sample row. Here partOffset bounds the loop directly,
// because the rows array already maps a row to its observation.
class ThreadAnalyticSingle final : public SampleDivideThreadedTask {
 public:
  ThreadAnalyticSingle(tamrix::sample* smpl, RPNequation& formula, double* column, const int32_t* rows, int32_t maxParts)
      : SampleDivideThreadedTask(smpl, kAnalyticGrain, maxParts), formula_(formula), column_(column), rows_(rows) {}
  bool runPart(int32_t part, uintptr_t) override {
    const auto p = static_cast<size_t>(part);
    // Each part evaluates its own linked copy: the evaluation state is the
    // copy's, the code and bindings the shared formula's.
    RPNequation copy(formula_);
    for (int32_t r = partOffset[p]; r < partOffset[p + 1]; ++r) {
      // The string stack belongs to the thread, so it is emptied before each evaluation and
      // nothing piles up from row to row.
      threadBlock().stringStackTop = -1;
      column_[r] = copy.evaluateAt(rows_[r]);
      if (threadErrorPending()) return false;
    }
    return true;
  }

 private:
  RPNequation& formula_;
  double* column_;
  const int32_t* rows_;
};

// Cointegrating regression counts as least squares here, yet scoreMatrix, gradientSums and
// hessianApproximation treat it separately. A new caller must decide which of the two it needs.
bool EqHandler::isLeastSquaresType() const {
  switch (methodCode) {
    case method::kLeastSquares:
    case method::kTsls:
    case method::kGmm:
    case method::kQreg:
    case method::kStepls:
    case method::kLiml:
    case method::kCointreg: return true;
    default: return false;
  }
}

bool EqHandler::hasDerivativeHooks() const { return hasMethodHooks(methodCode); }

bool EqHandler::isIndexModel() const { return isIndexMethod(methodCode); }

// Compiles the right side once and collects its coefficients, then rebuilds the sample rows and
// binds the data on every call, so a changed sample is picked up. Derivative columns must not be
// computed before this has succeeded.
bool EqHandler::prepareDerivatives() {
  if (threadErrorPending()) return false;
  if (rightExpression_ == nullptr) {
    if (evaluationText_.empty() && !readEvaluationText()) return false;
    SpecStatementParts parts;
    if (!splitSpecStatement(vstring(evaluationText_.c_str()), parts)) return false;
    if (!parts.hasEquals) {
      threadErrorSet(kIncompleteSpecificationError);
      return false;
    }
    auto right = std::make_unique<RPNequation>();
    if (!compileExpression(*right, parts.right, rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist))
      return false;
    derivativeCoefs_.clear();
    if (right->hasScalarRefs()) {
      const std::vector<RPNScalarRef>& refs = right->scalarRefs();
      for (size_t slot = 0; slot < refs.size(); ++slot) {
        // References to scalars that are not elements of a coefficient vector are skipped, so they
        // get no derivative column.
        auto* vector = dynamic_cast<Vector*>(refs[slot].object);
        if (vector == nullptr) continue;
        // A coefficient that occurs in several slots gets one entry listing them all. The numeric
        // derivative has to move every occurrence together; otherwise it would miss part of the
        // coefficient's effect.
        auto same = std::find_if(derivativeCoefs_.begin(), derivativeCoefs_.end(), [&](const auto& c) {
          return c.vector == vector && c.index == refs[slot].index;
        });
        if (same == derivativeCoefs_.end()) {
          DerivativeCoefficient c;
          c.vector = vector;
          c.index = refs[slot].index;
          vstring label(refs[slot].name);
          // Indexes count from 0 but labels from 1, so index 0 of a vector C is labelled C(1).
          // These labels are later parsed as the variables of the symbolic derivatives.
          label.appendParenthesizedNumber(c.index + 1);
          c.label = std::string(label.view());
          derivativeCoefs_.push_back(c);
          same = derivativeCoefs_.end() - 1;
        }
        same->slots.push_back(static_cast<int32_t>(slot));
      }
    }
    linearSpecification = right->isNonlinearInCoefficients() == 0;
    if (threadErrorPending()) return false;
    // The expression is stored last. Had any earlier step failed, rightExpression_ would still be
    // null and the next call would start the compilation again.
    rightExpression_ = std::move(right);
  }
  if (sample_ == nullptr) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  // Row r of each derivative column belongs to observation sampleRows_[r]. With observations 3 to
  // 5 and 4 excluded, the rows are {3, 5}.
  sampleRows_.clear();
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (t >= 0 && sample_->isIncluded(t)) sampleRows_.push_back(t);
  }
  rightExpression_->bindData(false);
  return !threadErrorPending();
}

// The step is relative to the coefficient with a floor: b = 2 gives 2e-5, and b = 0 gives 1e-9.
// After the second iteration, when the optimizer takes short steps, half the last change is used
// instead, but not less than a tenth of the usual step. For b = 2, a change of 1e-4 gives 5e-5,
// while a change of 0 gives 2e-6.
double EqHandler::numericStep(int32_t i) const {
  const DerivativeCoefficient& c = derivativeCoefs_[static_cast<size_t>(i)];
  const double b = *c.vector->elementAddress(0, c.index);
  double h = std::max(std::fabs(b) * 1e-5, 1e-9);
  const auto* attached = static_cast<const MLOptimizer*>(optimizer);
  if (attached != nullptr && attached->iteration() > 2 && attached->stepLength() < 0.2) {
    const std::vector<double>& change = attached->lastChange();
    if (static_cast<size_t>(i) < change.size()) h = std::max(0.5 * std::fabs(change[static_cast<size_t>(i)]), h / 10.0);
  }
  return h;
}

// Negative bounds ask for the whole sample and hand the work to threaded parts; real bounds
// compute that stretch in place, writing from rowOffset on. Invalid indexes or a pending error
// leave the column as it was.
void EqHandler::numericDerivativeColumn(double* column, int32_t i, int32_t firstObs, int32_t lastObs,
                                        int32_t rowOffset) {
  if (threadErrorPending() || rightExpression_ == nullptr || i < 0 || i >= derivativeCount()) return;
  if (firstObs < 0 || lastObs < 0) {
    NumericColumnTask task(*this, sample_.get(), column, i);
    if (threadErrorPending()) return;
    (void)task.runParts();
    return;
  }
  const DerivativeCoefficient& c = derivativeCoefs_[static_cast<size_t>(i)];
  RPNequation copy(*rightExpression_);
  const double b0 = *c.vector->elementAddress(0, c.index);
  double b = b0;
  // The copy's slots are pointed at the local b, so moving it leaves the shared coefficient vector
  // untouched and other parts can run at the same time. b must outlive the evaluations of the
  // copy.
  for (int32_t slot : c.slots) copy.setCoefPointer(slot, &b);
  const double h = numericStep(i);
  // Central differences move b up and down around b0. The first pass stores the plain quotient;
  // the refining pass reads that stored value back, so it has to run second and over the same
  // rows.
  auto pass = [&](double step, bool refine) {
    int32_t row = rowOffset;
    for (int32_t t = firstObs; t <= lastObs; ++t) {
      if (!sample_->isIncluded(t)) continue;
      threadBlock().stringStackTop = -1;
      b = b0 + step;
      const double up = copy.evaluateAt(t);
      threadBlock().stringStackTop = -1;
      b = b0 - step;
      const double down = copy.evaluateAt(t);
      if (threadErrorPending()) return;
      const double d = (up - down) / (2.0 * step);
      double& cell = column[row++];
      // The Richardson pass cancels the step's second-order error.
      cell = refine ? (4.0 * d - cell) / 3.0 : d;
    }
  };
  pass(h, false);
  // For b cubed at b = 1 with h = 0.1, the first pass gives 3.01 and the half step 3.0025, which
  // combine to (4 * 3.0025 - 3.01) / 3 = 3, the exact derivative. A linear specification has no
  // such error to cancel, so the second pass is skipped.
  if (!fastDerivatives && !linearSpecification && !threadErrorPending()) pass(h / 2.0, true);
}

void EqHandler::analyticDerivativeColumn(double* column, int32_t i) {
  if (threadErrorPending() || firstDerivatives_ == nullptr) return;
  const auto n = static_cast<int32_t>(sampleRows_.size());
  const std::string text(firstDerivatives_->cellTextAt(i).view());
  // The usual derivative of an intercept needs neither compiling nor evaluating.
  if (text == "1") {
    std::fill(column, column + n, 1.0);
    return;
  }
  const int32_t kind = firstDerivatives_->cellPriorityAt(i);
  RPNequation formula;
  if (!compileExpression(formula, vstring(text.c_str()), rpncompile::kNamesMustExist)) return;
  formula.bindData(false);
  formula.setEvaluationMode(false);
  if (threadErrorPending()) return;
  // Formulas of kinds 4 and 5 are computed row by row. The remaining kinds are evaluated once, at
  // the first sample row, and that value fills the column.
  if (kind == 4 || kind == 5) {
    const std::span<const int32_t> words = formula.codeWords();
    const double* plain = formula.plainCopySource();
    if (plain != nullptr) {
      // A bare series: copied, not evaluated.
      for (int32_t r = 0; r < n; ++r) column[r] = plain[sampleRows_[static_cast<size_t>(r)]];
      return;
    }
    (void)words;
    const double cost = std::max(1, formula.evaluationCost());
    // The part count grows with formula cost times rows. A cost of 50 over 10000 rows is 500000,
    // and dividing by 400000 truncates to 1, so 2 parts are passed; the + 1 keeps the count at
    // least 1.
    const auto parts = static_cast<int32_t>(cost * n / kAnalyticCostPerPart) + 1;
    ThreadAnalyticSingle task(sample_.get(), formula, column, sampleRows_.data(), parts);
    if (threadErrorPending()) return;
    (void)task.runParts();
    return;
  }
  if (n == 0) return;
  threadBlock().stringStackTop = -1;
  const double value = formula.evaluateAt(sampleRows_.front());
  if (threadErrorPending()) return;
  std::fill(column, column + n, value);
}

// Differentiates the right side symbolically and stores the formulas by coefficient. Where no
// formula results, the cell stays unset and derivativeColumn falls back on numeric differences, so
// several exits set no error of their own.
void EqHandler::buildAnalyticDerivatives(int32_t option) {
  if (threadErrorPending()) return;
  const int32_t m = derivativeCount();
  if (m <= 0) return;
  const bool wantSecond = analyticSecondDerivatives && secondDerivatives;
  // Nothing is redone once the requested formulas exist. If second derivatives are first wanted
  // later, the symbols are built anew, but first-derivative cells already set are kept.
  if (firstDerivatives_ != nullptr && symbols_ != nullptr && (!wantSecond || secondDerivatives_ != nullptr)) return;
  symbols_ = std::make_unique<MathSymbolTable>(MathSymbolTable::create(classifySymbolDefaultSeries, option != 0));
  if (firstDerivatives_ == nullptr) {
    firstDerivatives_ = std::make_unique<FormulaMatrix>(m, 1, 0);
    firstDerivatives_->resetAsVector(m);
  }
  std::string listText = "{";
  // The coefficients are joined into one list such as "{C(1), C(2)}", so a single differentiation
  // returns a child for each of them, in the order of derivativeCoefs_.
  for (int32_t i = 0; i < m; ++i) listText += (i > 0 ? ", " : "") + derivativeCoefs_[static_cast<size_t>(i)].label;
  listText += "}";
  const MathExprHandle list = MathExprHandle::create(*symbols_, listText.c_str());
  if (list.isNull() || list.isError()) {
    threadErrorSet(errorcode::kSyntax);
    return;
  }
  SpecStatementParts parts;
  if (!splitSpecStatement(vstring(evaluationText_.c_str()), parts)) return;
  const MathExprHandle right = MathExprHandle::create(*symbols_, parts.right.text());
  if (right.isNull() || right.isError()) return;
  // Priority 1 on either side is refused as a random term, as the error code says.
  if (formulaPriority(parts.left, symbols_->handle()) == 1 || formulaPriority(parts.right, symbols_->handle()) == 1) {
    threadErrorSetWithTexts(kRandomNotAllowedError, vstring(), vstring("in equation specification"));
    return;
  }
  const MathExprHandle derivatives = right.derivative(list);
  if (derivatives.isNull() || derivatives.isError()) return;
  std::vector<std::string> firstTexts(static_cast<size_t>(m));
  MathExprHandle d = derivatives.firstChild();
  for (int32_t i = 0; i < m && !d.isNull() && !d.isVoid(); ++i) {
    firstTexts[static_cast<size_t>(i)] = std::string(d.toText(false).view());
    // Constant derivatives (coefficients entering linearly) are exact, so
    // they are kept even when numeric derivatives are asked for.
    if (firstDerivatives_->cellKind(i, 0) == FormulaMatrix::kUnset && (d.isNumber() || analyticDerivatives))
      (void)firstDerivatives_->setCellFromFormulaAt(d, i, 0);
    if (threadErrorPending()) return;
    if (!d.nextChild()) break;
  }
  if (!wantSecond) return;
  if (secondDerivatives_ == nullptr) {
    secondDerivatives_ = std::make_unique<FormulaMatrix>(m, m, 0);
    secondDerivatives_->resetSquare(m);
  }
  secondMarks_.assign(static_cast<size_t>(m), 0);
  // The matrix is symmetric, so just the lower triangle is worked out: three coefficients need 6
  // second derivatives instead of 9.
  for (int32_t i = 0; i < m; ++i) {
    const MathExprHandle first = MathExprHandle::create(*symbols_, firstTexts[static_cast<size_t>(i)].c_str());
    for (int32_t j = 0; j <= i; ++j) {
      const MathExprHandle variable =
          MathExprHandle::create(*symbols_, derivativeCoefs_[static_cast<size_t>(j)].label.c_str());
      const MathExprHandle second = first.derivative(variable);
      const vstring secondText(second.isNull() || second.isError() ? "" : second.toText(false).text());
      const int32_t priority = secondText.view().empty() ? 0 : formulaPriority(secondText, symbols_->handle());
      if (priority > 0) {
        // The formula is stored negated, the sign the right side has in a residual of left minus
        // right.
        const std::string cell = "-(" + std::string(secondText.view()) + ")";
        (void)secondDerivatives_->setCellFromTextIndexed(vstring(cell.c_str()), i, j, symbols_->handle(), 0);
      } else {
        // Without a usable formula for the pair, both coefficients are marked, as either one's
        // second derivatives are then incomplete.
        secondMarks_[static_cast<size_t>(i)] = 1;
        secondMarks_[static_cast<size_t>(j)] = 1;
      }
      if (threadErrorPending()) return;
    }
    secondMarkCount_ = static_cast<int32_t>(std::count(secondMarks_.begin(), secondMarks_.end(), uint8_t{1}));
  }
}

// Adds to a new error whether it came from an analytic or a numeric column. An error that equals
// the one present before is left as it is, so its detail does not collect the suffix twice.
// Returns true when no error is set.
bool EqHandler::raiseColumnError(int32_t before, bool analytic) {
  const int32_t code = currentThreadErrorCode();
  if (code == 0 || code == before) return code == 0;
  ThreadErrorRecord& record = threadErrorRecord();
  const vstring subject(record.subject);
  vstring detail(record.detail);
  detail.append(vstring(analytic ? " in analytic derivatives" : " in numeric derivatives"));
  threadErrorSetWithTexts(code, subject, detail);
  return false;
}

bool EqHandler::derivativeColumn(double* column, int32_t i, bool first) {
  if (threadErrorPending()) return false;
  const bool set = firstDerivatives_ != nullptr && firstDerivatives_->cellKind(i, 0) != FormulaMatrix::kUnset;
  const int32_t kind = set ? firstDerivatives_->cellPriorityAt(i) : 0;
  // Columns of kinds 2 and 4 are filled on the first pass and then left alone, which works because
  // the handler's own matrix keeps its contents between iterations.
  if (set && (kind == 2 || kind == 4) && !first) return true;
  const int32_t before = currentThreadErrorCode();
  if (set) {
    analyticDerivativeColumn(column, i);
  } else {
    numericDerivativeColumn(column, i, -1, -1, 0);
  }
  return raiseColumnError(before, set);
}

// Fills the derivative columns after the leading ones and, if there are leading columns, puts the
// residuals into the first and returns their sum of squares. With no leading column it returns NA
// even on success, so callers must test for a pending error rather than the result.
double EqHandler::residualsToOwnMatrix(int32_t leading, std::vector<double>* target) {
  if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak || threadErrorPending()) return NA;
  if (!prepareDerivatives()) return NA;
  const auto n = sampleRows_.size();
  const auto m = static_cast<size_t>(derivativeCount());
  const size_t columns = static_cast<size_t>(std::max(leading, 0)) + m;
  std::vector<double>& out = target != nullptr ? *target : derivativeMatrix_;
  // The matrix is cleared only when its size changes; clearing it every time would lose the
  // columns that derivativeColumn skips after the first iteration.
  if (out.size() != n * columns) out.assign(n * columns, 0.0);
  const auto* attached = static_cast<const MLOptimizer*>(optimizer);
  const bool first = attached == nullptr || attached->iteration() == 1;
  if (first) buildAnalyticDerivatives(0);
  for (size_t i = 0; i < m; ++i) {
    double* column = out.data() + (static_cast<size_t>(std::max(leading, 0)) + i) * n;
    // A caller's own target may hold nothing from earlier iterations, so each of its columns is
    // computed whatever the iteration.
    if (!derivativeColumn(column, static_cast<int32_t>(i), first || target != nullptr)) return NA;
  }
  if (leading <= 0) return NA;
  // Residuals come back indexed by observation, so they are gathered through sampleRows_ to line
  // up with the compact derivative rows.
  std::vector<double> byObservation(static_cast<size_t>(sample_->lastObservation()) + 1, NA);
  const double ssr = computeResidualsSSR(byObservation.data());
  if (threadErrorPending()) return NA;
  for (size_t r = 0; r < n; ++r) out[r] = byObservation[static_cast<size_t>(sampleRows_[r])];
  return ssr;
}

// Forms J'WJ over the columns from first on, packed as a lower triangle by columns. Three columns
// give 6 values in the order (0,0), (1,0), (2,0), (1,1), (2,1), (2,2). Without variance weights, W
// is the identity.
void EqHandler::weightedCrossProduct(const DblMatrix& j, int32_t first, std::vector<double>& s) const {
  const int32_t m = j.cols - first;
  s.assign(static_cast<size_t>(m) * static_cast<size_t>(m + 1) / 2, 0.0);
  std::vector<double> w(static_cast<size_t>(j.rows), 1.0);
  if (!varianceWeights_.empty()) {
    int32_t r = 0;
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && r < j.rows; ++t) {
      // The weights are stored by observation and the matrix by included row, so r advances on
      // included observations alone.
      if (sample_->isIncluded(t)) w[static_cast<size_t>(r++)] = varianceWeights_[static_cast<size_t>(t)];
    }
  }
  size_t k = 0;
  for (int32_t b = first; b < j.cols; ++b) {
    for (int32_t a = b; a < j.cols; ++a) {
      long double sum = 0.0L;
      for (int32_t r = 0; r < j.rows; ++r) sum += static_cast<long double>(j.at(r, a)) * j.at(r, b) * w[static_cast<size_t>(r)];
      s[k++] = static_cast<double>(sum);
    }
  }
}

bool EqHandler::crossProductOfDerivatives(std::vector<double>& s) {
  if (threadErrorPending()) return false;
  if (methodCode == method::kCointreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  if (listSpecification()) {
    // A list specification: its regressors are the derivatives.
    DblMatrix j;
    if (!regressorMatrix(j, false)) return false;
    // Column 0 of the regressor matrix is not a coefficient's column, so the product starts at 1.
    weightedCrossProduct(j, 1, s);
    return true;
  }
  // A filled matrix is reused as it stands, so the product belongs to the coefficients at which it
  // was last computed.
  if (derivativeMatrix_.empty()) (void)residualsToOwnMatrix(0, nullptr);
  if (threadErrorPending()) return false;
  const auto n = sampleRows_.size();
  const auto m = static_cast<size_t>(derivativeCount());
  if (derivativeMatrix_.size() != n * m) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  const DblMatrix j = DblMatrix::overData(derivativeMatrix_.data(), static_cast<int32_t>(n), static_cast<int32_t>(m),
                                          static_cast<int32_t>(std::max<size_t>(n, 1)));
  weightedCrossProduct(j, 0, s);
  return true;
}

// Gives one row for each included observation, with the coefficients from column 1 on. Column 0 is
// the residual for an explicit equation; gradientSums and outputColumns skip it and take the
// residual from the separate series.
bool EqHandler::scoreMatrix(DblMatrix& out) {
  if (threadErrorPending()) return false;
  if (hasDerivativeHooks()) {
    const MethodDerivativeHooks& hooks = methodHooks(methodCode);
    return hooks.scores != nullptr ? hooks.scores(*this, out) : notInstalled();
  }
  if (!isLeastSquaresType() || methodCode == method::kCointreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  if (hasArmaStructure) return armaRoutine() != nullptr ? armaRoutine()(*this, out) : notInstalled();
  if (listSpecification()) return regressorMatrix(out, false);
  // A private buffer is used so that the handler's own derivative matrix, which has no residual
  // column, is not resized or overwritten.
  std::vector<double> values;
  (void)residualsToOwnMatrix(1, &values);
  if (threadErrorPending()) return false;
  const auto n = static_cast<int32_t>(sampleRows_.size());
  const int32_t columns = derivativeCount() + 1;
  out.allocate(n, columns);
  if (threadErrorPending()) return false;
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < n; ++r) out.at(r, c) = values[static_cast<size_t>(c) * static_cast<size_t>(n) + r];
  }
  return true;
}

// Writes a series indexed by observation, NA outside the sample. Plain least squares recomputes
// its residuals; the other methods take column 0 of the scores and multiply it by the variance
// weight here.
bool EqHandler::fillResidualSeries(std::vector<double>& target, const DblMatrix& scores) {
  if (threadErrorPending()) return false;
  if (sample_ == nullptr) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  const auto size = std::max(target.size(), static_cast<size_t>(sample_->lastObservation()) + 1);
  target.assign(size, NA);
  if (isLeastSquaresType() && !hasArmaStructure) {
    (void)computeResidualsSSR(target.data());
    return !threadErrorPending();
  }
  int32_t r = 0;
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && r < scores.rows; ++t) {
    if (!sample_->isIncluded(t)) continue;
    double v = scores.at(r++, 0);
    if (!varianceWeights_.empty()) v *= varianceWeights_[static_cast<size_t>(t)];
    target[static_cast<size_t>(t)] = v;
  }
  return true;
}

bool EqHandler::scoreMatrixWithResiduals(DblMatrix& scores, std::vector<double>& residualSeries) {
  if (threadErrorPending()) return false;
  if (methodCode == method::kGmm || methodCode == method::kCointreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  return scoreMatrix(scores) && fillResidualSeries(residualSeries, scores);
}

bool EqHandler::gradientSums(std::vector<double>& gradient) {
  if (threadErrorPending()) return false;
  // Cointegrating regression keeps its own sums.
  if (methodCode == method::kCointreg) return cointegratingGradients(gradient);
  DblMatrix scores;
  std::vector<double> e;
  if (!scoreMatrixWithResiduals(scores, e)) return false;
  const bool leastSquares = isLeastSquaresType();
  const double c = leastSquares ? -2.0 : 1.0;
  // The residual series of the other methods carries the weight already.
  const bool weigh = leastSquares && !hasArmaStructure && !varianceWeights_.empty();
  // Column 0 is no coefficient, so the gradient has one element fewer than the scores have
  // columns.
  gradient.assign(static_cast<size_t>(std::max(scores.cols - 1, 0)), 0.0);
  for (int32_t j = 0; j + 1 < scores.cols; ++j) {
    long double sum = 0.0L;
    int32_t r = 0;
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && r < scores.rows; ++t) {
      if (!sample_->isIncluded(t)) continue;
      // For least squares this is the derivative of the squared residual: e = 0.5 and x = 3
      // contribute -3, or -6 with a weight of 2. The other methods use a factor of 1.
      double term = c * e[static_cast<size_t>(t)] * scores.at(r++, j + 1);
      if (weigh) term *= varianceWeights_[static_cast<size_t>(t)];
      sum += term;
    }
    gradient[static_cast<size_t>(j)] = static_cast<double>(sum);
  }
  return true;
}

// Produces the values behind the gradient and derivative outputs, one row for each included
// observation. With plain set, the gradient is left as the bare derivative, without the residual,
// the factor or the weight.
bool EqHandler::outputColumns(DblMatrix& values, bool gradient, bool plain) {
  if (threadErrorPending()) return false;
  if (methodCode == method::kCointreg) {
    // The routine's rows: the scores times -2 (the plain gradient is the
    // transformed regressor), or the residual's derivatives -x.
    CointegratingRowSet rows;
    if (!rows.read(*this)) return false;
    const DblMatrix& source = gradient ? (plain ? rows.transformed : rows.scores) : rows.regressors;
    const double factor = gradient ? (plain ? 1.0 : -2.0) : -1.0;
    values.allocate(source.rows, source.cols);
    if (threadErrorPending()) return false;
    for (int32_t j = 0; j < source.cols; ++j)
      for (int32_t r = 0; r < source.rows; ++r) values.at(r, j) = factor * source.at(r, j);
    return true;
  }
  if (gradient) {
    if (methodCode == method::kGmm) {
      threadErrorSetWithTexts(errorcode::kNotForMethod, vstring("(GMM equation)"), vstring());
      return false;
    }
    DblMatrix scores;
    std::vector<double> e;
    if (!scoreMatrixWithResiduals(scores, e)) return false;
    const bool leastSquares = isLeastSquaresType();
    const double c = leastSquares ? -2.0 : 1.0;
    const bool weigh = leastSquares && !hasArmaStructure && !varianceWeights_.empty();
    values.allocate(scores.rows, std::max(scores.cols - 1, 0));
    if (threadErrorPending()) return false;
    int32_t r = 0;
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation() && r < scores.rows; ++t) {
      if (!sample_->isIncluded(t)) continue;
      for (int32_t j = 0; j < values.cols; ++j) {
        double d = scores.at(r, j + 1);
        if (!plain) {
          d *= c * e[static_cast<size_t>(t)];
          if (weigh) d *= varianceWeights_[static_cast<size_t>(t)];
        }
        values.at(r, j) = d;
      }
      ++r;
    }
    return true;
  }
  // Derivatives: of the residual, so the fitted side's are negated, but for
  // index models, whose shown derivative is that of the index.
  const double sign = isIndexModel() ? 1.0 : -1.0;
  if (listSpecification()) {
    DblMatrix x;
    if (!regressorMatrix(x, true)) return false;
    // The leading column is dropped, so output column j comes from regressor column j + 1.
    values.allocate(x.rows, x.cols - 1);
    if (threadErrorPending()) return false;
    for (int32_t j = 0; j < values.cols; ++j) {
      for (int32_t r = 0; r < x.rows; ++r) values.at(r, j) = sign * x.at(r, j + 1);
    }
    return true;
  }
  std::vector<double> j;
  (void)residualsToOwnMatrix(0, &j);
  if (threadErrorPending()) return false;
  const auto n = static_cast<int32_t>(sampleRows_.size());
  values.allocate(n, derivativeCount());
  if (threadErrorPending()) return false;
  for (int32_t c = 0; c < values.cols; ++c) {
    for (int32_t r = 0; r < n; ++r) values.at(r, c) = sign * j[static_cast<size_t>(c) * static_cast<size_t>(n) + r];
  }
  return true;
}

namespace {

// Every member a series without a lead or lag; error 706 otherwise.
bool checkOutputList(var_list& list) {
  for (int32_t i = 0; i < list.count(); ++i) {
    // A lagged member is refused because the values are written straight into the series' own
    // elements.
    if (list.memberLag(i) != 0) {
      threadErrorSetWithTexts(kNotAllowedError, vstring("Leads and lags"), vstring("in output series list"));
      return false;
    }
    if (dynamic_cast<series*>(list.memberAt(i)) == nullptr) {
      threadErrorSet(kIncompleteSpecificationError);
      return false;
    }
  }
  return true;
}

// Spreads compact rows back over the observations. With observations 3 to 5 and 4 excluded, row 0
// goes to 3 and row 1 to 5, while 4 stays NA. Series beyond the number of columns become NA
// throughout. The casts rely on checkOutputList having accepted the list.
void spreadOverSample(const DblMatrix& values, const sample& smpl, var_list& list) {
  for (int32_t i = 0; i < list.count(); ++i) {
    auto* s = static_cast<series*>(list.memberAt(i));
    double* out = s->elements();
    const int32_t length = s->obsCount();
    std::fill(out, out + length, NA);
    if (i >= values.cols) continue;
    int32_t r = 0;
    for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation() && r < values.rows; ++t) {
      if (!smpl.isIncluded(t)) continue;
      const double v = values.at(r++, i);
      if (t >= 0 && t < length) out[t] = v;
    }
  }
}

// Rows stay compact here, without gaps for excluded observations. The target keeps its size:
// surplus cells are NA, and values that do not fit are dropped.
void copyCompact(const DblMatrix& values, DblMatrix& target) {
  target.fill(NA);
  for (int32_t j = 0; j < std::min(values.cols, target.cols); ++j) {
    for (int32_t r = 0; r < std::min(values.rows, target.rows); ++r) target.at(r, j) = values.at(r, j);
  }
}

}  // namespace

// The list is checked and the values computed before anything is written, so a failure leaves the
// user's series unchanged.
bool EqHandler::fillGradientSeries(var_list& list, bool plain) {
  if (threadErrorPending() || !checkOutputList(list)) return false;
  DblMatrix values;
  if (!outputColumns(values, true, plain)) return false;
  spreadOverSample(values, *sample_, list);
  return true;
}

bool EqHandler::fillGradientSeries(DblMatrix& target, bool plain) {
  DblMatrix values;
  if (!outputColumns(values, true, plain)) return false;
  copyCompact(values, target);
  return true;
}

bool EqHandler::fillDerivativeSeries(var_list& list) {
  if (threadErrorPending() || !checkOutputList(list)) return false;
  DblMatrix values;
  if (!outputColumns(values, false, false)) return false;
  spreadOverSample(values, *sample_, list);
  return true;
}

bool EqHandler::fillDerivativeSeries(DblMatrix& target) {
  DblMatrix values;
  if (!outputColumns(values, false, false)) return false;
  copyCompact(values, target);
  return true;
}

// Picks the source of the packed Hessian approximation: the method's hook, the cointegrating rows,
// or the cross product of the derivatives, taken from the ARMA routine when there are ARMA terms.
// The results without a hook carry no factor of 2.
bool EqHandler::hessianApproximation(std::vector<double>& s) {
  if (threadErrorPending()) return false;
  if (hasDerivativeHooks()) {
    const MethodDerivativeHooks& hooks = methodHooks(methodCode);
    if (hooks.hessian == nullptr) return notInstalled();
    bool flag = true;
    for (const std::string& option : equation_.options()) {
      // The option is matched without regard to case and must be exactly "B"; finding it passes
      // false to the hook.
      if (asciiUpperCopy(option) == "B") flag = false;
    }
    return hooks.hessian(*this, s, flag);
  }
  if (methodCode == method::kCointreg) return cointegratingHessian(s);
  if (!isLeastSquaresType()) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  if (!hasArmaStructure) return crossProductOfDerivatives(s);
  if (armaRoutine() == nullptr) return notInstalled();
  DblMatrix j;
  if (!armaRoutine()(*this, j)) return false;
  // Column 0 of the ARMA matrix holds the innovations, so it is left out of the product.
  weightedCrossProduct(j, 1, s);
  return true;
}

}  // namespace tamrix
