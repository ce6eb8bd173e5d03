// The committed weak-instrument critical values against a rerun of their
// generator under another seed, and against a few values of the published
// tables (Stock and Yogo, 2005), which appear here only.
#include <gtest/gtest.h>

#include <cmath>

namespace {

#include "estimation/eqtests/weak_iv_tables.inc"

namespace rerun {
#include "estimation/tests/eqtests/data/weak_iv_tables_rerun.inc"
}

double value(int n, int k, int column) { return kWeakInstrumentCritical[n - 1][k - 1][column]; }

TEST(WeakInstrumentTables, AgreeWithARerunUnderAnotherSeed) {
  // The generator's stated accuracy: up to 4 per cent for the simulated
  // size boundaries, about 0.1 per cent for the bias boundaries.
  for (int n = 1; n <= 3; ++n)
    for (int k = n; k <= 5; ++k)
      for (int c = 0; c < 8; ++c) {
        const double a = value(n, k, c);
        const double b = rerun::kWeakInstrumentCritical[n - 1][k - 1][c];
        ASSERT_EQ(a < 0.0, b < 0.0) << n << " " << k << " " << c;
        if (a < 0.0) continue;
        const double tolerance = c >= 4 ? 0.05 : 0.005;
        EXPECT_NEAR(a, b, tolerance * b) << "n=" << n << " K2=" << k << " column " << c;
      }
}

TEST(WeakInstrumentTables, AgreeWithThePublishedTables) {
  struct Case {
    int n, k, column;
    double published;
  };
  // Relative bias 5%, 10%, 20%, 30% are columns 0-3; size 10%, 15%, 20%,
  // 25% are 4-7.
  const Case cases[] = {
      {1, 3, 0, 13.91}, {1, 3, 1, 9.08}, {1, 3, 2, 6.46}, {1, 3, 3, 5.39}, {1, 4, 1, 10.27},
      {2, 4, 0, 11.04}, {2, 4, 1, 7.56}, {2, 5, 1, 8.78},  {1, 1, 4, 16.38}, {1, 2, 4, 19.93},
      {1, 3, 4, 22.30}, {1, 3, 5, 12.83}, {1, 3, 6, 9.54}, {1, 3, 7, 7.80}, {1, 4, 4, 24.58},
      {2, 2, 4, 7.03},  {2, 2, 7, 3.63},  {2, 3, 4, 13.43}, {2, 3, 5, 8.18},
  };
  // The size values for n > 1 take an equal concentration in every
  // direction and run below the published ones, by up to 8 per cent.
  for (const Case& c : cases) {
    const double v = value(c.n, c.k, c.column);
    const double below = c.n > 1 && c.column >= 4 ? 0.08 : 0.06;
    EXPECT_GE(v, (1.0 - below) * c.published) << "n=" << c.n << " K2=" << c.k << " column " << c.column;
    EXPECT_LE(v, 1.06 * c.published) << "n=" << c.n << " K2=" << c.k << " column " << c.column;
  }
}

TEST(WeakInstrumentTables, ShapeOfTheTables) {
  for (int n = 1; n <= 3; ++n)
    for (int k = 1; k <= 30; ++k) {
      if (k < n) {
        EXPECT_LT(value(n, k, 4), 0.0);
        continue;
      }
      // A stricter bias or size asks for stronger instruments.
      for (int c = 1; c < 4; ++c) {
        if (k >= n + 2) {
          EXPECT_LT(value(n, k, c), value(n, k, c - 1)) << n << " " << k << " " << c;
        }
        EXPECT_LT(value(n, k, 4 + c), value(n, k, 3 + c)) << n << " " << k << " " << c;
      }
      EXPECT_EQ(value(n, k, 0) < 0.0, k < n + 2) << n << " " << k;
    }
}

}  // namespace
