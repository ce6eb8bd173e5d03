#include "estimation/ui/specification_window.h"

#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "output/text/text_object.h"
#include "platform/ui/file_dialog.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// The text-file filter of the open dialog.
constexpr int32_t kTextFileFilter = 809;

}  // namespace

int32_t specificationWindowWidth() {
  const gui::FrameState& frame = gui::frameState();
  return frame.metrics.verticalScrollBarWidth + 63 * frame.metrics.tableCharWidth;
}

std::unique_ptr<TextObject> chooseTextFile(gui::TBaseWindow& owner) {
  ui::FileDialogRequest request;
  request.kind = kTextFileFilter;
  request.open = true;
  const ui::FileDialogAnswer answer = ui::runFileDialog(request, &owner);
  if (answer.path.empty()) return nullptr;
  auto loaded = std::make_unique<TextObject>();
  if (loaded->loadFromFile(vstring(answer.path.c_str()), true, false, true) != 1) return nullptr;
  return loaded;
}

}  // namespace tamrix
