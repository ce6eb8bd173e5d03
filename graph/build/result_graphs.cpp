#include "graph/build/result_graphs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "analysis/filters/filter_entries.h"
#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "data/series/series.h"
#include "estimation/arch/arch_estimation.h"
#include "estimation/arma/arma_views.h"
#include "estimation/var/var_object.h"
#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_object.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

constexpr int32_t kNoPage = 20;
constexpr int32_t kResponseRows = 128;
constexpr int32_t kResponseColumns = 4;

vsample* pageSample(workfile& page) {
  if (auto* current = dynamic_cast<vsample*>(page.currentSample())) return current;
  return &page.range();
}

// The filter's series graph. The outputs may be temporaries that die with
// the run, so the values are copied into the graph's own list.
Graph* filterSeriesGraph(const FilterGraphRequest& request, workfile& page, GraphObject* parent) {
  const auto members = static_cast<int32_t>(std::min<size_t>(request.members.size(), 3));
  if (members == 0 || request.members[0] == nullptr) return nullptr;
  const int32_t rows = request.members[0]->obsCount();
  CLMatrix values(members, rows);
  for (int32_t j = 0; j < members; ++j) {
    const series* s = request.members[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values.elementAt(t, j) = s != nullptr && t < s->obsCount() ? s->valueAt(t) : NA;
  }
  values.setColumnName(0, request.members[0]->displayNameOrName());
  for (int32_t j = 1; j < members; ++j) {
    const size_t k = static_cast<size_t>(j - 1);
    values.setColumnName(j, vstring(k < request.legends.size() ? request.legends[k] : ""));
  }
  auto g = std::make_unique<SeriesGraph>(&values, grtype::kLine, 0, parent, nullptr, pageSample(page), -1);
  if (threadErrorPending()) return nullptr;
  if (request.bandPass) {
    g->setFrameSize(4, 3);
  } else {
    g->setAttributeBit5(false);
  }
  // The source and the smooth part share the left axis, the cycle the right.
  g->setElementLayerValue(0, 1);
  g->setElementLayerValue(1, 1);
  g->setElementLayerValue(2, 0);
  for (int32_t j = 1; j < members; ++j) {
    const size_t k = static_cast<size_t>(j - 1);
    if (k < request.legends.size()) g->setSeriesLegendText(j, vstring(request.legends[k]));
  }
  (void)g->addTextLabel(vstring(request.title), true, true);
  return g.release();
}

// The actual response against its frequency and the ideal response against
// its own frequency points, as two pairs of columns.
Graph* frequencyResponseGraph(std::span<const double> response, GraphObject* parent) {
  Matrix values(kResponseColumns, kResponseRows, true);
  for (int32_t r = 0; r < kResponseRows; ++r)
    for (int32_t c = 0; c < kResponseColumns; ++c)
      *values.elementAt(r, c) = response[static_cast<size_t>(r) * kResponseColumns + c];
  auto g = std::make_unique<MatrixGraph>(&values, grtype::kXYPair, 0, parent, nullptr);
  if (threadErrorPending()) return nullptr;
  (void)g->setAxisRange(2, 2, 0, response[static_cast<size_t>(kResponseRows - 1) * kResponseColumns + 1]);
  const int32_t axes[] = {1, 2, 0, 0};
  const char* legends[] = {"", "Actual", "", "Ideal"};
  for (int32_t i = 0; i < kResponseColumns; ++i) {
    g->setElementLayerValue(i, axes[i]);
    g->setSeriesLegendText(i, vstring(legends[i]));
  }
  g->setFrameSize(4, 3);
  (void)g->addTextLabel(vstring("Frequency Response Function"), true, true);
  (void)g->addTextObjectAt(vstring("cycles/period"), 320 * pointsPerInch(), 330 * pointsPerInch(), 0, true, 8,
                           true);
  return g.release();
}

constexpr uint32_t kCircleGrey = 0xC8C8C8;
constexpr int32_t kCirclePoints = 128;
constexpr int32_t kSymbolsOnly = 128;  // the line pattern that draws no line

// Cells of a matrix filled from a row-by-row block (columns taken from
// `from`, `count` of them, rows from `firstRow`).
std::unique_ptr<Matrix> columnsOf(const ArmaGraphRequest& request, int32_t from, int32_t count,
                                  int32_t firstRow) {
  const int32_t rows = std::max(request.rows - firstRow, 0);
  auto m = std::make_unique<Matrix>(count, rows, true);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < count; ++c)
      *m->elementAt(r, c) = request.values[static_cast<size_t>(r + firstRow) * request.columns + from + c];
  return m;
}

