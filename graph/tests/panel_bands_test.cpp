/*
 * Builds panel graphs from a small workfile of four cross-sections by five years and compares
 * their layers, titles and legends with known statistics. The base fixture creates the data
 * through commands and loads reference values by statistic name, and a helper compares an element
 * with them period by period. The derived fixture adds further series and groups for graphs of one
 * series against another, where expected values are computed from the data formula instead. A
 * build can store its panel word in the source object, so the order of builds within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/build/graph_views.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Four cross-sections of 1990 to 1994; the values and the references of
// tests/data/panel/make_panel_bands.py (NA in 1993 for every cross-section).
class PanelBands : public testing::ThreadErrorFixture {
 protected:
  // Observations are numbered from 0 by t, so cross-section k holds 5k to 5k + 4. Values are (7t +
  // 3) mod 11, less 2.5 from t = 10 on. Besides 1993, observation 11 (1991 of the third
  // cross-section) is made NA, which leaves that cross-section three values. The last command
  // restores the full sample; without it the tests would see one observation.
  void SetUp() override {
    for (const char* line : {"series t = @obsnum - 1", "series x = @mod(7 * t + 3, 11) - 2.5 * (t >= 10)",
                             "smpl 1993 1993", "series x = na", "smpl if t = 11", "series x = na", "smpl @all"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    std::ifstream in(std::string(tamrixTestDataDirectory()) + "/panel/panel_bands.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      int32_t year = 0;
      std::string name;
      std::string value;
      // The year is read only to step past it. Values are stored in file order, so the lines of a
      // statistic must run from 1990 to 1994 for index r to mean period r.
      words >> year >> name >> value;
      reference_[name].push_back(value == "NA" ? NA : std::stod(value));
    }
    // Stops here if the file was not found or is short, before a test indexes five entries.
    ASSERT_EQ(reference_["mean"].size(), 5u);
  }
  // The caller owns the returned graph. The option is passed as it stands, so it must be in upper
  // case already.
  std::unique_ptr<Graph> view(const char* panel) {
    const vstring options[] = {vstring(panel)};
    nobject* x = book_->findObjectOfType(vstring("X"), 0, true);
    return std::unique_ptr<Graph>(makeObjectGraph(*x, 0x10, 0, options));
  }
  // Element e of the layer at every period against the reference.
  void expectElement(const Graph& g, int32_t e, const char* statistic, double factor = 1, const char* plus = nullptr,
                     double plusFactor = 0) {
    SCOPED_TRACE(statistic);
    GrSeries& element = *g.layer(0)->element(e);
    // The name must be one from the reference file: operator[] would add an empty vector for
    // another, and the loop reads five entries.
    const std::vector<double>& want = reference_[statistic];
    for (int32_t r = 0; r < 5; ++r) {
      double expected = factor * want[static_cast<size_t>(r)];
      // With plus given the expectation is that statistic plus plusFactor times the first one, and
      // factor is not used. A band of mean and sd with plusFactor -2 is thus mean - 2 sd.
      if (plus != nullptr) expected = reference_[plus][static_cast<size_t>(r)] + plusFactor * want[static_cast<size_t>(r)];
      const double got = element.valueAt(r);
      if (isNA(expected)) {
        EXPECT_TRUE(isNA(got)) << "period " << r;
      } else {
        // The layer keeps values as 16-bit codes over its range.
        EXPECT_NEAR(got, expected, (element.maximum() - element.minimum()) / 60000 + 1e-12) << "period " << r;
      }
    }
  }
  // Constructed before SetUp runs, so the commands there act on this workfile of 20 observations.
  testing::CreatedWorkfile book_{"a 1990 1994 4"};
  std::map<std::string, std::vector<double>> reference_;
};

using testing::titlesOf;

TEST_F(PanelBands, MeanWithoutAndWithBands) {
  std::unique_ptr<Graph> g = view("PANEL=MEAN");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->layerCount(), 1);
  EXPECT_EQ(g->layer(0)->elementCount, 1);
  EXPECT_EQ(g->layer(0)->obsCount, 5);
  expectElement(*g, 0, "mean");
  // A lone mean is named in the title and needs no legend. With bands the title is the bare series
  // name and the legend tells mean and band apart.
  EXPECT_EQ(titlesOf(*g), std::vector<std::string>{"Mean of X"});
  EXPECT_EQ(g->attributes()->legendFlags & 1, 0);
  EXPECT_EQ(g->obsLabels->textAt(3), "1993");

  g = view("PANEL=MEAN2SD");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->layer(0)->elementCount, 3);
  expectElement(*g, 0, "mean");
  // Element 1 is the upper edge of the band and element 2 the lower.
  expectElement(*g, 1, "sd", 1, "mean", 2);
  expectElement(*g, 2, "sd", 1, "mean", -2);
  EXPECT_EQ(titlesOf(*g), std::vector<std::string>{"X"});
  EXPECT_EQ(g->layer(0)->elementText(0).view(), "Mean");
  EXPECT_EQ(g->layer(0)->elementText(1).view(), "+/- 2 S.D.");
  EXPECT_NE(g->attributes()->legendFlags & 1, 0);
  EXPECT_EQ(g->attributes()->lineStyle(1, false)->linePattern, 1);
}

TEST_F(PanelBands, MedianBands) {
  std::unique_ptr<Graph> g = view("PANEL=MED25");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->layer(0)->elementCount, 3);
  expectElement(*g, 0, "median");
  expectElement(*g, 1, "q75");
  // The upper quantile comes first among the elements, although the legend text names the lower
  // one first.
  expectElement(*g, 2, "q25");
  EXPECT_EQ(g->layer(0)->elementText(2).view(), "0.25, 0.75 Quantiles");

  g = view("PANEL=MED005");
  ASSERT_NE(g, nullptr);
  expectElement(*g, 1, "q995");
  expectElement(*g, 2, "q005");
  EXPECT_EQ(g->layer(0)->elementText(2).view(), "0.005, 0.995 Quantiles");

  g = view("PANEL=MEDMXMN");
  ASSERT_NE(g, nullptr);
  expectElement(*g, 1, "max");
  expectElement(*g, 2, "min");
  EXPECT_EQ(g->layer(0)->elementText(2).view(), "Min. Max");
}

TEST_F(PanelBands, BarsTakeNoBandAndOtherWordsStack) {
  const vstring options[] = {vstring("PANEL=MEAN3SD")};
  nobject* x = book_->findObjectOfType(vstring("X"), 0, true);
  // The same option on type 0x20 draws the mean alone. The band still belongs to the panel word
  // kept in X, and the AVERAGE build below relies on that.
  std::unique_ptr<Graph> bars(makeObjectGraph(*x, 0x20, 0, options));
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->layer(0)->elementCount, 1);

  // A word the option does not know keeps the stored mean and its band.
  std::unique_ptr<Graph> kept = view("PANEL=AVERAGE");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->layer(0)->elementCount, 3);
  std::unique_ptr<Graph> stacked = view("PANEL=STACK");
  ASSERT_NE(stacked, nullptr);
  EXPECT_EQ(stacked->layer(0)->obsCount, 20) << "the panel as one long series";
}

// A build without the option starts from the panel word the object keeps,
// or from the defaults' for an object that has none; a program's builds
// start stacked.
TEST_F(PanelBands, StoredPanelWordStartsTheBuild) {
  std::unique_ptr<Graph> g = view("PANEL=MED25");
  ASSERT_NE(g, nullptr);
  nobject* x = book_->findObjectOfType(vstring("X"), 0, true);
  // The build writes its layout code both to the graph and to the series' own attributes, which is
  // where the next build without an option finds it.
  EXPECT_EQ(dynamic_cast<GrAttributes*>(x->graphAttributes())->layoutCode, 0x114);
  EXPECT_EQ(g->attributes()->layoutCode, 0x114);
  g.reset(makeObjectGraph(*x, 0x10, 0, {}));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->layer(0)->elementCount, 3);
  expectElement(*g, 2, "q25");
  ASSERT_TRUE(g->rebuildFromSource());
  EXPECT_EQ(g->layer(0)->elementCount, 3) << "a rebuild keeps the median and its band";
  expectElement(*g, 0, "median");

  const bool running = commandProcessorState().programRunning;
  commandProcessorState().programRunning = true;
  g.reset(makeObjectGraph(*x, 0x10, 0, {}));
  // Put back before the ASSERT, which would leave the test on failure and let the program state
  // reach later tests.
  commandProcessorState().programRunning = running;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->layer(0)->obsCount, 20);

  GrAttributes& defaults = graphDefaultAttributes();
  const uint16_t before = defaults.layoutCode;
  defaults.layoutCode = 0x03;
  // Y has to be a new series: X already keeps a panel word of its own, which would win over the
  // defaults. As a copy of X it shares the reference means.
  ASSERT_EQ(testing::runCommandLine("series y = x"), 0);
  nobject* y = book_->findObjectOfType(vstring("Y"), 0, true);
  g.reset(makeObjectGraph(*y, 0x10, 0, {}));
  // The defaults are shared by the whole process, so the old code returns as soon as the graph is
  // built.
  defaults.layoutCode = before;
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->layer(0)->elementCount, 1);
  expectElement(*g, 0, "mean");
}

TEST_F(PanelBands, CrossSectionsApartAndCombined) {
  // The third cross-section (observations 10 to 14) has no observation in the sample.
  book_.smpl("if t < 10 or t >= 15");
  std::unique_ptr<Graph> individual = view("PANEL=I");
  ASSERT_NE(individual, nullptr);
  ASSERT_TRUE(individual->isMultiple());
  std::vector<Graph*> members;
  // Children may also be objects that are not graphs, such as titles, so those are passed over
  // before members are counted.
  for (int32_t i = 0; i < individual->childCount(); ++i)
    if (GraphObject* c = individual->childAt(i); c != nullptr && c->asGraph() != nullptr) members.push_back(c->asGraph());
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(titlesOf(*individual), std::vector<std::string>{"X"});
  // Section numbers still count the skipped cross-section: member 2 is section 3.
  const std::string lastLabel = std::string(book_->structure().crossSectionLabel(3).view());
  EXPECT_EQ(titlesOf(*members[2]), std::vector<std::string>{lastLabel});
  // The fourth cross-section: 1990 to 1994 less the NA of 1993.
  EXPECT_EQ(members[2]->layer(0)->obsCount, 5);
  // The maximum is compared exactly, unlike the coded values: t = 15 gives 108 mod 11 = 9, less
  // 2.5 is 6.5.
  EXPECT_EQ(members[2]->layer(0)->element(0)->maximum(), (7 * 15 + 3) % 11 - 2.5);  // 1990

  std::unique_ptr<Graph> combined = view("PANEL=COMBINE");
  ASSERT_NE(combined, nullptr);
  ASSERT_EQ(combined->layerCount(), 1);
  // One element for each cross-section that has observations in the sample.
  EXPECT_EQ(combined->layer(0)->elementCount, 3);
  EXPECT_EQ(combined->layer(0)->obsCount, 5);
  EXPECT_EQ(combined->layer(0)->elementText(2).view(), lastLabel);
  EXPECT_TRUE(isNA(combined->layer(0)->element(0)->valueAt(3))) << "1993 is NA everywhere";
}

// One graph per series: each member is the panel graph of its series.
TEST_F(PanelBands, OneGraphPerSeries) {
  for (const char* line : {"series y = 2 * x", "group gr x y"}) ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  nobject* group = book_->findObjectOfType(vstring("GR"), 0, true);
  // Subkind 0x10 asks for one graph per series; the members belong to the returned graph and live
  // as long as it does.
  const auto build = [&](const char* panel) {
    const vstring options[] = {vstring(panel)};
    return std::unique_ptr<Graph>(makeObjectGraph(*group, 0x10, 0x10, options));
  };
  const auto membersOf = [](const Graph& g) {
    std::vector<Graph*> out;
    for (int32_t i = 0; i < g.childCount(); ++i)
      if (GraphObject* c = g.childAt(i); c != nullptr && c->asGraph() != nullptr) out.push_back(c->asGraph());
    return out;
  };
  std::unique_ptr<Graph> mean = build("PANEL=MEAN");
  ASSERT_NE(mean, nullptr) << currentThreadErrorCode();
  std::vector<Graph*> m = membersOf(*mean);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(titlesOf(*m[0]), std::vector<std::string>{"Mean of X"});
  EXPECT_EQ(titlesOf(*m[1]), std::vector<std::string>{"Mean of Y"});
  EXPECT_EQ(m[1]->attributes()->legendFlags & 0x01, 0) << "no legend under a Mean of title";
  expectElement(*m[0], 0, "mean");
  // Y is twice X, so its mean is the reference mean times 2.
  expectElement(*m[1], 0, "mean", 2);

  std::unique_ptr<Graph> bands = build("PANEL=MEAN2SD");
  ASSERT_NE(bands, nullptr);
  m = membersOf(*bands);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(titlesOf(*m[1]), std::vector<std::string>{"Y"});
  EXPECT_EQ(m[1]->layer(0)->elementCount, 3);
  EXPECT_NE(m[1]->attributes()->legendFlags & 0x01, 0) << "the bands are named in the legend";
  expectElement(*m[0], 1, "sd", 1, "mean", 2);

  // The third cross-section has no observation in the sample.
  book_.smpl("if t < 10 or t >= 15");
  std::unique_ptr<Graph> apart = build("PANEL=I");
  ASSERT_NE(apart, nullptr);
  m = membersOf(*apart);
  ASSERT_EQ(m.size(), 6u) << "two series of three cross-sections";
  const std::string label = std::string(book_->structure().crossSectionLabel(0).view());
  // Members run through the cross-sections of X first, so index 3 is the first cross-section of Y.
  EXPECT_EQ(titlesOf(*m[3]), std::vector<std::string>{label + " - Y"});
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Collects direct children only; the graphs inside a group need another call on that group. The
// pointers stay valid while g lives.
std::vector<Graph*> memberGraphs(const Graph& g) {
  std::vector<Graph*> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (GraphObject* c = g.childAt(i); c != nullptr && c->asGraph() != nullptr) out.push_back(c->asGraph());
  return out;
}

// The fixture's X of cross-section k (0-based) by year, NA in 1993 and at
// observation 11, computed from its formula.
std::vector<double> sectionValues(int32_t k) {
  // A remainder of 3 is the year 1993. For k = 0 the result is 3, 10, 6, 9 with mean 7; for k = 2
  // it is 4.5, 7.5, -0.5.
  std::vector<double> out;
  for (int32_t t = 5 * k; t < 5 * k + 5; ++t)
    if (t % 5 != 3 && t != 11) out.push_back(((7 * t + 3) % 11) - 2.5 * (t >= 10));
  return out;
}

class PanelXY : public PanelBands {
 protected:
  void SetUp() override {
    // The base data must exist first, since y and z are computed from x and take over its NA
    // values.
    PanelBands::SetUp();
    for (const char* line : {"series y = 2 * x", "series z = x + 1", "group g2 x y", "group g3 x y z"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  std::unique_ptr<Graph> build(const char* group, uint32_t type, uint32_t subKind, const char* panel) {
    const vstring options[] = {vstring(panel)};
    nobject* list = book_->findObjectOfType(vstring(group), 0, true);
    return std::unique_ptr<Graph>(makeObjectGraph(*list, type, subKind, options));
  }
};

// The means and medians of X and Y over each cross-section's periods, one
// point a cross-section.
TEST_F(PanelXY, MeansAndMediansByCrossSection) {
  struct Case {
    const char* panel;
    bool median;
  };
  for (const Case c : {Case{"PANEL=MEAN", false}, Case{"PANEL=MED25", true}}) {
    SCOPED_TRACE(c.panel);
    std::unique_ptr<Graph> g = build("G2", 0x01, 0, c.panel);
    ASSERT_NE(g, nullptr) << currentThreadErrorCode();
    ASSERT_EQ(g->layerCount(), 1);
    GraphLayer& layer = *g->layer(0);
    // Element 0 holds X and element 1 holds Y. The median word with quantiles adds no band here,
    // so the count stays two.
    ASSERT_EQ(layer.elementCount, 2);
    ASSERT_EQ(layer.obsCount, 4);
    for (int32_t k = 0; k < 4; ++k) {
      std::vector<double> v = sectionValues(k);
      // Sorting serves the median: four values take the mean of the middle two, while the third
      // cross-section's three take the middle one, 4.5.
      std::sort(v.begin(), v.end());
      double want = 0;
      if (c.median) {
        const size_t n = v.size();
        want = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
      } else {
        for (double x : v) want += x / static_cast<double>(v.size());
      }
      // Measured on Y, whose range is twice that of X, so it is wide enough for the rounding of
      // both.
      const double tolerance = (layer.element(1)->maximum() - layer.element(1)->minimum()) / 60000 + 1e-12;
      EXPECT_NEAR(layer.element(0)->valueAt(k), want, tolerance) << "cross-section " << k;
      EXPECT_NEAR(layer.element(1)->valueAt(k), 2 * want, 2 * tolerance) << "cross-section " << k;
    }
  }
}

// One graph per series: a pair matrix's members are panel graphs of their
// pair, marked 0x400 in the combined mode; first against all is one graph.
TEST_F(PanelXY, PairMatricesAndPairsPerSeries) {
  std::unique_ptr<Graph> matrix = build("G3", 0x01, 0x110, "PANEL=C");
  ASSERT_NE(matrix, nullptr) << currentThreadErrorCode();
  std::vector<Graph*> m = memberGraphs(*matrix);
  ASSERT_EQ(m.size(), 9u) << "three by three, the diagonal included";
  // Member 1 lies off the diagonal, so it pairs two different series.
  EXPECT_GT(m[1]->layerCount(), 1) << "a layer per cross-section";
  EXPECT_NE(m[1]->typeWords(0).subKind & 0x400, 0u);

  std::unique_ptr<Graph> lower = build("G3", 0x01, 0x210, "PANEL=MEDIAN");
  ASSERT_NE(lower, nullptr);
  m = memberGraphs(*lower);
  // Three series give 3 * 2 / 2 = 3 pairs on one side of the diagonal.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0]->typeWords(0).subKind & 0x400, 0u) << "the median mode does not mark pair members";

  std::unique_ptr<Graph> firstAgainstAll = build("G3", 0x01, 0x10, "PANEL=MEAN");
  ASSERT_NE(firstAgainstAll, nullptr);
  m = memberGraphs(*firstAgainstAll);
  ASSERT_EQ(m.size(), 2u) << "X against Y, X against Z";
  ASSERT_EQ(m[1]->layerCount(), 1);
  EXPECT_EQ(m[1]->layer(0)->obsCount, 4) << "a point per cross-section";
  // X has mean 28 / 4 = 7 there and Z is X + 1. The tolerance allows for the 16-bit coding.
  EXPECT_NEAR(m[1]->layer(0)->element(1)->valueAt(0), 7 + 1, 1e-3) << "the mean of Z in the first cross-section";
}

// Mode 1 with one graph per series: a member per pair and cross-section,
// titled by the cross-section; a pair matrix groups its graphs by
// cross-section. The third cross-section has no observation in the sample.
TEST_F(PanelXY, IndividualCrossSectionsPerSeries) {
  book_.smpl("if t < 10 or t >= 15");
  std::unique_ptr<Graph> pairs = build("G3", 0x01, 0x10, "PANEL=I");
  ASSERT_NE(pairs, nullptr) << currentThreadErrorCode();
  std::vector<Graph*> m = memberGraphs(*pairs);
  ASSERT_EQ(m.size(), 6u) << "X against Y and Z in three cross-sections";
  const std::string label = std::string(book_->structure().crossSectionLabel(3).view());
  // The cross-sections of the first pair come before the second pair, so member 2 is the last
  // cross-section in the sample, section 3. Its label is the last title of the graph.
  EXPECT_EQ(titlesOf(*m[2]).back(), label);
  EXPECT_EQ(m[2]->layer(0)->elementCount, 2);

  std::unique_ptr<Graph> matrix = build("G3", 0x01, 0x110, "PANEL=I");
  ASSERT_NE(matrix, nullptr);
  m = memberGraphs(*matrix);
  ASSERT_EQ(m.size(), 3u) << "a group per cross-section";
  EXPECT_EQ(titlesOf(*m[2]), std::vector<std::string>{label});
  // The matrix of nine sits one level down, inside the group of its cross-section.
  EXPECT_EQ(memberGraphs(*m[2]).size(), 9u);
}

}  // namespace
}  // namespace tamrix
