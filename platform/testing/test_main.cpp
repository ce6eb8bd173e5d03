// The main of every test binary: the program's start-up routine (without the
// worker pool), a fresh settings and temporary directory per run, the main
// thread's state block set up, and a clean error record before each test.

#include <gmock/gmock.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "app/startup/program_startup.h"
#include "platform/sys/sanitizer_defaults.h"
#include "platform/testing/test_own_folder.h"
#include "platform/testing/test_support.h"
#include "runtime/common/host_channel.h"
#include "runtime/thread_error.h"

namespace tamrix::testing {
namespace {

std::filesystem::path runDirectory;
std::filesystem::path memoryDirectory;
std::atomic<uint64_t> testsStarted{0};

std::filesystem::path makeRunDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
  pattern += "/tamrix-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

class ResetBetweenTests : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    ++testsStarted;
    threadErrorClear();
    // The program error record too: a test that ran a program may leave a
    // raised error limit or a count behind it.
    programErrorCounter() = ProgramErrorCounter{};
    // And the host channel's handlers and stop request: a setter answers its
    // argument, not the handler before it, so a test that "restores" what
    // it got back leaves its own handler installed (one that asks to stop
    // would stop any later count slow enough to report its progress).
    (void)set_status_handler(nullptr);
    (void)set_warning_handler(nullptr);
    (void)set_option_handler(nullptr);
    clear_interrupt();
  }
};

}  // namespace

const std::filesystem::path& testRunDirectory() { return runDirectory; }

std::filesystem::path memoryRunDirectory() {
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  static bool looked = false;
  if (!looked) {
    looked = true;
    struct statfs system {};
    if (statfs("/dev/shm", &system) == 0 && system.f_type == TMPFS_MAGIC) {
      std::string pattern = "/dev/shm/tamrix-test-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) memoryDirectory = pattern;
    }
  }
  return memoryDirectory.empty() ? runDirectory : memoryDirectory;
}

uint64_t testStartCount() { return testsStarted.load(); }

}  // namespace tamrix::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);

  using tamrix::testing::runDirectory;
  using tamrix::testing::memoryDirectory;
  runDirectory = tamrix::testing::makeRunDirectory();
  std::filesystem::create_directories(runDirectory / "config");
  std::filesystem::create_directories(runDirectory / "tmp");
  std::filesystem::create_directories(runDirectory / "home");
  // Nothing a test starts writes into the user's own folders.
  setenv("HOME", (runDirectory / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (runDirectory / "config").c_str(), 1);
  setenv("TMPDIR", (runDirectory / "tmp").c_str(), 1);

  tamrix::startProgram({.startThreadPool = false});
  ::testing::UnitTest::GetInstance()->listeners().Append(new tamrix::testing::ResetBetweenTests);

  const int result = RUN_ALL_TESTS();

  tamrix::endProgram();
  // A failed run keeps its folder (the settings, logs and pictures its tests
  // left) for the one who reads the failure; a passing run leaves nothing.
  if (result != 0) {
    std::fprintf(stderr, "The failed run's files are kept in %s\n", runDirectory.c_str());
    if (!memoryDirectory.empty()) std::fprintf(stderr, "and in %s\n", memoryDirectory.c_str());
    return result;
  }
  std::error_code ignored;
  std::filesystem::remove_all(runDirectory, ignored);
  if (!memoryDirectory.empty()) std::filesystem::remove_all(memoryDirectory, ignored);
  return result;
}
