#pragma once
// Gauss-Hermite quadrature for integrals of e^(-t^2) f(t) over the real line,
// its nodes and weights computed by the Golub-Welsch method: the nodes are
// the eigenvalues of the symmetric tridiagonal Jacobi matrix of the Hermite
// recurrence (zero diagonal, off-diagonal sqrt(k/2)), and each weight is
// sqrt(pi) times the squared first component of its unit eigenvector.

#include <array>
#include <cstdint>

namespace tamrix {

class DblVector;

// The n-point rule (n >= 1) into nodes and weights (n each, any stride),
// nodes ascending. False, with both all NA, when the eigen decomposition
// fails or its storage cannot be had.
[[nodiscard]] bool computeGaussHermiteRule(int32_t n, DblVector& nodes, DblVector& weights);

// The 50 positive nodes of the 100-point rule with their weights, ascending:
// the sum of w_i f(t_i) over them is the integral of e^(-t^2) f(t) from 0 to
// infinity for an even f. Computed once, on first use, from any thread.
struct HalfHermiteRule {
  static constexpr int32_t kCount = 50;
  std::array<double, kCount> nodes{};
  std::array<double, kCount> weights{};
  bool valid = false;
};

const HalfHermiteRule& hermiteRule100Positive();

}  // namespace tamrix
