/*
 * Marks a pair of series in layer 0 for filling and leaves the painting to that layer's drawAreas.
 * The constructor and cloneInto set up the marker, layout decides valid, and draw returns at once
 * while valid is 0, so layout has to come first.
 */
#include "graph/objects/fill_obj.h"

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "objects/sample_range.h"

namespace tamrix {

namespace {

constexpr uint16_t kFillPass = 0x08;

}  // namespace

FillObj::FillObj(Graph& graph) : GraphObject(&graph), graph_(graph) {
  drawFlags = kFillPass;
  if (graph.sample() != nullptr) wholeLayer = firstLayerHasData() ? 1 : 0;
}

bool FillObj::firstLayerHasData() const {
  const GraphLayer* first = graph_.layer(0);
  return first != nullptr && first->sample() != nullptr && first->elementCount > 0;
}

void FillObj::layout() {
  x = y = width = height = 0;
  if (wholeLayer != 0) {
    valid = firstLayerHasData() ? 1 : 0;
    return;
  }
  const GrAxisRecord* r = graph_.axisRecord(axis);
  valid = r != nullptr && r->elementCount > 0 ? 1 : 0;
}

void FillObj::draw() {
  DrawContext* dc = drawContext();
  GraphLayer* first = graph_.layer(0);
  if (valid == 0 || dc == nullptr || !dc->drawingEnabled() || first == nullptr) return;
  const GrTypePair t = graph_.typeWords(0);
  if (t.type != grtype::kArea || t.subKind != 0) return;
  // Both indexes start at 0, and a pair of equal indexes spans no area, so a new object draws
  // nothing until two different series are set.
  if (firstSeries == secondSeries || firstSeries < 0 || secondSeries < 0) return;
  if (firstSeries >= first->elementCount || secondSeries >= first->elementCount) return;
  first->drawAreas();
}

GraphObject* FillObj::cloneInto(Graph* target) const {
  if (target == nullptr) return nullptr;
  if (wholeLayer != 0) {
    vsample* from = graph_.sample();
    vsample* to = target->sample();
    // Frequencies are compared only when both graphs have a sample; if either has none, the copy
    // is made.
    if (from != nullptr && to != nullptr && from->frequency() != to->frequency()) return nullptr;
  }
  auto* copy = new FillObj(*target);
  copy->wholeLayer = wholeLayer;
  copy->axis = axis;
  copy->firstSeries = firstSeries;
  copy->secondSeries = secondSeries;
  copy->flagWord = flagWord;
  copy->label = label;
  return copy;
}

}  // namespace tamrix
