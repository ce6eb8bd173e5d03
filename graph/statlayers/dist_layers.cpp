// The column walk of the one-column layer kinds and the compute operations
// of the distribution layers: histograms, kernel densities, theoretical
// densities and empirical distribution functions.

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/dist_curves.h"
#include "graph/smoothing/kernel_density.h"
#include "graph/smoothing/layer_options.h"
#include "graph/statlayers/layer_compute.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "runtime/object.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

bool isColumnSource(int32_t code) {
  switch (code) {
    case typecode::kSeries:
    case typecode::kVector:
    case typecode::kMatrix:
    case typecode::kGroup:
    case typecode::kGroupWithData:
    case typecode::kGroupVariant:
    case typecode::kMatrixVectorList:
    // A graph bound to its data rebuilds over its members, as their group.
    case typecode::kGraphVariant:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Turns the columns of the source into layers one at a time through computeLayer and returns the
// last layer made, or null if there was none. Both counters go by reference through the whole
// walk, so default styles continue from where the previous column stopped.
GraphLayer* StatGraphLayerOptions::addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                              object* source, vsample* sample, int32_t /*a*/, int32_t axisArgument,
                                              uint32_t flags, const LayerStyle* callerStyle) {
  if (threadErrorPending() || source == nullptr || !isColumnSource(source->typeCode())) return nullptr;
  auto* data = dynamic_cast<vmatrix*>(source);
  if (data == nullptr) return nullptr;
  const int32_t n = data->columnCount();
  const uint32_t derived =
      deriveLayerFlags(flags, graph.parentGraph() != nullptr ? 1 : 0, n, axisArgument, legendStyle, 0, 0);
  double* const* starts = data->columnPointers(0);
  if (starts == nullptr) return nullptr;
  const int32_t rows = data->rowCount();
  const std::vector<int32_t> observations = sampleObservations(sample, rows);
  GraphLayer* last = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    std::string name;
    std::string label;
    if ((flags & 0x2000000u) == 0) {
      name = std::string(data->columnLabel(i).view());
      label = std::string(listMemberName(*data, i).view());
    }
    uint32_t f = derived;
    // Only the first column can gain 0x10000 here: with flags 0x4000 and axisArgument 0, column 0
    // gets derived | 0x10000 and column 1 gets derived alone.
    if (i == 0 && (axisArgument == 0 || axisArgument == -1) && (flags & 0x4000u) != 0) f |= 0x10000u;
    LayerStyle style;
    // Without a matching flag the caller's style is ignored and a default-constructed one is
    // passed on, so computeLayer gets a non-null pointer either way. The second condition looks at
    // both words: 0x4000 in the caller's flags and 0x20 in the derived ones.
    if (callerStyle != nullptr && ((derived & 0x40u) != 0 || ((flags & 0x4000u) != 0 && (derived & 0x20u) != 0)))
      style = *callerStyle;
    ColumnList column(rows, 1);
    if (column.columns == nullptr) break;
    // The pointer is stored, not the values, so the source must stay alive and unmoved while the
    // layer is computed.
    column.columns[0] = starts[i];
    // A fresh copy for each column, so a change made through index cannot reach the observations
    // of the next one.
    std::vector<int32_t> copy = observations;
    const IntVector index = IntVector::overData(copy.data(), static_cast<int32_t>(copy.size()));
    GraphLayer* made = computeLayer(graph, lineCounter, fillCounter, column, index, name, label, "", f, &style);
    if (made != nullptr) last = made;
    // One failing column does not stop the others.
    threadErrorClear();
  }
  return last;
}

