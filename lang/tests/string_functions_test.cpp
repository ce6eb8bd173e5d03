/*
 * Runs the text and word-list functions of the command language as whole statements and compares
 * their results and errors. Most cases are rows handed to expectRows: the statement, the error
 * code, the expected number and the expected text, with NA or null where that kind of result does
 * not apply. A result that is an object does not fit a row, so that test parses and evaluates the
 * statement itself. Functions that deal with object names depend on the active page, which some
 * tests replace or remove for their own scope.
 */
#include "lang/eval/string_functions.h"

#include <gtest/gtest.h>

#include "data/matrix/matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "lang/tests/function_call_support.h"
#include "objects/sample_range.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

class StringFunctionsTest : public testing::FunctionCallTest {
 protected:
  void SetUp() override {
    FunctionCallTest::SetUp();
    registerStringFunctions();
  }
  // Gives the tests an active page, without which @makevalidname and @getnextname fail with error
  // 20. It has no objects added to it, so the first free name after "eq" is EQ01.
  testing::TestPage page_;
};

TEST_F(StringFunctionsTest, SubstringsAndWordLists) {
  // Positions count from 1, and a count past the end takes what there is. Quoted text is one word:
  // @word drops its quotes and @wordq keeps them. Set functions follow the order of the first
  // list, so "a b c" with "c b" gives "b c", and @wnotin drops repeats too. The counts 2, 1 of
  // @winterleave take two words from the first list for each one of the second. A @wcross pattern
  // needs a "?" for each list; a single one is error 2115.
  expectRows({
      {"= @left(\"abcdef\", 2)", 0, NA, "ab"},
      {"= @left(\"abcdef\")", 2111, NA, nullptr},
      {"= @left(\"abcdef\", 1, 2)", 2111, NA, nullptr},
      {"= @right(\"abcdef\", 2)", 0, NA, "ef"},
      {"= @right(\"ab\", 5)", 0, NA, "ab"},
      {"= @mid(\"abcdef\", 3)", 0, NA, "cdef"},
      {"= @mid(\"abcdef\", 2, 3)", 0, NA, "bcd"},
      {"= @mid(\"abcdef\", 2.9, 1.9)", 0, NA, "b"},  // numbers are truncated
      {"= @mid(\"abc\")", 2111, NA, nullptr},
      {"= @wleft(\"a b c\", 2)", 0, NA, "a b"},
      {"= @wright(\"a b c\", 2)", 0, NA, "b c"},
      {"= @wmid(\"a b c d\", 2)", 0, NA, "b c d"},
      {"= @wmid(\"a b c d\", 2, 2)", 0, NA, "b c"},
      {"= @wmid(\"a b\", 5)", 0, NA, ""},
      {"= @word(\"a \" + @addquotes(\"x y\") + \" c\", 2)", 0, NA, "x y"},
      {"= @wordq(\"a \" + @addquotes(\"x y\") + \" c\", 2)", 0, NA, "\"x y\""},
      {"= @word(\"a b\", 3)", 0, NA, ""},
      {"= @wkeep(\"a1 b1 a2\", \"a*\")", 0, NA, "a1 a2"},
      {"= @wdrop(\"a1 b1 a2\", \"a*\")", 0, NA, "b1"},
      {"= @wkeep(\"a1\")", 2111, NA, nullptr},
      {"= @wreplace(\"x1 y1 x2\", \"x*\", \"z*\")", 0, NA, "z1 y1 z2"},
      {"= @wintersect(\"a b c\", \"c b\")", 0, NA, "b c"},
      {"= @wunion(\"a b\", \"b c\")", 0, NA, "a b c"},
      {"= @wnotin(\"a b c b\", \"c\")", 0, NA, "a b"},
      {"= @wsort(\"c a b\")", 0, NA, "a b c"},
      {"= @wsort(\"c a b\", \"d\")", 0, NA, "c b a"},
      {"= @wdelim(\"a,b,c\", \",\", \";\")", 0, NA, "a;b;c"},
      {"= @winterleave(\"a b c\", \"1 2 3\")", 0, NA, "a 1 b 2 c 3"},
      {"= @winterleave(\"a b c d\", \"1 2\", 2, 1)", 0, NA, "a b 1 c d 2"},
      {"= @wcross(\"a b\", \"1 2\")", 0, NA, "a1 a2 b1 b2"},
      {"= @wcross(\"a\", \"1\", \"?_?\")", 0, NA, "a_1"},
      {"= @wcross(\"a\", \"1\", \"?\")", 2115, NA, nullptr},
  });
}

