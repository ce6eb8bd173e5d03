#include "matrix/factorisations/small_factorisations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace tamrix {
namespace {

using Rows = std::vector<double>;  // n x n, row after row

TEST(SmallFactorisations, TheLdlOfAKnownProductGivesItsFactorsBack) {
  // H = L D L' with L = [[1,0,0],[2,1,0],[-1,3,1]], D = (4, 1, 0): positive
  // semi-definite of rank 2. The factors come back, the zero pivot leaves
  // its column of L zero (its own 1 on the diagonal), and L^-1 of H's
  // first column is D_1 times L's first column solved back: (4, 0, 0).
  const Rows l0 = {1, 0, 0, 2, 1, 0, -1, 3, 1};
  const double d0[] = {4, 1, 0};
  Rows h(9, 0.0);
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t k = 0; k < 3; ++k) h[i * 3 + j] += l0[i * 3 + k] * d0[k] * l0[j * 3 + k];
  Rows l(9), d(3);
  semidefiniteLdl(h.data(), 3, l.data(), d.data(), 1e-14);
  for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(l[i], i == 8 ? 1.0 : l0[i], 1e-14) << i;
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(d[i], d0[i], 1e-13) << i;
  Rows b = {h[0], h[3], h[6]};
  solveUnitLower(l.data(), 3, b.data(), 1, 1);
  EXPECT_NEAR(b[0], 4.0, 1e-14);
  EXPECT_NEAR(b[1], 0.0, 1e-14);
  EXPECT_NEAR(b[2], 0.0, 1e-13);
}

TEST(SmallFactorisations, ThePackedCholeskyOfAKnownProductGivesItsFactorBackUnderItsPivotRule) {
  // H = L L' with L = [[2, 0, 0], [1, 3, 0], [-1, 2, 1]], held packed by
  // columns; L comes back by rows and solves L x = H's first column, L L'e1,
  // into L'e1 = (2, 0, 0). H + t e3 e3' lowers the last pivot to 1 + t:
  // refused from t = -1 on, and at t = -0.9 only by a rule above the pivot
  // over its diagonal, 0.1 / 5.1.
  const Rows l0 = {2, 0, 0, 1, 3, 0, -1, 2, 1};
  Rows h(9, 0.0);
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t k = 0; k < 3; ++k) h[i * 3 + j] += l0[i * 3 + k] * l0[j * 3 + k];
  auto packed = [&h](double t) {
    Rows p;
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t i = j; i < 3; ++i) p.push_back(h[i * 3 + j] + (i == 2 && j == 2 ? t : 0.0));
    return p;
  };
  Rows l(9);
  ASSERT_TRUE(choleskyOfPacked(packed(0.0).data(), 3, 1e-13, l.data()));
  for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(l[i], l0[i], 1e-15) << i;
  Rows b = {h[0], h[3], h[6]};
  solveLower(l.data(), 3, b.data(), 1, 1);
  EXPECT_NEAR(b[0], 2.0, 1e-15);
  EXPECT_NEAR(b[1], 0.0, 1e-15);
  EXPECT_NEAR(b[2], 0.0, 1e-15);
  EXPECT_FALSE(choleskyOfPacked(packed(-1.0).data(), 3, 0.0, l.data()));
  EXPECT_TRUE(choleskyOfPacked(packed(-0.9).data(), 3, 0.01, l.data()));
  EXPECT_FALSE(choleskyOfPacked(packed(-0.9).data(), 3, 0.02, l.data()));
}

TEST(SmallFactorisations, PositiveSemidefiniteMatricesAreToldFromOthers) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Rows a;
    bool semidefinite;
  };
  const Case cases[] = {
      {{2, 1, 1, 2}, true},           // positive definite
      {{1, 1, 1, 1}, true},           // singular, rank one
      {{0, 0, 0, 3}, true},           // a zero pivot with a zero column
      {{0, 1, 1, 3}, false},          // a zero pivot with a nonzero column
      {{1, 2, 2, 1}, false},          // indefinite: second pivot -3
      {{-1e-12, 0, 0, 1}, true},      // negative by rounding of the largest
      {{-1e-9, 0, 0, 1}, false},      // negative beyond it
      {{inf, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    Rows l(4), d(2);
    EXPECT_EQ(isPositiveSemidefinite(c.a.data(), 2, 1e-10, l.data(), d.data()), c.semidefinite)
        << c.a[0] << " " << c.a[1] << " " << c.a[3];
  }
}

}  // namespace
}  // namespace tamrix
