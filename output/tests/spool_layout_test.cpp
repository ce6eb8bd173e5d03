// Spool layout on a fake screen of 10 pixels per tenth of an inch, with
// members whose sizes the test gives: positions, heights, the width
// setters and their refusals, and edit mode through a child spool.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "output/spool/spool_object.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Members sized by name, in pixels at scale 1; a scale multiplies both.
class FakeMeasure final : public SpoolMemberMeasure {
 public:
  std::map<std::string, std::pair<double, double>> sizes;
  // Stands in for real rendering. A name without an entry returns false and leaves width and
  // height as they were.
  bool measure(nobject& member, double scale, int32_t /*options*/, double& width, double& height) override {
    // A child spool has no fixed size here. Its own width and height computations answer for it,
    // so nested layouts are tested with the same code as the root's.
    if (auto* spool = dynamic_cast<SpoolViewObject*>(&member)) {
      width = spool->widthAt(scale);
      height = spool->heightAt(scale);
      return true;
    }
    const auto it = sizes.find(member.name());
    if (it == sizes.end()) return false;
    width = it->second.first * scale;
    height = it->second.second * scale;
    return true;
  }
};

// An output object of the graph type: layout reads only its type.
class GraphLike final : public TextObject {
 public:
  int32_t typeCode() const override { return 4; }
};

template <typename T = TextObject>
T* named(const char* name) {
  auto* t = new T();
  t->copyNameIntoHeader(name);
  t->appendLine(vstring("x"), true, false);
  return t;
}

class SpoolLayout : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // 10 pixels per tenth is 100 per inch, which keeps the expected positions whole numbers: a
    // margin of 2 tenths is 20 pixels.
    setSpoolPixelFactors(10, 10);
    measure_.sizes = {{"A", {300, 100}}, {"B", {200, 50}}, {"G", {400, 300}}};
    // The installed pointer refers to a member of this fixture, so TearDown has to put the
    // previous one back before the fixture is destroyed.
    previous_ = installSpoolMemberMeasureForTest(&measure_);
  }
  void TearDown() override {
    (void)installSpoolMemberMeasureForTest(previous_);
    // The factors are shared by all spools, so they return to 9.6 per tenth, or 96 pixels per
    // inch, for the tests that follow.
    setSpoolPixelFactors(9.6, 9.6);
    testing::ThreadErrorFixture::TearDown();
  }
  // A is 300 x 100 pixels and B 200 x 50; the expected numbers in the tests below are built from
  // these sizes.
  std::unique_ptr<SpoolViewObject> twoTables() {
    std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
    EXPECT_TRUE(s->appendObject(named("A"), -1, -1, false, true, nullptr));
    EXPECT_TRUE(s->appendObject(named("B"), -1, -1, false, true, nullptr));
    return s;
  }
  FakeMeasure measure_;
  SpoolMemberMeasure* previous_ = nullptr;
};

// With margins and spacing of 2 tenths, A starts at 20. B's entry is at 20 + 100 + 10 = 130, the
// 10 being half the spacing, and its top at 130 + 10 + 1 = 141. The height is then 141 + 50 + 20 =
// 211, and the query adds 2 x 4 to give 219. The width is 20 + 300 + 20 = 340.
TEST_F(SpoolLayout, DefaultRootSpoolPlacesTwoTablesAndAgreesWithItsHeightQuery) {
  std::unique_ptr<SpoolViewObject> s = twoTables();
  int32_t height = 0;
  int32_t x = 0;
  s->contentExtent(height, x);
  EXPECT_EQ(s->entry(0)->y, 20);
  EXPECT_EQ(s->entry(1)->y, 130);
  EXPECT_EQ(s->memberTop(s->entry(1), 1, false), 141) << "half the spacing and the bordered root's pixel";
  EXPECT_EQ(height, 211) << "the bottom margin is added";
  EXPECT_EQ(x, 20) << "left margin of 2 tenths";
  EXPECT_EQ(s->heightAt(1.0), 219) << "both margins and twice the frame inset of 4";
  EXPECT_EQ(s->widthAt(1.0), 340) << "widest member + its left offset + the left margin";
}

