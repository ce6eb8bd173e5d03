/*
 * Finds the values of an exogenous control series that make a model's solved target meet a
 * trajectory series, one observation after another. controlDialog collects the names and sample
 * and hands them to controlSearch, which checks them, binds the control's series for the active
 * scenario, builds a solver, measures the lag between control and target, and then searches. The
 * control series is the shared state: a trial value is written into it, the solver solves again,
 * and the objective reads the target's working series. Failures travel as the pending thread
 * error, so trial solves that are allowed to fail must clear it before the next step.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/line_searcher.h"
#include "lang/solve/rpn_solver.h"
#include "model/model_dialogs.h"
#include "model/model.h"
#include "model/model_solve_run.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// The error numbers controlTargetIndex raises, with the offending variable's name as the text.
constexpr int32_t kControlEndogenous = 847;
constexpr int32_t kTargetExogenous = 848;

// Observation indexes start at zero, so without a current page index 0 is shown as "1".
std::string dateText(int32_t t) {
  const Page* page = currentPage();
  return page != nullptr ? std::string(page->structure().obsLabel(t, false).view()) : std::to_string(t + 1);
}

// Programs and runs without a user to answer do not show the questions.
bool quietMode() {
  // One of the three is enough. In quiet mode the lag question counts as answered with OK, and the
  // closing message of an incomplete search is replaced by an error when nothing was computed.
  const CommandProcessorState& s = commandProcessorState();
  return s.quiet || s.programRunning || !ui::canAskUser();
}

// Solves the model at one observation after another; false with the
// solver's error pending.
bool solveRange(RPNsolver& solver, const sample& s, int32_t from, int32_t to) {
  // Runs in ascending order so that a later observation can read what an earlier one has just
  // solved. A negative start is raised to 0, and a range with no included observation counts as
  // solved.
  for (int32_t t = std::max(from, 0); t <= to; ++t) {
    if (!s.isIncluded(t)) continue;
    solver.solveObservation(t, true, 0);
    if (threadErrorPending()) return false;
  }
  return true;
}

// The objective of the search: how far the target's solution misses the
// trajectory at t when the control at t - lag takes the value it holds.
class ModelSearcher final : public LineSearcher {
 public:
  // Keeps references only, so the solver, sample and series must live as long as objective is
  // called. controlSearch therefore makes its last call before it resets the solver and releases
  // the samples.
  ModelSearcher(RPNsolver& solver, const sample& s, series& control, series& target, const series& trajectory,
                int32_t lag)
      : solver_(solver), sample_(s), control_(control), target_(target), trajectory_(trajectory), lag_(lag) {}

  double objective(int32_t t) override {
    // Solves from t - lag and not just t, because the control's change may reach the target
    // through the observations between. With lag 2 and t = 12 it solves 10, 11 and 12. A solver
    // error comes back as NA and stays pending for the caller to clear.
    if (!solveRange(solver_, sample_, t - lag_, t)) return NA;
    const double y = target_.valueAt(t);
    const double tau = trajectory_.valueAt(t);
    if (isNA(y) || isNA(tau)) return NA;
    const auto now = std::chrono::steady_clock::now();
    // One search calls this many times, so the status line is refreshed at most twice a second.
    if (now - lastLine_ >= std::chrono::milliseconds(500)) {
      lastLine_ = now;
      ui::setStatusText(dateText(t) + "  Control = " + numberText(control_.valueAt(t - lag_)) +
                        "  Target = " + numberText(y) + "  Trajectory = " + numberText(tau));
    }
    // Positive while the target is below the trajectory: a trajectory of 100 and a solved target
    // of 97 give 3. The search looks for the control value where this is zero.
    return tau - y;
  }

 private:
  RPNsolver& solver_;
  const sample& sample_;
  series& control_;
  series& target_;
  const series& trajectory_;
  int32_t lag_;
  std::chrono::steady_clock::time_point lastLine_{};
};

// A trial value for the control at m: NA is replaced by the value before,
// then by 0.01.
double trialValue(const series& x, int32_t m) {
  double v = x.valueAt(m);
  if (isNA(v) && m > 0) v = x.valueAt(m - 1);
  return isNA(v) ? 0.01 : v;
}

// How many periods after it the control first moves the target; -1 when
// no test shows an effect.
int32_t detectLag(RPNsolver& solver, const sample& s, series& x, series& y) {
  const int32_t first = s.firstObservation();
  const int32_t last = s.lastObservation();
  // The base observation b is the first included one that solves without error and gives the
  // target a value. Each trial puts the control's own value back, so probing leaves the series
  // unchanged.
  int32_t b = -1;
  for (int32_t i = first; i <= last && b < 0; ++i) {
    if (!s.isIncluded(i)) continue;
    const double kept = x.valueAt(i);
    (void)x.setValueAt(i, trialValue(x, i));
    solver.solveObservation(i, true, 0);
    if (!threadErrorPending() && !isNA(y.valueAt(i))) b = i;
    threadErrorClear();
    (void)x.setValueAt(i, kept);
  }
  if (b < 0) return -1;
  // Lags are tested in rising order from 0, so the first one that shows an effect is the shortest.
  // With b = 5, the first test changes and reads observation 5; if the target does not move, k
  // becomes 1 and the next changes 6 and reads 7.
  int32_t k = 0;
  for (int32_t j = b; j <= last; ++j) {
    if (!s.isIncluded(j)) continue;
    const int32_t m = j - k;
    const double kept = x.valueAt(m);
    const double e = trialValue(x, m);
    (void)x.setValueAt(m, e);
    // The baseline: the target at j with the unperturbed trial value. If it cannot be had, the
    // same lag is tried again one observation later, as k is unchanged.
    if (!solveRange(solver, s, m, j) || isNA(y.valueAt(j))) {
      (void)x.setValueAt(m, kept);
      threadErrorClear();
      continue;
    }
    const double f = y.valueAt(j);
    double step = 0.1;
    double g = NA;
    // The perturbed solve may fail where the baseline did not, so the step shrinks tenfold and
    // changes sign: 0.1, -0.01, 0.001. It scales with the control's size, with a floor of 0.1 so
    // that a control at zero still moves.
    for (;;) {
      (void)x.setValueAt(m, e + step * std::max(std::fabs(e), 0.1));
      if (solveRange(solver, s, m, j)) {
        g = y.valueAt(j);
        break;
      }
      threadErrorClear();
      step /= -10.0;
      if (std::fabs(step) <= 0.0001) break;
    }
    (void)x.setValueAt(m, kept);
    // No usable perturbed value says nothing about this lag, so k stays and the next observation
    // is tried.
    if (threadErrorPending() || isNA(g)) {
      threadErrorClear();
      continue;
    }
    // The tolerance is relative, so solver noise does not pass for an effect: for f = 100 and g =
    // 100.5 the threshold is about 0.00002 and the 0.5 counts. The floor of 0.1 keeps it from
    // falling to zero when both values are near zero.
    if (std::fabs(g - f) > 1e-7 * std::max(std::fabs(g) + std::fabs(f), 0.1)) return k;
    ++k;
    j = b + k;  // the next test perturbs b + 1 and looks k periods later
  }
  return -1;
}

// The names a control search reads, upper-cased.
struct ControlSearchNames {
  std::string control;
  std::string target;
  std::string trajectory;
};

// False with the error set when a name is missing.
bool readControlSearchNames(const std::string& controlText, const std::string& targetText,
                            const std::string& trajectoryText, ControlSearchNames& names) {
  // Upper case matters because indexOfModelVariable compares names exactly.
  names.control = asciiUpperCopy(trimmedText(controlText, BlankSet::kSpaceTab));
  names.target = asciiUpperCopy(trimmedText(targetText, BlankSet::kSpaceTab));
  names.trajectory = asciiUpperCopy(trimmedText(trajectoryText, BlankSet::kSpaceTab));
  if (names.target.empty() || names.control.empty() || names.trajectory.empty()) {
    const char* detail = names.target.empty()    ? " No Target Variable specified."
                         : names.control.empty() ? " No Control Variable specified."
                                                 : " No Trajectory Series specified.";
    threadErrorSetWithTexts(errorcode::kIncompleteSpecification, vstring(), vstring(detail));
    return false;
  }
  return true;
}

int32_t indexOfModelVariable(const std::vector<std::string>& variables, const std::string& name) {
  const auto it = std::find(variables.begin(), variables.end(), name);
  return it == variables.end() ? -1 : static_cast<int32_t>(it - variables.begin());
}

// False with the error set when the model has no variable of the target's
// or the control's name.
bool modelHoldsControlAndTarget(const std::vector<std::string>& endogenous,
                                const std::vector<std::string>& others, const ControlSearchNames& names) {
  // The target is looked up first, so it is the one named when both are unknown.
  for (const std::string* n : {&names.target, &names.control}) {
    if (indexOfModelVariable(endogenous, *n) < 0 && indexOfModelVariable(others, *n) < 0) {
      threadErrorSetWithTexts(errorcode::kNotFound, vstring(n->c_str()), vstring());
      return false;
    }
  }
  return true;
}

series* findTrajectorySeries(Page& page, const std::string& name) {
  auto* trajectory = dynamic_cast<series*>(page.findObject(vstring(name.c_str()), typecode::kSeries, false));
  if (trajectory == nullptr) {
    // Whatever error the lookup left is replaced by one that names the series. An object of
    // another class fails the cast and is reported in the same way.
    threadErrorClear();
    threadErrorSetWithTexts(errorcode::kNotFound, vstring(name.c_str()), vstring());
  }
  return trajectory;
}

// The target's index among the endogenous variables; -1 with the error set
// when the control is endogenous or the target is not.
int32_t controlTargetIndex(const std::vector<std::string>& endogenous, const ControlSearchNames& names) {
  // An endogenous control is determined by the model's own equations, so the search could not set
  // it freely.
  if (indexOfModelVariable(endogenous, names.control) >= 0) {
    threadErrorSetWithTexts(kControlEndogenous, vstring(names.control.c_str()), vstring());
    return -1;
  }
  const int32_t targetIndex = indexOfModelVariable(endogenous, names.target);
  if (targetIndex < 0) threadErrorSetWithTexts(kTargetExogenous, vstring(names.target.c_str()), vstring());
  return targetIndex;
}

series* findControlActuals(Page& page, const std::string& control) {
  auto* actual = dynamic_cast<series*>(page.findObject(vstring(control.c_str()), typecode::kSeries, false));
  threadErrorClear();
  if (actual == nullptr) threadErrorSetWithTexts(errorcode::kNotFound, vstring(control.c_str()), vstring());
  return actual;
}

// The control's series under the active scenario (the variable's level,
// read as an override), made from its actuals when it does not exist yet.
series* bindControlSeries(ModSeries& controlVariable, const series& actual, bool scenarioSuffix) {
  // A variable not yet assigned a kind is taken as exogenous; controlTargetIndex has already ruled
  // out an endogenous control.
  if (controlVariable.kind == ModSeries::kUnassigned) controlVariable.kind = ModSeries::kExogenous;
  const int32_t marks = controlVariable.overrideMarks;
  // The mark is set only while the series is bound, so that a scenario with a suffix gets its own
  // series for the control. The variable's former marks are put back below, also when binding
  // fails.
  if (scenarioSuffix) controlVariable.overrideMarks |= 1;
  (void)controlVariable.bindSeries(ModSeries::kActualSlot, false, false, nullptr);
  series* x = controlVariable.bindSeries(0, false, false, nullptr);
  // A null without an error means the series does not exist, so it is created and filled from the
  // actuals. An existing series keeps its values.
  if (x == nullptr && !threadErrorPending()) {
    x = controlVariable.bindSeries(0, false, true, nullptr);
    if (x != nullptr)
      for (int32_t t = 0; t < x->obsCount(); ++t) (void)x->setValueAt(t, actual.valueAt(t));
  }
  controlVariable.overrideMarks = marks;
  return x;
}

void logControlSearchHeader(Model& model, const ControlSearchNames& names, const sample& s) {
  const char* own = model.name();
  // The run opened here is closed by endRun in controlSearch's finish step.
  model.messageLog.beginRun();
  model.logLine(vstring(("Model: " + std::string(own != nullptr && *own != 0 ? own : "Untitled")).c_str()));
  model.logLine(vstring(("Date: " + dateTimeText()).c_str()));
  model.logText("");
  model.logLine(vstring(("Control:    \t" + names.control).c_str()));
  model.logLine(vstring(("Target:    \t" + names.target).c_str()));
  model.logLine(vstring(("Trajectory: \t" + names.trajectory).c_str()));
  model.logLine(vstring(("Sample: " + std::string(s.text(false).view())).c_str()));
  model.logText("");
}

// Logs what the search solves for, first asking the user to go on when the
// control acts with a lag; false when the user does not.
bool announceControlSearch(Model& model, const ControlSearchNames& names, const std::string& scenarioName,
                           int32_t first, int32_t lastSearched, int32_t lag) {
  const std::string lineB = "Solving for '" + scenarioName + " " + names.control + "' over " +
                            dateText(first) + "-" + dateText(lastSearched) + ",";
  std::string lineA = " to set '" + scenarioName + " " + names.target + "' = " + names.trajectory;
  if (lag > 0) {
    // The target's range is the control's moved forward by the lag: a control searched over
    // observations 10 to 20 with lag 2 sets the target over 12 to 22.
    lineA += " over " + dateText(first + lag) + "-" + dateText(lastSearched + lag);
    const std::string influence = "Control influences Target with a " + std::to_string(lag) + " period lag.\r\n";
    model.logLine(vstring(influence.c_str()));
    if (!quietMode() &&
        ui::messageBox("MSG_EXCLAMATION_OC", influence + "\r\n" + lineB + "\r\n" + lineA) != ui::kAnswerOk) {
      return false;
    }
  }
  model.logLine(vstring(lineB.c_str()));
  model.logLine(vstring(lineA.c_str()));
  model.logText("===========================");
  model.logText("");
  model.logText("===========================");
  model.logLine(vstring(("         \t\t\t" + names.control).c_str()));
  model.logText("===========================");
  return true;
}

// The value the search at i starts from: the actual or the control's value
// before, whichever is first asked for and has a value, then the control's
// own value, then 0.01.
double controlStartValue(const series& x, const series& actual, int32_t i, bool fromActuals) {
  // For the first observation of the page there is no value before, so NA stands in and the next
  // choice is taken. If the actuals are asked for but missing at i = 8, the control's value at 7
  // is used.
  double start = fromActuals ? actual.valueAt(i) : (i > 0 ? x.valueAt(i - 1) : NA);
  if (isNA(start)) start = fromActuals ? (i > 0 ? x.valueAt(i - 1) : NA) : actual.valueAt(i);
  if (isNA(start)) start = x.valueAt(i);
  if (isNA(start)) start = 0.01;
  return start;
}

// Both can be true: ten observations of which two fail give a partial result that was still
// computed.
struct ControlSearchOutcome {
  bool partial = false;   // some observation was not solved
  bool computed = false;  // some observation was
};

// Searches the control's value at each observation of the range, logging
// each; a break stops it.
ControlSearchOutcome searchControlValues(Model& model, ModelSearcher& searcher, const sample& s, series& x,
                                         const series& actual, const series& trajectory, int32_t first,
                                         int32_t lastSearched, int32_t lag, const SolveSpec& spec) {
  ControlSearchOutcome outcome;
  for (int32_t i = first; i <= lastSearched; ++i) {
    if (!s.isIncluded(i)) continue;
    // The control at i is judged by the target and trajectory at t: with lag 2, the value at 10 is
    // chosen to meet the trajectory at 12.
    const int32_t t = i + lag;
    const std::string dateLine = "  " + dateText(i) + "     \t   ";
    if (isNA(trajectory.valueAt(t))) {
      model.logLine(vstring((dateLine + "      NA       Trajectory has missing data").c_str()));
      (void)x.setNAAt(i);
      outcome.partial = true;
      continue;
    }
    (void)x.setValueAt(i, controlStartValue(x, actual, i, spec.startFromActuals != 0));
    // A reference into the series itself. The objective receives only t, so a trial value reaches
    // the solver by being written to this element.
    double& value = x.elements()[i];
    // A first evaluation at the start value tells missing data apart from a search that finds no
    // root; the two are logged differently.
    if (isNA(searcher.objective(t))) {
      threadErrorClear();
      model.logLine(vstring((dateLine + "      NA       Exogenous/Predetermined has missing data").c_str()));
      (void)x.setNAAt(i);
      outcome.partial = true;
      continue;
    }
    double low = 0;
    double high = 0;
    // findRoot needs the bounds bracket sets, so it runs only when bracketing succeeds.
    bool found = searcher.bracket(low, high, value, t) && searcher.findRoot(low, high, value, t);
    // Tested before the error is cleared, so an error pending at a break survives and
    // controlSearch skips its closing report. Values found so far stay in the series.
    if (pumpMessagesAndCheckBreak() != 0 || model.reportBreak()) break;
    threadErrorClear();
    if (!found) {
      model.logLine(vstring((dateLine + "      NA").c_str()));
      (void)x.setNAAt(i);
      outcome.partial = true;
      continue;
    }
    model.logLine(vstring((dateLine + numberText(value)).c_str()));
    outcome.computed = true;
  }
  model.logText("===========================");
  return outcome;
}

// Tells the user of observations left unsolved; a quiet run that solved
// none fails.
void reportControlSearch(const ControlSearchOutcome& outcome, const std::string& control, const series& x) {
  // A search with partial false, such as one stopped before any failure, goes straight to the
  // status line.
  if (outcome.partial) {
    if (!quietMode()) {
      const std::string text = outcome.computed
                                   ? control + " patially computed.\r\n\r\nSome observations were not solved"
                                   : std::string("Unable to compute");
      (void)ui::messageBox("MSG_EXCLAMATION",
                           text + " because of missing data in the target, trajectory, or exogenous variables.");
    } else if (!outcome.computed) {
      threadErrorSet(kMissingDataError);
      return;
    }
  }
  ui::setStatusText(std::string(x.name() != nullptr ? x.name() : "") + " initialized");
}

}  // namespace

void Model::controlSearch(const std::string& controlText, const std::string& targetText,
                          const std::string& trajectoryText, const std::string& sampleText) {
  if (threadErrorPending()) return;
  // Earlier solves left the equations reading their result series.
  resetParsedState();
  if (!ensureParsed()) return;
  // The parsed state is dropped on failure so that a half-adjusted set of equations is not used by
  // a later call.
  if (!applyAddFactorsForSolve()) {
    resetParsedState();
    return;
  }
  ControlSearchNames names;
  if (!readControlSearchNames(controlText, targetText, trajectoryText, names)) return;
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  if (!modelHoldsControlAndTarget(endogenous, others, names)) return;
  Page* page = currentPage();
  if (page == nullptr) return;
  series* trajectory = findTrajectorySeries(*page, names.trajectory);
  if (trajectory == nullptr) return;
  const int32_t targetIndex = controlTargetIndex(endogenous, names);
  if (targetIndex < 0) return;
  Scenario* active = scenarios.active;
  if (active == nullptr) return;
  series* actual = findControlActuals(*page, names.control);
  if (actual == nullptr) return;
  const std::string suffix(active->suffix.view());
  series* x = bindControlSeries(*variableList().findOrAdd(names.control), *actual, !suffix.empty());
  if (x == nullptr) return;

  // A deterministic search that does not stop at missing data, whichever
  // way it ends.
  struct KeepOptions {
    // Holds a reference to the live options and copies of the two old values; the destructor
    // restores them on every return below.
    SolveSpec& spec;
    int32_t stochastic;
    int32_t stopOnMissing;
    ~KeepOptions() {
      spec.stochastic = stochastic;
      spec.stopOnMissing = stopOnMissing;
    }
  } keep{solveSpec, solveSpec.stochastic, solveSpec.stopOnMissing};
  solveSpec.stochastic = 0;
  solveSpec.stopOnMissing = 0;

  const auto finish = [&]() {
    ThreadErrorScope hold;
    releaseSolveSamples();
    resetParsedState();
    messageLog.endRun();
  };
  if (!prepareSample(vstring(sampleText.c_str()))) return;
  equations().evaluateArmaTermsAll(solveSample_.get(), solveSpec.dynamic != 0 ? 1 : 0);
  ModelSolveRun run(*this);
  // The solver has to read the control from the series the search writes, not from the actuals.
  if (!suffix.empty()) run.readFromScenarioSeries(names.control);
  if (threadErrorPending() || !run.bindScenario(*active) || !run.setExcludes(*active)) {
    finish();
    return;
  }
  // Declared after run, so on an early return the solver is destroyed before the run it was
  // created with.
  std::unique_ptr<RPNsolver> solver = createModelSolver(solveSpec.solverKind, run);
  if (solver == nullptr || threadErrorPending()) {
    finish();
    return;
  }
  const sample& s = *solveSample_;
  solver->setSolveSampleLast(s.lastObservation());
  // Relies on the working series having the same order as the endogenous names from
  // collectVariables.
  series& y = *run.working()[static_cast<size_t>(targetIndex)];

  logControlSearchHeader(*this, names, s);
  int32_t lag = detectLag(*solver, s, *x, y);
  threadErrorClear();
  // When no lag could be shown the search still goes on, treating the effect as immediate.
  if (lag < 0) lag = 0;
  const int32_t first = s.firstObservation();
  const int32_t n = page->obsCount();
  // The second bound keeps i + lag on the page: with 100 observations and lag 2 the last control
  // searched is at most 97, whose target is at 99. Observations outside the sample are skipped in
  // the loop.
  const int32_t lastSearched = std::min(s.lastObservation() + lag, n - lag - 1);
  if (!announceControlSearch(*this, names, std::string(active->name.view()), first, lastSearched, lag)) {
    finish();
    return;
  }

  ModelSearcher searcher(*solver, s, *x, y, *trajectory, lag);
  const ControlSearchOutcome outcome =
      searchControlValues(*this, searcher, s, *x, *actual, *trajectory, first, lastSearched, lag, solveSpec);
  // Dependents are told once, after the whole search, of the values written along the way.
  x->notifyDependents(kUpdateValuesChanged, true);
  x->touch();
  touch();
  solver.reset();
  finish();
  if (threadErrorPending()) return;
  reportControlSearch(outcome, names.control, *x);
}

void Model::controlDialog(const std::string& selectedVariable) {
  if (threadErrorPending()) return;
  if (!ensureParsed()) return;
  ControlSearchRecord record;
  // The first selected variable starts the record: as the control when it
  // is exogenous, else as the target, whose name the trajectory repeats.
  if (!selectedVariable.empty()) {
    std::vector<std::string> endogenous;
    std::vector<std::string> others;
    collectVariables(endogenous, others);
    const std::string name = asciiUpperCopy(selectedVariable);
    if (std::find(others.begin(), others.end(), name) != others.end()) {
      // A name found in neither list also becomes the target; controlSearch then rejects it.
      record.control = name;
    } else {
      record.target = name;
    }
  }
  record.trajectory = record.target;
  record.sampleText = std::string(solveSpec.sampleText.view());
  // The sample falls back from the solve options to the page's current sample, and then to "@ALL",
  // which also covers having no page.
  if (trimmedText(record.sampleText, BlankSet::kSpaceTab).empty()) {
    const Page* page = currentPage();
    record.sampleText = page != nullptr ? std::string(page->currentSampleText().view()) : std::string();
  }
  if (trimmedText(record.sampleText, BlankSet::kSpaceTab).empty()) record.sampleText = "@ALL";
  if (!askControlSearch(record)) return;
  controlSearch(record.control, record.target, record.trajectory, record.sampleText);
}

}  // namespace tamrix
