// The spool pane's arithmetic without a window: which members have a live
// pane as the pane scrolls, zoom refusals and scaling, paging, a member far
// taller than the coordinate limit, member resizing by its edges, and the
// hit tests of labels and expand boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "output/spool/spool_object.h"
#include "output/spool/spool_pane.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Lines are numbered from 0, so the height grows with the count while the width stays close to
// that of a short line.
TextObject* textOf(int32_t lines) {
  auto* t = new TextObject();
  for (int32_t i = 0; i < lines; ++i) t->appendLine(vstring(("line " + std::to_string(i)).c_str()), true, false);
  return t;
}

// The texts have no names of their own, so the spool supplies them. An append that fails is
// reported here, but the spool is still returned.
std::unique_ptr<SpoolViewObject> spoolOfTexts(int32_t members, int32_t lines) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  for (int32_t i = 0; i < members; ++i) EXPECT_TRUE(s->appendObject(textOf(lines), -1, -1, true, true, nullptr));
  return s;
}

int32_t aliveCount(const std::vector<SpoolMemberPlace>& places) {
  int32_t n = 0;
  for (const SpoolMemberPlace& p : places) n += p.alive ? 1 : 0;
  return n;
}

class SpoolPane : public testing::ThreadErrorFixture {};

// With no members the range is 0 both ways, so a position of 50 is brought back to 0. Paging must
// cope with having no member to go to, and a hit test answers -1.
TEST_F(SpoolPane, AnEmptySpoolHasNothingToPlaceAndNoRange) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  SpoolPaneModel pane(*s);
  pane.setClientSize(400, 300);
  pane.refresh();
  EXPECT_TRUE(pane.placements().empty());
  EXPECT_EQ(pane.rangeX(), 0);
  EXPECT_EQ(pane.rangeY(), 0);
  pane.setPosition(50, 50);
  EXPECT_EQ(pane.scrollY(), 0);
  pane.pageDown();
  EXPECT_EQ(pane.hitMember(10, 10, 3), -1);
}

TEST_F(SpoolPane, OnlyMembersInViewHaveLivePanes) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(200, 2);
  SpoolPaneModel pane(*s);
  pane.setClientSize(400, 300);
  pane.refresh();
  // The three positions below are derived from the range, so a short page would make them nearly
  // the same view.
  ASSERT_GT(pane.rangeY(), 3000) << "200 members make a long page";
  // Looks at the start, the middle and the very end of the page, since the first and last members
  // in view are where a wrong limit would show.
  for (const int32_t y : {0, pane.rangeY() / 2, pane.rangeY()}) {
    SCOPED_TRACE(y);
    pane.setPosition(0, y);
    const std::vector<SpoolMemberPlace> places = pane.placements();
    ASSERT_EQ(places.size(), 200u);
    const int32_t alive = aliveCount(places);
    EXPECT_GT(alive, 0);
    EXPECT_LT(alive, 20) << "a 300-pixel view holds a handful of two-line texts";
    for (const SpoolMemberPlace& p : places) {
      // Both comparisons are strict: a member whose bottom is exactly at 0, or whose top is
      // exactly at 300, shows no pixel and gets no pane.
      const bool crosses = p.top + p.height > 0 && p.top < 300;
      EXPECT_EQ(p.alive, crosses) << "member " << p.index << " at " << p.top;
    }
  }
  // A hidden member never has a pane, even in view.
  pane.setPosition(0, 0);
  // Member 0 is in view at position 0, so hiding it is the sole reason for its pane to go. The
  // refresh lays the page out again after the change.
  s->setMemberShown(0, false);
  pane.refresh();
  EXPECT_FALSE(pane.placements()[0].alive);
}

