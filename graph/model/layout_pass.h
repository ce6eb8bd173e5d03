#pragma once
// The rules of a graph's layout pass that fix its scale on a device: the
// process-wide layout lock, the starting units of a top-level graph, the
// tick and label pens of a frame line, the margin of a graph's extent and
// the fitting of the extent to a device rectangle (with the print set-up's
// scale and alignment on a printer).

#include <cstdint>
#include <mutex>

#include "graph/device/draw_context.h"

namespace tamrix::platform {
struct PrintSetup;
}

namespace tamrix {

// Held while a graph is measured with a paint device, while member spacing
// is worked out, and by the drawing thread: layouts of all graphs are
// serialised on it. It is recursive because a measured graph lays out its
// members under the same lock.
std::recursive_mutex& graphLayoutLock();

// The device units per graph unit a top-level graph starts from: 400
// device units on a Windows metafile, else 200, spread over the members
// (above 3 counted as floor(sqrt(m - 1)) + 1), and rounded so that the
// bottom axis label font (fontHeight graph units) is a whole number of
// device units.
double startingUnits(DrawContextKind kind, int32_t members, int32_t fontHeight);

// The pens of a frame line p points wide: ticks min(p, p/3 + 0.5) points,
// labels min(p, p/6 + 0.3) points.
double tickPenPoints(double framePoints);
double labelPenPoints(double framePoints);

// The margin (graph units) added on every side of a top-level graph's
// extent of width w and height h with a box of bw x bh.
struct ExtentMarginRequest {
  DrawContextKind kind = DrawContextKind::Screen;
  bool noBackground = false;  // frameFlags bit 5
  bool multiple = false;
  bool printing = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
};
int32_t extentMargin(const ExtentMarginRequest& request);

// Fitting a top-level graph's extent (w x h graph units) to the device
// rectangle at a and b device units per inch.
struct DeviceFit {
  double unitsX = 0;
  double unitsY = 0;
  DeviceRect rect;  // the rectangle the graph takes
  int32_t shiftX = 0;  // moves the graph's offset so its extent is centred
  int32_t shiftY = 0;
  bool storesPagePosition = false;  // the page switch is off: rect.bottom is the running position
};
DeviceFit fitToDevice(const DeviceRect& device, int32_t a, int32_t b, int32_t w, int32_t h, DrawContextKind kind,
                      const platform::PrintSetup& setup);

}  // namespace tamrix
