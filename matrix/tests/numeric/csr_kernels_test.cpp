/*
 * Checks the sparse row kernels against plain loops over a dense copy of the same matrix. Sparse
 * keeps both forms in step through add, and ref passes its arrays to the kernels as pointers.
 * Matrices are either drawn at random or filled by hand, and a hand-made one must have its row
 * count, dense storage and row begins set before entries are added. Spare rows, NaN and marker
 * values in the output show whether a kernel touches only what it should.
 */
#include "matrix/numeric/csr_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tamrix {
namespace {

// A sparse matrix kept both as CSR arrays and as its dense column-major form.
struct Sparse {
  int32_t rows;
  int32_t cols;
  std::vector<double> values;
  std::vector<int32_t> columns;
  // Row i owns the entries from begin[i] up to but not including end[i], counted from 0. With a
  // separate end array, a row may stop before the next one begins.
  std::vector<int32_t> begin;
  std::vector<int32_t> end;
  std::vector<double> dense;  // rows x cols, ld = rows

  // With r = 0 the row arrays stay empty, ready to be filled by hand. The draws lie in [0, 1), so
  // a density of 1.0 stores every entry.
  Sparse(int32_t r, int32_t c, std::mt19937& rng, double density = 0.4)
      : rows(r), cols(c), dense(static_cast<size_t>(r * c), 0.0) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (int32_t i = 0; i < r; ++i) {
      begin.push_back(static_cast<int32_t>(values.size()));
      for (int32_t j = 0; j < c; ++j) {
        if (unit(rng) < density) add(i, j, value(rng));
      }
      end.push_back(static_cast<int32_t>(values.size()));
    }
  }
  // Appends at the end, so entries must come row by row. The dense index uses rows, which must be
  // set, with dense sized to match, before the first call. Adding a place twice would store two
  // entries but keep only the last value in dense.
  void add(int32_t i, int32_t j, double v) {
    values.push_back(v);
    columns.push_back(j);
    dense[static_cast<size_t>(i + j * rows)] = v;
  }
  double get(int32_t i, int32_t j) const { return dense[static_cast<size_t>(i + j * rows)]; }
  // The result points into the vectors, so take it after the last entry is added; growth may move
  // their buffers.
  CsrMatrixRef ref() const { return {rows, values.data(), columns.data(), begin.data(), end.data()}; }
};

// A lower triangular sparse matrix with a strong diagonal.
Sparse lowerTriangular(int32_t m, std::mt19937& rng) {
  Sparse l(0, m, rng);
  l.rows = m;
  l.dense.assign(static_cast<size_t>(m * m), 0.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int32_t i = 0; i < m; ++i) {
    l.begin.push_back(static_cast<int32_t>(l.values.size()));
    for (int32_t j = 0; j < i; ++j) {
      if (unit(rng) < 0.5) l.add(i, j, value(rng));
    }
    // The diagonal comes last in its row and lies between 2 and 3, while the other entries stay
    // within 1 of zero, so no pivot is zero or small.
    l.add(i, i, 2.0 + unit(rng));
    l.end.push_back(static_cast<int32_t>(l.values.size()));
  }
  return l;
}

// Needs ld to be at least rows. The elements below each column's rows are left at 0.
std::vector<double> randomBlock(int32_t rows, int32_t cols, int32_t ld, std::mt19937& rng) {
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  std::vector<double> b(static_cast<size_t>(ld * cols), 0.0);
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i) b[static_cast<size_t>(i + j * ld)] = value(rng);
  }
  return b;
}

TEST(CsrToDense, WritesStoredEntriesInEitherLayout) {
  std::mt19937 rng(1);
  Sparse a(0, 0, rng);
  a.rows = 2;
  a.cols = 3;
  a.dense.assign(6, 0.0);
  a.begin = {0, 1};
  a.add(0, 0, 5.0);
  a.add(1, 2, 7.0);
  a.end = {1, 2};
  const int32_t ld = 4;
  std::vector<double> out(12, -1.0);
  csrToDense(false, a.ref(), out.data(), ld);
  // Entry (1, 2) lands at 1 + 2 * 4 = 9 by columns, and at 1 * 4 + 2 = 6 by rows below. Places
  // without an entry are not cleared, so ten of the twelve markers remain.
  EXPECT_EQ(out[1 + 2 * ld], 7.0);
  EXPECT_EQ(out[0], 5.0);
  EXPECT_EQ(std::count(out.begin(), out.end(), -1.0), 10) << "no other element changes";

  std::vector<double> rowMajor(12, -1.0);
  csrToDense(true, a.ref(), rowMajor.data(), ld);
  EXPECT_EQ(rowMajor[1 * ld + 2], 7.0);
  EXPECT_EQ(rowMajor[0], 5.0);

  // Row ends short of the next row's begin use only part of each row.
  Sparse b(4, 5, rng, 0.8);
  std::vector<int32_t> shortEnd = b.begin;
  // Keeps at most the first entry of each row; the min leaves an empty row empty, where begin + 1
  // alone would take in an entry of the next row.
  for (size_t i = 0; i < shortEnd.size(); ++i) shortEnd[i] = std::min(b.begin[i] + 1, b.end[i]);
  CsrMatrixRef partial = b.ref();
  partial.rowEnd = shortEnd.data();
  std::vector<double> firstOnly(20, 0.0);
  csrToDense(false, partial, firstOnly.data(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t k = b.begin[static_cast<size_t>(i)]; k < b.end[static_cast<size_t>(i)]; ++k) {
      const int32_t j = b.columns[static_cast<size_t>(k)];
      EXPECT_EQ(firstOnly[static_cast<size_t>(i + 4 * j)],
                k == b.begin[static_cast<size_t>(i)] ? b.get(i, j) : 0.0);
    }
  }
}

