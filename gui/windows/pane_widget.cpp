/*
 * Translates Qt's paint, mouse, key and scroll-bar events into calls on virtual hooks that a
 * derived pane overrides. Painting goes through an image kept between paints, so an override
 * redraws only the update rectangle and the rest of the picture survives. The mouse handlers share
 * two button masks, held_ and cancelled_, which pair presses with releases. Bar actions become
 * scroll codes for onScroll, and the override decides where the bar ends up.
 */
#include "gui/windows/pane_widget.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"

namespace tamrix::gui {

namespace {

ui::MouseButton buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return ui::MouseButton::Left;
    case Qt::RightButton: return ui::MouseButton::Right;
    case Qt::MiddleButton: return ui::MouseButton::Middle;
    default: return ui::MouseButton::None;
  }
}

// The casts cut toward zero, so (10.7, -0.4) becomes (10, 0): a point less than a pixel beyond the
// left or top edge counts as on it.
Point pointOf(const QPointF& p) { return {static_cast<int32_t>(p.x()), static_cast<int32_t>(p.y())}; }

// The end of a thumb drag is no slider action in Qt, so ThumbPosition is missing here; the
// constructor sends it from sliderReleased.
std::optional<ScrollCode> codeOfAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineAhead;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageAhead;
    case QAbstractSlider::SliderToMinimum: return ScrollCode::Start;
    case QAbstractSlider::SliderToMaximum: return ScrollCode::End;
    case QAbstractSlider::SliderMove: return ScrollCode::ThumbTrack;
    default: return std::nullopt;
  }
}

}  // namespace

PaneWidget::PaneWidget(QWidget* parent)
    : QWidget(parent),
      hBar_(new QScrollBar(Qt::Horizontal, this)),
      vBar_(new QScrollBar(Qt::Vertical, this)) {
  // Each paint covers its whole area from the image, so Qt need not fill the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // An explicit hide is needed: otherwise showing the pane would show its child bars with it.
  hBar_->hide();
  vBar_->hide();
  hBar_->setRange(0, 0);
  vBar_->setRange(0, 0);
  for (QScrollBar* bar : {hBar_, vBar_}) {
    const bool vertical = bar == vBar_;
    bar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                     [this, vertical](int action) { barAction(vertical, action); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [this, vertical, bar] {
      onScroll(vertical, ScrollCode::ThumbPosition, bar->sliderPosition());
    });
  }
}

PaneWidget::~PaneWidget() = default;

// Qt signals an action when the slider position has moved but the value has not. With value 10 and
// a page step of 10, track is 20 and the slider goes back to 10 before onScroll gets 20. Qt then
// copies the slider position into the value, so whatever onScroll set on the bar is what stays.
void PaneWidget::barAction(bool vertical, int action) {
  const std::optional<ScrollCode> code = codeOfAction(action);
  if (!code) return;
  QScrollBar* bar = vertical ? vBar_ : hBar_;
  const int before = bar->value();
  // The scroller decides where the bar goes; Qt's own step is undone first.
  const int track = bar->sliderPosition();
  bar->setSliderPosition(before);
  onScroll(vertical, *code, track);
}

void PaneWidget::setScrollBarsShown(bool horizontal, bool vertical) {
  hBar_->setVisible(horizontal);
  vBar_->setVisible(vertical);
  placeBars();
}

// isHidden tells whether the bar itself was hidden, even while the pane is not on screen;
// isVisible would be false until then and spoil the layout.
bool PaneWidget::horizontalBarShown() const { return !hBar_->isHidden(); }
bool PaneWidget::verticalBarShown() const { return !vBar_->isHidden(); }

// Takes the bars' size hints, not their geometry, so the answer holds before placeBars has run. A
// 300 by 200 pane with a 16-wide vertical bar gives 284 by 200.
Rect PaneWidget::clientRect() const {
  Rect r{0, 0, width(), height()};
  if (verticalBarShown()) r.width -= vBar_->sizeHint().width();
  if (horizontalBarShown()) r.height -= hBar_->sizeHint().height();
  if (r.width < 0) r.width = 0;
  if (r.height < 0) r.height = 0;
  return r;
}

// With both bars shown, each stops at the client area's edge and the corner square between them
// stays free.
void PaneWidget::placeBars() {
  const Rect c = clientRect();
  if (verticalBarShown()) vBar_->setGeometry(c.right(), 0, width() - c.right(), c.height);
  if (horizontalBarShown()) hBar_->setGeometry(0, c.bottom(), c.width, height() - c.bottom());
}

