// A graph's legend and the axis titles it takes from its series' legend
// texts, built at each layout, and the box round what the graph draws that
// its texts and legend are placed clear of.

#include <algorithm>
#include <string>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/legend.h"

namespace tamrix {

namespace {

// Measures how far a graph's drawing reaches past its frame, and rebuilds its legend and up to two
// axis titles as children in fixed slots. Sides are numbered 0 left, 1 right, 2 bottom, 3 top, and
// the same numbers are the child slots where the axis chains hang. The titles that buildLegend
// puts in slots 5 and 6 are read back by outerBoxSide, so the box with titles depends on where
// those titles stand when it is asked for. Series styles carry the state between builds in their
// legendFlags.
constexpr int32_t kDateAxisSlot = 4;
constexpr int32_t kHorizontalTitleSlot = 5;
constexpr int32_t kVerticalTitleSlot = 6;
constexpr int32_t kLegendSlot = 7;

bool isVerticalAxis(int32_t code) { return code == 0 || code == 1; }

// Room below the frame kept for free texts placed at the bottom: 0.38 inch.
constexpr int32_t kBottomTextRoom = 72 * 38;

// What the chain of axis objects in the side's slot reaches beyond the
// frame: each object's own child in the same slot comes next.
int32_t axisChainReach(const Graph& graph, int32_t side) {
  // Positions are relative to the parent, so each link adds only what it sticks out beyond the one
  // before. On the right, an axis 500 wide at the edge of the frame adds 500, and its child at x
  // 400, 300 wide, adds 200 more: 700 in all. An empty slot gives 0.
  int32_t reach = 0;
  const GraphObject* parent = &graph;
  const GraphObject* object = side < graph.childCount() ? graph.childAt(side) : nullptr;
  while (object != nullptr) {
    switch (side) {
      case 0:
        reach -= object->x;
        break;
      case 1:
        reach += object->x + object->width - parent->width;
        break;
      case 2:
        reach += object->y + object->height - parent->height;
        break;
      default:
        reach -= object->y;
        break;
    }
    parent = object;
    object = side < object->childCount() ? object->childAt(side) : nullptr;
  }
  // The date axis sits outside the chain, in its own slot, and takes room on one side only: the
  // bottom, or the left when the graph is rotated.
  if (kDateAxisSlot < graph.childCount()) {
    if (const GraphObject* dates = graph.childAt(kDateAxisSlot)) {
      if (side == 2 && !graph.isRotated()) reach += dates->height;
      if (side == 0 && graph.isRotated()) reach += dates->width;
    }
  }
  return reach;
}

// The box side of a graph; withTitles for the legend's variant.
int32_t outerBoxSide(const Graph& graph, int32_t side, bool withTitles) {
  const bool lowSide = side == 0 || side == 3;
  const int32_t size = side == 0 || side == 1 ? graph.width : graph.height;
  if (graph.isMultiple() || graph.attributes() == nullptr) {
    // A multiple graph's box holds all that its members draw, their titles
    // and legends too, so that its own texts are placed clear of them.
    int32_t box = lowSide ? 0 : size;
    for (int32_t i = 0; i < graph.childCount(); ++i) {
      const GraphObject* child = graph.childAt(i);
      const Graph* member = child != nullptr ? child->asGraph() : nullptr;
      if (member == nullptr || member->memberIndex >= 0) continue;
      const GrRect reach = member->extent();
      // Indexed by side, so the order left, right, bottom, top must match the side numbers.
      const int32_t sides[] = {reach.left, reach.right, reach.bottom, reach.top};
      box = lowSide ? std::min(box, sides[side]) : std::max(box, sides[side]);
    }
    return box;
  }
  const int32_t reach = axisChainReach(graph, side);
  // Low sides lie at 0 and grow negative, high sides start from the frame's size: a reach of 700
  // gives -700 on the left, but width + 700 on the right.
  int32_t box = lowSide ? -reach : size + reach;
  if (!withTitles || (side != 0 && side != 2)) return box;
  const int32_t titleSlot = side == 0 ? kVerticalTitleSlot : kHorizontalTitleSlot;
  const GraphObject* title = titleSlot < graph.childCount() ? graph.childAt(titleSlot) : nullptr;
  // A title can only push the box outwards, never pull it in. When one is there the function
  // returns here, so the room for free bottom texts counts only without a title.
  if (title != nullptr && title->kind() == grobkind::kText) {
    return side == 0 ? std::min(box, title->x) : std::max(box, title->y + title->height);
  }
  if (side == 2) {
    for (int32_t i = kFirstUserSlot; i < graph.childCount(); ++i) {
      const auto* text = dynamic_cast<const GrTextObject*>(graph.childAt(i));
      if (text != nullptr && text->isAxisTitle == 0 && text->placement == 2) return box + kBottomTextRoom;
    }
  }
  return box;
}

}  // namespace

int32_t Graph::outerBox(int32_t side) const { return outerBoxSide(*this, side, false); }

int32_t Graph::outerBoxWithTitles(int32_t side) const { return outerBoxSide(*this, side, true); }

// Runs again at each layout: the old legend and titles are dropped first, then the series are
// counted per axis direction and new objects made. A multiple graph, or one without attributes,
// returns before anything is removed.
void Graph::buildLegend() {
  GrAttributes* a = attributes();
  if (a == nullptr || isMultiple()) return;
  if (childCount() < kFirstUserSlot) setChildCount(kFirstUserSlot);
  removeChildAt(kLegendSlot);
  removeChildAt(kHorizontalTitleSlot);
  removeChildAt(kVerticalTitleSlot);
  Graph* parentOfThis = parentGraph();
  if (parentOfThis != nullptr && parentOfThis->attributes() != nullptr)
    a->setSharedLegend(parentOfThis->attributes()->sharesLegend());

  // Remembers the first series as well as the number, since a title is made only when exactly one
  // series qualifies.
  struct Count {
    int32_t n = 0;
    GrLineStyle* first = nullptr;
    void add(GrLineStyle* s) {
      if (n++ == 0) first = s;
    }
  };
  Count explicitV;
  Count explicitH;
  Count autoV;
  Count autoH;
  const uint32_t type = layerCount() > 0 ? typeWords(0).type : 0;
  const bool xy = (type & 0x0F) == 1;
  const int32_t xSeries = xy && (type & 0x10000000) != 0 && layer(0) != nullptr ? layer(0)->xElementIndex() : -1;
  for (int32_t i = 0; i < elementTotal; ++i) {
    GrLineStyle* s = a->lineStyle(elementStyleOffset() + i, false);
    if (s == nullptr) continue;
    // Cleared before the tests below, so a series that has lost its text or is no longer in use
    // does not keep the mark of an earlier title.
    s->legendFlags = static_cast<uint8_t>(s->legendFlags & ~0x02);
    if (s->inUse == 0 || s->legendText.isEmpty()) continue;
    const bool vertical = isVerticalAxis(s->axisCode);
    if ((s->legendFlags & 0x01) != 0) (vertical ? explicitV : explicitH).add(s);
    // Bit 0x04 keeps a series out of the automatic count, and the series that supplies the x
    // values is not counted for the horizontal title.
    if ((s->legendFlags & 0x04) == 0 && (vertical || i != xSeries)) (vertical ? autoV : autoH).add(s);
  }
  // Two or more explicit claims on one axis cancel each other. The count then reads 0, so with 2
  // vertical and 0 horizontal claims the automatic titles below become possible again.
  if (explicitV.n > 1) explicitV.n = 0;
  if (explicitH.n > 1) explicitH.n = 0;

  const bool shown = (a->legendFlags & 0x01) != 0;
  // With a shared legend only the parent's last member goes on to build it; the others stop after
  // their explicit titles.
  const bool notLastShared = a->sharesLegend() && parentOfThis != nullptr && parentOfThis->lastMember() != this;
  auto title = [&](GrLineStyle* s, int32_t placement, int32_t slot) {
    auto* t = new GrTextObject(this, true, std::string(s->legendText.view()), placement);
    setChildAt(slot, t);
    s->legendFlags = static_cast<uint8_t>(s->legendFlags | 0x02);
  };
  auto makeLegend = [&]() {
    auto* legend = new Legend(this);
    bool anyLine = false;
    // A legend without entries never enters the slot, so it has to be deleted here.
    if (legend->collectEntries(anyLine).empty()) {
      delete legend;
      return;
    }
    setChildAt(kLegendSlot, legend);
  };
  if (xy) {
    // Explicit titles come before the test of shown, so they appear even when the legend is
    // switched off.
    if (explicitV.n == 1) title(explicitV.first, 0, kVerticalTitleSlot);
    if (explicitH.n == 1) title(explicitH.first, 2, kHorizontalTitleSlot);
    if (!shown || notLastShared) return;
    // One explicit title on either axis turns off automatic titles for both. Titles are made
    // before the legend so that their 0x02 marks are set when the entries are collected.
    if (explicitV.n == 0 && explicitH.n == 0) {
      if (autoV.n == 1) title(autoV.first, 0, kVerticalTitleSlot);
      if (autoH.n == 1) title(autoH.first, 2, kHorizontalTitleSlot);
    }
    makeLegend();
    return;
  }
  const uint32_t family = type & 0xF0;
  if (!shown || family == grtype::kHiLo || family == grtype::kErrBar || notLastShared) return;
  makeLegend();
}

}  // namespace tamrix