TEST_F(SpoolPane, ZoomOutsideTheRangeIsRefusedAndTwoDoublesThePosition) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(40, 3);
  SpoolPaneModel pane(*s);
  // The client is just 30 pixels wide so that there is room to scroll sideways. The later doubling
  // from 15 to 30 needs a horizontal range that reaches 30, or the position would be cut short.
  pane.setClientSize(30, 200);
  pane.refresh();
  ASSERT_GT(pane.rangeX(), 30);
  pane.setPosition(15, 400);
  // Two values lie well outside the range and two just beyond its ends. A refusal must leave the
  // zoom and both scroll positions as they were.
  for (const double bad : {0.05, 12.0, 0.0999, 10.01}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(pane.setZoom(bad), 0);
    EXPECT_DOUBLE_EQ(pane.zoom(), 1.0);
    EXPECT_EQ(pane.scrollX(), 15);
    EXPECT_EQ(pane.scrollY(), 400);
  }
  const int32_t heightBefore = pane.contentHeight();
  EXPECT_EQ(pane.setZoom(2), 1);
  EXPECT_DOUBLE_EQ(pane.zoom(), 2.0);
  // The position scales with the zoom so that the same part of the page stays in view: 15 becomes
  // 30 and 400 becomes 800.
  EXPECT_EQ(pane.scrollX(), 30);
  EXPECT_EQ(pane.scrollY(), 800);
  // The height is compared within a tenth of the old height, since a page of many separately sized
  // parts need not double to the pixel.
  EXPECT_NEAR(pane.contentHeight(), 2.0 * heightBefore, 0.1 * heightBefore) << "the page grows with the zoom";
  EXPECT_EQ(pane.setZoom(10), 1) << "the limits themselves are allowed";
  EXPECT_EQ(pane.setZoom(0.1), 1);
}

TEST_F(SpoolPane, PagingStopsAtMemberTopsAndEndsAtTheRange) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(10, 30);
  SpoolPaneModel pane(*s);
  pane.setClientSize(300, 2000);
  pane.refresh();
  ASSERT_GT(pane.rangeY(), 0);
  // Starts exactly at the first member's top, so the next stop is the second member. Tops are
  // stored as fractions and cut to whole pixels, here and in the check.
  pane.setPosition(40, static_cast<int32_t>(s->entry(0)->y));
  pane.pageDown();
  EXPECT_EQ(pane.scrollY(), static_cast<int32_t>(s->entry(1)->y)) << "the next member's top";
  EXPECT_EQ(pane.scrollX(), 0) << "back to the left edge";
  // Twelve steps are more than the ten members need, so the last ones press against the end of the
  // range and must stay there.
  for (int32_t k = 0; k < 12; ++k) pane.pageDown();
  EXPECT_EQ(pane.scrollY(), pane.rangeY()) << "past the last member's top: the end of the range";
  pane.pageUp();
  EXPECT_LT(pane.scrollY(), pane.rangeY());
  EXPECT_GE(pane.scrollY(), pane.rangeY() - 2000) << "at most one page up";
}

// A very tall pane is not placed at its true position. Its start is moved down by a multiple of
// the coordinate limit, and the content is shifted by the same amount, so the user sees the same
// part of the text.
TEST_F(SpoolPane, AMemberTallerThanTheLimitShowsItsEnd) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(1, 3200);
  SpoolPaneModel pane(*s);
  pane.setClientSize(400, 300);
  pane.refresh();
  const int32_t height = s->memberHeight(0, -1);
  ASSERT_GT(height, 40000);
  // Taken at scroll position 0, where top is the member's place on the page and no shift is needed
  // yet. The true top after scrolling is worked out from it.
  const SpoolMemberPlace whole = pane.placements()[0];
  EXPECT_EQ(whole.contentShift, 0);
  pane.setPosition(0, pane.rangeY());
  const SpoolMemberPlace p = pane.placements()[0];
  ASSERT_TRUE(p.alive);
  const int32_t trueTop = whole.top - pane.scrollY();
  EXPECT_EQ(p.contentShift % SpoolPaneModel::kCoordinateLimit, 0);
  EXPECT_GE(p.contentShift, SpoolPaneModel::kCoordinateLimit);
  EXPECT_GE(p.top, -SpoolPaneModel::kCoordinateLimit) << "the pane starts within the coordinate limit";
  // Moving the pane down by the shift and shortening it by the same amount leaves its bottom edge
  // where it was: top + height still equals the true top plus the full height.
  EXPECT_EQ(p.top - p.contentShift, trueTop) << "and its content scrolls by what it moved";
  EXPECT_EQ(p.height + p.contentShift, height);
  EXPECT_GE(p.top + p.height, 0) << "its bottom is in view";
}

