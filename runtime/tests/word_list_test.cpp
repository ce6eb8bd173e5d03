/*
 * Checks word lists held in strings (counting, picking, set operations, sorting, renaming by
 * pattern, file listing) and then the functions that split and join at a single delimiter byte.
 * Tables of cases that must succeed go through a runner that clears the thread's error code before
 * a case and expects 0 after it. Cases that must fail call the operation directly and then look at
 * the pending error. The file tests work in a folder that is built anew for each of them.
 */
#include "runtime/text/word_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::textOf;

// The operation is kept as a function so that it runs inside `runCases`, after the error code has
// been cleared, and not while the table is being built.
struct ListCase {
  const char* operation;
  std::function<std::string()> run;
  const char* expected;
};

void runCases(std::initializer_list<ListCase> cases) {
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.operation);
    // An error left over from earlier would fail the check below, and it can also change the
    // result: `lastWords` gives an empty text while an error is pending.
    threadErrorClear();
    EXPECT_EQ(c.run(), c.expected);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST(WordList, CountsAndPicksWords) {
  // Blanks inside quotes or parentheses do not separate, so the words are `a`, `"b c"`, `f(x y)+1`
  // and `d`.
  const vstring list("a \"b c\" f(x y)+1 d");
  EXPECT_EQ(list.countWords(), 4);
  EXPECT_EQ(vstring("   ").countWords(), 0);
  // Positions count from 1, and 0 means not found. The quotes belong to the word searched for, and
  // the flag makes the search ignore case.
  EXPECT_EQ(list.findWord("d", false), 4);
  EXPECT_EQ(list.findWord("\"b c\"", false), 2);
  EXPECT_EQ(list.findWord("D", false), 0);
  EXPECT_EQ(list.findWord("D", true), 4);
  EXPECT_EQ(list.findWord("", true), 0);
  // A count past the end takes what is there, and a position of 0 or a negative count gives an
  // empty text. `nthWordOf` differs from `words` in two ways: it counts from 0 and splits inside
  // quotes, so word 1 of ` a "b c" d` is `"b`.
  runCases({
      {"firstWords 2", [&] { return textOf(list.firstWords(2)); }, "a \"b c\""},
      {"firstWords 0", [&] { return textOf(list.firstWords(0)); }, ""},
      {"words 2 2", [&] { return textOf(list.words(2, 2)); }, "\"b c\" f(x y)+1"},
      {"words 4 9", [&] { return textOf(list.words(4, 9)); }, "d"},
      {"words 0 1", [&] { return textOf(list.words(0, 1)); }, ""},
      {"lastWords 2", [] { return textOf(vstring("a  b c").lastWords(2)); }, "b c"},
      {"lastWords 5", [] { return textOf(vstring("a  b c").lastWords(5)); }, "a  b c"},
      {"lastWords -1", [] { return textOf(vstring("a b").lastWords(-1)); }, ""},
      {"nthWordOf 1", [] { return textOf(nthWordOf(vstring(" a \"b c\" d"), 1)); }, "\"b"},
      {"nthWordOf 9", [] { return textOf(nthWordOf(vstring("a"), 9)); }, ""},
  });
  // Set by hand and checked outside `runCases`, which would clear it first.
  threadErrorSet(14);
  EXPECT_EQ(textOf(vstring("a b").lastWords(1)), "");
}

TEST(WordList, SetOperations) {
  // An intersection follows the order of the longer list, so `c a` with four words gives `a c`; at
  // equal length, as with `c a a` and `a b c`, the string's own order holds. `uniqueWordsNotIn`
  // compares literally and drops repeats, whereas `wordsNotIn` and `wordsAlsoIn` take patterns,
  // and `x1 x2 x1` keeps its repeated word.
  runCases({
      {"unique", [] { return textOf(vstring("a b a c b").uniqueWords()); }, "a b c"},
      {"unique keeps case apart", [] { return textOf(vstring("a A a").uniqueWords()); }, "a A"},
      {"union", [] { return textOf(vstring("a b").unionWords("b c a d")); }, "a b c d"},
      {"intersect in the longer order", [] { return textOf(vstring("c a").intersectWords("a b c d")); },
       "a c"},
      {"intersect own order", [] { return textOf(vstring("c a a").intersectWords("a b c")); }, "c a"},
      {"not in", [] { return textOf(vstring("a b a c").uniqueWordsNotIn("b")); }, "a c"},
      {"quoted words are whole", [] { return textOf(vstring("\"x y\" x y").uniqueWordsNotIn("x")); },
       "\"x y\" y"},
      {"not in patterns", [] { return textOf(vstring("x1 x2 y1 x1").wordsNotIn("x*")); }, "y1"},
      {"also in patterns", [] { return textOf(vstring("x1 x2 y1 x1").wordsAlsoIn("x*")); }, "x1 x2 x1"},
      {"patterns match case", [] { return textOf(vstring("X1 x2 \"x 3\"").wordsAlsoIn("x? \"x *\"")); },
       "x2 \"x 3\""},
  });
}

