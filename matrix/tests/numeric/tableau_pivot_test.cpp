#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "matrix/numeric/tableau_pivot.h"
#include "matrix/views/dbl_matrix.h"

namespace tamrix {
namespace {

// A tableau says y_i = sum_l T_il x_l + r_i (and the cost row c'x). The
// exchange solves row p for x_q: afterwards the same values satisfy the new
// tableau with y_p in place of x_q (signFlag clear), or with -y_p in place
// of x_q and -x_q in place of y_p (signFlag set).
TEST(CondensedTableauPivot, ExchangesABasicAndANonbasicVariable) {
  std::mt19937 generator(17);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  for (const int32_t rows : {4, 25}) {  // below and above the library's row count
    for (const bool flip : {false, true}) {
      SCOPED_TRACE(::testing::Message() << rows << " rows, flag " << flip);
      const int32_t cols = 3;
      std::vector<double> t(static_cast<size_t>(rows * cols));
      for (double& v : t) v = value(generator);
      std::vector<double> r(static_cast<size_t>(rows));
      for (double& v : r) v = value(generator);
      std::vector<double> c(static_cast<size_t>(cols));
      for (double& v : c) v = value(generator);
      std::vector<double> x(static_cast<size_t>(cols));
      for (double& v : x) v = value(generator);
      auto evaluate = [&](const std::vector<double>& tab, const std::vector<double>& rhs, const std::vector<double>& in,
                          std::vector<double>& out) {
        out.assign(static_cast<size_t>(rows), 0.0);
        for (int32_t i = 0; i < rows; ++i) {
          out[static_cast<size_t>(i)] = rhs[static_cast<size_t>(i)];
          for (int32_t l = 0; l < cols; ++l) out[static_cast<size_t>(i)] += tab[static_cast<size_t>(l * rows + i)] * in[static_cast<size_t>(l)];
        }
      };
      std::vector<double> y;
      evaluate(t, r, x, y);
      double cost = 0.0;
      for (int32_t l = 0; l < cols; ++l) cost += c[static_cast<size_t>(l)] * x[static_cast<size_t>(l)];
      const int32_t p = 2;
      const int32_t q = 1;
      std::vector<double> t2 = t;
      std::vector<double> r2 = r;
      std::vector<double> c2 = c;
      DblMatrix view = DblMatrix::overData(t2.data(), rows, cols, rows);
      ASSERT_TRUE(condensedTableauPivot(view, p, q, flip, c2.data(), r2.data(), nullptr));
      std::vector<double> x2 = x;
      x2[static_cast<size_t>(q)] = flip ? -y[static_cast<size_t>(p)] : y[static_cast<size_t>(p)];
      std::vector<double> y2;
      evaluate(t2, r2, x2, y2);
      for (int32_t i = 0; i < rows; ++i) {
        const double want = i == p ? (flip ? -x[static_cast<size_t>(q)] : x[static_cast<size_t>(q)]) : y[static_cast<size_t>(i)];
        EXPECT_NEAR(y2[static_cast<size_t>(i)], want, 1e-12) << "row " << i;
      }
      // The cost row is an extra row without a right-hand side: c'x keeps
      // its value once its own right-hand side c_q r_p / e is added back.
      double cost2 = 0.0;
      for (int32_t l = 0; l < cols; ++l) cost2 += c2[static_cast<size_t>(l)] * x2[static_cast<size_t>(l)];
      const double e = t[static_cast<size_t>(q * rows + p)];
      EXPECT_NEAR(cost2 - c[static_cast<size_t>(q)] * r[static_cast<size_t>(p)] / e, cost, 1e-12);
    }
  }
  std::vector<double> zero = {0.0, 1.0};
  DblMatrix z = DblMatrix::overData(zero.data(), 2, 1, 2);
  EXPECT_FALSE(condensedTableauPivot(z, 0, 0, false, nullptr, nullptr, nullptr));
  EXPECT_EQ(zero, (std::vector<double>{0.0, 1.0}));
}

}  // namespace
}  // namespace tamrix
