/*
 * Checks the cross-product, column-sum and list-times-matrix routines against results built by
 * plain loops or worked by hand. A test makes column data, and where needed row lists and weights,
 * computes the expected numbers from the raw values, then calls the routine on views of the same
 * storage and compares within a tolerance. Design and referenceCross supply the reference for the
 * plain products; the shifted, residual, partialled and centred forms write out their own loops.
 * Outputs often start from marker values, so an element that was skipped, overwritten or scaled by
 * beta can be told apart. Since the views write into the test's own buffers, expected values that
 * depend on the starting contents are computed before the call.
 */
#include "matrix/products/cross_products.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "matrix/tests/column_data_fixture.h"
#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::ColumnData;
using testing::Dense;
using testing::IndexData;
using testing::Packed;
using testing::WeightData;

// The rows, weights and index lists of one product, as the tests' reference
// loops read them.
struct Design {
  // Null means product row r is data row r.
  const std::vector<int32_t>* idx = nullptr;
  // Null gives each row the weight 1, and p is then not applied.
  const std::vector<double>* w = nullptr;
  // Null makes the weights positional: weight r belongs to product row r, even when idx sends that
  // row elsewhere in the data.
  const std::vector<int32_t>* idxW = nullptr;
  // Exponent put on each weight as it is read, so totals are sums of powered weights too.
  double p = 1.0;

  // Maps a position in the product to a row of the data.
  int32_t row(int32_t r) const { return idx != nullptr ? (*idx)[static_cast<size_t>(r)] : r; }
  // Looks the weight up by product position r, never by row(r). With w = {4, 9}, no idxW and p =
  // 0.5, weight(1) is 9^0.5 = 3.
  double weight(int32_t r) const {
    if (w == nullptr) return 1.0;
    return std::pow((*w)[static_cast<size_t>(idxW != nullptr ? (*idxW)[static_cast<size_t>(r)] : r)], p);
  }
};

// sum over rows start..end-1 of w_r * x(row r) y(row r)'; y's rows through idxY.
Dense referenceCross(const ColumnData& x, const ColumnData& y, const Design& d,
                     const std::vector<int32_t>* idxY, int32_t start, int32_t end) {
  Dense c(x.cols, y.cols);
  for (int32_t r = start; r < end; ++r) {
    const int32_t rx = d.row(r);
    // The list in d applies to x alone. A caller that wants both sides listed has to hand over the
    // same list twice, as d.idx and as idxY.
    const int32_t ry = idxY != nullptr ? (*idxY)[static_cast<size_t>(r)] : r;
    for (int32_t j = 0; j < y.cols; ++j) {
      for (int32_t i = 0; i < x.cols; ++i) c.at(i, j) += d.weight(r) * x.get(rx, i) * y.get(ry, j);
    }
  }
  return c;
}

// Compares the elements on and below the diagonal only, i >= j, so expected may be a full square
// matrix whose upper half is ignored. It must have at least s.order rows and columns.
void expectLowerNear(const Packed& s, const Dense& expected, double tolerance) {
  for (int32_t j = 0; j < s.order; ++j) {
    for (int32_t i = j; i < s.order; ++i) {
      EXPECT_NEAR(s.at(i, j), expected.at(i, j), tolerance) << "(" << i << ", " << j << ")";
    }
  }
}

// One combination of options for the general and the symmetric product. rows counts the rows of
// the product, not of the data; weightList matters only together with weighted, and p only where
// there are weights.
struct ProductCase {
  const char* name;
  int32_t rows;
  int32_t kx;
  int32_t ky;
  bool indexed;
  bool weighted;
  bool weightList;
  double p;
  double beta;
};

