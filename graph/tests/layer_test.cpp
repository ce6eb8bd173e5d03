/*
 * Builds graphs from small generated columns and checks what their data layer makes of them.
 * Adding a layer turns columns into elements, counts those drawn as lines or fills, and may
 * replace the graph's type when there are too few series or observations, announcing most such
 * changes in the status line. Default styles are then applied according to the type. The remaining
 * tests cover the conversion between widths and codes and removal from the element list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/model/element_list.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using testing::addDataLayer;

// Column c holds c * 10 + r in row r, so a value tells which column and row it came from as long
// as there are at most ten rows.
std::vector<std::vector<double>> columns(int32_t n, int32_t rows) {
  std::vector<std::vector<double>> out(static_cast<size_t>(n));
  for (int32_t c = 0; c < n; ++c) {
    for (int32_t r = 0; r < rows; ++r) out[static_cast<size_t>(c)].push_back(c * 10.0 + r);
  }
  return out;
}

TEST(LayerClassification, CountsAndReplacedTypes) {
  struct Case {
    const char* name;
    uint32_t type;
    int32_t series, rows;
    int32_t drawn, lines, fills;
    uint32_t typeAfter;
    const char* status;
  };
  // All series become elements, but only complete sets are drawn: 7 series for an xy bar make two
  // threes, so 6 are drawn with 2 fills. A band of 5 has two filled pairs and a single line left
  // over.
  const Case cases[] = {
      {"xy bar of 7", 0x10000001, 7, 5, 6, 0, 2, 0x10000001, nullptr},
      {"xy bar of 2", 0x10000001, 2, 5, 2, 0, 0, 0x01, "Three series are required for specified graph"},
      {"xypair of 5", 0x20000001, 5, 5, 4, 2, 0, 0x20000001, nullptr},
      {"xy of 3", 0x01, 3, 5, 3, 2, 0, 0x01, nullptr},
      {"xy area of 3", 0x40000001, 3, 5, 3, 0, 2, 0x40000001, nullptr},
      {"xy of 1", 0x01, 1, 5, 1, 1, 0, 0x10, "Two series are required for XY graphs"},
      {"band of 5", 0x70, 5, 5, 5, 1, 2, 0x70, nullptr},
      {"band of 4", 0x70, 4, 5, 4, 0, 2, 0x70, nullptr},
      {"mixed band of 4", 0x1070, 4, 5, 4, 3, 1, 0x1070, nullptr},
      {"hilo of 5", 0x60, 5, 5, 4, 1, 0, 0x60, nullptr},
      {"errbar of 5", 0x80, 5, 5, 3, 1, 0, 0x80, nullptr},
      {"errbar of 1", 0x80, 1, 5, 1, 1, 0, 0x10, "Two series are required for specified graph"},
      {"line of 1 observation", 0x10, 2, 1, 2, 2, 0, 0x50, "Too few observations for line"},
      {"area of 1 observation", 0x30, 2, 1, 2, 2, 0, 0x40, "Too few observations for area graph"},
      {"mixed bar of 3", 0x1020, 3, 5, 3, 2, 1, 0x1020, nullptr},
      {"mixed spike of 3", 0x1040, 3, 5, 3, 3, 0, 0x1040, nullptr},
      {"stacked bar of 3", 0x2020, 3, 5, 3, 0, 3, 0x2020, nullptr},
      {"stacked bar of 1", 0x2020, 1, 5, 1, 0, 1, 0x20, nullptr},
      {"pie of 2", 0x03, 2, 5, 2, 0, 2, 0x03, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must exist before the layer is added, since the status text is written during that call. A
    // new one per case keeps earlier texts out.
    tamrix::testing::ScopedScriptedUi ui;
    Graph g(c.type, 0, nullptr, nullptr);
    GraphLayer* layer = addDataLayer(g, c.type, columns(c.series, c.rows));
    EXPECT_EQ(layer->elementCount, c.series);
    EXPECT_EQ(layer->drawnCount, c.drawn);
    EXPECT_EQ(layer->lineCount, c.lines);
    EXPECT_EQ(layer->fillCount, c.fills);
    EXPECT_EQ(g.typeWords(0).type, c.typeAfter);
    // A null status does not mean that the type stayed: the stacked bar of one series turns from
    // 0x2020 into 0x20 without a message.
    if (c.status != nullptr) {
      ASSERT_FALSE(ui->statusTexts().empty());
      EXPECT_EQ(ui->statusTexts().back(), c.status);
      EXPECT_EQ(g.relayoutPending, 1);
    } else {
      EXPECT_TRUE(ui->statusTexts().empty());
    }
  }
}

TEST(GraphLayer, AtMostThreeHundredColumnsBecomeElements) {
  Graph g(0x10, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(g, 0x10, columns(301, 2));
  EXPECT_EQ(layer->elementCount, 300);
  // The last element kept comes from column 299, whose larger value is 299 * 10 + 1 = 2991.
  EXPECT_EQ(layer->element(299)->maximum(), 2991);
  EXPECT_EQ(layer->element(300), nullptr);
  EXPECT_STREQ(layer->elementText(0).text(), "C1");
}

TEST(GraphLayer, WidthCodes) {
  struct Case {
    double points;
    int32_t code;
  };
  // An upper edge belongs to the lower code: 2.75 is still 7, 2.76 is 8. Widths above 9.5 all end
  // at 15, so 40 points read back as 10.
  const Case cases[] = {{0.1, 0}, {0.3, 0},  {0.3125, 0}, {0.32, 1}, {0.5, 2},   {0.75, 3},
                        {2.6, 7}, {2.75, 7}, {2.76, 8},   {9.5, 14}, {9.51, 15}, {40, 15}};
  for (const Case& c : cases) EXPECT_EQ(widthCodeOfPoints(c.points), c.code) << c.points;
  EXPECT_EQ(widthPointsOfCode(7), 2.5);
  EXPECT_EQ(widthPointsOfCode(15), 10);
}

TEST(GraphLayer, ElementListRemovalOutsideIsError500) {
  threadErrorClear();
  GrElementList<int> list;
  list.append(new int(1));
  list.append(new int(2));
  // With two elements the valid positions are 0 and 1, so a position equal to the count is already
  // refused.
  list.removeAt(2);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  list.removeAt(0);
  // One element left after one valid removal shows that the refused call took nothing; the 2 has
  // moved down to position 0.
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(*list.at(0), 2);
}

TEST(GraphLayer, DefaultStylesFollowTheType) {
  Graph scatter(0x20001, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(scatter, 0x20001, columns(3, 4));
  scatter.applyDefaultStyles(false);
  // The styles the drawers take: each plotted element's, past the
  // horizontal element 0.
  ASSERT_EQ(layer->lineCount, 2);
  for (int32_t i = 1; i <= layer->lineCount; ++i) {
    const GrLineStyle* s = layer->elementLineStyle(i);
    EXPECT_EQ(s->linePattern & 0x80, 0x80) << i;
    EXPECT_EQ(s->symbol & 0x80, 0) << i;
  }
  EXPECT_EQ(scatter.attributes()->lineStyle(2)->requestedAxis, 2);
  EXPECT_EQ(scatter.attributes()->legendPosition, 3);

  Graph line(0x10, 0, nullptr, nullptr);
  addDataLayer(line, 0x10, columns(2, 4));
  // Set beforehand, so the check below proves that applying the defaults clears the bit for a line
  // graph, rather than that it was never set.
  line.attributes()->lineStyle(0, true)->linePattern = 0x80;
  line.applyDefaultStyles(false);
  const GrLineStyle* s = line.attributes()->lineStyle(0);
  EXPECT_EQ(s->linePattern & 0x80, 0);
  EXPECT_EQ(s->symbol & 0x80, graphDefaultAttributes().lineStyle(0)->symbol & 0x80);
  EXPECT_EQ(s->requestedAxis, 0);
}

}  // namespace
}  // namespace tamrix
