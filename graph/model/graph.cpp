/*
 * Manages a graph's life and its attribute set: building, clearing and copying it, inserting
 * layers, and passing settings between a multiple graph and its members. Each layer has a pair of
 * type words in the attribute set at the same index, and pair 0 also decides whether the graph is
 * multiple. The attribute sets of a multiple graph and its members are linked into one chain from
 * the top graph; it must be taken apart before a set is destroyed. The graph's sample is either
 * borrowed from a layer or an owned union of several. Changes that affect the layout are reported
 * to the top graph, which then lays out again.
 */
#include "graph/model/graph.h"

#include <algorithm>
#include <bit>

#include "data/series/fstring_array.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_draw_record.h"
#include "graph/model/graph_layer.h"
#include "objects/object_names.h"
#include "objects/sample_range.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Any index past the end appends, because insertLayer clamps it to the layer count.
constexpr int32_t kAppendLayer = 32000;

}  // namespace

// A quiet NaN, which compares unequal even to itself, so an unset scale cannot be found with ==.
float graphFloatNA() { return std::bit_cast<float>(0xFFC00000u); }

Graph::Graph(uint32_t type, uint32_t subKind, GraphObject* parent, const GrAttributes* pending)
    : GraphObject(parent) {
  init(type, subKind);
  pendingAttributes = pending;
}

// clear leaves the draw record alone, so it is let go here first.
Graph::~Graph() {
  releaseDrawRecord();
  clear();
}

void Graph::releaseDrawRecord() {
  // The member is already null when release runs, so a call back into this graph cannot release
  // the record twice.
  if (drawRecord_ != nullptr) std::exchange(drawRecord_, nullptr)->release();
}

void Graph::setDrawRecord(GraphDrawRecord* record) {
  // Without this return, setting the same record again could release its last hold before taking a
  // new one.
  if (record == drawRecord_) return;
  releaseDrawRecord();
  drawRecord_ = record;
  if (record != nullptr) record->hold();
}

void Graph::resetLayoutWords() {
  resolution = 72;
  memberIndex = -1;
  layoutDone = 0;
  scaleLow = graphFloatNA();
  scaleHigh = graphFloatNA();
  columns = -1;
  hSpace = -1;
  vSpace = -1;
  blockSize = 1;
}

// Brings everything but the layers to the starting state and makes a new default attribute set.
// Layers are not removed here, so copyFrom clears the graph before calling this.
void Graph::init(uint32_t type, uint32_t subKind) {
  scaleFactor = -1;
  setStyleOwner(this);
  source = nullptr;
  sourceWords[0] = sourceWords[1] = 0;
  relayoutPending = 0;
  followSample = 0;
  rebuildMarked = 0;
  memberNext = nullptr;
  elementTotal = drawnTotal = lineStyleTotal = fillStyleTotal = 0;
  obsLabels.reset();
  groupLabels.reset();
  labelSeries = nullptr;
  sample_ = nullptr;
  ownedSample_.reset();
  secondSample.reset();
  // Sets the resolution to 72, so the parent's resolution has to be taken after this call.
  resetLayoutWords();
  const Graph* parentOfThis = parentGraph();
  resolution = parentOfThis != nullptr ? parentOfThis->resolution : 72;
  destroyChildren();
  attributes_ = std::make_unique<GrAttributes>(graphDefaultAttributes());
  attributes_->setTypeWords(type, subKind, 0);
  attributes_->typeCount = 1;
  attributes_->graphType = type;
  attributes_->graphSubKind = subKind;
  // isMultiple reads the attribute set, so this can only follow its creation. A multiple graph
  // starts without the reserved child slots.
  setChildCount(isMultiple() ? 0 : kFirstUserSlot);
  releaseDrawRecord();
  if (parentOfThis != nullptr && parentOfThis->ownFont() != nullptr) {
    // The parent's font is taken unscaled, since this graph has just taken the parent's resolution
    // as well.
    setOwnFont(*parentOfThis->ownFont());
  } else {
    GrFontRef ref;
    LogFont font = graphDefaultFont();
    // The default font is sized for 72 units; at a resolution of 144 a height of -12 becomes -24.
    font.height = font.height * resolution / 72;
    internFont(ref, font);
    setOwnFont(ref);
  }
  drawFlags |= 0x04;
  printing = 0;
  updateMode = -1;
}

