#pragma once
// Where a window opens when it is centred over its owner: in the middle of
// the owner, kept inside the work area of the owner's monitor and, in each
// direction where it is smaller, inside the main frame. Written without
// widgets: the caller gathers the rectangles.

#include <optional>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

struct CentringScene {
  Size window;
  // The owner's window rectangle when the owner is a visible window; the
  // main frame stands in for a missing or hidden owner.
  std::optional<Rect> owner;
  // The main frame's window rectangle; none without a main frame.
  std::optional<Rect> mainFrame;
  // The main frame exists but is hidden or minimised.
  bool mainFrameHidden = false;
  // The work area of the monitor nearest the owner, when it can be had.
  std::optional<Rect> ownerMonitorWorkArea;
  // The desktop's work area, when it can be had.
  std::optional<Rect> systemWorkArea;
  Rect primaryScreen;
};

// The top-left corner the window moves to; its size and stacking stay.
Point centredPosition(const CentringScene& scene);

}  // namespace tamrix::gui
