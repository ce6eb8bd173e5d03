// The stacked-file driver over its portable object text format: the name
// index (the last record of a name wins, in any mix of case), selections in
// ascending order, appended writes, copies, renames and deletions with their
// errors, the rewrite at close and when it does not happen, read-only
// databases, a running selection that a change ends, a rewrite that cannot
// take the old file's place, and files whose scan stops at damage.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "dbengine/drivers/stacked_file.h"
#include "dbengine/tests/stacked_test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

namespace fs = stackedtest::fs;
using stackedtest::copyFixture;
using stackedtest::cs;
using stackedtest::fileText;
using stackedtest::freshFolder;
using stackedtest::linesOf;
using stackedtest::listNames;
using stackedtest::openDatabase;
using stackedtest::quarterly;
using stackedtest::readRecord;
using stackedtest::StatusTexts;
using stackedtest::valuesOf;

using testing::codeOf;

constexpr int32_t kEdp = stackedformat::kPortable;

TEST(StackedFile, TheLastRecordOfANameWinsWhateverItsCase) {
  const fs::path file = copyFixture("edp_case_twins.edp", freshFolder("twins"));
  auto db = openDatabase(kEdp, file, 0, 0);
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"cons", "gdp", "odd"}));
  const data_record gdp = readRecord(*db, "GDP");
  EXPECT_EQ(std::string(gdp.name.view()), "GDP");  // as the caller asked
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(listNames(*db, "g*"), (std::vector<std::string>{"gdp"}));
  EXPECT_EQ(listNames(*db, "?ons"), (std::vector<std::string>{"cons"}));
  EXPECT_TRUE(listNames(*db, "").empty());
  EXPECT_EQ(codeOf([&] { readRecord(*db, "absent"); }), 501);
}

TEST(StackedFile, AnObjectWrittenTwiceIsRewrittenOnceUnderItsLowerCaseName) {
  const fs::path folder = freshFolder("twice");
  const fs::path file = folder / "prices.edp";
  StatusTexts status;
  {
    auto db = openDatabase(kEdp, file, 3);
    data_record first = quarterly("GDP", {1, 2});
    db->write_object(first, 2);
    data_record second = quarterly("GDP", {3, 4, 5});
    db->write_object(second, 2);
    data_record other = quarterly("Aa", {9});
    EXPECT_EQ(codeOf([&] { db->write_object(other, 1); }), 0);
    EXPECT_EQ(codeOf([&] { db->write_object(second, 1); }), 502);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    db->close();
  }
  // The rewritten file keeps the old one's permissions.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(status.saw("Rewriting file '" + file.string() + "'..."));
  EXPECT_TRUE(status.saw("Rewrite complete"));
  EXPECT_FALSE(fs::exists(folder / "prices.~dp"));
  const std::vector<std::string> lines = linesOf(fileText(file));
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (line.rfind("[Name] ", 0) == 0) names.push_back(line.substr(7));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"aa", "gdp"}));
  auto db = openDatabase(kEdp, file, 0, 0);
  EXPECT_EQ(valuesOf(readRecord(*db, "gdp")), (std::vector<double>{3, 4, 5}));
}

TEST(StackedFile, ADatabaseOnlyReadIsNotRewritten) {
  const fs::path file = copyFixture("edp_case_twins.edp", freshFolder("unchanged"));
  const std::string before = fileText(file);
  {
    auto db = openDatabase(kEdp, file, 0, 1);
    (void)listNames(*db);
    (void)readRecord(*db, "cons");
    db->close();
  }
  // Its dead GDP record is still there: nothing changed, nothing compacted.
  EXPECT_EQ(fileText(file), before);
}

TEST(StackedFile, NamesInUseAndMissingNamesAreRefused) {
  const fs::path file = freshFolder("names") / "n.edp";
  auto db = openDatabase(kEdp, file, 3);
  data_record abc = quarterly("abc", {1});
  db->write_object(abc, 2);
  data_record other = quarterly("other", {2});
  db->write_object(other, 2);
  const struct {
    const char* what;
    std::function<void()> action;
    int32_t code;
  } cases[] = {
      {"rename to a change of case", [&] { db->rename_object(cs("abc"), cs("ABC")); }, 502},
      {"copy to a change of case", [&] { db->copy_object(cs("abc"), cs("ABC"), 1); }, 503},
      {"rename onto another", [&] { db->rename_object(cs("abc"), cs("OTHER")); }, 502},
      {"copy onto another", [&] { db->copy_object(cs("abc"), cs("other"), 0); }, 502},
      {"rename a missing one", [&] { db->rename_object(cs("nope"), cs("x")); }, 501},
      {"copy a missing one", [&] { db->copy_object(cs("nope"), cs("x"), 0); }, 501},
      {"delete a missing one", [&] { db->delete_object(cs("nope")); }, 501},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codeOf(c.action), c.code);
  }
  EXPECT_FALSE(static_cast<stacked_client_base&>(*db).holds_dead_records());
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"abc", "other"}));
}

TEST(StackedFile, CopiesRenamesAndDeletionsReachTheRewrittenFile) {
  const fs::path file = freshFolder("moves") / "m.edp";
  {
    auto db = openDatabase(kEdp, file, 3);
    for (const char* name : {"a", "b", "c"}) {
      data_record r = quarterly(name, {static_cast<double>(name[0])});
      db->write_object(r, 2);
    }
    db->copy_object(cs("a"), cs("Z"), 0);
    db->copy_object(cs("b"), cs("c"), 1);  // over an existing one
    db->rename_object(cs("a"), cs("y"));
    db->delete_object(cs("z"));
    EXPECT_EQ(listNames(*db), (std::vector<std::string>{"b", "c", "y"}));
    db->close();
  }
  auto db = openDatabase(kEdp, file, 0, 0);
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"b", "c", "y"}));
  EXPECT_EQ(valuesOf(readRecord(*db, "c")), (std::vector<double>{'b'}));
  EXPECT_EQ(valuesOf(readRecord(*db, "y")), (std::vector<double>{'a'}));
  // Three records: the dead ones went with the rewrite.
  size_t records = 0;
  for (const std::string& line : linesOf(fileText(file))) records += line.rfind("[Name] ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(records, 3u);
}