TEST(CsrAddToDense, AddsMultiplesOfTheEntries) {
  std::mt19937 rng(2);
  const Sparse a(5, 4, rng);
  for (const double alpha : {1.0, -1.0, 2.0, 0.3}) {
    for (const bool rowMajor : {false, true}) {
      SCOPED_TRACE(alpha);
      const int32_t ld = rowMajor ? 6 : 7;
      // By rows, the block holds five runs of 4 elements spaced 6 apart; by columns, four runs of
      // 5 spaced 7 apart.
      std::vector<double> out = randomBlock(rowMajor ? 4 : 5, rowMajor ? 5 : 4, ld, rng);
      const std::vector<double> before = out;
      csrAddToDense(rowMajor, alpha, a.ref(), out.data(), ld);
      for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
          const size_t at = rowMajor ? static_cast<size_t>(i * ld + j) : static_cast<size_t>(i + j * ld);
          // Where nothing is stored get returns 0, so this also checks that those elements keep
          // their value.
          EXPECT_EQ(out[at], before[at] + alpha * a.get(i, j)) << i << "," << j;
        }
      }
    }
  }
  const Sparse b(3, 3, rng, 1.0);
  std::vector<double> out(9, 10.0);
  csrAddToDense(false, -1.0, b.ref(), out.data(), 3);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(out[static_cast<size_t>(i + 3 * j)], 10.0 - b.get(i, j));
  }
}

TEST(CsrMultiplyDense, MatchesTheDenseProductForBothOrientations) {
  std::mt19937 rng(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const int32_t m : {0, 1, 3, 6}) {
    for (const int32_t k : {1, 4}) {
      for (const int32_t n : {1, 4, 5, 7}) {
        for (const double beta : {0.0, 1.0, -0.5}) {
          for (const bool transpose : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << m << "x" << k << " n " << n << " beta " << beta << " t " << transpose);
            // Without transpose A is m x k; with it A is k x m and A' is used.
            const Sparse a(transpose ? k : m, transpose ? m : k, rng);
            const int32_t ldb = k + 1;
            const int32_t ldc = m + 2;
            const std::vector<double> b = randomBlock(k, n, ldb, rng);
            std::vector<double> c = randomBlock(m, n, ldc, rng);
            // Beta 0 must overwrite c without reading it, or the NaN would spread. With m = 0,
            // c[0] is a spare element, and a NaN there would fail the comparison of spare rows
            // below, as it never equals itself.
            if (beta == 0.0 && m > 0) c[0] = nan;
            const std::vector<double> before = c;
            const double alpha = 1.5;
            csrMultiplyDense(transpose, m, n, k, alpha, a.ref(), b.data(), ldb, beta, c.data(), ldc);
            for (int32_t j = 0; j < n; ++j) {
              for (int32_t i = 0; i < m; ++i) {
                double product = 0.0;
                for (int32_t l = 0; l < k; ++l) {
                  const double aij = transpose ? a.get(l, i) : a.get(i, l);
                  product += aij * b[static_cast<size_t>(l + j * ldb)];
                }
                const double old = before[static_cast<size_t>(i + j * ldc)];
                const double expected = alpha * product + (beta == 0.0 ? 0.0 : beta * old);
                EXPECT_NEAR(c[static_cast<size_t>(i + j * ldc)], expected, 1e-12) << i << "," << j;
              }
              for (int32_t i = m; i < ldc; ++i)
                EXPECT_EQ(c[static_cast<size_t>(i + j * ldc)], before[static_cast<size_t>(i + j * ldc)]);
            }
          }
        }
      }
    }
  }
}

