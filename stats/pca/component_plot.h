#pragma once
// The options of component plots (loadings, scores and biplots) and the
// plot data that the plots are drawn from: the loadings lines from the
// origin, the score ranges and the scale that fits the loadings into them,
// and the outlier test that picks the observations to label.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class vstring;

class ComponentPlotOptions {
 public:
  ComponentPlotOptions() = default;
  void readOptions(const std::string& componentText, std::span<const vstring> options);
  // False, with error 713 in command mode or the status-line sentence.
  [[nodiscard]] bool validate(bool commandMode) const;

  // 0, 1 or 0.5 for the scaling modes 0 to 2; the user's weight for mode 3.
  [[nodiscard]] double loadingWeight() const;
  [[nodiscard]] double axisScale() const;
  // NA unless outliers are labelled.
  [[nodiscard]] double outlierProbability() const;
  [[nodiscard]] int32_t multipleGraphMode() const;

  std::string componentList = "1 2";
  bool centre = true;
  int32_t multipleMode = 0;  // 0 first against all, 1 consecutive pairs, 2 all pairs
  int32_t scalingMode = 0;   // 0 normload, 1 normscore, 2 symmetric, 3 user loading weight
  std::string userWeightText = "0.5";
  bool adjustSampleSize = true;
  int32_t labelMode = 0;  // 0 outliers, 1 all, 2 none
  std::string outlierProbText = "0.1";
  int32_t axisScaleMode = 0;  // 0 automatic times a multiplier, 1 user scale
  std::string axisScaleText = "1.0";
  std::array<std::string, 3> multipleKeywords{"first", "pair", "lt"};
  std::array<std::string, 3> scalingKeywords{"normload", "normscore", "symmetric"};
  std::array<std::string, 3> labelKeywords{"outlier", "all", "none"};
};

// The scale at which the longest loadings line reaches 1.05 times the
// distance from the origin to the corner of the scores box; 1 when a range
// bound is NA. loadings: p x 2 (the pair's columns), row after row.
double autoLoadingScale(double xmin, double xmax, double ymin, double ymax, std::span<const double> pairLoadings);
// Widens the ranges to hold x times the loadings of the pair and the origin.
void extendRangesByLoadings(double& xmin, double& xmax, double& ymin, double& ymax,
                            std::span<const double> pairLoadings, double x);
// 3p x 2, row after row: a zero row, x times the loadings of variable i,
// an NA row, for every variable.
std::vector<double> loadingLineSegments(std::span<const double> pairLoadings, double x);
// Observations whose weighted squared score distance over the pair exceeds
// the chi-square(2) quantile at 1 - probability.
std::vector<bool> outlierMask(std::span<const double> first, std::span<const double> second, double weightFirst,
                              double weightSecond, double probability);

}  // namespace tamrix