TEST(StackedFile, AChangeEndsARunningSelection) {
  const fs::path file = copyFixture("edp_case_twins.edp", freshFolder("selection"));
  auto db = openDatabase(kEdp, file, 0, 1);
  db->begin_scan(cs("*"), cs("name"));
  record_header record;
  ASSERT_TRUE(db->next_record(record));
  data_record added = quarterly("added", {1});
  db->write_object(added, 2);
  EXPECT_FALSE(db->next_record(record));
}

TEST(StackedFile, AReadOnlyDatabaseRefusesChangesAndKeepsItsFile) {
  const fs::path file = copyFixture("edp_case_twins.edp", freshFolder("readonly"));
  const std::string before = fileText(file);
  {
    auto db = openDatabase(kEdp, file, 0, 0);
    data_record r = quarterly("new", {1});
    EXPECT_EQ(codeOf([&] { db->write_object(r, 2); }), 107);
    EXPECT_EQ(codeOf([&] { db->delete_object(cs("cons")); }), 107);
    EXPECT_EQ(codeOf([&] { db->rename_object(cs("cons"), cs("c2")); }), 107);
    EXPECT_EQ(listNames(*db), (std::vector<std::string>{"cons", "gdp", "odd"}));
    db->close();
  }
  EXPECT_EQ(fileText(file), before);
}

// Deletes an object of a database whose folder the process may not write,
// so the rewrite cannot make its temporary file. As the superuser, whom
// folder permissions do not stop, the work runs in a child that gives up
// its rights first. Returns the code the close raised, -2 when the
// database could not even be opened.
int32_t deleteInReadOnlyFolder(const fs::path& folder, const fs::path& file) {
  const bool root = geteuid() == 0;
  if (root) {
    EXPECT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(chown(file.c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(chmod(folder.c_str(), 0555), 0);
  auto work = [&file]() -> int32_t {
    std::unique_ptr<foreign_client> db;
    if (codeOf([&] { db = openDatabase(kEdp, file, 0, 1); }) != 0) return -2;
    db->delete_object(cs("gdp"));
    return codeOf([&] { db->close(); });
  };
  if (!root) return work();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    const int32_t code = work();
    _exit(code == 0 ? 0 : code == -2 ? 2 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return -3;
  return WEXITSTATUS(status) == 0 ? 0 : WEXITSTATUS(status) == 2 ? -2 : 1;
}

TEST(StackedFile, ARewriteThatCannotBeMadeLeavesTheOldFileWhole) {
  // A folder that every user can reach, unlike the run's own.
  char templ[] = "/tmp/stacked_locked_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path folder = templ;
  chmod(folder.c_str(), 0755);
  const fs::path file = copyFixture("edp_case_twins.edp", folder);
  const std::string before = fileText(file);
  const int32_t code = deleteInReadOnlyFolder(folder, file);
  EXPECT_NE(code, -2) << "the database could not be opened";
  EXPECT_NE(code, 0);
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(fileText(file), before);
  {
    auto db = openDatabase(kEdp, file, 0, 0);
    EXPECT_EQ(listNames(*db), (std::vector<std::string>{"cons", "gdp", "odd"}));
  }
  fs::remove_all(folder);
}

TEST(StackedFile, ARewriteThatCannotTakeTheOldNameLeavesWhatIsThere) {
  // The database's name taken by a folder while it is open: the finished
  // temporary file cannot move there, and goes.
  const fs::path folder = freshFolder("taken");
  const fs::path file = copyFixture("edp_case_twins.edp", folder);
  auto db = openDatabase(kEdp, file, 0, 1);
  db->delete_object(cs("gdp"));
  fs::remove(file);
  fs::create_directories(file / "inside");
  EXPECT_NE(codeOf([&] { db->close(); }), 0);
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_FALSE(fs::exists(folder / "edp_case_twins.~dp"));
}

TEST(StackedFile, AFileWithADamagedMiddleKeepsWhatWasWrittenToIt) {
  const fs::path file = copyFixture("edp_damaged_middle.edp", freshFolder("damaged"));
  {
    auto db = openDatabase(kEdp, file, 0, 1);
    EXPECT_EQ(codeOf([&] { db->check_format(); }), 1500);
    auto& stacked = static_cast<stacked_client_base&>(*db);
    EXPECT_TRUE(stacked.scan_stopped_early());
    EXPECT_EQ(listNames(*db), (std::vector<std::string>{"first"}));
    data_record added = quarterly("added", {7, 8});
    db->write_object(added, 2);
    // Behind the damage the new record could not be reached: the file is
    // compacted at close.
    EXPECT_TRUE(stacked.holds_dead_records());
    db->close();
  }
  auto db = openDatabase(kEdp, file, 0, 0);
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"added", "first"}));
  EXPECT_EQ(valuesOf(readRecord(*db, "added")), (std::vector<double>{7, 8}));
}

TEST(StackedFile, ATemporaryNameHasItsTildeThreePlacesFromTheEnd) {
  EXPECT_EQ(std::string(stacked_client_base::rewrite_name(cs("/d/prices.edp")).view()), "/d/prices.~dp");
  EXPECT_EQ(std::string(stacked_client_base::rewrite_name(cs("x.~dp")).view()), "x.~dp~");
}

}  // namespace
}  // namespace tamrix
