/*
 * Checks the elementwise double kernels against plain loops that compute one logical element at a
 * time. Each grid test builds operands for a grid point's length and strides, copies the output
 * before the call, applies the scalar formula to the copy and compares the two with sameDoubles.
 * The simple kernels are driven from tables of name, function pointer and formula, while the power
 * and gathering kernels have blocks of their own because they take lists, base offsets or optional
 * operands. Where a kernel updates its output, the loop reads back its own earlier results, so
 * zero strides and repeated positions accumulate in order. The last test pins exact results for
 * special values by hand.
 */
#include "kernels/elementwise_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "kernels/tests/kernel_test_support.h"

namespace tamrix {
namespace {

using kernel_testing::forEachGridPoint;
using kernel_testing::GridPoint;
using kernel_testing::multipliedByPower;
using kernel_testing::NaPlacement;
using kernel_testing::randomPositions;
using kernel_testing::sameDoubles;
using kernel_testing::StridedDoubles;

// Upper bound for random list positions; an operand read through a list needs at least this many
// elements.
constexpr int32_t kListedLength = 50;
// The first seven exponents each hit a special case in raised; 3.0 and 1.7 fall through to
// std::pow.
constexpr double kPowers[] = {1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 0.0, 3.0, 1.7};

// x^p by the table of direct formulas; nullopt where nothing is written.
std::optional<double> raised(double x, double p) {
  // No value means the element must stay as it is, unlike exponent 0, which stores 1.0 even over a
  // NaN.
  if (p == 1.0) return std::nullopt;
  if (p == 0.0) return 1.0;
  if (p == -1.0) return 1.0 / x;
  // Square root and pow part ways at the edges: sqrt(-infinity) is NaN while pow(-infinity, 0.5)
  // is +infinity, so this branch can't be folded into the last line.
  if (p == 0.5) return std::sqrt(x);
  if (p == -0.5) return 1.0 / std::sqrt(x);
  if (p == 2.0) return x * x;
  if (p == -2.0) return 1.0 / (x * x);
  return std::pow(x, p);
}

using StridedMap = void (*)(const int32_t*, const double*, const int32_t*, double*, const int32_t*);
using StridedScalarMap = void (*)(const int32_t*, const double*, const double*, const int32_t*, double*,
                                  const int32_t*);
using StridedCombine = void (*)(const int32_t*, const double*, const int32_t*, const double*, const int32_t*,
                                double*, const int32_t*);

// Pairs a one-input kernel with its formula. The formula is a plain function pointer, so a table
// lambda can't capture anything.
struct MapCase {
  const char* name;
  StridedMap kernel;
  double (*naive)(double);
};

// The test loops over this table, so a new kernel with this signature needs just a row here.
const MapCase kMaps[] = {
    {"negateCopyStridedDoubles", negateCopyStridedDoubles, [](double v) { return -v; }},
    {"absCopyStridedDoubles", absCopyStridedDoubles, [](double v) { return std::fabs(v); }},
    {"reciprocalStridedDoubles", reciprocalStridedDoubles, [](double v) { return 1.0 / v; }},
    {"sqrtStridedDoubles", sqrtStridedDoubles, [](double v) { return std::sqrt(v); }},
    {"logStridedDoubles", logStridedDoubles, [](double v) { return std::log(v); }},
    {"expStridedDoubles", expStridedDoubles, [](double v) { return std::exp(v); }},
};

// The formula takes the scalar before the element, as the kernel does; the order matters for a -
// v.
struct ScalarMapCase {
  const char* name;
  StridedScalarMap kernel;
  double (*naive)(double a, double v);
};

const ScalarMapCase kScalarMaps[] = {
    {"addScalarCopyStridedDoubles", addScalarCopyStridedDoubles, [](double a, double v) { return a + v; }},
    {"scalarMinusCopyStridedDoubles", scalarMinusCopyStridedDoubles,
     [](double a, double v) { return a - v; }},
    {"scaleCopyStridedDoubles", scaleCopyStridedDoubles, [](double a, double v) { return a * v; }},
};

// Operand order is part of the contract: x is the minuend and the dividend, y the subtrahend and
// the divisor.
struct CombineCase {
  const char* name;
  StridedCombine kernel;
  double (*naive)(double x, double y);
};

const CombineCase kCombines[] = {
    {"addStridedDoublesTo", addStridedDoublesTo, [](double x, double y) { return x + y; }},
    {"subtractStridedDoubles", subtractStridedDoubles, [](double x, double y) { return x - y; }},
    {"multiplyStridedDoubles", multiplyStridedDoubles, [](double x, double y) { return x * y; }},
    {"divideStridedDoubles", divideStridedDoubles, [](double x, double y) { return x / y; }},
};

// Inputs are const and the outputs separate, so each result depends on the inputs alone and not on
// earlier writes.
TEST(ElementwiseKernels, MapsMatchNaiveLoops) {
  std::mt19937_64 rng(1211);
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    forEachGridPoint(2, true, [&](const GridPoint& g) {
      const StridedDoubles x(g.n, g.inc[0], rng, g.na);
      StridedDoubles y(g.n, g.inc[1], rng);
      // Copied before the kernel runs, so that whatever the kernel must leave alone holds the same
      // values on both sides.
      StridedDoubles expected = y;
      // With a zero output stride all steps land on one element and the last one stays, so the
      // loop must run upwards.
      for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = c.naive(x[k]);
      c.kernel(&g.n, x.base(), &g.inc[0], y.base(), &g.inc[1]);
      EXPECT_TRUE(sameDoubles(y, expected));
    });
  }
  for (const ScalarMapCase& c : kScalarMaps) {
    SCOPED_TRACE(c.name);
    forEachGridPoint(2, true, [&](const GridPoint& g) {
      // Factor 0 gets no shortcut here: 0 * NaN is still NaN, so a kernel that simply stored zeros
      // would fail on missing values.
      for (double a : {0.0, 1.0, -2.5}) {
        const StridedDoubles x(g.n, g.inc[0], rng, g.na);
        StridedDoubles y(g.n, g.inc[1], rng);
        StridedDoubles expected = y;
        for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = c.naive(a, x[k]);
        c.kernel(&g.n, &a, x.base(), &g.inc[0], y.base(), &g.inc[1]);
        EXPECT_TRUE(sameDoubles(y, expected)) << "a=" << a;
      }
    });
  }
  {
    SCOPED_TRACE("powStridedDoubles");
    forEachGridPoint(2, true, [&](const GridPoint& g) {
      for (double p : kPowers) {
        const StridedDoubles x(g.n, g.inc[0], rng, g.na);
        StridedDoubles y(g.n, g.inc[1], rng);
        StridedDoubles expected = y;
        // Uses std::pow directly and not raised: this kernel also has to write for exponent 1, and
        // the two formulas differ for inputs such as -infinity with exponent 0.5.
        for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = std::pow(x[k], p);
        powStridedDoubles(&g.n, x.base(), &g.inc[0], &p, y.base(), &g.inc[1]);
        EXPECT_TRUE(sameDoubles(y, expected)) << "p=" << p;
      }
    });
  }
}

// Three strides vary independently, one for each input and one for the output.
TEST(ElementwiseKernels, ThreeOperandKernelsMatchNaiveLoops) {
  std::mt19937_64 rng(1212);
  for (const CombineCase& c : kCombines) {
    SCOPED_TRACE(c.name);
    forEachGridPoint(3, true, [&](const GridPoint& g) {
      const StridedDoubles x(g.n, g.inc[0], rng, g.na);
      // The second input is drawn separately but follows the same missing-value placement as the
      // first.
      const StridedDoubles y(g.n, g.inc[1], rng, g.na);
      StridedDoubles z(g.n, g.inc[2], rng);
      StridedDoubles expected = z;
      for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = c.naive(x[k], y[k]);
      c.kernel(&g.n, x.base(), &g.inc[0], y.base(), &g.inc[1], z.base(), &g.inc[2]);
      EXPECT_TRUE(sameDoubles(z, expected));
    });
  }
}

// Passes one vector as both inputs and as the output, with one shared stride.
TEST(ElementwiseKernels, InPlaceUseReadsEachElementBeforeWritingIt) {
  std::mt19937_64 rng(1213);
  forEachGridPoint(1, true, [&](const GridPoint& g) {
    StridedDoubles x(g.n, g.inc[0], rng, g.na);
    StridedDoubles expected = x;
    // Squares the current value and not a saved original. With a zero stride, length 2 and element
    // 3, the steps give 9 and then 81; a kernel that read its inputs ahead would end at 9.
    for (ptrdiff_t k = 0; k < g.n; ++k) expected[k] = expected[k] * expected[k];
    multiplyStridedDoubles(&g.n, x.base(), &g.inc[0], x.base(), &g.inc[0], x.base(), &g.inc[0]);
    EXPECT_TRUE(sameDoubles(x, expected));
  });
}

// Both kernels here update a vector in place and must skip the write when the helper returns no
// value.
TEST(ElementwiseKernels, PowerKernelsMatchTheExponentTable) {
  std::mt19937_64 rng(1214);
  {
    SCOPED_TRACE("raiseToPowerStrided");
    forEachGridPoint(1, true, [&](const GridPoint& g) {
      for (double p : kPowers) {
        StridedDoubles x(g.n, g.inc[0], rng, g.na);
        StridedDoubles expected = x;
        // Element by element in order, so that a zero stride raises one element n times.
        for (ptrdiff_t k = 0; k < g.n; ++k) {
          // Testing the optional and not the number matters, since a computed 0.0 has to be
          // stored.
          if (auto v = raised(expected[k], p)) expected[k] = *v;
        }
        raiseToPowerStrided(&g.n, &p, x.base(), &g.inc[0]);
        EXPECT_TRUE(sameDoubles(x, expected)) << "p=" << p;
      }
    });
  }
  {
    SCOPED_TRACE("multiplyByPowerStrided");
    forEachGridPoint(2, true, [&](const GridPoint& g) {
      for (double p : kPowers) {
        const StridedDoubles x(g.n, g.inc[0], rng, g.na);
        // The output is an input too, so it gets missing values as well.
        StridedDoubles y(g.n, g.inc[1], rng, g.na);
        StridedDoubles expected = y;
        for (ptrdiff_t k = 0; k < g.n; ++k) {
          // The running product is fed back in. With a zero output stride, y = 1, x = 2, 3 and
          // exponent 1, the element becomes 2 and then 6.
          if (auto v = multipliedByPower(expected[k], x[k], p)) expected[k] = *v;
        }
        multiplyByPowerStrided(&g.n, &p, x.base(), &g.inc[0], y.base(), &g.inc[1]);
        EXPECT_TRUE(sameDoubles(y, expected)) << "p=" << p;
      }
    });
  }
}

// Covers kernels that reach elements through index lists and start a number of steps in. Lists may
// repeat positions, and a null list means direct access.
TEST(ElementwiseKernels, GatheringPowerKernelsMatchNaiveLoops) {
  std::mt19937_64 rng(1215);
  {
    SCOPED_TRACE("multiplyByPowerIndexed");
    forEachGridPoint(1, true, [&](const GridPoint& g) {
      for (bool withList : {false, true}) {
        for (int32_t base : {0, 2}) {
          for (double p : kPowers) {
            SCOPED_TRACE((withList ? "list, base " : "no list, base ") + std::to_string(base) +
                         " p=" + std::to_string(p));
            // Long enough for both ways of reading: listed positions stay below kListedLength, and
            // direct reads go up to g.n + base - 1.
            const StridedDoubles x(std::max(kListedLength, g.n + base), 1, rng, g.na);
            const std::vector<int32_t> list = randomPositions(g.n + base, kListedLength, rng);
            StridedDoubles y(g.n, g.inc[0], rng);
            StridedDoubles expected = y;
            for (ptrdiff_t k = 0; k < g.n; ++k) {
              // The base shifts the step, not the position found in the list: with base 2, step 0
              // reads x[list[2]], not x[2 + list[0]]. The output isn't shifted and starts at its
              // own element 0.
              const double xk = withList ? x[list[base + k]] : x[base + k];
              if (auto v = multipliedByPower(expected[k], xk, p)) expected[k] = *v;
            }
            multiplyByPowerIndexed(&g.n, &p, x.base(), withList ? list.data() : nullptr, y.base(), &g.inc[0],
                                   base);
            EXPECT_TRUE(sameDoubles(y, expected));
          }
        }
      }
    });
  }

  {
    SCOPED_TRACE("multiplyByPowerGatherScatter");
    // Shared passes the very same array for x and y, while Both passes two separate arrays.
    enum class Lists { None, ForX, ForY, Both, Shared };
    forEachGridPoint(2, true, [&](const GridPoint& g) {
      for (Lists lists : {Lists::None, Lists::ForX, Lists::ForY, Lists::Both, Lists::Shared}) {
        for (double p : {1.0, -0.5, 1.7}) {
          SCOPED_TRACE("lists " + std::to_string(static_cast<int>(lists)) + " p=" + std::to_string(p));
          // A shared list starts at one address after the base offset only
          // when both lists are offset alike; base 0 makes sure of it.
          const int32_t base = lists == Lists::Shared ? 0 : 1;
          // The lists themselves are strided here. With base 1 they would start at entries 1 * 2 =
          // 2 and 1 * 3 = 3, so a shared array would no longer give equal addresses.
          const int32_t incix = 2;
          const int32_t inciy = 3;
          const bool listX = lists == Lists::ForX || lists == Lists::Both || lists == Lists::Shared;
          const bool listY = lists == Lists::ForY || lists == Lists::Both || lists == Lists::Shared;
          // Sized by the larger step: the last entry read is (base + g.n - 1) * 3, which is inside
          // (g.n + base) * 3.
          const std::vector<int32_t> ix = randomPositions((g.n + base) * 3, kListedLength, rng);
          const std::vector<int32_t> iy = randomPositions((g.n + base) * 3, kListedLength, rng);
          const std::vector<int32_t>& yList = lists == Lists::Shared ? ix : iy;
          const int32_t yListStep = lists == Lists::Shared ? incix : inciy;
          const StridedDoubles x(listX ? kListedLength : g.n + base, g.inc[0], rng, g.na);
          StridedDoubles y(listY ? kListedLength : g.n + base, g.inc[1], rng, g.na);
          StridedDoubles expected = y;
          for (ptrdiff_t k = 0; k < g.n; ++k) {
            const ptrdiff_t step = base + k;
            const double xk = listX ? x[ix[step * incix]] : x[step];
            // Taken by reference because the y list may name an element twice, and the second
            // visit must multiply the first visit's result. Unlike in multiplyByPowerIndexed, the
            // base offsets y as well when it has no list.
            double& yk = listY ? expected[yList[step * yListStep]] : expected[step];
            if (auto v = multipliedByPower(yk, xk, p)) yk = *v;
          }
          // A shared list is passed with two different steps: the x list's one wins.
          multiplyByPowerGatherScatter(g.n, p, x.base(), g.inc[0], listX ? ix.data() : nullptr, incix,
                                       y.base(), g.inc[1], listY ? yList.data() : nullptr, inciy, base);
          EXPECT_TRUE(sameDoubles(y, expected));
        }
      }
    });
  }

  {
    SCOPED_TRACE("gatherPowerStrided");
    forEachGridPoint(1, true, [&](const GridPoint& g) {
      for (bool withList : {false, true}) {
        // Through a list the output is contiguous.
        if (withList && g.inc[0] != 1) continue;
        for (double p : kPowers) {
          const int32_t base = 1;
          const StridedDoubles x(std::max(kListedLength, g.n + base), 1, rng, g.na);
          const std::vector<int32_t> list = randomPositions(g.n + base, kListedLength, rng);
          StridedDoubles y(g.n, g.inc[0], rng);
          StridedDoubles expected = y;
          // Gathering finishes before any value is raised, and the two loops can't be merged. With
          // a zero output stride, values 2 and 3 and exponent 2, gathering leaves 3 and raising
          // gives 9, then 81; a merged loop would end at 9. With exponent 1 the gathered values
          // must still be copied.
          for (ptrdiff_t k = 0; k < g.n; ++k) {
            const double xk = withList ? x[list[base + k]] : x[base + k];
            expected[k] = xk;
          }
          for (ptrdiff_t k = 0; k < g.n; ++k) {
            if (auto v = raised(expected[k], p)) expected[k] = *v;
          }
          gatherPowerStrided(g.n, p, x.base(), withList ? list.data() : nullptr, y.base(), g.inc[0], base);
          EXPECT_TRUE(sameDoubles(y, expected)) << "p=" << p << (withList ? " list" : "");
        }
      }
    });
  }

  {
    SCOPED_TRACE("multiplyGatheredDoubles");
    forEachGridPoint(1, true, [&](const GridPoint& g) {
      // Bit 0 turns on the x list and bit 1 the y list, so 2 means a list for y alone.
      for (int lists = 0; lists < 4; ++lists) {
        for (bool withY : {true, false}) {
          const int32_t base = 2;
          const bool listX = lists & 1;
          const bool listY = lists & 2;
          const int32_t length = std::max(kListedLength, g.n + base);
          const StridedDoubles x(length, 1, rng, g.na);
          const StridedDoubles y(length, 1, rng, g.na);
          const std::vector<int32_t> ix = randomPositions(g.n + base, kListedLength, rng);
          const std::vector<int32_t> iy = randomPositions(g.n + base, kListedLength, rng);
          StridedDoubles z(g.n, g.inc[0], rng);
          StridedDoubles expected = z;
          for (ptrdiff_t k = 0; k < g.n; ++k) {
            const double xk = listX ? x[ix[base + k]] : x[base + k];
            const double yk = listY ? y[iy[base + k]] : y[base + k];
            // Without y the kernel is a plain gather of x. The y list may still be passed then,
            // and must have no effect.
            expected[k] = withY ? xk * yk : xk;
          }
          multiplyGatheredDoubles(g.n, x.base(), listX ? ix.data() : nullptr, withY ? y.base() : nullptr,
                                  listY ? iy.data() : nullptr, z.base(), g.inc[0], base);
          EXPECT_TRUE(sameDoubles(z, expected)) << "lists " << lists << (withY ? "" : " no y");
        }
      }
    });
  }
}

TEST(ElementwiseKernels, KnownValuesAndIEEEResults) {
  const int32_t one = 1;
  const int32_t two = 2;
  const int32_t three = 3;
  const double minusTwo = -2;
  double x[] = {2, 9, 4, 9};
  // Stride 2 picks 2 and 4, giving 1/4 and 1/16; the nines in between must survive.
  raiseToPowerStrided(&two, &minusTwo, x, &two);
  EXPECT_EQ(std::vector<double>(x, x + 4), (std::vector<double>{0.25, 9, 0.0625, 9}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  double withNaN[] = {nan, 3};
  const double zeroPower = 0;
  raiseToPowerStrided(&two, &zeroPower, withNaN, &one);
  EXPECT_EQ(withNaN[0], 1.0) << "x^0 is 1 for NA too";

  double y[] = {5, 6};
  const double nanX[] = {nan, nan};
  multiplyByPowerStrided(&two, &zeroPower, nanX, &one, y, &one);
  EXPECT_EQ(y[0], 5.0) << "y*x^0 writes nothing";

  const double source[] = {1, 2, 3, 4};
  const int32_t list[] = {3, 1};
  double gathered[2] = {};
  // List entries count from zero: 3 and 1 pick the values 4 and 2, whose squares are 16 and 4.
  gatherPowerStrided(2, 2.0, source, list, gathered, 1, 0);
  EXPECT_EQ(gathered[0], 16.0);
  EXPECT_EQ(gathered[1], 4.0);

  double fromFive[] = {1, 1};
  const int32_t fiveZero[] = {5, 0};
  const double p1 = 1;
  // Ignoring the base would use list entry 5, past the end of the four source values.
  multiplyByPowerIndexed(&one, &p1, source, fiveZero, fromFive, &one, 1);
  EXPECT_EQ(fromFive[0], 1.0) << "base 1 reads x[list[1]] = x[0]";

  const double quarter[] = {0.25};
  double out[1];
  const double a1 = 1;
  scalarMinusCopyStridedDoubles(&one, &a1, quarter, &one, out, &one);
  EXPECT_EQ(out[0], 0.75);
  const double zero[] = {0.0};
  negateCopyStridedDoubles(&one, zero, &one, out, &one);
  // Checks the sign bit because 0.0 == -0.0 holds; a kernel computing 0 - x would give +0 and slip
  // past an equality test.
  EXPECT_TRUE(std::signbit(out[0])) << "-0";

  const double logArgs[] = {1, 0, -1};
  double logs[3];
  logStridedDoubles(&three, logArgs, &one, logs, &one);
  EXPECT_EQ(logs[0], 0.0);
  EXPECT_EQ(logs[1], -std::numeric_limits<double>::infinity());
  // NaN compares unequal to itself, so EXPECT_EQ can't be used here.
  EXPECT_TRUE(std::isnan(logs[2]));

  const double zeroDivisor[] = {0};
  const double oneValue[] = {1};
  divideStridedDoubles(&one, oneValue, &one, zeroDivisor, &one, out, &one);
  EXPECT_EQ(out[0], std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace tamrix
