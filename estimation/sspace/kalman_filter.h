#pragma once
// The Kalman filter and the fixed-interval smoother of a linear Gaussian
// state-space model with system matrices that may change by observation:
//   y_t     = d_t + Z_t a_t + e_t,         e_t ~ N(0, H_t)   (p signals)
//   a_t     = c_t + T_t a_{t-1} + u_t,     u_t ~ N(0, Q_t)   (m states)
// for t = 0 .. n-1, the prior being that of a_0 before its signals: mean a0,
// covariance P0 + k Pinf0 with k going to infinity (exact diffuse
// initialisation). The matrices of the transition into t are those of t;
// the transition into 0 is not used.
//
// The signals are taken one at a time (the univariate treatment), after the
// observed part of H_t is made diagonal by its LDL' factor, so that missing
// signals drop out component by component and the diffuse steps never meet
// a singular part of F. The reported one-step quantities (v_t, F_t, the
// gain) are the multivariate ones. Periods whose predicted covariance has a
// diffuse part are left out of the likelihood.
//
// Matrices are dense and row after row.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamrix {

struct StateSpaceMatrices {
  int32_t n = 0;  // observations
  int32_t p = 0;  // signals
  int32_t m = 0;  // states
  // By observation: y (p, NA where missing), d (p), Z (p x m), H (p x p),
  // c (m), T (m x m), Q (m x m). A system matrix whose buffer holds one
  // observation's values has those values at every observation.
  std::vector<double> y, d, Z, H, c, T, Q;
  // The prior of state 0.
  std::vector<double> a0, P0, Pinf0;

  // The system matrices that resize holds once for all observations.
  enum Shared : uint32_t { kSharedD = 1, kSharedZ = 2, kSharedH = 4, kSharedC = 8, kSharedT = 16, kSharedQ = 32 };
  void resize(int32_t observations, int32_t signals, int32_t states, uint32_t shared = 0);
  double* yAt(int32_t t) { return y.data() + static_cast<size_t>(t) * p; }
  double* dAt(int32_t t) { return at(d, t, p); }
  double* ZAt(int32_t t) { return at(Z, t, static_cast<size_t>(p) * m); }
  double* HAt(int32_t t) { return at(H, t, static_cast<size_t>(p) * p); }
  double* cAt(int32_t t) { return at(c, t, m); }
  double* TAt(int32_t t) { return at(T, t, static_cast<size_t>(m) * m); }
  double* QAt(int32_t t) { return at(Q, t, static_cast<size_t>(m) * m); }
  const double* yAt(int32_t t) const { return y.data() + static_cast<size_t>(t) * p; }
  const double* dAt(int32_t t) const { return at(d, t, p); }
  const double* ZAt(int32_t t) const { return at(Z, t, static_cast<size_t>(p) * m); }
  const double* HAt(int32_t t) const { return at(H, t, static_cast<size_t>(p) * p); }
  const double* cAt(int32_t t) const { return at(c, t, m); }
  const double* TAt(int32_t t) const { return at(T, t, static_cast<size_t>(m) * m); }
  const double* QAt(int32_t t) const { return at(Q, t, static_cast<size_t>(m) * m); }

 private:
  static double* at(std::vector<double>& v, int32_t t, size_t width) {
    return v.data() + (v.size() > width ? static_cast<size_t>(t) * width : 0);
  }
  static const double* at(const std::vector<double>& v, int32_t t, size_t width) {
    return v.data() + (v.size() > width ? static_cast<size_t>(t) * width : 0);
  }
};

// What a filter run keeps: the log likelihood and the counts alone, the
// likelihood with its contributions and observed signals by period, or
// every period's quantities as the members, the views and the smoother
// read them.
enum class KalmanKeep { kTotal, kLikelihood, kPeriods };

struct KalmanFilterResults {
  int32_t n = 0, p = 0, m = 0;
  // Whether the quantities by period below the contributions were kept.
  bool periods = false;
  // By observation: predicted and filtered states and covariances, their
  // diffuse parts, the prediction errors v (NA where missing), F and its
  // inverse over the observed signals, the updating gain (m x p), the
  // likelihood contributions (0 for a diffuse or empty period) and whether
  // the period is diffuse.
  std::vector<double> aPred, PPred, PinfPred, aFilt, PFilt, PinfFilt;
  std::vector<double> v, F, Finv, gain, FinfSignal;
  std::vector<double> logl;
  std::vector<int32_t> diffusePeriod;
  std::vector<int32_t> observedCount;
  // The univariate steps as the smoother reads them back, one per signal
  // component in the order taken: its period, its row z of the transformed
  // Z with P* z' and Pinf z' (3m values: z, mStar, mInf), v, F* and Finf,
  // and whether Finf was taken as positive (diffuse).
  std::vector<int32_t> stepPeriod;
  std::vector<double> stepVectors, stepValues;
  std::vector<uint8_t> stepDiffuse;
  double logLikelihood = 0.0;
  int32_t diffusePeriods = 0;
  // The periods with an observed signal.
  int32_t observedPeriods = 0;
  // The number of states whose prior has a diffuse part.
  int32_t diffuseStates = 0;
};

struct KalmanSmootherResults {
  // By observation: r_t and N_t (the weighted innovations after t, as the
  // prediction of t+1 reads them; zero at the last), the score
  // r_{t-1} and N_{t-1}, smoothed states and covariances, the smoothed
  // signal disturbances (p) and covariances, the state disturbances (m)
  // and covariances (NA at the first observation, which no transition
  // enters), the cross covariance of the two (p x m), and the smoothing
  // errors e_t and D_t (NA in diffuse periods).
  std::vector<double> r, N, score, scoreN, alpha, V;
  std::vector<double> eps, epsVar, eta, etaVar, cross, e, D;
};

// Runs the filter; false when a covariance is not finite.
[[nodiscard]] bool runKalmanFilter(const StateSpaceMatrices& model, KalmanFilterResults& out,
                                   KalmanKeep keep = KalmanKeep::kPeriods);
// Runs the smoother over a filter's results (kept by period).
void runKalmanSmoother(const StateSpaceMatrices& model, const KalmanFilterResults& filter,
                       KalmanSmootherResults& out);

// The derivatives of a model's variances and prior with respect to k
// coefficients that enter nothing else (d, Z, c, T and the diffuse part of
// the prior do not move with them), by coefficient: dH and dQ hold one
// matrix per observation or one for all (as the model's H and Q may), dP0
// the prior covariance's. Where the signals' H is not diagonal, dH must be
// zero: the univariate steps' transformation of the signals is then fixed.
struct StateSpaceVarianceDerivatives {
  int32_t k = 0;
  std::vector<std::vector<double>> dH, dQ, dP0;
};

// The derivatives of the likelihood contributions by period (n rows of k,
// row after row; 0 in diffuse and empty periods) by the filter's
// derivative recursions: the filter's steps with the derivatives of the
// state and of its covariance carried beside them. False when a covariance
// is not finite.
[[nodiscard]] bool runKalmanScore(const StateSpaceMatrices& model, const StateSpaceVarianceDerivatives& derivatives,
                                  std::vector<double>& out);

// Dense helpers shared with the object's output: the inverse of a
// symmetric positive definite matrix in place, through the matrix engine's
// door (false, a unchanged, when it is not or is near singular).
[[nodiscard]] bool invertSymmetric(std::vector<double>& a, int32_t n);

}  // namespace tamrix
