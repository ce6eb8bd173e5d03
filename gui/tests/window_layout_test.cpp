// The arithmetic of object windows and panes, without widgets: where windows
// open and cascade, their captions, and how panes scroll.

#include <gtest/gtest.h>

#include "gui/layout/scroll_steps.h"
#include "gui/layout/window_placement.h"
#include "gui/look/shared_resources.h"

namespace tamrix::gui {
namespace {

// Caption 18, sizing frame 4 (C = 26), digit width 7, table char width 7,
// scroll bar 17.
PlacementMetrics frameOf(Size client, int32_t commandStrip, bool iconic) {
  PlacementMetrics m;
  m.captionHeight = 18;
  m.sizingFrameWidth = 4;
  m.sizingFrameHeight = 4;
  m.verticalScrollBarWidth = 17;
  m.commandStrip = commandStrip;
  m.frameDigitWidth = 7;
  m.tableCharWidth = 7;
  m.frameClient = client;
  m.frameIconic = iconic;
  return m;
}

TEST(WindowPlacement, IconicFrameOpensWindowsWithinTheSmallerOfTenAndSevenCaptions) {
  // C = 26, a table character width of 1: the height limit H is
  // min(10C, 7C + T) = min(260, 182 + T); h = C + max(4C + 20, min(5C + 34, H - T - C)).
  struct Case {
    int32_t strip;
    int32_t height;
  };
  for (const Case c : {Case{0, 182}, Case{50, 182}, Case{100, 160}, Case{200, 150}}) {
    SCOPED_TRACE(c.strip);
    PlacementMetrics m = frameOf({800, 600}, c.strip, true);
    m.tableCharWidth = 1;
    CascadeCounters cascade;
    const Rect r = initialPlacement(m, 0, cascade);
    EXPECT_EQ(r.height, c.height);
    // The first step (y = 6) would pass the limit, so the window starts at 1
    // below the command strip.
    EXPECT_EQ(r.y, 1 + c.strip);
    // Width: 17 + 62 + max(8, 1), within 70F = 490.
    EXPECT_EQ(r.width, 87);
  }
}

TEST(WindowPlacement, CascadeStepsAndRestartsWhenTheNextWindowLeavesTheFrame) {
  // u = (4 + 18) / 4 = 5: windows open at 6, 26, 46 ... and restart at 1.
  const PlacementMetrics m = frameOf({520, 2000}, 0, false);
  CascadeCounters cascade;
  std::vector<int32_t> xs;
  for (int i = 0; i < 5; ++i) xs.push_back(initialPlacement(m, 0, cascade).x);
  // Width 459: 459 + x > 520 once x > 61, so the fourth window (x = 66) starts over.
  EXPECT_EQ(xs, (std::vector<int32_t>{6, 26, 46, 1, 21}));
}

TEST(WindowPlacement, HeightCascadeRestartsWhenTheWindowWouldLeaveTheBottom) {
  // A short frame: H = max(5C, 300 - 18 - 2) = 280; h = 26 + max(244, min(368, 254)) = 280.
  const PlacementMetrics m = frameOf({2000, 300}, 0, false);
  CascadeCounters cascade;
  const Rect first = initialPlacement(m, 300, cascade);
  EXPECT_EQ(first.height, 280);
  // y = 6: 6 + 280 > 280 restarts at 1; y + h = 281 <= 300 stays.
  EXPECT_EQ(first.y, 1);
  EXPECT_EQ(cascade.y, 4);
  EXPECT_EQ(first.width, 308);  // the hint plus max(8, 7)
}

TEST(WindowCaption, TypeHasOneCapitalNamesAreLowerCasedAndPathsKeepTheirCase) {
  struct Case {
    const char* type;
    const char* name;
    bool untitled;
    const char* caption;
  };
  const Case cases[] = {
      {"PROGRAM", "MYPROG", false, "Program - (myprog)"},
      {"COMMAND", "", true, "Command - (untitled)"},
      {"", "GDP", false, " - (gdp)"},
      {"text", "/Data/Runs/Q1 Report.TXT", false, "Text - (/Data/Runs/Q1 Report.TXT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(captionText(c.type, c.name, c.untitled), c.caption);
  }
  EXPECT_TRUE(isUntitledName(""));
  EXPECT_TRUE(isUntitledName("unTitled"));
  EXPECT_FALSE(isUntitledName("Untitled2"));
  EXPECT_EQ(withoutMacwSuffix("/tmp/fmacw"), "/tmp/f");
  EXPECT_EQ(withoutMacwSuffix("/tmp/f.MACW"), "/tmp/f.MACW");
}

TEST(SharedResourceMeasures, SpacingUnitFollowsTheDigitWidth) {
  // 2 * max(3, (w + missing) / 2).
  struct Case {
    int32_t width;
    bool missing;
    int32_t unit;
  };
  for (const Case c : {Case{0, false, 6}, Case{4, false, 6}, Case{4, true, 6}, Case{5, true, 6},
                       Case{7, false, 6}, Case{7, true, 8}, Case{8, false, 8}, Case{11, true, 12}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(spacingUnit(c.width, c.missing), c.unit);
  }
}

TEST(ScrollSteps, RangesBeyondTheBarsReachAreScaled) {
  struct Case {
    int32_t range;
    ScrollBarScale scale;
  };
  // steps = (r + 128) / 32767; scale = steps + 1; maximum = (r + steps) / scale.
  const Case cases[] = {{-5, {1, 0}},          {0, {1, 0}},
                        {32638, {1, 32638}},   {32639, {2, 16320}},
                        {100000, {4, 25000}},  {2147483000, {65538, 32767}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const ScrollBarScale s = scrollBarScale(c.range);
    EXPECT_EQ(s, c.scale);
    EXPECT_LE(s.maximum, kMaxScrollSteps);
  }
  // Dragging the thumb to the end of 100000 rows reaches row 100000.
  const ScrollAxis rows{0, 1, 20, 100000, 4};
  EXPECT_EQ(verticalScrollTarget(ScrollCode::ThumbPosition, rows, 25000), 100000);
}

TEST(ScrollSteps, EachCodeMovesFromTheGivenPosition) {
  const ScrollAxis v{23, 5, 40, 1000, 3};
  struct Case {
    ScrollCode code;
    int32_t track;
    std::optional<int32_t> vertical;
    std::optional<int32_t> horizontal;
  };
  const Case cases[] = {
      {ScrollCode::LineBack, 0, 15, 18},     // 5 * ((23 - 5) / 5); 23 - 5
      {ScrollCode::LineAhead, 0, 28, 28},
      {ScrollCode::PageBack, 0, 20, -17},    // to the boundary above first (23 % 5 = 3)
      {ScrollCode::PageAhead, 0, 63, 63},
      {ScrollCode::ThumbPosition, 7, 21, 21},
      {ScrollCode::ThumbTrack, 7, 20, 21},  // 5 * (21 / 5)
      {ScrollCode::Start, 0, 0, 0},
      {ScrollCode::End, 0, 1000, 1000},
      {ScrollCode::EndScroll, 0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(verticalScrollTarget(c.code, v, c.track), c.vertical);
    EXPECT_EQ(horizontalScrollTarget(c.code, v, c.track), c.horizontal);
  }
  // On a boundary, page up moves a whole page.
  EXPECT_EQ(verticalScrollTarget(ScrollCode::PageBack, {25, 5, 40, 1000, 1}, 0), -15);
  // Track positions beyond 16 bits are read whole.
  EXPECT_EQ(verticalScrollTarget(ScrollCode::ThumbPosition, {0, 1, 1, 200000, 1}, 70000), 70000);
}

TEST(ScrollSteps, PagesAreUnitsThatFitLessOne) {
  EXPECT_EQ(pageUnits(0, 10), 0);
  EXPECT_EQ(pageUnits(15, 10), 1);   // quotient 1: a page of 1
  EXPECT_EQ(pageUnits(19, 10), 1);   // quotient 2: 2 - 1
  EXPECT_EQ(pageUnits(399, 16), 24);  // 400 / 16 - 1
}

TEST(ScrollSteps, FastWheelNotchesScrollFurther) {
  // Class = 6 + ((last - now) * 320) / (n * 1000); after a class of 4 or
  // more, classes 2, 3, 4, 5 and 6 multiply by 3, 8, 16, 24 and 24; after 2
  // or 3, a class of 2 or more triples.
  struct Case {
    int32_t previousClass;
    int64_t gapMs;
    int32_t delta;
    int32_t speedClass;
    int32_t lines;
  };
  const Case cases[] = {
      {6, 2, -240, 6, 48},   // two notches 2 ms apart: 24 x 2
      {6, 2, 240, 6, -48},   // a forward turn scrolls back
      {6, 4, -120, 5, 24},   // 6 + (-1280 / 1000) = 5
      {6, 7, -120, 4, 16},
      {6, 10, -120, 3, 8},
      {6, 13, -120, 2, 3},
      {6, 16, -120, 1, 1},
      {3, 2, -120, 6, 3},    // after a slower class only triples
      {2, 10, -120, 3, 3},
      {1, 2, -120, 6, 1},    // the first fast notch is not sped up
      {6, 500, -60, -154, 0},  // part of a notch scrolls nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gapMs);
    WheelState state{1000, c.previousClass};
    const WheelStep step = wheelStep(c.delta, 1000 + c.gapMs, true, state);
    EXPECT_EQ(step.speedClass, c.speedClass);
    EXPECT_EQ(step.lines, c.lines);
    EXPECT_EQ(state.speedClass, c.speedClass);
    EXPECT_EQ(state.lastTimeMs, 1000 + c.gapMs);
  }
  WheelState plain{1000, 6};
  EXPECT_EQ(wheelStep(-360, 1001, false, plain).lines, 3);
}

TEST(ScrollSteps, DragOutsideScrollsALinePerTenPixelsUpToAPage) {
  // Content [0, 200), a line of 2, a page of 9.
  struct Case {
    int32_t at;
    int32_t step;
  };
  for (const Case c : {Case{-1, -2}, Case{-9, -2}, Case{-25, -4}, Case{-300, -9}, Case{100, 0}, Case{201, 2},
                       Case{235, 6}, Case{900, 9}}) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(autoScrollStep(c.at, 0, 200, 2, 9), c.step);
  }
}

TEST(ScrollSteps, PaintOriginShiftsOnlyWithinTheDevicesReach) {
  EXPECT_EQ(viewportShift(3, 10, 40, 16), (Point{-30, -640}));
  EXPECT_EQ(viewportShift(0, 10, 2048, 16), std::nullopt);  // 32768 pixels
}

TEST(FloatBarPlacement, StaysAtLeastFiftyPixelsWideNearTheRightEnd) {
  const Rect strip{0, 300, 400, 18};
  struct Case {
    int32_t x;
    int32_t minX;
    int32_t keptX;
    int32_t width;
  };
  for (const Case c : {Case{250, 0, 250, 150}, Case{380, 0, 350, 50}, Case{500, 0, 350, 50},
                       Case{10, 120, 120, 280}}) {
    SCOPED_TRACE(c.x);
    const FloatBarPlacement p = placeFloatBar(c.x, c.minX, strip, 16);
    EXPECT_EQ(p.x, c.keptX);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.bar, (Rect{c.keptX + 5, 299, c.width - 5, 18}));
    EXPECT_EQ(p.mover, (Rect{c.keptX, 300, 5, 17}));
  }
  // The strip grew by 100: the bar's left end moves by half of it.
  EXPECT_EQ(relaidFloatBarX(250, 150, Rect{0, 300, 500, 18}), 300);
  EXPECT_EQ(relaidFloatBarX(250, 0, strip), 250);
}

}  // namespace
}  // namespace tamrix::gui
