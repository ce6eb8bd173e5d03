// Cholesky factorisation with collinear columns, symmetric and generalised
// inverses, quadratic forms and blocks, the own eigen decomposition and the
// singular value decomposition of matrix objects. Reference values are
// closed forms or numpy's (data/matrix_algebra.txt, made by
// make_matrix_algebra.py beside it).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/matrix_decompositions.h"
#include "data/matrix/matrix_quadratic.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/tests/matrix_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/buffer_object.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::Block;
using testing::denseOf;
using testing::ThreadErrorFixture;

// Runs the factorisations, inverses, quadratic forms and decompositions of Matrix and
// TriangularMatrix on small inputs and compares them with hand-worked values or with named blocks
// of a text file, which is read once at the first request. Dense values are listed column by
// column, packed ones as the lower triangle column by column. Operations report failure through
// the thread's error record, so a test reads the code and clears it before the next step that
// checks one. Many operations overwrite their object, which is why inputs are often built again.
// The last tests use a page of six observations with a group of three series.
const Block& fixture(const std::string& name) {
  static const std::map<std::string, Block> blocks =
      testing::readBlocks(std::string(TAMRIX_TEST_DATA_DIR) + "/matrix_algebra.txt");
  return blocks.at(name);
}

// Overloads the helper of the same name that takes rows, columns and values; the call in the body
// goes to that one. A name that is not in the file makes fixture() throw.
std::unique_ptr<Matrix> denseOf(const std::string& name) {
  const Block& b = fixture(name);
  return denseOf(b.rows, b.columns, b.values);
}

// packed lists the lower triangle column by column: for n = 2, {4, 2, 5} is [[4, 2], [2, 5]]. The
// copy takes its length from the list, so the list must not hold more than n (n + 1) / 2 values.
std::unique_ptr<TriangularMatrix> packedOf(int32_t n, const std::vector<double>& packed) {
  auto s = std::make_unique<TriangularMatrix>(n);
  std::copy(packed.begin(), packed.end(), s->elements());
  return s;
}

// Valid for packed objects: it reads n (n + 1) / 2 values, 6 for order 3. The cast comes first so
// that the product is formed in size_t.
std::vector<double> packedValues(const BaseMatrix& s) {
  const int32_t n = s.rows();
  return {s.elements(), s.elements() + static_cast<size_t>(n) * (n + 1) / 2};
}

// Column-major access for dense objects; with {4, 2, 7, 6} in two rows, at(m, 0, 1) reads index 0
// + 1 * 2, the 7. A packed object has shorter columns and would be misread, so those go through
// packedElementAt.
double at(const BaseMatrix& m, int32_t i, int32_t j) { return m.elements()[i + int64_t{j} * m.rows()]; }

// C = A B of dense objects.
std::unique_ptr<Matrix> product(const BaseMatrix& a, const BaseMatrix& b) {
  // The constructor takes the number of columns before the number of rows, the reverse of
  // denseOf(rows, columns, values).
  auto c = std::make_unique<Matrix>(b.columns(), a.rows(), true);
  a.multiplyInto(b, *c, false, false);
  return c;
}

// The shape assertions come first because at() has no bounds check. A failing one leaves this
// helper but not the calling test.
void expectMatrixNear(const BaseMatrix& got, const BaseMatrix& expected, double tol) {
  ASSERT_EQ(got.rows(), expected.rows());
  ASSERT_EQ(got.columns(), expected.columns());
  for (int32_t j = 0; j < got.columns(); ++j) {
    for (int32_t i = 0; i < got.rows(); ++i)
      EXPECT_NEAR(at(got, i, j), at(expected, i, j), tol) << i << "," << j;
  }
}

using MatrixAlgebra = ThreadErrorFixture;

// The return value of choleskyInPlace is -1 on success and otherwise the index, from 0, of the
// pivot that failed.
TEST_F(MatrixAlgebra, CholeskyInPlaceAndCollinearDropping) {
  // [[4, 2], [2, 5]]: the first pivot is sqrt(4) = 2, the element below it 2 / 2 = 1, and the last
  // pivot sqrt(5 - 1) = 2.
  auto s = packedOf(2, {4, 2, 5});
  EXPECT_EQ(s->choleskyInPlace(false, 1e-11), -1);
  EXPECT_EQ(packedValues(*s), (std::vector<double>{2, 1, 2}));

  // The second pivot is 1 - 1 * 1 = 0, so the factorisation stops at index 1.
  auto ones = packedOf(3, {1, 1, 1, 1, 1, 1});
  EXPECT_EQ(ones->choleskyInPlace(false, 1e-11), 1);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();

  // With dropping the second and third columns go and the order becomes 1.
  auto again = packedOf(3, {1, 1, 1, 1, 1, 1});
  // Receives one int32 for each original column, 1 where the column was dropped. The count of
  // dropped columns is the return value, and the matrix itself shrinks to the columns that stay.
  bufferObject flags;
  EXPECT_EQ(again->choleskyDropCollinear(false, flags, 1e-9), 2);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(again->rows(), 1);
  const int32_t* f = static_cast<const int32_t*>(flags.data());
  EXPECT_EQ(std::vector<int32_t>(f, f + 3), (std::vector<int32_t>{0, 1, 1}));
  EXPECT_DOUBLE_EQ(again->elements()[0], 1.0);

  // NA and non-positive pivots fail as well.
  auto bad = packedOf(2, {NA, 0, 1});
  // The NA is the very first pivot, hence index 0.
  EXPECT_EQ(bad->choleskyInPlace(false, 1e-11), 0);
  EXPECT_EQ(currentThreadErrorCode(), 15);
}

