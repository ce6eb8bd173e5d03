#include "graph/model/graph_layer.h"

#include <algorithm>

#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "objects/nv_matrix.h"
#include "objects/sample_range.h"
#include "objects/status_message.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxLayerElements = 300;
constexpr uint32_t kBaseMask = 0xF0F000FFu;
constexpr uint32_t kHasTypeMask = 0xF0F090FFu;

bool isXYFamily(uint32_t type) { return (type & 0x0F) == 1; }

int32_t includedObservations(const vsample& s) {
  int32_t n = 0;
  for (int32_t obs = s.first(); obs <= s.last(); ++obs) n += s.isIncluded(obs) ? 1 : 0;
  return n;
}

}  // namespace

GraphLayer::GraphLayer(Graph* graph, int32_t kind) : kindNumber(std::min(kind, 10)), graph_(graph) {}

GraphLayer::~GraphLayer() {
  if (graph_ != nullptr && sample_) graph_->forgetSample(sample_.get());
}

GrTypePair GraphLayer::typeWordsOfLayer() const {
  return graph_ != nullptr ? graph_->typeWords(layerNumber) : GrTypePair{};
}

void GraphLayer::setTypeWordsOfLayer(uint32_t type, uint32_t subKind) {
  if (graph_ != nullptr) graph_->setGraphType(type, subKind, layerNumber);
}

bool GraphLayer::isType(uint32_t t, uint32_t s) const {
  const GrTypePair p = typeWordsOfLayer();
  return (p.type & kBaseMask) == t && (p.subKind & grsubkind::kVariant) == s;
}

bool GraphLayer::hasType(uint32_t t, uint32_t s) const {
  const GrTypePair p = typeWordsOfLayer();
  if (s == 16 && t == 0) return (p.subKind & grsubkind::kMultiple) != 0;
  if ((p.subKind & grsubkind::kMultiple) != 0) return false;
  const uint32_t masked = p.type & kHasTypeMask;
  if (masked == t && (p.subKind & grsubkind::kVariant) == s) return true;
  return t == grtype::kBar && s == 0 && masked == grtype::kBarKind && (p.subKind & grsubkind::kVariant) == 0;
}

bool GraphLayer::isStacked() const { return (typeWordsOfLayer().type & grtype::kStacked) != 0; }

void GraphLayer::replaceType(uint32_t type, const char* message) {
  setTypeWordsOfLayer(type, 0);
  if (graph_ != nullptr) graph_->markRelayout();
  showStatusMessage(vstring(message));
}

