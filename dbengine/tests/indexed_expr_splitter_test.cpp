/*
 * Tests how a query is split into a part the indexes can answer and a rest to be tested on each
 * record. Both parts must hold together exactly when the query holds, so the indexed part may let
 * too many records through but must not lose one. Fixed cases pin the text of both parts and of
 * the errors, and a random test evaluates whole queries against their parts. One splitter learns
 * the indexed fields from a registry, the other from a list of names; both are run through their
 * common base class.
 */
#include "dbengine/query/indexed_expr_splitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbengine/query/field_query.h"
#include "dbengine/query/record_view.h"
#include "dbengine/tests/index_test_support.h"
#include "dbengine/tests/query_records.h"

namespace tamrix {
namespace {

using testing::layout400;

// "name" and "freq" indexed; "units" and every other field not.
index_registry nameAndFreqIndexed() {
  // Assigning a number is enough for the splitter to treat a field as indexed; no index file is
  // created here.
  index_registry registry;
  index_registry_init(registry, layout400(), counted_string("base"));
  (void)index_registry_assign(registry, layout400().find(counted_string("name")));
  (void)index_registry_assign(registry, layout400().find(counted_string("freq")));
  return registry;
}

struct Split {
  bool ok;
  std::string indexed;
  std::string rest;
  std::string error;
};

// Takes the base class so that both kinds of splitter can use it. parse() has to run first, as it
// produces the parts and the error text read afterwards.
Split split(base_indexed_expr_splitter& splitter) {
  const bool ok = splitter.parse();
  return {ok, std::string(splitter.split_indexed_part().view()),
          std::string(splitter.split_rest_part().view()), std::string(splitter.error_text().view())};
}

Split splitByRegistry(const std::string& query, bool acceptAnyName = false) {
  // The splitter is built on this registry, so the registry is declared first and outlives it. The
  // result holds its own strings and depends on neither.
  const index_registry registry = nameAndFreqIndexed();
  indexed_expr_splitter splitter(registry, counted_string(query), acceptAnyName);
  return split(splitter);
}

TEST(IndexedExprSplitter, SplitsByTheRulesOfEachCombination) {
  struct Case {
    const char* query;
    const char* indexed;
    const char* rest;
  };
  // An "or" with an unindexed side goes wholly to the rest, since the index alone would miss
  // records. In "(name = x and units = y) or freq = a" both sides have an indexed test, so "name =
  // x or freq = a" narrows the choice, but the rest repeats the full query because a record with
  // name x may have other units. "not (name = x and units = y)" yields no indexed part: a record
  // with name x and units z satisfies it, yet would fail "not name = x".
  const Case cases[] = {
      {"name = x", "name = x", ""},
      {"units = y", "", "units = y"},
      {"name = x and units = y", "name = x", "units = y"},
      {"name = x units = y", "name = x", "units = y"},
      {"name = x or freq = a", "(name = x or freq = a)", ""},
      {"name = x or units = y", "", "(name = x or units = y)"},
      {"(name = x or freq = a) and freq = m", "((name = x or freq = a) and freq = m)", ""},
      {"not name = x", "(not name = x)", ""},
      {"not units = y", "", "(not units = y)"},
      {"not (name = x and units = y)", "", "(not (name = x and units = y))"},
      {"freq = a and not (name = x and units = y)", "freq = a", "not (name = x and units = y)"},
      {"freq = a and not name = x", "(freq = a and not name = x)", ""},
      {"units = y and not name = x", "not name = x", "units = y"},
      {"[name] = x", "[name] = x", ""},
      {"not not name = x", "name = x", ""},
      {"(name = x and units = y) or freq = a", "(name = x or freq = a)",
       "((name = x and units = y) or freq = a)"},
      {"name matches \"gd* and not gdp\" and freq = q", "(name matches \"gd* and not gdp\" and freq = q)",
       ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Split s = splitByRegistry(c.query);
    // Stops at the first query that does not parse, because its parts would mean nothing.
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.indexed, c.indexed);
    EXPECT_EQ(s.rest, c.rest);
  }
}

TEST(IndexedExprSplitter, RefusesWhatTheIndexesCannotRead) {
  struct Case {
    const char* query;
    const char* error;
  };
  // Names are reported without their brackets, and an unclosed quoted text is reported with its
  // opening quote.
  const Case cases[] = {
      {"region = europe", "'region' is not a valid field name"},
      {"[region] = europe", "'region' is not a valid field name"},
      {"name x", "bad operator"},
      {"name =", "expression ends unexpectedly"},
      {"name = \"gdp", "unexpected token '\"gdp'"},
      {"name = x or", "expression ends unexpectedly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Split s = splitByRegistry(c.query);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, c.error);
  }
}

TEST(IndexedExprSplitter, CustomAttributesGoToTheRestWhenAnyNameIsAccepted) {
  // The same name is refused above when only fields of the layout are accepted. Here it passes,
  // and having no index it can only go to the rest.
  const Split s = splitByRegistry("region = europe and name = x", true);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(s.indexed, "name = x");
  EXPECT_EQ(s.rest, "region = europe");
}

// A left-leaning chain of "or"s over both parts repeats each indexed part
// in the rest; its growth is stopped, not followed.
TEST(IndexedExprSplitter, ASplitThatWouldGrowWithoutBoundIsRefused) {
  std::string query = "name = x0 and units = y0";
  // The first term is already in place, so the loop brings the chain to 3000 terms.
  for (int i = 1; i < 3000; ++i) query += " or name = x" + std::to_string(i) + " and units = y";
  const Split s = splitByRegistry(query);
  EXPECT_FALSE(s.ok);
  // The refusal comes back as a false result with a message, like any other parse error, not as an
  // exception.
  EXPECT_EQ(s.error, "expression too complex (stack depth exceeded)");

  // Forty such terms are well within bounds.
  query = "name = x0 and units = y0";
  for (int i = 1; i < 40; ++i) query += " or name = x" + std::to_string(i) + " and units = y";
  EXPECT_TRUE(splitByRegistry(query).ok);
}

TEST(IndexedWordExprSplitter, FindsSearchableNamesWithTheirMarkers) {
  // Bars separate the names, blanks around them are ignored, and a "+" marks a name whether or not
  // a blank precedes it.
  indexed_word_expr_splitter splitter(counted_string(" name | description+ |units +"), counted_string(""),
                                      false);
  EXPECT_EQ(splitter.name_count(), 3);
  // Starts as true so that the first lookup, of an unmarked name, shows that the flag is cleared
  // and not just left alone.
  bool marked = true;
  EXPECT_EQ(splitter.indexed_word_lookup(counted_string("NAME"), marked), 0);
  EXPECT_FALSE(marked);
  EXPECT_EQ(splitter.indexed_word_lookup(counted_string("description"), marked), 1);
  EXPECT_TRUE(marked);
  EXPECT_EQ(splitter.indexed_word_lookup(counted_string("units"), marked), 2);
  EXPECT_TRUE(marked);
  // Only whole names are found, so the beginning of "description" gives -1.
  EXPECT_EQ(splitter.indexed_word_lookup(counted_string("descr"), marked), -1);
}

TEST(IndexedWordExprSplitter, SplitsByTheSearchableNames) {
  // "freq" is not in the list but is still a field, so its test goes to the rest. The marker on
  // "description" does not keep it out of the indexed part.
  indexed_word_expr_splitter splitter(
      counted_string("name|description+"),
      counted_string("name matches gdp* and description matches oil and freq = q"), false);
  const Split s = split(splitter);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(s.indexed, "(name matches gdp* and description matches oil)");
  EXPECT_EQ(s.rest, "freq = q");

  // "newattr" is neither a listed name nor a field, so parsing fails instead of passing it to the
  // rest.
  indexed_word_expr_splitter refused(counted_string("name"), counted_string("newattr = 1"), false);
  EXPECT_FALSE(refused.parse());
  EXPECT_EQ(std::string(refused.error_text().view()), "'newattr' is not a valid field name");
}

// The defining property: for every record, the query holds exactly when
// both parts hold. Random queries over indexed and unindexed fields are
// evaluated record by record, whole and as their two parts.
TEST(IndexedExprSplitter, BothPartsTogetherHoldExactlyWhenTheQueryHolds) {
  testing::TableRecordFile file;
  std::vector<std::unique_ptr<record_view>> records;
  std::mt19937 random(99);
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  for (int i = 0; i < 40; ++i) {
    auto view = std::make_unique<record_view>(layout400());
    // Four stems and three digits give at most 12 names for 40 records, so an exact test such as
    // "name = gdp1" can hold for several of them.
    testing::setField(*view, "name", pick({"gdp", "gdpq", "cpi", "x"}) + std::to_string(i % 3));
    testing::setField(*view, "freq", pick({"q", "a", "m"}));
    // Values run from 0 to 16, so "obs > 8" and "[obs] <= 3" each hold for some records and fail
    // for others.
    testing::setField(*view, "obs", std::to_string(i % 17));
    testing::setLink(*view, file, "units", pick({"dollars", "euro", "index points"}));
    records.push_back(std::move(view));
  }
  field_context context;
  context.record_file = &file;
  const std::vector<std::string> atoms = {
      "name = gdp1",           "name matches gd*", "freq = q",   "freq <> a",
      "units matches dollars", "obs > 8",          "[obs] <= 3", "name < h"};
  std::function<std::string(int)> randomQuery = [&](int depth) -> std::string {
    // At depth 0 only a single test can be drawn, which ends the recursion. Depth 3 therefore
    // gives at most eight tests in one query.
    const int kind = std::uniform_int_distribution<int>(0, depth > 0 ? 5 : 0)(random);
    switch (kind) {
      case 0: return pick(atoms);
      case 1: return "not " + randomQuery(depth - 1);
      case 2: return "(" + randomQuery(depth - 1) + " and " + randomQuery(depth - 1) + ")";
      case 3: return "(" + randomQuery(depth - 1) + " or " + randomQuery(depth - 1) + ")";
      case 4: return "(" + randomQuery(depth - 1) + " and not " + randomQuery(depth - 1) + ")";
      // Two tests side by side, without an operator, are joined as by "and". No parentheses are
      // added, so a "not" in front meets an ungrouped pair.
      default: return pick(atoms) + " " + pick(atoms);
    }
  };
  const index_registry registry = nameAndFreqIndexed();
  // Leaves a failed compile to the caller, because a failure is an error for the whole query but
  // allowed for its parts.
  const auto compiled = [](const std::string& text) {
    field_query query;
    field_query_compile(query, layout400(), counted_string(text), false);
    return query;
  };
  // A part can nest its operands one level deeper than the query did (an
  // "or" repeats an indexed part beside its rest), beyond what the query
  // language holds pending at once; such splits cannot be evaluated, and
  // say so when they are compiled.
  int32_t checked = 0;
  for (int q = 0; q < 300; ++q) {
    const std::string text = randomQuery(3);
    indexed_expr_splitter splitter(registry, counted_string(text), false);
    const Split s = split(splitter);
    ASSERT_TRUE(s.ok) << text << ": " << s.error;
    const field_query whole = compiled(text);
    const field_query indexed = compiled(s.indexed);
    const field_query rest = compiled(s.rest);
    ASSERT_EQ(whole.failed, 0) << text;
    if (indexed.failed != 0 || rest.failed != 0) {
      // Excessive depth is the one accepted reason; a part that fails to compile for any other
      // reason fails the test.
      EXPECT_EQ(std::string(indexed.failed != 0 ? indexed.error.view() : rest.error.view()),
                "expression too complex (stack depth exceeded)");
      continue;
    }
    ++checked;
    for (const auto& view : records) {
      // The rest is evaluated only on records that pass the indexed part, just as when a query is
      // answered from indexes.
      ASSERT_EQ(field_query_evaluate(whole, *view, context),
                field_query_evaluate(indexed, *view, context) && field_query_evaluate(rest, *view, context))
          << text << "\nindexed: " << s.indexed << "\nrest: " << s.rest;
    }
  }
  // Keeps the skipped queries from hollowing out the test: at most 49 of the 300 may be skipped.
  EXPECT_GT(checked, 250);
}

}  // namespace
}  // namespace tamrix
