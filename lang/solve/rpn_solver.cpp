/*
 * Solves a model one observation at a time, block by block in the order of the block analysis.
 * solveObservation has prepare run once, seeds the starting values, and then sweeps a recursive
 * block once or calls the derived solver's startBlock and iterate until iterate returns 0 or the
 * iteration limit is passed. Values live in the model's series at obs_, where the equations read
 * them; without interactions they collect in solved_ and are written back at the end. The block
 * number, the missing-data mark and the lag and lead limits are shared state, set anew for each
 * block.
 */
#include "lang/solve/rpn_solver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/series/series.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_scalar_function.h"
#include "output/table/dense_table.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/optimization/scalar_root.h"

namespace tamrix {
namespace {

constexpr double kHugeStart = 1e20;

// A start beyond 1e20 in size is replaced just like a missing one; 1e20 itself still passes.
bool unusableStart(double x) { return isNA(x) || std::fabs(x) > kHugeStart; }

vstring text(const std::string& s) { return vstring(s.c_str()); }

std::string str(const vstring& v) { return std::string(v.view()); }

}  // namespace

RPNsolver::RPNsolver(ModelSolveSource& model)
    : model_(model), equations_(model.equations()), options_(model.solverSettings()) {}

RPNsolver::~RPNsolver() = default;

// A reference into the series itself: writing through it changes what the equations read next. It
// needs prepare to have filled variables_ and obs_ to be set.
double& RPNsolver::valueOf(int32_t i) const { return variables_[static_cast<size_t>(i)]->elements()[obs_]; }

bool RPNsolver::prepare() {
  // The mark is set only at the very end, so a preparation that failed is run again in full by the
  // next call.
  if (prepared_) return true;
  if (threadErrorPending() || !model_.ensureBlockAnalysis()) return false;
  ModelBlockAnalysis& a = model_.blockAnalysis();
  ordering_ = a.ordering;
  blockCount_ = a.blockCount;
  blockStarts_ = a.blockStarts;
  feedbackCounts_ = a.feedbackCounts;
  // Borrowed: the block analysis keeps ownership of the Jacobian.
  jacobian_ = a.jacobian.get();
  variables_.resize(static_cast<size_t>(equations_.count()));
  for (int32_t i = 0; i < equations_.count(); ++i) {
    variables_[static_cast<size_t>(i)] = model_.variableSeries(i);
    if (variables_[static_cast<size_t>(i)] == nullptr) {
      threadErrorSet(errorcode::kNoDependent);
      return false;
    }
  }
  // Marks the equations that cannot simply be evaluated because they read their own variable at
  // lag 0. "Y = 0.5*Y + X" is marked, "Y = 0.5*Y(-1) + X" is not. Being in the series list is not
  // enough, as the dependent can stand there as the target; the code must also load it.
  solveFor_.assign(variables_.size(), 0);
  for (int32_t i = 0; i < equations_.count(); ++i) {
    const RPNequation& e = *equations_.at(i);
    bool reads = (e.flags() & kSolveForVariable) != 0;
    const RPNSeriesList& members = e.seriesList();
    for (int32_t k = 0; k < members.count() && !reads; ++k) {
      const RPNSeriesMember& m = members.memberAt(k);
      if (m.object == variables_[static_cast<size_t>(i)] && m.lag == 0) {
        reads = e.findSeriesLoad(k, rpn::kCodeHeaderWords) > 0;
      }
    }
    solveFor_[static_cast<size_t>(i)] = reads ? 1 : 0;
  }
  if (sampleLast_ < 0) sampleLast_ = model_.lastDataObservation();
  if (options_.interactions != 0 && usesAnalyticDerivatives() && !model_.analyticJacobianBuilt()) {
    logLine("Parsing Analytic Jacobian:", 1);
    if (!model_.buildAnalyticJacobian()) return false;
    const int32_t kept = jacobian_->keptCount();
    const int32_t discarded = jacobian_->nonzeros() - kept;
    logLine(text(std::to_string(kept) + " derivatives kept, " + std::to_string(discarded) + " derivatives discarded"),
            1);
    logLine("", 1);
  }
  if (options_.interactions == 0) solved_.assign(static_cast<size_t>(equations_.count()), NA);
  prepared_ = true;
  return true;
}

vstring RPNsolver::observationLabel() { return model_.observationLabel(obs_); }

void RPNsolver::logLine(const vstring& line, int32_t level) {
  if (traceLevel_ < level) return;
  if (model_.isModel()) {
    (void)model_.addLogLine(line);
    return;
  }
  ThreadErrorScope keep;
  (void)model_.addLogLine(line);
}

void RPNsolver::logNAGenerated(int32_t i, const vstring* message) {
  if (traceLevel_ <= 0) return;
  std::string line = "\t" + str(observationLabel()) + "   NA generated for " + str(model_.variableName(i));
  if (message != nullptr) line += " - " + str(*message);
  logLine(text(line), 1);
}

// The log line depends on the trace level, the error does not. The equation number shown counts
// from 1.
void RPNsolver::reportInversionFailure(int32_t i) {
  if (traceLevel_ > 0) {
    logLine(text("\t" + str(observationLabel()) + "   Unable to solve for " + str(model_.variableName(i)) +
                 " using equation " + std::to_string(i + 1)),
            1);
  }
  threadErrorSet(errorcode::kNoConvergence);
}

// Sets the checked mode for an equation whose lags or leads leave the data, and returns whether a
// lag did; leads show only in checked. Tested lags and leads are remembered, so later equations of
// the block often need no test. At observation 3 a lag of -5 fails (3 - 5 < 0) and is kept in
// lagFailing_, so -6 fails at once; if -2 passes, -1 passes untested. The memory holds for one
// observation only.
bool RPNsolver::chooseEvaluationMode(RPNequation& e, bool& checked) {
  int32_t minLag = 0;
  int32_t maxLead = 0;
  e.lagRange(minLag, maxLead);
  bool outsideByLag = false;
  checked = false;
  if (minLag < 0) {
    if (lagFailing_ < 0 && minLag <= lagFailing_) {
      outsideByLag = true;
    } else if (minLag < lagInside_) {
      if (obs_ + minLag < 0 || !e.observationInRange(obs_, minLag)) {
        // Keeps the shortest lag known to fail: after -5, a failing -4 gives max(-5, -4) = -4.
        lagFailing_ = lagFailing_ < 0 ? std::max(lagFailing_, minLag) : minLag;
        outsideByLag = true;
      } else {
        lagInside_ = minLag;
      }
    }
  }
  if (maxLead > 0) {
    const int32_t lastData = model_.lastDataObservation();
    if (leadFailing_ > 0 && maxLead >= leadFailing_) {
      checked = true;
    } else if (maxLead > leadInside_) {
      // With the last data at 99, a lead of 3 from observation 98 reaches 101, so the lead fails
      // and the checked mode is used.
      if (obs_ + maxLead > lastData) {
        leadFailing_ = leadFailing_ > 0 ? std::min(leadFailing_, maxLead) : maxLead;
        checked = true;
      } else {
        leadInside_ = maxLead;
      }
    }
  }
  checked = checked || outsideByLag;
  e.setEvaluationMode(checked);
  return outsideByLag;
}

bool RPNsolver::solveForVariable(int32_t i, double start, double& result, bool& residualNA) {
  RPNequation& e = *equations_.at(i);
  // No derivative equation is passed, so the function reports that it has none.
  RPNScalarFunction fn(e, variable(i)->elements(), nullptr, obs_, true);
  residualNA = false;
  if (!fn.valid()) {
    result = NA;
    return false;
  }
  ScalarNewtonSolver solver;
  solver.attach(&fn);
  const bool ok = solver.solve(start);
  result = solver.root();
  // Lets the caller tell missing data from a search that did not converge.
  residualNA = isNA(solver.value());
  // The root goes into the series even when the search failed; a caller that wants the old value
  // must restore it.
  valueOf(i) = result;
  return ok;
}

// The column is named by an equation number too: the derivative is taken by that equation's
// dependent variable at lag 0. NA when the row's residual form cannot be had.
double RPNsolver::residualDerivative(int32_t rowEquation, int32_t columnEquation, bool extrapolate) {
  RPNequation* form = ensureResidualForm(*equations_.at(rowEquation), equations_.compileContext());
  if (form == nullptr) return NA;
  constexpr double kEps = 2.220446049250313e-16;
  const RPNDataReference ref{variable(columnEquation), 0};
  // The two steps are the cube root and the square root of the machine epsilon, about 6.1e-6 and
  // 1.5e-8.
  const double d = form->dataDerivative(ref, obs_, std::cbrt(kEps), std::sqrt(kEps), !extrapolate);
  form->setRandomMode(0);
  return d;
}

void RPNsolver::fillStartingValues() {
  for (int32_t i = 0; i < equations_.count(); ++i) {
    double* v = variable(i)->elements();
    const double cur = v[obs_];
    // The first observation has no predecessor, so its own value stands in.
    const double prev = obs_ > 0 ? v[obs_ - 1] : cur;
    double start = cur;
    if (options_.interactions != 0 && !excluded(i)) {
      // The preferred value is tried first, then the other one, then the default. Starting from
      // current values with a missing current and a previous value of 4 gives 4. An excluded
      // variable, or a solve without interactions, keeps the current value.
      start = options_.startFromCurrentValues != 0 ? cur : prev;
      if (unusableStart(start)) start = options_.startFromCurrentValues != 0 ? prev : cur;
      if (unusableStart(start)) start = defaultStartValue();
    }
    v[obs_] = start;
    const int32_t leads = model_.leadCount(i);
    const int32_t lastData = model_.lastDataObservation();
    // Only missing leads are filled. At observation 10 with 3 leads, a sample ending at 11 and
    // data ending at 12, observation 11 is filled, 12 only with the option, and 13 is not touched.
    for (int32_t j = 1; j <= leads && obs_ + j <= lastData; ++j) {
      if (isNA(v[obs_ + j]) && (obs_ + j <= sampleLast_ || options_.fillLeadsBeyondSample != 0)) v[obs_ + j] = start;
    }
  }
}

// Replaces a value still missing when its equation's turn comes, and stores the replacement in the
// series: the previous observation's value, or 1e-5 when that is missing, beyond 1e20 or before
// the data. An excluded variable stays missing.
double RPNsolver::startingValue(int32_t i) {
  double& v = valueOf(i);
  if (!isNA(v)) return v;
  if (excluded(i)) return v;
  const double prev = obs_ > 0 ? variable(i)->elements()[obs_ - 1] : NA;
  v = unusableStart(prev) ? 1e-5 : prev;
  return v;
}

void RPNsolver::solveRecursiveBlock() {
  for (int32_t p = blockFirst(); p <= blockLast() && !threadErrorPending(); ++p) {
    const int32_t i = ordering_[static_cast<size_t>(p)];
    RPNequation& e = *equations_.at(i);
    e.bindData(false);
    // An excluded equation keeps this current value as its result, so the store at the end of the
    // loop changes nothing for it.
    double result = valueOf(i);
    bool resultNA = false;
    bool outsideByLag = false;
    if (!excluded(i)) {
      bool checked = false;
      outsideByLag = chooseEvaluationMode(e, checked);
      e.setRandomMode(1);
      if (options_.interactions != 0 && solvesForVariable(i)) {
        const double start = startingValue(i);
        bool residualNA = false;
        const bool ok = solveForVariable(i, start, result, residualNA);
        resultNA = residualNA;
        // A missing residual is handled below as missing data, not as a failed inversion.
        if (!ok && !threadErrorPending() && !residualNA) reportInversionFailure(i);
      } else {
        result = e.evaluateAt(obs_);
        resultNA = isNA(result);
      }
      if (resultNA && !threadErrorPending()) {
        // Missing values that come from lags before the data are marked apart: they do not set
        // missing_, and so neither missingSeen_.
        if (outsideByLag) {
          missingFromLags_ = true;
        } else {
          missing_ = true;
        }
        if (options_.stopOnMissingData != 0) threadErrorSet(errorcode::kMissingData);
        logNAGenerated(i, nullptr);
      }
      if (threadErrorPending() && currentThreadErrorCode() != errorcode::kMissingData &&
          currentThreadErrorCode() != errorcode::kNoConvergence) {
        appendThreadErrorQuoted(vstring(std::string(e.text().view()).c_str()));
      }
    }
    if (options_.interactions != 0) {
      // Stored at once, so later equations of the block read the new value. In the other branch
      // the series stays unchanged and every equation reads the old values.
      valueOf(i) = result;
    } else {
      solved_[static_cast<size_t>(i)] = result;
    }
  }
}

void RPNsolver::reportBlock(bool passedLimit) {
  if (traceLevel_ <= 0 || !model_.isModel() || traceLevel_ < 2) return;
  const bool simultaneous = blockFeedback() > 0 && options_.interactions != 0;
  std::string status;
  if (!simultaneous) {
    if (threadErrorPending()) {
      status = "Not solved";
    } else {
      status = options_.interactions != 0 ? "Solved (recursive block)" : "Solved (no interactions)";
    }
  } else if (missing_) {
    status = "Unable to solve due to missing data";
  } else {
    status = (converged_ && !threadErrorPending() && !passedLimit) ? "Convergence" : "No convergence";
    status += " after " + std::to_string(iteration_) + " iterations";
  }
  std::string part;
  if (blockCount_ > 1) {
    part = "Block " + std::to_string(block_ + 1) + " - " + std::to_string(blockLast() - blockFirst() + 1) +
           " eqns    \t";
  }
  logLine(text("\t" + str(observationLabel()) + "  \t" + part + " " + status), 2);
}

void RPNsolver::setupTraceTable() {
  if (!prepare()) return;
  DenseTable* table = model_.traceTable();
  if (table == nullptr) return;
  tracedEquations_.clear();
  tracedPerBlock_.assign(static_cast<size_t>(blockCount_), 0);
  tracedBlockStart_.assign(static_cast<size_t>(blockCount_), 0);
  for (int32_t b = 0; b < blockCount_; ++b) {
    // Traced equations lie block after block in one list; this start and the count per block pick
    // out a block's share.
    tracedBlockStart_[static_cast<size_t>(b)] = static_cast<int32_t>(tracedEquations_.size());
    for (int32_t p = blockStarts_[static_cast<size_t>(b)]; p < blockStarts_[static_cast<size_t>(b) + 1]; ++p) {
      const int32_t i = ordering_[static_cast<size_t>(p)];
      if (!model_.isTraced(i)) continue;
      tracedEquations_.push_back(i);
      ++tracedPerBlock_[static_cast<size_t>(b)];
    }
  }
  if (tracedEquations_.empty()) {
    (void)table->resize(4, 1);
    table->setTextChars(0, 0, "Most recent solve had no traced variables");
    trace_ = nullptr;
    return;
  }
  (void)table->resize(1, 1);
  table->setTextChars(0, 0, "");
  (void)table->resize(static_cast<int32_t>(tracedEquations_.size()) + 4, 50);
  int32_t c = 0;
  table->setTextChars(c++, 0, "Date");
  if (blockCount_ > 1) table->setTextChars(c++, 0, "Block");
  table->setTextChars(c++, 0, "Iteration");
  table->setTextChars(c++, 0, "Objective");
  // 4 with several blocks (date, block, iteration, objective), 3 with a single one, which has no
  // block column.
  leadingColumns_ = c;
  for (int32_t i : tracedEquations_) table->setTextFrom(c++, 0, model_.variableName(i));
  // Set last; while trace_ is null addTraceRow does nothing.
  trace_ = table;
  traceRow_ = 1;
  // -1 matches no observation or block, so the first row gets its labels.
  traceObs_ = -1;
  traceBlock_ = -1;
}

void RPNsolver::addTraceRow() {
  if (trace_ == nullptr || tracedPerBlock_[static_cast<size_t>(block_)] == 0) return;
  if (traceRow_ >= trace_->rows()) (void)trace_->resize(trace_->columns(), trace_->rows() + 50);
  const int32_t r = traceRow_++;
  const bool multi = blockCount_ > 1;
  const int32_t iterationColumn = multi ? 2 : 1;
  trace_->setNumberWidthSpec(iterationColumn, r, iteration_, 0);
  // Date and block are written only in the row where they change, not at each iteration.
  if (obs_ != traceObs_ || block_ != traceBlock_) {
    if (multi) trace_->setNumberWidthSpec(1, r, block_ + 1, 0);
    if (obs_ != traceObs_) trace_->setTextFrom(0, r, observationLabel());
  }
  traceObs_ = obs_;
  traceBlock_ = block_;
  if (blockFeedback() > 0 && options_.interactions != 0) {
    const double value = objective();
    if (!isNA(value)) trace_->setNumberWidthSpec(iterationColumn + 1, r, value, 0);
  }
  const int32_t first = tracedBlockStart_[static_cast<size_t>(block_)];
  for (int32_t k = 0; k < tracedPerBlock_[static_cast<size_t>(block_)]; ++k) {
    const int32_t i = tracedEquations_[static_cast<size_t>(first + k)];
    // Without interactions the series still hold the old values, so the new ones come from
    // solved_.
    const double value = options_.interactions != 0 ? valueOf(i) : solved_[static_cast<size_t>(i)];
    // Each block writes only its own columns. With 4 leading columns and 2 traced variables in the
    // first block, the second block starts at column 4 + 2 = 6.
    trace_->setNumberWidthSpec(leadingColumns_ + first + k, r, value, 0);
  }
}

void RPNsolver::solveObservation(int32_t t, bool fillStart, int32_t traceLevel) {
  if (!prepare()) return;
  obs_ = t;
  traceLevel_ = traceLevel;
  if (fillStart) fillStartingValues();
  bool anyMissing = false;
  for (int32_t b = 0; b < blockCount_ && !threadErrorPending(); ++b) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) break;
    block_ = b;
    missing_ = false;
    // The remembered lags and leads were tested against another observation or block, so they
    // start again from none.
    lagInside_ = lagFailing_ = leadInside_ = leadFailing_ = 0;
    bool passedLimit = false;
    if (blockFeedback() > 0 && options_.interactions != 0) {
      iteration_ = 0;
      const int32_t needed = startBlock();
      // This row, iteration 0, shows the values the iterations start from.
      if (traceLevel_ > 0) addTraceRow();
      if (threadErrorPending()) break;
      if (needed == 1 && !missing_) {
        for (;;) {
          // Tested before counting: with a limit of 5, iterate runs at most five times, and the
          // limit counts as passed only if the fifth call still asks for more.
          if (iteration_ + 1 > options_.maxIterations) {
            passedLimit = true;
            break;
          }
          ++iteration_;
          const int32_t again = iterate();
          if (traceLevel_ > 0) addTraceRow();
          if (again == 0) break;
          if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) break;
        }
      }
      if (passedLimit) {
        iteration_ = options_.maxIterations;
        converged_ = false;
      } else {
        // iterate returns 0 for convergence and for failure alike, so the error state and missing_
        // decide which it was.
        converged_ = !threadErrorPending() && !missing_;
      }
    } else {
      iteration_ = 1;
      solveRecursiveBlock();
      converged_ = true;
      if (traceLevel_ > 0) addTraceRow();
    }
    reportBlock(passedLimit);
    if (passedLimit && !threadErrorPending()) threadErrorSet(errorcode::kNoConvergence);
    anyMissing = anyMissing || missing_;
    if (threadErrorPending()) break;
  }
  // Adds up over the observations solved, while missing_ covers one block.
  missingSeen_ = missingSeen_ || anyMissing;
  // The write-back waits until all blocks are done, so that no equation sees another's new value.
  // After an error it is skipped and the series keep their old values.
  if (!threadErrorPending() && options_.interactions == 0) {
    for (int32_t i = 0; i < equations_.count(); ++i) {
      equations_.at(i)->bindData(false);
      valueOf(i) = solved_[static_cast<size_t>(i)];
    }
  }
}

