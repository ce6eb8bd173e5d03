/*
 * Tests the compiler that turns a query into a fully bracketed normal form, and the executer that
 * evaluates such a form from left to right. The two meet only in the text: a test compiles a query
 * and gives the result to an executer, or writes the normal form by hand. Operand values come from
 * a table, and the executer used here notes which operands it was asked for. That makes it
 * possible to check results, skipped operands and the place where reading stopped.
 */
#include "dbengine/query/bool_expr.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tamrix {
namespace {

struct Compiled {
  bool ok;
  std::string text;   // the normal form when ok
  std::string error;  // the message when not
};

// Result and error are both read whatever the outcome, so a test can also check that a failed
// compile leaves no text behind.
Compiled compile(const std::string& query) {
  // The braces matter: with parentheses this line would declare a function that takes a
  // counted_string named query.
  bool_expr_compiler compiler{counted_string(query)};
  const bool ok = compiler.compile();
  return {ok, std::string(compiler.result().view()), std::string(compiler.error_text().view())};
}

// Operands are single tokens whose values come from a table; every operand
// evaluated is recorded, so skipped ones can be told from evaluated ones.
class TableExecuter : public bool_expr_executer {
 public:
  TableExecuter(const std::string& compiled, std::map<std::string, int32_t> values)
      : bool_expr_executer(counted_string(compiled)), values_(std::move(values)) {}

  // Names in the order of evaluation; skipped operands do not appear here.
  std::vector<std::string> evaluated;
  bool endedAtEnd = false;

  // After the evaluation the current token has to be the end. Otherwise a skipped part was not
  // passed over completely.
  int32_t run() {
    const int32_t v = execute();
    endedAtEnd = token_kind() == boolexpr::kEnd;
    return v;
  }

 protected:
  // Starts on the operand's token and has to step past it, since the executer goes on from the
  // token it finds. A name that is not in the table counts as 0.
  int32_t evaluate_operand() override {
    const std::string name(token_text().view());
    evaluated.push_back(name);
    next_token();
    const auto it = values_.find(name);
    return it == values_.end() ? 0 : it->second;
  }
  // Moves on exactly as far as evaluating would, but notes nothing.
  void skip_operand() override { next_token(); }

 private:
  std::map<std::string, int32_t> values_;
};

// Operands side by side are joined by "and" before a "not" in front of them applies, so "not y z"
// negates both. Pairs of "not" cancel out, and of three one is left. As the right side of an
// "and", a negated operand needs no brackets of its own.
TEST(QueryCompiler, QueriesCompileToTheirNormalForm) {
  const struct {
    const char* query;
    const char* compiled;
  } cases[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"a", "a"},
      {"a b", "(a and b)"},
      {"a b c d", "(((a and b) and c) and d)"},
      {"x or not y z", "(x or (not (y and z)))"},
      {"a and not not b", "(a and b)"},
      {"a and not b", "(a and not b)"},
      {"a and not not not b", "(a and not b)"},
      {"not not a", "a"},
      {"not a", "(not a)"},
      {"a or b and c", "(a or (b and c))"},
      {"(a or b) and c", "((a or b) and c)"},
      {"a AND b Or NOT c", "((a and b) or (not c))"},
      {"andx an", "(andx and an)"},
      {"((a))", "a"},
      {"not (a or b) and c", "((not (a or b)) and c)"},
      {"\"a b\" [c d]", "(\"a b\" and [c d])"},
      {"a == b , c", "((((a and ==) and b) and ,) and c)"},
      {"a and (b and (c and (d and (e and f))))", "(a and (b and (c and (d and (e and f)))))"},
  };
  // The text "==" and the comma are ordinary operands here, not operators, so "a == b , c" is a
  // run of five operands.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Compiled r = compile(c.query);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, c.compiled);
    // The normal form reads back as itself.
    const Compiled again = compile(r.text);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.text, r.text);
  }
}

