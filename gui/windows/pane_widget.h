#pragma once
// A pane: a widget painted from a Cairo image of its own, with optional
// scroll bars along its right and bottom edges. Qt's events arrive as the
// program's virtual operations: paint (a Canvas and the update rectangle),
// resize, focus, mouse, wheel (120 a notch), context menu and the scroll
// codes of the bars with their 32-bit positions. The image's bytes are shown
// as they are, without a copy.
//
// Every press ends in a release: one whose release went to another window
// (a dialog that opened under the press) gets it at the first move without
// the button (where the pane tracks the mouse) or before the next press of
// that button, and Escape while a button is held ends the gesture where it
// began, the real release that follows then going nowhere.

#include <QWidget>
#include <cstdint>
#include <memory>

#include "gui/layout/geometry.h"
#include "gui/layout/scroll_steps.h"
#include "platform/draw/colour.h"
#include "platform/ui/ui_event.h"

class QScrollBar;

namespace tamrix::draw {
class Canvas;
class ImageSurface;
}  // namespace tamrix::draw

namespace tamrix::gui {

enum class MouseAction : uint8_t { Press, Release, DoubleClick, Move };

class PaneWidget : public QWidget {
 public:
  explicit PaneWidget(QWidget* parent = nullptr);
  ~PaneWidget() override;

  // Shows or hides the bars; the client rectangle shrinks by a shown bar.
  void setScrollBarsShown(bool horizontal, bool vertical);
  QScrollBar* horizontalBar() const { return hBar_; }
  QScrollBar* verticalBar() const { return vBar_; }
  bool horizontalBarShown() const;
  bool verticalBarShown() const;
  // The area inside the shown bars.
  Rect clientRect() const;

  // Whether a paint first fills the update rectangle with the background;
  // otherwise what the image held stays under what the paint draws.
  void setErasesBackground(bool erase) { erases_ = erase; }
  bool erasesBackground() const { return erases_; }
  void setBackground(draw::Rgb colour) { background_ = colour; }
  draw::Rgb background() const { return background_; }

  // The image the pane paints into (sized to the pane at the last paint).
  draw::ImageSurface& surface();

 protected:
  virtual void paintPane(draw::Canvas& /*canvas*/, const Rect& /*update*/) {}
  virtual void onResized(int32_t /*width*/, int32_t /*height*/) {}
  virtual void onFocusIn() {}
  virtual void onFocusOut() {}
  virtual void onMouse(MouseAction /*action*/, ui::MouseButton /*button*/, Point /*at*/,
                       Qt::KeyboardModifiers /*keys*/) {}
  virtual void onWheel(int32_t /*delta*/, Point /*at*/, Qt::KeyboardModifiers /*keys*/) {}
  // A context menu asked for from the keyboard: the point is in screen
  // coordinates (the caller decides where).
  virtual void onKeyboardContextMenu() {}
  // A code from a bar; `position` is the bar's 32-bit slider position.
  virtual void onScroll(bool /*vertical*/, ScrollCode /*code*/, int32_t /*position*/) {}

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void placeBars();
  void barAction(bool vertical, int action);

  std::unique_ptr<draw::ImageSurface> surface_;
  QScrollBar* hBar_;
  QScrollBar* vBar_;
  bool erases_ = false;
  draw::Rgb background_{255, 255, 255};
  // The buttons pressed here and not yet released, where the last went
  // down, and those whose gesture Escape ended.
  Qt::MouseButtons held_;
  Point pressAt_{};
  Qt::MouseButtons cancelled_;
};

}  // namespace tamrix::gui