TEST(CrossProducts, MatchDenseReferenceWithListsWeightsAndBeta) {
  const ProductCase cases[] = {
      {"ten rows, one column each", 10, 1, 1, false, false, false, 1.0, 0.0},
      {"listed rows, positional weights to the power 0.5", 300, 3, 2, true, true, false, 0.5, 0.0},
      {"listed rows and weights, squared", 300, 2, 4, true, true, true, 2.0, 1.0},
      {"several row blocks, beta 2", 5000, 4, 3, false, true, false, 1.0, 2.0},
  };
  const double alpha = 1.5;
  for (const ProductCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    // A listed case draws its rows from data twice as long, so ignoring the list would give other
    // sums. The row list has to hold at least pc.rows entries, because the reference loop reads
    // that many.
    const int32_t dataRows = pc.indexed ? 2 * pc.rows : pc.rows;
    ColumnData x(dataRows, pc.kx, 11);
    ColumnData y(dataRows, pc.ky, 12);
    IndexData idx(testing::scatteredRows(dataRows));
    std::vector<int32_t> weightRows;
    // Steps through the data by 7 and wraps: with 600 data rows, r = 85 gives 595 and r = 86 gives
    // 2. The order differs from plain counting, so positional and listed weights cannot be
    // confused.
    for (int32_t r = 0; r < pc.rows; ++r) weightRows.push_back((r * 7) % dataRows);
    IndexData idxW(weightRows);
    // Listed weights are addressed by values up to dataRows - 1 and need one entry per data row;
    // positional ones need one per product row.
    WeightData w(testing::randomWeights(pc.weightList ? dataRows : pc.rows, 13));
    Design d;
    d.idx = pc.indexed ? &idx.values : nullptr;
    d.w = pc.weighted ? &w.values : nullptr;
    d.idxW = pc.weightList ? &idxW.values : nullptr;
    d.p = pc.p;
    const IntVector* ix = pc.indexed ? &idx.view : nullptr;
    const DblVector* wv = pc.weighted ? &w.view : nullptr;
    const IntVector* iw = pc.weightList ? &idxW.view : nullptr;

    const Dense xy = referenceCross(x, y, d, d.idx, 0, pc.rows);
    Dense c(pc.kx, pc.ky, 1);
    for (int32_t j = 0; j < pc.ky; ++j) {
      // The start values differ between (i, j) and (j, i), for example 1.0 at (1, 0) and 0.75 at
      // (0, 1), so a transposed update would show.
      for (int32_t i = 0; i < pc.kx; ++i) c.at(i, j) = 0.25 * (i + 1) * (j + 2);
    }
    Dense expected = c;
    // expected is taken from c before the call, since the product overwrites c. With beta 2,
    // element (0, 0) starts at 0.5 and contributes 1.0.
    for (size_t e = 0; e < expected.data.size(); ++e) expected.data[e] = pc.beta * c.data[e];
    for (int32_t j = 0; j < pc.ky; ++j) {
      for (int32_t i = 0; i < pc.kx; ++i) expected.at(i, j) += alpha * xy.at(i, j);
    }
    DblMatrix cv = c.view();
    // The same row list goes to both sides, matching the reference, which got d.idx for x and
    // again for y.
    crossProductColumns(cv, x.list, ix, y.list, ix, wv, iw, pc.p, alpha, pc.beta);
    for (int32_t j = 0; j < pc.ky; ++j) {
      for (int32_t i = 0; i < pc.kx; ++i) {
        // Rounding grows with the number of terms, so the tolerance does too: 3e-7 for 300 rows,
        // 5e-6 for 5000.
        EXPECT_NEAR(c.at(i, j), expected.at(i, j), 1e-9 * pc.rows) << i << "," << j;
      }
    }

    const Dense xx = referenceCross(x, x, d, d.idx, 0, pc.rows);
    Packed s(pc.kx);
    for (double& e : s.data) e = 0.5;
    Dense expectedS(pc.kx, pc.kx);
    for (int32_t j = 0; j < pc.kx; ++j) {
      for (int32_t i = 0; i < pc.kx; ++i) expectedS.at(i, j) = alpha * xx.at(i, j) + pc.beta * 0.5;
    }
    // A marker that the call has to replace. The total it reports is the sum of the powered
    // weights, without alpha or beta.
    double total = -1.0;
    SymmMatrix sv = s.view();
    crossProductSymmColumns(sv, x.list, ix, wv, iw, pc.p, 0, alpha, pc.beta, &total);
    expectLowerNear(s, expectedS, 1e-9 * pc.rows);
    double expectedTotal = 0.0;
    for (int32_t r = 0; r < pc.rows; ++r) expectedTotal += d.weight(r);
    EXPECT_NEAR(total, expectedTotal, 1e-9 * pc.rows);
  }
}