// Leaves the graph without an attribute set, and isMultiple answers true until init makes one. The
// draw record is kept.
void Graph::clear() {
  // A member's set may be linked into the top graph's chain: the chain is
  // let go before any set is destroyed, and rebuilt on its next use.
  detachNestedAttributes();
  attributes_.reset();
  layers_.clear();
  obsLabels.reset();
  groupLabels.reset();
  sample_ = nullptr;
  ownedSample_.reset();
  secondSample.reset();
  clearOwnFont();
  destroyChildren();
  elementTotal = drawnTotal = lineStyleTotal = fillStyleTotal = 0;
  resetLayoutWords();
}

void Graph::copyFrom(const Graph& other) {
  if (&other == this) return;
  // Both graphs must be out of a drawing pass, because this one is taken apart and the other is
  // read throughout.
  other.awaitDrawingEnd();
  awaitDrawingEnd();
  // The set is moved out so that clear does not destroy it: the same object is refilled below, and
  // its address stays the same. Its chain link is cut first, as it would otherwise still lead to
  // another graph's set.
  std::unique_ptr<GrAttributes> kept = std::move(attributes_);
  if (kept) {
    kept->unlinkNext();
    kept->truncateLineStyles(0);
  }
  clear();
  const GrTypePair own =
      other.attributes_ ? other.attributes_->types[0] : GrTypePair{0, grsubkind::kMultiple};
  // Uses the source's type words so that the child slots fit its kind. The default set made here
  // is replaced by the kept one below.
  init(own.type, own.subKind);
  if (!kept) kept = std::make_unique<GrAttributes>();
  if (other.attributes_) other.attributes_->copyTo(kept.get(), true);
  // The copy is a graph of its own: nothing of it is held by a layout.
  kept->fixedMask = 0;
  kept->fixedMask2 = 0;
  attributes_ = std::move(kept);
  memberIndex = other.memberIndex;
  // A border strip's styles are its new parent's, not those of the graph
  // it was copied from (which may go before the copy does).
  const Graph* newParent = parentGraph();
  setStyleOwner(other.memberIndex >= 0 && newParent != nullptr ? newParent->styleOwner() : this);
  // The copied set already holds the source's type pairs. The first insertion cuts the list to one
  // pair, and each layer then sets its own again, so pairs and layers end up in step.
  for (int32_t i = 0; i < other.layerCount(); ++i) {
    const GrTypePair pair = other.typeWords(i);
    insertLayer(other.layers_[static_cast<size_t>(i)]->cloneInto(this), pair.type, pair.subKind,
                kAppendLayer);
  }
  countLayerElements();
  for (auto& cloned : layers_) cloned->rebindGraph(this);
  scaleLow = other.scaleLow;
  scaleHigh = other.scaleHigh;
  columns = other.columns;
  hSpace = other.hSpace;
  vSpace = other.vSpace;
  blockSize = other.blockSize;
  resolution = other.resolution;
  if (other.secondSample) secondSample.reset(other.secondSample->clone());
  // The source's sample pointer is never copied: it may point into the source's layers. An owned
  // union is cloned, and otherwise the first cloned layer lends its own.
  if (other.ownedSample_) {
    ownedSample_.reset(other.ownedSample_->clone());
    sample_ = ownedSample_.get();
  } else if (!layers_.empty()) {
    sample_ = layers_.front()->sample();
  }
  linkMemberAttributes();
  // Relinking changes only the chain pointers of the source's sets, hence the cast on a const
  // graph.
  const_cast<Graph&>(other).linkMemberAttributes();
  if (other.obsLabels) obsLabels.reset(other.obsLabels->clone(nullptr));
  if (other.groupLabels) {
    groupLabels = std::make_unique<ObsGrpLabel>();
    groupLabels->copyLabelsFrom(*other.groupLabels);
  }
  pendingAttributes = other.pendingAttributes;
  // The objects follow the layers, so that dated ones find the samples.
  other.copyPartTo(this);
}