TEST_F(StringFunctionsTest, TransformsSearchesAndMeasures) {
  // @instr starts at the given position but answers counted from the start of the text: from 2,
  // "aa" in "aaa" is found at 2, and from 3 too little is left, so 0. @insert puts the text after
  // the given character, appends it when the position is past the end and does nothing at 0. @asc
  // reads the character as signed, so 233 becomes 233 - 256 = -23.
  expectRows({
      {"= @stripparens(\"(a+b)\")", 0, NA, "a+b"},
      {"= @stripquotes(@addquotes(\"a b\"))", 0, NA, "a b"},
      {"= @addquotes(\"a\")", 0, NA, "\"a\""},
      {"= @wunique(\"a b a\")", 0, NA, "a b"},
      {"= @ltrim(\"  a \")", 0, NA, "a "},
      {"= @rtrim(\"  a \")", 0, NA, "  a"},
      {"= @trim(\"  a \")", 0, NA, "a"},
      {"= @upper(\"aB\")", 0, NA, "AB"},
      {"= @lower(\"aB\")", 0, NA, "ab"},
      {"= @upper(\"a\", \"b\")", 216, NA, nullptr},
      {"= @stripcommas(\" ,a,b, \")", 0, NA, "a,b"},
      {"= @stripcommas(\",,a\")", 0, NA, ",a"},  // only one comma goes
      {"= @instr(\"aaa\", \"aa\", 2)", 0, 2, nullptr},
      {"= @instr(\"aaa\", \"aa\", 3)", 0, 0, nullptr},
      {"= @instr(\"abcabc\", \"c\")", 0, 3, nullptr},
      {"= @instr(\"aaa\", \"a\", 0)", 0, 0, nullptr},
      {"= @instr(\"a\", \"a\", 1, 1)", 216, NA, nullptr},
      {"= @wfind(\"a b c\", \"B\")", 0, 0, nullptr},
      {"= @wfindnc(\"a b c\", \"B\")", 0, 2, nullptr},
      {"= @wfind(\"a b c\")", 214, NA, nullptr},
      {"= @wfind(\"a\", \"b\", \"c\")", 216, NA, nullptr},
      {"= @insert(\"abc\", \"X\", 1)", 0, NA, "aXbc"},
      {"= @insert(\"abc\", \"X\")", 0, NA, "aXbc"},
      {"= @insert(\"abc\", \"X\", 0)", 0, NA, "abc"},
      {"= @insert(\"abc\", \"X\", 10)", 0, NA, "abcX"},
      {"= @insert(\"abc\", \"\", 2)", 0, NA, "abc"},
      {"= @len(\"abc\")", 0, 3, nullptr},
      {"= @length(\"\")", 0, 0, nullptr},
      {"= @strlen(\"ab\", \"c\")", 216, NA, nullptr},
      {"= @len(1)", 2110, NA, nullptr},  // a number is no text
      {"= @wcount(\"a b  c\")", 0, 3, nullptr},
      {"= @asc(\"A\")", 0, 65, nullptr},
      {"= @asc(@chr(233))", 0, -23, nullptr},
      {"= @asc(\"\")", 0, 0, nullptr},
  });
}

