// Crash safety of commits: for every k, a run with two commits either stops
// after its k-th write (a crash: later writes and syncs never happen) or has
// every write after the k-th fail; reopening the file then gives exactly the
// state of the last completed Save.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "readers/serstore/block_file.h"
#include "serstore_test_support.h"

namespace tamrix::serstore {
namespace {

using testing::MemoryDisk;
using testing::State;

// The committed file every run starts from, with its state.
struct Base {
  std::shared_ptr<MemoryDisk> disk = std::make_shared<MemoryDisk>();
  State state;
};

const Base& base() {
  static const Base made = [] {
    Base b;
    auto db = testing::openOn(b.disk, kModeUpdate, true);
    for (uint32_t i = 0; i < 30; ++i) {
      const std::string name = "base" + std::to_string(i);
      b.state[upperKey(name)] = testing::payloadOf(200 + 37 * i, i);
      (void)testing::put(*db, name, b.state[upperKey(name)]);
    }
    (void)db->Save();
    return b;
  }();
  return made;
}

// The two sessions: the first stores enough to push pages out of the cache
// before its commit; both have records that grow (and move), shrink, and go.
// Each is a list of steps (a payload to store, or none: remove the name).
using Steps = std::vector<std::pair<std::string, std::optional<std::string>>>;

Steps makeSteps(int which) {
  Steps steps;
  const uint32_t seed = which == 1 ? 100 : 200;
  for (uint32_t i = 0; i < (which == 1 ? 26u : 4u); ++i) {
    steps.emplace_back("s" + std::to_string(which) + "_" + std::to_string(i),
                       testing::payloadOf(4000 + (i * 2613) % 8000, seed + i));
  }
  for (uint32_t i = 0; i < 30; i += 3) {
    steps.emplace_back("BASE" + std::to_string(i + static_cast<uint32_t>(which)),
                       testing::payloadOf(which == 1 ? 3000 : 20, seed + 50 + i));
  }
  for (uint32_t i = 2; i < 30; i += 7) {
    steps.emplace_back("BASE" + std::to_string(i + static_cast<uint32_t>(which)), std::nullopt);
  }
  return steps;
}

const Steps& stepsOf(int which) {
  static const Steps sessions[2] = {makeSteps(1), makeSteps(2)};
  return sessions[which - 1];
}

void session(CFdbDb& db, State& state, int which) {
  for (const auto& [name, payload] : stepsOf(which)) {
    if (payload.has_value()) {
      state[upperKey(name)] = *payload;
      (void)testing::put(db, name, *payload);
    } else {
      state.erase(upperKey(name));
      (void)testing::remove(db, name);
    }
  }
}

struct TwoSaves {
  State states[3];
  int saved[2] = {kResultNotOpen, kResultNotOpen};
  int64_t writesAtSave[2] = {0, 0};
  int64_t syncsAtSave[2] = {0, 0};
};

// Runs both sessions over the disk; the states are what each Save commits.
TwoSaves runOn(const std::shared_ptr<MemoryDisk>& disk, std::unique_ptr<CFdbDb>* keep = nullptr) {
  TwoSaves run;
  run.states[0] = base().state;
  auto db = testing::openOn(disk, kModeUpdate, false);
  if (db == nullptr) return run;
  for (int i = 0; i < 2; ++i) {
    run.states[i + 1] = run.states[i];
    session(*db, run.states[i + 1], i + 1);
    run.saved[i] = db->Save();
    run.writesAtSave[i] = disk->writes();
    run.syncsAtSave[i] = disk->syncs();
  }
  if (keep != nullptr) *keep = std::move(db);
  return run;
}

State reopened(const std::shared_ptr<MemoryDisk>& disk) {
  State state;
  auto db = testing::openOn(disk, kModeRead, false);
  if (db == nullptr || !testing::readState(*db, state)) {
    state.clear();
    state["<unreadable>"] = "";
  }
  return state;
}

TEST(SerstoreCrashSafety, ACrashAfterAnyWriteLeavesTheLastCompletedSave) {
  const TwoSaves reference = runOn(base().disk->copy());
  ASSERT_EQ(reference.saved[0], kResultOk);
  ASSERT_EQ(reference.saved[1], kResultOk);
  const int64_t total = reference.writesAtSave[1];
  ASSERT_GT(reference.writesAtSave[0], 10) << "pages pushed out before the first commit";

  for (int64_t k = 0; k <= total; ++k) {
    SCOPED_TRACE("stopped after write " + std::to_string(k));
    auto disk = base().disk->copy();
    disk->stopAfterWrite(k);
    (void)runOn(disk);
    // The pointer write is the last write of each Save; the sync after it
    // happened only when the run went on past it.
    int synced = 0;
    int written = 0;
    for (int i = 0; i < 2; ++i) {
      if (reference.writesAtSave[i] < k) synced = i + 1;
      if (reference.writesAtSave[i] <= k) written = i + 1;
    }
    ASSERT_EQ(reopened(disk->afterCrash(MemoryDisk::Kept::None)), reference.states[synced]);
    ASSERT_EQ(reopened(disk->afterCrash(MemoryDisk::Kept::All)), reference.states[written]);
    const State some = reopened(disk->afterCrash(MemoryDisk::Kept::EveryOther));
    ASSERT_TRUE(some == reference.states[synced] || some == reference.states[written]);
  }
}

TEST(SerstoreCrashSafety, AFailedWriteFailsItsSaveAndLeavesTheLastCompletedOne) {
  const TwoSaves reference = runOn(base().disk->copy());
  for (int64_t k = 0; k <= reference.writesAtSave[1]; ++k) {
    SCOPED_TRACE("writes fail after " + std::to_string(k));
    auto disk = base().disk->copy();
    disk->failWritesAfter(k);
    std::unique_ptr<CFdbDb> db;
    const TwoSaves run = runOn(disk, &db);
    ASSERT_EQ(run.saved[0] == kResultOk, k >= reference.writesAtSave[0]);
    ASSERT_EQ(run.saved[1] == kResultOk, k >= reference.writesAtSave[1]);
    const int completed = run.saved[1] == kResultOk ? 2 : run.saved[0] == kResultOk ? 1 : 0;
    if (completed < 2) {
      ASSERT_EQ(run.saved[1], kResultIoFailed);
      ASSERT_EQ(db->brokenBy(), kResultIoFailed) << "nothing more is done until Restore";
      ASSERT_FALSE(testing::put(*db, "after", "failure"));
    }
    ASSERT_EQ(reopened(disk->copy()), reference.states[completed]);
    // Restore reads the committed state back; writes are not needed for that.
    ASSERT_EQ(db->Restore(), kResultOk);
    State restored;
    ASSERT_TRUE(testing::readState(*db, restored));
    ASSERT_EQ(restored, reference.states[completed]);
  }
}

TEST(SerstoreCrashSafety, ASyncThatFailsFailsTheSave) {
  const TwoSaves reference = runOn(base().disk->copy());
  ASSERT_EQ(reference.syncsAtSave[0], 2) << "before and after the commit pointer";
  ASSERT_EQ(reference.syncsAtSave[1], 4);
  for (int64_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE("sync " + std::to_string(n) + " fails");
    auto disk = base().disk->copy();
    disk->failSync(n);
    const TwoSaves run = runOn(disk);
    const int failedSave = static_cast<int>((n - 1) / 2);
    ASSERT_EQ(run.saved[failedSave], kResultIoFailed);
    const State state = reopened(disk->copy());
    if (n % 2 == 1) {
      // The sync before the pointer: the pointer was never written.
      ASSERT_EQ(state, reference.states[failedSave]);
    } else {
      ASSERT_TRUE(state == reference.states[failedSave] || state == reference.states[failedSave + 1]);
    }
  }
}

// Until the commit pointer names them, a session's writes never touch a block
// of the committed state: a reader of the file on disk sees that state
// unchanged even while pages are pushed out of the writer's cache.
TEST(SerstoreCrashSafety, PagesPushedOutBeforeACommitLeaveTheCommittedBlocksAlone) {
  auto disk = base().disk->copy();
  auto db = testing::openOn(disk, kModeUpdate, false);
  ASSERT_NE(db, nullptr);
  const std::string committed = disk->allBytes();
  State state = base().state;
  session(*db, state, 1);
  ASSERT_GT(disk->writes(), 0);
  ASSERT_GT(db->shadowBase(), 0);
  const uint64_t shadowStart = blockPosition(static_cast<uint32_t>(db->shadowBase()));
  EXPECT_EQ(disk->bytes(0, shadowStart), committed.substr(0, shadowStart));
  EXPECT_EQ(reopened(disk->copy()), base().state);
  ASSERT_EQ(db->Save(), kResultOk);
  EXPECT_EQ(reopened(disk->copy()), state);
}

}  // namespace
}  // namespace tamrix::serstore
