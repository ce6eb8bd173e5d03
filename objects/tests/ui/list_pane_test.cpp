// The object list pane offscreen, on a page of a few series: selection by
// mouse with Ctrl and Shift, Shift+End after a click, type-ahead by first
// letter with a beep when no name fits, dragging the selection out only
// after more than 8 pixels (or, without dragging out, selecting the range
// the mouse passes), and the hover description after its pause.

#include "objects/ui/list_sub_window.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/look/shared_resources.h"
#include "output/table/dense_sheet.h"
#include "runtime/text/vstring.h"
#include "gui/tests/offscreen_application.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/object.h"
#include "workfile/active_page.h"

namespace tamrix::testing {

// The list paints the program's type pictures.
void afterOffscreenApplicationStarts() {
  static gui::SharedResources resources;
  (void)resources.build();
}

}  // namespace tamrix::testing

namespace tamrix {
namespace {

using gui::TListSubWindow;

// A pane whose drags are counted instead of run.
class CountingPane final : public TListSubWindow {
 public:
  using TListSubWindow::TListSubWindow;
  int32_t startDrag(const ui::DragItem& item) override {
    drags.push_back(item);
    return gui::kDropNone;
  }
  std::vector<ui::DragItem> drags;
};

class ListPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* line : {"series a", "series b", "series gdp", "series growth", "series x"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    pane_ = std::make_unique<CountingPane>(nullptr, &wf_->objects());
    pane_->resize(400, pane_->metrics().topMargin + 12 * pane_->metrics().rowHeight);
    pane_->show();
    pane_->relayout();
    for (object* o : pane_->listed()) order_.emplace_back(o->name());
  }

  int32_t indexOf(const char* name) const {
    for (size_t i = 0; i < order_.size(); ++i)
      if (order_[i] == name) return static_cast<int32_t>(i);
    return -1;
  }
  QPoint centreOf(const char* name) const {
    const listpane::Metrics& m = pane_->metrics();
    return {60, m.topMargin + indexOf(name) * m.rowHeight + m.rowHeight / 2};
  }
  std::vector<std::string> selected() const {
    std::vector<std::string> names;
    objectList& s = pane_->selection();
    for (int32_t i = 0; i < s.count(); ++i) names.emplace_back(s.at(i)->name());
    return names;
  }
  void click(const char* name, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(pane_.get(), Qt::LeftButton, keys, centreOf(name));
  }

  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile wf_{"u 5"};
  std::unique_ptr<CountingPane> pane_;
  std::vector<std::string> order_;
};

TEST_F(ListPaneTest, ClicksSelectWithCtrlAndShift) {
  ASSERT_EQ(order_, (std::vector<std::string>{"A", "B", "C", "GDP", "GROWTH", "RESID", "X"}));
  click("B");
  EXPECT_EQ(selected(), (std::vector<std::string>{"B"}));
  click("GDP", Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<std::string>{"B", "GDP"}));
  click("B", Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<std::string>{"GDP"}));
  click("A", Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<std::string>{"A", "B"})) << "from the anchor of the last plain click";

  click("C");
  QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<std::string>{"C", "GDP", "GROWTH", "RESID", "X"}));

  QTest::mouseClick(pane_.get(), Qt::LeftButton, {}, QPoint(60, 3));
  EXPECT_TRUE(selected().empty()) << "a click in the header clears the selection";
  EXPECT_LT(pane_->hitTest(60, 3), 0);
}

TEST_F(ListPaneTest, TypeAheadByFirstLetter) {
  QTest::keyClick(pane_.get(), Qt::Key_G);
  EXPECT_EQ(selected(), (std::vector<std::string>{"GDP"}));
  QTest::keyClick(pane_.get(), Qt::Key_G);
  EXPECT_EQ(selected(), (std::vector<std::string>{"GROWTH"}));
  const int32_t beeps = ui_->beepCount();
  QTest::keyClick(pane_.get(), Qt::Key_Q);
  EXPECT_EQ(ui_->beepCount(), beeps + 1);
  EXPECT_EQ(selected(), (std::vector<std::string>{"GROWTH"})) << "no name begins with Q";
  // Ctrl moves only the focus.
  QTest::keyClick(pane_.get(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<std::string>{"GROWTH"}));
  ASSERT_NE(pane_->focusObject(), nullptr);
  EXPECT_STREQ(pane_->focusObject()->name(), "A");
  QTest::keyClick(pane_.get(), Qt::Key_Escape);
  EXPECT_TRUE(selected().empty());
  pane_->selectAll();
  EXPECT_EQ(selected().size(), order_.size());
}

