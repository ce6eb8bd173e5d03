#pragma once
// What the model solvers read of a model: its solve options, its equations
// with their variables, the exclusion, trace and lead records of each
// variable, its block analysis with the sparse Jacobian, and its message
// log. A model answers with its own options and records; an equation list
// solved on its own answers with EquationListModel below.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/solve/model_blocks.h"
#include "lang/solve/rpn_equation_list.h"
#include "lang/solve/sparse_jacobian.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class DenseTable;
class RPNequation;
class series;

// What the solvers read of the solve options, with their defaults; a model
// derives them from its own options.
struct SolverSettings {
  double tolerance = 1e-8;
  int32_t maxIterations = 5000;
  int32_t stopOnMissingData = 1;
  int32_t startFromCurrentValues = 1;
  int32_t interactions = 1;
  int32_t analyticDerivatives = 1;
  int32_t minimumFeedbackOrdering = 1;
  int32_t fillLeadsBeyondSample = 0;
  // 0 Gauss-Seidel, 1 Newton, 2 Broyden.
  int32_t solverType = 2;
};

// The block analysis of a model: the equations in block order, the block
// starts (count + 1 offsets into the ordering), the feedback count of each
// block (0: recursive), and the Jacobian of the simultaneous blocks over
// the ordering.
struct ModelBlockAnalysis {
  std::vector<int32_t> ordering;
  int32_t blockCount = -1;
  std::vector<int32_t> blockStarts;
  std::vector<int32_t> feedbackCounts;
  std::unique_ptr<SparseJacobian> jacobian;
};

class ModelSolveSource {
 public:
  virtual ~ModelSolveSource() = default;

  virtual const SolverSettings& solverSettings() const = 0;
  virtual RPNEquationList& equations() = 0;
  // The variable of equation i (its dependent series) and its name.
  virtual series* variableSeries(int32_t i) = 0;
  virtual vstring variableName(int32_t i) = 0;
  // The variable record: excluded at observation t, traced, kept out of
  // the analytic derivatives, and the largest lead at which it is used.
  virtual bool isExcluded(int32_t i, int32_t t) = 0;
  virtual bool isTraced(int32_t i) = 0;
  virtual bool skipsDifferentiation(int32_t i) = 0;
  virtual int32_t leadCount(int32_t i) = 0;

  // Runs the block analysis when it has not been run; false on error.
  virtual bool ensureBlockAnalysis() = 0;
  virtual ModelBlockAnalysis& blockAnalysis() = 0;
  virtual bool analyticJacobianBuilt() const = 0;
  // Fills the analytic derivatives of the sparse Jacobian once.
  virtual bool buildAnalyticJacobian() = 0;

  // Whether this is a model object (block report lines go to its log).
  virtual bool isModel() const = 0;
  // The last observation of the solve sample's data.
  virtual int32_t lastDataObservation() = 0;
  // Observation t as text in the page's date display.
  virtual vstring observationLabel(int32_t t) = 0;
  // A line for the model's message log; false when there is no log.
  virtual bool addLogLine(const vstring& line) = 0;
  // The table the iteration trace goes to; null for none.
  virtual DenseTable* traceTable() = 0;
};

// Runs the block analysis of the equations: incidence on their own
// variables, blocks with minimum feedback ordering, and the Jacobian
// pattern cut to the within-block entries of simultaneous blocks.
[[nodiscard]] bool analyseModelBlocks(RPNEquationList& list, ModelBlockAnalysis& out);

// An equation list solved as it stands: the default solve options, no
// exclusions, leads from the equations, the block analysis kept here, and a
// message log and trace table of its own (nothing traced unless marked).
class EquationListModel : public ModelSolveSource {
 public:
  explicit EquationListModel(RPNEquationList& list);
  ~EquationListModel() override;

  SolverSettings& options() { return spec_; }
  const std::vector<std::string>& log() const { return log_; }

  const SolverSettings& solverSettings() const override { return spec_; }
  RPNEquationList& equations() override { return list_; }
  series* variableSeries(int32_t i) override;
  vstring variableName(int32_t i) override;
  bool isExcluded(int32_t, int32_t) override { return false; }
  bool isTraced(int32_t i) override;
  // Marks equation i's variable for the iteration trace.
  void setTraced(int32_t i, bool traced);
  bool skipsDifferentiation(int32_t) override { return false; }
  int32_t leadCount(int32_t i) override;
  bool ensureBlockAnalysis() override;
  ModelBlockAnalysis& blockAnalysis() override { return analysis_; }
  bool analyticJacobianBuilt() const override { return analyticBuilt_; }
  bool buildAnalyticJacobian() override;
  bool isModel() const override { return false; }
  int32_t lastDataObservation() override;
  vstring observationLabel(int32_t t) override;
  bool addLogLine(const vstring& line) override;
  DenseTable* traceTable() override;

 private:
  RPNEquationList& list_;
  SolverSettings spec_;
  ModelBlockAnalysis analysis_;
  bool analysed_ = false;
  bool analyticBuilt_ = false;
  std::vector<int32_t> leads_;
  std::vector<uint8_t> traced_;
  std::unique_ptr<DenseTable> trace_;
  std::vector<std::string> log_;
};

}  // namespace tamrix
