// Series display transforms and cell editing, shifted expression texts,
// conversion letters, specifications and the numeric-series check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/series/display_transforms.h"
#include "data/series/series.h"
#include "data/tests/matrix_test_support.h"
#include "data/valmap/value_map.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::kQuarterly;
using testing::str;
using testing::TestPage;

// Checks how a series is shown and edited through display transforms, and the texts that go with
// this: labels, transform names, shifted expressions, conversion options and specifications. Most
// tests put a few values on a small dated page, call one function and compare against results
// worked out by hand. Transforms and expression texts depend on the frequency of the page, so the
// fixture can replace its page in the middle of a test. The last test checks which objects pass as
// numeric series and which error the others raise.
constexpr int32_t kAnnual = 10;
constexpr int32_t kSemiAnnual = 11;
constexpr int32_t kMonthly = 13;

// Starts each test on a quarterly page of six observations. page_ points into made_, so after
// usePage neither an older copy of that pointer nor a series of the old page may be used.
class SeriesDisplay : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    usePage(kQuarterly, 6);
  }
  // `count` periods of the frequency from 1990.
  void usePage(int32_t frequency, int32_t count) {
    // The end date comes from the zero-based last period. Four half-years give last = 3, so the
    // year is 1990 + 3 / 2 = 1991 and the half 3 % 2 + 1 = 2: "s 1990s1 1991s2". Four months end
    // in 1990m4 the same way.
    const int32_t last = count - 1;
    std::string spec;
    switch (frequency) {
      case kAnnual: spec = testing::annualFrom1990(count); break;
      case kQuarterly: spec = testing::quarterlyFrom1990(count); break;
      case kSemiAnnual:
        spec = "s 1990s1 " + std::to_string(1990 + last / 2) + "s" + std::to_string(last % 2 + 1);
        break;
      default:
        ASSERT_EQ(frequency, kMonthly);
        spec = "m 1990m1 " + std::to_string(1990 + last / 12) + "m" + std::to_string(last % 12 + 1);
    }
    made_.reset();  // first, so that the old page's end leaves the new one active
    made_.emplace(spec);
    // The old pointer died with the old page, so it is taken again after each replacement.
    page_ = &made_->page();
  }
  // Copies the values to the front of the series. The copy has no bound of its own: there must be
  // no more values than observations on the page. A shorter list leaves the remaining elements as
  // they were constructed.
  series* named(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    if (s != nullptr) std::copy(values.begin(), values.end(), s->elements());
    return s;
  }
  std::vector<double> transformed(const series& s, int32_t code) {
    std::vector<double> out;
    for (int32_t t = 0; t < s.obsCount(); ++t) out.push_back(s.transformedValue(t, code, *page_));
    return out;
  }

  std::optional<TestPage> made_;
  workfile* page_ = nullptr;
};

// NA matches only NA; other numbers may differ by less than 1e-9, because logs and ratios do not
// come out exact. The first difference is reported with its index.
MATCHER_P(NearValues, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i) {
    const bool same =
        isNA(expected[i]) ? isNA(arg[i]) : !isNA(arg[i]) && std::fabs(arg[i] - expected[i]) < 1e-9;
    if (!same) {
      *result_listener << "differs at " << i << ": " << arg[i];
      return false;
    }
  }
  return true;
}

