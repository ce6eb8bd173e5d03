#include "kernels/compensated_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tamrix {
namespace {

// A double-double that holds an integer, read back exactly.
__int128 integerOf(DoubleDouble v) {
  EXPECT_EQ(v.hi, std::nearbyint(v.hi));
  EXPECT_EQ(v.lo, std::nearbyint(v.lo));
  return static_cast<__int128>(v.hi) + static_cast<__int128>(v.lo);
}

std::string text(__int128 v) {
  const bool negative = v < 0;
  unsigned __int128 u = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  } while (u != 0);
  return negative ? "-" + digits : digits;
}

// Integers of up to 30 bits: their products pass 2^53 and the sums of a block
// pass 2^64, so a double result is rounded while the exact one fits a
// double-double, and both kernel paths must give it to the unit.
struct IntegerBlock {
  int32_t rows;
  int32_t cols;
  int32_t ld;
  std::vector<double> x;
  std::vector<double> w;

  IntegerBlock(int32_t r, int32_t c, uint32_t seed) : rows(r), cols(c), ld(r + 3) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int64_t> value(-(int64_t{1} << 30), int64_t{1} << 30);
    std::uniform_int_distribution<int64_t> weight(0, 255);
    x.resize(static_cast<size_t>(ld) * c);
    for (double& v : x) v = static_cast<double>(value(rng));
    w.resize(static_cast<size_t>(r));
    for (double& v : w) v = static_cast<double>(weight(rng));
  }
  int64_t at(int32_t i, int32_t j) const { return static_cast<int64_t>(x[static_cast<size_t>(i + j * ld)]); }
};

class EachKernelPath : public ::testing::TestWithParam<CompensatedKernelPath> {
 protected:
  void SetUp() override {
    if (chooseCompensatedKernelPath(GetParam()) != GetParam())
      GTEST_SKIP() << "no vector path on this processor";
  }
  void TearDown() override { chooseCompensatedKernelPath(CompensatedKernelPath::vector512); }
};

TEST_P(EachKernelPath, CrossProductsOfIntegersAreExact) {
  // Row counts with and without a tail after the last four rows, and column
  // counts that leave groups of one to four.
  const struct {
    int32_t rows;
    int32_t cols;
  } shapes[] = {{kCompensatedBlockRows, 7}, {509, 5}, {3, 4}, {1, 1}, {0, 2}};
  for (const auto& shape : shapes) {
    for (const bool weighted : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << shape.rows << " x " << shape.cols << (weighted ? " weighted" : ""));
      const IntegerBlock block(shape.rows, shape.cols, 11u + static_cast<uint32_t>(shape.rows));
      const int32_t n = shape.cols;
      // Two blocks into one accumulator: the sums of blocks are exact too.
      std::vector<DoubleDouble> acc(static_cast<size_t>(n) * (n + 1) / 2);
      for (int pass = 0; pass < 2; ++pass) {
        accumulateCrossProductsDD(acc.data(), block.x.data(), block.ld, block.rows, n,
                                  weighted ? block.w.data() : nullptr);
      }
      size_t k = 0;
      for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = j; i < n; ++i, ++k) {
          __int128 exact = 0;
          for (int32_t r = 0; r < block.rows; ++r) {
            const __int128 weight = weighted ? static_cast<int64_t>(block.w[static_cast<size_t>(r)]) : 1;
            exact += 2 * weight * block.at(r, i) * block.at(r, j);
          }
          EXPECT_EQ(text(integerOf(acc[k])), text(exact)) << "element " << i << ", " << j;
        }
      }
    }
  }
}