// One set of roots in the inverse-roots graph: (x, y) pairs, its legend
// and its symbol.
struct RootSet {
  std::vector<double> pairs;
  const char* legend;
  int32_t symbol;
};

// The unit circle and the root sets as column pairs, with the zero lines
// in the circle's colour and both axes over [-limit, limit].
Graph* rootsGraph(const std::vector<RootSet>& sets, double limit, double zeroLineWidth, const char* title) {
  int32_t rows = kCirclePoints;
  for (const RootSet& set : sets) rows = std::max(rows, static_cast<int32_t>(set.pairs.size() / 2));
  const auto pairs = static_cast<int32_t>(sets.size()) + 1;
  Matrix values(2 * pairs, rows, true);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < 2 * pairs; ++c) *values.elementAt(r, c) = NA;
  for (int32_t k = 0; k < kCirclePoints; ++k) {
    const double w = -std::numbers::pi + k * 2 * std::numbers::pi / (kCirclePoints - 1);
    *values.elementAt(k, 0) = std::cos(w);
    *values.elementAt(k, 1) = std::sin(w);
  }
  for (size_t j = 0; j < sets.size(); ++j) {
    const std::vector<double>& roots = sets[j].pairs;
    const auto column = static_cast<int32_t>(2 * j + 2);
    for (size_t i = 0; i + 1 < roots.size(); i += 2) {
      *values.elementAt(static_cast<int32_t>(i / 2), column) = roots[i];
      *values.elementAt(static_cast<int32_t>(i / 2), column + 1) = roots[i + 1];
    }
  }
  auto g = std::make_unique<MatrixGraph>(&values, grtype::kXYPair, 0, nullptr, nullptr);
  if (threadErrorPending()) return nullptr;
  GrAttributes* a = g->attributes();
  const uint32_t grey =
      a != nullptr && a->gridColour != graphDefaultAttributes().gridColour ? a->gridColour : kCircleGrey;
  // A pair draws with the style of its first (x) element; its legend is
  // the second element's text.
  g->setLineStyle(0, grey, 0, 1, GrLineStyle::kHidden, 1);
  g->setSeriesLegendText(0, vstring());
  g->setSeriesLegendText(1, vstring());
  for (size_t j = 0; j < sets.size(); ++j) {
    const auto element = static_cast<int32_t>(2 * j + 2);
    const uint32_t colour = a != nullptr ? a->lineColor(static_cast<int32_t>(j)) : 0;
    g->setLineStyle(element, colour, kSymbolsOnly, 1, sets[j].symbol, 1);
    g->setSeriesLegendText(element, vstring());
    g->setSeriesLegendText(element + 1, vstring(sets[j].legend));
  }
  (void)g->addDrawObject(0, 0, grey, 0, zeroLineWidth);
  (void)g->addDrawObject(2, 0, grey, 0, zeroLineWidth);
  (void)g->setAxisRange(0, 2, -limit, limit);
  (void)g->setAxisRange(2, 2, -limit, limit);
  (void)g->addTextLabel(vstring(title), false, true);
  return g.release();
}

double rootsLimit(double largest) { return largest < 1.4 ? 1.5 : largest + 0.1; }

// The AR roots (symbol 0) and the MA roots (symbol 1), real against
// imaginary part; the range from the largest modulus.
Graph* armaRootsGraph(const ArmaGraphRequest& request) {
  std::vector<RootSet> sets;
  double largest = 0;
  auto add = [&](std::span<const double> roots, const char* legend, int32_t symbol) {
    if (roots.size() < 2) return;
    for (size_t i = 0; i + 1 < roots.size(); i += 2)
      largest = std::max(largest, std::hypot(roots[i], roots[i + 1]));
    sets.push_back({std::vector<double>(roots.begin(), roots.end()), legend, symbol});
  };
  add(request.arRoots, "AR roots", 0);
  add(request.maRoots, "MA roots", 1);
  return rootsGraph(sets, rootsLimit(largest), 0.5, "Inverse Roots of AR/MA Polynomial(s)");
}

