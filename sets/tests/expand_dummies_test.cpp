// Categorical dummies over a small page: the members and labels @EXPAND
// adds with its drop options and interaction terms, its errors, alpha
// index series, and the texts of @WEXPAND and the output form.
#include "sets/lists/expand_dummies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/lists/auto_series.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// Six observations shared by all the tests. A takes each of its three values twice, B ends in NA,
// H has a fraction in second place, and one text of R contains a blank, which brings out the
// quoting rules.
class Expand : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    addSeries("A", {2, 1, 3, 1, 2, 3});
    addSeries("B", {1, 1, 1, 2, 2, NA});
    addSeries("X", {1, 2, 3, 4, 5, 6});
    addSeries("H", {1, 1.5, 2, 2, 1, 1});
    seriesAlpha* r = seriesAlpha::constructNamed(8, vstring("R"), true, true);
    ASSERT_NE(r, nullptr);
    const char* regions[] = {"north", "south", "north", "east west", "south", "north"};
    for (int32_t i = 0; i < 6; ++i) (void)r->setTextAt(i, regions[i], true);
  }

  // Returns void because ASSERT_NE needs that. A failed assertion leaves only this helper, not
  // SetUp.
  static void addSeries(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
  }

  // As a data member the page exists before SetUp runs, so the series have a page to be created
  // on.
  TestPage page_{"u 6"};
};

std::vector<std::string> texts(const var_list& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.count(); ++i) out.push_back(str(list.memberText(i)));
  return out;
}

std::vector<std::string> labels(const var_list& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.count(); ++i) out.push_back(str(list.memberLabel(i)));
  return out;
}

TEST_F(Expand, MembersOfEachItem) {
  struct Case {
    const char* item;
    std::vector<std::string> members;
    std::vector<std::string> labels;
  };
  // Names and labels differ on purpose: names join conditions with AND and quote texts, while
  // labels use a comma and no quotes. A pattern that matches nothing, such as @DROP(NA, *),
  // removes nothing. In the last two rows the sample decides the values: A holds 2, 1, 3 in
  // observations 1 to 3, but only 2 and 1 in the first two.
  const Case cases[] = {
      {"@EXPAND(A)", {"A=1", "A=2", "A=3"}, {"A=1", "A=2", "A=3"}},
      {"@expand(A, @DROPFIRST)", {"A=2", "A=3"}, {"A=2", "A=3"}},
      {"@EXPAND(A, @DROPLAST, @DROPFIRST)", {"A=2"}, {"A=2"}},
      {"X*@EXPAND(A)", {"X*(A=1)", "X*(A=2)", "X*(A=3)"}, {"X*(A=1)", "X*(A=2)", "X*(A=3)"}},
      {"@EXPAND(A)*X", {"(A=1)*X", "(A=2)*X", "(A=3)*X"}, {"(A=1)*X", "(A=2)*X", "(A=3)*X"}},
      // B is NA at the last observation: that observation is left out.
      {"@EXPAND(A, B)",
       {"A=1 AND B=1", "A=1 AND B=2", "A=2 AND B=1", "A=2 AND B=2", "A=3 AND B=1"},
       {"A=1,B=1", "A=1,B=2", "A=2,B=1", "A=2,B=2", "A=3,B=1"}},
      {"@EXPAND(A, B, @DROP(*, 2))",
       {"A=1 AND B=1", "A=2 AND B=1", "A=3 AND B=1"},
       {"A=1,B=1", "A=2,B=1", "A=3,B=1"}},
      {"@EXPAND(A, B, @DROP(2, 1))",
       {"A=1 AND B=1", "A=1 AND B=2", "A=2 AND B=2", "A=3 AND B=1"},
       {"A=1,B=1", "A=1,B=2", "A=2,B=2", "A=3,B=1"}},
      {"@EXPAND(A, B, @DROP(NA, *))",
       {"A=1 AND B=1", "A=1 AND B=2", "A=2 AND B=1", "A=2 AND B=2", "A=3 AND B=1"},
       {"A=1,B=1", "A=1,B=2", "A=2,B=1", "A=2,B=2", "A=3,B=1"}},
      {"@EXPAND(R, @DROP(\"north\"))", {"R=\"east west\"", "R=\"south\""}, {"R=east west", "R=south"}},
      // The sample text of the options.
      {"@EXPAND(A, \"1 3\")", {"A=1", "A=2", "A=3"}, {"A=1", "A=2", "A=3"}},
      {"@EXPAND(A, \"1 2\")", {"A=1", "A=2"}, {"A=1", "A=2"}},
  };
  for (const Case& c : cases) {
    // A new list for each case keeps earlier members out of the comparison and lets the returned
    // position be checked against the count.
    var_list list(kGroupElementKind, 4);
    const int32_t last = list.expandDummies(vstring(c.item), vstring(), nullptr);
    ASSERT_EQ(currentThreadErrorCode(), 0) << c.item;
    EXPECT_EQ(texts(list), c.members) << c.item;
    EXPECT_EQ(labels(list), c.labels) << c.item;
    EXPECT_EQ(last, list.count() - 1) << c.item;
    // Each dummy is 1 exactly where its combination holds.
    if (std::string(c.item) == "@EXPAND(A)") {
      const double* a2 = list.memberData(1);
      ASSERT_NE(a2, nullptr);
      // Member 1 is A=2, and A is 2 at the first and fifth observations.
      EXPECT_EQ((std::vector<double>{a2, a2 + 6}), (std::vector<double>{1, 0, 0, 0, 1, 0}));
    }
  }
}

