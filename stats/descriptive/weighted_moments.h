#pragma once
// Weighted moments for estimation output ("Mean dependent var", "S.D.
// dependent var") and the equality tests: the moments of a DescStats record
// from values at listed positions, optionally weighted.

#include <cstdint>

namespace tamrix {

class DblVector;
class IntVector;
struct DescStats;

// Sets stdDevN1, varianceN, sumSqDev, mean, sumSquares, sum and count to NA,
// then fills count (the listed positions, or the sum of the weights with NA
// skipped), sum, mean, sumSqDev, varianceN and stdDevN1. Positions lists
// (null: every element in order) select the values, the weights and the
// factor alike by listed item; with a factor each weight is multiplied by
// the factor element raised to the power. Weighted moments are NA when the
// weight sum is not positive. NA values (and NA weights) are skipped.
void weightedDescStats(DescStats& out, const DblVector& values, const IntVector* positions,
                       const DblVector* weights, const IntVector* weightPositions, const DblVector* factor,
                       const IntVector* factorPositions, double power);

}  // namespace tamrix
