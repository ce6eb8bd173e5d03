// The bank-level exports and searching, through the C interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/dbvault32/bank_search.h"
#include "readers/dbvault32/dbvault32.h"
#include "readers/dbvault32/frequency.h"
#include "readers/tests/dbvault32/bank_api_support.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix {
namespace {

namespace bank = tamrix::bank;

using bank::testing::bank8;
using bank::testing::BankSession;
using bank::testing::name16;
using bank::testing::testFile;
using bank::testing::trimmed;

using BankOpening = BankSession;
using BankSearch = BankSession;

TEST_F(BankOpening, ANewBankIsMadeAndAnExistingOneReopened) {
  int existed = -1;
  // The flag starts at -1, so a 0 proves that the call wrote it.
  ASSERT_EQ(open("A", bankFile("made.bnk"), 0, 1, 0, &existed), 0);
  EXPECT_EQ(existed, 0);
  ASSERT_EQ(close("A"), 0);
  ASSERT_EQ(open("A", bankFile("made.bnk"), 1, 1, 0, &existed), 0);
  EXPECT_EQ(existed, 1);
  // A read-only open cannot create the file, so a missing one is an error here, while the writable
  // open above made it.
  EXPECT_EQ(open("B", bankFile("absent.bnk"), 1), 5) << "read only, no file";
}

TEST_F(BankOpening, NamesPositionsAndSlotsAreChecked) {
  ASSERT_EQ(open("B0", bankFile("b0.bnk")), 0);
  // The name alone decides: a second bank called B0 is refused even though its file is a different
  // one.
  EXPECT_EQ(open("B0", bankFile("other.bnk")), 2305);
  // A position may be at most one past the end of the search list, and 0 keeps the bank out of it.
  // With one bank listed, 3 and -1 are both out of range.
  EXPECT_EQ(open("X", bankFile("x.bnk"), 0, 3), 2306) << "one bank in the list: positions 0 to 2";
  EXPECT_EQ(open("X", bankFile("x.bnk"), 0, -1), 2306);
  // Nine more banks join B0 to make ten, the most that can be open. All of them fitting also shows
  // that the refused opens above used up no slot.
  for (int i = 1; i < 10; ++i)
    ASSERT_EQ(open("B" + std::to_string(i), bankFile("b" + std::to_string(i) + ".bnk")), 0);
  EXPECT_EQ(open("B10", bankFile("b10.bnk")), 1282);
  // The first bank of the duplicate name is still the open one.
  int position = 0;
  // Position 0 asks for the bank by name. Outputs that are not wanted are passed as null.
  auto name = bank8("B0");
  char file[128];
  const int capacity = sizeof file;
  int status = -1;
  queryBank(&context_, &position, name.data(), &capacity, file, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, &status);
  ASSERT_EQ(status, 0);
  // The buffer has room for 128 characters, so the cut at 64 comes from the stored name and not
  // from the capacity. A shorter path is compared whole.
  EXPECT_EQ(std::string(file), bankFile("b0.bnk").substr(0, 64)) << "64 characters of a file name are kept";
  EXPECT_EQ(close("none"), 2065);
}

TEST_F(BankOpening, QueryGivesPlaceNameAndState) {
  ASSERT_EQ(open("ONE", bankFile("one.bnk")), 0);
  // Position 1 puts TWO ahead of ONE. OUT is in no search position, yet it still has a place, 3,
  // after the listed banks.
  ASSERT_EQ(open("TWO", bankFile("two.bnk"), 0, 1), 0);  // searched first
  ASSERT_EQ(open("OUT", bankFile("out.bnk"), 0, 0), 0);  // outside the search list
  struct Case {
    const char* bank;
    int place;
    int inSearch;
  };
  for (const Case& c : {Case{"TWO", 1, 1}, Case{"ONE", 2, 1}, Case{"OUT", 3, 0}}) {
    SCOPED_TRACE(c.bank);
    // Reset for each bank, because the call replaces the 0 with the place it found, and the query
    // by place below uses that value.
    int position = 0;
    auto name = bank8(c.bank);
    int inSearch = -1;
    int mode = -1;
    int created = 0;
    int modified = 0;
    int status = -1;
    queryBank(&context_, &position, name.data(), nullptr, nullptr, &created, &modified, nullptr, nullptr,
              nullptr, &mode, nullptr, &inSearch, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(position, c.place);
    EXPECT_EQ(inSearch, c.inSearch);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(created, bank::todayStamp());
    // By place, the name comes back.
    auto back = bank8("");
    queryBank(&context_, &position, back.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr, nullptr, nullptr, nullptr, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(back, bank8(c.bank));
  }
  // Three banks are open, so place 4 names none of them.
  int position = 4;
  auto name = bank8("");
  int status = -1;
  queryBank(&context_, &position, name.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(status, 2066);

  // Texts are cut to the capacity less one and terminated.
  position = 1;
  // A capacity of 6 leaves five characters and the terminator.
  char file[6];
  const int capacity = sizeof file;
  queryBank(&context_, &position, name.data(), &capacity, file, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(std::string(file), bankFile("two.bnk").substr(0, 5));
}

TEST_F(BankOpening, ClosingInTheMiddleKeepsTheOrderOfTheOthers) {
  // Without a position each bank goes to the front of the list, so opening C, B, A gives the
  // search order A, B, C.
  for (const char* bank : {"C", "B", "A"}) ASSERT_EQ(open(bank, bankFile(std::string(bank) + ".bnk")), 0);
  for (const char* bank : {"A", "B", "C"})
    ASSERT_EQ(putSeries(bank, std::string("S") + bank, 0x40, 100, 1, {1}), 0);
  ASSERT_EQ(close("B"), 0);
  // Each line reads bank, version, object and kind, as in "A V1/SA:2".
  const std::vector<std::string> expected = {"A V1/SA:2", "C V1/SC:2"};
  EXPECT_EQ(listAll(), expected);
  int position = 0;
  auto name = bank8("C");
  int status = -1;
  queryBank(&context_, &position, name.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, &status);
  // C moves up from third place to second: places are counted over the open banks and leave no
  // gap.
  EXPECT_EQ(position, 2);
}

TEST_F(BankOpening, ABankOutsideTheSearchListIsFoundOnlyByName) {
  ASSERT_EQ(open("IN", bankFile("in.bnk")), 0);
  ASSERT_EQ(open("OUT", bankFile("out.bnk"), 0, 0), 0);
  ASSERT_EQ(putSeries("OUT", "GDP", 0x40, 200, 10, {1, 2}), 0);
  EXPECT_TRUE(listAll().empty());
  const auto gdp = name16("GDP");
  const auto v1 = name16("V1");
  const auto out = bank8("OUT");
  // Kind 30 accepts every kind, and the variable also receives the answer, here 2.
  int kind = 30;
  int where = 0;
  int status = -1;
  // With where at 0 and no bank name only the search list is looked through, so the object in OUT
  // stays hidden. The second call sets where to 1 and names the bank.
  checkObject(&context_, &where, nullptr, gdp.data(), v1.data(), &kind, &status);
  EXPECT_EQ(status, 2313);
  where = 1;
  checkObject(&context_, &where, out.data(), gdp.data(), v1.data(), &kind, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, 2) << "the kind found is written back";
}

TEST_F(BankOpening, NoExportFaultsWithoutAContext) {
  BankContext* none = nullptr;
  int status = -1;
  // Both forms of a missing context are tried: a handle that holds null, and no handle at all.
  closeBank(&none, "X", &status);
  EXPECT_EQ(status, 2049);
  closeBank(nullptr, "X", &status);
  EXPECT_EQ(status, 2049);
  stopDbvault(&none, &status);
  // Stopping differs from the other exports: with nothing to stop it reports success.
  EXPECT_EQ(status, 0);
}

// A bank with the names the search cases use.
class BankPatterns : public BankSession {
 protected:
  void SetUp() override {
    // The base class has to run first, since opening a bank needs what it sets up.
    BankSession::SetUp();
    ASSERT_EQ(open("P", bankFile("patterns.bnk")), 0);
    for (const char* name : {"GDP", "GDPQ", "GNP", "XDP", "Q", "AB"})
      ASSERT_EQ(putSeries("P", name, 0x40, 100, 1, {1}), 0);
    // GDP now exists with kinds 2 and 4, so a pattern that fits the name must return two objects.
    ASSERT_EQ(putMatrix("P", "GDP", 0x10, 1, 1, 1, 1, {5}), 0);
    ASSERT_EQ(putList("P", "LST", 0x10, "a b"), 0);
  }
  // A search takes only one request for objects, so every case has to start a new one before it
  // lists anything.
  void search(int kind = 30, int kindMode = 0) {
    int status = -1;
    startSearch(&context_, &kind, &kindMode, nullptr, nullptr, &status);
    ASSERT_EQ(status, 0);
  }
};

TEST_F(BankPatterns, PatternsSelectNames) {
  // Type 0 takes all names, 1 the exact name, 2 a pattern and 3 a range with both ends included.
  // GDPQ to Q gives GDPQ, GNP, LST and Q, but not GDP before it or XDP after it. The upper name
  // counts only for the range.
  struct Case {
    int type;
    const char* pattern;
    const char* upper;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {2, "GDP*", "", {"GDP:2", "GDP:4", "GDPQ:2"}},
      {2, "?DP", "", {"GDP:2", "GDP:4", "XDP:2"}},
      {2, "*Q", "", {"GDPQ:2", "Q:2"}},
      {2, "*", "", {"AB:2", "GDP:2", "GDP:4", "GDPQ:2", "GNP:2", "LST:12", "Q:2", "XDP:2"}},
      {1, "GDP", "", {"GDP:2", "GDP:4"}},
      {1, "GD", "", {}},
      {3, "GDPQ", "Q", {"GDPQ:2", "GNP:2", "LST:12", "Q:2"}},
      {0, "", "", {"AB:2", "GDP:2", "GDP:4", "GDPQ:2", "GNP:2", "LST:12", "Q:2", "XDP:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    search();
    std::vector<std::string> names;
    // The first five characters, "P V1/", are the same for every object here and are cut off.
    for (const std::string& found : listWith(c.type, c.pattern, c.upper)) names.push_back(found.substr(5));
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(BankPatterns, KindFilters) {
  struct Case {
    int kind;
    int mode;
    std::vector<std::string> names;
  };
  const auto all = [] {
    return std::vector<std::string>{"AB:2", "GDP:2", "GDP:4", "GDPQ:2", "GNP:2", "LST:12", "Q:2", "XDP:2"};
  };
  // Mode 0 takes the kind as given, mode 1 keeps even kinds and mode 2 odd ones. In mode 1 an odd
  // number stands for the even kind just below it: 5 finds the matrix of kind 4, and 3 finds the
  // series of kind 2.
  const Case cases[] = {
      {30, 0, all()},
      {30, 1, all()},  // every kind here is even
      {30, 2, {}},
      {4, 0, {"GDP:4"}},
      {5, 1, {"GDP:4"}},
      {12, 3, {"LST:12"}},
      {3, 1, {"AB:2", "GDP:2", "GDPQ:2", "GNP:2", "Q:2", "XDP:2"}},
      {2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " mode " + std::to_string(c.mode));
    search(c.kind, c.mode);
    std::vector<std::string> names;
    for (const std::string& found : listWith(0, "")) names.push_back(found.substr(5));
    EXPECT_EQ(names, c.names);
  }
  // An odd document kind shows under the odd filter only.
  const int lookup = 0;
  const int kind = 7;
  const int flags = 8;
  const int count = 0;
  int status = -1;
  const auto bank = bank8("P");
  // A document with a count of 0 and no text is enough, because only its name and kind matter to
  // the search.
  writeDocument(&context_, &lookup, bank.data(), name16("DOC").data(), name16("V1").data(), &kind, &flags,
                nullptr, &count, &status);
  ASSERT_EQ(status, 0);
  search(30, 2);
  EXPECT_EQ(listWith(0, ""), std::vector<std::string>{"P V1/DOC:7"});
}

TEST_F(BankSearch, TheSearchListIsSearchedInOrderAndVersionsApart) {
  ASSERT_EQ(open("SECOND", bankFile("second.bnk")), 0);
  ASSERT_EQ(open("FIRST", bankFile("first.bnk")), 0);
  ASSERT_EQ(putSeries("SECOND", "A", 0x40, 100, 1, {1}), 0);
  ASSERT_EQ(putSeries("FIRST", "B", 0x40, 100, 1, {1}, "V2"), 0);
  ASSERT_EQ(putSeries("FIRST", "C", 0x40, 100, 1, {1}, "V1"), 0);
  // Results go by bank in search order, then by version, then by name. C comes before B because V1
  // sorts before V2, although B was stored first.
  const std::vector<std::string> expected = {"FIRST V1/C:2", "FIRST V2/B:2", "SECOND V1/A:2"};
  EXPECT_EQ(listAll(), expected);

  // Versions one at a time; the objects of each end with 2312 and the next
  // version follows.
  int kind = 30;
  int mode = 0;
  int status = -1;
  startSearch(&context_, &kind, &mode, nullptr, nullptr, &status);
  const int zero = 0;
  const auto blank = name16("");
  // The three zeros leave bank, object name and version unrestricted; the blank names are then
  // only placeholders.
  wantObjects(&context_, &zero, nullptr, &zero, blank.data(), blank.data(), &zero, blank.data(), blank.data(),
              &status);
  std::vector<std::string> seen;
  // Three versions are expected. The limit of ten ends the loop if the search keeps on reporting
  // versions.
  for (int guard = 0; guard < 10; ++guard) {
    char bank[8];
    char version[16];
    foundVersion(&context_, bank, version, &status);
    if (status != 0) break;
    std::string line = trimmed(bank, 8) + " " + trimmed(version, 16) + ":";
    char name[16];
    // The comma calls foundObject first and then tests the status it set, so a name is added only
    // after a successful call.
    while (foundObject(&context_, bank, name, version, &kind, &status), status == 0)
      line += trimmed(name, 16);
    EXPECT_EQ(status, 2312);
    seen.push_back(line);
  }
  // This shows that the loop ended because the versions ran out, not because it reached its limit.
  EXPECT_EQ(status, 2312);
  EXPECT_EQ(seen, (std::vector<std::string>{"FIRST V1:C", "FIRST V2:B", "SECOND V1:A"}));
}

TEST_F(BankSearch, TheSearchStatesFollowTheirOrder) {
  ASSERT_EQ(open("B", bankFile("states.bnk")), 0);
  for (const char* name : {"A", "B", "C"}) ASSERT_EQ(putSeries("B", name, 0x40, 100, 1, {1}), 0);
  int kind = 30;
  int mode = 0;
  int status = -1;
  const int zero = 0;
  const auto blank = name16("");
  char bank[8];
  char name[16];
  char version[16];
  startSearch(&context_, &kind, &mode, nullptr, nullptr, &status);
  foundObject(&context_, bank, name, version, &kind, &status);
  // Between starting a search and asking for objects there is nothing to fetch, and that has a
  // status of its own.
  EXPECT_EQ(status, 2309);
  wantObjects(&context_, &zero, nullptr, &zero, blank.data(), blank.data(), &zero, blank.data(), blank.data(),
              &status);
  ASSERT_EQ(status, 0);
  wantObjects(&context_, &zero, nullptr, &zero, blank.data(), blank.data(), &zero, blank.data(), blank.data(),
              &status);
  // A second request in the same search is refused, and the first stays in force: the next two
  // calls return A and B from it.
  EXPECT_EQ(status, 2310);
  foundObject(&context_, bank, name, version, &kind, &status);
  ASSERT_EQ(status, 0);
  foundObject(&context_, bank, name, version, &kind, &status);
  EXPECT_EQ(trimmed(name, 16), "B");

  // Counting rewinds: the next object is the first again.
  int count = -1;
  countFound(&context_, &count, &status);
  EXPECT_EQ(status, 0);
  // The count covers all three objects, not just the one still to be fetched.
  EXPECT_EQ(count, 3);
  foundObject(&context_, bank, name, version, &kind, &status);
  EXPECT_EQ(trimmed(name, 16), "A");
  // Repeating goes back to the first object and keeps the request, so no new wantObjects is
  // needed.
  repeatSearch(&context_, &status);
  foundObject(&context_, bank, name, version, &kind, &status);
  EXPECT_EQ(trimmed(name, 16), "A");

  stopSearch(&context_, &status);
  EXPECT_EQ(status, 0);
  wantObjects(&context_, &zero, nullptr, &zero, blank.data(), blank.data(), &zero, blank.data(), blank.data(),
              &status);
  EXPECT_EQ(status, 2311) << "a stopped search refuses until the next start";
  const int one = 1;
  startSearch(&context_, &kind, &mode, nullptr, nullptr, &status);
  // With the first selector at 1 the search is limited to the named bank, and a name that is not
  // open fails at the request itself.
  wantObjects(&context_, &one, bank8("NONE").data(), &zero, blank.data(), blank.data(), &zero, blank.data(),
              blank.data(), &status);
  EXPECT_EQ(status, 2065);
}

TEST(BankPatternMatch, WildcardCases) {
  // The pattern must cover the whole name: "?DP" takes exactly one character before DP, so both DP
  // and GDPQ fail. A star may stand for nothing, as in "GDP*" with GDP, and may occur more than
  // once. Fifteen question marks fit a name of the full fifteen characters.
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"GDP*", "GDP", true},
      {"GDP*", "GDPQ", true},
      {"GDP*", "GNP", false},
      {"?DP", "GDP", true},
      {"?DP", "GDPQ", false},
      {"?DP", "DP", false},
      {"*Q", "GDPQ", true},
      {"*Q", "Q", true},
      {"*Q", "QA", false},
      {"A*B*C", "AXBYC", true},
      {"A*B*C", "AXBY", false},
      {"gdp", "GDP", false},
      {"???????????????", "ABCDEFGHIJKLMNO", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    // Both texts go in as fixed 16-character fields; what fills the field after the name does not
    // count as part of it, or "?DP" could not match GDP.
    const auto pattern = name16(c.pattern);
    const auto name = name16(c.name);
    EXPECT_EQ(bank::matchesPattern(reinterpret_cast<const uint8_t*>(pattern.data()),
                                   reinterpret_cast<const uint8_t*>(name.data())),
              c.matches);
  }
}

}  // namespace
}  // namespace tamrix
