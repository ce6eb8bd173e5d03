#include "matrix/factorisations/band_lu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tamrix {
namespace {

// A small deterministic generator so the matrices are the same on every run.
double nextValue(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<double>(state >> 8) / 16777216.0 * 2.0 - 1.0;
}

struct BandCase {
  int n;
  int q;
  bool zeroDiagonal;  // zero at every third row, which forces row exchanges
};

TEST(BandLU, SolvesBandedSystemsWithAndWithoutRowExchanges) {
  const BandCase cases[] = {{1, 0, false}, {6, 0, false}, {5, 1, true},  {7, 2, false},
                            {9, 2, true},  {12, 3, true}, {3, 2, false}, {2, 3, false}};
  for (const BandCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n=" << c.n << " q=" << c.q);
    const int width = 2 * c.q + 1;
    uint32_t state = static_cast<uint32_t>(c.n * 31 + c.q);
    std::vector<double> dense(c.n * c.n, 0.0);
    std::vector<double> band(c.n * width, 99.0);  // outside entries must be ignored
    for (int i = 0; i < c.n; ++i) {
      for (int j = i - c.q; j <= i + c.q; ++j) {
        if (j < 0 || j >= c.n) continue;
        double v = nextValue(state);
        if (i == j) v = (c.zeroDiagonal && i % 3 == 0) ? 0.0 : v + 3.0;
        dense[i * c.n + j] = v;
        band[i * width + (j - i + c.q)] = v;
      }
    }
    std::vector<double> x(c.n), b(c.n, 0.0);
    for (int i = 0; i < c.n; ++i) x[i] = 1.0 + i * 0.5;
    for (int i = 0; i < c.n; ++i)
      for (int j = 0; j < c.n; ++j) b[i] += dense[i * c.n + j] * x[j];

    BandLUFactor factor;
    ASSERT_TRUE(bandLUDecompose(band, c.n, c.q, factor));
    if (c.zeroDiagonal) {
      EXPECT_NE(factor.interchanges[0], 0);
    }
    bandLUSolve(factor, b);
    for (int i = 0; i < c.n; ++i) EXPECT_NEAR(b[i], x[i], 1e-10) << "row " << i;
  }
}

TEST(BandLU, SingularSystemIsReportedNotSolved) {
  // Tridiagonal with a zero row, and the all-zero band of an MA vector of
  // zeros: both must fail instead of dividing by a tiny stand-in pivot.
  const std::vector<double> zeroRow = {0, 2, 1, 1, 3, 1, 0, 0, 0, 1, 2, 0};
  const std::vector<double> allZero(5 * 5, 0.0);
  BandLUFactor factor;
  EXPECT_FALSE(bandLUDecompose(zeroRow, 4, 1, factor));
  EXPECT_FALSE(bandLUDecompose(allZero, 5, 2, factor));
}

}  // namespace
}  // namespace tamrix
