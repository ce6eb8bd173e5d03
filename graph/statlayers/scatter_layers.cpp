// The fitted elements of scatter plots: the walk over the source's column
// pairs and the compute operations of the regression line, the kernel and
// nearest-neighbour fits, the orthogonal regression line and the
// confidence ellipses.

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/global_fit.h"
#include "graph/smoothing/global_reg_options.h"
#include "graph/smoothing/kernel_regression.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/nearest_neighbor.h"
#include "graph/smoothing/option_text.h"
#include "graph/smoothing/regression_line_spec.h"
#include "graph/statlayers/layer_compute.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "objects/status_message.h"
#include "runtime/missing_value.h"
#include "runtime/object.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// Passing this test is not enough for addToGraph, which also needs the source to cast to vmatrix
// before it makes a layer.
bool isPairSource(int32_t code) {
  // A graph bound to its data rebuilds over its members, as their group.
  return code == typecode::kGroup || code == typecode::kGroupWithData || code == typecode::kGroupVariant ||
         code == typecode::kMatrixVectorList || code == typecode::kMatrix || code == typecode::kGraphVariant;
}

// Scatter layers take their default styles from the graph's own set.
LayerStyle scatterDefaultStyle(const Graph& graph, int32_t n) {
  // A graph without attributes gets defaultLayerStyle(n). When the set exists but returns no style
  // for n, the result is a default-constructed LayerStyle, so the two fallbacks differ.
  GrAttributes* a = graph.attributes();
  if (a == nullptr) return defaultLayerStyle(n);
  LayerStyle style;
  if (const GrLineStyle* s = a->lineStyle(n, true)) style.fromLineStyle(*s);
  return style;
}

// "(x, y) " with 0x1000, "y " with 0x2000, else nothing.
std::string labelPrefix(uint32_t flags, const std::string& x, const std::string& y) {
  // 0x1000 is tested first and wins when both bits are set. For x "dose" and y "resp" the result
  // is "(dose, resp) " or "resp ", with a trailing blank so that callers can append the name of
  // the fit directly.
  if ((flags & 0x1000u) != 0) return "(" + x + ", " + y + ") ";
  if ((flags & 0x2000u) != 0 && !y.empty()) return y + " ";
  return {};
}

// Reports a failed fit and then clears the pending error, which lets the caller go on and insert
// its layer with NA values. A caller that needs to know later that the fit failed must record
// threadErrorPending() before this call, as the orthogonal regression does.
void failedKernel(const StatGraphLayerOptions& options) {
  showStatusMessage(vstring(("Error in computing " + options.displayName(0)).c_str()));
  threadErrorClear();
}

// The steps every scatter layer shares once it is made: mode 7, the scatter
// bit of its type entry and the first curve's style.
void finishScatterLayer(Graph& graph, GraphLayer& layer, int32_t firstCurve, const LayerStyle& style) {
  layer.layerWord = 7;
  markLayerType(graph, layer, 0x10000, 0, 0);
  styleElement(layer, firstCurve, style, false);
}

// Ownership passes to the graph and the returned pointer is borrowed. An error raised by the
// insertion is cleared here, so a null result is the sole sign of failure and callers test for it.
GraphLayer* insertPrebuilt(Graph& graph, std::unique_ptr<GraphLayer> layer) {
  GraphLayer* made = graph.insertLayer(std::move(layer), 15, 0, 32000);
  threadErrorClear();
  return made;
}

// The legend texts of a fit drawn at one or three smoothing parameters.
void nameFitCurves(GraphLayer& layer, const std::vector<std::string>& texts, bool shared) {
  // Text i belongs to element i + 1, the numbering styleFitCurves uses too. Under a shared style
  // the curves look alike, so the first entry stands for them. With no legend wanted the list is
  // empty and nothing is set.
  for (size_t i = 0; i < texts.size(); ++i) {
    if (shared && i > 0) break;
    layer.setElementText(static_cast<int32_t>(i) + 1, vstring(texts[i].c_str()));
  }
}

// Starts at 1 because finishScatterLayer has already styled the first curve. With a line counter
// of 4 and three curves, elements 2 and 3 take default styles 5 and 6, or repeat the first curve's
// style when shared.
void styleFitCurves(Graph& graph, GraphLayer& layer, int32_t curves, const LayerStyle& first, bool shared,
                    int32_t lineCounter) {
  for (int32_t i = 1; i < curves; ++i)
    styleElement(layer, i + 1, shared ? first : scatterDefaultStyle(graph, lineCounter + i), false);
}

}  // namespace

