// The statistics @-functions of the command language run through the
// evaluator on a small quarterly page: descriptive statistics of series
// (also lagged), matrices and groups, covariances and correlations, the
// forecast error measures and the quantile methods against the reference
// of data/statistics_functions_reference.py, and the argument errors.

#include "lang/eval/statistics_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/vec_alpha.h"
#include "lang/tests/function_test_support.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// An expression and the number it must give. The three row types have to stand before the include
// below, whose tables are made of them.
struct NumberRow {
  const char* text;
  double value;
};
struct MatrixRow {
  const char* text;
  int32_t rows;
  int32_t columns;
  std::vector<double> elements;
};
// The method counts from 0 here and from 1 in the command language, so the test adds 1 when it
// writes the call.
struct QuantileRow {
  const char* vector;
  double probability;
  int32_t method;
  double value;
};

#include "lang/tests/data/statistics_functions_reference.inc"

class StatisticsFunctions : public testing::FunctionPageTest {
 protected:
  void SetUp() override {
    FunctionPageTest::SetUp();
    registerStatisticsFunctions();
    // Eight quarters from 1990q1. X has no value in 1990q4 and Y none in 1991q1, so pairing them
    // over the page leaves six quarters. Each holds seven values that add up to 24.5.
    addSeries("X", {2.5, 1.0, 4.0, NA, 3.5, 6.0, 2.0, 5.5});
    addSeries("Y", {1.0, 2.0, 3.5, 4.0, NA, 5.0, 2.5, 6.5});
    addSeries("F", {2.0, 1.5, 3.5, 4.5, 3.0, 5.0, 2.5, 5.0});
    // The elements are given row by row, (1 2), (3 1), (4 6), (2 5), but positions in a matrix run
    // down the columns: 1, 3, 4, 2, 2, 1, 6, 5. That puts the largest, 6, at position 7.
    addMatrix("MX", 4, 2, {1, 2, 3, 1, 4, 6, 2, 5});
    addVector("P", {1, 4, 2, 8, 5});
    addVector("Q", {2, 3, 1, 7, 4});
    // Q4 is 1 to 4 out of order. Once sorted, the k-th value is k, so a quantile of it equals the
    // plotting position itself and the expected values can be read as positions.
    addVector("Q4", {4, 2, 3, 1});
    addVector("Q5", {2, 7, 1, 8, 3});
    addVector("Q6", {2, 7, 1, 8, 3, 9});
    addGroup("G", {"X", "Y"});
    addSample("S1", "1990q1 1990q4");
  }
};

TEST_F(StatisticsFunctions, NumbersAgreeWithTheReference) {
  for (const NumberRow& r : kNumberRows) {
    const testing::Evaluated got = eval(r.text);
    ASSERT_EQ(got.error, 0) << r.text << " subject " << got.subject;
    // The tolerance is absolute near zero and grows with the size of the expected value.
    EXPECT_NEAR(got.number, r.value, 1e-12 * (1 + std::abs(r.value))) << r.text;
  }
  for (const MatrixRow& r : kMatrixRows) {
    const testing::Evaluated got = eval(r.text);
    EXPECT_EQ(got.kind, 40) << r.text;
    testing::expectElementsNear(got, r.rows, r.columns, r.elements, r.text, 1e-12);
  }
}

