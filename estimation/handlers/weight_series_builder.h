#pragma once
// The observation weights of an estimation, built when it starts from the
// weight options: the sample loses the observations where the weight,
// factor or frequency-weight texts have no value (or, but for the default
// type, are not positive); the given values become weights by the
// weighting code and are scaled; a factor multiplies them; frequency
// weights are folded in when the method asks. The weights are kept as
// vectors over the page's observations, so no series is made in the page.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class sample;

class WeightSeriesBuilder {
 public:
  // What `flags()` holds.
  static constexpr int32_t kWeightsPresent = 1;
  static constexpr int32_t kFrequencyFolded = 2;
  static constexpr int32_t kFactorApplied = 4;
  // The method flag that asks for the frequency weights folded into the
  // weights.
  static constexpr int32_t kCombineFrequency = 1;

  // Narrows the sample in place and builds the weights; false with the
  // error pending (29 when no observation is left, 706 for a fractional
  // frequency weight under narrowFrequency, 998 naming the observation for
  // weights the estimator cannot hold: frequency weights summing past 2^53,
  // beyond which a count is no longer exact, or weights that are infinite
  // or sum past the largest double). The scale is the value of the user's
  // scale text, NA without one.
  [[nodiscard]] bool build(sample& s, const std::string& frequencyText, const std::string& weightText,
                           double givenScale, int32_t code, int32_t methodFlags,
                           const std::string& factorText, bool narrowFrequency);

  // Whether the weighted squares of each column (indexed by page
  // observation) sum within the largest double over the sample, so that the
  // weighted moments, which they bound, can be formed; false with error 998
  // naming the column's label and the observation where the sum overflows.
  [[nodiscard]] bool checkWeightedSquares(const sample& s, std::span<const double* const> columns,
                                          const std::vector<std::string>& labels) const;

  // The square roots of the weights over the sample (NA elsewhere and
  // without weights); for the default code, the given inverse standard
  // deviations times the scale.
  void squareRootWeights(std::vector<double>& out, const sample& s) const;

  [[nodiscard]] int32_t flags() const { return flags_; }
  // The observation count: the sample's, or the sum of the frequency weights.
  [[nodiscard]] double observations() const { return observations_; }
  // The scale applied to the scaled codes; NA for the others.
  [[nodiscard]] double scale() const { return scale_; }
  // By page observation: the variance weights (1 where the code gives none
  // but a factor applies), the frequency weights, and the weights with the
  // frequency weights folded in (the variance weights when not folded).
  [[nodiscard]] const std::vector<double>& varianceWeights() const { return variance_; }
  [[nodiscard]] const std::vector<double>& frequencyWeights() const { return frequency_; }
  [[nodiscard]] const std::vector<double>& combinedWeights() const { return combined_; }

 private:
  bool makeWeightSeries(sample& s);
  bool applyFrequencyWeights(sample& s, bool narrow);
  void transformAndScale(const sample& s);
  void multiplyByFactor(const sample& s);
  void combineFrequencyWeights(const sample& s, int32_t methodFlags);
  bool checkHoldable(const sample& s) const;

  std::string frequencyText_;
  std::string weightText_;
  std::string factorText_;
  double givenScale_ = 0.0;
  int32_t code_ = 0;
  int32_t flags_ = 0;
  double observations_ = 0.0;
  double scale_ = 0.0;
  std::vector<double> given_;
  std::vector<double> factor_;
  std::vector<double> variance_;
  std::vector<double> frequency_;
  std::vector<double> combined_;
};

}  // namespace tamrix
