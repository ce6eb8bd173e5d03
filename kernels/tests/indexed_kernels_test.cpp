/*
 * Checks the copy, add, fill, gather and scatter kernels that reach elements through index lists.
 * Each grid test draws random inputs, copies the target, applies a plain loop to the copy and
 * compares the full storage of both, so the copy has to be taken before the kernel runs. For the
 * index kernels an IndexedCall supplies both the arguments passed and the positions expected,
 * which keeps the two in step. The draws in a test come from one seeded generator, so their order
 * decides the data. Small fixed examples and a death test for debug builds follow.
 */
#include "kernels/indexed_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernels/tests/kernel_test_support.h"

namespace tamrix {
namespace {

using kernel_testing::Block;
using kernel_testing::forEachGridPoint;
using kernel_testing::GridPoint;
using kernel_testing::NaPlacement;
using kernel_testing::nearDoubles;
using kernel_testing::randomPositions;
using kernel_testing::sameDoubles;
using kernel_testing::StridedDoubles;
using kernel_testing::sumTolerance;

// Listed positions are drawn from 0 to 49, so a list of 1000 entries must name some elements
// repeatedly, and a vector of 50 elements is long enough for any list.
constexpr int32_t kListedLength = 50;

// Which vectors of an index kernel go through a list.
enum class Lists { None, ForX, ForY, Both, Shared };
// A new enumerator has to be added here as well, or the grid test never runs it.
constexpr Lists kListChoices[] = {Lists::None, Lists::ForX, Lists::ForY, Lists::Both, Lists::Shared};

const char* listName(Lists lists) {
  switch (lists) {
    case Lists::None: return "no list";
    case Lists::ForX: return "x list";
    case Lists::ForY: return "y list";
    case Lists::Both: return "two lists";
    case Lists::Shared: return "one list for both";
  }
  return "";
}

// The arguments of one call of an index kernel, with the element positions
// it must visit worked out independently.
struct IndexedCall {
  // Both ix and iy are filled whatever the mode; this only decides which of them is handed over
  // and used.
  Lists lists;
  int32_t base;
  int32_t ixStep;
  int32_t iyStep;
  std::vector<int32_t> ix;
  std::vector<int32_t> iy;

