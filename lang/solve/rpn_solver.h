#pragma once
// The model solvers: an abstract solver that walks the blocks of a model at
// one observation (starting values, recursive blocks, block reports) and
// three ways of iterating a simultaneous block: damped Gauss-Seidel sweeps,
// Newton's method with a step-halving line search, and the hybrid
// trust-region method on the block reduced to its feedback variables.

#include <cstdint>
#include <memory>
#include <vector>

#include "lang/solve/hybrid_solver.h"
#include "lang/solve/model_solve_source.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class RPNequation;
class series;

// The base of the model solvers.
class RPNsolver {
 public:
  // Expression flag of an equation that is solved for its variable
  // numerically instead of evaluated.
  static constexpr int32_t kSolveForVariable = 0x2;

  explicit RPNsolver(ModelSolveSource& model);
  virtual ~RPNsolver();
  RPNsolver(const RPNsolver&) = delete;
  RPNsolver& operator=(const RPNsolver&) = delete;

  virtual const char* name() const = 0;
  virtual double defaultStartValue() const = 0;
  virtual bool usesAnalyticDerivatives() const = 0;
  // Sets up the current block: its range, its equations bound.
  virtual void beginBlock() = 0;
  // The block's active set and starting values at the observation; 0 when
  // the block needs no iteration (solved already, or an error is pending).
  virtual int32_t startBlock() = 0;
  // One iteration; nonzero to ask for another.
  virtual int32_t iterate() = 0;
  virtual double objective() const = 0;

  // Copies the block analysis (running it when needed) and builds the
  // analytic Jacobian when the method wants it; once per solver.
  bool prepare();
  // The last observation of the solve sample (leads are filled up to it).
  void setSolveSampleLast(int32_t last) { sampleLast_ = last; }
  // Lays out the iteration trace table: before the first observation when
  // tracing is on.
  void setupTraceTable();
  // Solves every block at observation t.
  void solveObservation(int32_t t, bool fillStart, int32_t traceLevel);
  // The starting value of equation i's variable at the observation, also
  // written into it.
  double startingValue(int32_t i);
  // The current block, one equation after another.
  void solveRecursiveBlock();
  void logLine(const vstring& text, int32_t level);
  vstring observationLabel();

  // Whether any block of any observation met missing data.
  bool missingData() const { return missingSeen_; }
  int32_t iteration() const { return iteration_; }
  bool converged() const { return converged_; }
  int32_t blockCount() const { return blockCount_; }
  const std::vector<int32_t>& ordering() const { return ordering_; }

 protected:
  int32_t blockFirst() const { return blockStarts_[static_cast<size_t>(block_)]; }
  int32_t blockLast() const { return blockStarts_[static_cast<size_t>(block_) + 1] - 1; }
  int32_t blockFeedback() const { return feedbackCounts_[static_cast<size_t>(block_)]; }
  // The variable of equation i at the observation.
  double& valueOf(int32_t i) const;
  series* variable(int32_t i) const { return variables_[static_cast<size_t>(i)]; }
  bool excluded(int32_t i) { return model_.isExcluded(i, obs_); }
  // Whether equation i is solved for its variable numerically: it carries
  // the expression flag, or it reads its own variable at the current
  // observation on the right (a normal form that evaluating cannot solve).
  bool solvesForVariable(int32_t i) const { return solveFor_[static_cast<size_t>(i)] != 0; }
  // Chooses checked or fast evaluation for the equation from its lags and
  // leads against the data; true when a lag reaches outside it.
  bool chooseEvaluationMode(RPNequation& e, bool& checked);
  // "\t" label "   NA generated for " name, when tracing.
  void logNAGenerated(int32_t i, const vstring* message);
  // Logs the failure to solve equation i for its variable and sets 1023.
  void reportInversionFailure(int32_t i);
  // Solves equation i for its variable at the observation numerically;
  // returns the last point, residualNA telling whether the residual there
  // is NA. False when the solver failed.
  bool solveForVariable(int32_t i, double start, double& result, bool& residualNA);
  // The numeric derivative of equation row's residual form with respect to
  // the variable of column's equation.
  double residualDerivative(int32_t rowEquation, int32_t columnEquation, bool extrapolate);

  ModelSolveSource& model_;
  RPNEquationList& equations_;
  SolverSettings options_;
  std::vector<int32_t> ordering_;
  int32_t blockCount_ = -1;
  std::vector<int32_t> blockStarts_;
  std::vector<int32_t> feedbackCounts_;
  SparseJacobian* jacobian_ = nullptr;
  std::vector<series*> variables_;
  std::vector<uint8_t> solveFor_;

