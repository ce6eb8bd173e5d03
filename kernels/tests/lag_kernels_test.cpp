/*
 * Checks three lag kernels against plain loops that work out the expected output from the same
 * random input, then against small cases worked by hand. Each random test copies the output buffer
 * before the kernel runs, so a position the loops don't set is expected to keep its old value. The
 * comparison has no tolerance, which makes the order of additions and the handling of zero
 * coefficients part of what is tested. One seeded generator runs through the nested loops of a
 * test, so adding a combination changes the data of those after it.
 */
#include "kernels/lag_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernels/tests/kernel_test_support.h"

namespace tamrix {
namespace {

using kernel_testing::forEachGridPoint;
using kernel_testing::GridPoint;
using kernel_testing::NaPlacement;
using kernel_testing::randomValue;
using kernel_testing::sameDoubles;
using kernel_testing::StridedDoubles;

// Increasing observation numbers with gaps of 1 to 3.
std::vector<int32_t> increasingObservations(int32_t count, int32_t first, std::mt19937_64& rng) {
  std::vector<int32_t> obs;
  int32_t next = first;
  for (int32_t i = 0; i < count; ++i) {
    obs.push_back(next);
    next += 1 + static_cast<int32_t>(rng() % 3);
  }
  return obs;
}

TEST(LagKernels, LagPolynomialMatchesNaiveLoops) {
  std::mt19937_64 rng(1273);
  forEachGridPoint(0, true, [&](const GridPoint& g) {
    for (const std::vector<double>& coef :
         std::vector<std::vector<double>>{{}, {1.5}, {0.0, 2.0}, {1.0, 0.0, -0.5, 0.25}}) {
      const int32_t m = static_cast<int32_t>(coef.size());
      SCOPED_TRACE(std::to_string(m) + " coefficients");
      const std::vector<int32_t> idx = increasingObservations(g.n, 4, rng);
      // The largest index read is the last one, as idx increases, so x ends just after it. The
      // smallest read is 4 - 3 = 1, because idx starts at 4 and the longest polynomial reaches
      // back three places. With no outputs idx.back() would be undefined, hence the fixed length
      // of 1.
      const int32_t length = g.n > 0 ? idx.back() + 1 : 1;
      const StridedDoubles x(length, 1, rng, g.na);
      StridedDoubles y(g.n, 1, rng);
      StridedDoubles expected = y;
      for (ptrdiff_t j = 0; j < g.n; ++j) {
        // The first coefficient assigns (0 when it is 0); later nonzero ones add.
        double sum = m > 0 && coef[0] != 0.0 ? coef[0] * x[idx[j]] : 0.0;
        for (int32_t i = 1; i < m; ++i) {
          // A zero coefficient is left out rather than multiplied, since 0 times NaN is NaN: a
          // missing x at that lag must not reach the output.
          if (coef[i] != 0.0) sum += coef[i] * x[idx[j] - i];
        }
        expected[j] = sum;
      }
      lagPolynomialGathered(&g.n, &m, x.base(), idx.data(), coef.data(), y.base());
      EXPECT_TRUE(sameDoubles(y, expected));
    }
  });
}

TEST(LagKernels, ToeplitzProductMatchesTheBandedMatrix) {
  std::mt19937_64 rng(1274);
  forEachGridPoint(0, true, [&](const GridPoint& g) {
    // Bands shorter and longer than the block of outputs summed together.
    for (int32_t n : {0, 1, 2, 5, 12}) {
      for (bool symmetric : {false, true}) {
        for (bool withObservations : {false, true}) {
          for (int32_t shortfall : {0, 2}) {
            SCOPED_TRACE("band " + std::to_string(n) + (symmetric ? " symmetric" : "") +
                         (withObservations ? " with observations" : "") + " len short by " +
                         std::to_string(shortfall));
            // len limits only the terms after the diagonal. With n = 5 outputs and len = 3,
            // outputs 3 and 4 still take their diagonal from x[3] and x[4], and the symmetric side
            // of output 4 still reads x[3], so x needs g.n elements whatever len is.
            const int32_t len = std::max(0, g.n - shortfall);
            const StridedDoubles x(g.n, 1, rng, g.na);
            // Twelve values cover the widest band, since a distance is used as an index only when
            // it is below n.
            const std::vector<double> gamma = {0.5, -1.0, 0.25, 2.0, 0.125, 0.75, -0.375, 1.25, 0.0625, -2.5, 0.3, 0.1};
            const double scale = 1.5;
            const std::vector<int32_t> obs = increasingObservations(g.n, 0, rng);
            StridedDoubles y(g.n, 1, rng);
            StridedDoubles expected = y;
            // Element (i, i') of T is gamma at the distance of the two
            // elements when it is below n; the diagonal is scaled.
            auto distance = [&](ptrdiff_t i, ptrdiff_t j) -> ptrdiff_t {
              // Observation numbers increase, so this distance grows as j moves away from i. That
              // is why the loops below can stop at the first element outside the band.
              return withObservations ? std::abs(obs[j] - obs[i]) : std::abs(j - i);
            };
            for (ptrdiff_t i = 0; i < g.n; ++i) {
              // An empty band writes zeros; it neither keeps the old y nor applies the scaled
              // diagonal.
              if (n <= 0) {
                expected[i] = 0.0;
                continue;
              }
              double sum = scale * gamma[0] * x[i];
              if (n > 1) {
                // Diagonal first, then forward, then backward: another order could round
                // differently and fail the exact comparison.
                for (ptrdiff_t j = i + 1; j < len && distance(i, j) < n; ++j) {
                  sum += gamma[distance(i, j)] * x[j];
                }
                for (ptrdiff_t j = i - 1; symmetric && j >= 0 && distance(i, j) < n; --j) {
                  sum += gamma[distance(i, j)] * x[j];
                }
              }
              expected[i] = sum;
            }
            toeplitzBandMultiply(g.n, y.base(), len, x.base(), n, gamma.data(), scale,
                                 withObservations ? obs.data() : nullptr, symmetric);
            EXPECT_TRUE(sameDoubles(y, expected));
          }
        }
      }
    }
  });
}

TEST(LagKernels, ToeplitzKnownValues) {
  const double x[] = {1, 1, 1};
  const double gamma[] = {2, 0.5};
  double y[3];
  // Each output is 2 for its own element plus 0.5 for each neighbour, so the ends give 2.5 and the
  // middle 3.
  toeplitzBandMultiply(3, y, 3, x, 2, gamma, 1.0, nullptr, true);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{2.5, 3, 2.5}));
  const int32_t obs[] = {0, 1, 5};
  // Observation 5 is 4 away from observation 1, outside a band of 2. The last output is left with
  // its diagonal 2 and the middle one loses a neighbour.
  toeplitzBandMultiply(3, y, 3, x, 2, gamma, 1.0, obs, true);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{2.5, 2.5, 2}));
  // Observations without a gap, from any first one, are at the elements'
  // distances; a gap past the outputs still counts.
  const double rising[] = {1, 2, 3, 4};
  const int32_t run[] = {7, 8, 9, 10};
  // Only later elements join the diagonal: 2*1 + 0.5*2 = 3, then 2*2 + 0.5*3 = 5.5, then 2*3 = 6,
  // because len 3 hides the fourth value.
  toeplitzBandMultiply(3, y, 3, rising, 2, gamma, 1.0, run, false);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{3, 5.5, 6}));
  const int32_t gapAfter[] = {7, 8, 9, 12};
  // The fourth value is now within len, but its observation is 3 away from the third, so the last
  // output stays at 6.
  toeplitzBandMultiply(3, y, 4, rising, 2, gamma, 1.0, gapAfter, false);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{3, 5.5, 6}));
  // Without the gap the fourth value counts: 6 + 0.5*4 = 8.
  toeplitzBandMultiply(3, y, 4, rising, 2, gamma, 1.0, run, false);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{3, 5.5, 8}));
}

