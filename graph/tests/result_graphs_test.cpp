#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/factor/factor_score_graphs.h"
#include "analysis/filters/filter_entries.h"
#include "data/series/fstring_array.h"
#include "data/series/series.h"
#include "estimation/arch/arch_estimation.h"
#include "estimation/arma/arma_views.h"
#include "estimation/var/imp_rsp.h"
#include "estimation/var/var_object.h"
#include "graph/build/result_graphs.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/graph_fixtures.h"
#include "model/model_output.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/pca/eigen_analysis.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class ResultGraphs : public testing::ThreadErrorFixture {
 protected:
  testing::CreatedWorkfile book_{"a 2001 2008"};
};

using testing::textOf;

std::vector<std::string> labelsOf(const Graph& g) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (auto* t = dynamic_cast<const GrTextObject*>(g.childAt(i))) out.push_back(t->text);
  return out;
}

std::vector<double> linesOf(const Graph& g) {
  std::vector<double> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (auto* line = dynamic_cast<const DrawObj*>(g.childAt(i))) out.push_back(line->beginValue);
  return out;
}

using testing::membersOf;

// The filter's outputs are temporaries: the graph keeps its own copy of the
// values, names the source and carries the legends and the title.
TEST_F(ResultGraphs, FilterGraphCopiesTheSeries) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend * 2"), 0);
  auto* x = dynamic_cast<series*>(book_->findObjectOfType(vstring("X"), 0, true));
  ASSERT_NE(x, nullptr);
  std::unique_ptr<Graph> g;
  {
    std::unique_ptr<series> trend(static_cast<series*>(series::constructEmpty().release()));
    std::unique_ptr<series> cycle(static_cast<series*>(series::constructEmpty().release()));
    for (int32_t t = 0; t < x->obsCount(); ++t) {
      trend->elements()[t] = 10 + t;
      cycle->elements()[t] = t == 3 ? NA : -t;
    }
    series* members[] = {x, trend.get(), cycle.get()};
    const char* legends[] = {"Trend", "Cycle"};
    FilterGraphRequest request;
    request.members = members;
    request.legends = legends;
    request.title = "Hodrick-Prescott Filter (lambda=2)";
    g.reset(dynamic_cast<Graph*>(buildFilterResultGraph(request)));
  }
  ASSERT_NE(g, nullptr);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_FALSE(g->isMultiple());
  ASSERT_EQ(g->layerCount(), 1);
  GraphLayer& layer = *g->layer(0);
  ASSERT_EQ(layer.elementCount, 3);
  EXPECT_EQ(textOf(layer.elementText(0)), "X");
  EXPECT_EQ(textOf(g->styleText(1)), "Trend");
  EXPECT_EQ(textOf(g->styleText(2)), "Cycle");
  EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Hodrick-Prescott Filter (lambda=2)"});
  EXPECT_FALSE(g->attributeBit5());
  // The values outlive the run; quantised to the axis codes, so near.
  EXPECT_NEAR(layer.element(1)->valueAt(5), 15, 1e-3);
  EXPECT_NEAR(layer.element(2)->valueAt(2), -2, 1e-3);
  EXPECT_TRUE(isNA(layer.element(2)->valueAt(3)));
  EXPECT_NEAR(layer.element(0)->valueAt(7), 14, 1e-3);
}

