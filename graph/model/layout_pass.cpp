/*
 * Works out how many device units a graph unit takes and where a graph's extent lands on the
 * device. Apart from the shared lock, the functions keep no state and do not call each other: each
 * computes its result from its arguments. Lengths are graph units, 7200 to the inch.
 */
#include "graph/model/layout_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/print/print_job.h"
#include "runtime/number_scan.h"

namespace tamrix {

std::recursive_mutex& graphLayoutLock() {
  static std::recursive_mutex lock;
  return lock;
}

double startingUnits(DrawContextKind kind, int32_t members, int32_t fontHeight) {
  const double d = kind == DrawContextKind::Metafile ? 400 : 200;
  int32_t m = std::max(members, 1);
  // Gives the side of the smallest square grid that holds the members: 4 give 2, 5 to 9 give 3, 10
  // give 4.
  if (m > 3) m = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(m - 1)))) + 1;
  const double u = d / (m * 1.3 * 7200);
  if (fontHeight <= 0) return u;
  // On a screen with one member u is about 0.02137, so a font of 1000 units measures 21.37 device
  // units; it is cut to 21 and the scale becomes 0.021.
  const double g = std::floor(fontHeight * u);
  return g / fontHeight;
}

double tickPenPoints(double p) { return std::min(p, p / 3 + 0.5); }

double labelPenPoints(double p) { return std::min(p, p / 6 + 0.3); }

int32_t extentMargin(const ExtentMarginRequest& r) {
  const int32_t f = 3 * (r.height + r.width) + 2 * (r.boxWidth + r.boxHeight);
  if (r.printing && r.kind == DrawContextKind::Screen) return f / 40 + 50;
  double x = r.multiple ? 0.055 : 0.07;
  // Replaces the factor for multiple graphs as well. With f = 31000 a screen gives 0.04 * 3100 =
  // 124 units, a multiple graph on a metafile 170.
  if (r.kind == DrawContextKind::Screen || (r.kind == DrawContextKind::Printer && r.noBackground)) x = 0.04;
  return std::max(static_cast<int32_t>(x * (f / 10.0)), 50);
}

DeviceFit fitToDevice(const DeviceRect& device, int32_t a, int32_t b, int32_t w, int32_t h, DrawContextKind kind,
                      const platform::PrintSetup& setup) {
  DeviceFit fit;
  DeviceRect r = device;
  const double width = r.right - r.left;
  const double height = r.bottom - r.top;
  // Avoids dividing by zero; the units stay 0 in the result, so a caller must not divide by them.
  if (w <= 0 || h <= 0 || a <= 0 || b <= 0) {
    fit.rect = r;
    return fit;
  }
  // One graph unit keeps its physical size in both directions.
  if (static_cast<double>(w) / h > (width * b) / (height * a)) {
    fit.unitsX = width / w;
    fit.unitsY = fit.unitsX * b / a;
  } else {
    fit.unitsY = height / h;
    fit.unitsX = fit.unitsY * a / b;
  }
  if (kind == DrawContextKind::Printer) {
    // Graph units per printed inch, where 0 means fit to the page. A graphPercent of 50 gives
    // 14400, half size; text that yields no positive number leaves the fit.
    double perInch = 0;
    if (setup.options.standalone != 0) {
      switch (setup.options.graphSize) {
        case 0:
          perInch = 7200 / 0.75;
          break;
        case 1:
          perInch = 7200;
          break;
        case 2:
          perInch = 7200 / 1.2;
          break;
        case 3: {
          const double percent = scanCNumber(setup.options.graphPercent.c_str());
          if (percent > 0) perInch = 7200 / (percent / 100);
          break;
        }
        default:
          break;
      }
    } else if (setup.sizeFactorSwitch == 1 && setup.options.childScale > 0) {
      perInch = 7200 / setup.options.childScale;
    }
    // A fixed scale holds only while the graph still fits the page at it.
    if (perInch > 0 && a / perInch < fit.unitsX && b / perInch < fit.unitsY) {
      fit.unitsX = a / perInch;
      fit.unitsY = b / perInch;
    }
    // Negative when the graph is smaller than the page: 800 units on 1000 give -100, which moves
    // both sides inwards by 100.
    const int32_t dx = static_cast<int32_t>(w * fit.unitsX - width) / 2;
    const int32_t dy = static_cast<int32_t>(h * fit.unitsY - height) / 2;
    r.left -= dx;
    r.right += dx;
    r.top -= dy;
    r.bottom += dy;
    if (setup.options.standalone != 0) {
      const int32_t tall = r.bottom - r.top;
      if (setup.options.graphPosition == 0) {
        r.top = 0;
        r.bottom = tall;
      } else if (setup.options.graphPosition != 1) {
        r.bottom = device.bottom;
        r.top = device.bottom - tall;
      }
    }
  }
  // With left 100, right 900, 0.1 device units per graph unit and w = 8000 this is (10000 - 8000)
  // / 2 = 1000, the left edge in graph units.
  fit.shiftX = (static_cast<int32_t>((r.left + r.right) / fit.unitsX) - w) / 2;
  fit.shiftY = (static_cast<int32_t>((r.top + r.bottom) / fit.unitsY) - h) / 2;
  fit.storesPagePosition = setup.options.standalone == 0;
  fit.rect = r;
  return fit;
}

}  // namespace tamrix
