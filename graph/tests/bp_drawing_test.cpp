// Box plots drawn: boxes in their category slots with the median, the
// whiskers and staples at the adjacent values and the outliers; notched and
// shaded boxes; the width rule; rotation. Pixels are probed on an
// in-memory surface at the values' coordinates.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "graph/model/bp_attributes.h"
#include "graph/model/bp_data.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;

struct Picture {
  std::unique_ptr<draw::ImageSurface> surface;
  uint32_t at(int32_t x, int32_t y) const {
    uint32_t v = 0;
    std::memcpy(&v, surface->data() + static_cast<size_t>(y) * surface->stride() + x * 4, 4);
    return v & 0xFFFFFF;
  }
};

std::unique_ptr<Graph> boxGraph(const std::vector<std::vector<double>>& columns, uint32_t subKind = 0) {
  const auto data = testing::matrixOfColumns(columns);
  auto g = std::make_unique<Graph>(0x500000, subKind, nullptr, nullptr);
  BPAttributes options;
  (void)g->buildLayers(0x500000, subKind, data.get(), nullptr, &options, nullptr, -1);
  g->countLayerElements();
  g->attachStyles();
  g->applyDefaultStyles(false);
  testing::plainLooks(*g);
  return g;
}

// Where box b of a drawn graph stands: its centre across, and the device
// coordinates of its statistics along the values.
struct Box {
  int32_t centre = 0;
  int32_t q1 = 0, q3 = 0, median = 0, lowAdjacent = 0, highAdjacent = 0;
};

Box boxAt(Graph& g, int32_t b) {
  auto* layer = dynamic_cast<BPGraphLayer*>(g.layer(0));
  const BPData& d = layer->boxData();
  const ObsAxisLayout& axis = g.obsAxis;
  double p = (g.isRotated() ? g.plotRect.top : g.plotRect.left) + axis.inset;
  Box out;
  for (int32_t i = 0; i <= b; ++i) {
    p += axis.groupGap;
    out.centre = static_cast<int32_t>(std::floor(p + (axis.slotWidth - 1) / 2));
    p += axis.slotWidth;
  }
  d.statPairCoordinates(b, bpcolumn::kLowerQuartile, out.q1, out.lowAdjacent);
  d.statPairCoordinates(b, bpcolumn::kUpperQuartile, out.q3, out.highAdjacent);
  out.median = d.statCoordinate(b, bpcolumn::kMedian);
  return out;
}

constexpr uint32_t kWhite = 0xFFFFFF;

// Ten values with an outlier, and a tighter second column.
const std::vector<std::vector<double>> kColumns = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 30},
                                                   {4, 5, 5, 6, 6, 6, 7, 7, 8, 9}};

TEST(BoxPlotDrawing, BoxesWhiskersStaplesAndOutliers) {
  threadErrorClear();
  auto g = boxGraph(kColumns);
  const Picture pic{testing::renderGraph(*g, kWidth, kHeight)};
  ASSERT_FALSE(threadErrorPending());
  const Box box = boxAt(*g, 0);
  ASSERT_LT(box.q3, box.median) << "higher values stand higher";
  ASSERT_LT(box.median, box.q1);
  EXPECT_NE(pic.at(box.centre, box.median), kWhite) << "the median line";
  // (The mean, 7.5, marks the upper half.)
  EXPECT_EQ(pic.at(box.centre, (box.median + box.q1) / 2), kWhite) << "the white interior";
  EXPECT_NE(pic.at(box.centre - 5, box.q3), kWhite) << "the box's edge at Q3";
  EXPECT_NE(pic.at(box.centre, (box.q3 + box.highAdjacent) / 2), kWhite) << "the upper whisker";
  EXPECT_NE(pic.at(box.centre, (box.q1 + box.lowAdjacent) / 2), kWhite) << "the lower whisker";
  EXPECT_NE(pic.at(box.centre + 3, box.highAdjacent), kWhite) << "the staple";
  // 30 lies far out: its symbol stands above the upper staple.
  const auto* layer = dynamic_cast<BPGraphLayer*>(g->layer(0));
  ASSERT_EQ(layer->boxData().element(0)->farOutliers.size(), 1u);
  const int32_t far = layer->boxData().farOutlierCoordinate(0, 0);
  ASSERT_LT(far, box.highAdjacent);
  EXPECT_NE(pic.at(box.centre, far), kWhite) << "the far outlier";
  EXPECT_EQ(pic.at(box.centre, (far + box.highAdjacent) / 2), kWhite) << "nothing between it and the staple";

  // Whiskers hidden, staples kept.
  g->attributes()->setBoxShown(kBoxWhiskers, false);
  const Picture bare{testing::renderGraph(*g, kWidth, kHeight)};
  EXPECT_EQ(bare.at(box.centre, (box.q3 + box.highAdjacent) / 2), kWhite);
  EXPECT_NE(bare.at(box.centre + 3, box.highAdjacent), kWhite);
}