TEST(LagKernels, LagPolynomialKnownValues) {
  std::vector<double> x(10);
  for (int i = 0; i < 10; ++i) x[i] = i * i;
  const int32_t idx[] = {5, 6, 9};
  const int32_t three = 3;
  const double ones[] = {1, 1, 1};
  double y[3];
  lagPolynomialGathered(&three, &three, x.data(), idx, ones, y);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{25 + 16 + 9, 36 + 25 + 16, 81 + 64 + 49}));
  const double secondOnly[] = {0, 2};
  const int32_t two = 2;
  // The zero first coefficient leaves twice the previous square: 2*16, 2*25 and 2*64.
  lagPolynomialGathered(&three, &two, x.data(), idx, secondOnly, y);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{32, 50, 128}));
}

// A rows x cols block with `presample` rows before row 0 that lags may read.
struct LaggedBlock {
  int32_t presample;
  // Distance between columns in storage: the presample rows, the block's own rows and one spare
  // row that no test row maps to.
  int32_t ld;
  std::vector<double> storage;

  LaggedBlock(int32_t rows, int32_t cols, int32_t presampleRows, std::mt19937_64& rng, NaPlacement na)
      : presample(presampleRows), ld(presampleRows + rows + 1) {
    // Two spare values follow the last column, and zero columns still get the space of one.
    storage.resize(static_cast<size_t>(ld) * std::max(cols, 1) + 2);
    for (double& v : storage) v = randomValue(rng);
    if (na == NaPlacement::Scattered) {
      for (double& v : storage) {
        if (rng() % 7 == 0) v = kernel_testing::someNA(rng);
      }
    }
  }
  // Points at row 0 of column 0, so offsets down to -presample stay inside storage. The pointer
  // belongs to this object's storage; a copy of the struct has its own.
  double* origin() { return storage.data() + presample; }
  double at(ptrdiff_t i, ptrdiff_t c) const { return storage[presample + i + c * ld]; }
};

