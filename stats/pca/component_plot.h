#pragma once
// The options of component plots (loadings, scores and biplots) and the
// plot data that the plots are drawn from: the loadings lines from the
// origin, the score ranges and the scale that fits the loadings into them,
// and the outlier test that picks the observations to label.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class viewObject;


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
  // The number texts, each evaluated once (evaluateNumberQuietly): the check,
  // the plot and its description see one value.
  TextNumber userWeightText{evaluateNumberQuietly, "0.5"};
  bool adjustSampleSize = true;
  int32_t labelMode = 0;  // 0 outliers, 1 all, 2 none
  TextNumber outlierProbText{evaluateNumberQuietly, "0.1"};
  int32_t axisScaleMode = 0;  // 0 automatic times a multiplier, 1 user scale
  TextNumber axisScaleText{evaluateNumberQuietly, "1.0"};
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

// The loadings of p variables over m columns (column by column, as
// EigenAnalysis::loadings gives them) with each column's smallest and
// largest loading; an empty record stands for no loadings.
struct LoadingsPlotData {
  LoadingsPlotData() = default;
  LoadingsPlotData(std::vector<double> loadings, int32_t variables, std::vector<std::string> names, double scale,
                   bool autoscale, bool lineMode);

  [[nodiscard]] bool empty() const { return columns == 0 || variables == 0; }
  [[nodiscard]] double at(int32_t variable, int32_t column) const {
    return loadings[static_cast<size_t>(column) * variables + variable];
  }
  // p x 2 row after row: every variable's loadings on the pair's columns.
  [[nodiscard]] std::vector<double> pairLoadings(std::array<int32_t, 2> pair) const;
  // In line mode 3p x 2 segments from the origin (x times the loadings);
  // otherwise p x 2 with the unscaled loadings. Row after row.
  [[nodiscard]] std::vector<double> lineSegments(std::array<int32_t, 2> pair, double x) const;
  // 6 x 2: for c = 0, 1 a zero row, x times the elements (pair[c],
  // pair[0]) and (pair[c], pair[1]), an NA row.
  [[nodiscard]] std::vector<double> axisSegments(std::array<int32_t, 2> pair, double x) const;
  // Labels for `rows` rows: from row `first` (first + 1 in line mode) every
  // 3rd row (every row otherwise) takes the name of variable list[i], or
  // "C" and its number without names; the other rows stay empty.
  [[nodiscard]] std::vector<std::string> writeLabels(int32_t rows, int32_t first, std::span<const int32_t> list) const;
  [[nodiscard]] std::vector<std::string> writeAllLabels(int32_t rows) const;

  std::vector<double> loadings;
  int32_t variables = 0;
  int32_t columns = 0;
  std::vector<double> columnMin, columnMax;
  std::vector<std::string> names;
  double scale = 1;
  bool autoscale = true;
  bool lineMode = true;
};

// The scores of the observations: m columns over the rows of the source
// (the page's observations when the scores are series of a page), the
// observations plotted (every row without a list), how they are labelled,
// the outlier weights of the columns and the ranges over the observations.
struct ScoresPlotData {
  ScoresPlotData() = default;
  ScoresPlotData(std::vector<std::vector<double>> columns, bool pageSeries, std::vector<int32_t> observations,
                 int32_t labelMode, double outlierProbability, std::vector<double> weights);

  [[nodiscard]] int32_t columnCount() const { return static_cast<int32_t>(columns.size()); }
  [[nodiscard]] std::vector<int32_t> plotted() const;
  // One flag per plotted observation: outliers (mode 0), all (1), none (2).
  [[nodiscard]] std::vector<bool> labelMask(std::array<int32_t, 2> pair) const;
  [[nodiscard]] std::vector<bool> outlierMask(std::array<int32_t, 2> pair) const;
  void splitObservations(std::array<int32_t, 2> pair, std::vector<int32_t>& labelled,
                         std::vector<int32_t>& unlabelled) const;
  // rows x 2, row after row: the pair's columns at the given rows.
  [[nodiscard]] std::vector<double> copyPairColumns(std::array<int32_t, 2> pair, std::span<const int32_t> rows) const;

  std::vector<std::vector<double>> columns;
  bool pageSeries = false;
  std::vector<int32_t> observations;
  int32_t labelMode = 0;
  std::vector<double> weights;
  double outlierProbability = 0.1;
  std::vector<double> columnMin, columnMax;
};

// What a component plot draws: scores, loadings and, for factor plots, the
// rotated axes; whether every pane is centred on the origin.
struct ComponentPlotSource {
  [[nodiscard]] int32_t columnCount() const;
  // xmin, xmax, ymin, ymax of the pair's score columns; NA without scores.
  [[nodiscard]] std::array<double, 4> scoreRanges(std::array<int32_t, 2> pair) const;
  [[nodiscard]] double loadingScale(const std::array<double, 4>& ranges, std::array<int32_t, 2> pair) const;
  [[nodiscard]] double autoLoadingScale(const std::array<double, 4>& ranges, std::array<int32_t, 2> pair) const;
  void extendRangesByLoadings(std::array<double, 4>& ranges, std::array<int32_t, 2> pair, double x) const;

  ScoresPlotData scores;
  LoadingsPlotData loadings;
  std::unique_ptr<LoadingsPlotData> axes;
  bool centre = true;
};

// A component plot to draw: the columns at the positions, paired by the
// multiple-graph mode (6 first against all, 7 consecutive pairs, 9 all
// pairs), the axis label of each position (empty: prefix or "Component "
// and the number), and the title over the plot.
struct ComponentPlotRequest {
  std::shared_ptr<const ComponentPlotSource> source;
  std::vector<int32_t> positions;
  int32_t mode = 6;
  std::vector<std::string> axisLabels;
  std::string prefix;
  std::string title;
};
using ComponentPlotBuilder = viewObject* (*)(const ComponentPlotRequest& request);
ComponentPlotBuilder installComponentPlotBuilder(ComponentPlotBuilder builder);
// The plot through the installed builder: error 400 until the graph
// subsystem has installed it; null with the error set.
viewObject* buildComponentPlot(const ComponentPlotRequest& request);
// The title of a plot by the scaling mode: which = 0 biplot, 1 scores
// only, 2 loadings only.
std::string componentPlotTitle(const ComponentPlotOptions& options, int32_t which);
// The outlier weights c^alpha lambda^(alpha - 1) of the listed eigenvalues:
// the reciprocal scale of the squared scores.
std::vector<double> scoreOutlierWeights(std::span<const double> eigenvalues, double alpha, double c);

}  // namespace tamrix
