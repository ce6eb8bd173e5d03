#pragma once
// A child process doing database work, killed at a moment of the test's
// choosing: at a change of the database's files (the journal's change hook
// counts them from 1 in the child) or after a delay the parent waits.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "dbengine/store/rollback_journal.h"

namespace tamrix::nativetest {

// Runs the work in a child that the hook kills before its change number
// `kill_at_change` (0: never) or the parent after `delay_microseconds` (0:
// never). True when the child was killed rather than finishing; a child
// whose work failed fails the test.
inline bool runKilledChild(const std::function<void()>& work, int64_t kill_at_change, int delay_microseconds) {
  const pid_t child = fork();
  if (child == 0) {
    if (kill_at_change > 0) {
      rollback_journal::set_change_hook([kill_at_change](int64_t change) {
        if (change == kill_at_change) kill(getpid(), SIGKILL);
      });
    }
    try {
      work();
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  if (delay_microseconds > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(delay_microseconds));
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
  return WIFSIGNALED(status);
}

}  // namespace tamrix::nativetest
