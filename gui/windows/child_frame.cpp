/*
 * Wraps a widget in an MDI sub-window and passes Qt's events on to virtual operations that
 * subclasses override. createInArea has to come first: before it, and after destroyFrame, there is
 * no sub-window, and setCaption changes only the frame's own title.
 */
#include "gui/windows/child_frame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QWheelEvent>

#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {

ChildFrame::ChildFrame() { setFocusPolicy(Qt::StrongFocus); }

ChildFrame::~ChildFrame() = default;

bool ChildFrame::createInArea(QMdiArea* area, const Rect& rect, bool visible, bool maximised,
                              std::string_view title) {
  if (area == nullptr) return false;
  auto* sub = new QMdiSubWindow;
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // setWidget makes the sub-window this frame's parent, so the frame is deleted along with it, on
  // close or through destroyFrame.
  sub->setWidget(this);
  sub->setWindowTitle(ui::qt::toQString(title));
  area->addSubWindow(sub);
  sub->setGeometry(rect.x, rect.y, rect.width, rect.height);
  subWindow_ = sub;
  if (!visible) {
    sub->setEnabled(false);
    sub->hide();
  } else if (maximised) {
    sub->showMaximized();
  } else {
    sub->show();
  }
  return true;
}

void ChildFrame::destroyFrame() {
  if (QMdiSubWindow* sub = subWindow_.data()) {
    // Cleared first, so subWindow() is already null in whatever runs while the sub-window hides,
    // and a second call does nothing.
    subWindow_.clear();
    sub->hide();
    sub->deleteLater();
  }
}

void ChildFrame::setCaption(std::string_view text) {
  if (QMdiSubWindow* sub = subWindow_.data()) sub->setWindowTitle(ui::qt::toQString(text));
  setWindowTitle(ui::qt::toQString(text));
}

QWidget* ChildFrame::makeStrip() {
  if (strip_ == nullptr) {
    strip_ = new QWidget(this);
    strip_->setAutoFillBackground(true);
    strip_->show();
  }
  return strip_;
}

void ChildFrame::destroyStrip() {
  delete strip_;
  strip_ = nullptr;
}

void ChildFrame::resizeEvent(QResizeEvent* event) {
  ui::NativeWindow::resizeEvent(event);
  onResized(width(), height());
}

void ChildFrame::closeEvent(QCloseEvent* event) {
  if (onCloseRequest()) event->accept();
  else event->ignore();
}

void ChildFrame::focusInEvent(QFocusEvent* event) {
  ui::NativeWindow::focusInEvent(event);
  onFocusIn();
}

void ChildFrame::wheelEvent(QWheelEvent* event) {
  onWheel(event->angleDelta().y());
  // Accepted even if onWheel does nothing, so the event does not travel on to the parent widget.
  event->accept();
}

}  // namespace tamrix::gui