// Follows the sequence shared by the layer kinds here: compute the curve, swap in a replacement on
// failure, build the legend, add the layer, style it and advance the counter. A failed computation
// therefore still goes on to add a layer, while a pending error or a kind above 3 returns early
// and leaves the counters alone.
GraphLayer* HistogramOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                           const ColumnList& columns, const IntVector& observations,
                                           const std::string& /*name*/, const std::string& label,
                                           const std::string& /*secondLabel*/, uint32_t flags,
                                           const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  if (kind > 3) return nullptr;
  CurveTable curve;
  std::vector<double> anchorStep;
  std::vector<int32_t> obs = observationList(observations);
  computeHistogramCurve(curve, anchorStep, columnValues(columns, 0), obs, *this);
  const bool failed = threadErrorPending();
  if (failed) replaceFailedCurve(*this, curve, kind == 0 ? 3 : 2);
  const LayerBits bits(flags);
  if (bits.axisTitle && histOptionA != 2) {
    static constexpr const char* kTitles[3] = {"Frequency", "Density", "Relative Frequency"};
    if (scale <= 2) addAxisTitle(graph, kTitles[scale], 'L');
  }
  std::string legend;
  if (bits.named()) {
    legend = layerLegend(bits, displayName(1), label);
    if (bits.details && !failed && anchorStep.size() >= 2)
      legend += " (anchor=" + shortNumber(anchorStep[0]) + ", step=" + shortNumber(anchorStep[1]) + ")";
  }
  const bool filled = isFilled();
  // Filled and line layers number their default styles separately. The reference makes the
  // increment at the end reach the caller's counter, even when no layer was added.
  int32_t& counter = filled ? fillCounter : lineCounter;
  const LayerStyle local = defaultLayerStyle(counter);
  const uint32_t type = kind == 0 ? 0x10000001u : (filled ? 0x40000001u : 0x10001u);
  GraphLayer* layer = addCurveLayer(graph, type, curve);
  if (layer != nullptr) {
    // Text, legend flag and style must address the same element, which is 0 for kind 0 and 1 for
    // the rest.
    const int32_t element = kind == 0 ? 0 : 1;
    if (bits.named()) layer->setElementText(element, vstring(legend.c_str()));
    // The curve's text stays in the legend: the layer titles its own axis.
    layer->setElementLegendFlag4(element);
    markLayerType(graph, *layer, 0x20000, 0, 0);
    layer->layerWord = filled ? 3 : 7;
    styleElement(*layer, element, chosenStyle(bits, style, local), filled);
  }
  ++counter;
  return layer;
}

GraphLayer* KernelDistOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                            const ColumnList& columns, const IntVector& observations,
                                            const std::string& /*name*/, const std::string& label,
                                            const std::string& /*secondLabel*/, uint32_t flags,
                                            const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  CurveTable curve;
  std::vector<double> bandwidths;
  std::vector<int32_t> obs = observationList(observations);
  computeKernelDensity(curve, bandwidths, columnValues(columns, 0), obs, kernelSettings);
  const bool failed = threadErrorPending();
  // The number of curves. The table has one more column than that, so the replacement gets 4
  // columns when bracketed and 2 otherwise.
  const int32_t b = kernelSettings.bracketed != 0 ? 3 : 1;
  if (failed) replaceFailedCurve(*this, curve, 1 + b);
  const LayerBits bits(flags);
  if (bits.axisTitle && densityOption == 0) addAxisTitle(graph, "Density", 'L');
  // Under a shared style only the first curve is named, and one bandwidth cannot describe three
  // curves, so the details are left out when b is 3.
  const bool details = bits.details && (!bits.sharedStyle || b == 1) && !failed;
  const std::string base = bits.named() ? layerLegend(bits, displayName(1), label) : std::string();
  const bool filled = isFilled();
  int32_t& counter = filled ? fillCounter : lineCounter;
  const LayerStyle local = defaultLayerStyle(counter);
  GraphLayer* layer = addCurveLayer(graph, filled ? 0x40000001u : 0x10001u, curve);
  if (layer != nullptr) {
    if (bits.named()) {
      for (int32_t i = 0; i < b; ++i) {
        if (bits.sharedStyle && i > 0) break;
        std::string text = base;
        // The size test keeps the index within bandwidths; a curve without an entry gets the base
        // text alone.
        if (details && static_cast<size_t>(i) < bandwidths.size())
          text += std::string(" (") + KernelSpec::kernelName(kernelSettings.kernel, true) +
                  ", h=" + shortNumber(bandwidths[static_cast<size_t>(i)]) + ")";
        layer->setElementText(i + 1, vstring(text.c_str()));
      }
    }
    layer->setElementLegendFlag4(1);
    markLayerType(graph, *layer, 0x20000, 0, 0);
    layer->layerWord = filled ? 3 : 7;
    const LayerStyle& first = chosenStyle(bits, style, local);
    styleElement(*layer, 1, first, filled);
    // The further curves take the next default styles, which is why the counter moves only
    // afterwards: from lineCounter 4, three unshared curves use slot 4 or the caller's style, then
    // 5 and 6, and the counter ends at 7. On a filled layer only element 1 is styled.
    for (int32_t i = 1; i < b && !filled; ++i)
      styleElement(*layer, i + 1, bits.sharedStyle ? first : defaultLayerStyle(lineCounter + i), false);
  }
  counter += bits.sharedStyle ? 1 : b;
  return layer;
}

