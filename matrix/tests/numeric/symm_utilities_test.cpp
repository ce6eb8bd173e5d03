#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "matrix/tests/kernel_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::DenseFixture;
using testing::expectOrder;
using testing::labelled;
using testing::PackedFixture;
using testing::smallSizes;

std::vector<double> randomValues(int32_t n, std::mt19937& rng) {
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  std::vector<double> v(static_cast<size_t>(n));
  for (double& e : v) e = value(rng);
  return v;
}

TEST(SymmRowsAndColumns, ReadWriteAndUpdateMatchTheFullMatrix) {
  std::mt19937 rng(1);
  for (const int32_t n : smallSizes()) {
    for (int32_t k = 0; k < n; ++k) {
      SCOPED_TRACE(::testing::Message() << "order " << n << " row " << k);
      PackedFixture s(n, rng);
      const PackedFixture original = s;
      std::vector<double> storage(static_cast<size_t>(2 * n), -5.0);
      DblVector y = DblVector::overData(storage.data(), n, 2);
      s.view().copyRowColTo(k, y);
      for (int32_t j = 0; j < n; ++j) EXPECT_EQ(y[j], s.get(k, j));

      std::vector<double> v = randomValues(n, rng);
      DblVector vv = DblVector::overData(v.data(), n);
      s.view().addScaledVectorToRowCol(k, vv, 0.5);
      for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
          // S + x(e_k v' + v e_k').
          const double update =
              0.5 * ((i == k ? v[static_cast<size_t>(j)] : 0.0) + (j == k ? v[static_cast<size_t>(i)] : 0.0));
          EXPECT_NEAR(s.get(i, j), original.get(i, j) + update, 1e-14);
        }
      }
      s.view().setRowColFrom(k, vv);
      for (int32_t j = 0; j < n; ++j) EXPECT_EQ(s.get(k, j), v[static_cast<size_t>(j)]);
      s.view().fillRowCol(k, 3.0);
      for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
          if (i == k || j == k) {
            EXPECT_EQ(s.get(i, j), 3.0);
          }
        }
      }
    }
  }
  PackedFixture zero(4);
  std::vector<double> ek = {0.0, 0.0, 1.0, 0.0};
  zero.view().addScaledVectorToRowCol(2, DblVector::overData(ek.data(), 4), 1.0);
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t j = 0; j <= i; ++j) EXPECT_EQ(zero.get(i, j), i == 2 && j == 2 ? 2.0 : 0.0);
  }
}

TEST(SymmRowsAndColumns, RowSumsAndElementSumsCoverTheFullMatrix) {
  std::mt19937 rng(2);
  for (const int32_t n : smallSizes()) {
    PackedFixture s(n, rng);
    std::vector<double> y(static_cast<size_t>(n), NA);
    DblVector yv = DblVector::overData(y.data(), n);
    s.view().rowSums(yv);
    double total = 0.0;
    double packedTotal = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      double row = 0.0;
      for (int32_t j = 0; j < n; ++j) row += s.get(i, j);
      EXPECT_NEAR(y[static_cast<size_t>(i)], row, 1e-13);
      total += row;
      for (int32_t j = 0; j <= i; ++j) packedTotal += s.get(i, j);
    }
    EXPECT_NEAR(s.view().sumOfElements(), total, 1e-12);
    EXPECT_NEAR(s.view().sumOfPackedElements(), packedTotal, 1e-12);
  }
}

TEST(SymmDiagonals, OperationsWalkTheChosenDiagonal) {
  std::mt19937 rng(3);
  PackedFixture four(4, rng);
  std::vector<double> sub(3, 0.0);
  DblVector subv = DblVector::overData(sub.data(), 3);
  four.view().copySubdiagonal(-1, subv);
  EXPECT_EQ(sub, (std::vector<double>{four.get(1, 0), four.get(2, 1), four.get(3, 2)}));

  for (const int32_t n : smallSizes()) {
    for (int32_t d = 0; d > -n; --d) {
      SCOPED_TRACE(::testing::Message() << "order " << n << " diagonal " << d);
      const int32_t len = n + d;
      auto onDiagonal = [d](int32_t i, int32_t j) { return i - j == -d; };
      PackedFixture s(n, rng);
      const PackedFixture original = s;
      std::vector<double> v = randomValues(len, rng);
      const DblVector vv = DblVector::overData(v.data(), len);
      SymmMatrix view = s.view();
      view.addScaledVectorToDiagonal(d, vv, 2.0);
      view.addScalarToDiagonal(d, 1.0);
      view.scaleDiagonal(d, -3.0);
      for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
          const double expected = onDiagonal(i, j)
                                      ? -3.0 * (original.get(i, j) + 2.0 * v[static_cast<size_t>(j)] + 1.0)
                                      : original.get(i, j);
          EXPECT_NEAR(s.get(i, j), expected, 1e-13);
        }
      }
      view.setDiagonalFrom(d, vv);
      std::vector<double> back(static_cast<size_t>(len), 0.0);
      DblVector bv = DblVector::overData(back.data(), len);
      view.copySubdiagonal(d, bv);
      EXPECT_EQ(back, v);
      view.fillDiagonal(d, 9.0);
      for (int32_t j = 0; j < len; ++j) EXPECT_EQ(s.get(j - d, j), 9.0);
      const DblVector fresh = view.subdiagonal(-d);
      ASSERT_EQ(fresh.length, len);
      for (int32_t j = 0; j < len; ++j) EXPECT_EQ(fresh[j], 9.0);
    }
  }
}

