#pragma once
// The frame the offscreen window tests open their object windows in: an
// MDI area of 1000 x 800 pixels with the frame metrics the layouts read,
// and the window view services installed over the engine's. close() shuts
// every window that is still open and puts the previous services back.

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <vector>

#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_window_services.h"
#include "runtime/thread_error.h"

namespace tamrix::testing {

class WindowTestFrame {
 public:
  void open() {
    previous_ = installObjectViewServices(&services_);
    area_.resize(1000, 800);
    gui::FrameState& frame = gui::frameState();
    frame = gui::FrameState{};
    frame.mdiArea = &area_;
    frame.metrics.captionHeight = 18;
    frame.metrics.frameDigitWidth = 7;
    frame.metrics.frameClient = {1000, 800};
    threadErrorClear();
  }
  void close() {
    const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
    for (gui::TBaseWindow* w : open) w->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)installObjectViewServices(previous_);
    gui::frameState() = gui::FrameState{};
    threadErrorClear();
  }

 private:
  gui::WindowViewServices services_;
  ObjectViewServices* previous_ = nullptr;
  QMdiArea area_;
};

}  // namespace tamrix::testing
