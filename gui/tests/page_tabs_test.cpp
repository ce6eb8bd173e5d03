// The page tabs of a pane, driven by real mouse and drag events sent to the
// pane: a click selects a page, a click beyond the last tab changes nothing
// and one above the strip is the pane's; the right button activates a page
// before its menu; "New Page" opens the new-page menu; a press and a
// one-pixel move start nothing, two pixels start a page drag, and the page
// tab dropped on another moves that page there. A workfile of 70 pages shows
// 63 of them and "New Page".

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <optional>
#include <vector>

#include "app/startup/engine_services.h"
#include "gui/windows/drag_drop.h"
#include "gui/windows/sub_scroller.h"
#include "gui/windows/tab_control_bar.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/drag_items.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {
namespace {

// A workfile pane as far as the tabs need one: it scrolls (so it has a
// bottom strip), starts and takes page drags, and records the menus asked
// for instead of showing them.
class TabPane : public TSubWindow, public DragDropInterface {
 public:
  TabPane() : TSubWindow(nullptr, nullptr) {
    setScroller(std::make_unique<TSubScroller>(this, 1, 1, 100, 100, false));
    resize(600, 300);
    (void)registerDropTarget(this, dropflag::kStartPages | dropflag::kAcceptPages);
  }
  void showContextMenu(int32_t menuNumber, const Point*) override { menus.push_back(menuNumber); }
  DragDropInterface* dragInterface() override { return this; }
  int32_t startDrag(const ui::DragItem& item) override {
    started.push_back(item);
    return kDropNone;
  }
  int32_t dragOverPage(const void*, int32_t, int32_t, int32_t, bool) override { return kDropMove; }
  void dropPage(const void*, int32_t pageIndex, int32_t x, int32_t y, int32_t* effect, bool) override {
    auto* tabs = dynamic_cast<TWFTabControlBar*>(tabBar());
    *effect = tabs != nullptr && tabs->dropPageAt(pageIndex, {x, y}) ? kDropMove : kDropNone;
  }

  std::vector<int32_t> menus;
  std::vector<ui::DragItem> started;
};

class PageTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    book_ = page_.book();
    ASSERT_NE(book_, nullptr);
    ASSERT_EQ(book_->pageCount(), 1);
    ASSERT_TRUE(book_->renamePage(vstring(book_->pages().pageAt(0)->name()), vstring("P1")))
        << book_->pages().pageAt(0)->name() << " " << currentThreadErrorCode();
    ASSERT_EQ(testing::runCommandLine("PAGECREATE(PAGE=P2) U 3"), 0);
    ASSERT_EQ(testing::runCommandLine("PAGECREATE(PAGE=LONGERNAME3) U 3"), 0);
    ASSERT_EQ(book_->pageCount(), 3);
    tabs_ = new TWFTabControlBar(&pane_, book_);
    book_->switchToPage(book_->pages().pageAt(0));
  }

  std::vector<std::string> pageNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < book_->pageCount(); ++i) names.emplace_back(book_->pages().pageAt(i)->name());
    return names;
  }
  std::string activeName() const { return book_->currentPage()->name(); }
  int32_t stripY() const {
    Rect strip;
    pane_.bottomStripRect(strip);
    return strip.top() + strip.height / 2;
  }
  // The middle of the run of x the tab's hit test answers for.
  Point tabCentre(int32_t i) {
    tabs_->measureTabs();
    std::optional<int32_t> first;
    int32_t last = 0;
    for (int32_t x = 0; x < pane_.width(); ++x) {
      if (tabs_->hitTest({x, stripY()}) != i) continue;
      if (!first) first = x;
      last = x;
    }
    EXPECT_TRUE(first.has_value()) << "tab " << i << " is not on the strip";
    return {(first.value_or(0) + last) / 2, stripY()};
  }
  void mouse(QEvent::Type type, Qt::MouseButton button, Point at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at.x, at.y), pane_.mapToGlobal(QPointF(at.x, at.y)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&pane_, &e);
  }
  void click(Point at) {
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
  }
  void rightClick(Point at) {
    mouse(QEvent::MouseButtonPress, Qt::RightButton, at);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
  }

  testing::TestPage page_{"u 10"};
  workbook* book_ = nullptr;
  TabPane pane_;
  TWFTabControlBar* tabs_ = nullptr;
};

TEST_F(PageTabsTest, TheTabsAreThePagesAndNewPageAtLeastFiftyWide) {
  EXPECT_EQ(pane_.tabBar(), tabs_);
  ASSERT_EQ(tabs_->tabCount(), 4);
  const std::vector<std::string> labels{tabs_->tabLabel(0), tabs_->tabLabel(1), tabs_->tabLabel(2),
                                        tabs_->tabLabel(3)};
  EXPECT_EQ(labels, (std::vector<std::string>{"P1", "P2", "LONGERNAME3", "New Page"}));
  // "P2" is far narrower than 50 pixels less the margin: its tab is still
  // 50 wide, of which the hit test leaves out the ends.
  tabs_->measureTabs();
  int32_t hits = 0;
  for (int32_t x = 0; x < pane_.width(); ++x) hits += tabs_->hitTest({x, stripY()}) == 1 ? 1 : 0;
  const int32_t thumb = horizontalThumbHeight();
  EXPECT_EQ(hits, 50 - 2 * ((thumb / 3 + 1) / 2) - 1);
  // Painting the pane draws the row without trouble, the active tab last.
  const QImage shot = pane_.grab().toImage();
  EXPECT_FALSE(shot.isNull());
}