TEST(SymmDiagonals, ScalingByZeroClearsNAAndByOneLeavesIt) {
  PackedFixture s(2);
  s.at(0, 0) = NA;
  s.at(1, 1) = 4.0;
  s.view().scaleDiagonal(0, 1.0);
  EXPECT_TRUE(isNA(s.get(0, 0)));
  s.view().scaleDiagonal(0, 0.0);
  EXPECT_EQ(s.get(0, 0), 0.0);
  EXPECT_EQ(s.get(1, 1), 0.0);

  PackedFixture three(3);
  EXPECT_EQ(three.view().subdiagonal(3).length, 0);
  EXPECT_EQ(three.view().subdiagonal(4).length, 0);
  EXPECT_EQ(three.view().subdiagonal(-1).length, 0);
}

TEST(SymmReductions, TraceOfProductNAAndSmallestDiagonal) {
  std::mt19937 rng(4);
  for (const int32_t n : smallSizes()) {
    PackedFixture a(n, rng);
    PackedFixture b(n, rng);
    double trace = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t k = 0; k < n; ++k) trace += a.get(i, k) * b.get(k, i);
    }
    EXPECT_NEAR(SymmMatrix::traceOfProduct(a.view(), b.view()), trace, 1e-12);
    PackedFixture identity(n);
    double traceA = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      identity.at(i, i) = 1.0;
      traceA += a.get(i, i);
    }
    EXPECT_NEAR(SymmMatrix::traceOfProduct(a.view(), identity.view()), traceA, 1e-13);
  }
  PackedFixture s(3);
  EXPECT_FALSE(s.view().containsNA());
  s.at(2, 1) = -std::numeric_limits<double>::infinity();
  EXPECT_TRUE(s.view().containsNA());

  PackedFixture d(5);
  const double diagonal[] = {1.0, 4.0, -2.0, 3.0, -2.0};
  for (int32_t i = 0; i < 5; ++i) d.at(i, i) = diagonal[i];
  EXPECT_EQ(d.view().argMinDiagonalFrom(0), 2);
  EXPECT_EQ(d.view().argMinDiagonalFrom(3), 4);
  EXPECT_EQ(d.view().argMinDiagonalFrom(4), 4);
}

TEST(SymmReordering, ReversesRangesAndUndoesInterchanges) {
  PackedFixture s = labelled(6);
  s.view().reverseRange(4, 1);
  expectOrder(s, {0, 4, 3, 2, 1, 5});
  s.view().reverseRange(2, 2);
  expectOrder(s, {0, 4, 3, 2, 1, 5});

  PackedFixture t = labelled(3);
  std::vector<int32_t> p = {2, 2, 2};
  t.view().undoInterchanges(IntVector::overData(p.data(), 3));
  // Interchange 2 with 2, then 1 with 2, then 0 with 2.
  expectOrder(t, {1, 2, 0});
}

TEST(SymmReordering, PermuteAndItsInverseFollowTheDefinitionAndRestoreTheList) {
  std::mt19937 rng(5);
  for (const int32_t n : smallSizes()) {
    std::vector<int32_t> p(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) p[static_cast<size_t>(i)] = i;
    std::shuffle(p.begin(), p.end(), rng);
    const std::vector<int32_t> saved = p;
    IntVector pv = IntVector::overData(p.data(), n);
    PackedFixture s = labelled(n);
    s.view().permute(pv);
    EXPECT_EQ(p, saved);
    expectOrder(s, p);
    s.view().permuteInverse(pv);
    EXPECT_EQ(p, saved);
    std::vector<int32_t> identity(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) identity[static_cast<size_t>(i)] = i;
    expectOrder(s, identity);

    PackedFixture u = labelled(n);
    u.view().permuteInverse(pv);
    std::vector<int32_t> inverse(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) inverse[static_cast<size_t>(p[static_cast<size_t>(i)])] = i;
    expectOrder(u, inverse);
  }
}

