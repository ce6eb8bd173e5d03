/*
 * Follows worker threads through their states and checks constants set at load. GatedThread holds
 * its work open at the second event, so a test can look at the running state before letting it
 * end; normal, throwing and stopped threads then reach their final states.
 */
#include "runtime/common/base_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "runtime/common/engine_globals.h"
#include "runtime/dates/civil_calendar.h"

namespace tamrix {
namespace {

// Runs until released through the second event.
class GatedThread : public BaseThread {
 public:
  // Ends the thread while this class is still whole; once this destructor is over, run and the
  // members it uses no longer exist.
  ~GatedThread() override { destroy(); }
  std::atomic<int32_t> runs{0};
  bool throwInRun = false;
  bool signalStart = true;

 protected:
  void run() override {
    // Counted before the start signal, so a start that waited finds the count at 1.
    ++runs;
    if (signalStart) signal_started();
    second_event().wait();
    if (throwInRun) throw std::runtime_error("work failed");
  }
};

void waitForEnd(const BaseThread& thread) {
  // Gives up after five seconds without a failure of its own; the state checks after the call then
  // report it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (thread.state() != BaseThread::kFinished && thread.state() != BaseThread::kStopped &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(BaseThread, StatesOfNormalFailedAndStoppedWork) {
  GatedThread normal;
  normal.construct(0, 0);
  EXPECT_EQ(normal.state(), BaseThread::kCreated);
  normal.start(false);
  EXPECT_EQ(normal.state(), BaseThread::kStarted) << "a start without wait returns at once";
  normal.second_event().set();
  waitForEnd(normal);
  EXPECT_EQ(normal.state(), BaseThread::kFinished);
  EXPECT_FALSE(normal.failed());

  GatedThread failing;
  failing.throwInRun = true;
  failing.construct(0, 0);
  failing.start(true);
  EXPECT_EQ(failing.runs.load(), 1) << "start with wait returns once run signalled";
  failing.second_event().set();
  waitForEnd(failing);
  EXPECT_EQ(failing.state(), BaseThread::kStopped);
  EXPECT_TRUE(failing.failed());

  GatedThread stopped;
  stopped.construct(0, 0);
  stopped.request_stop();
  stopped.start(true);  // never signalled by run: the end of the thread lets the starter go
  waitForEnd(stopped);
  EXPECT_EQ(stopped.runs.load(), 0);
  EXPECT_EQ(stopped.state(), BaseThread::kStopped);
  // A requested stop and an exception both end in kStopped; failed tells them apart.
  EXPECT_FALSE(stopped.failed());
}

TEST(BaseThread, AThreadNeverStartedIsEndedUnrun) {
  GatedThread idle;
  idle.construct(0, 0);
  EXPECT_TRUE(idle.constructed());
  // The destructor calls destroy again at the end of the test, so a second call has to be
  // harmless.
  idle.destroy();
  EXPECT_FALSE(idle.constructed());
  EXPECT_EQ(idle.runs.load(), 0);
}

TEST(EngineGlobals, ConstantsAreSetAtLoad) {
  int32_t day = -1;
  // The expected days come from the calendar routine, so the constants must agree with it.
  ASSERT_TRUE(dayFromYearMonthDay(2001, 1, 1, false, day));
  EXPECT_EQ(kEngineFirstDay2001, (DatePair{day, 0}));
  ASSERT_TRUE(dayFromYearMonthDay(2000, 1, 1, false, day));
  EXPECT_EQ(kEngineFirstDay2000, (DatePair{day, 0}));
  EXPECT_EQ(kEngineTimeZero, (DatePair{-1, 0}));
  EXPECT_EQ(kEngineTimeOneMs, (DatePair{-1, 1}));
  // Squaring rounds on the way: the value Python's floats give by the same
  // squaring, three units in the last place above the nearest double to 1e308.
  const double kUp = std::numeric_limits<double>::infinity();
  EXPECT_EQ(kEngineTenTo308, 0x1.1ccf385ebc8a3p+1023);
  EXPECT_EQ(std::nextafter(std::nextafter(std::nextafter(1e308, kUp), kUp), kUp), kEngineTenTo308);
  EXPECT_EQ(kEngineFloatMissing, -3.4028235e38f);
  EXPECT_FALSE(engine_dde_answer().is_set());
}

}  // namespace
}  // namespace tamrix
