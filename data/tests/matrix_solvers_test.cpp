// Inverses, solves and determinants of matrix objects, and their norms,
// rank, condition numbers, traces and element tests. Reference values are
// closed forms or numpy's (data/matrix_solvers.txt, made by
// make_matrix_solvers.py beside it).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/matrix_solvers.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/tests/matrix_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Block;
using testing::denseOf;
using testing::elementsOf;
using testing::pendingDetail;
using testing::SameValues;
using testing::ThreadErrorFixture;
using testing::vectorOf;

// The data file is parsed once, on the first call, into a function-local static map. The map is
// const, so the returned references stay valid for the rest of the run. An unknown name makes at()
// throw std::out_of_range, so a misspelt block fails its test instead of yielding zeros.
const Block& solverFixture(const std::string& name) {
  static const std::map<std::string, Block> blocks =
      testing::readBlocks(std::string(TAMRIX_TEST_DATA_DIR) + "/matrix_solvers.txt");
  return blocks.at(name);
}

// For blocks that hold a single number. An empty block throws here as well, through at(0).
double scalarOf(const std::string& name) { return solverFixture(name).values.at(0); }

// Builds a new object on each call, so a test may overwrite its matrix in place without disturbing
// the shared block. Block values go to denseOf column by column: (1, 2, 3, 4) as a 2 x 2 is the
// matrix [[1, 3], [2, 4]].
std::unique_ptr<Matrix> solverMatrix(const std::string& name) {
  const Block& b = solverFixture(name);
  return denseOf(b.rows, b.columns, b.values);
}

// toTriangular with a null target hands back a new object that the caller must own, hence the
// unique_ptr. The dense source is gone once this returns.
std::unique_ptr<TriangularMatrix> solverSymmetric(const std::string& name) {
  auto dense = solverMatrix(name);
  return std::unique_ptr<TriangularMatrix>(dense->toTriangular(nullptr, true));
}

// The tolerance is absolute, not relative to the size of the elements. ASSERT_EQ leaves just this
// helper on a size mismatch, which keeps the loop from reading past the shorter vector; the
// calling test carries on.
void expectNear(const std::vector<double>& got, const std::vector<double>& expected, double tol) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tol) << "element " << i;
}

using MatrixSolvers = ThreadErrorFixture;

TEST_F(MatrixSolvers, InverseInPlaceByLU) {
  auto a = solverMatrix("A");
  // The object is replaced by its own inverse, so the original values have to come from the
  // fixture again if they are needed.
  a->invertInPlaceLU();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  expectNear(elementsOf(*a), solverFixture("Ainv").values, 1e-14);

  // A symmetric object is inverted through its full form.
  auto s = solverSymmetric("spd3");
  s->invertInPlaceLU();
  // Packed element (2, 1) is compared with entry 5 of the full 3 x 3 block: column 1 starts at 1 *
  // 3 = 3, and row 2 adds 2. By symmetry, reading the block row by row would give the same number.
  EXPECT_NEAR(*s->packedElementAt(2, 1), solverFixture("spd3inv").values[5], 1e-14);
}

TEST_F(MatrixSolvers, FailedInverseKeepsTheValues) {
  // Exactly singular, and regular but with a reciprocal condition of 1e-20.
  const std::vector<std::vector<double>> cases = {{1, 2, 2, 4}, {1e10, 0, 0, 1e-10}};
  // The second case has determinant 1, so a test for a zero determinant would let it through; it
  // is the size of the condition number, 1e10 * 1e10, that makes it fail.
  for (const auto& values : cases) {
    auto m = denseOf(2, 2, values);
    m->invertInPlaceLU();
    EXPECT_EQ(currentThreadErrorCode(), 15);
    // Compared exactly, without a tolerance: a caller that gets error 15 still has its matrix as
    // it was, not half a factorization.
    EXPECT_EQ(elementsOf(*m), values);
    // Cleared on each pass so that the next check reads a code raised by its own call.
    threadErrorClear();
  }
  // A matrix without elements reports the code of a singular one, while a non-square one has its
  // own code, 126.
  Matrix empty;
  empty.invertInPlaceLU();
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
  auto wide = denseOf(2, 3, {1, 2, 3, 4, 5, 6});
  wide->invertInPlaceLU();
  EXPECT_EQ(currentThreadErrorCode(), 126);
}

