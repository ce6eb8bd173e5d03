/*
 * Checks how a legend is arranged in columns and rows, how text is split and sized, and how text
 * objects are placed and drawn on a graph. The legend and title-size cases call plain functions
 * with tables of numbers. The later cases share a fixture that joins a graph to an image in
 * memory, so that a test can add text, lay it out and then read positions or pixels back. Layout
 * comes before the size and position checks, as it is what fills them in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/device/canvas_backend.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/legend_grid.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"

namespace tamrix {
namespace {

TEST(LegendGrid, ColumnsFollowTheTextWeightsAndThePosition) {
  // In the sums below an entry weighs its length plus 8. Two entries of eighteen letters make 26 +
  // 26 = 52, over the limit of 50, so they get one column; so does the long name, since 48 + 9 =
  // 57.
  struct Case {
    const char* name;
    std::vector<int32_t> lengths;
    int32_t position;
    int32_t setting;
    bool beside;
    int32_t columns;
    int32_t rows;
  } cases[] = {
      // Weights 5 x 9 = 45 lie below the limit 5 + 44 = 49: one row.
      {"five one-letter entries", {1, 1, 1, 1, 1}, 0, 0, false, 5, 1},
      // 5 x 11 = 55 does not; no two or three widest pass the limit.
      {"five three-letter entries", {3, 3, 3, 3, 3}, 0, 0, false, 3, 2},
      {"six short entries", {1, 1, 1, 1, 1, 1}, 0, 0, false, 3, 2},
      // Limit 50: two widest of 12 + 8 make 40, three make 60.
      {"six of twelve letters", std::vector<int32_t>(6, 12), 0, 0, false, 2, 3},
      {"six of eighteen letters", std::vector<int32_t>(6, 18), 0, 0, false, 1, 6},
      {"one long name among short", {1, 40, 1, 1, 1, 1}, 0, 0, false, 1, 6},
      {"thirty entries on the right", std::vector<int32_t>(30, 4), 4, 0, false, 3, 10},
      {"thirteen on the left", std::vector<int32_t>(13, 4), 3, 0, false, 2, 7},
      {"thirty at a user position beside", std::vector<int32_t>(30, 4), 5, 0, true, 3, 10},
      {"forty-five below", std::vector<int32_t>(45, 2), 0, 0, false, 4, 12},
      {"fixed five with three entries", {1, 1, 1}, 0, 5, false, 3, 1},
      {"fixed two", {1, 1, 1, 1, 1}, 0, 2, false, 2, 3},
      {"a setting out of range is automatic", {1, 1, 1}, 0, 9, false, 3, 1},
      {"one entry", {20}, 0, 0, false, 1, 1},
      {"no entries", {}, 0, 0, false, 1, 0},
  };
  // Rows are the entries divided by the columns, rounded up: 45 entries in 4 columns take 12 rows.
  // A fixed column count is cut to the number of entries, and an empty legend still has one column
  // but no rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LegendGrid g = legendGrid({c.lengths, c.position, c.setting, c.beside, true, 1500});
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_EQ(g.rows, c.rows);
  }
}

TEST(LegendGrid, SampleLengthGrowsWithTheEntriesUpToAFourthMore) {
  const std::vector<int32_t> two(2, 1), three(3, 1), ten(10, 1);
  EXPECT_EQ(legendGrid({two, 0, 0, false, false, 1500}).keyWidth, 900);
  EXPECT_EQ(legendGrid({two, 0, 0, false, true, 1500}).keyWidth, 1500);
  // Three entries lengthen the sample by 15 percent, 1500 to 1725, and ten by 40 percent, to 2100.
  // The tolerance allows for 1500 x 1.15 not being exact in binary.
  EXPECT_NEAR(legendGrid({three, 0, 0, false, true, 1500}).keyWidth, 1725, 1);
  EXPECT_EQ(legendGrid({ten, 0, 0, false, true, 1500}).keyWidth, 2100);
  EXPECT_DOUBLE_EQ(legendBaseSample(400), 1380);
}

// Heights are negative and in hundredths of a point, so -1200 is 12 points and gives a title of
// 14. The extra is added in points: 14 + 4 = 18.
TEST(GrTextObject, TitleSizesAndLineSplitting) {
  struct Case {
    int32_t height, extra, points;
  } cases[] = {{-1200, 0, 14}, {-1200, 4, 18}, {-2000, 0, 22}, {-800, 0, 11}, {-1400, 0, 16}, {-3600, 0, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(GrTextObject::titleSizePoints(c.height, c.extra), c.points);
  }
  EXPECT_EQ(GrTextObject::splitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(GrTextObject::splitLines("one"), (std::vector<std::string>{"one"}));
  std::string many;
  for (int i = 0; i < 35; ++i) many += "x\r\n";
  // Thirty-five lines go in and the list stops at 30.
  EXPECT_EQ(GrTextObject::splitLines(many).size(), 30u);
}

// A graph drawn on a 200 x 150 pixel surface at 96 pixels per inch.
class TextOnGraph : public ::testing::Test {
 protected:
  TextOnGraph() : surface(200, 150), canvas(surface), backend(canvas, 96), graph(0x10, 0, nullptr, nullptr) {
    canvas.fillRect(draw::Box{0, 0, 200, 150}, draw::Rgb{255, 255, 255});
    // One unit is 1/7200 inch, so at 96 pixels an inch the 7200 x 5400 graph covers 96 x 72 pixels
    // and leaves room on the surface around it.
    graph.unitsX = graph.unitsY = 96.0 / 7200.0;
    graph.width = 7200;
    graph.height = 5400;
    graph.drawContext()->attach(&backend, 200, 150);
  }
  GrTextObject* addText(const std::string& text, int32_t placement) {
    auto* t = new GrTextObject(&graph, false, text, placement);
    graph.addChild(t);
    t->setOwnFont(GrFontRef{0, 0, -1200});
    return t;
  }

  // Members are built in this order and destroyed in reverse: the canvas needs the surface, the
  // backend needs the canvas, and the graph, which has the backend attached, must go first.
  draw::ImageSurface surface;
  draw::Canvas canvas;
  CanvasBackend backend;
  Graph graph;
};

TEST_F(TextOnGraph, HeightCountsEveryLineWidthOnlyTheWidest) {
  GrTextObject* one = addText("a", 4);
  GrTextObject* three = addText("a\r\n\r\nb", 4);
  one->layout();
  three->layout();
  EXPECT_GT(one->height, 0);
  // The empty middle line takes as much height as a written one.
  EXPECT_NEAR(three->height, 3 * one->height, 2);
  EXPECT_NEAR(three->width, one->width, 1);
}

TEST_F(TextOnGraph, TitleGrowsOnceAndSidePlacementsTurn) {
  GrTextObject* title = addText("Title", 3);
  title->titleSizing = 1;
  title->layout();
  EXPECT_EQ(title->ownFont()->height, -1400);
  // A second layout must not enlarge the title again: from -1400 the size table would give 16
  // points.
  title->layout();
  EXPECT_EQ(title->ownFont()->height, -1400);
  // Above the graph, centred on it.
  EXPECT_LT(title->y + title->height, 0);
  EXPECT_NEAR(title->x + title->width / 2, 3600, 1);

  GrTextObject* side = addText("Side", 0);
  side->layout();
  // Escapement counts tenths of a degree, so 900 is a quarter turn and the text stands taller than
  // it is wide.
  EXPECT_EQ(side->ownFont()->escapement, 900);
  EXPECT_GT(side->height, side->width);
  EXPECT_LT(side->x + side->width, 0);
  // Moved to placement 4, the text keeps the x it is given and stays turned.
  side->placement = 4;
  side->x = 100;
  side->layout();
  EXPECT_EQ(side->ownFont()->escapement, 900);
  EXPECT_EQ(side->x, 100);
}

TEST_F(TextOnGraph, BoxedTextIsFilledAndFramed) {
  GrTextObject* note = addText("Note", 4);
  note->inBox = 1;
  // These colours hold red in the lowest byte, while the pixels read back hold it in the highest
  // of the three. Yellow 0x00FFFF is therefore expected as 0xFFFF00, and blue 0xFF0000 as
  // 0x0000FF.
  note->fillColour = 0x00FFFF;  // yellow
  note->frameColour = 0xFF0000;  // blue
  note->x = 1500;
  note->y = 1500;
  note->layout();
  const int32_t plainWidth = note->width;
  EXPECT_GT(plainWidth, 600);
  note->draw();
  const int32_t left = 20;  // 1500 units at 96 / 7200 pixels per unit
  const int32_t right = static_cast<int32_t>((1500 + note->width) * 96.0 / 7200.0);
  const int32_t bottom = static_cast<int32_t>((1500 + note->height) * 96.0 / 7200.0);
  // Three pixels in from the lower left corner lies inside the frame, in the fill. The next two
  // checks take the middle of the left edge for the frame and a point three pixels past the right
  // edge for untouched white.
  EXPECT_EQ(surface.pixel(left + 3, bottom - 3) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(surface.pixel(left, (20 + bottom) / 2) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(surface.pixel(right + 3, (20 + bottom) / 2) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace tamrix
