#include "output/spool/ui/spool_tree.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "gui/look/program_fonts.h"
#include "gui/look/shared_resources.h"
#include "gui/menus/popup_menu.h"
#include "objects/nobject.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/spool_object.h"
#include "output/spool/spool_pane.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_fonts.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kSpoolType = 18;

// The program's one list of tree pictures: closed kinds first, then the open ones.
// Made again while they lack the program's pictures (before they are built).
const QIcon& treeImage(int32_t index) {
  static bool withPictures = false;
  static std::vector<QIcon> images;
  const gui::SharedResources* shared = gui::SharedResources::current();
  if (images.empty() || (!withPictures && shared != nullptr)) {
    withPictures = shared != nullptr;
    static constexpr const char* kNames[] = {"GRAPH_BM", "TABLE_BM", "TEXT_BM", "SPOOL_BM", "UNDEF_BM"};
    std::vector<QIcon> made(10);
    for (int32_t k = 0; k < 5; ++k) {
      QImage open = shared != nullptr ? shared->picture(kNames[k]) : QImage();
      if (open.isNull()) {
        open = QImage(16, 13, QImage::Format_ARGB32);
        open.fill(Qt::transparent);
      }
      // A closed member's picture is its kind's, greyed.
      QImage closed = open.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < closed.height(); ++y) {
        for (int x = 0; x < closed.width(); ++x) {
          const QRgb c = closed.pixel(x, y);
          const int g = (qGray(c) + 2 * 255) / 3;
          closed.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
        }
      }
      made[static_cast<size_t>(k)] = QIcon(QPixmap::fromImage(closed));
      made[static_cast<size_t>(k + 5)] = QIcon(QPixmap::fromImage(open));
    }
    images = std::move(made);
  }
  return images[static_cast<size_t>(std::clamp(index, 0, 9))];
}

void report(int32_t code) {
  threadErrorSet(code);
  showThreadError();
}

void reportPending() {
  if (threadErrorPending()) showThreadError();
}

// Where the member's block starts in the content of `shown`; -1 when a spool
// between them is hidden or the member lies outside it.
int32_t offsetIn(SpoolViewObject* shown, SpoolViewObject* owner, int32_t index) {
  const WinInfo* e = owner != nullptr ? owner->entry(index) : nullptr;
  if (e == nullptr) return -1;
  int32_t offset = static_cast<int32_t>(e->y);
  for (SpoolViewObject* s = owner; s != shown; s = s->parentSpool()) {
    SpoolViewObject* parent = s->parentSpool();
    if (parent == nullptr || !s->ownEntry().shown) return -1;
    int32_t at = -1;
    for (int32_t j = 0; j < parent->memberCount(); ++j) {
      if (parent->member(j) == s) at = j;
    }
    SpoolPaneModel model(*parent);
    model.setMainPane(parent == shown && parent->parentSpool() == nullptr);
    offset += model.memberBlockTop(at);
  }
  return offset;
}

}  // namespace

SpoolTreeCtrl::SpoolTreeCtrl(TreeSubWindow& pane, SpoolSubWin& spoolPane)
    : TreeControl(spoolcmd::kSpoolPopup, &pane), pane_(pane), spoolPane_(spoolPane) {
  setHeaderHidden(true);
  setIconSize(QSize(16, 13));
  setObjectName(QStringLiteral("spoolTree"));
  QObject::connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (auto* child = dynamic_cast<SpoolViewObject*>(refOf(item).member)) child->ownEntry().expanded = true;
  });
  QObject::connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (auto* child = dynamic_cast<SpoolViewObject*>(refOf(item).member)) child->ownEntry().expanded = false;
  });
}

int32_t SpoolTreeCtrl::imageIndex(int32_t kind, bool visible) {
  int32_t position = 4;
  switch (kind) {
    case 4: position = 0; break;
    case 5: position = 1; break;
    case 6: position = 2; break;
    case kSpoolType: position = 3; break;
    default: break;
  }
  return position + (visible ? 5 : 0);
}

SpoolItemRef SpoolTreeCtrl::refOf(const QTreeWidgetItem* item) const {
  SpoolItemRef ref;
  if (item == nullptr) return ref;
  ref.owner = static_cast<SpoolViewObject*>(item->data(0, kRefRole).value<void*>());
  ref.index = itemData(item);
  ref.member = ref.owner != nullptr ? ref.owner->member(ref.index) : nullptr;
  return ref;
}

bool SpoolTreeCtrl::itemMatches(const void* key, QTreeWidgetItem* item) const {
  return key != nullptr && refOf(item).member == key;
}

bool SpoolTreeCtrl::canDropInto(QTreeWidgetItem* item) const {
  return dynamic_cast<SpoolViewObject*>(refOf(item).member) != nullptr;
}

