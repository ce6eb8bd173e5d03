#include <gtest/gtest.h>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"

namespace tamrix {
namespace {

using testing::addDataLayer;

constexpr uint32_t kMultiple = 0x10;
constexpr uint16_t kMemberScaling = 0x04;
constexpr uint16_t kAutomaticFrame = 0x02;

TEST(FrameSize, MembersShrinkWithTheirNumber) {
  // 0.9 - 0.05 n, with n the count up to 3 and its whole square root above.
  struct Case {
    int32_t members;
    double factor;
  } cases[] = {{1, 1}, {2, 0.8}, {3, 0.75}, {4, 0.8}, {8, 0.8}, {9, 0.75}, {15, 0.75}, {16, 0.7}, {64, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    Graph top(0, kMultiple, nullptr, nullptr);
    top.attributes()->frameFlags |= kMemberScaling;
    Graph* first = nullptr;
    for (int32_t i = 0; i < c.members; ++i) {
      auto* member = new Graph(0x10, 0, &top, nullptr);
      top.addChild(member);
      if (first == nullptr) first = member;
    }
    EXPECT_NEAR(first->memberScaleFactor(), c.factor, 1e-6);
  }
  Graph top(0, kMultiple, nullptr, nullptr);
  top.attributes()->frameFlags &= static_cast<uint16_t>(~kMemberScaling);
  for (int32_t i = 0; i < 2; ++i) top.addChild(new Graph(0x10, 0, &top, nullptr));
  EXPECT_EQ(top.firstMember()->memberScaleFactor(), 1);
}

TEST(FrameSize, PiesAreLaidOutInSquareCells) {
  // 6 pies: 2 down by 3 across, height h (2 x 2 / 3 + 1) / 3, width 3/2 of it.
  // 7 pies: 2 by 4, neither 7 / 3 nor 7 / 5 being whole.
  struct Case {
    int32_t pies;
    double down, across;
  } cases[] = {{6, 2, 3}, {7, 2, 4}, {1, 1, 1}, {10, 2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pies);
    Graph pie(0x10, 0, nullptr, nullptr);
    std::vector<double> values(static_cast<size_t>(c.pies), 1.0);
    addDataLayer(pie, 3, {values});
    pie.setGraphType(3, 0, 0);
    GrAttributes& a = *pie.attributes();
    a.frameFlags = static_cast<uint16_t>((a.frameFlags | kAutomaticFrame) & ~kMemberScaling);
    a.frameHeight = 300;
    const double height = 3.0 * (2 * c.down / c.across + 1) / 3;
    EXPECT_NEAR(pie.frameHeightInches(), height, 1e-9);
    EXPECT_NEAR(pie.frameWidthInches(), height * c.across / c.down, 1e-9);
  }
}

TEST(FrameSize, UprightBarsSizeTheirWidth) {
  // 3 observations of one series, ticks automatic: l = 3 - 0.4, width
  // 3 x 2.6 x 0.2 + 0.1 = 1.66 inches under the 4-inch setting.
  Graph bars(0x10, 0, nullptr, nullptr);
  addDataLayer(bars, 0x20, {{1, 2, 3}});
  bars.setGraphType(0x20, 0, 0);
  GrAttributes& a = *bars.attributes();
  a.frameFlags |= kAutomaticFrame;
  a.frameHeight = 300;
  a.frameWidth = 400;
  bars.tickMode = 0;
  EXPECT_NEAR(bars.frameWidthInches(), 1.66, 1e-9);
  EXPECT_NEAR(bars.frameHeightInches(), 3, 1e-9);
  // Many bars keep the width setting; without automatic size it is kept too.
  a.frameWidth = 100;
  EXPECT_NEAR(bars.frameWidthInches(), 1, 1e-9);
  a.frameWidth = 400;
  a.frameFlags &= static_cast<uint16_t>(~kAutomaticFrame);
  EXPECT_NEAR(bars.frameWidthInches(), 4, 1e-9);
}

TEST(FrameSize, RotatedBarsSizeTheirHeight) {
  // Bars across the plot: l = 3 - 0.4 = 2.6 positions; o = 0.15 x 2.6 x
  // the width setting; the height is min(setting, o) + 0.1, at least 0.2,
  // so it may pass the setting by 0.1. The width keeps its setting.
  struct Case {
    int32_t observations;
    int16_t width, height;
    double heightInches;
  } cases[] = {
      {3, 400, 300, 0.15 * 2.6 * 4 + 0.1},
      {3, 400, 100, 1.1},
      {1, 50, 300, 0.2},  // l = 1: o = 0.075
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Graph bars(0x10, 0, nullptr, nullptr);
    addDataLayer(bars, 0x20, {std::vector<double>(static_cast<size_t>(c.observations), 1.0)});
    bars.setGraphType(0x20, 0, 0);
    bars.layer(0)->setRequestedAxis(0, 2);
    bars.rebuildScales(-1);
    ASSERT_TRUE(bars.isRotated());
    GrAttributes& a = *bars.attributes();
    a.frameFlags = static_cast<uint16_t>((a.frameFlags | kAutomaticFrame) & ~kMemberScaling);
    a.frameWidth = c.width;
    a.frameHeight = c.height;
    bars.tickMode = 0;
    EXPECT_NEAR(bars.frameHeightInches(), c.heightInches, 1e-9);
    EXPECT_NEAR(bars.frameWidthInches(), c.width / 100.0, 1e-9);
  }
}

TEST(FrameSize, ScatterIsSquareAndSeasonalPanelsTwiceAsWide) {
  struct Case {
    const char* what;
    uint32_t type;
    bool automatic;
    double width;
  } cases[] = {
      {"scatter", 0x20001, true, 3},
      {"scatter of a set size", 0x20001, false, 5},
      {"XY with lines", 0x10001, true, 5},
      {"seasonal panels", 0x3000010, true, 6},
      {"seasonal overlay", 0x4000010, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Graph g(0x10, 0, nullptr, nullptr);
    addDataLayer(g, c.type, {{1, 2, 3}, {2, 3, 4}});
    g.setGraphType(c.type, 0, 0);
    GrAttributes& a = *g.attributes();
    a.frameFlags = static_cast<uint16_t>(a.frameFlags & ~(kMemberScaling | kAutomaticFrame));
    if (c.automatic) a.frameFlags |= kAutomaticFrame;
    a.frameWidth = 500;
    a.frameHeight = 300;
    EXPECT_NEAR(g.frameWidthInches(), c.width, 1e-9);
    EXPECT_NEAR(g.frameHeightInches(), 3, 1e-9);
  }
}

}  // namespace
}  // namespace tamrix
