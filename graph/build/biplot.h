#pragma once
// The component plots of principal components and factor analyses: the
// loadings of the variables as lines from the origin, the scores of the
// observations as points, or both, one pane per pair of components and a
// multiple graph of panes for more pairs. Each pane fits its ranges so that
// a data unit has the same length on both axes.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graph/model/graph.h"

namespace tamrix {

struct ComponentPlotRequest;
struct ComponentPlotSource;

class Biplot : public Graph {
 public:
  static constexpr uint32_t kPaneType = 0x20001;
  static constexpr uint32_t kContainerType = 0x20020001;
  static constexpr uint32_t kPairsLayout = 16;
  static constexpr uint32_t kTriangleLayout = 528;

  // The panes of the listed column positions paired by the mode (6 first
  // against all, 7 consecutive pairs, 9 all pairs): one pane, or a
  // container of panes.
  Biplot(GraphObject* parent, std::shared_ptr<const ComponentPlotSource> source, std::span<const int32_t> list,
         int32_t mode, const std::vector<std::string>& axisLabels, const std::string& prefix);
  // One pane of the pair with the loadings at scale x over the ranges.
  Biplot(GraphObject* parent, std::shared_ptr<const ComponentPlotSource> source, std::array<int32_t, 2> pair,
         double x, std::array<double, 4> ranges, const std::vector<std::string>& axisLabels,
         const std::string& prefix);

  [[nodiscard]] const ComponentPlotSource* plotSource() const { return source_.get(); }
  // The pair of pane i: consecutive entries (mode 7), the i-th pair of the
  // lower triangle (9), else the first entry against entry i + 1.
  static std::array<int32_t, 2> pairAt(int32_t i, int32_t mode, std::span<const int32_t> list);
  // One loadings scale and one range [lo, hi] for every pane of the list.
  void commonScaleAndRange(std::span<const int32_t> list, double& scale, double& lo, double& hi) const;
  void drawPane(std::array<int32_t, 2> pair, double x, std::array<double, 4> ranges,
                const std::vector<std::string>& axisLabels, const std::string& prefix);
  void fitRanges(std::array<double, 4>& ranges);

 private:
  std::shared_ptr<const ComponentPlotSource> source_;
};

// Widens one of the ranges about its centre so that a data unit is as long
// on the horizontal axis as on the vertical one, by the frame's shape.
void equaliseAspect(const Graph& g, std::array<double, 4>& ranges);
// Pads a range by 0.8% of its width when the axis has no inset (keeping 0,
// 1 and 100 where the data reach them), opens a degenerate range and rounds
// both ends to the tick step; the step.
double padAxisRange(Graph& g, double& low, double& high, int32_t axis);
// Rounds the ends out to a step of 1, 2, 4 or 5 times a power of ten that
// gives at most 12 ticks an inch of the axis; the step.
double niceAxisRange(Graph& g, double& low, double& high, int32_t axis);

// The component plot of a request (installed for the lower floors).
viewObject* buildComponentPlotGraph(const ComponentPlotRequest& request);

}  // namespace tamrix
