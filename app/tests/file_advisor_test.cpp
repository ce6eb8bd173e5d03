/*
 * Checks which calls a FileAdvisor makes to its observers when files in a watched scratch folder
 * appear, vanish or are written. The test changes the files and then calls namesChanged or
 * timesChanged itself, so no system notification or waiting is involved. The advisor compares the
 * disk with the state it last saw.
 */
#include "app/shell/file_advisor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

class RecordingObserver final : public FileObserver {
 public:
  void fileAppeared(intptr_t cookie) override { calls.push_back("appeared " + std::to_string(cookie)); }
  void fileVanished(intptr_t cookie) override { calls.push_back("vanished " + std::to_string(cookie)); }
  void fileChanged(intptr_t cookie) override { calls.push_back("changed " + std::to_string(cookie)); }
  // Returns the calls so far and empties the list, so each check sees what came since the last
  // one.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;
};

TEST(FileAdvisorTest, NamesAndTimesOfWatchedFiles) {
  const fs::path folder = testing::freshTestPath("advised");
  fs::create_directories(folder);
  testing::writeFileBytes(folder / "a.txt", "a");
  RecordingObserver observer;
  FileAdvisor advisor;
  FileAdvisor::Folder& entry = advisor.watch(folder.string(), "a.txt", &observer, 1);
  (void)advisor.watch(folder.string() + "/", "b.txt", &observer, 2);
  (void)advisor.watch(folder.string(), "a.txt", &observer, 3);
  // The trailing slash makes no second folder, and two observers share a.txt.
  EXPECT_EQ(advisor.folderCount(), 1);
  EXPECT_EQ(advisor.fileCount(), 2);
  EXPECT_EQ(advisor.observerCount(), 3);

  advisor.namesChanged(entry);
  EXPECT_TRUE(observer.take().empty()) << "nothing changed";
  testing::writeFileBytes(folder / "b.txt", "b");
  advisor.namesChanged(entry);
  // a.txt was there when its watch began, so it is not reported.
  EXPECT_EQ(observer.take(), std::vector<std::string>{"appeared 2"});

  // A file replaced by a folder of its name has vanished, for each observer.
  fs::remove(folder / "a.txt");
  fs::create_directory(folder / "a.txt");
  advisor.namesChanged(entry);
  // The observer added last is told first.
  EXPECT_EQ(observer.take(), (std::vector<std::string>{"vanished 3", "vanished 1"}));
  advisor.timesChanged(entry);
  EXPECT_TRUE(observer.take().empty()) << "vanished once";

  // A write time that goes backwards is no change; a later one is.
  const fs::file_time_type then = fs::last_write_time(folder / "b.txt");
  // Moves the time from then to an hour before it.
  fs::last_write_time(folder / "b.txt", then - std::chrono::hours(1));
  advisor.timesChanged(entry);
  EXPECT_TRUE(observer.take().empty());
  // An hour after the original time, so later than both times seen so far.
  fs::last_write_time(folder / "b.txt", then + std::chrono::hours(1));
  advisor.timesChanged(entry);
  EXPECT_EQ(observer.take(), std::vector<std::string>{"changed 2"});

  advisor.clear();
  EXPECT_EQ(advisor.folderCount() + advisor.fileCount() + advisor.observerCount(), 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tamrix
