#pragma once
// The switch of the run's fast paths: TAMRIX_FAST_PATH=off (or 0) in the
// environment when the program starts sends every path that has a slower
// twin (the evaluator's steps for numbers, the one-pass fetch of many
// stored series) the twin's way, so that a run can be compared with its
// twin's run.

namespace tamrix {

// False when the environment turned the fast paths off; read once.
bool fastPathsOn();

}  // namespace tamrix