// Hands the column pairs one by one to options.computeLayer and returns the last layer made, or
// null if there was none. The line counter runs by reference through the fits, so one pair's
// default style follows on from the previous pair's.
GraphLayer* addPairLayers(StatGraphLayerOptions& options, Graph& graph, int32_t& lineCounter,
                          int32_t& fillCounter, vmatrix& source, const std::vector<int32_t>& observations,
                          int32_t axisArgument, uint32_t flags, const LayerStyle* callerStyle) {
  if (threadErrorPending()) return nullptr;
  const int32_t n = source.columnCount();
  double* const* starts = source.columnPointers(0);
  if (starts == nullptr) return nullptr;
  // This type bit decides the pairing. Four columns give (0,1) and (2,3) with it, and (0,1), (0,2)
  // and (0,3) without it. In the first form an odd last column has no partner and is left out.
  const bool pairsMode = (graph.typeWords(0).type & 0x20000000u) != 0;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  if (pairsMode) {
    for (int32_t i = 0; i + 1 < n; i += 2) pairs.emplace_back(i, i + 1);
  } else {
    for (int32_t j = 1; j < n; ++j) pairs.emplace_back(0, j);
  }
  // Derived once, from the number of pairs, so the pairs share the same base flags; f below is a
  // copy that may gain one bit for the first pair.
  const uint32_t derived =
      deriveLayerFlags(flags, graph.parentGraph() != nullptr ? 1 : 0, static_cast<int32_t>(pairs.size()),
                       axisArgument, options.legendStyle, pairsMode ? 1 : 0, (flags & 0x4000000u) != 0 ? 1 : 0);
  const int32_t lineOnEntry = lineCounter;
  const int32_t fillOnEntry = fillCounter;
  const int32_t rows = source.rowCount();
  GraphLayer* last = nullptr;
  for (size_t k = 0; k < pairs.size(); ++k) {
    const auto [i, j] = pairs[k];
    const std::string xLabel(listMemberName(source, i).view());
    const std::string yLabel(listMemberName(source, j).view());
    const std::string name(source.columnLabel(j).view());
    LayerStyle style;
    // The caller's style is taken under derived bit 0x40, or when the caller's 0x4000 and derived
    // 0x100000 meet. Otherwise the default is looked up at the current line counter, which earlier
    // pairs have already moved.
    if (callerStyle != nullptr &&
        ((derived & 0x40u) != 0 || ((flags & 0x4000u) != 0 && (derived & 0x100000u) != 0))) {
      style = *callerStyle;
    } else {
      style = scatterDefaultStyle(graph, lineCounter);
    }
    uint32_t f = derived;
    if (k == 0 && (axisArgument == 0 || axisArgument == -1) && (flags & 0x4000u) != 0) f |= 0x10000u;
    ColumnList pair(rows, 2);
    if (pair.columns == nullptr || pair.count < 2) break;
    pair.columns[0] = starts[i];
    pair.columns[1] = starts[j];
    // A fresh list per pair keeps anything a fit does to its observations from reaching the next
    // pair.
    std::vector<int32_t> copy = observations;
    const IntVector index = IntVector::overData(copy.data(), static_cast<int32_t>(copy.size()));
    GraphLayer* made =
        options.computeLayer(graph, lineCounter, fillCounter, pair, index, name, xLabel, yLabel, f, &style);
    if (made != nullptr) last = made;
    // One pair's error must not stop the rest: the compute operations here return at once when an
    // error is pending.
    threadErrorClear();
  }
  // Under 0x40 the layers use up no styles for whoever comes next: three single-line pairs entered
  // at 4 leave the counter at 4, not 7.
  if ((derived & 0x40u) != 0) {
    lineCounter = lineOnEntry;
    fillCounter = fillOnEntry;
  }
  return last;
}

GraphLayer* ScatplotLayerOptions::addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter,
                                             object* source, vsample* sample, int32_t /*a*/, int32_t axisArgument,
                                             uint32_t flags, const LayerStyle* callerStyle) {
  if (threadErrorPending() || source == nullptr || !isPairSource(source->typeCode())) return nullptr;
  auto* data = dynamic_cast<vmatrix*>(source);
  if (data == nullptr) return nullptr;
  // The plain scatter of one pair: its two series title the axes.
  if (graph.layerCount() == 1 && graph.lineStyleTotal == 1) {
    graph.layer(0)->setElementLegendFlag1(0);
    graph.layer(0)->setElementLegendFlag1(1);
  }
  const std::vector<int32_t> observations = sampleObservations(sample, data->rowCount());
  return addPairLayers(*this, graph, lineCounter, fillCounter, *data, observations, axisArgument,
                       flags | 0x4000000u, callerStyle);
}

