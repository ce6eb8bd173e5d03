// The button strip's arithmetic without widgets: item edges under a fixed
// measure of 6 pixels a character, the hit test over buttons, separator
// gaps and combo places, and the two choosers' entries.

#include <gtest/gtest.h>

#include <array>

#include "gui/layout/bar_choosers.h"
#include "gui/layout/button_strip.h"
#include "gui/windows/command_bars.h"

namespace tamrix::gui {
namespace {

// Gives text widths that can be worked out by hand: a caption of n characters takes 6n + 6 pixels,
// plus 1 for its edge, whatever fonts the machine has.
StripMeasures sixPixelsACharacter() {
  StripMeasures m;
  m.textWidth = [](std::string_view text) { return static_cast<int32_t>(text.size()) * 6; };
  m.comboTextWidth = m.textWidth;
  m.margin = 6;
  m.rowHeight = 20;
  return m;
}

TEST(ButtonStrip, EdgesFollowCaptionsAndSeparatorsLeaveSevenPixels) {
  std::unique_ptr<CommandBar> bar = makeStandardBar(851);
  ASSERT_NE(bar, nullptr);
  ButtonStrip& strip = bar->strip();
  EXPECT_TRUE(strip.layout(barCaptionText(851), sixPixelsACharacter()).empty());
  // View 4 characters: 24 + 6 wide, edge 0 + 30 + 1; Proc 31 + 31; Object
  // 62 + 43; Properties 105 + 67; the separator 7 more; Print 179 + 37.
  const std::array<int32_t, 6> edges{31, 62, 105, 172, 179, 216};
  for (size_t i = 0; i < edges.size(); ++i)
    EXPECT_EQ(strip.rightEdge(static_cast<int32_t>(i)), edges[i]) << i;
  EXPECT_EQ(strip.caption(3), "Properties");
  // Separators count as items, so Print is item 5 and not 4.
  EXPECT_EQ(strip.commandId(4), kBarSeparator);
  EXPECT_EQ(strip.caption(5), "Print");

  struct Case {
    int32_t x;
    int32_t index;
  };
  // A right edge already belongs to the next item: 30 is still View and 31 is Proc. The gap 172 to
  // 178 is the separator's and hits nothing, nor does pixel 0 or a point past the last edge.
  const Case cases[] = {
      {0, -1}, {1, 0}, {30, 0}, {31, 1}, {171, 3}, {172, -1}, {178, -1}, {179, 5}, {100000, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(strip.hitTest(c.x), c.index) << "x " << c.x;

  // A rectangle starts at the previous item's right edge and ends 1 past its own: 31 + 1 = 32 for
  // View, 216 + 1 = 217 for Print, and 21 + 1 = 22 downwards. Index -1, the hit test's miss, gives
  // width 0.
  strip.setHeight(21);
  const Rect first = strip.buttonRect(0);
  EXPECT_EQ(first.left(), 0);
  EXPECT_EQ(first.right(), 32);
  const Rect print = strip.buttonRect(5);
  EXPECT_EQ(print.left(), 179);
  EXPECT_EQ(print.right(), 217);
  EXPECT_EQ(print.bottom(), 22);
  EXPECT_EQ(strip.buttonRect(-1).width, 0);
}

TEST(ButtonStrip, ComboPlacesAreMeasuredInTheComboFontAndNeverHit) {
  std::unique_ptr<CommandBar> bar = makeStandardBar(852);
  ASSERT_NE(bar, nullptr);
  ButtonStrip& strip = bar->strip();
  const std::vector<ComboPlacement> combos = strip.layout(barCaptionText(852), sixPixelsACharacter());
  ASSERT_EQ(combos.size(), 1u);
  // As in bar 851 up to Print (216), then Name 247, Freeze 290 and the
  // separator 297; the token "trnYear%Chg" is 11 characters: 66 + the row
  // height 20, and the place keeps 2 pixels less of it.
  EXPECT_EQ(combos[0].id, kTransformChooser);
  EXPECT_EQ(combos[0].left, 297);
  EXPECT_EQ(combos[0].right - combos[0].left, 86);
  // Print is item 5, Name 6, Freeze 7 and the separator 8, which makes the combo place 9.
  const int32_t comboIndex = 9;
  ASSERT_EQ(strip.commandId(comboIndex), kTransformChooser);
  // The strip's item is 2 pixels narrower than the combo: 86 - 2 = 84, plus the edge pixel, gives
  // 297 + 85 = 382. The next line tests x = 307, well inside it.
  EXPECT_EQ(strip.rightEdge(comboIndex), combos[0].left + 84 + 1);
  EXPECT_EQ(strip.hitTest(combos[0].left + 10), -1);
  EXPECT_EQ(strip.caption(comboIndex + 2), "Sort");
}

TEST(ButtonStrip, UnderscoresInTokensStandForBlanks) {
  std::unique_ptr<CommandBar> bar = makeStandardBar(886);
  ASSERT_NE(bar, nullptr);
  (void)bar->strip().layout(barCaptionText(886), sixPixelsACharacter());
  EXPECT_EQ(bar->strip().caption(0), "Previous  Ctrl+Up");
  EXPECT_EQ(bar->strip().caption(4), "Dock+/-  F4");
  // An id without a standard bar gives null, which the loop over the ids in the next test relies
  // on.
  EXPECT_EQ(makeStandardBar(891), nullptr);
}

TEST(ButtonStrip, EveryBarHasACaptionForEachButton) {
  // The range is tried id by id, gaps included, so a bar added within it is checked without
  // touching the test; one outside it is not.
  for (int32_t id = 850; id <= 895; ++id) {
    std::unique_ptr<CommandBar> bar = makeStandardBar(id);
    if (bar == nullptr) continue;
    SCOPED_TRACE(id);
    (void)bar->strip().layout(barCaptionText(id), sixPixelsACharacter());
    for (int32_t i = 0; i < bar->strip().count(); ++i) {
      if (bar->strip().commandId(i) == kBarSeparator) continue;
      EXPECT_FALSE(bar->strip().caption(i).empty()) << "item " << i;
    }
  }
}

std::vector<std::string> texts(const std::vector<TransformEntry>& entries) {
  std::vector<std::string> out;
  for (const TransformEntry& e : entries) out.push_back(e.text);
  return out;
}

TEST(TransformChooser, QuarterlyAndUndatedPagesOfferTheirEntries) {
  TransformChoice quarterly;
  // The first argument decides here whether the year entries appear: 12 offers them, 39 does not.
  quarterly.yearTransformsHidden = !yearTransformsOffered(12, false);
  TransformChoice undated;
  undated.yearTransformsHidden = !yearTransformsOffered(39, false);
  EXPECT_EQ(texts(barTransformEntries(quarterly)),
            (std::vector<std::string>{"Default", "Raw Data", "Differenced", "Year Dif", "% Change",
                                      "% Chg A.R.", "Year % Chg", "Log", "Log Dif"}));
  EXPECT_EQ(texts(barTransformEntries(undated)),
            (std::vector<std::string>{"Default", "Raw Data", "Differenced", "% Change", "Log", "Log Dif"}));
  // Both indexes mean Log. The undated list lacks three entries before it (Year Dif, % Chg A.R.,
  // Year % Chg), so 7 becomes 4 while the code stays 6.
  EXPECT_EQ(transformCodeOfIndex(7, quarterly), 6);
  EXPECT_EQ(transformCodeOfIndex(4, undated), 6);
  EXPECT_FALSE(yearTransformsOffered(12, true));
  EXPECT_FALSE(yearTransformsOffered(14, false));
}

TEST(TransformChooser, IndexArithmeticAgreesWithTheEntriesOfEveryChoice) {
  for (const bool skip : {true, false}) {
    for (const bool hidden : {true, false}) {
      for (const bool transformable : {true, false}) {
        // Filled by position: reordering the fields of TransformChoice would silently change which
        // case the trace names.
        const TransformChoice choice{skip, hidden, transformable};
        SCOPED_TRACE(std::to_string(skip) + std::to_string(hidden) + std::to_string(transformable));
        const std::vector<TransformEntry> entries = barTransformEntries(choice);
        for (size_t i = 0; i < entries.size(); ++i) {
          // Both directions are compared with the list itself, so an entry added there without its
          // index arithmetic fails here.
          EXPECT_EQ(transformCodeOfIndex(static_cast<int32_t>(i), choice), entries[i].code)
              << entries[i].text;
          EXPECT_EQ(transformIndexOfCode(entries[i].code, choice), static_cast<int32_t>(i))
              << entries[i].text;
        }
      }
    }
  }
  for (const bool hidden : {true, false}) {
    const std::vector<TransformEntry> entries = dialogTransformEntries(hidden, true);
    for (size_t i = 0; i < entries.size(); ++i)
      EXPECT_EQ(dialogTransformCodeOfIndex(static_cast<int32_t>(i), hidden), entries[i].code)
          << entries[i].text;
  }
  EXPECT_EQ(texts(dialogTransformEntries(false, false)), (std::vector<std::string>{"Default", "Raw Data"}));
}

TEST(ZoomChooser, AFactorNoEntryShowsGetsAnEntryOfItsOwn) {
  EXPECT_EQ(zoomEntries().front(), "200%");
  EXPECT_EQ(zoomEntries().back(), "25%");
  // 0.8 has no entry, so it gets a text of its own; 0.75 and 1.0 have one, and the empty string
  // says that nothing need be added.
  EXPECT_EQ(extraZoomEntry(0.8), "80%");
  EXPECT_EQ(extraZoomEntry(0.75), "");
  EXPECT_EQ(extraZoomEntry(1.0), "");
  EXPECT_DOUBLE_EQ(zoomFactorOfEntry("125%"), 1.25);
}

}  // namespace
}  // namespace tamrix::gui