// With a frequency response the result is a multiple graph of the series
// graph and the response against frequency over [0, last frequency].
TEST_F(ResultGraphs, BandPassGraphWithTheResponse) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  auto* x = dynamic_cast<series*>(book_->findObjectOfType(vstring("X"), 0, true));
  ASSERT_NE(x, nullptr);
  std::vector<double> response(128 * 4);
  for (int32_t r = 0; r < 128; ++r) {
    const double f = 0.5 * r / 127;
    response[r * 4 + 0] = std::cos(f);
    response[r * 4 + 1] = f;
    response[r * 4 + 2] = f > 0.125 && f < 0.5 ? 1 : 0;
    response[r * 4 + 3] = f;
  }
  series* members[] = {x, x, x};
  const char* legends[] = {"Non-cyclical", "Cycle"};
  FilterGraphRequest request;
  request.members = members;
  request.legends = legends;
  request.title = "Fixed Length Symmetric (Baxter-King) Filter";
  request.bandPass = true;
  for (bool withResponse : {false, true}) {
    SCOPED_TRACE(withResponse);
    request.frequencyResponse = withResponse ? std::span<const double>(response) : std::span<const double>();
    std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildFilterResultGraph(request)));
    ASSERT_NE(g, nullptr);
    if (!withResponse) {
      EXPECT_FALSE(g->isMultiple());
      EXPECT_EQ(labelsOf(*g), std::vector<std::string>{request.title});
      continue;
    }
    ASSERT_TRUE(g->isMultiple());
    const std::vector<Graph*> m = membersOf(*g);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(textOf(m[0]->styleText(2)), "Cycle");
    Graph& gain = *m[1];
    ASSERT_EQ(gain.layerCount(), 1);
    EXPECT_EQ(gain.layer(0)->elementCount, 4);
    EXPECT_EQ(textOf(gain.styleText(1)), "Actual");
    EXPECT_EQ(textOf(gain.styleText(3)), "Ideal");
    const GrAxisRecord* bottom = gain.axisRecord(2);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->rangeMode, 2);
    EXPECT_DOUBLE_EQ(bottom->userMin, 0);
    EXPECT_DOUBLE_EQ(bottom->userMax, 0.5);
    EXPECT_EQ(labelsOf(gain), (std::vector<std::string>{"Frequency Response Function", "cycles/period"}));
    // The members stand side by side or one under the other, never on top.
    EXPECT_TRUE(m[0]->x != m[1]->x || m[0]->y != m[1]->y);
  }
}

// Inverse roots 0 +/- 0.5i (AR) and -1.5 (MA): the unit circle, both root
// sets and a range of the largest modulus plus 0.1.
TEST_F(ResultGraphs, ArmaRootsInTheUnitCircle) {
  const double ar[] = {0, 0.5, 0, -0.5};
  const double ma[] = {-1.5, 0};
  ArmaGraphRequest request;
  request.type = 0;
  request.arRoots = ar;
  request.maRoots = ma;
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildArmaResultGraph(request)));
  ASSERT_NE(g, nullptr);
  GraphLayer& layer = *g->layer(0);
  ASSERT_EQ(layer.elementCount, 6);
  EXPECT_EQ(textOf(g->styleText(1)), "");
  EXPECT_EQ(textOf(g->styleText(3)), "AR roots");
  EXPECT_EQ(textOf(g->styleText(5)), "MA roots");
  // A pair draws with its x element's style: a grey circle without symbols,
  // the roots as symbols without a line.
  const GrLineStyle* circle = layer.elementLineStyle(0);
  const GrLineStyle* arStyle = layer.elementLineStyle(2);
  const GrLineStyle* maStyle = layer.elementLineStyle(4);
  ASSERT_TRUE(circle != nullptr && arStyle != nullptr && maStyle != nullptr);
  EXPECT_EQ(circle->lineColour, 0xC8C8C8u);
  EXPECT_EQ(circle->symbol & GrLineStyle::kHidden, GrLineStyle::kHidden);
  EXPECT_EQ(arStyle->linePattern, 128);
  EXPECT_EQ(arStyle->symbol, 0);
  EXPECT_EQ(maStyle->symbol, 1);
  for (int32_t axis : {0, 2}) {
    EXPECT_EQ(g->axisRecord(axis)->rangeMode, 2);
    EXPECT_NEAR(g->axisRecord(axis)->userMax, 1.6, 1e-12);
    EXPECT_NEAR(g->axisRecord(axis)->userMin, -1.6, 1e-12);
  }
  EXPECT_EQ(linesOf(*g), (std::vector<double>{0, 0}));
  // Only inside the unit circle: the range stays at 1.5 and an MA-only
  // model has no AR pair.
  const double inside[] = {0.5, 0};
  request.arRoots = {};
  request.maRoots = inside;
  std::unique_ptr<Graph> small(dynamic_cast<Graph*>(buildArmaResultGraph(request)));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->layer(0)->elementCount, 4);
  EXPECT_EQ(textOf(small->styleText(3)), "MA roots");
  EXPECT_NEAR(small->axisRecord(0)->userMax, 1.5, 1e-12);
}

