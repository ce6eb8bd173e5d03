// Axis border graphs: a box plot, histogram or kernel density of each
// series in a strip beside the axis the series is drawn against. Each strip
// is a graph of its own in the axis slot of its parent; a second strip on
// the same axis sits in the same slot of the first.

#include "graph/model/axis_borders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/model/layer_lists.h"
#include "objects/sample_range.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {

namespace {

constexpr uint32_t kBorderBits = 0x300000;
constexpr uint32_t kBoxBorders = 0x100000;
constexpr uint32_t kHistogramBorders = 0x200000;

bool takesBorders(const Graph& g) {
  const GrTypePair p = g.typeWords(0);
  if ((p.type & 0x0F) == 1) return (p.type & 0x10000000) == 0;
  const uint32_t base = p.type & 0xF0F000FFu;
  return (base == 0x10 || base == 0x20 || base == 0x30 || base == 0x40 || base == 0x50) &&
         (p.subKind & grsubkind::kVariant) == 0;
}

int32_t greyLevel(uint32_t colour) {
  return static_cast<int32_t>(((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / 3);
}

// Halfway to white.
uint32_t lightened(uint32_t colour) {
  uint32_t out = 0;
  for (int32_t shift : {0, 8, 16}) {
    const uint32_t c = (colour >> shift) & 0xFF;
    out |= ((c + 255) / 2) << shift;
  }
  return out;
}

bool isHorizontalSlot(int32_t slot) { return slot == 2 || slot == 3 || slot == 6; }

}  // namespace

int32_t borderStripHundredths(double ownerHeightInches, bool boxPlot) {
  const double g = 0.2 * ownerHeightInches + 0.4;
  const double m = 0.3 * g + (boxPlot ? 0.04 * g : 0.0);
  return static_cast<int32_t>((m + 0.001) * 100);
}

Graph* Graph::makeBorderGraph(uint32_t borderKind, const vmatrix& series, vsample* smpl, int32_t slot) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<Graph> b;
  if ((borderKind & kBorderBits) == kBoxBorders) {
    // Values along the slot's axis: a box lying down on a horizontal slot.
    const uint32_t rotated = isHorizontalSlot(slot) ? 0x800000u : 0u;
    b = std::make_unique<Graph>(0x500000, rotated, this, nullptr);
    (void)b->buildBoxPlot(0x500000, rotated, series, smpl, nullptr);
    b->applyDefaultStyles(false);
  } else {
    b = std::make_unique<Graph>(0, 0x20000, this, nullptr);
    DistribLayerList layers;
    (void)layers.addLayerOfKind((borderKind & kBorderBits) == kHistogramBorders ? 0 : 4, std::string(), true);
    auto* source = const_cast<nobject*>(dynamic_cast<const nobject*>(&series));
    (void)b->buildDistributionLayers(source, smpl, &layers, -1);
  }
  if (threadErrorPending()) {
    // A strip that cannot be drawn is left out; the graph stands without it.
    clearThreadErrorUnlessBreak();
    return nullptr;
  }
  if (b->layerCount() == 0) return nullptr;
  return b.release();
}

void Graph::addAxisBorders(uint32_t modifiers, uint32_t borderKind, const vmatrix& source, vsample* smpl,
                           int32_t firstMember) {
  (void)modifiers;
  if ((borderKind & kBorderBits) == 0 || threadErrorPending() || !takesBorders(*this)) return;
  GrAttributes* a = attributes();
  if (a == nullptr || layerCount() == 0) return;
  a->types[0].subKind |= borderKind & kBorderBits;
  if (smpl != nullptr && smpl->includedCount() < 1) return;
  rebuildScales(-1);
  if (childCount() < 8) setChildCount(8);
  const int32_t n = listMemberCount(source);
  bool any = false;
  for (int32_t k = 0; k < n && !threadErrorPending(); ++k) {
    const GrLineStyle* style = layer(0) != nullptr ? layer(0)->elementLineStyle(k) : nullptr;
    int32_t slot = style != nullptr ? style->axisCode : 6;
    if (slot < 0 || slot > 3) slot = 6;
    const int32_t one[] = {k};
    const std::unique_ptr<vmatrix> member = membersOfList(source, one);
    Graph* b = makeBorderGraph(borderKind, *member, smpl, slot);
    if (b == nullptr) continue;
    b->setStyleOwner(this);
    b->drawFlags = 2;
    b->memberIndex = firstMember + k;
    b->source = this->source;
    b->rebuildScales(-1);
    if (b->childCount() < 8) b->setChildCount(8);
    // The earlier occupant moves into the same slot of the new strip.
    GraphObject* earlier = slot < childCount() ? childAt(slot) : nullptr;
    if (earlier != nullptr) {
      setChildAt(slot, nullptr);
      b->setChildAt(slot, earlier);
      earlier->setParent(b);
    }
    if (slot >= childCount()) setChildCount(slot + 1);
    setChildAt(slot, b);
    any = true;
  }
  if (any) memberIndex = -2;
}

void Graph::layoutBorderGraph() {
  Graph* parent = parentGraph();
  Graph* owner = styleOwner();
  // A strip read from a file finds its owner above it: the first graph up
  // the chain that is not a strip.
  if (owner == nullptr || owner == this) {
    owner = parent;
    while (owner != nullptr && owner->memberIndex >= 0) owner = owner->parentGraph();
    if (owner != nullptr) setStyleOwner(owner);
  }
  GrAttributes* a = attributes();
  if (parent == nullptr || owner == nullptr || a == nullptr || owner == this) return;
  int32_t slot = -1;
  for (int32_t i = 0; i < std::min(parent->childCount(), 7); ++i)
    if (parent->childAt(i) == this) slot = i;
  if (slot < 0) return;
  const GrAttributes* pa = parent->attributes();
  const GrAttributes* oa = owner->attributes();
  if (pa == nullptr || oa == nullptr) return;

  // The strip's frame: no fill, no legend, the parent's grid and frame.
  a->plotFillColour |= kNoPlotFill;
  a->frameStyle = 16;
  a->legendFlags &= static_cast<uint8_t>(~0x01);
  a->gridPattern = pa->gridPattern;
  a->gridWidth = pa->gridWidth;
  a->gridColour = pa->gridColour;
  a->frameColour = pa->frameColour;
  a->axisPosA = 1;
  a->scaleFlags = static_cast<uint16_t>((a->scaleFlags & ~0x20u) | (pa->scaleFlags & 0x20u));
  a->marginX = 0;
  a->marginY = 0;

  // The series' colour, lightened when dark and the frame asks for it, on
  // every element of the strip (bars take theirs from the height).
  const uint32_t colour = owner->elementDisplayColour(memberIndex);
  for (int32_t i = 0; layer(0) != nullptr && i < layer(0)->elementCount; ++i) {
    GrLineStyle* s = layer(0)->elementLineStyle(i);
    if (s == nullptr) continue;
    s->lineColour = colour;
    s->fillColour = (greyLevel(colour) < 128 && (a->frameFlags & 0x10) != 0) ? lightened(colour) : colour;
    s->fillGray = 6;
  }
  if (greyLevel(a->frameColour) < 8 && greyLevel(pa->backgroundColour) > 160) a->frameColour = 0x5A5A5A;
  a->frameLineWidth = 1;
  if ((a->fixedMask & 0x2) == 0) a->frameFlags &= static_cast<uint16_t>(~0x2u);

  // The strip: 0.3 g thick (0.34 g for box plots) with g = 0.2 H + 0.4
  // inches, H the owner's frame height; t graph units away from the parent.
  const bool box = isBoxPlot();
  const double h = owner->frameHeightInches();
  const double g = 0.2 * h + 0.4;
  const int32_t strip = borderStripHundredths(h, box);
  const auto t72 = static_cast<int32_t>(72 * g);
  int32_t t = t72 * 8;
  if (box) t = parent->memberIndex >= 0 ? -8 * t72 : t72;
  a->frameHeight = static_cast<int16_t>(strip);
  a->frameWidth = static_cast<int16_t>(strip);
  const int32_t own = strip * 72;  // hundredths of an inch in graph units
  if (isHorizontalSlot(slot)) {
    a->frameWidth = static_cast<int16_t>((owner->frameWidthInches() + 0.001) * 100);
    a->marginX = pa->marginX;
    x = 0;
    y = slot == 3 ? -t - own : t + parent->height;
  } else {
    a->frameHeight = static_cast<int16_t>((owner->frameHeightInches() + 0.001) * 100);
    a->marginY = pa->marginY;
    y = 0;
    x = slot == 0 ? -t - own : t + parent->width;
  }
}

void Graph::finishBorderAxes() {
  Graph* parent = parentGraph();
  if (parent == nullptr) return;
  int32_t slot = -1;
  for (int32_t i = 0; i < std::min(parent->childCount(), 7); ++i)
    if (parent->childAt(i) == this) slot = i;
  const int32_t b = slot < 0 ? -1 : slot > 3 ? 2 : slot;
  tickMode = 2;
  // The strip's own legend, titles and other objects go; only strips
  // nested in its slots stay.
  for (int32_t i = childCount() - 1; i >= 0; --i) {
    GraphObject* c = childAt(i);
    if (c != nullptr && c->asGraph() == nullptr) (void)removeChildAt(i);
  }
  // The values run along the slot's axis, the counts or densities across
  // it: bar triples keep their heights apart, curves their first element.
  if (b >= 0) {
    const int32_t across = b == 0 || b == 1 ? 2 : 0;
    for (int32_t l = 0; l < layerCount(); ++l) {
      GraphLayer* layer = this->layer(l);
      if (layer == nullptr || dynamic_cast<BPGraphLayer*>(layer) != nullptr) continue;
      const bool bars = (layer->typeWordsOfLayer().type & grtype::kXYBar) == grtype::kXYBar;
      for (int32_t i = 0; i < layer->elementCount; ++i) {
        const bool value = bars ? i % 3 != 2 : i == 0;
        layer->setRequestedAxis(i, value ? b : across);
      }
    }
  }
  rebuildScales(-1);
  for (int32_t axis = 0; axis < 4; ++axis) {
    GrAxisRecord* r = axisRecord(axis);
    if (r == nullptr) continue;
    r->axisFlags |= kAxisLabelsHidden;
    r->scaleKind = 1;
    r->tickStyle = 3;
    if (axis == b) continue;
    if (r->elementCount != 0) {
      if (b == 1 || b == 3) {
        r->axisFlags |= kAxisInverted;
      } else {
        r->axisFlags &= static_cast<uint8_t>(~kAxisInverted);
      }
      r->rangeMode = 1;
      computeAxisRange(axis);
    }
  }
  // Along the slot's axis the strip shares the parent's scale.
  if (b >= 0) {
    GrAxisRecord* mine = axisRecord(b);
    const GrAxisRecord* theirs = parent->axisRecord(b);
    if (mine != nullptr && theirs != nullptr) {
      const int32_t elements = mine->elementCount;
      *mine = *theirs;
      mine->elementCount = elements;
      mine->axisFlags |= kAxisLabelsHidden;
      if (theirs->range) mine->ensureRange() = *theirs->range;
    }
  }
}

}  // namespace tamrix
