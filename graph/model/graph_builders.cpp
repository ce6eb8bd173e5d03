#include "graph/model/graph_builders.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/model/bp_attributes.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_layer.h"
#include "graph/model/layer_lists.h"
#include "objects/sample_range.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "tabulation/box_plot_stats.h"

namespace tamrix {

namespace {

constexpr double kGraphLimit = 1e37;

bool isFirstAgainstAll(uint32_t type, uint32_t subKind) {
  return subKind == 0 && (type == 1 || type == 0x20001 || type == 0x10001);
}

}  // namespace

vstring forecastBandText() {
  std::string text = "+ 2 S.E.";
  text[0] = static_cast<char>(177);
  return vstring(text.c_str());
}

// Result graphs put one member per column, so the width is the caller's.
CLMatrix::CLMatrix(int32_t columns, int32_t rows)
    : Matrix(std::max(columns, 1), rows, true), labels_(static_cast<size_t>(std::max(columns, 1))) {}

void CLMatrix::loadColumn(const vmatrix& source, int32_t i, int32_t j) {
  if (j < 0 || j >= columnCount()) return;
  const int32_t rows = std::min(rowCount(), source.rowCount());
  for (int32_t r = 0; r < rows; ++r) *elementAt(r, j) = source.elementValue(i, r);
  labels_[size_t(j)] = vstring(("C" + std::to_string(i + 1)).c_str());
}

vstring& CLMatrix::columnLabel(int32_t column) const {
  if (column < 0 || size_t(column) >= labels_.size() || labels_[size_t(column)].isEmpty())
    return Matrix::columnLabel(column);
  return const_cast<vstring&>(labels_[size_t(column)]);
}

void CLMatrix::setColumnName(int32_t column, const vstring& name) {
  if (column >= 0 && size_t(column) < labels_.size()) labels_[size_t(column)] = name;
}

int32_t listMemberCount(const vmatrix& list) {
  if (const auto* l = dynamic_cast<const var_list*>(&list)) return l->count();
  return list.columnCount();
}

vstring listMemberName(const vmatrix& list, int32_t i) {
  if (const auto* l = dynamic_cast<const var_list*>(&list)) return l->memberDisplayName(i);
  return list.columnLabel(i);
}

std::unique_ptr<vmatrix> membersOfList(const vmatrix& list, std::span<const int32_t> indexes) {
  if (const auto* l = dynamic_cast<const var_list*>(&list)) {
    auto part = std::make_unique<var_list>(l->elementKind(), static_cast<int32_t>(indexes.size()) + 1);
    for (int32_t i : indexes) (void)part->addMemberFrom(*l, i, 0);
    return part;
  }
  auto part = std::make_unique<CLMatrix>(static_cast<int32_t>(indexes.size()), list.rowCount());
  for (size_t j = 0; j < indexes.size(); ++j) {
    part->loadColumn(list, indexes[j], static_cast<int32_t>(j));
    part->setColumnName(static_cast<int32_t>(j), list.columnLabel(indexes[j]));
  }
  return part;
}

GraphLayer* Graph::buildLayers(uint32_t type, uint32_t subKind, const vmatrix* list, vsample* smpl,
                               GrCreateOpt* createOptions, const vstring* labels, int32_t first) {
  if (threadErrorPending() || list == nullptr) return nullptr;
  if ((type & 0x0FF00000) == 0x500000) return buildBoxPlot(type, subKind, *list, smpl, createOptions);
  if (createOptions != nullptr && (subKind & grsubkind::kStatisticalLayers) == grsubkind::kDistributionLayers)
    return buildDistributionLayers(const_cast<nobject*>(dynamic_cast<const nobject*>(list)), smpl,
                                   dynamic_cast<StatGraphLayerList*>(createOptions), first);
  if (createOptions != nullptr && (subKind & grsubkind::kStatisticalLayers) == grsubkind::kQuantileLayers)
    return buildQuantileLayers(const_cast<nobject*>(dynamic_cast<const nobject*>(list)), smpl,
                               dynamic_cast<StatGraphLayerList*>(createOptions), first);
  if ((type & 0x3000000) != 0 || (type & 0x4000000) != 0) return buildSeasonalLayer(type, list, smpl);
  GraphLayer* layer = addLayer(type, subKind, 32000);
  if (layer == nullptr || threadErrorPending()) return layer;
  const int32_t from = smpl != nullptr ? smpl->first() : 0;
  const int32_t to = smpl != nullptr ? smpl->last() : list->rowCount() - 1;
  layer->setData(*list, smpl, labels, from, to);
  return layer;
}

GraphLayer* Graph::buildBoxPlot(uint32_t type, uint32_t subKind, const vmatrix& list, vsample* smpl,
                                GrCreateOpt* options) {
  if (threadErrorPending()) return nullptr;
  const auto* bp = dynamic_cast<const BPAttributes*>(options);
  BoxPlotOptions wanted;
  if (bp != nullptr) {
    wanted.quantileMethod = bp->quantileMethod;
    wanted.keepOutliers = bp->keepOutliers != 0;
  }
  // The observations of the sample, as rows of every column.
  std::vector<int32_t> rows;
  const int32_t n = list.rowCount();
  const int32_t from = smpl != nullptr ? std::max(smpl->first(), 0) : 0;
  const int32_t to = smpl != nullptr ? std::min(smpl->last(), n - 1) : n - 1;
  for (int32_t r = from; r <= to; ++r)
    if (smpl == nullptr || smpl->isIncluded(r)) rows.push_back(r);
  const int32_t columns = listMemberCount(list);
  std::vector<std::vector<double>> values(static_cast<size_t>(columns));
  std::vector<std::span<const double>> spans;
  std::vector<std::string> names;
  std::vector<int32_t> all(rows.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
  for (int32_t c = 0; c < columns; ++c) {
    std::vector<double>& v = values[static_cast<size_t>(c)];
    v.reserve(rows.size());
    for (int32_t r : rows) v.push_back(list.elementValue(c, r));
    spans.emplace_back(v);
    names.emplace_back(listMemberName(list, c).view());
  }
  std::vector<BPStruct> boxes;
  boxPlotsOfColumns(boxes, spans, all, wanted, names);

  GraphLayer* layer = addLayer(type & 0x500000, subKind & grsubkind::kRotated, 32000);
  auto* boxLayer = dynamic_cast<BPGraphLayer*>(layer);
  if (boxLayer == nullptr) return nullptr;
  boxLayer->setData(boxes);
  if (auto* held = dynamic_cast<BPAttributes*>(attributes() != nullptr ? attributes()->boxPlotOptions() : nullptr)) {
    held->quantileMethod = bp != nullptr ? bp->quantileMethod : 0;
    held->keepOutliers = bp != nullptr ? bp->keepOutliers : 1;
  }
  boxLayer->setElementText(0, vstring());
  return boxLayer;
}

SeriesGraph::SeriesGraph(const vmatrix* list, uint32_t type, uint32_t subKind, GraphObject* parent,
                         const GrAttributes* pending, vsample* smpl, int32_t first)
    : Graph(type, subKind, parent, pending) {
  memberFlag = 1;
  if (list == nullptr || threadErrorPending()) return;
  (void)buildLayers(type, subKind, list, smpl, nullptr, nullptr, first);
  applyDefaultStyles(false);
}

MatrixGraph::MatrixGraph(const vmatrix* matrix, uint32_t type, uint32_t subKind, GraphObject* parent,
                         const GrAttributes* pending)
    : Graph(type, subKind, parent, pending) {
  if (matrix == nullptr || threadErrorPending()) return;
  (void)buildLayers(type, subKind, matrix, nullptr, nullptr, nullptr, -1);
  if (pending == nullptr) applyDefaultStyles(false);
}

ForecastGraph::ForecastGraph(uint32_t type, uint32_t subKind, const vmatrix* list, vsample* smpl, Graph* parentGraph)
    : Graph(type, subKind, parentGraph, nullptr) {
  if (threadErrorPending() || list == nullptr) return;
  const int32_t n = listMemberCount(*list);
  const bool band = n >= 2 && type == 0x70 && subKind == 0;
  const vstring bandText = n > 1 ? forecastBandText() : vstring();
  std::unique_ptr<vmatrix> reordered;
  const vmatrix* data = list;
  vstring texts[3];
  if (band) {
    // The band's bounds come first so that the forecast line is drawn over it.
    const int32_t order[] = {1, 2, 0};
    reordered = membersOfList(*list, std::span<const int32_t>(order, std::min(n, 3)));
    data = reordered.get();
    texts[1] = bandText;
    texts[2] = listMemberName(*list, 0);
  } else {
    texts[0] = listMemberName(*list, 0);
    texts[1] = bandText;
  }
  const int32_t count = std::min(listMemberCount(*data), 3);
  std::vector<vstring> labels(static_cast<size_t>(std::max(listMemberCount(*data), 1)));
  for (int32_t i = 0; i < count; ++i) labels[static_cast<size_t>(i)] = texts[i];
  (void)buildLayers(type, subKind, data, smpl, nullptr, labels.data(), -1);
  if (threadErrorPending()) return;
  if (n > 1) {
    setDefaultLineStyle(0, 0);
    if (band) {
      setDefaultLineStyle(1, 0);
      setDefaultLineStyle(2, 1);
      // The band of a pair is filled and listed with its second member's
      // style, so the grey goes on both bounds.
      setElementFillColour(0, 0xE0E0E0);
      setElementFillColour(1, 0xE0E0E0);
    } else {
      setDefaultLineStyle(1, 1);
      setDefaultLineStyle(2, 1);
      (void)setOptionAll(6, 0);
    }
  }
  applyDefaultStyles(false);
  clearAxisBit2();
  layoutDone = 0;
}

MultipleGraph::MultipleGraph(const vmatrix* list, uint32_t type, uint32_t subKind, const GrAttributes* pending,
                             vsample* smpl, bool withTitles)
    : Graph(0, 0x10, nullptr, pending) {
  memberFlag = 0;
  if (list == nullptr || threadErrorPending()) return;
  const int32_t n = std::min(listMemberCount(*list), kMaxMembers);
  bool againstFirst = isFirstAgainstAll(type, subKind);
  if (againstFirst && n == 1) {
    type = 0x10;
    subKind = 0;
    againstFirst = false;
  }
  for (int32_t k = againstFirst ? 1 : 0; k < n && !threadErrorPending(); ++k) {
    const int32_t pair[] = {0, k};
    const std::span<const int32_t> indexes = againstFirst ? std::span<const int32_t>(pair, 2)
                                                          : std::span<const int32_t>(&pair[1], 1);
    const std::unique_ptr<vmatrix> part = membersOfList(*list, indexes);
    auto* member = new SeriesGraph(part.get(), type, subKind, this, nullptr, smpl, -1);
    if (!againstFirst) member->setGraphType(type, subKind, 0);
    if (withTitles) {
      (void)member->setOptionAll(13, 0);
      (void)member->addTextLabel(listMemberName(*list, k), false, true);
    }
    addChild(member);
  }
  (void)rebuildLayout(-1);
}

int32_t MultipleGraph::memberCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < childCount(); ++i) {
    const GraphObject* c = childAt(i);
    if (c != nullptr && c->asGraph() != nullptr) ++n;
  }
  return n;
}

