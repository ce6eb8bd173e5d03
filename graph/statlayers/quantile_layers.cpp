// The compute operations of the quantile-quantile layers of one column:
// against a theoretical distribution, and the symmetry plot; each with its
// straight reference line.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/quantile_plots.h"
#include "graph/statlayers/layer_compute.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// The bits the quantile kinds read besides the shared ones.
struct QuantileBits {
  // Several of these can hold together. deriveLayerFlags sets 0x2000 for a label flag with more
  // than one column even when both 0xC000 bits are present, so alone and notAlone are not
  // opposites.
  explicit QuantileBits(uint32_t f)
      : pairLabel((f & 0x1000u) != 0),
        notAlone((f & 0x2000u) != 0),
        axisGiven((f & 0x800000u) != 0),
        alone((f & 0xC000u) == 0xC000u),
        bottomTitle((f & 0x8000000u) != 0) {}
  // deriveLayerFlags sets it when there is more than one column and the pair label flag is on.
  bool pairLabel;   // T
  bool notAlone;    // U
  // Set by deriveLayerFlags for an axis argument other than -1.
  bool axisGiven;   // M
  bool alone;       // W
  bool bottomTitle;  // B
};

void nameElement(GraphLayer& layer, int32_t i, const std::string& text) {
  layer.setElementText(i, vstring(text.c_str()));
}

// The element's text titles the axis the element is drawn on.
void titleElement(GraphLayer& layer, int32_t i, const std::string& text) {
  // The text is stored first, then the flag that makes it serve as an axis title.
  nameElement(layer, i, text);
  layer.setElementLegendFlag1(i);
}

// The line y = a + b x over the graph, in the curve's style or the next one.
void addReferenceLine(Graph& graph, GraphLayer& curve, const std::array<double, 2>& line, bool shareStyle,
                      int32_t lineCounter) {
  // The next default style is the fallback: it stays in force when sharing is asked for but the
  // curve has no style for element 1.
  LayerStyle style = defaultLayerStyle(lineCounter + 1);
  if (shareStyle) {
    if (const GrLineStyle* s = curve.elementLineStyle(1)) style.fromLineStyle(*s);
  }
  // After a failed computation both coefficients are NA and the layer is inserted all the same.
  auto made = std::make_unique<XYLineLayer>(&graph, line[0], line[1], 0, 0, 1, 1);
  GraphLayer* layer = graph.insertLayer(std::move(made), 15, 0, 32000);
  // An error from inserting the line is dropped here, so the curve already in the graph is still
  // returned as a success.
  threadErrorClear();
  if (layer != nullptr) styleElement(*layer, 0, style, false);
}

}  // namespace