TEST_F(SpoolPane, ARightEdgeDraggedPastTheLeftStopsAtTenPixels) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(2, 4);
  SpoolPaneModel pane(*s);
  pane.setClientSize(600, 400);
  pane.refresh();
  const SpoolMemberPlace first = pane.placements()[0];
  // Taken before the drag, because the resize keeps the proportions. The expected height at the
  // minimum width comes from this ratio.
  const double ratio = static_cast<double>(first.height) / first.width;
  const int32_t edgeX = first.left + first.width;
  const int32_t midY = first.top + first.height / 2;
  EXPECT_EQ(pane.cursorModeAt(edgeX, midY), 1);
  const SpoolPressResult pressed = pane.press(edgeX, midY);
  ASSERT_EQ(pressed.resizeMode, 1);
  EXPECT_EQ(s->selectedIndex(), 0);
  // Saved before the drag so that the later check can show the second member closing up below the
  // smaller first one.
  const int32_t secondBefore = static_cast<int32_t>(s->entry(1)->y);
  // The pointer is 40 pixels left of the member's left edge, which would mean a negative width.
  // The width stops at the minimum of 10, and the height becomes 10 times the ratio, rounded.
  EXPECT_TRUE(pane.drag(first.left - 40, midY));
  EXPECT_EQ(s->memberWidth(0, -1), SpoolPaneModel::kMinimumResize);
  EXPECT_EQ(s->memberHeight(0, -1), static_cast<int32_t>(std::round(10 * ratio)));
  // A drag reports whether something changed. The width is already at its minimum, so moving
  // further in gives false.
  EXPECT_FALSE(pane.drag(first.left - 60, midY)) << "further in at the minimum changes nothing";
  EXPECT_LT(s->entry(1)->y, secondBefore) << "the next member moves up";
  EXPECT_TRUE(pane.release());
  EXPECT_FALSE(pane.resizing());
  // The drag sets exact pixels, but the size after the release may differ by a pixel or two, so a
  // small margin is allowed.
  EXPECT_NEAR(s->memberWidth(0, -1), 10, 2) << "the size stays after the drag";
}

// Each row blocks resizing for one reason, then tries the cursor, the press and the drag at the
// place where the edge was.
TEST_F(SpoolPane, NoResizingInAFixedSpoolWithResizingOffOrOnAHiddenMember) {
  struct Case {
    const char* what;
    int32_t options;
    bool hideFirst;
  };
  const Case cases[] = {
      {"fixed", spooloption::kFixed, false},
      {"resizing off", spooloption::kNoResize, false},
      {"hidden", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SpoolViewObject> s = spoolOfTexts(1, 4);
    // A wider second member: its edge never lies where the first one's was.
    auto* wide = new TextObject();
    wide->appendLine(vstring(std::string(60, 'w').c_str()), true, false);
    ASSERT_TRUE(s->appendObject(wide, -1, -1, true, true, nullptr));
    SpoolPaneModel pane(*s);
    pane.setClientSize(600, 400);
    pane.refresh();
    // Measured before the option is set or the member hidden, so the point tested is one where
    // resizing would otherwise start.
    const SpoolMemberPlace first = pane.placements()[0];
    s->setOptions(s->options() | c.options);
    if (c.hideFirst) s->setMemberShown(0, false);
    pane.refresh();
    const int32_t w = s->memberWidth(0, -1);
    const int32_t edgeX = first.left + first.width;
    const int32_t midY = first.top + first.height / 2;
    EXPECT_EQ(pane.cursorModeAt(edgeX, midY), 0);
    EXPECT_EQ(pane.press(edgeX, midY).resizeMode, 0);
    // The press started no resize, so the drag has nothing to work on: it returns false and the
    // width stays the same.
    EXPECT_FALSE(pane.drag(first.left + 20, midY));
    EXPECT_EQ(s->memberWidth(0, -1), w);
  }
}

TEST_F(SpoolPane, EmptySpaceClearsTheSelectionAndLabelsHitAcrossTheLine) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(3, 2);
  s->setOptions(s->options() | spooloption::kTitles | spooloption::kComments);
  s->setMemberComment(1, "a note");
  SpoolPaneModel pane(*s);
  pane.setClientSize(800, 600);
  pane.refresh();
  const SpoolMemberPlace second = pane.placements()[1];
  (void)pane.press(second.left + 5, second.top + 5);
  EXPECT_EQ(s->selectedIndex(), 1);
  // At x 790 in a client 800 wide the pointer is level with the second member but beyond its short
  // text, so the press counts as empty space and the selection becomes -1.
  const SpoolPressResult empty = pane.press(790, second.top + 5);
  EXPECT_TRUE(empty.selectionChanged);
  EXPECT_EQ(s->selectedIndex(), -1);
  // The name line lies just above the member's comments and block.
  const int32_t line = s->namesLineHeightAtZoom();
  // Going up from the block come the comment lines and then the name line. Subtracting the comment
  // height and half a line lands in the middle of the name.
  const int32_t nameY = second.top - s->commentHeight(1) - line / 2;
  for (const int32_t x : {5, 300, 790}) {
    SCOPED_TRACE(x);
    const SpoolLabelHit hit = pane.hitLabel(x, nameY);
    EXPECT_EQ(hit.index, 1);
    EXPECT_EQ(hit.part, 1) << "beyond the label's text too";
  }
  // Two pixels above the block is still inside the comment, which is part 2, where the name is
  // part 1.
  EXPECT_EQ(pane.hitLabel(300, second.top - 2).part, 2) << "the comment line";
}

