/*
 * Builds correlogram tables from short series and compares their cells with values worked out by
 * hand. IdentTable::fromSeries does the computation, and the tests then read single cells by
 * column and row. The row of a lag depends on the ARMA term count, since a count above zero adds a
 * note above the titles. Bars and bands are stored as positions on a cell scale and not as
 * correlations.
 */
#include "analysis/filters/ident_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class Correlogram : public testing::ThreadErrorFixture {
 protected:
  // Fills the series from row 0 and ignores the result of each store. Null means the series could
  // not be made, so callers assert on it first.
  series* named(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    if (s != nullptr) {
      for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    }
    return s;
  }
  double number(IdentTable& t, int32_t c, int32_t r) { return t.slotAt(c, r)->number(); }

  testing::CreatedWorkfile page_{"u 12"};
};

TEST_F(Correlogram, ArmaTermsTakeDegreesOfFreedomFromTheProbabilities) {
  series* x = named("X", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8});
  ASSERT_NE(x, nullptr);
  const sample range(page_->range());
  std::unique_ptr<IdentTable> t(IdentTable::fromSeries(*x, 4, 0, range, 2));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->lagCount(), 4);
  // Three header rows, the adjustment note and its rule, the titles, a rule:
  // lag k is on row 6 + k.
  EXPECT_EQ(std::string(t->textCellText(0, 3, false)->view()),
            "Q-statistic probabilities adjusted for 2 ARMA term(s)");
  for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(number(*t, 2, 6 + k), k);
  // Two ARMA terms use up the degrees of freedom of lags 1 and 2, so their probability cells stay
  // empty.
  EXPECT_TRUE(t->cellIsEmpty(6, 7, true));
  EXPECT_TRUE(t->cellIsEmpty(6, 8, true));
  // One degree of freedom at lag 3: the upper tail is erfc(sqrt(q / 2)).
  const double q3 = number(*t, 5, 9);
  EXPECT_NEAR(number(*t, 6, 9), std::erfc(std::sqrt(q3 / 2)), 1e-12);
  const double q4 = number(*t, 5, 10);
  // Lag 4 has 4 - 2 = 2 degrees of freedom, where the chi-square upper tail is exp(-q / 2).
  EXPECT_NEAR(number(*t, 6, 10), std::exp(-q4 / 2), 1e-12);
}

TEST_F(Correlogram, BarsAndBandsOnTheCellScale) {
  // Alternating zeros make the first autocorrelation exactly zero.
  series* x = named("Z", {1, 0, -1, 0, 1, 0, -1, 0, 1, 0, -1, 0});
  ASSERT_NE(x, nullptr);
  const sample range(page_->range());
  std::unique_ptr<IdentTable> t(IdentTable::fromSeries(*x, 2, 0, range, 0));
  ASSERT_NE(t, nullptr);
  // Without ARMA terms the note and its rule are gone, so lag k is on row 4 + k.
  const CellSlot* first = t->slotAt(0, 5);
  EXPECT_EQ(number(*t, 3, 5), 0.0);
  EXPECT_EQ(first->payload[graphCell::kBarFrom], 127);
  EXPECT_EQ(first->payload[graphCell::kBarTo], 127);
  EXPECT_EQ(first->payload[graphCell::kMajor1], 127);
  EXPECT_EQ(first->payload[graphCell::kMajor2], 253);
  const double s = 2 / std::sqrt(12.0);
  // A correlation v lies at (v + 1) * 122 + 5, cut to an integer, so 0 lands on 127. For 12
  // observations s is about 0.577, which puts the two bands at 56 and 197.
  EXPECT_EQ(first->payload[graphCell::kMinor1], static_cast<int>((1 - s) * 122 + 5));
  EXPECT_EQ(first->payload[graphCell::kMinor2], static_cast<int>((1 + s) * 122 + 5));
  // The second autocorrelation is negative: the bar runs up to the axis.
  const double r2 = number(*t, 3, 6);
  ASSERT_LT(r2, 0);
  EXPECT_EQ(t->slotAt(0, 6)->payload[graphCell::kBarFrom], static_cast<int>((r2 + 1) * 122 + 5));
  EXPECT_EQ(t->slotAt(0, 6)->payload[graphCell::kBarTo], 127);
}

TEST_F(Correlogram, ObjectsThatAreNotNumericSeriesAreRefused) {
  const sample range(page_->range());
  // An alpha series is a page object too, but it holds text, so the table must refuse it with an
  // error and return null.
  ASSERT_EQ(testing::runCommandLine("alpha names = \"a\""), 0);
  nobject* names = page_->findObject(vstring("NAMES"), 0, false);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(IdentTable::fromSeries(*names, 0, 0, range, 0), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 1719);
}

}  // namespace
}  // namespace tamrix
