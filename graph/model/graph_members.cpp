// Member iteration and the accessors of graphs that other subsystems use
// without knowing a graph's inner layout.

#include <algorithm>
#include <cmath>

#include "graph/device/draw_context.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_draw_record.h"
#include "graph/model/graph_layer.h"
#include "objects/sample_range.h"
#include "platform/draw/colour.h"
#include "runtime/break_check.h"
#include "runtime/missing_value.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// The member cursor of the calling thread: a drawing thread and the command
// thread walk members without disturbing each other. Walks on one thread
// must not nest.
thread_local Graph* memberCursor = nullptr;

// Limit of inchesToPixelsX, which compares it as a double before the cast, so that a very wide
// result never reaches the conversion to int32_t.
constexpr int32_t kMaxPixels = 32767;

}  // namespace

int32_t Graph::screenPixelsPerInch() { return 96; }

// Starts a walk on the calling thread's cursor. A multiple graph is not part of its own walk: the
// cursor is set on it and stepped once. A graph that is not multiple comes first itself, and
// nextMember then follows its memberNext, so functions that want this graph alone test isMultiple
// before they walk.
Graph* Graph::firstMember() {
  memberCursor = this;
  if (!isMultiple()) return this;
  if (memberNext == nullptr) buildMemberChain(nullptr);
  return nextMember();
}

// Once the end is reached the cursor stays null, and further calls return null until firstMember
// starts a new walk.
Graph* Graph::nextMember() {
  if (memberCursor != nullptr) memberCursor = memberCursor->memberNext;
  return memberCursor;
}

Graph* Graph::lastMember() {
  Graph* last = nullptr;
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) last = g;
  return last;
}

// The same walk with a cursor the caller holds, so it can run inside a firstMember walk without
// moving that one. A null cursor starts the walk, and null is also what the end leaves in it, so a
// call after the end begins again.
Graph* Graph::nextMemberOf(Graph*& cursor) {
  if (cursor == nullptr) {
    cursor = this;
    if (!isMultiple()) return this;
  } else if (!isMultiple()) {
    cursor = cursor->memberNext;
    return cursor;
  }
  if (memberNext == nullptr) buildMemberChain(nullptr);
  cursor = cursor->memberNext;
  return cursor;
}

// Links the single graphs below the top graph through memberNext, depth first, with the top graph
// as head. Without a tail it starts from the top whichever graph it is called on, and leaves a
// standing chain alone. With a tail it appends this graph's children and returns the new tail.
// Children A, M (multiple, holding B and C) and D give top, A, B, C, D; M itself is not linked.
Graph* Graph::buildMemberChain(Graph* tail) {
  Graph* scanned = this;
  if (tail == nullptr) {
    Graph* top = topGraph();
    if (top == nullptr || top->memberNext != nullptr) return nullptr;
    tail = top;
    scanned = top;
  }
  // Ends the chain here first, so that a link from an earlier build does not survive when no child
  // follows.
  tail->memberNext = nullptr;
  for (int32_t i = 0; i < scanned->childCount(); ++i) {
    GraphObject* child = scanned->childAt(i);
    Graph* g = child != nullptr ? child->asGraph() : nullptr;
    if (g == nullptr || g->memberIndex >= 0) continue;
    if (g->isMultiple()) {
      tail = g->buildMemberChain(tail);
    } else {
      tail->memberNext = g;
      g->memberNext = nullptr;
      tail = g;
    }
  }
  return tail;
}

// Only the head link is cleared; that is enough, as the next build overwrites the members' links.
// Needed when the set of members changes, because buildMemberChain does nothing while the head
// link stands.
void Graph::resetTopMemberChain() {
  if (Graph* top = topGraph()) top->memberNext = nullptr;
}

// An index out of range, or a graph without attributes, gives an empty pair, so callers can test
// bits without checking first.
GrTypePair Graph::typeWords(int32_t i) const {
  if (!attributes_ || i < 0 || i >= static_cast<int32_t>(attributes_->types.size())) return {};
  return attributes_->types[static_cast<size_t>(i)];
}