TEST_F(SpoolPane, TheExpandBoxClosesAndOpensAMember) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(2, 2);
  s->setOptions(s->options() | spooloption::kTitles);
  SpoolPaneModel pane(*s);
  pane.setClientSize(800, 600);
  pane.refresh();
  const int32_t line = s->namesLineHeightAtZoom();
  const int32_t side = SpoolPaneModel::expandBoxSide(line);
  // An even side makes half of it a whole number, so the centre worked out below is exact.
  EXPECT_EQ(side % 2, 0);
  // The box begins half a line from the left edge, and half its side more gives its centre. Across
  // the page, the name line starts below the upper half of the separator, and its middle is half a
  // line further down.
  const int32_t x = line / 2 + side / 2;
  const int32_t y = static_cast<int32_t>(s->entry(1)->y + s->separatorHalf(1, false)) + line / 2;
  ASSERT_EQ(pane.hitExpandBox(x, y), 1);
  EXPECT_EQ(pane.press(x, y).toggledIndex, 1);
  EXPECT_FALSE(s->entry(1)->shown);
  EXPECT_FALSE(pane.placements()[1].alive);
  // The same point must work again: closing the member hides its block but leaves its name line
  // and box where they were.
  EXPECT_EQ(pane.press(x, y).toggledIndex, 1);
  EXPECT_TRUE(s->entry(1)->shown);
  EXPECT_EQ(pane.hitExpandBox(line * 4, y), -1) << "beside the box";
}

