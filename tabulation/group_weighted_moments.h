#pragma once
// Weighted counts, medians and per-group weighted moments for the equality
// tests, and absolute deviations from a centre. Values and weights are engine
// views; position lists select items (null: every element in order); groups
// come from a per-observation cell index (ObsIndexMap).

#include <cstdint>

namespace tamrix {

class DblVector;
class IntVector;
class ObsIndexMap;
struct DescStats;

// Sets count (the sum of the listed weights with NA skipped, or the number
// of listed positions) and median. With countOnly the median is NA.
// Otherwise the median is the weighted median of the listed values; items
// whose value or weight is NA are left out of it. A listed position outside
// its vector is error 33 and leaves the record unchanged.
void weightedCountMedian(DescStats& out, const DblVector& values, const IntVector* positions,
                         const DblVector* weights, const IntVector* weightPositions, bool countOnly);

// The per-group operations below read values[obs] (and weights[obs]) for
// every observation obs of the map whose cell is not -1 and whose value and
// weight are not NA; no weights means weight 1. Outputs get one element per
// cell of the map. Values or weights shorter than the map are error 16 and
// nothing is written. Each returns false on an error (or one pending).

// sums[g] = sum of w*x over the group, NA for a group with no observation;
// weightSums[g] (when given) = sum of w.
bool groupWeightedSums(DblVector& sums, const DblVector& values, const ObsIndexMap& groups,
                       const DblVector* weights, DblVector* weightSums);

// means[g] = sum w*x / sum w, NA when sum w <= 0; weightSums as above.
bool groupWeightedMeans(DblVector& means, const DblVector& values, const ObsIndexMap& groups,
                        const DblVector* weights, DblVector* weightSums);

// Group means refined by a second pass over the residuals, and the sum of
// squared deviations SSD_g = sum w*e^2 - (sum w*e)^2 / W_g. Without
// weightSums the output is the variance SSD_g / (W_g - 1) (NA unless W_g >
// 1); with it the output is SSD_g and the weight sums are copied out. A
// group with W_g <= 0 is NA. means (when given) receives the refined means.
bool groupWeightedVariances(DblVector& variances, const DblVector& values, const ObsIndexMap& groups,
                            const DblVector* weights, DblVector* weightSums, DblVector* means);

// A new vector of |x - centre| for the listed positions (or every element);
// NA values stay NA. A listed position outside the vector is error 33 and
// gives the empty vector.
DblVector absoluteDeviations(const DblVector& values, double centre, const IntVector* positions);

}  // namespace tamrix
