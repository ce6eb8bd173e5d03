#pragma once
// The tree pane at the left of a spool window: the spool's members as a
// tree, child spools as nodes, each with the picture of its kind, closed
// when the member cannot be seen. It follows the pane's selection, scrolls
// the pane to a clicked member, opens a member for editing on a double
// click, moves members by dragging (into a child spool over the lower half
// of its item), and has a splitter strip on its right edge.

#include <QBasicTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "gui/controls/tree_control.h"
#include "output/spool/ui/spool_window.h"

namespace tamrix {

class SpoolSubWin;
class TreeSubWindow;

class SpoolTreeCtrl final : public gui::TreeControl {
 public:
  static constexpr int32_t kControlId = 1222;
  static constexpr int kRefRole = Qt::UserRole + 2;
  static constexpr int kImageRole = Qt::UserRole + 3;

  SpoolTreeCtrl(TreeSubWindow& pane, SpoolSubWin& spoolPane);
  ~SpoolTreeCtrl() override;

  // The image of a kind: graph 0, table 1, text 2, spool 3, others 4; 5 more when visible.
  static int32_t imageIndex(int32_t kind, bool visible);
  bool moveItem(QTreeWidgetItem*& item, QTreeWidgetItem* after, bool asFirst) override;
  bool itemMatches(const void* key, QTreeWidgetItem* item) const override;
  bool canDropInto(QTreeWidgetItem* item) const override;
  SpoolItemRef refOf(const QTreeWidgetItem* item) const;
  int32_t lastPopup() const { return lastPopup_; }
  // The target of the tree's popups: the spool pane's commands, enabled by
  // the selected item (the tree must be usable and the item lie in the
  // displayed spool or below it; some commands need a spool member).
  gui::CommandTarget& popupTarget();
  // One tick of the drag's auto-scroll: resting on the first or last visible
  // item brings the one beyond it into view. True when the tree scrolled.
  bool autoScrollStep(QPoint at);
  static constexpr int32_t kAutoScrollMs = 150;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  TreeSubWindow& pane_;
  SpoolSubWin& spoolPane_;
  QTreeWidgetItem* releaseTarget_ = nullptr;
  bool releaseIntoSpool_ = false;
  bool moving_ = false;
  bool dragRefused_ = false;
  int32_t lastPopup_ = 0;
  QBasicTimer scrollTimer_;
  class PopupCommands;
  std::unique_ptr<PopupCommands> popupCommands_;
};

class TreeSubWindow final : public QWidget {
 public:
  static constexpr int32_t kSplitterWidth = 5;
  static constexpr int32_t kMinimumWidth = 52;

  explicit TreeSubWindow(SpoolSubWin& spoolPane);
  ~TreeSubWindow() override;

  SpoolTreeCtrl& control() { return *tree_; }
  // Moves the tree to the left of the spool pane and the pane beside it.
  void place();
  // Fills the tree from the spool again, keeping the selected member.
  void refill();
  // The tree takes the program's current screen font.
  void applyFont();
  void select(const SpoolItemRef& item);
  SpoolItemRef selectedItem() const;
  // The tree item of a member; null when none.
  QTreeWidgetItem* itemOf(const nobject* member) const;
  // The splitter: the width the pointer asks for, at least 52 and at most the frame's.
  void dragSplitterTo(int32_t x);
  // Scrolls the spool pane to the item's member; false (a beep) when it is not in view.
  bool scrollPaneTo(const SpoolItemRef& item);
  // Whether the member can be seen: shown, and every spool above it shown.
  bool isMemberVisible(const SpoolItemRef& item) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void insertMembers(SpoolViewObject& spool, QTreeWidgetItem* parent);

  SpoolSubWin& spoolPane_;
  std::unique_ptr<SpoolTreeCtrl> tree_;
  bool splitting_ = false;
  bool placing_ = false;
};

}  // namespace tamrix