// A failed fit still yields a layer: the coefficients become NA, the error is reported and
// cleared, and the line is inserted and styled as usual. An error already pending on entry is
// different: it returns null and leaves the counter alone.
GraphLayer* GlobalRegOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                           const ColumnList& columns, const IntVector& observations,
                                           const std::string& /*name*/, const std::string& xLabel,
                                           const std::string& yLabel, uint32_t flags, const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  std::vector<double> coefficients;
  std::vector<int32_t> obs = observationList(observations);
  fitGlobalRegression(coefficients, columnValues(columns, 0), columnValues(columns, 1), obs, *this);
  if (threadErrorPending()) {
    failedKernel(*this);
    coefficients.assign(2, NA);
  }
  // The equation legend reads entries 0 and 1 without a size check, so a shorter result is padded
  // with NA.
  if (coefficients.size() < 2) coefficients.resize(2, NA);
  const LayerBits bits(flags);
  std::string legend;
  if (bits.legend) {
    if ((flags & 0x8u) != 0) {
      FitTransformSpec ySpec;
      FitTransformSpec xSpec;
      yTransform.toSpec(ySpec);
      xTransform.toSpec(xSpec);
      const std::string yText = ySpec.describeVariable(yLabel);
      const std::string xText = xSpec.describeVariable(xLabel);
      const double a = coefficients[0];
      const double b = coefficients[1];
      if (!isNA(a) && !isNA(b)) {
        if (xSpec.kind == 5) {
          legend = yText + "=" + xText;
        } else {
          // A positive slope needs an explicit plus, a negative one brings its own minus, and a
          // zero slope drops the term. Coefficients 2 and 3 read y=2+3*x, 2 and -3 read y=2-3*x,
          // and 2 and 0 read y=2.
          legend = yText + "=" + shortNumber(a);
          if (b > 0) legend += "+";
          if (b != 0) legend += shortNumber(b) + "*" + xText;
        }
        if (iterations > 0) legend += ", (iter=" + std::to_string(iterations) + ")";
      }
    } else {
      RegressionLineSpec spec;
      toSpec(spec);
      legend = spec.describe() + " Fit";
      if (bits.prefix && !yLabel.empty()) legend = yLabel + " " + legend;
    }
  }
  const LayerStyle local = scatterDefaultStyle(graph, lineCounter);
  auto line = std::make_unique<XYLineLayer>(&graph, coefficients);
  line->setTransforms(xTransform.kind, xTransform.parameter, yTransform.kind, yTransform.parameter);
  GraphLayer* layer = insertPrebuilt(graph, std::move(line));
  if (layer != nullptr) {
    if (bits.legend) layer->setElementText(0, vstring(legend.c_str()));
    finishScatterLayer(graph, *layer, 0, chosenStyle(bits, style, local));
  }
  // Advances even if the insertion failed, so the style of the next layer does not depend on this
  // one's success.
  ++lineCounter;
  return layer;
}

namespace {

// The fitted curves of a kernel or nearest-neighbour fit as a layer: named,
// styled from the chosen style, with the line counter advanced past the
// styles they took.
GraphLayer* placeFitCurves(Graph& graph, const CurveTable& curve, const std::vector<std::string>& texts,
                           const LayerBits& bits, const LayerStyle* style, int32_t count, bool shared,
                           int32_t& lineCounter) {
  const LayerStyle local = scatterDefaultStyle(graph, lineCounter);
  GraphLayer* layer = addCurveLayer(graph, 0x10001u, curve);
  if (layer != nullptr) {
    nameFitCurves(*layer, texts, shared);
    const LayerStyle& first = chosenStyle(bits, style, local);
    finishScatterLayer(graph, *layer, 1, first);
    styleFitCurves(graph, *layer, count, first, shared, lineCounter);
  }
  // Three curves with their own styles move the counter from 4 to 7; a shared style moves it from
  // 4 to 5.
  lineCounter += shared ? 1 : count;
  return layer;
}

}  // namespace

