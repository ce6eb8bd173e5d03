#pragma once
// The preliminary sorting of a covariance analysis, which the rank
// statistics need: every analysis variable is sorted over the sample's
// observations where it has a value, and the tie correction of its runs of
// equal values is kept in the engine.

namespace tamrix {

class CovarEngine;

// Sizes the engine's tie corrections (one zero per variable) and stores in
// element i the sum of t^3 - t over the runs of equal values of variable i,
// t the run's length or, with the engine's weights, the sum of its rows'
// weights each rounded down. A variable without observations keeps 0.
void sortCovarianceVariables(CovarEngine& engine);

}  // namespace tamrix
