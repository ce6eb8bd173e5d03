#pragma once
// The theoretical distributions by their code, built from up to three
// parameter values, NA marking one to estimate: 0 normal, 1 exponential,
// 2 logistic, 3 uniform, 4 extreme value (maximum), 5 extreme value
// (minimum), 6 chi-square, 7 Pareto, 8 Weibull, 9 gamma, 10 Student's t.
// Chi-square takes the first value; Weibull and gamma the second and third,
// with a location of 0; Student's t all three; the others the first two.

#include <cstdint>
#include <memory>

namespace tamrix {

class basic_dist;
struct DistEstimationSetting;

inline constexpr int32_t kTheoreticalDistributionCount = 11;

// Null with error 500 for a code outside 0 to 10.
std::unique_ptr<basic_dist> makeTheoreticalDistribution(int32_t code, double p1, double p2, double p3);
// The option words a fit reads from a layer's estimation setting: "C=" and
// "M=" where set, then "B", "S" and "SHOWOPTS".
void writeFitOptions(basic_dist& distribution, const DistEstimationSetting& setting);

}  // namespace tamrix
