/*
 * Paints an object window's button bar by hand and turns mouse clicks on it into commands. The
 * constructor lays out the bar's strip once and makes the combo controls; painting and hit tests
 * then read the edges kept in that strip, which is reached through the CommandBar and not held by
 * the widget. The mouse handlers keep a pressed and a hot index and repaint the buttons concerned.
 * A release over the pressed button either opens a popup under it or goes through
 * sendStripCommand.
 */
#include "gui/windows/button_bar_wnd.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "gui/look/shared_resources.h"
#include "gui/menus/addin_menu.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/menus/popup_menu.h"
#include "gui/windows/bar_combos.h"
#include "gui/windows/base_window.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_menus.h"
#include "lang/command/command_processor.h"
#include "objects/nobject.h"
#include "runtime/prog_registry.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix::gui {

namespace {

// The strip's colours: a face between a lighter top and a darker bottom.
const QColor kStripTop(250, 250, 252);
const QColor kStripFace(228, 232, 240);
const QColor kStripBottom(208, 214, 226);
const QColor kStripLine(150, 158, 176);
const QColor kStripFrame(240, 242, 246);
const QColor kStripText(20, 20, 20);

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

// Reads the bytes as Latin-1, just as latin1() does for the painter, so a button's width is
// measured on the same text that is later drawn in it.
int32_t textWidth(const QFontMetrics& metrics, std::string_view text) {
  return metrics.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

}  // namespace

void sendStripCommand(TBaseWindow& owner, int32_t id) {
  if (id == 0) return;
  if (isViewCommand(id)) {
    // A view chosen on the bar is the user's, as one chosen from the View
    // menu: it may ask what it needs, and its errors show at once.
    const int32_t wasActive = commandActive;
    // The old value is saved and put back rather than cleared, so a call made while a command is
    // already running leaves that command's mark in place.
    commandActive = 1;
    (void)owner.showViewByCode(id - menucommand::kFirstView, 0);
    commandActive = wasActive;
    if (threadErrorPending()) showThreadError(&owner);
    return;
  }
  owner.onCommand(id);
}

ButtonBarWnd::ButtonBarWnd(TBaseWindow& owner, QWidget* parent, CommandBar& bar)
    : QWidget(parent), owner_(&owner), bar_(&bar) {
  // Without tracking, Qt sends move events only while a button is held, and the hot button would
  // not follow a free mouse.
  setMouseTracking(true);
  // The size must be set before layoutBar(), which takes the row height from height().
  setGeometry(0, 0, parent->width(), parent->height());
  layoutBar();
  show();
}

void ButtonBarWnd::layoutBar() {
  const QFontMetrics metrics(font());
  StripMeasures measures;
  measures.textWidth = [&metrics](std::string_view text) { return textWidth(metrics, text); };
  measures.comboTextWidth = measures.textWidth;
  measures.margin = stripMargin(frameState().metrics.frameDigitWidth);
  measures.rowHeight = height();
  // One pixel less than the widget, because paintEvent draws the bottom line at y = strip height:
  // a widget 26 high has rows 0 to 25 and its line on row 25.
  bar_->strip().setHeight(height() - 1);
  // A place for which createCombo gives null is left out, so combos_ may be shorter than the list
  // of places, and its indexes are not strip indexes.
  for (const ComboPlacement& place :
       bar_->strip().layout(barCaptionText(bar_->strip().captionStringId()), measures))
    if (BarCombo* combo = createCombo(place.id, *owner_, this, place.left, place.right))
      combos_.push_back(combo);
}

void ButtonBarWnd::paintEvent(QPaintEvent* /*event*/) {
  tracking_ = false;
  ButtonStrip& strip = bar_->strip();
  const int32_t w = std::max(width(), 3000);
  strip.setHeight(height() - 1);
  const int32_t h = strip.height();
  QPainter painter(this);
  const int32_t band = h * 3 / 5;
  SharedResources::fillGradient(painter, QRect(0, 0, w, band), kStripTop, kStripFace, true);
  // The +1 takes the lower gradient down to row h. With h = 25 the band is 15, and this part
  // covers rows 15 to 25.
  SharedResources::fillGradient(painter, QRect(0, band, w, h - band + 1), kStripFace, kStripBottom, true);
  painter.setPen(kStripLine);
  painter.drawLine(0, 0, w, 0);
  painter.drawLine(0, h, w, h);
  const int32_t margin = stripMargin(frameState().metrics.frameDigitWidth);
  const QFontMetrics metrics(font());
  const int32_t textTop = (h - metrics.height() + 1) / 2;
  int32_t last = 0;
  for (int32_t i = 0; i < strip.count(); ++i) {
    const int32_t id = strip.commandId(i);
    const int32_t left = i == 0 ? 0 : strip.rightEdge(i - 1);
    const int32_t right = strip.rightEdge(i);
    // Set before the combo and separator branches skip the rest of the loop, so the fill after the
    // loop starts right of the last place, whatever its kind.
    last = right;
    if (isComboPlace(id)) continue;
    if (id == kBarSeparator) {
      painter.fillRect(QRect(left, 1, right - left, h - 1), kStripFrame);
      painter.setPen(kStripLine);
      painter.drawLine(left, 1, right, 1);
      painter.drawLine(left, h - 1, right, h - 1);
      continue;
    }
    // A default QColor is invalid, which here means no fill, so the gradient shows through.
    // Pressed wins when a button is both pressed and hot.
    QColor fill;
    if (i == pressedIndex_)
      fill = kStripFace.darker(125);
    else if (i == hotIndex_)
      fill = kStripFace.lighter(110);
    if (fill.isValid()) painter.fillRect(QRect(left + 1, 2, right - left - 1, h - 3), fill);
    painter.setPen(kStripText);
    painter.drawText(left + margin / 2 + 1, textTop + metrics.ascent(), latin1(strip.caption(i)));
    painter.setPen(kStripLine);
    // The outline with its corners cut by 2 pixels.
    painter.drawLine(left + 2, 1, right - 2, 1);
    painter.drawLine(left + 2, h - 1, right - 2, h - 1);
    painter.drawLine(left, 3, left, h - 3);
    painter.drawLine(right, 3, right, h - 3);
  }
  painter.fillRect(QRect(last + 1, 1, w - last, h - 1), kStripFrame);
}

// A negative index means no button, so callers may pass an old or new index unchecked. repaint()
// paints at once instead of queuing, so the index fields must hold their new values before this is
// called.
void ButtonBarWnd::repaintButton(int32_t index) {
  if (index < 0) return;
  const Rect r = bar_->strip().buttonRect(index);
  repaint(QRect(r.x, r.y, r.width, r.height));
}

void ButtonBarWnd::mouseMoveEvent(QMouseEvent* event) {
  if (tracking_ && (event->buttons() & Qt::LeftButton) == 0) {
    // The release went elsewhere (a window opened under the press): the
    // press is taken back.
    tracking_ = false;
    const int32_t pressed = pressedIndex_;
    pressedIndex_ = -1;
    repaintButton(pressed);
  }
  if (tracking_) return;
  const int32_t i = bar_->strip().hitTest(static_cast<int32_t>(event->position().x()));
  if (i == hotIndex_) return;
  const int32_t old = hotIndex_;
  hotIndex_ = i;
  repaintButton(old);
  repaintButton(i);
}

void ButtonBarWnd::leaveEvent(QEvent* /*event*/) {
  if (tracking_) return;
  const int32_t old = hotIndex_;
  hotIndex_ = -1;
  repaintButton(old);
}

void ButtonBarWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  tracking_ = true;
  pressedIndex_ = bar_->strip().hitTest(static_cast<int32_t>(event->position().x()));
  repaintButton(pressedIndex_);
}

void ButtonBarWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  tracking_ = false;
  const int32_t pressed = pressedIndex_;
  // Both indexes are cleared before the repaint and before a command goes out, so the button is
  // drawn released while a popup or a command's window is open.
  pressedIndex_ = -1;
  hotIndex_ = -1;
  if (pressed < 0 || owner_ == nullptr) return;
  repaintButton(pressed);
  // Released off the button pressed: the press is taken back.
  if (bar_->strip().hitTest(static_cast<int32_t>(event->position().x())) != pressed) return;
  const int32_t id = bar_->strip().commandId(pressed);
  const Rect r = bar_->strip().buttonRect(pressed);
  // The popups open under their button.
  const QPoint below = mapToGlobal(QPoint(r.x, r.y + r.height));
  TBaseWindow& owner = *owner_;
  switch (id) {
    case kViewPopupCommand: (void)showMainMenuPopup(owner.viewMenuNumber(), below, &owner); return;
    case kProcPopupCommand: {
      QMenu* menu = showMainMenuPopup(owner.procMenuNumber(), below, &owner);
      // An object's Proc menu ends with the add-ins of its type, whose
      // commands the main frame runs.
      const nobject* object = owner.namedObject();
      CommandTarget* frame = mainFrameCommandTarget();
      // Add-ins need a menu to join, a main frame to run them and a named object that is not a
      // sample.
      if (menu != nullptr && frame != nullptr && object != nullptr && object->typeCode() != typecode::kSample) {
        menu->addSeparator();
        QMenu* addins = buildMenu(objectAddinSubmenu(progRegistry(), object->typeCode()), frame, menu);
        addins->setTitle(QStringLiteral("&Add-ins"));
        menu->addMenu(addins);
      }
      return;
    }
    case kObjectPopupCommand:
      if (const std::optional<MenuItem> popup = windowObjectPopup(owner)) (void)showPopupMenu(&*popup, below, &owner);
      return;
    default: sendStripCommand(owner, id);
  }
}

}  // namespace tamrix::gui
