/*
 * Edits graphs held in memory and reads back the fields the edits leave: text labels, lines and
 * shades, axis ranges, option codes, text styles and dual scale axes. Nothing is laid out or
 * drawn, so the expectations concern stored values, not pixels. Every test builds its own graphs,
 * but the steps inside a test build on one another, and a later check often relies on what an
 * earlier call left. Multiple graphs are checked through their members, to which a call on the top
 * graph has to pass its change.
 */
#include <gtest/gtest.h>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

TEST(GraphEditing, TextLabelsAndTheirPlacement) {
  Graph g(0x10, 0, nullptr, nullptr);
  // The count serves twice: an empty label has to leave it unchanged, and the title added next has
  // to land in the slot with this index.
  const int32_t before = g.childCount();
  EXPECT_EQ(g.addTextLabel(vstring(), false, true), nullptr);
  EXPECT_EQ(g.childCount(), before);

  GrTextObject* title = g.addTextLabel("GDP", false, false);
  ASSERT_NE(title, nullptr);
  EXPECT_GE(before, kFirstUserSlot);
  EXPECT_EQ(g.childAt(before), title);
  EXPECT_EQ(title->placement, 3);
  EXPECT_EQ(title->justification, 2);
  EXPECT_EQ(title->titleSizing, 1);
  EXPECT_EQ(title->drawFlags, 0x04);

  // Upper and lower case are mixed on purpose. A letter other than the three sides, here 'x',
  // gives 3, the placement the title got above.
  const std::pair<char, int32_t> letters[] = {{'L', 0}, {'r', 1}, {'B', 2}, {'x', 3}};
  for (const auto& [letter, placement] : letters) {
    SCOPED_TRACE(letter);
    GrTextObject* t = g.addJustifiedText("note", letter, 14, false, 8, true);
    EXPECT_EQ(t->placement, placement);
    ASSERT_NE(t->ownFont(), nullptr);
    // Heights are negative hundredths of a point, so size 14 is stored as -1400.
    EXPECT_EQ(t->ownFont()->height, -1400);
    EXPECT_EQ(t->drawFlags, 1);
  }
  // A text put at coordinates gets placement 4, outside the 0 to 3 that the letters give, and
  // keeps the x it was passed.
  GrTextObject* at = g.addTextObjectAt("boxed", 320, 330, 0, true, 6, true);
  EXPECT_EQ(at->placement, 4);
  EXPECT_EQ(at->x, 320);
  EXPECT_EQ(at->inBox, 1);
  EXPECT_EQ(at->tabStop, 6);

  // From here the title pointer is compared as an address and not read through, as its object may
  // be gone.
  g.removeTitle();
  for (int32_t i = 0; i < g.childCount(); ++i) EXPECT_NE(g.childAt(i), title);
}

TEST(GraphEditing, LinesAndShades) {
  Graph g(0x10, 0, nullptr, nullptr);
  DrawObj* line = g.addDrawObject(0, 2.5, 0x0000FF, 1, 0.25);
  EXPECT_EQ(line->isLine, 1);
  EXPECT_EQ(line->beginValue, 2.5);
  EXPECT_EQ(line->lineColour, 0x0000FFu);
  EXPECT_EQ(line->linePattern, 1);
  // The width is stored as a code, not in points, so the expected value goes through the same
  // conversion.
  EXPECT_EQ(line->lineWidth, widthCodeOfPoints(0.25));
  DrawObj* shade = g.addShadeObject(0, 1, 3, 0xCCCCCC);
  EXPECT_EQ(shade->isLine, 0);
  EXPECT_EQ(shade->endValue, 3);
  EXPECT_EQ(shade->shadeColour, 0xCCCCCCu);
}