TEST_F(Expand, Errors) {
  struct Case {
    const char* item;
    int32_t error;
    const char* detail;
  };
  // The first case passes nine index series, five of them leads or lags of A. A @DROP needs a
  // value for each index series, so one value for two series fails, and so does an empty second
  // one. Text with no @EXPAND in it is refused as well.
  const Case cases[] = {
      {"@EXPAND(A, A, A, A, A(-1), A(-2), A(-3), A(1), A(2))", errorcode::kTooManyIndexSeries, "in @EXPAND"},
      {"@EXPAND(@DROPFIRST)", kIllegalExpandArguments, ""},
      {"@EXPAND()", kIllegalExpandArguments, ""},
      {"@EXPAND(H)", kNonIntegerExpandValues, ""},
      {"@EXPAND(A, B, @DROP(1))", kTooFewDropArguments, ""},
      {"@EXPAND(A, B, @DROP(1,))", kTooFewDropArguments, ""},
      {"@EXPAND A", errorcode::kSyntax, ""},
      {"X*@EXPAND(A", errorcode::kSyntax, ""},
      {"X*Y", kIllegalExpandArguments, ""},
  };
  // EXPECT lets the remaining cases run after a mismatch, and clearing the error keeps it from
  // reaching the next case.
  for (const Case& c : cases) {
    var_list list(kGroupElementKind, 4);
    (void)list.expandDummies(vstring(c.item), vstring(), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.item;
    EXPECT_EQ(str(threadErrorRecord().detail), c.detail) << c.item;
    threadErrorClear();
  }
  // Members added before the failing one stay: H is 1 before it is 1.5.
  var_list list(kGroupElementKind, 4);
  (void)list.expandDummies(vstring("@EXPAND(H, @DROPLAST)"), vstring(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kNonIntegerExpandValues);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"H=1"}));
}

TEST_F(Expand, ListSpecificationsReachTheExpansion) {
  // The specification also holds an ordinary series, so this checks that the dummies are appended
  // after it in the order written.
  var_list list(kGroupElementKind, 4);
  (void)list.addSpecList(vstring("X @EXPAND(A, @DROPFIRST)"), false, false, 1, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"X", "A=2", "A=3"}));
}