// Row 0 gives 2 / 2 = 1, then row 1 gives (9 - 1 * 1) / 4 = 2. A return value of 0 means each row
// had a usable diagonal.
TEST(CsrLowerSolve, SolvesTheTwoByTwoExample) {
  std::mt19937 rng(4);
  Sparse l(0, 2, rng);
  l.rows = 2;
  l.dense.assign(4, 0.0);
  l.begin = {0, 1};
  l.add(0, 0, 2.0);
  l.add(1, 0, 1.0);
  l.add(1, 1, 4.0);
  l.end = {1, 3};
  std::vector<double> x = {2.0, 9.0};
  EXPECT_EQ(csrLowerSolve(1, l.ref(), x.data(), 2), 0);
  EXPECT_EQ(x, (std::vector<double>{1.0, 2.0}));
}

TEST(CsrLowerSolve, RecoversRightHandSidesColumnByColumnAndRowByRow) {
  std::mt19937 rng(5);
  for (const int32_t m : {1, 2, 5, 8}) {
    for (const int32_t n : {1, 3, 5, 6}) {
      SCOPED_TRACE(::testing::Message() << "m " << m << " n " << n);
      Sparse l = lowerTriangular(m, rng);
      // An entry right of the diagonal is ignored.
      if (m > 1) {
        // Row 0 holds just its diagonal, so end[0] is 1 and the new entry goes right after it. The
        // dense form is not changed, so the right-hand sides do not include it.
        l.values.insert(l.values.begin() + l.end[0], 100.0);
        l.columns.insert(l.columns.begin() + l.end[0], 1);
        // One entry more in row 0 moves the start of each later row and the end of every row by
        // one; row 0 still begins at 0.
        for (int32_t i = 0; i < m; ++i) {
          if (i > 0) ++l.begin[static_cast<size_t>(i)];
          ++l.end[static_cast<size_t>(i)];
        }
      }
      const int32_t ldx = m + 1;
      const std::vector<double> solution = randomBlock(m, n, ldx, rng);
      std::vector<double> x(solution.size(), 0.0);
      for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < m; ++i) {
          // Builds the right-hand side as L times a known solution, which the solve must then give
          // back.
          double s = 0.0;
          for (int32_t c = 0; c <= i; ++c) s += l.get(i, c) * solution[static_cast<size_t>(c + j * ldx)];
          x[static_cast<size_t>(i + j * ldx)] = s;
        }
      }
      EXPECT_EQ(csrLowerSolve(n, l.ref(), x.data(), ldx), 0);
      // Also covers the spare last row of each column, which is 0 on both sides and must stay so.
      for (size_t e = 0; e < x.size(); ++e) EXPECT_NEAR(x[e], solution[e], 1e-12);
    }
  }
}

TEST(CsrLowerSolve, AMissingDiagonalNamesItsRowAndTheOthersStillSolve) {
  std::mt19937 rng(6);
  for (const int32_t n : {1, 5}) {
    SCOPED_TRACE(n);
    Sparse l(0, 3, rng);
    l.rows = 3;
    l.dense.assign(9, 0.0);
    l.begin = {0, 1, 2};
    l.add(0, 0, 2.0);
    l.add(1, 0, 1.0);  // row 1 has no diagonal entry
    l.add(2, 0, 1.0);
    l.add(2, 2, 4.0);
    l.end = {1, 2, 4};
    std::vector<double> x;
    for (int32_t j = 0; j < n; ++j) x.insert(x.end(), {2.0, 5.0, 9.0});
    // The returned row number counts from 1, so 2 names row 1 and 0 is left to mean success.
    EXPECT_EQ(csrLowerSolve(n, l.ref(), x.data(), 3), 2);
    for (int32_t j = 0; j < n; ++j) {
      // Row 0 gives 2 / 2 = 1 and row 2 gives (9 - 1) / 4 = 2. Row 2 has no entry in column 1, so
      // the non-finite value of row 1 does not reach it.
      EXPECT_EQ(x[static_cast<size_t>(3 * j)], 1.0);
      EXPECT_FALSE(std::isfinite(x[static_cast<size_t>(3 * j + 1)]));
      EXPECT_EQ(x[static_cast<size_t>(3 * j + 2)], 2.0);
    }
  }
  // A zero diagonal counts the same, and the last such row is named.
  Sparse z(0, 2, rng);
  // Both rows have a stored diagonal of 0, and the result is 2 for the second row, not 1 for the
  // first.
  z.rows = 2;
  z.dense.assign(4, 0.0);
  z.begin = {0, 1};
  z.add(0, 0, 0.0);
  z.add(1, 1, 0.0);
  z.end = {1, 2};
  std::vector<double> x = {1.0, 1.0};
  EXPECT_EQ(csrLowerSolve(1, z.ref(), x.data(), 2), 2);
}

}  // namespace
}  // namespace tamrix
