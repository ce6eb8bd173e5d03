/*
 * Supplies the window behaviour shared by estimation objects whose specification is text. The
 * object's header keeps the code of the view shown last; finishEstimation sets it through
 * showRememberedView, and refreshFrame reads it when the window has no view yet. The free
 * functions give the opening width, the editor pane and the loading of a text file.
 */
#include "estimation/ui/specification_window.h"

#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/sub_window.h"
#include "objects/object_header.h"
#include "output/text/text_object.h"
#include "output/text/ui/text_window.h"
#include "platform/ui/file_dialog.h"
#include "runtime/files/file_filters.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The text-file filter of the open dialog.
constexpr int32_t kSpecificationView = 0;
constexpr int32_t kOutputView = 1;

gui::TSubWindow* makeSpecificationPane(gui::TBaseWindow& owner, viewObject& view) {
  auto* text = dynamic_cast<TextObject*>(&view);
  // An object that is not text gets a plain pane, so the maker returns a pane in either case.
  if (text == nullptr) return new gui::TSubWindow(&owner, &view);
  return new TTextSubWindow(&owner, text, false, false);
}

}  // namespace

void installSpecificationPane(int32_t typeCode) { (void)gui::registerPaneMaker(typeCode, makeSpecificationPane); }

int32_t specificationWindowWidth() {
  const gui::FrameState& frame = gui::frameState();
  // With a scroll bar of 17 and a character width of 8 this gives 17 + 504 = 521.
  return frame.metrics.verticalScrollBarWidth + 63 * frame.metrics.tableCharWidth;
}

std::unique_ptr<TextObject> chooseTextFile(gui::TBaseWindow& owner) {
  ui::FileDialogRequest request;
  request.kind = kTextFiles;
  request.open = true;
  const ui::FileDialogAnswer answer = ui::runFileDialog(request, &owner);
  if (answer.path.empty()) return nullptr;
  auto loaded = std::make_unique<TextObject>();
  if (loaded->loadFromFile(vstring(answer.path.c_str()), true, false, true) != 1) return nullptr;
  return loaded;
}

TSpecificationObjectWindow::TSpecificationObjectWindow(nobject& object, workbook* book)
    : TNOBWindow(object, book, specificationWindowWidth()) {}

void TSpecificationObjectWindow::showRememberedView(int32_t code) {
  // The header keeps the code in one byte, so view codes must lie in 0 to 255. Without a header
  // the view is still shown but not remembered.
  if (namedObject()->header() != nullptr) namedObject()->header()->lastViewCode = static_cast<uint8_t>(code);
  (void)showViewByCode(code, 0);
}

int32_t TSpecificationObjectWindow::finishEstimation(int32_t ran) {
  // The error is tested before ran: a dialog that answered 1 but left an error pending must lead
  // back to the specification and not to the output.
  if (threadErrorPending()) {
    showThreadError(nativeWindow());
    showRememberedView(kSpecificationView);
    refreshActiveWindow(false);
    return 1;
  }
  if (ran != 1) return 0;
  showRememberedView(kOutputView);
  refreshActiveWindow(false);
  return 1;
}

void TSpecificationObjectWindow::refreshFrame() {
  TNOBWindow::refreshFrame();
  const int32_t code = namedObject()->header() != nullptr ? namedObject()->header()->lastViewCode : kSpecificationView;
  // An existing view is redrawn in place; only a window without one opens the remembered view.
  if (pane() != nullptr && pane()->view() != nullptr)
    pane()->redrawContent();
  else
    (void)showViewByCode(code, 0);
}

}  // namespace tamrix
