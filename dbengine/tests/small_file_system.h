#pragma once
// A test's work on a file system that fills up: a tmpfs of a few kilobytes
// mounted over a folder in a child process's own mount namespace.

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tamrix::nativetest {

// Runs `work` in a child with `folder` a tmpfs of `size` (mount's size=
// option, as "64k"). What `work` returns is the child's exit status: 0 when
// every check held, else the number of the check that failed. The test is
// skipped where no such file system can be made.
inline void runOnSmallFileSystem(const std::filesystem::path& folder, const char* size,
                                 const std::function<int()>& work) {
  constexpr int kNoSmallFileSystem = 77;
  const pid_t child = fork();
  if (child == 0) {
    const std::string options = std::string("size=") + size;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      _exit(kNoSmallFileSystem);
    }
    int failed = 1;
    try {
      failed = work();
    } catch (...) {
    }
    _exit(failed);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == kNoSmallFileSystem) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the number of the check that failed";
}

}  // namespace tamrix::nativetest