TEST(WordList, SetOperationsOverLongLists) {
  std::string words;
  std::string expected;
  // The list runs through `w0` to `w999` three times, so the first 1,000 words are the expected
  // result, in that order.
  for (int i = 0; i < 3000; ++i) {
    const std::string w = "w" + std::to_string(i % 1000);
    words += w + " ";
    if (i < 1000) expected += (i > 0 ? " " : "") + w;
  }
  EXPECT_EQ(textOf(vstring(words.c_str()).uniqueWords()), expected);
}

TEST(WordList, PlainPatternsAreLookedUpWildcardsMatched) {
  // 20,000 words against 10,000 plain patterns and two wildcard patterns:
  // the plain ones are found by lookup, not tried one by one.
  std::string words;
  std::string patterns;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string w = "w" + std::to_string(i);
    words += w + " ";
    if (i % 2 == 0) patterns += w + " ";
    // Even numbers are listed as patterns themselves. `w1999?` adds the odd ones from `w19991` to
    // `w19999`; the length test leaves out `w1999`, which has no sixth character. `w7` is odd and
    // listed by name.
    if (i % 2 == 0 || (w.size() == 6 && w.rfind("w1999", 0) == 0) || w == "w7")
      expected += (expected.empty() ? "" : " ") + w;
  }
  patterns += "w1999? w7";
  EXPECT_EQ(textOf(vstring(words.c_str()).wordsAlsoIn(patterns.c_str())), expected);
  const std::string both = textOf(vstring(words.c_str()).wordsNotIn(patterns.c_str()));
  // A word is either kept or dropped by the same patterns, so the two results together must hold
  // all 20,000 words.
  EXPECT_EQ(vstring(both.c_str()).countWords(), 20000 - vstring(expected.c_str()).countWords());
  runCases({
      {"plain patterns keep case", [] { return textOf(vstring("Ab ab AB").wordsAlsoIn("ab")); }, "ab"},
      {"a quoted plain pattern", [] { return textOf(vstring("\"a b\" a b").wordsAlsoIn("\"a b\"")); },
       "\"a b\""},
      {"plain and wildcard together", [] { return textOf(vstring("x1 y2 z3").wordsNotIn("y2 z?")); }, "x1"},
  });
}

TEST(WordList, SortsByTheUserCollation) {
  // An empty option sorts ascending. Digits compare as text, which puts `10` before `2`. Quotes
  // are left out of the comparison: `"b"` sorts next to `a`, and `""` counts as empty and comes
  // last when descending.
  runCases({
      {"ascending", [] { return textOf(vstring("b a c").sortWords("a")); }, "a b c"},
      {"descending", [] { return textOf(vstring("b a c").sortWords("d")); }, "c b a"},
      {"Descending", [] { return textOf(vstring("b a c").sortWords("Desc")); }, "c b a"},
      {"case after letter", [] { return textOf(vstring("B b A a").sortWords("")); }, "a A b B"},
      {"punctuation, digits, letters", [] { return textOf(vstring("b 2 _x 10 a").sortWords("")); },
       "_x 10 2 a b"},
      {"accents after the plain letter", [] { return textOf(vstring("\xE9 f e").sortWords("")); },
       "e \xE9 f"},
      {"quoted words keep their quotes, empty ones last",
       [] { return textOf(vstring("\"\" \"z y\" a \"b\"").sortWords("d")); }, "\"z y\" \"b\" a \"\""},
  });
}

