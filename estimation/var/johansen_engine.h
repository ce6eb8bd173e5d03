#pragma once
// The first stage of Johansen's reduced-rank method, shared by the
// cointegration test and the VEC estimation: the moment matrices of the
// concentrated regressions (differences and levels, each on the short-run
// regressors) and the eigen-solution |lambda S11 - S10 S00^-1 S01| = 0 with
// eigenvectors normalised so that V' S11 V = I, and the trace and
// maximum-eigenvalue statistics built on the eigenvalues.

#include <cstdint>
#include <vector>

namespace tamrix {

// Column-major data over the same T observations: z0 (T x k) the
// differences, z1 (T x p1) the lagged levels (with any restricted
// deterministic term), z2 (T x m) the short-run regressors (may be empty).
struct JohansenData {
  int32_t T = 0;
  int32_t k = 0;
  int32_t p1 = 0;
  int32_t m = 0;
  std::vector<double> z0;
  std::vector<double> z1;
  std::vector<double> z2;
};

struct JohansenSolution {
  std::vector<double> s00;  // k x k
  std::vector<double> s01;  // k x p1
  std::vector<double> s11;  // p1 x p1
  std::vector<double> eigenvalues;   // descending, min(k, p1) of them
  std::vector<double> eigenvectors;  // p1 x p1, column j for eigenvalue j
  // The statistics of the hypotheses "at most r" for r = 0 .. k-1.
  std::vector<double> trace;
  std::vector<double> maxEigen;
};

// False with the error pending (15 when a moment matrix is singular, the
// solver's errors for the concentration) and the solution empty.
[[nodiscard]] bool solveJohansen(const JohansenData& data, JohansenSolution& out);

// The unrestricted estimates of rank r: beta (p1 x r) spanning the first r
// eigenvectors with the identity in its first r rows, alpha (k x r) =
// S01 beta (beta' S11 beta)^-1, and Omega = S00 - alpha beta' S10.
struct JohansenEstimates {
  std::vector<double> beta;
  std::vector<double> alpha;
  std::vector<double> omega;
};
// False with error 15 when the leading r x r block of the eigenvectors is
// singular, 92 for a rank outside 1 .. min(k, p1).
[[nodiscard]] bool normalizeAndAdjust(const JohansenSolution& s, int32_t k, int32_t p1, int32_t r,
                                      JohansenEstimates& out);

}  // namespace tamrix
