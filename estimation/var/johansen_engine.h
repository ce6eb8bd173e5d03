#pragma once
// The first stage of Johansen's reduced-rank method, shared by the
// cointegration test and the VEC estimation: the moment matrices of the
// concentrated regressions (differences and levels, each on the short-run
// regressors) and the eigen-solution |lambda S11 - S10 S00^-1 S01| = 0 with
// eigenvectors normalised so that V' S11 V = I, and the trace and
// maximum-eigenvalue statistics built on the eigenvalues.

#include <cstdint>
#include <vector>
#include <string>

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

namespace tamrix {

// Linear restrictions on the cointegrating vectors and the adjustment
// coefficients of rank r, over vec(beta) (p1 x r, column-major) and vec(alpha)
// (k x r): rBeta vec(beta) = qBeta and rAlpha vec(alpha) = qAlpha, one row
// per restriction. `relations` is the highest relation that beta's
// restrictions name (the restricted vectors; the others are free).
struct CointRestrictions {
  int32_t k = 0;
  int32_t p1 = 0;
  int32_t r = 0;
  int32_t relations = 0;
  std::vector<std::vector<double>> rBeta;
  std::vector<double> qBeta;
  std::vector<std::vector<double>> rAlpha;
  std::vector<double> qAlpha;
};

// Reads restrictions such as "B(1,1) = 1, B(1,2) + B(1,3) = 0" and
// "A(2,1) = 0", one or more per line separated by commas: B(r,i) is element i
// of relation r, A(i,r) the adjustment of relation r in equation i. Errors
// (998): a malformed restriction, dependent or too many restrictions, an
// index outside the variables or relations, a column of alpha forced to
// zero, beta's restrictions naming a relation above r.
[[nodiscard]] bool parseCointRestrictions(const std::string& text, int32_t k, int32_t p1, int32_t r,
                                          CointRestrictions& out);

// log det of a k x k covariance (column-major); NA when not positive.
double covarianceLogDeterminant(const std::vector<double>& a, int32_t n);

struct RestrictedResult {
  std::vector<double> beta;   // p1 x r
  std::vector<double> alpha;  // k x r
  std::vector<double> omega;  // k x k
  std::vector<double> betaStdErrors;
  std::vector<double> alphaStdErrors;
  bool converged = false;
  bool identified = false;
  int32_t iterations = 0;
  int32_t lrDf = 0;
  double logDet = 0.0;
  double lrStatistic = 0.0;
};

// The switching estimation of alpha and beta under the restrictions, from
// the unrestricted estimates: alternately beta given alpha and Omega, then
// alpha given beta, each by generalised least squares on the moment
// matrices, until neither changes by more than the tolerance (relative)
// or the iterations run out. The LR statistic against the unrestricted
// log-determinant is NA when the restrictions bind nothing; the degrees of
// freedom are the dimension lost by the restricted products alpha beta'.
// `divisor` (T - m) scales the standard errors.
[[nodiscard]] bool estimateRestricted(const JohansenSolution& s, const JohansenEstimates& start,
                                      const CointRestrictions& restrictions, int32_t T, int32_t maxIterations,
                                      double tolerance, double divisor, RestrictedResult& out);

}  // namespace tamrix
