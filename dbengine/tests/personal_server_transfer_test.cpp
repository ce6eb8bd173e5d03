/*
 * Tests moving records about and moving whole databases about. RecordTransfer starts from three
 * small records and runs copies, renames, deletes, updates and transfers, by name or over a
 * pattern or query; the loops report how many records were done and how many refused, and send a
 * closing status text that a handler collects in a global list. DatabaseFiles works on the set of
 * files that make up one database and checks that a rename, copy or removal treats them as a unit,
 * also when it fails part way. Its largest test uses a hook and child processes to look at the
 * files from outside while such an operation is still running.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/native/native_database_files.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/store/rollback_journal.h"
#include "dbengine/tests/native_server_support.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

using nativetest::codeOf;
using nativetest::cs;
using nativetest::everyRecord;
using nativetest::fetchObject;
using nativetest::NativeServerTest;
using nativetest::RecordFields;
using nativetest::selectedNames;
using nativetest::series;
using nativetest::storeObject;
using nativetest::valuesOf;

// The status handler is a plain function pointer and can carry no state, so the texts are gathered
// in this global. SetUp() empties it for each test.
std::vector<std::string> transferStatusTexts;
int recordTransferStatus(const char* text) {
  transferStatusTexts.emplace_back(text == nullptr ? "" : text);
  return 0;
}

// A record's stored bytes.
std::string storedBytes(ObjectServer& server, const std::string& name) {
  // Filled in by open_record() when reading, so the buffer can be made only after that call.
  int32_t size = 0;
  server.open_record(cs(name), recordmode::kExisting, 0, size, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  server.get_record_handle().read_block(bytes.data(), size);
  server.close_record();
  return bytes;
}

// Records a1, a2 and b1 with the values 1, 2 and 3.
class RecordTransfer : public NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    server = create();
    storeObject(*server, "a1", series("a1", 40, {1}, "first"));
    storeObject(*server, "a2", series("a2", 40, {2}, "second"));
    storeObject(*server, "b1", series("b1", 40, {3}, "third"));
    // Cleared after the records are stored, so that the list holds only texts sent by the test's
    // own operations.
    transferStatusTexts.clear();
    set_status_handler(&recordTransferStatus);
  }

  std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const RecordFields& r : everyRecord(*server)) result.push_back(r.name);
    // Sorted, so the comparisons do not depend on the order in which the query returns the
    // records.
    std::sort(result.begin(), result.end());
    return result;
  }
  // at() throws on an empty series, where an index would read past its end.
  double valueOf(const std::string& name) { return valuesOf(fetchObject(*server, name)).at(0); }

  std::unique_ptr<personal_server> server;
};

TEST_F(RecordTransfer, CopyByNameGuardsTheTargetAndKeepsTheData) {
  server->copy_record(cs("a1"), cs("c1"), 0);
  EXPECT_EQ(server->get_last_record_name().view(), "c1");
  EXPECT_EQ(valueOf("c1"), 1);
  // The whole stored bytes are compared, not just the values, although the two records have
  // different names.
  EXPECT_EQ(storedBytes(*server, "c1"), storedBytes(*server, "a1"));

  // Its own name in any case, a taken name without the overwrite flag, a
  // missing source.
  EXPECT_EQ(codeOf([&] { server->copy_record(cs("a1"), cs("A1"), 1); }), 503);
  EXPECT_EQ(codeOf([&] { server->copy_record(cs("a1"), cs("b1"), 0); }), 502);
  EXPECT_EQ(codeOf([&] { server->copy_record(cs("zz"), cs("c2"), 0); }), 501);
  EXPECT_EQ(valueOf("b1"), 3);
  // With the flag, b1 takes over the value of a2. The list of names below shows that it was
  // replaced and not added a second time.
  server->copy_record(cs("a2"), cs("b1"), 1);
  EXPECT_EQ(valueOf("b1"), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"a1", "a2", "b1", "c1"}));
  EXPECT_EQ(server->check_all_indexes(), 1);
  EXPECT_EQ(server->check(), 1);
}

TEST_F(RecordTransfer, PatternAndQueryLoopsCountDoneAndRefused) {
  struct Case {
    const char* what;
    std::function<void(int32_t&, int32_t&)> run;
    int32_t count;
    int32_t refused;
    std::vector<std::string> names;
    const char* status;
  };
  // In the case of the taken name, a1 would become b1, which exists and counts as refused, while
  // a2 becomes the free b2 and counts as done. A refusal does not end the loop, and the status
  // text names only the records done.
  const std::vector<Case> cases = {
      {"copy by pattern",
       [&](int32_t& n, int32_t& r) { server->copy_record_by_pattern(n, r, cs("a*"), cs("c*"), 0); },
       2,
       0,
       {"a1", "a2", "b1", "c1", "c2"},
       "2 objects copied"},
      {"copy by pattern onto a taken name",
       [&](int32_t& n, int32_t& r) { server->copy_record_by_pattern(n, r, cs("a*"), cs("b*"), 0); },
       1,
       1,
       {"a1", "a2", "b1", "b2"},
       "1 objects copied"},
      {"copy by query",
       [&](int32_t& n, int32_t& r) {
         // The star in the target stands for the source's whole name, so "*_copy" turns a1 into
         // a1_copy.
         server->copy_record_by_query(n, r, cs("name matches a*"), cs("*_copy"), 0);
       },
       2,
       0,
       {"a1", "a1_copy", "a2", "a2_copy", "b1"},
       "2 objects copied"},
      {"rename by pattern",
       [&](int32_t& n, int32_t& r) { server->rename_record_by_pattern(n, r, cs("a*"), cs("z*")); },
       2,
       0,
       {"b1", "z1", "z2"},
       "2 objects renamed"},
      {"rename by query with a star",
       [&](int32_t& n, int32_t& r) {
         // "*_old" works as in the copy above. The later case with a plain "x" gives both records
         // the same target: a1 takes it, and a2 is then refused and keeps its name.
         server->rename_record_by_query(n, r, cs("name matches a*"), cs("*_old"));
       },
       2,
       0,
       {"a1_old", "a2_old", "b1"},
       "2 objects renamed"},
      {"rename by query without a star",
       [&](int32_t& n, int32_t& r) { server->rename_record_by_query(n, r, cs("name matches a*"), cs("x")); },
       1,
       1,
       {"a2", "b1", "x"},
       "1 objects renamed"},
      {"delete by pattern",
       [&](int32_t& n, int32_t& r) { server->delete_record_by_pattern(n, r, cs("a*")); },
       2,
       0,
       {"b1"},
       "2 objects deleted"},
      {"delete by query",
       [&](int32_t& n, int32_t& r) { server->delete_record_by_query(n, r, cs("name matches b*")); },
       1,
       0,
       {"a1", "a2"},
       "1 objects deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case a fresh database with the three records. The lambdas reach the server
    // through the fixture, so they use the one that SetUp() has just made.
    TearDown();
    SetUp();
    // Starting from -1 shows that the loop sets both counters itself, also when the result is 0.
    int32_t count = -1;
    int32_t refused = -1;
    c.run(count, refused);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(names(), c.names);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(transferStatusTexts.empty());
    EXPECT_EQ(transferStatusTexts.back(), c.status);
    EXPECT_EQ(server->check_all_indexes(), 1);
    EXPECT_EQ(server->check(), 1);
  }
}

TEST_F(RecordTransfer, LoopsStopAtOtherErrorsAndEmptyQueriesDoNothing) {
  int32_t count = -1;
  int32_t refused = -1;
  // Patterns that do not fit each other end the loop with 905.
  EXPECT_EQ(codeOf([&] { server->copy_record_by_pattern(count, refused, cs("a*"), cs("c?"), 0); }), 905);
  // The counter was set to 0 although the call ended with an error, and no record was copied.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"a1", "a2", "b1"}));
  // A copy onto its own name is not a refusal.
  EXPECT_EQ(codeOf([&] { server->copy_record_by_query(count, refused, cs("name matches a*"), cs("*"), 1); }),
            503);
  // An empty query selects nothing here; it does not stand for every record.
  server->delete_record_by_query(count, refused, cs(""));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names().size(), 3U);
  // The selection ended with the error: the server goes on.
  EXPECT_EQ(selectedNames(*server, "name matches b*"), (std::vector<std::string>{"b1"}));
}

TEST_F(RecordTransfer, RenameByNameKeepsTheNameIndexInStep) {
  // Renaming to exactly the same name passes without an error, while a change of case only, as in
  // the next line, finds the name taken and gives 502.
  server->rename_record(cs("a1"), cs("a1"));
  EXPECT_EQ(codeOf([&] { server->rename_record(cs("a1"), cs("A1")); }), 502);
  EXPECT_EQ(codeOf([&] { server->rename_record(cs("a1"), cs("b1")); }), 502);
  EXPECT_EQ(codeOf([&] { server->rename_record(cs("a1"), cs("9x")); }), 500);
  EXPECT_EQ(codeOf([&] { server->rename_record(cs("nosuch"), cs("x")); }), 501);
  server->rename_record(cs("a1"), cs("Gdp"));
  int32_t id = -1;
  EXPECT_FALSE(server->find_record(cs("a1"), id));
  ASSERT_TRUE(server->find_record(cs("gdp"), id));
  EXPECT_EQ(valueOf("GDP"), 1);
  EXPECT_EQ(server->check_all_indexes(), 1);
  // What was renamed is stored, not only held in memory.
  server.reset();
  server = open();
  // The name was given as "Gdp" and is listed as "gdp".
  EXPECT_EQ(names(), (std::vector<std::string>{"a2", "b1", "gdp"}));
  EXPECT_EQ(server->check_all_indexes(), 1);
}

TEST_F(RecordTransfer, DeletesGoOnPastRecordsTheUserMayNotWrite) {
  // a2 is kept from writing by its own access record; the database leaves
  // the write right to the records.
  server->update_record(cs("owner_access = r+w-s+"), cs("a2"));
  // The server has to be closed before the record file is opened directly below.
  server.reset();
  {
    record_file file(cs(path("db.tdb")), kOpenExisting, true, 0, cs(""), 1);
    access_record rights;
    // The "w?" passes the question on to each record, where the "w-" of a2 says no. A "w+" here
    // would leave nothing for the record to decide.
    ASSERT_TRUE(make_access_record(0, -1, cs("r+w?s+c+m+"), rights));
    file.write_default_access(rights);
  }
  server = open();
  int32_t count = -1;
  int32_t refused = -1;
  server->delete_record_by_pattern(count, refused, cs("*"));
  // The pattern takes in three records: a1 and b1 are deleted and a2 is refused, which gives 2 and
  // 1. The loop must go on past a2 for the counts to add up to three.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(transferStatusTexts.back(), "2 objects deleted");
  EXPECT_EQ(names(), (std::vector<std::string>{"a2"}));
  EXPECT_EQ(server->check_all_indexes(), 1);
}

TEST_F(RecordTransfer, ClearEmptiesTheDatabaseAndAnEmptyOneToo) {
  server->clear();
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(server->records().record_count(), 0);
  EXPECT_EQ(transferStatusTexts.back(), "3 objects deleted");
  // Clearing an empty database is no error, and it still sends its status text, with a count of 0.
  server->clear();
  EXPECT_EQ(transferStatusTexts.back(), "0 objects deleted");
  EXPECT_EQ(server->check_all_indexes(), 1);
}

TEST_F(RecordTransfer, TransfersWriteIntoAnotherOpenDatabase) {
  auto other = create("other");
  // An empty target name keeps the name of the source.
  server->transfer_record(cs("a1"), *other, cs(""), 0);
  // A transfer into another database does not set the source server's last record name, as
  // copy_record() does for a copy within one.
  EXPECT_EQ(server->get_last_record_name().view(), "");
  EXPECT_EQ(valuesOf(fetchObject(*other, "a1")), (std::vector<double>{1}));
  EXPECT_EQ(codeOf([&] { server->transfer_record(cs("a1"), *other, cs("a1"), 0); }), 502);

  int32_t count = -1;
  int32_t refused = -1;
  // a1 is there already: refused without the overwrite flag.
  server->transfer_record_by_pattern(count, refused, cs("a*"), *other, cs(""), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(refused, 1);
  // The question mark stands for one character and carries it over: a1 becomes a_one and b1
  // becomes b_one.
  server->transfer_record_by_pattern(count, refused, cs("?1"), *other, cs("?_one"), 0);
  EXPECT_EQ(count, 2);
  server->transfer_record_by_query(count, refused, cs("name matches b*"), *other, cs("*_t"), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(transferStatusTexts.back(), "1 objects copied");
  EXPECT_EQ(valuesOf(fetchObject(*other, "b1_t")), (std::vector<double>{3}));
  EXPECT_EQ(valuesOf(fetchObject(*other, "b_one")), (std::vector<double>{3}));
  EXPECT_EQ(storedBytes(*other, "a_one"), storedBytes(*server, "a1"));
  // The five are a1, a2, a_one, b_one and b1_t. The refused second transfer of a1 added nothing.
  EXPECT_EQ(other->records().record_count(), 5);
  EXPECT_EQ(other->check_all_indexes(), 1);
  EXPECT_EQ(server->records().record_count(), 3);
}

TEST_F(RecordTransfer, UpdatesByQueryCountNamesInUseAsRefused) {
  int32_t count = -1;
  int32_t refused = -1;
  // Three records are all to be called "same". The first one gets the name and the other two find
  // it in use, which makes 1 done and 2 refused.
  server->update_record_by_query(count, refused, cs("name = same"), cs("name matches *"));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(refused, 2);
  const std::vector<std::string> after = names();
  EXPECT_EQ(after.size(), 3U);
  EXPECT_EQ(std::count(after.begin(), after.end(), "same"), 1);
  // Setting an access field cannot collide between records, so all three are done this time.
  server->update_record_by_query(count, refused, cs("other_access = r+"), cs("name matches *"));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(server->check_all_indexes(), 1);
}

// Database files.

class DatabaseFiles : public NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    auto server = create();
    storeObject(*server, "gdp", series("gdp", 40, {1, 2}, "gross product"));
    // The added index gives the database a fifth file, db.e2, beside the record file and the three
    // files of the name and description indexes.
    server->attach_index(cs("freq"), 1);
  }
  std::vector<std::string> filesNamed(const std::string& base) {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string leaf = entry.path().filename().string();
      // The base must be followed by "." or "~". The second form catches files left under such a
      // name, so a leftover makes the comparisons fail instead of going unseen.
      if (leaf.rfind(base + ".", 0) == 0 || leaf.rfind(base + "~", 0) == 0) result.push_back(leaf);
    }
    std::sort(result.begin(), result.end());
    return result;
  }
  std::string contents(const std::string& leaf) {
    std::ifstream in(path(leaf), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // In sorted order, the way filesNamed() returns them.
  const std::vector<std::string> kFiles = {"db.e0", "db.e1a", "db.e1b", "db.e2", "db.tdb"};
};

TEST_F(DatabaseFiles, RenameMovesTheRecordFileAndEveryIndexFile) {
  rename_native_database(base(), cs(""), cs(""), base("new"));
  EXPECT_TRUE(filesNamed("db").empty());
  EXPECT_EQ(filesNamed("new"),
            (std::vector<std::string>{"new.e0", "new.e1a", "new.e1b", "new.e2", "new.tdb"}));
  auto server = open("new");
  EXPECT_EQ(server->check_all_indexes(), 1);
  EXPECT_EQ(valuesOf(fetchObject(*server, "gdp")), (std::vector<double>{1, 2}));
}

TEST_F(DatabaseFiles, ARenameThatFailsPartWayLeavesTheDatabaseWhereItWas) {
  // Its second file's new name is taken.
  std::filesystem::create_directory(path("new.e1a"));
  EXPECT_EQ(codeOf([&] { rename_native_database(base(), cs(""), cs(""), base("new")); }), 106);
  EXPECT_EQ(filesNamed("db"), kFiles);
  EXPECT_EQ(filesNamed("new"), (std::vector<std::string>{"new.e1a"}));
  EXPECT_EQ(open()->check_all_indexes(), 1);
}

TEST_F(DatabaseFiles, CopyMakesAWholeSecondDatabaseAndRefusesToClobber) {
  copy_native_database(base(), cs(""), cs(""), base("copy"), 0);
  EXPECT_EQ(filesNamed("copy"),
            (std::vector<std::string>{"copy.e0", "copy.e1a", "copy.e1b", "copy.e2", "copy.tdb"}));
  EXPECT_EQ(filesNamed("db"), kFiles);
  {
    auto server = open("copy");
    EXPECT_EQ(server->check_all_indexes(), 1);
    EXPECT_EQ(valuesOf(fetchObject(*server, "gdp")), (std::vector<double>{1, 2}));
    // This record exists only in the copy. It marks the copy as different from its source for the
    // overwrite at the end of the test.
    storeObject(*server, "cpi", series("cpi", 40, {5}));
  }
  // Without the overwrite flag an existing destination is refused whole.
  const std::string before = contents("copy.tdb");
  EXPECT_EQ(codeOf([&] { copy_native_database(base(), cs(""), cs(""), base("copy"), 0); }), 106);
  EXPECT_EQ(contents("copy.tdb"), before);
  // Copying a database onto itself gives 114 even with the overwrite flag, which would otherwise
  // permit an existing destination.
  EXPECT_EQ(codeOf([&] { copy_native_database(base(), cs(""), cs(""), base(), 1); }), 114);
  // A folder destination keeps the file name.
  std::filesystem::create_directory(path("sub"));
  copy_native_database(base(), cs(""), cs(""), cs(path("sub") + "/"), 0);
  EXPECT_TRUE(std::filesystem::exists(path("sub/db.e1b")));
  EXPECT_TRUE(std::filesystem::exists(path("sub/db.tdb")));

  copy_native_database(base(), cs(""), cs(""), base("copy"), 1);
  // Exactly five files: nothing set aside during the overwrite remains beside them.
  EXPECT_EQ(filesNamed("copy").size(), 5U);
  auto server = open("copy");
  int32_t id = -1;
  // The marker record is gone, so the old copy was replaced as a whole.
  EXPECT_FALSE(server->find_record(cs("cpi"), id));
  EXPECT_EQ(server->check_all_indexes(), 1);
}

TEST_F(DatabaseFiles, ACopyThatFailsPartWayLeavesTheDestinationAsItWas) {
  copy_native_database(base(), cs(""), cs(""), base("copy"), 0);
  {
    auto server = open("copy");
    // Makes the copy differ from the source, so that files half overwritten would show in the
    // comparison of contents.
    storeObject(*server, "cpi", series("cpi", 40, {5}));
  }
  std::vector<std::string> before;
  for (const std::string& leaf : filesNamed("copy")) before.push_back(contents(leaf));
  // The source's second file cannot be read.
  std::filesystem::remove(path("db.e1a"));
  // A link to a missing target keeps the name in the folder but cannot be opened. The copy thus
  // fails at this file and does not simply find one file fewer.
  std::filesystem::create_symlink(path("nowhere"), path("db.e1a"));
  EXPECT_NE(codeOf([&] { copy_native_database(base(), cs(""), cs(""), base("copy"), 1); }), 0);
  std::vector<std::string> after;
  for (const std::string& leaf : filesNamed("copy")) after.push_back(contents(leaf));
  EXPECT_EQ(filesNamed("copy"),
            (std::vector<std::string>{"copy.e0", "copy.e1a", "copy.e1b", "copy.e2", "copy.tdb"}));
  // Both names and contents must match, since a file restored under the right name could still
  // hold new bytes.
  EXPECT_EQ(after, before);
  // Nor does a new destination keep anything.
  EXPECT_NE(codeOf([&] { copy_native_database(base(), cs(""), cs(""), base("fresh"), 0); }), 0);
  EXPECT_TRUE(filesNamed("fresh").empty());
}

// The error code of the work done by another process (0: none).
int32_t codeInChild(const std::function<void()>& work) {
  // A second process is needed to look at the files as a stranger would, without sharing the open
  // files of the operation being tested.
  const pid_t child = fork();
  // _exit() ends the child without running the test program's own exit handlers. An exit status
  // carries only 8 bits, so codes compared through this function have to be below 256. A child
  // that did not end normally is reported as -1.
  if (child == 0) _exit(static_cast<int>(codeOf(work)));
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While a copy reads a database, a writer is refused until the copy has
// every file, so that the copies are of one state of it; while a rename
// moves the files, an opening under the new name is refused until every
// file has moved (it neither reads a database half moved nor moves the
// rest itself).
TEST_F(DatabaseFiles, NoOneOpensADatabaseWhileACopyReadsItOrARenameMovesIt) {
  std::vector<int32_t> codes;
  std::vector<size_t> oldFiles;
  std::vector<size_t> newFiles;
  std::function<void()> opening;
  // The hook also fires for changes made by the work it starts. The child inherits this flag as
  // true through fork(), so its own changes return at once and start no further children.
  bool busy = false;
  // The hook refers to the local variables of this test, so it must be gone before they are, also
  // when an ASSERT leaves the test early. Declared after them, this object is destroyed first.
  struct HookGoes {
    ~HookGoes() { rollback_journal::set_change_hook(nullptr); }
  } hookGoes;
  rollback_journal::set_change_hook([&](int64_t) {
    if (busy) return;
    busy = true;
    // The hook holds opening by reference, so assigning it anew further down changes what the
    // child does. It must be assigned before the first change fires the hook, as calling an empty
    // std::function throws.
    codes.push_back(codeInChild(opening));
    oldFiles.push_back(filesNamed("db").size());
    newFiles.push_back(filesNamed("new").size());
    busy = false;
  });
  opening = [&] {
    personal_server writer(base(), kOpenExisting, 1, 0, cs(""), cs(""), 1);
    storeObject(writer, "cpi", series("cpi", 40, {5}));
  };
  copy_native_database(base(), cs(""), cs(""), base("copy"), 0);
  // A look before each of the five files' copies, then the commit's.
  ASSERT_GT(codes.size(), 5U);
  // Only the first five looks are compared, those made while files are still being read. Later
  // ones may let the writer in, which the lookup of "cpi" below depends on.
  EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.begin() + 5), std::vector<int32_t>(5, kErrorSharingViolation));
  {
    auto copy = open("copy");
    EXPECT_EQ(copy->check_all_indexes(), 1);
    int32_t copied = -1;
    EXPECT_FALSE(copy->find_record(cs("cpi"), copied));
  }
  // The writer came in once the copy's files were read.
  int32_t id = -1;
  EXPECT_TRUE(open()->find_record(cs("cpi"), id));

  // Emptied so that the indexes below count from the first look of the rename, not of the copy.
  codes.clear();
  oldFiles.clear();
  newFiles.clear();
  opening = [&] { personal_server reader(base("new"), kOpenExisting, 0, 0, cs(""), cs(""), 1); };
  rename_native_database(base(), cs(""), cs(""), base("new"));
  // The record file moves first, then the four index files, one look
  // before each move.
  ASSERT_GE(codes.size(), 5U);
  // The first look is left out: the record file has not moved yet, so there is no database under
  // the new name to be refused.
  EXPECT_EQ(std::vector<int32_t>(codes.begin() + 1, codes.begin() + 5), std::vector<int32_t>(4, kErrorSharingViolation));
  // The files each opening left under the two names: the new name's count
  // the rename's note of what is to move, there from before the first move.
  EXPECT_EQ(std::vector<size_t>(oldFiles.begin(), oldFiles.begin() + 5), (std::vector<size_t>{5, 4, 3, 2, 1}));
  // Before move number k, counted from 0, 5 - k files remain under the old name, and k moved files
  // plus the note are under the new one. At k = 2 that makes 3 and 3.
  EXPECT_EQ(std::vector<size_t>(newFiles.begin(), newFiles.begin() + 5), (std::vector<size_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(filesNamed("db").empty());
  // Exactly the five database files: the note is gone once the rename is complete.
  EXPECT_EQ(filesNamed("new"), (std::vector<std::string>{"new.e0", "new.e1a", "new.e1b", "new.e2", "new.tdb"}));
  auto server = open("new");
  EXPECT_EQ(server->check_all_indexes(), 1);
  // This is the value the writer stored during the copy, so its record has travelled with the
  // rename.
  EXPECT_EQ(valuesOf(fetchObject(*server, "cpi")), (std::vector<double>{5}));
}

TEST_F(DatabaseFiles, RemoveDeletesEveryFile) {
  remove_native_database(base(), cs(""), cs(""));
  EXPECT_TRUE(filesNamed("db").empty());
  // With the files gone, a second removal finds no database and ends with 104.
  EXPECT_EQ(codeOf([&] { remove_native_database(base(), cs(""), cs("")); }), 104);
}

}  // namespace
}  // namespace tamrix