TEST_F(MatrixSolvers, SolveChecksItsArgumentsBeforeWriting) {
  auto a = solverMatrix("A");
  auto b = vectorOf(solverFixture("b").values);
  auto x = vectorOf({0, 0, 0});
  // The right-hand side comes first and the target second. Both go in as pointers, and the target
  // may be a Vector or a coefficient object.
  a->solve(b.get(), x.get());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  expectNear(elementsOf(*x), solverFixture("x").values, 1e-13);

  // A coefficient vector takes the solution too, and a symmetric matrix
  // solves through its full form.
  coefficient c(3);
  auto spd = solverSymmetric("spd3");
  auto rhs = vectorOf(solverFixture("spd3rhs").values);
  spd->solve(rhs.get(), &c);
  expectNear(elementsOf(c), solverFixture("spd3sol").values, 1e-14);

  // The cases own their matrices, so these live until the loop has used them. Owning members make
  // the struct move-only, which is why the list is filled with push_back: an initializer list
  // could not be moved from.
  struct Case {
    const char* what;
    std::unique_ptr<Matrix> matrix;
    std::unique_ptr<BaseMatrix> rhs;
    int32_t error;
  };
  std::vector<Case> cases;
  // Two elements against a matrix of order 3.
  cases.push_back({"short right-hand side", solverMatrix("A"), vectorOf({1, 2}), 127});
  // This one has the right number of elements, three, and is refused for being a matrix object and
  // not a vector.
  cases.push_back({"matrix right-hand side", solverMatrix("A"), denseOf(3, 1, {1, 2, 3}), 205});
  cases.push_back({"non-square", denseOf(3, 2, {1, 2, 3, 4, 5, 6}), vectorOf({1, 2, 3}), 126});
  for (Case& k : cases) {
    // The target starts with recognizable values, so a single element written before the arguments
    // are checked would show up below.
    auto out = vectorOf({7, 8, 9});
    k.matrix->solve(k.rhs.get(), out.get());
    EXPECT_EQ(currentThreadErrorCode(), k.error) << k.what;
    EXPECT_EQ(elementsOf(*out), (std::vector<double>{7, 8, 9})) << k.what;
    threadErrorClear();
  }

  // Near singular: x keeps b's values.
  auto singular = denseOf(2, 2, {1, 2, 2, 4});
  auto b2 = vectorOf({3, 5});
  auto x2 = vectorOf({0, 0});
  // Unlike a refused argument, a singular matrix does alter the target: x2 goes in as (0, 0) and
  // comes out as (3, 5). A caller must therefore look at the error code before using x.
  singular->solve(b2.get(), x2.get());
  EXPECT_EQ(currentThreadErrorCode(), 15);
  EXPECT_EQ(elementsOf(*x2), (std::vector<double>{3, 5}));
}

TEST_F(MatrixSolvers, DeterminantsOfDenseAndSymmetricObjects) {
  // The zero in the leading position forces a row exchange, and each exchange flips the sign: 0 *
  // 0 - 1 * 1 = -1. A lost sign would give +1 here.
  auto flip = denseOf(2, 2, {0, 1, 1, 0});
  EXPECT_EQ(flip->determinant(), -1.0);
  auto flipPacked = std::unique_ptr<TriangularMatrix>(flip->toTriangular(nullptr, true));
  EXPECT_EQ(flipPacked->determinant(), -1.0);

  // An indefinite matrix has its true determinant in both forms.
  const double indefinite = scalarOf("det_indef3");
  EXPECT_NEAR(solverMatrix("indef3")->determinant(), indefinite, 1e-12);
  EXPECT_NEAR(solverSymmetric("indef3")->determinant(), indefinite, 1e-12);
  EXPECT_NEAR(solverSymmetric("spd3")->determinant(), scalarOf("det_spd3"), 1e-12);
  EXPECT_NEAR(solverMatrix("A")->determinant(), 263.0, 1e-11);

  // Order 3 packs into 3 * 4 / 2 = 6 elements, which is the range filled. With all rows equal the
  // matrix has rank 1 and the determinant must be exactly 0.
  auto singularPacked = std::make_unique<TriangularMatrix>(3);
  std::fill(singularPacked->elements(), singularPacked->elements() + 6, 1.0);
  EXPECT_EQ(singularPacked->determinant(), 0.0);
  // 1 * 4 - 2 * 2 = 0. The inverse and solve of this same matrix raise error 15, but a zero
  // determinant is a valid answer and raises nothing.
  EXPECT_EQ(denseOf(2, 2, {1, 2, 2, 4})->determinant(), 0.0);
  EXPECT_TRUE(isNA(denseOf(2, 2, {1, NA, 2, 4})->determinant()));
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // mantissa * 2^exponent reaches past the range of a plain product of pivots
  // only as an NA.
  auto huge = denseOf(2, 2, {1e200, 0, 0, 1e200});
  // 1e200 * 1e200 = 1e400 lies beyond the largest double, about 1.8e308. The caller gets NA, not
  // infinity.
  EXPECT_TRUE(isNA(huge->determinant()));

  // A non-square matrix returns NA as an overflow does, so it is the error code 126 that
  // identifies this failure.
  EXPECT_TRUE(isNA(denseOf(2, 3, {1, 2, 3, 4, 5, 6})->determinant()));
  EXPECT_EQ(currentThreadErrorCode(), 126);
}