TEST(CrossProducts, RangeCountsItsRowsAndPositionalWeightsFollowTheList) {
  ColumnData x(400, 2, 21);
  Packed s(2);
  SymmMatrix sv = s.view();
  double total = 0.0;
  // The end is exclusive, so rows 200 to 299 take part. Without weights the total is the row
  // count, and 100 ones add up exactly, which allows the equality check below.
  const RowRange range{200, 300};
  crossProductSymmColumns(sv, x.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, &total, &range);
  EXPECT_EQ(total, 100.0);
  const Dense part = referenceCross(x, x, Design{}, nullptr, 200, 300);
  expectLowerNear(s, part, 1e-10);

  // Weight k goes with row idx[k]: 4^0.5*4*4 + 9^0.5*2*2.
  std::vector<double> column = {1.0, 2.0, 3.0, 4.0};
  ColumnList one;
  one.initFromVector(DblVector::overData(column.data(), 4));
  // The two weights fit only a positional reading: looked up by row number, row 3 would lie beyond
  // the end of w.
  IndexData idx({3, 1});
  WeightData w({4.0, 9.0});
  Packed t(1);
  SymmMatrix tv = t.view();
  crossProductSymmColumns(tv, one, &idx.view, &w.view, nullptr, 0.5, 0, 1.0, 0.0, &total);
  EXPECT_DOUBLE_EQ(t.at(0, 0), 44.0);
  // The total is 4^0.5 + 9^0.5 = 2 + 3.
  EXPECT_DOUBLE_EQ(total, 5.0);
}

TEST(CrossProducts, SkippedAndOuterElementsOfALargerResultStayUntouched) {
  ColumnData x(50, 3, 22);
  Packed s(5);
  // With beta 0 an element that is wrongly touched would lose this marker.
  for (double& e : s.data) e = -9.0;
  SymmMatrix sv = s.view();
  crossProductSymmColumns(sv, x.list, nullptr, nullptr, nullptr, 1.0, 1, 1.0, 0.0, nullptr);
  const Dense xx = referenceCross(x, x, Design{}, nullptr, 0, 50);
  for (int32_t j = 0; j < 5; ++j) {
    for (int32_t i = j; i < 5; ++i) {
      // Three columns with one skipped fill result columns 0 and 1 down to row 2. That is 5 of the
      // 15 lower elements; (2, 2) belongs to the skipped column and keeps its marker, like rows
      // and columns 3 and 4.
      const bool computed = j < 2 && i < 3;
      EXPECT_NEAR(s.at(i, j), computed ? xx.at(i, j) : -9.0, 1e-10) << i << "," << j;
    }
  }
}