// The VAR's roots: real part across, imaginary part up; the limit from the
// largest absolute part, not the modulus.
TEST_F(ResultGraphs, VarRootsGraph) {
  struct Case {
    std::vector<double> re, im;
    double limit;
  };
  const Case cases[] = {
      {{0.9, 0.3, 0.3}, {0, 0.4, -0.4}, 1.5}, {{1.2, -1.2}, {1.3, -1.3}, 1.5}, {{-2}, {0}, 2.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildVarRootsGraph(c.re, c.im)));
    ASSERT_NE(g, nullptr);
    GraphLayer& layer = *g->layer(0);
    ASSERT_EQ(layer.elementCount, 4);
    EXPECT_NEAR(layer.element(0)->valueAt(0), -1, 1e-3);  // the circle from -pi
    EXPECT_NEAR(layer.element(2)->valueAt(0), c.re[0], 1e-3);
    EXPECT_NEAR(layer.element(3)->valueAt(0), c.im[0], 1e-3);
    EXPECT_NEAR(g->axisRecord(0)->userMax, c.limit, 1e-12);
    EXPECT_NEAR(g->axisRecord(2)->userMin, -c.limit, 1e-12);
    EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Inverse Roots of AR Characteristic Polynomial"});
  }
}

// AR(1) with phi = 0.5 and a shock of 2: responses 2, 1, 0.5, accumulated
// 2, 3, 3.5 toward the long-run 4; the reference line at the long-run
// response is drawn only when it lies inside the band.
TEST_F(ResultGraphs, ArmaImpulseBandsAndReferenceLines) {
  const std::vector<double> values = {2, 0.1, 2, 0.1, 1, 0.1, 3, 0.2, 0.5, 0.1, 3.5, 0.3};
  ArmaGraphRequest request;
  request.type = 2;
  request.values = values;
  request.rows = 3;
  request.columns = 4;
  request.longRun = 4;
  struct Case {
    bool stationary;
    double longRun;
    std::vector<double> accumulatedLines;
  };
  // The accumulated band runs from 1.8 to 4.1; the response's from 0.3 to 2.2.
  const Case cases[] = {{true, 4, {4}}, {true, 4.5, {}}, {false, 4, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stationary << " " << c.longRun);
    request.stationary = c.stationary;
    request.longRun = c.longRun;
    std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildArmaResultGraph(request)));
    ASSERT_NE(g, nullptr);
    const std::vector<Graph*> m = membersOf(*g);
    ASSERT_EQ(m.size(), 2u);
    // Zero is outside the response's band (0.3 .. 2.2): no line there.
    EXPECT_TRUE(linesOf(*m[0]).empty());
    EXPECT_EQ(linesOf(*m[1]), c.accumulatedLines);
    EXPECT_EQ(m[0]->x, m[1]->x);  // one column
    EXPECT_NEAR(m[1]->layer(0)->element(1)->valueAt(2), 3.5 + 0.6, 1e-3);
    EXPECT_NEAR(m[1]->layer(0)->element(2)->valueAt(2), 3.5 - 0.6, 1e-3);
    const std::vector<std::string> title = labelsOf(*m[0]);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].substr(0, 17), "Impulse Response ");
    EXPECT_EQ(static_cast<unsigned char>(title[0][17]), 177);
  }
}

// A component model's graph has its three series and a zero line for the
// transitory part; a plain model's graph has neither.
TEST_F(ResultGraphs, ArchVarianceGraphZeroLineOnlyForComponents) {
  auto* all = dynamic_cast<sample*>(activePage()->currentSample());
  ASSERT_NE(all, nullptr);
  for (const bool component : {false, true}) {
    SCOPED_TRACE(component);
    ArchGraphRequest request;
    request.estimationSample = all;
    request.component = component;
    request.columns.push_back({1, 2, 3, 2, 1, 2, 3, 2});
    request.legends.emplace_back("Conditional variance");
    if (component) {
      request.columns.push_back({1, 1, 2, 2, 1, 1, 2, 2});
      request.columns.push_back({0, 1, 1, 0, 0, 1, 1, 0});
      request.legends.emplace_back("Permanent component");
      request.legends.emplace_back("Transitory component");
    }
    std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildArchVarianceGraph(request)));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(linesOf(*g), component ? std::vector<double>{0} : std::vector<double>{});
  }
}

