/*
 * Runs the operations of the vector views on small arrays and compares what they leave in memory
 * with hand-computed values or with a plain loop. The operands are mostly views laid over local
 * arrays, so a test can look at the raw slots afterwards, including those that a stride skips.
 * Random operands come from generators with fixed seeds, which makes a failure repeatable. The
 * tests don't depend on one another; the one that raises a thread error clears it before and
 * after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "matrix/views/bit_vector.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "matrix/views/symm_matrix.h"
#include "matrix/views/text_ids.h"
#include "matrix/views/view_operations.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Up to this magnitude a double can hold each integer exactly. The next double above it is 2^53 +
// 2, which the whole-number cases use as the first value past the limit.
constexpr double kTwoTo53 = 9007199254740992.0;

// n doubles at a stride inside storage of their own, with a guard value in
// every gap so that a write to the wrong place shows.
struct Strided {
  // Lies outside the range the elements are drawn from, so a guard can't be mistaken for an
  // element.
  static constexpr double kGuard = -777.0;
  std::vector<double> storage;
  int32_t n;
  int32_t stride;

  // Leaves guards behind the last element too. With n = 7 and stride 3 there are 22 slots:
  // elements at 0, 3, ..., 18 and guards at 19 to 21.
  Strided(int32_t n, int32_t stride, std::mt19937& rng)
      : storage(static_cast<size_t>(n * stride + 1), kGuard), n(n), stride(stride) {
    // Positive values away from zero keep quotients, square roots and fractional powers finite in
    // the tests that use them.
    std::uniform_real_distribution<double> value(0.5, 3.0);
    for (int32_t i = 0; i < n; ++i) at(i) = value(rng);
  }
  double& at(int32_t i) { return storage[static_cast<size_t>(i * stride)]; }
  // The view points into this object's storage, so the object must outlive it and the vector must
  // not be reallocated meanwhile.
  DblVector view() { return DblVector::overData(storage.data(), n, stride); }
};

// Each element operation against the loop that defines it, over strided
// target and source vectors.
TEST(VectorViews, ViewOverCallerDataAndStridedByteCopy) {
  std::vector<double> owned = {1, 2, 3};
  {
    // The view lives only in this inner scope. Its destructor has run by the time owned is read
    // again, so freeing the caller's array would show there.
    DblVector v;
    v.initOverData(owned.data(), 3);
    // A view over caller memory has no block of its own; it holds the shared empty one while its
    // data pointer leads to the caller's array.
    EXPECT_TRUE(v.holdsSharedEmptyBlock());
    EXPECT_EQ(v.stride, 1);
    v[2] = 9;
  }
  EXPECT_EQ(owned[2], 9) << "the view wrote through and did not free the caller's data";

  // The target has one byte more than the three that are copied, and its 0 must survive. The
  // source view reads offsets 0, 2 and 4, which hold 1, 3 and 5.
  uint8_t from[6] = {1, 2, 3, 4, 5, 6}, to[4] = {0, 0, 0, 0};
  ByteVector everyOther = ByteVector::overData(from, 3, 2);
  ByteVector dest = ByteVector::overData(to, 3, 1);
  dest.copyFrom(everyOther);
  EXPECT_EQ(std::vector<uint8_t>(to, to + 4), (std::vector<uint8_t>{1, 3, 5, 0}));
}

TEST(TextIds, ShortFewWordTextsReadAsIdentifiers) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    bool ids;
  };
  const std::string fifty(50, 'x'), long51(51, 'x'), thirtyOne(31, 'y');
  // Limits on single texts and limits on averages are probed separately. The four names have 3, 5,
  // 1 and 1 words, on average 2.5, so they pass although one has five. Two texts of four words
  // each stay under the limit of five but average 4 and fail. Fifty characters pass beside "a"
  // because the average is only 25.5.
  const Case cases[] = {
      {"country codes", {"US", "UK", "", "DE"}, true},
      {"names of up to five words", {"new south wales", "a b c d e", "US", "UK"}, true},
      {"six words", {"a b c d e f"}, false},
      {"fifty characters pass", {fifty, "a"}, true},
      {"fifty-one do not", {long51}, false},
      {"more than 30 characters on average", {thirtyOne, thirtyOne}, false},
      {"more than 3 words on average", {"a b c d", "a b c d"}, false},
      {"only empty texts", {"", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wide enough for the longest text, 51 characters, with zero bytes left behind it.
    const int32_t width = 64;
    std::vector<char> cells(c.texts.size() * width, '\0');
    // std::string::copy writes no terminator. The zeros that cells was filled with end each text.
    for (size_t i = 0; i < c.texts.size(); ++i) c.texts[i].copy(cells.data() + i * width, width);
    const StrnVector v = StrnVector::overData(cells.data(), width, static_cast<int32_t>(c.texts.size()));
    EXPECT_EQ(textsLookLikeIds(v, {}), c.ids);
  }
  // Through a list that leaves out the six-word text.
  std::vector<char> cells(2 * 16, '\0');
  std::string("a b c d e f").copy(cells.data(), 16);
  std::string("GB").copy(cells.data() + 16, 16);
  const std::vector<int32_t> second{1};
  EXPECT_TRUE(textsLookLikeIds(StrnVector::overData(cells.data(), 16, 2), second));
}

TEST(DblVectorOperations, MatchTheirDefiningLoops) {
  using Apply = std::function<void(DblVector&, DblVector&)>;
  using Expect = std::function<double(double y, double x)>;
  // One operation paired with the formula for a single element. The formula gets y as it was
  // before the call and x at the same position, and returns the new y.
  struct Case {
    const char* name;
    Apply apply;
    Expect expect;
  };
  // setSum and setDifference are given y as target and as second operand at once, so they also
  // check that an element is read before it is overwritten.
  const Case cases[] = {
      {"fill", [](DblVector& y, DblVector&) { y.fill(4.5); }, [](double, double) { return 4.5; }},
      {"assign", [](DblVector& y, DblVector& x) { y.assign(x); }, [](double, double x) { return x; }},
      {"scale", [](DblVector& y, DblVector&) { y.scale(-2.5); }, [](double y, double) { return -2.5 * y; }},
      {"divideByScalar", [](DblVector& y, DblVector&) { y.divideByScalar(4.0); },
       [](double y, double) { return y * 0.25; }},
      {"add", [](DblVector& y, DblVector& x) { y.add(x); }, [](double y, double x) { return y + x; }},
      {"subtract", [](DblVector& y, DblVector& x) { y.subtract(x); },
       [](double y, double x) { return y - x; }},
      {"addScaled", [](DblVector& y, DblVector& x) { y.addScaled(x, 3.0); },
       [](double y, double x) { return y + 3.0 * x; }},
      {"multiplyByPowerOf", [](DblVector& y, DblVector& x) { y.multiplyByPowerOf(x, 1.7); },
       [](double y, double x) { return y * std::pow(x, 1.7); }},
      {"multiplyElementwise", [](DblVector& y, DblVector& x) { y.multiplyElementwise(x); },
       [](double y, double x) { return y * x; }},
      {"divideElementwise", [](DblVector& y, DblVector& x) { y.divideElementwise(x); },
       [](double y, double x) { return y / x; }},
      {"setSqrtOf", [](DblVector& y, DblVector& x) { y.setSqrtOf(x); },
       [](double, double x) { return std::sqrt(x); }},
      {"subtractScalar", [](DblVector& y, DblVector&) { y.subtractScalar(1.25); },
       [](double y, double) { return y - 1.25; }},
      {"setSum", [](DblVector& y, DblVector& x) { y.setSum(x, y); },
       [](double y, double x) { return x + y; }},
      {"setDifference", [](DblVector& y, DblVector& x) { y.setDifference(x, y); },
       [](double y, double x) { return x - y; }},
  };
  // Created once for the whole table, so the cases draw different numbers but a rerun draws the
  // same ones. Reordering the cases changes their operands.
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    // x has stride 2 below, so target and source strides differ in both rounds, once with a
    // contiguous target and once with a strided one.
    for (const int32_t strideY : {1, 3}) {
      SCOPED_TRACE(std::string(c.name) + " stride " + std::to_string(strideY));
      Strided y(7, strideY, rng);
      Strided x(7, 2, rng);
      // The operation overwrites y, so the old values are saved for the formula and for checking
      // the gaps.
      const std::vector<double> before = y.storage;
      DblVector yv = y.view();
      DblVector xv = x.view();
      c.apply(yv, xv);
      for (size_t k = 0; k < y.storage.size(); ++k) {
        // A slot is an element only if its index is a multiple of the stride and its element
        // number is below 7. The second test matters for the last slot: at stride 3, slot 21 is a
        // multiple of 3 but would be element 7, so it counts as a guard.
        if (k % static_cast<size_t>(strideY) != 0 || k / static_cast<size_t>(strideY) >= 7) {
          EXPECT_EQ(y.storage[k], before[k]) << "gap " << k << " written";
          continue;
        }
        const double expected = c.expect(before[k], x.at(static_cast<int32_t>(k) / strideY));
        // The tolerance is relative to the expected value, which leaves room for rounding when an
        // operation takes another arithmetic route, such as multiplying by a reciprocal.
        EXPECT_NEAR(y.storage[k], expected, 1e-13 * std::fabs(expected)) << "element " << k / strideY;
      }
    }
  }
}

TEST(DblVectorOperations, ScalingShortcutsTreatNAAsTheyShould) {
  double values[2] = {NA, 2.0};
  DblVector v = DblVector::overData(values, 2);
  v.scale(1.0);
  EXPECT_TRUE(isNA(values[0])) << "scaling by 1 touches nothing";
  v.scale(0.0);
  EXPECT_EQ(values[0], 0.0) << "scaling by 0 stores zeros over NA";
  EXPECT_EQ(values[1], 0.0);
  // The scaling by 0 wiped this element, and only a non-zero value divided by 0 gives infinity.
  // The other element is still 0 and isn't checked afterwards, as 0 times infinity is NaN.
  values[1] = 2.0;
  v.divideByScalar(0.0);
  EXPECT_EQ(values[1], kInf) << "dividing by 0 scales by an infinite factor";
  v.divideByScalar(1.0);
  EXPECT_EQ(values[1], kInf);
}

TEST(DblVectorOperations, ReductionsMatchTheirLoops) {
  std::mt19937 rng(5);
  Strided x(9, 2, rng);
  Strided y(9, 3, rng);
  x.at(6) = 9.0;  // the largest, twice
  x.at(8) = 9.0;
  double sum = 0.0;
  double dot = 0.0;
  double squares = 0.0;
  // Runs after the two nines are stored, so the expected sums include them.
  for (int32_t i = 0; i < 9; ++i) {
    sum += x.at(i);
    dot += x.at(i) * y.at(i);
    squares += x.at(i) * x.at(i);
  }
  const DblVector xv = x.view();
  EXPECT_NEAR(xv.sum(), sum, 1e-13 * sum);
  EXPECT_NEAR(xv.dot(y.view()), dot, 1e-13 * dot);
  EXPECT_NEAR(xv.sumOfSquares(), squares, 1e-13 * squares);
  // The maximum stands at 6 and at 8; the first of equal values wins.
  EXPECT_EQ(xv.indexOfMax(), 6);
  EXPECT_EQ(xv.maxValue(), 9.0);
  // An empty vector has no largest element, and the answer is NA rather than 0 or an infinity.
  EXPECT_TRUE(isNA(DblVector().maxValue()));

  // ||D^p x|| for p = 1 and -1, against the plain sums of squares.
  for (const double p : {1.0, -1.0}) {
    double expected = 0.0;
    // With p = -1 each x is divided by its y. The drawn y values are at least 0.5, so there is no
    // division by zero.
    for (int32_t i = 0; i < 9; ++i) expected += std::pow(x.at(i) * std::pow(y.at(i), p), 2);
    EXPECT_NEAR(xv.scaledNorm(y.view(), p), std::sqrt(expected), 1e-13 * std::sqrt(expected));
  }
  // Values near the largest double do not overflow the norm.
  double huge[2] = {1e300, 1e300};
  double ones[2] = {1.0, 1.0};
  // Squaring 1e300 directly would give 1e600, far above the largest double of about 1.8e308, so
  // the squares can't simply be added up. The tolerance of 1e286 is a relative error of about
  // 7e-15.
  EXPECT_NEAR(DblVector::overData(huge, 2).scaledNorm(DblVector::overData(ones, 2), 1.0),
              std::sqrt(2.0) * 1e300, 1e286);

  // x'Sx for S = [[2, 1], [1, 3]] and x = (1, 2): 2 + 4 + 12.
  double packed[3] = {2, 1, 3};
  double point[2] = {1, 2};
  // The packed array holds just the lower triangle: (0,0), (1,0), (1,1). The off-diagonal 1
  // therefore has to count twice: 2*1*1 + 2*(1*1*2) + 3*2*2 = 18.
  EXPECT_DOUBLE_EQ(DblVector::overData(point, 2).quadraticForm(SymmMatrix::overData(packed, 2)), 18.0);
}

TEST(DblVectorOperations, IndexListsSelectAndPlaceElements) {
  // Each value is ten times its index, so a copied number tells which source element it came from.
  double x[8] = {0, 10, 20, 30, 40, 50, 60, 70};
  double y[8] = {};
  int32_t from[3] = {6, 1, 4};
  int32_t to[3] = {0, 7, 3};
  const IntVector ix = IntVector::overData(from, 3);
  const IntVector iy = IntVector::overData(to, 3);
  DblVector yv = DblVector::overData(y, 8);
  const DblVector xv = DblVector::overData(x, 8);

  // The lists are paired by position: y[iy[k]] = x[ix[k]]. That puts x[6] into y[0], x[1] into
  // y[7] and x[4] into y[3]; positions not listed, such as 1, keep their value.
  yv.copyWithIndexLists(&iy, xv, &ix);
  EXPECT_EQ(y[0], 60);
  EXPECT_EQ(y[7], 10);
  EXPECT_EQ(y[3], 40);
  EXPECT_EQ(y[1], 0);

  DblVector head = DblVector::overData(y, 3);
  // A null target list stands for positions 0, 1, 2, ..., while the source list still selects and
  // sets the count.
  head.copyWithIndexLists(nullptr, xv, &ix);
  EXPECT_EQ(y[0], 60);
  EXPECT_EQ(y[1], 10);
  EXPECT_EQ(y[2], 40);

  // One list for both sides with different strides: y[2*k] = x[k] at the listed k.
  double wide[16] = {};
  int32_t same[2] = {1, 3};
  const IntVector both = IntVector::overData(same, 2);
  DblVector wideView = DblVector::overData(wide, 8, 2);
  // Lists hold element numbers, not slots. Each view applies its own stride, so element 3 is x[3]
  // on one side and wide[6] on the other.
  wideView.copyWithIndexLists(&both, xv, &both);
  EXPECT_EQ(wide[2], 10);
  EXPECT_EQ(wide[6], 30);
  EXPECT_EQ(wide[3], 0);

  double factors[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  DblVector fv = DblVector::overData(factors, 8);
  // Multiplies what is already there: factors[0] = 1 * x[6]^0.5, the square root of 60. The factor
  // at 5 isn't listed and stays 1.
  fv.multiplyByPowerWithIndexLists(&iy, xv, &ix, 0.5);
  EXPECT_DOUBLE_EQ(factors[0], std::sqrt(60.0));
  EXPECT_DOUBLE_EQ(factors[7], std::sqrt(10.0));
  EXPECT_EQ(factors[5], 1.0);
  // Position 6 was not in the target list of the call before, so its factor is still 1 and becomes
  // 1 * x[6] = 60.
  fv.multiplyByPowerWithIndexLists(nullptr, xv, nullptr, 1.0);
  EXPECT_DOUBLE_EQ(factors[6], 60.0) << "without lists the count is this length";

  yv.fillAtIndices(-1.0, iy);
  EXPECT_EQ(y[7], -1.0);
  EXPECT_EQ(y[3], -1.0);
  // ix names 6, 1 and 4, where y holds 0, 10 and 0.
  EXPECT_FALSE(yv.containsNAAtIndices(ix));
  // Infinity counts as missing in this check, as it does in containsNA.
  y[4] = kInf;
  int32_t four[1] = {4};
  EXPECT_TRUE(yv.containsNAAtIndices(IntVector::overData(four, 1)));

  // Left uninitialized, so the gather has to write what is read below. gv also serves as the
  // source of the scatter further down.
  double gathered[3];
  DblVector gv = DblVector::overData(gathered, 3);
  gatherDblVector(gv, xv, ix);
  EXPECT_EQ(gathered[0], 60);
  EXPECT_EQ(gathered[2], 40);
  double strided[6];
  DblVector sv = DblVector::overData(strided, 3, 2);
  gatherDblVector(sv, xv, ix);
  EXPECT_EQ(strided[4], 40);

  double scattered[8] = {};
  DblVector scv = DblVector::overData(scattered, 8);
  // The reverse of a gather: scattered[iy[k]] = gv[k]. With gv holding 60, 10, 40 this places the
  // same values as the first copyWithIndexLists call.
  scatterDblVector(scv, iy, gv);
  EXPECT_EQ(scattered[0], 60);
  EXPECT_EQ(scattered[7], 10);
  EXPECT_EQ(scattered[3], 40);

  int32_t ints[5] = {5, 6, 7, 8, 9};
  int32_t picked[3];
  IntVector pv = IntVector::overData(picked, 3);
  int32_t where[3] = {4, 0, 2};
  gatherIntVector(pv, IntVector::overData(ints, 5), IntVector::overData(where, 3));
  EXPECT_EQ(picked[0], 9);
  EXPECT_EQ(picked[1], 5);
  EXPECT_EQ(picked[2], 7);
}

TEST(DblVectorOperations, RowsOfColumnListsAreReadFilledAndCopied) {
  double a[4] = {1, 2, 3, 4};
  double b[4] = {5, 6, 7, 8};
  ColumnList list(4, 2);
  // The list stores pointers to the caller's arrays, so filling its rows changes a and b
  // themselves.
  list.columns[0] = a;
  list.columns[1] = b;

  double row[2];
  DblVector rv = DblVector::overData(row, 2);
  // atRow(2) gives the same columns with row 2 as the current one, and the copy takes one element
  // from each column: a[2] and b[2].
  rv.copyRowOf(list.atRow(2));
  EXPECT_EQ(row[0], 3);
  EXPECT_EQ(row[1], 7);

  int32_t rows[2] = {0, 3};
  const IntVector idx = IntVector::overData(rows, 2);
  // Clears rows 0 and 3 in both columns, leaving a = {0, 2, 3, 0} and b = {0, 6, 7, 0}. The copies
  // below read these changed arrays.
  list.fillRows(0.0, &idx);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(a[1], 2);

  double c[4] = {};
  double d[4] = {};
  ColumnList target(4, 2);
  target.columns[0] = c;
  target.columns[1] = d;
  int32_t src[2] = {1, 2};
  const IntVector srcIdx = IntVector::overData(src, 2);
  // Target row 0 takes source row 1 and target row 3 takes source row 2, in both columns.
  target.copyRowsFrom(&idx, list, &srcIdx);
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(c[3], 3);
  EXPECT_EQ(d[0], 6);
  EXPECT_EQ(d[3], 7);
  // The row field is 4 from the constructor, so rows 0 to 3 are copied. d[1] was still 0 after the
  // listed copy and now becomes 6.
  target.copyRowsFrom(nullptr, list, nullptr);
  EXPECT_EQ(d[1], 6) << "without lists every row up to the row field";
  target.fillRows(9.0, nullptr);
  EXPECT_EQ(c[2], 9.0);
  EXPECT_EQ(d[3], 9.0);
}

TEST(DblVectorOperations, PermutationsWalkTheirCyclesInPlace) {
  double values[3] = {10, 20, 30};
  int32_t entries[3] = {2, 0, 1};
  IntVector p = IntVector::overData(entries, 3);
  DblVector v = DblVector::overData(values, 3);
  // Each place fetches its value: v[i] = old[p[i]]. With p = {2, 0, 1} the first place gets old[2]
  // = 30.
  v.gatherPermutation(p);
  EXPECT_EQ(values[0], 30);
  EXPECT_EQ(values[1], 10);
  EXPECT_EQ(values[2], 20);
  // The same p drives the next call, which would go wrong if the walk left its marks in the
  // entries.
  EXPECT_EQ(entries[0], 2) << "the permutation is restored";
  EXPECT_EQ(entries[1], 0);

  values[0] = 10;
  values[1] = 20;
  values[2] = 30;
  // The opposite direction: v[p[i]] = old[i]. The 10 at place 0 moves to place 2, the 20 to place
  // 0 and the 30 to place 1.
  v.applyPermutation(p);
  EXPECT_EQ(values[0], 20);
  EXPECT_EQ(values[1], 30);
  EXPECT_EQ(values[2], 10);

  // A random permutation of a strided vector, both ways, against the definitions.
  std::mt19937 rng(11);
  std::vector<int32_t> perm(50);
  for (int32_t i = 0; i < 50; ++i) perm[static_cast<size_t>(i)] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  std::vector<double> storage(100);
  // Each slot holds its own index, so a moved value names the slot it came from.
  for (size_t i = 0; i < 100; ++i) storage[i] = static_cast<double>(i);
  const std::vector<double> old = storage;
  IntVector pv = IntVector::overData(perm.data(), 50);
  DblVector sv = DblVector::overData(storage.data(), 50, 2);
  sv.gatherPermutation(pv);
  for (int32_t i = 0; i < 50; ++i)
    ASSERT_EQ(sv[i], old[static_cast<size_t>(2 * perm[static_cast<size_t>(i)])]);
  // Puts the start values back for the second direction. sv needs the buffer to stay where it is;
  // the sizes are equal, so the assignment needs no new one.
  storage = old;
  sv.applyPermutation(pv);
  for (int32_t i = 0; i < 50; ++i)
    ASSERT_EQ(sv[perm[static_cast<size_t>(i)]], old[static_cast<size_t>(2 * i)]);
  for (size_t i = 1; i < 100; i += 2) ASSERT_EQ(storage[i], old[i]) << "the gaps stay";
}

TEST(DblVectorTests, MissingValuesAndWholeNumbers) {
  double finite[2] = {1, 2};
  double withInf[2] = {1, kInf};
  double withNaN[2] = {kNaN, 2};
  double allMissing[2] = {NA, -kInf};
  EXPECT_FALSE(DblVector::overData(finite, 2).containsNA());
  EXPECT_TRUE(DblVector::overData(withInf, 2).containsNA());
  EXPECT_FALSE(DblVector::overData(withInf, 2).containsNaN()) << "infinity is no NaN";
  EXPECT_TRUE(DblVector::overData(withNaN, 2).containsNaN());
  EXPECT_TRUE(DblVector::overData(allMissing, 2).allNA());
  EXPECT_FALSE(DblVector::overData(withNaN, 2).allNA());
  // An empty vector counts as all missing, since no element contradicts it.
  EXPECT_TRUE(DblVector().allNA());

  struct Case {
    std::vector<double> values;
    bool skip;
    bool whole;
  };
  // Being whole isn't enough: 2^53 + 2 is an integer but lies beyond the accepted magnitude.
  // Skipping passes over NaN but not over infinity, so {1, kNaN} passes with it and {1, kInf}
  // still fails. An empty vector passes.
  const Case cases[] = {
      {{kTwoTo53}, false, true},  {{kTwoTo53 + 2}, false, false},
      {{-kTwoTo53}, false, true}, {{1, NA}, false, false},
      {{1, kNaN}, true, true},    {{1, kInf}, true, false},
      {{3, 2.5}, false, false},   {{}, false, true},
      {{-4, 0}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    std::vector<double> values = c.values;
    // Starts at a value other than 0, so the 0 expected below must have been written by the call.
    // Passing the pointer at all is what turns the skipping on.
    uint8_t flag = 7;
    EXPECT_EQ(DblVector::overData(values.data(), static_cast<int32_t>(values.size()))
                  .allWholeNumbers(nullptr, c.skip ? &flag : nullptr),
              c.whole);
    if (c.skip) {
      EXPECT_EQ(flag, 0);
    }
  }
  double mixed[3] = {0.5, 7, 2};
  // Lists the elements 2 and 7 and leaves out the 0.5, which would fail the check.
  int32_t wholeOnes[2] = {2, 1};
  const IntVector wholeIdx = IntVector::overData(wholeOnes, 2);
  EXPECT_TRUE(DblVector::overData(mixed, 3).allWholeNumbers(&wholeIdx, nullptr));
}

TEST(DblVectorTests, ClassifyValuesTellsWholeNumbersAndUnitFractions) {
  struct Case {
    std::vector<double> values;
    int32_t classes;
  };
  // The results read as two bits: 1 stays while the values are whole numbers, 2 while they lie
  // from 0 up to but not including 1. Zero fits both, so {0, 0} and the empty vector give 3. {-1,
  // 0.5} loses one bit to each value and gives 0, and a missing or infinite value clears both.
  const Case cases[] = {
      {{0, 0.5, 0.25}, 2}, {{0, 2, 3}, 1}, {{-1, 0.5}, 0},  {{1}, 1},  {{0.999}, 2}, {{}, 3},
      {{0, 0}, 3},         {{0.5, NA}, 0}, {{2, -kInf}, 0}, {{-2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    std::vector<double> values = c.values;
    EXPECT_EQ(
        classifyValues(DblVector::overData(values.data(), static_cast<int32_t>(values.size())), nullptr),
        c.classes);
  }
  double values[3] = {0.5, 4, 0.25};
  // Without the list the 4 would clear the fraction bit and the 0.5 the whole-number bit, giving
  // 0.
  int32_t listed[2] = {0, 2};
  const IntVector idx = IntVector::overData(listed, 2);
  EXPECT_EQ(classifyValues(DblVector::overData(values, 3), &idx), 2);
}

TEST(IntVectorOperations, NegativeCountsAreCaughtAndCounted) {
  // The error code belongs to the thread and outlasts a test, so it is cleared here for the check
  // against 0 and again below for whatever runs next.
  threadErrorClear();
  EXPECT_EQ(checkNonNegativeCount(0), 0);
  EXPECT_EQ(checkNonNegativeCount(7), 7);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // A negative count is replaced by 0 as well as reported, so the value returned can be used as a
  // size.
  EXPECT_EQ(checkNonNegativeCount(-3), 0);
  EXPECT_EQ(currentThreadErrorCode(), 4) << "the engine's out-of-memory error";
  threadErrorClear();

  int32_t storage[7] = {-1, 5, -2, 0, -7, 9, -4};
  EXPECT_EQ(countNegatives(IntVector::overData(storage, 7)), 4);
  EXPECT_EQ(countNegatives(IntVector::overData(storage + 1, 3, 2)), 0) << "5, 0, 9 by stride 2";
  EXPECT_EQ(countNegatives(IntVector::overData(storage, 0)), 0);
}

TEST(IntVectorOperations, FillsSequencesAndTests) {
  int32_t storage[10] = {};
  IntVector v = IntVector::overData(storage, 5, 2);
  // Writes slots 0, 2, 4, 6 and 8. Slot 9 lies past the last element and keeps its 0.
  v.fill(3);
  EXPECT_EQ(storage[8], 3);
  EXPECT_EQ(storage[9], 0);
  // Only the start and the step of the range matter; the vector's length sets how many values are
  // written. The range itself ends after 10, 7, 4, 1, yet the fifth element gets -2.
  v.fillSequence(IndexRange(10, 0, -3));
  EXPECT_EQ(storage[0], 10);
  EXPECT_EQ(storage[2], 7);
  EXPECT_EQ(storage[8], -2);
  v.addScalar(2);
  EXPECT_EQ(storage[2], 9);

  int32_t target[4] = {};
  int32_t places[3] = {3, 0, 2};
  IntVector tv = IntVector::overData(target, 4);
  // Here the list of places sets the count. The values 1, 6, 11 go to places 3, 0, 2, although the
  // range's end lies before its start.
  tv.scatterSequence(IntVector::overData(places, 3), IndexRange(1, 0, 5));
  EXPECT_EQ(target[3], 1);
  EXPECT_EQ(target[0], 6);
  EXPECT_EQ(target[2], 11);

  int32_t run[3] = {5, 6, 7};
  int32_t gap[2] = {5, 7};
  int32_t one[1] = {9};
  // Consecutive means that each entry is one more than the entry before, so a single entry and an
  // empty vector pass as well.
  EXPECT_TRUE(IntVector::overData(run, 3).isConsecutive());
  EXPECT_FALSE(IntVector::overData(gap, 2).isConsecutive());
  EXPECT_TRUE(IntVector::overData(one, 1).isConsecutive());
  EXPECT_TRUE(IntVector().isConsecutive());
}

TEST(SmallViewOperations, BytesBitsAndStrings) {
  uint8_t bytes[6] = {1, 2, 3, 250, 5, 6};
  ByteVector b = ByteVector::overData(bytes, 4);
  // The view covers four bytes: 250 + 10 = 260 wraps to 4, and the fifth byte keeps its 5.
  b.addToEach(10);
  EXPECT_EQ(bytes[3], 4) << "modulo 256";
  EXPECT_EQ(bytes[4], 5);
  ByteVector::overData(bytes, 3, 2).fill(0);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[5], 6);
  EXPECT_EQ(b.extent(), 4);
  // A negative length is kept in the view but counts as an extent of 0.
  EXPECT_EQ(ByteVector::overData(bytes, -3).extent(), 0);
  const ByteVector odd = ByteVector::overData(bytes, 6).subrange(IndexRange(1, 5, 2));
  EXPECT_EQ(odd.stride, 2);
  EXPECT_EQ(odd.length, 3);

  uint8_t codes[6] = {0x13, 0x11, 0x82, 0x12, 0x11, 0x03};
  // Starting at 9 shows that the tabulation replaces old counts instead of adding to them.
  int32_t counts[3] = {9, 9, 9};
  IntVector countView = IntVector::overData(counts, 3);
  // Masking with 0x0F turns the codes into 3, 1, 2, 2, 1, 3. The first code is 1, so code k is
  // counted in slot k - 1.
  tabulateByteCodes(countView, ByteVector::overData(codes, 6), 1, 0x0F, 0);
  EXPECT_EQ(counts[0], 2);  // code 1
  EXPECT_EQ(counts[1], 2);  // code 2
  EXPECT_EQ(counts[2], 2);  // code 3
  uint8_t flagged[4] = {0x01, 0x21, 0x02, 0x23};
  // The mask drops bit 0x20 before the exclusion test looks for it, so 0x21 counts as code 1
  // together with 0x01.
  tabulateByteCodes(countView, ByteVector::overData(flagged, 4), 1, 0xFF & ~0x20, 0x20);
  EXPECT_EQ(counts[0], 2) << "the excluded bit is masked away first";
  // After masking, the codes are 1, 1, 2, 3. Both 2 and 3 contain bit 0x02 and are left out, so
  // only code 1 is counted.
  tabulateByteCodes(countView, ByteVector::overData(flagged, 4), 1, 0x0F, 0x02);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 0) << "codes with an excluded bit are left out";

  BitVector bits;
  // Forty bits need two 32-bit words. The fill writes both in full, so bits 40 to 63 change too
  // and say nothing about the content.
  bits.allocate(40);
  ASSERT_EQ(bits.bitCount, 40);
  bits.fill(true);
  EXPECT_EQ(bits.words[0], 0xFFFFFFFFu);
  EXPECT_EQ(bits.words[1], 0xFFFFFFFFu) << "whole words, past the bit count";
  bits.fill(false);
  EXPECT_EQ(bits.words[1], 0u);

  char texts[9] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
  StrnVector strings = StrnVector::overData(texts, 3, 3);
  // Only the first byte of each three-byte cell is set to zero, which is enough to make the text
  // empty. The bytes after it stay.
  strings.clearAll();
  EXPECT_EQ(texts[0], '\0');
  EXPECT_EQ(texts[3], '\0');
  EXPECT_EQ(texts[6], '\0');
  EXPECT_EQ(texts[1], 'b');
}

TEST(VectorSums, StridedOperandsGiveAContiguousResultAndIntegersReverse) {
  std::vector<double> a = {1, -1, 2, -1, 3, -1};  // every second element: 1 2 3
  std::vector<double> b = {10, 20, 30, 40, 50, 60, 70, 80, 90};  // every third: 10 40 70
  const DblVector x = DblVector::overData(a.data(), 3, 2);
  const DblVector y = DblVector::overData(b.data(), 3, 3);
  DblVector sum;
  DblVector difference;
  // The targets start empty and get storage of the operands' length at stride 1, whatever the
  // operands' strides are.
  addVectors(sum, x, y);
  subtractVectors(difference, x, y);
  ASSERT_EQ(sum.length, 3);
  ASSERT_EQ(difference.length, 3);
  EXPECT_EQ(sum.stride, 1);
  EXPECT_EQ(difference.stride, 1);
  const double sums[] = {11, 42, 73};
  const double differences[] = {-9, -38, -67};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sum[i], sums[i]);
    EXPECT_EQ(difference[i], differences[i]);
  }
  EXPECT_NE(sum.data, a.data()) << "new storage, not a view of an operand";
  // The operands are left as they were.
  EXPECT_EQ(a[1], -1.0);
  std::vector<int32_t> n = {1, 0, 2, 0, 3, 0, 4};
  IntVector v = IntVector::overData(n.data(), 4, 2);
  // Swaps elements, not slots: 1, 2, 3, 4 turn round while the zeros between them stay in place.
  v.reverse();
  EXPECT_EQ(n, (std::vector<int32_t>{4, 0, 3, 0, 2, 0, 1}));
}

}  // namespace
}  // namespace tamrix