GraphLayer* KernelRegOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                           const ColumnList& columns, const IntVector& observations,
                                           const std::string& /*name*/, const std::string& xLabel,
                                           const std::string& yLabel, uint32_t flags, const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  CurveTable curve;
  std::vector<double> bandwidths;
  std::vector<int32_t> obs = observationList(observations);
  computeKernelRegression(curve, bandwidths, columnValues(columns, 0), columnValues(columns, 1), obs,
                          kernelSettings, fitMethod, nullptr);
  // Recorded before replaceFailedCurve runs, because the legend needs the flag again to decide
  // whether bandwidths are printed.
  const bool failed = threadErrorPending();
  if (failed) replaceFailedCurve(*this, curve, 2);
  const int32_t b = kernelSettings.bracketed != 0 ? 3 : 1;
  const LayerBits bits(flags);
  // Details per curve need separate legend entries, so a shared style rules them out unless there
  // is a single curve. Conversely, three curves without details would carry identical texts, so
  // they share one style and one entry.
  const bool details = bits.details && (!bits.sharedStyle || b == 1);
  const bool shared = bits.sharedStyle || !details;
  std::vector<std::string> texts;
  if (bits.legend) {
    std::string base = displayName(1) + " Fit";
    if ((flags & 0x4u) != 0) base = labelPrefix(flags, xLabel, yLabel) + base;
    for (int32_t i = 0; i < b; ++i) {
      std::string text = base;
      if (details && !failed && static_cast<size_t>(i) < bandwidths.size())
        text += std::string(" (") + KernelSpec::kernelName(kernelSettings.kernel, true) +
                ", h=" + shortNumber(bandwidths[static_cast<size_t>(i)]) + ")";
      texts.push_back(text);
    }
  }
  return placeFitCurves(graph, curve, texts, bits, style, b, shared, lineCounter);
}

GraphLayer* LocalRegOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                          const ColumnList& columns, const IntVector& observations,
                                          const std::string& /*name*/, const std::string& xLabel,
                                          const std::string& yLabel, uint32_t flags, const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  CurveTable curve;
  std::vector<double> spans;
  std::vector<int32_t> obs = observationList(observations);
  computeNearestNeighborFit(curve, spans, columnValues(columns, 0), columnValues(columns, 1), obs, *this, nullptr);
  const bool failed = threadErrorPending();
  if (failed) replaceFailedCurve(*this, curve, 2);
  const int32_t k = bracketed != 0 ? 3 : 1;
  const LayerBits bits(flags);
  const bool details = bits.details && (!bits.sharedStyle || k == 1);
  const bool shared = bits.sharedStyle || !details;
  const int32_t r = robustIterations;
  std::vector<std::string> texts;
  if (bits.legend) {
    std::string base = localWeighting != 0 ? "Lowess " : "Local ";
    // Degree 2 with local weighting reads "Lowess Polynomial-2 Fit", degree 1 without it "Local
    // Linear Fit".
    base += degree == 0 ? "Nadaraya-Watson" : degree == 1 ? "Linear" : "Polynomial-" + std::to_string(degree);
    base += " Fit";
    if ((flags & 0x4u) != 0) base = labelPrefix(flags, xLabel, yLabel) + base;
    // Opens the parenthesis once, under the same condition as the two branches in the loop that
    // close it, so the tests must change together. A span of 0.3 with 2 iterations ends in
    // (span=0.3, iters=2), and without details in (iters=2).
    if (details || r > 0) base += " (";
    for (int32_t i = 0; i < k; ++i) {
      std::string text = base;
      if (details) {
        const double s = static_cast<size_t>(i) < spans.size() ? spans[static_cast<size_t>(i)] : NA;
        text += "span=" + shortNumber(s) + (r >= 1 ? ", iters=" + std::to_string(r) : std::string()) + ")";
      } else if (r > 0) {
        text += "iters=" + std::to_string(r) + ")";
      }
      texts.push_back(text);
    }
  }
  return placeFitCurves(graph, curve, texts, bits, style, k, shared, lineCounter);
}