void Graph::setGraphType(uint32_t type, uint32_t subKind, int32_t i) {
  if (attributes_) attributes_->setTypeWords(type, subKind, i);
}

bool Graph::isType(uint32_t type, uint32_t subKind, int32_t i) const {
  if (!attributes_) return type == 0 && subKind == 16;
  return attributes_->isType(type, subKind, i);
}

void Graph::setFrameSize(double widthInches, double heightInches) {
  if (attributes_) attributes_->setFrameSize(widthInches, heightInches, -1);
}

void Graph::setAttributeBit5(bool on) {
  if (attributes_) attributes_->setOverlappingScales(on);
}

bool Graph::attributeBit5() const { return attributes_ && (attributes_->scaleFlags & 0x20) != 0; }

// Relies on fillStyleTotal, so countLayerElements must have run since the layers last changed.
int32_t Graph::elementStyleOffset() const {
  if (!attributes_) return 0;
  const GrTypePair p = attributes_->types[0];
  // The mask leaves out bits 8 to 19 and 24 to 27, so type words that differ only there count as
  // the same kind.
  const bool plainBand = (p.type & 0xF0F000FFu) == grtype::kBand && (p.subKind & grsubkind::kVariant) == 0;
  return (p.type & grtype::kMixed) != 0 && fillStyleTotal > 0 && !plainBand ? 1 : 0;
}

// Where the set has no style i, the first layer's style for its element 0 stands in, whatever i
// was.
GrLineStyle* Graph::styleRecordAt(int32_t i) const {
  if (!attributes_) return nullptr;
  if (GrLineStyle* style = attributes_->lineStyle(i, false)) return style;
  GraphLayer* first = layer(0);
  return first != nullptr ? first->elementLineStyle(0) : nullptr;
}

// Returns a string from the temporary pool, cleared first, so that a bad index or an absent style
// reads as empty text.
vstring& Graph::styleText(int32_t i) const {
  vstring& out = nextTempString();
  out.clear();
  if (attributes_ && i >= 0 && i < elementTotal) {
    if (const GrLineStyle* style = attributes_->lineStyle(i, false)) out.assign(style->legendText);
  }
  return out;
}

void Graph::setSeriesLegendText(int32_t i, const vstring& legend) {
  if (!attributes_ || i < 0 || i >= elementTotal) return;
  if (GrLineStyle* style = attributes_->lineStyle(i, true)) style->legendText = legend;
}

void Graph::markSeriesLegend(int32_t i) {
  if (!attributes_ || i < 0 || i >= elementTotal) return;
  if (GrLineStyle* style = attributes_->lineStyle(i, true))
    style->legendFlags = static_cast<uint8_t>(style->legendFlags | 0x01);
}

// Numbers the layers' elements and styles consecutively across the graph. Layers of 3 and 2
// elements get firstElement 0 and 3, and elementTotal becomes 5. The totals are stored, not
// computed on demand, so this must run again after layers or their elements change.
void Graph::countLayerElements() {
  int32_t elements = 0;
  int32_t lines = 0;
  int32_t fills = 0;
  int32_t drawn = 0;
  for (int32_t i = 0; i < layerCount(); ++i) {
    GraphLayer& l = *layers_[static_cast<size_t>(i)];
    l.layerNumber = i;
    l.classifyElements();
    l.firstElement = elements;
    l.firstLineStyle = lines;
    l.firstFillStyle = fills;
    elements += l.elementCount;
    lines += l.lineCount;
    fills += l.fillCount;
    drawn += l.drawnCount;
  }
  elementTotal = elements;
  lineStyleTotal = lines;
  fillStyleTotal = fills;
  drawnTotal = drawn;
  if (attributes_) attributes_->styleReserve = static_cast<int16_t>(drawn);
}

