// A native database after an interruption: a child process storing objects
// is killed at many moments (a table of delays, and every change of the
// first stores through the journal's change hook), a full disk is met at
// many changes (the change hook raising the error of a full disk, and a
// small file system where one can be made), and each time the database is
// opened and checked object by object.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/store/rollback_journal.h"
#include "dbengine/tests/killed_child.h"
#include "dbengine/tests/native_server_support.h"
#include "dbengine/tests/small_file_system.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using nativetest::cs;
using nativetest::everyRecord;
using nativetest::fetchObject;
using nativetest::NativeServerTest;
using nativetest::series;
using nativetest::storeObject;
using nativetest::valuesOf;

constexpr int kOldObjects = 20;
constexpr int kNewObjects = 40;

// Monthly values that tell the objects apart.
std::vector<double> valuesFor(const std::string& name, int n) {
  std::vector<double> values(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) values[static_cast<size_t>(i)] = static_cast<double>(name.size() * 1000 + name.back()) + i;
  return values;
}

std::string oldName(int i) { return "old_" + std::to_string(i); }
std::string newName(int i) { return "new_" + std::to_string(i); }

void storeNamed(personal_server& server, const std::string& name, int n) {
  storeObject(server, name, series(name, dbfreq::kQuarterly, valuesFor(name, n), "object " + name));
}

