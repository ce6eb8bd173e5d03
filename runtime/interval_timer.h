#pragma once
// The interval timer behind the commands TIC, TOC, TIC1 and TOC1 and the
// expression function that reads the elapsed time. One start time serves
// every thread: a TIC anywhere restarts the measurement for every later TOC.
// Clock time is taken from a steady clock; process time is the processor time
// the program spent in user mode.

namespace tamrix {

// TIC: the clock starts now.
void startClock();
// TIC1: the process time and the clock start now.
void startProcessClock();
// TOC: the seconds since the last TIC or TIC1, shown in the status line and
// written to the running program's log. Before any start: "No Start Time"
// and 0. The start stays, so successive TOCs measure from the same point.
double reportElapsedTime();
// TOC1: the process seconds since the last TIC1 (with the clock seconds
// beside them in the text). Without a TIC1: "No Start Time" and 0.
double reportProcessTime();
// The seconds since the last TIC or TIC1, as TOC measures them, without
// showing or logging anything; 0 before any start.
double elapsedClockSeconds();
// Back to the state before any TIC or TIC1, for tests that read it.
void resetIntervalTimerForTest();

}  // namespace tamrix
