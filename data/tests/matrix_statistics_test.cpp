// Element-wise functions, sorting, ranks, quantiles and single statistics of
// all elements of matrix objects; their column statistics, covariances,
// correlations and lagged cross-covariances. Reference values of the
// covariance family come from numpy (data/make_matrix_column_stats.py).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/tests/matrix_test_support.h"
#include "lang/keywords/expression_keywords.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/scalar_function_service.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {
namespace {

#include "data/tests/data/matrix_column_stats.inc"

using testing::elementsOf;
using testing::pendingDetail;
using testing::SameValues;
using testing::setElements;
using testing::vectorOf;

// Matrices are given row by row here and stored column by column.
std::unique_ptr<Matrix> matrixOfRows(int32_t rows, int32_t columns, const std::vector<double>& byRow) {
  // The constructor takes columns before rows, while this helper takes rows first. Swapping them
  // would go unnoticed for the square cases and break the others.
  auto m = std::make_unique<Matrix>(columns, rows, true);
  for (int32_t r = 0; r < rows; ++r) {
    // Entry r * columns + c of the row-wise list goes to element (r, c). A 2 x 2 given as (0, 1,
    // 0, 1) is therefore stored as (0, 0, 1, 1), which is the order elementsOf shows.
    for (int32_t c = 0; c < columns; ++c) *m->elementAt(r, c) = byRow[static_cast<size_t>(r * columns + c)];
  }
  return m;
}

class MatrixElementFunctions : public testing::ThreadErrorFixture {};

TEST_F(MatrixElementFunctions, EachMemberReadsItsArgumentsAtTheSamePosition) {
  constexpr int32_t kSqrt = expressionFunctionId("@SQRT");
  constexpr int32_t kMod = expressionFunctionId("@MOD");
  constexpr int32_t kUniformCdf = expressionFunctionId("@CUNIF");
  std::unique_ptr<Matrix> m = matrixOfRows(2, 2, {0, 1, 0, 1});
  std::unique_ptr<Matrix> n = matrixOfRows(2, 2, {3, 4, 3, 4});

  // The lambdas capture nothing and so convert to plain function pointers, which lets one table
  // hold calls to many overloads of applyElementwise. All take m and n, used or not.
  struct Case {
    const char* name;
    std::vector<double> start;  // storage order
    void (*apply)(Matrix& r, const Matrix& m, const Matrix& n);
    std::vector<double> expected;
  };
  // The trailing flag decides whether the matrix's own element is the first argument. With true, 7
  // and the scalar 4 give @MOD(7, 4) = 3; with false, the starting values are ignored, and the
  // square root of the scalar 16 puts 4 everywhere.
  const Case cases[] = {
      {"own, one argument",
       {4, 16, 9, 25},
       [](Matrix& r, const Matrix&, const Matrix&) { r.applyElementwise(kSqrt, true); },
       {2, 4, 3, 5}},
      {"not own, scalar",
       {4, 16, 9, 25},
       [](Matrix& r, const Matrix&, const Matrix&) { r.applyElementwise(16.0, kSqrt, false); },
       {4, 4, 4, 4}},
      {"own, scalar",
       {7, 8, 9, 10},
       [](Matrix& r, const Matrix&, const Matrix&) { r.applyElementwise(4.0, kMod, true); },
       {3, 0, 1, 2}},
      {"not own, two scalars",
       {7, 8, 9, 10},
       [](Matrix& r, const Matrix&, const Matrix&) { r.applyElementwise(7.0, 3.0, kMod, false); },
       {1, 1, 1, 1}},
      {"own, two scalars",
       {0.5, 1, 1.5, 2},
       [](Matrix& r, const Matrix&, const Matrix&) { r.applyElementwise(0.0, 4.0, kUniformCdf, true); },
       {0.125, 0.25, 0.375, 0.5}},
      // m = [0 1; 0 1] stored (0, 0, 1, 1); n stored (3, 3, 4, 4).
      {"own, matrix",
       {7, 8, 9, 10},
       [](Matrix& r, const Matrix&, const Matrix& n) { r.applyElementwise(n, kMod, true); },
       {1, 2, 1, 2}},
      {"not own, matrix",
       {0, 0, 0, 0},
       [](Matrix& r, const Matrix&, const Matrix& n) { r.applyElementwise(n, kSqrt, false); },
       {std::sqrt(3.0), std::sqrt(3.0), 2, 2}},
      {"own, matrix and scalar",
       {0.5, 1, 1.5, 2},
       [](Matrix& r, const Matrix& m, const Matrix&) { r.applyElementwise(m, 2.0, kUniformCdf, true); },
       {0.25, 0.5, 0.5, 1.0}},
      {"not own, two matrices and scalar",
       {0, 0, 0, 0},
       [](Matrix& r, const Matrix& m, const Matrix& n) { r.applyElementwise(n, m, 5.0, kUniformCdf, false); },
       {0.6, 0.6, 0.75, 0.75}},
      {"not own, two matrices",
       {1, 1, 1, 1},
       [](Matrix& r, const Matrix&, const Matrix& n) { r.applyElementwise(n, n, kMod, false); },
       {0, 0, 0, 0}},
      {"not own, matrix and two scalars",
       {0, 0, 0, 0},
       [](Matrix& r, const Matrix&, const Matrix& n) { r.applyElementwise(n, 0.0, 8.0, kUniformCdf, false); },
       {0.375, 0.375, 0.5, 0.5}},
      {"own, two matrices",
       {1.5, 3, 2, 4},
       [](Matrix& r, const Matrix& m, const Matrix& n) { r.applyElementwise(m, n, kUniformCdf, true); },
       {0.5, 1.0, 1.0 / 3, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix r(2, 2, true);
    setElements(r, c.start);
    // Taken after setElements, so a different stamp afterwards can come just from the applied
    // function and not from filling the matrix.
    const uint32_t stamp = r.stamp().sequence;
    c.apply(r, *m, *n);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    const std::vector<double> got = elementsOf(r);
    // Values are checked in storage order. For the two matrices and a scalar, position 0 reads 3,
    // 0 and 5, giving (3 - 0) / (5 - 0) = 0.6; position 2 reads 4, 1 and 5, giving 3 / 4 = 0.75.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-15) << i;
    EXPECT_NE(r.stamp().sequence, stamp);
  }
}

TEST_F(MatrixElementFunctions, ArgumentOfAnotherShapeChangesNothing) {
  Matrix r(2, 2, true);
  setElements(r, {1, 2, 3, 4});
  // Two rows and three columns, against the 2 x 2 of r.
  Matrix wide(3, 2, true);
  r.applyElementwise(wide, expressionFunctionId("@MOD"), true);
  // The matcher looks at the thread's pending error; the 0 is merely the value EXPECT_THAT has to
  // be given.
  EXPECT_THAT(0, HasPendingError(errorcode::kSizesDoNotMatch));
  EXPECT_THAT(elementsOf(r), SameValues(std::vector<double>{1, 2, 3, 4}));
}

TEST_F(MatrixElementFunctions, WithoutTheFunctionServiceEachElementIsAnInternalError) {
  // Start-up installs the command language's functions; a missing one is
  // reported, not taken for a result.
  const ScalarFunctionService* previous = installScalarFunctionService(nullptr);
  Matrix r(1, 2, true);
  setElements(r, {4, 9});
  r.applyElementwise(expressionFunctionId("@SQRT"), true);
  EXPECT_THAT(0, HasPendingError(500));
  EXPECT_TRUE(isNA(elementsOf(r)[0]));
  threadErrorClear();
  (void)installScalarFunctionService(previous);
  // The failed call has overwritten the matrix, so the input is set again before the restored
  // service is tried.
  setElements(r, {4, 9});
  r.applyElementwise(expressionFunctionId("@SQRT"), true);
  EXPECT_THAT(elementsOf(r), SameValues(std::vector<double>{2, 3}));
}

TEST_F(MatrixElementFunctions, BetaDerivativeFormsRefuseOtherCodes) {
  Matrix r(1, 2, true);
  setElements(r, {0.25, 0.5});
  const uint32_t stamp = r.stamp().sequence;
  // This overload takes three scalars and a function code, with no flag for the own element. A
  // code outside its family is refused and named in the error detail.
  r.applyElementwise(2.0, 3.0, 1.0, expressionFunctionId("@MOD"));
  EXPECT_THAT(0, HasPendingError(281));
  EXPECT_EQ(pendingDetail(), "distribution " + std::to_string(expressionFunctionId("@MOD")));
  EXPECT_THAT(elementsOf(r), SameValues(std::vector<double>{0.25, 0.5}));
  // The stamp moves even though no element changed, so a new stamp is no proof of new values.
  EXPECT_NE(r.stamp().sequence, stamp);
  threadErrorClear();

  // Code 711, derivative kind 1 (d/dx): the beta(2, 2) density 6 x (1 - x).
  constexpr int32_t kBetaIncDer = expressionFunctionId("@BETAINCDER");
  static_assert(kBetaIncDer == 711);
  r.applyElementwise(2.0, 2.0, 1.0, kBetaIncDer);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // 6 * 0.25 * 0.75 = 1.125, and 6 * 0.5 * 0.5 = 1.5 for the second element. The own element
  // serves as x.
  EXPECT_NEAR(r.elements()[0], 1.125, 1e-12);
  EXPECT_NEAR(r.elements()[1], 1.5, 1e-12);
  // The matrix form reads the parameters and kind at each position.
  Matrix p(1, 2, true);
  setElements(p, {2, 2});
  Matrix kind(1, 2, true);
  setElements(kind, {1, 1});
  // The scalar call has replaced x by the density, so 0.25 and 0.5 must be restored before the
  // matrix form can give the same results.
  setElements(r, {0.25, 0.5});
  r.applyElementwise(p, p, kind, kBetaIncDer);
  EXPECT_NEAR(r.elements()[0], 1.125, 1e-12);
  EXPECT_NEAR(r.elements()[1], 1.5, 1e-12);
}

class MatrixSortsAndRanks : public testing::ThreadErrorFixture {};

TEST_F(MatrixSortsAndRanks, SortFillsColumnByColumn) {
  std::unique_ptr<Matrix> m = matrixOfRows(2, 2, {3, 1, 2, 4});
  // With a null target the sort returns a new object, which the caller owns. With a target it
  // returns that target, which must not be wrapped in a second owner.
  std::unique_ptr<BaseMatrix> sorted(m->sortElements(false, kTiesByEntry, nullptr));
  ASSERT_NE(sorted, nullptr);
  EXPECT_NE(sorted.get(), m.get());
  // As a matrix the result is [[1, 3], [2, 4]]: the sorted values run down the first column and
  // then down the second.
  EXPECT_THAT(elementsOf(*sorted), SameValues(std::vector<double>{1, 2, 3, 4}));
  EXPECT_THAT(elementsOf(*m), SameValues(std::vector<double>{3, 2, 1, 4}));  // the source is kept

  // In place, descending, NA last.
  setElements(*m, {3, NA, 1, 4});
  // Passing the object itself as target sorts in place. NA goes to the end although the order is
  // descending, so it is not treated as a smallest or largest value.
  EXPECT_EQ(m->sortElements(true, kTiesByEntry, m.get()), m.get());
  EXPECT_THAT(elementsOf(*m), SameValues(std::vector<double>{4, 3, 1, NA}));

  // Into a target of another shape, which takes the sorted matrix's.
  Matrix target(1, 5, true);
  EXPECT_EQ(m->sortElements(false, kTiesByEntry, &target), &target);
  EXPECT_EQ(target.rows(), 2);
  EXPECT_EQ(target.columns(), 2);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(MatrixSortsAndRanks, SymmetricSourceSortsItsFullMatrix) {
  TriangularMatrix s(2);
  // Three packed elements stand for four in the full matrix, so the 1 off the diagonal appears
  // twice in the sorted result.
  setElements(s, {9, 1, 5});  // [[9, 1], [1, 5]]
  std::unique_ptr<BaseMatrix> sorted(s.sortElements(false, kTiesByEntry, nullptr));
  ASSERT_NE(sorted, nullptr);
  // The result has to be a dense Matrix: sorted values laid down column by column are in general
  // not symmetric.
  EXPECT_NE(dynamic_cast<Matrix*>(sorted.get()), nullptr);
  EXPECT_THAT(elementsOf(*sorted), SameValues(std::vector<double>{1, 1, 5, 9}));
}

TEST_F(MatrixSortsAndRanks, RanksFollowTheTieRule) {
  struct Case {
    int32_t rule;
    bool descending;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {kRankAverage, false, {2.5, 2.5, 1}},
      {kRankLowest, false, {2, 2, 1}},
      {kRankHighest, false, {3, 3, 1}},
      {kRankAverage, true, {1.5, 1.5, 3}},
  };
  // Ascending, the 1 has rank 1 and the two fives share places 2 and 3: average 2.5, lowest 2,
  // highest 3. Descending, the fives share places 1 and 2, which averages to 1.5, and the 1 comes
  // third.
  std::unique_ptr<Vector> v = vectorOf({5, 5, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    std::unique_ptr<BaseMatrix> ranks(v->elementRanks(c.descending, c.rule, nullptr));
    ASSERT_NE(ranks, nullptr);
    EXPECT_THAT(elementsOf(*ranks), SameValues(c.expected));
    EXPECT_EQ(ranks->displayFormat().numberWord, 0x2A);
  }
  // The ordinal rules give the tied values 2 and 3 in some order.
  for (const int32_t rule : {kRankByPosition, kRankShuffled}) {
    std::unique_ptr<BaseMatrix> ranks(v->elementRanks(false, rule, nullptr));
    ASSERT_NE(ranks, nullptr);
    const std::vector<double> got = elementsOf(*ranks);
    // The untied value has rank 1 under both ordinal rules; just the order within the tie is left
    // open.
    EXPECT_EQ(got[2], 1);
    EXPECT_THAT((std::vector<double>{got[0], got[1]}), ::testing::UnorderedElementsAre(2.0, 3.0));
  }
  // After all these calls with a null target the source still holds its own values.
  EXPECT_THAT(elementsOf(*v), SameValues(std::vector<double>{5, 5, 1}));
}

TEST_F(MatrixSortsAndRanks, UserBreakWritesNothing) {
  ui::UiEvent esc;
  esc.kind = ui::UiEventKind::KeyPress;
  esc.key = ui::Key::Escape;
  std::unique_ptr<Matrix> m = matrixOfRows(2, 2, {3, 1, 2, 4});
  {
    // Each operation gets its own scripted interface with one Escape waiting, so the event for one
    // call cannot reach the next.
    testing::ScopedScriptedUi ui;
    ui->postEvent(esc);
    // The target is the matrix itself, yet the result is null: a caller must not take a given
    // target as a sign of success. The matrix keeps its unsorted values, so nothing is written
    // before the break is noticed.
    EXPECT_EQ(m->sortElements(false, kTiesByEntry, m.get()), nullptr);
  }
  EXPECT_THAT(0, HasPendingError(1));
  EXPECT_THAT(elementsOf(*m), SameValues(std::vector<double>{3, 2, 1, 4}));
  // Cleared so that error 1 further down is raised by the ranking and not left over from the sort.
  threadErrorClear();
  {
    testing::ScopedScriptedUi ui;
    ui->postEvent(esc);
    EXPECT_EQ(m->elementRanks(false, kRankAverage, m.get()), nullptr);
  }
  EXPECT_THAT(0, HasPendingError(1));
  EXPECT_THAT(elementsOf(*m), SameValues(std::vector<double>{3, 2, 1, 4}));
  threadErrorClear();
  // Column statistics stop at the break; the target keeps what it had.
  Vector target(2, true, true);
  // The value -1 differs from both column sums, 3 + 2 = 5 and 1 + 4 = 5, so a partly written
  // target would show.
  target.fill(-1);
  {
    testing::ScopedScriptedUi ui;
    ui->postEvent(esc);
    (void)m->columnStatistics(0, 0, &target);
  }
  EXPECT_THAT(0, HasPendingError(1));
  EXPECT_THAT(elementsOf(target), SameValues(std::vector<double>{-1, -1}));
}

class MatrixElementStatistics : public testing::ThreadErrorFixture {};

TEST_F(MatrixElementStatistics, QuantileOfSymmetricCountsOffDiagonalTwice) {
  TriangularMatrix s(2);
  setElements(s, {1, 5, 9});  // [[1, 5], [5, 9]]: all elements (1, 5, 5, 9)
  // Method 1 reads position n p: 2 of (1, 5, 5, 9) is 5, where the packed
  // (1, 5, 9) would give 1.5, between 1 and 5.
  EXPECT_DOUBLE_EQ(s.quantile(0.5, 1), 5.0);
  // The full matrix holds (1, 2, 2, 3), and position 4 * 0.5 = 2 reads 2. The three packed values
  // would give position 1.5 and the answer 1.5.
  setElements(s, {1, 2, 3});
  EXPECT_DOUBLE_EQ(s.quantile(0.5, 1), 2.0);

  std::unique_ptr<Vector> v = vectorOf({4, NA, 1, 3, 2});
  // Four values remain, so the position is 4 * 0.5 = 2. Counting the NA would move it to 2.5.
  EXPECT_DOUBLE_EQ(v->quantile(0.5, 1), 2.0);  // NA left out: (1, 2, 3, 4)
  // An NA probability passes through as NA without an error, while a number outside the range of
  // probabilities, such as 1.5, is also an error.
  EXPECT_TRUE(isNA(v->quantile(NA, 1)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(v->quantile(1.5, 1)));
  EXPECT_THAT(0, HasPendingError(errorcode::kNotProbability));
}

TEST_F(MatrixElementStatistics, OneStatisticByFlag) {
  std::unique_ptr<Matrix> m = matrixOfRows(2, 2, {1, 2, 4, 8});
  // Two rows and one column. It separates the two counts: 0 values but 2 NA elements.
  Matrix allNA(2, 1, true);
  allNA.fill(NA);
  struct Case {
    const BaseMatrix* object;
    int32_t flag;
    double expected;
  };
  const Case cases[] = {
      {m.get(), descflag::kCount, 4},
      {m.get(), descflag::kNACount, 0},
      {m.get(), descflag::kMean, 3.75},
      {m.get(), descflag::kMinimum, 1},
      {m.get(), descflag::kMaximum, 8},
      {m.get(), descflag::kMedian, 3},
      {m.get(), descflag::kProduct, 64},
      {m.get(), descflag::kGeometricMean, std::pow(64.0, 0.25)},
      {m.get(), descflag::kHarmonicMean, 4 / (1 + 0.5 + 0.25 + 0.125)},
      {&allNA, descflag::kCount, 0},
      {&allNA, descflag::kNACount, 2},
  };
  // For (1, 2, 4, 8) the mean is 15 / 4 = 3.75 and the median (2 + 4) / 2 = 3. The geometric mean
  // is the fourth root of 64, and the harmonic mean 4 / 1.875.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    EXPECT_NEAR(c.object->elementStatistic(c.flag, 0), c.expected, 1e-14);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

class MatrixColumnStatistics : public testing::ThreadErrorFixture {};

TEST_F(MatrixColumnStatistics, EveryCodeWithAnAllNAColumn) {
  // Column 0 (1, 5, 5, 2) with an NA ahead; column 1 all NA.
  std::unique_ptr<Matrix> m = matrixOfRows(5, 2, {NA, NA, 1, NA, 5, NA, 5, NA, 2, NA});
  // Indexed by code: sum, mean, number of values, number of NA, minimum, maximum, positions of the
  // minimum and maximum, first and last value, and their positions. Positions count from 1, so 0
  // in the all-NA column means there is none. A tie takes the first: the maximum 5 is at position
  // 3, not 4.
  const std::vector<std::vector<double>> expected = {
      {13, 0}, {3.25, NA}, {4, 0}, {1, 5}, {1, NA}, {5, NA}, {2, 0}, {3, 0}, {1, NA}, {2, NA}, {2, 0}, {5, 0},
  };
  for (int32_t code = 0; code < 12; ++code) {
    SCOPED_TRACE(code);
    std::unique_ptr<BaseMatrix> r(m->columnStatistics(code, 0, nullptr));
    ASSERT_NE(r, nullptr);
    // The result is a column with one element per column of the source, not a row.
    EXPECT_EQ(r->rows(), 2);
    EXPECT_EQ(r->columns(), 1);
    EXPECT_THAT(elementsOf(*r), SameValues(expected[static_cast<size_t>(code)]));
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Twelve is the first code past the table: the result is null and the error an internal one.
  EXPECT_EQ(m->columnStatistics(12, 0, nullptr), nullptr);
  EXPECT_THAT(0, HasPendingError(errorcode::kInternal));
}

TEST_F(MatrixColumnStatistics, RowOffsetTargetAndSummary) {
  std::unique_ptr<Vector> v = vectorOf({9, 1, 5, 5, 2});
  EXPECT_EQ(v->summaryValue(7, 0), 1.0);   // @IMAX: the 9 at row 1
  // Positions count from the offset row and not from the top. From row 1 on the values are 1, 5,
  // 5, 2, so the first 5 is number 2.
  EXPECT_EQ(v->summaryValue(7, 1), 2.0);   // from row 1 on: the first 5
  EXPECT_EQ(v->summaryValue(11, 2), 3.0);  // three values from row 2 on

  std::unique_ptr<Matrix> m = matrixOfRows(2, 3, {1, 2, 3, 4, 5, 6});
  // One element longer than the matrix has columns. The sums 1 + 4, 2 + 5 and 3 + 6 fill the first
  // three, and the fourth must keep its -1.
  Vector target(4, true, true);
  target.fill(-1);
  EXPECT_EQ(m->columnStatistics(0, 0, &target), &target);
  EXPECT_THAT(elementsOf(target), SameValues(std::vector<double>{5, 7, 9, -1}));
  // A symmetric matrix's columns are those of its full matrix.
  TriangularMatrix s(2);
  setElements(s, {1, 2, 4});  // [[1, 2], [2, 4]]
  std::unique_ptr<BaseMatrix> sums(s.columnStatistics(0, 0, nullptr));
  ASSERT_NE(sums, nullptr);
  EXPECT_THAT(elementsOf(*sums), SameValues(std::vector<double>{3, 6}));
  // A target with fewer elements than columns is refused whole.
  Vector small(2, true, true);
  small.fill(-1);
  // Two of the three sums would fit, but the size is checked before anything is written.
  EXPECT_EQ(m->columnStatistics(0, 0, &small), nullptr);
  EXPECT_THAT(0, HasPendingError(kMatrixSizeMismatch));
  EXPECT_THAT(elementsOf(small), SameValues(std::vector<double>{-1, -1}));
}

// For a series the positions are observation numbers in the whole range, not counted from the
// start of the sample as with a row offset.
TEST_F(MatrixColumnStatistics, SeriesWalkTheCurrentSample) {
  testing::CreatedWorkfile page("a 1990 1995");
  series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
  ASSERT_NE(x, nullptr);
  setElements(*x, {8, NA, 3, 7, 1, 9});
  // The sample leaves out the 8 of 1990 and the 9 of 1995. Both exceed the values inside it, so
  // reading past either end would be noticed.
  page.smpl("1991 1994");
  // Observations 2..5 from 1: NA, 3, 7, 1.
  EXPECT_EQ(x->summaryValue(2, 0), 3.0);   // values
  // The NA count is the length of the whole series less the values found in the sample, 6 - 3 = 3,
  // although the sample itself contains a single NA.
  EXPECT_EQ(x->summaryValue(3, 0), 3.0);   // six rows, three values
  EXPECT_EQ(x->summaryValue(6, 0), 5.0);   // the 1 is observation 5
  EXPECT_EQ(x->summaryValue(10, 0), 3.0);  // the first value is observation 3
  // The first value is the 3 of 1992: the 8 lies before the sample, and the NA of 1991 is skipped.
  EXPECT_EQ(x->summaryValue(8, 0), 3.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

class MatrixCovariances : public testing::ThreadErrorFixture {};

// Six rows with one NA, in the second column of the third row. Listwise deletion drops that whole
// row, so five rows enter all the statistics, also for pairs of columns without the NA.
std::unique_ptr<Matrix> referenceColumns() {
  return matrixOfRows(6, 3, {1, 2, 0.5, 2, 1, 1.5, 3, NA, 2, 4, 5, 1, 5, 3, 3.5, 7, 8, 2.5});
}

// The reference is a full n x n array stored row by row. The inner loop stops at the diagonal
// because the packed object stores each pair once.
void expectPacked(const TriangularMatrix& s, const double* full, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      EXPECT_NEAR(*s.packedElementAt(i, j), full[i * n + j], 1e-13) << i << "," << j;
    }
  }
}

TEST_F(MatrixCovariances, ListwiseAgainstNumpy) {
  std::unique_ptr<Matrix> x = referenceColumns();
  // The flag chooses the divisor: false gives n - 1 = 4 for the five complete rows, true gives n =
  // 5.
  std::unique_ptr<TriangularMatrix> n1 = x->covariance(nullptr, false);
  std::unique_ptr<TriangularMatrix> n = x->covariance(nullptr, true);
  std::unique_ptr<TriangularMatrix> r = x->correlation();
  ASSERT_NE(n1, nullptr);
  ASSERT_NE(n, nullptr);
  ASSERT_NE(r, nullptr);
  expectPacked(*n1, kCovarianceN1, 3);
  expectPacked(*n, kCovarianceN, 3);
  expectPacked(*r, kCorrelation, 3);
  // A symmetric object's covariance is its full matrix's.
  TriangularMatrix s(2);
  setElements(s, {1, 2, 4});
  std::unique_ptr<Matrix> full = Matrix::constructFrom(s);
  std::unique_ptr<TriangularMatrix> viaFull = full->covariance(nullptr, false);
  std::unique_ptr<TriangularMatrix> viaSymmetric = s.covariance(nullptr, false);
  // Exact equality is asked for, so the symmetric object must go through the same arithmetic as
  // its full copy.
  EXPECT_THAT(elementsOf(*viaSymmetric), SameValues(elementsOf(*viaFull)));
}

TEST_F(MatrixCovariances, TooFewRowsAndZeroVariance) {
  // One complete row: NA with divisor n - 1, zeros with divisor n.
  std::unique_ptr<Matrix> one = matrixOfRows(2, 2, {1, 2, NA, 3});
  // The row with NA is dropped, leaving (1, 2). With n - 1 = 0 there is nothing to divide by,
  // hence NA; with n = 1 the deviations from the mean are 0 and so are the results. Neither is an
  // error.
  EXPECT_THAT(elementsOf(*one->covariance(nullptr, false)), SameValues(std::vector<double>{NA, NA, NA}));
  EXPECT_THAT(elementsOf(*one->covariance(nullptr, true)), SameValues(std::vector<double>{0, 0, 0}));
  // A constant column: NA in its row and column, 1 elsewhere on the diagonal.
  std::unique_ptr<Matrix> flat = matrixOfRows(3, 2, {1, 4, 2, 4, 3, 4});
  // The packed order is (0, 0), (1, 0), (1, 1). The second column is constant, so even its
  // correlation with itself is NA and not 1.
  EXPECT_THAT(elementsOf(*flat->correlation()), SameValues(std::vector<double>{1, NA, NA}));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(MatrixCovariances, PairOfVectors) {
  std::unique_ptr<Vector> a = vectorOf({1, 2, 3, 4});
  std::unique_ptr<Vector> b = vectorOf({2, 1, 5, 3});
  // Deviations (-1.5, -.5, .5, 1.5) and (-.75, -1.75, 2.25, .25): sum of
  // products 3.5; variances 1.25 and 2.1875 with divisor n.
  std::unique_ptr<Scalar> cov = a->pairStatistic(*b, nullptr, false, true);
  ASSERT_NE(cov, nullptr);
  EXPECT_DOUBLE_EQ(cov->value(), 3.5 / 4);
  EXPECT_DOUBLE_EQ(a->pairStatistic(*b, nullptr, false, false)->value(), 3.5 / 3);
  // The divisor cancels in a correlation: 0.875 = 3.5 / 4 and the variances here all use n, yet
  // the call passes the flag for n - 1.
  EXPECT_NEAR(a->pairStatistic(*b, nullptr, true, false)->value(), 0.875 / std::sqrt(1.25 * 2.1875), 1e-15);

  std::unique_ptr<Vector> shorter = vectorOf({1, 2, 3});
  EXPECT_EQ(a->pairStatistic(*shorter, nullptr, false, true), nullptr);
  EXPECT_THAT(0, HasPendingError(kMatrixSizeMismatch));
  threadErrorClear();
  // Four rows and one column, as many elements as a, but a Matrix object. The type is refused with
  // its own code, 227, not as a size mismatch.
  Matrix notVector(1, 4, true);
  EXPECT_EQ(a->pairStatistic(notVector, nullptr, false, true), nullptr);
  EXPECT_THAT(0, HasPendingError(227));
}

TEST_F(MatrixCovariances, LaggedCrossCovariance) {
  // At lag 0 the covariance with divisor n, NA rows left out alike.
  std::unique_ptr<Matrix> x = referenceColumns();
  // Starts empty and is reused below: the call gives it the shape it needs, first 3 x 3 and later
  // 2 x 2.
  Matrix out;
  x->laggedAutocovariance(out, 0);
  ASSERT_EQ(out.rows(), 3);
  ASSERT_EQ(out.columns(), 3);
  for (int32_t p = 0; p < 3; ++p) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(*out.elementAt(p, i), kCovarianceN[p * 3 + i], 1e-13);
  }
  // At lag 1 (and -1) against numpy.
  std::unique_ptr<Matrix> y = matrixOfRows(5, 2, {1, 4, 3, 2, 2, 5, 6, 3, 4, 7});
  // Both signs are compared with the same reference, so the sign of the lag has no effect on the
  // result; it does not transpose the matrix.
  for (const int32_t lag : {1, -1}) {
    y->laggedAutocovariance(out, lag);
    for (int32_t p = 0; p < 2; ++p) {
      for (int32_t i = 0; i < 2; ++i)
        EXPECT_NEAR(*out.elementAt(p, i), kLagOneCrossCovariance[p * 2 + i], 1e-13);
    }
  }
  // A lag that leaves no row: all NA.
  y->laggedAutocovariance(out, 5);
  // With five rows a lag of 5 leaves 5 - 5 = 0 pairs. The 2 x 2 result is filled with NA and no
  // error is raised, so nothing from the previous lag remains in out.
  EXPECT_THAT(elementsOf(out), SameValues(std::vector<double>(4, NA)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
