// The process layer under SHELL and SPAWN: output far beyond a pipe's
// buffer captured whole while waiting, the two streams kept apart, the
// round check asked about every 100 ms, and the end of a whole process group.
#include "platform/sys/spawned_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sys/child_process.h"

namespace tamrix::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The processes of the group that are not zombies.
int liveMembersOf(pid_t group) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) continue;
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state = 0;
    long parent = 0;
    long pgrp = 0;
    fields >> state >> parent >> pgrp;
    if (fields && pgrp == group && state != 'Z' && state != 'X') ++count;
  }
  return count;
}

TEST(SpawnedProcessTest, CapturesMoreThanAPipeHoldsAndKeepsTheStreamsApart) {
  SpawnRequest request;
  // 400 000 bytes: a child that wrote them into an unread pipe would block.
  request.arguments = {"/bin/sh", "-c", "head -c 400000 /dev/zero | tr '\\0' x; echo oops >&2; exit 7"};
  request.streams = SpawnStreams::kCapture;
  std::string failure;
  auto process = SpawnedProcess::start(request, failure);
  ASSERT_NE(process, nullptr) << failure;
  EXPECT_EQ(process->wait(20000, nullptr), SpawnedProcess::WaitEnd::kExited);
  EXPECT_EQ(process->exitCode(), 7);
  EXPECT_EQ(process->output(), std::string(400000, 'x'));
  EXPECT_EQ(process->errorOutput(), "oops\n");
}

TEST(SpawnedProcessTest, FileStreamsFeedInputAndCollectBothOutputs) {
  const auto folder = std::filesystem::temp_directory_path() / ("spawn-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream answers(folder / "answers.txt");
    answers << "first\nsecond\n";
  }
  SpawnRequest request;
  // The child reads its input, writes to both streams and a file in the
  // folder it started in.
  request.arguments = {"/bin/sh", "-c", "read a; read b; echo \"$b $a\"; echo warn >&2; pwd > here.txt"};
  request.streams = SpawnStreams::kFiles;
  request.folder = folder.string();
  request.inputFile = (folder / "answers.txt").string();
  request.outputFile = (folder / "log.txt").string();
  std::string failure;
  auto process = SpawnedProcess::start(request, failure);
  ASSERT_NE(process, nullptr) << failure;
  EXPECT_EQ(process->wait(20000, nullptr), SpawnedProcess::WaitEnd::kExited);
  EXPECT_EQ(process->exitCode(), 0);
  std::ifstream log(folder / "log.txt");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str(), "second first\nwarn\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "here.txt"));
  // A missing input file is told before anything starts.
  request.inputFile = (folder / "none.txt").string();
  EXPECT_EQ(SpawnedProcess::start(request, failure), nullptr);
  EXPECT_FALSE(failure.empty());
  std::filesystem::remove_all(folder);
}

TEST(SpawnedProcessTest, TheRoundCheckStopsTheWaitAndTerminateEndsTheGroup) {
  SpawnRequest request;
  request.arguments = {"/bin/sh", "-c", "sleep 30 & sleep 30; wait"};
  request.streams = SpawnStreams::kNull;
  std::string failure;
  auto process = SpawnedProcess::start(request, failure);
  ASSERT_NE(process, nullptr) << failure;
  const pid_t group = process->id();
  int rounds = 0;
  const auto start = Clock::now();
  EXPECT_EQ(process->wait(-1, [&rounds](int64_t elapsedMs) { return ++rounds < 3 || elapsedMs < 0; }),
            SpawnedProcess::WaitEnd::kStopped);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(rounds, 3);
  EXPECT_GE(elapsed, std::chrono::milliseconds(250));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
  process->terminate();
  EXPECT_TRUE(process->ended());
  EXPECT_EQ(process->exitCode(), 128 + SIGTERM);
  // No member of the group runs on (one whose new parent has not reaped it
  // yet may still be listed as a zombie).
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (liveMembersOf(group) != 0 && Clock::now() < deadline) {
  }
  EXPECT_EQ(liveMembersOf(group), 0);
}

TEST(SpawnedProcessTest, AProgramThatCannotStartSaysWhy) {
  SpawnRequest request;
  request.arguments = {"/no/such/program"};
  std::string failure;
  EXPECT_EQ(SpawnedProcess::start(request, failure), nullptr);
  EXPECT_EQ(failure, "No such file or directory");
  request.arguments = {};
  EXPECT_EQ(SpawnedProcess::start(request, failure), nullptr);
  EXPECT_FALSE(failure.empty());
}

// A child left running is reaped by the one reaping thread when it ends (no
// zombie stays), and that thread ends when told to, so that an exiting
// process leaves no thread of its own behind; it starts again for the next.
TEST(ChildReaping, ALeftChildIsReapedAndTheReaperEndsWhenTold) {
  for (int round = 0; round < 2; ++round) {
    pid_t pid = -1;
    {
      std::unique_ptr<ChildProcess> child = ChildProcess::start({"sleep", "0.05"});
      ASSERT_NE(child, nullptr);
      pid = child->id();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Gone from the process table: reaped, not a zombie.
    EXPECT_NE(kill(pid, 0), 0) << "round " << round;
    EXPECT_EQ(errno, ESRCH) << "round " << round;
    const auto before = std::chrono::steady_clock::now();
    stopReaping();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << "round " << round;
  }
}

}  // namespace
}  // namespace tamrix::platform