  int32_t obs_ = 0;
  int32_t block_ = 0;
  int32_t iteration_ = 0;
  bool converged_ = false;
  bool missingFromLags_ = false;
  bool missing_ = false;
  bool missingSeen_ = false;
  int32_t traceLevel_ = 2;
  int32_t sampleLast_ = -1;
  std::vector<double> solved_;
  bool prepared_ = false;

 private:
  void fillStartingValues();
  void reportBlock(bool passedLimit);
  void addTraceRow();

  // The trace table (null when nothing is traced) and its layout: the
  // traced equations in block order, their count per block, the leading
  // columns, the next row, and where the last row was written.
  DenseTable* trace_ = nullptr;
  std::vector<int32_t> tracedEquations_;
  std::vector<int32_t> tracedPerBlock_;
  std::vector<int32_t> tracedBlockStart_;
  int32_t leadingColumns_ = 0;
  int32_t traceRow_ = 1;
  int32_t traceObs_ = -1;
  int32_t traceBlock_ = -1;

  // Per block: the deepest lag and furthest lead known inside the data,
  // and the shallowest lag and nearest lead known to fail.
  int32_t lagInside_ = 0;
  int32_t lagFailing_ = 0;
  int32_t leadInside_ = 0;
  int32_t leadFailing_ = 0;
};

// Solver type 0 Gauss-Seidel, 1 Newton, 2 Broyden; any other is error 500.
[[nodiscard]] std::unique_ptr<RPNsolver> createModelSolver(int32_t type, ModelSolveSource& model);

// Damped fixed-point sweeps over the block's equations in normal form.
class GSRPNSolver : public RPNsolver {
 public:
  explicit GSRPNSolver(ModelSolveSource& model) : RPNsolver(model) {}
  const char* name() const override { return "Gauss-Seidel"; }
  double defaultStartValue() const override { return 1e-5; }
  bool usesAnalyticDerivatives() const override { return false; }
  void beginBlock() override;
  int32_t startBlock() override;
  int32_t iterate() override;
  double objective() const override;
  double dampingFactor() const { return factor_; }

 private:
  std::vector<int32_t> order_;         // the order in use for the block
  std::vector<int32_t> naturalOrder_;  // each block's slice by equation index
  int32_t first_ = 0;
  int32_t last_ = 0;
  int32_t feedback_ = 0;
  std::vector<int32_t> active_;
  int32_t activeFeedback_ = 0;
  std::vector<double> previous_;
  double factor_ = 0.25;
  double largest_ = 0;
  double largestBefore_ = 0;
  double sumSquares_ = 0;
};

// Newton's method on the residual forms with a step-halving line search;
// each step through the sparse block solve.
class NewtonRPNSolver : public RPNsolver {
 public:
  explicit NewtonRPNSolver(ModelSolveSource& model) : RPNsolver(model) {}
  const char* name() const override { return "Newton"; }
  double defaultStartValue() const override { return 1.0; }
  bool usesAnalyticDerivatives() const override { return options_.analyticDerivatives != 0; }
  void beginBlock() override;
  int32_t startBlock() override;
  int32_t iterate() override;
  double objective() const override;

 private:
  bool evaluateResiduals();
  int32_t first_ = 0;
  int32_t last_ = 0;
  int32_t dense_ = 0;
  std::vector<int32_t> active_;
  int32_t activeDense_ = 0;
  bool sparseMessageLogged_ = false;
  std::vector<double> x_;
  std::vector<double> f_;
  std::vector<double> dx_;
  std::vector<double> x0_;
  double ff_ = 0;
  int32_t stall_ = 0;
  double largestStep_ = 0;
};

// The block reduced to its feedback variables, solved by the hybrid
// trust-region method with Broyden updates of its Jacobian.
class BroydenRPNSolver : public RPNsolver, public VectorFunction {
 public:
  explicit BroydenRPNSolver(ModelSolveSource& model);
  ~BroydenRPNSolver() override;
  const char* name() const override { return "Broyden"; }
  double defaultStartValue() const override { return 1.0; }
  bool usesAnalyticDerivatives() const override { return options_.analyticDerivatives != 0; }
  void beginBlock() override;
  int32_t startBlock() override;
  int32_t iterate() override;
  double objective() const override;

  int32_t evaluate(const double* x, double* f) override;
  void dimensions(int32_t& n, int32_t& m) const override { n = m = activeDense_; }
  int32_t jacobian(const double* x, const double* f, DblMatrix& j, int32_t* filled) override;

 private:
  int32_t first_ = 0;
  int32_t last_ = 0;
  int32_t dense_ = 0;
  std::vector<int32_t> active_;
  int32_t activeRecursive_ = 0;
  int32_t activeDense_ = 0;
  std::unique_ptr<HybridSolver> hybrid_;
  std::vector<double> scratch_;
};

}  // namespace tamrix