TEST_F(StringFunctionsTest, NumbersTextReplacementAndNames) {
  // Values that cannot be converted are not errors: @chr gives empty text for 0 and 256, and @val
  // gives NA for "abc". The fourth argument of @replace limits how many matches are replaced,
  // counted from the left. The name built by @makevalidname is checked through @isvalidname, so
  // its exact spelling is left open.
  expectRows({
      {"= @str(1.5)", 0, NA, "1.5"},
      {"= @str(NA)", 0, NA, "NA"},
      {"= @str(1, \"f.2\", 3)", 216, NA, nullptr},
      {"= @chr(65)", 0, NA, "A"},
      {"= @chr(0)", 0, NA, ""},
      {"= @chr(256)", 0, NA, ""},
      {"= @val(\"12.5\")", 0, 12.5, nullptr},
      {"= @val(\" 7 \")", 0, 7, nullptr},
      {"= @val(\"abc\")", 0, NA, nullptr},
      {"= @replace(\"aXbXc\", \"X\", \"-\")", 0, NA, "a-b-c"},
      {"= @replace(\"aXbXc\", \"X\", \"-\", 1)", 0, NA, "a-bXc"},
      {"= @replace(\"abc\", 1, \"x\")", 857, NA, nullptr},
      {"= @replace(\"abc\", \"a\")", 2111, NA, nullptr},
      {"= @replace(\"abc\", \"a\", \"b\", 1, 2)", 216, NA, nullptr},
      {"= @isvalidname(\"x1\")", 0, 1, nullptr},
      {"= @isvalidname(\"1x\")", 0, 0, nullptr},
      {"= @isvalidname(\"a b\")", 0, 0, nullptr},
      {"= @isvalidname(\"x\", \"y\")", 216, NA, nullptr},
      {"= @isvalidname(@makevalidname(\"a b\"))", 0, 1, nullptr},
      {"= @getnextname(\"eq\")", 0, NA, "EQ01"},
  });
}

TEST_F(StringFunctionsTest, NameFunctionsNeedAPage) {
  // Hides page_ until the end of the test. Checking a name's form needs no page, so @isvalidname
  // still answers.
  ActivePageScope none(nullptr);
  expectRows({
      {"= @makevalidname(\"a b\")", 20, NA, nullptr},
      {"= @getnextname(\"eq\")", 20, NA, nullptr},
      {"= @isvalidname(\"x\")", 0, 1, nullptr},
  });
}

TEST_F(StringFunctionsTest, WordSplitMakesOneRowPerWord) {
  std::unique_ptr<ParseNode> tree = parse("= @wsplit(\"a bb ccc\")");
  // The root of the tree is the "=" statement, and its first child is the expression to evaluate.
  NodeValue v = tree->child(0)->evaluate();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The cast gives null for any other kind of object, so the check below also confirms the type of
  // the result.
  auto* vector = dynamic_cast<vecAlpha*>(v.obj);
  ASSERT_NE(vector, nullptr);
  EXPECT_TRUE(v.owned);
  ASSERT_EQ(vector->rowCount(), 3);
  EXPECT_EQ(vector->elementText(0).view(), "a");
  EXPECT_EQ(vector->elementText(2).view(), "ccc");
}

TEST_F(StringFunctionsTest, WordExpandListsSeriesThroughThePattern) {
  // Takes over from page_ as the active page, so the objects must be made after this line to be
  // found by the statements.
  testing::TestPage page{"u 4"};  // the active page from here on
  ASSERT_NE(series::constructNamed(vstring("X"), true, true, 0), nullptr);
  ASSERT_NE(seriesAlpha::constructNamed(0, vstring("NAMES"), true, true), nullptr);
  Matrix::constructNamed(vstring("M"), 1, 1, true, true, true);
  // Each name takes the place of "*" in the pattern, and the result is in capitals, pattern
  // included: "d(*)" gives D(X). @wlookup answers in lower case instead. Numeric and text series
  // are both accepted, while a matrix or a lagged series is error 2114.
  expectRows({
      {"= @wexpand(x, names)", 0, NA, "X NAMES"},
      {"= @wexpand(x, names, \"d(*)\")", 0, NA, "D(X) D(NAMES)"},
      {"= @wexpand(x, m)", 2114, NA, nullptr},
      {"= @wexpand(x(-1))", 2114, NA, nullptr},  // lags are not allowed
      {"= @wlookup(\"x*\")", 0, NA, "x"},
  });
}

}  // namespace
}  // namespace tamrix
