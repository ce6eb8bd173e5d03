// The cross tabulation of a group, called as its entry: the 2 x 2 table of
// counts 10, 20 / 30, 40 against the closed forms (X2 = N (ad - bc)^2 /
// (row and column totals), G2 = 2 sum O ln(O / E), the upper tail of one
// degree of freedom erfc(sqrt(x / 2)), Phi = Cramer's V = sqrt(X2 / N)); a
// series with one category leaves df 0 and NA statistics; a group of one
// member is its one-way table; and the low-expected notes at 30% and 40%.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tabulate/cross_tabulation.h"
#include "data/views/view_entries.h"
#include "sets/lists/var_list.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

std::string cellText(Table& t, int32_t c, int32_t r) {
  const vstring* text = t.textCellText(c, r, false);
  if (text == nullptr) return std::string();
  std::string s(text->view());
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int32_t rowOf(Table& t, const std::string& label) {
  for (int32_t r = 0; r < t.rows(); ++r) {
    if (cellText(t, 0, r) == label) return r;
  }
  return -1;
}

std::unique_ptr<DenseTable> tabulated(const char* groupName, std::vector<vstring> options = {}) {
  ViewEntryCall call;
  call.object = activePage()->findObject(vstring(groupName), 0, false);
  call.code = 13;
  call.options = options;
  const vstring none;
  call.arguments = &none;
  return std::unique_ptr<DenseTable>(dynamic_cast<DenseTable*>(runViewEntry(ViewEntry::kCrossTabulation, call)));
}

TEST(CrossTabulation, TwoByTwoAgainstClosedForms) {
  registerCrossTabulationEntry();
  testing::CreatedWorkfile book("u 100");
  // a = 0 for the first 30 observations; b = 1 for 20 of them and 40 of the
  // other 70 (the values are shown to six decimals).
  ASSERT_EQ(testing::runCommandLine("series a = @trend >= 30"), 0);
  ASSERT_EQ(testing::runCommandLine("series b = (@trend >= 10 and @trend < 30) or @trend >= 60"), 0);
  ASSERT_EQ(testing::runCommandLine("group g a b"), 0);
  std::unique_ptr<DenseTable> t = tabulated("G");
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  ASSERT_NE(t, nullptr);

  const double x2 = 100.0 * std::pow(10.0 * 40 - 20.0 * 30, 2) / (30.0 * 70 * 40 * 60);
  const double e[] = {12, 18, 28, 42};
  const double o[] = {10, 20, 30, 40};
  double g = 0;
  for (int32_t i = 0; i < 4; ++i) g += o[i] * std::log(o[i] / e[i]);
  struct Row {
    const char* label;
    double value;
  } rows[] = {{"Pearson X2", x2}, {"Likelihood Ratio G2", 2 * g}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const int32_t r = rowOf(*t, row.label);
    ASSERT_GE(r, 0);
    EXPECT_EQ(cellText(*t, 2, r), "1");
    EXPECT_NEAR(std::stod(cellText(*t, 3, r)), row.value, 1e-6);
    EXPECT_NEAR(std::stod(cellText(*t, 4, r)), std::erfc(std::sqrt(row.value / 2)), 1e-4);
  }
  EXPECT_NEAR(x2, 0.79, 0.005);
  const int32_t phi = rowOf(*t, "Phi Coefficient");
  ASSERT_GE(phi, 0);
  EXPECT_NEAR(std::stod(cellText(*t, 2, phi)), std::sqrt(x2 / 100), 1e-6);
  EXPECT_EQ(cellText(*t, 2, phi), cellText(*t, 2, rowOf(*t, "Cramer's V")));
  EXPECT_NEAR(std::stod(cellText(*t, 2, rowOf(*t, "Contingency Coefficient"))), std::sqrt(x2 / (100 + x2)), 1e-6);
  EXPECT_EQ(cellText(*t, 0, 0), "Tabulation of A and B");
  EXPECT_EQ(rowOf(*t, "Product of Categories") >= 0, true);
}

// The summary names each dimension with its number of categories and
// their product; with no cell statistic the table ends there.
TEST(CrossTabulation, TabulationSummaryCountsEachDimension) {
  registerCrossTabulationEntry();
  testing::CreatedWorkfile book("u 30");
  ASSERT_EQ(testing::runCommandLine("series a = @trend >= 10"), 0);
  ASSERT_EQ(testing::runCommandLine("series b = @mod(@trend, 3)"), 0);
  ASSERT_EQ(testing::runCommandLine("series z = @trend < 5"), 0);
  ASSERT_EQ(testing::runCommandLine("group g a b z"), 0);
  for (const bool counts : {true, false}) {
    SCOPED_TRACE(counts);
    std::vector<vstring> options;
    if (!counts) options.emplace_back("NOCOUNT");
    std::unique_ptr<DenseTable> t = tabulated("G", options);
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    ASSERT_NE(t, nullptr);
    const int32_t top = rowOf(*t, "Tabulation Summary");
    ASSERT_GE(top, 0);
    EXPECT_EQ(cellText(*t, 0, top + 2), "Variable");
    EXPECT_EQ(cellText(*t, 2, top + 2), "Categories");
    const struct {
      const char* name;
      const char* categories;
    } lines[] = {{"A", "2"}, {"B", "3"}, {"Z", "2"}, {"Product of Categories", "12"}};
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(cellText(*t, 0, top + 3 + i), lines[i].name);
      EXPECT_EQ(cellText(*t, 2, top + 3 + i), lines[i].categories);
    }
    EXPECT_EQ(rowOf(*t, "Pearson X2") >= 0, counts);
  }
}

