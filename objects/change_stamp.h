#pragma once
// Change stamps: when an object last changed, as whole seconds and the value
// of a process-wide change sequence, so that two changes within one second
// still keep their order. Dependants compare stamps to know whether they are
// out of date.

#include <time.h>

#include <atomic>
#include <compare>
#include <cstdint>

namespace tamrix {

// The system clock's seconds when time() cannot give them.
int64_t systemClockSeconds();

// The system time as whole seconds since 1970-01-01 UTC. Every object change
// reads the clock, and only whole seconds are kept: time() answers the
// seconds of the coarse clock from memory the kernel keeps, without reading
// the hardware counter.
inline int64_t currentUnixSeconds() {
  const time_t now = time(nullptr);
  return now != static_cast<time_t>(-1) ? static_cast<int64_t>(now) : systemClockSeconds();
}

// The process-wide change sequence's counter; changeSequence() reads it.
// Objects are made and changed on the pool's workers too (an estimator's
// copies of its equations), so each change takes its number atomically:
// two changes never share one.
inline constinit std::atomic<uint32_t> theChangeSequence{0};

// The sequence restarts (after waiting for the next second) once it reaches
// this value, 15 below its maximum, so that a stamp never repeats.
inline constexpr uint32_t kChangeSequenceRestart = 4294967280u;

struct ChangeStamp {
  int32_t seconds = 0;
  // The change sequence at the change; 0 when the time was set from outside.
  uint32_t sequence = 0;

  // Stamps the present moment with the next value of the change sequence.
  void stampNow() {
    seconds = static_cast<int32_t>(currentUnixSeconds());
    sequence = theChangeSequence.fetch_add(1, std::memory_order_relaxed) + 1;
    if (sequence >= kChangeSequenceRestart) restartSequence();
  }
  // Waits until the clock has left this stamp's second, then stamps {now, 0}
  // and sets the change sequence back to 0.
  void restartSequence();

  // Marks a change whose stamp is taken when it is next read (isOwed):
  // a sequence that stampNow never gives.
  void owe() { sequence = kOwedSequence; }
  bool isOwed() const { return sequence == kOwedSequence; }
  static constexpr uint32_t kOwedSequence = 0xFFFFFFFFu;

  bool isOlderThan(const ChangeStamp& other) const { return *this < other; }
  // Ordered by seconds, then by sequence.
  friend auto operator<=>(const ChangeStamp&, const ChangeStamp&) = default;
};

// The process-wide change sequence.
inline uint32_t changeSequence() { return theChangeSequence.load(std::memory_order_relaxed); }
// Sets it; the restart rule and its tests use this.
inline void setChangeSequence(uint32_t value) { theChangeSequence.store(value, std::memory_order_relaxed); }

}  // namespace tamrix
