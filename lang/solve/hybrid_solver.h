#pragma once
// Square nonlinear systems F(x) = 0 and their solver: a dogleg step inside a
// trust region, measured against a QR factorisation of the Jacobian that
// Broyden rank-one updates keep current between steps; the Jacobian is
// recomputed only after repeated failures. The Broyden model solver hands it
// the reduced system of a model block.

#include <cstdint>
#include <memory>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

class DoglegStep;

class VectorFunction {
 public:
  virtual ~VectorFunction() = default;
  // The relative precision of the function's values.
  virtual double precision() const;
  // f = F(x); nonzero on failure.
  virtual int32_t evaluate(const double* x, double* f) = 0;
  // Answers 0 in every function.
  virtual int32_t query() const { return 0; }
  virtual void dimensions(int32_t& n, int32_t& m) const = 0;
  // Fills the columns of the Jacobian at x it can and marks them in
  // filled; the rest are differenced. The base fills nothing.
  virtual int32_t jacobian(const double* x, const double* f, DblMatrix& j, int32_t* filled);

  // The Jacobian at x (f = F(x)): jacobian first, then the unfilled
  // columns by forward (type 1), central (2) or extrapolated central (3)
  // differences. work holds 2n doubles. x and f come back as given.
  // Nonzero on failure.
  int32_t numericJacobian(double* x, double* f, DblMatrix& j, int32_t* filled, double* work, int32_t type);
};

class HybridSolver {
 public:
  enum Status : int32_t {
    kRunning = 1,
    kNAStart = 2,
    kFunctionFailed = 3,
    kJacobianFailed = 4,
    kZeroJacobian = 5,
    kSingular = 6,
    kConvergedStep = 7,
    kConvergedResidual = 8,
    kNoProgress = 13,
  };
  // Scale the variables by the Jacobian's column norms.
  static constexpr int32_t kColumnScaling = 0x200;
  // Internal retries of one iterate while the Jacobian cannot be
  // recomputed although the trial steps succeed.
  static constexpr int32_t kRecomputeRetries = 10;

  explicit HybridSolver(VectorFunction& function);
  ~HybridSolver();
  HybridSolver(const HybridSolver&) = delete;
  HybridSolver& operator=(const HybridSolver&) = delete;

  void setTolerances(double residualTolerance, double stepTolerance, int32_t limit);
  // True when the solver is running after the start.
  bool start(const double* x0, int32_t options);
  // One accepted step (or a stop); true while running.
  bool iterate();

  int32_t status() const { return status_; }
  int32_t iterations() const { return iterations_; }
  int32_t evaluations() const { return evaluations_; }
  int32_t jacobians() const { return jacobians_; }
  double residualNorm() const { return fnorm_; }
  const std::vector<double>& x() const { return x_; }
  const std::vector<double>& f() const { return f_; }
  int32_t limit() const { return limit_; }

 private:
  // F at x_ into f_, counted; false on failure or a non-finite norm.
  bool evaluateAt(std::vector<double>& x, std::vector<double>& f, double& norm);
  // Column norms of j_, then its QR: R packed, Q^T f, Q in j_. The status
  // for a failure, 0 on success.
  int32_t factorise(bool checkZero);
  double scaledXNorm() const;

  VectorFunction& function_;
  int32_t n_ = 0;
  std::vector<double> x_;
  std::vector<double> f_;
  DblMatrix j_;
  SymmMatrix r_;
  int32_t rank_ = -1;
  DblVector qtf_;
  DblVector norms_;
  DblVector diag_;
  DblVector p_;
  DblVector predictedResidual_;
  std::vector<double> savedX_;
  std::vector<double> savedF_;
  DblVector tau_;
  std::vector<double> work_;
  std::vector<int32_t> filled_;
  std::unique_ptr<DoglegStep> dogleg_;
  double residualTolerance_ = 0;
  double stepTolerance_ = 1e-12;
  int32_t limit_ = 500;
  int32_t options_ = 0;
  int32_t status_ = 0;
  int32_t iterations_ = 0;
  int32_t evaluations_ = 0;
  int32_t jacobians_ = 0;
  double fnorm_ = 0;
  double xnorm_ = 0;
  double delta_ = 0;
  int32_t successes_ = 0;
  int32_t failures_ = 0;
  int32_t slow_ = 0;
  bool recomputeFailed_ = false;
  bool fresh_ = false;
};

}  // namespace tamrix