// Finds the layer by running count: with layers of 3 and 2 elements, i = 4 is index 1 of the
// second. Past the end it returns null and leaves indexInLayer unwritten.
GraphLayer* Graph::layerOfElement(int32_t i, bool byDrawn, int32_t* indexInLayer) const {
  int32_t before = 0;
  for (const auto& l : layers_) {
    const int32_t n = byDrawn ? l->drawnCount : l->elementCount;
    if (i < before + n) {
      if (indexInLayer != nullptr) *indexInLayer = i - before;
      return l.get();
    }
    before += n;
  }
  return nullptr;
}

// Unlike layerOfElement, an index past the end falls back to the first layer's element 0, with
// layerFirst 0. layerFirst otherwise receives the number of elements in the layers before.
GrSeries* Graph::elementAt(int32_t i, bool byDrawn, int32_t* layerFirst) const {
  int32_t index = 0;
  int32_t before = 0;
  for (const auto& l : layers_) {
    const int32_t n = byDrawn ? l->drawnCount : l->elementCount;
    if (i < before + n) {
      index = i - before;
      if (layerFirst != nullptr) *layerFirst = before;
      return l->element(index);
    }
    before += n;
  }
  if (layerFirst != nullptr) *layerFirst = 0;
  return layers_.empty() ? nullptr : layers_.front()->element(0);
}

void Graph::setElementLayerValue(int32_t i, int32_t value) {
  int32_t index = 0;
  if (GraphLayer* l = layerOfElement(i, true, &index)) l->setRequestedAxis(index, value);
}

bool Graph::drawsInColour() const {
  // A black-and-white device (a print or export without colour) draws every
  // graph in greys, whatever its own setting.
  const DrawContext* dc = drawContext();
  // Without a drawing context the device counts as coloured, and the graph's own flag decides.
  const bool colourDevice = dc == nullptr || dc->colourFlag() != 0;
  return colourDevice && attributes_ && (attributes_->frameFlags & 0x10) != 0;
}

uint32_t Graph::elementDisplayColour(int32_t i) const {
  int32_t entry = 0;
  GraphLayer* l = layerOfElement(i, false, &entry);
  if (l == nullptr || !attributes_) return 0;
  GrAttributes& a = *attributes_;
  const bool colour = drawsInColour();
  const uint32_t base = l->typeWordsOfLayer().type & 0xF0F000FFu;
  const bool observationKind = base == grtype::kLine || base == grtype::kSpike || base == grtype::kArea ||
                               base == grtype::kBar || base == grtype::kBarKind || base == grtype::kDot;
  // These kinds number their fills before their lines: with 2 fills and 3 lines, entries 0 and 1
  // take fill colours and 2 to 4 line colours.
  if (observationKind) {
    if (entry < l->fillCount) {
      const GrLineStyle* s = a.lineStyle(l->firstFillStyle + entry, true);
      return s == nullptr ? 0 : colour ? s->fillColour : s->fillGray;
    }
    if (entry < l->fillCount + l->lineCount) {
      const GrLineStyle* s = l->elementLineStyle(entry);
      return s != nullptr && colour ? s->lineColour : 0;
    }
    return 0;
  }
  // Several elements can make up one drawn item: entries 4 and 5 of a pair graph both give item 2,
  // and entries 3 to 5 of an XY bar give item 1.
  int32_t drawn = 0;
  if (base == grtype::kXYPair) {
    drawn = entry / 2;
  } else if (base == grtype::kXYBar) {
    drawn = entry / 3;
  } else {
    drawn = entry + 1;  // the X element is not shown
  }
  const GrLineStyle* s = l->elementLineStyle(drawn);
  if (s == nullptr) return 0;
  if (base == grtype::kXYArea) return colour ? s->fillColour : s->fillGray;
  return colour ? s->lineColour : 0;
}

