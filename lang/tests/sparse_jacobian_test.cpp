// The sparse block Jacobian: shared index arrays, extraction of the active
// rows and columns, and the block solves checked against numpy's dense
// solution of random block systems.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "lang/solve/model_blocks.h"
#include "lang/solve/sparse_jacobian.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Builds small sparse matrices from triplets and checks the block solve, the reduced Jacobian, the
// extraction of active rows and columns, and the sharing of index arrays. In a block system the
// leading n - dense rows are triangular, and the last dense rows and columns form the part solved
// through a Schur complement. Both solvers return 0 on success, otherwise a row number counted
// from 1. A Jacobian made from a pattern starts with NA values that must be filled before use.
struct BlockCase {
  int32_t n;
  int32_t dense;
  const int32_t* rows;
  const int32_t* cols;
  const double* vals;
  size_t count;
  const double* rhs;
  const double* solution;
  // The dense x dense result, stored column by column.
  const double* reduced;
};

#include "lang/tests/data/block_solve_reference.inc"

CsrMatrix fromTriplets(int32_t n, const int32_t* rows, const int32_t* cols, const double* vals, size_t count) {
  std::vector<int32_t> starts(static_cast<size_t>(n) + 1, 0);
  // Each count goes one place to the right, so the running sum below turns it into the start of
  // the next row. Rows 0, 1, 1, 2, 2 give 0, 1, 2, 2 and then 0, 1, 3, 5.
  for (size_t k = 0; k < count; ++k) ++starts[static_cast<size_t>(rows[k]) + 1];
  for (int32_t i = 0; i < n; ++i) starts[static_cast<size_t>(i) + 1] += starts[static_cast<size_t>(i)];
  // The triplets come row by row, columns ascending.
  return CsrMatrix(n, n, starts, std::vector<int32_t>(cols, cols + count), std::vector<double>(vals, vals + count));
}

double tolerance(double v) { return 1e-10 * std::max(1.0, std::fabs(v)); }

using SparseBlocks = testing::ThreadErrorFixture;

TEST_F(SparseBlocks, BlockSolveAndReducedJacobianMatchTheDenseSolution) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " dense " << c.dense);
    const CsrMatrix j = fromTriplets(c.n, c.rows, c.cols, c.vals, c.count);
    // The solve overwrites b with the solution, so it works on a copy of the right-hand side.
    std::vector<double> b(c.rhs, c.rhs + c.n);
    DblMatrix work;
    IntVector pivots;
    ASSERT_EQ(solveSparseBlockSystem(b, j, c.dense, work, pivots), 0);
    for (int32_t i = 0; i < c.n; ++i) EXPECT_NEAR(b[static_cast<size_t>(i)], c.solution[i], tolerance(c.solution[i]));

    DblMatrix reduced;
    DblMatrix work2;
    ASSERT_EQ(reducedJacobian(reduced, j, c.dense, work2), 0);
    for (int32_t col = 0; col < c.dense; ++col) {
      for (int32_t row = 0; row < c.dense; ++row) {
        // Column-major position: with dense 2, row 0 of column 1 is entry 2.
        const double want = c.reduced[row + col * c.dense];
        EXPECT_NEAR(reduced.at(row, col), want, tolerance(want)) << row << "," << col;
      }
    }
  }
}

TEST_F(SparseBlocks, ZeroDiagonalOfTheTriangularPartIsReportedByItsLastRow) {
  // Rows 1 and 2 lack their diagonal; row 3 is the dense part.
  const int32_t rows[] = {0, 1, 2, 3, 3};
  const int32_t cols[] = {0, 0, 3, 1, 3};
  const double vals[] = {2.0, 1.0, 1.0, 1.0, 4.0};
  const CsrMatrix j = fromTriplets(4, rows, cols, vals, std::size(vals));
  std::vector<double> b{1, 2, 3, 4};
  DblMatrix work;
  IntVector pivots;
  // Rows 1 and 2 both fail; the later one, row 2 counted from 0, is reported as 3.
  EXPECT_EQ(solveSparseBlockSystem(b, j, 1, work, pivots), 3);
  // The Schur rows were never written: the work matrix's last row is still zero.
  EXPECT_EQ(work.at(3, 0), 0.0);
  EXPECT_EQ(work.at(3, 1), 0.0);
  DblMatrix out;
  DblMatrix work2;
  EXPECT_EQ(reducedJacobian(out, j, 1, work2), 3);
}

