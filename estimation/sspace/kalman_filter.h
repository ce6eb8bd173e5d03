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

#include <cstdint>
#include <vector>

namespace tamrix {

struct StateSpaceMatrices {
  int32_t n = 0;  // observations
  int32_t p = 0;  // signals
  int32_t m = 0;  // states
  // By observation: y (p, NA where missing), d (p), Z (p x m), H (p x p),
  // c (m), T (m x m), Q (m x m).
  std::vector<double> y, d, Z, H, c, T, Q;
  // The prior of state 0.
  std::vector<double> a0, P0, Pinf0;

  void resize(int32_t observations, int32_t signals, int32_t states);
  double* yAt(int32_t t) { return y.data() + static_cast<size_t>(t) * p; }
  double* dAt(int32_t t) { return d.data() + static_cast<size_t>(t) * p; }
  double* ZAt(int32_t t) { return Z.data() + static_cast<size_t>(t) * p * m; }
  double* HAt(int32_t t) { return H.data() + static_cast<size_t>(t) * p * p; }
  double* cAt(int32_t t) { return c.data() + static_cast<size_t>(t) * m; }
  double* TAt(int32_t t) { return T.data() + static_cast<size_t>(t) * m * m; }
  double* QAt(int32_t t) { return Q.data() + static_cast<size_t>(t) * m * m; }
  const double* yAt(int32_t t) const { return y.data() + static_cast<size_t>(t) * p; }
  const double* dAt(int32_t t) const { return d.data() + static_cast<size_t>(t) * p; }
  const double* ZAt(int32_t t) const { return Z.data() + static_cast<size_t>(t) * p * m; }
  const double* HAt(int32_t t) const { return H.data() + static_cast<size_t>(t) * p * p; }
  const double* cAt(int32_t t) const { return c.data() + static_cast<size_t>(t) * m; }
  const double* TAt(int32_t t) const { return T.data() + static_cast<size_t>(t) * m * m; }
  const double* QAt(int32_t t) const { return Q.data() + static_cast<size_t>(t) * m * m; }
};

// One signal component's step of the univariate filter, as the smoother
// reads it back.
struct UnivariateStep {
  int32_t period = 0;
  std::vector<double> z;       // the transformed row of Z (m)
  std::vector<double> mStar;   // P* z'
  std::vector<double> mInf;    // Pinf z'
  double v = 0.0;
  double fStar = 0.0;
  double fInf = 0.0;
  bool diffuse = false;        // fInf taken as positive
};

struct KalmanFilterResults {
  int32_t n = 0, p = 0, m = 0;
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
  std::vector<UnivariateStep> steps;
  double logLikelihood = 0.0;
  int32_t diffusePeriods = 0;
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
[[nodiscard]] bool runKalmanFilter(const StateSpaceMatrices& model, KalmanFilterResults& out);
// Runs the smoother over a filter's results.
void runKalmanSmoother(const StateSpaceMatrices& model, const KalmanFilterResults& filter,
                       KalmanSmootherResults& out);

// Dense helpers shared with the object's output: the inverse of a
// symmetric positive definite matrix in place, through the matrix engine's
// door (false, a unchanged, when it is not or is near singular).
[[nodiscard]] bool invertSymmetric(std::vector<double>& a, int32_t n);

}  // namespace tamrix
