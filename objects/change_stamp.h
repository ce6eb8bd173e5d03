#pragma once
// Change stamps: when an object last changed, as whole seconds and the value
// of a process-wide change sequence, so that two changes within one second
// still keep their order. Dependants compare stamps to know whether they are
// out of date.

#include <compare>
#include <cstdint>

namespace tamrix {

// The system time as whole seconds since 1970-01-01 UTC.
int64_t currentUnixSeconds();

// The sequence restarts (after waiting for the next second) once it reaches
// this value, 15 below its maximum, so that a stamp never repeats.
inline constexpr uint32_t kChangeSequenceRestart = 4294967280u;

struct ChangeStamp {
  int32_t seconds = 0;
  // The change sequence at the change; 0 when the time was set from outside.
  uint32_t sequence = 0;

  // Stamps the present moment with the next value of the change sequence.
  void stampNow();
  // Waits until the clock has left this stamp's second, then stamps {now, 0}
  // and sets the change sequence back to 0.
  void restartSequence();

  bool isOlderThan(const ChangeStamp& other) const { return *this < other; }
  // Ordered by seconds, then by sequence.
  friend auto operator<=>(const ChangeStamp&, const ChangeStamp&) = default;
};

// The process-wide change sequence. Objects change on the GUI thread only,
// so it is a plain counter.
uint32_t changeSequence();
// Sets it; the restart rule and its tests use this.
void setChangeSequence(uint32_t value);

}  // namespace tamrix