// The augmented cross product [y'y, X'y'; X'y, X'X] of the fixture.
std::unique_ptr<TriangularMatrix> augmented() {
  // Column 0 of the lambda below is y and column c > 0 is column c - 1 of X. So S(0, 0) is y'y,
  // S(i, 0) belongs to regressor i - 1, and the order is k + 1.
  const auto x = denseOf("X");
  const auto y = denseOf("y");
  const int32_t n = x->rows();
  const int32_t k = x->columns();
  auto col = [&](int32_t c, int32_t t) { return c == 0 ? at(*y, t, 0) : at(*x, t, c - 1); };
  auto s = std::make_unique<TriangularMatrix>(k + 1);
  for (int32_t j = 0; j <= k; ++j) {
    // Starting at i = j fills the lower triangle, which is all that packed storage holds.
    for (int32_t i = j; i <= k; ++i) {
      long double sum = 0;
      for (int32_t t = 0; t < n; ++t) sum += static_cast<long double>(col(i, t)) * col(j, t);
      *s->packedElementAt(i, j) = static_cast<double>(sum);
    }
  }
  return s;
}

TEST_F(MatrixAlgebra, RegressionWithIdenticalRegressorsDropsOne) {
  const Block& beta = fixture("beta_kept");
  auto s = augmented();
  // The first row and column belong to y, so the number of regressors is one less than the order.
  const int32_t k = s->rows() - 1;
  Matrix coefficients(1, k, true);
  TriangularMatrix covariance(k);
  // Receives the positions of the regressors that were kept, as int32 indexes from 0; this differs
  // from the 0/1 flags of choleskyDropCollinear. Their number is the return value, k - 1 here.
  bufferObject kept;
  EXPECT_EQ(s->solveAugmented(coefficients, covariance, true, &kept), k - 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const int32_t* p = static_cast<const int32_t*>(kept.data());
  EXPECT_EQ(std::vector<int32_t>(p, p + 3), (std::vector<int32_t>{0, 1, 2}));
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NEAR(coefficients.elements()[i], beta.values[static_cast<size_t>(i)], 1e-10);
  // Coefficients stay at their original positions. A dropped regressor gets an exact zero there,
  // and exact zeros in its row of the covariance matrix.
  EXPECT_EQ(coefficients.elements()[3], 0.0);
  for (int32_t i = 0; i < k; ++i) EXPECT_EQ(*covariance.packedElementAt(3, i), 0.0);
  EXPECT_GT(*covariance.packedElementAt(1, 1), 0.0);

  // The same through X'X and a separate X'y.
  auto full = augmented();
  // X'X is the augmented matrix without its first row and column, and X'y is the rest of that
  // first column, hence the shifts by one. The cross product is built afresh so that nothing the
  // first solve did to s can matter.
  TriangularMatrix xx(k);
  Matrix xy(1, k, true);
  for (int32_t j = 0; j < k; ++j) {
    xy.elements()[j] = *full->packedElementAt(j + 1, 0);
    for (int32_t i = j; i < k; ++i) *xx.packedElementAt(i, j) = *full->packedElementAt(i + 1, j + 1);
  }
  Matrix b2(1, k, true);
  TriangularMatrix cov2(k);
  bufferObject kept2;
  EXPECT_EQ(xx.solveWithRightHandSide(xy, b2, cov2, true, &kept2), k - 1);
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(b2.elements()[i], beta.values[static_cast<size_t>(i)], 1e-10);
  EXPECT_EQ(b2.elements()[3], 0.0);
  for (int32_t i = 0; i < k; ++i)
    EXPECT_NEAR(*cov2.packedElementAt(i, 1), *covariance.packedElementAt(i, 1), 1e-12);

  // Without dropping the factorisation fails with error 15.
  auto plain = augmented();
  // The repeated regressor leaves a pivot that is zero up to rounding, and with dropping switched
  // off that is an error.
  Matrix b3(1, k, true);
  TriangularMatrix cov3(k);
  plain->solveAugmented(b3, cov3, false, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 15);
}

TEST_F(MatrixAlgebra, SolveWritesNothingIntoTooSmallOutput) {
  auto s = packedOf(3, {1, 2, 3, 5, 1, 4});  // augmented, k = 2
  // The flag true sets the y'y row and column apart. As an ordinary 3 x 3 matrix this one would
  // fail: after two pivots of 1 the third would start from 4 - 9 - 25 = -30. The block [[5, 1],
  // [1, 4]] of the regressors is positive definite, so -1 is returned.
  ASSERT_EQ(s->choleskyInPlace(true, 1e-11), -1);
  // One element, where two coefficients have to be stored.
  Matrix tooSmall(1, 1, true);
  s->packedBackSubstitute(tooSmall, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 125);
  threadErrorClear();
  // [[5, 1], [1, 4]] b = (2, 3): b = (5/19, 13/19).
  Matrix row(2, 1, true);
  // The output may also be one row of two columns. The factor in s is used again here after the
  // refused call, and once more for the inverse below.
  s->packedBackSubstitute(row, nullptr);
  EXPECT_NEAR(row.elements()[0], 5.0 / 19, 1e-15);
  EXPECT_NEAR(row.elements()[1], 13.0 / 19, 1e-15);
  TriangularMatrix inv(2);
  // The inverse of the regressor block alone, [[4, -1], [-1, 5]] / 19, so order 2 is enough
  // although s has order 3.
  s->symmetricInverseFromCholesky(inv, true);
  EXPECT_NEAR(inv.elements()[0], 4.0 / 19, 1e-15);
  EXPECT_NEAR(inv.elements()[1], -1.0 / 19, 1e-15);
  EXPECT_NEAR(inv.elements()[2], 5.0 / 19, 1e-15);
}

TEST_F(MatrixAlgebra, SymmetricInverses) {
  // [[2, 1], [1, 2]] has determinant 3, so its inverse is [[2, -1], [-1, 2]] / 3.
  auto two = packedOf(2, {2, 1, 2});
  two->invertInPlace();
  EXPECT_NEAR(two->elements()[0], 2.0 / 3, 1e-15);
  EXPECT_NEAR(two->elements()[1], -1.0 / 3, 1e-15);
  EXPECT_NEAR(two->elements()[2], 2.0 / 3, 1e-15);

  auto singular = packedOf(2, {1, 1, 1});
  singular->invertInPlace();
  EXPECT_EQ(currentThreadErrorCode(), 15);
  // A singular matrix must come back with its old values and not with a half-finished factor.
  EXPECT_EQ(packedValues(*singular), (std::vector<double>{1, 1, 1}));
  threadErrorClear();

  // Invertible but not positive definite: through the general inverse.
  auto indefinite = packedOf(3, {1, 0, 0, -1, 0, 1});
  // This is diag(1, -1, 1), its own inverse, so the values must be unchanged while the error code
  // stays 0.
  indefinite->invertInPlace();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(packedValues(*indefinite), (std::vector<double>{1, 0, 0, -1, 0, 1}));

  // A 3 x 3 positive definite matrix against S S^-1 = I.
  auto s = packedOf(3, {4, 1, 0.5, 3, 0.25, 2});
  // inverse() returns a new object and leaves s alone, so both can be expanded to full storage and
  // multiplied.
  std::unique_ptr<TriangularMatrix> inv = s->inverse();
  ASSERT_NE(inv, nullptr);
  std::unique_ptr<Matrix> fs(s->toFullMatrix(nullptr));
  std::unique_ptr<Matrix> fi(inv->toFullMatrix(nullptr));
  Matrix identity(3, 3, true);
  identity.setIdentity(3);
  expectMatrixNear(*product(*fs, *fi), identity, 1e-14);

  // The generalised inverse of a rank-one matrix keeps the first column.
  auto rankOne = packedOf(2, {2, 2, 2});
  // The second column repeats the first, so the kept 1 x 1 block [2] gives 1 / 2 and the rest is
  // zero. This is a different generalised inverse from the one that eigenGeneralizedInverse finds
  // for the same matrix further down, with 0.125 in each place.
  EXPECT_EQ(rankOne->generalizedInverse(1e-9), 1);
  EXPECT_NEAR(rankOne->elements()[0], 0.5, 1e-15);
  EXPECT_EQ(rankOne->elements()[1], 0.0);
  EXPECT_EQ(rankOne->elements()[2], 0.0);

  // The Cholesky factor as a full matrix.
  auto pd = packedOf(2, {4, 2, 5});
  std::unique_ptr<Matrix> l(pd->choleskyFactor(nullptr));
  ASSERT_NE(l, nullptr);
  // Column by column, so the third value is the zero above the diagonal.
  EXPECT_EQ(std::vector<double>(l->elements(), l->elements() + 4), (std::vector<double>{2, 1, 0, 2}));
  // On failure the result is a null pointer and the reason is in the error record, so a caller has
  // to test the pointer first.
  EXPECT_EQ(packedOf(3, {1, 1, 1, 1, 1, 1})->choleskyFactor(nullptr), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 15);
}

TEST_F(MatrixAlgebra, DenseInverseAndInverseThroughWork) {
  const auto a = denseOf(2, 2, {4, 2, 7, 6});  // [[4, 7], [2, 6]], det 10
  // The inverse is [[6, -7], [-2, 4]] / 10.
  std::unique_ptr<Matrix> inv = a->inverse();
  ASSERT_NE(inv, nullptr);
  EXPECT_NEAR(at(*inv, 0, 0), 0.6, 1e-15);
  EXPECT_NEAR(at(*inv, 0, 1), -0.7, 1e-15);
  EXPECT_NEAR(at(*inv, 1, 0), -0.2, 1e-15);
  EXPECT_NEAR(at(*inv, 1, 1), 0.4, 1e-15);
  // Determinant 1 * 4 - 2 * 2 = 0.
  EXPECT_EQ(denseOf(2, 2, {1, 2, 2, 4})->inverse(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();

  auto s = packedOf(3, {4, 1, 0.5, 3, 0.25, 2});
  // Taken before invertWithWork, which overwrites s with its inverse.
  std::unique_ptr<TriangularMatrix> expected = s->inverse();
  TriangularMatrix work(3);
  s->invertWithWork(work);
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(s->elements()[i], expected->elements()[i], 1e-15);
  // A failing factorisation leaves the matrix as it was.
  auto ones = packedOf(3, {1, 1, 1, 1, 1, 1});
  // work still holds whatever the previous call left in it; it need not be cleared between uses.
  ones->invertWithWork(work);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  EXPECT_EQ(packedValues(*ones), (std::vector<double>{1, 1, 1, 1, 1, 1}));
}

TEST_F(MatrixAlgebra, EngineViewsWriteTheObjectAndFreeNothing) {
  auto m = denseOf(2, 2, {1, 2, 3, 4});
  {
    // The view shares the object's storage, so a write through it changes the object. The inner
    // scope ends the view before the values are read again, which would go wrong if its destructor
    // released the storage.
    DblMatrix view = m->matrixView();
    EXPECT_EQ(view.data, m->elements());
    view.data[3] = 40;
  }
  EXPECT_EQ(std::vector<double>(m->elements(), m->elements() + 4), (std::vector<double>{1, 2, 3, 40}));
  auto s = packedOf(2, {4, 2, 5});
  {
    SymmMatrix view = s->symmetricView();
    EXPECT_EQ(view.data, s->elements());
  }
  EXPECT_EQ(packedValues(*s), (std::vector<double>{4, 2, 5}));
}

TEST_F(MatrixAlgebra, MoorePenroseInverse) {
  // values holds rows * columns numbers, column by column.
  struct Case {
    int32_t rows;
    int32_t columns;
    std::vector<double> values;
  };
  // A full-rank 3 x 2 and a rank-2 4 x 3 (third column = first + second).
  for (const Case& c : {Case{3, 2, {1, 2, 3, 4, 5, 7}}, Case{4, 3, {1, 0, 2, 1, 0, 1, 1, 3, 1, 1, 3, 4}}}) {
    const auto a = denseOf(c.rows, c.columns, c.values);
    // Columns come first in this constructor, so p has c.columns rows and c.rows columns, the
    // shape of the transpose.
    Matrix p(c.rows, c.columns, true);
    a->pseudoInverse(p, 0.0, true);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(p.rows(), c.columns);
    // A P A = A and P A P = P are two of the four Penrose conditions; the symmetry of A P and P A
    // is not checked here. The rank-2 matrix matters most, since an ordinary inverse of A'A does
    // not exist for it.
    expectMatrixNear(*product(*product(*a, p), *a), *a, 1e-12);
    expectMatrixNear(*product(*product(p, *a), p), p, 1e-12);
  }
  const auto a = denseOf(3, 2, {1, 2, 3, 4, 5, 7});
  Matrix p(3, 2, true);
  // The same matrix is inverted above with 0.0 and true, so error 603 comes from the arguments and
  // not from the data.
  a->pseudoInverse(p, -1.0, false);
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST_F(MatrixAlgebra, QuadraticFormsAndUpdates) {
  auto s = packedOf(2, {2, 1, 3});
  Vector x(2, true, true);
  x.elements()[0] = 1;
  x.elements()[1] = 2;
  // x'Sx for S = [[2, 1], [1, 3]] and x = (1, 2) is 2 * 1 + 2 * 1 * 2 + 3 * 4 = 18; the
  // off-diagonal element is stored once but counts twice.
  EXPECT_DOUBLE_EQ(s->quadraticValue(x), 18.0);
  Vector three(3, true, true);
  // A vector of the wrong length gives NA as well as the error, so the value cannot pass for a
  // result.
  EXPECT_TRUE(isNA(s->quadraticValue(three)));
  EXPECT_EQ(currentThreadErrorCode(), 127);
  threadErrorClear();

  TriangularMatrix zero(2);
  // Adds the factor times x x', here [[1, 2], [2, 4]]. Small integers are exact in double, so
  // taking the same update away must give true zeros.
  zero.rankOneUpdatePacked(x, 1);
  EXPECT_EQ(packedValues(zero), (std::vector<double>{1, 2, 4}));
  zero.rankOneUpdatePacked(x, -1);
  EXPECT_EQ(packedValues(zero), (std::vector<double>{0, 0, 0}));

  // X M X' with M = I is X X'; X' M X with a 3 x 3 M and 2 rows is refused.
  const auto big = denseOf(2, 3, {1, 4, 2, 5, 3, 6});
  Matrix identity(3, 3, true);
  identity.setIdentity(3);
  Matrix result(2, 2, true);
  // With true the form is X M X'. The rows of X are (1, 2, 3) and (4, 5, 6), so the result holds 1
  // + 4 + 9 = 14, 4 + 10 + 18 = 32 and 16 + 25 + 36 = 77.
  identity.quadraticForm(*big, result, true, nullptr);
  EXPECT_EQ(std::vector<double>(result.elements(), result.elements() + 4),
            (std::vector<double>{14, 32, 32, 77}));
  identity.quadraticForm(*big, result, false, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  EXPECT_EQ(std::string(threadErrorRecord().detail.text()), "in quadratic form");
  threadErrorClear();
  // The matrix in the middle has to be square; big is 2 x 3, which has an error code of its own.
  big->quadraticForm(*big, result, true, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 622);
  threadErrorClear();

  // The packed form of X' S X against the dense one, and S X S packed.
  TriangularMatrix packedResult(3);
  // The qualified name selects the BaseMatrix version, here with packed input and packed output.
  // The result is symmetric, so comparing the lower triangle with the dense result covers it.
  s->BaseMatrix::quadraticForm(*big, packedResult, false, nullptr);
  std::unique_ptr<Matrix> fs(s->toFullMatrix(nullptr));
  Matrix dense(3, 3, true);
  fs->quadraticForm(*big, dense, false, nullptr);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) EXPECT_DOUBLE_EQ(*packedResult.packedElementAt(i, j), at(dense, i, j));
  }
  auto xs = packedOf(2, {1, 2, 3});
  TriangularMatrix sandwich(2);
  s->sandwichProduct(*xs, sandwich, nullptr);
  // [[1,2],[2,3]] [[2,1],[1,3]] [[1,2],[2,3]] = [[18, 29], [29, 47]].
  EXPECT_EQ(packedValues(sandwich), (std::vector<double>{18, 29, 47}));
}

TEST_F(MatrixAlgebra, DiagonalCorrelationAndCheckedPlacement) {
  auto cov = packedOf(3, {4, 0, 0, -1, 0, NA});
  Vector v(3, true, true);
  // The diagonal is 4, -1, NA. With false a negative element becomes NA, with true it becomes 0; a
  // true NA stays NA either way.
  cov->diagonalToVector(v, false);
  EXPECT_EQ(v.elements()[0], 4.0);
  EXPECT_TRUE(isNA(v.elements()[1]));
  EXPECT_TRUE(isNA(v.elements()[2]));
  cov->diagonalToVector(v, true);
  EXPECT_EQ(v.elements()[1], 0.0);
  EXPECT_TRUE(isNA(v.elements()[2]));

  // The correlation is 2 / (sqrt(4) * sqrt(9)) = 1 / 3.
  std::unique_ptr<TriangularMatrix> r = packedOf(2, {4, 2, 9})->correlationMatrix();
  EXPECT_DOUBLE_EQ(r->elements()[0], 1.0);
  EXPECT_DOUBLE_EQ(r->elements()[1], 1.0 / 3);
  EXPECT_DOUBLE_EQ(r->elements()[2], 1.0);
  // A zero variance would put a zero in the divisor, so the correlation is NA.
  r = packedOf(2, {4, 2, 0})->correlationMatrix();
  EXPECT_TRUE(isNA(r->elements()[1]));

  // Places outside the target are refused and nothing is written.
  Matrix m(2, 2, true);
  Vector three(3, true, true);
  three.fill(7);
  // Three values do not fit into a column of two; further down, two values fit but row 2 does not
  // exist. The flag selects a column with true and a row with false.
  m.setColumnOrRow(three, 0, true);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  threadErrorClear();
  Vector two(2, true, true);
  two.fill(5);
  m.setColumnOrRow(two, 2, false);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  threadErrorClear();
  // The matrix started out as zeros, so zeros here show that neither refused call wrote part of
  // its vector.
  EXPECT_EQ(std::vector<double>(m.elements(), m.elements() + 4), (std::vector<double>{0, 0, 0, 0}));
  m.setColumnOrRow(two, 1, false);
  EXPECT_EQ(std::vector<double>(m.elements(), m.elements() + 4), (std::vector<double>{0, 5, 0, 5}));

  // Blocks of packed matrices, across the diagonal too.
  auto big = packedOf(3, {1, 2, 3, 4, 5, 6});  // [[1,2,3],[2,4,5],[3,5,6]]
  Matrix block(2, 2, true);
  block.extractBlock(*big, 1, 0, true);  // rows 1..2, columns 0..1
  EXPECT_EQ(std::vector<double>(block.elements(), block.elements() + 4), (std::vector<double>{2, 3, 4, 5}));
  // Two rows starting at row 2 would need a row 3.
  block.extractBlock(*big, 2, 0, true);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  threadErrorClear();
  TriangularMatrix small(2);
  // The 2 x 2 diagonal block starting at row and column 1, [[4, 5], [5, 6]].
  small.extractSymmetricBlock(*big, 1);
  EXPECT_EQ(packedValues(small), (std::vector<double>{4, 5, 6}));
  TriangularMatrix target(3);
  target.setSymmetricBlock(small, 1);
  EXPECT_EQ(packedValues(target), (std::vector<double>{0, 0, 0, 4, 5, 6}));
  // A block of order 2 starting at 2 would reach index 3 in a matrix of order 3.
  target.setSymmetricBlock(small, 2);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  threadErrorClear();
  const auto row = denseOf(1, 2, {8, 9});
  // Here the column comes before the row, while extractBlock takes the row first.
  target.setRectangularBlock(*row, 0, 2, false);  // S(2, 0) and S(2, 1)
  // Either order of the indexes reaches the same stored element, so (0, 2) reads S(2, 0).
  EXPECT_EQ(*target.packedElementAt(0, 2), 8.0);
  EXPECT_EQ(*target.packedElementAt(2, 1), 9.0);
  // Starting at column 2, the two columns of the block would reach column 3.
  target.setRectangularBlock(*row, 2, 0, false);
  EXPECT_EQ(currentThreadErrorCode(), 127);
}

TEST_F(MatrixAlgebra, SafeHypotenuseNeitherOverflowsNorUnderflows) {
  EXPECT_DOUBLE_EQ(safeHypotenuse(3, -4), 5.0);
  // The squares, 9e600 and 1.6e601, are beyond the range of double, and those of the next line
  // would vanish to zero, so the function cannot simply take sqrt(a * a + b * b).
  EXPECT_DOUBLE_EQ(safeHypotenuse(3e300, 4e300), 5e300);
  EXPECT_DOUBLE_EQ(safeHypotenuse(3e-300, 4e-300), 5e-300);
  EXPECT_EQ(safeHypotenuse(0, 0), 0.0);
  // 2^-52 is the distance from 1 to the next larger double.
  EXPECT_EQ(machineEpsilon(), std::ldexp(1.0, -52));
}

TEST_F(MatrixAlgebra, OwnEigenDecompositionOfSmallCases) {
  // A 1 x 1: the element and the unit vector.
  auto one = packedOf(1, {3.5});
  EXPECT_EQ(one->symmetricEigenvalues()->elements()[0], 3.5);
  EXPECT_EQ(one->symmetricEigenvectors()->elements()[0], 1.0);

  // A diagonal matrix with a tie: ascending values, unit vectors, and the
  // equal values in their input order.
  auto diag = packedOf(4, {3, 0, 0, 0, 1, 0, 0, 3, 0, 2});
  std::unique_ptr<Vector> values = diag->symmetricEigenvalues();
  std::unique_ptr<Matrix> vectors = diag->symmetricEigenvectors();
  ASSERT_NE(values, nullptr);
  ASSERT_NE(vectors, nullptr);
  EXPECT_EQ(std::vector<double>(values->elements(), values->elements() + 4),
            (std::vector<double>{1, 2, 3, 3}));
  // Entry j is the row in which eigenvector j has its one. The diagonal is 3, 1, 3, 2, so value 1
  // comes from row 1, value 2 from row 3, and the tied threes from rows 0 and 2 in that order.
  const std::vector<int32_t> unitAt = {1, 3, 0, 2};
  for (int32_t j = 0; j < 4; ++j) {
    // The absolute value is needed because an eigenvector is determined only up to its sign.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(std::fabs(at(*vectors, i, j)), i == unitAt[j] ? 1.0 : 0.0);
  }

  // An NA never converges: the iteration limit with the QL detail.
  auto na = packedOf(2, {1, NA, 1});
  // The call is made for its error; the vector it returns is not examined.
  std::unique_ptr<Vector> partial = na->symmetricEigenvalues();
  EXPECT_EQ(currentThreadErrorCode(), 122);
  EXPECT_EQ(std::string(threadErrorRecord().detail.text()), " - Maximum iterations of QL algorithm exceeded");
  threadErrorClear();

  // The tridiagonalisation needs both outputs.
  diag->householderTridiagonalize(nullptr, values.get(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 121);
}

TEST_F(MatrixAlgebra, OwnEigenDecompositionAgreesWithReference) {
  const auto full = denseOf("sym5");
  // The caller owns the converted matrix, so it goes straight into a unique_ptr.
  std::unique_ptr<TriangularMatrix> s(full->toTriangular(nullptr, true));
  ASSERT_NE(s, nullptr);
  const Block& w = fixture("eigvals5");
  const Block& v = fixture("eigvecs5");
  std::unique_ptr<Vector> values = s->symmetricEigenvalues();
  std::unique_ptr<Matrix> vectors = s->symmetricEigenvectors();
  ASSERT_NE(vectors, nullptr);
  for (int32_t j = 0; j < 5; ++j) {
    EXPECT_NEAR(values->elements()[j], w.values[static_cast<size_t>(j)], 1e-12);
    // Turns each vector to the sign of the reference by comparing their first components. This
    // needs reference vectors whose first component is clearly different from zero; otherwise
    // rounding could choose the sign.
    const double sign = at(*vectors, 0, j) * v.values[static_cast<size_t>(j) * 5] < 0 ? -1.0 : 1.0;
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(sign * at(*vectors, i, j), v.values[static_cast<size_t>(i + j * 5)], 1e-10)
          << i << "," << j;
    }
  }
  // The same through a dense square object.
  Matrix into(1, 1, true);
  // Both outputs start as 1 x 1 and have to be resized by the call.
  Matrix vecs(1, 1, true);
  full->symmetricEigenInto(into, vecs);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Eigenvalues come in ascending order, so index 4 is the largest of the five.
  EXPECT_NEAR(into.elements()[4], w.values[4], 1e-12);
  EXPECT_EQ(vecs.columns(), 5);
}

TEST_F(MatrixAlgebra, ScaledFactorAndGeneralisedInverseFromEigen) {
  // Eigenvalues 3 and -1 of [[1, 2], [2, 1]]: relTol 0 keeps only 3.
  auto s = packedOf(2, {1, 2, 1});
  Matrix f(1, 1, true);
  // The return value is the number of eigenvalues kept. The negative one is left out, so F F'
  // gives the positive part of the matrix and not the matrix itself.
  EXPECT_EQ(s->eigenScaledFactor(f, false, 0.0), 1);
  // The kept column is sqrt(3) (1, 1)/sqrt(2) up to sign; the other stays 0.
  int32_t keptColumn = at(f, 0, 0) != 0.0 ? 0 : 1;
  // sqrt(3) / sqrt(2) = sqrt(1.5), about 1.2247. The test accepts the kept vector in either
  // column.
  EXPECT_NEAR(std::fabs(at(f, 0, keptColumn)), std::sqrt(1.5), 1e-14);
  EXPECT_EQ(at(f, 0, 1 - keptColumn), 0.0);

  // The generalised inverse of an invertible matrix is its inverse.
  TriangularMatrix g(1);
  // g starts with order 1 and is resized to the order of the input.
  packedOf(2, {2, 1, 2})->eigenGeneralizedInverse(g, machineEpsilon(), true);
  EXPECT_NEAR(g.elements()[0], 2.0 / 3, 1e-14);
  EXPECT_NEAR(g.elements()[1], -1.0 / 3, 1e-14);
  // With the last argument true an NA in the input is no error: the result is filled with NA. g
  // held numbers from the call before, so the NA values must come from this one.
  packedOf(2, {2, NA, 2})->eigenGeneralizedInverse(g, machineEpsilon(), true);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(g.elements()[0]) && isNA(g.elements()[2]));
  // Without skipping, the decomposition fails with the eigen detail.
  packedOf(2, {2, NA, 2})->eigenGeneralizedInverse(g, machineEpsilon(), false);
  EXPECT_EQ(currentThreadErrorCode(), 122);
  EXPECT_EQ(std::string(threadErrorRecord().detail.text()), " (Eigenvalue Decomposition)");
  EXPECT_TRUE(isNA(g.elements()[1]));
  threadErrorClear();

  // A rank-one matrix: the g-inverse v v' / lambda with lambda = 4, v = (1, 1)/sqrt(2).
  packedOf(2, {2, 2, 2})->eigenGeneralizedInverse(g, machineEpsilon(), true);
  // v v' has 1 / 2 in each place, and 1 / 2 divided by 4 is 0.125.
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(g.elements()[i], 0.125, 1e-15);
}

TEST_F(MatrixAlgebra, SingularValues) {
  // The columns are (3, 0), (0, 4) and (0, 0). There is one singular value for each column,
  // largest first, so the 2 x 3 matrix gives 4, 3 and a zero.
  const auto wide = denseOf(2, 3, {3, 0, 0, 4, 0, 0});
  Matrix out(1, 1, true);
  wide->singularValues(out);
  ASSERT_EQ(out.rows(), 3);
  EXPECT_NEAR(out.elements()[0], 4.0, 1e-14);
  EXPECT_NEAR(out.elements()[1], 3.0, 1e-14);
  EXPECT_EQ(out.elements()[2], 0.0);

  Matrix w;
  Matrix v;
  const auto copy = denseOf(2, 3, {3, 0, 0, 4, 0, 0});
  // svdInPlace refuses a matrix with fewer rows than columns, although singularValues above
  // accepts one. The refusal comes before anything is overwritten, as the size and first element
  // show.
  copy->svdInPlace(w, v);
  EXPECT_EQ(currentThreadErrorCode(), 16);
  EXPECT_EQ(copy->rows(), 2);
  EXPECT_EQ(copy->elements()[0], 3.0);
  threadErrorClear();

  // U diag(w) V' rebuilds the matrix.
  const auto a = denseOf(3, 2, {1, 2, 3, 4, 5, 7});
  // A second copy, because svdInPlace replaces the matrix with U; a stays as it was for the
  // comparison.
  auto u = denseOf(3, 2, {1, 2, 3, 4, 5, 7});
  u->svdInPlace(w, v);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  Matrix ud(2, 3, true);
  for (int32_t j = 0; j < 2; ++j) {
    // Scales column j of U by w_j, which is U diag(w) without a separate diagonal matrix.
    for (int32_t i = 0; i < 3; ++i) *ud.elementAt(i, j) = at(*u, i, j) * w.elements()[j];
  }
  Matrix rebuilt(2, 3, true);
  // The last flag transposes the second factor, so this is U diag(w) V'.
  ud.multiplyInto(v, rebuilt, false, true);
  expectMatrixNear(rebuilt, *a, 1e-13);

  // NA: all outputs NA and error 122.
  const auto na = denseOf(2, 2, {1, NA, 0, 1});
  // out still holds the 4 of the first call, so an NA there shows that this call wrote it.
  na->singularValues(out);
  EXPECT_EQ(currentThreadErrorCode(), 122);
  EXPECT_TRUE(isNA(out.elements()[0]));
}

// Six observations; A(t) = t + 1, B = A, CS(t) = (t + 1)^2; the group is A,
// B and CS(-1) (C is the page's coefficient vector).
class MatrixAlgebraOnPage : public ThreadErrorFixture {
 protected:
  // The base set-up runs first. page_ is a member and already exists by then, so the named series
  // can be put on it.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    a_ = series::constructNamed(vstring("A"), true, true, serieskind::kNumeric);
    b_ = series::constructNamed(vstring("B"), true, true, serieskind::kNumeric);
    c_ = series::constructNamed(vstring("CS"), true, true, serieskind::kNumeric);
    ASSERT_NE(c_, nullptr);
    for (int32_t t = 0; t < 6; ++t) {
      // B must equal A exactly: the collinearity test below depends on it.
      a_->elements()[t] = b_->elements()[t] = t + 1;
      c_->elements()[t] = (t + 1.0) * (t + 1.0);
    }
    group_ = std::make_unique<series_list>(3);
    (void)group_->addMember(a_, 0, false, -1, false, nullptr);
    (void)group_->addMember(b_, 0, false, -1, false, nullptr);
    (void)group_->addMember(c_, -1, false, -1, false, nullptr);
  }
  testing::TestPage page_{"u 6"};
  series* a_ = nullptr;
  series* b_ = nullptr;
  series* c_ = nullptr;
  // Declared after page_ and therefore destroyed before it, while the page still exists.
  std::unique_ptr<series_list> group_;
};

TEST_F(MatrixAlgebraOnPage, DropCollinearRemovesTheDroppedMembers) {
  // X'X of A, B and C: B repeats A and goes from the list.
  auto xx = std::make_unique<TriangularMatrix>(3);
  // The columns must follow the order of the group's members, since a dropped column is removed
  // from the list by its position. CS is taken without its lag here; the lag of the list member
  // plays no part in the cross products.
  series* cols[3] = {a_, b_, c_};
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) {
      double sum = 0;
      for (int32_t t = 0; t < 6; ++t) sum += cols[i]->elements()[t] * cols[j]->elements()[t];
      *xx->packedElementAt(i, j) = sum;
    }
  }
  // A'A, A'B and B'B are all 1 + 4 + ... + 36 = 91, so the pivot of B is 91 - 91 * 91 / 91 = 0. CS
  // keeps about 2275 - 441 * 441 / 91 = 138 and stays. The return value counts the members
  // dropped.
  EXPECT_EQ(dropCollinearMembers(*xx, false, group_.get(), 1e-9), 1);
  ASSERT_EQ(group_->count(), 2);
  EXPECT_EQ(group_->memberAt(0), a_);
  // The members behind a dropped one move up, so CS goes from position 2 to 1, and the matrix
  // shrinks with the list.
  EXPECT_EQ(group_->memberAt(1), c_);
  EXPECT_EQ(xx->rows(), 2);
}