TEST(WordList, InterleavesAndCrosses) {
  // The two numbers say how many words are taken in turn from the string and from the argument,
  // and the side that runs out is filled with `""`: with 2 and 1, `a b` is followed by `1`, then
  // `c ""` by `2`. In a cross pattern the first `?` takes the left word without its quotes and the
  // second the right one; a result with a blank in it is quoted as a whole.
  runCases({
      {"interleave", [] { return textOf(vstring("a b c").interleaveWords("1 2", 1, 1)); }, "a 1 b 2 c \"\""},
      {"interleave 2 1", [] { return textOf(vstring("a b c").interleaveWords("1 2", 2, 1)); },
       "a b 1 c \"\" 2"},
      {"cross", [] { return textOf(vstring("a b").crossWords("1 2", "?_?")); }, "a_1 a_2 b_1 b_2"},
      {"cross with blanks", [] { return textOf(vstring("\"a b\" c").crossWords("1", " x? ?y ")); },
       "\"xa b 1y\" \"xc 1y\""},
      {"cross without pattern", [] { return textOf(vstring("a").crossWords("1 2", "")); }, "a1 a2"},
  });
  // Filling up to a billion words with `""` and a blank takes about 3 billion characters, more
  // than a 32-bit length can hold.
  EXPECT_EQ(textOf(vstring("a").interleaveWords("b", 1000000000, 1)), "");
  EXPECT_THAT(0, HasPendingError(2121)) << "a list too long for a string is refused, not built";
  threadErrorClear();
  EXPECT_EQ(textOf(vstring("a").interleaveWords("b", 0, 1)), "");
  EXPECT_THAT(0, HasPendingError(110));
  threadErrorClear();
  // A cross pattern that is not empty needs a place for both words, and `?x` has one.
  EXPECT_EQ(textOf(vstring("a b").crossWords("1 2", "?x")), "");
  EXPECT_THAT(0, HasPendingError(2115));
}

TEST(WordList, UnbalancedListIsAnError) {
  // The words before the unbalanced one still count, so a partial result comes back together with
  // the error. An open parenthesis gives 23, an open quote 102.
  EXPECT_EQ(vstring("a (b c").countWords(), 1);
  EXPECT_THAT(0, HasPendingError(23));
  threadErrorClear();
  EXPECT_EQ(textOf(vstring("a \"b c").uniqueWords()), "a");
  EXPECT_THAT(0, HasPendingError(102));
}

TEST(NamePattern, ReplacesWordsByPatterns) {
  // Quotes take no part in matching: `"x1"` fits `x*` and stays quoted as `"y1"`. A blank in the
  // destination adds quotes, while a blank in the source pattern alone removes them, so `"a b"`
  // becomes `a_b`. Words that do not match stay as they are.
  runCases({
      {"prefix", [] { return textOf(vstring("x1 y1 x22").replaceWordsByPattern("x*", "z*")); }, "z1 y1 z22"},
      {"two wildcards", [] { return textOf(vstring("a_b c").replaceWordsByPattern("*_?", "*-?")); }, "a-b c"},
      {"quoted keeps quotes", [] { return textOf(vstring("\"x1\" x2").replaceWordsByPattern("x*", "y*")); },
       "\"y1\" y2"},
      {"blank in destination quotes",
       [] { return textOf(vstring("x1 \"x2\"").replaceWordsByPattern("x*", "new *")); },
       "\"new 1\" \"new 2\""},
      {"blank in source unquotes",
       [] { return textOf(vstring("\"a b\"").replaceWordsByPattern("a *", "a_*")); }, "a_b"},
  });
  // Incompatible patterns leave the list unchanged here, whereas `applyNamePattern` returns an
  // empty text for a pattern it refuses.
  EXPECT_EQ(textOf(vstring("x1 y1").replaceWordsByPattern("x*", "y?")), "x1 y1");
  EXPECT_THAT(0, HasPendingError(828));
}

