// The two command-text parsers and the date expressions, as tables of the
// awkward texts: keyword order and position, blanks, line breaks, quotes,
// the @-expression rules and the date filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oledb/command_text.h"
#include "oledb/date_expression.h"

namespace tamrix::oledb {
namespace {

using Texts = std::vector<std::string>;

// One text for parseMetaQuery and the outputs it must leave, failures included. A refused text can
// still fill some of them: "select a where order by b" returns 0, yet the select text is "a" and
// the order text "b".
struct MetaCase {
  const char* text;
  // 1 when the text was split, 0 when errorText names a fault.
  int32_t result;
  const char* select;
  Texts fields;
  // Kept apart from the number of names in fields, because a blank name is counted but not stored.
  // "select a,,b" stops at the blank one: fields holds "a" alone while the count is 2.
  int32_t fieldCount;
  const char* condition;
  const char* order;
  const char* error;
};

// A keyword with nothing but blanks up to the end of the text is not taken as a keyword: "select a
// where" is one field named "a where", and "select   " counts as having no select at all. With
// another clause behind it, the same where is recognised and refused for its missing condition. A
// line break may stand before a keyword, but a tab after select does not end the word.
TEST(MetaQuery, SplitsSelectWhereAndOrderByOrNamesTheFirstFault) {
  const MetaCase cases[] = {
      {"select a, b", 1, "a, b", {"a", "b"}, 2, "", "", ""},
      {"SELECT name WHERE type=series ORDER BY name", 1, "name", {"name"}, 1, "type=series", "name", ""},
      {"  Select Name,Type  where type=alpha order by Name  ", 1, "Name,Type", {"Name", "Type"}, 2, "type=alpha",
       "Name", ""},
      {"select", 0, "", {}, 0, "", "", "'select' keyword is missing."},
      {"select   ", 0, "", {}, 0, "", "", "'select' keyword is missing."},
      {"", 0, "", {}, 0, "", "", "'select' keyword is missing."},
      {"select\ta", 0, "", {}, 0, "", "", "'select' keyword is missing."},
      {"select a where", 1, "a where", {"a where"}, 1, "", "", ""},
      {"select  where x", 0, "", {}, 0, "x", "", "'select' did not specify any fields."},
      {"select where x", 0, "", {}, 0, "x", "", "'select' did not specify any fields."},
      {"where x select a", 0, "", {}, 0, "", "", "'where' keyword encountered before 'select'"},
      {"select a order by b where c", 0, "", {}, 0, "", "", "'order by' keyword encountered before 'where'"},
      {"order by b select a", 0, "", {}, 0, "", "", "'order by' keyword encountered before 'select'"},
      {"select a where  order by b", 0, "a", {}, 0, "", "b", "'where' did not specify any conditions."},
      {"select a where order by b", 0, "a", {}, 0, "", "b", "'where' did not specify any conditions."},
      {"select a order by  ", 1, "a order by", {"a order by"}, 1, "", "", ""},
      {"select a order by  x", 1, "a", {"a"}, 1, "", "x", ""},
      {"select a,,b", 0, "a,,b", {"a"}, 2, "", "", "'select' specified a blank field name."},
      {"select a,", 0, "a,", {"a"}, 2, "", "", "'select' specified a blank field name."},
      {"select a\r\nwhere b", 1, "a", {"a"}, 1, "b", "", ""},
      {"select a\nwhere b\rorder by c", 1, "a", {"a"}, 1, "b", "c", ""},
      {"select \"x,y\", z", 1, "\"x,y\", z", {"\"x,y\"", "z"}, 2, "", "", ""},
      {"list everything select a", 1, "a", {"a"}, 1, "", "", ""},
  };
  for (const MetaCase& c : cases) {
    SCOPED_TRACE(c.text);
    MetaQuery q;
    // The parser appends to fieldNames and must leave what was there. For "select a, b" the list
    // ends as this name, "a", "b", while fieldCount is 2, the names of this parse alone.
    q.fieldNames.push_back("kept by the caller");
    EXPECT_EQ(parseMetaQuery(c.text, q), c.result);
    Texts expected = {"kept by the caller"};
    expected.insert(expected.end(), c.fields.begin(), c.fields.end());
    EXPECT_EQ(q.selectText, c.select);
    EXPECT_EQ(q.fieldNames, expected);
    EXPECT_EQ(q.fieldCount, c.fieldCount);
    EXPECT_EQ(q.conditionText, c.condition);
    EXPECT_EQ(q.orderText, c.order);
    EXPECT_EQ(q.errorText, c.error);
  }
}

// One MetaQuery serves two parses. The second text has neither where nor order by, so a "b" or "c"
// left from the first would show up here.
TEST(MetaQuery, OutputsAreEmptiedBeforeEachParse) {
  MetaQuery q;
  ASSERT_EQ(parseMetaQuery("select a where b order by c", q), 1);
  EXPECT_EQ(parseMetaQuery("select d", q), 1);
  EXPECT_EQ(q.selectText, "d");
  EXPECT_EQ(q.conditionText, "");
  EXPECT_EQ(q.orderText, "");
  // The count starts again with each parse, unlike the list of names, which is added to.
  EXPECT_EQ(q.fieldCount, 1);
}

// A data command and its two word lists: the items before @smpl and the words after it.
struct DataCase {
  const char* text;
  Texts items;
  // Empty both when there is no @smpl and when nothing follows it, as in "x @smpl".
  Texts filter;
};

// Blanks inside the parentheses of an @-expression are dropped unless they are quoted, so "@f(a b"
// becomes one item, and a missing closing quote or parenthesis is added at the end of the text.
// The closing parenthesis also ends the item: "@date(x)y" gives "@date(x)" and "y" with no blank
// between them. Quoted filter words keep their quotes.
TEST(DataCommand, SplitsItemsAtBlanksAndReadsAtExpressionsWhole) {
  const DataCase cases[] = {
      {"x  y", {"x", "y"}, {}},
      {"  x y  ", {"x", "y"}, {}},
      {"", {}, {}},
      {"x y @smpl 1990 2000", {"x", "y"}, {"1990", "2000"}},
      {"x @smpl", {"x"}, {}},
      {"x @SMPL 1990q1  @last", {"x"}, {"1990q1", "@last"}},
      {"x @smpl \"1990 1\" 2000", {"x"}, {"\"1990 1\"", "2000"}},
      {"@strdate( \"YYYY MM\" ) x", {"@strdate(\"YYYY MM\")", "x"}, {}},
      {"@strdate(\"YYYY", {"@strdate(\"YYYY\")"}, {}},
      {"@date(x)y", {"@date(x)", "y"}, {}},
      {"@date x", {"@date", "x"}, {}},
      {"gdp@date(q) z", {"gdp@date(q)", "z"}, {}},
      {"@strdate(\"[ \"\"] ]\") x", {"@strdate(\"[ \"\"] ]\")", "x"}, {}},
      {"@a[b] c", {"@ab]", "c"}, {}},
      {"@strdate(\"[unclosed", {"@strdate(\"[unclosed\")"}, {}},
      {"@f(a b", {"@f(ab)"}, {}},
      {"Mixed CASE", {"Mixed", "CASE"}, {}},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.text);
    DataCommand d;
    // The empty text passes too: it is a command without items, not a fault.
    ASSERT_TRUE(parseDataCommand(c.text, d));
    EXPECT_EQ(d.selectItems, c.items);
    EXPECT_EQ(d.dateFilterWords, c.filter);
  }
}

// The limit is inclusive: a text of exactly kMaxCommandTextLength characters is still parsed, and
// one more character is refused.
TEST(CommandText, TextsBeyondTheLimitAreRefused) {
  const std::string longest(kMaxCommandTextLength, 'x');
  const std::string tooLong(kMaxCommandTextLength + 1, 'x');
  DataCommand d;
  EXPECT_TRUE(parseDataCommand(longest, d));
  EXPECT_EQ(d.selectItems, Texts{longest});
  DataCommand refused;
  EXPECT_FALSE(parseDataCommand(tooLong, refused));
  EXPECT_TRUE(refused.selectItems.empty());
  MetaQuery q;
  // The two parsers report the limit differently: the data parser by its false result, this one by
  // 0 and a message in errorText.
  EXPECT_EQ(parseMetaQuery("select " + tooLong, q), 0);
  EXPECT_EQ(q.errorText, kCommandTooLongMessage);
}

// On a match the view itself is moved past the prefix, so the caller goes on with the rest;
// without a match it must stay as it was.
TEST(CommandText, PrefixesAreFoundInAnyCase) {
  std::string_view text = "<META>select a";
  EXPECT_TRUE(stripCommandPrefix(text, kMetaPrefix));
  EXPECT_EQ(text, "select a");
  std::string_view data = " <data>x";
  EXPECT_FALSE(stripCommandPrefix(data, kDataPrefix)) << "only at the very start";
  EXPECT_EQ(data, " <data>x");
}

// One item and the flags it must set. A refused item leaves all flags false and the picture empty.
struct DateCase {
  const char* item;
  bool accepted;
  bool text;
  bool date;
  // Set by both end forms, @enddate and @strenddate, whichever of text and date goes with it.
  bool end;
  const char* picture;
};

// A pattern is spliced into the engine's query between double quotes:
// only name characters and the wildcards may pass.
TEST(DataCommand, NamePatternsHoldOnlyNameCharactersAndWildcards) {
  // A digit may follow but not lead, as "_x$1*" passes and "1*" does not. The empty pattern and a
  // byte beyond ASCII are refused as well.
  const struct {
    const char* pattern;
    bool accepted;
  } cases[] = {{"*", true},        {"g*", true},       {"?d*", true},         {"_x$1*", true},
               {"GdP*", true},     {")(*&^", false},   {"g*(", false},        {"1*", false},
               {"a*\"or\"b", false}, {"a*=b", false}, {"caf\xe9*", false},  {"", false}};
  for (const auto& c : cases) EXPECT_EQ(isValidNamePattern(c.pattern), c.accepted) << c.pattern;
}

// Case and outer blanks do not matter, but a plain form must be the whole word, so "@dates" is
// refused. The string forms need a quoted picture, which is stored without its quotes and in its
// own case.
TEST(DateExpression, AcceptsTheFourFormsWithTheirFlags) {
  const DateCase cases[] = {
      {"@date", true, false, true, false, ""},
      {"@DATE", true, false, true, false, ""},
      {"  @date  ", true, false, true, false, ""},
      {"@enddate", true, false, true, true, ""},
      {"@EndDate ", true, false, true, true, ""},
      {"@dates", false, false, false, false, ""},
      {"@date1", false, false, false, false, ""},
      {"@strdate(\"YYYY\")", true, true, false, false, "YYYY"},
      {"@strenddate(\"YYYY\")", true, true, false, true, "YYYY"},
      {"@StrDate(\"Mon YYYY\")", true, true, false, false, "Mon YYYY"},
      {"x@strdate(\"yyyy\")", true, true, false, false, "yyyy"},
      {"@strdate", false, false, false, false, ""},
      {"gdp", false, false, false, false, ""},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.item);
    DateExpression e;
    // Shows that the parse empties the picture even when it refuses the item, as the row "gdp"
    // expects "".
    e.picture = "left over";
    EXPECT_EQ(parseDateExpression(c.item, e), c.accepted);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.date, c.date);
    EXPECT_EQ(e.endOfPeriod, c.end);
    EXPECT_EQ(e.picture, c.picture);
  }
}

// The limit applies to the characters between the quotes, not to the whole item, which is longer
// by the function name, quotes and parentheses.
TEST(DateExpression, APictureBeyondTheLimitIsRefused) {
  DateExpression e;
  const std::string longest(kMaxDatePictureLength, 'Y');
  EXPECT_TRUE(parseDateExpression("@strdate(\"" + longest + "\")", e));
  EXPECT_EQ(e.picture, longest);
  EXPECT_FALSE(parseDateExpression("@strdate(\"" + longest + "Y\")", e));
}

}  // namespace
}  // namespace tamrix::oledb
