// The layout pass of a graph: its scale on the device, the frame and plot
// rectangles, the pens of ticks and labels and the positions of its
// objects; then the painting of its background and plot area before the
// data are drawn. The legend and axis titles are built in
// graph/objects/graph_legend.cpp.

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/device/canvas_backend.h"
#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/label_series.h"
#include "graph/model/layout_pass.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "platform/print/print_job.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr uint16_t kNoBackground = 0x20;

// A pen's width in device units on the context, at least 1.
int32_t penDeviceWidth(DrawContext& dc, double points) {
  const double w = std::floor(points * dc.pixelsPerInchY() / 72.0 + 0.5);
  return std::max(static_cast<int32_t>(w), 1);
}

bool drawingAborted(Graph& g) { return g.pumpDuringDraw(); }

}  // namespace

void Graph::setPensFromFrame() {
  DrawContext* dc = drawContext();
  const GrAttributes* a = attributes();
  if (dc == nullptr || a == nullptr) return;
  const double p = widthPointsOfCode(a->frameLineWidth);
  tickLength = penDeviceWidth(*dc, tickPenPoints(p));
  labelGap = penDeviceWidth(*dc, labelPenPoints(p));
}

void Graph::layout() {
  if (threadErrorPending()) return;
  Graph* parentOfThis = parentGraph();
  if (parentOfThis != nullptr && parentOfThis->layoutDone == 0) layoutDone = 0;
  if (layoutDone != 0 || drawingAborted(*this)) return;
  GrAttributes* a = attributes();
  DrawContext* dc = drawContext();
  if (a == nullptr || dc == nullptr) return;

  scaleFactor = -1;
  clipActive = 0;
  tickMode = a->obsTickMode();
  unionSample();
  countLayerElements();
  attachStyles();

  if (parentOfThis != nullptr) {
    unitsX = parentOfThis->unitsX;
    unitsY = parentOfThis->unitsY;
    tickLength = parentOfThis->tickLength;
    labelGap = parentOfThis->labelGap;
  } else {
    const GrAxisRecord* bottom = axisRecord(2);
    const int32_t fontHeight = bottom != nullptr ? std::abs(bottom->labelFont.height) : 0;
    unitsX = unitsY = startingUnits(dc->kind(), countTopGraphMembers(), fontHeight);
    tickLength = labelGap = 1;
  }

  if (memberIndex >= 0) layoutBorderGraph();
  if (!isMultiple()) {
    width = static_cast<int32_t>(frameWidthInches() * 7200);
    height = static_cast<int32_t>(frameHeightInches() * 7200);
    plotRect = GrRect{0, 0, static_cast<int32_t>(width * unitsX + 0.5), static_cast<int32_t>(height * unitsY + 0.5)};
    setPensFromFrame();
    if (memberIndex < 0) {
      rebuildScales(-1);
      buildScaleObjects();
      buildLegend();
    } else {
      finishBorderAxes();
    }
    if (drawingAborted(*this)) return;
  }

  for (int32_t i = 0; i < childCount(); ++i) {
    if (drawingAborted(*this)) return;
    if (GraphObject* child = childAt(i)) child->layout();
  }
  if (threadErrorPending() || drawingAborted(*this)) return;
  if (parentOfThis == nullptr && isMultiple()) {
    // The legend and texts of a multiple graph measure its laid-out members.
    for (int32_t i = 0; i < childCount(); ++i) {
      GraphObject* child = childAt(i);
      if (child != nullptr && !child->asGraph()) child->layout();
    }
  }
  if (isMultiple()) normaliseMemberPositions();
  layoutFrame();
  layoutDone = 1;
}

