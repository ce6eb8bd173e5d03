// Trees driven by mouse events: items moved with their subtrees, drops the
// control refuses, right clicks, drags that end without a release; panes
// whose presses always end in a release; and tree sheets switching pages
// through clicks, with pages that refuse to save or commit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "gui/controls/tree_control.h"
#include "gui/controls/tree_sheet.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/windows/pane_widget.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"

namespace tamrix::gui {
namespace {

// Drives the controls with synthetic mouse, key and focus events delivered straight to the widget,
// so no real pointer or window focus is needed. For trees the mouse events go to the viewport,
// where Qt delivers them, and the keys to the tree itself; the results are read from the item
// structure, the drag state and the beeps counted by the scripted UI. The sheet tests queue a
// script first and then run the sheet modally, so their checks run inside the callback while the
// sheet is open. As in Qt, a move names no button of its own and a release no longer counts its
// button as held.
void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Presses on one item's label, drags and releases over another.
void dragItem(TreeControl& tree, QTreeWidgetItem* from, QPoint to) {
  QWidget* v = tree.viewport();
  // The offset of 6 and 4 pixels moves the point from the rectangle's corner onto the label.
  const QPoint start = tree.visualItemRect(from).topLeft() + QPoint(6, 4);
  send(v, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // A first step of 12 pixels exceeds Qt's default drag distance of 10, so the gesture can count
  // as a drag before it reaches its target.
  send(v, QEvent::MouseMove, start + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
  send(v, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(v, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The item must be in an open branch: for a child of a closed one visualItemRect() is empty, and
// the point would become (6, 4), near the top of the viewport.
QPoint onItem(TreeControl& tree, QTreeWidgetItem* item) { return tree.visualItemRect(item).topLeft() + QPoint(6, 4); }

QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, int32_t data) {
  // Constructing the item with a parent appends it as the last child and hands it over, so the
  // returned pointer is for looking, not for deleting.
  auto* item = new QTreeWidgetItem(parent, QStringList(text));
  TreeControl::setItemData(item, data);
  return item;
}

QStringList texts(QTreeWidgetItem* parent) {
  // Direct children in their order, without grandchildren; enough to see both a move and a changed
  // order.
  QStringList out;
  for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
  return out;
}

// Two top items: Alpha holds Beta (with Beta one and Beta two) and Gamma, and Delta holds one
// child. The tests that move an item look it up again through its parent afterwards instead of
// trusting the pointer saved here.
class TreeControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.resize(300, 400);
    QTreeWidgetItem* root = tree_.invisibleRootItem();
    a_ = addItem(root, "Alpha", 1);
    b_ = addItem(a_, "Beta", 2);
    b1_ = addItem(b_, "Beta one", 21);
    addItem(b_, "Beta two", 22);
    addItem(a_, "Gamma", 3);
    // 6 + 60 = 66 characters, long enough to show that a moved item's text is cut at 48.
    d_ = addItem(root, "Delta " + QString(60, 'x'), 4);
    addItem(d_, "Delta child " + QString(60, 'y'), 41);
    // Without this the children would have no rectangle on screen, and onItem() could not aim at
    // them.
    tree_.expandAll();
    tree_.show();
  }

  // Declared before the tree, so the scripted UI is in place when the tree is built and is still
  // there while the tree is destroyed.
  testing::ScopedScriptedUi ui_;
  TreeControl tree_{-1};
  QTreeWidgetItem* a_ = nullptr;
  QTreeWidgetItem* b_ = nullptr;
  QTreeWidgetItem* b1_ = nullptr;
  QTreeWidgetItem* d_ = nullptr;
};

TEST_F(TreeControlTest, DroppingIntoTheDraggedSubtreeChangesNothing) {
  dragItem(tree_, b_, onItem(tree_, b1_));
  EXPECT_EQ(ui_->beepCount(), 1);
  EXPECT_EQ(texts(a_), (QStringList{"Beta", "Gamma"}));
  EXPECT_EQ(texts(b_), (QStringList{"Beta one", "Beta two"}));
  EXPECT_FALSE(tree_.isDragging());
  EXPECT_EQ(tree_.dragSource(), nullptr);

  // Onto itself, and a release that never passed over an item.
  dragItem(tree_, b_, onItem(tree_, b_));
  dragItem(tree_, b_, QPoint(250, 390));
  // The count runs on from the first drop: three refused drops, one beep for each.
  EXPECT_EQ(ui_->beepCount(), 3);
  EXPECT_EQ(texts(a_), (QStringList{"Beta", "Gamma"}));
}

TEST_F(TreeControlTest, AMovedItemLandsBeforeTheTargetWithItsSubtree) {
  // Closed before any move, so that the second drag can show that a closed branch stays closed.
  b_->setExpanded(false);
  // Fetched before the first drop, which puts Delta at index 0 and pushes Gamma from index 1 to 2.
  QTreeWidgetItem* gamma = a_->child(1);
  // Onto the first child of a parent: the parent's first child.
  dragItem(tree_, d_, onItem(tree_, b_));
  EXPECT_EQ(ui_->beepCount(), 0);
  // Delta was the second top item; a count of 1 shows that it was moved and not copied.
  EXPECT_EQ(tree_.topLevelItemCount(), 1);
  ASSERT_EQ(a_->childCount(), 3);
  QTreeWidgetItem* moved = a_->child(0);
  EXPECT_EQ(moved->text(0), "Delta " + QString(42, 'x'));  // 48 characters
  EXPECT_EQ(TreeControl::itemData(moved), 4);
  EXPECT_TRUE(moved->isExpanded());
  ASSERT_EQ(moved->childCount(), 1);
  // The child's 12 + 60 = 72 characters survive whole, so the cut to 48 applies to the dragged
  // item and not to its subtree.
  EXPECT_EQ(moved->child(0)->text(0), "Delta child " + QString(60, 'y'));
  EXPECT_EQ(TreeControl::itemData(moved->child(0)), 41);
  EXPECT_EQ(tree_.currentItem(), moved);

  // Onto another item: directly before it, the closed branch kept closed
  // with its children in order.
  dragItem(tree_, b_, onItem(tree_, gamma));
  // Beta already stood directly before Gamma, so the drop leaves the order as it was; what counts
  // is that nothing is lost or doubled.
  EXPECT_EQ(texts(a_), (QStringList{"Delta " + QString(42, 'x'), "Beta", "Gamma"}));
  QTreeWidgetItem* beta = a_->child(1);
  EXPECT_FALSE(beta->isExpanded());
  EXPECT_EQ(texts(beta), (QStringList{"Beta one", "Beta two"}));
  EXPECT_EQ(TreeControl::itemData(beta->child(1)), 22);
}

// A drag never holds the mouse for itself (a grab the release may never
// reach would leave every later click going nowhere), and it ends where it
// began on Escape, when the keyboard leaves, or at a press whose button's
// release went to another window.
TEST_F(TreeControlTest, ADragHoldsNoGrabAndEndsOnEscapeOrALostRelease) {
  QWidget* v = tree_.viewport();
  enum class End { Escape, PressAgain, FocusLeaves };
  for (const End end : {End::Escape, End::PressAgain, End::FocusLeaves}) {
    SCOPED_TRACE(static_cast<int>(end));
    const QPoint start = onItem(tree_, d_);
    send(v, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(v, QEvent::MouseMove, start + QPoint(0, -12), Qt::NoButton, Qt::LeftButton);
    send(v, QEvent::MouseMove, onItem(tree_, b_), Qt::NoButton, Qt::LeftButton);
    // Without a running drag the three endings below would prove nothing, so the test stops here
    // if none began.
    ASSERT_TRUE(tree_.isDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    switch (end) {
      case End::Escape: {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&tree_, &escape);
        break;
      }
      case End::PressAgain:
        // A second press with no release between the two stands for a release that another window
        // received.
        send(v, QEvent::MouseButtonPress, onItem(tree_, b_), Qt::LeftButton, Qt::LeftButton);
        break;
      case End::FocusLeaves: {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&tree_, &out);
        break;
      }
    }
    EXPECT_FALSE(tree_.isDragging());
    // (The new press may start a drag of its own.)
    if (end != End::PressAgain) {
      EXPECT_EQ(tree_.dragSource(), nullptr);
    }
    // The release that follows moves nothing.
    send(v, QEvent::MouseButtonRelease, onItem(tree_, b_), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(tree_.topLevelItemCount(), 2);
    EXPECT_EQ(texts(a_), (QStringList{"Beta", "Gamma"}));
    // An abandoned drag is no refused drop, so it makes no sound.
    EXPECT_EQ(ui_->beepCount(), 0);
  }
  // The next drag moves as ever.
  dragItem(tree_, d_, onItem(tree_, b_));
  // After three abandoned drags Delta is still the original item, and one ordinary drag moves it
  // as if they had never happened.
  EXPECT_EQ(texts(a_), (QStringList{"Delta " + QString(42, 'x'), "Beta", "Gamma"}));
}

// Items that go while a drag runs (a program fills the tree afresh) are
// never touched by its drop.
TEST_F(TreeControlTest, ADropAfterTheTreeWasFilledAfreshMovesNothing) {
  QWidget* v = tree_.viewport();
  const QPoint start = onItem(tree_, d_);
  send(v, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  send(v, QEvent::MouseMove, start + QPoint(0, -12), Qt::NoButton, Qt::LeftButton);
  send(v, QEvent::MouseMove, onItem(tree_, b_), Qt::NoButton, Qt::LeftButton);
  ASSERT_TRUE(tree_.isDragging());
  // This deletes the dragged item and the one under the pointer. The fixture's item pointers
  // dangle from here on, so the rest of the test uses the new item alone.
  tree_.clear();
  auto* fresh = addItem(tree_.invisibleRootItem(), "Fresh", 9);
  // Released over a live item, so the drop has a valid target and it is the vanished source that
  // must stop it.
  send(v, QEvent::MouseButtonRelease, onItem(tree_, fresh), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(tree_.isDragging());
  ASSERT_EQ(tree_.topLevelItemCount(), 1);
  EXPECT_EQ(tree_.topLevelItem(0)->text(0), "Fresh");
}

// Every press a pane sees ends in one release: a release that went to
// another window arrives at the first move without the button, and Escape
// ends the gesture at its press point, the real release then going nowhere.
TEST(PaneGestures, EveryPressEndsInOneRelease) {
  // Keeps what reaches onMouse() in order. The events all have y = 10 and differ in x, so x is
  // enough to tell which event an entry came from.
  class Recorder final : public PaneWidget {
   public:
    void onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers) override {
      seen.push_back({action, button, at.x});
    }
    struct Seen {
      MouseAction action;
      ui::MouseButton button;
      int32_t x;
      bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
  };
  using Seen = Recorder::Seen;
  Recorder pane;
  // Qt passes a move with no button held only to a widget that tracks the mouse, and such a move
  // is what reveals the lost release here.
  pane.setMouseTracking(true);
  pane.resize(200, 100);
  send(&pane, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
  send(&pane, QEvent::MouseMove, QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
  send(&pane, QEvent::MouseMove, QPoint(30, 10), Qt::NoButton, Qt::NoButton);
  send(&pane, QEvent::MouseMove, QPoint(40, 10), Qt::NoButton, Qt::NoButton);
  // Four events give five entries: the move at 30 arrives with no button held, so it yields the
  // missing release first and then itself as a plain move.
  const std::vector<Seen> lost = {{MouseAction::Press, ui::MouseButton::Left, 10},
                                  {MouseAction::Move, ui::MouseButton::Left, 20},
                                  {MouseAction::Release, ui::MouseButton::Left, 30},
                                  {MouseAction::Move, ui::MouseButton::None, 30},
                                  {MouseAction::Move, ui::MouseButton::None, 40}};
  EXPECT_EQ(pane.seen, lost);

  pane.seen.clear();
  send(&pane, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
  send(&pane, QEvent::MouseMove, QPoint(90, 10), Qt::NoButton, Qt::LeftButton);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&pane, &escape);
  send(&pane, QEvent::MouseMove, QPoint(95, 10), Qt::NoButton, Qt::LeftButton);
  send(&pane, QEvent::MouseButtonRelease, QPoint(99, 10), Qt::LeftButton, Qt::NoButton);
  // The release carries x = 50, where the press was, and not 90, where the pointer had got to. The
  // move at 95 still passes with the left button, while the real release at 99 is swallowed
  // because its press has already ended.
  const std::vector<Seen> escaped = {{MouseAction::Press, ui::MouseButton::Left, 50},
                                     {MouseAction::Move, ui::MouseButton::Left, 90},
                                     {MouseAction::Release, ui::MouseButton::Left, 50},
                                     {MouseAction::Move, ui::MouseButton::Left, 95}};
  EXPECT_EQ(pane.seen, escaped);

  // Escape without a press is the pane's own key.
  pane.seen.clear();
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&pane, &again);
  EXPECT_TRUE(pane.seen.empty());
  // An Escape with no press must not leave the pane waiting to swallow a release, so this ordinary
  // pair has to arrive complete.
  send(&pane, QEvent::MouseButtonPress, QPoint(5, 10), Qt::LeftButton, Qt::LeftButton);
  send(&pane, QEvent::MouseButtonRelease, QPoint(6, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(pane.seen.size(), 2u);

  // Without tracking the lost release comes before the next press.
  pane.setMouseTracking(false);
  pane.seen.clear();
  send(&pane, QEvent::MouseButtonPress, QPoint(7, 10), Qt::LeftButton, Qt::LeftButton);
  send(&pane, QEvent::MouseButtonPress, QPoint(8, 10), Qt::LeftButton, Qt::LeftButton);
  // Two presses give three entries: the release owed for the press at 7 is reported at 8, where
  // the next press lands, and comes before that press.
  const std::vector<Seen> pressedAgain = {{MouseAction::Press, ui::MouseButton::Left, 7},
                                          {MouseAction::Release, ui::MouseButton::Left, 8},
                                          {MouseAction::Press, ui::MouseButton::Left, 8}};
  EXPECT_EQ(pane.seen, pressedAgain);
}

TEST_F(TreeControlTest, RightClicksSelectOnlyOnAnItemsLabel) {
  QWidget* v = tree_.viewport();
  // A known starting selection, so that an unchanged current item can be told from one never set.
  tree_.setCurrentItem(a_);
  const QRect row = tree_.visualItemRect(b1_);
  // This point is in the row of Beta one but far to the right of its text. A right release is
  // enough for the selection; no press is sent in this test.
  send(v, QEvent::MouseButtonRelease, QPoint(row.right() - 2, row.center().y()), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(tree_.currentItem(), a_);
  send(v, QEvent::MouseButtonRelease, onItem(tree_, b1_), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(tree_.currentItem(), b1_);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a negative menu id shows no menu";
}

TEST_F(TreeControlTest, FindItemSearchesDepthFirst) {
  // findItem() walks the tree and leaves the comparison to itemMatches(). The key is untyped, so a
  // caller of this class must pass the address of an int32_t.
  class Finder final : public TreeControl {
   public:
    Finder() : TreeControl(-1) {}
    bool itemMatches(const void* key, QTreeWidgetItem* item) const override {
      return itemData(item) == *static_cast<const int32_t*>(key);
    }
  };
  Finder finder;
  QTreeWidgetItem* found = nullptr;
  const int32_t wanted = 22;
  EXPECT_FALSE(finder.findItem(&wanted, found));  // an empty tree
  auto* top = addItem(finder.invisibleRootItem(), "x", 1);
  addItem(addItem(top, "y", 2), "z", 22);
  // A second item with 22, one level higher than z. A search by levels would meet w first, while
  // depth first goes x, y, z and stops there.
  addItem(finder.invisibleRootItem(), "w", 22);
  ASSERT_TRUE(finder.findItem(&wanted, found));
  EXPECT_EQ(found->text(0), "z");
}

constexpr int32_t kPageEditId = 3001;

// Apply stands at 105, left of OK at 160 and Cancel at 215, so the order checked later can come
// only from the sheet moving its buttons.
constexpr ControlTemplate kSheetControls[] = {
    {kTreeAreaId, ControlKind::GroupBox, "", {7, 7, 90, 140}},
    {kTreeApplyId, ControlKind::Button, "&Apply", {105, 155, 50, 14}},
    {1, ControlKind::DefaultButton, "OK", {160, 155, 50, 14}},
    {2, ControlKind::Button, "Cancel", {215, 155, 50, 14}},
};
constexpr DialogTemplate kSheetTemplate{"TestTreeSheet", "Graph Options", {280, 176}, "MS Shell Dlg", 8,
                                        kSheetControls};
// A static object, so the template is registered under its name before a test creates a TestSheet,
// which asks for it by that name.
const DialogTemplateRegistration kSheetRegistered{kSheetTemplate};

constexpr ControlTemplate kPageControls[] = {
    {-1, ControlKind::Static, "Label:", {7, 9, 30, 8}},
    {kPageEditId, ControlKind::Edit, "", {40, 7, 120, 12}},
};
constexpr DialogTemplate kPageTemplate{"TestTreePage", "", {170, 140}, "MS Shell Dlg", 8, kPageControls};
const DialogTemplateRegistration kPageRegistered{kPageTemplate};

// A page whose answers the test decides. Each call is noted before the answer is given, so refused
// saves and commits are counted too.
class TestPage final : public TreePropertyPage {
 public:
  TestPage(TreePropertySheet& sheet, std::string name) : TreePropertyPage("TestTreePage", sheet), name(std::move(name)) {}
  bool savePage(SaveKind kind) override {
    saves.push_back(kind);
    return !refuseSave;
  }
  bool commitPage() override {
    ++commits;
    return !refuseCommit;
  }
  std::string name;
  bool refuseSave = false;
  bool refuseCommit = false;
  std::vector<SaveKind> saves;
  int32_t commits = 0;
};

// The page tree is General, then Axes with Left and Right below it. The pointers are borrowed: the
// sheet receives the pages through addPage(), and they are valid while the sheet lives.
class TestSheet final : public TreePropertySheet {
 public:
  TestSheet() : TreePropertySheet(nullptr, "TestTreeSheet", true, false) {}
  TestPage* general = nullptr;
  TestPage* left = nullptr;
  TestPage* right = nullptr;
  QTreeWidgetItem* axes = nullptr;

 protected:
  void addPages() override {
    general = addOwned("General", nullptr);
    // Axes is given no page, so selecting it has to lead to one of its children.
    axes = tree().insertPageItem("Axes", nullptr, nullptr);
    left = addOwned("Left", axes);
    right = addOwned("Right", axes);
  }

 private:
  TestPage* addOwned(const char* label, QTreeWidgetItem* parent) {
    auto page = std::make_unique<TestPage>(*this, label);
    // Taken before the move, since the unique_ptr is empty afterwards.
    TestPage* kept = page.get();
    (void)addPage(std::move(page), label, parent);
    return kept;
  }
};

// A click on an item's label, as the user makes it.
void clickItem(DlgTreeCtrl& tree, QTreeWidgetItem* item) {
  const QPoint at = tree.visualItemRect(item).topLeft() + QPoint(8, 4);
  send(tree.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  send(tree.viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

TEST(TreeSheet, BranchesShowTheirFirstChildThenTheLastVisitedAndARefusingPageKeepsTheSelection) {
  ScriptedDialogs script;
  // The callback checks the open sheet; after it returns, the script presses button 1, which ends
  // the run.
  script.expect(ScriptedDialog("TestTreeSheet", {}, 1, [](ModalWindow& window) {
    auto& sheet = static_cast<TestSheet&>(window);
    DlgTreeCtrl& tree = sheet.tree();
    // Gives the tree its size before the clicks, which are aimed by item rectangles.
    sheet.resize(560, 380);
    EXPECT_EQ(tree.currentPage(), sheet.general);
    EXPECT_TRUE(sheet.general->isVisibleTo(&sheet));

    clickItem(tree, sheet.axes);
    EXPECT_EQ(tree.currentPage(), sheet.left);
    EXPECT_TRUE(sheet.left->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.general->isVisibleTo(&sheet));
    // Checked now, because General is left a second time further down and its list would then hold
    // two entries.
    EXPECT_EQ(sheet.general->saves, (std::vector<SaveKind>{SaveKind::SwitchingPages}));

    clickItem(tree, sheet.axes->child(1));
    EXPECT_EQ(tree.currentPage(), sheet.right);
    clickItem(tree, tree.topLevelItem(0));
    EXPECT_EQ(tree.currentPage(), sheet.general);
    clickItem(tree, sheet.axes);
    EXPECT_EQ(tree.currentPage(), sheet.right) << "the child visited last";

    // A refusal has to undo two things: the page on show and the tree's selection, which the click
    // would otherwise leave on General.
    sheet.right->refuseSave = true;
    clickItem(tree, tree.topLevelItem(0));
    EXPECT_EQ(tree.currentPage(), sheet.right);
    EXPECT_TRUE(sheet.right->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.general->isVisibleTo(&sheet));
    EXPECT_EQ(tree.currentItem(), sheet.axes->child(1));
    // The path selections below leave this page again, which a standing refusal would prevent.
    sheet.right->refuseSave = false;

    // A path lists child indices from 0 at each level: Axes is top item 1 and Right is its child
    // 1.
    EXPECT_EQ(tree.pagePath(sheet.axes->child(1)), "1 1");
    // The first two numbers lead to Right, which has no children; the first number left over, 5,
    // is returned.
    EXPECT_EQ(tree.selectPagePath("1 1 5 2"), 5);
    EXPECT_EQ(tree.currentPage(), sheet.right);
    EXPECT_EQ(tree.selectPagePath("1 7"), -1);  // no 8th child: the deepest item reached
    EXPECT_EQ(tree.currentPageItem(), sheet.axes);
    // The path is used up on reaching General, so nothing is left over and the answer is -1.
    EXPECT_EQ(tree.selectPagePath("0"), -1);
    EXPECT_EQ(tree.currentPage(), sheet.general);

    // Apply stood left of OK: the buttons now read OK, Cancel, Apply.
    EXPECT_LT(sheet.item(1)->x(), sheet.item(2)->x());
    EXPECT_LT(sheet.item(2)->x(), sheet.item(kTreeApplyId)->x());
    EXPECT_TRUE(sheet.item(kTreeApplyId)->isVisibleTo(&sheet));
  }));
  EXPECT_EQ(runModalDialog(std::make_unique<TestSheet>()), 1);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST(TreeSheet, AFailedCommitKeepsTheSheetOpenAndTheNextOkTriesAgain) {
  ScriptedDialogs script;
  script.expect(ScriptedDialog("TestTreeSheet", {}, 1, [](ModalWindow& window) {
    auto& sheet = static_cast<TestSheet&>(window);
    sheet.left->refuseCommit = true;
    // OK pressed from inside the callback, before the script presses its own, so that the sheet
    // can be examined after the refusal.
    EXPECT_TRUE(sheet.clickButton(1));
    EXPECT_FALSE(sheet.hasEnded());
    EXPECT_TRUE(TreePropertySheet::refusedOk());
    EXPECT_EQ(sheet.general->commits, 1);
    // Right comes after the refusing Left and is still committed once: one refusal does not cut
    // the round short.
    EXPECT_EQ(sheet.right->commits, 1);
    // Cleared before the script's OK follows; a second refusal would keep the sheet from ending
    // with 1.
    sheet.left->refuseCommit = false;
  }));
  EXPECT_EQ(runModalDialog(std::make_unique<TestSheet>()), 1);
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
}  // namespace tamrix::gui
