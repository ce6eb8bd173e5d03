/*
 * Checks the parser by comparing text: an expression is parsed, the tree is rendered in prefix
 * form or its error message is extracted, and the result is matched exactly.
 * ParserTest::parsedText does this for a table of sources against the fixture's symbols, for a
 * null table, and for tables built with a resolver or with undeclared names allowed. A last test
 * builds inputs from the parser's own limits, so it follows those constants when they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "formulon/names/symbol_table.h"
#include "formulon/parse/parser.h"
#include "formulon/tree/node_classes.h"
#include "formulon_world.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::prefixText;

class ParserTest : public testing::FormulonWorld {
 protected:
  // The tree in prefix form, or "error: " and the parser's message.
  static std::string parsedText(std::string_view text, SymbolTable* table) {
    MathExpr e(parser().parseText(text, table));
    if (e.node()->kind() != KindError) return prefixText(e.node());
    // message views text inside the node that e holds, so a std::string copy is made before e
    // leaves scope.
    const std::string_view message = static_cast<const ErrorNode*>(e.node())->message.view();
    constexpr std::string_view kPrefix = "syntax error: ";
    // A message without the prefix gets its own marker, so that it cannot pass for an expected
    // error once the prefix is cut away.
    if (message.substr(0, kPrefix.size()) != kPrefix) return "unprefixed: " + std::string(message);
    return "error: " + std::string(message.substr(kPrefix.size()));
  }
  static std::string parsedText(std::string_view text) { return parsedText(text, symbols()); }
};

TEST_F(ParserTest, TextsGiveTheirTreesOrTheParsersMessageWordForWord) {
  struct Case {
    const char* text;
    // Either the prefix form, which shows how operators were grouped, or what parsedText makes of
    // a syntax error.
    const char* tree;
  };
  // The grouping is part of the expectation: equality and assignment group to the right, powers to
  // the left, and a sign takes in a power but not a product. Derivative orders left out are filled
  // with 0, so @mod[1](x,y) becomes @mod[1,0](x,y). An unknown name of 30 characters is quoted by
  // its first 24.
  const Case cases[] = {
      // Precedence and associativity.
      {"2^3^2", "@pow(@pow(2,3),2)"},
      {"a = b = c", "@eq(a,@eq(b,c))"},
      {"a := b := c", "@assign(a,@assign(b,c))"},
      {"a - b - c", "@minus(@minus(a,b),c)"},
      {"-a^b", "@UnaryMinus(@pow(a,b))"},
      {"a^-b", "@pow(a,@UnaryMinus(b))"},
      {"a^-b^c", "@pow(a,@UnaryMinus(@pow(b,c)))"},
      {"--a", "@UnaryMinus(@UnaryMinus(a))"},
      {"-a*b + +c", "@plus(@times(@UnaryMinus(a),b),@UnaryPlus(c))"},
      {"a + b*c/u - v", "@minus(@plus(a,@divide(@times(b,c),u)),v)"},
      {"a or b and c < u + 1", "@or(a,@and(b,@lt(c,@plus(u,1))))"},
      {"a < b = c", "@lt(a,@eq(b,c))"},
      {"a = b < c", "@lt(@eq(a,b),c)"},
      {"a <> b >= c", "@ge(@neq(a,b),c)"},
      {"x < = y", "@le(x,y)"},
      {"(a + b) * c", "@times(@plus(a,b),c)"},
      // Constants and comments.
      {"1990Q3 + 1990:3:15", "@plus(1990Q3,1990:3:15)"},
      {"true and FALSE", "@and(TRUE,FALSE)"},
      {"\"text\" + NA + @INF + 2.5", "@plus(@plus(@plus(\"text\",NA),@Inf),2.5)"},
      {"a /* note */ + b", "@plus(a,b)"},
      {"a // the rest", "a"},
      // Symbols and their indices.
      {"x(-1)", "x(-1)"},
      {"x(--1)", "x(1)"},
      {"x(+-+2)", "x(-2)"},
      {"x(0x80000000) + x(-0x80000000)", "@plus(x(-2147483647),x(2147483647))"},
      {"x(0)", "x"},
      {"GDP(-4)", "gdp(-4)"},
      {"a(1,2) + k(-1,3)", "@plus(a(1,2),k(-1,3))"},
      {"m(2,3) + vec(3) + coefs(1) + sc", "@plus(@plus(@plus(m(2,3),vec(3)),coefs(1)),sc)"},
      {"x(1,2)", "error: 'x' has illegal indices for object type"},
      {"m(2,0)", "error: 'm' has illegal indices for object type"},
      {"m(2)", "error: 'm' has illegal indices for object type"},
      {"m(2,-1)", "error: matrix index is non-positive"},
      {"vec(0)", "error: 'vec' has illegal indices for object type"},
      {"vec", "error: 'vec' has illegal indices for object type"},
      {"sc(1)", "error: 'sc' has illegal indices for object type"},
      {"x(a)", "error: unrecognized function 'x' or non-integer index"},
      {"x()", "error: unrecognized function 'x' or non-integer index"},
      {"x(1", "error: ')' not found after index"},
      {"al + 1", "error: object 'al' is of a type not allowed in expressions"},
      {"tab", "error: object 'tab' is of a type not allowed in expressions"},
      // Functions, derivative orders, aliases.
      {"@mod[1,0](x,y)", "@mod[1,0](x,y)"},
      {"@mod[1](x,y)", "@mod[1,0](x,y)"},
      {"@mod[](x,y)", "@mod(x,y)"},
      {"@trend", "@trend()"},
      {"@SQRT(x) + sqr(x) + @sqr(x)", "@plus(@plus(@sqrt(x),@sqrt(x)),@sqrt(x))"},
      {"@ceil(x) + @cloglog(a) + @iif(a, b, c)", "@plus(@plus(@ceiling(x),@qextreme(a)),@recode(a,b,c))"},
      {"@plus(a, b, c)", "@plus(a,b,c)"},
      {"@mod[1,0](x)", "error: function derivatives and arguments do not match"},
      {"@mod[1,0]", "error: function derivatives and arguments do not match"},
      {"@mod[1]", "error: function derivatives and arguments do not match"},
      {"@mod[0]", "@mod()"},
      {"@mod[a](x)", "error: non-integer derivative"},
      {"@mod[1 2](x)", "error: ']' not found at end of derivative"},
      {"@mod[16](x)", "error: derivative order out of range"},
      {"@mod[0,0,0,0,0,0,0,0,1](x)", "error: derivative order out of range"},
      {"@mod[0,0,0,0,0,0,0,0,0](x)", "error: function derivatives and arguments do not match"},
      {"@sum[1](a,b,a,b,a,b,a,b,k)", "@sum[1,0,0,0,0,0,0,0,0](a,b,a,b,a,b,a,b,k)"},
      {"@sum[1,0,0,0,0,0,0,0,0](a,b,a,b,a,b,a,b,k)", "@sum[1,0,0,0,0,0,0,0,0](a,b,a,b,a,b,a,b,k)"},
      {"@mod(x, y", "error: ')' not found after function arguments"},
      // Lists and placeholders.
      {"{}", "@list()"},
      {"{1, {a}, 3}", "@list(1,@list(a),3)"},
      {"{1 2}", "error: missing punctuation"},
      {"{1", "error: missing punctuation"},
      {"#0 + #9", "@plus(#0,#9)"},
      {"#10", "error: placeholder index is not an integer from 0 to 9"},
      {"#a", "error: placeholder index is not an integer from 0 to 9"},
      // Errors.
      {"1 +", "error: expression ends unexpectedly"},
      {"", "error: expression ends unexpectedly"},
      {" \t\n", "error: expression ends unexpectedly"},
      {"(a + b", "error: mismatched parentheses"},
      {"a b", "error: missing operator between parts of expression"},
      {"a + * b", "error: unexpected character"},
      {"$", "error: unexpected character"},
      {"x <\t= y", "error: unexpected character"},
      {"qq", "error: unrecognized identifier 'qq'"},
      {"abcdefghijklmnopqrstuvwxyz1234", "error: unrecognized identifier 'abcdefghijklmnopqrstuvwx'"},
  };
  for (const Case& c : cases) {
    // The trace names the source text in a failure, and EXPECT lets the remaining rows run.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsedText(c.text), c.tree);
  }
}