TEST(SymmBlocks, LeadingTrianglesAndLowerRectanglesRoundTrip) {
  std::mt19937 rng(6);
  for (const int32_t n : smallSizes()) {
    for (int32_t m = 0; m <= n; ++m) {
      SCOPED_TRACE(::testing::Message() << "order " << n << " split " << m);
      PackedFixture s(n, rng);
      PackedFixture lead(m);
      SymmMatrix leadView = lead.view();
      s.view().copyLeadingTo(leadView);
      for (int32_t i = 0; i < m; ++i) {
        for (int32_t j = 0; j <= i; ++j) EXPECT_EQ(lead.get(i, j), s.get(i, j));
      }
      DenseFixture rect(n - m, m, rng, 1);
      DblMatrix rectView = rect.view();
      s.view().copyLowerRectangleTo(rectView);
      for (int32_t c = 0; c < m; ++c) {
        for (int32_t r = 0; r < n - m; ++r) EXPECT_EQ(rect.get(r, c), s.get(m + r, c));
      }
      EXPECT_TRUE(rect.guardsIntact());

      PackedFixture newLead(m, rng);
      DenseFixture newRect(n - m, m, rng, 2);
      const PackedFixture before = s;
      s.view().setLeadingFrom(newLead.view());
      s.view().setLowerRectangleFrom(newRect.view());
      for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
          const double expected = i < m   ? newLead.get(i, j)
                                  : j < m ? newRect.get(i - m, j)
                                          : before.get(i, j);
          EXPECT_EQ(s.get(i, j), expected);
        }
      }
    }
  }
}

TEST(SymmBlocks, BlocksAnywhereReadThroughSymmetry) {
  std::mt19937 rng(7);
  PackedFixture s(3, rng);
  DenseFixture m(2, 2, rng, 1);
  DblMatrix mv = m.view();
  s.view().copyBlockTo(0, 1, mv);
  EXPECT_EQ(m.get(0, 0), s.get(0, 1));
  EXPECT_EQ(m.get(1, 0), s.get(1, 1));
  EXPECT_EQ(m.get(0, 1), s.get(0, 2));
  EXPECT_EQ(m.get(1, 1), s.get(1, 2));

  PackedFixture big(7, rng);
  struct Place {
    int32_t r, c, rows, cols;
  };
  const Place places[] = {{3, 0, 4, 2}, {0, 3, 2, 4}, {2, 1, 3, 3}, {6, 6, 1, 1}, {0, 0, 0, 3}};
  for (const Place& p : places) {
    SCOPED_TRACE(::testing::Message() << p.r << "," << p.c);
    DenseFixture out(p.rows, p.cols, rng, 1);
    DblMatrix ov = out.view();
    big.view().copyBlockTo(p.r, p.c, ov);
    for (int32_t j = 0; j < p.cols; ++j) {
      for (int32_t i = 0; i < p.rows; ++i) EXPECT_EQ(out.get(i, j), big.get(p.r + i, p.c + j));
    }
    EXPECT_TRUE(out.guardsIntact());
  }

  // setBlock on or below the diagonal, with and without a factor.
  for (const double x : {1.0, -2.0}) {
    PackedFixture t(7, rng);
    const PackedFixture before = t;
    DenseFixture block(3, 2, rng, 1);
    t.view().setBlock(4, 2, block.view(), x);
    for (int32_t i = 0; i < 7; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        const bool inside = i >= 4 && i < 7 && j >= 2 && j < 4;
        EXPECT_EQ(t.get(i, j), inside ? x * block.get(i - 4, j - 2) : before.get(i, j));
      }
    }
  }
}