TEST(GraphEditing, AxisRangeModes) {
  Graph g(0x10, 0, nullptr, nullptr);
  // This pointer is read again after the later calls, whose results are dropped, so it has to stay
  // the record of axis 0.
  GrAxisRecord* r = g.setAxisRange(0, 2, 1, 5);
  EXPECT_EQ(r->rangeMode, 2);
  EXPECT_EQ(r->userMin, 1);
  EXPECT_EQ(r->userMax, 5);
  // Bounds the wrong way round set the mode and keep the user range.
  (void)g.setAxisRange(0, 2, 5, 1);
  EXPECT_EQ(r->userMin, 1);
  EXPECT_EQ(r->userMax, 5);
  (void)g.setAxisRange(0, 3, -2, 8);
  // Mode 3 is read back from the preset pair of the range, where mode 2 was read from userMin and
  // userMax.
  EXPECT_EQ(r->rangeMode, 3);
  EXPECT_EQ(r->range->presetLow, -2);
  EXPECT_EQ(r->range->presetHigh, 8);
  (void)g.setAxisRange(0, 3, NA, 1);
  // One missing bound discards the other too: the 1 is not kept, and low 1e200 above high -1e200
  // is a pair no value lies between.
  EXPECT_EQ(r->range->presetLow, 1e200);
  EXPECT_EQ(r->range->presetHigh, -1e200);
}

TEST(GraphEditing, OptionCodesOverAGraphAndItsMembers) {
  struct Case {
    int32_t code;
    int32_t value;
  };
  // A refused pair must also leave seriesGroupMode alone. Code 48 fails at 4 and at -1, while 2 is
  // accepted further down.
  const Case refused[] = {{48, 4}, {48, -1}, {0, -1}, {13, -1}, {12, 1}, {99, 0}};
  Graph single(0x10, 0, nullptr, nullptr);
  for (const Case& c : refused) {
    SCOPED_TRACE(c.code);
    const uint8_t mode = single.attributes()->seriesGroupMode;
    EXPECT_FALSE(single.setOptionAll(c.code, c.value));
    EXPECT_EQ(single.attributes()->seriesGroupMode, mode);
  }

  GrAttributes& a = *single.attributes();
  a.missingValueMode = 0;
  // Each code starts from the mode the one before left, so the order is part of the test: 21 and
  // 20 both end at 4, from 1 and from 6, and 18 then returns to 1.
  const std::pair<int32_t, uint8_t> missing[] = {{18, 1}, {21, 4}, {19, 6}, {20, 4}, {18, 1}, {45, 1}};
  for (const auto& [code, mode] : missing) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(a.setOption(code, 0));
    EXPECT_EQ(a.missingValueMode, mode);
  }
  EXPECT_TRUE(a.setOption(7, 1));
  // Bits 0x100 and 0x200 exclude each other. The mask covers both, so code 8 passes only if it
  // also clears what code 7 set.
  EXPECT_EQ(a.displayFlags & 0x300, 0x100);
  EXPECT_TRUE(a.setOption(8, 1));
  EXPECT_EQ(a.displayFlags & 0x300, 0x200);
  EXPECT_TRUE(a.setOption(28, 1));
  // The bit runs against the value: code 28 with 1 leaves 0x20 clear.
  EXPECT_EQ(a.frameFlags & 0x20, 0);
  EXPECT_TRUE(a.setOption(44, 1));
  EXPECT_NE(a.axes[2].axisFlags & kAxisGridLines, 0);

  Graph multiple(0, 0x10, nullptr, nullptr);
  for (int32_t i = 0; i < 3; ++i) multiple.addChild(new Graph(0x10, 0, &multiple, nullptr));
  EXPECT_FALSE(multiple.setOptionAll(48, 4));
  EXPECT_TRUE(multiple.setOptionAll(48, 2));
  // The loop never assigns the cursor; nextMemberOf moves it on. It starts at null, and is set
  // back to null before the second walk.
  Graph* cursor = nullptr;
  int32_t seen = 0;
  for (Graph* m = multiple.nextMemberOf(cursor); m != nullptr; m = multiple.nextMemberOf(cursor), ++seen)
    EXPECT_EQ(m->attributes()->seriesGroupMode >> 4, 2);
  // Without this count the loop above would pass even if no member came back.
  EXPECT_EQ(seen, 3);

  multiple.clearAxisBit2();
  cursor = nullptr;
  for (Graph* m = multiple.nextMemberOf(cursor); m != nullptr; m = multiple.nextMemberOf(cursor)) {
    for (const GrAxisRecord& axis : m->attributes()->axes) EXPECT_EQ(axis.axisFlags & kAxisGridLines, 0);
    EXPECT_EQ(m->attributes()->gridPattern, 1);
  }
}

