// The Broyden model solver: a simultaneous block reduced to its feedback
// variables and solved by the hybrid trust-region method.
#include <cmath>
#include <string>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_solver.h"
#include "matrix/views/dbl_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kHybridOptions = 0x202;

}  // namespace

BroydenRPNSolver::BroydenRPNSolver(ModelSolveSource& model) : RPNsolver(model) {}

BroydenRPNSolver::~BroydenRPNSolver() = default;

// Reads 0 until startBlock has created a hybrid solver.
double BroydenRPNSolver::objective() const { return hybrid_ != nullptr ? hybrid_->residualNorm() : 0.0; }

void BroydenRPNSolver::beginBlock() {
  first_ = blockFirst();
  last_ = blockLast();
  // The dense equations are the last dense_ positions of the block. In a block at positions 10 to
  // 19 with 3 feedback variables they are 17 to 19; without the feedback ordering the whole block
  // is dense.
  dense_ = options_.minimumFeedbackOrdering != 0 ? blockFeedback() : last_ - first_ + 1;
  // Every equation of the block gets its residual form: the dense ones give
  // the residuals, and the others are differenced through theirs.
  for (int32_t p = first_; p <= last_; ++p) {
    RPNequation& e = *equations_.at(ordering_[static_cast<size_t>(p)]);
    e.bindData(false);
    RPNequation* form = ensureResidualForm(e, equations_.compileContext());
    // Leaves the rest of the block unbound; startBlock looks for a pending error before it goes
    // on.
    if (form == nullptr) return;
    form->bindData(false);
    if (p >= last_ - dense_ + 1) form->setRandomMode(1);
  }
  if (usesAnalyticDerivatives()) {
    jacobian_->bindRows(first_, last_);
    jacobian_->evaluateEntriesWithout(first_, last_, obs_, true, false, true);
  }
}

