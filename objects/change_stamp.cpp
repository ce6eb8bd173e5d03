#include "objects/change_stamp.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace tamrix {
namespace {

uint32_t sequenceCounter = 0;

}  // namespace

int64_t currentUnixSeconds() {
  // Every object change reads the clock, and only whole seconds are kept:
  // time() answers the seconds of the coarse clock from memory the kernel
  // keeps, without reading the hardware counter.
  const time_t now = time(nullptr);
  if (now != static_cast<time_t>(-1)) return static_cast<int64_t>(now);
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

uint32_t changeSequence() { return sequenceCounter; }

void setChangeSequence(uint32_t value) { sequenceCounter = value; }

void ChangeStamp::stampNow() {
  seconds = static_cast<int32_t>(currentUnixSeconds());
  sequence = ++sequenceCounter;
  if (sequence >= kChangeSequenceRestart) restartSequence();
}

void ChangeStamp::restartSequence() {
  int64_t now = currentUnixSeconds();
  while (now == seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now = currentUnixSeconds();
  }
  seconds = static_cast<int32_t>(now);
  sequence = 0;
  sequenceCounter = 0;
}

}  // namespace tamrix