TEST_F(PageTabsTest, AClickSelectsAPageAndOneBeyondTheTabsChangesNothing) {
  click(tabCentre(2));
  EXPECT_EQ(activeName(), "LONGERNAME3");
  EXPECT_EQ(tabs_->selectedTab(), 2);

  // Beyond the last tab, still on the strip: taken by the row, nothing
  // changes.
  EXPECT_EQ(tabs_->onLButtonDown({pane_.width() - 120, stripY()}, 1), 1);
  EXPECT_EQ(activeName(), "LONGERNAME3");
  // Above the strip the pane handles the click.
  EXPECT_EQ(tabs_->onLButtonDown({tabCentre(0).x, 10}, 1), 0);
  EXPECT_EQ(activeName(), "LONGERNAME3");
  EXPECT_TRUE(pane_.menus.empty());

  click(tabCentre(3));
  EXPECT_EQ(pane_.menus, (std::vector<int32_t>{kNewPageMenuNumber}));
  EXPECT_EQ(activeName(), "LONGERNAME3");
}

TEST_F(PageTabsTest, TheRightButtonActivatesAnInactivePageBeforeItsMenu) {
  struct Case {
    int32_t tab;
    const char* activeAfter;
    int32_t menu;
  };
  const Case cases[] = {
      {1, "P2", kPageTabMenuNumber},
      {1, "P2", kPageTabMenuNumber},
      {0, "P1", kPageTabMenuNumber},
      {3, "P1", kNewPageMenuNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    pane_.menus.clear();
    rightClick(tabCentre(c.tab));
    EXPECT_EQ(activeName(), c.activeAfter);
    EXPECT_EQ(pane_.menus, (std::vector<int32_t>{c.menu}));
  }
  pane_.menus.clear();
  EXPECT_EQ(tabs_->onRightButtonUp({tabCentre(0).x, 10}), 0);
  EXPECT_TRUE(pane_.menus.empty());
}

TEST_F(PageTabsTest, APressAndAOnePixelMoveStartNothingTwoPixelsStartAPageDrag) {
  const Point at = tabCentre(1);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
  mouse(QEvent::MouseMove, Qt::LeftButton, {at.x + 1, at.y});
  mouse(QEvent::MouseMove, Qt::LeftButton, {at.x, at.y - 1});
  EXPECT_TRUE(pane_.started.empty());
  mouse(QEvent::MouseMove, Qt::LeftButton, {at.x + 2, at.y});
  ASSERT_EQ(pane_.started.size(), 1u);
  EXPECT_EQ(pane_.started[0].kind, ui::dragkind::kPageTab);
  EXPECT_EQ(pane_.started[0].pageIndex, 1);
  EXPECT_EQ(pane_.started[0].source, static_cast<const void*>(static_cast<TSubWindow*>(&pane_)));
  EXPECT_FALSE(pane_.started[0].rightButton);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {at.x + 2, at.y});
  EXPECT_FALSE(pane_.dragPending());
}

TEST_F(PageTabsTest, ATabDroppedOnAnotherMovesItsPageThereAndMakesItActive) {
  // The drag record of a press on "P1" moved onto "LONGERNAME3".
  const Point from = tabCentre(0);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
  mouse(QEvent::MouseMove, Qt::LeftButton, {from.x + 5, from.y});
  ASSERT_EQ(pane_.started.size(), 1u);
  const ui::DragRecord record = ui::dragItems().add(pane_.started[0]);
  const std::string bytes = ui::encodeDragRecord(record);
  QMimeData data;
  data.setData(kDragRecordFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));

  const Point onto = tabCentre(2);
  QDragEnterEvent enter(QPoint(onto.x, onto.y), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&pane_, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(onto.x, onto.y), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&pane_, &drop);
  ui::dragItems().remove(record);

  EXPECT_EQ(pageNames(), (std::vector<std::string>{"P2", "LONGERNAME3", "P1"}));
  EXPECT_EQ(activeName(), "P1");
  EXPECT_TRUE(tabs_->isActiveTab(2));

  // Onto itself, onto "New Page" or off the tabs nothing moves.
  EXPECT_FALSE(tabs_->dropPageAt(2, tabCentre(2)));
  EXPECT_FALSE(tabs_->dropPageAt(0, tabCentre(3)));
  EXPECT_FALSE(tabs_->dropPageAt(0, {tabCentre(1).x, 10}));
  EXPECT_EQ(pageNames(), (std::vector<std::string>{"P2", "LONGERNAME3", "P1"}));
}

TEST_F(PageTabsTest, SeventyPagesShowSixtyThreeAndNewPage) {
  for (int32_t i = 4; i <= 70; ++i)
    ASSERT_EQ(testing::runCommandLine("PAGECREATE(PAGE=Q" + std::to_string(i) + ") U 2"), 0) << i;
  ASSERT_EQ(book_->pageCount(), 70);
  EXPECT_EQ(tabs_->tabCount(), kMaxTabs);
  EXPECT_EQ(tabs_->tabLabel(62), std::string(book_->pages().pageAt(62)->name()));
  EXPECT_EQ(tabs_->tabLabel(63), "New Page");
  // Scrolled to the end, the last tab still opens the new-page menu.
  tabs_->setFirstShownTab(60);
  click(tabCentre(63));
  EXPECT_EQ(pane_.menus, (std::vector<int32_t>{kNewPageMenuNumber}));
  // A tab scrolled out of sight is not hit.
  tabs_->measureTabs();
  for (int32_t x = 0; x < pane_.width(); ++x) {
    const int32_t hit = tabs_->hitTest({x, stripY()});
    EXPECT_TRUE(hit < 0 || hit >= 60) << x << " hits " << hit;
  }
}

}  // namespace
}  // namespace tamrix::gui
