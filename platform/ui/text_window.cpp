#include "platform/ui/text_window.h"

namespace tamrix::ui {
namespace {

TextWindowFactory installedFactory = nullptr;

}  // namespace

TextWindowFactory installTextWindowFactory(TextWindowFactory factory) {
  const TextWindowFactory previous = installedFactory;
  installedFactory = factory;
  return previous;
}

std::unique_ptr<TextWindow> openTextWindow(const TextWindowRequest& request) {
  return installedFactory == nullptr ? nullptr : installedFactory(request);
}

}  // namespace tamrix::ui