// Returns 0 when there is nothing to iterate: an error, a user break, or a block solved
// recursively. Otherwise the hybrid solver has been set up and the result is 1.
int32_t BroydenRPNSolver::startBlock() {
  if (threadErrorPending() || pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return 0;
  beginBlock();
  if (threadErrorPending()) return 0;
  active_.clear();
  activeDense_ = 0;
  const int32_t* starts = jacobian_->rowStarts();
  for (int32_t p = first_; p <= last_; ++p) {
    const int32_t i = ordering_[static_cast<size_t>(p)];
    // Excluded equations drop out, but active_ stays in block order, so its dense members are
    // always its tail, starting at activeRecursive_. If positions 12 and 18 of the block 10 to 19
    // with 3 dense are excluded, 6 recursive and 2 dense remain.
    if (excluded(i)) continue;
    active_.push_back(p);
    if (p >= last_ - dense_ + 1) ++activeDense_;
    RPNequation& e = *equations_.at(i);
    bool checked = false;
    (void)chooseEvaluationMode(e, checked);
    if (RPNequation* form = e.residualForm()) {
      // The residual form and the derivatives get the mode chosen for the equation, so that all of
      // them are evaluated alike.
      form->setEvaluationMode(checked);
      form->setRandomMode(1);
    }
    for (int32_t k = starts[p]; k < starts[p + 1]; ++k) {
      if (RPNequation* d = jacobian_->expressionAt(k)) d->setEvaluationMode(checked);
    }
    e.setRandomMode(1);
  }
  activeRecursive_ = static_cast<int32_t>(active_.size()) - activeDense_;
  // Without an active feedback variable nothing is simultaneous, and no hybrid solver is needed.
  if (activeDense_ == 0) {
    solveRecursiveBlock();
    return 0;
  }
  hybrid_ = std::make_unique<HybridSolver>(*this);
  std::vector<double> x0(static_cast<size_t>(activeDense_));
  for (int32_t k = 0; k < activeDense_; ++k) {
    // Starting values must be in the order in which evaluate reads x, that is, the tail of
    // active_.
    x0[static_cast<size_t>(k)] = startingValue(ordering_[static_cast<size_t>(active_[static_cast<size_t>(activeRecursive_ + k)])]);
  }
  if (usesAnalyticDerivatives()) {
    jacobian_->evaluateEntriesWithButNot(first_, last_, obs_, true, false, false, false, false, true);
  }
  hybrid_->setTolerances(0.0, options_.tolerance, options_.maxIterations);
  if (!hybrid_->start(x0.data(), kHybridOptions) && !threadErrorPending()) {
    // evaluate sets missing_ when an equation gives NA, which separates missing data from a
    // numerical failure. Missing data raises an error only if the options ask for it; otherwise
    // all active variables, the recursive ones included, become NA.
    if (!missing_) {
      const int32_t status = hybrid_->status();
      const int32_t code = status == HybridSolver::kZeroJacobian || status == HybridSolver::kSingular
                               ? errorcode::kSingularJacobian
                           : status == HybridSolver::kJacobianFailed ? errorcode::kJacobianUnavailable
                                                                     : errorcode::kResidualsUnavailable;
      threadErrorSetWithTexts(code, vstring(), vstring("at starting values"));
    } else if (options_.stopOnMissingData != 0) {
      threadErrorSet(errorcode::kMissingData);
    } else {
      for (int32_t p : active_) valueOf(ordering_[static_cast<size_t>(p)]) = NA;
    }
  }
  return 1;
}

// Takes trial values of the feedback variables and returns their residuals in the same order. The
// feedback variables are stored first, then the recursive equations run in block order, since each
// may use results before it, and the residuals come last. Returns 1 on failure.
int32_t BroydenRPNSolver::evaluate(const double* x, double* f) {
  // An error left by an earlier trial would otherwise stop both loops before their first step.
  threadErrorClear();
  for (int32_t k = 0; k < activeDense_; ++k) {
    valueOf(ordering_[static_cast<size_t>(active_[static_cast<size_t>(activeRecursive_ + k)])]) = x[k];
  }
  for (int32_t k = 0; k < activeRecursive_ && !threadErrorPending(); ++k) {
    const int32_t i = ordering_[static_cast<size_t>(active_[static_cast<size_t>(k)])];
    RPNequation& e = *equations_.at(i);
    double result = NA;
    if (solvesForVariable(i)) {
      bool residualNA = false;
      const bool ok = solveForVariable(i, valueOf(i), result, residualNA);
      // A missing residual is not reported as a failed inversion; it goes on to the NA handling
      // below.
      if (!ok && !threadErrorPending() && !residualNA) {
        reportInversionFailure(i);
        logLine("\tSwitching off minimum feedback ordering may help make the model solve", 1);
        return 1;
      }
    } else {
      result = e.evaluateAt(obs_);
      // Mode 1, set in startBlock, holds for the first evaluation only; later ones run in mode 0.
      e.setRandomMode(0);
    }
    valueOf(i) = result;
    if (isNA(result) && !threadErrorPending()) {
      // An NA does not end the loop by itself; it is remembered for startBlock and logged.
      missing_ = true;
      logNAGenerated(i, nullptr);
    }
  }
  for (int32_t k = 0; k < activeDense_ && !threadErrorPending(); ++k) {
    const int32_t i = ordering_[static_cast<size_t>(active_[static_cast<size_t>(activeRecursive_ + k)])];
    RPNequation* form = equations_.at(i)->residualForm();
    f[k] = form->evaluateAt(obs_);
    form->setRandomMode(0);
    if (isNA(f[k]) && !threadErrorPending()) {
      missing_ = true;
      logNAGenerated(i, nullptr);
    }
  }
  return threadErrorPending() ? 1 : 0;
}

int32_t BroydenRPNSolver::jacobian(const double* x, const double*, DblMatrix& out, int32_t* filled) {
  // Marks each dense variable as supplied, since the full reduced matrix is produced below.
  for (int32_t k = 0; k < activeDense_; ++k) filled[k] = 1;
  // The hybrid solver may ask at a point other than the one last evaluated
  // (after a rejected trial): the block's variables are brought to x first.
  scratch_.resize(static_cast<size_t>(activeDense_));
  if (evaluate(x, scratch_.data()) != 0) return 1;
  const bool analytic = usesAnalyticDerivatives();
  // Has to follow evaluate, because the derivatives read the variables that it has just set to x.
  if (analytic) jacobian_->evaluateEntriesWith(first_, last_, obs_, false, false, true);
  const int32_t* starts = jacobian_->rowStarts();
  const int32_t* cols = jacobian_->columnIndices();
  for (int32_t p : active_) {
    for (int32_t k = starts[p]; k < starts[p + 1]; ++k) {
      // Entries with a compiled derivative were computed above; the others are differenced through
      // the residual form.
      if (analytic && jacobian_->expressionAt(k) != nullptr) continue;
      jacobian_->values()[k] =
          residualDerivative(ordering_[static_cast<size_t>(p)], ordering_[static_cast<size_t>(cols[k])], false);
    }
  }
  // Errors raised while differencing are dropped here; a value that could not be computed is
  // caught as NA in the extracted matrix.
  threadErrorClear();
  const CsrMatrix j = extractActiveJacobian(*jacobian_, active_);
  if (j.hasNA()) return 1;
  DblMatrix work;
  // Reduces the system of all active equations to one in the activeDense_ feedback variables, the
  // only ones the hybrid solver knows.
  return reducedJacobian(out, j, activeDense_, work) != 0 ? 1 : 0;
}

// Returns 1 while there is more to do and 0 when the block is finished, whether solved or failed.
int32_t BroydenRPNSolver::iterate() {
  if (hybrid_ == nullptr) return 0;
  if (hybrid_->iterate()) return 1;
  // The last trial may have been rejected: leave the block at the solution.
  std::vector<double> f(static_cast<size_t>(activeDense_));
  const std::vector<double> x = hybrid_->x();
  const int32_t status = hybrid_->status();
  if (evaluate(x.data(), f.data()) != 0) return 0;
  // Raised only after evaluate, which clears the thread error on entry and would wipe it out.
  if (status == HybridSolver::kNoProgress) threadErrorSet(errorcode::kSolverStalled);
  return 0;
}

}  // namespace tamrix