// The line is placed by a point and an angle, not by coefficients: it passes through the two means
// along the principal axis, which lets it be vertical. After a failed fit the layer is still
// inserted, with NA for the three numbers.
GraphLayer* OrthRegOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                         const ColumnList& columns, const IntVector& observations,
                                         const std::string& /*name*/, const std::string& xLabel,
                                         const std::string& yLabel, uint32_t flags, const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  std::array<double, 2> means{NA, NA};
  std::array<double, 3> cov{NA, NA, NA};
  std::vector<int32_t> obs = observationList(observations);
  (void)computeBivariateMoments(means, cov, columnValues(columns, 0), columnValues(columns, 1), obs);
  const bool failed = threadErrorPending();
  double angle = NA;
  if (failed) {
    failedKernel(*this);
    means = {NA, NA};
  } else {
    angle = principalAxisAngle(cov[0], cov[1], cov[2]);
  }
  const LayerBits bits(flags);
  const LayerStyle local = scatterDefaultStyle(graph, lineCounter);
  GraphLayer* layer = insertPrebuilt(graph, std::make_unique<XYAngleLineLayer>(&graph, means[0], means[1], angle));
  if (layer != nullptr) {
    if (bits.legend) {
      std::string legend = displayName(1) + " Fit";
      const std::string prefix = labelPrefix(flags, xLabel, yLabel);
      if ((flags & 0x4u) != 0 && !prefix.empty()) legend = prefix + legend;
      // The line through the means, by its slope, each number named.
      if ((flags & 0x8u) != 0 && !failed) {
        const std::string x = xLabel.empty() ? std::string("x") : xLabel;
        const std::string y = yLabel.empty() ? std::string("y") : yLabel;
        // The layer's angle has the opposite sign to the slope, hence the negation: an angle of
        // -pi/4 prints slope 1. A cosine below 1e-12 in size is called vertical instead of being
        // divided by.
        const double c = std::cos(-angle);
        const std::string slope = std::abs(c) < 1e-12 ? std::string("vertical") : shortNumber(std::sin(-angle) / c);
        legend += " (mean " + x + "=" + shortNumber(means[0]) + ", mean " + y + "=" + shortNumber(means[1]) +
                  ", slope=" + slope + ")";
      }
      layer->setElementText(0, vstring(legend.c_str()));
    }
    finishScatterLayer(graph, *layer, 0, chosenStyle(bits, style, local));
  }
  ++lineCounter;
  return layer;
}

// Makes one layer per confidence level from a single set of moments, and the legend naming the
// levels goes to the last layer made. With no levels the result is null, yet the line counter
// still moves by one.
GraphLayer* ScatCellipseOptions::computeLayer(Graph& graph, int32_t& lineCounter, int32_t& /*fillCounter*/,
                                              const ColumnList& columns, const IntVector& observations,
                                              const std::string& /*name*/, const std::string& xLabel,
                                              const std::string& yLabel, uint32_t flags,
                                              const LayerStyle* style) {
  if (threadErrorPending()) return nullptr;
  std::array<double, 2> means{NA, NA};
  std::array<double, 3> cov{NA, NA, NA};
  std::vector<int32_t> obs = observationList(observations);
  const int32_t n = computeBivariateMoments(means, cov, columnValues(columns, 0), columnValues(columns, 1), obs);
  if (threadErrorPending()) {
    failedKernel(*this);
    means = {NA, NA};
    cov = {NA, NA, NA};
  }
  const LayerBits bits(flags);
  std::string legend;
  if (bits.legend) {
    if ((flags & 0x4u) != 0) legend = labelPrefix(flags, xLabel, yLabel);
    std::string levelText;
    for (size_t i = 0; i < levels.size(); ++i) {
      // A three-character result such as 0.9 is formatted again with two decimals, giving 0.90, so
      // that it matches levels like 0.95, which already has four characters.
      std::string one = spectext::formatted(levels[i], "g.3");
      if (one.size() == 3) one = spectext::formatted(levels[i], "f.2");
      levelText += (i == 0 ? "" : ", ") + one;
    }
    legend += levels.size() > 1 ? "(" + levelText + ")" : levelText;
    legend += " ";
    if ((flags & 0x8u) != 0) legend += cFlag != 0 ? "Chi-Sq-" : "F-";
    legend += displayName(1);
  }
  LayerStyle local = scatterDefaultStyle(graph, lineCounter);
  // The chi-square form passes 0 degrees of freedom and the F form n - 2, so 20 observations give
  // 18.
  const double df = cFlag != 0 ? 0.0 : static_cast<double>(n - 2);
  GraphLayer* last = nullptr;
  for (size_t i = 0; i < levels.size(); ++i) {
    auto ellipse = std::make_unique<XYEllipseLayer>(&graph, means[0], means[1], cov[0], cov[1], cov[2], levels[i],
                                                    df, true);
    GraphLayer* layer = insertPrebuilt(graph, std::move(ellipse));
    if (layer == nullptr) continue;
    const LayerStyle& use = i == 0 ? chosenStyle(bits, style, local) : local;
    finishScatterLayer(graph, *layer, 0, use);
    if (i == 0) {
      // Read back from the first ellipse, so the later ones match it even when its style came from
      // the caller. If the first insertion fails, they keep the default style.
      if (const GrLineStyle* s = layer->elementLineStyle(0)) local.fromLineStyle(*s);
    }
    last = layer;
  }
  if (last != nullptr && bits.legend) last->setElementText(0, vstring(legend.c_str()));
  ++lineCounter;
  return last;
}

}  // namespace tamrix
