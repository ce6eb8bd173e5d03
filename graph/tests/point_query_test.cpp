#include <gtest/gtest.h>

#include <string>

#include "data/series/fstring_array.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// An XY layer whose X element is on the bottom axis and Y on the left,
// both mapped one pixel per unit.
struct XYQuery {
  explicit XYQuery(const std::vector<std::vector<double>>& columns, uint32_t type = grtype::kXY)
      : graph(0x01, 0, nullptr, nullptr) {
    layer = testing::addDataLayer(graph, type, columns);
    graph.countLayerElements();
    for (int32_t i = 0; i < layer->drawnCount; ++i) {
      if (GrLineStyle* st = layer->elementLineStyle(i)) st->axisCode = (type == grtype::kXYPair ? i % 2 == 0 : i == 0) ? 2 : 0;
    }
    for (int32_t axis : {0, 2}) {
      AxisScale& s = graph.axisRecord(axis)->ensureRange();
      s.factor = 1;
      s.offset = 0;
    }
    layer->prepareElements();
  }
  int32_t ask(int32_t x, int32_t y, double radius) {
    this->radius = radius;
    ties = 0;
    observation = -1;
    tip.clear();
    return layer->pointQuery(x, y, tip, point, observation, this->radius, ties);
  }

  Graph graph;
  GraphLayer* layer = nullptr;
  vstring tip;
  int32_t point[2] = {0, 0};
  int32_t observation = -1;
  double radius = 0;
  int32_t ties = 0;
};

TEST(PointQuery, NearestXYPointAndItsTip) {
  XYQuery q({{0, 100, 50, 50}, {0, 0, 100, -50}});
  EXPECT_EQ(q.ask(96, 3, 20), 1);
  EXPECT_EQ(q.point[0], 100);
  EXPECT_EQ(q.point[1], 0);
  EXPECT_NEAR(q.radius, 5, 1e-12);
  EXPECT_EQ(std::string(q.tip.text()), "2  (100, 0)");
  // Beyond the radius nothing is found.
  EXPECT_EQ(q.ask(160, 160, 20), -1);
  EXPECT_TRUE(q.tip.isEmpty());
}

TEST(PointQuery, EqualDistancesAreAmbiguous) {
  // From (50, 0): observations 0 and 1 lie 50 away, and 3 as well.
  XYQuery two({{0, 100, 50}, {0, 0, 100}});
  EXPECT_EQ(two.ask(50, 0, 60), ~1);
  XYQuery three({{0, 100, 50, 50}, {0, 0, 100, -50}});
  EXPECT_EQ(three.ask(50, 0, 60), ~2);
  EXPECT_TRUE(three.tip.isEmpty());
}

TEST(PointQuery, PairsAndLayersWithoutARoutine) {
  XYQuery pairs({{0, 100}, {0, 100}}, grtype::kXYPair);
  EXPECT_EQ(pairs.ask(99, 98, 10), 1);
  EXPECT_EQ(std::string(pairs.tip.text()), "2  (100, 100)");
  Graph graph(0x01, 0, nullptr, nullptr);
  GraphLayer* pie = testing::addDataLayer(graph, grtype::kPie, {{1, 2}});
  vstring tip;
  int32_t point[2];
  int32_t observation = 7;
  double radius = 20;
  int32_t ties = 0;
  EXPECT_EQ(pie->pointQuery(0, 0, tip, point, observation, radius, ties), 7);
  ties = 2;
  EXPECT_EQ(pie->pointQuery(0, 0, tip, point, observation, radius, ties), ~2);
}

TEST(PointQuery, TipLabelsAreCutOnlyBesideValues) {
  XYQuery q({{0, 100}, {0, 0}});
  auto labels = std::make_unique<fstringArray>(2, 40);
  (void)labels->setString(0, "A label of thirty characters..", true);
  q.graph.obsLabels = std::move(labels);
  EXPECT_EQ(std::string(q.layer->pointTipText(0, -1, -1).text()), "A label of thirty characters..");
  EXPECT_EQ(std::string(q.layer->pointTipText(0, 0, 1).text()), "A label of thirty ch  (0, 0)");
}

// A layer on an observation axis: observation i's slot starts at 4 + 20 i
// and is 16 wide; lines put observation i at x = 10 + 20 i; value v is
// drawn at y = 100 - v.
struct ObsQuery {
  ObsQuery(uint32_t type, const std::vector<std::vector<double>>& columns) : graph(type, 0, nullptr, nullptr) {
    layer = testing::addDataLayer(graph, type, columns);
    graph.countLayerElements();
    for (int32_t i = 0; i < layer->drawnCount; ++i)
      if (GrLineStyle* st = layer->elementLineStyle(i)) st->axisCode = 0;
    AxisScale& s = graph.axisRecord(0)->ensureRange();
    s.factor = -1;
    s.offset = 100;
    graph.plotRect = GrRect{0, 0, 200, 100};
    graph.obsAxis = ObsAxisLayout{0, 4, 16, 20, 10};
    layer->prepareElements();
  }
  int32_t ask(int32_t x, int32_t y, double r) {
    radius = r;
    ties = 0;
    observation = -1;
    tip.clear();
    return layer->pointQuery(x, y, tip, point, observation, radius, ties);
  }

  Graph graph;
  GraphLayer* layer = nullptr;
  vstring tip;
  int32_t point[2] = {0, 0};
  int32_t observation = -1;
  double radius = 0;
  int32_t ties = 0;
};

TEST(PointQuery, ObservationAxisLayersByType) {
  struct Case {
    const char* name;
    uint32_t type;
    int32_t x, y;
    int32_t expected;
    const char* tip;
    double radius = 10;
  };
  const std::vector<std::vector<double>> values = {{10, 50, 30}};
  const std::vector<std::vector<double>> range = {{50, 60, 70}, {10, 20, 30}};
  const Case cases[] = {
      {"line point", grtype::kLine, 31, 52, 1, "2  (50)"},
      {"line points tied at a distance", grtype::kLine, 20, 70, -1, "", 30},
      {"inside a bar", grtype::kBar, 30, 80, 1, "2  (50)"},
      {"between two wide bars", grtype::kBar, 22, 80, -1, ""},
      {"above a bar", grtype::kBar, 30, 40, -1, ""},
      {"beside a spike", grtype::kSpike, 34, 80, 1, "2  (50)"},
      {"on a high-low line", grtype::kHiLo, 13, 70, 0, "1"},
      {"above the high", grtype::kHiLo, 13, 20, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool ranges = (c.type & 0xF0) == grtype::kHiLo;
    ObsQuery q(c.type, ranges ? range : values);
    EXPECT_EQ(q.ask(c.x, c.y, c.radius), c.expected);
    EXPECT_EQ(std::string(q.tip.text()), c.tip);
    if (c.expected >= 0) {
      EXPECT_EQ(q.observation, c.expected);
    }
  }
}

}  // namespace
}  // namespace tamrix
