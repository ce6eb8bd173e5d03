/*
 * Ties a pane to its owner window, the view object it shows, its scroller and its page tabs. Left
 * clicks, drags and right releases are offered to the tabs before the pane acts on them, while
 * scroll codes and wheel turns go to the scroller. A paint draws the contents, then the tabs, and
 * last brings the bars into step. View, owner and floating bar all point back at the pane, so the
 * destructor has to undo these links in order.
 */
#include "gui/windows/sub_window.h"

#include "runtime/thread_error.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "gui/menus/popup_menu.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/sub_scroller.h"
#include "gui/windows/tab_control_bar.h"
#include "objects/status_message.h"
#include "runtime/program_state.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {

namespace {

// One flag for all panes, not one per pane: setting it stops the contents of every pane from being
// painted.
bool paintSuppressed = false;
bool newPageMenuUp = false;
constexpr int32_t kNewPageMenu = 97;

void sayNotSupported(const char* text) { showStatusMessage(vstring(text)); }

}  // namespace

void setPanePaintSuppressed(bool suppressed) { paintSuppressed = suppressed; }
bool panePaintSuppressed() { return paintSuppressed; }
bool newPageMenuShowing() { return newPageMenuUp; }

TSubWindow::TSubWindow(TBaseWindow* owner, viewObject* view)
    : view_(view), owner_(owner), topOffset_(owner != nullptr ? owner->barHeight() : 0) {
  setErasesBackground(false);
}

// view_ is cleared before the view is touched, so a call back into the pane finds no view. The
// view's own pointers are reset only where they still name this pane or its owner, since it may
// have been given to another by now. The view is deleted only if the pane owns it.
TSubWindow::~TSubWindow() {
  onDestroying();
  if (owner_ != nullptr) owner_->forgetPane(this);
  if (viewObject* v = view_) {
    view_ = nullptr;
    if (v->frame() == this) v->setFrame(nullptr);
    if (v->viewWindow() == owner_) v->setViewWindow(nullptr);
    if (v->ownedByPane()) delete v;
  }
  tabBar_.reset();
  // The floating bar is a child that reaches back into this pane's scroller
  // as it goes: it goes while the pane is still whole.
  if (scroller_ != nullptr && scroller_->floatWindow() != nullptr) delete scroller_->floatWindow();
  scroller_.reset();
}

// Takes ownership of the bar; null removes the present one. Passing the bar already held must do
// nothing, because reset would delete it and keep the dead pointer.
void TSubWindow::setTabBar(TTabControlBar* bar) {
  if (bar == tabBar_.get()) return;
  tabBar_.reset(bar);
}

void TSubWindow::startDragPendingTimer() { dragTimer_.start(kDragPendingTimer, this); }

// The pane gets its parent, offsets and size before onCreated, which may rely on them. If
// onCreated answers 0 the result is null, but the pane is not deleted here and stays a child of
// the window.
TSubWindow* TSubWindow::createSubWindow(TSubWindow* pane, TBaseWindow& window) {
  if (pane == nullptr) return nullptr;
  pane->setParent(&window);
  pane->setObjectName(QStringLiteral("subWin"));
  // Only the command window's panes erase before they paint.
  pane->setErasesBackground(window.isCommandWindow());
  pane->setOffsets(pane->leftOffset(), window.barHeight());
  // Keeps the pane at least one pixel each way when the window has no room.
  pane->setGeometry(0, window.barHeight(), std::max(window.paneWidth(), 1), std::max(window.paneHeight(), 1));
  pane->show();
  if (pane->onCreated() == 0) return nullptr;
  // Comes after onCreated, so a tab bar set up there is told as well.
  if (pane->tabBar() != nullptr) pane->tabBar()->onPaneCreated();
  return pane;
}

void TSubWindow::setScroller(std::unique_ptr<TSubScroller> scroller) { scroller_ = std::move(scroller); }

// A pane prints the view it shows, as that view prints itself.
void TSubWindow::print() {
  if (view_ == nullptr) {
    sayNotSupported("This window does not print.");
    return;
  }
  view_->print();
  // An error that printing left pending on this thread is shown at once, not at some later,
  // unrelated check.
  if (threadErrorPending()) showThreadError();
}
void TSubWindow::cut() { sayNotSupported("This window does not cut."); }
void TSubWindow::copy() { sayNotSupported("This window does not copy."); }
void TSubWindow::paste() { sayNotSupported("This window does not paste."); }

// Compares the owner's last refresh with the page's stamp. A pane that does not follow page
// changes, or has no owner or page, never counts as stale.
bool TSubWindow::isStale() const {
  if (!followsPageChanges() || owner_ == nullptr || owner_->ownPage() == nullptr) return false;
  return owner_->refreshStamp().isOlderThan(owner_->ownPage()->stamp());
}

// The command's result is dropped; the owner is refreshed whatever it was.
void TSubWindow::runViewCommand(int32_t code) {
  if (view_ == nullptr) return;
  (void)view_->runCommand(code, {}, vstring());
  if (owner_ != nullptr) owner_->safeRefresh();
}

void TSubWindow::setWindowPos(int32_t x, int32_t y, int32_t cx, int32_t cy) { setGeometry(x, y, cx, cy); }

int32_t TSubWindow::setZoom(double factor) {
  // Only the lower end is limited: 0.05, 0 and negative factors all become 0.1.
  zoom_ = factor < 0.1 ? 0.1 : factor;
  return 1;
}

// One pixel more than the bar is thick: a thickness of 16 makes a strip of 17. Without a floating
// bar there is no strip, even if the pane has tabs.
int32_t TSubWindow::bottomStripHeight() const { return hasFloatScrollBar() ? horizontalThumbHeight() + 1 : 0; }

