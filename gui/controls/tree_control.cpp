/*
 * Runs a mouse drag inside a tree widget as a small state machine. A left press records the item
 * and point, a move past the drag distance calls beginDrag, further moves update the target and
 * marks in dragFeedback, and the release goes to drop, which turns "before the target" into
 * moveItem's "after a sibling". While dragging_ is set, paintEvent draws the marks and picture
 * over the tree. Item pointers kept across events can go stale, so beginDrag and drop check them
 * with holdsItem before using them.
 */
#include "gui/controls/tree_control.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include "gui/menus/popup_menu.h"
#include "platform/ui/ui_port.h"

namespace tamrix::gui {

namespace {

// Qt gives a top-level item a null parent; the invisible root stands in, so sibling indexes work
// alike at each level.
QTreeWidgetItem* parentOrRoot(QTreeWidget& tree, QTreeWidgetItem* item) {
  return item->parent() != nullptr ? item->parent() : tree.invisibleRootItem();
}

// An item counts as part of its own subtree, as the climb starts at the item itself.
bool isInSubtreeOf(const QTreeWidgetItem* item, const QTreeWidgetItem* root) {
  for (const QTreeWidgetItem* p = item; p != nullptr; p = p->parent()) {
    if (p == root) return true;
  }
  return false;
}

}  // namespace

TreeControl::TreeControl(int32_t menuId, QWidget* parent) : QTreeWidget(parent), menuId_(menuId) {
  setHeaderHidden(true);
  setDragEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(false);
}

TreeControl::~TreeControl() = default;

int32_t TreeControl::itemData(const QTreeWidgetItem* item) { return item->data(0, kDataRole).toInt(); }
void TreeControl::setItemData(QTreeWidgetItem* item, int32_t value) { item->setData(0, kDataRole, value); }

bool TreeControl::onStateIcon(QTreeWidgetItem* item, QPoint at) const {
  if (item == nullptr || !item->data(0, Qt::CheckStateRole).isValid()) return false;
  const QRect cell = visualItemRect(item);
  // The check box strip is the indicator's width plus 4 pixels: with a 13 pixel indicator and a
  // cell starting at 40, x from 40 to 56 hits it.
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
  return at.x() >= cell.left() && at.x() < cell.left() + indicator && cell.contains(at);
}

QTreeWidgetItem* TreeControl::itemOnRow(QPoint at) const {
  QTreeWidgetItem* item = itemAt(at);
  if (item == nullptr) return nullptr;
  const QRect cell = visualItemRect(item);
  // itemAt accepts a point anywhere along the row, so the width of the content is added up here. A
  // 50 pixel label with a 16 pixel icon and no check box gives 8 + 50 + 20 = 78 pixels.
  int32_t extent = 8 + fontMetrics().horizontalAdvance(item->text(0));
  if (!item->icon(0).isNull()) extent += iconSize().width() + 4;
  if (item->data(0, Qt::CheckStateRole).isValid()) extent += style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
  return at.x() >= cell.left() && at.x() < cell.left() + extent ? item : nullptr;
}

bool TreeControl::findItem(const void* key, QTreeWidgetItem*& found, QTreeWidgetItem* start) const {
  QTreeWidgetItem* first = start != nullptr ? start : topLevelItem(0);
  if (first == nullptr) return false;
  QTreeWidgetItem* parent = first->parent() != nullptr ? first->parent() : invisibleRootItem();
  // The search covers the start item, its later siblings and all their descendants, but not
  // earlier siblings or anything above. An item is tested before its children, and found is left
  // alone when nothing matches.
  for (int i = parent->indexOfChild(first); i < parent->childCount(); ++i) {
    QTreeWidgetItem* item = parent->child(i);
    if (itemMatches(key, item)) {
      found = item;
      return true;
    }
    if (item->childCount() > 0 && findItem(key, found, item->child(0))) return true;
  }
  return false;
}

// Text, icon, selected picture, data value and expanded state are carried over one by one. A new
// role has to be added here and in moveItem to survive a move.
void TreeControl::copyChildren(QTreeWidgetItem* from, QTreeWidgetItem* to) {
  for (int i = 0; i < from->childCount(); ++i) {
    QTreeWidgetItem* child = from->child(i);
    auto* copy = new QTreeWidgetItem(to, QStringList(child->text(0)));
    copy->setIcon(0, child->icon(0));
    copy->setData(0, kSelectedImageRole, child->data(0, kSelectedImageRole));
    setItemData(copy, itemData(child));
    if (child->isExpanded()) copy->setExpanded(true);
    copyChildren(child, copy);
  }
}

// The move builds a new item and deletes the old one, so pointers to the old item and its
// descendants are dead afterwards. The text limit cuts only the moved item's own label. after must
// not be null or lie below item. An override may return false to refuse.
bool TreeControl::moveItem(QTreeWidgetItem*& item, QTreeWidgetItem* after, bool asFirst) {
  QTreeWidgetItem* parent = parentOrRoot(*this, after);
  auto* moved = new QTreeWidgetItem(QStringList(item->text(0).left(kMovedTextLimit)));
  moved->setIcon(0, item->icon(0));
  moved->setData(0, kSelectedImageRole, item->data(0, kSelectedImageRole));
  setItemData(moved, itemData(item));
  // With asFirst, after only tells which parent to use. Otherwise, an after at index 2 puts the
  // moved item at index 3.
  parent->insertChild(asFirst ? 0 : parent->indexOfChild(after) + 1, moved);
  if (item->isExpanded()) moved->setExpanded(true);
  if (item->childCount() > 0) copyChildren(item, moved);
  // The children's expanded states take effect once they are in the tree.
  const auto expandLike = [](auto& self, QTreeWidgetItem* from, QTreeWidgetItem* to) -> void {
    for (int i = 0; i < from->childCount() && i < to->childCount(); ++i) {
      to->child(i)->setExpanded(from->child(i)->isExpanded());
      self(self, from->child(i), to->child(i));
    }
  };
  expandLike(expandLike, item, moved);
  // Deleting takes the whole old subtree out of the tree, so it must follow the copying and
  // expandLike, which still read from it.
  delete item;
  item = moved;
  return true;
}

void TreeControl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // A drag still running at a press lost its release.
  cancelDrag();
  if (event->button() == Qt::LeftButton) {
    setFocus();
    QTreeWidgetItem* hit = itemAt(at);
    if (hit != nullptr) setCurrentItem(hit);
    else clearSelection();
    // A press on empty space stores null, which keeps mouseMoveEvent from starting a drag.
    dragSource_ = hit;
    pressAt_ = at;
  }
  QTreeWidget::mousePressEvent(event);
}

void TreeControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (dragging_ && (event->buttons() & (Qt::LeftButton | Qt::RightButton)) == 0) {
    cancelDrag();
    return;
  }
  // The distance is the sum of both offsets: with a drag distance of 10, a press at (100, 100) and
  // a move to (106, 104) start a drag.
  if (!dragging_ && (event->buttons() & (Qt::LeftButton | Qt::RightButton)) != 0 && dragSource_ != nullptr &&
      (at - pressAt_).manhattanLength() >= QApplication::startDragDistance())
    (void)beginDrag(at);
  // The move that starts a drag also gives the first feedback. The base gets no moves during a
  // drag, so it cannot change the selection meanwhile.
  if (dragging_) dragFeedback(at);
  else QTreeWidget::mouseMoveEvent(event);
}

void TreeControl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton && !dragging_) {
    setFocus();
    if (QTreeWidgetItem* item = itemOnRow(at)) {
      setCurrentItem(item);
      // A negative menu id still selects the item, but opens nothing.
      if (menuId_ >= 0) (void)showMainMenuPopup(menuId_, QCursor::pos(), mainFrameCommandTarget());
    }
    return;
  }
  // The base handles the release first, while the items still exist; drop may delete the source.
  // During a drag, the release of any button drops.
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton || dragging_) drop();
}

void TreeControl::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed here, so the base class does not act on it as well.
  if (dragging_ && event->key() == Qt::Key_Escape) {
    cancelDrag();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TreeControl::focusOutEvent(QFocusEvent* event) {
  // A popup of the tree's own (its menu) takes the keyboard for a moment;
  // anything else ends the gesture.
  if (event->reason() != Qt::PopupFocusReason) cancelDrag();
  QTreeWidget::focusOutEvent(event);
}

bool TreeControl::holdsItem(const QTreeWidgetItem* item) const {
  if (item == nullptr) return false;
  // Only addresses are compared and item is never dereferenced, so a pointer to a deleted item may
  // be passed. The iterator wants a non-const tree, hence the cast.
  for (QTreeWidgetItemIterator it(const_cast<TreeControl*>(this)); *it != nullptr; ++it) {
    if (*it == item) return true;
  }
  return false;
}

void TreeControl::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  QTreeWidgetItem* item = itemAt(at);
  // The base handler is not called in this method; its own expanding on a double click would undo
  // the toggle below.
  if (onStateIcon(item, at)) {
    setCurrentItem(item);
    return;
  }
  // The label's double click opens or closes the branch; the selection
  // stays where it was.
  if (item != nullptr && item->childCount() > 0) item->setExpanded(!item->isExpanded());
}