TEST_P(EachKernelPath, ResidualsOfIntegersAreExactAfterCancellation) {
  // y = Xb + d with Xb near 2^60 and d small: a double sum would lose d.
  const int32_t rows = 301;
  const int32_t cols = 6;
  const IntegerBlock block(rows, cols, 3u);
  std::vector<double> b(cols);
  std::vector<int64_t> d(rows);
  std::mt19937_64 rng(4u);
  std::uniform_int_distribution<int64_t> small(-1000, 1000);
  std::uniform_int_distribution<int64_t> coefficient(-(int64_t{1} << 25), int64_t{1} << 25);
  for (double& v : b) v = static_cast<double>(coefficient(rng));
  std::vector<double> y(rows);
  std::vector<__int128> fit(rows);
  for (int32_t i = 0; i < rows; ++i) {
    d[static_cast<size_t>(i)] = small(rng);
    for (int32_t j = 0; j < cols; ++j)
      fit[static_cast<size_t>(i)] +=
          __int128{block.at(i, j)} * static_cast<int64_t>(b[static_cast<size_t>(j)]);
    // y is the double nearest Xb + d; the residual is taken from that y.
    y[static_cast<size_t>(i)] = static_cast<double>(fit[static_cast<size_t>(i)] + d[static_cast<size_t>(i)]);
  }
  for (const bool weighted : {false, true}) {
    SCOPED_TRACE(weighted ? "weighted" : "unweighted");
    std::vector<double> r(rows);
    std::vector<DoubleDouble> g(cols);
    DoubleDouble ssr;
    residualsDD(r.data(), block.x.data(), block.ld, rows, cols, y.data(), b.data(),
                weighted ? block.w.data() : nullptr, g.data(), &ssr);
    std::vector<__int128> gExact(cols);
    __int128 ssrExact = 0;
    for (int32_t i = 0; i < rows; ++i) {
      const __int128 exact = static_cast<__int128>(y[static_cast<size_t>(i)]) - fit[static_cast<size_t>(i)];
      ASSERT_LT(exact < 0 ? -exact : exact, __int128{1} << 53) << "the residual fits a double";
      EXPECT_EQ(r[static_cast<size_t>(i)], static_cast<double>(exact)) << "row " << i;
      const __int128 weight = weighted ? static_cast<int64_t>(block.w[static_cast<size_t>(i)]) : 1;
      for (int32_t j = 0; j < cols; ++j) gExact[static_cast<size_t>(j)] += weight * block.at(i, j) * exact;
      ssrExact += weight * exact * exact;
    }
    for (int32_t j = 0; j < cols; ++j)
      EXPECT_EQ(text(integerOf(g[static_cast<size_t>(j)])), text(gExact[static_cast<size_t>(j)]));
    EXPECT_EQ(text(integerOf(ssr)), text(ssrExact));
  }
}

TEST_P(EachKernelPath, ResidualsThatADoubleCannotHoldStillGiveExactProducts) {
  // y - x*b = 1 - 3*2^-60 needs 62 bits: r rounds to 1, while X'r keeps the
  // rest, with and without a weight of 2.
  const double tiny = std::ldexp(1.0, -60);
  const double x[5] = {3.0, 3.0, 3.0, 3.0, 3.0};
  const double y[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
  const double b[1] = {tiny};
  const double w[5] = {2.0, 2.0, 2.0, 2.0, 2.0};
  for (const bool weighted : {false, true}) {
    double r[5];
    DoubleDouble g[1];
    DoubleDouble ssr;
    residualsDD(r, x, 5, 5, 1, y, b, weighted ? w : nullptr, g, &ssr);
    const double factor = weighted ? 2.0 : 1.0;
    for (const double v : r) EXPECT_EQ(v, 1.0);
    EXPECT_EQ(g[0].hi, factor * 15.0);
    EXPECT_EQ(g[0].lo, -factor * 45.0 * tiny);
    EXPECT_EQ(roundDoubleDouble(ssr), factor * 5.0);
  }
}

TEST_P(EachKernelPath, CrossProductLanesOverSeveralBlocksAreExact) {
  // The lanes kept over blocks of 512, 509 and 13 rows (tails after the last
  // group of eight that leave different lanes behind), added up twice on the
  // way, against the exact sums: nothing is lost between blocks or when the
  // lanes are added up and cleared. Column counts leave groups of every size.
  for (const int32_t cols : {9, 3}) {
    for (const bool weighted : {false, true}) {
      SCOPED_TRACE(::testing::Message() << cols << " columns" << (weighted ? " weighted" : ""));
      const IntegerBlock blocks[] = {IntegerBlock(kCompensatedBlockRows, cols, 5u),
                                     IntegerBlock(509, cols, 6u), IntegerBlock(13, cols, 7u)};
      const size_t packed = static_cast<size_t>(cols) * (cols + 1) / 2;
      std::vector<double> lanes(packed * kCrossProductLaneDoubles, 0.0);
      std::vector<DoubleDouble> acc(packed);
      for (size_t b = 0; b < 3; ++b) {
        const IntegerBlock& block = blocks[b];
        std::vector<const double*> columns;
        for (int32_t j = 0; j < cols; ++j)
          columns.push_back(block.x.data() + static_cast<size_t>(j) * block.ld);
        accumulateCrossProductLanes(lanes.data(), columns.data(), block.rows, cols,
                                    weighted ? block.w.data() : nullptr);
        if (b != 1) addCrossProductLanes(acc.data(), lanes.data(), cols);
      }
      EXPECT_EQ(std::count(lanes.begin(), lanes.end(), 0.0), static_cast<std::ptrdiff_t>(lanes.size()))
          << "the lanes are cleared once added";
      size_t k = 0;
      for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = j; i < cols; ++i, ++k) {
          __int128 exact = 0;
          for (const IntegerBlock& block : blocks) {
            for (int32_t r = 0; r < block.rows; ++r) {
              const __int128 weight = weighted ? static_cast<int64_t>(block.w[static_cast<size_t>(r)]) : 1;
              exact += weight * block.at(r, i) * block.at(r, j);
            }
          }
          EXPECT_EQ(text(integerOf(acc[k])), text(exact)) << "element " << i << ", " << j;
        }
      }
    }
  }
}