TEST_F(Expand, VariablesOfASpecification) {
  var_list vars(kGroupElementKind, 4);
  // X is listed once although PDL(X,3,2) names it again. AR, MA, SAR and @DYN contribute no
  // variable. The interaction contributes its index series B and then X*1, in which 1 takes the
  // place of the dummy.
  vars.addSpecVariables(vstring("X AR(1) MA(2) SAR(4) PDL(X,3,2) @LEV(A) X*@EXPAND(B, @DROPFIRST) @DYN(3)"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(texts(vars), (std::vector<std::string>{"X", "A", "B", "X*1"}));
}

TEST_F(Expand, ExpansionForEstimationUsesTheCommonSample) {
  struct Case {
    const char* sampleText;
    int32_t lagWindow;
    std::vector<std::string> members;  // after X
  };
  // B (the extra variable) is NA at the last observation; a lag window of
  // one leaves out the first observation of the sample.
  for (const Case& c :
       {Case{"", 0, {"A=1", "A=2", "A=3"}}, Case{"4 6", 0, {"A=1", "A=2"}}, Case{"1 3", 1, {"A=1", "A=3"}}}) {
    // With the empty sample text the usable observations are 1 to 5, where A takes all three
    // values. "4 6" loses observation 6 to the NA in B, leaving A at 1 and 2. "1 3" with a lag
    // window of one leaves observations 2 and 3, where A is 1 and 3. X is added first to show that
    // expansion appends to a list already in use.
    var_list list(kGroupElementKind, 4);
    (void)list.addSpecList(vstring("X"), false, false, 1, false, false);
    const int32_t last =
        list.expandForEstimation(vstring("@EXPAND(A)"), vstring("B"), c.lagWindow, vstring(c.sampleText));
    ASSERT_EQ(currentThreadErrorCode(), 0) << c.sampleText;
    std::vector<std::string> expected{"X"};
    expected.insert(expected.end(), c.members.begin(), c.members.end());
    EXPECT_EQ(texts(list), expected) << c.sampleText;
    EXPECT_EQ(last, list.count() - 1);
  }
  var_list list(kGroupElementKind, 4);
  // An ordinary series is refused here, although addSpecList accepts one; the result is then -1
  // and no member position.
  EXPECT_EQ(list.expandForEstimation(vstring("X"), vstring(), 0, vstring()), -1);
  EXPECT_EQ(currentThreadErrorCode(), kIllegalExpandArguments) << "every item must be an @EXPAND item";
  threadErrorClear();
}

TEST_F(Expand, SplitItems) {
  vstring args;
  vstring prefix;
  vstring suffix;
  // The arguments end at the matching parenthesis, so the inner one of @DROP(1) does not cut them
  // short. The added parentheses keep a comparison such as A=1 together as one operand between the
  // multiplication and the division.
  ASSERT_TRUE(splitExpandItem(vstring("LOG(X)*@EXPAND(A, @DROP(1))/2"), args, prefix, suffix));
  EXPECT_EQ(str(args), "A, @DROP(1)");
  EXPECT_EQ(str(prefix), "LOG(X)*(");
  EXPECT_EQ(str(suffix), ")/2");
  ASSERT_TRUE(splitExpandItem(vstring("X*(@EXPAND(A))"), args, prefix, suffix));
  EXPECT_EQ(str(prefix), "X*(") << "already in parentheses";
  EXPECT_EQ(str(suffix), ")");
  // The same three strings are used again, so this also checks that a prefix and suffix from the
  // call before are replaced by empty ones.
  ASSERT_TRUE(splitExpandItem(vstring("@EXPAND(A)"), args, prefix, suffix));
  EXPECT_EQ(str(prefix), "");
  EXPECT_EQ(str(suffix), "");
  // Finding no @EXPAND is an ordinary answer, so the result is false and no error is set.
  EXPECT_FALSE(splitExpandItem(vstring("X+Y"), args, prefix, suffix));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(Expand, WexpandAndOutputTexts) {
  // Combinations are separated by blanks, so one that contains a blank itself is put in quotes and
  // its inner quotes are doubled. R="north" has no blank and stays as it is, while the "east west"
  // one needs both.
  EXPECT_EQ(str(wexpandText(vstring("A"), vstring())), "A=1 A=2 A=3");
  EXPECT_EQ(str(wexpandText(vstring("A B"), vstring("1 3"))),
            "\"A=1 AND B=1\" \"A=2 AND B=1\" \"A=3 AND B=1\"");
  EXPECT_EQ(str(wexpandText(vstring("R"), vstring())), "\"R=\"\"east west\"\"\" R=\"north\" R=\"south\"");
  (void)wexpandText(vstring("A A A A A(-1) A(-2) A(-3) A(1) A(2)"), vstring());
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kTooManyIndexSeries);
  EXPECT_EQ(str(threadErrorRecord().detail), "in @WEXPAND");
  threadErrorClear();

  vstring shown;
  // The returned text and the shown text differ only in the blank after the equals sign. Both end
  // in a blank, and @DROPFIRST has removed the value 1.
  EXPECT_EQ(str(expandDummyText(vstring("A, @DROPFIRST"), vstring(), &shown)), "(A =2) (A =3) ");
  EXPECT_EQ(str(shown), "(A = 2) (A = 3) ");
}

}  // namespace
}  // namespace tamrix