TEST_F(ResultGraphs, ArmaCorrelogramAndSpectrum) {
  // Lags 0..3 of actual, model, actual partial, model partial: lag 0 is
  // left out of the graphs.
  const std::vector<double> acf = {1, 1, 1, 1, 0.4, 0.5, 0.4, 0.5, 0.2, 0.25, 0, 0, 0.1, 0.125, 0, 0};
  ArmaGraphRequest request;
  request.type = 1;
  request.values = acf;
  request.rows = 4;
  request.columns = 4;
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildArmaResultGraph(request)));
  ASSERT_NE(g, nullptr);
  const std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(labelsOf(*m[0]), std::vector<std::string>{"Autocorrelation"});
  EXPECT_EQ(labelsOf(*m[1]), std::vector<std::string>{"Partial autocorrelation"});
  EXPECT_EQ(textOf(m[1]->styleText(1)), "Theoretical");
  EXPECT_NEAR(m[0]->layer(0)->element(1)->valueAt(0), 0.5, 1e-3);

  std::vector<double> spectrum(300 * 2);
  for (int32_t i = 0; i < 300; ++i) {
    spectrum[i * 2] = i * 3.14159 / 299;
    spectrum[i * 2 + 1] = 1.0 / (1.25 - std::cos(spectrum[i * 2]));
  }
  request.type = 3;
  request.values = spectrum;
  request.rows = 300;
  request.columns = 2;
  std::unique_ptr<Graph> s(dynamic_cast<Graph*>(buildArmaResultGraph(request)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->layer(0)->elementCount, 1);
  ASSERT_NE(s->obsLabels, nullptr);
  EXPECT_EQ(s->obsLabels->textAt(0), "0");
  EXPECT_EQ(s->obsLabels->textAt(150), "1/2 Pi");
  EXPECT_EQ(s->obsLabels->textAt(299), "Pi");
  EXPECT_EQ(s->obsLabels->textAt(1), "");
  EXPECT_EQ(labelsOf(*s), std::vector<std::string>{"ARMA Frequency Spectrum"});
}

// Two responses to two impulses over three periods: multiple graphs give a
// member per pair with its band, combined graphs a member per response with
// a line per impulse and no band; a decomposition draws no zero line.
TEST_F(ResultGraphs, VarImpulseGraphs) {
  VarImpulseGraphRequest request;
  request.periods = 3;
  request.responses = {"Y1", "Y2"};
  request.impulses = {"Y1", "Y2"};
  request.factorText = "Cholesky Ordering: Y1 Y2 (d.f. adjusted)";
  for (int32_t pair = 0; pair < 4; ++pair)
    for (int32_t h = 0; h < 3; ++h) {
      request.values.push_back(10 * pair + h);
      request.se.push_back(0.5);
    }
  std::unique_ptr<Graph> multiple(dynamic_cast<Graph*>(buildVarImpulseGraph(request)));
  ASSERT_NE(multiple, nullptr);
  std::vector<Graph*> m = membersOf(*multiple);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(labelsOf(*m[2]), std::vector<std::string>{"Response of Y2 to Y1"});
  ASSERT_EQ(m[2]->layer(0)->elementCount, 3);
  EXPECT_NEAR(m[2]->layer(0)->element(0)->valueAt(1), 21, 1e-3);  // graphs keep single precision
  EXPECT_NEAR(m[2]->layer(0)->element(1)->valueAt(1), 22, 1e-3);
  EXPECT_NEAR(m[2]->layer(0)->element(2)->valueAt(1), 20, 1e-3);
  EXPECT_EQ(linesOf(*m[2]), std::vector<double>{0});
  EXPECT_EQ(m[0]->y, m[1]->y);  // the impulses of one response side by side
  EXPECT_NE(m[0]->y, m[2]->y);
  const std::vector<std::string> heading = labelsOf(*multiple);
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_EQ(heading[0].substr(0, 53), "Response to Cholesky Ordering: Y1 Y2 (d.f. adjusted) ");

  request.combined = true;
  request.accumulated = true;
  std::unique_ptr<Graph> combined(dynamic_cast<Graph*>(buildVarImpulseGraph(request)));
  ASSERT_NE(combined, nullptr);
  m = membersOf(*combined);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(labelsOf(*m[1]), std::vector<std::string>{"Accumulated Response of Y2 to Innovations"});
  ASSERT_EQ(m[1]->layer(0)->elementCount, 2);
  EXPECT_NEAR(m[1]->layer(0)->element(1)->valueAt(2), 32, 1e-3);
  EXPECT_EQ(textOf(m[1]->styleText(1)), "Y2");
  EXPECT_EQ(labelsOf(*combined), std::vector<std::string>{"Accumulated Response to Cholesky Ordering: Y1 Y2 (d.f. adjusted)"});

  request.combined = false;
  request.accumulated = false;
  request.decomposition = true;
  request.se.clear();
  std::unique_ptr<Graph> decomposition(dynamic_cast<Graph*>(buildVarImpulseGraph(request)));
  ASSERT_NE(decomposition, nullptr);
  m = membersOf(*decomposition);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(labelsOf(*m[1]), std::vector<std::string>{"Percent Y1 variance due to Y2"});
  EXPECT_EQ(m[1]->layer(0)->elementCount, 1);
  EXPECT_TRUE(linesOf(*m[1]).empty());
  EXPECT_EQ(labelsOf(*decomposition), std::vector<std::string>{"Variance Decomposition"});
}

