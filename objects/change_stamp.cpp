#include "objects/change_stamp.h"

#include <chrono>
#include <thread>

namespace tamrix {

int64_t systemClockSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void ChangeStamp::restartSequence() {
  int64_t now = currentUnixSeconds();
  while (now == seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now = currentUnixSeconds();
  }
  seconds = static_cast<int32_t>(now);
  sequence = 0;
  theChangeSequence.store(0, std::memory_order_relaxed);
}

}  // namespace tamrix
