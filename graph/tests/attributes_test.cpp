/*
 * Checks the settings that describe how a graph is drawn: a GrAttributes set with its list of line
 * styles, its axis records and an owned chain of further sets. Settings enter a set through the
 * constructor, a preset scheme or the setters, and pass between sets through copyTo, clone, the
 * copy constructor, copySelected and copyTypeGroups, which differ in what they carry over.
 * Expected values are often read from the shared default template, so those tests follow it when
 * its palettes change. The face table is shared as well, which is why its test compares counts
 * taken during the run and not fixed totals.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graph/device/face_table.h"
#include "graph/model/gr_attributes.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Counts the sets that follow this one and leaves the set itself out, so a set without a successor
// gives 0. The walk relies on the last set's next() being null.
int32_t chainLength(const GrAttributes& a) {
  int32_t n = 0;
  for (const GrAttributes* s = a.next(); s != nullptr; s = s->next()) ++n;
  return n;
}

TEST(GraphDefaultTemplate, HasThirtyStylesFromThePalettes) {
  const GrAttributes& templ = graphDefaultAttributes();
  ASSERT_EQ(templ.styleCount(), 30);
  // Style 14: basic palette entry 14 mod 13 = 1, palette D entry 14, gray
  // sequence entry 14 mod 8 = 6, symbol 14 mod 12 = 2 hidden.
  const GrLineStyle* s = templ.lineStyle(14);
  EXPECT_EQ(s->lineColour, 0x0000FFu);
  EXPECT_EQ(s->fillColour, 0x800080u);
  EXPECT_EQ(s->fillGray, 9);
  EXPECT_EQ(s->linePattern, 3);
  EXPECT_EQ(s->symbol, 0x82);
  EXPECT_EQ(s->lineWidth, 3);
  EXPECT_EQ(s->symbolSize, 2);
  EXPECT_EQ(templ.frameFlags, 0x4036);
  EXPECT_EQ(templ.obsTickMode(), 0);
}

TEST(GrAttributes, LineColourPastTheListComesFromTheTemplate) {
  GrAttributes a(3, false, 0, false, false, false);
  a.lineStyle(1, false)->lineColour = 0x123456;
  EXPECT_EQ(a.lineColor(1), 0x123456u);
  // Far beyond the list: the template's style 47 mod 10 = 7; nothing made.
  EXPECT_EQ(a.lineColor(47), graphDefaultAttributes().lineStyle(7)->lineColour);
  // A read far past the end must not grow the list, so the count is still the 3 asked for in the
  // constructor.
  EXPECT_EQ(a.styleCount(), 3);
  // At the count the style is made in this set.
  EXPECT_EQ(a.lineColor(3), graphDefaultAttributes().lineStyle(3)->lineColour);
  EXPECT_EQ(a.styleCount(), 4);
}

TEST(GrAttributes, StylesAreMadeAtMostThreeHundredAndTruncated) {
  // The constructor cuts the request for 400 styles to 300 without failing, so callers must read
  // styleCount() and not rely on the number they asked for.
  GrAttributes a(400, false, 0, false, false, false);
  EXPECT_EQ(a.styleCount(), 300);
  a.truncateLineStyles(5);
  EXPECT_EQ(a.styleCount(), 5);
  EXPECT_EQ(a.lineStyle(5), nullptr);
  // Truncation only shortens: asking for 9 when 5 are left adds nothing. An index at or past the
  // count then gives a null pointer, so index 0 is null once the list is empty.
  a.truncateLineStyles(9);
  EXPECT_EQ(a.styleCount(), 5);
  a.truncateLineStyles(0);
  EXPECT_EQ(a.lineStyle(0), nullptr);
}

TEST(GrAttributes, TypeWords) {
  GrAttributes a;
  // A plain type 15 is stored as 32, but with sub-kind 1 it stays 15. Code that reads the words
  // back must expect this change.
  a.setTypeWords(15, 0, 0);
  EXPECT_EQ(a.types[0].type, 32u);
  a.setTypeWords(15, 1, 0);
  EXPECT_EQ(a.types[0].type, 15u);
  struct Case {
    uint32_t stored, storedSub, t, s;
    bool expected;
  };
  const Case cases[] = {
      {0x300000, 0, 32, 0, true},      // the bar kind answers for type 32
      {0x300000, 1, 32, 0, false},     // but only as a plain type
      {0x2010, 0, 0x10, 0, true},      // stacking lies outside the mask
      {0x1010, 0, 0x10, 0, false},     // the mixed flag does not
      {0x0400010, 0, 0x10, 0, false},  // the kind bits are part of the type
      {0x10, 0x10, 0, 16, true},       // the multiple test
      {0x10, 0x10, 0x10, 0, false},    // a multiple graph is no type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GrAttributes b;
    // The words are written straight into the field because setTypeWords may change what it
    // stores, and the table needs exact values.
    b.types[0] = {c.stored, c.storedSub};
    EXPECT_EQ(b.isType(c.t, c.s, 0), c.expected);
  }
  // This comparison is looser than isType: 0x1010 matches 0x10 here, though isType tells them
  // apart. Sub-kind 0x20 makes no difference to it, while sub-kind 1 does.
  EXPECT_TRUE(sameGraphType(0x1010, 0x20, 0x10, 0));
  EXPECT_FALSE(sameGraphType(0x10, 1, 0x10, 0));
}

TEST(GrAttributes, CopyToFitsTheNestedChainToTheSource) {
  // A true second argument makes the constructor add one following set. The set attached next
  // brings one of its own, and the set hung on that one gives the third.
  GrAttributes source(2, true, 0, false, false, false);
  // A source chain of 3.
  source.setNextOwned(new GrAttributes(1, true, 0, false, false, false));
  source.next()->next()->setNextOwned(new GrAttributes(1, false, 0, false, false, false));
  ASSERT_EQ(chainLength(source), 3);
  source.lineStyle(0, false)->legendText = "alpha";
  source.next()->lineStyle(0, false)->lineColour = 0xABCDEF;

  // Built the same way: one set from the constructor, then two attached sets that each bring
  // another, 1 + 2 + 2 = 5. The target must be longer than the source to show that copyTo drops
  // the surplus sets.
  GrAttributes longer(1, true, 0, false, false, false);
  longer.next()->setNextOwned(new GrAttributes(1, true, 0, false, false, false));
  longer.next()->next()->next()->setNextOwned(new GrAttributes(1, true, 0, false, false, false));
  ASSERT_EQ(chainLength(longer), 5);
  source.copyTo(&longer, true);
  EXPECT_EQ(chainLength(longer), 3);
  EXPECT_EQ(longer.next()->lineStyle(0)->lineColour, 0xABCDEFu);
  EXPECT_STREQ(longer.lineStyle(0)->legendText.text(), "alpha");

  GrAttributes bare;
  // With false as the second argument the chain and both styles still arrive, but the legend text
  // stays behind. With true, as above, "alpha" is copied too.
  source.copyTo(&bare, false);
  EXPECT_EQ(chainLength(bare), 3);
  EXPECT_EQ(bare.styleCount(), 2);
  EXPECT_TRUE(bare.lineStyle(0)->legendText.isEmpty());

  std::unique_ptr<GrAttributes> copy = source.clone();
  EXPECT_EQ(chainLength(*copy), 3);
  EXPECT_STREQ(copy->lineStyle(0)->legendText.text(), "alpha");
}

TEST(GrAttributes, TheTemplateCopyTakesSettingsButNoStyles) {
  GrAttributes source(5, false, 0, false, false, false);
  source.frameWidth = 640;
  source.title = "labels";
  source.styleOption = 7;
  source.axes[0].ensureRange().presetLow = 3;
  // Unlike clone(), which brings the styles and the chain along, the copy constructor leaves the
  // style list empty, so 5 styles in the source become 0 here.
  GrAttributes copy(source);
  EXPECT_EQ(copy.frameWidth, 640);
  EXPECT_STREQ(copy.title.text(), "labels");
  EXPECT_EQ(copy.styleOption, 7);
  EXPECT_EQ(copy.styleCount(), 0);
  // Each axis keeps a scale of its own.
  EXPECT_EQ(copy.axes[0].range, nullptr);
}

TEST(FaceTable, TheSameFaceAtAnotherHeightSharesItsEntry) {
  LogFont font = graphDefaultFont();
  font.setFaceName("Courier New");
  GrFontRef a;
  internFont(a, font);
  // Taken after the first face is entered, so the second call must leave it unchanged whatever
  // other tests have added to the table.
  const int32_t count = faceTableCount();
  // Height and escapement belong to the reference and not to the shared entry. Both can therefore
  // differ between users of one face, and resolveFont gives the 900 back.
  font.height = -2400;
  font.escapement = 900;
  GrFontRef b;
  internFont(b, font);
  EXPECT_EQ(a.faceIndex, b.faceIndex);
  EXPECT_EQ(faceTableCount(), count);
  EXPECT_EQ(b.height, -2400);
  // Weight is part of what identifies an entry, so the bold face gets an index of its own.
  font.weight = 700;
  GrFontRef bold;
  internFont(bold, font);
  EXPECT_NE(bold.faceIndex, a.faceIndex);
  LogFont back;
  resolveFont(b, back);
  EXPECT_STREQ(back.faceName, "Courier New");
  EXPECT_EQ(back.escapement, 900);
  // Index 0 leaves the caller's face.
  LogFont kept;
  kept.setFaceName("Mine");
  // The height in the reference is applied even when no face is named, so -500 replaces the
  // caller's height while "Mine" stays.
  resolveFont(GrFontRef{0, 0, -500}, kept);
  EXPECT_STREQ(kept.faceName, "Mine");
  EXPECT_EQ(kept.height, -500);
}

TEST(GrAttributes, SettersIgnoreValuesOutsideTheirRanges) {
  GrAttributes a(1, false, 0, false, false, false);
  // The two margins are checked separately: 16 is refused and x keeps 0, while the valid 3 is
  // still stored for y.
  a.setMargins(16, 3);
  EXPECT_EQ(a.marginX, 0);
  EXPECT_EQ(a.marginY, 3);
  a.setFrameLineWidth(16);
  EXPECT_EQ(a.frameLineWidth, 2);
  a.lineStyle(0, false)->setFillGray(16);
  EXPECT_EQ(a.lineStyle(0)->fillGray, 3);
  // Quantiles are held in ten-thousandths, so 0.25 is stored as 2500. The refused 0.9999 leaves
  // the initial 500, which stands for 0.05.
  a.setContractionQuantile(0.9999);
  EXPECT_EQ(a.contractionQuantile, 500);
  a.setContractionQuantile(0.25);
  EXPECT_EQ(a.contractionQuantile, 2500);
  a.setBoxWidth(kBoxWhiskers, 16);
  EXPECT_EQ(a.boxWidth(kBoxBox), 1);
  // A width set through the staples is read back through the box, so these parts share one stored
  // width.
  a.setBoxWidth(kBoxStaples, 4);
  EXPECT_EQ(a.boxWidth(kBoxBox), 4);
  EXPECT_EQ(a.boxSize(kBoxMedian), 2);
  // The flag records that a part is hidden: turning the staples off sets bit 0x20.
  a.setBoxShown(kBoxStaples, false);
  EXPECT_EQ(a.boxFlags & 0x20, 0x20);
  // The modes must run upwards: the refused 4 leaves the 3 stored by the pass before it.
  for (int32_t mode = 0; mode < 5; ++mode) {
    a.setObsTickMode(mode);
    EXPECT_EQ(a.obsTickMode(), mode < 4 ? mode : 3);
  }
}

TEST(GrAttributes, MarginsFontSizesAndBoxColour) {
  GrAttributes a(1, false, 0, false, false, false);
  struct Margin {
    double inches;
    int32_t want;
  };
  // Steps of 0.05 inch: 0.15 is three steps though 0.15 / 0.05 falls just
  // below 3 in binary; past 15 steps and NA the margin stays.
  const Margin margins[] = {{0, 0}, {0.15, 3}, {0.33, 6}, {0.75, 15}, {0.8, 15}, {-0.1, 15}, {NA, 15}};
  // One set serves the whole table, so the order of the rows matters: the refused rows at the end
  // expect the 15 left by 0.75. Part steps are dropped, so 0.33 inch, 6.6 steps, gives 6.
  for (const Margin& m : margins) {
    SCOPED_TRACE(m.inches);
    a.setMarginX(m.inches);
    EXPECT_EQ(a.marginX, m.want);
  }
  a.setMarginY(0.2);
  EXPECT_EQ(a.marginY, 4);
  a.fixedMask |= 0x20;  // the y margin locked, the x margin not
  a.setMarginY(0.5);
  a.setMarginX(0.1);
  EXPECT_EQ(a.marginY, 4);
  EXPECT_EQ(a.marginX, 2);

  struct Size {
    double points;
    int32_t want;
  };
  // Heights are negative hundredths of a point, so 10.5 becomes -1050. Sizes of 0.5 and 100 and a
  // missing value leave the starting -800, which each pass sets afresh.
  const Size sizes[] = {{12, -1200}, {10.5, -1050}, {0.5, -800}, {100, -800}, {99.99, -9999}, {NA, -800}};
  for (const Size& z : sizes) {
    SCOPED_TRACE(z.points);
    GrFontRef font{0, 0, -800};
    setPointSize(font, z.points);
    EXPECT_EQ(font.height, z.want);
  }

  a.setBoxColourByIndex(2, false);
  EXPECT_EQ(a.boxColour(kBoxWhiskers), 0x007F00u);
  a.setBoxColourByIndex(31, true);  // the template's style 1
  EXPECT_EQ(a.boxColour(kBoxBox), graphDefaultAttributes().lineStyle(1)->lineColour);
}

TEST(GrLineStyle, HidingTheSymbolShowsTheLineAndTheOtherWay) {
  GrLineStyle s;
  // Starts with the line hidden over pattern 2. Hiding the symbol must clear only the hidden bit,
  // so that pattern 2 shows again.
  s.linePattern = GrLineStyle::kHidden | 2;
  s.setSymbol(5, true);
  EXPECT_EQ(s.symbol & GrLineStyle::kHidden, GrLineStyle::kHidden);
  EXPECT_EQ(s.linePattern, 2);
  // Pattern 0 does not replace the stored number: the line is hidden but keeps 2, and the symbol
  // becomes visible in its place.
  s.setPattern(0, true);
  EXPECT_EQ(s.linePattern, GrLineStyle::kHidden | 2);
  EXPECT_EQ(s.symbol & GrLineStyle::kHidden, 0);
  // With false neither setter hides anything, so symbol and line can be visible together.
  s.setSymbol(7, false);
  s.setPattern(3, false);
  EXPECT_EQ(s.symbol, 7);
  EXPECT_EQ(s.linePattern, 3);
  // The flag chooses the target: true sets the fill colour and false the line colour, and neither
  // call disturbs the other.
  s.setColour(0x123456, true);
  s.setColour(0x654321, false);
  EXPECT_EQ(s.fillColour, 0x123456u);
  EXPECT_EQ(s.lineColour, 0x654321u);
  s.setHatch(4);
  EXPECT_EQ(s.fillHatch, 4);
  s.setRequestedAxis(6);
  EXPECT_EQ(s.requestedAxis, 2);
}

TEST(GrAttributes, FrameSizeNormalisation) {
  struct Case {
    int16_t height, width, wantHeight, wantWidth;
  };
  // Heights are held between 280 and 3000, and widths are cut at 3000. Too small a width is not
  // raised to one fixed minimum: 0 becomes 535 at height 300, while 5 becomes 3000 at height 3000.
  const Case cases[] = {
      {5, 4000, 280, 3000}, {300, 0, 300, 535}, {4000, 5, 3000, 3000}, {300, 500, 300, 500}};
  for (const Case& c : cases) {
    GrAttributes a;
    a.frameHeight = c.height;
    a.frameWidth = c.width;
    a.normaliseFrameSize();
    EXPECT_EQ(a.frameHeight, c.wantHeight) << c.height << " x " << c.width;
    EXPECT_EQ(a.frameWidth, c.wantWidth) << c.height << " x " << c.width;
  }
}

TEST(CopySelected, GroupsCopyTheirOwnSettings) {
  GrAttributes source(3, false, 0, false, false, false);
  source.frameHeight = 444;
  source.backgroundColour = 0x010203;
  source.gridColour = 0x111111;
  source.axes[1].axisFlags = kAxisGridLines | kAxisLabelsHidden;
  source.legendPosition = 4;
  source.legendFlags = 3;
  source.lineStyle(0, false)->lineColour = 0x0A0B0C;
  source.lineStyle(0, false)->fillColour = 0x0C0B0A;
  source.lineStyle(0, false)->legendText = "first";
  source.axes[2].userMin = -5;
  source.axes[2].userMax = 5;
  source.panelColour1 = 0x222222;

  struct Case {
    uint32_t groups;
    bool frame, background, grid, legend, lineColour, fillColour, text, range, panel;
  };
  // Each row selects a single group bit, and the columns say which settings may arrive. Bit 0x200
  // is the one that brings two of them, the legend's settings and the text of the style.
  const Case cases[] = {
      {0x10, true, false, false, false, false, false, false, false, false},
      {0x08, false, true, false, false, false, false, false, false, false},
      {0x20, false, false, true, false, false, false, false, false, false},
      {0x200, false, false, false, true, false, false, true, false, false},
      {0x800, false, false, false, false, true, false, false, false, false},
      {0x1000, false, false, false, false, false, true, false, false, false},
      {0x40, false, false, false, false, false, false, false, true, false},
      {0x20000, false, false, false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    // A new target for each row keeps settings copied by an earlier group from being counted for
    // this one.
    GrAttributes t(1, false, 0, false, false, false);
    t.copySelected(source, c.groups, 0);
    EXPECT_EQ(t.frameHeight == 444, c.frame);
    EXPECT_EQ(t.backgroundColour == 0x010203, c.background);
    EXPECT_EQ(t.gridColour == 0x111111, c.grid);
    EXPECT_EQ((t.axes[1].axisFlags & kAxisGridLines) != 0, c.grid);
    EXPECT_EQ(t.legendPosition == 4, c.legend);
    EXPECT_EQ(t.lineStyle(0, true)->lineColour == 0x0A0B0C, c.lineColour);
    EXPECT_EQ(t.lineStyle(0, true)->fillColour == 0x0C0B0A, c.fillColour);
    EXPECT_EQ(t.lineStyle(0, true)->legendText.equalsChars("first"), c.text);
    EXPECT_EQ(t.axes[2].userMin == -5, c.range);
    EXPECT_EQ(t.panelColour1 == 0x222222, c.panel);
  }
}

TEST(CopySelected, AMultipleGraphsSetGetsNoUserBounds) {
  GrAttributes source;
  for (GrAxisRecord& axis : source.axes) {
    axis.userMin = 1;
    axis.userMax = 2;
  }
  GrAttributes multiple;
  // Sub-kind bit 0x10 marks the set as that of a multiple graph, which makes copySelected leave
  // the user bounds missing even though group 0x40 is asked for.
  multiple.types[0].subKind = 0x10;
  multiple.copySelected(source, 0x40, 0);
  for (const GrAxisRecord& axis : multiple.axes) {
    EXPECT_TRUE(isNA(axis.userMin));
    EXPECT_TRUE(isNA(axis.userMax));
  }
  // A multiple source's unset bounds leave a member's own.
  GrAttributes member;
  member.axes[0].userMax = 9;
  multiple.copySelected(source, 0, 0);
  member.copySelected(multiple, 0x40, 0);
  EXPECT_EQ(member.axes[0].userMax, 9);
}

TEST(CopySelected, FixedSettingsAndKeptBitsStay) {
  GrAttributes source;
  source.frameHeight = 777;
  source.marginX = 4;
  source.displayFlags = 0;
  GrAttributes t;
  // Bit 0x02 locks the frame size, so the 777 of the source is refused and the height stays 300,
  // while the rest of the same call goes through.
  t.fixedMask = 0x02;
  t.copySelected(source, 0x10 | 0x2000, 0x4000000);
  EXPECT_EQ(t.frameHeight, 300);  // held by the layout
  EXPECT_EQ(t.marginX, 4);        // margins are not held by bit 1
  EXPECT_EQ(t.displayFlags, 0);
  GrAttributes kept;
  kept.displayFlags = 0x4000;
  // The third argument names what the target keeps: with 0x4000000 the display bit 0x4000 survives
  // although the source has 0 there.
  kept.copySelected(source, 0x2000, 0x4000000);
  EXPECT_EQ(kept.displayFlags, 0x4000);
}

TEST(CopyTypeGroups, StylesAndAxesByBits) {
  GrAttributes source(2, false, 0, false, false, false);
  source.lineStyle(0, false)->symbolSize = 6;
  source.lineStyle(0, false)->lineColour = 0x55;
  // Style 1 gets a size other than the initial 2, so that a copy reaching beyond style 0 would
  // show.
  source.lineStyle(1, false)->symbolSize = 5;
  source.axes[0].labelAngle[1] = 3;
  GrAttributes t(2, false, 0, false, false, false);
  t.copyTypeGroups(source, 1u << 14, 0x10000000);
  EXPECT_EQ(t.lineStyle(0)->symbolSize, 6);
  EXPECT_EQ(t.lineStyle(1)->symbolSize, 2);  // only style 0
  EXPECT_NE(t.lineStyle(0)->lineColour, 0x55u);
  EXPECT_EQ(t.axes[0].labelAngle[1], 3);
}

TEST(Presets, SchemesSetTheirSettings) {
  struct Case {
    int32_t preset;
    uint32_t background;
    uint8_t frameStyle, frameLineWidth;
    uint32_t style4Line;
    uint8_t style0Width;
  };
  // Widths are after the scheme; no tweak is asked for.
  const Case cases[] = {
      {1, 0xF0F0F0, 1, 2, 0x0096EB, 3},  {2, 0xE8E8E8, 1, 2, 0x0096EB, 3},  {3, 0xC0FFFF, 1, 4, 0x7F7F00, 3},
      {5, 0xFFFFFF, 16, 3, 0x0096EB, 4}, {6, 0xFFFFFF, 16, 3, 0xF0F0F0, 5}, {7, 0xFFFFFF, 0, 3, 0x0096EB, 3},
      {8, 0xFFFFFF, 1, 3, 0x0096EB, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    // Thirty styles are made so that the indexes read below exist, and the three false arguments
    // keep the tweaks from altering the widths the scheme has set.
    GrAttributes a(30, false, c.preset, false, false, false);
    EXPECT_EQ(a.backgroundColour, c.background);
    EXPECT_EQ(a.frameStyle, c.frameStyle);
    EXPECT_EQ(a.frameLineWidth, c.frameLineWidth);
    EXPECT_EQ(a.lineStyle(4)->lineColour, c.style4Line);
    EXPECT_EQ(a.lineStyle(0)->lineWidth, c.style0Width);
    EXPECT_EQ(a.frameFlags & 0x20, 0);
    EXPECT_EQ(a.lineStyle(2)->fillGray, presetStyleGray(2));
  }
  GrAttributes b(30, false, 1, false, false, false);
  EXPECT_EQ(b.lineStyle(0)->lineColour, 0xE65200u);  // palette B
  EXPECT_EQ(b.lineStyle(3)->fillColour, 0x60BEFFu);  // palette D
  GrAttributes seven(30, false, 7, false, false, false);
  EXPECT_EQ(seven.scaleFlags & 0x08, 0x08);
  EXPECT_EQ(seven.legendPosition, 2);
  GrAttributes eight(30, false, 8, false, false, false);
  // Scheme 8 clears bit 0x10 as well as the 0x20 that the schemes in the table clear.
  EXPECT_EQ(eight.frameFlags & 0x30, 0);
  GrAttributes four(30, false, 4, false, false, false);
  EXPECT_EQ(four.axes[0].axisFlags & kAxisGridLines, kAxisGridLines);
  EXPECT_EQ(four.marginX, 2);
}

TEST(Presets, TweaksThickenWidenAndRecolour) {
  GrAttributes a(30, false, 9, true, true, true);  // an unknown preset still tweaks
  // Width 3 becomes 6; the grid, frame (3 after the scheme's common
  // steps) and panel lines grow by one.
  EXPECT_EQ(a.lineStyle(29)->lineWidth, 6);
  EXPECT_EQ(a.gridWidth, 3);
  EXPECT_EQ(a.frameLineWidth, 4);
  EXPECT_EQ(a.panelLineWidth, 2);
  // 300 high: 2.5 times is 750 > 500, so the width becomes 750.
  EXPECT_EQ(a.frameWidth, 750);
  EXPECT_EQ(a.marginY, 0);
  EXPECT_EQ(a.dateLabelRule, 0x8600B4u);
  // The thickening shrinks for lines that are already wide: 3 and 4 gain three, 5 gains two, and 8
  // gains one to reach 9.
  GrAttributes wide(30, false, 5, true, false, false);
  EXPECT_EQ(wide.lineStyle(0)->lineWidth, 7);  // 4 + 3
  GrAttributes widest(30, false, 6, true, false, false);
  EXPECT_EQ(widest.lineStyle(0)->lineWidth, 7);  // 5 + 2
  GrAttributes capped(1, false, 0, false, false, false);
  capped.lineStyle(0, false)->lineWidth = 8;
  // The tweaks can also be applied to a finished set. The first flag alone thickens the lines.
  capped.applyPresentationTweaks(true, false, false);
  EXPECT_EQ(capped.lineStyle(0)->lineWidth, 9);
}

}  // namespace
}  // namespace tamrix