void Graph::layoutFrame() {
  Graph* parentOfThis = parentGraph();
  DrawContext* dc = drawContext();
  if (dc == nullptr) return;
  if (parentOfThis != nullptr) {
    unitsX = parentOfThis->unitsX;
    unitsY = parentOfThis->unitsY;
  } else {
    fitTopGraphToDevice();
  }
  setPensFromFrame();
  if (!isMultiple()) {
    int32_t ox = 0;
    int32_t oy = 0;
    absolutePosition(ox, oy);
    plotRect = GrRect{static_cast<int32_t>(ox * unitsX + 0.5), static_cast<int32_t>(oy * unitsY + 0.5),
                      static_cast<int32_t>((ox + width) * unitsX + 0.5),
                      static_cast<int32_t>((oy + height) * unitsY + 0.5)};
    const GrAttributes* a = attributes();
    const int32_t b = a != nullptr ? penDeviceWidth(*dc, widthPointsOfCode(a->frameLineWidth)) : 1;
    bool sides[4] = {true, true, true, true};
    if (a != nullptr) frameSides(a->frameStyle, sides);
    frameRect = plotRect;
    if (sides[0]) frameRect.left -= b;
    if (sides[1]) frameRect.right += b;
    if (sides[2]) frameRect.bottom += b;
    if (sides[3]) frameRect.top -= b;
    computeAxisMappings();
    layoutObservationAxis();
  }
  for (int32_t i = 0; i < childCount(); ++i) {
    GraphObject* child = childAt(i);
    if (child == nullptr) continue;
    // Member graphs laid out their frames before this graph was fitted to
    // the device, on its starting units and its stored position; they
    // follow the fit here, or the first drawing would differ from the next.
    if (Graph* member = child->asGraph()) {
      member->layoutFrame();
      continue;
    }
    // Texts place themselves, and lines and shades at dates find their
    // offsets, on the frame just laid out.
    if (child->kind() == grobkind::kText || child->kind() == grobkind::kLine) child->layout();
  }
}

void Graph::fitTopGraphToDevice() {
  DrawContext* dc = drawContext();
  const DeviceRect device = dc->drawingRect();
  if (device.right <= device.left || device.bottom <= device.top) return;
  const GrRect box = extentWithMargins(false, true);
  const int32_t w = box.right - box.left;
  const int32_t h = box.bottom - box.top;
  platform::PrintSetup& setup = platform::printSetup();
  const DeviceFit fit =
      fitToDevice(device, dc->pixelsPerInchX(), dc->pixelsPerInchY(), w, h, dc->kind(), setup);
  if (fit.unitsX <= 0 || fit.unitsY <= 0) return;
  unitsX = fit.unitsX;
  unitsY = fit.unitsY;
  // The extent box is measured from the graph's own corner, so placing
  // the corner (rather than moving it) keeps repeated layouts in place.
  x = (x - box.left) + fit.shiftX;
  y = (y - box.top) + fit.shiftY;
  // On a printer the graph takes the part of the page it was fitted to;
  // its background covers only that part.
  if (dc->kind() == DrawContextKind::Printer) {
    dc->setDrawingRect(fit.rect);
    if (fit.storesPagePosition) setup.options.lastBottom = fit.rect.bottom;
  }
}

GrRect Graph::extentWithMargins(bool skipLegend, bool withMargin) const {
  GrRect box{x, y, x + width, y + height};
  for (int32_t i = 0; i < childCount(); ++i) {
    const GraphObject* child = childAt(i);
    if (child == nullptr || (skipLegend && child->kind() == grobkind::kLegend)) continue;
    const GrRect c = child->extent();
    box.left = std::min(box.left, x + c.left);
    box.top = std::min(box.top, y + c.top);
    box.right = std::max(box.right, x + c.right);
    box.bottom = std::max(box.bottom, y + c.bottom);
  }
  if (parentGraph() != nullptr || !withMargin) return box;
  const DrawContext* dc = drawContext();
  const GrAttributes* a = attributes();
  ExtentMarginRequest r;
  r.kind = dc != nullptr ? dc->kind() : DrawContextKind::Screen;
  r.noBackground = a != nullptr && (a->frameFlags & kNoBackground) != 0;
  r.multiple = isMultiple();
  r.printing = printing != 0;
  r.width = width;
  r.height = height;
  r.boxWidth = box.right - box.left;
  r.boxHeight = box.bottom - box.top;
  const int32_t e = extentMargin(r);
  box.left -= e;
  box.top -= e;
  box.right += e;
  box.bottom += e;
  return box;
}