bool TreeControl::beginDrag(QPoint at) {
  if (dragging_) return false;
  dropTarget_ = nullptr;
  if (!holdsItem(dragSource_)) {
    dragSource_ = nullptr;
    return false;
  }
  // The picture is taken before dragging_ is set, or paintEvent would draw the drag marks into it.
  dragImage_ = viewport()->grab(visualItemRect(dragSource_));
  if (dragImage_.isNull()) return false;
  dragging_ = true;
  viewport()->setCursor(Qt::BlankCursor);
  dragAt_ = at;
  viewport()->update();
  return true;
}

void TreeControl::dragFeedback(QPoint at) {
  dragAt_ = at;
  QTreeWidgetItem* hit = itemAt(at);
  if (hit != nullptr) {
    // Over an item, one of the two marks is set and the other cleared. For a row with top 100 and
    // height 20 that accepts drops, y 111 highlights it and y 110 shows the insert mark. Off all
    // items the last target stays, so a release there still uses it.
    if (canDropInto(hit)) {
      const QRect r = visualItemRect(hit);
      const int middle = static_cast<int>(r.top() + r.height() * 0.5);
      if (at.y() > middle) {
        dropHighlight_ = hit;
        insertMark_ = nullptr;
      } else {
        insertMark_ = hit;
        dropHighlight_ = nullptr;
      }
    } else {
      insertMark_ = hit;
      dropHighlight_ = nullptr;
    }
    dropTarget_ = hit;
  }
  viewport()->update();
}

void TreeControl::drop() {
  viewport()->unsetCursor();
  if (!dragging_) return;
  insertMark_ = nullptr;
  dragImage_ = QPixmap();
  // Cleared before any item moves, so that a repaint does not touch marks whose items may be gone.
  dragging_ = false;
  // The tree may have been filled afresh under the drag.
  QTreeWidgetItem* source = holdsItem(dragSource_) ? dragSource_ : nullptr;
  QTreeWidgetItem* target = holdsItem(dropTarget_) ? dropTarget_ : nullptr;
  if (!holdsItem(dropHighlight_)) dropHighlight_ = nullptr;
  // A drop inside the dragged subtree would delete the target with it.
  if (target != nullptr && target != source && source != nullptr && !isInSubtreeOf(target, source)) {
    QTreeWidgetItem* parent = parentOrRoot(*this, target);
    const int index = parent->indexOfChild(target);
    // With siblings A, B, C, D and D dropped on B, the index is 1, after is A, and the result is
    // A, D, B, C. A target at index 0 has no sibling before it, so it is passed itself with
    // asFirst. dropTarget() still answers while moveItem runs.
    QTreeWidgetItem* after = index > 0 ? parent->child(index - 1) : target;
    const bool asFirst = index == 0;
    if (after == source && dropHighlight_ == nullptr) {
      // Already just before the target: it stays where it is (a drop into
      // the target itself still moves).
      setCurrentItem(source);
    } else if (moveItem(source, after, asFirst)) {
      setCurrentItem(source);
    }
  } else {
    // Also reached when the item is dropped on itself or the source or target has left the tree.
    ui::beep();
  }
  dropHighlight_ = nullptr;
  dragSource_ = nullptr;
  dropTarget_ = nullptr;
  viewport()->update();
}

void TreeControl::cancelDrag() {
  // Without a running drag nothing is reset, so the item remembered by a press survives a call
  // from here.
  if (!dragging_) return;
  dragging_ = false;
  viewport()->unsetCursor();
  insertMark_ = nullptr;
  dropHighlight_ = nullptr;
  dragImage_ = QPixmap();
  dragSource_ = nullptr;
  dropTarget_ = nullptr;
  viewport()->update();
}

void TreeControl::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (!dragging_) return;
  QPainter painter(viewport());
  const QColor ink = palette().color(QPalette::Text);
  if (insertMark_ != nullptr) {
    const QRect r = visualItemRect(insertMark_);
    // The line is 2 pixels thick and straddles the row's upper edge: for a top of 100 it covers y
    // 99 and 100.
    painter.fillRect(QRect(r.left(), r.top() - 1, viewport()->width() - r.left(), 2), ink);
  }
  if (dropHighlight_ != nullptr) {
    painter.setPen(ink);
    // drawRect's outline reaches one pixel past the rectangle's width and height; the shrinking
    // keeps it within the row.
    painter.drawRect(visualItemRect(dropHighlight_).adjusted(0, 0, -1, -1));
  }
  if (!dragImage_.isNull()) {
    painter.setOpacity(0.6);
    // The cursor is blank during a drag, so the picture with its upper left corner at the pointer
    // shows where it is.
    painter.drawPixmap(dragAt_, dragImage_);
  }
}

}  // namespace tamrix::gui