// Two variables and two lags over 100 observations: member (b, a) shows
// the correlations of b with a lagged, with bounds at +-0.2.
TEST_F(ResultGraphs, VarCorrelogramGraph) {
  VarCorrelogramGraphRequest request;
  request.names = {"Y1", "Y2"};
  request.lags = 2;
  request.observations = 100;
  request.correlations.assign(12, 0);
  // b = 1, a = 0 at lag L sits at 1 * 6 + L * 2 + 0.
  request.correlations[8] = 0.3;
  request.correlations[10] = -0.1;
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildVarCorrelogramGraph(request)));
  ASSERT_NE(g, nullptr);
  const std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(labelsOf(*m[2]), std::vector<std::string>{"Cor(Y2,Y1(-i))"});
  EXPECT_NEAR(m[2]->layer(0)->element(0)->valueAt(0), 0.3, 1e-6);
  EXPECT_NEAR(m[2]->layer(0)->element(0)->valueAt(1), -0.1, 1e-6);
  const std::vector<double> bounds = linesOf(*m[2]);
  ASSERT_EQ(bounds.size(), 2u);
  EXPECT_NEAR(bounds[0], 0.2, 1e-12);
  EXPECT_NEAR(bounds[1], -0.2, 1e-12);
  EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Autocorrelations with 2 Std.Err. Bounds"});
}

