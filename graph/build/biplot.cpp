/*
 * Draws the scores and loadings of a component analysis as scatter panes, one pane per pair of
 * components. A list of columns with a mode becomes either a single pane or a container whose
 * children are themselves Biplots, all sharing one source. In each pane the ranges are widened and
 * rounded first, then up to three layers are added in turn (scores, loadings, axes), and titles
 * and axis ranges are set last. Failures travel through the pending thread error, which is tested
 * between steps. Ranges are held as horizontal low and high, then vertical low and high.
 */
#include "graph/build/biplot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "graph/axes/axis_scaling.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_layer.h"
#include "objects/page.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/pca/component_plot.h"

namespace tamrix {
namespace {

// Symbol of the elements that carry texts: labelled scores, loadings and axes. Unlabelled scores
// get symbol 0 instead.
constexpr uint8_t kPointLabels = 13;
// Point labels are read from the page only for a labelled sample that
// spans at most this many observations.
constexpr size_t kMostPageLabels = 250;

// Any mode other than consecutive pairs or the lower triangle pairs the
// first entry with each other one, as pairAt does.
int32_t paneCount(int32_t g, int32_t mode) {
  // Five entries make two panes; the odd last entry is left out.
  if (mode == 7) return g / 2;
  if (mode == 9) return g * (g - 1) / 2;
  return g - 1;
}

// Must agree with paneCount: for two or more entries it is true exactly when there is more than
// one pane. Three entries give one pane in mode 7 but two or three in the other modes, hence the
// separate limit.
bool isContainer(size_t count, int32_t mode) {
  const auto g = static_cast<int32_t>(count);
  return (mode != 7 && g > 2) || g > 3;
}

// A matrix of rows x 2 values given row after row.
std::unique_ptr<Matrix> pairMatrix(const std::vector<double>& values) {
  const auto rows = static_cast<int32_t>(values.size() / 2);
  // The constructor takes columns before rows, while elementAt takes the row first.
  auto m = std::make_unique<Matrix>(2, rows, true);
  for (int32_t r = 0; r < rows; ++r) {
    *m->elementAt(r, 0) = values[2 * static_cast<size_t>(r)];
    *m->elementAt(r, 1) = values[2 * static_cast<size_t>(r) + 1];
  }
  return m;
}

void copyStyle(GrLineStyle& target, const GrLineStyle& source) { target.assignFields(source, false); }

std::unique_ptr<fstringArray> labelArray(const std::vector<std::string>& texts) {
  // Starts at 1 so that a list of empty texts still gets cells of nonzero width; the upper cap is
  // kMaxCellWidth.
  size_t width = 1;
  for (const auto& t : texts) width = std::max(width, t.size());
  auto out = std::make_unique<fstringArray>(static_cast<int32_t>(texts.size()),
                                            static_cast<int32_t>(std::min<size_t>(width, kMaxCellWidth)));
  for (size_t i = 0; i < texts.size(); ++i) (void)out->setString(static_cast<int32_t>(i), texts[i], true);
  return out;
}

// Both elements of the layer take the style.
void styleLayer(GraphLayer& layer, const GrLineStyle& style) {
  for (int32_t i = 0; i < layer.elementCount; ++i) {
    if (GrLineStyle* target = layer.elementLineStyle(i)) (void)style.copyTo(target);
  }
}

// Returned by value, so a caller can hide the line or change the symbol without touching the
// shared defaults. When there is no default for i, the style is a freshly constructed one.
GrLineStyle defaultStyle(int32_t i) {
  GrLineStyle out;
  if (const GrLineStyle* s = graphDefaultAttributes().lineStyle(i, true)) out.assignFields(*s, false);
  return out;
}

// Touches the hidden bit alone, so the underlying pattern survives being hidden.
void showLine(GrLineStyle& s, bool shown) {
  if (shown) {
    s.linePattern = static_cast<uint8_t>(s.linePattern & ~GrLineStyle::kHidden);
  } else {
    s.linePattern = static_cast<uint8_t>(s.linePattern | GrLineStyle::kHidden);
  }
}

// Positions count from 0 and titles from 1: position 2 without a label reads "Component 3", or
// "Factor 3" with the prefix "Factor". An empty label counts as none.
std::string axisTitle(int32_t position, const std::vector<std::string>& labels, const std::string& prefix) {
  if (position >= 0 && static_cast<size_t>(position) < labels.size() && !labels[static_cast<size_t>(position)].empty())
    return labels[static_cast<size_t>(position)];
  const std::string number = std::to_string(position + 1);
  return prefix.empty() ? "Component " + number : prefix + " " + number;
}

double power10(int32_t n) {
  // Large powers in steps that stay exact enough.
  double p = 1;
  // For n = 45 two steps leave p = 1e40 and n = 5, and pow supplies the remaining 1e5.
  while (n > 20) {
    p *= 1e20;
    n -= 20;
  }
  while (n < -20) {
    p *= 1e-20;
    n += 20;
  }
  return p * std::pow(10.0, n);
}

}  // namespace

Biplot::Biplot(GraphObject* parent, std::shared_ptr<const ComponentPlotSource> source,
               std::span<const int32_t> list, int32_t mode, const std::vector<std::string>& axisLabels,
               const std::string& prefix)
    : Graph(isContainer(list.size(), mode) ? 0 : kPaneType,
            isContainer(list.size(), mode) ? grsubkind::kMultiple : 0, parent, nullptr),
      source_(std::move(source)) {
  // Tests the member because the parameter has been moved from. Returning here leaves a graph
  // without layers or panes, since a constructor has no result to refuse with.
  if (source_ == nullptr || list.size() < 2 || threadErrorPending()) return;
  const int32_t panes = paneCount(static_cast<int32_t>(list.size()), mode);
  // A single pane uses the first two entries only, so a third one in mode 7 is ignored.
  if (!isContainer(list.size(), mode) || panes <= 1) {
    const std::array<int32_t, 2> pair{list[0], list[1]};
    const std::array<double, 4> ranges = source_->scoreRanges(pair);
    drawPane(pair, source_->loadingScale(ranges, pair), ranges, axisLabels, prefix);
    return;
  }
  const uint32_t layout = mode == 9 ? kTriangleLayout : kPairsLayout;
  // The triangle's panes share one loadings scale and one range on both axes, so that distances
  // can be compared from pane to pane.
  if (mode == 9) {
    double scale = 1, lo = NA, hi = NA;
    commonScaleAndRange(list, scale, lo, hi);
    for (int32_t i = 0; i < panes && !threadErrorPending(); ++i) {
      addChild(new Biplot(this, source_, pairAt(i, 9, list), scale, {lo, hi, lo, hi}, axisLabels, prefix));
    }
  } else {
    // Each child gets a list of just two entries, for which isContainer is false, so the recursion
    // stops after one level. Every pane here finds its own ranges and scale.
    for (int32_t i = 0; i < panes && !threadErrorPending(); ++i) {
      const std::array<int32_t, 2> pair = pairAt(i, mode, list);
      addChild(new Biplot(this, source_, std::span<const int32_t>(pair), mode, axisLabels, std::string()));
    }
  }
  setGraphType(kContainerType, layout, 0);
  (void)rebuildLayout(-1);
}

Biplot::Biplot(GraphObject* parent, std::shared_ptr<const ComponentPlotSource> source, std::array<int32_t, 2> pair,
               double x, std::array<double, 4> ranges, const std::vector<std::string>& axisLabels,
               const std::string& prefix)
    : Graph(kPaneType, 0, parent, nullptr), source_(std::move(source)) {
  if (source_ == nullptr || threadErrorPending()) return;
  drawPane(pair, x, ranges, axisLabels, prefix);
}

std::array<int32_t, 2> Biplot::pairAt(int32_t i, int32_t mode, std::span<const int32_t> list) {
  // An index past the list yields column 0 rather than a read out of bounds.
  auto entry = [&](int32_t k) { return k >= 0 && static_cast<size_t>(k) < list.size() ? list[static_cast<size_t>(k)] : 0; };
  if (mode == 7) return {entry(2 * i), entry(2 * i + 1)};
  if (mode == 9) {
    // (0,1), (0,2), (1,2), (0,3), (1,3), (2,3), ...
    int32_t second = 1;
    // Walks down the triangle row by row, row "second" holding that many pairs. For i = 4: minus 1
    // leaves 3, minus 2 leaves 1, and 1 is below 3, giving entries 1 and 3.
    while (i >= second) {
      i -= second;
      ++second;
    }
    return {entry(i), entry(second)};
  }
  return {entry(0), entry(i + 1)};
}

void Biplot::commonScaleAndRange(std::span<const int32_t> list, double& scale, double& lo, double& hi) const {
  // The bounds stay NA until a column supplies a value, and remain so if none does.
  lo = NA;
  hi = NA;
  const ScoresPlotData& scores = source_->scores;
  for (const int32_t p : list) {
    if (p < 0 || p >= scores.columnCount()) continue;
    const double a = scores.columnMin[static_cast<size_t>(p)], b = scores.columnMax[static_cast<size_t>(p)];
    if (!isNA(a)) lo = isNA(lo) ? a : std::min(lo, a);
    if (!isNA(b)) hi = isNA(hi) ? b : std::max(hi, b);
  }
  const bool both = scores.columnCount() > 0 && !source_->loadings.empty();
  if (both && source_->loadings.autoscale) {
    // 1 stands for a scale not yet set.
    scale = 1;
    const int32_t panes = paneCount(static_cast<int32_t>(list.size()), 9);
    for (int32_t i = 0; i < panes; ++i) {
      const double h = source_->loadingScale({lo, hi, lo, hi}, pairAt(i, 9, list));
      if (scale == 1) {
        scale = h;
      } else {
        // Keeps the scale nearest 1 among those on the same side: 3 then 2 gives 2, and 0.5 then
        // 0.8 gives 0.8. A scale on the other side of 1 leaves the earlier one standing.
        scale = h > 1 ? std::min(h, scale) : std::max(h, scale);
      }
    }
    return;
  }
  // Loadings drawn alone need no matching to the scores, so they keep their own size.
  scale = both ? source_->loadings.scale : 1;
}

void Biplot::fitRanges(std::array<double, 4>& r) {
  if (source_->centre) {
    // Makes both axes symmetric about zero with the largest reach: {-1, 3, -2, 2} becomes {-3, 3,
    // -3, 3}.
    const double e = std::max(std::fabs(std::max(r[1], r[3])), std::fabs(std::min(r[0], r[2])));
    r = {-e, e, -e, e};
  }
  equaliseAspect(*this, r);
  (void)padAxisRange(*this, r[0], r[1], 2);
  (void)padAxisRange(*this, r[2], r[3], 0);
  // Padding rounds each axis to its own tick step, which can upset the equal unit lengths, so they
  // are restored afterwards.
  equaliseAspect(*this, r);
}

void Biplot::drawPane(std::array<int32_t, 2> pair, double x, std::array<double, 4> ranges,
                      const std::vector<std::string>& axisLabels, const std::string& prefix) {
  // Widens this pane's copy of the ranges before anything is fitted, so the loadings count as well
  // as the scores.
  source_->extendRangesByLoadings(ranges, pair, x);
  fitRanges(ranges);
  const GrLineStyle style0 = defaultStyle(0), style1 = defaultStyle(1), style2 = defaultStyle(2);
  const ScoresPlotData& scores = source_->scores;
  const bool withScores = scores.columnCount() > 0;
  if (withScores) {
    std::vector<int32_t> labelled, unlabelled;
    scores.splitObservations(pair, labelled, unlabelled);
    auto scoreLayer = [&](const std::vector<int32_t>& rows, uint8_t symbol, bool withLabels) {
      const std::unique_ptr<Matrix> m = pairMatrix(scores.copyPairColumns(pair, rows));
      GraphLayer* layer = buildLayers(kPaneType, 0, m.get(), nullptr, nullptr, nullptr, -1);
      if (layer == nullptr) return;
      GrLineStyle s;
      copyStyle(s, style0);
      // Scores are separate points; a visible line would join them in row order.
      showLine(s, false);
      s.symbol = symbol;
      styleLayer(*layer, s);
      Page* page = currentPage();
      // Measures the distance from first to last row, not the number of rows, and so relies on
      // ascending order. Rows 10 to 259 are labelled, rows 10 to 260 are not.
      const bool narrow = !rows.empty() && static_cast<size_t>(rows.back() - rows.front()) < kMostPageLabels;
      if (withLabels && scores.pageSeries && page != nullptr && narrow) {
        std::vector<std::string> texts;
        for (const int32_t r : rows) texts.emplace_back(page->range().obsLabel(r).view());
        layer->setLabels(labelArray(texts));
      }
    };
    // Mode 0 draws both sets, 1 the labelled and 2 the unlabelled one.
    if ((scores.labelMode == 0 || scores.labelMode == 1) && !labelled.empty()) scoreLayer(labelled, kPointLabels, true);
    if ((scores.labelMode == 0 || scores.labelMode == 2) && !unlabelled.empty()) scoreLayer(unlabelled, 0, false);
  }
  const LoadingsPlotData& loadings = source_->loadings;
  if (!loadings.empty()) {
    const std::vector<double> segments = loadings.lineSegments(pair, x);
    const std::unique_ptr<Matrix> m = pairMatrix(segments);
    if (GraphLayer* layer = buildLayers(kPaneType, 0, m.get(), nullptr, nullptr, nullptr, -1)) {
      layer->setLabels(labelArray(loadings.writeAllLabels(m->rows())));
      GrLineStyle s;
      // Next to scores the loadings move on to the second default style to stand apart, but keep
      // the first style's pattern.
      copyStyle(s, withScores ? style1 : style0);
      if (withScores) s.linePattern = style0.linePattern;
      showLine(s, loadings.lineMode);
      s.symbol = kPointLabels;
      styleLayer(*layer, s);
    }
  }
  if (const LoadingsPlotData* axes = source_->axes.get(); axes != nullptr && !axes->empty()) {
    const std::unique_ptr<Matrix> m = pairMatrix(axes->axisSegments(pair, x));
    if (GraphLayer* layer = buildLayers(kPaneType, 0, m.get(), nullptr, nullptr, nullptr, -1)) {
      const std::array<int32_t, 2> own = pair;
      layer->setLabels(labelArray(axes->writeLabels(m->rows(), 0, own)));
      const bool both = withScores && !loadings.empty();
      GrLineStyle s;
      // The axes take the next style after the layers present: the third beside scores and
      // loadings, otherwise the second.
      copyStyle(s, both ? style2 : style1);
      if (both) s.linePattern = style1.linePattern;
      showLine(s, axes->lineMode);
      s.symbol = kPointLabels;
      styleLayer(*layer, s);
    }
  }
  if (threadErrorPending()) return;
  countLayerElements();
  // The later layers' elements are named after the matrix columns; only
  // the first two texts mean something (the axis titles).
  for (int32_t i = 2; i < elementTotal; ++i) setSeriesLegendText(i, vstring());
  if (elementTotal > 1) {
    // Element 0 is the matrix column of pair[0], drawn across, and element 1 that of pair[1],
    // drawn upwards.
    setSeriesLegendText(0, vstring(axisTitle(pair[0], axisLabels, prefix).c_str()));
    setSeriesLegendText(1, vstring(axisTitle(pair[1], axisLabels, prefix).c_str()));
    markSeriesLegend(0);
    markSeriesLegend(1);
  }
  (void)setAxisRange(2, 2, ranges[0], ranges[1]);
  (void)setAxisRange(0, 2, ranges[2], ranges[3]);
}

void equaliseAspect(const Graph& g, std::array<double, 4>& r) {
  const double dx = r[1] - r[0], dy = r[3] - r[2];
  // Written as negated comparisons so that NaN widths also return with the ranges untouched.
  if (!(dx > 0) || !(dy > 0)) return;
  const GrAttributes* a = g.attributes();
  // An automatic frame draws the scatter square.
  const bool square = a == nullptr || (a->frameFlags & 0x02) != 0 || a->frameHeight <= 0;
  const double aspect = square ? 1 : static_cast<double>(a->frameWidth) / a->frameHeight;
  // Above 1 the horizontal range is too wide for the frame, so the vertical one grows; below 1 the
  // reverse. In a square frame, widths 4 and 2 give b = 2 and a vertical width of 4. Neither range
  // ever shrinks, so no data are cut off.
  const double b = (dx / dy) / aspect;
  if (b > 1) {
    const double c = (r[2] + r[3]) / 2, w = b * dy;
    r[2] = c - w / 2;
    r[3] = c + w / 2;
  } else if (b < 1) {
    const double c = (r[0] + r[1]) / 2, w = dx / b;
    r[0] = c - w / 2;
    r[1] = c + w / 2;
  }
}

double padAxisRange(Graph& g, double& low, double& high, int32_t axis) {
  if (isNA(low) || isNA(high)) return NA;
  const GrAttributes* a = g.attributes();
  const bool horizontal = axis == 2 || axis == 3;
  const int32_t inset = a == nullptr ? 0 : (horizontal ? a->marginX : a->marginY);
  const double u = inset == 0 ? (high - low) * 0.008 : 0;
  const double top = high + u;
  const bool reachesMark = (high <= 1 && 1 <= top) || (high <= 100 && 100 <= top);
  // Padding must not carry the upper end over 1, 100 or zero. With 0.2 to 0.995 the padded end
  // would be about 1.0014, so 0.995 stays.
  if (!(low >= 0 && reachesMark) && high * top > 0) high = top;
  const double bottom = low - u;
  // A lower end that padding would push through zero stops at zero: 0.001 with a padding of 0.008
  // becomes 0.
  low = low * bottom <= 0 ? 0 : bottom;
  // Both ends practically equal leave no width to divide into ticks, so a range is opened around
  // the value: 5 gives 4.75 to 5.25, and 0 gives -1 to 1.
  if (std::fabs(high - low) <= 1e-8 * std::fabs(low)) {
    const double v = high;
    if (v == 0) {
      low = -1;
      high = 1;
    } else if (v > 0) {
      low = 0.95 * v;
      high = 1.05 * v;
    } else {
      // The factors swap for negative values to keep low below high: -5 gives -5.25 to -4.75.
      low = 1.05 * v;
      high = 0.95 * v;
    }
  }
  return niceAxisRange(g, low, high, axis);
}

double niceAxisRange(Graph& g, double& low, double& high, int32_t axis) {
  const double width = high - low;
  // Zero, negative, infinite or NaN widths have no step; the ends stay as they are.
  if (!std::isfinite(width) || width <= 0) return NA;
  const double L = g.axisLength(axis);
  int32_t n = 0;
  while (width * power10(n) < 4 * L && n < 320) ++n;
  // Number of units of 10^-k needed to cover the range, per unit of axis length.
  auto ratio = [&](int32_t k) {
    const double p = power10(k);
    return (std::ceil(high * p) - std::floor(low * p)) / L;
  };
  // The search starts from a fine unit and coarsens it. For 0 to 100 on a length of 5, n = 0 gives
  // 20, above 12, so n drops to -1, giving 2 and a unit of 10.
  double d = ratio(n);
  while (d > 12 && n > -320) d = ratio(--n);
  const double unit = power10(-n);
  const double h = stepMultiplier(d, low, high, unit) * unit;
  // Rounding goes outwards, so the data stay inside: with a step of 2, 0.3 to 7.1 becomes 0 to 8.
  low = h * std::floor(low / h);
  high = h * std::ceil(high / h);
  return h;
}

viewObject* buildComponentPlotGraph(const ComponentPlotRequest& request) {
  if (threadErrorPending() || request.source == nullptr || request.positions.size() < 2) return nullptr;
  auto g = std::make_unique<Biplot>(nullptr, request.source, request.positions, request.mode, request.axisLabels,
                                    request.prefix);
  // The constructor reports trouble only through the thread error; the unique_ptr then frees the
  // partly built graph.
  if (threadErrorPending()) return nullptr;
  if (!request.title.empty()) (void)g->addTextLabel(vstring(request.title.c_str()), false, true);
  // On success the caller takes ownership of the graph.
  return threadErrorPending() ? nullptr : g.release();
}

}  // namespace tamrix
