/*
 * Checks the Stein equation solver for quasi-triangular T, and the coupled block solver, against
 * closed forms, residuals and a solution chosen in advance. The Stein tests pass the right-hand
 * side in the packed matrix that receives the solution, so they keep a separate copy when they
 * need it afterwards. A shared builder makes T with eigenvalues inside the unit circle, which
 * keeps the equation uniquely solvable.
 */
#include "matrix/decompositions/stein_equation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;
using testing::randomSymmetric;

// On entry y holds S and on return the solution, written through the view into y's own storage.
void solve(Packed& y, const Dense& t) {
  SymmMatrix view = y.view();
  solveSteinSchur(view, t.view());
}

TEST(SteinSchur, ClosedFormsOfSmallAndDiagonalT) {
  // n = 1: y = s/(1 - t^2).
  Dense t1(1, 1);
  t1.at(0, 0) = 0.6;
  Packed y1(1);
  y1.at(0, 0) = 2.0;
  solve(y1, t1);
  EXPECT_NEAR(y1.at(0, 0), 2.0 / (1.0 - 0.36), 1e-15);

  // Diagonal T: Y(i, j) = S(i, j)/(1 - t_i t_j); T = 0 gives S itself.
  const std::vector<double> d = {0.5, -0.8, 0.2, 0.9};
  // The factor enters squared because both t_i and t_j carry it. With scale 1 the smallest divisor
  // is 1 - 0.9 * 0.9 = 0.19, so none vanishes.
  for (const double scale : {1.0, 0.0}) {
    SCOPED_TRACE(scale);
    Dense t(4, 4);
    for (int32_t i = 0; i < 4; ++i) t.at(i, i) = scale * d[i];
    const Packed s = randomSymmetric(4, 171);
    Packed y = s;
    solve(y, t);
    for (int32_t j = 0; j < 4; ++j) {
      for (int32_t i = j; i < 4; ++i) {
        EXPECT_NEAR(y.at(i, j), s.at(i, j) / (1.0 - scale * scale * d[i] * d[j]), 1e-14);
      }
    }
  }
}

TEST(SteinSchur, RotationBlockWithIdentityRightHandSide) {
  const double r = 0.7;
  const double phi = 0.9;
  Dense t(2, 2);
  t.at(0, 0) = r * std::cos(phi);
  t.at(0, 1) = -r * std::sin(phi);
  t.at(1, 0) = r * std::sin(phi);
  t.at(1, 1) = r * std::cos(phi);
  Packed y(2);
  y.at(0, 0) = 1.0;
  y.at(1, 1) = 1.0;
  solve(y, t);
  EXPECT_NEAR(y.at(0, 0), 1.0 / (1.0 - r * r), 1e-14);
  EXPECT_NEAR(y.at(1, 1), 1.0 / (1.0 - r * r), 1e-14);
  EXPECT_NEAR(y.at(1, 0), 0.0, 1e-14);
}

// Quasi-triangular T with 2 x 2 blocks at both ends and in the middle,
// mixed with 1 x 1 blocks, and random entries above the blocks.
Dense quasiTriangular(const std::vector<int32_t>& blockSizes, uint32_t seed) {
  int32_t n = 0;
  for (int32_t b : blockSizes) n += b;
  Dense t = testing::randomDense(n, n, seed);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j + 1; i < n; ++i) t.at(i, j) = 0.0;
    for (int32_t i = 0; i < j; ++i) t.at(i, j) *= 0.3;
  }
  // This second pass must follow the first, which zeroed everything below the diagonal, including
  // the places where 2 x 2 blocks need an entry.
  int32_t at = 0;
  // The modulus of the block's eigenvalues, lowered by 0.1 per block; the longest layout here,
  // with six blocks, ends at 0.45.
  double radius = 0.95;
  for (int32_t b : blockSizes) {
    // Sizes must be 1 or 2, as anything else is filled as a 2 x 2 block. Layout {1, 1, 1} gives
    // the diagonal 0.95, -0.85, 0.75.
    if (b == 1) {
      t.at(at, at) = at % 2 == 0 ? radius : -radius;
    } else {
      // The angle depends on the position, so blocks differ; its sine is nonzero for the layouts
      // used, which makes the eigenvalues a complex pair.
      const double phi = 0.4 + at;
      t.at(at, at) = radius * std::cos(phi);
      t.at(at, at + 1) = -radius * std::sin(phi);
      t.at(at + 1, at) = radius * std::sin(phi);
      t.at(at + 1, at + 1) = radius * std::cos(phi);
    }
    at += b;
    radius -= 0.1;
  }
  return t;
}

TEST(SteinSchur, SolutionSatisfiesTheEquationWithMixedBlocks) {
  const std::vector<std::vector<int32_t>> layouts = {
      {2, 1, 2, 1, 1, 2}, {1, 2, 2, 1}, {2}, {1, 1, 1}, {2, 2, 2}};
  uint32_t seed = 180;
  for (const auto& layout : layouts) {
    SCOPED_TRACE(::testing::Message()
                 << "layout starting " << layout.front() << ", blocks " << layout.size());
    const Dense t = quasiTriangular(layout, ++seed);
    const Packed s = randomSymmetric(t.rows, ++seed);
    Packed y = s;
    solve(y, t);
    EXPECT_LT(steinResidual(y, t, s), 1e-12);
  }
}

TEST(CoupledQuasiTriangular, SolvesTheBlockSystemWithKnownTail) {
  const Dense t = quasiTriangular({1, 2, 1, 2}, 191);
  const int32_t n = t.rows;
  const double a = -0.4, b = 0.3, c = -0.2, d = 0.6, e = 1.5;
  // Known solution; rows from m = 4 on are given, as the caller's known values.
  const std::vector<double> xs = {0.5, -1.0, 2.0, 0.25, 1.0, -0.5};
  const std::vector<double> ys = {1.5, 0.75, -0.5, 1.0, 0.2, 0.4};
  // Rows 4 and 5 form the last 2 x 2 block, so the split between unknown and known rows does not
  // cut through a block.
  const int32_t m = 4;
  std::vector<double> x(n);
  std::vector<double> y(n);
  for (int32_t r = 0; r < n; ++r) {
    double tx = 0.0;
    double ty = 0.0;
    // The sums run over all columns, so the right-hand sides of rows 0 to 3 include the known
    // tail, which the solver has to account for.
    for (int32_t k = 0; k < n; ++k) {
      tx += t.at(r, k) * xs[k];
      ty += t.at(r, k) * ys[k];
    }
    x[r] = r < m ? e * xs[r] + a * tx + c * ty : xs[r];
    y[r] = r < m ? b * tx + e * ys[r] + d * ty : ys[r];
  }
  DblVector xv = DblVector::overData(x.data(), n);
  DblVector yv = DblVector::overData(y.data(), n);
  solveCoupledQuasiTriangular(xv, yv, t.view(), a, b, c, d, e, m);
  // Runs to n rather than m: the given tail must still be there after the solve.
  for (int32_t r = 0; r < n; ++r) {
    EXPECT_NEAR(x[r], xs[r], 1e-13) << r;
    EXPECT_NEAR(y[r], ys[r], 1e-13) << r;
  }
}

}  // namespace
}  // namespace tamrix