// Brackets cannot be joined by mere adjacency, so "(a) (b)" is refused although "a b" compiles. A
// missing ")" is reported before the last token read, which is "c" for "(a b c". An unclosed quote
// or bracket swallows the rest of the query as one token. The first case has five groups inside
// one another; four still compile in the test above.
TEST(QueryCompiler, BadQueriesEndInTheirMessage) {
  const std::string deep(10000, '(');
  const struct {
    std::string query;
    const char* error;
  } cases[] = {
      {"a and (b and (c and (d and (e and (f and g)))))", "expression too complex (stack depth exceeded)"},
      {deep, "expression too complex (stack depth exceeded)"},
      {deep + "a", "expression too complex (stack depth exceeded)"},
      {"(a", "expected ')' before 'a'"},
      {"(a b c", "expected ')' before 'c'"},
      {"a )", "missing 'and' or 'or' between parts of expression"},
      {"not (a or b) c", "missing 'and' or 'or' between parts of expression"},
      {"(a) (b)", "missing 'and' or 'or' between parts of expression"},
      {"a = b", "missing 'and' or 'or' between parts of expression"},
      {") a", "unexpected token ')'"},
      {"a or >=", "unexpected token '>='"},
      {"a and", "expression ends unexpectedly"},
      {"not", "expression ends unexpectedly"},
      {"(", "expression ends unexpectedly"},
      {"a \"unclosed quote", "unexpected token '\"unclosed quote'"},
      {"[open bracket or b", "unexpected token '[open bracket or b'"},
  };
  for (const auto& c : cases) {
    // Shortened because two of the queries are at least 10000 characters long.
    SCOPED_TRACE(c.query.substr(0, 60));
    const Compiled r = compile(c.query);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.text, "");
  }
}

TEST(QueryCompiler, ParenthesesNestUpToTheLimit) {
  // For 2 this gives "((a))". The limit itself still compiles and one level more does not.
  const auto nested = [](int32_t n) { return std::string(n, '(') + "a" + std::string(n, ')'); };
  EXPECT_TRUE(compile(nested(kBoolExprMaxNesting)).ok);
  const Compiled r = compile(nested(kBoolExprMaxNesting + 1));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "expression too complex (stack depth exceeded)");
}

TEST(QueryCompiler, ALongRunOfOperandsCompilesUpToTheNestingLimit) {
  // n operands nest their normal form n - 1 deep.
  const auto run = [](int32_t n) {
    std::string query;
    for (int32_t i = 0; i < n; ++i) query += "w ";
    return query;
  };
  const int32_t count = kBoolExprMaxNesting + 1;
  const std::string query = run(count);
  const Compiled r = compile(query);
  ASSERT_TRUE(r.ok) << r.error;
  // The blank at the end goes, and each of the count - 1 joins adds six characters, "(", "and "
  // and ")". Three operands take 6 characters as a query and 5 + 12 = 17 as "((w and w) and w)".
  EXPECT_EQ(r.text.size(), query.size() - 1 + 6 * static_cast<size_t>(count - 1));
  EXPECT_EQ(compile(r.text).text, r.text);

  TableExecuter all(r.text, {{"w", 1}});
  EXPECT_EQ(all.run(), 1);
  EXPECT_EQ(all.evaluated.size(), static_cast<size_t>(count));
  EXPECT_TRUE(all.endedAtEnd);
  // With an empty table the innermost "w" is 0, which settles every level above it. One operand is
  // evaluated, and the others still have to be skipped up to the end.
  TableExecuter none(r.text, {});
  EXPECT_EQ(none.run(), 0);
  EXPECT_EQ(none.evaluated.size(), 1u);
  EXPECT_TRUE(none.endedAtEnd);

  // Three ways to add a single level to a form already at the limit: one more operand, a "not"
  // around it, or an "or" beside it.
  for (const std::string& deeper : {run(count + 1), "not (" + query + ")", "v or " + query}) {
    const Compiled refused = compile(deeper);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "expression too complex (stack depth exceeded)");
  }
}