TEST_F(MatrixSolvers, SymmetricDeterminantOfTheEstimators) {
  // The workspace starts at the wrong order on purpose: the call must bring it to the order of the
  // matrix, 3, and the same object is then passed to the calls that follow.
  TriangularMatrix work(1);
  EXPECT_NEAR(solverMatrix("spd3")->symmetricDeterminant(work), scalarOf("det_spd3"), 1e-12);
  EXPECT_EQ(work.order(), 3);
  // Not positive definite: 0 and no error, whatever the true value.
  EXPECT_EQ(solverMatrix("indef3")->symmetricDeterminant(work), 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Orders 1 and 2 in closed form from the lower triangle: a c - b^2.
  EXPECT_EQ(denseOf(2, 2, {2, 1, 99, 3})->symmetricDeterminant(work), 5.0);
  // An order 1 matrix returns its element as it stands, here negative, so the zero returned for
  // the indefinite matrix above is not a rule for this order. In the 2 x 2 case the 99 sits in the
  // upper triangle and is not read: 2 * 3 - 1 * 1 = 5.
  EXPECT_EQ(denseOf(1, 1, {-4})->symmetricDeterminant(work), -4.0);
}

TEST_F(MatrixSolvers, SymmetricInverseOfADenseObject) {
  auto m = solverMatrix("spd3");
  invertSymmetricFull(*m);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  expectNear(elementsOf(*m), solverFixture("spd3inv").values, 1e-14);

  // All ones: eliminating the first column leaves 1 - 1 = 0 as the next pivot, so the matrix is
  // not positive definite. The values must survive the failure exactly.
  auto singular = denseOf(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  invertSymmetricFull(*singular);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  EXPECT_EQ(elementsOf(*singular), std::vector<double>(9, 1.0));
  threadErrorClear();

  // The code for a non-square matrix is 124 here, where invertInPlaceLU gives 126 for the same
  // shape.
  auto wide = denseOf(2, 3, {1, 2, 3, 4, 5, 6});
  invertSymmetricFull(*wide);
  EXPECT_EQ(currentThreadErrorCode(), 124);
}

TEST_F(MatrixSolvers, CholeskySolveWritesAlongARowOrDownAColumn) {
  auto a = solverMatrix("spd3");
  auto rhs = solverMatrix("spd3rhs");
  const std::vector<double> expected = solverFixture("spd3sol").values;

  // The constructor takes the column count before the row count, the reverse of denseOf.
  Matrix row(3, 2, true);  // 2 x 3: the first row takes the solution
  a->choleskySolve(*rhs, row);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Checks just the first row; what the second row holds is left open.
  for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(*row.elementAt(0, j), expected[j], 1e-14);

  auto column = vectorOf({0, 0, 0});
  a->choleskySolve(*rhs, *column);
  expectNear(elementsOf(*column), expected, 1e-14);

  // Neither two columns nor two rows can hold a solution of length 3, so the target is refused.
  Matrix small(2, 2, true);
  a->choleskySolve(*rhs, small);
  EXPECT_EQ(currentThreadErrorCode(), 125);
  threadErrorClear();

  // The factorization fails on an indefinite matrix although its determinant is not zero. What the
  // target then holds is not asserted.
  solverMatrix("indef3")->choleskySolve(*rhs, *column);
  EXPECT_EQ(currentThreadErrorCode(), 15);
}

TEST_F(MatrixSolvers, LeastSquaresThroughTheSingularValueDecomposition) {
  auto x = solverMatrix("ls_X");
  auto beta = vectorOf({0, 0});
  // The number of coefficients equals the number of columns of X, so beta must be sized to match
  // beforehand: two here, three in the next problem.
  x->leastSquaresSVD(*solverMatrix("ls_y"), *beta);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  expectNear(elementsOf(*beta), solverFixture("ls_beta").values, 1e-13);

  auto x2 = solverMatrix("ls2_X");
  auto beta2 = vectorOf({0, 0, 0});
  x2->leastSquaresSVD(*solverMatrix("ls2_y"), *beta2);
  expectNear(elementsOf(*beta2), solverFixture("ls2_beta").values, 1e-12);

  // A failed decomposition leaves NA, never unconverged numbers.
  auto missing = denseOf(3, 2, {1, 1, 1, 2, NA, 4});
  // Starts at (5, 5) so that NA in both places proves the target was written on failure, and not
  // merely left alone.
  auto out = vectorOf({5, 5});
  missing->leastSquaresSVD(*solverMatrix("ls_y"), *out);
  EXPECT_EQ(currentThreadErrorCode(), 122);
  EXPECT_THAT(elementsOf(*out), SameValues(std::vector<double>{NA, NA}));
  threadErrorClear();

  // Two observations do not match the rows of X. An empty X ends with the same code, 16.
  auto shortY = vectorOf({1, 2});
  solverMatrix("ls_X")->leastSquaresSVD(*shortY, *out);
  EXPECT_EQ(currentThreadErrorCode(), 16);
  threadErrorClear();
  Matrix empty;
  empty.leastSquaresSVD(*shortY, *out);
  EXPECT_EQ(currentThreadErrorCode(), 16);
}

TEST_F(MatrixSolvers, GaussJordanWithColumnPivoting) {
  auto a = solverMatrix("A");
  std::vector<double> b = solverFixture("b").values;
  // Filled with -1, which is no valid column. The ASSERT on the return value must come before perm
  // is used as an index below.
  std::vector<int32_t> perm(3, -1);
  ASSERT_EQ(a->solveGaussJordan(b, perm), 1);
  // b[i] solves for the variable whose column was perm[i].
  const std::vector<double> x = solverFixture("x").values;
  // The solution comes back in pivot order, so x[perm[i]] puts it in the order of the variables.
  // Comparing b[i] with x[i] would fail whenever columns were exchanged.
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[perm[i]], 1e-13) << i;

  // Row 0's largest element is in column 1: the columns change places.
  auto swapped = denseOf(2, 2, {1, 2, 4, 3});
  // The system is x1 + 4 x2 = 9 and 2 x1 + 3 x2 = 8, solved by x1 = 1 and x2 = 2. The pivot 4
  // belongs to x2, so perm is (1, 0) and b1 ends as (2, 1).
  std::vector<double> b1 = {9, 8};
  std::vector<int32_t> p1(2);
  ASSERT_EQ(swapped->solveGaussJordan(b1, p1), 1);
  EXPECT_EQ(p1, (std::vector<int32_t>{1, 0}));
  EXPECT_NEAR(b1[0], 2.0, 1e-15);  // x2
  EXPECT_NEAR(b1[1], 1.0, 1e-15);  // x1

  // Stored by column, this is [[0, 0], [1, 2]]: row 0 offers no pivot at all. The return value 0
  // signals the failure, and b2 must be unchanged.
  auto zeroRow = denseOf(2, 2, {0, 1, 0, 2});
  std::vector<double> b2 = {1, 2};
  std::vector<int32_t> p2(2);
  EXPECT_EQ(zeroRow->solveGaussJordan(b2, p2), 0);
  EXPECT_EQ(b2, (std::vector<double>{1, 2}));

  std::vector<double> shortB = {1};
  EXPECT_EQ(solverMatrix("A")->solveGaussJordan(shortB, perm), 0);
  EXPECT_EQ(currentThreadErrorCode(), 16);
}

using MatrixNorms = ThreadErrorFixture;

TEST_F(MatrixNorms, MatrixAndVectorNorms) {
  auto n = solverMatrix("norms22");
  const struct {
    int32_t type;
    const char* reference;
  } matrixCases[] = {{0, "norm_fro"}, {1, "norm_1"}, {-1, "norm_inf"}, {2, "norm_2"}};
  // Type 0 is the Frobenius norm, 1 the largest column sum, -1 the largest row sum and 2 the
  // largest singular value.
  for (const auto& c : matrixCases) EXPECT_NEAR(n->norm(c.type), scalarOf(c.reference), 1e-13) << c.type;
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The 2-norm of a diagonal matrix is its largest magnitude.
  EXPECT_NEAR(denseOf(3, 3, {2, 0, 0, 0, -7, 0, 0, 0, 5})->norm(2), 7.0, 1e-12);
  // A symmetric object answers as its full form.
  EXPECT_NEAR(solverSymmetric("spd3")->norm(1), solverMatrix("spd3")->norm(1), 1e-15);

  // A failed norm returns 0, which is also the norm of a zero matrix; the error code tells the two
  // apart. Type 3 is refused for a matrix but valid for a vector.
  EXPECT_EQ(n->norm(3), 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 122);
  EXPECT_EQ(pendingDetail(), " - Matrix norms only defined to L2");
  threadErrorClear();

  auto v = vectorOf({1, 2, -2});
  const struct {
    int32_t type;
    double expected;
  } vectorCases[] = {{0, 3}, {2, 3}, {-1, 2}, {1, 5}, {3, std::cbrt(17.0)}, {4, std::pow(33.0, 0.25)}};
  // For (1, 2, -2), types 0 and 2 both give sqrt(1 + 4 + 4) = 3, type -1 the largest magnitude 2,
  // and type 1 the sum 5. Higher types p are general p-norms: type 3 sums 1 + 8 + 8 = 17 before
  // the root.
  for (const auto& c : vectorCases) EXPECT_NEAR(v->norm(c.type), c.expected, 1e-14) << c.type;
  EXPECT_EQ(v->norm(-2), 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 122);
  EXPECT_EQ(pendingDetail(), " - Invalid vector norm type");
  threadErrorClear();

  // NA: sums become NA, the largest magnitudes pass it over.
  auto withNA = vectorOf({1, NA, -3});
  EXPECT_TRUE(isNA(withNA->norm(2)));
  EXPECT_EQ(withNA->norm(-1), 3.0);
  // The matrix is [[NA, 2], [1, 3]]. The sum of column 0 is NA and drops out of the maximum,
  // leaving 2 + 3 = 5 from column 1, while the Frobenius sum runs over all elements and becomes
  // NA.
  auto matrixNA = denseOf(2, 2, {NA, 1, 2, 3});
  EXPECT_TRUE(isNA(matrixNA->norm(0)));
  EXPECT_EQ(matrixNA->norm(1), 5.0);
}

TEST_F(MatrixNorms, RankAndSingularity) {
  auto dependent = denseOf(2, 2, {1, 2, 2, 4});
  // The -1 is not used as a literal tolerance: if it were, the zero vector below would have an
  // element above it and get rank 1. An NA tolerance gives rank 0.
  EXPECT_EQ(dependent->rank(-1), 1);
  EXPECT_EQ(dependent->rank(NA), 0);
  EXPECT_EQ(dependent->isSingular(), 1);
  EXPECT_EQ(solverMatrix("A")->rank(-1), 3);
  EXPECT_EQ(solverMatrix("A")->isSingular(), 0);
  EXPECT_EQ(solverSymmetric("indef3")->rank(-1), 3);
  EXPECT_EQ(denseOf(2, 3, {1, 0, 0, 1, 1, 1})->rank(-1), 2);

  // A vector has rank 1 only when an element lies above the tolerance.
  EXPECT_EQ(vectorOf({0, 0, 0})->rank(-1), 0);
  EXPECT_EQ(vectorOf({0, 3, 0})->rank(-1), 1);
  // Both magnitudes are 0.5, below the given tolerance of 1.0, so the vector counts as zero.
  EXPECT_EQ(vectorOf({0.5, -0.5})->rank(1.0), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  Vector empty;
  EXPECT_EQ(empty.rank(-1), 0);
  EXPECT_EQ(currentThreadErrorCode(), 121);
  threadErrorClear();

  // The 0 here does not mean the matrix is regular. It comes with error 126, so the code must be
  // read before the answer is believed.
  EXPECT_EQ(denseOf(2, 3, {1, 2, 3, 4, 5, 6})->isSingular(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 126);
}

TEST_F(MatrixNorms, ConditionNumbers) {
  auto n = solverMatrix("norms22");
  EXPECT_NEAR(n->conditionNumber(1), scalarOf("cond_1"), 1e-13);
  EXPECT_NEAR(n->conditionNumber(-1), scalarOf("cond_inf"), 1e-13);
  EXPECT_NEAR(n->conditionNumber(2), scalarOf("cond_2"), 1e-13);
  EXPECT_NEAR(solverSymmetric("spd3")->conditionNumber(0), solverMatrix("spd3")->conditionNumber(0), 1e-12);

  auto singular = denseOf(2, 2, {1, 2, 2, 4});
  // The value is 2 to the power 52. A singular matrix gets this large finite number with no
  // pending error, although inverting it directly raises error 15.
  EXPECT_EQ(singular->conditionNumber(1), 4503599627370496.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  const double ratio = singular->conditionNumber(2);
  // The exact singular values are 5 and 0. Rounding decides whether the small one comes out as
  // zero or as a tiny number, so both NA and a huge ratio are accepted.
  EXPECT_TRUE(isNA(ratio) || ratio > 1e15);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // An invalid norm fails inside the norm.
  EXPECT_TRUE(isNA(n->conditionNumber(5)));
  EXPECT_EQ(currentThreadErrorCode(), 122);
}

TEST_F(MatrixNorms, Traces) {
  // The columns are (1, 2), (3, 4) and (5, 6), so the diagonal is 1 + 4 = 5. A non-square matrix
  // is allowed and its shorter side ends the sum; a vector gives its first element.
  EXPECT_EQ(denseOf(2, 3, {1, 2, 3, 4, 5, 6})->trace(), 5.0);
  EXPECT_EQ(vectorOf({7, 8})->trace(), 7.0);
  EXPECT_EQ(solverSymmetric("spd3")->trace(), 9.0);
  Vector empty;
  EXPECT_EQ(empty.trace(), 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 121);
}

TEST_F(MatrixNorms, ElementComparisons) {
  auto a = denseOf(2, 2, {1, NA, 3, 4});
  auto b = denseOf(2, 2, {0, 5, 3, 2});
  auto sameNA = denseOf(2, 2, {1, NA, 3, 4});
  // The relation codes, as the results show them: 0 equal, 1 greater, 2 greater or equal, 3 less,
  // 4 less or equal. The answer is 1 when no pair of elements fails the relation.
  const struct {
    const BaseMatrix* left;
    const BaseMatrix* right;
    int32_t relation;
    int32_t expected;
  } cases[] = {
      {a.get(), sameNA.get(), 0, 1},                            // NA equals NA
      {a.get(), b.get(), 0, 0},      {a.get(), b.get(), 1, 0},  // 3 > 3 fails
      {a.get(), b.get(), 2, 1},                                 // NA pairs never fail
      {b.get(), a.get(), 4, 1},      {b.get(), a.get(), 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.left->compareElements(*c.right, c.relation), c.expected) << c.relation;

  // A symmetric object against its dense twin, element by element.
  EXPECT_EQ(solverSymmetric("spd3")->compareElements(*solverMatrix("spd3"), 0), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // The elements are 1, NA, 3 and 4. All values are at most 4, but the 1 is not above 2. Equality
  // with an NA scalar needs NA at all positions, which holds just for the (NA, NA) matrix below.
  EXPECT_EQ(a->compareWithScalar(4, 4), 1);
  EXPECT_EQ(a->compareWithScalar(2, 1), 0);
  EXPECT_EQ(a->compareWithScalar(0, 1), 1);
  EXPECT_EQ(a->compareWithScalar(1, 0), 0);
  EXPECT_EQ(a->compareWithScalar(NA, 0), 0);
  EXPECT_EQ(denseOf(1, 2, {NA, NA})->compareWithScalar(NA, 0), 1);

  // The vector has four elements as well, but its shape is 4 x 1 and not 2 x 2, and it is the
  // shape that must agree.
  EXPECT_EQ(a->compareElements(*vectorOf({1, 2, 3, 4}), 0), 0);
  EXPECT_EQ(currentThreadErrorCode(), 127);
}

TEST_F(MatrixNorms, IdentityAndSymmetryTests) {
  EXPECT_EQ(denseOf(2, 2, {1, 0, 0, 1})->isIdentity(), 1);
  // The identity test is exact: even 1e-300 off the diagonal fails it, and so does NA. A matrix
  // without elements passes.
  EXPECT_EQ(denseOf(2, 2, {1, 0, 1e-300, 1})->isIdentity(), 0);
  EXPECT_EQ(denseOf(2, 2, {1, 0, NA, 1})->isIdentity(), 0);
  EXPECT_EQ(Matrix().isIdentity(), 1);
  EXPECT_EQ(denseOf(1, 2, {1, 0})->isIdentity(), 0);

  // Symmetry has a tolerance: a difference of 1e-11 passes and 1e-9 does not. An NA opposite a
  // value is not counted as a difference.
  EXPECT_EQ(denseOf(2, 2, {1, 2 + 1e-11, 2, 1})->isSymmetric(), 1);
  EXPECT_EQ(denseOf(2, 2, {1, 2 + 1e-9, 2, 1})->isSymmetric(), 0);
  EXPECT_EQ(denseOf(2, 2, {1, NA, 2, 1})->isSymmetric(), 1);
  EXPECT_EQ(solverSymmetric("indef3")->isSymmetric(), 1);
  EXPECT_EQ(denseOf(1, 2, {1, 1})->isSymmetric(), 0);
}

TEST_F(MatrixNorms, CountsSearchesAndMoments) {
  auto m = denseOf(2, 3, {1, NA, 5, 1, NA, -7});  // rows (1, 5, NA) and (NA, 1, -7)
  EXPECT_EQ(m->countEqual(1), 2);
  EXPECT_EQ(m->countEqual(NA), 2);
  EXPECT_EQ(m->maxAbsElement(), 7.0);

  double value = 0;
  int32_t row = 0;
  int32_t column = 0;
  // The flag false asks for the largest element and true for the smallest. Row and column come
  // back counted from 0, and NA elements are passed over.
  m->extremeElement(false, value, row, column);
  EXPECT_EQ(value, 5.0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 1);
  m->extremeElement(true, value, row, column);
  EXPECT_EQ(value, -7.0);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
  // Ties: the first in row-major order.
  auto ties = denseOf(2, 2, {0, 9, 9, 0});
  // The 9 stands at (0, 1) and (1, 0). Storage order would reach (1, 0) first, so the search must
  // not simply walk the stored elements.
  ties->extremeElement(false, value, row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 1);
  auto allNA = denseOf(1, 2, {NA, NA});
  // With no value to find, the output keeps the lowest finite double, and both positions are -1. A
  // caller must test the position before using it as an index.
  allNA->extremeElement(false, value, row, column);
  EXPECT_EQ(value, -1.7976931348623157e308);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(allNA->maxAbsElement(), -1.0);

  // |a - c| / max(1, |a|, |c|); the pair holding NA does not reset the largest.
  auto p = denseOf(1, 3, {10, NA, 0.5});
  auto q = denseOf(1, 3, {8, 1, 0.4});
  // The first pair gives 2 / max(1, 10, 8) = 0.2, the last 0.1 / 1 = 0.1. The larger one comes
  // before the NA pair, so a reset at NA would wrongly return 0.1.
  EXPECT_DOUBLE_EQ(p->maxRelativeDifference(*q), 0.2);
  EXPECT_EQ(Matrix().maxRelativeDifference(Matrix()), -1.0);
  // Three elements on each side but 1 x 3 against 3 x 1: NA with error 16. Two empty matrices, in
  // contrast, give -1.
  EXPECT_TRUE(isNA(p->maxRelativeDifference(*denseOf(3, 1, {1, 2, 3}))));
  EXPECT_EQ(currentThreadErrorCode(), 16);
  threadErrorClear();

  auto x = solverMatrix("mom_X");
  // The arguments are column numbers counted from 0, and a column may be repeated, as in the
  // fourth moment. Column 3 is out of range and gives NA with error 119.
  EXPECT_NEAR(x->thirdMoment(0, 1, 2), scalarOf("mom3_012"), 1e-14);
  EXPECT_NEAR(x->fourthMoment(0, 1, 2, 2), scalarOf("mom4_0122"), 1e-14);
  EXPECT_TRUE(isNA(x->thirdMoment(0, 1, 3)));
  EXPECT_EQ(currentThreadErrorCode(), 119);
}

}  // namespace
}  // namespace tamrix
