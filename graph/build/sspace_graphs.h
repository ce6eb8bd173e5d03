#pragma once
// The graphs of a state-space object: one member graph per signal or state
// with its +/- 2 S.E. bounds (SIGNALGRAPHS, STATEGRAPHS: one-step
// predicted, filtered or smoothed values), and the standardised one-step
// prediction errors with lines at +/- 2 (RESIDS).

namespace tamrix {

// Installs the view entry the state-space object asks for them.
void registerStateSpaceGraphs();

}  // namespace tamrix