TEST(NamePattern, AppliesADestinationPatternToNames) {
  // The new names come out in upper case. Without a wildcard the pattern itself is the result,
  // once, however many words the list has.
  runCases({
      {"wildcard", [] { return textOf(vstring("a b").applyNamePattern("new_*")); }, "NEW_A NEW_B"},
      {"no wildcard", [] { return textOf(vstring("a b").applyNamePattern("z")); }, "Z"},
      {"empty list", [] { return textOf(vstring("").applyNamePattern("z*")); }, ""},
  });
  EXPECT_EQ(textOf(vstring("a").applyNamePattern("x?")), "");
  EXPECT_THAT(0, HasPendingError(828));
}

TEST(NamePattern, FiltersNamesByIncludeAndExcludeLists) {
  // The first word alone is matched, ignoring case: `GDP` fits `g?p`, and `extra` plays no part.
  EXPECT_TRUE(vstring("GDP extra").matchesAnyPattern("x* g?p"));
  EXPECT_FALSE(vstring("GDP").matchesAnyPattern("x* y*"));
  EXPECT_FALSE(vstring("GDP").matchesAnyPattern(""));
  EXPECT_FALSE(vstring("x").hasWildcards());
  EXPECT_TRUE(vstring("a?").hasWildcards());
  const vstring name("gdp");
  struct Case {
    bool current;
    int32_t mode;
    const char* include;
    const char* exclude;
    bool expected;
  };
  // In these cases mode 0 decides from the two lists whatever the current value is, mode 1 lets
  // the include list turn false into true, mode 2 lets the exclude list turn true into false, and
  // mode 7 hands the current value back.
  const Case cases[] = {
      {false, 0, "g*", "x*", true}, {false, 0, "g*", "*p", false}, {true, 0, "x*", "", false},
      {false, 1, "g*", "", true},   {true, 1, "x*", "", true},     {false, 1, "x*", "", false},
      {true, 2, "", "g*", false},   {true, 2, "", "x*", true},     {false, 2, "", "x*", false},
      {true, 7, "", "g*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name.applyNameFilter(c.current, c.include, c.exclude, c.mode), c.expected)
        << c.mode << " " << c.include << " " << c.exclude;
  }
  // With an error pending the current value is returned; otherwise mode 0 would answer false,
  // since `gdp` does not fit `x*`.
  threadErrorSet(14);
  EXPECT_TRUE(name.applyNameFilter(true, "x*", "", 0));
}

// Provides five visible files whose names differ in case and in the quoting they need, a hidden
// file, and a directory called `sub.csv` that fits `*.csv` but must not be listed.
class ListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::testRunDirectory() / "listing";
    // Files left by an earlier test or run would otherwise turn up in the listings.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "sub.csv");
    for (const char* name : {"b.csv", "A.CSV", "my data.csv", "q\"x.csv", "note.txt", ".hidden.csv"}) {
      std::ofstream(folder_ / name) << "x";
    }
  }
  // Joining an empty component leaves a separator at the end, so the tail can be added as plain
  // text.
  std::string path(const std::string& tail) const { return (folder_ / "").string() + tail; }

  std::filesystem::path folder_;
};

TEST_F(ListFiles, MatchingFilesQuotedForCommandText) {
  // Case is ignored both in matching and in the order, so `A.CSV` fits and comes first. A name
  // with a blank or a quote is quoted, and a quote inside it is doubled.
  EXPECT_EQ(textOf(vstring(path("*.csv").c_str()).listFiles()), "A.CSV b.csv \"my data.csv\" \"q\"\"x.csv\"");
  EXPECT_EQ(textOf(vstring(path("?.csv").c_str()).listFiles()), "A.CSV b.csv");
  EXPECT_EQ(textOf(vstring(path("*.xls").c_str()).listFiles()), "");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // A folder lists all its files.
  EXPECT_EQ(textOf(vstring(folder_.string().c_str()).listFiles()),
            "A.CSV b.csv \"my data.csv\" note.txt \"q\"\"x.csv\"");

  // Each listed name reads back as one word.
  const vstring listed(vstring(path("*.csv").c_str()).listFiles());
  EXPECT_EQ(listed.countWords(), 4);
}