TEST_F(ParserTest, WithoutASymbolTableOnlyFunctionsAndConstantsParse) {
  // A null table leaves no names to look up, though functions, constants and placeholders still
  // resolve without it.
  EXPECT_EQ(parsedText("a", nullptr), "error: unrecognized identifier 'a'");
  EXPECT_EQ(parsedText("@sin(1) + #1", nullptr), "@plus(@sin(1),#1)");
}

// The code returned becomes the entry's typeCode, checked below for s1; the 199 given to other
// names leads to an unrecognized identifier.
int resolveSeriesByFirstLetter(const char* name) { return name[0] == 's' ? 44 : 199; }

TEST_F(ParserTest, NamesResolveThroughTheResolverAndTheAutoDeclareRule) {
  SymbolTable* resolving = SymbolTable::create(resolveSeriesByFirstLetter, 0);
  EXPECT_EQ(parsedText("s1(-1) + 1", resolving), "@plus(s1(-1),1)");
  EXPECT_EQ(parsedText("t1", resolving), "error: unrecognized identifier 't1'");
  // Parsing has entered the name in the table; without that entry find would have nothing to show
  // here.
  EXPECT_EQ(resolving->find("s1")->typeCode, 44);
  // With no resolver but a 1 as the second argument, unknown names are declared by use, with or
  // without indices, and t1 is classed SymUnknown.
  SymbolTable* declaring = SymbolTable::create(nullptr, 1);
  EXPECT_EQ(parsedText("t1 + t2(1,2)", declaring), "@plus(t1,t2(1,2))");
  EXPECT_EQ(declaring->find("t1")->classBits, SymUnknown);
  // Only strings came out of parsedText, so no tree is still held when the tables go.
  SymbolTable::destroy(resolving);
  SymbolTable::destroy(declaring);
}

