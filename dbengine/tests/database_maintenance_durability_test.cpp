// Packing and renaming a native database after an interruption: a child
// process packing or renaming the database is killed at many moments (a
// table of delays, and every change of its files through the journal's
// change hook), on databases of a few and of a thousand series, and each
// time the database is opened and checked object by object: a pack leaves
// the old or the packed database whole and no file of its work behind; a
// rename leaves the database whole under exactly one of the two names; a
// copy over another database leaves that one as it was or the whole copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/native/native_database_files.h"
#include "dbengine/store/rollback_journal.h"
#include "dbengine/tests/killed_child.h"
#include "dbengine/tests/native_server_support.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using nativetest::cs;
using nativetest::fetchObject;
using nativetest::NativeServerTest;
using nativetest::runKilledChild;
using nativetest::selectedNames;
using nativetest::series;
using nativetest::storeObject;
using nativetest::valuesOf;

std::string objectName(int i) { return "s" + std::to_string(i); }

// Values that tell the objects apart.
std::vector<double> valuesFor(int i) {
  std::vector<double> values(static_cast<size_t>(12 + i % 30));
  for (size_t t = 0; t < values.size(); ++t) values[t] = i * 1000.0 + static_cast<double>(t);
  return values;
}

// Every third object is deleted before the pack, so that the pack moves
// records and renumbers the ids the indexes hold.
bool isKept(int i) { return i % 3 != 1; }

// The moments a child doing the work is killed at: every one of its first
// changes, as many more spread over the rest, and after each delay (in
// microseconds).
struct KillPlan {
  int64_t every_first = 0;
  int64_t spread = 1;
  std::vector<int> delays;
};

