#pragma once
// The linear programme of quantile regression: minimising the check-function
// objective sum rho_tau(y_i - x_i'b), rho_tau(u) = tau u for u > 0 and
// (tau - 1) u otherwise, by a two-stage simplex on a condensed tableau with
// the quantile weights in the costs and a weighted-median step that passes
// several vertices per pivot. Every quantile fit goes through it. Also the
// closed-form fit on one regressor and the objective with its one-sided
// gradients.

#include <cstdint>
#include <span>

namespace tamrix {

// Solver statuses.
inline constexpr int32_t kL1Unique = 1;
inline constexpr int32_t kL1NotUnique = 2;  // or some coefficients did not enter
inline constexpr int32_t kL1NoPivotRow = 0;
inline constexpr int32_t kL1IterationLimit = -1;
inline constexpr int32_t kL1UserBreak = -2;
inline constexpr int32_t kL1NotSolved = -99;

// The tolerance of the solver, machine epsilon to the power 2/3.
double l1Tolerance();

// Solves for n = y.size() observations and k = coefficients.size()
// regressors; x holds the n x k regressors by columns. coefficients hold the
// start on entry and the solution on exit; y and x are destroyed. rankOut
// receives the coefficients in the solution, objectiveOut the minimum, and
// basisOut (k entries when given) the positions of the observations fitted
// exactly followed by the coefficients that never entered. With trace each
// pivot writes "Iteration %i  obj=%.8g" to the status line. Sets no error.
[[nodiscard]] int32_t l1SimplexSolve(std::span<double> coefficients, std::span<double> y, std::span<double> x,
                                     double tau, int32_t maxIterations, bool trace, int32_t* rankOut,
                                     double* objectiveOut, std::span<int32_t> basisOut);

// b minimising sum rho_tau(d_i - b x_i) over one regressor; d and x are
// kept. Returns 0.
int32_t univariateQuantileFit(double& solutionOut, std::span<const double> d, std::span<const double> x,
                              double tau);

// The objective sum rho_tau(y_i - x_i'b) over the rows of the index, y and
// each x_i multiplied by the weight when weights are given;
// columns are the regressors by observation. When both outputs are given
// (k entries each) they receive the left and right gradients: rows within
// 1e-8 of a zero residual go to one side or the other by the sign of x_ij.
double quantileObjectiveAndGradients(double* leftOut, double* rightOut, std::span<const double> coefficients,
                                     std::span<const double* const> columns, const double* weights,
                                     std::span<const int32_t> index, double tau, const double* yColumn);

// Sum rho_tau(y_i - b x_i) over all rows (index empty) or the index;
// residuals within 1e-8 of zero count as zero, and their derivative parts go
// to leftOut and rightOut when given. With gradientsFlag set it computes
// nothing and returns 0.
double univariateQuantileObjective(double* leftOut, double* rightOut, std::span<const double> y,
                                   std::span<const double> x, bool gradientsFlag, std::span<const int32_t> index,
                                   double tau, double b);

}  // namespace tamrix