// Eigenvalues 2, 0.7 and 0.3, all retained: the scree plot with its line at
// the mean eigenvalue 1, the differences 1.3 and 0.4 with a third point NA
// and the line at their mean 0.85, the cumulative proportions against the
// equal-share line on an axis from 0 to 1. One flag gives one graph.
TEST_F(ResultGraphs, EigenvalueGraphs) {
  EigenGraphRequest request;
  request.k = 3;
  request.flags = 7;
  request.reference = NA;
  request.eigenvalues = {2, 0.7, 0.3};
  request.cumulativeProportions = {2.0 / 3, 0.9, 1.0};
  std::unique_ptr<Graph> all(dynamic_cast<Graph*>(buildEigenvalueGraphs(request)));
  ASSERT_NE(all, nullptr);
  const std::vector<Graph*> m = membersOf(*all);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(labelsOf(*m[0]), std::vector<std::string>{"Scree Plot (Ordered Eigenvalues)"});
  EXPECT_EQ(linesOf(*m[0]), std::vector<double>{1});
  EXPECT_NEAR(m[0]->layer(0)->element(0)->valueAt(1), 0.7, 1e-3);
  EXPECT_EQ(labelsOf(*m[1]), std::vector<std::string>{"Eigenvalue Difference"});
  ASSERT_EQ(linesOf(*m[1]).size(), 1u);
  EXPECT_NEAR(linesOf(*m[1])[0], 0.85, 1e-12);
  EXPECT_NEAR(m[1]->layer(0)->element(0)->valueAt(1), 0.4, 1e-3);
  EXPECT_TRUE(isNA(m[1]->layer(0)->element(0)->valueAt(2)));
  EXPECT_EQ(labelsOf(*m[2]), std::vector<std::string>{"Eigenvalue Cumulative Proportion"});
  ASSERT_EQ(m[2]->layer(0)->elementCount, 2);
  EXPECT_NEAR(m[2]->layer(0)->element(1)->valueAt(0), 1.0 / 3, 1e-3);
  EXPECT_EQ(m[2]->axisRecord(0)->rangeMode, 2);
  EXPECT_DOUBLE_EQ(m[2]->axisRecord(0)->userMax, 1);
  EXPECT_EQ(textOf(m[2]->styleText(0)), "");

  // Differences alone with k = n = 2: two points, the second NA; a given
  // reference, plain titles and a suffix.
  request.k = 2;
  request.flags = 2;
  request.eigenvalues = {1.5, 0.5};
  request.cumulativeProportions = {0.75, 1};
  request.plainTitles = true;
  request.suffix = " - Factor";
  std::unique_ptr<Graph> one(dynamic_cast<Graph*>(buildEigenvalueGraphs(request)));
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(membersOf(*one).empty());
  EXPECT_EQ(labelsOf(*one), std::vector<std::string>{"Difference - Factor"});
  EXPECT_NEAR(one->layer(0)->element(0)->valueAt(0), 1, 1e-3);
  EXPECT_TRUE(isNA(one->layer(0)->element(0)->valueAt(1)));

  request.flags = 1;
  request.reference = 1;
  request.k = 1;
  std::unique_ptr<Graph> scree(dynamic_cast<Graph*>(buildEigenvalueGraphs(request)));
  ASSERT_NE(scree, nullptr);
  EXPECT_EQ(labelsOf(*scree), std::vector<std::string>{"Scree Plot - Factor"});
  EXPECT_EQ(linesOf(*scree), std::vector<double>{1});
}

class VratioGraphs : public testing::ThreadErrorFixture {
 protected:
  Graph* graph(const char* name) {
    return dynamic_cast<Graph*>(book_->findObjectOfType(vstring(name), 0, true));
  }
  testing::CreatedWorkfile book_{"u 5"};
};

// The walk 1, 2, 4, 7, 11: its two-period ratio is 1.6 and, with
// homoskedastic errors over T = 4 differences, its standard error is
// sqrt(2(2q - 1)(q - 1) / (3qT)) = 0.5 (Lo and MacKinlay's asymptotic
// variance), so the bands lie at 2.6 and 0.6 about the line at 1; the
// periods label the points.
TEST_F(VratioGraphs, RatiosBetweenTheirBands) {
  ASSERT_EQ(testing::runCommandLine("series y = 1 + @trend * (@trend + 1) / 2"), 0);
  ASSERT_EQ(testing::runCommandLine("freeze(g) y.vratio(iid, out=graph) 2 3"), 0);
  Graph* g = graph("G");
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->isMultiple());
  ASSERT_EQ(g->layerCount(), 1);
  GraphLayer& layer = *g->layer(0);
  ASSERT_EQ(layer.elementCount, 3);
  EXPECT_NEAR(layer.element(0)->valueAt(0), 2.6, 1e-3);
  EXPECT_NEAR(layer.element(1)->valueAt(0), 1.6, 1e-3);
  EXPECT_NEAR(layer.element(2)->valueAt(0), 0.6, 1e-3);
  ASSERT_NE(g->obsLabels, nullptr);
  EXPECT_EQ(std::string(g->obsLabels->textAt(0)), "2");
  EXPECT_EQ(std::string(g->obsLabels->textAt(1)), "3");
  EXPECT_EQ(linesOf(*g), std::vector<double>{1});
  EXPECT_EQ(textOf(g->styleText(0)), "");
  EXPECT_EQ(textOf(g->styleText(1)), "Variance Ratio Statistic");
  EXPECT_EQ(textOf(g->styleText(2)), "Variance Ratio \xB1 2*S.E.");
  EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Variance Ratio Statistic for Y with \xB1 2*S.E. Bands"});
  // A rank test on log levels names its method and the data.
  ASSERT_EQ(testing::runCommandLine("freeze(h) y.vratio(method=rank, data=exp, out=graph) 2"), 0);
  ASSERT_NE(graph("H"), nullptr);
  EXPECT_EQ(labelsOf(*graph("H")),
            std::vector<std::string>{"Rank Variance Ratio Test for Log Y with \xB1 2*S.E. Bands"});
}

