/*
 * Parses expression texts into handles and checks them mostly by printing them back, including
 * sorted copies, symbol lists and derivatives. Printing goes through a scratch buffer that belongs
 * to the thread and grows up to a cap, so the fixture resets that buffer and the thread's error
 * before each test. Handles come from a symbol table that the fixture creates anew each time.
 */
#include "lang/rpn/math_expr_handle.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// Gives one kind to whatever name is asked for, so x, y and z need no objects behind them and may
// carry lags such as y(-1).
int everyNameASeries(const char*) { return 44; }

class MathExprHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // The thread's scratch text starts at its first size: a test before
    // this one may have grown it to its cap.
    ThreadLocalBlock& block = threadBlock();
    // Buffer and recorded capacity are reset together, since a capacity left from a larger buffer
    // would no longer describe the text.
    block.scratchText.reset();
    block.scratchTextCapacity = kInitialScratchTextCapacity;
    table_ = MathSymbolTable::create(everyNameASeries, true);
  }
  void TearDown() override { threadErrorClear(); }

  static std::string text(const MathExprHandle& e, bool spaced = true) {
    return std::string(e.toText(spaced).view());
  }

  MathSymbolTable table_;
};

TEST_F(MathExprHandleTest, ParsesPrintsAndWalks) {
  MathExprHandle e = MathExprHandle::create(table_, "y(-1) + x*2 + y(-1)");
  ASSERT_FALSE(e.isNull());
  EXPECT_FALSE(e.isError());
  EXPECT_EQ(text(e), "y(-1) + x*2 + y(-1)");
  EXPECT_EQ(text(e, false), "y(-1)+x*2+y(-1)");

  const MathExprHandle symbols = e.symbolList(63);
  // y(-1) occurs twice in the expression but once in the list.
  EXPECT_EQ(text(symbols), "{x, y(-1)}");
  EXPECT_EQ(text(symbols.firstChild()), "x");

  MathExprHandle list = MathExprHandle::create(table_, "{z, x, z, y}");
  EXPECT_EQ(text(list.sortTerms()), "{x, y, z, z}");
  EXPECT_EQ(text(list.distinctCopy()), "{x, y, z}");
  EXPECT_EQ(text(list), "{z, x, z, y}");  // the source stays as it was
  // A leaf without children prints "(void)", unlike a null handle, which prints an empty text.
  EXPECT_EQ(text(MathExprHandle::create(table_, "x").firstChild()), "(void)");
}

TEST_F(MathExprHandleTest, SyntaxErrorsAndNullHandles) {
  const MathExprHandle bad = MathExprHandle::create(table_, "x +");
  EXPECT_TRUE(bad.isError());
  EXPECT_EQ(text(bad), "<\"syntax error: expression ends unexpectedly\">");

  MathExprHandle none;
  EXPECT_EQ(text(none), "");
  EXPECT_TRUE(none.symbolList(63).isNull());
  EXPECT_TRUE(none.firstChild().isNull());
  none.destroy();  // a failed creation gives nothing back
  MathSymbolTable noTable;
  noTable.destroy();
  EXPECT_FALSE(threadErrorPending());
}

// A list of n strings of 250 characters: 253 * n + 1 characters printed tight.
std::string longList(int n) {
  // Each item is 250 letters and two quotes. With n - 1 commas and two braces that makes 252n + (n
  // - 1) + 2; for n = 2 it is 507.
  const std::string item = "\"" + std::string(250, 'a') + "\"";
  std::string text = "{";
  for (int i = 0; i < n; ++i) text += (i == 0 ? "" : ",") + item;
  return text + "}";
}

TEST_F(MathExprHandleTest, ATextLongerThanTheScratchBufferGrowsItOnce) {
  const int32_t before = threadBlock().scratchTextCapacity;
  // Longer than the buffer, shorter than its cap.
  const int n = before / 252 + 100;
  const MathExprHandle e = MathExprHandle::create(table_, longList(n).c_str());
  const std::string printed = text(e, false);
  EXPECT_EQ(printed.size(), static_cast<size_t>(253 * n + 1));
  // The closing brace shows that the end of the text was not cut off.
  EXPECT_EQ(printed.back(), '}');
  EXPECT_GT(threadBlock().scratchTextCapacity, before);
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(MathExprHandleTest, ATextBeyondTheCapIsAnErrorAndNoText) {
  const MathExprHandle e =
      MathExprHandle::create(table_, longList(kMaxTextBufferCapacity / 252 + 10).c_str());
  // Parsing the long list succeeds; only printing it meets the cap.
  ASSERT_FALSE(e.isError());
  EXPECT_EQ(text(e, false), "");
  EXPECT_EQ(currentThreadErrorCode(), 2121);
  EXPECT_LE(threadBlock().scratchTextCapacity, kMaxTextBufferCapacity);
}

TEST_F(MathExprHandleTest, AnImplicitEquationDifferentiatedByAListOfVariables) {
  MathExprHandle e = MathExprHandle::createEquation(table_.handle(), "y = 2*x + z*x(-1)");
  // Moves the right side over to the left, which gives y - (2*x + z*x(-1)) with its terms
  // reordered.
  e.makeImplicit();
  EXPECT_EQ(text(e), "-2*x + y - x(-1)*z");
  const MathExprHandle d = e.derivative(MathExprHandle::create(table_, "{x, z, x(-1)}"));
  ASSERT_FALSE(d.isError());
  // x and x(-1) count as separate variables: the derivative by x is -2 and leaves the lagged term
  // out, while the one by x(-1) is -z.
  EXPECT_EQ(text(d), "{-2, -x(-1), -z}");
  MathExprHandle first = d.firstChild();
  EXPECT_TRUE(first.isNumber());
  EXPECT_EQ(first.asNumber(), -2.0);
  int nodes = 0;
  int fn = 0;
  int sym = 0;
  e.attributes(nodes, fn, sym);
  EXPECT_GT(nodes, 5);
  EXPECT_TRUE(MathExprHandle().derivative(d).isNull());
}

}  // namespace
}  // namespace tamrix
