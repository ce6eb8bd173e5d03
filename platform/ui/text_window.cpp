/*
 * Opens text windows through one installed factory and owns those that show listings. Without a
 * factory, opening yields null and a listing is dropped.
 */
#include "platform/ui/text_window.h"

#include <vector>

namespace tamrix::ui {
namespace {

TextWindowFactory installedFactory = nullptr;

// Windows are only ever added here; the static vector destroys them when the program exits.
std::vector<std::unique_ptr<TextWindow>>& listingWindows() {
  static std::vector<std::unique_ptr<TextWindow>> windows;
  return windows;
}

}  // namespace

TextWindowFactory installTextWindowFactory(TextWindowFactory factory) {
  const TextWindowFactory previous = installedFactory;
  installedFactory = factory;
  return previous;
}

std::unique_ptr<TextWindow> openTextWindow(const TextWindowRequest& request) {
  return installedFactory == nullptr ? nullptr : installedFactory(request);
}

void showListingWindow(const TextWindowRequest& request) {
  if (auto window = openTextWindow(request)) listingWindows().push_back(std::move(window));
}

}  // namespace tamrix::ui
