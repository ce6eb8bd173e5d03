#pragma once
// What MAKEGROUP asks of a model's results: which series of which
// variables (actuals, the active and alternate solutions, their
// deviations, the stochastic statistics) and how they are laid out.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tamrix {

class sample;
class viewObject;

struct ModelOutputSpec {
  int32_t includeActuals = 0;
  int32_t includeActive = 1;
  int32_t includeAlternate = 0;
  int32_t includeDeviations = 0;
  int32_t includePercentDeviations = 0;
  int32_t allVariables = 1;
  int32_t listedVariables = 0;
  int32_t groupBySeriesType = 0;
  int32_t groupByVariable = 1;
  int32_t oneGraphEach = 0;
  // 0 all, 1 endogenous, 2 tracked endogenous, 3 exogenous, 4 add factors,
  // 5 exogenous and add factors, 6 overridden exogenous and add factors.
  int32_t variableClass = 0;
  // 0 deterministic, 1 mean, 2 mean and standard deviation, 3 mean and
  // bounds, 4 all stochastic, 5 all deterministic and stochastic.
  int32_t solutionKind = 0;
  int32_t activeIndex = 0;
  int32_t alternateIndex = 0;
  int32_t layout = 0;
  int32_t kindCount = 0;
  int32_t collectedCount = 0;
  // 0 on annual, quarterly and monthly pages, where members get display
  // names.
  int32_t datedDisplay = 1;
  // 0 group, 1 graph, 2 series selection.
  int32_t mode = 0;
  // 0 level, 1 difference, 2 one-year difference, 3 percent change,
  // 4 percent change at an annual rate, 5 one-year percent change.
  int32_t transformation = 0;
  std::string variableList;
  std::string sampleText;
  std::string outputName;
};

// A model variable as the output procedures see it: kind 0 endogenous,
// 1 exogenous, 2 add factor; marks bit 0 overridden in the active
// scenario, bit 1 in the alternate.
struct OutputVariable {
  std::string name;
  int32_t kind = 1;
  int32_t marks = 0;
};

// The line graphs MAKEGRAPH asks of the graph floor: one panel each, its
// lines as page-length columns with their legends, drawn over the sample;
// several panels join in a multiple graph under its own title.
struct ModelGraphPanel {
  std::string title;
  std::vector<std::vector<double>> lines;
  std::vector<std::string> legends;
  // Upper and lower columns of the stochastic bands around the lines: one
  // band is drawn as a filled area behind them, several as lines.
  std::vector<std::pair<std::vector<double>, std::vector<double>>> bands;
  // The line each band goes with.
  std::vector<int32_t> bandLines;
  std::string bandLegend;
};

struct ModelGraphRequest {
  sample* graphSample = nullptr;
  std::vector<ModelGraphPanel> panels;
  std::string multipleTitle;
};

using ModelGraphBuilder = viewObject* (*)(const ModelGraphRequest& request);
// Installs the builder and answers the one it replaces.
ModelGraphBuilder installModelGraphBuilder(ModelGraphBuilder builder);
ModelGraphBuilder modelGraphBuilder();

}  // namespace tamrix