// On a panel page the individual graphs are one member per cross-section
// with observations, titled by its label and without legends; a stacked
// test is one graph.
TEST_F(VratioGraphs, OneMemberPerCrossSection) {
  testing::CreatedWorkfile panel{"a 1901 1930 3"};
  ASSERT_EQ(testing::runCommandLine("series x = @recode(@crossid = 2, na, @sin(@trend) + @trend * @crossid)"), 0);
  ASSERT_EQ(testing::runCommandLine("freeze(gi) x.vratio(out=graph) 2 4"), 0);
  auto* g = dynamic_cast<Graph*>(panel->findObjectOfType(vstring("GI"), 0, true));
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->isMultiple());
  const std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(labelsOf(*m[0]), std::vector<std::string>{"1"});
  EXPECT_EQ(labelsOf(*m[1]), std::vector<std::string>{"3"});
  EXPECT_EQ(textOf(m[0]->styleText(1)), "");
  EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Variance Ratio Statistic for X with Robust \xB1 2*S.E. Bands"});
  ASSERT_EQ(testing::runCommandLine("freeze(gs) x.vratio(stack, out=graph) 2 4"), 0);
  auto* s = dynamic_cast<Graph*>(panel->findObjectOfType(vstring("GS"), 0, true));
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isMultiple());
}

// Two equations' residuals on the page of 8 years: a member each, titled by
// the equation's name, with its bands at plus and minus its S.E. and the
// zero line.
TEST_F(ResultGraphs, ResidualGraphsOfSeveralEquations) {
  ResidualGraphsRequest request;
  request.names = {"Y1", "Y2"};
  request.residuals = {{NA, 1, -1, 2, -2, 0.5, -0.5, NA}, {NA, 0.1, -0.1, 0.2, -0.2, 0, 0, NA}};
  request.standardErrors = {1.5, 0.25};
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildResidualGraphs(request)));
  ASSERT_NE(g, nullptr);
  const std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(linesOf(*m[0]), (std::vector<double>{1.5, -1.5, 0}));
  EXPECT_EQ(linesOf(*m[1]), (std::vector<double>{0.25, -0.25, 0}));
  EXPECT_EQ(labelsOf(*m[1]), std::vector<std::string>{"Y2 Residuals"});
  EXPECT_NEAR(m[0]->layer(0)->element(0)->valueAt(3), 2, 1e-3);
}

// A System's variables graph: a member per variable on its own copy of
// the list, which outlives the caller's.
TEST_F(ResultGraphs, SystemVariablesGraphKeepsItsList) {
  for (const char* name : {"Y1", "Y2"}) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, t + (name[1] - '0'));
  }
  std::unique_ptr<Graph> g;
  {
    auto list = std::make_unique<series_list>(2);
    (void)list->addSpecList(vstring("Y1 Y2"), false, true, 0, false, false);
    ASSERT_EQ(list->count(), 2);
    g.reset(dynamic_cast<Graph*>(buildSystemVariablesGraph(*list, "Conditional Covariance")));
  }
  ASSERT_NE(g, nullptr);
  const std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NEAR(m[1]->layer(0)->element(0)->valueAt(3), 5, 1e-3);
  // The title is the whole graph's label, not a member's.
  EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Conditional Covariance"});
  EXPECT_TRUE(labelsOf(*m[0]).empty());
}