TEST(LagKernels, LaggedFilterMatchesNaiveRowsInPlaceAndApart) {
  std::mt19937_64 rng(1275);
  const int32_t presample = 3;
  for (int32_t rows : {0, 1, 7, 50}) {
    for (int32_t cols : {1, 3}) {
      for (int32_t n : {0, 1, 2}) {
        for (int32_t flags = 0; flags < 16; ++flags) {
          for (bool withObs : {false, true}) {
            for (bool inPlace : {false, true}) {
              for (double beta : {0.0, 0.5}) {
                SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols) + " lags " +
                             std::to_string(n) + " flags " + std::to_string(flags) + (withObs ? " obs" : "") +
                             (inPlace ? " in place" : "") + " beta " + std::to_string(beta));
                const double alpha = -2.0;
                const double fill = -99.0;
                // This argument has two roles. With observation numbers it is the stride between
                // the numbers of successive rows; without them it is the trend value of row 0.
                const int32_t obsStep = withObs ? 2 : 7;
                LaggedBlock x(rows, cols, presample, rng, NaPlacement::Scattered);
                LaggedBlock yApart(rows, cols, presample, rng, NaPlacement::None);
                LaggedBlock& y = inPlace ? x : yApart;
                // Both copies must be taken before the kernel runs. In place, y is x itself, and
                // the expected rows are built from unfiltered lags, so a kernel that reads a row
                // it has already overwritten fails.
                const LaggedBlock original = x;
                const LaggedBlock yBefore = y;
                // Observation numbers with a gap now and then, presample included.
                std::vector<int32_t> obs;
                for (int32_t i = 0, o = 10; i < (rows + presample) * obsStep; ++i) {
                  obs.push_back(o);
                  o += rng() % 4 == 0 ? 2 : 1;
                }
                // Row 0 lies past the presample entries, so negative rows have numbers as well.
                const int32_t* obsAt = withObs ? obs.data() + presample * obsStep : nullptr;
                // Room for a constant, a trend, n lags of cols variables and one unused value.
                // Absent parts leave no hole: the next part moves up, as the offsets below show.
                const int32_t ldcoef = 2 + n * cols + 1;
                std::vector<double> coef(static_cast<size_t>(ldcoef * cols));
                for (double& v : coef) v = randomValue(rng);
                std::vector<double> work(static_cast<size_t>(cols));

                const bool hasConstant = flags & 1;
                const bool current = flags & 2;
                const bool subtract = flags & 4;
                const bool hasTrend = flags & 8;
                std::vector<double> expected = y.storage;
                auto put = [&](ptrdiff_t i, ptrdiff_t c, double v) {
                  // x.ld serves for y too, because both blocks are built with the same rows and
                  // presample.
                  const size_t pos = static_cast<size_t>(presample + i + c * x.ld);
                  // With beta 0 the old value is not read, so a NaN in y does not survive as 0 *
                  // NaN.
                  expected[pos] = beta != 0.0 ? v + beta * yBefore.at(i, c) : v;
                };
                for (ptrdiff_t i = 0; i < rows; ++i) {
                  // With neither lags nor trend the observation numbers are not consulted, so gaps
                  // cause no fill here. With neither current value nor constant the result is a
                  // plain 0.0, where alpha * 0 would be -0.0.
                  if (n <= 0 && !hasTrend) {
                    for (ptrdiff_t c = 0; c < cols; ++c) {
                      const double constant = hasConstant ? coef[c * ldcoef] : 0.0;
                      const double sign = subtract ? -1.0 : 1.0;
                      double v = 0.0;
                      if (current) {
                        v = hasConstant ? alpha * (original.at(i, c) + sign * constant)
                                        : alpha * original.at(i, c);
                      } else if (hasConstant) {
                        v = alpha * sign * constant;
                      }
                      put(i, c, v);
                    }
                    continue;
                  }
                  // How many rows back the filter reaches. For n = 2 it reads rows i-1 and i-2
                  // beside the current value, a reach of 2; without the current value the lags
                  // start at row i itself, a reach of 1.
                  const int32_t window = current ? n : n - 1;
                  // Since the numbers increase, their span equals window only when the rows are
                  // consecutive. Otherwise the whole row becomes fill, which alpha does not scale,
                  // though beta times the old value is still added.
                  if (withObs && window > 0 && obsAt[i * obsStep] - obsAt[(i - window) * obsStep] != window) {
                    for (ptrdiff_t c = 0; c < cols; ++c) {
                      const size_t pos = static_cast<size_t>(presample + i + c * x.ld);
                      expected[pos] = beta != 0.0 ? fill + beta * yBefore.at(i, c) : fill;
                    }
                    continue;
                  }
                  for (ptrdiff_t c = 0; c < cols; ++c) {
                    const double* column = coef.data() + c * ldcoef;
                    double s = hasConstant ? column[0] : 0.0;
                    if (hasTrend) {
                      const double t = withObs ? obsAt[i * obsStep] : obsStep + i;
                      s += t * column[hasConstant ? 1 : 0];
                    }
                    const double* lags = column + (hasConstant ? 1 : 0) + (hasTrend ? 1 : 0);
                    // Coefficients are grouped by lag and then by variable, so each output column
                    // draws on the lags of every column of x.
                    for (ptrdiff_t k = 0; k < n; ++k)
                      for (ptrdiff_t l = 0; l < cols; ++l)
                        s += lags[k * cols + l] * original.at(i - k - (current ? 1 : 0), l);
                    const double v = current ? original.at(i, c) : 0.0;
                    put(i, c, alpha * (subtract ? v - s : v + s));
                  }
                }
                laggedLinearFilter(rows, cols, n, y.origin(), y.ld, x.origin(), x.ld, coef.data(), ldcoef,
                                   flags, obsAt, obsStep, work.data(), fill, alpha, beta);
                // The whole storage is compared, so a write to a presample or spare row fails as
                // well.
                EXPECT_TRUE(sameDoubles(y.storage, expected));
                if (::testing::Test::HasFailure()) return;
              }
            }
          }
        }
      }
    }
  }
}

