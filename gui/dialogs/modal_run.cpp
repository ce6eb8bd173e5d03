/*
 * Takes a dialog from start to answer: it notes the active page, runs the dialog through the
 * installed runner or its own event loop, destroys it, and then restores cursor and page.
 */
#include "gui/dialogs/modal_run.h"

#include <QWidget>
#include <thread>

#include "gui/dialogs/modal_window.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/ui_port.h"
#include "workfile/active_page.h"

namespace tamrix::gui {
namespace {

// Dialogs can nest: a message box over an open dialog makes this 2.
int32_t depth = 0;

ModalRunner& runner() {
  static ModalRunner installed;
  return installed;
}

int32_t execute(ModalWindow& dialog) { return dialog.exec(); }

// A page closed while the dialog was up is not made active again.
bool pageStillOpen(const workfile* page) {
  if (page == nullptr) return true;
  for (const Page* open : openPages()) {
    if (open == page) return true;
  }
  return false;
}

// Keeps the count of dialogs that are up, also when the run unwinds.
class DepthScope {
 public:
  DepthScope() { ++depth; }
  ~DepthScope() { --depth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};

}  // namespace

int32_t modalDialogDepth() { return depth; }

ModalRunner installModalRunner(ModalRunner replacement) {
  ModalRunner previous = std::move(runner());
  runner() = std::move(replacement);
  return previous;
}

int32_t runModalDialog(std::unique_ptr<ModalWindow> dialog, bool repaint) {
  std::this_thread::yield();
  if (dialog == nullptr || ui::dialogsSuppressed()) return ui::kAnswerCancel;
  // Noted before the run, since the active page may change while the dialog is up.
  workfile* const page = activePage();
  int32_t result = ui::kAnswerCancel;
  {
    DepthScope scope;
    result = runner() ? runner()(*dialog) : execute(*dialog);
    // Destroyed inside the scope, so the dialog still counts as up while its destructor runs; the
    // repaint below finds it gone and the count lowered.
    dialog.reset();
  }
  if (repaint) {
    if (QWidget* frame = mainFrameWindow()) frame->repaint();
  }
  ui::BusyCursor::showCursor();
  if (pageStillOpen(page)) (void)setActivePage(page);
  return result;
}

}  // namespace tamrix::gui
