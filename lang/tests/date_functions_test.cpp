#include "lang/eval/date_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lang/eval/evaluator.h"
#include "lang/eval/math_functions.h"
#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "lang/program/program_run_context.h"
#include "lang/tests/statement_parsing.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Day numbers (days since 0001-01-01) worked out by the proleptic Gregorian
// calendar of Python's datetime (date.toordinal() - 1).
constexpr double k20010315 = 730558;
constexpr double k20010415 = 730589;
constexpr double k20010101 = 730485;
constexpr double k20010301 = 730544;

struct DateOutcome {
  int32_t error = 0;
  double number = NA;
  std::string text;
  bool isText = false;
  std::string detail;
};

class DateFunctionsTest : public ::testing::Test, protected testing::StatementParsing {
 protected:
  void SetUp() override {
    registerMathAndDateFunctions();
    threadErrorClear();
  }
  void TearDown() override {
    threadErrorClear();
    currentProgramRunContext().takeParseResult();
  }

  DateOutcome run(const std::string& expression) {
    DateOutcome out;
    std::unique_ptr<ParseNode> tree = parse("= " + expression);
    if (tree == nullptr || tree->childCount() != 1) {
      out.error = -1;
      threadErrorClear();
      return out;
    }
    return evaluate(*tree->child(0));
  }

  static DateOutcome evaluate(ParseNode& node) {
    DateOutcome out;
    NodeValue v = node.evaluate();
    out.error = currentThreadErrorCode();
    out.detail = std::string(threadErrorRecord().detail.view());
    threadErrorClear();
    if (out.error != 0) return out;
    out.isText = v.isText();
    if (out.isText) out.text = v.asText();
    if (v.kind() == 35) out.number = v.asNumber();
    return out;
  }

  // Eight quarters from 1990Q1.
  void quarterlyPage() { page_ = std::make_unique<testing::CreatedWorkfile>("q 1990q1 1991q4"); }

  std::unique_ptr<testing::CreatedWorkfile> page_;
};

TEST_F(DateFunctionsTest, DateNumbersTextsPartsAndArithmetic) {
  quarterlyPage();
  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  struct Row {
    const char* expression;
    int32_t error;
    double number;     // NA: not a number (or NA itself, for no text)
    const char* text;  // null: no text expected
  } rows[] = {
      {"@dateval(\"2001-03-15\")", 0, k20010315, nullptr},
      {"@dateval(\" 3/15/2001 \")", 0, k20010315, nullptr},
      {"@dateval(\"15/03/2001\", \"DD/MM/YYYY\")", 0, k20010315, nullptr},
      {"@dateval(\"no date\")", 0, NA, nullptr},
      {"@dateval(\"a\", \"b\", \"c\")", 216, NA, nullptr},
      {"@dateval(5)", 2110, NA, nullptr},
      {"@datestr(730558, \"YYYY-MM-DD\")", 0, NA, "2001-03-15"},
      {"@datestr(730558)", 0, NA, "2001Q1"},  // the page's calendar
      {"@datestr(na)", 0, NA, ""},
      {"@datepart(730558, \"MM\")", 0, 3, nullptr},
      {"@datepart(730558, \"YYYY\")", 0, 2001, nullptr},
      {"@datepart(na, \"MM\")", 0, NA, nullptr},
      {"@datepart(730558)", 215, NA, nullptr},
      {"@datepart(730558, \"MM\", 1)", 216, NA, nullptr},
      {"@makedate(20010315, \"YYYYMMDD\")", 0, k20010315, nullptr},
      {"@makedate(2001, 3, 15, \"YYYY MM DD\")", 0, k20010315, nullptr},
      {"@makedate(1, 2, 3, 4, \"YYYY\")", 216, NA, nullptr},
      {"@makedate(na, \"YYYYMMDD\")", 0, NA, nullptr},
      {"@makedate(1e300, \"YYYYMMDD\")", 0, NA, nullptr},
      {"@dateadd(730558, 1e300, \"D\")", 0, NA, nullptr},
      {"@dateadd(1e300, 1, \"D\")", 0, NA, nullptr},
      {"@datefloor(1e300, \"M\")", 0, NA, nullptr},
      {"@datefloor(730558, \"M\", 1e300)", 0, NA, nullptr},
      {"@makedate(1, \"no such form\")", 1083, NA, nullptr},
      {"@dateadd(730558, 1, \"M\")", 0, k20010415, nullptr},
      {"@dateadd(730558, 1)", 214, NA, nullptr},
      {"@dateadd(730558, 1, \"M\", 2)", 216, NA, nullptr},
      {"@datediff(730589, 730558, \"D\")", 0, 31, nullptr},
      {"@datediff(730589, 730558, \"M\")", 0, 1, nullptr},
      {"@datefloor(730558, \"Q\")", 0, k20010101, nullptr},
      {"@datefloor(730558, \"M\", 2)", 0, k20010301, nullptr},  // two-month blocks from January
      {"@datefloor(730558, \"M\", 0)", 0, NA, nullptr},
      {"@datefloor(730558, \"M\", 0.5)", 0, NA, nullptr},
      {"@datefloor(730558)", 215, NA, nullptr},
      {"@datefloor(730558, \"M\", 1, 2)", 216, NA, nullptr},
  };
  for (const Row& r : rows) {
    const DateOutcome o = run(r.expression);
    EXPECT_EQ(o.error, r.error) << r.expression;
    if (o.error != 0 || r.error != 0) continue;
    if (r.text != nullptr) {
      EXPECT_TRUE(o.isText) << r.expression;
      EXPECT_EQ(o.text, r.text) << r.expression;
    } else if (std::isnan(r.number)) {
      EXPECT_TRUE(isNA(o.number)) << r.expression;
    } else {
      EXPECT_EQ(o.number, r.number) << r.expression;
    }
  }
  // A unit that names none is "Bad date format" quoting it, step or not.
  for (const char* e : {"@datefloor(730558, \"zz\", 0)", "@dateadd(730558, 1, \"zz\")",
                        "@datediff(730558, 730558, \"zz\")"}) {
    const DateOutcome o = run(e);
    EXPECT_EQ(o.error, 1083) << e;
    EXPECT_EQ(o.detail, "'zz'") << e;
  }
}