TEST_P(EachKernelPath, CrossProductsAtTheirBoundInEveryRowAreExact) {
  // Every product as large as the block's largest values allow and of one
  // sign: a lane's offset sum climbs as far from its offset as it can. Row
  // counts put a power of two of rows in a lane, and one more row.
  const double v = static_cast<double>((int64_t{1} << 30) - 1);
  for (const int32_t rows : {kCompensatedBlockRows, 64, 8, 9}) {
    for (const bool weighted : {false, true}) {
      SCOPED_TRACE(::testing::Message() << rows << " rows" << (weighted ? " weighted" : ""));
      std::vector<double> data(static_cast<size_t>(rows) * 3);
      for (int32_t r = 0; r < rows; ++r) {
        for (int32_t j = 0; j < 3; ++j) data[static_cast<size_t>(r + j * rows)] = j == 2 ? -v : v;
      }
      const std::vector<double> w(static_cast<size_t>(rows), 255.0);
      std::vector<DoubleDouble> acc(6);
      const double* columns[3] = {data.data(), data.data() + rows, data.data() + 2 * rows};
      std::vector<double> lanes(6 * kCrossProductLaneDoubles, 0.0);
      accumulateCrossProductLanes(lanes.data(), columns, rows, 3, weighted ? w.data() : nullptr);
      addCrossProductLanes(acc.data(), lanes.data(), 3);
      const __int128 one = static_cast<int64_t>(v);
      const __int128 square = rows * (weighted ? 255 : 1) * one * one;
      const __int128 expected[6] = {square, square, -square, square, -square, square};
      for (size_t k = 0; k < 6; ++k) EXPECT_EQ(text(integerOf(acc[k])), text(expected[k])) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CompensatedKernels, EachKernelPath,
                         ::testing::Values(CompensatedKernelPath::portable, CompensatedKernelPath::vector256,
                                           CompensatedKernelPath::vector512),
                         [](const auto& info) {
                           switch (info.param) {
                             case CompensatedKernelPath::vector256: return "Vector256";
                             case CompensatedKernelPath::vector512: return "Vector512";
                             case CompensatedKernelPath::portable: break;
                           }
                           return "Portable";
                         });

TEST(CompensatedKernels, EveryPathGivesTheSameBitsOnFractions) {
  // Values over many binades, where every sum is rounded: the paths must
  // still agree to the bit, in every kernel, because each lane does the same
  // operations in the same order. 203 rows leave a tail of three after the
  // groups of eight; 9 columns leave edge tiles and groups on both widths.
  std::mt19937_64 rng(9u);
  std::normal_distribution<double> value(0.0, 1.0);
  const int32_t rows = 203;
  const int32_t cols = 9;
  std::vector<double> x(static_cast<size_t>(rows) * cols);
  std::vector<double> w(rows);
  std::vector<double> b(cols - 1);
  for (double& v : x) v = value(rng) * std::exp(4.0 * value(rng));
  for (double& v : w) v = std::fabs(value(rng));
  for (double& v : b) v = value(rng);
  std::vector<const double*> columns;
  for (int32_t j = 0; j < cols; ++j) columns.push_back(x.data() + static_cast<size_t>(rows) * j);
  struct Result {
    std::vector<DoubleDouble> acc;        // block, leading dimension
    std::vector<DoubleDouble> columnAcc;  // the same by column pointers
    std::vector<DoubleDouble> lanes;      // two blocks' lanes, then added up
    std::vector<double> r;
    std::vector<DoubleDouble> g;
    DoubleDouble ssr;
    std::vector<double> columnR;
    std::vector<DoubleDouble> columnG;
    DoubleDouble columnSsr;
  };
  const size_t packed = static_cast<size_t>(cols) * (cols + 1) / 2;
  auto run = [&](bool weighted) {
    Result out{std::vector<DoubleDouble>(packed),
               std::vector<DoubleDouble>(packed),
               std::vector<DoubleDouble>(packed),
               std::vector<double>(rows),
               std::vector<DoubleDouble>(cols - 1),
               {},
               std::vector<double>(rows),
               std::vector<DoubleDouble>(cols - 1),
               {}};
    const double* weights = weighted ? w.data() : nullptr;
    const double* y = columns[static_cast<size_t>(cols - 1)];
    accumulateCrossProductsDD(out.acc.data(), x.data(), rows, rows, cols, weights);
    accumulateColumnCrossProductsDD(out.columnAcc.data(), columns.data(), rows, cols, weights);
    std::vector<double> lanes(packed * kCrossProductLaneDoubles, 0.0);
    std::vector<const double*> upper;  // the rows after the first 64
    for (const double* column : columns) upper.push_back(column + 64);
    accumulateCrossProductLanes(lanes.data(), columns.data(), 64, cols, weights);
    accumulateCrossProductLanes(lanes.data(), upper.data(), rows - 64, cols,
                                weights != nullptr ? weights + 64 : nullptr);
    addCrossProductLanes(out.lanes.data(), lanes.data(), cols);
    residualsDD(out.r.data(), x.data(), rows, rows, cols - 1, y, b.data(), weights, out.g.data(), &out.ssr);
    columnResidualsDD(out.columnR.data(), columns.data(), rows, cols - 1, y, b.data(), weights,
                      out.columnG.data(), &out.columnSsr);
    return out;
  };
  const auto same = [](const std::vector<DoubleDouble>& a, const std::vector<DoubleDouble>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].hi != b[i].hi || a[i].lo != b[i].lo) return ::testing::AssertionFailure() << "element " << i;
    }
    return ::testing::AssertionSuccess();
  };
  const auto sameDD = [](DoubleDouble a, DoubleDouble b) { return a.hi == b.hi && a.lo == b.lo; };
  int32_t compared = 0;
  for (const bool weighted : {false, true}) {
    SCOPED_TRACE(weighted ? "weighted" : "unweighted");
    chooseCompensatedKernelPath(CompensatedKernelPath::portable);
    const Result portable = run(weighted);
    // Blocks and column pointers are the same data: the same bits.
    EXPECT_TRUE(same(portable.acc, portable.columnAcc));
    EXPECT_EQ(portable.r, portable.columnR);
    EXPECT_TRUE(same(portable.g, portable.columnG));
    EXPECT_TRUE(sameDD(portable.ssr, portable.columnSsr));
    for (const auto path : {CompensatedKernelPath::vector256, CompensatedKernelPath::vector512}) {
      if (chooseCompensatedKernelPath(path) != path) continue;
      SCOPED_TRACE(path == CompensatedKernelPath::vector256 ? "256-bit" : "512-bit");
      ++compared;
      const Result vector = run(weighted);
      EXPECT_TRUE(same(portable.acc, vector.acc));
      EXPECT_TRUE(same(portable.columnAcc, vector.columnAcc));
      EXPECT_TRUE(same(portable.lanes, vector.lanes));
      EXPECT_EQ(portable.r, vector.r);
      EXPECT_EQ(portable.columnR, vector.columnR);
      EXPECT_TRUE(same(portable.g, vector.g));
      EXPECT_TRUE(same(portable.columnG, vector.columnG));
      EXPECT_TRUE(sameDD(portable.ssr, vector.ssr));
      EXPECT_TRUE(sameDD(portable.columnSsr, vector.columnSsr));
    }
  }
  chooseCompensatedKernelPath(CompensatedKernelPath::vector512);
  if (compared == 0) GTEST_SKIP() << "no vector path on this processor";
}

