// The observation axis of a layout: inner margins in device units, the
// width of bars and of the gaps between them, and the step between
// observations that line and spike layers walk.

#include <algorithm>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "objects/sample_range.h"

namespace tamrix {

namespace {

constexpr uint16_t kBarSpacing = 0x2000;

uint32_t typeByte(uint32_t type) { return type & 0xFF; }

bool isPlainBarType(uint32_t type) { return typeByte(type) == grtype::kBar; }

}  // namespace

int32_t Graph::indentWidthPixels(bool unscaled) {
  const GrAttributes* a = attributes();
  if (a == nullptr) return 0;
  const double s = unscaled ? 1 : unitsX;
  return static_cast<int32_t>(memberScaleFactor() * 0.05 * a->marginX * 100 * unitScale() * s);
}

int32_t Graph::indentHeightPixels(bool unscaled) {
  const GrAttributes* a = attributes();
  if (a == nullptr) return 0;
  const double s = unscaled ? 1 : unitsY;
  return static_cast<int32_t>(memberScaleFactor() * 0.05 * a->marginY * 100 * unitScale() * s);
}

int32_t Graph::barsPerObservation() const {
  int32_t most = 0;
  for (int32_t i = 0; i < layerCount(); ++i) {
    const GraphLayer* l = layer(i);
    if (l == nullptr) continue;
    const uint32_t type = typeWords(i).type;
    const uint32_t family = type & 0xF0;
    int32_t n = 0;
    if ((type & 0x0F) == 0 && (family == grtype::kBar || family == grtype::kSpike)) {
      n = (type & (grtype::kMixed | grtype::kStacked)) != 0 ? 1 : l->drawnCount;
    } else if ((type & 0x0F) == 0 &&
               (family == grtype::kHiLo || family == grtype::kErrBar || family == grtype::kDot)) {
      n = 1;
    } else if ((type & grtype::kBarKind) != 0) {
      n = 1;  // box plots and the bar kind
    }
    most = std::max(most, n);
  }
  return most;
}

Graph::BarGeometry Graph::barGeometry(const GraphLayer* layer) {
  BarGeometry out;
  const GrAttributes* a = attributes();
  if (a == nullptr) return out;
  if (layer == nullptr && layerCount() > 0) layer = this->layer(0);
  const uint32_t type = layerCount() > 0 ? typeWords(0).type : 0;
  int32_t q = layer != nullptr ? layer->obsCount : obsCount();
  // Padded observations keep their places: the sample's whole range.
  if (layer != nullptr && a->padsObservations() && layer->sample() != nullptr)
    q = layer->sample()->last() - layer->sample()->first() + 1;
  const int32_t perObs = barsPerObservation();
  const int32_t P = perObs * q;
  const bool box = isBoxPlot();
  const bool plainBar = isPlainBarType(type) || box;
  // Rotated graphs (bars and box plots) lay their observations out down
  // the plot, between the bottom and top sides of the frame.
  const bool across = !isRotated();
  int32_t s = across ? indentWidthPixels(false) : indentHeightPixels(false);
  const int32_t L = across ? plotRect.right - plotRect.left : plotRect.bottom - plotRect.top;
  const bool spacing = (a->displayFlags & kBarSpacing) != 0;
  if (!spacing && q >= 2 && s == 0 && isPlainBarType(type) && L / 2 > q) {
    bool sides[4];
    frameSides(a->frameStyle, sides);
    if (across ? sides[0] && sides[1] : sides[2] && sides[3]) s -= 1;
  }
  const int32_t h = q > 1 ? q : perObs;
  const int32_t e = tickMode == 1 ? 1 : 0;
  double m = 0;
  const double minimalMargin = std::trunc(2 * unitScale() * unitsX);
  if (plainBar && (spacing || q < 2 || box)) {
    m = box ? 1
            : std::min(1.0, ((P < 3 ? 1 : 0) + (P == 1 ? 1 : 0)) * (e == 0 ? 0.25 : 0) + 0.5 + P / 100.0 +
                                (q > 1 ? (perObs - 1) * 0.2 : 0));
    const double inches = std::max(across ? frameWidthInches() : frameHeightInches(), 0.01);
    if ((q * m + P) / inches > 50) {
      m = 0;
      if (s == 0) s = static_cast<int32_t>(minimalMargin);
    }
  }
  double T = L;
  const double A = L - 2.0 * s;
  double r = P > 0 ? A * m / ((h + e) * m + P) : 0;
  if (r < 2) r = 0;
  if (plainBar && P > 0) {
    const double v = (A - r * (q + e)) / P;
    const double limit =
        (box ? 0.15 : 0.2) * (across ? plotRect.bottom - plotRect.top : plotRect.right - plotRect.left);
    if (v > limit) {
      const double x = q * (v - limit);
      if (r == 0) {
        s += static_cast<int32_t>(x / 2);
      } else {
        r += x / (h + e);
      }
    }
  }
  if (m != 0 && r < 1 && s == 0 && plainBar) s = static_cast<int32_t>(minimalMargin);
  r = std::floor(r);
  if (e == 0) {
    const auto b = static_cast<int32_t>(r / 2);
    s -= b;
    T = T + r - 2 * b;
  }
  out.slots = P;
  out.observations = q;
  out.gap = static_cast<int32_t>(r);
  out.margin = s;
  out.barWidth = P > 0 ? (T - ((h + 1) * r + 2.0 * s) + 0.000001) / P : 0;
  return out;
}

void Graph::observationStep(const GraphLayer* layer, double& step, double& offset) {
  if (layer == nullptr && layerCount() > 0) layer = this->layer(0);
  int32_t n = (layer != nullptr ? layer->obsCount : obsCount()) - 1;
  const GrAttributes* a = attributes();
  const vsample* sample = layer != nullptr ? layer->sample() : nullptr;
  if (a != nullptr && sample != nullptr) {
    // Padded observations keep their places; the two segments of a marked
    // join meet at one place.
    if (a->padsObservations()) {
      n = sample->last() - sample->first();
    } else if (a->segmentsObservations()) {
      n -= sample->gapCount();
    }
  }
  if (barsPerObservation() > 0) {
    const BarGeometry g = barGeometry(layer);
    const int32_t k = g.observations > 0 ? g.slots / g.observations : 0;
    // One observation holds k bars: the next observation's group starts
    // k bar widths and a gap further on.
    offset = k * g.barWidth / 2 + g.margin + g.gap;
    step = std::max(k, 1) * g.barWidth + g.gap;
    return;
  }
  // A rotated graph's observations run down the plot.
  const bool rotated = isRotated();
  const int32_t s = rotated ? indentHeightPixels(false) : indentWidthPixels(false);
  const double L = (rotated ? plotRect.bottom - plotRect.top : plotRect.right - plotRect.left) - 2.0 * s;
  offset = s;
  step = 0;
  if (n <= 0) {
    // One observation sits in the middle of its cell.
    if (tickMode != 1) offset += std::ceil(L / 2);
    return;
  }
  if (tickMode == 1) {
    step = (L + 0.01) / n;
    return;
  }
  const double cell = L / (n + 1);
  offset += std::ceil(cell / 2);
  step = (L - cell + 0.01) / n;
}

void Graph::layoutObservationAxis() {
  ObsAxisLayout axis;
  if (barsPerObservation() > 0) {
    const BarGeometry g = barGeometry(nullptr);
    axis.inset = g.margin;
    axis.groupGap = g.gap;
    axis.slotWidth = g.barWidth;
  }
  observationStep(nullptr, axis.distance, axis.firstOffset);
  if (barsPerObservation() == 0) {
    // Layers that draw slots on a line graph centre them on the observation.
    axis.slotWidth = std::max(axis.distance, 1.0);
    axis.inset = axis.firstOffset - axis.slotWidth / 2;
  }
  obsAxis = axis;
}

}  // namespace tamrix