TEST_F(SparseBlocks, ZeroPivotOfTheSchurComplementIsReportedAfterTheTriangularRows) {
  // x0 = b0; the 2 x 2 feedback part [[1, 1], [1, 1]] is singular.
  const int32_t rows[] = {0, 1, 1, 2, 2};
  const int32_t cols[] = {0, 1, 2, 1, 2};
  const double vals[] = {1.0, 1.0, 1.0, 1.0, 1.0};
  const CsrMatrix j = fromTriplets(3, rows, cols, vals, std::size(vals));
  std::vector<double> b{1, 2, 3};
  DblMatrix work;
  IntVector pivots;
  // One triangular row comes first. Eliminating within the feedback part leaves 1 - 1 * 1 = 0 as
  // its second pivot, so the result is 1 + 2 = 3.
  EXPECT_EQ(solveSparseBlockSystem(b, j, 2, work, pivots), 1 + 2);
}

TEST_F(SparseBlocks, ExtractingWithADescendingListKeepsColumnsAscendingAndValuesWithThem) {
  // Value 10*row + column marks each entry.
  IncidenceStructure pattern;
  pattern.rows = pattern.columns = 4;
  pattern.rowStarts = {0, 2, 5, 7, 9};
  pattern.columnIndices = {0, 3, 0, 1, 2, 1, 2, 0, 3};
  SparseJacobian jac(CsrMatrix{pattern});
  // The pattern carries no values, so the entries are NA until the loop below has set them.
  EXPECT_TRUE(jac.hasNA());
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t k = jac.rowStarts()[r]; k < jac.rowStarts()[r + 1]; ++k) jac.values()[k] = 10 * r + jac.columnIndices()[k];
  }
  EXPECT_FALSE(jac.hasNA());
  // Old row 3 becomes row 0: its columns 0 and 3 move to 2 and 0, so 33 has to come before 30. Old
  // row 2 keeps only 22, because column 1 is not in the list. Old row 0 becomes row 2 with 3 and
  // then 0.
  const CsrMatrix active = extractActiveJacobian(jac, {3, 2, 0});
  // Positions: 3 -> 0, 2 -> 1, 0 -> 2.
  const std::vector<int32_t> wantStarts{0, 2, 3, 5};
  const std::vector<int32_t> wantCols{0, 2, 1, 0, 2};
  const std::vector<double> wantVals{33, 30, 22, 3, 0};
  // Counts stored entries, so the one whose value is 0 is included. It is fatal because the loops
  // below read up to five entries.
  ASSERT_EQ(active.nonzeros(), 5);
  for (size_t i = 0; i < wantStarts.size(); ++i) EXPECT_EQ(active.rowStarts()[i], wantStarts[i]);
  for (size_t k = 0; k < wantCols.size(); ++k) {
    EXPECT_EQ(active.columnIndices()[k], wantCols[k]) << k;
    EXPECT_EQ(active.values()[k], wantVals[k]) << k;
  }
}

TEST_F(SparseBlocks, AJacobianSharesThePatternsIndexArrays) {
  IncidenceStructure pattern;
  pattern.rows = pattern.columns = 2;
  pattern.rowStarts = {0, 1, 3};
  pattern.columnIndices = {0, 0, 1};
  const CsrMatrix csr(pattern);
  {
    // The inner scope ends the life of this Jacobian, so the count after it shows that its share
    // was given back.
    SparseJacobian jac(csr);
    // One share belongs to the matrix and one to the Jacobian.
    EXPECT_EQ(csr.indexShareCount(), 2);
    EXPECT_EQ(jac.rowStarts(), csr.rowStarts());
    EXPECT_EQ(jac.keptCount(), 0);
    EXPECT_TRUE(isNA(jac.values()[2]));
    // Split at column 1: row 0 has none there, row 1 starts it at entry 2.
    const std::vector<int32_t> split = jac.splitPositions(1);
    EXPECT_EQ(split, (std::vector<int32_t>{1, 2}));
  }
  EXPECT_EQ(csr.indexShareCount(), 1);
}

}  // namespace
}  // namespace tamrix