std::unique_ptr<RPNsolver> createModelSolver(int32_t type, ModelSolveSource& model) {
  switch (type) {
    case 0:
      return std::make_unique<GSRPNSolver>(model);
    case 1:
      return std::make_unique<NewtonRPNSolver>(model);
    case 2:
      return std::make_unique<BroydenRPNSolver>(model);
    default:
      // An unknown type gives null with an error pending, so the caller has to test the result.
      threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("Unknown solver type"));
      return nullptr;
  }
}

// Gauss-Seidel.

void GSRPNSolver::beginBlock() {
  if (options_.minimumFeedbackOrdering != 0) {
    order_ = ordering_;
  } else {
    // Ascending equation numbers inside each block, sorted once and kept. A block ordered 4, 2, 7
    // becomes 2, 4, 7; the blocks keep their bounds and sequence.
    if (naturalOrder_.empty()) {
      naturalOrder_ = ordering_;
      for (int32_t b = 0; b < blockCount_; ++b) {
        std::sort(naturalOrder_.begin() + blockStarts_[static_cast<size_t>(b)],
                  naturalOrder_.begin() + blockStarts_[static_cast<size_t>(b) + 1]);
      }
    }
    order_ = naturalOrder_;
  }
  first_ = blockFirst();
  last_ = blockLast();
  feedback_ = blockFeedback();
  for (int32_t p = first_; p <= last_; ++p) equations_.at(order_[static_cast<size_t>(p)])->bindData(false);
}