void GraphLayer::classifyElements() {
  const int32_t n = elementCount;
  drawnCount = n;
  lineCount = 0;
  fillCount = 0;
  if (graph_ == nullptr || layerNumber >= graph_->layerCount()) return;
  if ((typeWordsOfLayer().subKind & grsubkind::kMultiple) != 0) return;
  const auto clearStacking = [this] {
    const GrTypePair p = typeWordsOfLayer();
    if ((p.type & grtype::kStacked) != 0) setTypeWordsOfLayer(p.type & ~grtype::kStacked, p.subKind);
  };

  bool replaced = false;
  const uint32_t base = typeWordsOfLayer().type & kBaseMask;
  if (hasType(grtype::kXYBar, 0)) {
    if (n > 2) {
      fillCount = n / 3;
      drawnCount = 3 * (n / 3);
      return;
    }
    replaceType(n == 2 ? grtype::kXY : grtype::kLine, "Three series are required for specified graph");
    replaced = true;
  } else if (isXYFamily(typeWordsOfLayer().type)) {
    if (n > 1 && hasType(grtype::kXYPair, 0)) {
      drawnCount = 2 * (n / 2);
      lineCount = n / 2;
      clearStacking();
      return;
    }
    if (n > 1) {
      if (isType(grtype::kXYArea, 0)) {
        fillCount = n - 1;
      } else {
        lineCount = n - 1;
      }
      if (n < 3) clearStacking();
      return;
    }
    replaceType(grtype::kLine, "Two series are required for XY graphs");
    replaced = true;
  } else if (base == grtype::kErrBar || base == grtype::kHiLo) {
    if (n > 1) {
      if (n > 3) drawnCount = base == grtype::kErrBar ? 3 : 4;
      lineCount = 1;
      clearStacking();
      return;
    }
    replaceType(grtype::kLine, "Two series are required for specified graph");
    replaced = true;
  } else if (isType(grtype::kBand, 0)) {
    if (n > 1) {
      if ((typeWordsOfLayer().type & grtype::kMixed) != 0) {
        fillCount = 1;
        lineCount = n - 1;
      } else {
        fillCount = n / 2;
        lineCount = n % 2;
      }
      clearStacking();
      return;
    }
    replaceType(grtype::kLine, "Two series are required for specified graph");
    replaced = true;
  }
  (void)replaced;

  // Observation checks, for a graph of one layer with a sample.
  if (graph_->layerCount() == 1 && sample_) {
    const bool segments = graph_->attributes() != nullptr && graph_->attributes()->segmentsObservations();
    const int32_t positions =
        segments ? obsCount - sample_->gapCount() : sample_->last() - sample_->first() + 1;
    if (hasType(grtype::kLine, 0)) {
      if (positions < 2) replaceType(grtype::kDot, "Too few observations for line");
    } else if (isType(grtype::kArea, 0)) {
      const int32_t points = segments ? obsCount - sample_->gapCount() : obsCount;
      if (points < 2) {
        const bool mixed = (typeWordsOfLayer().type & grtype::kMixed) != 0;
        replaceType(mixed ? (grtype::kSpike | grtype::kMixed) : grtype::kSpike,
                    "Too few observations for area graph");
      }
    }
  }

  const uint32_t type = typeWordsOfLayer().type;
  if ((type & grtype::kMixed) != 0) {
    fillCount = isType(grtype::kSpike, 0) || (type & kBaseMask) == grtype::kSpike ? 0 : 1;
    lineCount = n - fillCount;
    clearStacking();
    return;
  }
  if (hasType(grtype::kLine, 0) || hasType(grtype::kSpike, 0) || hasType(grtype::kDot, 0)) {
    lineCount = n;
    if (n > 1) return;
  } else if (hasType(grtype::kBar, 0) || hasType(grtype::kArea, 0) || hasType(grtype::kPie, 0)) {
    fillCount = n;
    if (n > 1 && !hasType(grtype::kPie, 0)) return;
  } else {
    return;
  }
  clearStacking();
}

void GraphLayer::makeElementRecords() {
  while (elements_.count() < elementCount) elements_.append(new GrSeries);
  while (elements_.count() > elementCount) elements_.removeAt(elements_.count() - 1);
  GrAttributes* a = graph_ != nullptr ? graph_->attributes() : nullptr;
  // The styles are one chain: made up to the last element first, then
  // walked once, so a layer of many thousand elements binds in linear time.
  const int32_t last = firstElement + elementCount - 1;
  if (a != nullptr && elementCount > 0 && last >= 0) (void)a->lineStyle(last, true);
  GrLineStyle* style = nullptr;
  for (int32_t i = 0; i < elementCount; ++i) {
    const int32_t index = firstElement + i;
    if (a != nullptr && index >= 0) style = style != nullptr ? style->next.get() : a->lineStyle(index, true);
    elements_.at(i)->bind(this, i, style);
  }
}

void GraphLayer::registerElements() {
  if (graph_ == nullptr) return;
  int32_t elements = 0;
  int32_t lines = 0;
  int32_t fills = 0;
  for (int32_t i = 0; i < graph_->layerCount(); ++i) {
    GraphLayer* l = graph_->layer(i);
    l->layerNumber = i;
    if (l == this) break;
    l->firstElement = elements;
    l->firstLineStyle = lines;
    l->firstFillStyle = fills;
    elements += l->elementCount;
    lines += l->lineCount;
    fills += l->fillCount;
  }
  classifyElements();
  firstElement = elements;
  firstLineStyle = lines;
  firstFillStyle = fills;
  graph_->elementTotal = elements + elementCount;
  graph_->lineStyleTotal = lines + lineCount;
  graph_->fillStyleTotal = fills + fillCount;
  // Existing records keep their data; only missing ones are made.
  makeElementRecords();
}