TEST(BoxPlotDrawing, NotchesShadingAndWidthRules) {
  threadErrorClear();
  auto g = boxGraph(kColumns);
  g->attributes()->boxConfidence = 2;
  const Picture notched{testing::renderGraph(*g, kWidth, kHeight)};
  const Box box = boxAt(*g, 0);
  const int32_t edge = box.centre - static_cast<int32_t>(g->obsAxis.slotWidth / 2) + 1;
  // The outline runs in from the box's side to the median: just inside the
  // side at the median there is no line.
  EXPECT_EQ(notched.at(edge + 1, box.median), kWhite) << "the notch pulls the outline in";
  g->attributes()->boxConfidence = 0;
  const Picture plain{testing::renderGraph(*g, kWidth, kHeight)};
  EXPECT_NE(plain.at(edge - 1, box.median), kWhite) << "a plain box's side at the median";

  g->attributes()->boxConfidence = 1;
  const Picture shaded{testing::renderGraph(*g, kWidth, kHeight)};
  const uint32_t band = shaded.at(box.centre, (box.median + box.q1) / 2);
  EXPECT_NE(band, kWhite) << "the shading between the notches";

  // Rule N: the box of fewer observations is narrower.
  auto few = boxGraph({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5, 6, 7, NA, NA, NA, NA, NA}});
  few->attributes()->boxFlags = static_cast<uint8_t>((few->attributes()->boxFlags & ~0x0C) | (1 << 2));
  const Picture byCount{testing::renderGraph(*few, kWidth, kHeight)};
  const Box wide = boxAt(*few, 0);
  const Box narrow = boxAt(*few, 1);
  const auto slot = static_cast<int32_t>(few->obsAxis.slotWidth);
  EXPECT_NE(byCount.at(wide.centre - slot / 2 + 1, (wide.q1 + wide.q3) / 2), kWhite) << "the full-width side";
  EXPECT_EQ(byCount.at(narrow.centre - slot / 2 + 1, (narrow.q1 + narrow.q3) / 2), kWhite)
      << "half the count, half the width";
  const int32_t middle = (narrow.q1 + narrow.q3) / 2;
  bool side = false;
  for (int32_t x = narrow.centre - slot / 4 - 1; x <= narrow.centre - slot / 4 + 1; ++x)
    side = side || byCount.at(x, middle) != kWhite;
  EXPECT_TRUE(side) << "its side a quarter slot from the centre";
}

TEST(BoxPlotDrawing, RotatedBoxesLieAlongTheVerticalAxis) {
  threadErrorClear();
  auto g = boxGraph(kColumns, 0x800000);
  const Picture pic{testing::renderGraph(*g, kWidth, kHeight)};
  ASSERT_TRUE(g->isRotated());
  const Box first = boxAt(*g, 0);
  const Box second = boxAt(*g, 1);
  EXPECT_LT(first.centre, second.centre) << "the boxes follow each other down the plot";
  ASSERT_LT(first.q1, first.q3) << "values grow to the right";
  EXPECT_NE(pic.at(first.median, first.centre), kWhite) << "the median crosses the box";
  EXPECT_EQ(pic.at((first.median + first.q1) / 2, first.centre), kWhite);
  EXPECT_NE(pic.at((first.q3 + first.highAdjacent) / 2, first.centre), kWhite) << "the whisker";
}

}  // namespace
}  // namespace tamrix