TEST(CrossTabulation, OneCategoryLeavesNoDegreesOfFreedom) {
  registerCrossTabulationEntry();
  testing::CreatedWorkfile book("u 40");
  ASSERT_EQ(testing::runCommandLine("series a = @trend >= 20"), 0);
  ASSERT_EQ(testing::runCommandLine("series one = 1"), 0);
  ASSERT_EQ(testing::runCommandLine("group g a one"), 0);
  std::unique_ptr<DenseTable> t = tabulated("G");
  ASSERT_NE(t, nullptr);
  const int32_t r = rowOf(*t, "Pearson X2");
  ASSERT_GE(r, 0);
  EXPECT_EQ(cellText(*t, 2, r), "0");
  EXPECT_EQ(cellText(*t, 3, r), "NA");
  EXPECT_EQ(cellText(*t, 2, rowOf(*t, "Phi Coefficient")), "NA");
}

TEST(CrossTabulation, OneMemberIsItsOneWayTable) {
  registerCrossTabulationEntry();
  testing::CreatedWorkfile book("u 12");
  ASSERT_EQ(testing::runCommandLine("series x = @trend < 4"), 0);
  ASSERT_EQ(testing::runCommandLine("group g x"), 0);
  std::unique_ptr<DenseTable> t = tabulated("G");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(cellText(*t, 0, 0), "Tabulation of X");
  EXPECT_GE(rowOf(*t, "Value"), 0);
  EXPECT_LT(rowOf(*t, "Pearson X2"), 0);
}

// Three series: every two-way table, the margin table included, has its
// own statistics; without table margins the margin table has none. The
// tables are 2 x 2 for each value of c, so each has one degree of freedom.
TEST(CrossTabulation, EveryTwoWayTableHasItsStatistics) {
  registerCrossTabulationEntry();
  testing::CreatedWorkfile book("u 120");
  ASSERT_EQ(testing::runCommandLine("series a = @mod(@trend, 2)"), 0);
  ASSERT_EQ(testing::runCommandLine("series b = @mod(@floor(@trend / 2), 2)"), 0);
  ASSERT_EQ(testing::runCommandLine("series cc = @trend >= 60"), 0);
  ASSERT_EQ(testing::runCommandLine("group g a b cc"), 0);
  const auto countRows = [](Table& t, const std::string& label) {
    int32_t n = 0;
    for (int32_t r = 0; r < t.rows(); ++r) n += cellText(t, 0, r) == label ? 1 : 0;
    return n;
  };
  std::unique_ptr<DenseTable> t = tabulated("G");
  ASSERT_NE(t, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(countRows(*t, "Table Statistics"), 3);
  EXPECT_EQ(countRows(*t, "Test Statistics"), 1);
  std::unique_ptr<DenseTable> plain = tabulated("G", {vstring("NOTABM")});
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(countRows(*plain, "Table Statistics"), 2);
  threadErrorClear();
}

TEST(CrossTabulation, LowExpectedNotes) {
  struct Case {
    int32_t low;
    const char* note;
  } cases[] = {{3, "Note: Expected value is less than 5 in 30.00% of cells (3 of 10)."},
               {4, "WARNING: Expected value is less than 5 in 40.00% of cells (4 of 10)."},
               {0, ""}};
  for (const Case& c : cases) {
    XTabTests t;
    t.positiveCells = 10;
    t.lowCells = c.low;
    EXPECT_EQ(t.lowExpectedNote(), c.note);
  }
  // The counts of the notes come from the expected values themselves.
  const std::vector<int32_t> observed{1, 2, 3, 10};
  const std::vector<double> expected{1.5, 1.5, 3.5, 9.5};
  const std::vector<int32_t> categories{2, 2};
  const XTabTests t = tableTests(observed, expected, categories);
  EXPECT_EQ(t.lowCells, 3);
  EXPECT_EQ(t.positiveCells, 4);
  EXPECT_EQ(t.df, 1);
  EXPECT_EQ(t.total, 16);
}

}  // namespace
}  // namespace tamrix