MultipleResidGraph::MultipleResidGraph(const vmatrix* list, const vstring& names, std::span<const double> seVector,
                                       vsample* smpl, double se)
    : MultipleGraph(list, 0x10, 0, nullptr, smpl, false) {
  if (list == nullptr) return;
  const int32_t made = memberCount();
  if (made < listMemberCount(*list)) {
    ui::setStatusText("Only the first " + std::to_string(made) + " graphs are displayed.");
  }
  // The member titles: the words of the names text in order.
  std::vector<std::string> words;
  {
    std::string word;
    for (char c : names.view()) {
      if (c == ' ') {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) words.push_back(std::move(word));
  }
  const uint32_t grid = graphDefaultAttributes().gridColour;
  int32_t i = 0;
  for (int32_t c = 0; c < childCount() && !threadErrorPending(); ++c) {
    Graph* member = childAt(c) != nullptr ? childAt(c)->asGraph() : nullptr;
    if (member == nullptr) continue;
    (void)member->setOptionAll(13, 0);
    member->clearAxisBit2();
    const double b = static_cast<size_t>(i) < seVector.size() ? seVector[static_cast<size_t>(i)] : se;
    if (!isNA(b) && std::fabs(b) > kGraphLimit) {
      threadErrorSet(errorcode::kGraphicsOverflow);
      return;
    }
    if (!isNA(b)) {
      (void)member->addDrawObject(0, b, grid, 1, 0.25);
      (void)member->addDrawObject(0, -b, grid, 1, 0.25);
    }
    (void)member->addDrawObject(0, 0, grid, 0, 0.5);
    const std::string word = static_cast<size_t>(i) < words.size() ? words[static_cast<size_t>(i)] : std::string();
    (void)member->addTextLabel(vstring((word + " Residuals").c_str()), false, true);
    ++i;
  }
  clearAxisBit2();
}

DynamicMultipleGraph::DynamicMultipleGraph(std::unique_ptr<vmatrix> list, uint32_t type, uint32_t subKind,
                                           const GrAttributes* pending, vsample* smpl, bool keepList)
    : MultipleGraph(list.get(), type, subKind, pending, smpl, false) {
  if (keepList) list_ = std::move(list);
}

GrConfigGraph::GrConfigGraph(GrAttributes* borrowed) : Graph(0x10, 0, nullptr, nullptr) {
  attributeSlot().reset(borrowed);
  GraphLayer* layer = addLayer(0x200000, 0, 32000);
  if (layer != nullptr && borrowed != nullptr) {
    layer->elementCount = layer->drawnCount = borrowed->styleCount();
    layer->registerElements();
  }
  setGraphType(0x200000, 0, 0);
}

GrConfigGraph::~GrConfigGraph() {
  // The set is the caller's: take it out before the graph clears itself.
  (void)attributeSlot().release();
}

Graph::Graph(std::span<nobject* const> graphs) : Graph(0, 0x10, nullptr, nullptr) {
  for (nobject* o : graphs) {
    auto* g = dynamic_cast<Graph*>(o);
    if (g == nullptr) {
      threadErrorSet(errorcode::kMixedObjects);
      return;
    }
    int32_t w = 0;
    int32_t h = 0;
    g->extentWithPaintDC(w, h);
    std::vector<const Graph*> parts;
    if (!g->isMultiple() || (g->typeWords(0).subKind & grsubkind::kMergedAsOne) != 0) {
      parts.push_back(g);
    } else {
      for (int32_t i = 0; i < g->childCount(); ++i) {
        const GraphObject* c = g->childAt(i);
        if (c != nullptr && c->asGraph() != nullptr) parts.push_back(c->asGraph());
      }
    }
    const double factor = g->memberScaleFactor();
    for (const Graph* part : parts) {
      GraphObject* copy = part->cloneInto(this);
      Graph* clone = copy != nullptr ? copy->asGraph() : nullptr;
      if (clone == nullptr) continue;
      auto scale = [factor](Graph& x) {
        if (GrAttributes* a = x.attributes(); a != nullptr && factor != 1) {
          a->frameHeight = static_cast<int16_t>(a->frameHeight * factor);
          a->frameWidth = static_cast<int16_t>(a->frameWidth * factor);
        }
        if (x.attributes() != nullptr) x.attributes()->frameFlags &= static_cast<uint16_t>(~0x04);
      };
      scale(*clone);
      for (int32_t i = 0; i < clone->childCount(); ++i) {
        GraphObject* c = clone->childAt(i);
        if (c != nullptr && c->asGraph() != nullptr) scale(*c->asGraph());
      }
      addChild(clone);
    }
  }
  if (attributes() != nullptr) attributes()->frameFlags &= static_cast<uint16_t>(~0x04);
  (void)rebuildLayout(-1);
}

}  // namespace tamrix
