/*
 * Checks how option text such as "delim=comma, colhead=1" is turned into settings, from splitting
 * it into words and values to reading those values as keywords, numbers, lists and date pictures.
 * Most tests parse a text into a fresh option_map, run one step on that map (word check, synonyms,
 * lookup or normalized text) and compare the outcome with a table. Parsing comes first because the
 * later steps read or change the map it fills. Refusals arrive as db_exception, and both the
 * message and, in nearly every case, the code are compared: 1921 for syntax, 1923 for unknown
 * words, 1924 for bad values, 1925 for settings that are not allowed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dataset/raw/file_options.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

// The map as word=value pairs, sorted.
std::map<std::string, std::string> entries(const option_map& map) {
  std::map<std::string, std::string> out;
  // Keys and values are copied out of their views, so the result stays usable after the option_map
  // is gone; parsed() relies on this, since its map is local.
  for (const auto* e = map.first(); e != nullptr; e = map.next(e))
    out[std::string(e->key.view())] = std::string(e->value.view());
  return out;
}

std::map<std::string, std::string> parsed(const std::string& text) {
  option_map map;
  parse_option_settings(map, text);
  return entries(map);
}

using testing::messageOf;

TEST(FileOptions, SettingsTexts) {
  using M = std::map<std::string, std::string>;
  struct Case {
    const char* text;
    M map;
  };
  // A semicolon ends nothing by itself: "skip=1;emptylines=keep" is one value, and only the blank
  // in "skip=1; emptylines=keep" starts a second word, leaving "1;" as the first value. Enclosing
  // quotes are dropped when they span the whole value, while 'a'b keeps them, and doubled quotes
  // inside stay doubled. Within parentheses, nested pairs are counted but a ")" inside quotes is
  // not. For a repeated word, a=2 replaces 1 and the closing a="" leaves 2 in place.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"delim=comma, colhead=1, names=(gdp, cpi)",
       {{"delim", "comma"}, {"colhead", "1"}, {"names", "(gdp, cpi)"}}},
      {"a=1,", {{"a", "1"}}},
      {"skip=1;emptylines=keep", {{"skip", "1;emptylines=keep"}}},
      {"skip=1; emptylines=keep", {{"skip", "1;"}, {"emptylines", "keep"}}},
      {"DELIM = \",\" Quotes='single'", {{"delim", ","}, {"quotes", "single"}}},
      {"na=\"a \"\"b\"\"\"", {{"na", "a \"\"b\"\""}}},
      {"x='a'b y", {{"x", "'a'b"}, {"y", ""}}},
      {"names=(a \"b) c\" (d)) e_1", {{"names", "(a \"b) c\" (d))"}, {"e_1", ""}}},
      {"a=1 a a=2 a=\"\"", {{"a", "2"}}},
      {"na=\xE9t\xE9", {{"na", "\xE9t\xE9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsed(c.text), c.map);
  }
  // Two calls fill the same map, so settings can be gathered from several texts.
  option_map kept;
  parse_option_settings(kept, "a=1");
  parse_option_settings(kept, "b");
  EXPECT_EQ(entries(kept), (M{{"a", "1"}, {"b", ""}})) << "the map is not cleared first";
  EXPECT_EQ(option_integer_value(kept.findValue(counted_string("a"))->view()), 1);
}

TEST(FileOptions, SyntaxErrors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The first case differs from the accepted "a=1," only by the blanks after the comma; the text
  // then ends where a word is expected, so the character named is empty. In "a=b;c=d, ;x" the
  // value b;c=d is taken whole, and the error is the semicolon standing where a word must begin.
  // "Names=(a, (b)" opens two parentheses and closes one, and the message gives the word in lower
  // case.
  const Case cases[] = {
      {"a=1,  ", "syntax error: unexpected character '' in file option settings"},
      {"delim=,", "syntax error: unexpected character ',' in file option settings"},
      {"1a=2", "syntax error: unexpected character '1' in file option settings"},
      {"a=b;c=d, ;x", "syntax error: unexpected character ';' in file option settings"},
      {"na=", "syntax error: no option value found for file option 'na='"},
      {"na=\"abc", "syntax error: matching end quote not found while processing file option 'na='"},
      {"Names=(a, (b)", "syntax error: matching end paren not found while processing file option 'names='"},
      {"a=\x01", "syntax error: unexpected character '\x01' in file option settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    option_map map;
    try {
      parse_option_settings(map, c.text);
      // A non-fatal failure, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1921);
      EXPECT_EQ(messageOf(e), c.message);
    }
  }
}

TEST(FileOptions, ListValues) {
  using V = std::vector<std::string>;
  struct Case {
    const char* value;
    bool keepBlanks;
    V items;
  };
  // A separator before the closing parenthesis leaves an empty last item, whether comma or blank:
  // "(a b )" gives three items, "(a b)" two. With keepBlanks only the comma divides, so "dd mm
  // yyyy" stays whole. A lone "(" is an ordinary item, and "()" holds one empty item, not none.
  const Case cases[] = {
      {"(a \"b c\" d)", false, {"a", "b c", "d"}},
      {"(a,b,)", false, {"a", "b", ""}},
      {"(a b )", false, {"a", "b", ""}},
      {"(a b)", false, {"a", "b"}},
      {"a , b", false, {"a", "b"}},
      {"(dd mm yyyy, yyyy-mm-dd)", true, {"dd mm yyyy", "yyyy-mm-dd"}},
      {"(", false, {"("}},
      {"()", false, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    V list;
    // A count of -1 lets the text decide the length of the list.
    split_option_list(list, c.value, -1, c.keepBlanks);
    EXPECT_EQ(list, c.items);
  }
  V fixed = {"x", "y", "z", "w"};
  // Four items go in with a count of 3: w is cut off, a and b replace x and y, and z survives
  // because the text has no third item. Callers can therefore preset defaults.
  split_option_list(fixed, "(a, b)", 3, false);
  EXPECT_EQ(fixed, (V{"a", "b", "z"})) << "resized to the count, missing items left as they were";
  split_option_list(fixed, "(p q r s)", 2, false);
  EXPECT_EQ(fixed, (V{"p", "q"})) << "items beyond the count are ignored";
}

TEST(FileOptions, WordsAndSynonyms) {
  ASSERT_EQ(file_option_words.size(), 42u);
  EXPECT_STREQ(file_option_words.front(), "ftype");
  EXPECT_STREQ(file_option_words.back(), "rawfields");
  std::string everyWord;
  for (const char* word : file_option_words) everyWord += std::string(word) + " ";
  option_map all;
  parse_option_settings(all, everyWord);
  // Equal counts show that no word in the table is a duplicate, as the map holds one entry per
  // word.
  EXPECT_EQ(all.count(), 42);
  check_option_words(all);

  for (const auto& [text, named] : std::vector<std::pair<std::string, std::string>>{
           {"delim=tab, x=1", "x=1"}, {"x", "x"}, {"NaMeS=(a) Bogus=\"a b\"", "bogus=a b"}}) {
    SCOPED_TRACE(text);
    option_map map;
    parse_option_settings(map, text);
    try {
      check_option_words(map);
      ADD_FAILURE() << "no error";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1923);
      EXPECT_EQ(messageOf(e), "unrecognized file option '" + named + "'");
    }
  }

  using M = std::map<std::string, std::string>;
  struct Case {
    const char* text;
    M resolved;
  };
  // A synonym gives way to the word it stands for: "d=tab" becomes delim, but beside "delim=tab"
  // the entry d=comma stays under its own name. Bare names or nonames adds colhead as 1 or 0
  // unless colhead is already set, and names with a list adds nothing.
  const Case cases[] = {
      {"d=tab skiprow=2 label=1", {{"delim", "tab"}, {"skip", "2"}, {"colhead", "1"}}},
      {"custom=; singlequote", {{"delim", ";"}, {"quotes", "single"}}},
      {"delim=tab custom=;", {{"delim", "tab"}, {"custom", ";"}}},
      {"d=comma delim=tab", {{"delim", "tab"}, {"d", "comma"}}},
      {"names", {{"names", ""}, {"colhead", "1"}}},
      {"nonames", {{"nonames", ""}, {"colhead", "0"}}},
      {"names colhead=3 singlequote quotes=both",
       {{"names", ""}, {"colhead", "3"}, {"singlequote", ""}, {"quotes", "both"}}},
      {"names=(a b)", {{"names", "(a b)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    option_map map;
    parse_option_settings(map, c.text);
    resolve_option_synonyms(map);
    EXPECT_EQ(entries(map), c.resolved);
  }
}

TEST(FileOptions, KeywordAndNumberValues) {
  struct Keyword {
    const char* text;
    const char* word;
    int32_t index;
  };
  // The index is the keyword's position among the values of its word, matched without regard to
  // case. A bare word such as emptylines gives 0, and a word absent from the map gives -1, as the
  // last case shows.
  const Keyword keywords[] = {
      {"quotes='single'", "quotes", 0},
      {"QUOTES=Single", "quotes", 0},
      {"quotes=none", "quotes", 3},
      {"ftype=BINARY", "ftype", 1},
      {"rectype=streamed", "rectype", 2},
      {"emptylines", "emptylines", 0},
      {"emptylines=drop", "emptylines", 1},
      {"eolpad", "eolpad", 0},
      {"mult", "mult", 0},
      {"namepos=raw", "namepos", 5},
      {"eoltype=flow", "eoltype", 3},
      {"badfield=partial", "badfield", 3},
      {"fieldtype=undivided", "fieldtype", 3},
      {"endian=big", "endian", 0},
      {"float=msb", "float", 2},
      {"string=spacepad", "string", 2},
      {"delim=tab", "quotes", -1},
  };
  for (const Keyword& k : keywords) {
    SCOPED_TRACE(k.text);
    option_map map;
    parse_option_settings(map, k.text);
    EXPECT_EQ(option_keyword(map, k.word), k.index);
  }

  struct Number {
    const char* text;
    const char* word;
    int32_t value;
  };
  // Small scan values are raised, 3 becoming 5, while 300 passes unchanged. Digits are read up to
  // the first other character, so 12abc is 12, and a number too large for int32_t is held at
  // 2147483647.
  const Number numbers[] = {
      {"scan=3", "scan", 5},
      {"scan=ALL", "scan", 4000000},
      {"scan=300", "scan", 300},
      {"tabwidth=99", "tabwidth", 99},
      {"reclines=32767", "reclines", 32767},
      {"skip=12abc", "skip", 12},
      {"colhead=0", "colhead", 0},
      {"firstobs=+7", "firstobs", 7},
      {"reclen=99999999999", "reclen", 2147483647},
  };
  for (const Number& n : numbers) {
    SCOPED_TRACE(n.text);
    option_map map;
    parse_option_settings(map, n.text);
    // No case expects -1, so a value left unwritten would show.
    int32_t value = -1;
    ASSERT_TRUE(option_integer(map, n.word, value));
    EXPECT_EQ(value, n.value);
  }

  // Several entries sit just past a limit accepted above: tabwidth takes 99 but not 100, and
  // reclines takes 32767 but neither 40000 nor 65536.
  const char* refused[][2] = {
      {"ftype=bin", "ftype=bin"},
      {"quotes=triple", "quotes=triple"},
      {"scan=0", "scan=0"},
      {"tabwidth=100", "tabwidth=100"},
      {"reclines=65536", "reclines=65536"},
      {"reclines=40000", "reclines=40000"},
      {"reclines=0", "reclines=0"},
      {"skip=x1", "skip=x1"},
      {"colhead=-1", "colhead=-1"},
      {"firstobs=0", "firstobs=0"},
      {"lastobs=-99999999999", "lastobs=-99999999999"},
      {"reclen=abc", "reclen=abc"},
      {"emptylines=maybe", "emptylines=maybe"},
  };
  for (const auto& [text, named] : refused) {
    SCOPED_TRACE(text);
    option_map map;
    parse_option_settings(map, text);
    const std::string word = std::string(text).substr(0, std::string(text).find('='));
    try {
      int32_t value = 0;
      // One loop serves both kinds of word: a bad keyword throws in the first call, and a word
      // with no keyword index goes on to be read as a number.
      if (option_keyword(map, word) < 0) (void)option_integer(map, word, value);
      ADD_FAILURE() << "no error";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1924);
      EXPECT_EQ(messageOf(e), std::string("unrecognized or illegal file option value '") + named + "'");
    }
  }
  // Unlike option_integer, this reading refuses nothing: text without a number gives 0, which a
  // caller cannot tell from a real 0.
  EXPECT_EQ(option_integer_value("  -12x"), -12);
  EXPECT_EQ(option_integer_value("none"), 0);
}

TEST(FileOptions, SettingsRefusalsAndDatePictures) {
  // Returning "no error" when nothing is thrown makes a missing refusal fail the comparison at the
  // call.
  const auto message = [](auto refuse) {
    try {
      refuse();
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1925);
      return messageOf(e);
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([] { refuse_binary_option("colhead"); }),
            "illegal file option settings: colhead option not allowed with binary files");
  EXPECT_EQ(message([] { refuse_options_together("fformat"); }),
            "illegal file option settings: fformat and format options cannot be used together");
  EXPECT_EQ(message([] { refuse_option_settings("delimiters not allowed with binary files"); }),
            "illegal file option settings: delimiters not allowed with binary files");

  EXPECT_EQ(option_date_formats("(YYYY-MM-DD, mm/dd/yyyy)"),
            (std::vector<std::string>{"YYYY-MM-DD", "mm/dd/yyyy"}));
  // Only the comma divides pictures, so everything after it is one picture of 37 characters.
  try {
    (void)option_date_formats("(YYYY-MM-DD, YYYY-MM-DD YYYY-MM-DD YYYY-MM-DD YYYY)");
    FAIL() << "1921 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e),
              "syntax error: 'YYYY-MM-DD YYYY-MM-DD YYYY-MM-DD YYYY' is not a valid date format")
        << "a picture whose date does not fit in 32 characters";
  }
}

TEST(FileOptions, NormalizedText) {
  option_map map;
  parse_option_settings(map, "names=(a b), fformat=\"(F8.2, I5)\" na=. mult comment=\"# c\" ftype=ascii");
  // The order follows the word table, not the input: ftype comes first though it was written last.
  // fformat loses the quotes it was given because its value opens with a parenthesis, and mult,
  // having no value, is written without an equals sign.
  EXPECT_EQ(normalized_option_text(map),
            "ftype=ascii, comment=\"# c\", mult, fformat=(F8.2, I5), names=(a b), na=.")
      << "the words in table order; a value with a blank is quoted unless it opens with (";
}

}  // namespace
}  // namespace tamrix::dataset