TEST_F(SeriesDisplay, TransformsOfAQuarterlySeries) {
  // The NA at index 3 and the 0 at index 4 make the transforms meet a missing lag, a zero base and
  // the log of zero, all of which must give NA.
  series* x = named("X", {100, 110, 121, NA, 0, 5});
  // Closed forms: 1.1^4 = 1.4641; a year back is four quarters.
  struct Case {
    int32_t code;
    std::vector<double> values;
  };
  // On quarterly data the year transforms look back four places: index 5 gives 5 - 110 = -105. The
  // percent change at index 5 is NA because its base, index 4, is 0.
  const Case cases[] = {
      {transform::kLevel, {100, 110, 121, NA, 0, 5}},
      {transform::kDifference, {NA, 10, 11, NA, NA, 5}},
      {transform::kYearDifference, {NA, NA, NA, NA, -100, -105}},
      {transform::kPercentChange, {NA, 10, 10, NA, NA, NA}},
      {transform::kPercentChangeAnnualRate, {NA, 46.41, 46.41, NA, NA, NA}},
      {transform::kYearPercentChange, {NA, NA, NA, NA, -100, -100 * (1 - 5.0 / 110)}},
      {transform::kLog, {std::log(100), std::log(110), std::log(121), NA, NA, std::log(5)}},
      {transform::kLogDifference, {NA, std::log(1.1), std::log(1.1), NA, NA, NA}},
      {transform::kValueMap, {100, 110, 121, NA, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(transformName(c.code));
    EXPECT_THAT(transformed(*x, c.code), NearValues(c.values));
  }
  // Indexes -1 and 6 lie just outside the six observations and read as NA without touching memory
  // beyond the series.
  EXPECT_TRUE(isNA(x->transformedValue(-1, transform::kLevel, *page_)));
  EXPECT_TRUE(isNA(x->transformedValue(6, transform::kLevel, *page_)));
}

TEST_F(SeriesDisplay, TypedTransformedValuesReLevelWhatFollows) {
  series* x = named("X", {100, 110, 121, NA, 50, 60});
  // The second "% Change" cell becomes 20: 120, and the third keeps its 10 %.
  EXPECT_EQ(x->setTransformedValue(20, 1, transform::kPercentChange, *page_), 1);
  // 100 * 1.2 = 120, then 120 * 1.1 = 132. The NA at index 3 ends the chain, so 50 and 60 stay.
  EXPECT_THAT(std::vector<double>(x->elements(), x->elements() + 6),
              NearValues(std::vector<double>{100, 120, 132, NA, 50, 60}));
  // A difference whose next observation is NA changes only its own cell.
  EXPECT_EQ(x->setTransformedValue(-2, 2, transform::kDifference, *page_), 1);
  // The typed difference is added to the lag: 120 - 2 = 118.
  EXPECT_THAT(std::vector<double>(x->elements(), x->elements() + 6),
              NearValues(std::vector<double>{100, 120, 118, NA, 50, 60}));
  // An annual rate of 46.41 is a quarterly ratio of 1.1; 60/50 stays.
  EXPECT_EQ(x->setTransformedValue(46.41, 4, transform::kPercentChangeAnnualRate, *page_), 0)
      << "its lag is NA: the level cannot be found, and nothing is wiped";
  EXPECT_EQ(x->valueAt(4), 50.0);
  // The lag at index 4 is 50, so a log difference of log 2 doubles it to 100.
  EXPECT_EQ(x->setTransformedValue(std::log(2.0), 5, transform::kLogDifference, *page_), 1);
  EXPECT_NEAR(x->elements()[5], 100, 1e-9);
  // Logs: a typed log is stored as its exponential; above 350 as NA.
  EXPECT_EQ(x->setTransformedValue(std::log(7.0), 0, transform::kLog, *page_), 1);
  EXPECT_NEAR(x->elements()[0], 7, 1e-12);
  EXPECT_EQ(x->setTransformedValue(351, 0, transform::kLog, *page_), 1);
  EXPECT_TRUE(isNA(x->elements()[0]));
  EXPECT_EQ(x->setTransformedValue(1, 0, transform::kDifference, *page_), 0) << "no lag before the page";
  EXPECT_EQ(x->setTransformedValue(1, 6, transform::kLevel, *page_), 0) << "beyond the page";
}

TEST_F(SeriesDisplay, CellsShowAndReadValueMapLabels) {
  series* x = named("X", {1, 2, 3, NA, 100, 110});
  ValMap* map = ValMap::constructNamed(vstring("YESNO"), true, true);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->applyLabelSpecification(vstring("1 yes 2 no"), false, false));
  ASSERT_EQ(x->attachValMap(vstring("yesno"), false, false), 0);
  const int16_t word = x->displayFormat().numberWord;
  // Expected numbers are formatted with the same format word as the cells, so the checks do not
  // depend on how many digits the default format shows.
  const auto shown = [&](double v) {
    return std::string(formatValueByDisplayCode(v, word, false, &*page_));
  };
  // Starting from -1 shows that cellText sets the flag both ways: 1 when a label was found, 0 when
  // the number itself is shown.
  int32_t mapped = -1;
  EXPECT_EQ(str(x->cellText(&mapped, 1, transform::kValueMap, word, *page_)), "no");
  EXPECT_EQ(mapped, 1);
  EXPECT_EQ(str(x->cellText(&mapped, 2, transform::kValueMap, word, *page_)), shown(3));
  EXPECT_EQ(mapped, 0);
  EXPECT_EQ(str(x->cellText(&mapped, 3, transform::kValueMap, word, *page_)), "NA");
  EXPECT_EQ(str(x->cellText(&mapped, 5, transform::kPercentChange, word, *page_)), shown(10));
  // Index 9 is beyond the page and gives an empty text, unlike a missing value inside it, which
  // shows as "NA".
  EXPECT_EQ(str(x->cellText(&mapped, 9, transform::kLevel, word, *page_)), "");

  x->editCell(vstring("yes"), 2, transform::kValueMap, word, *page_);
  EXPECT_EQ(x->valueAt(2), 1.0);
  x->editCell(vstring("4.5"), 2, transform::kValueMap, word, *page_);
  EXPECT_EQ(x->valueAt(2), 4.5) << "not a label: read as a level";
  // 20 % on top of the 100 at index 4 gives 120. This edit has to come before the next one, which
  // turns that lag into NA.
  x->editCell(vstring("20"), 5, transform::kPercentChange, word, *page_);
  EXPECT_DOUBLE_EQ(x->valueAt(5), 120.0);
  x->editCell(vstring("NA"), 4, transform::kLevel, word, *page_);
  EXPECT_TRUE(isNA(x->valueAt(4)));
  x->editCell(vstring("abc"), 0, transform::kLevel, word, *page_);
  EXPECT_THAT(0, HasPendingError(1082));
  EXPECT_EQ(x->valueAt(0), 1.0) << "nothing stored for text that is no number";
  threadErrorClear();

  series* y = named("Y", {});
  // After the edits X holds 1, 2, 4.5, NA, NA, 120. Its differences are therefore 1 and 2.5 at
  // indexes 1 and 2, and NA wherever the value or its lag is missing.
  y->fillTransformedFrom(*x, transform::kDifference, *page_);
  EXPECT_THAT(std::vector<double>(y->elements(), y->elements() + 6),
              NearValues(std::vector<double>{NA, 1, 2.5, NA, NA, NA}));
  // The target index comes first and the source second: the 2.5 at index 2 is copied to index 0.
  EXPECT_EQ(y->copyObservation(0, 2), 2);
  EXPECT_EQ(y->valueAt(0), 2.5);
  EXPECT_STREQ(y->missingValueText(), "NA");
}

TEST_F(SeriesDisplay, TransformTexts) {
  EXPECT_STREQ(transformName(transform::kPercentChangeAnnualRate), "% Change (Annual Rate)");
  EXPECT_STREQ(transformName(8), "");
  EXPECT_STREQ(transformName(9), "");
  EXPECT_STREQ(transformFlagLabel(16), " (% ch. a.r.)");
  EXPECT_STREQ(transformFlagLabel(128), " (year dif)");
  EXPECT_STREQ(transformFlagLabel(32), "");
  struct Case {
    int32_t frequency;
    int32_t code;
    const char* text;
  };
  // The year difference spells out the number of periods in a year: 4, 12 or 2. On annual data a
  // year is one period, so the text falls back to the plain D(X).
  const Case cases[] = {
      {kQuarterly, transform::kYearDifference, "D(X,0,4)"},
      {kMonthly, transform::kYearDifference, "D(X,0,12)"},
      {kSemiAnnual, transform::kYearDifference, "D(X,0,2)"},
      {kAnnual, transform::kYearDifference, "D(X)"},
      {kMonthly, transform::kDifference, "D(X)"},
      {kMonthly, transform::kYearPercentChange, "@PCY(X)"},
      {kMonthly, transform::kLogDifference, "DLOG(X)"},
      {kMonthly, transform::kLevel, "X"},
      {kMonthly, transform::kValueMap, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // transformExpressionText is given no page, so the frequency has to come from the active one,
    // which is replaced for each row.
    usePage(c.frequency, 4);
    EXPECT_EQ(str(transformExpressionText(c.code, vstring("X"))), c.text);
  }
  EXPECT_EQ(str(formatNumberG12(1.0 / 3.0)), "0.333333333333");
  EXPECT_EQ(str(formatNumberG12(NA)), "NA");
}

TEST_F(SeriesDisplay, ShiftedExpressionTexts) {
  struct Case {
    const char* text;
    int32_t lag;
    int32_t differences;
    int32_t seasonal;
    const char* result;
  };
  // The shift is merged into what the text already has instead of being wrapped around it. For
  // "D(X(-2),0,4)" with lag 1 and one difference, -2 + 1 = -1 and 0 + 1 = 1 while the seasonal 4
  // stays: "D(X(-1),1,4)". A lag that reaches zero disappears, as in "X(-1)" to "X".
  const Case cases[] = {
      {"X", -1, 0, 0, "X(-1)"},         {"X(-1)", 1, 0, 0, "X"},    {"X", 0, 1, 0, "D(X)"},
      {"D(X)", 0, 1, 0, "D(X,2)"},      {"X", 0, 0, 4, "D(X,0,4)"}, {"D(X(-2),0,4)", 1, 1, 0, "D(X(-1),1,4)"},
      {"D(X,0)", -1, 0, 0, "D(X(-1))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(str(shiftExpressionText(vstring(c.text), c.lag, c.differences, c.seasonal)), c.result);
  }
  // The three results come back through references; the expected values all differ from these
  // zeros, so each must have been written.
  int32_t lag = 0;
  int32_t order = 0;
  int32_t seasonal = 0;
  EXPECT_EQ(str(splitShiftedText(vstring("D(GDP(-3),2,12)"), lag, order, seasonal)), "GDP");
  EXPECT_EQ(lag, -3);
  EXPECT_EQ(order, 2);
  EXPECT_EQ(seasonal, 12);

  // The trend's base date moves by periods of the page. On annual data a lag of 2 turns 1990 into
  // 1992, and the difference asked for leaves no mark on the text.
  usePage(kAnnual, 10);
  EXPECT_EQ(str(shiftExpressionText(vstring("@TREND(1990)"), 2, 1, 0)), "@TREND(1992)");

  series* x = named("GDP", std::vector<double>(10, 1.0));
  EXPECT_EQ(str(x->shiftedText(-1, 1)), "D(GDP(-1))");
  // The constant series a created page makes among its built-in objects.
  auto* constant = dynamic_cast<series*>(page_->constantSeries());
  ASSERT_NE(constant, nullptr);
  // Shift and difference are both ignored for the constant, whose text stays the plain name.
  EXPECT_EQ(str(constant->shiftedText(-1, 1)), "C");
}

TEST_F(SeriesDisplay, ConversionTextsAndSpecifications) {
  series* x = named("X", {1, 2, 3, 4, 5, 6});
  // Lower case and spaces between the letters are accepted. The refused text below leaves the
  // stored code as it was, so a failed call needs no undoing.
  EXPECT_EQ(x->setConversionText(vstring("a r n")), 1);
  EXPECT_EQ(x->conversionCode(), 0x181);
  EXPECT_EQ(x->setConversionText(vstring("AZ")), 0);
  EXPECT_THAT(0, HasPendingError(errorcode::kInvalidConversionOption));
  EXPECT_EQ(x->conversionCode(), 0x181) << "the old code stays";
  threadErrorClear();

  x->setHeaderSpecText(vstring("LOG(Y) + \"Ab\""));
  x->setKind(serieskind::kFormula);
  EXPECT_EQ(str(x->specificationText()), "LOG(Y) + \"Ab\"");
  // The label puts a prefix for the kind in front and lowers the case of the text, except between
  // quotes, where "Ab" has to keep its letters.
  EXPECT_EQ(str(x->specLabelText(x->specificationText())), "Formula: log(y) + \"Ab\"");
  x->setKind(serieskind::kDatabaseLink);
  EXPECT_EQ(str(x->specLabelText(vstring("DB::GDP"))), "DB Link: db::gdp");
  // The series is a database link at this point, so freezing works for links as well as for
  // formulas. It drops the specification and makes the series numeric, after which specLabelText
  // returns nothing whatever text it is given.
  x->freezeFormula();
  EXPECT_EQ(x->kind(), serieskind::kNumeric);
  EXPECT_TRUE(x->specificationText().isEmpty());
  EXPECT_EQ(x->valueAt(2), 3.0) << "frozen values stay";
  EXPECT_TRUE(x->specLabelText(vstring("A")).isEmpty());
}

TEST_F(SeriesDisplay, RequireNumericSeries) {
  series* x = named("X", {});
  EXPECT_EQ(requireNumericSeries(x, true, true), 1);
  testing::TestObject* alpha = made_->add("NAMES", typecode::kAlpha, typecode::kAlpha);
  ASSERT_NE(alpha, nullptr);
  // The second argument decides whether a refusal raises an error. With false the caller gets just
  // the 0, and the error code stays clear.
  EXPECT_EQ(requireNumericSeries(alpha, false, true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(requireNumericSeries(alpha, true, true), 0);
  EXPECT_THAT(0, HasPendingError(errorcode::kAlphaInSpecification));
  EXPECT_EQ(str(threadErrorRecord().detail), "- NAMES\r\n\r\n@EXPAND can convert to catagorical dummies");
  threadErrorClear();
  testing::TestObject* table = made_->add("T", 5, 5);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(requireNumericSeries(table, true, true), 0);
  EXPECT_THAT(0, HasPendingError(kAlphaOrLinkInSpecification));
  // Any refused object is named in the detail, but the hint about @EXPAND is added for the alpha
  // object and not for this one.
  EXPECT_EQ(str(threadErrorRecord().detail), "- T");
}

}  // namespace
}  // namespace tamrix