// Four score series (more than a column list of three names holds): one
// member each over the sample, titled by its factor, the values copied.
TEST_F(ResultGraphs, FactorScoreLineGraph) {
  ScoreLineGraphRequest request;
  for (int32_t j = 0; j < 4; ++j) {
    std::vector<double> column(8);
    for (int32_t t = 0; t < 8; ++t) column[static_cast<size_t>(t)] = j + 0.5 * t;
    request.columns.push_back(column);
    request.legends.push_back("Factor " + std::to_string(j + 1));
  }
  request.title = "Factor Scores";
  workfile* page = activePage();
  ASSERT_NE(page, nullptr);
  request.graphSample = dynamic_cast<sample*>(page->currentSample());
  ASSERT_NE(request.graphSample, nullptr);
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildScoreLineGraph(request)));
  ASSERT_NE(g, nullptr);
  const std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_NEAR(m[3]->layer(0)->element(0)->valueAt(2), 4.0, 1e-3);
  bool titled = false;
  for (Graph* member : m) {
    for (const std::string& l : labelsOf(*member)) titled = titled || l == "Factor 4";
    if (textOf(member->styleText(0)) == "Factor 4") titled = true;
  }
  EXPECT_TRUE(titled);
  EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Factor Scores"});
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// MAKEGRAPH's request: a panel per graph, titled, with its lines; several
// panels join in a multiple graph under the request's title.
TEST_F(ResultGraphs, ModelGraphPanelsAndTitles) {
  auto* all = dynamic_cast<sample*>(activePage()->currentSample());
  ASSERT_NE(all, nullptr);
  ModelGraphRequest request;
  request.graphSample = all;
  for (const char* name : {"Y", "CONS"}) {
    ModelGraphPanel panel;
    panel.title = std::string(name) + " (% ch.)";
    panel.lines = {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7, 8, 9}};
    panel.legends = {"Baseline", "High"};
    request.panels.push_back(std::move(panel));
  }
  request.multipleTitle = "Deviation";
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildModelGraph(request)));
  ASSERT_NE(g, nullptr);
  const std::vector<Graph*> members = membersOf(*g);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(labelsOf(*members[1]), std::vector<std::string>{"CONS (% ch.)"});
  EXPECT_EQ(labelsOf(*g), std::vector<std::string>{"Deviation"});
  EXPECT_NEAR(members[0]->layer(0)->element(1)->valueAt(2), 4, 1e-9);
  // One panel is a graph of its own.
  request.panels.resize(1);
  std::unique_ptr<Graph> single(dynamic_cast<Graph*>(buildModelGraph(request)));
  ASSERT_NE(single, nullptr);
  EXPECT_TRUE(membersOf(*single).empty());
  EXPECT_EQ(labelsOf(*single), std::vector<std::string>{"Y (% ch.)"});
}

// A panel with one band and one line fills the band behind the line; with
// more lines the bounds are lines of their own, after the panel's lines.
TEST_F(ResultGraphs, ModelGraphBands) {
  auto* all = dynamic_cast<sample*>(activePage()->currentSample());
  ASSERT_NE(all, nullptr);
  ModelGraphRequest request;
  request.graphSample = all;
  ModelGraphPanel panel;
  panel.title = "Y";
  panel.lines = {{1, 2, 3, 4, 5, 6, 7, 8}};
  panel.legends = {"Y"};
  panel.bands = {{{3, 4, 5, 6, 7, 8, 9, 10}, {-1, 0, 1, 2, 3, 4, 5, 6}}};
  panel.bandLines = {0};
  request.panels = {panel};
  std::unique_ptr<Graph> g(dynamic_cast<Graph*>(buildModelGraph(request)));
  ASSERT_NE(g, nullptr);
  GraphLayer* layer = g->layer(0);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isType(grtype::kBand, 0));
  EXPECT_EQ(layer->fillCount, 1);
  EXPECT_EQ(layer->lineCount, 1);
  EXPECT_NEAR(layer->element(0)->valueAt(2), 5, 1e-12);
  EXPECT_NEAR(layer->element(1)->valueAt(2), 1, 1e-12);
  EXPECT_NEAR(layer->element(2)->valueAt(2), 3, 1e-12);
  request.panels[0].lines.push_back({2, 3, 4, 5, 6, 7, 8, 9});
  request.panels[0].legends.push_back("Y_H");
  request.panels[0].bands.push_back(request.panels[0].bands[0]);
  request.panels[0].bandLines = {0, 1};
  std::unique_ptr<Graph> lines(dynamic_cast<Graph*>(buildModelGraph(request)));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->layer(0)->fillCount, 0);
  EXPECT_EQ(lines->layer(0)->elementCount, 6);
  EXPECT_NEAR(lines->layer(0)->element(0)->valueAt(2), 3, 1e-12);
  EXPECT_NEAR(lines->layer(0)->element(2)->valueAt(2), 5, 1e-12);
}

}  // namespace
}  // namespace tamrix