std::unique_ptr<Graph> Graph::cloneForExport() const {
  std::unique_ptr<Graph> copy(static_cast<Graph*>(cloneInto(nullptr)));
  // copyFrom leaves the link to the source data cleared by init, so an export copy takes it over
  // explicitly.
  copy->source = source;
  copy->sourceWords[0] = sourceWords[0];
  copy->followSample = followSample;
  return copy;
}

nobject* Graph::frozenCopy() {
  if (threadErrorPending()) return nullptr;
  // Untitled, as every frozen copy: the caller names it (a spool takes the
  // source's name, a window keeps it as its own). A copy with a name would be
  // taken for a page's object and never freed by its window.
  std::unique_ptr<Graph> copy(static_cast<Graph*>(cloneInto(nullptr)));
  // An error raised while cloning destroys the half-made copy through its pointer; otherwise the
  // caller receives ownership.
  if (threadErrorPending()) return nullptr;
  return copy.release();
}

nobject* Graph::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<Graph> made(static_cast<Graph*>(cloneInto(nullptr)));
  if (threadErrorPending()) return nullptr;
  return placeNewObject(made.release(), name, false, false, vstring(), this, false);
}

GraphObject* Graph::cloneInto(Graph* target) const {
  const GrTypePair pair = attributes_ ? attributes_->types[0] : GrTypePair{0, grsubkind::kMultiple};
  auto* copy = new Graph(pair.type, pair.subKind, target, nullptr);
  copy->copyFrom(*this);
  // copyFrom carries the pending attributes over; a clone drops them, so applyPendingAttributes
  // does nothing on it.
  copy->pendingAttributes = nullptr;
  return copy;
}

// A graph without a parent has nothing to move within. Among members, only a single graph whose
// first fixed bit is set stays put.
bool Graph::isMovable() const {
  if (parent() == nullptr) return false;
  if (isMultiple() || !attributes_) return true;
  return (attributes_->fixedMask & 0x01) == 0;
}

GraphLayer* Graph::layer(int32_t i) const {
  return i >= 0 && i < layerCount() ? layers_[static_cast<size_t>(i)].get() : nullptr;
}

void Graph::renumberLayers() {
  for (int32_t i = 0; i < layerCount(); ++i) layers_[static_cast<size_t>(i)]->layerNumber = i;
}

// Takes ownership of the layer and returns a plain pointer to it, or null when none was given. An
// index outside the list is clamped to its ends.
GraphLayer* Graph::insertLayer(std::unique_ptr<GraphLayer> added, uint32_t type, uint32_t subKind,
                               int32_t index) {
  if (!added) return nullptr;
  const int32_t before = layerCount();
  index = std::clamp(index, 0, before);
  GraphLayer* layer = added.get();
  layers_.insert(layers_.begin() + index, std::move(added));
  renumberLayers();
  int32_t first = 0;
  // If the layers before it hold 3 and 2 elements, the new layer starts at element 5 of the graph.
  for (int32_t i = 0; i < index; ++i) first += layers_[static_cast<size_t>(i)]->elementCount;
  layer->firstElement = first;
  if (attributes_) {
    GrAttributes& a = *attributes_;
    // The pairs run in step with the layers; pair 0 exists before the
    // first layer and becomes that layer's.
    a.types.resize(static_cast<size_t>(std::max(before, 1)));
    if (before == 0) {
      a.types[0] = {};
    } else {
      a.types.insert(a.types.begin() + index, GrTypePair{});
    }
    a.setTypeWords(type, subKind, index);
    a.typeCount = static_cast<int16_t>(std::max(layerCount(), 1));
    a.types.resize(static_cast<size_t>(a.typeCount));
    // Options already present are kept, so adding another such layer does not reset them.
    if ((type & 0x500000) != 0 && a.boxPlotOptions() == nullptr) {
      a.adoptCreateOptions(std::make_unique<BPAttributes>());
    }
  }
  return layer;
}

GraphLayer* Graph::addLayer(uint32_t type, uint32_t subKind, int32_t index) {
  std::unique_ptr<GraphLayer> made;
  if (grtype::kindByte(type) == 0x05) {
    made = std::make_unique<BPGraphLayer>(this);
  } else {
    made = std::make_unique<GraphLayer>(this, 5);
  }
  return insertLayer(std::move(made), type, subKind, index);
}

