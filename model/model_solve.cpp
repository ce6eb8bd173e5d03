/*
 * Solves a model's equations over a sample for the active scenario and, if asked, the alternate
 * one, leaving the results in the scenarios' series. Model::solve recompiles the equations, then a
 * ModelSolveRun points their reads at one scenario's series and an RPNsolver works through the
 * observations. bindScenario must precede setExcludes, which matches against the names the first
 * binding collects. Failures travel in the thread error state, which the loops test between steps.
 * Rounding, history and notifications wait until the solving has ended without an error.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/model_solve_source.h"
#include "lang/solve/rpn_solver.h"
#include "model/model.h"
#include "model/model_solve_run.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Models with leads solve only as deterministic and dynamic: solve() raises kStochasticForward for
// a stochastic solve and kStaticForward for a static one.
constexpr int32_t kStochasticForward = 855;
constexpr int32_t kStaticForward = 1780;
constexpr int32_t kTraceMoved = 1798;

// The entries of an exclude text: a name, optionally with a parenthesised
// sample text (enclosing double quotes removed).
struct ExcludeEntry {
  std::string name;
  std::string sampleText;
};

// Splits on blanks and tabs, except inside parentheses. For example, gdp cons("1990 2000") gives
// GDP with an empty sample text, then CONS with the sample text 1990 2000.
std::vector<ExcludeEntry> excludeEntries(std::string_view text) {
  std::vector<ExcludeEntry> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    ExcludeEntry entry;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '(') entry.name += text[i++];
    if (i < text.size() && text[i] == '(') {
      int32_t depth = 0;
      size_t start = i + 1;
      // Counting the depth keeps nested parentheses inside the sample text. If the closing one is
      // absent, the sample text runs to the end of the input.
      for (; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) break;
      }
      entry.sampleText = std::string(text.substr(start, i - start));
      if (i < text.size()) ++i;
      if (entry.sampleText.size() >= 2 && entry.sampleText.front() == '"' && entry.sampleText.back() == '"') {
        entry.sampleText = entry.sampleText.substr(1, entry.sampleText.size() - 2);
      }
    }
    entry.name = asciiUpperCopy(entry.name);
    // An entry without a name, such as a parenthesis that follows a blank, is left out.
    if (!entry.name.empty()) out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

// Both result lists run parallel to names_, so the index of a variable is also the index of its
// exclusion. Entries naming no endogenous variable are passed over, and of two entries for one
// name the later wins. A sample text that fails to parse stops the work with the error pending.
bool ModelSolveRun::setExcludes(const Scenario& scenario) {
  excluded_.clear();
  excluded_.resize(names_.size());
  for (const ExcludeEntry& entry : excludeEntries(scenario.excludeList.view())) {
    const auto it = std::find(names_.begin(), names_.end(), entry.name);
    if (it == names_.end()) continue;
    // A name without a sample text is excluded at every observation.
    std::string text = entry.sampleText.empty() ? std::string("@ALL") : entry.sampleText;
    std::string upperText = text;
    upperText = asciiUpperCopy(upperText);
    auto made = std::make_unique<sample>(currentPage(), -1, nullptr);
    if (upperText == "@NONE") {
      made->setAll(false);
    } else {
      made->setFromText(vstring(text.c_str()), 0, false);
      if (threadErrorPending()) return false;
    }
    excluded_[static_cast<size_t>(it - names_.begin())] = std::move(made);
  }
  // The variables no entry names are excluded wherever their actuals
  // hold a value, and there take the actuals.
  excludedWhereActuals_.assign(names_.size(), nullptr);
  if (scenario.excludeWhereActuals != 0) {
    for (size_t i = 0; i < names_.size(); ++i) {
      // Any entry takes precedence over the actuals rule. An @NONE entry counts too: its sample is
      // empty but not null, so the variable is solved even where its actuals hold values.
      if (excluded_[i] != nullptr) continue;
      excludedWhereActuals_[i] = model_.variableList().findOrAdd(asciiUpperCopy(names_[i]))->held(ModSeries::kActualSlot);
    }
  }
  return true;
}

ModelSolveRun::~ModelSolveRun() {
  for (ModSeries* v : bound_) v->endSolve();
}

ModSeries* ModelSolveRun::variableOf(const std::string& name) {
  ModSeries* v = model_.variableList().findOrAdd(name);
  // Each variable is recorded once however often it is asked for, so the destructor calls endSolve
  // once for each.
  if (std::find(bound_.begin(), bound_.end(), v) == bound_.end()) bound_.push_back(v);
  return v;
}

// This only notes the name. It takes effect at the next bindScenario, which then asks
// exogenousInput for the working copy.
void ModelSolveRun::readFromWorkingCopy(const std::string& name) {
  shocked_.push_back(name);
  (void)variableOf(name);
}

// A shocked name is looked up first, so it reads its working copy even if the scenario overrides
// it as well. That copy must already be held in the row; it is not made here. The variable selects
// the row only once a series has been found.
series* ModelSolveRun::exogenousInput(const std::string& name, bool overridden, int32_t row) {
  if (std::find(shocked_.begin(), shocked_.end(), name) != shocked_.end()) {
    ModSeries* v = variableOf(name);
    series* copy = v->held(row);
    if (copy == nullptr) threadErrorSetWithTexts(errorcode::kNotDefined, vstring(name.c_str()), vstring());
    else v->selectHeld(row);
    return copy;
  }
  ModSeries* v = variableOf(name);
  if (v->kind == ModSeries::kUnassigned) v->kind = ModSeries::kExogenous;
  // The scenario being bound decides whether the variable reads its
  // override series.
  series* input = v->prepareExogenousInputs(row, overridden);
  if (input != nullptr) v->selectHeld(row);
  return input;
}

// Checks the equations and the exogenous inputs first, then prepares the result series, collects
// every change in a map from old to new series, and only then rewrites the reads. It can run again
// for another scenario, when the reads start from the previous binding's series rather than the
// actuals. The early false returns leave working_ as it was.
bool ModelSolveRun::bindScenario(const Scenario& scenario) {
  RPNEquationList& list = model_.equations();
  std::vector<ModelVariable> deps;
  list.dependentVariables(deps);
  // Each equation must supply exactly one dependent variable, because the index i stands for both
  // the variable and its equation below.
  if (static_cast<int32_t>(deps.size()) != list.count()) {
    threadErrorSet(errorcode::kInvalidEndogenous);
    return false;
  }
  // The objects the equations read now: the actuals (or the variables the
  // page holds no series of) on the first binding, the previous scenario's
  // series afterwards.
  std::vector<nobject*> current(deps.size());
  for (size_t i = 0; i < deps.size(); ++i) current[i] = deps[i].object;
  // An empty working_ marks the first binding. names_ is filled only then and keeps its order, so
  // later bindings match it to deps by index.
  const bool first = working_.empty();
  if (first) {
    for (const ModelVariable& d : deps) {
      auto* actual = dynamic_cast<series*>(d.object);
      if (actual == nullptr) {
        threadErrorSet(errorcode::kNoDependent);
        return false;
      }
      names_.emplace_back(actual->name());
    }
    // Each endogenous variable takes the lags and leads the equations read
    // it at.
    for (size_t i = 0; i < deps.size(); ++i) {
      ModSeries* v = variableOf(asciiUpperCopy(names_[i]));
      if (v->kind != ModSeries::kEndogenous) {
        // The lists are not built: the compiled equations classify it.
        v->kind = ModSeries::kEndogenous;
        v->equation = static_cast<int32_t>(i);
      }
      // Both bounds start at 0, so minLag is at most 0 and maxLead at least 0. A variable read at
      // offsets -2 and 1 gets minLag -2 and maxLead 1; one read only at offset 0 keeps both at 0.
      v->minLag = v->maxLead = 0;
      for (int32_t e = 0; e < list.count(); ++e) {
        const RPNSeriesList& members = list.at(e)->seriesList();
        for (int32_t k = 0; k < members.count(); ++k) {
          if (members.memberAt(k).object != deps[i].object) continue;
          v->minLag = std::min(v->minLag, members.memberAt(k).lag);
          v->maxLead = std::max(v->maxLead, members.memberAt(k).lag);
        }
      }
    }
  }
  // Exogenous variables the scenario overrides are read from their
  // scenario series (which must exist); the others from their own.
  std::vector<std::string> overrides = whitespaceWords(scenario.overrideList.view());
  overrides.insert(overrides.end(), forcedOverrides_.begin(), forcedOverrides_.end());
  const auto isOverridden = [&](const std::string& name) {
    return Model::overrideWordsHold(overrides, name);
  };
  // An exogenous variable that is neither a page series nor read from its
  // scenario series has no values to solve with (the previous scenario's
  // override series stand for their variables).
  for (int32_t e = 0; e < list.count(); ++e) {
    const RPNSeriesList& members = list.at(e)->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) {
      const nobject* read = members.memberAt(k).object;
      if (const auto was = overridden_.find(read); was != overridden_.end()) read = was->second;
      if (!model_.isModelVariable(read) || std::find(current.begin(), current.end(), read) != current.end())
        continue;
      const std::string name(read->name());
      if (!isOverridden(name)) {
        threadErrorSetWithTexts(errorcode::kNotDefined, vstring(name.c_str()), vstring());
        return false;
      }
    }
  }
  // Unless excluded variables start from the actuals, their series keep
  // their own values where the scenario excludes them.
  const bool keepExcluded = model_.solveSpec.initExcludedFromActuals == 0;
  if (keepExcluded && !setExcludes(scenario)) return false;
  // The scenario is recognised by its address, so callers must pass the model's own object: a copy
  // of the active scenario would be bound to the alternate's row.
  const int32_t row = &scenario == model_.scenarios.active ? 0 : 6;
  std::vector<series*> next(deps.size());
  for (size_t i = 0; i < deps.size(); ++i) {
    ModSeries* v = variableOf(asciiUpperCopy(names_[i]));
    const sample* excluded = keepExcluded ? excluded_[i].get() : nullptr;
    // The actual series (made for a variable read at a lag or lead), then
    // the row's level series started from it: the scenario series, or for
    // an untracked variable of a deterministic solve without one a working
    // copy that the page never sees.
    if (first && v->prepareEndogenousInputs(excluded) == nullptr) return false;
    series* target = v->prepareEndogenousOutputs(row, excluded);
    if (target == nullptr) {
      if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, vstring(v->name()), vstring());
      return false;
    }
    v->selectHeld(row);
    next[i] = target;
  }
  std::unordered_map<const nobject*, nobject*> rebind;
  for (size_t i = 0; i < deps.size(); ++i) rebind.emplace(current[i], next[i]);
  std::unordered_map<const nobject*, nobject*> overriddenNext;
  for (int32_t e = 0; e < list.count(); ++e) {
    const RPNSeriesList& members = list.at(e)->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) {
      nobject* bound = members.memberAt(k).object;
      // A series already in the map was resolved at an earlier read, so each is handled once even
      // if many equations read it. This also skips the endogenous series entered above.
      if (bound == nullptr || rebind.count(bound) != 0) continue;
      // A read may still point at the previous scenario's override. If the active scenario
      // overrides X and the alternate does not, the first binding records the override series with
      // X as its own series. The second finds the override in the equation, gets back to X here,
      // and maps the override to the series X is now read from.
      const auto was = overridden_.find(bound);
      nobject* own = was != overridden_.end() ? was->second : bound;
      if (dynamic_cast<series*>(own) == nullptr) continue;
      nobject* target = own;
      const std::string ownName(own->name() != nullptr ? own->name() : "");
      const bool overridden = isOverridden(ownName);
      const bool shocked = std::find(shocked_.begin(), shocked_.end(), ownName) != shocked_.end();
      const ModSeries* v = model_.variableList().find(ownName);
      // The variable holds the series the solve reads for it: its own, its
      // override series or its shocked working copy.
      if (overridden || shocked || (v != nullptr && v != own && v->kind != ModSeries::kEndogenous)) {
        target = exogenousInput(ownName, overridden, row);
        if (target == nullptr) return false;
        if (target != own) overriddenNext.emplace(target, own);
      }
      if (target != bound) rebind.emplace(bound, target);
    }
  }
  // Replaced only after the loop, since the lookups above need the previous binding's entries.
  overridden_ = std::move(overriddenNext);
  leads_.assign(deps.size(), 0);
  std::unordered_map<const nobject*, size_t> column;
  // Keyed by the new series, so the lookup further down must come after the member has been
  // rebound. A variable read at offset 2 in either form gets a lead count of 2, while lags leave
  // the count at 0.
  for (size_t i = 0; i < deps.size(); ++i) column.emplace(next[i], i);
  for (int32_t e = 0; e < list.count(); ++e) {
    RPNequation& eq = *list.at(e);
    // The residual form, which the solvers differentiate, reads the same
    // series as the equation.
    RPNequation* residual = ensureResidualForm(eq, list.compileContext());
    if (residual == nullptr) return false;
    // Both forms are moved together. If one were left behind, the solver would take residuals and
    // equation values from different scenarios' series.
    for (RPNequation* form : {&eq, residual}) {
      RPNSeriesList& members = form->seriesList();
      for (int32_t k = 0; k < members.count(); ++k) {
        const auto it = rebind.find(members.memberAt(k).object);
        if (it != rebind.end()) members.rebindMember(k, it->second);
        const auto c = column.find(members.memberAt(k).object);
        if (c != column.end()) leads_[c->second] = std::max(leads_[c->second], members.memberAt(k).lag);
      }
      // Comes after all members have moved, so that the data is bound to the new series.
      form->bindData(true);
    }
  }
  (void)list.ensureDependentList();
  working_ = std::move(next);
  return !threadErrorPending();
}

namespace {

// Keeps the given number of significant digits by writing the number in exponent form and reading
// it back: 1234.5678 with 3 digits is written as 1.23e+03 and returns 1230. Values within the
// threshold become 0 even when digits is zero or negative, which otherwise turns rounding off. NA
// passes through unchanged.
double roundSolutionValue(double value, int32_t digits, double threshold) {
  if (isNA(value)) return value;
  if (std::fabs(value) <= threshold) return 0.0;
  if (digits <= 0) return value;
  char buffer[64];
  formatCNumber(buffer, sizeof buffer, "%.*e", digits - 1, value);
  return scanCNumber(buffer);
}

// Fills the observations after the last solved one, as far as each variable is led, so that the
// next pass has values to read there. With 100 and then 110 as the last two values and two leads,
// condition 2 adds the last difference (120, 130), condition 3 repeats the last ratio (121,
// 133.1), and other nonzero conditions hold the level (110, 110). It needs an observation before
// the last one, so last must be at least 1.
void applyTerminalCondition(const std::vector<series*>& vars, const std::vector<int32_t>& leads, int32_t last,
                            int32_t condition) {
  if (condition == 0 || last < 1) return;
  for (size_t i = 0; i < vars.size(); ++i) {
    series& x = *vars[i];
    const double xt = x.valueAt(last);
    const double xp = x.valueAt(last - 1);
    double e = 0;
    double f = 1;
    if (condition == 2) {
      e = xt - xp;
    } else if (condition == 3) {
      f = xt / xp;
    }
    // Each step builds on the value just written, so j has to rise. A result that is not finite,
    // as when the ratio divides by zero, is stored as NA.
    for (int32_t j = 1; j <= leads[i] && last + j < x.obsCount(); ++j) {
      const double v = e + f * x.valueAt(last + j - 1);
      (void)x.setValueAt(last + j, std::isfinite(v) ? v : NA);
    }
  }
}

}  // namespace

std::string numberText(double value) {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, value);
  return buffer;
}

std::string dateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%m/%d/%y   %H:%M", &parts);
  return buffer;
}

series* pageSeriesOrNew(const std::string& name) {
  if (name.empty()) return nullptr;
  return series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
}

std::string clockText() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%H:%M:%S", &parts);
  return buffer;
}

std::vector<int32_t> visitOrder(const sample& s, bool forward) {
  std::vector<int32_t> obs;
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (s.isIncluded(t)) obs.push_back(t);
  }
  if (!forward) std::reverse(obs.begin(), obs.end());
  return obs;
}

// Opens a run in the message log, which solve() closes with endRun in its clean-up, and writes the
// options the run will use. maxLead affects only the forward solution line.
void Model::writeSolveHeading(const char* solverName, int32_t maxLead) {
  messageLog.beginRun();
  const char* own = name();
  logLine(vstring(("Model: " + std::string(own != nullptr && *own != 0 ? own : "Untitled")).c_str()));
  logLine(vstring(("Date: " + dateTimeText()).c_str()));
  if (solveSample_ != nullptr) logLine(vstring(("Sample: " + std::string(solveSample_->text(false).view())).c_str()));
  logText("Solve Options: ");
  std::string kind = solveSpec.dynamic != 0 ? "\tDynamic" : "\tStatic";
  kind += solveSpec.stochastic != 0 ? "-Stochastic Simulation" : "-Deterministic Simulation";
  logLine(vstring(kind.c_str()));
  if (maxLead > 0) logText("\tForward Solution");
  if (solveSpec.equationInteractions == 0) logText("\tNo interactions between periods ");
  logLine(vstring((std::string("\tSolver: ") + solverName).c_str()));
  logLine(vstring(("\tMax iterations = " + std::to_string(solveSpec.maxIterations) +
                   ", Convergence = " + numberText(solveSpec.convergence))
                      .c_str()));
  if (solveSpec.stochastic != 0) {
    std::string line = "\tRequested repetitions = " + std::to_string(solveSpec.repetitions);
    if (solveSpec.failureFraction > 0)
      line += ", Allow up to " + numberText(solveSpec.failureFraction * 100) + " percent failures";
    logLine(vstring(line.c_str()));
    logLine(vstring((std::string("\tSolution ") + (solveSpec.coefUncertainty != 0 ? "accounts" : "does not account") +
                     " for coefficient uncertainty in linked equations")
                        .c_str()));
    std::string track = "\tTrack endogenous: mean";
    // The flags lie in three rows of three, and a column counts as tracked if any row sets it.
    // Column 1 therefore looks at flags 1, 4 and 7. For the interval in column 2, a ciTail of 0.05
    // is printed as 95%.
    const auto anyRow = [&](int32_t column) {
      return solveSpec.trackFlags[static_cast<size_t>(column)] != 0 ||
             solveSpec.trackFlags[static_cast<size_t>(3 + column)] != 0 ||
             solveSpec.trackFlags[static_cast<size_t>(6 + column)] != 0;
    };
    if (anyRow(1)) track += ", standard deviation";
    if (anyRow(2)) track += ", " + numberText((1 - solveSpec.ciTail) * 100) + "% confidence interval";
    logLine(vstring(track.c_str()));
  }
  logText("");
}

// Responds to any pending thread error, not only a user's break. It returns true after logging the
// message, and callers then leave out the completion line.
bool Model::reportBreak() {
  if (!threadErrorPending()) return false;
  const vstring message(formatThreadErrorMessage(false));
  logLine(vstring(("Solve terminated - " + std::string(message.view())).c_str()));
  return true;
}

// Returns nothing: callers learn of a failure from the thread error. The order of the steps
// matters, since the text is recompiled to read the actuals, ARMA terms are evaluated on them, and
// only then does the run bind the equations to result series.
void Model::solve(const vstring& sampleText) {
  // Edits the text window holds are compiled or dropped first; a cancel
  // solves nothing.
  if (!compileCheck()) return;
  // Earlier solves left the equations reading their result series: the
  // text compiles afresh so that they read the actuals again.
  resetParsedState();
  if (!ensureParsed()) return;
  if (!applyAddFactorsForSolve()) {
    resetParsedState();
    return;
  }
  int32_t minLag = 0;
  int32_t maxLead = 0;
  lagRange(minLag, maxLead);
  if (maxLead > 0 && solveSpec.stochastic != 0) {
    threadErrorSet(kStochasticForward);
    return;
  }
  if (maxLead > 0 && solveSpec.dynamic == 0) {
    threadErrorSet(kStaticForward);
    return;
  }
  // Branches off before the sample is prepared, as solveStochastic receives the sample text
  // itself.
  if (solveSpec.stochastic != 0) {
    solveStochastic(sampleText);
    return;
  }
  ui::setStatusText("Initializing variables");
  if (!prepareSample(sampleText)) return;
  // ARMA terms read the disturbances of the actuals, before the equations
  // are bound to the solution's series.
  equations().evaluateArmaTermsAll(solveSample_.get(), solveSpec.dynamic != 0 ? 1 : 0);
  if (threadErrorPending()) {
    releaseSolveSamples();
    resetParsedState();
    return;
  }
  ModelSolveRun run(*this);
  Scenario* active = scenarios.active;
  // bindScenario applies the excludes itself only if excluded variables keep their own values.
  // This separate call sets them for the other case too, where they start from the actuals.
  if (active == nullptr || !run.bindScenario(*active) || !run.setExcludes(*active)) {
    releaseSolveSamples();
    resetParsedState();
    return;
  }
  // Created after the binding because it takes its series from the run. A null result is handled
  // further down as an error before the loops.
  std::unique_ptr<RPNsolver> solver = createModelSolver(solveSpec.solverKind, run);
  if (solver != nullptr) {
    solver->setSolveSampleLast(solveSample_->lastObservation());
    writeSolveHeading(solver->name(), maxLead);
    // The traced variables' iterations go into the trace table.
    if (!trimmedText(solveSpec.tracedList.view(), BlankSet::kSpaceTab).empty()) solver->setupTraceTable();
  }
  // A dynamic solve runs from first to last, so lags read values already solved. A static solve
  // runs from last to first: over observations 5 to 7 it solves 7 first, when observation 6 still
  // holds its starting value, so a lag never reads a solved one.
  const bool forward = solveSpec.dynamic != 0;
  const int32_t traceLevel = solveSpec.verbose != 0 ? 2 : 1;
  const std::vector<int32_t> order = visitOrder(*solveSample_, forward);
  // One scenario's solve with the solver bound to its series.
  auto solveScenario = [&](RPNsolver& s, const std::vector<series*>& vars) {
    if (maxLead <= 0) {
      for (int32_t t : order) {
        // After a break the loop continues without solving, marking as NA each observation at
        // which the break is still reported. An error from the solver itself ends the loop
        // instead.
        if (pumpMessagesAndCheckBreak() != 0) {
          for (series* v : vars) (void)v->setNAAt(t);
          continue;
        }
        s.solveObservation(t, true, traceLevel);
        if (threadErrorPending()) break;
      }
    } else {
      std::vector<int32_t> leads(vars.size());
      for (size_t i = 0; i < vars.size(); ++i) leads[i] = run.leadCount(static_cast<int32_t>(i));
      // With leads, an observation depends on later ones that are not solved yet. The whole sample
      // is therefore solved again and again, each pass reading the leads the previous one left,
      // until the values settle or maxIterations is reached.
      std::vector<int32_t> pass = order;
      double largest = 0;
      int32_t passes = 0;
      auto lastLine = std::chrono::steady_clock::now();
      int32_t sinceLine = 1;
      for (;;) {
        largest = 0;
        ++passes;
        for (int32_t t : pass) {
          std::vector<double> old(vars.size());
          // The values before the solve are kept to measure how far this pass moves them.
          for (size_t i = 0; i < vars.size(); ++i) old[i] = vars[i]->valueAt(t);
          if (pumpMessagesAndCheckBreak() == 0) s.solveObservation(t, passes == 1, traceLevel);
          for (size_t i = 0; i < vars.size(); ++i) {
            if (threadErrorPending()) {
              (void)vars[i]->setNAAt(t);
              continue;
            }
            const double g = vars[i]->valueAt(t);
            if (isNA(g)) continue;
            // The change is relative to the new value, with 0.01 as the smallest divisor so that
            // values near zero do not blow it up. A move from 99 to 100 counts as 0.01, and one
            // from 0.001 to 0.002 as 0.1. NA results are left out of the measure.
            const double s = g > 0.01 ? g : 0.01;
            largest = std::max(largest, std::fabs(old[i] - g) / s);
          }
        }
        const bool converged = solveSpec.convergence > largest;
        const bool done = converged || passes >= solveSpec.maxIterations || threadErrorPending();
        const auto now = std::chrono::steady_clock::now();
        // Fast passes share a line, written at most every half second unless the solve is verbose
        // or finished. If the last line ended at pass 2 and the next is due at pass 7, it reads
        // Pass 3 - 7.
        if (done || traceLevel > 1 || now - lastLine >= std::chrono::milliseconds(500)) {
          std::string line = "\tPass ";
          if (sinceLine < passes) line += std::to_string(sinceLine) + " - ";
          line += std::to_string(passes) + " successful " + clockText();
          logLine(vstring(line.c_str()));
          lastLine = now;
          sinceLine = passes + 1;
        }
        if (done) break;
        // Done between passes only: the values past the sample follow from the pass just finished
        // and feed the next one.
        applyTerminalCondition(vars, leads, solveSample_->lastObservation(), solveSpec.terminalCondition);
        if (solveSpec.bothDirections != 0) std::reverse(pass.begin(), pass.end());
      }
      if (largest >= solveSpec.convergence && !threadErrorPending())
        threadErrorSet(errorcode::kNoConvergence);
    }
  };
  std::vector<series*> vars;
  std::vector<series*> alternateVars;
  bool solved = false;
  bool missing = false;
  Scenario* alternate = scenarios.alternate;
  const bool withAlternate =
      solveSpec.trackFlags[SolveSpec::kSolveAlternate] != 0 && alternate != nullptr && alternate != active;
  // Separates a failed setup from an error during the loops. Only the former blanks the solution
  // series below; after the latter, observations already solved keep their values.
  const bool errorBeforeLoops = solver == nullptr || threadErrorPending();
  if (!errorBeforeLoops && !reportBreak()) {
    ui::setStatusText("Solving model");
    // A copy is needed, since binding the alternate scenario replaces the run's list and the
    // results of both are finished together below.
    vars = run.working();
    logLine(vstring(("Scenario: " + std::string(active->name.view())).c_str()));
    logLine(vstring(("Solve begin " + clockText()).c_str()));
    solveScenario(*solver, vars);
    if (!reportBreak()) logLine(vstring(("Solve complete " + clockText()).c_str()));
    // Read now because the solver is replaced if the alternate scenario is solved.
    missing = solver->missingData();
    if (!threadErrorPending() && withAlternate && run.bindScenario(*alternate) &&
        run.setExcludes(*alternate)) {
      alternateVars = run.working();
      // The solver holds the series it was prepared with.
      solver = createModelSolver(solveSpec.solverKind, run);
      if (solver != nullptr) {
        solver->setSolveSampleLast(solveSample_->lastObservation());
        logText("");
        const char* heading = maxLead > 0 ? "Secnario: " : "Scenario: ";
        logLine(vstring((heading + std::string(alternate->name.view())).c_str()));
        logLine(vstring(("Solve begin " + clockText()).c_str()));
        solveScenario(*solver, alternateVars);
        if (!reportBreak()) logLine(vstring(("Solve complete " + clockText()).c_str()));
        missing = missing || solver->missingData();
      }
    }
    // An error in the alternate's solve also clears this, so the active scenario's series then get
    // no rounding or history either.
    solved = !threadErrorPending();
  }
  vars.insert(vars.end(), alternateVars.begin(), alternateVars.end());
  if (solved) {
    int32_t digits = -1;
    double threshold = 1e-150;
    // The settings may overwrite both defaults. If only the threshold changes, digits stays at -1
    // and values above the threshold are kept in full.
    if (solveSpec.roundingSettings(digits, threshold) != 0) {
      for (series* v : vars) {
        for (int32_t t : order) (void)v->setValueAt(t, roundSolutionValue(v->valueAt(t), digits, threshold));
      }
    }
    if (missing) ui::setStatusText("Warning: Missing data generated by this procedure");
    // Observations asked for that the lags and leads left out are NA.
    if (requestedSample_ != nullptr) {
      for (int32_t t = requestedSample_->firstObservation(); t <= requestedSample_->lastObservation(); ++t) {
        if (!requestedSample_->isIncluded(t) || solveSample_->isIncluded(t)) continue;
        for (series* v : vars) (void)v->setNAAt(t);
      }
    }
    std::string history(name() != nullptr ? name() : "");
    std::transform(history.begin(), history.end(), history.begin(),
                   [](unsigned char c) { return static_cast<char>(textchars::asciiLowerByte(c)); });
    history += ".solve";
    const vstring sampleLine = solveSample_->text(false);
    // The values are final by now, after rounding and NA filling, so dependents that are told of
    // the change read finished numbers.
    for (series* v : vars) {
      v->clearHistory();
      v->recordHistory(vstring(history.c_str()), &sampleLine);
      v->notifyDependents(kUpdateValuesChanged, true);
    }
  } else if (errorBeforeLoops) {
    // The solution series say nothing from the start of the solve on.
    ThreadErrorScope keep;
    // vars is still empty on this path, so the series come from the run. The blanking goes past
    // the sample's end to the last observation of each series.
    for (series* v : run.working()) {
      for (int32_t t = solveSample_->firstObservation(); t < v->obsCount(); ++t) (void)v->setNAAt(t);
    }
  }
  // The clean-up keeps the first error.
  {
    ThreadErrorScope keep;
    // The solver works on the run's data and goes first. The run itself outlives this block, and
    // its variables give up their working series when solve() returns.
    solver.reset();
    releaseSolveSamples();
    resetParsedState();
    // Null when the run traced nothing, which also drops the table of an earlier solve; traceView
    // then shows its message instead.
    lastTrace_ = run.takeTraceTable();
    messageLog.endRun();
  }
}

viewObject* Model::traceView(const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  // Anything from an apostrophe on is ignored. Any argument left after trimming is refused with
  // kTraceMoved.
  const std::string text = trimmedText(std::string_view(arguments.view()).substr(0, arguments.view().find('\'')), BlankSet::kSpaceTab);
  if (!text.empty()) {
    threadErrorSet(kTraceMoved);
    return nullptr;
  }
  // The caller receives a table of its own, a copy of the kept trace, so the view can be closed or
  // changed without touching lastTrace_.
  auto table = std::make_unique<DenseTable>();
  if (lastTrace_ == nullptr) {
    table->constructSized(1, 1, 100, false);
    table->setTextChars(0, 0, "Most recent solve had no traced variables");
    return table.release();
  }
  const int32_t columns = lastTrace_->columns();
  const int32_t rows = lastTrace_->rows();
  table->constructSized(columns, rows, 12, false);
  table->copyRange(lastTrace_.get(), 0, 0, 0, 0, rows - 1, columns - 1);
  return table.release();
}

}  // namespace tamrix