// With padding the whole span counts, gaps included: a sample from 10 to 20 with 8 included
// observations gives 11, otherwise 8.
int32_t Graph::obsCount() const {
  GraphLayer* first = layer(0);
  if (first == nullptr || first->sample() == nullptr) return 0;
  const vsample& s = *first->sample();
  const bool pads = attributes_ && attributes_->padsObservations();
  return pads ? s.last() - s.first() + 1 : s.includedCount();
}

int32_t Graph::maxMemberElementCount() {
  if (!isMultiple()) {
    GraphLayer* first = layer(0);
    if (attributes_ && grtype::kindByte(attributes_->types[0].type) == 0x02 && first != nullptr)
      return first->drawnCount;
    return elementTotal;
  }
  int32_t most = 0;
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) most = std::max(most, g->elementTotal);
  return most;
}

int32_t Graph::maxMemberLineCount() {
  if (!isMultiple()) return lineStyleTotal;
  int32_t most = 0;
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) most = std::max(most, g->lineStyleTotal);
  return most;
}

int32_t Graph::maxMemberFillCount() {
  if (!isMultiple()) return fillStyleTotal;
  int32_t most = 0;
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) most = std::max(most, g->fillStyleTotal);
  return most;
}

// Estimates drawing work as observations times elements. Weighted, one graph with a single XY
// layer of 100 observations and 2 elements gives -1500 + 1000 + 200 + 1501 = 1201.
int64_t Graph::drawComplexity(bool weighted) {
  int64_t work = weighted ? -1500 : 0;
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) {
    if (weighted) work += 1000;
    for (int32_t i = 0; i < g->layerCount(); ++i) {
      GraphLayer& l = *g->layer(i);
      l.layerNumber = i;
      // Widened before multiplying: a million observations of 3000 elements would overflow 32
      // bits.
      work += static_cast<int64_t>(l.obsCount) * l.elementCount;
      if (weighted) work += 1 + ((l.typeWordsOfLayer().type & 0xF0F000FFu) == grtype::kXY ? 1500 : 500);
    }
  }
  return work;
}

// The draw record is looked up on the top graph, so any member finds the drawing that covers it.
// Null means that no drawing is running.
GraphDrawRecord* Graph::activeDrawThread() const {
  const Graph* top = topGraph();
  if (top == nullptr) top = this;
  return top->drawRecord_ != nullptr && top->drawRecord_->isBusy() ? top->drawRecord_ : nullptr;
}

// True reports a break or a requested abort. Messages are pumped before the abort flag is read, so
// a request made while pumping is seen in the same call.
bool Graph::pumpDuringDraw() {
  if (pumpMessagesAndCheckBreak() != 0) return true;
  const Graph* top = topGraph();
  if (top == nullptr) top = this;
  GraphDrawRecord* record = top->drawRecord_;
  if (record == nullptr) return false;
  if (record->abortRequested()) return true;
  // Only a screen drawing copies its progress; printing and export do not.
  const DrawContext* dc = drawContext();
  if (dc != nullptr && dc->kind() == DrawContextKind::Screen) record->runPumpHook();
  return false;
}

void Graph::awaitDrawingEnd() const {
  // Waits on the record's condition; it is signalled when a drawing ends.
  if (GraphDrawRecord* record = activeDrawThread()) record->waitUntilIdle();
}

// Waits for a running drawing before reading the extent, which is in 1/7200 inch: a box 36000 wide
// is 5 inches.
double Graph::widthInches() const {
  awaitDrawingEnd();
  const GrRect box = extent();
  return (box.right - box.left) / 7200.0;
}

double Graph::heightInches() const {
  awaitDrawingEnd();
  const GrRect box = extent();
  return (box.bottom - box.top) / 7200.0;
}

// x is a share of the graph's width, not a length: 0.5 of a 5 inch graph is 0.5 * 5 * 96 = 240
// pixels.
int32_t Graph::inchesToPixelsX(double x) const {
  const double pixels = std::trunc(x * widthInches() * screenPixelsPerInch());
  return pixels >= kMaxPixels ? kMaxPixels : static_cast<int32_t>(pixels);
}