TEST(SymmBlocks, SymmetricBlocksIntoPackedAndDenseMatrices) {
  std::mt19937 rng(8);
  PackedFixture a(3, rng);
  for (const auto& [r, c] : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {2, 2}, {4, 0}}) {
    for (const double x : {1.0, 0.5}) {
      SCOPED_TRACE(::testing::Message() << r << "," << c << " x " << x);
      PackedFixture s(7, rng);
      const PackedFixture before = s;
      s.view().setSymmetricBlock(r, c, a.view(), x);
      for (int32_t i = 0; i < 7; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
          const bool inside = i >= r && i < r + 3 && j >= c && j < c + 3;
          EXPECT_EQ(s.get(i, j), inside ? x * a.get(i - r, j - c) : before.get(i, j));
        }
      }
      PackedFixture principal(3);
      SymmMatrix pv = principal.view();
      s.view().copyPrincipalBlockTo(r, c, pv);
      for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j <= i; ++j) EXPECT_EQ(principal.get(i, j), s.get(r + i, c + j));
      }

      DenseFixture m(7, 5, rng, 1);
      const DenseFixture original = m;
      DblMatrix mv = m.view();
      mv.setSymmetricBlock(r, c, a.view(), x);
      const bool square = r >= c + 2;
      for (int32_t j = 0; j < 5; ++j) {
        for (int32_t i = 0; i < 7; ++i) {
          const bool inBlock = i >= r && i < r + 3 && j >= c && j < c + 3;
          const bool lower = i - r >= j - c;
          const double expected = inBlock && (lower || square) ? x * a.get(i - r, j - c) : original.get(i, j);
          EXPECT_EQ(m.get(i, j), expected) << i << "," << j;
        }
      }
      m = original;
      mv = m.view();
      mv.addSymmetricBlock(r, c, a.view(), x);
      for (int32_t j = 0; j < 5; ++j) {
        for (int32_t i = 0; i < 7; ++i) {
          const bool inBlock = i >= r && i < r + 3 && j >= c && j < c + 3;
          const bool lower = i - r >= j - c;
          const double expected = inBlock && (lower || square) ? original.get(i, j) + x * a.get(i - r, j - c)
                                                               : original.get(i, j);
          EXPECT_NEAR(m.get(i, j), expected, 1e-14) << i << "," << j;
        }
      }
    }
  }
}

TEST(SymmBlocks, ExtractsSubmatricesInAnyIndexOrder) {
  std::mt19937 rng(9);
  PackedFixture s(6, rng);
  std::vector<int32_t> idx = {4, 1, 5, 1};
  PackedFixture out(4);
  SymmMatrix ov = out.view();
  SymmMatrix::extractSubmatrix(ov, s.view(), IntVector::overData(idx.data(), 4));
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t j = 0; j <= i; ++j)
      EXPECT_EQ(out.get(i, j), s.get(idx[static_cast<size_t>(i)], idx[static_cast<size_t>(j)]));
  }
}

TEST(SymmBlocks, AddsToPackedIntegerSubmatrices) {
  for (const std::vector<int32_t>& idx : {std::vector<int32_t>{1, 3, 4}, std::vector<int32_t>{2, 3, 4},
                                          std::vector<int32_t>{3}, std::vector<int32_t>{}}) {
    SCOPED_TRACE(idx.size());
    const int32_t n = 5;
    std::vector<int32_t> t(static_cast<size_t>(n * (n + 1) / 2), 1);
    IntVector tv = IntVector::overData(t.data(), static_cast<int32_t>(t.size()));
    std::vector<int32_t> list = idx;
    addToPackedIntSubmatrix(tv, n, IntVector::overData(list.data(), static_cast<int32_t>(list.size())), 7);
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = j; i < n; ++i) {
        const bool picked =
            std::count(idx.begin(), idx.end(), i) > 0 && std::count(idx.begin(), idx.end(), j) > 0;
        EXPECT_EQ(t[static_cast<size_t>(j * n + i - j * (j + 1) / 2)], picked ? 8 : 1) << i << "," << j;
      }
    }
  }
}

TEST(SymmBlocks, InPlaceMovesProduceThePartitionedLayout) {
  std::mt19937 rng(10);
  for (const int32_t n : smallSizes()) {
    for (int32_t a = 1; a < n; ++a) {
      SCOPED_TRACE(::testing::Message() << "order " << n << " split " << a);
      const PackedFixture original(n, rng);
      // Expected layout: leading triangle packed as order a, rectangle by
      // columns, trailing triangle where it was.
      std::vector<double> expected;
      for (int32_t j = 0; j < a; ++j) {
        for (int32_t i = j; i < a; ++i) expected.push_back(original.get(i, j));
      }
      for (int32_t j = 0; j < a; ++j) {
        for (int32_t i = a; i < n; ++i) expected.push_back(original.get(i, j));
      }
      for (int32_t j = a; j < n; ++j) {
        for (int32_t i = j; i < n; ++i) expected.push_back(original.get(i, j));
      }

      PackedFixture s = original;
      PackedFixture triangle(a);
      SymmMatrix tv = triangle.view();
      s.view().compactLeadingInPlace(tv);
      for (size_t e = 0; e < static_cast<size_t>(a * (a + 1) / 2); ++e)
        EXPECT_EQ(triangle.packed[e], expected[e]);
      for (size_t e = static_cast<size_t>(a * (a + 1) / 2); e < expected.size(); ++e)
        EXPECT_EQ(s.packed[e], expected[e]);

      PackedFixture t = original;
      DenseFixture rect(n - a, a, rng, 1);
      DblMatrix rv = rect.view();
      t.view().extractRectangleInPlace(rv);
      for (size_t e = 0; e < static_cast<size_t>(a * (a + 1) / 2); ++e) EXPECT_EQ(t.packed[e], expected[e]);
      for (int32_t c = 0; c < a; ++c) {
        for (int32_t r = 0; r < n - a; ++r) EXPECT_EQ(rect.get(r, c), original.get(a + r, c));
      }
    }
  }
}