// Under a width limit a drag waits while the member's view is still between
// the stored scale and the new one; elsewhere the view's zoom is no reason.
TEST_F(SpoolPane, AViewCatchingUpHoldsADragUnderAWidthLimit) {
  struct Case {
    const char* what;
    int32_t mode;
    // The value 0.5 puts the view halfway. With a stored scale of 1.0 and a new one of 0.7, the
    // view would be at 0.85.
    double viewAt;  // of the way from the stored scale to the new one; < 0: the stored scale itself
    bool changes;
  };
  const Case cases[] = {
      {"limit, view between", 1, 0.5, false},
      {"limit, view at the stored scale", 1, -1, true},
      {"own size, view between", 2, 0.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SpoolViewObject> s = spoolOfTexts(2, 4);
    s->setDisplayMode(6, c.mode);
    SpoolPaneModel pane(*s);
    pane.setClientSize(600, 400);
    pane.refresh();
    const SpoolMemberPlace first = pane.placements()[0];
    const double own = s->entry(0)->ownScale;
    const double native = s->naturalWidthOf(0);
    const int32_t targetW = first.width - 30;
    // The new scale is the wanted width over the natural width, so the test can place the view
    // between the two before the drag asks for it.
    const double wanted = targetW / native;
    const double seen = c.viewAt < 0 ? own : own + c.viewAt * (wanted - own);
    // The reported scale is fixed when the row is set up, so the view does not catch up during the
    // drag. The -1 gives no content height.
    pane.setMemberViewSource([seen](int32_t) { return SpoolMemberView{seen, seen, -1}; });
    const int32_t midY = first.top + first.height / 2;
    ASSERT_EQ(pane.press(first.left + first.width, midY).resizeMode, 1);
    EXPECT_EQ(pane.drag(first.left + targetW, midY), c.changes);
    // A held drag must leave the width alone as well as return false, and one that goes through
    // must really change it.
    EXPECT_EQ(s->memberWidth(0, -1) == first.width, !c.changes);
  }
}

// At the end of a drag a member takes the size its view really shows: a
// view that settled at another zoom gives the width at that zoom; a text
// takes its pane's content height, and the members below follow.
TEST_F(SpoolPane, TheReleaseTakesTheSizeTheViewShows) {
  std::unique_ptr<SpoolViewObject> s = spoolOfTexts(2, 4);
  SpoolPaneModel pane(*s);
  pane.setClientSize(600, 400);
  pane.refresh();
  const SpoolMemberPlace first = pane.placements()[0];
  const double native = s->naturalWidthOf(0);
  const int32_t midY = first.top + first.height / 2;
  ASSERT_EQ(pane.press(first.left + first.width, midY).resizeMode, 1);
  ASSERT_TRUE(pane.drag(first.left + first.width / 2, midY));
  const double asked = s->memberScale(0, 0);
  // Rounds down to a tenth: an asked scale of 0.48 would settle at 0.4. The check that follows
  // makes sure the two differ by at least a hundredth, or the release would have nothing to
  // correct.
  const double settled = std::floor(asked * 10) / 10;  // a coarser step than asked for
  ASSERT_NE(std::lround(settled * 100), std::lround(asked * 100));
  // Set after the drag, so that the drag runs without a view and the release is the first step to
  // see one. Member 0 alone reports a content height, 123.
  pane.setMemberViewSource([settled](int32_t i) {
    return SpoolMemberView{settled, settled, i == 0 ? 123 : -1};
  });
  // Both values are read before the release, which changes the first member's height and with it
  // the place of the second.
  const double secondTop = s->entry(1)->y;
  const int32_t heightBefore = s->memberHeight(0, -1);
  ASSERT_TRUE(pane.release());
  // The width follows the scale the view settled at, while the height is the reported 123 and is
  // not worked out from that scale.
  EXPECT_EQ(s->memberWidth(0, -1), std::lround(native * settled));
  EXPECT_EQ(s->memberHeight(0, -1), 123);
  EXPECT_NEAR(s->entry(1)->y - secondTop, 123 - heightBefore, 1) << "the next member follows the height";

  // Without a live view nothing is corrected.
  SpoolPaneModel bare(*s);
  bare.setClientSize(600, 400);
  bare.refresh();
  const SpoolMemberPlace again = bare.placements()[0];
  ASSERT_EQ(bare.press(again.left + again.width, again.top + again.height / 2).resizeMode, 1);
  ASSERT_TRUE(bare.drag(again.left + again.width - 20, again.top + again.height / 2));
  const int32_t dragged = s->memberWidth(0, -1);
  ASSERT_TRUE(bare.release());
  EXPECT_EQ(s->memberWidth(0, -1), dragged);
}

// The header is shortened by measured width, not by character count. Passing the measure in lets
// the test run without a font or a window.
TEST(SpoolEditHeader, ShortensFromTheFrontUntilItFits) {
  // A fake measure of 7 pixels a character.
  const auto measure = [](std::string_view text) { return static_cast<int32_t>(text.size()) * 7; };
  struct Case {
    const char* name;
    const char* display;
    // When set, a shortened text starts with the dots; otherwise its first letter is kept in front
    // of them.
    bool own;
    int32_t room;
    const char* shown;
  };
  // At 7 pixels a character, "Editing: TAB1" needs 91 pixels and fits in 200 but not in 84. With
  // the flag set, three dots and the last 9 characters make up the 12. An empty display name
  // leaves its part out. In very little room a fixed short text is used, and "Modify..." is
  // returned even though its 63 pixels exceed the 21 given.
  const Case cases[] = {
      {"TAB1", "", false, 200, "Editing: TAB1"},
      {"TAB1", "Sales", false, 1000, "Editing: TAB1     Display Name: Sales"},
      // 13 characters do not fit in 12: "E" + "..." + the last 8.
      {"TAB1", "", false, 12 * 7, "E...ng: TAB1"},
      {"TAB1", "", true, 12 * 7, "...ing: TAB1"},
      {"TAB1", "", false, 4 * 7, "..."},
      {"TAB1", "", true, 3 * 7, "Modify..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(editHeaderText(c.name, c.display, c.own, c.room, measure), c.shown);
  }
}

}  // namespace
}  // namespace tamrix
