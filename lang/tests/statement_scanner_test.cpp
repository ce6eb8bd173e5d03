/*
 * Feeds statements straight to the scanner, without the parser, and checks the token codes,
 * symbols and errors that come out. Text enters through setText, which may rewrite it first, and
 * is read back one character at a time with nextChar or one token at a time with scan, where
 * tokenValue describes the latest token. Symbols live in the run context's global table and
 * failures in the thread's error record; both outlast a scanner, so the fixture clears them around
 * its tests. The later tests call the helpers beside the scanner directly: the symbol table's
 * hash, the name rules and the argument list of parse nodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/program_run_context.h"
#include "platform/testing/test_objects.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class StatementScannerTest : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override {
    threadErrorClear();
    currentProgramRunContext().globalSymbols().clear();
  }

  // Tokens of a statement, each written as its code with the token's text
  // value: a symbol's name, a number, or nothing.
  std::vector<std::string> tokens(const std::string& statement, bool expressionMode = true) {
    // A new scanner serves each call, but the symbols it makes stay in the global table after it
    // is gone. A test can therefore look them up once this returns.
    MyScan scanner;
    vstring text(statement.c_str());
    scanner.resetState();
    scanner.setText(text, expressionMode);
    std::vector<std::string> out;
    // Stops after 100 tokens, so a scanner that keeps delivering tokens cannot hang the test. Zero
    // or a negative code, such as the -2 of a scanner without buffers, ends the list earlier.
    for (int guard = 0; guard < 100; ++guard) {
      const int t = scanner.scan();
      if (t <= 0) break;
      std::string item = std::to_string(t);
      const TokenValue& v = scanner.tokenValue();
      // Codes below 256 are the character itself, which is why "=" between operands appears as "="
      // while "==" appears as 271.
      if (t < 256) {
        item = std::string(1, static_cast<char>(t));
      } else if (v.kind == TokenValue::kSymbol) {
        item += ":" + v.symbol->name;
      } else if (v.kind == TokenValue::kDouble) {
        // to_string writes six decimals, so 1.5E-3 is listed as 257:0.001500.
        item += isNA(v.number) ? ":NA" : ":" + std::to_string(v.number);
      }
      out.push_back(item);
    }
    return out;
  }
};

TEST_F(StatementScannerTest, DeliversQuotesWithTheEmbeddedQuoteMark) {
  MyScan scanner;
  // The doubled quote inside the literal arrives as the single code 5, which tells it apart from
  // the quote that closes the literal. The text is followed by a line end, 10, and then by -1; an
  // empty text still gives the 10 first.
  vstring text("a \"b\"\" c\"");
  scanner.setText(text, false);
  std::vector<int> chars;
  for (int c = scanner.nextChar(); c != -1; c = scanner.nextChar()) chars.push_back(c);
  EXPECT_EQ(chars, (std::vector<int>{'a', ' ', '"', 'b', 5, ' ', 'c', '"', 10}));
  vstring empty("");
  scanner.setText(empty, false);
  EXPECT_EQ(scanner.nextChar(), 10);
  EXPECT_EQ(scanner.nextChar(), -1);
}

TEST_F(StatementScannerTest, PreparesExpressionText) {
  // A minus after "=" or "(" becomes "0-" when its operand is raised to a power, so y=-x^2 negates
  // the square. It stays in y=-x*2, which has no power, in y=(-x)^2, where the power applies to
  // the whole parenthesis, and at the very start of a text. A leading "@" gains "=" in front.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"@coefs", "=@coefs"}, {"y=-x^2", "y=0-x^2"},           {"y=-(x+1)^2", "y=0-(x+1)^2"},
      {"y=-x*2", "y=-x*2"},  {"(-2^2)", "(0-2^2)"},           {"y=(-x)^2", "y=(-x)^2"},
      {"-x^2", "-x^2"},      {"y = - x ^ 2", "y = 0- x ^ 2"},
  };
  for (const Case& c : cases) {
    MyScan scanner;
    vstring text(c.in);
    scanner.setText(text);
    EXPECT_EQ(scanner.text(), c.out) << c.in;
  }
  MyScan scanner;
  // setText also changes the caller's string: the byte 0x91 comes out as a plain apostrophe in
  // both copies.
  vstring quote("\x91 note");
  scanner.setText(quote);
  EXPECT_EQ(quote.view(), "' note");
  EXPECT_EQ(scanner.text(), "' note");
}

TEST_F(StatementScannerTest, RefusesTooLongLines) {
  MyScan scanner;
  // One character over the limit of 32768. The line is refused whole, not cut short, and the same
  // scanner accepts the next one.
  vstring text(std::string(32769, 'x').c_str());
  scanner.setText(text);
  EXPECT_EQ(currentThreadErrorCode(), 242);
  EXPECT_TRUE(scanner.text().empty());
  threadErrorClear();
  vstring fits(std::string(32768, 'x').c_str());
  scanner.setText(fits);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(scanner.text().size(), 32768u);
}

TEST_F(StatementScannerTest, CutsStatementsIntoTokens) {
  testing::TestPage page;
  page.add("X", 44);
  page.add("Y", 44);
  struct Case {
    const char* statement;
    std::vector<std::string> tokens;
  } cases[] = {
      {"=x>=1", {"267", "261:X", "269", "257:1.000000", "266"}},
      {"=x<=1", {"267", "261:X", "270", "257:1.000000", "266"}},
      {"=x==1", {"267", "261:X", "271", "257:1.000000", "266"}},
      {"=x<>1", {"267", "261:X", "272", "257:1.000000", "266"}},
      {"=x><1", {"267", "261:X", "272", "257:1.000000", "266"}},
      {"=x=1", {"267", "261:X", "=", "257:1.000000", "266"}},
      {"= na + NA", {"267", "257:NA", "+", "257:NA", "266"}},
      {"= nan", {"267", "261:NAN", "266"}},
      {"=1.5E-3", {"267", "257:0.001500", "266"}},
      {"= x ' note", {"267", "261:X", "266"}},
      {"=@abs(x)", {"267", "293", "(", "261:X", ")", "266"}},
      {"x.ls y", {"261:X", ".", "261:LS", "261:Y", "266"}},
      {"FOR %a %b 1 2 3", {"282", "260:SLITERAL*%a %b*", "260:SLITERAL*1 2 3*", "266"}},
      {"= \"say \"\"hi\"\"\"", {"267", "260:SLITERAL*say \"hi\"*", "266"}},
      {"y=-x^2", {"261:Y", "=", "257:0.000000", "-", "261:X", "^", "257:2.000000", "266"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokens(c.statement), c.tokens) << c.statement;
    threadErrorClear();
  }
  // A comment line; in expression mode "@" would be read as "=@".
  EXPECT_EQ(tokens("@ note", false), (std::vector<std::string>{"266"}));
  EXPECT_EQ(tokens("@ note", true), (std::vector<std::string>{"267", "280", "266"}));
}

TEST_F(StatementScannerTest, NamesWithProgramVariablesAfterTheFirstCharacterAreOneName) {
  testing::TestPage page;
  page.add("X1", 44);
  struct Case {
    const char* statement;
    std::vector<std::string> tokens;
  } cases[] = {
      {"=x!i+1", {"267", "261:X!I", "+", "257:1.000000", "266"}},
      {"=@mean(x!i)", {"267", "293", "(", "261:X!I", ")", "266"}},
      {"=dd!k_!j", {"267", "261:DD!K_!J", "266"}},
      {"=t%s!k", {"267", "261:T%S!K", "266"}},
      {"=!a!b", {"267", "261:!A!B", "266"}},
      {"=na!i", {"267", "261:NA!I", "266"}},
      {"=x!i(3)", {"267", "261:X!I", "(", "257:3.000000", ")", "266"}},
      {"= x!i.y", {"267", "261:X!I", ".", "261:Y", "266"}},
      // The variable alone and a mark with no name after it stay as they were.
      {"=!i", {"267", "261:!I", "266"}},
      {"=x!", {"267", "261:X", "280", "266"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokens(c.statement), c.tokens) << c.statement;
    threadErrorClear();
  }
  // The joined name and the variable alone are different kinds of symbol, although both are
  // delivered as token 261.
  const ProgramSymbol* built = currentProgramRunContext().globalSymbols().find("X!I");
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->kind, symbol_kind::kReplacementName);
  const ProgramSymbol* variable = currentProgramRunContext().globalSymbols().find("!I");
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(variable->kind, symbol_kind::kControlVariable);
}

TEST_F(StatementScannerTest, ReportsStrayCharactersAndOpenParentheses) {
  testing::TestPage page;
  page.add("X", 44);
  // Scanning goes on to the end after a stray character: the point after 1 yields 280 and error
  // 14, then 266 follows. An open parenthesis adds no 280 and shows only in the error, 23.
  EXPECT_EQ(tokens("=1."), (std::vector<std::string>{"267", "257:1.000000", "280", "266"}));
  EXPECT_EQ(currentThreadErrorCode(), 14);
  threadErrorClear();
  EXPECT_EQ(tokens("=(x"), (std::vector<std::string>{"267", "(", "261:X", "266"}));
  EXPECT_EQ(currentThreadErrorCode(), 23);
  threadErrorClear();
  EXPECT_EQ(tokens("= \"open"), (std::vector<std::string>{"267", "280", "266"}));
  EXPECT_EQ(currentThreadErrorCode(), 102);
}

TEST_F(StatementScannerTest, UndefinedNameBeforeEqualsIsNoCommand) {
  const std::vector<std::string> t = tokens("zz = 1");
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t[0], "280");
  EXPECT_EQ(currentThreadErrorCode(), 169);
  EXPECT_EQ(threadErrorRecord().subject.view(), "ZZ");
}

TEST_F(StatementScannerTest, LiteralsAndNamesShareSymbols) {
  MyScan scanner;
  EXPECT_EQ(scanner.makeStringLiteral("say \x05hi\x05", false, false), 260);
  // The mark 5 turns back into a quote in the symbol's name, and equal text finds the same symbol
  // again. With the last argument true the quotes are doubled, which gives a different name.
  ProgramSymbol* once = scanner.tokenValue().symbol;
  EXPECT_EQ(once->name, "SLITERAL*say \"hi\"*");
  scanner.makeStringLiteral("say \x05hi\x05", false, false);
  EXPECT_EQ(scanner.tokenValue().symbol, once);
  scanner.makeStringLiteral("say \x05hi\x05", false, true);
  EXPECT_EQ(scanner.tokenValue().symbol->name, "SLITERAL*say \"\"hi\"\"*");
  EXPECT_EQ(scanner.classifyIdentifier("!count", 0), 261);
  ProgramSymbol* lower = scanner.tokenValue().symbol;
  EXPECT_EQ(scanner.classifyIdentifier("!COUNT", 0), 261);
  EXPECT_EQ(scanner.tokenValue().symbol, lower);
  EXPECT_EQ(lower->kind, 1400);
  ASSERT_NE(lower->scalarValue, nullptr);
}

TEST(SymbolTableTest, HashFoldsHighBitsAsGiven) {
  // h = 16h + c with the bits from 28 up folded back: reference values
  // computed by hand for the names below.
  SymbolTable table(1000003);
  EXPECT_EQ(table.hash("A"), 65u);
  EXPECT_EQ(table.hash("AB"), 65u * 16 + 66);
  // Ten characters push bits past 28; the fold is checked against the rule
  // computed in 64 bits without masking in the loop.
  uint64_t h = 0;
  // The first fold comes at the seventh character. ABCDEF leaves h below 2^28; G makes it
  // 0x456789A7, so high is 4, the XOR flips bit 6 and the mask leaves 0x56789E7.
  for (char c : std::string("ABCDEFGHIJ")) {
    h = h * 16 + static_cast<unsigned char>(c);
    const uint64_t high = h >> 28;
    if (high != 0) h = (h ^ (high << 4)) & 0x0FFFFFFFu;
  }
  EXPECT_EQ(table.hash("ABCDEFGHIJ"), h % 1000003);
  // 65 * 16 + 66 is 1106, or 158 * 7, so the name falls in bucket 0 of the small table.
  SymbolTable small(7);
  EXPECT_EQ(small.hash("AB"), (65u * 16 + 66) % 7);
}

TEST(ProgramNamesTest, ValidatesVariableNames) {
  threadErrorClear();
  EXPECT_TRUE(validateVariableName("!i", 1, false));
  EXPECT_TRUE(validateVariableName("%name", 2, false));
  EXPECT_FALSE(validateVariableName("!1x*", 1, false));
  EXPECT_EQ(currentThreadErrorCode(), 17);
  EXPECT_EQ(threadErrorRecord().subject.view(), "!1x*");
  threadErrorClear();
  EXPECT_FALSE(validateVariableName("", 2, false));
  EXPECT_EQ(threadErrorRecord().subject.view(), "An empty string");
  threadErrorClear();
  // A true last argument makes the refusal silent: the result is false and no error is left
  // pending.
  EXPECT_FALSE(validateVariableName("i", 1, true));
  EXPECT_FALSE(threadErrorPending());
  EXPECT_FALSE(validateVariableName(std::string(25, 'A'), 0, true));
  // Blanks and tabs are trimmed and letters raised, but the name of a string literal keeps its
  // case because it carries the literal's text.
  EXPECT_EQ(normaliseSymbolName("  abc\t "), "ABC");
  EXPECT_EQ(normaliseSymbolName("SLITERAL*ab*"), "SLITERAL*ab*");
}

TEST(ParseNodeTest, TakeArgumentBeyondTheCountIsMissing) {
  threadErrorClear();
  NodeArray args;
  args.add(std::make_unique<ParseNode>(257));
  args.add(std::make_unique<ParseNode>(261));
  // Indexes count from 0 while the message counts from 1, so index 3 is reported as Argument 4. A
  // successful take moves the node out to the caller, and its slot then reads null.
  EXPECT_EQ(args.takeArgument(3), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 214);
  EXPECT_EQ(threadErrorRecord().subject.view(), "Argument 4");
  threadErrorClear();
  std::unique_ptr<ParseNode> first = args.takeArgument(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nodeKind, 257);
  EXPECT_EQ(args.at(0), nullptr);
}

TEST(ScannerMemoryTest, FailedAllocationIsOutOfMemoryAndNoExit) {
  threadErrorClear();
  mp_scan::failNextAllocationForTesting();
  MyScan scanner;
  EXPECT_EQ(currentThreadErrorCode(), 4);
  EXPECT_FALSE(scanner.usable());
  EXPECT_EQ(scanner.scan(), -2);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