// The sample is worked out on first use and again after layerSampleChanged or forgetSample has
// nulled it.
vsample* Graph::sample() {
  if (sample_ == nullptr && !layers_.empty() && layers_.front()->sample() != nullptr) unionSample();
  return sample_;
}

// Spans the samples of the plain layers: ranges 1 to 40 and 21 to 60 give 1 to 60. The first layer
// whose frequency, calendar or observation count differs ends the search, and later layers are not
// considered.
vsample* Graph::unionSample() {
  if (isMultiple()) return nullptr;
  const vsample* first = nullptr;
  int32_t start = 0;
  int32_t end = 0;
  int32_t contributed = 0;
  for (const auto& layer : layers_) {
    const vsample* s = layer->sample();
    if (!layer->isPlainLayer() || s == nullptr) continue;
    if (first == nullptr) {
      first = s;
      start = s->first();
      end = s->last();
      contributed = 1;
      continue;
    }
    if (s->frequency() != first->frequency() || !(s->calendar() == first->calendar()) ||
        s->obsCount() != first->obsCount()) {
      break;
    }
    start = std::min(start, s->first());
    end = std::max(end, s->last());
    ++contributed;
  }
  ownedSample_.reset();
  // Only a real union is cloned and owned. With a single contributor the graph points at that
  // layer's sample, so it must be told through forgetSample when the sample goes.
  if (contributed > 1) {
    ownedSample_.reset(first->clone());
    ownedSample_->setRange(start, end);
    sample_ = ownedSample_.get();
  } else {
    sample_ = first != nullptr ? const_cast<vsample*>(first) : nullptr;
  }
  return sample_;
}

void Graph::forgetSample(const vsample* going) {
  if (sample_ == going) sample_ = nullptr;
}

// An owned union no longer fits and is dropped for sample() to rebuild; a borrowed pointer is
// simply replaced.
void Graph::layerSampleChanged(vsample* newSample) {
  if (ownedSample_) {
    ownedSample_.reset();
    sample_ = nullptr;
  } else {
    sample_ = newSample;
  }
  refreshTopGraph();
}

// Pair 0 decides for the whole graph. No attribute set counts as multiple, which matches the
// default pair used when copying.
bool Graph::isMultiple() const {
  return !attributes_ || (attributes_->types[0].subKind & grsubkind::kMultiple) != 0;
}

bool Graph::isPlainFamily(int32_t k) const {
  if (!attributes_ || k < 0 || k >= static_cast<int32_t>(attributes_->types.size())) return false;
  return (attributes_->types[static_cast<size_t>(k)].type & 0x0F) == 0;
}

// Always rebuilds from the top graph, whichever graph it is called on, so it can be called again
// after members change.
void Graph::linkMemberAttributes() {
  Graph* top = topGraph();
  if (top == nullptr || !top->isMultiple() || !top->attributes_) return;
  GrAttributes* previous = top->attributes_.get();
  Graph* cursor = nullptr;
  for (Graph* m = top->nextMemberOf(cursor); m != nullptr; m = top->nextMemberOf(cursor)) {
    if (!m->attributes_ || m->attributes_.get() == previous) continue;
    previous->linkNext(m->attributes_.get());
    previous = m->attributes_.get();
  }
  // Ends the chain at the last member, removing any link left from an earlier order.
  previous->linkNext(nullptr);
}

// Walks the chain from the top set and cuts each link on the way.
void Graph::detachNestedAttributes() {
  Graph* top = topGraph();
  if (top != nullptr && top->attributes_) {
    GrAttributes* a = top->attributes_.get();
    while (a != nullptr && a->nextIsLink()) a = a->unlinkNext();
  }
  // This graph's set may lie outside the top graph's chain, so its own link is checked separately.
  if (attributes_ && attributes_->nextIsLink()) attributes_->unlinkNext();
}

// Only a top graph takes pending settings. Its members are linked first, since copyTo starts from
// the head of the chain.
void Graph::applyPendingAttributes() {
  Graph* top = topGraph();
  if (top != this || pendingAttributes == nullptr || !attributes_) return;
  linkMemberAttributes();
  pendingAttributes->copyTo(attributes_.get(), false);
}

