#pragma once
// Observation weights of weighted estimation. WeightSpec holds the options
// as the user sets them (type, scaling, the weight, frequency-weight and
// scale texts); the weight transform turns the given series into weights by
// the weighting code when an estimation starts.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class Equation;

inline constexpr int32_t kWeightTextLength = 1023;

// Flags of WeightSpec::disabledParts.
inline constexpr int32_t kWeightNoVarianceWeights = 0x1;
inline constexpr int32_t kWeightNoFrequencyWeights = 0x2;
inline constexpr int32_t kWeightNoScaling = 0x4;
inline constexpr int32_t kWeightShowHide = 0x2000;

// Weight types.
inline constexpr int32_t kWeightNone = 0;
inline constexpr int32_t kWeightInverseStdDev = 1;
inline constexpr int32_t kWeightInverseVariance = 2;
inline constexpr int32_t kWeightStdDev = 3;
inline constexpr int32_t kWeightVariance = 4;

// Scalings.
inline constexpr int32_t kWeightScaleAverage = 0;
inline constexpr int32_t kWeightScaleNone = 1;
inline constexpr int32_t kWeightScaleDefault = 2;

const char* weightTypeLongName(int32_t type);
const char* weightTypeShortName(int32_t type);
const char* weightTypeKeyword(int32_t type);
const char* weightScalingName(int32_t scaling);
const char* weightScalingKeyword(int32_t scaling);

class WeightSpec {
 public:
  int32_t type = kWeightNone;
  int32_t scaling = kWeightScaleDefault;
  std::string weightText;
  std::string frequencyText;
  // An expression ("2", "@obs(x)/4", a scalar's name), evaluated once: one
  // that does not evaluate, or to no finite number, has no value.
  TextNumber scaleText;
  int32_t disabledParts = 0;
  // Set once the specification reads an equation's options.
  bool boundToEquation = false;

  WeightSpec() : scaleText(scaleReading) { reset(); }

  void reset();
  // The weighting code estimators and stored equations carry (0 to 9).
  [[nodiscard]] int32_t methodCode() const;
  // The scalings the type offers: all three for None and inverse standard
  // deviation, else average and none.
  [[nodiscard]] int32_t scalingCount() const;
  void setDisabledParts(int32_t flags);

  // Stores the flags, binds the specification to the equation, resets it
  // and reads the equation's weighting options (defined with the equation's
  // option records). False with the error set as parseOptions sets it.
  [[nodiscard]] bool initForEquation(const Equation& equation, int32_t flags);
  // Reads the weighting options; false with the error set when the type is
  // None with a weight series (1401), a type word names no type (713) or an
  // option's name shortens a weighting option's name ("FW=" for "FWGT=",
  // 1401 naming the option).
  [[nodiscard]] bool parseOptions(std::span<const std::string> options);
  // Writes the options that reproduce the specification from slots[start]
  // on and returns the next free position; words that do not fit are dropped.
  int32_t writeOptions(std::span<std::string> slots, int32_t start) const;
  // 1 when usable; else 0 with error 1912 (report) or the status line.
  [[nodiscard]] int32_t validate(bool report) const;

  [[nodiscard]] bool hasWeightSeries() const;
  [[nodiscard]] bool hasFrequencyWeights() const;
  // The scale text as a number; NA when empty or not a number.
  [[nodiscard]] double scaleValue() const;
  // The reading of the scale text: its evaluation, NA with the error
  // cleared when it fails.
  static double scaleReading(const vstring& text);
  // " (average scaling)" and its kin, printed behind the weight type.
  [[nodiscard]] const char* appendScalingText() const;
  // The display name of the weighting type.
  [[nodiscard]] const char* typeText() const { return weightTypeLongName(type); }
};

// The weighting code's type and scaling.
[[nodiscard]] bool isScaledWeightCode(int32_t code);

// The weights of the given values v by the weighting code, for every
// element: codes 1, 3, 7 v^2; 2, 6 v; 4, 8 1/v; 5, 9 1/v^2; NA where v is NA
// or (but for code 1) not positive. Scaled codes 1-5 then multiply by s
// (code 1 by s^2), where s is the given scale when not NA, else n / S with S
// the sum over the included elements of w f (code 1: v f), f the frequency
// weight (1 without them) and n the observation count. Answers s (NA for
// the unscaled codes).
double transformWeights(int32_t code, std::span<const double> values, std::span<const double> frequency,
                        std::span<const uint8_t> included, double observations, double scale,
                        std::vector<double>& weights);

// Removes the options W= and WEIGHT= from the list.
void removeWeightOptions(std::vector<std::string>& options);

}  // namespace tamrix