void GraphLayer::setOwnSample(std::unique_ptr<vsample> sample) {
  if (graph_ != nullptr && sample_) graph_->forgetSample(sample_.get());
  sample_ = std::move(sample);
}

void GraphLayer::setData(const vmatrix& matrix, const vsample* sample, const vstring* names, int32_t first,
                         int32_t last) {
  if (threadErrorPending()) return;
  std::unique_ptr<vsample> own;
  if (sample != nullptr) {
    own.reset(sample->clone());
    // The range of a sample object is set through the plain range, which
    // would count every observation of it as included: a sample keeps its
    // own range, flags and count.
    if (own->first() != first || own->last() != last) own->setRange(first, last);
  } else {
    own = std::make_unique<vsample>(matrix.rowCount());
  }
  const vsample* walked = own.get();
  loadColumns(matrix, std::move(own), walked, 0);
  if (threadErrorPending()) return;
  for (int32_t i = 0; i < elementCount; ++i) {
    setElementText(i, names != nullptr ? names[i] : matrix.columnLabel(i));
  }
}

void GraphLayer::loadColumns(const vmatrix& matrix, std::unique_ptr<vsample> sample,
                             const vsample* sourceSample, int32_t /*flag*/) {
  if (threadErrorPending()) return;
  const vmatrix* data = &matrix;
  std::unique_ptr<Matrix> expanded;
  if (const auto* object = dynamic_cast<const nvMatrix*>(&matrix);
      object != nullptr && object->typeCode() == typecode::kSymmetricMatrix) {
    expanded.reset(object->toFullMatrix(nullptr));
    if (!expanded) return;
    data = expanded.get();
  }
  elementCount = drawnCount = std::min(kMaxLayerElements, data->columnCount());
  if (sample) setOwnSample(std::move(sample));
  obsCount = sample_ ? includedObservations(*sample_) : 0;
  if (graph_ != nullptr) graph_->elementTotal = graph_->lineStyleTotal = graph_->fillStyleTotal = 0;
  registerElements();
  const vsample* walked = sourceSample == sample_.get() ? nullptr : sourceSample;
  for (int32_t i = 0; i < elementCount && !threadErrorPending(); ++i) {
    fillGraphElementFromRow(*elements_.at(i), *this, *data, i, walked);
  }
}

void GraphLayer::setSample(std::unique_ptr<vsample> sample) {
  setOwnSample(std::move(sample));
  obsCount = sample_ ? includedObservations(*sample_) : 0;
  if (graph_ != nullptr) graph_->layerSampleChanged(sample_.get());
}

void GraphLayer::setLabels(std::unique_ptr<fstringArray> labels) { obsLabels_ = std::move(labels); }

int32_t GraphLayer::pixelAt(int32_t element, int32_t obs) {
  GrSeries* e = elements_.at(element);
  return e != nullptr ? e->coordinateAt(obs) : kNoCoordinate;
}

GrAxisRecord* GraphLayer::elementAxis(int32_t element) const {
  if (graph_ == nullptr) return nullptr;
  const GrSeries* e = elements_.at(element);
  if (e == nullptr || e->style() == nullptr) return graph_->axisRecord(0);
  return graph_->axisRecord(e->style()->axisCode);
}

int32_t GraphLayer::xElementIndex() const {
  for (int32_t i = 0; i < drawnCount; ++i) {
    const GrSeries* e = elements_.at(i);
    if (e != nullptr && e->style() != nullptr && (e->style()->axisCode == 2 || e->style()->axisCode == 3))
      return i;
  }
  return -1;
}

int32_t GraphLayer::requestedAxis(int32_t i) const {
  const GrLineStyle* style = elementLineStyle(i);
  return style != nullptr ? style->requestedAxis : 0;
}

void GraphLayer::setRequestedAxis(int32_t i, int32_t code) {
  if (i < 0 || i >= elementCount) return;
  if (GrLineStyle* style = elementLineStyle(i)) style->requestedAxis = static_cast<uint8_t>(code);
}