void SpoolTreeCtrl::mousePressEvent(QMouseEvent* event) {
  dragRefused_ = false;
  TreeControl::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (QTreeWidgetItem* item = currentItem()) {
    const bool expander = itemAt(event->position().toPoint()) == nullptr;
    if (!pane_.scrollPaneTo(refOf(item)) && !expander) ui::beep();
  }
}

void SpoolTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & (Qt::LeftButton | Qt::RightButton)) != 0 && !isDragging() &&
      spoolPane_.spool().rootSpool()->inEditMode()) {
    // Moving members would change the spool under the edited object.
    if (!dragRefused_) {
      dragRefused_ = true;
      report(spoolerror::kTreeWhileEditing);
    }
    return;
  }
  TreeControl::mouseMoveEvent(event);
  // While dragging the tree scrolls when the pointer rests at its edge.
  if (isDragging() && !scrollTimer_.isActive()) scrollTimer_.start(kAutoScrollMs, this);
}

void SpoolTreeCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != scrollTimer_.timerId()) {
    TreeControl::timerEvent(event);
    return;
  }
  if (!isDragging()) {
    scrollTimer_.stop();
    return;
  }
  (void)autoScrollStep(viewport()->mapFromGlobal(QCursor::pos()));
}

bool SpoolTreeCtrl::autoScrollStep(QPoint at) {
  QTreeWidgetItem* under = itemAt(at);
  if (under == nullptr) return false;
  const int before = verticalScrollBar()->value();
  for (QTreeWidgetItem* next : {itemAbove(under), itemBelow(under)}) {
    if (next != nullptr) scrollToItem(next);
  }
  viewport()->update();
  return verticalScrollBar()->value() != before;
}

void SpoolTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton && !isDragging()) {
    // The member's own popup, whose commands go to the spool pane.
    QTreeWidgetItem* item = itemOnRow(at);
    if (item == nullptr) return;
    setCurrentItem(item);
    lastPopup_ = canDropInto(item) ? spoolcmd::kSpoolPopup : spoolcmd::kMemberPopup;
    (void)gui::showMainMenuPopup(lastPopup_, viewport()->mapToGlobal(at),
                                 spoolPane_.menuCommandTarget(lastPopup_));
    return;
  }
  releaseTarget_ = itemAt(at);
  releaseIntoSpool_ = false;
  if (releaseTarget_ != nullptr && canDropInto(releaseTarget_)) {
    const QRect r = visualItemRect(releaseTarget_);
    releaseIntoSpool_ = at.y() > r.top() + r.height() / 2;
  }
  scrollTimer_.stop();
  TreeControl::mouseReleaseEvent(event);
  releaseTarget_ = nullptr;
}

bool SpoolTreeCtrl::moveItem(QTreeWidgetItem*& item, QTreeWidgetItem* after, bool asFirst) {
  if (moving_) return false;
  moving_ = true;
  const SpoolItemRef dragged = refOf(item);
  const SpoolItemRef reference = refOf(after);
  QTreeWidgetItem* targetItem = releaseTarget_ != nullptr ? releaseTarget_ : after;
  const SpoolItemRef target = refOf(targetItem);
  SpoolViewObject* destination = reference.owner;
  int32_t index = reference.index;
  if (releaseIntoSpool_ && dynamic_cast<SpoolViewObject*>(target.member) != nullptr) {
    destination = static_cast<SpoolViewObject*>(target.member);
    index = -1;
  } else if (!asFirst) {
    const bool draggedBelow = visualItemRect(item).top() > visualItemRect(targetItem).top();
    if (draggedBelow || dragged.owner != reference.owner) ++index;
  }
  bool moved = false;
  if (dragged.owner != nullptr && destination != nullptr) {
    moved = dragged.owner->moveMember(dragged.index, dragged.owner, index, destination);
  }
  if (!moved) {
    reportPending();
    moving_ = false;
    return false;
  }
  destination->touch();
  const nobject* member = dragged.member;
  pane_.refill();
  spoolPane_.rebuild();
  item = pane_.itemOf(member);
  moving_ = false;
  return item != nullptr;
}

void SpoolTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* hit = itemAt(event->position().toPoint());
  if (hit == nullptr) {
    TreeControl::mouseDoubleClickEvent(event);
    return;
  }
  const SpoolItemRef ref = refOf(hit);
  SpoolViewObject* shown = spoolPane_.spool().displayedSpool();
  if (ref.owner == nullptr || !(ref.owner == shown || shown->isAncestorOf(ref.owner))) {
    report(spoolerror::kEditOutsideEditSpool);
    return;
  }
  ref.owner->editMember(ref.index);
  reportPending();
  spoolPane_.rebuild();
}