  // True for ForX, Both and Shared; in the other two modes x is walked directly.
  bool listX() const { return lists != Lists::None && lists != Lists::ForY; }
  bool listY() const { return lists != Lists::None && lists != Lists::ForX; }
  const int32_t* ixArg() const { return listX() ? ix.data() : nullptr; }
  const int32_t* iyArg() const {
    // In shared mode both list arguments are the same pointer into ix, and the separately drawn iy
    // plays no part.
    if (lists == Lists::Shared) return ix.data();
    return listY() ? iy.data() : nullptr;
  }
  // With one list, both sides have to step through it alike, so y takes ixStep (2 in makeCall)
  // instead of its own 1.
  int32_t iyStepArg() const { return lists == Lists::Shared ? ixStep : iyStep; }
  // Element numbers of x and y at step k (the vectors' own strides apply on top).
  ptrdiff_t xElement(ptrdiff_t k) const {
    // The base counts steps, not list entries, so it is scaled by ixStep too: with base 1 and
    // ixStep 2, k = 3 reads ix[8].
    const ptrdiff_t step = base + k;
    return listX() ? ix[static_cast<size_t>(step * ixStep)] : step;
  }
};

// Base 1 and the unequal list steps 2 and 1 let a forgotten base or a mixed-up step show. The
// highest entry read is ix[2 * n], inside the 2 * (n + 1) entries drawn, and even n = 0 leaves
// both lists non-empty.
IndexedCall makeCall(Lists lists, int32_t n, std::mt19937_64& rng) {
  IndexedCall c{lists, 1, 2, 1, {}, {}};
  c.ix = randomPositions((n + c.base) * c.ixStep, kListedLength, rng);
  c.iy = randomPositions((n + c.base) * c.iyStep, kListedLength, rng);
  return c;
}

// Position in y's storage of step k: a shared list addresses y with x's stride.
ptrdiff_t yOffset(const IndexedCall& c, ptrdiff_t k, int32_t incx, int32_t incy) {
  // The result already includes the stride, so it is applied to base() and not to operator[],
  // which would multiply by the stride again. A listed position 5 with incx 3 and incy -1 gives 15
  // for a shared list and -5 for y's own list.
  const ptrdiff_t step = c.base + k;
  if (c.lists == Lists::Shared) return c.ix[static_cast<size_t>(step * c.ixStep)] * incx;
  if (c.listY()) return c.iy[static_cast<size_t>(step * c.iyStep)] * incy;
  return step * incy;
}

TEST(IndexedKernels, MatchNaiveLoopsOverLengthsStridesListsAndNAs) {
  std::mt19937_64 rng(1271);
  {
    SCOPED_TRACE("copyIndexedDoubles and axpyIndexedDoubles");
    // Two strided vectors give 4 lengths, 49 stride pairs and 3 NA placements, 588 points in all.
    // Each makes 15 calls: five list modes times one copy and two axpy runs.
    forEachGridPoint(2, true, [&](const GridPoint& g) {
      const int32_t incx = g.inc[0];
      const int32_t incy = g.inc[1];
      // Room for the steps from the base and for every listed position,
      // with elements to spare beyond them that must stay untouched.
      const int32_t length = g.n + kListedLength;
      for (Lists lists : kListChoices) {
        for (double alpha : {0.0, -0.5}) {
          for (bool axpy : {false, true}) {
            // Copying takes no alpha, so it runs once, in the 0.0 pass.
            if (!axpy && alpha != 0.0) continue;
            SCOPED_TRACE(std::string(listName(lists)) + (axpy ? " axpy" : " copy") +
                         " alpha=" + std::to_string(alpha));
            const IndexedCall c = makeCall(lists, g.n, rng);
            const StridedDoubles x(length, incx, rng, g.na);
            // A shared list addresses y with x's stride; y is walked in the
            // direction of that stride.
            StridedDoubles y(length, lists == Lists::Shared ? incx : incy, rng);
            StridedDoubles expected = y;
            // Positions that no step reaches keep tolerance 0, so guards, gaps and unlisted
            // elements must come out unchanged.
            std::vector<double> tolerance(y.storage().size(), 0.0);
            // Repeated list entries or a stride of 0 send several steps to one element. Going in
            // ascending k, a copy leaves the last value there, while an axpy adds up all of them.
            for (ptrdiff_t k = 0; k < g.n; ++k) {
              const double xk = x[c.xElement(k)];
              double& target = expected.base()[yOffset(c, k, incx, incy)];
              if (axpy) {
                // A list may name one element many times: its sum grows to
                // at most 2 + n.
                tolerance[static_cast<size_t>(&target - expected.storage().data())] =
                    sumTolerance(2 * g.n, 4.0 * (g.n + 1));
                // There is no shortcut for alpha 0: 0 times a NaN or an infinity is NaN, and that
                // has to reach y.
                target += alpha * xk;
              } else {
                target = xk;
              }
            }
            if (axpy) {
              // incy is passed unchanged even with a shared list, where y is laid out by incx. A
              // kernel that followed incy there could land on the wrong elements.
              axpyIndexedDoubles(g.n, alpha, x.base(), incx, c.ixArg(), c.ixStep, y.base(), incy, c.iyArg(),
                                 c.iyStepArg(), c.base);
              EXPECT_TRUE(nearDoubles(y.storage(), expected.storage(), tolerance));
            } else {
              copyIndexedDoubles(g.n, x.base(), incx, c.ixArg(), c.ixStep, y.base(), incy, c.iyArg(),
                                 c.iyStepArg(), c.base);
              EXPECT_TRUE(sameDoubles(y, expected));
            }
          }
        }
      }
    });
  }
  {
    SCOPED_TRACE("axpyGathered");
    forEachGridPoint(0, true, [&](const GridPoint& g) {
      for (double alpha : {0.0, 1.5}) {
        const StridedDoubles x(kListedLength, 1, rng, g.na);
        const std::vector<int32_t> idx = randomPositions(g.n, kListedLength, rng);
        StridedDoubles y(g.n, 1, rng);
        StridedDoubles expected = y;
        // With alpha 0, y must stay as it was even where x holds an NA, unlike in
        // axpyIndexedDoubles.
        if (alpha != 0.0) {
          // idx may name an x element twice, but each y element receives just one update, so no
          // rounding piles up and the comparison needs no tolerance.
          for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] += alpha * x[idx[k]];
        }
        axpyGathered(&g.n, &alpha, x.base(), idx.data(), y.base());
        EXPECT_TRUE(sameDoubles(y, expected)) << "alpha=" << alpha;
      }
    });
  }
}

// A column list over the columns of a block, as the matrix engine hands it over.
std::vector<double*> columnsOf(Block& b) {
  // The pointers lead into b's own storage, so they hold only while b lives and must come from the
  // block given to the kernel, not from its copy.
  std::vector<double*> cols;
  for (int32_t c = 0; c < b.cols(); ++c) cols.push_back(&b.at(0, c));
  return cols;
}

TEST(ColumnListKernels, MatchNaiveLoopsOverLengthsListsAndNAs) {
  std::mt19937_64 rng(1272);
  forEachGridPoint(0, true, [&](const GridPoint& g) {
    const int32_t m = g.n;
    for (int32_t ncols : {0, 1, 3}) {
      for (bool listIn : {false, true}) {
        for (bool listOut : {false, true}) {
          SCOPED_TRACE(std::to_string(ncols) + " columns" + (listIn ? ", list in" : "") +
                       (listOut ? ", list out" : ""));
          // Room for a walk by stride 2 from the base offset.
          const int32_t rows = 2 * std::max(m, kListedLength) + 4;
          const int32_t base = 2;
          // Both lists hold m + base entries because the kernels that take a base read from entry
          // 2 up to entry m + 1.
          const std::vector<int32_t> ix = randomPositions(m + base, kListedLength, rng);
          const std::vector<int32_t> iy = randomPositions(m + base, kListedLength, rng);
          // Positions without a list are k (base-free kernels) or base + k.
          auto in = [&](ptrdiff_t k) { return listIn ? ix[k] : k; };
          // The column copy and axpy take no base and start at list entry 0. For k = 3 this gives
          // iy[3], or row 3 without a list, where listedOut gives iy[5] or row 5.
          auto out = [&](ptrdiff_t k) { return listOut ? iy[k] : k; };
          auto listedOut = [&](ptrdiff_t k) { return listOut ? iy[base + k] : base + k; };
          Block src(rows, ncols, rows, rng, g.na);
          std::vector<double*> srcCols = columnsOf(src);
          std::vector<const double*> srcRead(srcCols.begin(), srcCols.end());

          {
            Block dst(rows, ncols, rows, rng, NaPlacement::Scattered);
            Block expected = dst;
            for (int32_t c = 0; c < ncols; ++c)
              for (ptrdiff_t k = 0; k < m; ++k) expected.at(out(k), c) = src.at(in(k), c);
            std::vector<double*> dstCols = columnsOf(dst);
            copyColumnListIndexed(&m, &ncols, srcRead.data(), listIn ? ix.data() : nullptr, dstCols.data(),
                                  listOut ? iy.data() : nullptr);
            EXPECT_TRUE(sameDoubles(dst, expected)) << "copyColumnListIndexed";
          }
          // Alpha 0 is no shortcut here either: an NA in src turns its target into NaN. Rows
          // listed twice are summed in step order, which matters because the comparison is
          // bitwise.
          for (double alpha : {0.0, 2.0}) {
            Block dst(rows, ncols, rows, rng);
            Block expected = dst;
            for (int32_t c = 0; c < ncols; ++c)
              for (ptrdiff_t k = 0; k < m; ++k) expected.at(out(k), c) += alpha * src.at(in(k), c);
            std::vector<double*> dstCols = columnsOf(dst);
            axpyColumnListIndexed(&m, &ncols, &alpha, srcRead.data(), listIn ? ix.data() : nullptr,
                                  dstCols.data(), listOut ? iy.data() : nullptr);
            EXPECT_TRUE(sameDoubles(dst, expected)) << "axpyColumnListIndexed alpha=" << alpha;
          }
          if (listIn) continue;  // the remaining kernels take one list
          {
            Block dst(rows, ncols, rows, rng, NaPlacement::Scattered);
            Block expected = dst;
            const double value = -3.0;
            for (int32_t c = 0; c < ncols; ++c)
              for (ptrdiff_t k = 0; k < m; ++k) expected.at(listedOut(k), c) = value;
            std::vector<double*> dstCols = columnsOf(dst);
            fillColumnRows(&m, &ncols, &value, dstCols.data(), listOut ? iy.data() : nullptr, base);
            EXPECT_TRUE(sameDoubles(dst, expected)) << "fillColumnRows";
          }
          for (int32_t inc : {1, 2, -1}) {
            // With a list the expected rows do not depend on inc, so only stride 1 is run.
            if (listOut && inc != 1) continue;
            // The leading dimension exceeds m, which leaves padding rows under each column whose
            // random values must survive.
            const int32_t ldb = std::max(m, 1) + 1;
            Block b(m, ncols, ldb, rng);
            Block expected = b;
            // Without a list, the walk by a negative stride starts high enough.
            const int32_t first = inc < 0 ? base + m : base;
            // The rows are packed into b from row 0 on. With m = 7 and inc = -1 the walk starts at
            // row 2 + 7 = 9 and ends at row 3. With a list, first equals base and selects the
            // first list entry instead of a row.
            for (int32_t c = 0; c < ncols; ++c)
              for (ptrdiff_t k = 0; k < m; ++k)
                expected.at(k, c) = listOut ? src.at(iy[base + k], c) : src.at(first + k * inc, c);
            gatherColumnListRows(&m, &ncols, srcRead.data(), listOut ? iy.data() : nullptr, b.data(), &ldb,
                                 &first, inc);
            EXPECT_TRUE(sameDoubles(b, expected)) << "gatherColumnListRows inc " << inc;
          }
          for (double beta : {0.0, 1.0, -0.5}) {
            const int32_t ldb = std::max(m, 1) + 2;
            const Block b(m, ncols, ldb, rng, g.na);
            Block dst(rows, ncols, rows, rng, NaPlacement::Scattered);
            Block expected = dst;
            for (int32_t c = 0; c < ncols; ++c) {
              for (ptrdiff_t k = 0; k < m; ++k) {
                double& e = expected.at(listedOut(k), c);
                // Beta 0 overwrites instead of multiplying; otherwise an NA already in dst would
                // live on as NaN. For other betas a row listed twice is scaled twice: with beta
                // -0.5, e = 4 and block values 1 and then 3, it becomes -1 and then 3.5.
                e = beta == 0.0 ? b.at(k, c) : beta * e + b.at(k, c);
              }
            }
            std::vector<double*> dstCols = columnsOf(dst);
            scatterBlockToColumnList(&m, &ncols, b.data(), &ldb, &beta, dstCols.data(),
                                     listOut ? iy.data() : nullptr, &base);
            EXPECT_TRUE(sameDoubles(dst, expected)) << "scatterBlockToColumnList beta=" << beta;
          }
        }
      }
    }
  });
}

TEST(IndexedKernels, KnownValues) {
  const double x[] = {10, 20, 30};
  const int32_t order[] = {2, 0, 1};
  double y[3] = {};
  // Only the source goes through a list, so y[k] is x[order[k]] and the order 2, 0, 1 picks 30,
  // 10, 20.
  copyIndexedDoubles(3, x, 1, order, 1, y, 1, nullptr, 1, 0);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{30, 10, 20}));

  // One list for both sides with different strides: both use incx.
  double wide[6] = {};
  const int32_t list[] = {1, 2};
  // Positions 1 and 2 at incx 1 fill wide[1] and wide[2]; following incy 2 would put 20 and 30
  // into wide[2] and wide[4].
  copyIndexedDoubles(2, x, 1, list, 1, wide, 2, list, 1, 0);
  EXPECT_EQ(std::vector<double>(wide, wide + 6), (std::vector<double>{0, 20, 30, 0, 0, 0}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double withNaN[] = {nan};
  double target[] = {1};
  axpyIndexedDoubles(1, 0.0, withNaN, 1, nullptr, 1, target, 1, nullptr, 1, 0);
  EXPECT_TRUE(std::isnan(target[0])) << "alpha 0 still visits";
}

#ifndef NDEBUG
// The negative entry comes second, so looking at the first entry alone is not enough. EXPECT_DEATH
// runs the call in a child process and matches the message against its error output.
TEST(IndexedKernelsDeathTest, NegativeListEntryStopsADebugBuild) {
  const double x[] = {1, 2};
  double y[2] = {};
  const int32_t list[] = {1, -1};
  EXPECT_DEATH(copyIndexedDoubles(2, x, 1, list, 1, y, 2, nullptr, 1, 0),
               "negative position in an index list");
}
#endif

}  // namespace
}  // namespace tamrix
