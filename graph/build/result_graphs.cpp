/*
 * Turns requests holding plain numbers, names and options into graph objects for estimation,
 * filter, model and forecast results. Control enters through the functions that
 * registerResultGraphBuilders installs. A builder typically checks its request, copies the numbers
 * into a local matrix, creates a graph from that matrix, and then sets legends and styles by
 * element index, so the column order chosen for the matrix governs all later calls. Multiple
 * graphs are created first and passed to their members as parent, and each member is then added
 * with addChild. Unusable requests and pending thread errors end in a null result, and a finished
 * graph is released to the caller.
 */
#include "graph/build/result_graphs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "analysis/factor/factor_score_graphs.h"
#include "analysis/filters/filter_entries.h"
#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "data/series/series.h"
#include "estimation/arch/arch_estimation.h"
#include "estimation/arma/arma_views.h"
#include "estimation/eqtests/recursive_least_squares.h"
#include "estimation/handlers/forecast_handler.h"
#include "estimation/diagnostics/derivative_views.h"
#include "estimation/diagnostics/influence_statistics.h"
#include "estimation/diagnostics/leverage_plots.h"
#include "graph/model/graph_layer.h"
#include "estimation/var/imp_rsp.h"
#include "estimation/var/var_object.h"
#include "graph/build/biplot.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_object.h"
#include "graph/smoothing/global_reg_options.h"
#include "lang/solve/system_views.h"
#include "model/model_output.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "sets/lists/var_list.h"
#include "stats/pca/component_plot.h"
#include "stats/pca/eigen_analysis.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

// A frequency response is a block of 128 rows by 4 columns, 512 values stored row by row.
// buildFilterResultGraph checks that size, and frequencyResponseGraph relies on the check.
constexpr int32_t kResponseRows = 128;
constexpr int32_t kResponseColumns = 4;

// Falls back to the page's full range when the current sample is absent or is not a vsample.
vsample* pageSample(Page& page) {
  if (auto* current = dynamic_cast<vsample*>(page.currentSample())) return current;
  return &page.range();
}