GrLineStyle* GraphLayer::elementLineStyle(int32_t i) const {
  if (graph_ == nullptr || graph_->attributes() == nullptr || i < 0) return nullptr;
  return graph_->attributes()->lineStyle(graph_->elementStyleOffset() + firstElement + i, true);
}

vstring& GraphLayer::elementText(int32_t i) const {
  vstring& out = nextTempString();
  out.clear();
  if (i >= 0 && i < elementCount && graph_ != nullptr && graph_->attributes() != nullptr) {
    if (const GrLineStyle* style = graph_->attributes()->lineStyle(firstElement + i, true)) {
      out.assign(style->legendText);
    }
  }
  return out;
}

void GraphLayer::setElementText(int32_t i, const vstring& text) {
  if (i < 0 || i >= elementCount || graph_ == nullptr || graph_->attributes() == nullptr) return;
  if (GrLineStyle* style = graph_->attributes()->lineStyle(firstElement + i, true)) style->legendText = text;
}

void GraphLayer::setElementLegendFlag1(int32_t i) {
  if (i < 0 || i >= elementCount) return;
  if (GrLineStyle* style = elementLineStyle(i)) style->legendFlags = 1;
}

void GraphLayer::setElementLegendFlag4(int32_t i) {
  if (i < 0 || i >= elementCount) return;
  if (GrLineStyle* style = elementLineStyle(i)) style->legendFlags = 4;
}

double GraphLayer::elementLowerBound(int32_t i) {
  GrSeries* e = elements_.at(i);
  return e != nullptr ? e->minimum() : NA;
}

double GraphLayer::elementUpperBound(int32_t i) {
  GrSeries* e = elements_.at(i);
  return e != nullptr ? e->maximum() : NA;
}

int32_t GraphLayer::prepareElements() {
  for (int32_t i = 0; i < drawnCount && !threadErrorPending(); ++i) {
    if (GrSeries* e = elements_.at(i)) e->setQuantisation();
  }
  return threadErrorPending() ? 0 : 1;
}

bool GraphLayer::hasData() {
  for (int32_t i = 0; i < elements_.count(); ++i) {
    if (elements_.at(i)->hasValue()) return true;
  }
  return false;
}

void GraphLayer::copyStateInto(GraphLayer& target) const {
  target.elementCount = elementCount;
  target.drawnCount = drawnCount;
  target.obsCount = obsCount;
  target.kindNumber = kindNumber;
  target.spareCount = spareCount;
  target.lineCount = lineCount;
  target.fillCount = fillCount;
  target.layerWord = layerWord;
  if (sample_) target.sample_.reset(sample_->clone());
  if (obsLabels_) target.obsLabels_.reset(obsLabels_->clone(nullptr));
  for (int32_t i = 0; i < elements_.count(); ++i) {
    auto* copy = new GrSeries;
    target.elements_.append(copy);
    copy->copyFrom(target, *elements_.at(i));
  }
}

std::unique_ptr<GraphLayer> GraphLayer::cloneInto(Graph* graph) const {
  auto copy = std::make_unique<GraphLayer>(graph, kindNumber);
  copyStateInto(*copy);
  return copy;
}

void GraphLayer::rebindGraph(Graph* graph) {
  graph_ = graph;
  makeElementRecords();
}

int32_t GraphLayer::lineElement(int32_t i) const {
  const uint32_t t = typeWordsOfLayer().type;
  if (isXYFamily(t)) {
    const int32_t xe = std::max(xElementIndex(), 0);
    if (hasType(grtype::kXYPair, 0)) return 2 * i + (xe == 1 ? 1 : 0);
    return i < xe ? i : i + 1;
  }
  // A mixed layer's first element is its fill; a band fills its pairs.
  if (isType(grtype::kBand, 0) || (t & grtype::kMixed) != 0) return i + (elementCount - lineCount);
  return i;
}