class DatabaseDurability : public NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    set_native_wait_milliseconds(0);
    auto server = create("pristine");
    for (int i = 0; i < kOldObjects; ++i) storeNamed(*server, oldName(i), 40);
  }
  void TearDown() override {
    rollback_journal::set_change_hook(nullptr);
    set_native_wait_milliseconds(kNativeWaitMilliseconds);
    NativeServerTest::TearDown();
  }

  // A fresh copy of the pristine database under `leaf`.
  void copyPristine(const std::string& leaf) {
    for (const char* suffix : {".tdb", ".e0", ".e1a", ".e1b"}) {
      std::filesystem::copy_file(path("pristine") + suffix, path(leaf) + suffix,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(path(leaf) + ".tdb~journal");
  }

  // The new objects stored into the open database, replacing every old one
  // with an even number on the way, in a child that the hook may kill.
  static void storeEverything(personal_server& server) {
    for (int i = 0; i < kNewObjects; ++i) {
      storeNamed(server, newName(i), 30 + i % 50);
      if (i % 3 == 0) storeNamed(server, oldName((i / 3) % kOldObjects * 2 % kOldObjects), 41);
    }
  }

  // Opens the database and checks it object by object: every old object
  // whole (as first written or as rewritten), the new ones present a whole
  // prefix of those stored, and nothing else. The number of new ones.
  int checkDatabase(const std::string& leaf, const std::string& context, int32_t write = 1) {
    auto server = open(leaf, write);
    return checkOpened(*server, leaf, context);
  }
  // The same of a database opened already.
  int checkOpened(personal_server& server, const std::string& leaf, const std::string& context) {
    // Opening undid what the journal held.
    const std::string journal = path(leaf) + ".tdb~journal";
    EXPECT_TRUE(!std::filesystem::exists(journal) || std::filesystem::file_size(journal) == 0) << context;
    EXPECT_EQ(server.check(), 1) << context;
    for (int i = 0; i < kOldObjects; ++i) {
      const std::string name = oldName(i);
      const data_record r = fetchObject(server, name);
      const std::vector<double> values = valuesOf(r);
      EXPECT_TRUE(values == valuesFor(name, 40) || values == valuesFor(name, 41)) << context << " " << name;
    }
    int present = 0;
    for (int i = 0; i < kNewObjects; ++i) {
      int32_t id = -1;
      if (!server.find_record(cs(newName(i)), id)) break;
      EXPECT_EQ(valuesOf(fetchObject(server, newName(i))), valuesFor(newName(i), 30 + i % 50)) << context;
      ++present;
    }
    for (int i = present; i < kNewObjects; ++i) {
      int32_t id = -1;
      EXPECT_FALSE(server.find_record(cs(newName(i)), id)) << context << " " << newName(i);
    }
    EXPECT_EQ(static_cast<int>(everyRecord(server).size()), kOldObjects + present) << context;
    return present;
  }

  // Runs the stores in a child; the hook or the parent's timer kills it.
  // True when the child was killed rather than finishing.
  bool runChild(const std::string& leaf, int64_t kill_at_change, int delay_microseconds) {
    return nativetest::runKilledChild(
        [&] {
          auto server = open(leaf, 1);
          storeEverything(*server);
        },
        kill_at_change, delay_microseconds);
  }
};

TEST_F(DatabaseDurability, AKillAtAnyChangeLeavesTheOldObjectsAndWholeNewOnes) {
  // The changes the whole run makes, counted in this process.
  copyPristine("counted");
  int64_t changes = 0;
  rollback_journal::set_change_hook([&changes](int64_t change) { changes = change; });
  {
    auto server = open("counted", 1);
    storeEverything(*server);
  }
  rollback_journal::set_change_hook(nullptr);
  EXPECT_EQ(checkDatabase("counted", "uninterrupted"), kNewObjects);
  ASSERT_GT(changes, 200);

  // Every change of the first store and more, then changes spread over the
  // run (each store makes about twenty).
  std::vector<int64_t> points;
  for (int64_t change = 1; change <= 30; ++change) points.push_back(change);
  for (int64_t change = 31; change < changes; change += changes / 20 + 1) points.push_back(change);
  int killed = 0;
  int partial = 0;
  for (const int64_t point : points) {
    copyPristine("killed");
    if (runChild("killed", point, 0)) ++killed;
    const int present = checkDatabase("killed", "killed at change " + std::to_string(point));
    if (present > 0 && present < kNewObjects) ++partial;
  }
  EXPECT_EQ(killed, static_cast<int>(points.size()));
  EXPECT_GT(partial, 10);
}

TEST_F(DatabaseDurability, AKillAfterAnyDelayLeavesTheOldObjectsAndWholeNewOnes) {
  for (const int delay : {300, 1000, 2000, 4000, 7000, 12000, 20000, 35000, 60000}) {
    copyPristine("timed");
    runChild("timed", 0, delay);
    (void)checkDatabase("timed", "killed after " + std::to_string(delay) + " us");
  }
}

// An opening to read, as a fetch opens, undoes what a store killed amid
// its change left in the journal; a journal beside no record file (its
// database deleted under it) goes with the name's next opening.
TEST_F(DatabaseDurability, AnOpeningToReadUndoesTheJournalAndRemovesOneWithoutItsDatabase) {
  copyPristine("read");
  ASSERT_TRUE(runChild("read", 25, 0));
  const std::string journal = path("read") + ".tdb~journal";
  ASSERT_TRUE(std::filesystem::exists(journal) && std::filesystem::file_size(journal) > 0);
  (void)checkDatabase("read", "opened to read", 0);

  const std::string orphan = path("gone") + ".tdb~journal";
  copyPristine("gone");
  ASSERT_TRUE(runChild("gone", 25, 0));
  ASSERT_TRUE(std::filesystem::exists(orphan) && std::filesystem::file_size(orphan) > 0);
  std::filesystem::remove(path("gone") + ".tdb");
  EXPECT_THROW((void)open("gone", 0), db_exception) << "no record file to open";
  EXPECT_FALSE(std::filesystem::exists(orphan));
}

// A reader that waits for the lock of a writer that is killed amid its
// change, after the reader looked for a journal and found none, undoes the
// change before it reads: it reads the database whole, not half changed.
TEST_F(DatabaseDurability, AReaderWaitingForAWriterKilledAmidItsChangeReadsTheDatabaseWhole) {
  copyPristine("waited");
  const std::string journal = path("waited") + ".tdb~journal";
  int holding[2];
  ASSERT_EQ(pipe(holding), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(holding[0]);
    rollback_journal::set_change_hook([](int64_t change) {
      if (change == 25) kill(getpid(), SIGKILL);
    });
    try {
      auto server = open("waited", 1);
      const char held = 1;
      if (write(holding[1], &held, 1) != 1) _exit(3);
      // Long enough for the reader to look for a journal and wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      storeEverything(*server);
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  close(holding[1]);
  char held = 0;
  ASSERT_EQ(read(holding[0], &held, 1), 1) << "the writer holds the database";
  close(holding[0]);
  EXPECT_FALSE(std::filesystem::exists(journal)) << "the writer has not begun its change";
  {
    personal_server reader(base("waited"), kOpenExisting, 0, 30000, cs(""), cs(""), 1);
    (void)checkOpened(reader, "waited", "read after the writer's death");
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer was killed amid its change, not " << status;
}

// A name may separate its folders with '\': the opening under such a name
// undoes what a store killed under it left in the journal.
TEST_F(DatabaseDurability, AKillUnderANameWithBackslashesIsUndoneByItsOpening) {
  std::string name = path("slashed");
  std::replace(name.begin(), name.end(), '/', '\\');
  const auto openSlashed = [&] {
    return std::make_unique<personal_server>(cs(name), kOpenExisting, 1, 0, cs(""), cs(""), 1);
  };
  for (const int64_t point : {5, 30, 120}) {
    copyPristine("slashed");
    const std::string context = "killed at change " + std::to_string(point);
    EXPECT_TRUE(nativetest::runKilledChild([&] { storeEverything(*openSlashed()); }, point, 0)) << context;
    {
      auto server = openSlashed();
      const std::string journal = path("slashed") + ".tdb~journal";
      EXPECT_TRUE(!std::filesystem::exists(journal) || std::filesystem::file_size(journal) == 0) << context;
      EXPECT_EQ(server->check(), 1) << context;
    }
    (void)checkDatabase("slashed", context);
  }
}

TEST_F(DatabaseDurability, AFullDiskSaysSoAndLosesNothing) {
  for (const int64_t failing : {1, 2, 3, 5, 8, 13, 40, 100, 250}) {
    copyPristine("full");
    const std::string context = "full at change " + std::to_string(failing);
    int stored = 0;
    {
      auto server = open("full", 1);
      rollback_journal::set_change_hook([failing](int64_t change) {
        if (change >= failing) throw db_exception(kErrorDiskFull, cs("full.tdb"));
      });
      try {
        for (; stored < kNewObjects; ++stored) storeNamed(*server, newName(stored), 30 + stored % 50);
        ADD_FAILURE() << context << ": no error";
      } catch (const db_exception& error) {
        EXPECT_EQ(error.code, kErrorDiskFull) << context;
        EXPECT_NE(db_exception_message(error).view().find("disk full"), std::string_view::npos) << context;
      }
      rollback_journal::set_change_hook(nullptr);
      // The server goes on with what it held before the failed store.
      EXPECT_EQ(valuesOf(fetchObject(*server, oldName(3))), valuesFor(oldName(3), 40)) << context;
      storeNamed(*server, "after", 12);
      int32_t id = -1;
      server->delete_record(cs("after"));
      EXPECT_FALSE(server->find_record(cs("after"), id)) << context;
    }
    EXPECT_EQ(checkDatabase("full", context), stored) << context;
  }
}

// One change held over many stores (as one STORE command holds its
// database): a kill anywhere leaves the old objects and none of the new, or
// every new one; a store that fails inside the hold undoes only itself.
class HeldDatabaseDurability : public DatabaseDurability {
 protected:
  static constexpr int kHeldObjects = 1000;

  static void storeHeld(personal_server& server) {
    server.hold_changes(true);
    for (int i = 0; i < kHeldObjects; ++i) {
      storeNamed(server, newName(i), 30 + i % 50);
      if (i % 50 == 0) storeNamed(server, oldName((i / 50) % kOldObjects), 41);
    }
    server.hold_changes(false);
  }

  // Opens the database and checks it whole: the number of new objects
  // present, which is none or all, with the old objects as they were then.
  int checkHeld(const std::string& leaf, const std::string& context) {
    auto server = open(leaf, 0);
    EXPECT_EQ(server->check(), 1) << context;
    int present = 0;
    for (int i = 0; i < kHeldObjects; ++i) {
      int32_t id = -1;
      if (!server->find_record(cs(newName(i)), id)) continue;
      ++present;
      if (i % 97 == 0) {
        EXPECT_EQ(valuesOf(fetchObject(*server, newName(i))), valuesFor(newName(i), 30 + i % 50)) << context;
      }
    }
    EXPECT_TRUE(present == 0 || present == kHeldObjects) << context << ": " << present << " new objects";
    for (int i = 0; i < kOldObjects; ++i) {
      const int n = present == 0 ? 40 : 41;
      EXPECT_EQ(valuesOf(fetchObject(*server, oldName(i))), valuesFor(oldName(i), n)) << context << " " << oldName(i);
    }
    EXPECT_EQ(static_cast<int>(everyRecord(*server).size()), kOldObjects + present) << context;
    return present;
  }
};

TEST_F(HeldDatabaseDurability, AKillDuringAStoreOfAThousandLeavesTheOldObjectsOrAllTheNew) {
  copyPristine("counted");
  int64_t changes = 0;
  rollback_journal::set_change_hook([&changes](int64_t change) { changes = change; });
  {
    auto server = open("counted", 1);
    storeHeld(*server);
  }
  rollback_journal::set_change_hook(nullptr);
  ASSERT_EQ(checkHeld("counted", "uninterrupted"), kHeldObjects);
  ASSERT_GT(changes, 2 * kHeldObjects);

  std::vector<int64_t> points{1, 2, 3, 5, 8, 20, 60};
  for (int64_t change = 100; change < changes; change += changes / 12 + 1) points.push_back(change);
  // The last changes are the hold's write-back; the very last is the start
  // of its commit, when every block the files held written has gone out.
  for (int64_t back = 3; back >= 0; --back) points.push_back(changes - back);
  for (const int64_t point : points) {
    copyPristine("killed");
    EXPECT_TRUE(nativetest::runKilledChild([&] { storeHeld(*open("killed", 1)); }, point, 0)) << point;
    EXPECT_EQ(checkHeld("killed", "killed at change " + std::to_string(point)), 0);
  }
  for (const int delay : {2000, 20000, 80000}) {
    copyPristine("timed");
    (void)nativetest::runKilledChild([&] { storeHeld(*open("timed", 1)); }, 0, delay);
    (void)checkHeld("timed", "killed after " + std::to_string(delay) + " us");
  }
}

// A held store of a thousand objects over the thousand a database holds
// under their names (the day's series stored again into yesterday's bank,
// each one longer, so that its records no longer fit where the old ones
// were): the change rewrites the record file through and through, and a
// kill anywhere leaves every object as it was, or every one new, each whole.
TEST_F(HeldDatabaseDurability, AKillDuringAStoreOverAThousandStoredLeavesThemOldOrAllNew) {
  const auto storeAll = [](personal_server& server, int extra) {
    server.hold_changes(true);
    for (int i = 0; i < kHeldObjects; ++i) storeNamed(server, newName(i), 30 + i % 50 + extra);
    server.hold_changes(false);
  };
  // Every object as first stored (0) or as stored again (1); -1 when they
  // are not all one or the other, or one is not whole.
  const auto storedState = [this](const std::string& leaf, const std::string& context) {
    auto server = open(leaf, 0);
    EXPECT_EQ(server->check(), 1) << context;
    int state = -2;
    for (int i = 0; i < kHeldObjects; ++i) {
      const std::vector<double> values = valuesOf(fetchObject(*server, newName(i)));
      const int now = values == valuesFor(newName(i), 30 + i % 50)       ? 0
                      : values == valuesFor(newName(i), 31 + i % 50) ? 1
                                                                       : -1;
      EXPECT_NE(now, -1) << context << " " << newName(i);
      EXPECT_TRUE(state == -2 || now == state) << context << " " << newName(i);
      if (now != state) state = state == -2 ? now : -1;
    }
    for (int i = 0; i < kOldObjects; ++i) {
      EXPECT_EQ(valuesOf(fetchObject(*server, oldName(i))), valuesFor(oldName(i), 40)) << context << " " << oldName(i);
    }
    EXPECT_EQ(static_cast<int>(everyRecord(*server).size()), kOldObjects + kHeldObjects) << context;
    return state;
  };
  copyPristine("stocked");
  storeAll(*open("stocked", 1), 0);
  const auto copyStocked = [this](const std::string& leaf) {
    for (const char* suffix : {".tdb", ".e0", ".e1a", ".e1b"}) {
      std::filesystem::copy_file(path("stocked") + suffix, path(leaf) + suffix,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(path(leaf) + ".tdb~journal");
  };

  copyStocked("counted");
  int64_t changes = 0;
  rollback_journal::set_change_hook([&changes](int64_t change) { changes = change; });
  storeAll(*open("counted", 1), 1);
  rollback_journal::set_change_hook(nullptr);
  ASSERT_EQ(storedState("counted", "uninterrupted"), 1);
  ASSERT_GT(changes, 2 * kHeldObjects);

  std::vector<int64_t> points{1, 2, 3, 5, 8, 20, 60};
  for (int64_t change = 100; change < changes; change += changes / 16 + 1) points.push_back(change);
  for (int64_t back = 3; back >= 0; --back) points.push_back(changes - back);
  for (const int64_t point : points) {
    const std::string context = "killed at change " + std::to_string(point);
    copyStocked("killed");
    EXPECT_TRUE(nativetest::runKilledChild([&] { storeAll(*open("killed", 1), 1); }, point, 0)) << context;
    EXPECT_EQ(storedState("killed", context), 0) << context;
  }
}

// The indexes of a held store are written back at its savepoints and at its
// end, apart from the records: a kill after an index was written and before
// the records that follow it, or after the records and before the index
// that follows them, leaves the old objects, early in the hold, amid it and
// at its end.
TEST_F(HeldDatabaseDurability, AKillBetweenTheIndexesAndTheRecordsLeavesTheOldObjects) {
  copyPristine("counted");
  // The kind of file each change changes: 'r' the record file, 'i' an index.
  std::string kinds = "-";
  rollback_journal::set_change_hook([&kinds](int64_t) {
    const std::string file = rollback_journal::changing_file();
    kinds += file.ends_with(".tdb") ? 'r' : file.find(".e") != std::string::npos ? 'i' : '-';
  });
  {
    auto server = open("counted", 1);
    storeHeld(*server);
  }
  rollback_journal::set_change_hook(nullptr);
  ASSERT_EQ(checkHeld("counted", "uninterrupted"), kHeldObjects);

  for (const std::string from_to : {"ir", "ri"}) {
    // The changes that begin a run of the second kind right after the first.
    std::vector<int64_t> after;
    for (size_t change = 2; change < kinds.size(); ++change) {
      if (kinds[change - 1] == from_to[0] && kinds[change] == from_to[1]) after.push_back(static_cast<int64_t>(change));
    }
    ASSERT_GE(after.size(), 3u) << from_to;
    for (const int64_t point : {after[1], after[after.size() / 2], after[after.size() - 2], after.back()}) {
      const std::string context = from_to + " killed at change " + std::to_string(point);
      copyPristine("killed");
      EXPECT_TRUE(nativetest::runKilledChild([&] { storeHeld(*open("killed", 1)); }, point, 0)) << context;
      EXPECT_EQ(checkHeld("killed", context), 0);
    }
  }
}

TEST_F(HeldDatabaseDurability, AStoreThatFailsInTheHoldUndoesOnlyItself) {
  // A new object and the replacement of an old one, each failing at one of
  // its changes, the last ones (where the replaced records are freed) too.
  const std::vector<std::string> failingNames{newName(10), oldName(4)};
  const auto storeTheFirst = [](personal_server& server) {
    server.hold_changes(true);
    for (int i = 0; i < 10; ++i) storeNamed(server, newName(i), 30);
  };
  std::vector<int64_t> changesOf;
  copyPristine("part");
  {
    auto server = open("part", 1);
    storeTheFirst(*server);
    for (const std::string& name : failingNames) {
      int64_t changes = 0;
      rollback_journal::set_change_hook([&changes](int64_t change) { changes = change; });
      storeNamed(*server, name, 60);
      rollback_journal::set_change_hook(nullptr);
      changesOf.push_back(changes);
    }
  }
  std::vector<int64_t> points{1, 2, 3, 5, 8, 13, 21, 34};
  for (const int64_t changes : changesOf) {
    for (int64_t back = 2; back >= 0; --back) points.push_back(changes - back);
  }
  for (const int64_t failing : points) {
    copyPristine("part");
    const std::string context = "failing at its change " + std::to_string(failing);
    {
      auto server = open("part", 1);
      storeTheFirst(*server);
      for (size_t k = 0; k < failingNames.size(); ++k) {
        if (failing > changesOf[k]) continue;
        rollback_journal::set_change_hook([failing](int64_t change) {
          if (change >= failing) throw db_exception(kErrorDiskFull, cs("part.tdb"));
        });
        EXPECT_THROW(storeNamed(*server, failingNames[k], 60), db_exception) << context << " " << failingNames[k];
        rollback_journal::set_change_hook(nullptr);
      }
      EXPECT_EQ(valuesOf(fetchObject(*server, newName(3))), valuesFor(newName(3), 30)) << context;
      for (int i = 11; i < 20; ++i) storeNamed(*server, newName(i), 30);
      // The neighbours of the object whose replacement failed are replaced
      // in turn: their records are freed beside what it freed and took back.
      for (const int i : {3, 5}) storeNamed(*server, oldName(i), 41);
      server->hold_changes(false);
    }
    auto server = open("part", 0);
    EXPECT_EQ(server->check(), 1) << context;
    int32_t id = -1;
    EXPECT_FALSE(server->find_record(cs(newName(10)), id)) << context;
    EXPECT_EQ(valuesOf(fetchObject(*server, oldName(4))), valuesFor(oldName(4), 40)) << context;
    for (const int i : {3, 5}) EXPECT_EQ(valuesOf(fetchObject(*server, oldName(i))), valuesFor(oldName(i), 41)) << context;
    for (int i = 0; i < 20; ++i) {
      if (i == 10) continue;
      EXPECT_EQ(valuesOf(fetchObject(*server, newName(i))), valuesFor(newName(i), 30)) << context << " " << i;
    }
    EXPECT_EQ(static_cast<int>(everyRecord(*server).size()), kOldObjects + 19) << context;
  }
}

// A file system of 600 KiB that fills while objects are stored, where this
// process may make one (its own mount namespace); skipped elsewhere.
TEST_F(DatabaseDurability, ARealFullFileSystemKeepsTheOldObjects) {
  const std::filesystem::path mountPoint = folder / "small";
  std::filesystem::create_directories(mountPoint);
  nativetest::runOnSmallFileSystem(mountPoint, "600k", [&] {
    const std::string base = (mountPoint / "small").string();
    int code = 0;
    int stored = 0;
    try {
      {
        personal_server server(cs(base), kCreateNew, 1, 0, cs(""), cs(""), 1);
        for (int i = 0; i < kOldObjects; ++i) storeNamed(server, oldName(i), 40);
      }
      personal_server server(cs(base), kOpenExisting, 1, 0, cs(""), cs(""), 1);
      try {
        for (; stored < 100000; ++stored) storeNamed(server, newName(stored), 2000);
      } catch (const db_exception& error) {
        code = error.code;
      }
    } catch (...) {
      return 4;
    }
    if (code != kErrorDiskFull) return 5;
    try {
      personal_server server(cs(base), kOpenExisting, 0, 0, cs(""), cs(""), 1);
      if (server.check() != 1) return 6;
      for (int i = 0; i < kOldObjects; ++i) {
        if (valuesOf(fetchObject(server, oldName(i))) != valuesFor(oldName(i), 40)) return 7;
      }
      for (int i = 0; i < stored; ++i) {
        if (valuesOf(fetchObject(server, newName(i))) != valuesFor(newName(i), 2000)) return 8;
      }
      int32_t id = -1;
      if (server.find_record(cs(newName(stored)), id)) return 9;
    } catch (...) {
      return 10;
    }
    return stored > 0 ? 0 : 11;
  });
}

TEST(FileHandleFullDisk, AWriteThatFindsNoSpaceSaysTheDiskIsFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  file_handle file(cs("/dev/full"), kOpenExisting, true, 0);
  const std::string bytes(100, 'x');
  try {
    file.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.flush();
    FAIL() << "no error";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorDiskFull);
  }
}

}  // namespace
}  // namespace tamrix