// The filter's series graph. The outputs may be temporaries that die with
// the run, so the values are copied into the graph's own list.
Graph* filterSeriesGraph(const FilterGraphRequest& request, Page& page, GraphObject* parent) {
  // At most three members are used: the source, the smooth part and the cycle. Further ones are
  // ignored.
  const auto members = static_cast<int32_t>(std::min<size_t>(request.members.size(), 3));
  // The first member sets the row count and the first column's name, so it must exist. A later
  // null member is tolerated and becomes a column of NA.
  if (members == 0 || request.members[0] == nullptr) return nullptr;
  const int32_t rows = request.members[0]->obsCount();
  CLMatrix values(members, rows);
  for (int32_t j = 0; j < members; ++j) {
    const series* s = request.members[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values.elementAt(t, j) = s != nullptr && t < s->obsCount() ? s->valueAt(t) : NA;
  }
  values.setColumnName(0, request.members[0]->displayNameOrName());
  // The legends cover the members after the source, hence the shift by one: legends[0] belongs to
  // member 1.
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
  // The matrix takes its column count first, while the response is indexed row first: row 2,
  // column 1 is value 9 of the block.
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
  // A firstRow beyond the data gives a matrix without rows rather than a negative count. With four
  // columns in the request, from = 2 and firstRow = 1 start reading at value 6.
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
  // Flat list of x and y in turn: 0.5, 0.2, 0.5, -0.2 holds two roots.
  std::vector<double> pairs;
  const char* legend;
  int32_t symbol;
};

// The unit circle and the root sets as column pairs, with the zero lines
// in the circle's colour and both axes over [-limit, limit].
Graph* rootsGraph(const std::vector<RootSet>& sets, double limit, double zeroLineWidth, const char* title) {
  // The circle needs 128 rows; the matrix grows beyond that only when a set holds more roots than
  // that.
  int32_t rows = kCirclePoints;
  for (const RootSet& set : sets) rows = std::max(rows, static_cast<int32_t>(set.pairs.size() / 2));
  // The circle is the extra pair in columns 0 and 1, which puts set j in columns 2j + 2 and 2j +
  // 3.
  const auto pairs = static_cast<int32_t>(sets.size()) + 1;
  Matrix values(2 * pairs, rows, true);
  // The pairs differ in length, so each cell starts as NA and the unused tail of a column stays
  // missing.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < 2 * pairs; ++c) *values.elementAt(r, c) = NA;
  for (int32_t k = 0; k < kCirclePoints; ++k) {
    // Dividing by 127 rather than 128 makes the first point -pi and the last one +pi, so the
    // circle closes.
    const double w = -std::numbers::pi + k * 2 * std::numbers::pi / (kCirclePoints - 1);
    *values.elementAt(k, 0) = std::cos(w);
    *values.elementAt(k, 1) = std::sin(w);
  }
  for (size_t j = 0; j < sets.size(); ++j) {
    const std::vector<double>& roots = sets[j].pairs;
    const auto column = static_cast<int32_t>(2 * j + 2);
    // An unpaired value at the end of a list is left out.
    for (size_t i = 0; i + 1 < roots.size(); i += 2) {
      *values.elementAt(static_cast<int32_t>(i / 2), column) = roots[i];
      *values.elementAt(static_cast<int32_t>(i / 2), column + 1) = roots[i + 1];
    }
  }
  auto g = std::make_unique<MatrixGraph>(&values, grtype::kXYPair, 0, nullptr, nullptr);
  if (threadErrorPending()) return nullptr;
  GrAttributes* a = g->attributes();
  // A grid colour that differs from the default is taken as a deliberate setting and used for the
  // circle and zero lines; otherwise the fixed grey applies.
  const uint32_t grey =
      a != nullptr && a->gridColour != graphDefaultAttributes().gridColour ? a->gridColour : kCircleGrey;
  // A pair draws with the style of its first (x) element; its legend is
  // the second element's text.
  g->setLineStyle(0, grey, 0, 1, GrLineStyle::kHidden, 1);
  g->setSeriesLegendText(0, vstring());
  g->setSeriesLegendText(1, vstring());
  for (size_t j = 0; j < sets.size(); ++j) {
    const auto element = static_cast<int32_t>(2 * j + 2);
    // Colours go by set, so the first set takes colour 0 although its elements are 2 and 3.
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

// Half-width of both axes. Roots up to just below 1.4 share the limit 1.5, which keeps the unit
// circle in view with a margin; a largest value of 1.6 gives 1.7.
double rootsLimit(double largest) { return largest < 1.4 ? 1.5 : largest + 0.1; }

// The AR roots (symbol 0) and the MA roots (symbol 1), real against
// imaginary part; the range from the largest modulus.
Graph* armaRootsGraph(const ArmaGraphRequest& request) {
  std::vector<RootSet> sets;
  double largest = 0;
  // Adds a set and widens the running largest modulus. An empty list adds nothing, so a pure AR
  // model shows no MA entry in the key.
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
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  const char* titles[] = {"Autocorrelation", "Partial autocorrelation"};
  for (int32_t m = 0; m < 2; ++m) {
    // Columns 0 and 1 hold the autocorrelations, 2 and 3 the partial ones, actual before
    // theoretical. Starting at row 1 leaves out lag 0.
    const std::unique_ptr<Matrix> part = columnsOf(request, 2 * m, 2, 1);
    auto* member = new MatrixGraph(part.get(), grtype::kMixed | grtype::kSpike, 0, top.get(), nullptr);
    // Added before the error check so that top already owns the raw pointer if the function
    // returns null here.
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
  // The infinite starting values make the reference test below fail when no row has a known band,
  // so no line is drawn then.
  double low = INFINITY;
  double high = -INFINITY;
  for (int32_t r = 0; r < request.rows; ++r) {
    // The response stands in the given column and its standard error in the next one.
    const double y = request.values[static_cast<size_t>(r) * request.columns + column];
    const double se = request.values[static_cast<size_t>(r) * request.columns + column + 1];
    // A missing standard error interrupts the band only; the response itself is still plotted.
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
  // The reference is compared with the lowest and highest band values over all periods, not period
  // by period. With bands reaching from -0.2 to 1.1, a reference of 0 is drawn and one of 1.5 is
  // not, so it cannot stretch the axis.
  if (request.stationary && !isNA(reference) && reference > low && reference < high)
    (void)g->addDrawObject(0, reference, -1, 0, 0.5);
  (void)g->addTextLabel(vstring(title.c_str()), false, true);
  return g.release();
}

Graph* armaImpulseGraph(const ArmaGraphRequest& request) {
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  const std::string band(forecastBandText().view());
  // The request's columns are the response, its error, the accumulated response and its error, so
  // the two members start at columns 0 and 2.
  Graph* response = responseMember(request, 0, "Impulse Response " + band, 0, top.get());
  if (response == nullptr) return nullptr;
  top->addChild(response);
  // The accumulated response is compared with the long-run value, where the plain response above
  // uses zero.
  Graph* accumulated = responseMember(request, 2, "Accumulated Response " + band, request.longRun, top.get());
  if (accumulated == nullptr) return nullptr;
  top->addChild(accumulated);
  top->alignMemberGraphs(1, 0, 0);
  return threadErrorPending() ? nullptr : top.release();
}

// The spectrum over its points, labelled at 0, pi/2 and pi.
Graph* armaSpectrumGraph(const ArmaGraphRequest& request) {
  // Only column 1 is plotted; the horizontal axis is the row number, with the labels below giving
  // its meaning.
  const std::unique_ptr<Matrix> spectrum = columnsOf(request, 1, 1, 0);
  auto g = std::make_unique<MatrixGraph>(spectrum.get(), grtype::kLine, 0, nullptr, nullptr);
  if (threadErrorPending()) return nullptr;
  g->obsLabels = std::make_unique<fstringArray>(request.rows, 8);
  const int32_t last = request.rows - 1;
  (void)g->obsLabels->setString(0, "0", true);
  // Rounds up to the middle point: 128 rows have last = 127 and the label at 64, as do 129 rows
  // with last = 128. At least three rows are needed, because with two the middle would fall on the
  // "Pi" point.
  if (last >= 2) (void)g->obsLabels->setString(last / 2 + (last % 2), "1/2 Pi", true);
  if (last >= 1) (void)g->obsLabels->setString(last, "Pi", true);
  (void)g->addTextLabel(vstring("ARMA Frequency Spectrum"), false, true);
  return g.release();
}

// One member of a VAR impulse graph: the lines of the listed impulses for
// response r, each with its two-S.E. band when `bands`.
Graph* varImpulseMember(const VarImpulseGraphRequest& request, size_t r, std::span<const size_t> shocks,
                        bool bands, const std::string& title, GraphObject* parent) {
  const int32_t H = request.periods;
  const size_t S = request.impulses.size();
  // With bands an impulse takes three elements in the order response, upper, lower, so impulse k
  // starts at element 3k.
  const int32_t perShock = bands ? 3 : 1;
  Matrix values(static_cast<int32_t>(shocks.size()) * perShock, H, true);
  for (size_t k = 0; k < shocks.size(); ++k) {
    // The values are stored by response, then impulse, then period. With 3 impulses and 10
    // periods, response 1 and impulse 2 start at (1 * 3 + 2) * 10 = 50. The standard errors use
    // the same positions.
    const size_t at = (r * S + shocks[k]) * static_cast<size_t>(H);
    for (int32_t h = 0; h < H; ++h) {
      const double y = request.values[at + static_cast<size_t>(h)];
      const auto c = static_cast<int32_t>(k) * perShock;
      *values.elementAt(h, c) = y;
      if (!bands) continue;
      const double se = request.se[at + static_cast<size_t>(h)];
      const bool known = !isNA(y) && !isNA(se);
      *values.elementAt(h, c + 1) = known ? y + 2 * se : NA;
      *values.elementAt(h, c + 2) = known ? y - 2 * se : NA;
    }
  }
  auto g = std::make_unique<MatrixGraph>(&values, grtype::kLine, 0, parent, nullptr);
  if (threadErrorPending()) return nullptr;
  for (size_t k = 0; k < shocks.size(); ++k) {
    const auto c = static_cast<int32_t>(k) * perShock;
    // Impulse names are needed only when several lines share the member; with one line the title
    // names the impulse.
    g->setSeriesLegendText(c, vstring(shocks.size() > 1 ? request.impulses[shocks[k]].c_str() : ""));
    if (!bands) continue;
    // The bands are dashed in the response's colour and carry no legend.
    g->setDefaultLineStyle(c, 0);
    g->setDefaultLineStyle(c + 1, 1);
    g->setDefaultLineStyle(c + 2, 1);
    g->setSeriesLegendText(c + 1, vstring());
    g->setSeriesLegendText(c + 2, vstring());
  }
  // Variance decompositions are shares, not responses around zero, so they get no zero line.
  if (!request.decomposition) (void)g->addDrawObject(0, 0, -1, 0, 0.5);
  (void)g->addTextLabel(vstring(title.c_str()), false, true);
  return g.release();
}

// One eigenvalue graph: columns of `rows` values, a line graph (a spike
// graph for one row) with insets of 0.1 inch, element 0's symbol shown and
// the title in a label rather than a legend.
Graph* eigenMember(const std::vector<std::vector<double>>& columns, int32_t rows, const std::string& title,
                   GraphObject* parent) {
  // The row count is not checked against the columns here, so each column passed in must hold at
  // least `rows` values.
  Matrix values(static_cast<int32_t>(columns.size()), rows, true);
  for (size_t c = 0; c < columns.size(); ++c)
    for (int32_t r = 0; r < rows; ++r) *values.elementAt(r, static_cast<int32_t>(c)) = columns[c][static_cast<size_t>(r)];
  auto g = std::make_unique<MatrixGraph>(&values, rows == 1 ? grtype::kSpike : grtype::kLine, 0, parent, nullptr);
  if (threadErrorPending()) return nullptr;
  if (GrAttributes* a = g->attributes()) {
    a->setMarginX(0.1);
    a->setMarginY(0.1);
  }
  if (GrLineStyle* style = g->attributes() != nullptr ? g->attributes()->lineStyle(0, true) : nullptr)
    style->symbol &= static_cast<uint8_t>(~GrLineStyle::kHidden);
  (void)g->addTextLabel(vstring(title.c_str()), false, true);
  for (size_t c = 0; c < columns.size(); ++c) g->setSeriesLegendText(static_cast<int32_t>(c), vstring());
  return g.release();
}

// Symbols without a line for a style of a graph with a single point.
void symbolsOnly(Graph& g, int32_t i) {
  // The same hidden flag is used in both fields: setting it in the pattern removes the line,
  // clearing it in the symbol shows the point. Without this a graph of one row would show no
  // usable mark for it.
  if (GrLineStyle* style = g.attributes() != nullptr ? g.attributes()->lineStyle(i, true) : nullptr) {
    style->linePattern |= GrLineStyle::kHidden;
    style->symbol &= static_cast<uint8_t>(~GrLineStyle::kHidden);
  }
}

// Mean of the values as they come, with no test for missing ones; an empty list gives NA instead
// of a division by zero.
double meanOf(std::span<const double> v) {
  double sum = 0;
  for (const double x : v) sum += x;
  return v.empty() ? NA : sum / static_cast<double>(v.size());
}

}  // namespace

viewObject* buildEigenvalueGraphs(const EigenGraphRequest& request) {
  const auto n = static_cast<int32_t>(request.eigenvalues.size());
  // The number of eigenvalues shown cannot exceed the number supplied.
  const int32_t k = std::min(request.k, n);
  // The cumulative proportions must cover all n eigenvalues even though only the first k are read.
  if (k <= 0 || request.cumulativeProportions.size() < static_cast<size_t>(n)) return nullptr;
  // The three low bits choose the graphs: 1 scree, 2 differences, 4 cumulative proportion. Flags 5
  // ask for two graphs.
  const int32_t flags = request.flags & 7;
  const int32_t count = (flags & 1) + ((flags >> 1) & 1) + ((flags >> 2) & 1);
  std::unique_ptr<Graph> top;
  // A multiple graph is created only when more than one graph is asked for; otherwise the parent
  // stays null and the one member is the result.
  if (count > 1) top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  std::unique_ptr<Graph> single;
  // Passes ownership of a new member to top or, when there is none, to single. False means the
  // member was not created and the build stops. The pointer stays usable for styling after the
  // call.
  auto take = [&](Graph* g) {
    if (g == nullptr) return false;
    if (top != nullptr)
      top->addChild(g);
    else
      single.reset(g);
    return true;
  };
  const std::string eigenvalue = request.plainTitles ? "" : "Eigenvalue ";
  GraphObject* parent = top.get();
  if ((flags & 1) != 0) {
    std::vector<double> scree(request.eigenvalues.begin(), request.eigenvalues.begin() + k);
    const std::string title =
        std::string("Scree Plot") + (request.plainTitles ? "" : " (Ordered Eigenvalues)") + request.suffix;
    Graph* g = eigenMember({scree}, k, title, parent);
    if (!take(g)) return nullptr;
    // Without a given reference the line stands at the mean of all the eigenvalues, including
    // those beyond the first k.
    const double line = isNA(request.reference) ? meanOf(request.eigenvalues) : request.reference;
    (void)g->addDrawObject(0, line, graphDefaultAttributes().lineColor(1), 0, 0.5);
    if (k == 1) symbolsOnly(*g, 0);
  }
  // There is one difference fewer than there are eigenvalues: n = 5 gives h = 3 for k = 3, but h =
  // 4 for k = 5. A single eigenvalue has none, and this graph is skipped.
  const int32_t h = std::min(k, n - 1);
  if ((flags & 2) != 0 && h >= 1) {
    std::vector<double> differences;
    for (int32_t i = 0; i + 1 < n; ++i)
      differences.push_back(request.eigenvalues[static_cast<size_t>(i)] - request.eigenvalues[static_cast<size_t>(i) + 1]);
    // When all eigenvalues are shown a missing row is appended, so that n = k = 5 gives four
    // differences over five rows, the same axis length as the other two graphs.
    const int32_t rows = k >= n ? h + 1 : h;
    std::vector<double> shown(static_cast<size_t>(rows), NA);
    std::copy(differences.begin(), differences.begin() + h, shown.begin());
    Graph* g = eigenMember({shown}, rows, eigenvalue + "Difference" + request.suffix, parent);
    // The take call comes before the drawing call so that g is owned, and known not to be null,
    // when it is used.
    if (!take(g)) return nullptr;
    (void)g->addDrawObject(0, meanOf(differences), graphDefaultAttributes().lineColor(1), 0, 0.5);
    if (rows == 1) symbolsOnly(*g, 0);
  }
  if ((flags & 4) != 0) {
    std::vector<double> cumulative(request.cumulativeProportions.begin(), request.cumulativeProportions.begin() + k);
    std::vector<double> share;
    // Starting at 1 makes the axis run at least to 1. It goes further only when a cumulative
    // proportion exceeds that.
    double largest = 1;
    for (int32_t i = 1; i <= k; ++i) {
      // What the cumulative curve would be if the shown eigenvalues were equal: for k = 4 it is
      // 0.25, 0.5, 0.75 and 1.
      share.push_back(static_cast<double>(i) / k);
      if (!isNA(cumulative[static_cast<size_t>(i - 1)])) largest = std::max(largest, cumulative[static_cast<size_t>(i - 1)]);
    }
    Graph* g = eigenMember({cumulative, share}, k, eigenvalue + "Cumulative Proportion" + request.suffix, parent);
    if (!take(g)) return nullptr;
    (void)g->setAxisRange(0, 2, 0, largest);
    if (k == 1) {
      // A single row has neither curve nor share line, so both elements are shown as symbols.
      symbolsOnly(*g, 0);
      symbolsOnly(*g, 1);
    } else {
      // The equal-share line: the colour of the second default style, dashed.
      if (GrLineStyle* style = g->attributes() != nullptr ? g->attributes()->lineStyle(1, true) : nullptr) {
        style->setColour(graphDefaultAttributes().lineColor(1), false);
        style->setPattern(1, false);
      }
    }
  }
  if (threadErrorPending()) return nullptr;
  // The layout is recomputed after the last member is in. Without a top graph the single member is
  // returned, or null when no graph was chosen.
  if (top != nullptr) {
    (void)top->rebuildLayout(-1);
    return threadErrorPending() ? nullptr : top.release();
  }
  return single.release();
}

viewObject* buildVarImpulseGraph(const VarImpulseGraphRequest& request) {
  const size_t R = request.responses.size();
  const size_t S = request.impulses.size();
  // Checked before any indexing: the values must cover each response, impulse and period. For 2
  // responses, 3 impulses and 10 periods that is 60.
  if (request.periods <= 0 || R == 0 || S == 0 ||
      request.values.size() < R * S * static_cast<size_t>(request.periods))
    return nullptr;
  // Combined graphs draw no bands: the lines of several impulses share a member.
  const bool bands = !request.combined && request.se.size() == request.values.size();
  const std::string response = request.accumulated ? "Accumulated Response of " : "Response of ";
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  // The identity list 0 to S - 1, which lets a combined member use the same function as a member
  // with one impulse.
  std::vector<size_t> every(S);
  for (size_t s = 0; s < S; ++s) every[s] = s;
  for (size_t r = 0; r < R; ++r) {
    const std::string& name = request.responses[r];
    if (request.combined) {
      const std::string title = request.decomposition ? "Variance Decomposition of " + name
                                                      : response + name + " to Innovations";
      Graph* member = varImpulseMember(request, r, every, false, title, top.get());
      // A null member ends the build, and top is freed with the members added so far.
      if (member == nullptr) return nullptr;
      top->addChild(member);
      continue;
    }
    for (size_t s = 0; s < S; ++s) {
      const std::string title = request.decomposition
                                    ? "Percent " + name + " variance due to " + request.impulses[s]
                                    : response + name + " to " + request.impulses[s];
      // A list of one impulse; with the outer loop over responses, the members come out response
      // by response.
      const size_t one[] = {s};
      Graph* member = varImpulseMember(request, r, one, bands, title, top.get());
      if (member == nullptr) return nullptr;
      top->addChild(member);
    }
  }
  if (threadErrorPending()) return nullptr;
  // The heading names the kind of result for the whole graph, while the members' titles name the
  // variables. The band text is added only when bands are really drawn.
  std::string heading = request.decomposition ? "Variance Decomposition"
                                              : (request.accumulated ? "Accumulated Response to " : "Response to ") +
                                                    request.factorText;
  if (bands) heading += " " + std::string(forecastBandText().view());
  (void)top->addTextLabel(vstring(heading.c_str()), false, true);
  // The members' titles, axes and legends each get their room.
  top->layoutAuto(request.combined ? std::min<int32_t>(static_cast<int32_t>(R), 2) : static_cast<int32_t>(S));
  return threadErrorPending() ? nullptr : top.release();
}

viewObject* buildVarCorrelogramGraph(const VarCorrelogramGraphRequest& request) {
  const auto n = static_cast<int32_t>(request.names.size());
  const int32_t p = request.lags;
  // For each variable b the correlations hold p + 1 blocks of n values, one block per lag from 0
  // to p.
  const int32_t rows = n * (p + 1);
  if (n == 0 || p < 1 || request.observations <= 0 ||
      request.correlations.size() < static_cast<size_t>(rows) * n)
    return nullptr;
  // Two standard errors under the usual approximation 1 / sqrt(T): 100 observations give bounds at
  // plus and minus 0.2.
  const double bound = 2 / std::sqrt(static_cast<double>(request.observations));
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  // Row b of the grid holds variable b against every variable lagged.
  for (int32_t b = 0; b < n; ++b)
    for (int32_t a = 0; a < n; ++a) {
      // Reads lags 1 to p; lag 0 is passed over. For n = 2 and p = 3 there are 8 values per
      // variable, so b = 1, L = 2, a = 0 is found at 8 + 4 + 0 = 12.
      Matrix values(1, p, true);
      for (int32_t L = 1; L <= p; ++L)
        *values.elementAt(L - 1, 0) = request.correlations[static_cast<size_t>(b) * rows + L * n + a];
      auto* member = new MatrixGraph(&values, grtype::kSpike, 0, top.get(), nullptr);
      // Handing the member over before the check means that an early return does not leak it.
      top->addChild(member);
      if (threadErrorPending()) return nullptr;
      member->setSeriesLegendText(0, vstring());
      (void)member->addDrawObject(0, bound, -1, 1, 0.5);
      (void)member->addDrawObject(0, -bound, -1, 1, 0.5);
      const std::string title = "Cor(" + request.names[static_cast<size_t>(b)] + "," +
                                request.names[static_cast<size_t>(a)] + "(-i))";
      (void)member->addTextLabel(vstring(title.c_str()), false, true);
    }
  // Passing n columns turns the order of creation into the grid, since the n members of one b were
  // added in succession.
  top->alignMemberGraphs(n, 0, 0);
  if (threadErrorPending()) return nullptr;
  (void)top->addTextLabel(vstring("Autocorrelations with 2 Std.Err. Bounds"), false, true);
  return threadErrorPending() ? nullptr : top.release();
}

viewObject* buildResidualGraphs(const ResidualGraphsRequest& request) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const auto members = static_cast<int32_t>(request.residuals.size());
  if (members == 0) return nullptr;
  // The page decides the number of rows. A residual column that is shorter is filled up with NA
  // and a longer one is cut.
  const int32_t rows = page->obsCount();
  CLMatrix values(members, rows);
  std::string names;
  for (int32_t j = 0; j < members; ++j) {
    const std::vector<double>& column = request.residuals[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values.elementAt(t, j) = static_cast<size_t>(t) < column.size() ? column[static_cast<size_t>(t)] : NA;
    const std::string name = static_cast<size_t>(j) < request.names.size() ? request.names[static_cast<size_t>(j)] : "";
    values.setColumnName(j, vstring(name.c_str()));
    // Collects the names into one text separated by spaces for the graph as a whole; a residual
    // without a name still adds its separator.
    names += (j > 0 ? " " : "") + name;
  }
  auto g = std::make_unique<MultipleResidGraph>(&values, vstring(names.c_str()), request.standardErrors,
                                                pageSample(*page), NA);
  return threadErrorPending() ? nullptr : g.release();
}

viewObject* buildSystemVariablesGraph(var_list& list, const char* title) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  // The graph keeps its own copy of the list, which the caller may delete.
  auto copy = std::make_unique<series_list>(list.count());
  copy->assign(list);
  if (threadErrorPending()) return nullptr;
  auto g = std::make_unique<DynamicMultipleGraph>(std::move(copy), grtype::kLine, 0, nullptr, pageSample(*page), true);
  // A null or empty title leaves the graph without a label, which is not an error.
  if (title != nullptr && *title != '\0' && !threadErrorPending()) (void)g->addTextLabel(vstring(title), false, true);
  return threadErrorPending() ? nullptr : g.release();
}

viewObject* buildVarRootsGraph(std::span<const double> re, std::span<const double> im) {
  // Real part across, imaginary part up, as in the ARMA roots graph; the
  // range from the largest absolute part.
  RootSet set{{}, "", 0};
  double largest = 0;
  // Stops at the end of the shorter list, so a real part without an imaginary part is ignored.
  for (size_t i = 0; i < re.size() && i < im.size(); ++i) {
    set.pairs.push_back(re[i]);
    set.pairs.push_back(im[i]);
    largest = std::max({largest, std::fabs(re[i]), std::fabs(im[i])});
  }
  return rootsGraph({set}, rootsLimit(largest), 0.25, "Inverse Roots of AR Characteristic Polynomial");
}

viewObject* buildArmaResultGraph(const ArmaGraphRequest& request) {
  // Type 0 draws from the root lists and needs no table. The other types index the values by row
  // and column, so the table must be complete before they run.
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
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  // The response is optional: with fewer than 512 values the series graph is returned alone,
  // created without a parent.
  const bool withResponse =
      request.frequencyResponse.size() >= static_cast<size_t>(kResponseRows) * kResponseColumns;
  if (!withResponse) return filterSeriesGraph(request, *page, nullptr);
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  Graph* series = filterSeriesGraph(request, *page, top.get());
  if (series == nullptr) return nullptr;
  // Added at once, so that top owns the series graph if the response graph then fails.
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
  // The first column sets the number of rows; shorter ones are padded with NA below and longer
  // ones are cut.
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
  // For the component model the first two elements are put together on layer value 1, while the
  // third keeps its own setting and so its own scale.
  if (request.component) {
    g->setElementLayerValue(0, 1);
    g->setElementLayerValue(1, 1);
    // The transitory part swings around zero.
    (void)g->addDrawObject(0, 0, -1, 0, 0.5);
  }
  return g.release();
}

// The columns of a panel, each under its legend text, over the rows of
// its first line.
std::unique_ptr<CLMatrix> panelColumns(const std::vector<const std::vector<double>*>& columns,
                                       const std::vector<std::string>& legends, size_t rowCount) {
  // Copies the columns through borrowed pointers, which must stay valid during the call. The
  // legends are indexed without a check, so there must be at least one per column; the callers
  // build both lists side by side.
  const auto members = static_cast<int32_t>(columns.size());
  const auto rows = static_cast<int32_t>(rowCount);
  auto values = std::make_unique<CLMatrix>(members, rows);
  for (int32_t j = 0; j < members; ++j) {
    const std::vector<double>& column = *columns[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values->elementAt(t, j) = static_cast<size_t>(t) < column.size() ? column[static_cast<size_t>(t)] : NA;
    values->setColumnName(j, vstring(legends[static_cast<size_t>(j)].c_str()));
  }
  return values;
}

// MAKEGRAPH's line graphs of a model's results: one graph a panel, the
// lines in the palette's first colour and then its third and following,
// solid first and then patterns 2, 3, ...; several panels make a multiple
// graph. The band type fills pairs of columns and draws one trailing line:
// a single band with its single line is filled behind the line and keyed
// by a box of its fill; other bands are drawn as dashed lines in their
// line's colour.
Graph* modelGraphPanel(const ModelGraphPanel& panel, sample* graphSample, GraphObject* parent) {
  const auto lines = static_cast<int32_t>(panel.lines.size());
  if (lines == 0) return nullptr;
  // A band is filled only in the simplest case of one band and one line; with more of either,
  // fills would cover other lines.
  const bool filled = panel.bands.size() == 1 && lines == 1;
  // Holds pointers into the panel, which stays unchanged while the graph is built, so no column is
  // copied before the matrix is filled.
  std::vector<const std::vector<double>*> columns;
  std::vector<std::string> legends;
  // The band type expects its pair of columns first, so the filled band takes elements 0 and 1 and
  // the line becomes element 2.
  if (filled) {
    columns = {&panel.bands[0].first, &panel.bands[0].second};
    legends = {"", panel.bandLegend};
  }
  // Element index of the first line: 2 behind a filled band, otherwise 0.
  const auto first = static_cast<int32_t>(columns.size());
  for (int32_t j = 0; j < lines; ++j) {
    columns.push_back(&panel.lines[static_cast<size_t>(j)]);
    legends.push_back(static_cast<size_t>(j) < panel.legends.size() ? panel.legends[static_cast<size_t>(j)] : "");
  }
  // Unfilled bands come after all the lines, two columns each and without legend, so that the
  // lines keep the low element numbers.
  if (!filled) {
    for (const auto& [upper, lower] : panel.bands) {
      columns.push_back(&upper);
      columns.push_back(&lower);
      legends.insert(legends.end(), 2, "");
    }
  }
  const std::unique_ptr<CLMatrix> values = panelColumns(columns, legends, panel.lines[0].size());
  const uint32_t type = filled ? grtype::kBand : grtype::kLine;
  auto g = std::make_unique<SeriesGraph>(values.get(), type, 0, parent, nullptr, graphSample, -1);
  if (threadErrorPending()) return nullptr;
  GrAttributes& defaults = graphDefaultAttributes();
  if (filled) {
    // The band's key is a box of its fill under the band's text alone.
    g->setSeriesLegendText(0, vstring());
    g->setSeriesLegendText(1, vstring(panel.bandLegend.c_str()));
    g->setElementFillColour(0, 0xE0E0E0);
  }
  for (int32_t j = 0; j < lines; ++j) {
    g->setSeriesLegendText(first + j, vstring(legends[static_cast<size_t>(first + j)].c_str()));
    const int32_t style = j == 0 ? 0 : j + 1;
    g->setLineStyle(first + j, defaults.lineColor(style), style, 0.75, 128, 2);
  }
  if (!filled) {
    // Each band takes the colour of the line it goes with.
    for (size_t b = 0; b < panel.bands.size(); ++b) {
      // bandLines says which line a band belongs to; where it is too short, band b goes with line
      // b.
      const int32_t line = b < panel.bandLines.size() ? panel.bandLines[b] : static_cast<int32_t>(b);
      // Must repeat the formula used for the lines, or a band would lose its line's colour. With
      // three lines, band 0 is elements 3 and 4 and band 1 is elements 5 and 6.
      const int32_t style = line == 0 ? 0 : line + 1;
      for (int32_t k = 0; k < 2; ++k)
        g->setLineStyle(lines + 2 * static_cast<int32_t>(b) + k, defaults.lineColor(style), 1, 0.75, 128, 2);
    }
  }
  (void)g->addTextLabel(vstring(panel.title.c_str()), true, true);
  return g.release();
}

viewObject* buildModelGraph(const ModelGraphRequest& request) {
  if (request.panels.empty() || request.graphSample == nullptr) return nullptr;
  // A lone panel is returned as it is, with its own title; the multiple title applies only to
  // several panels.
  if (request.panels.size() == 1) return modelGraphPanel(request.panels.front(), request.graphSample, nullptr);
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  for (const ModelGraphPanel& panel : request.panels) {
    Graph* member = modelGraphPanel(panel, request.graphSample, top.get());
    // A panel without lines also returns null, so one empty panel drops the whole graph.
    if (member == nullptr) return nullptr;
    top->addChild(member);
  }
  if (!request.multipleTitle.empty()) (void)top->addTextLabel(vstring(request.multipleTitle.c_str()), true, true);
  // Spaced so that each panel's title, axis labels and legend clear the
  // next, and the overall title clears them all.
  (void)top->rebuildLayout(-1);
  if (threadErrorPending()) return nullptr;
  return top.release();
}

// A panel of the recursive least squares view: its lines in the default
// styles, and its band as two lines of the second style, the upper one
// carrying the band's legend, so that the key shows the band as it is
// drawn; a panel of probabilities draws a circle at each value.
Graph* recursivePanel(const RecursiveGraphPanel& panel, sample* graphSample, GraphObject* parent) {
  const auto lines = static_cast<int32_t>(panel.lines.size());
  // At least one line is required, because the first line gives the number of rows for all
  // columns.
  if (lines == 0) return nullptr;
  std::vector<const std::vector<double>*> columns;
  std::vector<std::string> legends;
  for (int32_t j = 0; j < lines; ++j) {
    columns.push_back(&panel.lines[static_cast<size_t>(j)]);
    legends.push_back(static_cast<size_t>(j) < panel.legends.size() ? panel.legends[static_cast<size_t>(j)]
                                                                    : "");
  }
  // Bands follow the lines, two columns each, so each element from `lines` onwards is a bound. The
  // legends are extended in step to keep one per column.
  for (const auto& [upper, lower] : panel.bands) {
    columns.insert(columns.end(), {&upper, &lower});
    legends.insert(legends.end(), {panel.bandLegend, ""});
  }
  const auto members = static_cast<int32_t>(columns.size());
  const std::unique_ptr<CLMatrix> values = panelColumns(columns, legends, panel.lines[0].size());
  auto g = std::make_unique<SeriesGraph>(values.get(), grtype::kLine, 0, parent, nullptr, graphSample, -1);
  if (threadErrorPending()) return nullptr;
  GrAttributes& defaults = graphDefaultAttributes();
  for (int32_t j = 0; j < members; ++j) {
    g->setSeriesLegendText(j, vstring(legends[static_cast<size_t>(j)].c_str()));
    // Lines take styles 0, 2, 3 and so on, and both bounds take style 1. With two lines and one
    // band the four elements get styles 0, 2, 1, 1.
    const int32_t style = j < lines ? (j == 0 ? 0 : j + 1) : 1;
    // The symbol is given to the lines of a points panel only; the bounds stay plain in that panel
    // too.
    const int32_t symbol = j < lines && panel.points ? 0 : 128;
    g->setLineStyle(j, defaults.lineColor(style), style, 0.75, symbol, 2);
  }
  (void)g->addTextLabel(vstring(panel.title.c_str()), true, true);
  return g.release();
}

// The recursive least squares view: one panel, or the panels one above the
// other in a multiple graph.
viewObject* buildRecursiveGraph(const RecursiveGraphRequest& request) {
  if (request.panels.empty() || request.graphSample == nullptr) return nullptr;
  // With one panel there is nothing to arrange, so the panel itself is the result.
  if (request.panels.size() == 1) return recursivePanel(request.panels.front(), request.graphSample, nullptr);
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  for (const RecursiveGraphPanel& panel : request.panels) {
    Graph* member = recursivePanel(panel, request.graphSample, top.get());
    if (member == nullptr) return nullptr;
    top->addChild(member);
  }
  // Spaced so that each panel's axis labels and legend clear the next.
  (void)top->rebuildLayout(-1);
  if (threadErrorPending()) return nullptr;
  return top.release();
}

// The gradient or derivative series of an equation: one member each, over
// the estimation sample, titled as the view.
viewObject* buildDerivativeGraph(const DerivativeGraphRequest& request) {
  const auto members = static_cast<int32_t>(request.columns.size());
  if (members == 0 || request.graphSample == nullptr) return nullptr;
  // The first column sets the length, and shorter columns end in NA.
  const auto rows = static_cast<int32_t>(request.columns[0].size());
  CLMatrix values(members, rows);
  for (int32_t j = 0; j < members; ++j) {
    const std::vector<double>& column = request.columns[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values.elementAt(t, j) = static_cast<size_t>(t) < column.size() ? column[static_cast<size_t>(t)] : NA;
    // A missing legend becomes an empty column name instead of an index past the end of the list.
    const std::string legend = static_cast<size_t>(j) < request.legends.size() ? request.legends[static_cast<size_t>(j)] : "";
    values.setColumnName(j, vstring(legend.c_str()));
  }
  auto g = std::make_unique<MultipleGraph>(&values, grtype::kLine, 0, nullptr, request.graphSample, true);
  if (threadErrorPending()) return nullptr;
  (void)g->addTextLabel(vstring(request.title.c_str()), false, true);
  return g.release();
}

namespace {

// A matrix whose columns carry the names the members are titled with.
class NamedColumns : public Matrix {
 public:
  // The names are converted and stored here, so the matrix does not depend on the caller's strings
  // afterwards.
  NamedColumns(int32_t columns, int32_t rows, std::vector<std::string> names)
      : Matrix(columns, rows, true) {
    for (const std::string& n : names) names_.emplace_back(n.c_str());
  }
  // Columns without a stored name fall back to the base class. The overridden signature returns a
  // modifiable reference from a const method, hence the cast; a caller that writes through it
  // changes the stored name.
  vstring& columnLabel(int32_t column) const override {
    if (column < 0 || static_cast<size_t>(column) >= names_.size()) return Matrix::columnLabel(column);
    return const_cast<vstring&>(names_[static_cast<size_t>(column)]);
  }

 private:
  std::vector<vstring> names_;
};

// A factor object's score series: one line member each over the sample,
// copied, since the series are temporaries.
viewObject* buildFactorScoreLineGraph(const ScoreLineGraphRequest& request) {
  const auto members = static_cast<int32_t>(request.columns.size());
  if (members == 0 || request.graphSample == nullptr) return nullptr;
  const auto rows = static_cast<int32_t>(request.columns[0].size());
  std::vector<std::string> legends(request.legends);
  // Gives exactly one name per column: missing ones become empty and surplus ones are dropped.
  legends.resize(static_cast<size_t>(members));
  NamedColumns values(members, rows, legends);
  for (int32_t j = 0; j < members; ++j) {
    const std::vector<double>& column = request.columns[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values.elementAt(t, j) = static_cast<size_t>(t) < column.size() ? column[static_cast<size_t>(t)] : NA;
  }
  auto g = std::make_unique<MultipleGraph>(&values, grtype::kLine, 0, nullptr, request.graphSample, true);
  if (threadErrorPending()) return nullptr;
  (void)g->addTextLabel(vstring(request.title.c_str()), false, true);
  return g.release();
}

}  // namespace

// The influence statistics of an equation: one member per statistic over
// the sample, each titled and with its limit lines.
viewObject* buildInfluenceGraph(const InfluenceGraphRequest& request) {
  const auto members = static_cast<int32_t>(request.columns.size());
  if (members == 0 || request.graphSample == nullptr) return nullptr;
  const auto rows = static_cast<int32_t>(request.columns[0].size());
  CLMatrix values(members, rows);
  for (int32_t j = 0; j < members; ++j) {
    const std::vector<double>& column = request.columns[static_cast<size_t>(j)];
    for (int32_t t = 0; t < rows; ++t)
      *values.elementAt(t, j) = static_cast<size_t>(t) < column.size() ? column[static_cast<size_t>(t)] : NA;
  }
  auto g = std::make_unique<MultipleGraph>(&values, grtype::kLine, 0, nullptr, request.graphSample, true);
  if (threadErrorPending()) return nullptr;
  // Bounded by both counts, as the graph decides how many members it creates.
  for (int32_t j = 0; j < members && j < g->memberCount(); ++j) {
    // A child that is not a Graph is passed over, and the index j still matches the request's
    // lines and titles.
    auto* member = dynamic_cast<Graph*>(g->childAt(j));
    if (member == nullptr) continue;
    // The lines and titles may cover fewer statistics than there are columns; a member beyond
    // their end simply gets none.
    if (static_cast<size_t>(j) < request.lines.size())
      for (double at : request.lines[static_cast<size_t>(j)]) (void)member->addDrawObject(0, at, -1, 1, 0.5);
    if (static_cast<size_t>(j) < request.titles.size())
      (void)member->addTextLabel(vstring(request.titles[static_cast<size_t>(j)].c_str()), false, true);
  }
  if (!request.title.empty()) (void)g->addTextLabel(vstring(request.title.c_str()), false, true);
  return threadErrorPending() ? nullptr : g.release();
}

// One scatter of a leverage plot: horizontal then vertical values at the
// included observations, with the regression line when asked.
Graph* leveragePlot(const LeveragePlotRequest& request, size_t i, GraphObject* parent) {
  const std::vector<double>& x = request.horizontal[i];
  const std::vector<double>& y = request.vertical[i];
  // Only complete pairs are plotted, so the longer list is cut to the shorter one.
  const auto rows = static_cast<int32_t>(std::min(x.size(), y.size()));
  CLMatrix values(2, rows);
  for (int32_t r = 0; r < rows; ++r) {
    *values.elementAt(r, 0) = x[static_cast<size_t>(r)];
    *values.elementAt(r, 1) = y[static_cast<size_t>(r)];
  }
  if (i < request.horizontalNames.size()) values.setColumnName(0, vstring(request.horizontalNames[i].c_str()));
  if (i < request.verticalNames.size()) values.setColumnName(1, vstring(request.verticalNames[i].c_str()));
  // The raw pointer is returned even when an error is pending. Callers must therefore store it in
  // an owner first and check the thread error afterwards, as buildLeveragePlots does in both of
  // its branches.
  auto* plot = new MatrixGraph(&values, grtype::kScatter, 0, parent, nullptr);
  if (request.fitLines && !threadErrorPending()) {
    GlobalRegOptions line;
    // The counters start at zero for each plot, so the fit line of each scatter is numbered alike.
    int32_t lineCounter = 0;
    int32_t fillCounter = 0;
    (void)line.addToGraph(*plot, lineCounter, fillCounter, &values, nullptr, 0, -1, 0, nullptr);
  }
  if (i < request.titles.size() && !request.titles[i].empty())
    (void)plot->addTextLabel(vstring(request.titles[i].c_str()), false, true);
  return plot;
}

viewObject* buildLeveragePlots(const LeveragePlotRequest& request) {
  // A horizontal list without a vertical partner gives no plot.
  const size_t plots = std::min(request.horizontal.size(), request.vertical.size());
  if (plots == 0) return nullptr;
  // A single plot stands alone and takes the overall title in addition to its own, if it has one.
  if (plots == 1) {
    std::unique_ptr<Graph> single(leveragePlot(request, 0, nullptr));
    if (threadErrorPending()) return nullptr;
    (void)single->addTextLabel(vstring(request.title.c_str()), false, true);
    return threadErrorPending() ? nullptr : single.release();
  }
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  for (size_t i = 0; i < plots; ++i) {
    Graph* plot = leveragePlot(request, i, top.get());
    // Comes before the error check on purpose, since the plot may have been returned with an error
    // pending.
    top->addChild(plot);
    if (threadErrorPending()) return nullptr;
  }
  (void)top->addTextLabel(vstring(request.title.c_str()), false, true);
  return threadErrorPending() ? nullptr : top.release();
}

viewObject* buildForecastGraph(const ForecastGraphRequest& request) {
  if (request.smpl == nullptr) return nullptr;
  // The presence of errors decides both the number of columns and the graph type.
  const bool band = !request.errors.empty();
  const auto rows = static_cast<int32_t>(request.values.size());
  CLMatrix values(band ? 3 : 1, rows);
  for (int32_t t = 0; t < rows; ++t) {
    const double f = request.values[static_cast<size_t>(t)];
    *values.elementAt(t, 0) = f;
    if (!band) continue;
    // A list of errors shorter than the forecasts leaves the remaining rows without a band. For a
    // forecast of 100 with an error of 5 the bounds are 110 and 90.
    const double e = static_cast<size_t>(t) < request.errors.size() ? request.errors[static_cast<size_t>(t)] : NA;
    *values.elementAt(t, 1) = isNA(f) || isNA(e) ? NA : f + 2 * e;
    *values.elementAt(t, 2) = isNA(f) || isNA(e) ? NA : f - 2 * e;
  }
  // Only the forecast column is named; the bounds in columns 1 and 2 remain unnamed.
  values.setColumnName(0, vstring(request.forecastName.c_str()));
  auto g = std::make_unique<ForecastGraph>(band ? grtype::kBand : grtype::kLine, 0, &values, request.smpl, nullptr);
  if (threadErrorPending()) return nullptr;
  if (!request.evaluationLines.empty()) {
    std::string text;
    // The separator goes in front of each line after the first, so the text does not end in an
    // empty line.
    for (const std::string& line : request.evaluationLines) text += (text.empty() ? "" : "\r\n") + line;
    // Beside the frame, as the histogram's statistics stand: a quarter
    // inch right of it, the values at a stop past the longest label
    // ("Mean Absolute Percentage Error").
    constexpr double kTextPoints = 10;
    constexpr int32_t kValueTabStop = 36;
    // Works in hundredths of an inch scaled by pointsPerInch: a frame 4 inches wide puts the text
    // at 425 times that factor. The width is read from the finished graph, so the graph has to
    // exist first.
    const auto atX =
        static_cast<int32_t>(25 * pointsPerInch() + std::lround(g->frameWidthInches() * 100 * pointsPerInch()));
    (void)g->addTextObjectAt(vstring(text.c_str()), atX, 0, kTextPoints, false, kValueTabStop, true);
  }
  return threadErrorPending() ? nullptr : g.release();
}

// Hands over the build functions, whose signatures must match what the installers take. The
// results of the install calls are discarded, so a refused installation would go unnoticed here.
void registerResultGraphBuilders() {
  (void)installInfluenceGraphBuilder(buildInfluenceGraph);
  (void)installLeveragePlotBuilder(buildLeveragePlots);
  (void)installDerivativeGraphBuilder(buildDerivativeGraph);
  (void)installArchGraphBuilder(buildArchVarianceGraph);
  (void)installRecursiveGraphBuilder(buildRecursiveGraph);
  (void)installModelGraphBuilder(buildModelGraph);
  (void)installFilterGraphBuilder(buildFilterResultGraph);
  (void)installArmaGraphBuilder(buildArmaResultGraph);
  (void)installVarRootsGraphBuilder(buildVarRootsGraph);
  (void)installVarImpulseGraphBuilder(buildVarImpulseGraph);
  (void)installForecastGraphBuilder(buildForecastGraph);
  (void)installVarCorrelogramGraphBuilder(buildVarCorrelogramGraph);
  (void)installEigenGraphBuilder(buildEigenvalueGraphs);
  (void)installComponentPlotBuilder(buildComponentPlotGraph);
  (void)installScoreLineGraphBuilder(buildFactorScoreLineGraph);
  (void)installResidualGraphsBuilder(buildResidualGraphs);
  (void)installSystemMultipleGraphBuilder(buildSystemVariablesGraph);
  // This builder is hidden in its own unit, so it is installed through that unit's register
  // function instead of by name.
  registerQuantileProcessGraph();
  registerVratioGraph();
}

}  // namespace tamrix
