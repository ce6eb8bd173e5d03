/*
 * Runs the database through its public calls on real files: records are stored, found, moved,
 * renamed, copied, removed, searched and committed, and calls that must be refused are checked to
 * change nothing. The fixture opens a new file for each test under a clock that the test sets, and
 * its helpers turn a series into a record, look up where a record lies and collect the names a
 * pattern finds. Objects handed out by the library go back through its own delete functions, and a
 * search must be terminated. The remaining tests cover wildcard matching, a file held by another
 * writer, and a database that is not open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "readers/serstore/block_file.h"
#include "readers/serstore/series_objects.h"
#include "serstore_test_support.h"

namespace tamrix::serstore {
namespace {

// The time the database sees. It is shared by the tests, so SetUp puts it back to its start value
// before each one.
int32_t clockValue = 1700000000;
int32_t testClock() { return clockValue; }

class SerstoreDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = (tamrix::testing::testRunDirectory() / (std::string(info->name()) + ".fdb")).string();
    // A file left by an earlier run would be opened with its old records, and counts and creation
    // time would be wrong.
    std::filesystem::remove(path_);
    clockValue = 1700000000;
    db_ = std::make_unique<CFdbDb>();
    // The clock has to be in place before Open, because creating the file already stamps the
    // creation time.
    db_->setClock(testClock);
    ASSERT_EQ(db_->Open(path_.c_str(), kModeUpdate), kResultOk);
  }

  // Stores a numeric series of type 2 with the title and values 1..n from
  // period 1.
  int store(const char* name, const std::string& title = "", int n = 0) {
    // The record made by ToObject and the series are separate objects, and objSet takes over
    // neither: both are deleted here, whatever the result.
    INumSeries* series = CNumSeries::createNumSeries(name, 2, 1);
    series->setTitle(title.c_str());
    for (int p = 1; p <= n; ++p) series->setValue(p, p);
    CFdbObject* record = series->ToObject();
    const int result = db_->objSet(record);
    CFdbObject::delFdbObject(record);
    CNumSeries::delNumSeries(series);
    return result;
  }

  // Gives the address and size kept in the name's index entry. currentLeafValue reads the entry at
  // which objFind stopped, so the lookup must come first, and with the stored upper-case key. A
  // missing name is reported as a test failure.
  NodeHeader placeOf(const char* name) {
    NodeHeader place;
    EXPECT_EQ(db_->objFind(upperKey(name)), CFdbDb::Lookup::Found) << name;
    EXPECT_TRUE(db_->currentLeafValue(place));
    return place;
  }

  std::vector<std::string> names(const char* pattern) {
    std::vector<std::string> found;
    void* search = db_->objSearchInit(pattern);
    // The marker keeps a refused pattern apart from a valid one that finds nothing, which gives an
    // empty list.
    if (search == nullptr) return {"<null>"};
    while (const char* name = db_->objGetNextName(search)) found.emplace_back(name);
    // Terminating also clears the caller's handle, as the next line checks.
    db_->objSearchTerminate(search);
    EXPECT_EQ(search, nullptr);
    return found;
  }

  uint32_t objectCount() const { return db_->headerWord(header::kObjectCount); }

  std::string path_;
  std::unique_ptr<CFdbDb> db_;
};

TEST_F(SerstoreDatabase, NamesAreStoredUpperCaseAndFoundInAnyCase) {
  ASSERT_EQ(store("gdp", "Gross product", 3), kResultOk);
  CFdbObject* record = db_->objGet("Gdp");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->name(), "GDP");
  INumSeries* series = CNumSeries::createNumSeries(record);
  EXPECT_STREQ(series->getTitle(), "Gross product");
  EXPECT_EQ(series->getValue(3), 3.0);
  CNumSeries::delNumSeries(series);
  CFdbObject::delFdbObject(record);

  CFdbObject* meta = db_->objGetMeta("gDP");
  ASSERT_NE(meta, nullptr);
  EXPECT_TRUE(meta->values.empty());
  // Three values of 8 bytes each.
  EXPECT_EQ(meta->header.dataSize, 24u) << "the header still tells the values' size";
  EXPECT_EQ(meta->header.dataOffset, 64u) << "32 + 20 bytes of metadata, rounded up to 16";
  CFdbObject::delFdbObject(meta);
  EXPECT_TRUE(db_->objExists("gdp"));
  EXPECT_FALSE(db_->objExists("gdpx"));

  // Saved and opened again read-only, the record is there.
  ASSERT_EQ(db_->Save(), kResultOk);
  ASSERT_EQ(db_->Close(), kResultOk);
  // The same object can be opened again after Close, here in a mode where each change must fail.
  ASSERT_EQ(db_->Open(path_.c_str(), kModeRead), kResultOk);
  EXPECT_TRUE(db_->objExists("GDP"));
  EXPECT_EQ(store("other"), kResultNotOpen) << "a reader refuses changes";
  EXPECT_FALSE(db_->objRemove("GDP"));
}

TEST_F(SerstoreDatabase, RecordsStayInPlaceWhileTheyFit) {
  ASSERT_EQ(store("A", "t", 10), kResultOk);
  const NodeHeader first = placeOf("A");
  // The same sizes, and fewer values: the same place.
  ASSERT_EQ(store("A", "u", 10), kResultOk);
  EXPECT_EQ(placeOf("A"), first);
  // The place is compared with its size, so storing fewer values must not give up room either; the
  // next step relies on that.
  ASSERT_EQ(store("A", "u", 4), kResultOk);
  EXPECT_EQ(placeOf("A"), first);
  // Two values more fit the 10 % room: 144 bytes allocated hold the values
  // from byte 48 on, 96 bytes.
  ASSERT_EQ(store("A", "u", 12), kResultOk);
  EXPECT_EQ(placeOf("A"), first);
  // Metadata past the old value offset moves the record.
  ASSERT_EQ(store("A", std::string(40, 'x'), 4), kResultOk);
  // The title alone brings the metadata to at least 32 + 40 = 72 bytes, past the old value offset
  // of 48. The record moves although its four values need only 32 bytes.
  const NodeHeader moved = placeOf("A");
  EXPECT_NE(moved.dataAddress, first.dataAddress);
  CFdbObject* record = db_->objGet("A");
  ASSERT_NE(record, nullptr);
  INumSeries* series = CNumSeries::createNumSeries(record);
  EXPECT_EQ(series->getNumObs(), 4);
  EXPECT_EQ(std::string(series->getTitle()), std::string(40, 'x'));
  CNumSeries::delNumSeries(series);
  CFdbObject::delFdbObject(record);
  // Storing under an existing name replaces the record, so after five stores the count is still 1.
  EXPECT_EQ(objectCount(), 1u);
}

TEST_F(SerstoreDatabase, RenameCopyAndRemove) {
  ASSERT_EQ(store("A", "a", 2), kResultOk);
  ASSERT_EQ(store("B", "b", 3), kResultOk);
  // Taken before the rename, to show afterwards that only the index entry changed and the record
  // was not written anew.
  const NodeHeader placeA = placeOf("A");
  EXPECT_FALSE(db_->objRename("a", "b")) << "the new name exists";
  EXPECT_FALSE(db_->objRename("zz", "c")) << "the old name does not";
  EXPECT_EQ(names("*"), (std::vector<std::string>{"A", "B"}));
  ASSERT_TRUE(db_->objRename("a", "c"));
  EXPECT_EQ(placeOf("C"), placeA) << "renaming keeps the record";
  EXPECT_FALSE(db_->objExists("A"));

  ASSERT_TRUE(db_->objCopy("b", "d"));
  EXPECT_EQ(objectCount(), 3u);
  // D held B's three values until now. The 16 bytes found below prove that the content was
  // replaced, while the count stays at 3.
  ASSERT_TRUE(db_->objCopy("c", "d")) << "onto an existing name it replaces";
  EXPECT_EQ(objectCount(), 3u);
  CFdbObject* copy = db_->objGet("D");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "D");
  EXPECT_EQ(copy->header.dataSize, 16u) << "C's two values";
  CFdbObject::delFdbObject(copy);
  EXPECT_FALSE(db_->objCopy("missing", "e"));

  EXPECT_FALSE(db_->objRemove("missing"));
  ASSERT_TRUE(db_->objRemove("c"));
  EXPECT_EQ(names("*"), (std::vector<std::string>{"B", "D"}));
}

TEST_F(SerstoreDatabase, RemovingLowersTheObjectCount) {
  for (const char* name : {"A", "B", "C"}) ASSERT_EQ(store(name), kResultOk);
  EXPECT_EQ(objectCount(), 3u);
  ASSERT_TRUE(db_->objRemove("B"));
  EXPECT_EQ(objectCount(), 2u);
  ASSERT_EQ(db_->Save(), kResultOk);
  ASSERT_EQ(db_->Close(), kResultOk);
  ASSERT_EQ(db_->Open(path_.c_str(), kModeRead), kResultOk);
  EXPECT_EQ(objectCount(), 2u);
}

TEST_F(SerstoreDatabase, NamesOf128BytesOrMoreAreRefused) {
  const std::string longest(127, 'N');
  const std::string tooLong(128, 'N');
  // 127 bytes is the longest name that is accepted; each call below gets one byte more and must be
  // refused in its own way of reporting failure.
  EXPECT_EQ(store(longest.c_str()), kResultOk);
  EXPECT_TRUE(db_->objExists(longest.c_str()));
  EXPECT_EQ(store(tooLong.c_str()), kResultNotOpen);
  EXPECT_EQ(db_->objGet(tooLong.c_str()), nullptr);
  EXPECT_EQ(db_->objGetMeta(tooLong.c_str()), nullptr);
  EXPECT_FALSE(db_->objExists(tooLong.c_str()));
  EXPECT_FALSE(db_->objRemove(tooLong.c_str()));
  EXPECT_FALSE(db_->objRename(longest.c_str(), tooLong.c_str()));
  EXPECT_FALSE(db_->objCopy(longest.c_str(), tooLong.c_str()));
  EXPECT_FALSE(db_->objExists(""));
  // Patterns have a limit too: with 256 characters the search does not start and the handle is
  // null.
  EXPECT_EQ(names(std::string(256, '*').c_str()), std::vector<std::string>{"<null>"});
  EXPECT_EQ(objectCount(), 1u);
}

TEST_F(SerstoreDatabase, ACommitOfChangesStampsTheUpdateTime) {
  const long created = db_->getCreateDate();
  EXPECT_EQ(created, 1700000000);
  clockValue = 1700000500;
  // The clock has moved on, but a Save without changes must not write the new time.
  ASSERT_EQ(db_->Save(), kResultOk);
  EXPECT_EQ(db_->getUpdateDate(), created) << "nothing changed, nothing stamped";
  ASSERT_EQ(store("A"), kResultOk);
  ASSERT_EQ(db_->Save(), kResultOk);
  EXPECT_EQ(db_->getUpdateDate(), 1700000500);
  EXPECT_EQ(db_->getCreateDate(), created);
  ASSERT_EQ(db_->Close(), kResultOk);
  // A closed database has no header to take the time from and answers -1; the value seen after
  // opening again therefore comes from the file.
  EXPECT_EQ(db_->getUpdateDate(), -1);
  ASSERT_EQ(db_->Open(path_.c_str(), kModeRead), kResultOk);
  EXPECT_EQ(db_->getUpdateDate(), 1700000500);
}

TEST_F(SerstoreDatabase, SearchesFollowTheirPatterns) {
  for (const char* name : {"ABC", "BX", "CA", "DA", "GDP", "GDPX", "GXP", "GDP~", "A", "caf\xe9", "CAFE"}) {
    ASSERT_EQ(store(name), kResultOk) << name;
  }
  // Keys compare as unsigned bytes, so E (0x45) comes before 0xE9 and X before ~. Upper-casing
  // leaves the byte 0xE9 as it is.
  const std::vector<std::string> all = {"A",  "ABC", "BX",   "CA",   "CAFE", "CAF\xe9",
                                        "DA", "GDP", "GDPX", "GDP~", "GXP"};
  EXPECT_EQ(names("*"), all) << "every name in key order";
  // Patterns ignore case like names do, and ^ negates the character or set after it. An unclosed
  // or empty set is still a valid search that finds nothing, not a null handle.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"gdp*", {"GDP", "GDPX", "GDP~"}},
      {"G?P", {"GDP", "GXP"}},
      {"[A-C]*", {"A", "ABC", "BX", "CA", "CAFE", "CAF\xe9"}},
      {"^A*", {"BX", "CA", "CAFE", "CAF\xe9", "DA", "GDP", "GDPX", "GDP~", "GXP"}},
      {"A**", {"A", "ABC"}},
      {"CAF*", {"CAFE", "CAF\xe9"}},  // a byte above '~' after the prefix
      {"*A", {"A", "CA", "DA"}},
      {"[]", {}},
      {"[AB", {}},
      {"NOTHING*", {}},
  };
  for (const auto& [pattern, expected] : cases) EXPECT_EQ(names(pattern), expected) << pattern;

  // Metadata of the matches, without values.
  void* search = db_->objSearchInit("GDP*");
  CFdbObject* first = db_->objGetNextMeta(search);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "GDP");
  EXPECT_TRUE(first->values.empty());
  CFdbObject::delFdbObject(first);
  db_->objSearchTerminate(search);
  // Any address that never came from objSearchInit will do; the call must return null for it.
  void* unknown = &clockValue;
  EXPECT_EQ(db_->objGetNextName(unknown), nullptr) << "a handle that is no search is ignored";
}

TEST(SerstoreWildcards, MatchCharacterByCharacter) {
  // Some rows fix less obvious rules: a ] right after [ belongs to the set, a - before the closing
  // ] stands for itself, and a ^ with nothing after it matches nothing. For ABAB against *AB the
  // star must try again after the first AB, because text is left over there.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"GDP", "GDP", true},   {"GDP", "G?P", true},  {"GDPX", "G?P", false}, {"A", "A*", true},
      {"A", "A**", true},     {"", "*", true},       {"AB", "A^B", false},   {"AC", "A^B", true},
      {"A", "A^", false},     {"]", "[]]", true},    {"-", "[A-]", true},    {"B", "[A-C]", true},
      {"D", "[A-CX]", false}, {"X", "[A-CX]", true}, {"AXB", "*X*", true},   {"AB", "*X*", false},
      {"ABAB", "*AB", true},  {"ABA", "*B", false},
  };
  for (const auto& [text, pattern, match] : cases)
    EXPECT_EQ(wildcmp(text, pattern), match) << text << " " << pattern;
}

TEST(SerstoreDatabaseOpen, AnExistingFileThatCannotBeOpenedIsLeftUntouched) {
  const std::string path = (tamrix::testing::testRunDirectory() / "held.fdb").string();
  std::filesystem::remove(path);
  CFdbDb writer;
  ASSERT_EQ(writer.Open(path.c_str(), kModeUpdate), kResultOk);
  std::ifstream before(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. The bytes are taken before the second Open, so any change it made would show.
  const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 16384u);

  // A second writer is refused while the first holds the file.
  CFdbDb second;
  // The refusal must come before anything is created or written, as the unchanged bytes below
  // confirm.
  EXPECT_EQ(second.Open(path.c_str(), kModeUpdate), kResultNotOpen);
  EXPECT_FALSE(second.isOpen());
  std::ifstream after(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);

  // A reader may still read it.
  CFdbDb reader;
  EXPECT_EQ(reader.Open(path.c_str(), kModeRead), kResultOk);
}

TEST(SerstoreDatabaseOpen, AClosedDatabaseAnswersWithFailures) {
  IFdbDb* db = CFdbDb::createFdbDb();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->Save(), kResultNotOpen);
  EXPECT_EQ(db->Restore(), kResultNotOpen);
  EXPECT_EQ(db->Close(), kResultNotOpen);
  CFdbObject record;
  record.setMnem("A");
  EXPECT_EQ(db->objSet(&record), kResultNotOpen);
  EXPECT_EQ(db->objGet("A"), nullptr);
  EXPECT_FALSE(db->objRemove("A"));
  EXPECT_FALSE(db->objRename("A", "B"));
  EXPECT_FALSE(db->objCopy("A", "B"));
  EXPECT_EQ(db->objSearchInit("*"), nullptr);
  EXPECT_FALSE(db->objExists("A"));
  EXPECT_EQ(db->getCreateDate(), -1);
  EXPECT_EQ(db->Open(nullptr, kModeRead), kResultNotOpen);
  // Opening for reading does not create a file, so a missing path is a failure.
  EXPECT_EQ(db->Open("/nonexistent/dir/x.fdb", kModeRead), kResultNotOpen);
  // The counterpart of createFdbDb; it deletes the object and sets the caller's pointer to null.
  CFdbDb::delFdbDb(db);
  EXPECT_EQ(db, nullptr);
}

}  // namespace
}  // namespace tamrix::serstore