TEST(DoubleDoubleArithmetic, KeepsWhatADoubleLoses) {
  const double tiny = std::ldexp(1.0, -60);
  const DoubleDouble s = twoSum(1.0, tiny);
  EXPECT_EQ(s.hi, 1.0);
  EXPECT_EQ(s.lo, tiny);
  // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60.
  const DoubleDouble p = twoProduct(1.0 + std::ldexp(1.0, -30), 1.0 - std::ldexp(1.0, -30));
  EXPECT_EQ(p.hi, 1.0);
  EXPECT_EQ(p.lo, -tiny);
  // (1 + 2^-60)^2 = 1 + 2^-59 + 2^-120: the last term is below the precision.
  const DoubleDouble square = multiplyDoubleDouble(DoubleDouble{1.0, tiny}, DoubleDouble{1.0, tiny});
  EXPECT_EQ(square.hi, 1.0);
  EXPECT_EQ(square.lo, 2.0 * tiny);
  const DoubleDouble triple = multiplyDoubleDouble(DoubleDouble{1.0, tiny}, 3.0);
  EXPECT_EQ(triple.hi, 3.0);
  EXPECT_EQ(triple.lo, 3.0 * tiny);
  // Sums whose high parts cancel leave the low parts, normalised.
  const DoubleDouble sum = addDoubleDouble(DoubleDouble{1e16, 1.0}, DoubleDouble{-1e16, tiny});
  EXPECT_EQ(sum.hi, 1.0);
  EXPECT_EQ(sum.lo, tiny);
  const DoubleDouble mixed = addDoubleDouble(DoubleDouble{1.0, tiny}, -1.0);
  EXPECT_EQ(mixed.hi, tiny);
  EXPECT_EQ(mixed.lo, 0.0);
}

}  // namespace
}  // namespace tamrix