// x is a share of the height here: 0.25 of 3 inches gives 72 pixels.
int32_t Graph::inchesToPixelsY(double x) const {
  return static_cast<int32_t>(std::trunc(x * heightInches() * screenPixelsPerInch()));
}

GrRect Graph::plotRectOf(bool swap, bool second) const {
  GrRect r = second ? frameRect : plotRect;
  // The right side is built in full before it is assigned, so no side is overwritten before it is
  // read.
  if (swap) r = {r.top, r.left, r.bottom, r.right};
  return r;
}

bool Graph::firstLayerHasData() const {
  GraphLayer* first = layer(0);
  if (first == nullptr || first->elementCount == 0) return false;
  return first->hasData();
}

// Axes 0 and 1 form one pair, 2 and 3 the other. Both axes of the same pair must carry elements;
// one on axis 0 and one on axis 2 do not count.
bool Graph::hasDualAxes() const {
  if (!attributes_) return false;
  const GrAxisRecord* a = attributes_->axes;
  return (a[0].elementCount > 0 && a[1].elementCount > 0) || (a[2].elementCount > 0 && a[3].elementCount > 0);
}

// False only for dual axes on a graph that is not mixed; a graph without attributes answers true.
bool Graph::singleValueScale() const {
  return !(hasDualAxes() && attributes_ && (attributes_->types[0].type & grtype::kMixed) == 0);
}

bool Graph::hasNonObsAxis() const {
  if (!attributes_) return false;
  const uint32_t sub = attributes_->types[0].subKind;
  const uint32_t dist = sub & grsubkind::kStatisticalLayers;
  return isBoxPlot() || (sub & grsubkind::kContracted) != 0 || dist == grsubkind::kDistributionLayers ||
         dist == grsubkind::kQuantileLayers;
}

bool Graph::isBoxPlot() const { return attributes_ && attributes_->isBoxPlot(); }

// A single graph answers false even if it is a box plot, and so does a multiple graph without
// members.
bool Graph::allMembersBoxPlots() {
  if (!isMultiple()) return false;
  bool any = false;
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) {
    if (!g->isBoxPlot()) return false;
    any = true;
  }
  return any;
}

// Here a single graph answers for itself.
bool Graph::anyBoxPlot() {
  if (!isMultiple()) return isBoxPlot();
  for (Graph* g = firstMember(); g != nullptr; g = nextMember()) {
    if (g->isBoxPlot()) return true;
  }
  return false;
}

// Brings the chain of attribute sets into step with the members: the first set is this graph's,
// and the following ones pair with the members in walk order. Counting comes first because the
// cuts go by elementTotal.
void Graph::syncMemberAttributes() {
  if (!attributes_ || attributes_->types[0] == GrTypePair{}) return;
  countLayerElements();
  const auto trim = [this](GrAttributes& set) {
    int32_t most = elementTotal;
    if (!isMultiple()) {
      set.setNextOwned(nullptr);
    } else {
      GrAttributes* nested = &set;
      for (Graph* g = firstMember(); g != nullptr; g = nextMember()) {
        g->countLayerElements();
        GrAttributes* following = nested->next();
        // With fewer sets than members the walk ends here, and the remaining members are not
        // recounted.
        if (following == nullptr) break;
        following->truncateLineStyles(g->elementTotal);
        most = std::max(most, g->elementTotal);
        nested = following;
      }
      // Sets after the last paired one are detached, unless the next is only a link.
      if (!nested->nextIsLink()) nested->setNextOwned(nullptr);
    }
    // The first set keeps as many styles as the largest count met: members of 2, 5 and 3 elements
    // leave it at least 5.
    set.truncateLineStyles(most);
  };
  trim(*attributes_);
  // The pending set gets the same cut, so that it matches the members too; the cast is needed
  // because it is held as const.
  if (pendingAttributes != nullptr) trim(const_cast<GrAttributes&>(*pendingAttributes));
}

}  // namespace tamrix
