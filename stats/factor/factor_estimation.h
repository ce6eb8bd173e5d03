#pragma once
// The numerics of one factor estimation: the work record over the observed
// matrix S (its eigen summary, inverse, priors, uniquenesses and loadings),
// the number-of-factors rules, the eigen-based methods (principal factors,
// iterated principal factors, principal components, PACE) and the Newton
// iteration over log-uniquenesses that fits ML, GLS and ULS. Matrices are
// full and column-major (element (i, j) at i + j p); failures go to the
// thread's error record.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

namespace factormethod {
inline constexpr int32_t kML = 0, kGLS = 1, kULS = 2, kPF = 3, kIPF = 4, kPACE = 5, kPC = 6;
}
namespace factorrule {
inline constexpr int32_t kKaiser = 0, kMinEigen = 1, kVarFrac = 2, kMap = 3, kBrokenStick = 4,
                         kParallelMean = 5, kParallelQuantile = 6, kScree = 7, kUser = 8;
}

// Error codes of the estimation.
inline constexpr int32_t kFactorSizeMismatchError = errorcode::kMatrixSizeMismatch;
inline constexpr int32_t kFactorMissingValueError = errorcode::kMissingValue;
inline constexpr int32_t kFactorFractionError = errorcode::kNotFraction;
inline constexpr int32_t kFactorTooManyError = 1311;
inline constexpr int32_t kFactorShortCoefError = 1322;
inline constexpr int32_t kFactorOutOfRangeError = 1323;
inline constexpr int32_t kFactorPaceError = 1321;

using FactorMatrix = std::vector<double>;

class FactorEstimationWork {
 public:
  // S of order p (full, symmetric), the observation count (NA when only
  // pairwise counts exist) and the pairwise counts (full, or empty).
  FactorEstimationWork(FactorMatrix observed, int32_t p, double observations, FactorMatrix pairwiseCounts);

  // True when S was usable; otherwise error 704 is pending.
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] int32_t order() const { return p_; }
  [[nodiscard]] const FactorMatrix& observed() const { return s_; }
  [[nodiscard]] bool isCorrelation() const { return isCorrelation_; }
  [[nodiscard]] const std::vector<double>& eigenvalues() const { return eigenvalues_; }
  [[nodiscard]] const FactorMatrix& eigenvectors() const { return eigenvectors_; }
  [[nodiscard]] const std::vector<double>& variances() const { return variances_; }

  // S^-1 once, or the generalised inverse when S is too near singular.
  void computeInverse();
  [[nodiscard]] bool inverseComputed() const { return inverseComputed_; }
  [[nodiscard]] bool generalizedInverse() const { return generalizedInverse_; }
  [[nodiscard]] const FactorMatrix& inverse() const { return inverse_; }

  // Priors by prior code (0 SMC, 1 max correlation, 3 fraction, 4 random
  // fractions; 2 and 5 do nothing here).
  void setPriors(int32_t priorCode, double fraction);
  // User uniquenesses: exactly p numbers in [0, s_ii] (errors 16, 1323).
  void setUserUniquenesses(const std::vector<double>& v);
  // PACE and principal components: communality s_ii, uniqueness 0.
  void setFullCommunalityPriors(int32_t method);
  void setPacePriors(int32_t k);

  // k (0..p) by the rule, or -1 with the error pending.
  [[nodiscard]] int32_t numberOfFactors(int32_t rule, double x, bool dfCorrected, int32_t replications,
                                        int32_t generatorKind, int32_t seed, bool useUnreducedMatrix,
                                        std::vector<double>* reference = nullptr);

  // One estimation: 0 finished, 1 limit or break (IPF, Newton), no
  // minimum where the closing check found none, or PACE failure, 2 and 3
  // the Heywood stops of IPF, -1 error. ML and GLS refuse an S that is not
  // positive definite.
  [[nodiscard]] int32_t estimate(int32_t k, int32_t method, bool rescale, int32_t heywood, double tolerance,
                                 int32_t maxIterations, double& objective, double& gradientNorm, int32_t& iterations,
                                 std::vector<double>* scale);
  void zeroFactorSolution(int32_t method, double& objective);

  [[nodiscard]] int32_t factorCount() const { return factorCount_; }
  [[nodiscard]] int32_t method() const { return method_; }
  [[nodiscard]] const std::vector<double>& priorUniquenesses() const { return priorUniquenesses_; }
  [[nodiscard]] const std::vector<double>& priorCommunalities() const { return priorCommunalities_; }
  [[nodiscard]] const std::vector<double>& uniquenesses() const { return uniquenesses_; }
  [[nodiscard]] const std::vector<double>& communalities() const { return communalities_; }
  // p x p; the first k columns hold the loadings.
  [[nodiscard]] const FactorMatrix& loadings() const { return loadings_; }
  [[nodiscard]] double observations() const { return observations_; }
  // The closing lines of the last iterative estimation ("Convergence
  // achieved after n iterations" and the like); empty for the others.
  [[nodiscard]] const std::vector<std::string>& closingLines() const { return closingLines_; }

 private:
  void fillPriors(const std::vector<double>& uniqueness);

  int32_t p_ = 0;
  FactorMatrix s_;
  bool ready_ = false;
  bool isCorrelation_ = false;
  std::vector<double> eigenvalues_;
  FactorMatrix eigenvectors_;
  double observations_;
  FactorMatrix pairwiseCounts_;
  std::vector<double> variances_;
  FactorMatrix inverse_;
  bool inverseComputed_ = false;
  bool generalizedInverse_ = false;
  int32_t factorCount_ = 0;
  int32_t method_ = -1;
  std::vector<double> priorUniquenesses_, priorCommunalities_, uniquenesses_, communalities_;
  FactorMatrix loadings_;
  std::vector<std::string> closingLines_;
};