// The layout pass and the height query compute the same page two ways; on
// the root the query adds the bottom margin and the two frame insets.
TEST_F(SpoolLayout, HiddenMembersTitlesAndCommentsKeepBothComputationsInStep) {
  struct Case {
    const char* what;
    int32_t options;
    bool hideFirst;
    int32_t expectedWithoutLines;  // the height less the name and comment lines
    int32_t lines;                 // how many name-line heights are added
    int32_t extra;                 // comment borders (zoom x 2 per comment block)
  };
  // With A hidden, neither its height nor any spacing remains: 20 + 1 + 50 + 20 = 91. In the
  // comments row the extra 4 is 2 pixels for each of two comment blocks at zoom 1.
  const Case cases[] = {
      {"hidden first member", spooloption::kDefault, true, 91, 0, 0},
      {"titles", spooloption::kDefault | spooloption::kTitles, false, 225, 2, 0},
      {"comments, two lines on the second", spooloption::kDefault | spooloption::kComments, false, 225, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SpoolViewObject> s = twoTables();
    s->setOptions(c.options);
    // The text holds a backslash and an n, not a line feed, and counts as two lines. It is set in
    // all the cases but takes up room only in the one that shows comments.
    s->setMemberComment(1, "one\\ntwo");
    if (c.hideFirst) s->setMemberShown(0, false);
    // The line height depends on the font, so it is asked for and multiplied in, not written into
    // the table.
    const int32_t line = s->namesLineHeightAtZoom();
    ASSERT_GT(line, 0);
    int32_t height = 0;
    int32_t x = 0;
    s->contentExtent(height, x);
    EXPECT_EQ(height, c.expectedWithoutLines + c.lines * line + c.extra);
    EXPECT_EQ(s->heightAt(1.0), height + 2 * s->frameInset());
  }
}

TEST_F(SpoolLayout, WidthsFollowTheDisplayModeAndRefuseFixedModeAndTheLimit) {
  std::unique_ptr<SpoolViewObject> s = twoTables();
  ASSERT_TRUE(s->appendObject(named<GraphLike>("G"), -1, -1, false, true, nullptr));
  // Graphs are fixed by default: as wide as the fixed width, 400 pixels
  // natural on a screen of 100 pixels per inch.
  EXPECT_DOUBLE_EQ(s->entry(2)->fixedScale, s->graphFixedWidth() * 10 / 400);
  s->setTypeWidth(0, 4, true);
  EXPECT_EQ(threadErrorRecord().code, spoolerror::kWidthInFixedMode);
  EXPECT_DOUBLE_EQ(s->entry(0)->ownScale, 1.0) << "a refused width changes nothing";
  threadErrorClear();

  // The width is given in inches, and the own scale is the factor that brings the member's natural
  // width to it.
  s->setMemberWidth(0, 0, 4, true);  // 3 inches natural: (4 + 0.01) / 3
  ASSERT_FALSE(threadErrorPending());
  EXPECT_DOUBLE_EQ(s->entry(0)->ownScale, 4.01 / 3);
  // The expected value repeats the same floating-point expression, so that both sides are cut to
  // the same whole pixel.
  EXPECT_EQ(s->memberWidth(0, -1), static_cast<int32_t>(300 * (4.01 / 3)));

  // For tables (type 5) the limit is 50 tenths, or 500 pixels. That scales A by up to 500 / 300,
  // while B could grow by 500 / 200 = 2.5 and so keeps its own scale of 1.
  s->setWidthLimit(5, 50, true);
  s->setDisplayMode(5, 1);
  EXPECT_DOUBLE_EQ(s->entry(0)->limitScale, 500.0 / 300);
  EXPECT_DOUBLE_EQ(s->entry(1)->scale(1), 1.0) << "own size below the limit";
  // 6 inches is a valid width but exceeds the limit of 5, so it gets a different code from the 31
  // below, which is outside the range for any member.
  s->setMemberWidth(1, 0, 6, true);
  EXPECT_EQ(threadErrorRecord().code, spoolerror::kWidthOverLimit);
  EXPECT_DOUBLE_EQ(s->entry(1)->ownScale, 1.0);
  threadErrorClear();
  s->setMemberWidth(1, 0, 31, true);
  EXPECT_EQ(threadErrorRecord().code, spoolerror::kBadWidth);
  threadErrorClear();
  s->setWidthLimit(5, 250, true);
  EXPECT_EQ(s->tableWidthLimit(), 50) << "limits outside [5, 200] tenths are ignored";
}

// Spacing, margins and indents share the range 0 to 50 tenths. The one exception is -99 as a
// margin, which means leave this one as it is; -2 is refused like any other negative number.
TEST_F(SpoolLayout, SettersOutsideTheirRangesFailAndChangeNothing) {
  std::unique_ptr<SpoolViewObject> s = twoTables();
  struct Case {
    const char* what;
    void (*set)(SpoolViewObject&);
    int32_t code;
  };
  const Case cases[] = {
      {"spacing", [](SpoolViewObject& t) { t.setVerticalSpacing(51); }, spoolerror::kBadSpacing},
      {"negative spacing", [](SpoolViewObject& t) { t.setVerticalSpacing(-1); }, spoolerror::kBadSpacing},
      {"left margin", [](SpoolViewObject& t) { t.setMargins(51, -99); }, spoolerror::kBadMargin},
      {"top margin", [](SpoolViewObject& t) { t.setMargins(-99, -2); }, spoolerror::kBadMargin},
      {"horizontal indent", [](SpoolViewObject& t) { t.setMemberHorizontalIndent(0, 51); }, spoolerror::kBadIndent},
      {"vertical indent", [](SpoolViewObject& t) { t.setMemberVerticalIndent(1, -1); }, spoolerror::kBadIndent},
  };
  // The same spool serves all the cases, and all the values are checked after each, so a setter
  // that changed another field would be caught as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(*s);
    EXPECT_EQ(threadErrorRecord().code, c.code);
    threadErrorClear();
    EXPECT_EQ(s->verticalSpacing(), 2);
    EXPECT_EQ(s->leftMargin(), 2);
    EXPECT_EQ(s->topMargin(), 2);
    EXPECT_EQ(s->entry(0)->horizontalIndent, 0);
    EXPECT_EQ(s->entry(1)->verticalIndent, 0);
  }
  s->setMargins(5, -99);
  EXPECT_EQ(s->leftMargin(), 5);
  EXPECT_EQ(s->topMargin(), 2) << "-99 keeps the margin";
}