draw::ImageSurface& PaneWidget::surface() {
  if (surface_ == nullptr) surface_ = std::make_unique<draw::ImageSurface>(width(), height(), devicePixelRatioF());
  return *surface_;
}

void PaneWidget::paintEvent(QPaintEvent* event) {
  draw::ImageSurface& image = surface();
  // Done at every paint and not on resize, so a move to a screen with another pixel ratio is
  // caught too.
  image.resize(width(), height(), devicePixelRatioF());
  const QRect r = event->rect();
  const Rect update{r.x(), r.y(), r.width(), r.height()};
  {
    // The block ends the canvas before the image's bytes are read below.
    draw::Canvas canvas(image);
    canvas.clip({double(update.x), double(update.y), double(update.width), double(update.height)});
    if (erases_) {
      canvas.fillRect({double(update.x), double(update.y), double(update.width), double(update.height)},
                      background_);
    }
    paintPane(canvas, update);
  }
  QImage shown(image.data(), image.pixelWidth(), image.pixelHeight(), image.stride(),
               QImage::Format_ARGB32_Premultiplied);
  // Maps device pixels back to widget units: at a ratio of 2, 400 image pixels cover 200 units.
  shown.setDevicePixelRatio(image.deviceScale());
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawImage(QPoint(0, 0), shown);
}

void PaneWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bars are placed before onResized, so the override finds them where they belong.
  placeBars();
  onResized(width(), height());
}

void PaneWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  onFocusIn();
}

void PaneWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  onFocusOut();
}

void PaneWidget::mousePressEvent(QMouseEvent* event) {
  if ((held_ & event->button()) != 0)
    onMouse(MouseAction::Release, buttonOf(event->button()), pointOf(event->position()), event->modifiers());
  held_ |= event->button();
  // A leftover Escape mark would swallow the release of this new press.
  cancelled_ &= ~event->button();
  pressAt_ = pointOf(event->position());
  onMouse(MouseAction::Press, buttonOf(event->button()), pointOf(event->position()), event->modifiers());
}

void PaneWidget::mouseReleaseEvent(QMouseEvent* event) {
  held_ &= ~event->button();
  if (cancelled_ & event->button()) {
    cancelled_ &= ~event->button();
    return;
  }
  onMouse(MouseAction::Release, buttonOf(event->button()), pointOf(event->position()), event->modifiers());
}

// Catches Escape ahead of keyPressEvent, so an override of that never sees an Escape that ends a
// gesture. With both buttons down, both releases carry the point of the latest press. The masks
// change before onMouse runs, so a handler that lets in further events does not cause a second
// release.
bool PaneWidget::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      (held_ & (Qt::LeftButton | Qt::RightButton)) != 0) {
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
      if ((held_ & b) == 0) continue;
      held_ &= ~b;
      cancelled_ |= b;
      onMouse(MouseAction::Release, buttonOf(b), pressAt_, Qt::NoModifier);
    }
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

// Qt sends this in place of the second press. Its release is still reported, since
// mouseReleaseEvent does not ask held_.
void PaneWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  onMouse(MouseAction::DoubleClick, buttonOf(event->button()), pointOf(event->position()), event->modifiers());
}

void PaneWidget::mouseMoveEvent(QMouseEvent* event) {
  for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
    if ((held_ & b) == 0 || (event->buttons() & b) != 0) continue;
    held_ &= ~b;
    onMouse(MouseAction::Release, buttonOf(b), pointOf(event->position()), event->modifiers());
  }
  // With both buttons down the move counts as a left drag.
  ui::MouseButton held = ui::MouseButton::None;
  if ((event->buttons() & Qt::LeftButton) != 0) held = ui::MouseButton::Left;
  else if ((event->buttons() & Qt::RightButton) != 0) held = ui::MouseButton::Right;
  onMouse(MouseAction::Move, held, pointOf(event->position()), event->modifiers());
}

void PaneWidget::wheelEvent(QWheelEvent* event) {
  onWheel(event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x(),
          pointOf(event->position()), event->modifiers());
  event->accept();
}

void PaneWidget::contextMenuEvent(QContextMenuEvent* event) {
  // A right click is handled at its release; only the keyboard's request
  // comes here.
  if (event->reason() == QContextMenuEvent::Keyboard) onKeyboardContextMenu();
  event->accept();
}

}  // namespace tamrix::gui