TEST(LagKernels, LaggedFilterDifferencesAndFillsGaps) {
  // X[i] - phi*X[i-1] in place, one presample row; observations 1, 2, 4
  // leave a gap before the third row.
  std::vector<double> x = {1, 2, 4, 8};
  const double phi[] = {0.5};
  double work[1];
  const int32_t flags = kFilterCurrentValue | kFilterSubtract;
  // In place, 2 - 0.5*1 = 1.5, 4 - 0.5*2 = 3 and 8 - 0.5*4 = 6. Using the already filtered 1.5 as
  // the second row's lag would give 3.25 instead of 3.
  laggedLinearFilter(3, 1, 1, x.data() + 1, 4, x.data() + 1, 4, phi, 1, flags, nullptr, 0, work, -1.0, 1.0,
                     0.0);
  EXPECT_EQ(x, (std::vector<double>{1, 1.5, 3, 6}));

  std::vector<double> again = {1, 2, 4, 8};
  const int32_t obs[] = {0, 1, 2, 4};
  // obs + 1 is the number of row 0, so the presample row has number 0. The last row spans 4 - 2 =
  // 2 where one lag needs 1, and so becomes -1.
  laggedLinearFilter(3, 1, 1, again.data() + 1, 4, again.data() + 1, 4, phi, 1, flags, obs + 1, 1, work, -1.0,
                     1.0, 0.0);
  EXPECT_EQ(again, (std::vector<double>{1, 1.5, 3, -1}));
}

}  // namespace
}  // namespace tamrix