TEST_F(StatisticsFunctions, QuantileMethodsReadThePlottingPositions) {
  for (const QuantileRow& r : kQuantileRows) {
    // to_string keeps six decimals, so a probability in the table with more digits would reach the
    // function rounded.
    const std::string text = "@quantile(" + std::string(r.vector) + ", " + std::to_string(r.probability) +
                             ", " + std::to_string(r.method + 1) + ")";
    const testing::Evaluated got = eval(text);
    ASSERT_EQ(got.error, 0) << text;
    // A probability beyond the method's plotting positions gives NA as an ordinary result, with no
    // error set.
    if (isNA(r.value)) {
      EXPECT_TRUE(isNA(got.number)) << text << " gave " << got.number;
    } else {
      EXPECT_NEAR(got.number, r.value, 1e-12) << text;
    }
  }
  // The default position is n p + 0.5, so 0.25 of four gives 1.5; an unknown method text gives the
  // same. For x with "b" the position is 7.25 * 0.25 + 0.375 = 2.1875, hence 0.1875 of the way
  // from the second value, 2, to the third, 2.5.
  struct Row {
    const char* text;
    double value;
  } rows[] = {
      {"@quantile(q4, 0.5)", 2.5},  // Rankit: position 2.5
      {"@quantile(q4, 0)", NA},
      {"@quantile(q4, 1)", NA},
      {"@quantile(q4, 0, \"g\")", 1},
      {"@quantile(q4, 1, \"g\")", 4},
      {"@quantile(q4, 0.5, \"b\")", 2.5},
      // Blom at 0.25 of four: 4.25 * 0.25 + 0.375 = 1.4375.
      {"@quantile(q4, 0.25, \"b\")", 1.4375},
      // Tukey: (4 + 1/3) 0.25 + 1/3 = 17/12; ordinary: 1; van der Waerden: 1.25.
      {"@quantile(q4, 0.25, \"t\")", 17.0 / 12.0},
      {"@quantile(q4, 0.25, \"o\")", 1},
      {"@quantile(q4, 0.25, \"v\")", 1.25},
      {"@quantile(q4, 0.25, \"anything\")", 1.5},
      {"@quantile(mx, NA)", NA},
      // The series' non-NA values 1, 2, 2.5, 3.5, 4, 5.5, 6.
      {"@quantile(x, 0.5)", 3.5},
      {"@quantile(x, 0.25, \"b\")", 2 + 0.1875 * 0.5},
      // Lagged: x(1) over the page reads 1, 4, 3.5, 6, 2, 5.5.
      {"@quantile(x(1), 0.5)", 3.75},
      // A group: the 14 values of both members, the middle two 3.5 and 3.5.
      {"@quantile(g, 0.5)", 3.5},
      {"@quantile(g, 0, \"g\")", 1},
  };
  for (const Row& r : rows) {
    const testing::Evaluated got = eval(r.text);
    ASSERT_EQ(got.error, 0) << r.text << " subject " << got.subject;
    if (isNA(r.value)) {
      EXPECT_TRUE(isNA(got.number)) << r.text << " gave " << got.number;
    } else {
      EXPECT_NEAR(got.number, r.value, 1e-12) << r.text;
    }
  }
}

TEST_F(StatisticsFunctions, PositionsDimensionsAndTheCurrentSample) {
  auto* sv = new vecAlpha(4, 8);
  ASSERT_TRUE(sv->assignName(vstring("SV"), true, true));
  // Positions count from 1 and include the quarters without a value, so @ilast(y) is 8. Of equal
  // values the first counts: 1 stands at 1 and 6 in mx. Shifting x by one quarter moves its
  // smallest value from position 2 to 1.
  struct Row {
    const char* text;
    double value;
  } rows[] = {
      {"@imin(x)", 2},     {"@imax(x)", 6},  {"@first(x)", 2.5},       {"@last(x)", 5.5},
      {"@ifirst(y)", 1},   {"@ilast(y)", 8}, {"@imin(x(1))", 1},       {"@rows(sv)", 4},
      {"@columns(sv)", 1}, {"@rows(mx)", 4}, {"@columns(mx)", 2},      {"@columns(g)", 2},
      {"@rows(x)", 8},     {"@obs(g)", 14},  {"@sum(g)", 24.5 + 24.5}, {"@nas(y)", 1},
      {"@imin(mx)", 1},    {"@imax(mx)", 7}, {"@last(mx)", 5},
  };
  for (const Row& r : rows) {
    const testing::Evaluated got = eval(r.text);
    ASSERT_EQ(got.error, 0) << r.text << " subject " << got.subject;
    EXPECT_EQ(got.number, r.value) << r.text;
  }
  // The statistics follow the current sample: 1990q2 to 1991q1 holds 1, 4,
  // NA and 3.5.
  setCurrentSample("1990q2 1991q1");
  EXPECT_NEAR(eval("@mean(x)").number, 8.5 / 3, 1e-14);
  EXPECT_EQ(eval("@nas(x)").number, 1);
  // The position is still counted from the start of the page: 4 is the second value of this sample
  // but the third of the series.
  EXPECT_EQ(eval("@imax(x)").number, 3);
  EXPECT_EQ(eval("@first(y)").number, 2);
  // x(-1) there reads 2.5, 1, 4 and NA.
  EXPECT_NEAR(eval("@mean(x(-1))").number, 2.5, 1e-14);
  EXPECT_NEAR(eval("@quantile(x, 0.5)").number, 3.5, 1e-14);
  // Pairs where both have values: (1, 2) and (4, 3.5).
  EXPECT_NEAR(eval("@cov(x, y)").number, 1.125, 1e-14);
  // A sample given to a series pair, a group or a forecast measure
  // overrides the current one; 1990q1-1990q4 pairs x 2.5, 1, 4 with y 1, 2,
  // 3.5.
  setCurrentSample("@ALL");
  // The sum of products is divided by the number of pairs, not by one less: the deviations give 0
  // + 0.25 + 2 = 2.25, and 2.25 / 3 = 0.75.
  EXPECT_NEAR(eval("@cov(x, y, s1)").number, 0.75, 1e-14);
  EXPECT_NEAR(eval("@rmse(y, f, s1)").number, eval("@rmse(y, f, \"1990q1 1990q4\")").number, 1e-15);
  // Y has a value in 1990q4, but X does not, so that quarter is left out of Y's variance as well:
  // 9.5 / 9 comes from 1, 2 and 3.5 alone.
  testing::expectElementsNear(eval("@cov(g, s1)"), 2, 2, {1.5, 0.75, 0.75, 9.5 / 9}, "@cov(g, s1)", 1e-14);
}

