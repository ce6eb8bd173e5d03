// Newton's method on the residual forms of a simultaneous block.
#include <algorithm>
#include <cmath>
#include <string>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_solver.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/int_vector.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kSolveAttempts = 4;
// The largest finite double, used as the sum of squares of a trial step that failed, so that it
// compares as worse than an ordinary result.
constexpr double kLargest = 1.7976931348623157e308;

double dot(const std::vector<double>& a) {
  double s = 0.0;
  for (double v : a) s += v * v;
  return s;
}

}  // namespace

// ff_ holds the sum of squared residuals; the norm reported here is its square root.
double NewtonRPNSolver::objective() const { return std::sqrt(ff_); }

// Sets the block's range and readies its residual forms. With feedback ordering the dense part is
// the feedback equations alone, otherwise the whole block. Random mode 1 holds for the first
// evaluation of each form; evaluateResiduals sets it to 0 afterwards, so the trials of the line
// search run in mode 0.
void NewtonRPNSolver::beginBlock() {
  first_ = blockFirst();
  last_ = blockLast();
  dense_ = options_.minimumFeedbackOrdering != 0 ? blockFeedback() : last_ - first_ + 1;
  for (int32_t p = first_; p <= last_; ++p) {
    RPNequation& e = *equations_.at(ordering_[static_cast<size_t>(p)]);
    RPNequation* form = ensureResidualForm(e, equations_.compileContext());
    if (form == nullptr) return;
    form->setRandomMode(1);
    form->bindData(false);
  }
  if (usesAnalyticDerivatives()) {
    jacobian_->bindRows(first_, last_);
    jacobian_->evaluateEntriesWithout(first_, last_, obs_, true, false, true);
  }
}

// Fills f_ in the order of active_ and tells whether a residual came out NA. An NA that comes with
// a pending error is left to the error and not reported as missing data.
bool NewtonRPNSolver::evaluateResiduals() {
  bool sawNA = false;
  for (size_t k = 0; k < active_.size(); ++k) {
    const int32_t i = ordering_[static_cast<size_t>(active_[k])];
    RPNequation* form = equations_.at(i)->residualForm();
    f_[k] = form->evaluateAt(obs_);
    form->setRandomMode(0);
    if (isNA(f_[k]) && !threadErrorPending()) {
      sawNA = true;
      logNAGenerated(i, nullptr);
    }
  }
  return sawNA;
}