// Two members in one column: the autocorrelations and the partial
// autocorrelations, actual beside theoretical, for lags 1..K.
Graph* armaCorrelogramGraph(const ArmaGraphRequest& request) {
  auto top = std::make_unique<Graph>(0, grtype::kMultipleSubKind, nullptr, nullptr);
  const char* titles[] = {"Autocorrelation", "Partial autocorrelation"};
  for (int32_t m = 0; m < 2; ++m) {
    const std::unique_ptr<Matrix> part = columnsOf(request, 2 * m, 2, 1);
    auto* member = new MatrixGraph(part.get(), grtype::kMixed | grtype::kSpike, 0, top.get(), nullptr);
    top->addChild(member);
    if (threadErrorPending()) return nullptr;
    member->setSeriesLegendText(0, vstring("Actual"));
    member->setSeriesLegendText(1, vstring("Theoretical"));
    (void)member->addTextLabel(vstring(titles[m]), false, true);
  }
  top->alignMemberGraphs(1, 0, 0);
  return threadErrorPending() ? nullptr : top.release();
}

// The response and its two-S.E. band, with the reference line when it lies
// inside the band.
Graph* responseMember(const ArmaGraphRequest& request, int32_t column, const std::string& title,
                      double reference, GraphObject* parent) {
  Matrix values(3, request.rows, true);
  double low = INFINITY;
  double high = -INFINITY;
  for (int32_t r = 0; r < request.rows; ++r) {
    const double y = request.values[static_cast<size_t>(r) * request.columns + column];
    const double se = request.values[static_cast<size_t>(r) * request.columns + column + 1];
    const bool known = !isNA(y) && !isNA(se);
    *values.elementAt(r, 0) = isNA(y) ? NA : y;
    *values.elementAt(r, 1) = known ? y + 2 * se : NA;
    *values.elementAt(r, 2) = known ? y - 2 * se : NA;
    if (known) {
      low = std::min(low, y - 2 * se);
      high = std::max(high, y + 2 * se);
    }
  }
  auto g = std::make_unique<MatrixGraph>(&values, grtype::kLine, 0, parent, nullptr);
  if (threadErrorPending()) return nullptr;
  g->setDefaultLineStyle(0, 0);
  g->setDefaultLineStyle(1, 1);
  g->setDefaultLineStyle(2, 1);
  if (request.stationary && !isNA(reference) && reference > low && reference < high)
    (void)g->addDrawObject(0, reference, -1, 0, 0.5);
  (void)g->addTextLabel(vstring(title.c_str()), false, true);
  return g.release();
}

Graph* armaImpulseGraph(const ArmaGraphRequest& request) {
  auto top = std::make_unique<Graph>(0, grtype::kMultipleSubKind, nullptr, nullptr);
  const std::string band(forecastBandText().view());
  Graph* response = responseMember(request, 0, "Impulse Response " + band, 0, top.get());
  if (response == nullptr) return nullptr;
  top->addChild(response);
  Graph* accumulated = responseMember(request, 2, "Accumulated Response " + band, request.longRun, top.get());
  if (accumulated == nullptr) return nullptr;
  top->addChild(accumulated);
  top->alignMemberGraphs(1, 0, 0);
  return threadErrorPending() ? nullptr : top.release();
}

// The spectrum over its points, labelled at 0, pi/2 and pi.
Graph* armaSpectrumGraph(const ArmaGraphRequest& request) {
  const std::unique_ptr<Matrix> spectrum = columnsOf(request, 1, 1, 0);
  auto g = std::make_unique<MatrixGraph>(spectrum.get(), grtype::kLine, 0, nullptr, nullptr);
  if (threadErrorPending()) return nullptr;
  g->obsLabels = std::make_unique<fstringArray>(request.rows, 8);
  const int32_t last = request.rows - 1;
  (void)g->obsLabels->setString(0, "0", true);
  if (last >= 2) (void)g->obsLabels->setString(last / 2 + (last % 2), "1/2 Pi", true);
  if (last >= 1) (void)g->obsLabels->setString(last, "Pi", true);
  (void)g->addTextLabel(vstring("ARMA Frequency Spectrum"), false, true);
  return g.release();
}

}  // namespace