int32_t Graph::sizeInHundredthsOfPoints() const {
  return static_cast<int32_t>(height / 7200.0 * 100 * 72 + 0.5);
}

void Graph::measureWithPaintDC() {
  graphLayoutLock().lock();
  if (layoutDone != 0) return;
  DrawContext* dc = drawContext();
  if (dc == nullptr) return;
  if (dc->hasDevice()) {
    layout();
    refreshTopGraph();
    return;
  }
  // Headless, the paint device is a small screen-resolution surface: the
  // layout only measures on it.
  const int32_t ppi = screenPixelsPerInch();
  draw::ImageSurface surface(1, 1);
  draw::Canvas canvas(surface);
  CanvasBackend backend(canvas, ppi);
  const DeviceRect saved = dc->drawingRect();
  const DrawContextKind savedKind = dc->kind();
  dc->setKind(DrawContextKind::Screen);
  const auto w = static_cast<int32_t>(std::max(frameWidthInches(), 0.1) * 1.5 * ppi);
  const auto h = static_cast<int32_t>(std::max(frameHeightInches(), 0.1) * 1.5 * ppi);
  dc->attach(&backend, w, h);
  dc->setDrawingRect(DeviceRect{0, 0, w, h});
  layout();
  dc->detach();
  dc->setDrawingRect(saved);
  dc->setKind(savedKind);
  refreshTopGraph();
}

void Graph::extentWithPaintDC(int32_t& widthOut, int32_t& heightOut) {
  measureWithPaintDC();
  const GrRect box = extentWithMargins(false, true);
  widthOut = box.right - box.left;
  heightOut = box.bottom - box.top;
  graphLayoutLock().unlock();
}

void Graph::drawFrame() {
  DrawContext* dc = drawContext();
  const GrAttributes* a = attributes();
  if (dc == nullptr || a == nullptr) return;
  if (parentGraph() == nullptr) {
    const bool vector = dc->kind() == DrawContextKind::Printer || dc->kind() == DrawContextKind::EnhancedMetafile ||
                        dc->kind() == DrawContextKind::Metafile || dc->kind() == DrawContextKind::Eps;
    if (dc->kind() == DrawContextKind::Screen || exportTransparentBackground.load() == 0) {
      dc->fillBackground(a->backgroundColour, static_cast<uint16_t>(a->frameFlags & 0xF000), nullptr);
    } else if (!vector) {
      dc->fillBackground(0xFFFFFF, 0, nullptr);
    }
  }
  if (isMultiple()) {
    for (int32_t i = 0; i < childCount(); ++i) {
      if (drawingAborted(*this)) return;
      GraphObject* child = childAt(i);
      if (Graph* member = child != nullptr ? child->asGraph() : nullptr) member->drawFrame();
    }
    return;
  }
  const bool pie = layerCount() > 0 && (typeWords(0).type & 0xFF) == grtype::kPie;
  if (pie || (a->plotFillColour & kNoPlotFill) != 0) return;
  const DeviceRect plot{plotRect.left, plotRect.top, plotRect.right + 1, plotRect.bottom + 1};
  if ((a->frameFlags & 0x1000) != 0) {
    dc->gradientFillRect(plot, a->plotFillColour, true, false);
  } else if ((a->frameFlags & 0x2000) != 0) {
    dc->gradientFillRect(plot, a->plotFillColour, false, false);
  } else {
    dc->fillRect(plot, a->plotFillColour);
  }
  drawFrameBorder();
}

void Graph::prepareDraw() {
  if (threadErrorPending() || drawingAborted(*this)) return;
  if (parentGraph() == nullptr) layout();
  if (threadErrorPending() || drawingAborted(*this)) return;
  DrawContext* dc = drawContext();
  if (dc == nullptr) return;
  dc->setBackgroundOpaque(false);
  dc->setTextColor(0);
  dc->selectHollowBrush();
  drawFrame();
  dc->resetClip();
}

void Graph::drawObject() {
  // The label series is bound and held for the layout and drawing.
  const LabelSeriesGuard labels(*this);
  prepareDraw();
  if (threadErrorPending()) return;
  draw();
}

}  // namespace tamrix