void SpoolTreeCtrl::keyPressEvent(QKeyEvent* event) {
  QTreeWidgetItem* item = currentItem();
  if (event->key() == Qt::Key_Escape && spoolPane_.spool().inEditMode()) {
    spoolPane_.closeEditLevel();
    return;
  }
  if (event->key() == Qt::Key_Delete && item != nullptr) {
    spoolPane_.runSpoolCommand(spoolcmd::kRemove - spoolcmd::kFirst);
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && item != nullptr) {
    (void)pane_.scrollPaneTo(refOf(item));
    return;
  }
  TreeControl::keyPressEvent(event);
}

// The tree's popups run the spool pane's commands; their enabling follows
// the selected item.
class SpoolTreeCtrl::PopupCommands final : public gui::CommandTarget {
 public:
  PopupCommands(SpoolTreeCtrl& tree, SpoolSubWin& pane) : tree_(tree), pane_(pane) {}
  void onCommand(int32_t id) override {
    if (gui::CommandTarget* target = pane_.menuCommandTarget(tree_.lastPopup())) target->onCommand(id);
  }
  std::optional<gui::CommandState> commandState(int32_t id) const override {
    gui::CommandTarget* paneTarget = pane_.menuCommandTarget(tree_.lastPopup());
    std::optional<gui::CommandState> state =
        paneTarget != nullptr ? paneTarget->commandState(id) : std::optional<gui::CommandState>{};
    const SpoolItemRef item = tree_.refOf(tree_.currentItem());
    if (item.member == nullptr) return state;
    const bool memberCommand = id == spoolcmd::kExtract || id == spoolcmd::kRemove ||
                               id == spoolcmd::kShowHide ||
                               (id >= spoolcmd::kName && id <= spoolcmd::kPrintMember);
    const bool spoolCommand = id == spoolcmd::kFlatten || id == spoolcmd::kFlattenAll ||
                              (id >= spoolcmd::kFirstChildShowHide && id <= spoolcmd::kLastChildShowHide);
    if (!memberCommand && !spoolCommand) return state;
    bool inShown = false;
    SpoolViewObject* shown = pane_.spool().displayedSpool();
    for (SpoolViewObject* s = item.owner; s != nullptr; s = s->parentSpool()) {
      if (s == shown) {
        inShown = true;
        break;
      }
    }
    bool enabled = pane_.isTreeAvailable() && inShown;
    if (spoolCommand) enabled = enabled && item.member->typeCode() == kSpoolType;
    return gui::CommandState{enabled, state ? state->checked : false};
  }

 private:
  SpoolTreeCtrl& tree_;
  SpoolSubWin& pane_;
};

SpoolTreeCtrl::~SpoolTreeCtrl() = default;

gui::CommandTarget& SpoolTreeCtrl::popupTarget() {
  if (!popupCommands_) popupCommands_ = std::make_unique<PopupCommands>(*this, spoolPane_);
  return *popupCommands_;
}

void SpoolTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* hit = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
  if (hit == nullptr) return;
  setCurrentItem(hit);
  lastPopup_ = canDropInto(hit) ? spoolcmd::kSpoolPopup : spoolcmd::kMemberPopup;
  (void)gui::showMainMenuPopup(lastPopup_, event->globalPos(), &popupTarget());
}

// The tree pane.

TreeSubWindow::TreeSubWindow(SpoolSubWin& spoolPane)
    : QWidget(spoolPane.parentWidget()),
      spoolPane_(spoolPane),
      tree_(std::make_unique<SpoolTreeCtrl>(*this, spoolPane)) {
  setObjectName(QStringLiteral("treeSubWindow"));
  setMouseTracking(true);
  applyFont();
  refill();
  show();
}

void TreeSubWindow::applyFont() {
  tree_->setFont(ui::qt::toQFont(gui::programScreenFont()));
  tree_->doItemsLayout();
}

TreeSubWindow::~TreeSubWindow() { tree_.reset(); }

void TreeSubWindow::place() {
  if (placing_) return;
  placing_ = true;
  QWidget* frame = parentWidget();
  const int32_t width = std::max(spoolPane_.spool().treeWidth(), kMinimumWidth);
  const int32_t top = spoolPane_.y();
  const int32_t frameWidth = frame != nullptr ? frame->width() : width + spoolPane_.width();
  const int32_t height = spoolPane_.height();
  setGeometry(0, top, width, height);
  tree_->setGeometry(0, 0, std::max(width - kSplitterWidth, 1), height);
  if (spoolPane_.x() != width || spoolPane_.width() != std::max(frameWidth - width, 1)) {
    spoolPane_.setGeometry(width, top, std::max(frameWidth - width, 1), height);
  }
  placing_ = false;
}

void TreeSubWindow::resizeEvent(QResizeEvent* /*event*/) {
  tree_->setGeometry(0, 0, std::max(width() - kSplitterWidth, 1), height());
  update();
}