TEST_F(ListFiles, DefaultFolderAndMissingPaths) {
  SettingsScope settings;
  globalSettings().defaultDataFolder = folder_.string();
  // A pattern without a folder is looked up in the default data folder.
  EXPECT_EQ(textOf(vstring("n*").listFiles()), "note.txt");
  // Here the folder exists but nothing fits, and 40 is set, while `*.xls` in the test above leaves
  // the code at 0. The returned text is empty in both cases, so it does not tell them apart.
  EXPECT_EQ(textOf(vstring(path("none*").c_str()).listFiles()), "");
  EXPECT_THAT(0, HasPendingError(40));
  threadErrorClear();
  EXPECT_EQ(textOf(vstring(path("missing/*.csv").c_str()).listFiles()), "");
  EXPECT_THAT(0, HasPendingError(40));
}

TEST(DelimitedWords, SplitSortAndJoinByBytes) {
  // Seven commas make eight pieces, three of them empty; dropping those leaves five words. The
  // words are views, so the text has to outlive them.
  const std::string_view text = ",,b,A,\xE9,a,,b";
  std::vector<std::string_view> words;
  EXPECT_EQ(splitWords({}, text, ',', false), 5);
  EXPECT_EQ(splitIntoArray(words, text, ','), 5);
  sortWords(words);
  EXPECT_EQ(words, (std::vector<std::string_view>{"A", "a", "b", "b", "\xE9"}))
      << "byte order, not collation";
  EXPECT_EQ(compareWords("ab", "abc"), -1);
  EXPECT_EQ(compareWords("b", "a"), 1);
  EXPECT_EQ(compareWords("\xE9", "z"), 1) << "bytes compare unsigned";

  char buffer[5];
  // Five words of one byte and four delimiters make 9.
  EXPECT_EQ(joinWords({}, words, ';'), 9) << "an empty buffer measures";
  // The full length is returned even though 5 bytes fit, which lets a caller notice the cut. The
  // buffer is filled to its last byte without a NUL, so it is read with an explicit length.
  EXPECT_EQ(joinWords(buffer, words, ';'), 9);
  EXPECT_EQ(std::string(buffer, 5), "A;a;b");
  std::string_view two[2];
  EXPECT_EQ(splitWords(two, "x\ty\tz", '\t', true), 2) << "as many as there is room for";
  EXPECT_EQ(two[1], "y");
}

TEST(DelimitedWords, UniqueKeepsFirstsOrRepeatedOnes) {
  std::vector<std::string_view> words = {"a", "a", "b", "c", "c", "c"};
  std::vector<std::string_view> repeated = words;
  // The kept words are moved to the front and their number is returned; the caller has to cut off
  // the rest.
  words.resize(static_cast<size_t>(uniqueWords(words, false)));
  EXPECT_EQ(words, (std::vector<std::string_view>{"a", "b", "c"}));
  // With true, one of each word that occurs more than once is kept, so `b` goes.
  repeated.resize(static_cast<size_t>(uniqueWords(repeated, true)));
  EXPECT_EQ(repeated, (std::vector<std::string_view>{"a", "c"}));
}

TEST(DelimitedWords, UnionOfTwoLists) {
  // The union comes out sorted, unlike that of `unionWords`, which keeps the order in which words
  // first appear.
  EXPECT_EQ(textOf(wordListUnion("gdp cons gdp inv", " inv m1  ", ' ')), "cons gdp inv m1");
  EXPECT_EQ(textOf(wordListUnion("", "b,a", ',')), "a,b");
  EXPECT_EQ(textOf(wordListUnion("", "", ' ')), "");
}

TEST(DelimitedWords, WordListAppliesItsFlagsInOrder) {
  // Of the four words two are equal, so three remain.
  WordList list("  x b a b ", WordList::kSorted | WordList::kUnique | WordList::kJoined);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.text(), "a b x");
  WordList plain("x b a b", 0);
  EXPECT_EQ(plain.flags(), 0);
  EXPECT_EQ(plain.text(), "x b a b") << "joined when asked";
  // The text was already joined by the call above, so a stored copy would be out of date from here
  // on.
  plain.applyFlags(WordList::kSorted);
  EXPECT_EQ(plain.text(), "a b b x") << "the joined text follows the words";
  // Blanks alone hold no words, so both texts behave alike.
  for (const char* text : {"", "   "}) {
    WordList none(text, WordList::kJoined);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.text(), "");
  }
}

}  // namespace
}  // namespace tamrix
