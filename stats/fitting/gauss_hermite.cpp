#include "stats/fitting/gauss_hermite.h"

#include <cmath>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kSqrtPi = 1.7724538509055160273;

HalfHermiteRule makeHalfRule() {
  HalfHermiteRule rule;
  constexpr int32_t kFull = 2 * HalfHermiteRule::kCount;
  double nodes[kFull];
  double weights[kFull];
  DblVector nodeView = DblVector::overData(nodes, kFull);
  DblVector weightView = DblVector::overData(weights, kFull);
  // The rule is made once for the whole run: an error of whichever thread
  // happens to make it must not leak into, or be lost from, that thread's work.
  ThreadErrorScope keep;
  rule.valid = computeGaussHermiteRule(kFull, nodeView, weightView);
  // Ascending nodes: the positive half is the upper half, symmetric to the lower.
  for (int32_t i = 0; i < HalfHermiteRule::kCount; ++i) {
    rule.nodes[static_cast<size_t>(i)] = nodes[HalfHermiteRule::kCount + i];
    rule.weights[static_cast<size_t>(i)] = weights[HalfHermiteRule::kCount + i];
  }
  return rule;
}

}  // namespace

bool computeGaussHermiteRule(int32_t n, DblVector& nodes, DblVector& weights) {
  nodes.fill(NA);
  weights.fill(NA);
  if (n < 1) return false;
  SymmMatrix jacobi;
  jacobi.allocate(n);
  DblVector values;
  values.allocate(n);
  DblMatrix vectors;
  vectors.allocate(n, n);
  if (jacobi.order != n || values.length != n || vectors.cols != n) return false;
  jacobi.fill(0.0);
  for (int32_t k = 1; k < n; ++k) *jacobi.elementAddress(k, k - 1) = std::sqrt(0.5 * k);
  if (SymmMatrix::eigenDecompose(values, vectors, jacobi, false) != 0) return false;
  // The values come descending; the rule is listed ascending.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t from = n - 1 - i;
    const double v0 = vectors.at(0, from);
    nodes[i] = values[from];
    weights[i] = kSqrtPi * v0 * v0;
  }
  return true;
}

const HalfHermiteRule& hermiteRule100Positive() {
  static const HalfHermiteRule rule = makeHalfRule();
  return rule;
}

}  // namespace tamrix