void TreeSubWindow::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(width() - 2, 0, width() - 2, height());
  painter.drawLine(width() - 5, 0, width() - 5, height());
}

void TreeSubWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->position().x() >= width() - kSplitterWidth) {
    splitting_ = true;
    setCursor(Qt::SizeHorCursor);
  }
}

void TreeSubWindow::mouseMoveEvent(QMouseEvent* event) {
  // A release that went elsewhere ends the split where it stands.
  if (splitting_ && (event->buttons() & Qt::LeftButton) == 0) splitting_ = false;
  if (splitting_) {
    dragSplitterTo(static_cast<int32_t>(event->position().x()));
    return;
  }
  if (event->position().x() >= width() - kSplitterWidth) {
    setCursor(Qt::SizeHorCursor);
  } else {
    unsetCursor();
  }
}

void TreeSubWindow::mouseReleaseEvent(QMouseEvent* /*event*/) {
  if (!splitting_) return;
  splitting_ = false;
  unsetCursor();
}

void TreeSubWindow::dragSplitterTo(int32_t x) {
  const int32_t frameWidth = parentWidget() != nullptr ? parentWidget()->width() : x;
  const int32_t width = std::min(std::max(x, kMinimumWidth), std::max(frameWidth, kMinimumWidth));
  spoolPane_.spool().setTreeWidth(width);
  spoolPane_.spool().touch();
  place();
}

void TreeSubWindow::insertMembers(SpoolViewObject& spool, QTreeWidgetItem* parent) {
  for (int32_t i = 0; i < spool.memberCount(); ++i) {
    nobject* m = spool.member(i);
    auto* item = new QTreeWidgetItem(QStringList(ui::qt::toQString(spool.memberLabel(i, false))));
    item->setData(0, SpoolTreeCtrl::kRefRole, QVariant::fromValue(static_cast<void*>(&spool)));
    gui::TreeControl::setItemData(item, i);
    const SpoolItemRef ref{i, m, &spool};
    const int32_t image = SpoolTreeCtrl::imageIndex(m != nullptr ? m->typeCode() : 0, isMemberVisible(ref));
    item->setData(0, SpoolTreeCtrl::kImageRole, image);
    item->setIcon(0, treeImage(image));
    if (parent != nullptr) {
      parent->addChild(item);
    } else {
      tree_->addTopLevelItem(item);
    }
    if (auto* child = dynamic_cast<SpoolViewObject*>(m)) {
      insertMembers(*child, item);
      item->setExpanded(child->ownEntry().expanded);
    }
  }
}

void TreeSubWindow::refill() {
  const nobject* selected = selectedItem().member;
  tree_->setUpdatesEnabled(false);
  const QSignalBlocker block(tree_.get());
  tree_->clear();
  insertMembers(spoolPane_.spool(), nullptr);
  if (QTreeWidgetItem* item = itemOf(selected)) tree_->setCurrentItem(item);
  tree_->setUpdatesEnabled(true);
}

QTreeWidgetItem* TreeSubWindow::itemOf(const nobject* member) const {
  if (member == nullptr) return nullptr;
  QTreeWidgetItem* found = nullptr;
  return tree_->findItem(member, found) ? found : nullptr;
}

void TreeSubWindow::select(const SpoolItemRef& item) {
  QTreeWidgetItem* found = itemOf(item.member);
  if (found == nullptr) return;
  for (QTreeWidgetItem* p = found->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
  tree_->setCurrentItem(found);
}

SpoolItemRef TreeSubWindow::selectedItem() const {
  QTreeWidgetItem* item = tree_ != nullptr ? tree_->currentItem() : nullptr;
  if (item == nullptr || !item->isSelected()) return {};
  return tree_->refOf(item);
}

bool TreeSubWindow::isMemberVisible(const SpoolItemRef& item) const {
  if (item.owner == nullptr) return false;
  const WinInfo* e = item.owner->entry(item.index);
  if (e == nullptr || !e->shown) return false;
  SpoolViewObject* shown = spoolPane_.spool().displayedSpool();
  for (SpoolViewObject* s = item.owner; s != shown; s = s->parentSpool()) {
    if (s == nullptr || !s->ownEntry().shown) return false;
  }
  return true;
}

bool TreeSubWindow::scrollPaneTo(const SpoolItemRef& item) {
  SpoolViewObject* shown = spoolPane_.spool().displayedSpool();
  if (!isMemberVisible(item)) return false;
  const int32_t offset = offsetIn(shown, item.owner, item.index);
  if (offset < 0) return false;
  spoolPane_.model().setPosition(spoolPane_.model().scrollX(), offset);
  spoolPane_.relayout();
  return true;
}

}  // namespace tamrix