// X'X of columns laid out every way a column list can hold them, against a
// plain triple loop: one matrix (the columns evenly spaced), the same
// columns in reverse order, columns spaced unevenly, and one column; on the
// calling thread (a row range) and as the entry point splits it; with alpha,
// beta and skipped columns.
TEST(CrossProducts, SymmetricProductMatchesATripleLoopOnEveryColumnLayout) {
  constexpr int32_t kRows = 1500;
  for (const int32_t k : {1, 7, 40}) {
    ColumnData x(kRows, k, 85 + static_cast<uint32_t>(k));
    // The same values with a gap after every column but the last.
    std::vector<double> gapped;
    ColumnList uneven(kRows, k);
    // Offsets are kept instead of pointers because gapped still grows, and a reallocation would
    // leave earlier pointers dangling.
    std::vector<size_t> starts;
    for (int32_t j = 0; j < k; ++j) {
      starts.push_back(gapped.size());
      for (int32_t i = 0; i < kRows; ++i) gapped.push_back(x.get(i, j));
      // The gap after column j is 3j + 1 entries, so columns start at 0, 1501, 3005, 4512 and no
      // single stride describes them. NA in the gaps keeps a stray read from passing as data.
      gapped.resize(gapped.size() + static_cast<size_t>(3 * j + 1), NA);
    }
    // Only now is gapped at its final size, so addresses into it stay valid for the calls below.
    for (int32_t j = 0; j < k; ++j) uneven.columns[j] = gapped.data() + starts[static_cast<size_t>(j)];
    ColumnList reversed(kRows, k);
    // Points at x's own columns from last to first, so x has to outlive this list and the
    // addresses run downwards.
    for (int32_t j = 0; j < k; ++j) reversed.columns[j] = x.list.columns[k - 1 - j];

    struct Layout {
      const char* name;
      const ColumnList* list;
      bool reverse;
    };
    for (const Layout& layout : {Layout{"matrix", &x.list, false}, Layout{"uneven", &uneven, false},
                                 Layout{"reversed", &reversed, true}}) {
      for (const bool oneThread : {true, false}) {
        // The skip counts are 0 and 0 for one column, 0 and 2 for seven, 0 and 13 for forty.
        for (const int32_t skip : {0, k / 3}) {
          SCOPED_TRACE(::testing::Message()
                       << layout.name << " k " << k << " one thread " << oneThread << " skip " << skip);
          const RowRange part{100, kRows - 7};
          // The reference sums exactly the rows the call sees: 100 to 1492 when a range is passed,
          // otherwise all 1500.
          const RowRange rows = oneThread ? part : RowRange{0, kRows};
          // One order larger than the column count, so the last row must come back unchanged.
          Packed s(k + 1);
          for (double& e : s.data) e = 0.25;
          SymmMatrix sv = s.view();
          crossProductSymmColumns(sv, *layout.list, nullptr, nullptr, nullptr, 1.0, skip, 2.0, 0.5, nullptr,
                                  oneThread ? &part : nullptr);
          for (int32_t j = 0; j <= k; ++j) {
            for (int32_t i = j; i <= k; ++i) {
              double expected = 0.25;
              // For k = 7 and skip 2, columns 0 to 4 are computed down to row 6. Elsewhere the
              // starting 0.25 stands, without beta; inside, beta turns it into 0.125.
              if (j < k - skip && i < k) {
                double sum = 0.0;
                // Position i of the reversed list is x's column k - 1 - i, so for k = 7 position 0
                // reads column 6.
                const int32_t ci = layout.reverse ? k - 1 - i : i;
                const int32_t cj = layout.reverse ? k - 1 - j : j;
                for (int32_t r = rows.start; r < rows.end; ++r) sum += x.get(r, ci) * x.get(r, cj);
                expected = 2.0 * sum + 0.5 * 0.25;
              }
              // The tolerance is relative for large sums and never below 1e-11. ASSERT ends the
              // test at the first mismatch, where order 41 could otherwise report up to 861.
              ASSERT_NEAR(s.at(i, j), expected, 1e-11 * std::max(1.0, std::fabs(expected)))
                  << "(" << i << ", " << j << ")";
            }
          }
        }
      }
    }
  }
}

TEST(CrossProducts, NoRowsStillAppliesBeta) {
  ColumnData x(10, 2, 23);
  Packed s(2);
  // With beta 0 the old contents must not reach the result: NA has to become exactly 0, even
  // though no row contributes anything.
  for (double& e : s.data) e = NA;
  SymmMatrix sv = s.view();
  // Start equal to end is a valid, empty range; its total weight is 0.
  const RowRange empty{4, 4};
  double total = -1.0;
  crossProductSymmColumns(sv, x.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, &total, &empty);
  for (double e : s.data) EXPECT_EQ(e, 0.0);
  EXPECT_EQ(total, 0.0);
}

TEST(CrossProducts, ShiftedProductAndShiftedSums) {
  ColumnData x(700, 3, 31);
  WeightData w(testing::randomWeights(700, 32));
  std::vector<double> m = {0.5, 1.5, -2.0};
  const DblVector shift = DblVector::overData(m.data(), 3);
  Packed s(3);
  SymmMatrix sv = s.view();
  // The 99s show that the sums are assigned and not added to what the vector held.
  std::vector<double> sums(3, 99.0);
  DblVector sumsView = DblVector::overData(sums.data(), 3);
  double total = 0.0;
  crossProductShiftedSymm(sv, x.list, nullptr, shift, &w.view, nullptr, 1.0, 1.0, 0.0, &total, &sumsView);
  Dense expected(3, 3);
  std::vector<double> expectedSums(3, 0.0);
  double expectedTotal = 0.0;
  for (int32_t r = 0; r < 700; ++r) {
    const double wr = w.values[static_cast<size_t>(r)];
    expectedTotal += wr;
    for (int32_t j = 0; j < 3; ++j) {
      // The shift is subtracted before weighting, in the sums as in the product: sum of w_r (x_r -
      // m), not a difference of rounded totals.
      expectedSums[static_cast<size_t>(j)] += wr * (x.get(r, j) - m[static_cast<size_t>(j)]);
      for (int32_t i = 0; i < 3; ++i) {
        expected.at(i, j) +=
            wr * (x.get(r, i) - m[static_cast<size_t>(i)]) * (x.get(r, j) - m[static_cast<size_t>(j)]);
      }
    }
  }
  expectLowerNear(s, expected, 1e-9);
  for (int32_t j = 0; j < 3; ++j)
    EXPECT_NEAR(sums[static_cast<size_t>(j)], expectedSums[static_cast<size_t>(j)], 1e-9);
  EXPECT_NEAR(total, expectedTotal, 1e-9);
}