// Text styles to all: the model's colours and height on every other text
// of the graph, or the set's defaults; titles sized again; a multiple
// graph's members take its defaults first.
TEST(GraphEditing, TextStyleToAllAndToMembers) {
  Graph g(0x10, 0, nullptr, nullptr);
  GrTextObject* title = g.addTextLabel("Title", false, true);
  GrTextObject* note = g.addTextObjectAt("note", 320, 330, 12, true, 8, true);
  GrTextObject* model = g.addTextObjectAt("model", 0, 0, 18, true, 8, true);
  model->frameColour = 0x0000FF;
  model->fillColour = 0x00FF00;
  model->textColour = 0xFF0000;
  // Moved away from 1 first, so that the 1 expected below can only come from the call.
  title->titleSizing = 2;
  g.applyTextStyleToAll(model);
  for (GrTextObject* t : {title, note}) {
    EXPECT_EQ(t->frameColour, 0x0000FFu);
    EXPECT_EQ(t->fillColour, 0x00FF00u);
    EXPECT_EQ(t->textColour, 0xFF0000u);
    ASSERT_NE(t->ownFont(), nullptr);
    EXPECT_EQ(t->ownFont()->height, -1800);
  }
  EXPECT_EQ(title->titleSizing, 1);

  GrAttributes* a = g.attributes();
  a->panelColour3 = 0x111111;
  a->panelColour4 = 0x222222;
  a->panelColour5 = 0x333333;
  a->panelFont.height = -900;
  // With no model the graph's own attributes supply the style, and the former model text is
  // changed along with the others. Colours 3, 4 and 5 go to frame, fill and text in that order.
  g.applyTextStyleToAll(nullptr);
  for (GrTextObject* t : {title, note, model}) {
    EXPECT_EQ(t->frameColour, 0x111111u);
    EXPECT_EQ(t->fillColour, 0x222222u);
    EXPECT_EQ(t->textColour, 0x333333u);
    EXPECT_EQ(t->ownFont()->height, -900);
  }

  Graph top(0, 0x10, nullptr, nullptr);
  auto* member = new Graph(0x10, 0, &top, nullptr);
  top.addChild(member);
  GrTextObject* inner = member->addTextLabel("Member", false, true);
  // Set on the top graph alone, so the member's attributes and its text can only get these values
  // through the call below.
  top.attributes()->panelColour5 = 0x445566;
  top.attributes()->panelFont.height = -1100;
  top.applyTextStyleToMembers(nullptr);
  ASSERT_NE(member->attributes(), nullptr);
  EXPECT_EQ(member->attributes()->panelColour5, 0x445566u);
  EXPECT_EQ(inner->textColour, 0x445566u);
  EXPECT_EQ(inner->ownFont()->height, -1100);
}

TEST(GraphEditing, DualScaleLetters) {
  Graph g(0x10, 0x800000, nullptr, nullptr);
  // The styles have to exist before lineStyle is asked for them; 3 covers the indexes 0 to 2.
  g.attributes()->ensureLineStyles(3);
  g.setDualScaleMode('x');
  EXPECT_EQ(g.attributes()->lineStyle(0, false)->requestedAxis, 2);
  EXPECT_EQ(g.attributes()->lineStyle(1, false)->requestedAxis, 3);
  EXPECT_EQ(g.attributes()->lineStyle(2, false)->requestedAxis, 3);
  EXPECT_NE(g.attributes()->scaleFlags & 0x20, 0);
  g.setDualScaleMode('A');
  EXPECT_EQ(g.attributes()->lineStyle(2, false)->requestedAxis, 2);
  EXPECT_EQ(g.attributes()->scaleFlags & 0x20, 0);

  // An XY graph keeps its X series where it is.
  Graph xy(0x20001, 0, nullptr, nullptr);
  xy.attributes()->ensureLineStyles(3);
  xy.attributes()->lineStyle(0, false)->requestedAxis = 2;
  // The X series keeps axis 2 and the sharing out starts after it: series 1 goes to axis 0 and
  // series 2 to axis 1.
  xy.setDualScaleMode('D');
  EXPECT_EQ(xy.attributes()->lineStyle(0, false)->requestedAxis, 2);
  EXPECT_EQ(xy.attributes()->lineStyle(1, false)->requestedAxis, 0);
  EXPECT_EQ(xy.attributes()->lineStyle(2, false)->requestedAxis, 1);
}

}  // namespace
}  // namespace tamrix
