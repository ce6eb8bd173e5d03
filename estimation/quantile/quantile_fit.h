#pragma once
// The fit record that every quantile fit fills, and the small kernels its
// estimators share: gathering weighted rows for the L1 solver, residuals,
// the bandwidth rules and the scalings that turn factored cross products
// into covariance blocks. Data come by observation number (column pointers
// into the page's values) with the sample as a list of observation numbers.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

// Diagnostic bits of QuantileFit::flags.
inline constexpr uint32_t kQrSparsityBandwidth = 0x1;
inline constexpr uint32_t kQrSparsityError = 0x2;
inline constexpr uint32_t kQrSandwichBandwidth = 0x100;
inline constexpr uint32_t kQrSandwichError = 0x200;
inline constexpr uint32_t kQrSandwichSingular = 0x400;
inline constexpr uint32_t kQrSandwichNA = 0x800;
inline constexpr uint32_t kQrCrossings = 0x1000;
// Any of these means that no sandwich covariance is computed.
inline constexpr uint32_t kQrNoSandwichMask = 0xf00;

// The pivot tolerance of the Cholesky factorisations of the cross products
// and covariance blocks of the quantile fits.
inline constexpr double kQrPivotTolerance = 1e-12;

// One fit at one quantile.
struct QuantileFit {
  double tau;
  std::vector<double> coefficients;
  // The observations fitted exactly (positions in the sample from the
  // solver, observation numbers after estimateQuantileFit), then the
  // coefficients that never entered; -1 when reset.
  std::vector<int32_t> basisList;
  double sparsity;
  int32_t status;
  int32_t rank;
  double objective;
  // The sandwich bread, packed lower by columns, factored in place; null
  // until the sandwich estimator makes it.
  std::unique_ptr<std::vector<double>> sandwich;
  uint32_t flags;
  int32_t crossings;

  QuantileFit();
  explicit QuantileFit(int32_t k);
  // k NA coefficients and k basis entries, no sandwich, then reset.
  void resize(int32_t k);
  // Everything but tau and the coefficients back to unsolved: the sandwich
  // NA, basis entries -1, sparsity and objective NA, status -99, rank -1, no
  // flags or crossings.
  void reset();
  // The first rank entries of the basis list.
  [[nodiscard]] std::span<const int32_t> basis() const;
};

using QuantileFitArray = std::vector<QuantileFit>;

// The rows of one solve: y and the n x k regressors (by columns) at the
// index, multiplied by sqrt(w) when weights are given. These and the
// residuals do nothing while an error is pending.
void gatherQuantileData(std::vector<double>& yOut, std::vector<double>& xOut, const double* y,
                        std::span<const double* const> x, const double* weights, std::span<const int32_t> index);
void gatherUnivariateData(std::vector<double>& yOut, std::vector<double>& xOut, const double* y, const double* x,
                          const double* weights, std::span<const int32_t> index);

// Gathers and solves from the coefficients given (the solver's result
// replaces them); -99 at once while an error is pending. Basis entries are
// positions in the index.
[[nodiscard]] int32_t solveQuantileFit(std::span<double> coefficients, const double* y,
                                       std::span<const double* const> x, const double* weights,
                                       std::span<const int32_t> index, double tau, int32_t maxIterations,
                                       bool trace, int32_t* rankOut, double* objectiveOut,
                                       std::span<int32_t> basisOut);
// The solver on rows already gathered (y and x are destroyed); -99 while
// an error is pending.
[[nodiscard]] int32_t quantileSolverChecked(std::span<double> coefficients, std::span<double> y,
                                            std::span<double> x, double tau, int32_t maxIterations, bool trace,
                                            int32_t* rankOut, double* objectiveOut, std::span<int32_t> basisOut);
// The one-regressor fit on copies of y and x; objectiveOut (when given) the
// objective there. -99 while an error is pending, else 0.
[[nodiscard]] int32_t univariateQuantileSolve(double& coefficientOut, std::span<const double> y,
                                              std::span<const double> x, double tau, double* objectiveOut);

// out (by observation) NA everywhere, y - x'b over the index, times sqrt(w)
// with weights (NA where w is NA or negative), and 0 at the basis
// observations.
void quantileResiduals(std::vector<double>& out, std::span<const double> coefficients, const double* y,
                       std::span<const double* const> x, const double* weights, std::span<const int32_t> index,
                       std::span<const int32_t> basis);

// Bandwidth rules: kind 0 Hall-Sheather, 1 Bofinger, 2 Chamberlain; NA for
// other kinds, 0 while an error is pending.
[[nodiscard]] double quantileBandwidth(int32_t kind, double tau, double n, double alpha);
// "Hall-Sheather", "Bofinger", "Chamberlain", "User-specified"; empty for
// other kinds or while an error is pending.
[[nodiscard]] std::string bandwidthMethodText(int32_t kind);

// Covariance scalings over packed symmetric (lower by columns) or dense
// column-major k x k matrices; a factor is the packed Cholesky factor of H.
// Each fills its output with NA while an error is pending.
void iidQuantileScale(std::vector<double>& s, double sparsity, double tau);
// S (holding J) becomes c H^-1 J H^-1; all NA when c is NA.
void sandwichFromFactorScaled(std::vector<double>& s, const std::vector<double>& factor, double c);
void processDiagonalBlock(std::vector<double>& s, const std::vector<double>& factor, double tau);
// B (dense) becomes c Ha^-1 B Hb^-1; all NA when c is NA.
void crossFactorProductScaled(std::vector<double>& b, const std::vector<double>& factorA,
                              const std::vector<double>& factorB, double c);
void processOffDiagonalBlock(std::vector<double>& b, const std::vector<double>& factorA,
                             const std::vector<double>& factorB, double tauA, double tauB);

// The order of a packed symmetric matrix of the given element count.
[[nodiscard]] int32_t packedOrder(size_t elements);

}  // namespace tamrix