// U = X*B - Y (or X*B): S = alpha*U'WU + beta*S and G = X'WU.
TEST(CrossProducts, ResidualProductAndGradientWithAndWithoutWeights) {
  ColumnData x(600, 3, 41);
  ColumnData y(600, 2, 42);
  WeightData w(testing::randomWeights(600, 43));
  Dense b(3, 2);
  b.at(0, 0) = 0.5;
  b.at(1, 0) = -1.0;
  b.at(2, 0) = 0.25;
  b.at(0, 1) = 1.5;
  b.at(1, 1) = 0.0;
  b.at(2, 1) = -0.75;
  for (const bool weighted : {false, true}) {
    for (const bool withY : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "weighted " << weighted << ", with Y " << withY);
      Dense u(600, 2);
      for (int32_t r = 0; r < 600; ++r) {
        for (int32_t j = 0; j < 2; ++j) {
          // The sign of Y matters for the gradient only. U'WU is the same for X*B - Y and Y - X*B,
          // while X'WU changes sign.
          double v = withY ? -y.get(r, j) : 0.0;
          for (int32_t i = 0; i < 3; ++i) v += x.get(r, i) * b.at(i, j);
          u.at(r, j) = v;
        }
      }
      Dense uu(2, 2);
      Dense xu(3, 2);
      for (int32_t r = 0; r < 600; ++r) {
        const double wr = weighted ? w.values[static_cast<size_t>(r)] : 1.0;
        for (int32_t j = 0; j < 2; ++j) {
          for (int32_t i = 0; i < 2; ++i) uu.at(i, j) += wr * u.at(r, i) * u.at(r, j);
          for (int32_t i = 0; i < 3; ++i) xu.at(i, j) += wr * x.get(r, i) * u.at(r, j);
        }
      }
      Packed s(2);
      // Starting from ones, beta 3 adds 3.0 to each element of the expected product.
      for (double& e : s.data) e = 1.0;
      SymmMatrix sv = s.view();
      Dense g(3, 2, 1);
      DblMatrix gv = g.view();
      residualCrossProduct(sv, x.list, nullptr, b.view(), withY ? &y.list : nullptr, nullptr,
                           weighted ? &w.view : nullptr, nullptr, 1.0, 2.0, 3.0, nullptr, &gv);
      Dense expected(2, 2);
      for (int32_t j = 0; j < 2; ++j) {
        for (int32_t i = 0; i < 2; ++i) expected.at(i, j) = 2.0 * uu.at(i, j) + 3.0;
      }
      expectLowerNear(s, expected, 1e-9);
      for (int32_t j = 0; j < 2; ++j) {
        // The gradient is compared with the plain X'WU, so alpha 2 and beta 3 act on S alone.
        for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(g.at(i, j), xu.at(i, j), 1e-9);
      }
    }
  }
}

