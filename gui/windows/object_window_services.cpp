#include "gui/windows/object_window_services.h"

#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "lang/eval/evaluator.h"
#include "objects/view_object.h"

namespace tamrix::gui {

namespace {

void openWindowOfDisplayedObject(object& o) {
  if (auto* named = dynamic_cast<nobject*>(&o)) (void)findOrShowWindow(*named, true);
}

}  // namespace

bool WindowViewServices::showInNewWindow(nobject& object) {
  if (frameState().mdiArea == nullptr) return false;
  // A view made for another object is shown in that object's window.
  if (auto* view = dynamic_cast<viewObject*>(&object)) {
    nobject* source = view->sourceObject();
    if (source != nullptr && source != &object) return showObjectWindow(*source, view, true, true) != nullptr;
  }
  return showObjectWindow(object, nullptr, true, true) != nullptr;
}

void installObjectWindowServices() {
  static WindowViewServices services;
  static bool installed = false;
  if (installed) return;
  installed = true;
  installClassBarBindings();
  (void)installObjectViewServices(&services);
  (void)installObjectWindowOpener(&openWindowOfDisplayedObject);
}

}  // namespace tamrix::gui
