#pragma once
// The iterative maximum-likelihood driver of one distribution of the fitting
// family. It maximises the log likelihood of the distribution over its
// estimated parameters (estimated numbering, basic_dist.h) from a start,
// with the distribution's analytic gradients and information terms:
// Marquardt steps by default, BHHH steps with a step search under the
// option "B". The options "C=" (convergence tolerance, with its long forms
// CONV, CONVERGE, CONVERGENCE) and "M=" (iteration limit: MAXIT, MAXITER,
// MAXITERS) override the program's defaults; "SHOWOPTS" writes the settings
// lines. The distribution owns the driver for the length of one fit.
//
// A step is accepted when it raises the likelihood; the iteration has
// converged when the largest relative change of a parameter,
// |new - old| / max(0.5, (|new| + |old|)/2), falls below the tolerance. The
// covariance of the estimates is the inverse of the summed information
// terms (the negative second derivatives) at the final estimates.

#include <cstdint>
#include <span>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

class basic_dist;

// Results of a run.
namespace fitresult {
inline constexpr int32_t kConverged = 0;
inline constexpr int32_t kNotUnique = 1;
inline constexpr int32_t kFailureToImprove = 2;
// Also the answer when nothing ran.
inline constexpr int32_t kNotConverged = 3;
}  // namespace fitresult

class DistHandler {
 public:
  DistHandler(basic_dist& distribution, const DblVector& data, const IntVector& index);
  DistHandler(const DistHandler&) = delete;
  DistHandler& operator=(const DistHandler&) = delete;

  // Runs the estimation from `start` (estimatedCount() values) and answers a
  // fitresult code. Nothing runs (kNotConverged) while an error is pending,
  // when the distribution's parameters are all given and valid, or when it
  // has no estimated parameter. At the end the distribution holds the final
  // estimates (unless an error is pending) and its output lines the method
  // line, the settings lines, the closing message of the iteration, at most
  // one warning and the covariance line.
  [[nodiscard]] int32_t estimate(std::span<const double> start);
  // The same from the current values of C(1) .. C(k) of the coefficient
  // vector; error 500 while no coefficient vector is installed.
  [[nodiscard]] int32_t estimateFromCoefficients();

  // The covariance of the estimated parameters (estimated numbering) after
  // a run; NA where it could not be computed.
  [[nodiscard]] const SymmMatrix& covariance() const { return covariance_; }
  // Iterations the last run took.
  [[nodiscard]] int32_t iterations() const { return iterations_; }

 private:
  struct Derivatives;
  class Problem;

  // Log likelihood at theta. `report` raises 188 or 612 for the start; a
  // trial point that cannot be evaluated gives -infinity and leaves no error.
  double logLikelihood(std::span<const double> theta, bool report);
  // Gradient, information matrix and (for BHHH) outer-product matrix at
  // theta; false when a derivative is NA or a break is pending.
  bool derivatives(std::span<const double> theta, Derivatives& d);
  void readOptions();
  void addMessage(const char* text);
  void addSettingsLines(std::span<const double> start);

  basic_dist& distribution_;
  DblVector data_;
  IntVector index_;
  int32_t k_ = 0;
  SymmMatrix covariance_;
  double tolerance_ = 0.0;
  int32_t maxIterations_ = 0;
  bool bhhh_ = false;
  bool showSettings_ = false;
  int32_t iterations_ = 0;
};

}  // namespace tamrix