TEST(CrossProducts, PartialledProductIsTheResidualMakersProduct) {
  ColumnData x(120, 2, 51);
  ColumnData z(120, 3, 52);
  WeightData w(testing::randomWeights(120, 53));
  Design d;
  d.w = &w.values;
  const Dense zz = referenceCross(z, z, d, nullptr, 0, 120);
  const Dense zx = referenceCross(z, x, d, nullptr, 0, 120);
  // Weighted least squares through the normal equations: the coefficients C solve (Z'WZ) C = Z'WX,
  // and X - Z*C below are the residuals whose weighted product is expected.
  const Dense coefficients = solveDense(zz, zx);
  Dense expected(2, 2);
  for (int32_t r = 0; r < 120; ++r) {
    double e[2];
    for (int32_t j = 0; j < 2; ++j) {
      e[j] = x.get(r, j);
      for (int32_t i = 0; i < 3; ++i) e[j] -= z.get(r, i) * coefficients.at(i, j);
    }
    for (int32_t j = 0; j < 2; ++j) {
      for (int32_t i = 0; i < 2; ++i) expected.at(i, j) += w.values[static_cast<size_t>(r)] * e[i] * e[j];
    }
  }
  Packed s(2);
  SymmMatrix sv = s.view();
  Dense b(3, 2);
  DblMatrix bv = b.view();
  SymmMatrix factor;
  double total = 0.0;
  // Besides the product, the call hands back the total weight, the coefficients and the factor of
  // Z'WZ. The checks on them make sense only if it succeeded, hence ASSERT.
  ASSERT_TRUE(partialledCrossProduct(sv, x.list, nullptr, z.list, nullptr, &w.view, nullptr, 1.0, 1.0, 0.0,
                                     &total, &bv, &factor));
  expectLowerNear(s, expected, 1e-9);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(b.at(i, j), coefficients.at(i, j), 1e-11);
  }
  double weightSum = 0.0;
  for (double v : w.values) weightSum += v;
  EXPECT_NEAR(total, weightSum, 1e-10);
  // The factor reproduces Z'WZ.
  ASSERT_EQ(factor.order, 3);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) {
      double lLt = 0.0;
      // The factor is lower triangular, so terms with k > j vanish. Stopping at k = j also keeps
      // both addresses in the lower triangle, because i >= j.
      for (int32_t k = 0; k <= j; ++k) lLt += *factor.elementAddress(i, k) * *factor.elementAddress(j, k);
      EXPECT_NEAR(lLt, zz.at(i, j), 1e-9);
    }
  }
}

TEST(CrossProducts, PartialledProductWithoutZOrWithCollinearZ) {
  ColumnData x(60, 2, 61);
  // A list without columns leaves nothing to partial out, and the result is the plain X'X.
  ColumnList none;
  Packed s(2);
  SymmMatrix sv = s.view();
  ASSERT_TRUE(partialledCrossProduct(sv, x.list, nullptr, none, nullptr, nullptr, nullptr, 1.0, 1.0, 0.0,
                                     nullptr, nullptr, nullptr));
  expectLowerNear(s, referenceCross(x, x, Design{}, nullptr, 0, 60), 1e-10);

  // Z's third column is the sum of the first two.
  ColumnData z(60, 3, 62);
  for (int32_t r = 0; r < 60; ++r) z.at(r, 2) = z.get(r, 0) + z.get(r, 1);
  // The sevens check that a failed call leaves S alone: beta 0 must not have cleared it before the
  // collinearity of Z was found.
  for (double& e : s.data) e = 7.0;
  EXPECT_FALSE(partialledCrossProduct(sv, x.list, nullptr, z.list, nullptr, nullptr, nullptr, 1.0, 1.0, 0.0,
                                      nullptr, nullptr, nullptr));
  for (double e : s.data) EXPECT_EQ(e, 7.0);
}

TEST(CrossProducts, CentredProductAndMomentMatrices) {
  // Values far from 0 with a small spread: the refined means keep the
  // centred sums accurate.
  ColumnData x(200, 2, 71);
  // Squares near 1e12 over 200 rows sum to about 2e14 for weights around 1, where neighbouring
  // doubles are 0.03 apart. Subtracting T*mean^2 from such a raw sum could not meet the 1e-6
  // tolerance below.
  for (double& v : x.values) v += 1e6;
  WeightData w(testing::randomWeights(200, 72));
  double total = 0.0;
  std::vector<double> mean(2);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t r = 0; r < 200; ++r)
      mean[static_cast<size_t>(j)] += w.values[static_cast<size_t>(r)] * x.get(r, j);
  }
  for (double v : w.values) total += v;
  // The loops above left weighted sums in mean, so the division has to wait until total is
  // complete.
  for (double& m : mean) m /= total;
  Dense centred(2, 2);
  for (int32_t r = 0; r < 200; ++r) {
    for (int32_t j = 0; j < 2; ++j) {
      for (int32_t i = 0; i < 2; ++i) {
        centred.at(i, j) += w.values[static_cast<size_t>(r)] * (x.get(r, i) - mean[static_cast<size_t>(i)]) *
                            (x.get(r, j) - mean[static_cast<size_t>(j)]);
      }
    }
  }
  Packed s(2);
  SymmMatrix sv = s.view();
  std::vector<double> means(2);
  DblVector meansView = DblVector::overData(means.data(), 2);
  double reported = 0.0;
  centredCrossProduct(sv, x.list, nullptr, &w.view, nullptr, 1.0, 2.0, 0.0, &reported, &meansView);
  // alpha 2 doubles the product, while the means and the total weight are reported unscaled.
  Dense twice = centred;
  for (double& e : twice.data) e *= 2.0;
  expectLowerNear(s, twice, 1e-6);
  EXPECT_NEAR(means[0], mean[0], 1e-9);
  EXPECT_NEAR(means[1], mean[1], 1e-9);
  EXPECT_NEAR(reported, total, 1e-10);

  // The moment matrices divide by T - 1 (centred) or T (uncentred), or
  // report T and keep the sums.
  crossProductMomentMatrix(sv, x.list, nullptr, &w.view, nullptr, 1.0, 0, nullptr, &meansView);
  Dense covariance = centred;
  // With no place given to report T, the matrix itself is divided, here by T - 1 since it is
  // centred.
  for (double& e : covariance.data) e /= total - 1.0;
  expectLowerNear(s, covariance, 1e-8);
  crossProductMomentMatrix(sv, x.list, nullptr, &w.view, nullptr, 1.0, 1, &reported, &meansView);
  Design d;
  d.w = &w.values;
  // The uncentred sums are of the order of 1e14, so 1e3 is still a tight relative bound.
  expectLowerNear(s, referenceCross(x, x, d, nullptr, 0, 200), 1e3);
  // The buffer held the weighted means, near 1e6, from the centred calls; the uncentred call must
  // replace them with 0.
  EXPECT_EQ(means[0], 0.0);
}

