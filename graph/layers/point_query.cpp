#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/series/fstring_array.h"
#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"

namespace tamrix {

namespace {

// The search of one query: the best point so far and the points that tie
// with it, under the common rules of every routine.
struct PointSearch {
  PointSearch(double& r, int32_t& t, bool earlier) : radius(r), ties(t), foundBefore(earlier) {
    tolerance = static_cast<int32_t>(std::ceil(radius));
  }

  // Weighs a candidate; true when its distance is 0 and the walk of the
  // current element may stop.
  bool consider(int32_t px, int32_t py, int32_t x, int32_t y, int32_t obs, int32_t first, int32_t second) {
    if (px == kNoCoordinate || py == kNoCoordinate) return false;
    if (std::abs(px - x) > tolerance || std::abs(py - y) > tolerance) return false;
    const double d = std::hypot(static_cast<double>(px - x), static_cast<double>(py - y));
    if (d < radius) {
      radius = d;
      tolerance = static_cast<int32_t>(std::ceil(d));
      ties = 0;
      found = true;
      best = obs;
      bestFirst = first;
      bestSecond = second;
      bestPoint[0] = px;
      bestPoint[1] = py;
      return d == 0;
    }
    if (d == radius && (found || foundBefore)) ++ties;
    return false;
  }

  double& radius;
  int32_t& ties;
  bool foundBefore;
  bool found = false;
  int32_t tolerance = 0;
  int32_t best = -1;
  int32_t bestFirst = -1;
  int32_t bestSecond = -1;
  int32_t bestPoint[2] = {0, 0};
};

bool isXYKind(uint32_t type) { return (type & 0x0F) == 1; }

}  // namespace

int32_t GraphLayer::pointQuery(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                               double& radius, int32_t& ties) {
  const GrTypePair t = typeWordsOfLayer();
  const bool hidden = (t.subKind & 0x10000000) != 0;
  if (isPlainLayer() && !hidden && obsCount > 0 && isXYKind(t.type)) {
    if (t.type == grtype::kXYPair) return queryXYPairs(x, y, tip, point, observation, radius, ties);
    if (t.type != grtype::kXYBar && t.type != grtype::kXYArea)
      return queryXY(x, y, tip, point, observation, radius, ties);
  }
  return ties > 0 ? ~ties : observation;
}

int32_t GraphLayer::queryXY(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                            double& radius, int32_t& ties) {
  const int32_t xe = xElementIndex();
  if (xe < 0) return -1;
  PointSearch search(radius, ties, !tip.isEmpty());
  for (int32_t j = 0; j < drawnCount; ++j) {
    if (j == xe || element(j) == nullptr) continue;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      if (search.consider(pixelAt(xe, obs), pixelAt(j, obs), x, y, obs, xe, j)) break;
    }
  }
  if (ties > 0 && radius > 0) return ~ties;
  if (!search.found) return search.foundBefore ? observation : -1;
  point[0] = search.bestPoint[0];
  point[1] = search.bestPoint[1];
  observation = search.best;
  tip = pointTipText(search.best, search.bestFirst, search.bestSecond);
  return search.best;
}

int32_t GraphLayer::queryXYPairs(int32_t x, int32_t y, vstring& tip, int32_t point[2], int32_t& observation,
                                 double& radius, int32_t& ties) {
  const int32_t xe = xElementIndex();
  if (xe != 0 && xe != 1) return -1;
  PointSearch search(radius, ties, !tip.isEmpty());
  for (int32_t i = 0; xe + 2 * i < drawnCount && (1 - xe) + 2 * i < drawnCount; ++i) {
    const int32_t ex = xe + 2 * i;
    const int32_t ey = (1 - xe) + 2 * i;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      if (search.consider(pixelAt(ex, obs), pixelAt(ey, obs), x, y, obs, ex, ey)) break;
    }
    if (graph() != nullptr && graph()->pumpDuringDraw()) break;
  }
  if (ties > 0 && radius > 0) return ~ties;
  if (!search.found) return search.foundBefore ? observation : -1;
  point[0] = search.bestPoint[0];
  point[1] = search.bestPoint[1];
  observation = search.best;
  tip = pointTipText(search.best, search.bestFirst, search.bestSecond);
  return search.best;
}

vstring& GraphLayer::pointTipText(int32_t obs, int32_t first, int32_t second) {
  vstring& out = nextTempString();
  out.clear();
  const Graph* g = graph();
  if (g != nullptr && g->obsLabels != nullptr && obs >= 0 && obs < g->obsLabels->cellCount()) {
    out = g->obsLabels->getString(obs);
  } else if (sample() != nullptr) {
    out = sample()->obsLabel(obs);
  }
  if (first < 0 && second < 0) return out;
  std::string text(out.view().substr(0, 20));
  auto valueText = [&](int32_t e) {
    GrSeries* series = element(e);
    const double v = series != nullptr ? series->valueAt(obs) : NA;
    if (series == nullptr || isNA(v)) return std::string("NA");
    // Values are held to a 1/61439 part of their range: shown to the
    // decimals that part reaches, so that the quantisation shows no noise.
    const double range = series->maximum() - series->minimum();
    if (!(range > 0)) return std::string(formatWithDisplayFormat(v, "g.7").view());
    const int32_t decimals = std::max(0, -static_cast<int32_t>(std::floor(std::log10(range / 10000))));
    std::string text(formatFixed(v, decimals).view());
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? std::string("0") : text;
  };
  text += "  (";
  if (first >= 0) text += valueText(first);
  if (first >= 0 && second >= 0) text += ", ";
  if (second >= 0) text += valueText(second);
  text += ")";
  out = text.c_str();
  return out;
}

}  // namespace tamrix