int32_t TSubWindow::contentRect(Rect& rect) const {
  const int32_t strip = bottomStripHeight();
  rect = clientRect();
  rect.height = std::max(0, rect.height - strip);
  return strip;
}

// Complements contentRect: in a client area 200 high with a strip of 17, the contents take 0 to
// 183 and the strip starts at 183.
int32_t TSubWindow::bottomStripRect(Rect& rect) const {
  const int32_t strip = bottomStripHeight();
  rect = clientRect();
  rect.y = rect.bottom() - strip;
  rect.height = strip;
  return strip;
}

// The pending edit is ended first, so closeQuery judges the view with that edit settled. A refusal
// there stops everything before the view is detached; having nothing to detach counts as success.
bool TSubWindow::detachView() {
  endPendingEdit();
  if (view_ != nullptr && !view_->closeQuery()) return false;
  viewObject* v = viewForDetach();
  return v == nullptr || v->detachView();
}

void TSubWindow::showContextMenu(int32_t menuNumber, const Point* at) {
  std::optional<QPoint> screen;
  // The point is in pane coordinates and the popup wants screen ones; a null point leaves the
  // place to the popup.
  if (at != nullptr) screen = mapToGlobal(QPoint(at->x, at->y));
  newPageMenuUp = menuNumber == kNewPageMenu;
  (void)showMainMenuPopup(menuNumber, screen, menuCommandTarget(menuNumber));
  newPageMenuUp = false;
}

bool TSubWindow::ownerIsCurrent() const { return owner_ != nullptr && currentObjectWindow() == owner_; }

bool TSubWindow::hasFloatScrollBar() const { return scroller_ != nullptr && scroller_->floatWindow() != nullptr; }

// Without a scroller the bar's raw value stands in, with no scale applied.
int32_t TSubWindow::scrollPosX() const {
  return scroller_ != nullptr ? scroller_->posX() : horizontalBar()->value();
}

int32_t TSubWindow::scrollPosY() const {
  return scroller_ != nullptr ? scroller_->posY() : verticalBar()->value();
}

// Leaves the bottom strip out, so scrolling does not ask for the tabs to be redrawn.
void TSubWindow::redrawContent() {
  Rect r;
  contentRect(r);
  update(r.x, r.y, r.width, r.height);
}

void TSubWindow::handleFocusIn() {
  if (owner_ == nullptr || !owner_->isLive()) return;
  // A running program keeps its workfile: focus arriving in a window of
  // another workfile changes nothing.
  if (commandProcessorState().programRunning && owner_->ownWorkbook() != currentPage()) return;
  // If the owner is already the current window, only its workfile is made active. A change of
  // window, and the command window in any case, goes through activate.
  if (currentObjectWindow() == owner_ && !owner_->isCommandWindow()) owner_->activateWorkfile();
  else (void)owner_->activate(false);
  setCurrentObjectWindow(owner_);
}

// The pending update is cleared before painting, so a request made while painting is not wiped
// out. Suppression skips the contents only: tabs and bars still follow, and without erasing the
// old picture stays in the image.
void TSubWindow::paintPane(draw::Canvas& canvas, const Rect& update) {
  if (owner_ != nullptr) owner_->clearPendingUpdate();
  if (!paintSuppressed) paint(canvas, update);
  if (tabBar_ != nullptr) tabBar_->paint(canvas, update);
  if (scroller_ != nullptr) scroller_->syncScrollBars();
}

void TSubWindow::onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers /*keys*/) {
  // The page tabs see the pane's mouse first; an answer of 0 leaves the
  // event to the pane.
  if (action == MouseAction::Press && button == ui::MouseButton::Left) pressPoint_ = at;
  if (tabBar_ != nullptr) {
    const bool left = button == ui::MouseButton::Left;
    const bool right = button == ui::MouseButton::Right;
    int32_t handled = 0;
    if (action == MouseAction::Press && left) handled = tabBar_->onLButtonDown(at, 1);
    else if (action == MouseAction::Release && left) handled = tabBar_->onLButtonUp(at);
    else if (action == MouseAction::Move && (left || right)) handled = tabBar_->onMouseDrag(left ? 1 : 2, at);
    else if (action == MouseAction::Release && right) handled = tabBar_->onRightButtonUp(at);
    if (handled != 0) return;
  }
  // Everything else ends here; a pane that wants left clicks or moves must override this method.
  if (action != MouseAction::Release || button != ui::MouseButton::Right) return;
  if (owner_ != nullptr && owner_->subWindow() != nullptr) owner_->subWindow()->raise();
  onRightButtonUp(0, at.x, at.y);
}

void TSubWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else {
    // Other keys go to the base class, which ignores them, so Qt offers them to the parent widget.
    // The shortcuts above are accepted and stop here.
    PaneWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TSubWindow::onWheel(int32_t delta, Point /*at*/, Qt::KeyboardModifiers /*keys*/) {
  if (scroller_ != nullptr) scroller_->onWheel(delta);
}

void TSubWindow::onKeyboardContextMenu() {
  // The keyboard gives no point: the last pointer position stands in, and
  // only when it lies inside the pane.
  const QPoint at = mapFromGlobal(QCursor::pos());
  if (!rect().contains(at)) return;
  if (owner_ != nullptr && owner_->subWindow() != nullptr) owner_->subWindow()->raise();
  onRightButtonUp(0, at.x(), at.y());
}

void TSubWindow::onScroll(bool vertical, ScrollCode code, int32_t position) {
  if (scroller_ == nullptr) return;
  if (vertical) scroller_->onVScroll(code, position);
  else scroller_->onHScroll(code, position);
}

}  // namespace tamrix::gui