TEST_F(MatrixAlgebraOnPage, ObservationFromVectorIsCheckedBeforeWriting) {
  Vector v(3, true, true);
  v.elements()[0] = 10;
  v.elements()[1] = 20;
  v.elements()[2] = 30;
  // Element i of the vector goes to member i, shifted by that member's lag.
  group_->setObservationFromVector(v, 2);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(a_->elements()[2], 10.0);
  EXPECT_EQ(b_->elements()[2], 20.0);
  EXPECT_EQ(c_->elements()[1], 30.0) << "CS(-1) at observation 2 is CS's observation 1";

  // Observation 0 puts C(-1) before the page: nothing is written.
  group_->setObservationFromVector(v, 0);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  // A alone could have been written at observation 0. That it still holds 1 shows that all places
  // are checked before the first write.
  EXPECT_EQ(a_->elements()[0], 1.0);
  threadErrorClear();
  Vector four(4, true, true);
  // Four values for three members are refused too, and A keeps its 4 at observation 3.
  group_->setObservationFromVector(four, 3);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  EXPECT_EQ(a_->elements()[3], 4.0);
}

TEST_F(MatrixAlgebraOnPage, ColumnMeansOverASampleWithAGap) {
  sample smpl(&*page_, -1, nullptr);
  // Takes observation 1 out by its flag; recompute has to follow so that the sample takes account
  // of the changed flags.
  smpl.flagBytes()[1] = 0;
  smpl.recompute(true);
  const auto m = denseOf(6, 2, {1, 2, 3, 4, 5, 6, 1, NA, 1, 1, 1, 1});
  // One slot more than the matrix has columns: the -1 left in the third shows that the call writes
  // one mean for each column and nothing beyond.
  double means[3] = {-1, -1, -1};
  columnMeansOverSample(*m, means, smpl);
  // Observation 1, with the value 2, is left out, so the mean is 19 / 5 = 3.8 and not 21 / 6.
  EXPECT_DOUBLE_EQ(means[0], (1 + 3 + 4 + 5 + 6) / 5.0);
  EXPECT_DOUBLE_EQ(means[1], 1.0) << "the NA lies outside the sample";
  EXPECT_EQ(means[2], -1.0);
}

}  // namespace
}  // namespace tamrix