// The expected truth is written directly in C++, so precedence and negation are checked apart from
// the compiler. Four operands have 16 assignments, and all of them are tried.
TEST(QueryExecuter, AgreesWithTheQueryReadDirectlyForEveryAssignment) {
  using Truth = std::function<bool(bool, bool, bool, bool)>;
  const struct {
    const char* query;
    Truth truth;
  } cases[] = {
      {"a b", [](bool a, bool b, bool, bool) { return a && b; }},
      {"a or b c", [](bool a, bool b, bool c, bool) { return a || (b && c); }},
      {"x or not y z", [](bool x, bool y, bool z, bool) { return x || !(y && z); }},
      {"a and not b or not c d", [](bool a, bool b, bool c, bool d) { return (a && !b) || !(c && d); }},
      {"not (a or b) and not (c and not d)",
       [](bool a, bool b, bool c, bool d) { return !(a || b) && !(c && !d); }},
      {"((a or b) and (c or d)) or not a",
       [](bool a, bool b, bool c, bool d) { return ((a || b) && (c || d)) || !a; }},
      {"a and not not b or c and not d",
       [](bool a, bool b, bool c, bool d) { return (a && b) || (c && !d); }},
  };
  const char* names[] = {"a", "b", "c", "d"};
  // These names share the bits of a to d, so queries written with x, y and z can use the same four
  // arguments.
  const char* aliases[] = {"x", "y", "z", "w"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Compiled r = compile(c.query);
    ASSERT_TRUE(r.ok) << r.error;
    for (int32_t bits = 0; bits < 16; ++bits) {
      std::map<std::string, int32_t> values;
      for (int32_t i = 0; i < 4; ++i) {
        // Bit i belongs to name i: 5, binary 0101, sets a and c and leaves b and d at 0.
        values[names[i]] = (bits >> i) & 1;
        values[aliases[i]] = (bits >> i) & 1;
      }
      TableExecuter executer(r.text, values);
      const bool expected = c.truth((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0);
      EXPECT_EQ(executer.run(), expected ? 1 : 0) << "assignment " << bits;
      EXPECT_TRUE(executer.endedAtEnd);
    }
  }
}

// The forms are written by hand to cover skipping a single operand, a nested group and a bare
// "not". In "(not ((F and (not G)) or H))" F is 0, so "(not G)" is skipped; H is 1, the "or" gives
// 1 and the outer "not" makes it 0.
TEST(QueryExecuter, ShortCircuitSkipsTheOperandThatCannotMatter) {
  const struct {
    const char* compiled;
    std::map<std::string, int32_t> values;
    int32_t result;
    std::vector<std::string> evaluated;
  } cases[] = {
      {"(F and G)", {{"F", 0}, {"G", 1}}, 0, {"F"}},
      {"(T or G)", {{"T", 1}, {"G", 0}}, 1, {"T"}},
      {"(T and G)", {{"T", 1}, {"G", 1}}, 1, {"T", "G"}},
      // After the skipped group, evaluation goes on at the token behind it.
      {"(not ((F and (not G)) or H))", {{"F", 0}, {"G", 0}, {"H", 1}}, 0, {"F", "H"}},
      {"((F and ((a or b) and not c)) or H)", {{"F", 0}, {"H", 1}}, 1, {"F", "H"}},
      {"(F and not G)", {{"F", 0}}, 0, {"F"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.compiled);
    TableExecuter executer(c.compiled, c.values);
    EXPECT_EQ(executer.run(), c.result);
    EXPECT_EQ(executer.evaluated, c.evaluated);
    EXPECT_TRUE(executer.endedAtEnd);
  }
}

TEST(QueryExecuter, AnEmptyTextAsksForNoOperand) {
  // With no token to read the result is 0 and the table is never asked.
  TableExecuter executer("   ", {{"a", 1}});
  EXPECT_EQ(executer.run(), 0);
  EXPECT_TRUE(executer.evaluated.empty());
}

// A token is a keyword only if it matches in full, so "an" and "andx" are operands. Of the signs
// only the listed comparisons count; "==", "=>" and "=<" fall back to operands.
TEST(QueryTokens, KeywordsIgnoreCaseButNotLength) {
  const struct {
    const char* token;
    int32_t kind;
  } cases[] = {
      {"AND", boolexpr::kAnd},         {"Or", boolexpr::kOr},        {"nOt", boolexpr::kNot},
      {"MATCHES", boolexpr::kMatches}, {"andx", boolexpr::kOperand}, {"an", boolexpr::kOperand},
      {"(", boolexpr::kOpen},          {")", boolexpr::kClose},      {"<", boolexpr::kLess},
      {"<=", boolexpr::kLessEqual},    {">", boolexpr::kGreater},    {">=", boolexpr::kGreaterEqual},
      {"=", boolexpr::kEqual},         {"<>", boolexpr::kNotEqual},  {"==", boolexpr::kOperand},
      {"=>", boolexpr::kOperand},      {"=<", boolexpr::kOperand},   {",", boolexpr::kOperand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(bool_expr_token_kind(counted_string(c.token)), c.kind);
  }
}

}  // namespace
}  // namespace tamrix