void Graph::applyAttributes(const GrAttributes* from, uint32_t groups, uint32_t modifiers) {
  if (from == nullptr || !attributes_) return;
  // Two zero masks mean a full copy, not an empty one.
  if (groups == 0 && modifiers == 0) {
    groups = 0x0FFFFFFF;
    modifiers = 0x200000;
  }
  attributes_->copySelected(*from, groups, modifiers);
  if (!isMultiple()) return;
  // The source's chain is matched to the members by position.
  const GrAttributes* entry = from->next();
  for (Graph* m = firstMember(); m != nullptr; m = nextMember()) {
    // Where the source's chain ends, the members take the source itself.
    if (m->attributes_) m->attributes_->copySelected(entry != nullptr ? *entry : *from, groups, modifiers);
    // Moves on even past a member without a set, which keeps the two walks in step.
    if (entry != nullptr) entry = entry->next();
  }
  refreshTopGraph();
}

// Works upwards and then downwards. From a member it climbs to the nearest multiple graph, which
// is possible only for a shared legend, and then hands the settings to that graph's members.
// Called on a multiple graph, it goes straight to the members.
void Graph::propagateToMembers(uint32_t groups, uint32_t modifiers) {
  Graph* start = this;
  Graph* g = this;
  while (g != nullptr && !g->isMultiple()) {
    if (!g->attributes_ || !g->attributes_->sharesLegend() || (groups & 0x200) == 0) return;
    Graph* parentOfMember = g->parentGraph();
    if (parentOfMember == nullptr || !parentOfMember->attributes_) return;
    Graph* top = topGraph();
    if (top != nullptr && top->attributes_ && (top->attributes_->fixedMask & 0x02) == 0) {
      GrAttributes& t = *top->attributes_;
      // Replaces just bit 0x04: flags 0x13 with a member's 0x06 become 0x17. A top graph with
      // fixed bit 0x02 keeps its own.
      t.frameFlags = static_cast<uint16_t>((t.frameFlags & ~0x04) | (g->attributes_->frameFlags & 0x04));
    }
    parentOfMember->attributes_->copySelected(*g->attributes_, 0x200, 0);
    // The legends and axis titles are rebuilt by the next layout pass.
    parentOfMember->refreshTopGraph();
    g = parentOfMember;
    // Past the first step only the legend group travels on, whatever else the caller asked for.
    // This also rules out the default-style reset below, as 0x200 has none of the bits 0x07.
    groups = 0x200;
    modifiers = 0;
  }
  if (g == nullptr || !g->attributes_) return;
  g->linkMemberAttributes();
  const bool startHasSource = start->hasSource();
  Graph* cursor = nullptr;
  for (Graph* m = g->nextMemberOf(cursor); m != nullptr; m = g->nextMemberOf(cursor)) {
    // The starting graph already has the settings, and g is the set they are copied from.
    if (m == start || m == g || !m->attributes_) continue;
    GrAttributes& ma = *m->attributes_;
    ma.copySelected(*g->attributes_, groups, modifiers);
    if ((ma.fixedMask & 0x02) == 0 && start->attributes_) {
      ma.frameFlags =
          static_cast<uint16_t>((ma.frameFlags & ~0x04) | (start->attributes_->frameFlags & 0x04));
    }
    // Whatever the copy brought into pair 0, the member answers as a single graph afterwards.
    ma.types[0].subKind &= ~grsubkind::kMultiple;
    if ((groups & 0x07) != 0 && !startHasSource) m->applyDefaultStyles(false);
  }
}

// Elements are counted before the layers hand out styles. The legend settings then follow from
// pair 0 alone, so further layers do not affect them.
void Graph::applyDefaultStyles(bool keepAxes) {
  if (!attributes_) return;
  countLayerElements();
  for (auto& layer : layers_) layer->applyDefaultStyles(keepAxes);
  GrAttributes& a = *attributes_;
  const GrTypePair pair0 = a.types[0];
  if (!isMultiple() && (pair0.type & 0x0F) == 1 && (pair0.subKind & grsubkind::kStatisticalLayers) == 0) {
    a.legendPosition = a.sharesLegend() ? 0 : 3;
  } else if (grtype::kindByte(pair0.type) == 0x40) {
    a.legendPosition = 4;
    a.legendBox = 1;
    a.legendOption = 1;
  } else {
    a.legendPosition = graphDefaultAttributes().legendPosition;
  }
}