TEST(CrossProducts, MomentMatrixDivisorEdgeCases) {
  std::vector<double> column = {3.0, 5.0};
  ColumnList list;
  list.initFromVector(DblVector::overData(column.data(), 2));
  Packed s(1);
  SymmMatrix sv = s.view();
  // Two rows: the sample variance with divisor 1.
  crossProductMomentMatrix(sv, list, nullptr, nullptr, nullptr, 1.0, 0, nullptr, nullptr);
  // The mean is 4, so the squares add up to 1 + 1 = 2, divided by 2 - 1.
  EXPECT_DOUBLE_EQ(s.at(0, 0), 2.0);
  // One row: divisor 0, NA.
  list.row = 1;
  crossProductMomentMatrix(sv, list, nullptr, nullptr, nullptr, 1.0, 0, nullptr, nullptr);
  EXPECT_TRUE(isNA(s.at(0, 0)));
  // A negative total weight: NA.
  WeightData w({-3.0});
  // The list still has one row, so one weight is enough. The uncentred divisor is T = -3 itself.
  crossProductMomentMatrix(sv, list, nullptr, &w.view, nullptr, 1.0, 1, nullptr, nullptr);
  EXPECT_TRUE(isNA(s.at(0, 0)));
}

TEST(CrossProducts, ColumnSumsAndMeansOnEveryWeightPath) {
  ColumnData x(2500, 2, 81);
  IndexData idx(testing::scatteredRows(2500));
  const int32_t rows = static_cast<int32_t>(idx.values.size());
  WeightData w(testing::randomWeights(2500, 82));
  std::vector<int32_t> weightRows;
  // The modulus keeps each entry a valid position in the 2500 weights, and the step of 11
  // separates this order from that of the row list.
  for (int32_t r = 0; r < rows; ++r) weightRows.push_back((r * 11) % 2500);
  IndexData idxW(weightRows);
  // Selects how the weights are read; the row list is used throughout.
  struct SumCase {
    const char* name;
    bool weighted;
    bool weightList;
    double p;
  };
  const SumCase cases[] = {{"no weights", false, false, 1.0},
                           {"weights directly", true, false, 1.0},
                           {"weight list, power 2 in blocks", true, true, 2.0},
                           {"power 0.5 in blocks", true, false, 0.5}};
  for (const SumCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    Design d;
    d.idx = &idx.values;
    d.w = sc.weighted ? &w.values : nullptr;
    d.idxW = sc.weightList ? &idxW.values : nullptr;
    d.p = sc.p;
    std::vector<double> expected(2, 0.0);
    double expectedTotal = 0.0;
    for (int32_t r = 0; r < rows; ++r) {
      expectedTotal += d.weight(r);
      for (int32_t j = 0; j < 2; ++j) expected[static_cast<size_t>(j)] += d.weight(r) * x.get(d.row(r), j);
    }
    std::vector<double> sums(2);
    DblVector sumsView = DblVector::overData(sums.data(), 2);
    double total = 0.0;
    columnSums(sumsView, x.list, &idx.view, sc.weighted ? &w.view : nullptr,
               sc.weightList ? &idxW.view : nullptr, sc.p, &total);
    // Without weights the total is the length of the row list, not the 2500 rows of data.
    EXPECT_NEAR(total, expectedTotal, 1e-9);
    for (int32_t j = 0; j < 2; ++j)
      EXPECT_NEAR(sums[static_cast<size_t>(j)], expected[static_cast<size_t>(j)], 1e-8);
    // Writes the means into the buffer that held the sums, so the sums have to be checked first.
    columnMeans(sumsView, x.list, &idx.view, sc.weighted ? &w.view : nullptr,
                sc.weightList ? &idxW.view : nullptr, sc.p);
    for (int32_t j = 0; j < 2; ++j) {
      EXPECT_NEAR(sums[static_cast<size_t>(j)], expected[static_cast<size_t>(j)] / expectedTotal, 1e-12);
    }
  }
}