TEST_F(DateFunctionsTest, ObservationsAndDatesOfThePage) {
  {
    // Without a page the functions need one.
    ActivePageScope none(nullptr);
    for (const char* e : {"@otod(1)", "@otods(1)", "@dtoo(\"1990q1\")"}) EXPECT_EQ(run(e).error, 20) << e;
    // No calendar: the default picture of the day-first setting.
    SettingsScope settings;
    globalSettings().dayFirstDates = 0;
    EXPECT_EQ(run("@datestr(730558)").text, "3/15/2001");
    globalSettings().dayFirstDates = 1;
    EXPECT_EQ(run("@datestr(730558)").text, "15/3/2001");
  }
  quarterlyPage();
  struct Row {
    const char* expression;
    int32_t error;
    const char* text;  // null: the number below
    double number;
  } rows[] = {
      {"@otod(1)", 0, "1990Q1", NA},
      {"@otod(8)", 0, "1991Q4", NA},
      {"@otods(0)", 0, "", NA},
      {"@otods(8)", 0, "1991Q4", NA},
      {"@otods(9)", 0, "", NA},
      {"@otod(1, 2)", 216, nullptr, NA},
      {"@otod(-2147483648)", 0, "", NA},
      {"@otod(2147483647)", 0, "", NA},
      {"@otod(-1)", 0, "1989Q3", NA},
      {"@otod(3000000)", 0, "", NA},
      {"@dtoo(\"1990q3\")", 0, nullptr, 3},
      {"@dtoo(\"1991:4\")", 0, nullptr, 8},
      {"@dtoo(3)", 2110, nullptr, NA},
      {"@otod(\"x\")", 193, nullptr, NA},
  };
  for (const Row& r : rows) {
    const DateOutcome o = run(r.expression);
    EXPECT_EQ(o.error, r.error) << r.expression;
    if (o.error != 0 || r.error != 0) continue;
    if (r.text != nullptr) {
      EXPECT_EQ(o.text, r.text) << r.expression;
    } else {
      EXPECT_EQ(o.number, r.number) << r.expression;
    }
  }
  // @OTODS counts the observations of the current sample.
  page_->smpl("1990q2 1990q4");
  EXPECT_EQ(run("@otods(1)").text, "1990Q2");
  EXPECT_EQ(run("@otods(3)").text, "1990Q4");
  EXPECT_EQ(run("@otods(4)").text, "") << "one past the end of the sample";
  EXPECT_EQ(run("@otod(4)").text, "1990Q4") << "@OTOD counts the page";
}

// Whether a text has the picture's shape: "9" stands for any digit, every
// other character for itself.
bool matchesPicture(const std::string& text, std::string_view picture) {
  if (text.size() != picture.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (picture[i] == '9' ? !digit : text[i] != picture[i]) return false;
  }
  return true;
}

TEST_F(DateFunctionsTest, TheCurrentDateAndTime) {
  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  const double before = datePairToNumber(currentLocalDateTime());
  const DateOutcome now = run("@now");
  const double after = datePairToNumber(currentLocalDateTime());
  ASSERT_EQ(now.error, 0);
  EXPECT_TRUE(now.number >= before && now.number <= after) << now.number;
  EXPECT_TRUE(matchesPicture(run("@date").text, "99/99/99")) << run("@date").text;
  EXPECT_TRUE(matchesPicture(run("@time").text, "99:99")) << run("@time").text;
  const DateOutcome year = run("@strnow(\"YYYY\")");
  ASSERT_EQ(year.error, 0);
  EXPECT_EQ(std::stoi(year.text), static_cast<int>(std::floor(run("@datepart(@now, \"YYYY\")").number)));
  EXPECT_EQ(run("@strnow(\"YYYY\", \"MM\")").error, 216);
  // Functions written without parentheses take no arguments; the calls
  // are built here.
  for (const int32_t code : {1705, 1357, 1321}) {
    ParseNode call(code);
    for (int32_t i = 0; i < (code == 1357 ? 0 : 1); ++i) {
      auto argument = std::make_unique<ParseNode>();
      argument->initNumber(257, 1);
      call.addChild(std::move(argument));
    }
    EXPECT_EQ(evaluate(call).error, 216) << code;
  }
}

}  // namespace
}  // namespace tamrix
