#include "gui/windows/object_window_services.h"

#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/page_change.h"
#include "gui/windows/window_collection.h"
#include "lang/eval/evaluator.h"
#include "lang/program/program_services.h"
#include "objects/sample_range.h"
#include "objects/view_object.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_range_events.h"
#include "workfile/pages/workbook.h"

#include <vector>

namespace tamrix::gui {

namespace {

void openWindowOfDisplayedObject(object& o) {
  if (auto* named = dynamic_cast<nobject*>(&o)) (void)findOrShowWindow(*named, true);
}

// Every open window on a page that took a new range hears of it.
void tellWindowsOfNewRange(workfile& page, const vsample& oldRange) {
  const std::vector<TBaseWindow*> open(openWindows().begin(), openWindows().end());
  for (TBaseWindow* window : open) {
    // A window of a workbook shows its active page.
    workfile* own = window->ownPage();
    if (auto* book = dynamic_cast<workbook*>(own)) own = book->currentPage();
    if (own != &page) continue;
    if (auto* follower = dynamic_cast<PageChangeFollower*>(window)) {
      follower->pageChanged(oldRange);
    } else {
      followPageChange(*window, oldRange);
    }
  }
}

// A program's run has ended: the windows it left out of date refresh.
void refreshAfterProgram() { WindowCollection().refreshPendingAll(nullptr); }

}  // namespace

void followPageChange(TBaseWindow& window, const vsample& oldRange) {
  workfile* page = window.ownPage();
  if (page != nullptr) window.notifyViewPageChanged(oldRange.obsCount(), page->obsCount());
  window.repaint(false);
}

bool WindowViewServices::showInNewWindow(nobject& object) {
  if (frameState().mdiArea == nullptr) return false;
  // A view made for another object is shown in that object's window.
  if (auto* view = dynamic_cast<viewObject*>(&object)) {
    nobject* source = view->sourceObject();
    if (source != nullptr && source != &object) return showObjectWindow(*source, view, true, true) != nullptr;
  }
  return showObjectWindow(object, nullptr, true, true) != nullptr;
}

bool WindowViewServices::showInObjectWindow(nobject& object, viewObject* view) {
  if (frameState().mdiArea == nullptr) return false;
  return showObjectWindow(object, view, true, true) != nullptr;
}

void installObjectWindowServices() {
  static WindowViewServices services;
  static bool installed = false;
  if (installed) return;
  installed = true;
  installClassBarBindings();
  (void)installObjectViewServices(&services);
  (void)installObjectWindowOpener(&openWindowOfDisplayedObject);
  (void)installPageRangeListener(&tellWindowsOfNewRange);
  (void)installProgramEndHook(&refreshAfterProgram);
}

}  // namespace tamrix::gui
