#pragma once

#include "runtime/error_codes.h"
// The numbers behind the ARMA structure views: the companion-matrix roots of
// the lag polynomials, the impulse weights, the theoretical and sample
// autocovariances, the Durbin-Levinson recursion, the delta-method
// covariances of the impulse responses and the spectral density.
//
// A lag polynomial is a vector p[0..m] with p[0] = 1: the AR polynomial
// 1 - sum phi_l z^l holds -phi_l at lag l, the MA polynomial 1 + sum theta_l
// z^l holds +theta_l (ARMAstruct::lagPolynomials).

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class sample;

// The roots of a polynomial of degree m: m rows of real part, imaginary part
// and modulus, in decreasing modulus.
struct ArmaRootMatrix {
  std::vector<double> re;
  std::vector<double> im;
  std::vector<double> modulus;
  int32_t rows() const { return static_cast<int32_t>(re.size()); }
};

// The eigenvalues of the general m x m matrix a (column-major; destroyed)
// with their moduli, the three reordered together by decreasing modulus.
// Answers 0, or the solver's nonzero result r with the first r entries NA
// and no reordering (all NA, without solving, for a matrix holding NA).
[[nodiscard]] int32_t eigenvaluesByModulus(std::vector<double>& a, int32_t m, ArmaRootMatrix& out);
// The inverse roots of 1 + c_1 z + ... + c_m z^m: the eigenvalues of its
// companion matrix (first row -c, ones below the diagonal). False with error
// 122 " (Eigenvalue Decomposition)" when they cannot be had.
[[nodiscard]] bool companionRoots(std::span<const double> polynomial, ArmaRootMatrix& out);
// 1 when every inverse root lies inside the unit circle, 0 otherwise, -9
// after an error or for an empty polynomial.
int32_t isStationaryByCompanion(std::span<const double> polynomial);

// psi_0 = 1, psi_j = m_j - sum_(i=1..min(j,p)) a_i psi_(j-i) for the
// weights.size() lags 0, 1, ...
void armaImpulseWeights(std::span<const double> ar, std::span<const double> ma, std::span<double> weights);
// The autocovariances gamma_0 .. gamma_(K) (K + 1 = out.size()) of the ARMA
// process with innovation variance s2. False with the solver's error pending
// when the system of the first autocovariances is singular.
[[nodiscard]] bool armaAutocovariances(std::span<const double> ar, std::span<const double> ma, double s2,
                                       std::span<double> out);
// The sample autocovariances c_0 .. c_K of y (by observation) over the
// sample: products across an excluded observation are left out, the divisor
// stays the number of included observations. 0, -3 after error 413 (no
// variation), -9 after another error.
int32_t sampleAutocovariances(const double* y, const sample& smpl, std::span<double> out);
// The partial autocorrelations at lags 0 .. out.size() - 1 of the
// autocorrelations (or autocovariances) rho by the Durbin-Levinson
// recursion; nothing when out is longer than rho.
void partialAutocorrelations(std::span<const double> rho, std::span<double> out);

// The delta-method covariance of the responses psi_0 .. psi_K: J' V J, J the
// (p + q) x (K + 1) derivatives of the weights by the polynomial entries
// a_1..a_p, m_1..m_q, V their covariance (p + q square, row-major). Out:
// (K + 1) square, row-major.
void impulseResponseCovariance(std::span<const double> ar, std::span<const double> ma,
                               std::span<const double> weights, std::span<const double> v, std::vector<double>& out);
// The accumulated responses A_i = psi_0 + ... + psi_i with their covariance
// (cumulative sums of the response covariance over both indices), and the
// long-run response m(1)/a(1) with its delta-method variance.
void accumulatedResponses(std::span<const double> ar, std::span<const double> ma, std::span<const double> weights,
                          std::span<const double> v, std::span<const double> responseCovariance,
                          std::vector<double>& accumulated, std::vector<double>& accumulatedCovariance,
                          double& longRun, double& longRunVariance);

// N(w) / D(w) with N and D the MA and AR polynomials on the unit circle at
// frequency w (mode 0), scaled against overflow; not finite when D(w) = 0.
void armaTransferAt(std::span<const double> ma, std::span<const double> ar, double w, int32_t mode, double& re,
                    double& im);
// The spectral density s2 / (2 pi) |N/D|^2 at w_i = i pi / n, i = 0..n with
// n + 1 = spectrum.size(); the frequencies into frequency when given.
void armaSpectrum(std::span<double> spectrum, std::span<const double> ma, std::span<const double> ar, double s2,
                  int32_t mode, double* frequency);

}  // namespace tamrix
