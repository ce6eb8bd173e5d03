#pragma once
// The model as the solvers see it during one run: used by the solve and by
// the control search, which share its scenario binding.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lang/rpn/rpn_equation.h"
#include "lang/solve/model_solve_source.h"
#include "model/model.h"
#include "objects/date_structure.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "data/series/series.h"
#include "sets/samples/sample.h"

namespace tamrix {

class series;

// The model as the solvers read it during one solve: the equations bound to
// the result series of the scenario being solved, the solve options, and
// the model's message log.
class ModelSolveRun final : public ModelSolveSource {
 public:
  explicit ModelSolveRun(Model& model) : model_(model) {
    model.solveSpec.fillSolverSettings(settings_);
    // The analytic derivatives name the actual series, not the scenario's
    // result series the equations are bound to: differences until the
    // derivatives are rebound too.
    settings_.analyticDerivatives = 0;
  }
  // The variables the run bound give up its working series.
  ~ModelSolveRun() override;
  ModelSolveRun(const ModelSolveRun&) = delete;
  ModelSolveRun& operator=(const ModelSolveRun&) = delete;

  const SolverSettings& solverSettings() const override { return settings_; }
  RPNEquationList& equations() override { return model_.equations(); }
  series* variableSeries(int32_t i) override {
    return static_cast<size_t>(i) < working_.size() ? working_[static_cast<size_t>(i)] : nullptr;
  }
  vstring variableName(int32_t i) override {
    return static_cast<size_t>(i) < names_.size() ? vstring(names_[static_cast<size_t>(i)].c_str()) : vstring();
  }
  bool isExcluded(int32_t i, int32_t t) override {
    const size_t k = static_cast<size_t>(i);
    if (k < excluded_.size() && excluded_[k] != nullptr && excluded_[k]->isIncluded(t)) return true;
    return k < excludedWhereActuals_.size() && excludedWhereActuals_[k] != nullptr &&
           !isNA(excludedWhereActuals_[k]->valueAt(t));
  }
  bool isTraced(int32_t i) override {
    if (static_cast<size_t>(i) >= names_.size()) return false;
    const std::string_view list = model_.solveSpec.tracedList.view();
    const std::string& name = names_[static_cast<size_t>(i)];
    for (size_t at = 0; at < list.size();) {
      while (at < list.size() && list[at] == ' ') ++at;
      size_t end = at;
      while (end < list.size() && list[end] != ' ') ++end;
      if (end > at && asciiEqualsNoCase(list.substr(at, end - at), name)) return true;
      at = end;
    }
    return false;
  }
  bool skipsDifferentiation(int32_t) override { return false; }
  int32_t leadCount(int32_t i) override {
    return static_cast<size_t>(i) < leads_.size() ? leads_[static_cast<size_t>(i)] : 0;
  }
  bool ensureBlockAnalysis() override {
    if (!analysed_) analysed_ = analyseModelBlocks(model_.equations(), analysis_);
    return analysed_;
  }
  ModelBlockAnalysis& blockAnalysis() override { return analysis_; }
  bool analyticJacobianBuilt() const override { return analyticBuilt_; }
  bool buildAnalyticJacobian() override {
    if (analyticBuilt_) return true;
    if (!ensureBlockAnalysis()) return false;
    model_.equations().buildSparseAnalyticJacobian(*analysis_.jacobian, analysis_.ordering, false, false);
    analyticBuilt_ = !threadErrorPending();
    return analyticBuilt_;
  }
  bool isModel() const override { return true; }
  int32_t lastDataObservation() override {
    const Page* page = currentPage();
    return page != nullptr ? page->obsCount() - 1 : -1;
  }
  vstring observationLabel(int32_t t) override {
    const Page* page = currentPage();
    return page != nullptr ? vstring(page->structure().obsLabel(t, false)) : vstring();
  }
  bool addLogLine(const vstring& line) override {
    model_.logLine(line);
    return true;
  }
  DenseTable* traceTable() override {
    if (trace_ == nullptr) {
      trace_ = std::make_unique<DenseTable>();
      trace_->constructSized(1, 1, 100, false);
    }
    return trace_.get();
  }

  // Each endogenous variable binds its series of the scenario (found or
  // made, started from the actuals) and every read of the variable is
  // pointed at it; exogenous variables bind the series they are read from.
  // The variables show the series bound. False on error.
  bool bindScenario(const Scenario& scenario);
  // The scenario's exclude entries that name endogenous variables, each
  // with its sample, and, when the scenario excludes every other
  // endogenous variable where its actuals exist, their actual series;
  // false on a bad sample.
  bool setExcludes(const Scenario& scenario);
  const std::vector<series*>& working() const { return working_; }
  // Names (upper case) of exogenous variables read from their scenario
  // series as if the scenario overrode them.
  void readFromScenarioSeries(std::string name) { forcedOverrides_.push_back(std::move(name)); }
  // Names (upper case) of exogenous variables read from the working copy
  // each solved scenario's row holds, which the stochastic loop shocks.
  void readFromWorkingCopy(const std::string& name);
  // The iteration trace of the run, for the model to keep.
  std::unique_ptr<DenseTable> takeTraceTable() { return std::move(trace_); }

 private:
  Model& model_;
  SolverSettings settings_;
  ModelBlockAnalysis analysis_;
  bool analysed_ = false;
  bool analyticBuilt_ = false;
  std::vector<series*> working_;
  std::vector<std::string> names_;
  std::vector<int32_t> leads_;
  std::vector<std::unique_ptr<sample>> excluded_;
  // The actual series of the variables excluded where it holds a value.
  std::vector<const series*> excludedWhereActuals_;
  // Overridden exogenous series the equations read, by the series they
  // stand for.
  std::unordered_map<const nobject*, nobject*> overridden_;
  std::unique_ptr<DenseTable> trace_;
  std::vector<std::string> forcedOverrides_;
  std::vector<std::string> shocked_;
  // The variables bound, which hold the run's working series.
  std::vector<ModSeries*> bound_;
  ModSeries* variableOf(const std::string& name);
  // The series an exogenous input is read from in the row (0 active, 6
  // alternate); null with error 6 when it is missing.
  series* exogenousInput(const std::string& name, bool overridden, int32_t row);
};

// The expression with every read of `name` replaced (with currentOnly,
// only the reads without a lag or lead); names inside quotes stay.
std::string replaceNameReads(std::string_view text, const std::string& name, const std::string& replacement,
                             bool currentOnly);
// A number in 12 significant digits, as the model's logs write it.
std::string numberText(double value);
// The date and time line of a run's log ("12/20/26   04:15").
std::string dateTimeText();
// A series of the current page by name, or a new one of that name filled
// with NA; null for an empty name or on error.
series* pageSeriesOrNew(const std::string& name);
// The time of day as the solve logs write it (HH:MM:SS).
std::string clockText();
// The selected observations of the sample, first to last or last to first.
std::vector<int32_t> visitOrder(const sample& s, bool forward);

}  // namespace tamrix