int32_t GSRPNSolver::startBlock() {
  beginBlock();
  active_.clear();
  activeFeedback_ = 0;
  for (int32_t p = first_; p <= last_; ++p) {
    const int32_t i = order_[static_cast<size_t>(p)];
    if (excluded(i)) continue;
    // active_ holds positions in order_, not equation numbers. Excluded equations are left out, so
    // they are neither evaluated nor changed in the sweeps.
    active_.push_back(p);
    if (p >= last_ - feedback_ + 1) ++activeFeedback_;
    bool checked = false;
    RPNequation& e = *equations_.at(i);
    (void)chooseEvaluationMode(e, checked);
    e.setRandomMode(1);
  }
  previous_.assign(active_.size(), 0.0);
  for (int32_t p : active_) (void)startingValue(order_[static_cast<size_t>(p)]);
  // With no sweep done yet there is no objective, so the row of iteration 0 leaves that cell
  // empty.
  sumSquares_ = NA;
  return 1;
}

int32_t GSRPNSolver::iterate() {
  // The weight of the new value starts at 0.25 and goes to 1 in the second sweep. After that it is
  // cut by a tenth, to no less than 0.6, when the largest change grew, and otherwise closes 95% of
  // its gap to 1: 1 falls to 0.9, and 0.6 rises to 0.98.
  if (iteration_ == 1) {
    factor_ = 0.25;
  } else if (iteration_ == 2) {
    factor_ = 1.0;
  } else if (largestBefore_ < largest_) {
    factor_ = std::max(0.9 * factor_, 0.6);
  } else {
    factor_ = factor_ + 0.95 * (1.0 - factor_);
  }
  // Saved before the reset, so that the next sweep can compare the last two largest changes.
  largestBefore_ = largest_;
  largest_ = 0.0;
  sumSquares_ = 0.0;
  bool sawNA = false;
  bool loggedError = false;
  for (size_t k = 0; k < active_.size(); ++k) {
    const int32_t i = order_[static_cast<size_t>(active_[k])];
    RPNequation& e = *equations_.at(i);
    double& v = valueOf(i);
    const double x = v;
    const bool errorBefore = threadErrorPending();
    double y = NA;
    if (!errorBefore && solvesForVariable(i) && e.targetKind() == kTargetNone) {
      // A residual form (a left side without inverse) gives the variable
      // through a root search, not a value.
      bool residualNA = false;
      const bool ok = solveForVariable(i, x, y, residualNA);
      // The root search left its root in the series; the old value is put back because the damped
      // step below starts from x.
      v = x;
      if (!ok && !threadErrorPending() && !residualNA) {
        reportInversionFailure(i);
        return 0;
      }
      if (residualNA) y = NA;
    } else if (!errorBefore) {
      y = e.evaluateAt(obs_);
    }
    // After the first evaluation the recorded random numbers are replayed. Fresh draws in each
    // sweep would move the solution the sweeps are closing in on.
    e.setRandomMode(0);
    if (threadErrorPending()) {
      if (!loggedError && traceLevel_ > 0) {
        const vstring message = formatThreadErrorMessage(false);
        logNAGenerated(i, &message);
      }
      // The remaining equations are passed over without being evaluated while the error is
      // pending, and only the first one is logged.
      loggedError = true;
      continue;
    }
    if (isNA(y)) {
      logNAGenerated(i, nullptr);
      previous_[k] = x;
      // The missing value goes into the series, so equations later in this sweep that read it may
      // turn missing too, and each is logged.
      v = y;
      sawNA = true;
      continue;
    }
    // The change relative to the old value, whose size counts as at least 0.01 so that a value
    // near zero does not blow it up: 200 to 199 gives 0.005, 0 to 0.001 gives -0.1. It measures
    // the full step, so damping cannot pass for convergence.
    const double r = (x - y) / std::max(std::fabs(x), 0.01);
    sumSquares_ += r * r;
    largest_ = std::max(largest_, std::fabs(r));
    previous_[k] = x;
    // Written at once, so the next equations of the same sweep use it. With x = 10, y = 14 and a
    // factor of 0.25 the new value is 11.
    v = (1.0 - factor_) * x + factor_ * y;
  }
  if (sawNA) {
    missing_ = true;
    if (options_.stopOnMissingData != 0) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kMissingData);
    } else {
      // All active variables of the block become missing, so that no half-iterated values stay
      // behind.
      for (int32_t p : active_) valueOf(order_[static_cast<size_t>(p)]) = NA;
    }
  }
  if (threadErrorPending() || sawNA) return 0;
  return largest_ > options_.tolerance ? 1 : 0;
}

// The root of the summed squared relative changes of the last sweep: changes of 0.3 and 0.4 give
// 0.5.
double GSRPNSolver::objective() const { return isNA(sumSquares_) ? NA : std::sqrt(sumSquares_); }

}  // namespace tamrix