TEST_F(ParserTest, LongTokensAndDeepNestingAreSyntaxErrors) {
  // The length is checked before the name is looked up, or this would be reported as an
  // unrecognized identifier.
  EXPECT_EQ(parsedText(std::string(300, 'a')), "error: token too long");
  // A tree higher than the limit, by signs, a chain and calls.
  const int32_t deep = kMaxParseDepth + 10;
  EXPECT_EQ(parsedText(std::string(deep, '-') + "1"), "error: expression is nested too deeply");
  std::string chain = "1";
  // Addition groups to the left, so each +1 puts the tree one level higher although the text shows
  // no nesting.
  for (int32_t i = 0; i < deep; ++i) chain += "+1";
  EXPECT_EQ(parsedText(chain), "error: expression is nested too deeply");
  std::string calls;
  for (int32_t i = 0; i < deep; ++i) calls += "@sin(";
  EXPECT_EQ(parsedText(calls + "1" + std::string(deep, ')')), "error: expression is nested too deeply");
  EXPECT_EQ(parsedText(std::string(deep, '{') + std::string(deep, '}')), "error: expression is nested too deeply");
  // Brackets make no level of the tree; only the parse's own limit stops them.
  EXPECT_EQ(parsedText(std::string(deep, '(') + "a" + std::string(deep, ')')), "a");
  const int32_t bracketed = kMaxParseRecursion + 10;
  EXPECT_EQ(parsedText(std::string(bracketed, '(') + "1" + std::string(bracketed, ')')),
            "error: expression is nested too deeply");
}

}  // namespace
}  // namespace tamrix::formulon