void Graph::attachStyles() {
  if (!attributes_) return;
  for (GrAxisRecord& axis : attributes_->axes) axis.ensureRange();
  for (auto& layer : layers_) {
    for (int32_t i = 0; i < layer->elementCount; ++i) {
      // Styles are numbered across the graph: element 2 of a layer starting at 5 uses style 7.
      // Only drawn elements mark theirs as in use.
      GrLineStyle* style = attributes_->lineStyle(layer->firstElement + i, true);
      if (style != nullptr && i < layer->drawnCount) style->inUse = 1;
    }
  }
}

// Acts on the first layer only, and an element number outside it is ignored, as in the setters
// below.
void Graph::setLineStyle(int32_t i, uint32_t colour, int32_t pattern, double widthPoints, int32_t symbol,
                         int32_t symbolSize) {
  GraphLayer* first = layer(0);
  if (first == nullptr || i < 0 || i >= first->elementCount) return;
  GrLineStyle* style = first->elementLineStyle(i);
  if (style == nullptr) return;
  style->lineColour = colour;
  // Patterns wrap at 11, so 13 becomes 2; 128 is kept as a value of its own.
  style->linePattern = static_cast<uint8_t>(pattern == 128 ? 128 : pattern % 11);
  style->lineWidth = static_cast<uint8_t>(widthCodeOfPoints(widthPoints));
  style->symbol = static_cast<uint8_t>(symbol);
  style->symbolSize = static_cast<uint8_t>(symbolSize);
}

// Each property wraps on its own cycle: n = 23 gives colour 3, pattern 1 and symbol 11, with the
// symbol marked hidden.
void Graph::setDefaultLineStyle(int32_t i, int32_t n) {
  GraphLayer* first = layer(0);
  if (first == nullptr || i < 0 || i >= first->elementCount) return;
  GrLineStyle* style = first->elementLineStyle(i);
  if (style == nullptr) return;
  style->lineColour = graphDefaultAttributes().lineColor(n % 10);
  style->linePattern = static_cast<uint8_t>(n % 11);
  style->symbol = static_cast<uint8_t>((n % 12) | GrLineStyle::kHidden);
  style->lineWidth = 2;
  style->symbolSize = 1;
}

void Graph::setDefaultFill(int32_t i, int32_t n) {
  GraphLayer* first = layer(0);
  if (first == nullptr || i < 0 || i >= first->elementCount) return;
  GrLineStyle* style = first->elementLineStyle(i);
  if (style == nullptr) return;
  style->fillColour = graphDefaultAttributes().fillColor(n % 10);
  style->fillHatch = 0;
  // The grey takes n as it is, while the colour repeats after ten.
  style->fillGray = defaultStyleGray(n);
}

void Graph::setElementFillColour(int32_t i, uint32_t colour) {
  GraphLayer* first = layer(0);
  if (first == nullptr || i < 0 || i >= first->elementCount) return;
  if (GrLineStyle* style = first->elementLineStyle(i)) style->fillColour = colour;
}

// An axis number outside 0 to 3 is clamped, so 7 gives axis 3. The pointer leads into the
// attribute set and is valid only as long as that set.
GrAxisRecord* Graph::axisRecord(int32_t axis) const {
  if (!attributes_) return nullptr;
  return &attributes_->axes[std::clamp(axis, 0, 3)];
}

// Layout state counts at the top graph, so a change in any member invalidates it there. A graph
// without a top stands for itself.
void Graph::refreshTopGraph() {
  Graph* top = topGraph();
  if (top == nullptr) top = this;
  top->layoutDone = 0;
  top->scaleFactor = -1;
}

// The stamp is passed up until a graph has no parent; the members' own times stay unchanged.
void Graph::setModifiedTime(int64_t stamp) {
  if (Graph* parentOfThis = parentGraph()) {
    parentOfThis->setModifiedTime(stamp);
    return;
  }
  setChangeTime(stamp);
}

}  // namespace tamrix
