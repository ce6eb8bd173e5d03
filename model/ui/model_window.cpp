#include "model/ui/model_window.h"

#include <memory>

#include "gui/windows/frame_state.h"
#include "gui/windows/pane_factory.h"
#include "gui/windows/sub_window.h"
#include "model/model.h"
#include "model/ui/model_list_windows.h"
#include "model/ui/scenario_sheet.h"
#include "model/ui/solve_options_sheet.h"
#include "objects/object_header.h"
#include "output/text/ui/text_window.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A scroll bar and 65 character widths.
int32_t openingWidth() {
  const gui::FrameState& frame = gui::frameState();
  return frame.metrics.verticalScrollBarWidth + 65 * frame.metrics.tableCharWidth;
}

std::unique_ptr<gui::TNOBWindow> makeModelWindow(nobject& object, workbook* book) {
  auto* model = dynamic_cast<Model*>(&object);
  if (model == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TModelWindow>(*model, book);
}

// The text view: the model's text in an editor, which the model takes back
// before it reads its text.
gui::TSubWindow* makeModelTextPane(gui::TBaseWindow& owner, viewObject& view) {
  auto* model = dynamic_cast<Model*>(&view);
  if (model == nullptr) return new gui::TSubWindow(&owner, &view);
  return new TTextSubWindow(&owner, model, false, false);
}

// The windows of the model repaint; without a model the current object
// window does.
void refreshWindows(Model* model) {
  const ThreadErrorScope keep;
  if (!displayUpdatesWanted()) return;
  if (model == nullptr) {
    gui::TBaseWindow* any = gui::frameState().activeChild;
    if (any == nullptr) any = gui::frameState().commandWindow;
    if (any != nullptr) any->refreshActiveWindow(false);
    return;
  }
  for (gui::TBaseWindow* window : gui::openWindows())
    if (auto* shown = dynamic_cast<TModelWindow*>(window); shown != nullptr && &shown->model() == model)
      shown->refreshFrame();
}

}  // namespace

TModelWindow::TModelWindow(Model& model, workbook* book)
    : TNOBWindow(model, book, openingWidth()), model_(model) {}

int32_t TModelWindow::solveFromBar() {
  // Unsaved edits are compiled or dropped first; a cancel ends here.
  if (!model_.compileCheck()) return 0;
  // A model that does not compile is not solved; its error says why.
  if (!model_.ensureParsed()) {
    showThreadError(nativeWindow());
    return 0;
  }
  if (askSolveOptions(model_, nativeWindow()) != 1) {
    if (threadErrorPending()) showThreadError(nativeWindow());
    return 0;
  }
  model_.solve(vstring());
  if (threadErrorPending()) showThreadError(nativeWindow());
  model_.touch();
  refreshActiveWindow(false);
  return 1;
}

void TModelWindow::refreshFrame() {
  const int32_t code = model_.header() != nullptr ? model_.header()->lastViewCode : modelcommand::kTextView;
  // The text and the list views are built again from the model.
  if (pane() == nullptr || code == modelcommand::kTextView || code == modelcommand::kEquationView || code == modelcommand::kVariableView)
    (void)showViewByCode(code, 0);
  else
    pane()->redrawContent();
  TBaseWindow::refreshFrame();
}

void installModelWindow() {
  (void)gui::installObjectWindowMaker(RPNModel::kModelType, makeModelWindow);
  (void)gui::registerPaneMaker(RPNModel::kModelType, makeModelTextPane);
  installModelListWindows();
  (void)installModelSolveOptionsAsker(showSolveOptionsSheet);
  (void)installModelScenarioSheetAsker(showScenarioSheet);
  (void)installModelWindowRefresher(refreshWindows);
  (void)installModelFocusLock([](int32_t delta) { gui::setFocusLock(gui::focusLock() + delta); });
}

}  // namespace tamrix
