/*
 * Chooses a rectangle to centre on and the areas to stay within, then adjusts the centred corner
 * in two passes.
 */
#include "gui/layout/centring.h"

namespace tamrix::gui {
namespace {

// Moves the span [at, at + length) inside [low, high) where it can: the low
// edge wins when the span is longer.
int32_t keepInside(int32_t at, int32_t length, int32_t low, int32_t high) {
  if (at < low) return low;
  if (at + length > high) return high - length;
  return at;
}

}  // namespace

Point centredPosition(const CentringScene& scene) {
  const bool frameHidden = !scene.mainFrame || scene.mainFrameHidden;
  std::optional<Rect> owner = scene.owner;
  if (!owner && scene.mainFrame) owner = scene.mainFrame;

  std::optional<Rect> work = owner ? scene.ownerMonitorWorkArea : std::nullopt;
  if (!work) work = scene.systemWorkArea;
  // A missing or hidden main frame puts the primary screen in place of even a known monitor work
  // area.
  if (!work || frameHidden) work = scene.primaryScreen;

  Rect reference = *work;
  Rect bounds = *work;
  if (!frameHidden && owner) {
    reference = *owner;
    // The main frame exists and is visible on this path, so the optional holds a value.
    bounds = *scene.mainFrame;
  }

  const int32_t w = scene.window.width;
  const int32_t h = scene.window.height;
  Point p{reference.x + (reference.width - w) / 2, reference.y + (reference.height - h) / 2};
  p.x = keepInside(p.x, w, work->left(), work->right());
  p.y = keepInside(p.y, h, work->top(), work->bottom());
  // This pass runs last, so the main frame has the final say over the work area; a window at least
  // as wide as the frame skips it.
  if (w < bounds.width) p.x = keepInside(p.x, w, bounds.left(), bounds.right());
  if (h < bounds.height) p.y = keepInside(p.y, h, bounds.top(), bounds.bottom());
  return p;
}

}  // namespace tamrix::gui