int32_t NewtonRPNSolver::startBlock() {
  if (threadErrorPending() || pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return 0;
  beginBlock();
  if (threadErrorPending()) return 0;
  active_.clear();
  activeDense_ = 0;
  const int32_t* starts = jacobian_->rowStarts();
  for (int32_t p = first_; p <= last_; ++p) {
    const int32_t i = ordering_[static_cast<size_t>(p)];
    if (excluded(i)) continue;
    active_.push_back(p);
    // The feedback equations sit at the end of the block: with last_ 9 and dense_ 2, positions 8
    // and 9 count. Excluded ones were skipped above, so activeDense_ can be smaller than dense_.
    if (p >= last_ - dense_ + 1) ++activeDense_;
    RPNequation& e = *equations_.at(i);
    bool checked = false;
    (void)chooseEvaluationMode(e, checked);
    RPNequation* form = e.residualForm();
    form->setEvaluationMode(checked);
    for (int32_t k = starts[p]; k < starts[p + 1]; ++k) {
      // A derivative reads the same observations as its residual form, so it takes the same
      // evaluation mode.
      if (RPNequation* d = jacobian_->expressionAt(k)) d->setEvaluationMode(checked);
    }
    form->setRandomMode(1);
  }
  const size_t n = active_.size();
  x_.assign(n, 0.0);
  f_.assign(n, 0.0);
  dx_.assign(n, 0.0);
  x0_.assign(n, 0.0);
  for (size_t k = 0; k < n; ++k) x_[k] = startingValue(ordering_[static_cast<size_t>(active_[k])]);
  if (evaluateResiduals()) {
    missing_ = true;
    if (options_.stopOnMissingData != 0) {
      threadErrorSet(errorcode::kMissingData);
    } else {
      // When missing data does not stop the solve, the block's active variables become NA and the
      // solve goes on.
      for (int32_t p : active_) valueOf(ordering_[static_cast<size_t>(p)]) = NA;
    }
  }
  ff_ = dot(f_);
  // The analytic entries are evaluated in three stages with different selections: in beginBlock,
  // here after the first residuals, and at the start of each iterate.
  if (usesAnalyticDerivatives()) jacobian_->evaluateEntriesWithButNot(first_, last_, obs_, true, false, false,
                                                                       false, false, true);
  stall_ = 0;
  sparseMessageLogged_ = false;
  return threadErrorPending() ? 0 : 1;
}

int32_t NewtonRPNSolver::iterate() {
  const bool analytic = usesAnalyticDerivatives();
  if (analytic) jacobian_->evaluateEntriesWith(first_, last_, obs_, false, false, true);
  const int32_t* starts = jacobian_->rowStarts();
  const int32_t* cols = jacobian_->columnIndices();
  for (int32_t p : active_) {
    for (int32_t k = starts[p]; k < starts[p + 1]; ++k) {
      // Entries without an analytic expression are filled by residualDerivative, so one Jacobian
      // can mix both kinds.
      if (analytic && jacobian_->expressionAt(k) != nullptr) continue;
      jacobian_->values()[k] = residualDerivative(ordering_[static_cast<size_t>(p)],
                                                  ordering_[static_cast<size_t>(cols[k])], true);
    }
  }
  const CsrMatrix j = extractActiveJacobian(*jacobian_, active_);
  if (j.hasNA() || threadErrorPending()) {
    threadErrorSet(errorcode::kJacobianUnavailable);
    return 0;
  }

  const int32_t n = static_cast<int32_t>(active_.size());
  int32_t dense = activeDense_;
  int32_t result = -1;
  for (int32_t attempt = 0; attempt < kSolveAttempts; ++attempt) {
    // The solve returns its solution in dx_, so the right-hand side is loaded again for each
    // attempt.
    dx_ = f_;
    DblMatrix work;
    IntVector pivots;
    result = solveSparseBlockSystem(dx_, j, dense, work, pivots);
    if (result == 0) break;
    // A result from 1 to n - dense names an equation in the sparse part. The next attempt treats
    // the whole system as dense; n - dense is then 0, so this branch cannot be taken twice.
    if (result >= 1 && result <= n - dense) {
      if (traceLevel_ >= 2 && !sparseMessageLogged_) {
        const int32_t i = ordering_[static_cast<size_t>(active_[static_cast<size_t>(result - 1)])];
        logLine(vstring(("\t" + std::string(observationLabel().view()) + "   Unable to use sparse solver: Equation " +
                         std::to_string(i + 1) + " is invariant to " + std::string(model_.variableName(i).view()))
                            .c_str()),
                2);
        sparseMessageLogged_ = true;
      }
      dense = n;
      continue;
    }
    break;
  }
  if (result != 0) {
    threadErrorClear();
    threadErrorSet(errorcode::kSingularJacobian);
    return 0;
  }

  double v = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    dx_[static_cast<size_t>(k)] = -dx_[static_cast<size_t>(k)];
    // The step is measured relative to the variable, with 0.01 as the smallest divisor: x of 0.001
    // and a step of 0.0005 give 0.05, not 0.5.
    v = std::max(v, std::fabs(dx_[static_cast<size_t>(k)]) / std::max(std::fabs(x_[static_cast<size_t>(k)]), 0.01));
  }
  largestStep_ = v;
  x0_ = x_;

  double s = 1.0;
  // The step fraction at which the largest relative change equals the tolerance. With tolerance
  // 1e-8 and v 0.01 it is 1e-6, so halving from 1 allows 20 trials.
  const double d = v > 0.0 ? options_.tolerance / v : 0.0;
  double sum = ff_;
  bool errorAtTrial = false;
  if (ff_ != 0.0 && !isNA(ff_)) {
    while (s >= d) {
      if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return 0;
      // Drops the error of the previous trial, which would otherwise make this one count as failed
      // too.
      threadErrorClear();
      for (int32_t k = 0; k < n; ++k) {
        x_[static_cast<size_t>(k)] = x0_[static_cast<size_t>(k)] + s * dx_[static_cast<size_t>(k)];
        valueOf(ordering_[static_cast<size_t>(active_[static_cast<size_t>(k)])]) = x_[static_cast<size_t>(k)];
      }
      (void)evaluateResiduals();
      errorAtTrial = threadErrorPending();
      sum = errorAtTrial ? kLargest : dot(f_);
      if (!errorAtTrial && !isNA(sum) && sum <= ff_) break;
      // A trial whose residuals are NA fails like one that raised an
      // error: the step is halved again rather than kept.
      if (isNA(sum)) sum = kLargest;
      s /= 2.0;
    }
  } else {
    for (int32_t k = 0; k < n; ++k) x_[static_cast<size_t>(k)] = x0_[static_cast<size_t>(k)];
  }

  const bool pending = threadErrorPending();
  // The share by which the sum of squares fell: from 4 to 1 gives 0.75. Below 0.001, or after a
  // failed trial, the iteration counts towards the stall limit of ten in a row.
  const double g = pending ? -1.0 : (ff_ > 0.0 ? 1.0 - sum / ff_ : 1.0);
  if (pending || g < 0.001) {
    ++stall_;
  } else {
    stall_ = 0;
  }
  // A full step with an unchanged sum merely adds to the count, but a shortened step that gained
  // nothing or fell below the threshold stalls at once.
  if (!pending && (stall_ >= 10 || (s != 1.0 && (s < d || sum == ff_))))
    threadErrorSet(errorcode::kSolverStalled);
  // Every trial failed: the step has shrunk below the threshold.
  if (pending && s < d) {
    threadErrorClear();
    threadErrorSet(errorcode::kSolverStalled);
  }
  ff_ = sum;
  // 1 asks for another iteration. 0 means a small enough step, zero residuals or an error, so the
  // caller has to look at the pending error to tell them apart.
  return (!threadErrorPending() && v > options_.tolerance && sum != 0.0) ? 1 : 0;
}

}  // namespace tamrix