TEST_F(StatisticsFunctions, ArgumentErrors) {
  auto* sv = new vecAlpha(4, 8);
  ASSERT_TRUE(sv->assignName(vstring("SV"), true, true));
  // Too few arguments give 215 and too many 216. The latter also covers a sample after matrix or
  // vector data, as in @cov(mx, s1), since a sample goes with series and groups. Where a subject
  // is listed, it names the kind of the refused argument and, for an object, its name.
  struct Row {
    const char* text;
    int32_t error;
    const char* subject;  // checked when not null
    const char* detail;   // checked when not null
  } rows[] = {
      {"@quantile(x, 0.5, 7)", 194, nullptr, "value for quantile type"},
      {"@quantile(x, 0.5, 1.5)", 606, nullptr, nullptr},
      {"@quantile(x, 0.5, 0)", 603, nullptr, nullptr},
      {"@quantile(mx, 1.5)", 605, nullptr, nullptr},
      {"@quantile(x, -0.1)", 605, nullptr, nullptr},
      {"@quantile(x)", 215, nullptr, nullptr},
      {"@quantile(x, 0.5, 1, 2)", 216, nullptr, nullptr},
      {"@mean(sv)", 247, "SVECTOR SV", nullptr},
      {"@mean(3)", 247, nullptr, nullptr},
      {"@mean(x, 1)", 216, nullptr, nullptr},
      {"@covs(g, x)", 601, nullptr, nullptr},
      {"@cov(mx, s1)", 216, nullptr, nullptr},
      {"@cov(x)", 215, nullptr, nullptr},
      {"@cov(x, mx)", 601, nullptr, nullptr},
      {"@cov(x, y, x)", 601, nullptr, nullptr},
      {"@cov(p, q, s1)", 216, nullptr, nullptr},
      {"@cov(3, x)", 600, "SCALAR", nullptr},
      {"@cov(sv, x)", 600, "SVECTOR SV", nullptr},
      {"@rmse(y, mx)", 247, nullptr, nullptr},
      {"@rmse(mx, y)", 247, nullptr, nullptr},
      {"@rmse(y)", 215, nullptr, nullptr},
      {"@rmse(y, f, s1, 1)", 216, nullptr, nullptr},
      {"@rmse(y, f, 3)", 601, nullptr, nullptr},
      {"@mean(x(NA))", 2102, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    const testing::Evaluated got = eval(r.text);
    EXPECT_EQ(got.error, r.error) << r.text << " subject " << got.subject;
    if (r.subject != nullptr) {
      EXPECT_EQ(got.subject, r.subject) << r.text;
    }
    if (r.detail != nullptr) {
      EXPECT_EQ(got.detail, r.detail) << r.text;
    }
  }
}

TEST_F(StatisticsFunctions, PageFunctionsNeedAPage) {
  // There is no active page while this object lives. The missing page is reported ahead of the
  // unsuitable arguments: with a page, @cov(3, x) gives 600.
  ActivePageScope none(nullptr);
  for (const char* text : {"@cov(3, 4)", "@rmse(3, 4)"}) EXPECT_EQ(eval(text).error, 20) << text;
}

}  // namespace
}  // namespace tamrix