// Computes the points, settles every text from the flag word, then adds the curve and its
// reference line. The texts depend on whether the plot stands alone or shares its axes: alone, the
// distribution titles an axis; shared, the axis gets a general title and the distribution can move
// to the element's name.
GraphLayer* QuantileTheoryOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                                const ColumnList& columns, const IntVector& observations,
                                                const std::string& /*name*/, const std::string& label,
                                                const std::string& /*secondLabel*/, uint32_t flags,
                                                const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  CurveTable points;
  std::array<double, 2> line{NA, NA};
  std::vector<double> values;
  std::vector<std::string> names;
  std::vector<int32_t> obs = observationList(observations);
  computeTheoreticalQQ(points, line, values, names, columnValues(columns, 0), obs, *this);
  // Kept in a variable because replaceFailedCurve clears the error, and the parameter text further
  // down must still know of the failure.
  const bool failed = threadErrorPending();
  if (failed) {
    replaceFailedCurve(*this, points, 2);
    line = {NA, NA};
  }
  const LayerBits bits(flags);
  const QuantileBits q(flags);
  const bool d1 = bits.legend && (flags & 0x8u) != 0;
  // True when the distribution has to be told apart from others: the layer is not alone in its
  // list, or details are wanted while the axis or the pair label is shared.
  const bool s3 = q.notAlone || (d1 && (q.axisGiven || q.pairLabel));
  // Legend style 3 brings the parameters in even without the detail bit, but only for a plot that
  // shares nothing.
  const bool m = !q.pairLabel && !s3 && !q.axisGiven && legendStyle == 3;
  const bool details = d1 || m;
  const bool l2 = bits.legend || ((q.pairLabel || s3 || q.axisGiven || details) && legendStyle == 0);
  const bool labelOnly = !l2 && (flags & 0x10u) != 0;
  const bool shared = s3 || q.pairLabel || q.axisGiven;
  // s3 implies shared and m implies details, so this comes down to: s3 is off, or the layer is
  // alone without details.
  const bool prefixQ = !shared || !s3 || (q.alone && !details && !m);
  const bool xCondition = !q.pairLabel || q.bottomTitle;
  // The words "Quantiles of" are added only where the label can serve as an axis title; an empty
  // label stays empty.
  const std::string xq = !label.empty() && !labelOnly && xCondition ? "Quantiles of " + label : label;

  std::string distText = distribution.distribution < TheoryDistSpecTransfer::kDistributionCount
                             ? TheoryDistSpecTransfer::kNames[distribution.distribution]
                             : "";
  if (details && !failed) {
    for (size_t i = 0; i < values.size() && i < names.size(); ++i) {
      // The parameters follow the name on the same line in a shared plot and on a new line
      // otherwise. Names a and b with values 0 and 1 give "(a=0, b=1)".
      distText += i == 0 ? (s3 || q.pairLabel ? " (" : "\r\n(") : ", ";
      distText += names[i] + "=" + shortNumber(values[i]);
    }
    if (!values.empty()) distText += ")";
  }
  // With the pair label the prefix is left out here, because the axis title below adds it itself
  // and it would otherwise appear twice.
  const std::string text = prefixQ && !q.pairLabel ? "Quantiles of " + distText : distText;

  // Taken before lineCounter moves on, so the curve has the number at which this layer started.
  const LayerStyle local = defaultLayerStyle(lineCounter);
  GraphLayer* layer = addCurveLayer(graph, 0x20001u, points);
  if (layer != nullptr) {
    markLayerType(graph, *layer, 0x30000, 0, 0);
    // The curve is element 1; element 0 serves only to carry the text of the horizontal axis. The
    // style must be set before the reference line is added, since a shared line copies it from
    // this element.
    styleElement(*layer, 1, chosenStyle(bits, style, local), false);
    if (q.pairLabel) {
      if (bits.axisTitle) {
        addAxisTitle(graph, q.alone && !details ? "Quantiles of " + text : "Theoretical Quantiles", 'L');
        if (q.bottomTitle) {
          addAxisTitle(graph, xq, 'B');
        } else {
          titleElement(*layer, 0, "Empirical Quantiles");
        }
      }
      if (l2) {
        // In this branch xCondition is the bottom title bit. Without it the label has no place
        // below the plot and goes into the element's name: label "x" with s3 on and text "Normal"
        // gives "x, Normal".
        std::string e1 = xCondition ? std::string() : xq;
        if (s3) e1 = e1.empty() ? text : e1 + ", " + text;
        nameElement(*layer, 1, e1);
      }
    } else {
      if (bits.axisTitle) {
        titleElement(*layer, 0, xq);
        // A general title is used because one distribution's name could not stand for all layers
        // on the axis.
        if (!q.alone || s3) {
          addAxisTitle(graph, "Theoretical Quantiles", 'L');
        } else if (q.axisGiven) {
          addAxisTitle(graph, text, 'L');
        } else {
          titleElement(*layer, 1, text);
        }
      }
      // With prefixQ on, the text is worded as an axis title and is not repeated as the element's
      // name.
      if (l2 && !prefixQ) nameElement(*layer, 1, text);
    }
    if (referenceLine != 0) addReferenceLine(graph, *layer, line, shared, lineCounter);
  }
  // Counts the default styles used, even when no layer was made. From 3, a curve with its own
  // reference line uses 3 and 4 and leaves 5; a line that shares the curve's style leaves 4.
  lineCounter += referenceLine != 0 && !shared ? 2 : 1;
  return layer;
}

// Follows the same steps as the theoretical plot, but both axis titles are fixed texts and the
// label can only name the element.
GraphLayer* QuantileSymmetryOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                                  const ColumnList& columns, const IntVector& observations,
                                                  const std::string& /*name*/, const std::string& label,
                                                  const std::string& /*secondLabel*/, uint32_t flags,
                                                  const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  CurveTable points;
  std::array<double, 2> line{NA, NA};
  const std::vector<int32_t> obs = observationList(observations);
  // The last argument tells the computation whether a reference line is wanted at all.
  computeSymmetryPlot(points, line, columnValues(columns, 0), obs, referenceLine != 0);
  if (threadErrorPending()) {
    replaceFailedCurve(*this, points, 2);
    line = {NA, NA};
  }
  const LayerBits bits(flags);
  const QuantileBits q(flags);
  if (bits.axisTitle) addAxisTitle(graph, "Distance to points above median", 'L');
  const LayerStyle local = defaultLayerStyle(lineCounter);
  GraphLayer* layer = addCurveLayer(graph, 0x20001u, points);
  // Unlike in the other two computations, notAlone does not count here, so a layer that is merely
  // one of several still gives its line a style of its own.
  const bool shared = q.pairLabel || q.axisGiven;
  if (layer != nullptr) {
    if (bits.axisTitle) addAxisTitle(graph, "Distance to points below median", 'B');
    // The label is used only with both the legend and the prefix bit; in the other named cases the
    // element's text is set to empty.
    if (bits.named())
      nameElement(*layer, 1, bits.prefix && !label.empty() ? label : std::string());
    layer->setElementLegendFlag4(1);
    markLayerType(graph, *layer, 0x30000, 0, 0);
    styleElement(*layer, 1, chosenStyle(bits, style, local), false);
    if (referenceLine != 0) addReferenceLine(graph, *layer, line, shared, lineCounter);
  }
  lineCounter += referenceLine != 0 && !shared ? 2 : 1;
  return layer;
}

