/*
 * Holds the small steps from which a layer's compute operation is put together. Data come in
 * through columnValues and observationList, a kernel fills a CurveTable, and addCurveLayer turns
 * that table into a graph layer, which markLayerType and styleElement then adjust. When the kernel
 * fails, replaceFailedCurve has to run before addCurveLayer, because a pending error makes
 * addCurveLayer return null.
 */
#include "graph/statlayers/layer_compute.h"

#include <vector>

#include "data/matrix/matrix.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/option_text.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "objects/status_message.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

// Label-only wins over the prefix. With base "Fit" and label "x" the result is "x" for label-only,
// "x Fit" with the prefix bit and "Fit" otherwise; an empty label adds no blank.
std::string layerLegend(const LayerBits& bits, const std::string& base, const std::string& label) {
  if (bits.labelOnly) return label;
  if (bits.prefix && !label.empty()) return label + " " + base;
  return base;
}

void replaceFailedCurve(const StatGraphLayerOptions& options, CurveTable& curve, int32_t columns) {
  showStatusMessage(vstring(("Error in computing " + options.displayName(0)).c_str()));
  threadErrorClear();
  curve.reset(1, columns, NA);
}

LayerStyle defaultLayerStyle(int32_t n) {
  LayerStyle style;
  // Without such a default style the record keeps its unset markers.
  if (const GrLineStyle* s = graphDefaultAttributes().lineStyle(n, true)) style.fromLineStyle(*s);
  return style;
}

GraphLayer* addCurveLayer(Graph& graph, uint32_t type, const CurveTable& curve) {
  Matrix data(curve.cols(), curve.rows(), true);
  // Here the error stays pending for the caller, whereas an error from buildLayers below is
  // cleared and shows only in the returned pointer.
  if (threadErrorPending()) return nullptr;
  for (int32_t c = 0; c < curve.cols(); ++c)
    for (int32_t r = 0; r < curve.rows(); ++r)
      *data.elementAt(r, c) = curve.columns[static_cast<size_t>(c)][static_cast<size_t>(r)];
  // Elements start without names: only those the layer names reach the legend.
  const std::vector<vstring> names(static_cast<size_t>(curve.cols()));
  GraphLayer* layer = graph.buildLayers(type, 0, &data, nullptr, nullptr, names.data(), -1);
  threadErrorClear();
  return layer;
}

void addAxisTitle(Graph& graph, const std::string& text, char letter) {
  (void)graph.addJustifiedText(vstring(text.c_str()), letter, 0, false, 8, true);
}

void markLayerType(Graph& graph, const GraphLayer& layer, uint32_t subKindBits, uint32_t typeSet,
                   uint32_t typeClear) {
  const GrTypePair words = graph.typeWords(layer.layerNumber);
  // Clearing comes after setting, so a type bit given in both masks ends up cleared. Sub-kind bits
  // can only be added.
  graph.setGraphType((words.type | typeSet) & ~typeClear, words.subKind | subKindBits, layer.layerNumber);
}

void styleElement(GraphLayer& layer, int32_t i, const LayerStyle& style, bool filled) {
  // The element's own style, which its drawer and its legend key both take
  // (a layer's fill index counts fills only and would name another
  // layer's element in a graph of several layers).
  GrLineStyle* s = layer.elementLineStyle(i);
  if (s == nullptr) return;
  if (filled) {
    style.fillToStyle(*s);
  } else {
    style.lineToStyle(*s);
  }
}

std::span<const double> columnValues(const ColumnList& columns, int32_t c) {
  // An absent column gives an empty span instead of an invalid pointer, so callers may ask for a
  // column without checking the count first.
  if (c < 0 || columns.count <= c || columns.columns == nullptr || columns.columns[c] == nullptr) return {};
  return {columns.columns[c], static_cast<size_t>(columns.row > 0 ? columns.row : 0)};
}

std::vector<int32_t> observationList(const IntVector& v) {
  std::vector<int32_t> out;
  // The product is formed in ptrdiff_t so that a long vector with a large stride does not overflow
  // 32 bits.
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v.data[static_cast<ptrdiff_t>(i) * v.stride]);
  return out;
}

// Returns a reference to one of its arguments, so the local style must be a named object that
// outlives the use of the result, not a temporary.
const LayerStyle& chosenStyle(const LayerBits& bits, const LayerStyle* caller, const LayerStyle& local) {
  return bits.handOff && caller != nullptr ? *caller : local;
}

std::vector<int32_t> sampleObservations(const vsample* sample, int32_t rows) {
  std::vector<int32_t> out;
  if (sample == nullptr) {
    for (int32_t i = 0; i < rows; ++i) out.push_back(i);
    return out;
  }
  // last() is inclusive while rows is not: a sample from 2 to 9 over 6 rows is tested for
  // observations 2 to 5.
  for (int32_t i = sample->first() > 0 ? sample->first() : 0; i <= sample->last() && i < rows; ++i)
    if (sample->isIncluded(i)) out.push_back(i);
  return out;
}

std::string shortNumber(double value) { return spectext::formatted(value, "g.4"); }

}  // namespace tamrix
