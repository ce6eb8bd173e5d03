/*
 * Checks lists of name=value pairs in both directions: a joiner writes pairs as one text, and a
 * splitter reads such a text back line by line, each line being a group of pairs. The helpers
 * below drive the two so that a list can be sent through both and compared. What ties them
 * together is quoting: whatever the joiner encloses in brackets or quotes, the splitter must
 * return unchanged.
 */
#include "dbengine/model/fieldexpr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using Pair = std::pair<std::string, std::string>;
using Group = std::vector<Pair>;

std::vector<Group> split(const std::string& text, const std::string& separator = ",") {
  string_fieldexpr_splitter splitter(counted_string(text), counted_string(separator), 0);
  std::vector<Group> groups;
  // The splitter starts on the first line, so its pairs are read before next_value_column moves
  // on. A line without pairs still adds an empty group.
  do {
    Group group;
    while (splitter.has_pair()) {
      counted_string name, value;
      const counted_string returned = splitter.next_pair(name, value);
      EXPECT_EQ(returned.view(), name.view());
      group.emplace_back(name.view(), value.view());
    }
    groups.push_back(group);
  } while (splitter.next_value_column());
  return groups;
}

std::string join(const Group& pairs, const std::string& separator = ",") {
  // The last argument, 1, makes the joiner write the names; with 0 it writes the values alone.
  string_fieldexpr_joiner joiner(counted_string(separator), counted_string("="), 1);
  for (const auto& [name, value] : pairs) joiner.add_pair(counted_string(name), counted_string(value));
  EXPECT_EQ(joiner.pair_count(), static_cast<int32_t>(pairs.size()));
  return std::string(string_fieldexpr_joiner_text(joiner).view());
}

TEST(FieldExpressions, TheJoinerWritesBracketsAndQuotesWhereNeeded) {
  // A name with a blank or an equals sign gets brackets, and a value that contains the separator
  // gets quotes. Quotes inside such a value are doubled.
  EXPECT_EQ(join({{"Display Name", "GDP, total"}, {"units", "bn"}}),
            "[Display Name]=\"GDP, total\", units=bn");
  EXPECT_EQ(join({{"a=b", "1"}, {"say", "\"hi\", she said"}}), "[a=b]=1, say=\"\"\"hi\"\", she said\"");
  EXPECT_EQ(join({}), "");
}

TEST(FieldExpressions, PairsComeBackWholeThroughJoinerAndSplitter) {
  const Group cases[] = {
      {{"Display Name", "GDP, total"}, {"units", "bn"}},
      {{"quoted", "a \"b, c\" d"}, {"alone", ""}, {"x", "1"}},
      {{"text", "line one\r\nline two"}, {"after", "z"}},  // a quoted line end stays in its line
      {{"odd", "5\" screen"}, {"next", "n"}},              // one double quote in a value
      {{"padded", "  kept  "}, {"enclosed", "\"q\""}},
      {{"semi", "a;b"}, {"tab", "a\tb"}},
  };
  for (const Group& pairs : cases) {
    const std::string text = join(pairs);
    SCOPED_TRACE(text);
    const std::vector<Group> groups = split(text);
    // A line end inside quotes must not start a second group.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], pairs);
  }
}

TEST(FieldExpressions, TheSplitterReadsLinesAsGroups) {
  // CR LF, a lone CR and a lone LF each end a line unless they are quoted. A name without an
  // equals sign, such as flag, gets an empty value.
  const std::vector<Group> groups = split("a=1, [my name] = \"x, y\"\r\nflag\rb=\"two\r\nlines\"\nc=3");
  const std::vector<Group> expected = {
      {{"a", "1"}, {"my name", "x, y"}},
      {{"flag", ""}},
      {{"b", "two\r\nlines"}},
      {{"c", "3"}},
  };
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(split("x"), (std::vector<Group>{{{"x", ""}}})) << "a last line of one character";
  // A line end at the very end opens no further group, while an empty line between two others
  // counts as one.
  EXPECT_EQ(split("a=1\r\n"), (std::vector<Group>{{{"a", "1"}}}));
  EXPECT_EQ(split("a=1\r\n\r\nb=2"), (std::vector<Group>{{{"a", "1"}}, {}, {{"b", "2"}}}));
  EXPECT_EQ(split("k=[v=w]"), (std::vector<Group>{{{"k", "[v=w]"}}}));
  // Brackets protect an equals sign in a name. In the value of the case above they have no such
  // role and stay in the text.
  EXPECT_EQ(split("[k=v]=w"), (std::vector<Group>{{{"k=v", "w"}}}));
}

TEST(FieldExpressions, AnEmptyFieldIsAnIncompleteFieldList) {
  // A field is missing between two separators, after the last one, or before the first; blanks do
  // not fill it.
  for (const char* text : {"a=1,,b=2", "a=1,", " , a=1", "a=1,   "}) {
    SCOPED_TRACE(text);
    string_fieldexpr_splitter splitter(counted_string(text), counted_string(","), 0);
    counted_string name, value;
    try {
      while (splitter.has_pair()) (void)splitter.next_pair(name, value);
      FAIL() << "no failure";
    } catch (const db_exception& error) {
      EXPECT_EQ(error.code, 900);
      EXPECT_EQ(db_exception_message(error).view(), "syntax error: field list incomplete");
    }
  }
}

TEST(FieldExpressions, RestartAndAStartOffsetAndAJoinerThatKeepsGoing) {
  const std::string text = "skip=me\nx=1, y=2";
  // Offset 8 is just behind "skip=me" and its line end, so reading begins at x.
  string_fieldexpr_splitter splitter(counted_string(text), counted_string(","), 8);
  counted_string name, value;
  EXPECT_EQ(splitter.next_pair(name, value).view(), "x");
  EXPECT_EQ(splitter.next_pair(name, value).view(), "y");
  EXPECT_FALSE(splitter.has_pair());
  // Restarting goes back to the given offset, not to the start of the text: x comes again, not
  // skip.
  splitter.restart();
  EXPECT_EQ(splitter.next_pair(name, value).view(), "x");
  // y is still unread, but there is no further line, so the answer is false.
  EXPECT_FALSE(splitter.next_value_column());

  string_fieldexpr_joiner joiner(counted_string(";"), counted_string(":"), 0);
  joiner.add_pair(counted_string("ignored"), counted_string("v1"));
  // Quoting follows the joiner's own separator, here a semicolon, so this value needs quotes while
  // a comma would not.
  joiner.add_pair(counted_string("ignored"), counted_string("v;2"));
  EXPECT_EQ(string_fieldexpr_joiner_text(joiner).view(), "v1; \"v;2\"");
  joiner.add_pair(counted_string("n"), counted_string("v3"));
  EXPECT_EQ(string_fieldexpr_joiner_text(joiner).view(), "v3") << "a new text after the text was taken";
  joiner.add_pair(counted_string("n"), counted_string("v4"));
  // Clearing drops the pending v4, so the text taken next is empty.
  joiner.clear_pairs();
  EXPECT_EQ(joiner.pair_count(), 0);
  EXPECT_EQ(string_fieldexpr_joiner_text(joiner).view(), "");
}

}  // namespace
}  // namespace tamrix
