#pragma once
// The Qt application under the window backend: it owns the QApplication,
// runs queued calls on the interface thread, and holds the one event filter
// on the application through which the break check and the busy filter
// judge every event (ui_event.h) while the program works.

#include <functional>
#include <memory>

#include "platform/ui/ui_event.h"

class QApplication;

namespace tamrix::ui::qt {

class UiApp {
 public:
  // Makes the QApplication and leaves the C library's numeric locale at
  // "C"; argc and argv must outlive it.
  UiApp(int& argc, char** argv);
  ~UiApp();
  UiApp(const UiApp&) = delete;
  UiApp& operator=(const UiApp&) = delete;

  QApplication& application();
  // The one UiApp of the process; null before it is made.
  static UiApp* instance();

  // While set, the busy cursor's depth is above 0 and no modal dialog or
  // popup menu is open, events outside a pump of the break check are judged by this filter
  // too (the windowed start installs the shell's busy filter).
  void setBusyFilter(UiEventFilter filter);
  // Called for every event that shows the user at work (a key, a button
  // release, a double click, a middle button, the wheel, a shortcut): the
  // program is busy until its next idle turn.
  using ActivityNote = void (*)();
  void setActivityNote(ActivityNote note);

  // Delivers the events pending for the interface thread without waiting for
  // new ones. The user's input the filter keeps back (keys, clicks, the
  // wheel, a close asked of the window system; never F1 or Esc) is held,
  // with the input after it, and given to the same windows in order once no
  // work runs; the status line says so while it waits.
  void pumpEvents(UiEventFilter filter);

 private:
  class Filter;
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<Filter> filter_;
};

// Runs `call` on the interface thread's event loop after the events already
// queued (a queued call, which the break check lets through).
void queueCall(std::function<void()> call);

}  // namespace tamrix::ui::qt