void GraphLayer::applyDefaultStyles(bool keepAxes) {
  if (graph_ == nullptr || graph_->attributes() == nullptr) return;
  GrAttributes& a = *graph_->attributes();
  const GrTypePair p = typeWordsOfLayer();
  const uint32_t t = p.type;
  const uint32_t s = p.subKind;
  const int32_t offset = graph_->elementStyleOffset();
  const bool xy = isXYFamily(t);
  // The drawers take each element's own style, so the defaults go to the
  // styles of the elements drawn with a line pen: an XY layer's horizontal
  // element, a mixed layer's leading fill and a band's pairs are passed by.
  const auto lineStyleAt = [&](int32_t i) { return elementLineStyle(lineElement(i)); };
  if ((xy && (t & 0x20000) != 0) || ((t & kBaseMask) == grtype::kDot && (s & grsubkind::kVariant) == 0)) {
    for (int32_t i = 0; i < lineCount; ++i) {
      GrLineStyle* st = lineStyleAt(i);
      st->linePattern |= GrLineStyle::kHidden;
      st->symbol &= static_cast<uint8_t>(~GrLineStyle::kHidden);
    }
  } else if (((t >> 20) & 0xFF) == 0x40) {
    for (int32_t i = 0; i < lineCount; ++i) {
      GrLineStyle* st = lineStyleAt(i);
      st->symbol |= GrLineStyle::kHidden;
      st->lineColour = paletteColour(GrPalette::kBasic, i);
    }
  } else if (!xy || (t & 0x10000) != 0) {
    const bool plainLine = (t & kBaseMask) == grtype::kLine && (s & grsubkind::kVariant) == 0;
    for (int32_t i = 0; i < lineCount; ++i) {
      GrLineStyle* st = lineStyleAt(i);
      st->linePattern &= static_cast<uint8_t>(~GrLineStyle::kHidden);
      const GrLineStyle* model =
          plainLine ? graphDefaultAttributes().lineStyle((offset + firstElement + lineElement(i)) % 30) : nullptr;
      if (model != nullptr) {
        st->symbol = static_cast<uint8_t>((st->symbol & 0x7F) | (model->symbol & GrLineStyle::kHidden));
      } else {
        st->symbol |= GrLineStyle::kHidden;
      }
    }
  }
  if (!keepAxes) {
    const uint8_t axis = xy || (s & grsubkind::kRotated) != 0 ? 2 : 0;
    for (int32_t i = 0; i < elementCount; ++i) {
      if (GrLineStyle* st = a.lineStyle(firstElement + i, true)) st->requestedAxis = axis;
    }
  }
  setTypeWordsOfLayer(t, s);
}

NoSmplLayer::NoSmplLayer(Graph* graph) : GraphLayer(graph, 5) { setOwnSample(std::make_unique<vsample>()); }

std::unique_ptr<GraphLayer> NoSmplLayer::cloneInto(Graph* graph) const {
  auto copy = std::make_unique<NoSmplLayer>(graph);
  copyStateInto(*copy);
  return copy;
}

std::unique_ptr<GraphLayer> BPGraphLayer::cloneInto(Graph* graph) const {
  auto copy = std::make_unique<BPGraphLayer>(graph);
  copyStateInto(*copy);
  copy->data_.copyFrom(data_);
  return copy;
}

void BPGraphLayer::setData(const std::vector<BPStruct>& boxes) {
  data_.fillFromStructs(boxes, graph());
  if (threadErrorPending()) return;
  setSample(std::make_unique<vsample>(data_.count()));
  elementCount = drawnCount = 1;
  registerElements();
  if (GrSeries* first = element(0)) first->setDataRange(data_.overallMin, data_.overallMax);
}

void BPGraphLayer::applyDefaultStyles(bool /*keepAxes*/) {
  if (this->graph() == nullptr || this->graph()->attributes() == nullptr) return;
  GrAttributes& a = *this->graph()->attributes();
  const bool vertical = (typeWordsOfLayer().subKind & grsubkind::kRotated) != 0;
  if (GrLineStyle* st = a.lineStyle(firstElement, true)) st->requestedAxis = vertical ? 2 : 0;
  // One box needs no category labels; the layer always holds one element.
  if (data_.count() <= 1) {
    GrAxisRecord& category = a.axes[vertical ? 0 : 2];
    category.axisFlags |= kAxisLabelsHidden;
    category.tickStyle = 3;
  }
}

}  // namespace tamrix