// Needs two columns per layer, so it takes only sources of the listed type codes that are also a
// vmatrix. Anything else returns null without raising an error here, and the counters do not move.
GraphLayer* QuantileEmpiricalOptions::addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                                 object* source, vsample* sample, int32_t /*a*/,
                                                 int32_t axisArgument, uint32_t flags,
                                                 const LayerStyle* callerStyle) {
  if (threadErrorPending() || source == nullptr) return nullptr;
  const int32_t code = source->typeCode();
  const bool pairs = code == typecode::kGroup || code == typecode::kGroupWithData ||
                     code == typecode::kGroupVariant || code == typecode::kMatrixVectorList ||
                     code == typecode::kGraphVariant ||
                     code == typecode::kMatrix;
  auto* data = pairs ? dynamic_cast<vmatrix*>(source) : nullptr;
  if (data == nullptr) return nullptr;
  // Without a sample, the observations are all rows of the matrix.
  return addPairLayers(*this, graph, lineCounter, fillCounter, *data, sampleObservations(sample, data->rowCount()),
                       axisArgument, flags, callerStyle);
}

// Plots the quantiles of column 0 against those of column 1. A missing column reaches the
// computation as an empty span.
GraphLayer* QuantileEmpiricalOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                                   const ColumnList& columns, const IntVector& observations,
                                                   const std::string& /*name*/, const std::string& xLabel,
                                                   const std::string& yLabel, uint32_t flags,
                                                   const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  CurveTable points;
  std::array<double, 2> line{NA, NA};
  const std::vector<int32_t> obs = observationList(observations);
  computeEmpiricalQQ(points, line, columnValues(columns, 0), columnValues(columns, 1), obs, *this);
  if (threadErrorPending()) {
    replaceFailedCurve(*this, points, 2);
    line = {NA, NA};
  }
  const LayerBits bits(flags);
  const QuantileBits q(flags);
  const bool k = q.notAlone || q.axisGiven;
  const bool g = bits.legend || q.pairLabel || q.notAlone;
  const bool labelOnly = !g && (flags & 0x10u) != 0;
  const bool shared = k || q.pairLabel;
  const std::string xq = !xLabel.empty() && !labelOnly && !q.pairLabel ? "Quantiles of " + xLabel : xLabel;
  // With notAlone the bare label is kept, since it then names the element while the axis gets a
  // general title.
  const std::string yq = q.notAlone ? yLabel : "Quantiles of " + yLabel;
  // Read before the new layer is added. When layer 0 has this bit, the new layer's type word
  // carries it too.
  const bool pairsMode = (graph.typeWords(0).type & 0x20000000u) != 0;
  const LayerStyle local = defaultLayerStyle(lineCounter);
  GraphLayer* layer = addCurveLayer(graph, pairsMode ? 0x20020001u : 0x20001u, points);
  if (layer != nullptr) {
    markLayerType(graph, *layer, 0x30000, 0, 0);
    styleElement(*layer, 1, chosenStyle(bits, style, local), false);
    if (!q.pairLabel) {
      if (bits.axisTitle) {
        titleElement(*layer, 0, xq);
        if (k) {
          // The general title also applies when the axis is given and the caller set 0x2000000;
          // with the axis given but that bit clear, this layer's own label titles it.
          addAxisTitle(graph,
                       q.notAlone || (q.axisGiven && (flags & 0x2000000u) != 0) ? "Empirical Quantiles" : yq, 'L');
        } else {
          // The axis belongs to this layer alone, so the element's own text can title it.
          titleElement(*layer, 1, yq);
        }
      }
      if (g && q.notAlone) nameElement(*layer, 1, yq);
    } else {
      if (bits.axisTitle) {
        addAxisTitle(graph, k ? "Empirical Quantiles" : yq, 'L');
        titleElement(*layer, 0, "Empirical Quantiles");
      }
      // Both labels go into the name because neither axis title shows them: with notAlone, labels
      // a and b give "(a, b)", and an empty first label leaves just the second.
      if (g && k) nameElement(*layer, 1, xq.empty() ? yq : "(" + xq + ", " + yq + ")");
    }
    if (referenceLine != 0) addReferenceLine(graph, *layer, line, shared, lineCounter);
  }
  // Here shared includes notAlone, so in a list of several layers each curve and its line advance
  // the counter by one.
  lineCounter += referenceLine != 0 && !shared ? 2 : 1;
  return layer;
}

}  // namespace tamrix