GraphLayer* TheoryDistOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                            const ColumnList& columns, const IntVector& observations,
                                            const std::string& /*name*/, const std::string& label,
                                            const std::string& /*secondLabel*/, uint32_t flags,
                                            const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  CurveTable curve;
  std::vector<double> values;
  std::vector<std::string> names;
  std::vector<int32_t> obs = observationList(observations);
  computeTheoreticalDensity(curve, values, names, columnValues(columns, 0), obs, *this);
  const bool failed = threadErrorPending();
  if (failed) replaceFailedCurve(*this, curve, 2);
  const LayerBits bits(flags);
  if (bits.axisTitle) addAxisTitle(graph, "Density", 'L');
  std::string legend;
  if (bits.named()) {
    const char* distName =
        distribution < TheoryDistSpecTransfer::kDistributionCount ? TheoryDistSpecTransfer::kNames[distribution] : "";
    legend = layerLegend(bits, distName, label);
    if (bits.details && !failed && !values.empty()) {
      // values and names are walked in step up to the end of the shorter one; entries a=1.5 and
      // b=2 add " (a=1.5, b=2)".
      for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        legend += (i == 0 ? " (" : ", ") + names[i] + "=" + shortNumber(values[i]);
      legend += ")";
    }
  }
  const bool filled = isFilled();
  int32_t& counter = filled ? fillCounter : lineCounter;
  const LayerStyle local = defaultLayerStyle(counter);
  GraphLayer* layer = addCurveLayer(graph, filled ? 0x40000001u : 0x10001u, curve);
  if (layer != nullptr) {
    if (bits.named()) layer->setElementText(1, vstring(legend.c_str()));
    layer->setElementLegendFlag4(1);
    markLayerType(graph, *layer, 0x20000, 0, 0);
    layer->layerWord = filled ? 3 : 7;
    styleElement(*layer, 1, chosenStyle(bits, style, local), filled);
  }
  ++counter;
  return layer;
}

