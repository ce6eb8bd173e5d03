#pragma once
// The switch of the run's fast paths: TAMRIX_FAST_PATH=off (or 0) in the
// environment when the program starts sends every path that has a slower
// twin (the evaluator's steps for numbers, the one-pass fetch of many
// stored series) the twin's way, so that a run can be compared with its
// twin's run.

namespace tamrix {

// False when the environment turned the fast paths off; read once.
bool fastPathsOn();

// Whether a fast path has taken anything from its twin's way in this
// process: a run in which none took anything ran as it runs with the paths
// off. The program suite's runner compares only the other runs with their
// runs without the paths.
bool fastPathTaken();
// Called by each place that takes something from its twin's way once the
// paths are on.
void noteFastPathTaken();

}  // namespace tamrix
