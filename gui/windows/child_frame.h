#pragma once
// The client of an object window's MDI sub-window: a strip along the top
// (where the button bar sits) over one pane, both placed by hand when the
// frame is resized. Qt's events arrive as the program's virtual operations:
// resized, close request, focus in and wheel.

#include <QMdiSubWindow>
#include <QPointer>
#include <cstdint>
#include <string_view>

#include "gui/layout/geometry.h"
#include "gui/native_window.h"

class QMdiArea;

namespace tamrix::gui {

class ChildFrame : public ui::NativeWindow {
 public:
  ChildFrame();
  ~ChildFrame() override;

  // Puts the frame into a new sub-window of the area at the rectangle (frame
  // client coordinates, outer size) and shows it unless hidden; false
  // without an area.
  bool createInArea(QMdiArea* area, const Rect& rect, bool visible, bool maximised, std::string_view title);
  // The sub-window; null before creation and once it is going.
  QMdiSubWindow* subWindow() const { return subWindow_.data(); }
  // Hides the sub-window and lets it (and this frame) go once control
  // returns to the event loop.
  void destroyFrame();
  // Sets the sub-window's caption.
  void setCaption(std::string_view text);

  // The strip along the top; made on first use.
  QWidget* makeStrip();
  QWidget* strip() const { return strip_; }
  void destroyStrip();

 protected:
  virtual void onResized(int32_t /*width*/, int32_t /*height*/) {}
  // False keeps the window open.
  virtual bool onCloseRequest() { return true; }
  virtual void onFocusIn() {}
  virtual void onWheel(int32_t /*delta*/) {}

  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPointer<QMdiSubWindow> subWindow_;
  QWidget* strip_ = nullptr;
};

}  // namespace tamrix::gui