TEST(CrossProducts, ColumnListTimesMatrixIntoListedRows) {
  ColumnData x(3000, 3, 91);
  IndexData idx(testing::scatteredRows(3000));
  const int32_t rows = static_cast<int32_t>(idx.values.size());
  Dense b(3, 2);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 3; ++i) b.at(i, j) = 0.5 * i - j;
  }
  std::vector<double> m = {1.0, -2.0, 0.5};
  const DblVector shift = DblVector::overData(m.data(), 3);
  for (const bool shifted : {false, true}) {
    for (const double beta : {0.0, -1.0}) {
      SCOPED_TRACE(::testing::Message() << "shifted " << shifted << ", beta " << beta);
      ColumnData y(rows, 2, 92);
      // The same seed gives the same values as y, which keeps the contents from before the call
      // for the beta term.
      ColumnData before(rows, 2, 92);
      std::vector<int32_t> targets;
      // Product row r lands in row rows - 1 - r of y, so row 0 goes to the last one. No target
      // repeats, so beta scales each row of y once.
      for (int32_t r = 0; r < rows; ++r) targets.push_back(rows - 1 - r);
      IndexData idxY(targets);
      if (shifted) {
        // The shift comes off x before the multiplication, giving 2 * (x - m)*B + beta * y.
        multiplyShiftedColumnListByMatrix(y.list, &idxY.view, x.list, &idx.view, shift, b.view(), 2.0, beta);
      } else {
        multiplyColumnListByMatrix(y.list, &idxY.view, x.list, &idx.view, b.view(), 2.0, beta);
      }
      // Checks every 97th row, a sample spread over the whole length.
      for (int32_t r = 0; r < rows; r += 97) {
        for (int32_t j = 0; j < 2; ++j) {
          double v = 0.0;
          for (int32_t i = 0; i < 3; ++i) {
            v +=
                (x.get(idx.values[static_cast<size_t>(r)], i) - (shifted ? m[static_cast<size_t>(i)] : 0.0)) *
                b.at(i, j);
          }
          const int32_t target = rows - 1 - r;
          EXPECT_NEAR(y.get(target, j), 2.0 * v + beta * before.get(target, j), 1e-12);
        }
      }
    }
  }
}

TEST(CrossProducts, ConcatenatedListAndCrossProductMatrix) {
  ColumnData a(40, 2, 101);
  ColumnData b(40, 1, 102);
  ColumnList joined;
  joined.initConcat(a.list, b.list);
  ASSERT_EQ(joined.count, 3);
  EXPECT_EQ(joined.row, 40);
  // The joined list points at the columns of a and b without copying them, so both must outlive
  // it. Only its array of pointers is its own.
  EXPECT_EQ(joined.columns[0], a.list.columns[0]);
  EXPECT_EQ(joined.columns[2], b.list.columns[0]);
  EXPECT_NE(joined.columns, a.list.columns);

  SymmMatrix s;
  s.initCrossProduct(joined, nullptr, nullptr, nullptr, 1.0, 0);
  ASSERT_EQ(s.order, 3);
  // Checks the first column of the product, which pairs a's first column with each joined column,
  // including the one from b.
  for (int32_t i = 0; i < 3; ++i) {
    double expected = 0.0;
    for (int32_t r = 0; r < 40; ++r) expected += joined.columns[i][r] * joined.columns[0][r];
    EXPECT_NEAR(*s.elementAddress(i, 0), expected, 1e-10);
  }
}

}  // namespace
}  // namespace tamrix