class MaintenanceDurability : public NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    set_native_wait_milliseconds(0);
  }
  void TearDown() override {
    rollback_journal::set_change_hook(nullptr);
    set_native_wait_milliseconds(kNativeWaitMilliseconds);
    NativeServerTest::TearDown();
  }

  // The pristine database of `count` series, a third of them deleted, made
  // once for each size in the process (a thousand stores take a while).
  void makePristine(int count) {
    count_ = count;
    pristine_ = tamrix::testing::memoryRunDirectory() / "native" / ("pristine" + std::to_string(count));
    if (std::filesystem::exists(pristine_ / "done")) return;
    std::filesystem::create_directories(pristine_);
    {
      personal_server server(cs((pristine_ / "db").string()), kCreateNew, 1, 0, cs(""), cs(""), 1);
      for (int i = 0; i < count; ++i) {
        storeObject(server, objectName(i),
                    series(objectName(i), dbfreq::kQuarterly, valuesFor(i), "series number " + std::to_string(i)));
      }
      for (int i = 0; i < count; ++i) {
        if (!isKept(i)) server.delete_record(cs(objectName(i)));
      }
    }
    std::ofstream(pristine_ / "done") << "made";
  }

  // The pristine database's files under the name `leaf`, in a folder that
  // holds nothing else.
  void copyPristine(const std::string& leaf) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
    for (const char* suffix : kSuffixes) {
      std::filesystem::copy_file((pristine_ / "db").string() + suffix, path(leaf) + suffix);
    }
  }

  // The files of the folder that are no database file of the `leaves`.
  std::vector<std::string> strayFiles(const std::vector<std::string>& leaves) const {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      bool known = false;
      for (const std::string& leaf : leaves) {
        for (const char* suffix : kSuffixes) known = known || name == leaf + suffix;
      }
      if (!known) stray.push_back(name);
    }
    return stray;
  }

  // Opens the database and checks it object by object: it passes its check
  // (which finds every record in each index under its own key and id), the
  // name index lists the kept objects and no deleted one, every kept object
  // is there whole, and the description index finds one by a word.
  void checkDatabase(const std::string& leaf, const std::string& context) {
    try {
      auto server = open(leaf, 1);
      EXPECT_EQ(server->check(), 1) << context;
      std::vector<std::string> listed = selectedNames(*server, "name matches *");
      std::sort(listed.begin(), listed.end());
      EXPECT_EQ(listed, keptNames()) << context;
      for (int i = 0; i < count_; ++i) {
        if (!isKept(i)) continue;
        EXPECT_EQ(valuesOf(fetchObject(*server, objectName(i))), valuesFor(i)) << context << " " << objectName(i);
      }
      EXPECT_EQ(selectedNames(*server, "description matches 2"), std::vector<std::string>{objectName(2)})
          << context;
    } catch (const db_exception& error) {
      ADD_FAILURE() << context << ": " << db_exception_message(error).view();
    }
  }

  std::vector<std::string> keptNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < count_; ++i) {
      if (isKept(i)) names.push_back(objectName(i));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The changes the work makes, counted in this process; then the moments
  // to kill it at: every one of the first changes of the plan, and as many
  // more again spread over the rest, the last among them.
  std::vector<int64_t> killPoints(const KillPlan& plan, const std::function<void()>& work) {
    int64_t changes = 0;
    rollback_journal::set_change_hook([&changes](int64_t change) { changes = change; });
    work();
    rollback_journal::set_change_hook(nullptr);
    EXPECT_GT(changes, 3);
    std::vector<int64_t> points;
    for (int64_t change = 1; change <= std::min(plan.every_first, changes); ++change) points.push_back(change);
    for (int64_t change = plan.every_first + 1; change < changes; change += changes / plan.spread + 1) {
      points.push_back(change);
    }
    if (points.back() != changes) points.push_back(changes);
    return points;
  }

  void pack(const std::string& leaf) { open(leaf, 1)->pack(); }
  void rename(const std::string& from, const std::string& to) {
    rename_native_database(base(from), cs(""), cs(""), base(to));
  }

  // Every kill of the pack leaves the old or the packed database whole.
  void checkPackKills(int count, const KillPlan& plan) {
    makePristine(count);
    copyPristine("counted");
    const std::vector<int64_t> points = killPoints(plan, [&] { pack("counted"); });
    checkDatabase("counted", "uninterrupted");
    for (const int64_t point : points) {
      copyPristine("packed");
      EXPECT_TRUE(runKilledChild([&] { pack("packed"); }, point, 0)) << point;
      const std::string context = "killed at change " + std::to_string(point);
      checkDatabase("packed", context);
      EXPECT_EQ(strayFiles({"packed"}), std::vector<std::string>{}) << context;
    }
    for (const int delay : plan.delays) {
      copyPristine("timed");
      runKilledChild([&] { pack("timed"); }, 0, delay);
      const std::string context = "killed after " + std::to_string(delay) + " us";
      checkDatabase("timed", context);
      EXPECT_EQ(strayFiles({"timed"}), std::vector<std::string>{}) << context;
    }
  }

  // After a kill of the rename the database opens whole under exactly one
  // of the names, and the other name opens nothing.
  void checkRenamed(const std::string& context) {
    const bool old = std::filesystem::exists(path("old.tdb"));
    const bool renamed = std::filesystem::exists(path("new.tdb"));
    ASSERT_NE(old, renamed) << context;
    const std::string whole = old ? "old" : "new";
    const std::string other = old ? "new" : "old";
    checkDatabase(whole, context + " under " + whole);
    EXPECT_THROW((void)open(other, 0), db_exception) << context;
    EXPECT_EQ(strayFiles({whole}), std::vector<std::string>{}) << context;
  }

  void checkRenameKills(int count, const KillPlan& plan) {
    makePristine(count);
    copyPristine("old");
    const std::vector<int64_t> points = killPoints(plan, [&] { rename("old", "new"); });
    checkRenamed("uninterrupted");
    ASSERT_TRUE(std::filesystem::exists(path("new.tdb")));
    int underNew = 0;
    for (const int64_t point : points) {
      copyPristine("old");
      EXPECT_TRUE(runKilledChild([&] { rename("old", "new"); }, point, 0)) << point;
      checkRenamed("killed at change " + std::to_string(point));
      underNew += std::filesystem::exists(path("new.tdb")) ? 1 : 0;
    }
    // Kills on both sides of the moment the new name takes the database.
    EXPECT_GT(underNew, 0);
    EXPECT_LT(underNew, static_cast<int>(points.size()));
    for (const int delay : plan.delays) {
      copyPristine("old");
      runKilledChild([&] { rename("old", "new"); }, 0, delay);
      checkRenamed("killed after " + std::to_string(delay) + " us");
    }
  }

  // A copy over an existing database: after a kill the destination opens
  // whole as it was or as the copy, the source stays, and no file of the
  // copy's work is left once the destination was opened.
  void checkCopied(const std::string& context) {
    auto dest = open("dest", 0);
    int32_t id = -1;
    const bool wasCopied = !dest->find_record(cs("t0"), id);
    dest.reset();
    if (wasCopied) {
      checkDatabase("dest", context + " as the copy");
    } else {
      auto old = open("dest", 1);
      EXPECT_EQ(old->check(), 1) << context;
      EXPECT_EQ(valuesOf(fetchObject(*old, "t1")), valuesFor(1)) << context;
      EXPECT_EQ(static_cast<int>(selectedNames(*old, "name matches *").size()), 3) << context;
    }
    checkDatabase("old", context + " in the source");
    EXPECT_EQ(strayFiles({"old", "dest"}), std::vector<std::string>{}) << context;
  }

  void makeDestination() {
    auto dest = create("dest");
    for (int i = 0; i < 3; ++i) {
      storeObject(*dest, "t" + std::to_string(i), series("t" + std::to_string(i), dbfreq::kQuarterly, valuesFor(i)));
    }
  }

  void copy(const std::string& from, const std::string& to) {
    copy_native_database(base(from), cs(""), cs(""), base(to), 1);
  }

  void checkCopyKills(int count, const KillPlan& plan) {
    makePristine(count);
    copyPristine("old");
    makeDestination();
    const std::vector<int64_t> points = killPoints(plan, [&] { copy("old", "dest"); });
    checkCopied("uninterrupted");
    int copied = 0;
    for (const int64_t point : points) {
      copyPristine("old");
      makeDestination();
      EXPECT_TRUE(runKilledChild([&] { copy("old", "dest"); }, point, 0)) << point;
      checkCopied("killed at change " + std::to_string(point));
      auto dest = open("dest", 0);
      int32_t id = -1;
      copied += dest->find_record(cs("t0"), id) ? 0 : 1;
    }
    // Kills on both sides of the copy's commit.
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, static_cast<int>(points.size()));
    for (const int delay : plan.delays) {
      copyPristine("old");
      makeDestination();
      runKilledChild([&] { copy("old", "dest"); }, 0, delay);
      checkCopied("killed after " + std::to_string(delay) + " us");
    }
  }

  static constexpr const char* kSuffixes[] = {".tdb", ".e0", ".e1a", ".e1b"};
  int count_ = 0;
  std::filesystem::path pristine_;
};

