#pragma once
// The program's tree control: a popup menu on a right click over an item,
// selection on every click, and items moved with their whole subtrees by
// dragging them with the mouse. The drag runs on the control's own mouse
// events with a painted insert mark and drag picture (items never leave the
// control), and the dragged item lands just before the item it is dropped
// on. A drop into the dragged item's own subtree is refused. A drag never
// grabs the mouse: the press's own grab carries the moves and the release
// to the viewport, and a drag ends without a move on Escape, when the
// control loses the keyboard, or when a move or a press arrives with the
// button no longer held (its release went to a window that opened
// meanwhile).

#include <QPixmap>
#include <QPoint>
#include <QTreeWidget>
#include <cstdint>

namespace tamrix::gui {

class TreeControl : public QTreeWidget {
 public:
  // The longest text a moved item keeps.
  static constexpr int32_t kMovedTextLimit = 48;
  // Roles of an item's 32-bit data value and of its selected picture.
  static constexpr int kDataRole = Qt::UserRole;
  static constexpr int kSelectedImageRole = Qt::UserRole + 1;

  // menuId: the main-menu popup of a right click on an item; negative: none.
  explicit TreeControl(int32_t menuId, QWidget* parent = nullptr);
  ~TreeControl() override;

  // Moves `item` with its subtree after `after` among `after`'s siblings, or
  // first among them with asFirst; `item` is then the moved item.
  virtual bool moveItem(QTreeWidgetItem*& item, QTreeWidgetItem* after, bool asFirst);
  // Whether `item` is the one `key` designates; none in the base.
  virtual bool itemMatches(const void* /*key*/, QTreeWidgetItem* /*item*/) const { return false; }
  // Whether a dragged item may be dropped onto (not between) the item.
  virtual bool canDropInto(QTreeWidgetItem* /*item*/) const { return false; }

  // Depth first from `start` (the first top item when null).
  bool findItem(const void* key, QTreeWidgetItem*& found, QTreeWidgetItem* start = nullptr) const;
  // Copies every child of `from`, with its descendants, under `to`.
  void copyChildren(QTreeWidgetItem* from, QTreeWidgetItem* to);

  static int32_t itemData(const QTreeWidgetItem* item);
  static void setItemData(QTreeWidgetItem* item, int32_t value);

  // The item whose state icon, picture or label lies under the point.
  QTreeWidgetItem* itemOnRow(QPoint at) const;
  // Whether the point lies on the item's state icon (its check box).
  bool onStateIcon(QTreeWidgetItem* item, QPoint at) const;

  int32_t menuId() const { return menuId_; }
  bool isDragging() const { return dragging_; }
  QTreeWidgetItem* insertMarkItem() const { return insertMark_; }
  QTreeWidgetItem* dropTarget() const { return dropTarget_; }
  QTreeWidgetItem* dragSource() const { return dragSource_; }
  // Whether the item is still in the tree (items may go while a drag runs).
  bool holdsItem(const QTreeWidgetItem* item) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  // Starts a drag of the item of the last press; false when there is none.
  bool beginDrag(QPoint at);
  void dragFeedback(QPoint at);
  void drop();
  // Ends a drag, if one runs, leaving every item where it was.
  void cancelDrag();

 private:
  int32_t menuId_;
  QTreeWidgetItem* insertMark_ = nullptr;
  bool dragging_ = false;
  QTreeWidgetItem* dragSource_ = nullptr;
  QTreeWidgetItem* dropTarget_ = nullptr;
  QTreeWidgetItem* dropHighlight_ = nullptr;
  QPixmap dragImage_;
  QPoint dragAt_;
  QPoint pressAt_;
};

}  // namespace tamrix::gui