// (A kron B)(p*nB + i, q*nB + j) = A(p, q)*B(i, j).
TEST(SymmStructuredProducts, KroneckerProductOfPackedMatrices) {
  std::mt19937 rng(11);
  for (const int32_t na : {1, 2, 3}) {
    for (const int32_t nb : {1, 2, 4}) {
      PackedFixture a(na, rng);
      PackedFixture b(nb, rng);
      PackedFixture out(na * nb);
      SymmMatrix ov = out.view();
      SymmMatrix::kroneckerProduct(ov, a.view(), b.view(), -1.5);
      for (int32_t i = 0; i < na * nb; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
          EXPECT_NEAR(out.get(i, j), -1.5 * a.get(i / nb, j / nb) * b.get(i % nb, j % nb), 1e-14);
        }
      }
    }
  }
  PackedFixture two(1);
  two.at(0, 0) = 2.0;
  PackedFixture b(3, rng);
  PackedFixture out(3);
  SymmMatrix ov = out.view();
  SymmMatrix::kroneckerProduct(ov, two.view(), b.view(), 1.0);
  for (size_t e = 0; e < b.packed.size(); ++e) EXPECT_EQ(out.packed[e], 2.0 * b.packed[e]);
}

TEST(SymmStructuredProducts, DoubledDiagonalProductsAndScaledRowSums) {
  std::mt19937 rng(12);
  for (const int32_t n : smallSizes()) {
    SCOPED_TRACE(n);
    PackedFixture s(n, rng);
    auto t = [&](int32_t i, int32_t j) { return i == j ? 2.0 * s.get(i, i) : s.get(i, j); };
    std::vector<double> x = randomValues(n, rng);
    std::vector<double> result(static_cast<size_t>(n), NA);
    DblVector rv = DblVector::overData(result.data(), n);
    SymmMatrix::multiplyVectorDoubledDiagonal(rv, s.view(), DblVector::overData(x.data(), n));
    for (int32_t i = 0; i < n; ++i) {
      double expected = 0.0;
      for (int32_t k = 0; k < n; ++k) expected += t(i, k) * x[static_cast<size_t>(k)];
      EXPECT_NEAR(result[static_cast<size_t>(i)], expected, 1e-13);
    }

    PackedFixture o(n, rng);
    for (const int32_t count : {-1, 1}) {
      PackedFixture out(n);
      for (double& e : out.packed) e = -9.0;
      SymmMatrix ov = out.view();
      SymmMatrix::multiplyDoubledDiagonalPacked(ov, s.view(), o.view(), count);
      const int32_t columns = count < 0 ? n : std::min(count, n);
      for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = i; j < n; ++j) {
          double expected = 0.0;
          for (int32_t k = i; k < n; ++k) expected += t(j, k) * o.get(k, i);
          EXPECT_NEAR(out.get(j, i), i < columns ? expected : -9.0, 1e-13);
        }
      }
    }

    PackedFixture v(n, rng);
    for (int32_t i = 0; i < n; ++i) s.at(i, i) = 1.0 + std::fabs(s.get(i, i));
    std::vector<double> y(static_cast<size_t>(n), NA);
    DblVector yv = DblVector::overData(y.data(), n);
    SymmMatrix::scaledElementwiseRowSums(yv, v.view(), s.view());
    for (int32_t j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += s.get(i, j) * v.get(i, j);
      EXPECT_NEAR(y[static_cast<size_t>(j)], (sum + s.get(j, j) * v.get(j, j)) / (2.0 * s.get(j, j)), 1e-13);
    }
  }
}

}  // namespace
}  // namespace tamrix