// A pack of ten series makes about 380 changes in some 3 ms, one of a
// thousand some 22,000 in 105 ms (under the sanitizers); a rename makes
// five and a copy ten whatever the size, most of their time spent opening
// the database. Every kill of a thousand series costs a tenth of a second
// to check.
const KillPlan kFewPack{30, 20, {100, 300, 600, 1000, 1500, 2500, 4000, 7000}};
const KillPlan kThousandPack{3, 8, {15000, 50000, 100000}};
const KillPlan kFewRename{30, 1, {100, 300, 600, 1000, 1500, 2500, 4000, 7000}};
const KillPlan kThousandRename{30, 1, {300, 1000, 3000}};

TEST_F(MaintenanceDurability, AKilledPackOfAFewSeriesLeavesTheOldOrThePackedDatabase) {
  checkPackKills(10, kFewPack);
}

TEST_F(MaintenanceDurability, AKilledPackOfAThousandSeriesLeavesTheOldOrThePackedDatabase) {
  checkPackKills(1000, kThousandPack);
}

TEST_F(MaintenanceDurability, AKilledRenameOfAFewSeriesLeavesTheDatabaseUnderOneName) {
  checkRenameKills(10, kFewRename);
}

TEST_F(MaintenanceDurability, AKilledRenameOfAThousandSeriesLeavesTheDatabaseUnderOneName) {
  checkRenameKills(1000, kThousandRename);
}

TEST_F(MaintenanceDurability, AKilledCopyOverADatabaseLeavesItAsItWasOrTheCopy) {
  checkCopyKills(10, kFewRename);
}

// A name may separate its folders with '\': a copy killed at each of its
// moments to a destination so written is finished (or left undone) by the
// destination's opening under that name, and a copy that may not overwrite
// finds the destination under it.
TEST_F(MaintenanceDurability, ACopyToANameWithBackslashesIsFinishedByItsOpening) {
  makePristine(10);
  const auto backslashed = [this](const std::string& leaf) {
    std::string name = path(leaf);
    std::replace(name.begin(), name.end(), '/', '\\');
    return cs(name);
  };
  copyPristine("old");
  makeDestination();
  try {
    copy_native_database(base("old"), cs(""), cs(""), backslashed("dest"), 0);
    ADD_FAILURE() << "a copy over the destination without overwrite";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorFileExists);
  }
  const auto copyWritten = [&] { copy_native_database(base("old"), cs(""), cs(""), backslashed("dest"), 1); };
  for (const int64_t point : killPoints(kFewRename, copyWritten)) {
    copyPristine("old");
    makeDestination();
    EXPECT_TRUE(runKilledChild(copyWritten, point, 0)) << point;
    const std::string context = "killed at change " + std::to_string(point);
    try {
      personal_server opened(backslashed("dest"), kOpenExisting, 0, 0, cs(""), cs(""), 1);
      EXPECT_EQ(opened.check(), 1) << context;
    } catch (const db_exception& error) {
      ADD_FAILURE() << context << ": " << db_exception_message(error).view();
    }
    checkCopied(context);
  }
}

// The damage a pack killed between its index files and its record file left
// before packs kept one commit order: the old record file beside indexes
// that name the packed ids. The check finds it and a repair mends it.
TEST_F(MaintenanceDurability, ARepairMendsIndexesThatNameThePackedIds) {
  makePristine(30);
  copyPristine("packed");
  pack("packed");
  for (const char* suffix : {".e0", ".e1a", ".e1b"}) {
    std::filesystem::copy_file(path("packed") + suffix, path("damaged") + suffix);
  }
  std::filesystem::copy_file((pristine_ / "db.tdb").string(), path("damaged.tdb"));
  {
    auto server = open("damaged", 1);
    EXPECT_EQ(server->check(), 0);
    server->repair();
  }
  checkDatabase("damaged", "repaired");
}

}  // namespace
}  // namespace tamrix
