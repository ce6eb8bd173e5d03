/*
 * Tests the text operations that take a specification apart: finding the equals sign of an
 * equation, telling a term list from an equation, editing the constant term, replacing a whole
 * word and making valid object names. Equations are classified through an installed compiler, so
 * one test swaps in a fake and puts the earlier one back. Failures show as the thread's pending
 * error, and the names made depend on the objects in the current page.
 */
#include "runtime/text/spec_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/command.h"
#include "runtime/text/specification_compiler.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::textOf;

TEST(SpecText, EqualsOfAnExplicitEquation) {
  struct Case {
    const char* text;
    int32_t position;
  };
  // Positions count from one, and 0 means no explicit equation. Equals signs in parentheses,
  // quotes or >= do not count: in "x>1 and y=2" the answer is 10. The words and, or and not may
  // join the parts, but "y = x z" gives 0 because nothing joins x and z.
  const Case cases[] = {
      {"y = c(1) + c(2)*x", 3},
      {"y c x", 0},
      {"f(a=1) x", 0},
      {"x>1 and y=2", 10},
      {"log(y) = c(1)", 8},
      {"y=x", 2},
      {"\"a=b\" = c", 7},
      {"not x = 1", 7},
      {"x >= 1", 0},
      {"y = x z", 0},
      {"a[1]=2", 5},
      {"x>1 AND NOT y=2", 14},
      {"x or(y) = 1", 9},
      {"order = 1", 7},
      {"y ordered", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vstring(c.text).topLevelEqualsPosition(), c.position) << c.text;
}

TEST(SpecText, ClassifiesLists) {
  struct Case {
    const char* text;
    int32_t flags;
  };
  // Bit 1 stands for AR terms and bit 2 for MA terms, seasonal ones included, so ar(1) with sma(4)
  // gives 3. A bare ar without parentheses sets no bit.
  const Case cases[] = {
      {"y c x ar(1) sma(4)", 3}, {"y c x ar", 0}, {"y c x ma(1)", 2}, {"y c sar(12) x ar ma(1)", 1}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No expected answer is -1, so an output the call leaves unwritten fails the checks.
    int32_t isList = -1, isLinear = -1, flags = -1;
    EXPECT_TRUE(vstring(c.text).classifySpecification(&isList, &isLinear, &flags));
    EXPECT_EQ(isList, 1);
    EXPECT_EQ(isLinear, 1);
    EXPECT_EQ(flags, c.flags);
  }
  EXPECT_TRUE(vstring("y c").classifySpecification(nullptr, nullptr, nullptr));
}

// Reads its answers off marks in the text. Search positions are one-based, so nonzero means found,
// and repeated AR( or MA( still counts as one term.
bool fakeCompiler(const vstring& text, SpecificationTerms& terms) {
  if (text.findChar('?') != 0) {
    threadErrorSet(14);
    return false;
  }
  terms.arTermCount = text.findNth("AR(", 1) != 0 ? 1 : 0;
  terms.maTermCount = text.findNth("MA(", 1) != 0 ? 1 : 0;
  terms.nonlinearInCoefficients = text.findChar('^') != 0;
  return true;
}

TEST(SpecText, ClassifiesEquationsThroughTheCompiler) {
  int32_t isList = -1, isLinear = -1, flags = -1;
  // Start-up installs the expression compiler; without one, error 500.
  const SpecificationCompiler previous = installSpecificationCompiler(nullptr);
  EXPECT_FALSE(vstring("y = c(1)").classifySpecification(&isList, &isLinear, &flags));
  EXPECT_THAT(0, HasPendingError(500)) << "no compiler installed";
  // The error stays on the thread until it is cleared, so it would still be there for the next
  // checks.
  threadErrorClear();

  installSpecificationCompiler(fakeCompiler);
  // The caret makes the fake report a nonlinear equation and the ar(1) one AR term, hence isLinear
  // 0 and flags 1.
  EXPECT_TRUE(vstring("y = c(1)*x^c(2) + [ar(1)=c(3)]").classifySpecification(&isList, &isLinear, &flags));
  EXPECT_EQ(isList, 0);
  EXPECT_EQ(isLinear, 0);
  EXPECT_EQ(flags, 1);
  EXPECT_TRUE(vstring("y = c(1) + [ma(1)=c(2)]").classifySpecification(&isList, &isLinear, &flags));
  EXPECT_EQ(isLinear, 1);
  EXPECT_EQ(flags, 2);
  EXPECT_FALSE(vstring("y = ?").classifySpecification(&isList, &isLinear, &flags));
  EXPECT_THAT(0, HasPendingError(14));
  // The checks above do not leave the test when they fail, so the fake is removed in that case
  // too.
  installSpecificationCompiler(previous);
}

TEST(SpecText, ConstantTerm) {
  // These positions count from zero, with -1 for none, unlike the one-based searches. C(1) is a
  // coefficient and a lower case c is another word, so neither is the constant.
  EXPECT_EQ(vstring("Y C X").findConstantTerm(), 2);
  EXPECT_EQ(vstring("CC C").findConstantTerm(), 3);
  EXPECT_EQ(vstring("C").findConstantTerm(), 0);
  EXPECT_EQ(vstring("Y C(1) c").findConstantTerm(), -1);
  EXPECT_TRUE(vstring("Y\tC").hasConstantTerm());
  EXPECT_FALSE(vstring("Y \xC7").hasConstantTerm());
  EXPECT_EQ(textOf(vstring("Y C X").removeConstantWord()), "Y X ");
  // The target counts words from one, and one past the end puts C last. The text is rebuilt with a
  // blank after each word; several C become one, and a missing C is added.
  EXPECT_EQ(textOf(vstring("X C Y").moveConstantTo(1)), "C X Y ");
  EXPECT_EQ(textOf(vstring("X C Y").moveConstantTo(5)), "X Y C ");
  EXPECT_EQ(textOf(vstring("X C Y C").moveConstantTo(2)), "X C Y ");
  EXPECT_EQ(textOf(vstring("X c Y").moveConstantTo(1)), "C X c Y ");
}

TEST(SpecText, ReplacesAWholeWord) {
  vstring s("XX+X");
  EXPECT_TRUE(s.replaceFirstWord("X", "Z"));
  EXPECT_EQ(textOf(s), "XX+Z");
  // The characters $ and _ belong to a word, so neither $X nor X_1 is a match for X.
  vstring named("$X X_1 X");
  EXPECT_TRUE(named.replaceFirstWord("X", "LOG(X)"));
  EXPECT_EQ(textOf(named), "$X X_1 LOG(X)");
  vstring none("AB");
  EXPECT_FALSE(none.replaceFirstWord("X", "Z"));
  EXPECT_EQ(textOf(none), "AB");
}

TEST(SpecText, ParamStatementNeedsAPageWithObjects) {
  command line("PARAM C(1) 1");
  applyParamStatement(line);
  EXPECT_THAT(0, HasPendingError(20));
  threadErrorClear();
  // A bare page: every page a command makes has its built-in coefficients.
  testing::BarePage empty;
  applyParamStatement(line);
  EXPECT_THAT(0, HasPendingError(868));
}

TEST(SpecText, MakesValidNames) {
  struct Case {
    const char* text;
    bool keepExisting;
    bool allowExtraWords;
    const char* name;
    bool changed;
  };
  // Names hold at most 24 characters. A taken or reserved name gets a two-digit number, and a long
  // one is cut to 22 first to make room; Y and Y01 exist, so y becomes Y02. The result is true
  // only when a number was added, not when characters were merely replaced.
  const Case cases[] = {
      {"1999", false, true, "NUM1999", false},
      {"3x", false, true, "_3X", false},
      {"my-var", false, true, "MY_VAR", false},
      {"zyxwvutsrqponmlkjihgfedcba1234", false, true, "ZYXWVUTSRQPONMLKJIHGFEDC", false},
      {" caf\xE9 au lait ", false, true, "CAFE_AU_LAIT", false},
      {"stra\xDF"
       "e",
       false, true, "STRASE", false},
      {"\xE9t\xE9", false, true, "ETE", false},
      {"#x", false, true, "_X", false},
      {"-5", false, true, "NUM_5", false},
      {"", false, true, "_", false},
      {"log", false, true, "LOG01", true},
      {"c", false, false, "C01", true},
      {"c", false, true, "C", false},
      {"x", false, true, "X01", true},
      {"x", true, true, "X", false},
      {"abcdefghijklmnopqrstuvwx", false, true, "ABCDEFGHIJKLMNOPQRSTUV01", true},
      {"y", false, true, "Y02", true},
  };
  // Bare: without the built-in C a made page has, "c" shows the reserved word
  // alone.
  testing::BarePage page;
  for (const char* name : {"X", "ABCDEFGHIJKLMNOPQRSTUVWX", "Y", "Y01"}) page.add(name, typecode::kScalar);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vstring s(c.text);
    EXPECT_EQ(s.makeValidName(c.keepExisting, c.allowExtraWords), c.changed);
    EXPECT_EQ(textOf(s), c.name);
  }
}

}  // namespace
}  // namespace tamrix
