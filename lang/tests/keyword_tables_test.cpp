/*
 * Checks the keyword tables first as data and then through the lookups that read them. The table
 * tests walk the arrays up to the record with a null text and hold counts, longest words, sort
 * order and object type numbers against the constants declared with them. The lookup tests pass
 * whole statements or single words and check the token, and for single words also the id written
 * through the pointer. A plain scan kept here serves as the yardstick for lookupKeyword on all
 * listed tables. The installed add-in registry is shared state, so the test that needs add-ins
 * swaps in its own and puts the former one back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lang/keywords/command_words.h"
#include "lang/keywords/declared_types.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/keywords/keyword_lookup.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/program_symbols.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/object_list.h"
#include "runtime/prog_registry.h"

namespace tamrix {
namespace {

using keyword_token::kAnd;
using keyword_token::kCommandWord;
using keyword_token::kFlowWord;
using keyword_token::kFunction;
using keyword_token::kMatrixMember;
using keyword_token::kOperandFunction;
using keyword_token::kProcedure;
using keyword_token::kScalarMember;

// Switches over function numbers take them from the table by word.
static_assert(expressionFunctionId("@LOG") == 772);
// Two words for one function share a number, so a switch has one case for both; a second case
// label with the same value would not compile.
static_assert(expressionFunctionId("@SHUFFLE") == expressionFunctionId("@PERMUTE"));

// Counts up to the null text and uses none of the count constants, so it can check them. A table
// without that end record would be read past its end.
int32_t countRecords(const KeywordRecord* table) {
  int32_t n = 0;
  while (table[n].text != nullptr) ++n;
  return n;
}

// An add-in registry for one test, put back when the test ends.
class ScopedKeywordAddins {
 public:
  // registry_ is declared before previous_, so it is already constructed when its address is
  // installed. Swapping the two members would break that order.
  ScopedKeywordAddins() : previous_(installProgRegistry(&registry_)) {}
  // The destructor body runs before the members are destroyed, so the old registry is back in
  // place while registry_ still exists.
  ~ScopedKeywordAddins() { installProgRegistry(previous_); }
  MemoryProgRegistry& operator*() { return registry_; }
  MemoryProgRegistry* operator->() { return &registry_; }

 private:
  MemoryProgRegistry registry_;
  // Not owned. It is whatever was installed before, so nested scopes must end in reverse order to
  // restore the right one.
  ProgRegistry* previous_;
};

TEST(KeywordTables, CountsEndsAndWordsHold) {
  struct Table {
    const char* name;
    const KeywordRecord* records;
    int32_t count;
    int32_t longest;
  };
  // The last figure is the length of the longest word in characters, without the terminator.
  const Table tables[] = {
      {"command words", commandWordTable(), kCommandWordCount, kLongestCommandWord},
      {"expression", expressionKeywordTable(), kExpressionKeywordCount, kLongestKeyword},
      {"estimation members", estimationMemberTable(), kEstimationMemberCount, 11},
      {"statement", statementKeywordTable(), kStatementKeywordCount, 15},
      {"object types", objectTypeWordTable(), kObjectTypeWordCount, 15},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    // Must be fatal: with a wrong count the next line would index a record that is not the end
    // record, or lies beyond it.
    ASSERT_EQ(countRecords(t.records), t.count);
    const KeywordRecord& end = t.records[t.count];
    // A lookup that finds nothing answers with the end record, so these two zeros are what callers
    // get for an unknown word.
    EXPECT_EQ(end.token, 0);
    EXPECT_EQ(end.id, 0);
    std::set<std::string> seen;
    size_t longest = 0;
    for (int32_t i = 0; i < t.count; ++i) {
      const std::string word = t.records[i].text;
      EXPECT_TRUE(seen.insert(word).second) << word << " twice: a linear lookup would never reach the second";
      for (char c : word) EXPECT_FALSE(c >= 'a' && c <= 'z') << word << " is not upper case";
      longest = std::max(longest, word.size());
    }
    // Equality and not just an upper bound. A constant that is too small would let a length check
    // turn away real words.
    EXPECT_EQ(longest, static_cast<size_t>(t.longest));
  }
  EXPECT_EQ(measureCommandTable().count, kCommandWordCount);
  EXPECT_EQ(measureCommandTable().longest, kLongestCommandWord);
}

// A declaration word of a statement carries the number its object type has
// among the object-type words, and the object types' numbers are each one
// type's, shared only by synonyms and by none of the program symbols' kinds.
TEST(KeywordTables, DeclarationWordsCarryTheirObjectTypeNumber) {
  int32_t declarations = 0;
  for (const KeywordRecord* r = statementKeywordTable(); r->text != nullptr; ++r) {
    if (r->token != keyword_token::kDeclaration) continue;
    SCOPED_TRACE(r->text);
    const KeywordRecord* type = objectTypeWordTable();
    while (type->text != nullptr && std::strcmp(type->text, r->text) != 0) ++type;
    ASSERT_NE(type->text, nullptr) << "no object type has the word";
    EXPECT_EQ(r->id, type->id);
    ++declarations;
  }
  // Keeps the loop from passing without having compared anything, should no record carry the
  // declaration token any more.
  EXPECT_EQ(declarations, 11);
  std::set<int32_t> numbers;
  for (const KeywordRecord* r = objectTypeWordTable(); r->text != nullptr; ++r) {
    SCOPED_TRACE(r->text);
    EXPECT_GE(r->id, declaredtype::kCoefficient);
    EXPECT_LE(r->id, declaredtype::kStringVector);
    for (const int32_t kind : {symbol_kind::kControlVariable, symbol_kind::kUndefinedName,
                               symbol_kind::kReplacementName, symbol_kind::kStringVariable}) {
      EXPECT_NE(r->id, kind);
    }
    numbers.insert(r->id);
  }
  // A synonym adds a word but no number: SYM and SYMMETRICMATRIX are both 1418. Two such extra
  // words leave two fewer numbers than words.
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kObjectTypeWordCount - 2)) << "COEF and SYM have synonyms alone";
}

// The binary search finds every word only while the stored order is the
// order of compareNamesForSort.
TEST(KeywordTables, CommandWordsStandInNameOrder) {
  const KeywordRecord* words = commandWordTable();
  for (int32_t i = 0; i + 1 < kCommandWordCount; ++i) {
    // Strictly less, so a repeated word fails here as well as a misplaced one.
    EXPECT_LT(compareNamesForSort(words[i].text, words[i + 1].text), 0)
        << words[i].text << " / " << words[i + 1].text;
  }
  for (int32_t i = 0; i < kCommandWordCount; ++i) {
    EXPECT_EQ(words[i].token, kCommandWord);
    EXPECT_EQ(words[i].id, kCommandWord);
    // The round trip: searching for a stored word must lead back to its own position, first and
    // last records included.
    EXPECT_EQ(commandWordIndex(words[i].text), i) << words[i].text;
  }
  // In ASCII '_' is 95 and 'T' is 84, so a plain byte comparison of the upper-case words would put
  // DOT first. Sorting this table with strcmp would therefore break the search.
  EXPECT_LT(commandWordIndex("DO_"), commandWordIndex("DOT")) << "'_' sorts before the letters";
}

TEST(KeywordLookup, LookupCommandWord) {
  ScopedKeywordAddins addins;
  // The second field ties an add-in to an object type. With 0 it is a global command, while the 44
  // of SERIESTOOL makes it one of series objects, which this lookup must not report.
  addins->add({kAddinCommand, 0, "", "GLOBALTOOL", "/opt/tools/global.prg"});
  addins->add({kAddinCommand, 44, "", "SERIESTOOL", "/opt/tools/series.prg"});
  addins->add({kAddinCommand, 0, "", "ABCDEFGHIJKLMN", "/opt/tools/long.prg"});
  struct Case {
    const char* text;
    int32_t answer;
  };
  const Case cases[] = {
      {"ls y c x", kCommandWord},
      {"LS", kCommandWord},
      {"ls\ty c", kCommandWord},
      {"show x", kCommandWord},
      {"DO_ x.sheet", kCommandWord},
      {"dot", kCommandWord},
      {"checktxupdate", kCommandWord},
      {"x=1", 0},
      {"lsx y", 0},
      {"", 0},
      {"globaltool a b", kCommandWord},
      {"seriestool a", 0},               // an add-in of series objects is no global command
      {"ABCDEFGHIJKLMN", kCommandWord},  // one beyond the longest command word, ending the text
      {"ABCDEFGHIJKLMN x", 0},           // ... and followed by text: no command, add-ins not asked
      {"ABCDEFGHIJKLMNO", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(lookupCommandWord(c.text), c.answer) << '"' << c.text << '"';
}

TEST(KeywordLookup, LookupKeywordIsExactAndBounded) {
  struct Case {
    const KeywordRecord* table;
    const char* word;
    int32_t token;
    int32_t id;
  };
  const Case cases[] = {
      {expressionKeywordTable(), "log", kFunction, 772},
      {expressionKeywordTable(), "@Log", kFunction, 772},
      {expressionKeywordTable(), "@date", kOperandFunction, 1321},
      {expressionKeywordTable(), "@filledrowvector", kFunction, 1540},
      {expressionKeywordTable(), "rnd", 1319, 1319},
      {expressionKeywordTable(), "and", kAnd, kAnd},
      {expressionKeywordTable(), "@nosuchthing", 0, 0},
      {estimationMemberTable(), "@r2", kScalarMember, kScalarMember},
      {estimationMemberTable(), "@tstats", kMatrixMember, 205},
      {statementKeywordTable(), "else", kFlowWord, kElseId},
      {statementKeywordTable(), "Endif", kFlowWord, kEndIfId},
      {statementKeywordTable(), "rnd", kProcedure, 629},
      {statementKeywordTable(), "nrnd", kProcedure, 616},
      {statementKeywordTable(), "valmap", 0, 0},
      {objectTypeWordTable(), "symmetricmatrix", 1418, 1418},
      {objectTypeWordTable(), "sym", 1418, 1418},
  };
  for (const Case& c : cases) {
    // Preset to a value no case expects, so that an id written as 0 can be told from an id left
    // alone.
    int32_t id = -7;
    EXPECT_EQ(lookupKeyword(c.table, c.word, &id), c.token) << c.word;
    EXPECT_EQ(id, c.id) << c.word;
  }
  int32_t id = -7;
  EXPECT_EQ(lookupKeyword(expressionKeywordTable(), "@filledrowvectorx", &id), 0) << "17 characters";
  EXPECT_EQ(id, -7) << "a word too long for any table leaves the id alone";
  // In a class table 0 can be a real token, as for SHEET here, so a miss needs another answer.
  // That is why its end record yields -1 where the keyword tables yield 0.
  const KeywordRecord classTable[] = {{"SHEET", 0}, {"STATS", 24}, kClassTableEnd};
  EXPECT_EQ(lookupKeyword(classTable, "sheet", &id), 0);
  EXPECT_EQ(lookupKeyword(classTable, "hist", &id), -1) << "a class table's end answers -1";
  EXPECT_EQ(id, -1);
  // The id pointer may be null when the caller wants the token alone.
  EXPECT_EQ(lookupKeyword(classTable, "stats", nullptr), 24);
}

// The lookup as it was first written: a scan of the table in its stored
// order with the word upper-cased, the first equal record winning. Every
// faster lookup must give its answers.
int32_t scanKeywordTable(const KeywordRecord* table, std::string_view word, int32_t* id) {
  // Comes before the copy because upper has room for kLongestKeyword characters and the
  // terminator. Returning here leaves the id untouched, unlike an ordinary miss.
  if (word.size() > static_cast<size_t>(kLongestKeyword)) return 0;
  char upper[kLongestKeyword + 1];
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  // strcmp stops at the first null character, so a word holding one compares by the part before
  // it: "LS\0X" is looked up as LS. The faster lookup has to agree on that too.
  upper[word.size()] = '\0';
  const KeywordRecord* r = table;
  while (r->text != nullptr && std::strcmp(r->text, upper) != 0) ++r;
  // On a miss r stands on the end record, so its id and token are the answer without a separate
  // branch.
  if (id != nullptr) *id = r->id;
  return r->token;
}

TEST(KeywordLookup, EveryTableAnswersAsItsScan) {
  std::vector<std::pair<std::string, const KeywordRecord*>> tables = {
      {"command words", commandWordTable()},
      {"expression", expressionKeywordTable()},
      {"estimation members", estimationMemberTable()},
      {"statement", statementKeywordTable()},
      {"object types", objectTypeWordTable()},
      {"common members", commonMemberTable()},
      {"empty members", emptyMemberTable()},
  };
  for (const NamedWordTable& t : allObjectWordTables()) tables.emplace_back(std::string(t.name), t.table);
  // Every word of every table, so that each table is also asked for words
  // it lacks, with their prefixes, longer forms and other cases.
  std::set<std::string> words = {"", "@", "X", "ZZZZ", std::string(17, 'A'), std::string("LS\0X", 4),
                                 std::string("\0", 1)};
  for (const auto& [name, table] : tables) {
    for (const KeywordRecord* r = table; r->text != nullptr; ++r) {
      const std::string word = r->text;
      // n runs up to and including the full length, so this adds the empty word, the proper
      // prefixes and the word itself.
      for (size_t n = 0; n <= word.size(); ++n) words.insert(word.substr(0, n));
      words.insert(word + "X");
      words.insert(word + " ");
      words.insert(" " + word);
      std::string lower = word;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      words.insert(lower);
      std::string mixed = lower;
      // Raises one letter in the middle: "@log" has length 4, so index 2 changes and the word
      // becomes "@lOg".
      if (!mixed.empty()) mixed[mixed.size() / 2] = static_cast<char>(std::toupper(mixed[mixed.size() / 2]));
      words.insert(mixed);
    }
  }
  // Guards against tables so short that the comparison below would prove little.
  ASSERT_GT(words.size(), 2000u);
  for (const auto& [name, table] : tables) {
    SCOPED_TRACE(name);
    // Twice: the first call may build what the second reuses.
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& word : words) {
        // Both ids start from the same value, so a word that is too long must leave both alone to
        // compare equal.
        int32_t expectedId = -7;
        int32_t id = -7;
        const int32_t expected = scanKeywordTable(table, word, &expectedId);
        ASSERT_EQ(lookupKeyword(table, word, &id), expected) << '"' << word << '"';
        ASSERT_EQ(id, expectedId) << '"' << word << '"';
      }
    }
  }
}

TEST(KeywordLookup, IsAssignmentText) {
  struct Case {
    const char* text;
    bool assigns;
  };
  // The first '=' after the name, or after its parentheses, decides, so "x==1" counts as an
  // assignment. Spaces may stand before it but a tab may not, and '@' cannot be part of the name.
  const Case cases[] = {
      {"x = 5", true},        {"x(3) = 5", true}, {"x (3) = 5", true},  {"a.b = 1", true},
      {"x==1", true},         {"x=1", true},      {"x(a=1) = 2", true}, {"x ( 1 , 2 ) = 3", true},
      {"ls y c x", false},    {"a@b = 1", false}, {"@f = 1", false},    {"x", false},
      {"x (3) y = 5", false}, {"x\t= 5", false},  {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAssignmentText(c.text), c.assigns) << '"' << c.text << '"';
  // The '=' is the 256th character here and is still seen; after 300 letters it is not.
  EXPECT_TRUE(isAssignmentText(std::string(255, 'a') + "=1"));
  EXPECT_FALSE(isAssignmentText(std::string(300, 'a') + "=1")) << "the walk stops after 255 characters";
}

}  // namespace
}  // namespace tamrix