viewObject* buildVarRootsGraph(std::span<const double> re, std::span<const double> im) {
  // Real part across, imaginary part up, as in the ARMA roots graph; the
  // range from the largest absolute part.
  RootSet set{{}, "", 0};
  double largest = 0;
  for (size_t i = 0; i < re.size() && i < im.size(); ++i) {
    set.pairs.push_back(re[i]);
    set.pairs.push_back(im[i]);
    largest = std::max({largest, std::fabs(re[i]), std::fabs(im[i])});
  }
  return rootsGraph({set}, rootsLimit(largest), 0.25, "Inverse Roots of AR Characteristic Polynomial");
}

viewObject* buildArmaResultGraph(const ArmaGraphRequest& request) {
  if (request.type != 0 &&
      (request.rows <= 0 || request.values.size() < static_cast<size_t>(request.rows) * request.columns))
    return nullptr;
  switch (request.type) {
    case 0: return armaRootsGraph(request);
    case 1: return armaCorrelogramGraph(request);
    case 2: return armaImpulseGraph(request);
    case 3: return armaSpectrumGraph(request);
    default: return nullptr;
  }
}

viewObject* buildFilterResultGraph(const FilterGraphRequest& request) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(kNoPage);
    return nullptr;
  }
  const bool withResponse =
      request.frequencyResponse.size() >= static_cast<size_t>(kResponseRows) * kResponseColumns;
  if (!withResponse) return filterSeriesGraph(request, *page, nullptr);
  auto top = std::make_unique<Graph>(0, grtype::kMultipleSubKind, nullptr, nullptr);
  Graph* series = filterSeriesGraph(request, *page, top.get());
  if (series == nullptr) return nullptr;
  top->addChild(series);
  Graph* response = frequencyResponseGraph(request.frequencyResponse, top.get());
  if (response == nullptr) return nullptr;
  top->addChild(response);
  top->alignMemberGraphs(-1, 0, 0);
  if (threadErrorPending()) return nullptr;
  return top.release();
}

// The GARCH view: the conditional standard deviation or variance and, for
// the component model, its permanent and transitory parts over the
// estimation sample.
viewObject* buildArchVarianceGraph(const ArchGraphRequest& request) {
  const auto members = static_cast<int32_t>(request.columns.size());
  if (members == 0 || request.estimationSample == nullptr) return nullptr;
  const auto rows = static_cast<int32_t>(request.columns[0].size());
  CLMatrix values(members, rows);
  for (int32_t j = 0; j < members; ++j) {
    const std::vector<double>& column = request.columns[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values.elementAt(t, j) = static_cast<size_t>(t) < column.size() ? column[static_cast<size_t>(t)] : NA;
    values.setColumnName(j, vstring(static_cast<size_t>(j) < request.legends.size() ? request.legends[static_cast<size_t>(j)].c_str() : ""));
  }
  auto g = std::make_unique<SeriesGraph>(&values, grtype::kLine, 0, nullptr, nullptr, request.estimationSample, -1);
  if (threadErrorPending()) return nullptr;
  for (int32_t j = 0; j < members && static_cast<size_t>(j) < request.legends.size(); ++j)
    g->setSeriesLegendText(j, vstring(request.legends[static_cast<size_t>(j)].c_str()));
  if (request.component) {
    g->setElementLayerValue(0, 1);
    g->setElementLayerValue(1, 1);
  }
  return g.release();
}

void registerResultGraphBuilders() {
  (void)installArchGraphBuilder(buildArchVarianceGraph);
  (void)installFilterGraphBuilder(buildFilterResultGraph);
  (void)installArmaGraphBuilder(buildArmaResultGraph);
  (void)installVarRootsGraphBuilder(buildVarRootsGraph);
}

}  // namespace tamrix