TEST_F(ListPaneTest, SelectedObjectsDragOutAfterMoreThanEightPixels) {
  pane_->setOptions(listpane::kDragOutOption);
  click("GDP");
  const QPoint from = centreOf("GDP");
  QTest::mousePress(pane_.get(), Qt::LeftButton, {}, from);
  QTest::mouseMove(pane_.get(), from + QPoint(8, 0));
  EXPECT_TRUE(pane_->drags.empty()) << "8 pixels start nothing";
  QTest::mouseMove(pane_.get(), from + QPoint(9, 0));
  ASSERT_EQ(pane_->drags.size(), 1u);
  EXPECT_EQ(pane_->drags[0].kind, ui::dragkind::kObjects);
  EXPECT_EQ(pane_->drags[0].source, pane_.get());
  ASSERT_NE(pane_->drags[0].objects, nullptr);
  EXPECT_EQ(pane_->drags[0].objects->count(), 1);
  QTest::mouseRelease(pane_.get(), Qt::LeftButton, {}, from + QPoint(9, 0));

  // Without the option a press selects by dragging instead.
  pane_->setOptions(0);
  QTest::mousePress(pane_.get(), Qt::LeftButton, {}, centreOf("B"));
  QTest::mouseMove(pane_.get(), centreOf("GDP"));
  EXPECT_EQ(pane_->drags.size(), 1u);
  EXPECT_EQ(selected(), (std::vector<std::string>{"B", "C", "GDP"}));
  QTest::mouseRelease(pane_.get(), Qt::LeftButton, {}, centreOf("GDP"));
  EXPECT_EQ(selected(), (std::vector<std::string>{"B", "C", "GDP"}));
  // A drag that starts on an object of a larger selection keeps the range
  // it selects; released without a move, the click leaves that object alone.
  QTest::mousePress(pane_.get(), Qt::LeftButton, {}, centreOf("C"));
  QTest::mouseMove(pane_.get(), centreOf("GROWTH"));
  QTest::mouseRelease(pane_.get(), Qt::LeftButton, {}, centreOf("GROWTH"));
  EXPECT_EQ(selected(), (std::vector<std::string>{"C", "GDP", "GROWTH"}));
  click("GDP");
  EXPECT_EQ(selected(), (std::vector<std::string>{"GDP"}));
}

TEST_F(ListPaneTest, HoverShowsTheObjectAfterAPause) {
  // From another row first: a move to where the cursor already is (as an
  // earlier round left it) delivers no event.
  QTest::mouseMove(pane_.get(), centreOf("A"));
  QTest::mouseMove(pane_.get(), centreOf("GDP"));
  QTest::qWait(300);
  EXPECT_TRUE(ui_->statusTexts().empty() || ui_->statusTexts().back() != "Series: GDP");
  QTest::qWait(600);
  ASSERT_FALSE(ui_->statusTexts().empty());
  EXPECT_EQ(ui_->statusTexts().back(), "Series: GDP");
}

TEST_F(ListPaneTest, PrintsAsASheetOfNameTypeAndDescription) {
  std::unique_ptr<DenseSheet> sheet(DenseSheet::constructForObjectList(pane_->listed(), true));
  ASSERT_NE(sheet, nullptr);
  const auto text = [&](int32_t c, int32_t r) {
    const vstring* t = sheet->textCellText(c, r, false);
    return t == nullptr ? std::string() : std::string(t->view());
  };
  for (size_t i = 0; i < order_.size(); ++i) {
    SCOPED_TRACE(order_[i]);
    std::string lower = order_[i];
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text(0, static_cast<int32_t>(i)), lower);
  }
  EXPECT_EQ(text(1, 3), "SERIES") << "GDP";
  EXPECT_EQ(text(1, 2), "COEF") << "C";
}

TEST_F(ListPaneTest, PaintsPicturesAndNames) {
  pane_->selectAll();
  const QImage shot = pane_->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // Something other than the background is drawn in each object row.
  const listpane::Metrics& m = pane_->metrics();
  for (size_t i = 0; i < order_.size(); ++i) {
    const int y = m.topMargin + static_cast<int>(i) * m.rowHeight + m.rowHeight / 2;
    bool inked = false;
    for (int x = 2; x < 60 && !inked; ++x) inked = shot.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked) << order_[i];
  }
}

}  // namespace
}  // namespace tamrix