// Rules over descending eigenvalues.
int32_t countLeadingAtLeast(const std::vector<double>& eigenvalues, double bound);
int32_t countForVarianceFraction(const std::vector<double>& eigenvalues, double fraction);
// MAP_0..MAP_{p-1} into `values` when given; the m of the smallest.
int32_t minimumAveragePartial(const FactorMatrix& s, int32_t p, const std::vector<double>& eigenvalues,
                              const FactorMatrix& eigenvectors, std::vector<double>* values = nullptr);
int32_t brokenStick(const std::vector<double>& eigenvalues);
int32_t standardErrorScree(const std::vector<double>& eigenvalues);
// The q-quantile of the values (reordered in place); NA when n q + 0.5 is
// outside [1, n].
double quantileOfVector(std::vector<double>& values, double q);

// Discrepancies of the diagonal (independence) model and ULS's.
double mlDiscrepancyOfDiagonal(const std::vector<double>& d, const FactorMatrix& inverse, int32_t p);
double glsDiscrepancyOfDiagonal(std::vector<double>& d, const FactorMatrix& inverse, int32_t p);
double ulsDiscrepancy(const FactorMatrix& a, const FactorMatrix& b, int32_t p);

// F, g and H of ML (0), GLS (1) or ULS (2) at the log-uniquenesses theta;
// `m` is S^-1 for ML and GLS, S for ULS. eigenvalues and eigenvectors (of
// Psi^1/2 S^-1 Psi^1/2 ascending, or of S - Psi descending) are kept for
// the loadings.
double factorObjectiveDerivatives(int32_t method, const std::vector<double>& theta, const FactorMatrix& m, int32_t p,
                                  int32_t k, bool exact, std::vector<double>& gradient, FactorMatrix& hessian,
                                  std::vector<double>& eigenvalues, FactorMatrix& eigenvectors);

// The Newton iteration, finished by the closing check (factor_closing.h);
// 1 at the minimum, 2 where the limit ended it or the closing check found
// no minimum, 0 on a user break. The closing lines go to closingLines.
int32_t newtonFactorEstimate(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s,
                             const FactorMatrix& inverse, int32_t p, int32_t k, int32_t method, bool rescale,
                             double tolerance, int32_t maxIterations, double& objective, double& gradientNorm,
                             int32_t& iterations, std::vector<double>* scale,
                             std::vector<std::string>* closingLines = nullptr);

// Eigen-based methods; each fills psi and the first k loading columns.
[[nodiscard]] bool principalFactorStep(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s,
                                       int32_t p, int32_t k, double* objective);
// Iterated principal factors: 0 at the fixed point (the closing check's
// verdict), 1 at the limit or where the closing check found no minimum, 2
// and 3 the Heywood stops; the closing lines (none with a limit of 1) go to
// closingLines.
int32_t iteratedPrincipalFactors(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s, int32_t p,
                                 int32_t k, int32_t heywood, double tolerance, int32_t maxIterations,
                                 double* objective, double& relativeChange, int32_t& iterations,
                                 std::vector<std::string>* closingLines = nullptr);
[[nodiscard]] bool paceUniquenesses(std::vector<double>& psi, const FactorMatrix& s, int32_t p, int32_t k);
void paceLoadings(const std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s, int32_t p,
                  int32_t k);
[[nodiscard]] bool paceEstimate(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s, int32_t p,
                                int32_t k, bool rescale, std::vector<double>* scale);

// Rows of the loadings divided by sqrt(c_i), c_i = (h_i + psi_i) / s_i, so
// that the fitted variances match s; the c_i go to scale when given.
void rescaleToVariances(FactorMatrix& loadings, std::vector<double>& psi, const std::vector<double>& s, int32_t p,
                        int32_t k, std::vector<double>* scale);

// The k loading columns in decreasing order of their sums of squares, each
// with a non-negative column sum.
void orderAndReflectFactors(FactorMatrix& loadings, int32_t p, int32_t k);

}  // namespace tamrix
