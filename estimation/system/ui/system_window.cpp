/*
 * Implements the window of a System and registers it as the window for that object type.
 * Estimating and loading text both change the System first, then choose a view and refresh, with
 * any failure passed through the pending thread error. The view code kept in the object's header
 * links these steps, as showSystemView() writes it and refreshFrame() reads it back.
 */
#include "estimation/system/ui/system_window.h"

#include <memory>

#include "estimation/system/system.h"
#include "estimation/ui/specification_window.h"
#include "gui/windows/sub_window.h"
#include "objects/keywords/system_codes.h"
#include "objects/object_header.h"
#include "output/text/text_object.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// An object that is not a System gets the plain named-object window instead of a failure.
std::unique_ptr<gui::TNOBWindow> makeSystemWindow(nobject& object, workbook* book) {
  auto* system = dynamic_cast<System*>(&object);
  if (system == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TSystemWindow>(*system, book);
}

}  // namespace

void TSystemWindow::showSystemView(int32_t code) {
  // The view code is the object's, so that the window reopens on it.
  if (system_.header() != nullptr) system_.header()->lastViewCode = static_cast<uint8_t>(code);
  (void)showViewByCode(code, 0);
}

// The window keeps only a reference, so the System must outlive it.
TSystemWindow::TSystemWindow(System& system, workbook* book)
    : TNOBWindow(system, book, specificationWindowWidth()), system_(system) {}

int32_t TSystemWindow::estimateFromBar() {
  if (system_.estimationDialog(nativeWindow()) != 1) return 0;
  system_.estimate(std::string(), {});
  if (threadErrorPending()) {
    showThreadError(nativeWindow());
    showSystemView(syscommand::kSpecification);
  } else {
    showSystemView(syscommand::kOutput);
  }
  refreshActiveWindow(false);
  return 1;
}

void TSystemWindow::loadTextFromFile() {
  const std::unique_ptr<TextObject> loaded = chooseTextFile(*this);
  // No file and no error means nothing was chosen, so nothing is refreshed. No file with an error
  // goes on, so that the error is shown at the end.
  if (loaded == nullptr && !threadErrorPending()) return;
  if (loaded != nullptr) {
    system_.appendTextObject(loaded.get());
    // Estimates are dropped only once the text change is confirmed; on 0 they and the current view
    // stay.
    if (system_.confirmTextChanges() != 0) {
      system_.clearEstimates();
      showSystemView(syscommand::kSpecification);
    }
  }
  refreshActiveWindow(false);
  if (threadErrorPending()) showThreadError(nativeWindow());
}

void TSystemWindow::refreshFrame() {
  TNOBWindow::refreshFrame();
  const int32_t code =
      system_.header() != nullptr ? system_.header()->lastViewCode : syscommand::kSpecification;
  // The dependent variables' graph is rebuilt rather than redrawn.
  if (pane() != nullptr && pane()->view() != nullptr && code != syscommand::kEndogenousGraph)
    pane()->redrawContent();
  else
    (void)showViewByCode(code, 0);
}

void installSystemWindow() {
  installSpecificationPane(typecode::kSystem);
  (void)gui::installObjectWindowMaker(typecode::kSystem, makeSystemWindow);
}

}  // namespace tamrix