TEST_F(SpoolLayout, EditModeRunsThroughChildSpoolsAndRefusesHiddenMembers) {
  std::unique_ptr<SpoolViewObject> root = twoTables();
  SpoolViewObject* sub = SpoolViewObject::constructNamed(vstring("SUB"), false);
  ASSERT_TRUE(sub->appendObject(named("A"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(sub->appendObject(named("B"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(root->appendObject(sub, -1, -1, false, true, nullptr));
  // A hidden member can't be edited. The attempt must fail before the parent is touched, which is
  // why the root's mode is checked too.
  sub->setMemberShown(0, false);
  sub->editMember(0);
  EXPECT_EQ(threadErrorRecord().code, spoolerror::kEditClosed);
  EXPECT_FALSE(root->inEditMode());
  threadErrorClear();

  // Editing inside the child puts the whole chain up to the root into edit mode. The root selects
  // index 2 because the child was appended after A and B.
  sub->editMember(1);
  EXPECT_TRUE(root->inEditMode());
  EXPECT_TRUE(sub->inEditMode());
  EXPECT_EQ(root->selectedIndex(), 2) << "the root selects the child spool";
  EXPECT_EQ(root->innermostEditSpool(), sub);
  EXPECT_EQ(root->displayedSpool(), sub);
  // Starting from -1 shows that the call does write a height of 0 and doesn't just leave the
  // variable alone.
  int32_t height = -1;
  int32_t x = -1;
  root->contentExtent(height, x);
  EXPECT_EQ(height, 0) << "no layout in edit mode";

  sub->setEditMode(false);
  EXPECT_FALSE(sub->inEditMode());
  EXPECT_FALSE(root->inEditMode()) << "the chain leaves edit mode with it";
  EXPECT_EQ(root->displayedSpool(), root.get());

  // Removing what is edited, or the spool it is edited in, ends the edit first.
  sub->editMember(1);
  (void)sub->removeMember(1, true);
  EXPECT_FALSE(root->inEditMode());
  // With B removed, the child's only member is A, hidden since the start of the test. It has to be
  // shown again before it can be edited.
  sub->setMemberShown(0, true);
  sub->editMember(0);
  ASSERT_TRUE(root->inEditMode());
  (void)root->removeMember(0, true);
  EXPECT_FALSE(root->inEditMode()) << "the edited child spool lies inside";
}

// The limit is set on the root before the child is appended, so the child can only have got its 40
// from the parent. For the A inside it that makes 400 / 300.
TEST_F(SpoolLayout, AppendedChildSpoolTakesTheParentsLimitsAndZoomMultipliesDown) {
  std::unique_ptr<SpoolViewObject> root = twoTables();
  root->setWidthLimit(5, 40, true);
  SpoolViewObject* sub = SpoolViewObject::constructNamed(vstring("SUB"), false);
  ASSERT_TRUE(sub->appendObject(named("A"), -1, -1, false, true, nullptr));
  ASSERT_TRUE(root->appendObject(sub, -1, -1, false, true, nullptr));
  EXPECT_EQ(sub->tableWidthLimit(), 40);
  EXPECT_DOUBLE_EQ(sub->entry(0)->limitScale, 400.0 / 300);
  root->setZoom(2);
  EXPECT_DOUBLE_EQ(root->effectiveZoom(), 2);
  EXPECT_DOUBLE_EQ(sub->effectiveZoom(), 2) << "the child's own scale 1 times the root's zoom";
  EXPECT_DOUBLE_EQ(sub->memberScale(0, 2), 2);
  // The spacing grows with the zoom: 2 tenths x 10 pixels x 2 = 40.
  EXPECT_EQ(root->spacingPixels(), 40);
}

}  // namespace
}  // namespace tamrix