// Adds the curve as one layer and, when bands are wanted, the two limits as a second layer. The
// curve's layer is the one returned, whether or not the band could be added. A kind above 3 is
// turned away first because kind indexes the four-entry title and base tables.
GraphLayer* EmpiricalDistOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                               const ColumnList& columns, const IntVector& observations,
                                               const std::string& /*name*/, const std::string& label,
                                               const std::string& /*secondLabel*/, uint32_t flags,
                                               const LayerStyle* style) {
  if (threadErrorPending() || kind > 3) return nullptr;
  const bool wantsBand = confidenceBands != 0;
  CurveTable curve;
  CurveTable band;
  std::vector<int32_t> obs = observationList(observations);
  computeEmpiricalDistribution(curve, columnValues(columns, 0), obs, *this, wantsBand ? &band : nullptr);
  const bool failed = threadErrorPending();
  if (failed) replaceFailedCurve(*this, curve, 2);
  const LayerBits bits(flags);
  std::string shortCI;
  std::string longCI;
  if (bits.legend && wantsBand && !bits.sharedBand) {
    // Rounds to a whole percent: 0.95 gives "95% CI", and 0.975 gives 97.5 + 0.5 = 98, so "98%
    // CI".
    const double c = std::floor(std::fabs(confidenceLevel * 100) + 0.5);
    shortCI = std::to_string(static_cast<int64_t>(c)) + "% CI";
    longCI = " (with " + shortCI + ")";
  }
  static constexpr const char* kTitles[4] = {"Probability", "Probability", "Log Probability", "Quantile"};
  static constexpr const char* kBases[4] = {"CDF", "Survivor", "Log Survivor", ""};
  if (bits.axisTitle && (bits.titleAlways || !bits.legend)) addAxisTitle(graph, kTitles[kind], 'L');
  const LayerStyle local = defaultLayerStyle(lineCounter);
  GraphLayer* layer = addCurveLayer(graph, kind == 3 ? 0x20001u : 0x10001u, curve);
  if (layer == nullptr) {
    // Uses the same step as the normal exit, so the default styles of later layers do not depend
    // on whether this one could be added.
    lineCounter += wantsBand && !bits.sharedBand ? 2 : 1;
    return nullptr;
  }
  markLayerType(graph, *layer, 0x20000, 0, 0x4000);
  const LayerStyle& curveStyle = chosenStyle(bits, style, local);
  styleElement(*layer, 1, curveStyle, false);
  if (bits.named()) {
    std::string legend = layerLegend(bits, kBases[kind], label);
    if (bits.details) legend += longCI;
    // Kind 3 has no base text, so its legend can come out empty and is then not set.
    if (kind != 3 || !legend.empty()) layer->setElementText(1, vstring(legend.c_str()));
  }
  if (kind != 3) markLayerType(graph, *layer, 0, 0x4000, 0);
  // Leaves a margin of 0.025 on either side of the 0 to 1 range of a probability. Kind 2 is
  // logarithmic and gets no fixed range; kind 3 sets the range through index 2 instead of 0.
  if (kind <= 1) (void)graph.setAxisRange(0, 2, -0.025, 1.025);
  if (kind == 3) (void)graph.setAxisRange(2, 2, -0.025, 1.025);
  if (wantsBand) {
    // After a failure the curve has been replaced, so the band no longer belongs to it; a single
    // row of NA takes its place, as it does when the sizes disagree.
    if (failed || band.rows() != curve.rows() || band.cols() != 3) band.reset(1, 3, NA);
    // lineCounter has not moved yet, so + 1 is the slot after the curve's own; the final step of 2
    // accounts for both.
    const LayerStyle bandStyle = bits.sharedBand ? curveStyle : defaultLayerStyle(lineCounter + 1);
    if (GraphLayer* bandLayer = addCurveLayer(graph, 0x10001u, band)) {
      markLayerType(graph, *bandLayer, 0x20000, kind != 3 ? 0x4000u : 0u, 0);
      LayerStyle thin = bandStyle;
      // Narrows the band by 2 without going below 0: width 5 becomes 3 and width 1 becomes 0. The
      // subtraction is done in int, so it cannot wrap around in the byte. An unset width and
      // widths above 25 pass unchanged.
      if (thin.width != LayerStyle::kUnsetByte && thin.width <= 23 + 2)
        thin.width = static_cast<uint8_t>(std::max(thin.width - 2, 0));
      styleElement(*bandLayer, 1, thin, false);
      styleElement(*bandLayer, 2, thin, false);
      if (bits.details && !bits.titleAlways && !shortCI.empty())
        bandLayer->setElementText(1, vstring(shortCI.c_str()));
    }
  }
  lineCounter += wantsBand && !bits.sharedBand ? 2 : 1;
  return layer;
}

}  // namespace tamrix
