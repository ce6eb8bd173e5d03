/*
 * Prints and exports run a graph through a drawing context bound to some other target than the
 * window. Exports wrap the graph in a GraphExportPicture and hand it to the free export functions,
 * which call back for extent, context, layout and drawing. Prints work on a clone, attach a
 * backend to its context in drawOn, and go either straight onto the job's canvas or through a
 * bitmap. The services installed at the end give lower layers both paths without their knowing the
 * graph class.
 */
#include "graph/output/graph_output.h"

#include <cmath>
#include <memory>
#include <string>

#include "graph/device/canvas_backend.h"
#include "graph/device/draw_context.h"
#include "graph/model/graph.h"
#include "graph/model/label_series.h"
#include "output/spool/graph_picture.h"
#include "output/spool/print_destination.h"
#include "output/spool/print_job_printer.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "platform/print/print_job.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

// Bitmap prints are made at this many pixels per inch.
constexpr int32_t kBitmapPrintDpi = 300;

// The graph must have a drawing context, as it is dereferenced unchecked. The extent attached is
// the rectangle's right and bottom edge, not its width and height, so a page rectangle with
// margins keeps its offset inside the extent. The context points at the caller's backend only
// until detach, then returns to screen kind and colour flag 1.
void drawOn(Graph& graph, DrawContextKind kind, DrawBackend& backend, const DeviceRect& rect, int32_t colour) {
  DrawContext& dc = *graph.drawContext();
  dc.setKind(kind);
  dc.setColourFlag(colour);
  dc.attach(&backend, rect.right, rect.bottom);
  dc.setDrawingRect(rect);
  dc.setDrawingEnabled(true);
  graph.refreshTopGraph();
  graph.drawObject();
  dc.detach();
  dc.setKind(DrawContextKind::Screen);
  dc.setColourFlag(1);
}

// The page rectangle is converted from job units to pixels at 300 per inch, so a printable width
// of 7 inches becomes 2100 pixels. Fractions are cut off, and a page under one pixel either way
// prints nothing and returns false.
bool printThroughBitmap(Graph& copy, platform::PrintJob& job, const platform::PageRect& page) {
  const double scale = static_cast<double>(kBitmapPrintDpi) / platform::PrintJob::kUnitsPerInch;
  const auto w = static_cast<int32_t>((page.right - page.left) * scale);
  const auto h = static_cast<int32_t>((page.bottom - page.top) * scale);
  if (w < 1 || h < 1) return false;
  draw::ImageSurface surface(w, h);
  {
    draw::Canvas canvas(surface);
    canvas.fillRect(draw::Box{0, 0, static_cast<double>(w), static_cast<double>(h)}, draw::Rgb{255, 255, 255});
    CanvasBackend backend(canvas, kBitmapPrintDpi);
    drawOn(copy, DrawContextKind::BitmapPng, backend, DeviceRect{0, 0, w, h}, job.colourMode);
  }
  // The image is stretched to the full page rectangle, which takes up the fraction of a pixel cut
  // off above. The canvas and backend have gone out of scope by now, so nothing still draws into
  // the surface.
  job.canvas().drawImage(surface, draw::Box{static_cast<double>(page.left), static_cast<double>(page.top),
                                            static_cast<double>(page.right - page.left),
                                            static_cast<double>(page.bottom - page.top)});
  return true;
}

bool printGraphView(viewObject& view, const vstring& title, platform::PrintJob& job) {
  auto* graph = dynamic_cast<Graph*>(&view);
  if (graph == nullptr) return printViewAsText(view, title, job);
  return printGraphOnJob(*graph, job);
}

// Answers false for a view that is no graph, leaving the caller's width and height untouched.
// Measuring uses the graph itself, while the export works on a clone.
class GraphPictures final : public GraphPictureSource {
 public:
  bool sizeInInches(viewObject& view, double& width, double& height) override {
    auto* graph = dynamic_cast<Graph*>(&view);
    if (graph == nullptr) return false;
    GraphExportPicture picture(*graph);
    defaultExportSize(picture, width, height);
    return true;
  }
  bool exportEnhancedMetafile(viewObject& view, const std::string& path) override {
    auto* graph = dynamic_cast<Graph*>(&view);
    if (graph == nullptr) return false;
    const std::unique_ptr<Graph> copy = graph->cloneForExport();
    GraphExportPicture picture(*copy);
    EnhancedMetafileExport request;
    request.fileName = path;
    return tamrix::exportEnhancedMetafile(picture, request);
  }
};

}  // namespace

// A picture of a graph that a window may be drawing measures, lays out and
// draws it once that drawing has ended.
void GraphExportPicture::naturalExtent(int32_t& width, int32_t& height) {
  graph_.awaitDrawingEnd();
  graph_.extentWithPaintDC(width, height);
}

DrawContext& GraphExportPicture::drawContext() { return *graph_.drawContext(); }

void GraphExportPicture::layout() {
  // The observation axis measures the label series' texts, as the drawing
  // shows them.
  graph_.awaitDrawingEnd();
  // The guard lives to the end of the function, so it covers both the refresh and the layout.
  const LabelSeriesGuard labels(graph_);
  graph_.refreshTopGraph();
  graph_.layout();
}

void GraphExportPicture::draw() {
  graph_.awaitDrawingEnd();
  graph_.drawObject();
}

bool printGraphOnJob(const Graph& graph, platform::PrintJob& job) {
  const std::unique_ptr<Graph> copy = graph.cloneForExport();
  const platform::PageRect page = job.pageMargins();
  // Set on the clone only, so it needs no resetting afterwards.
  copy->printing = 1;
  // The limit itself still prints directly: a complexity of 100000 takes the vector path, 100001
  // the bitmap.
  if (job.bitmapPrinting != 0 && copy->drawComplexity(true) > kBitmapPrintComplexity)
    return printThroughBitmap(*copy, job, page) && !threadErrorPending();
  CanvasBackend backend(job.canvas(), platform::PrintJob::kUnitsPerInch);
  drawOn(*copy, DrawContextKind::Printer, backend, DeviceRect{page.left, page.top, page.right, page.bottom},
         job.colourMode);
  // Drawing reports no result of its own, so success means that this thread has no error pending;
  // one left from before the call also gives false.
  return !threadErrorPending();
}

void Graph::print() {
  if (!askPrintOptions("PRINTOPT_GRAPH")) return;
  // A nonzero answer ends the print here; only zero goes on to the printer.
  if (printToDestination(*this, nameTempString(), -1, -1, -1, -1) != 0) return;
  printOnPrinter(*this, nameTempString());
}

void Graph::defaultExportSize(double& width, double& height) {
  GraphExportPicture picture(*this);
  // The namespace must be spelled out, since the member of the same name hides the free function;
  // the same holds for the exports below.
  tamrix::defaultExportSize(picture, width, height);
}

bool Graph::exportEnhancedMetafile(const EnhancedMetafileExport& request) {
  GraphExportPicture picture(*this);
  return tamrix::exportEnhancedMetafile(picture, request);
}

bool Graph::exportMetafile(const MetafileExport& request) {
  GraphExportPicture picture(*this);
  return tamrix::exportMetafile(picture, request);
}

bool Graph::exportEps(const EpsExport& request) {
  GraphExportPicture picture(*this);
  return tamrix::exportEps(picture, request);
}

bool Graph::exportBitmap(const BitmapExport& request) {
  GraphExportPicture picture(*this);
  return tamrix::exportBitmap(picture, request);
}

void installGraphOutputServices() {
  // Static because the registry is handed its address, which must stay valid after this function
  // returns.
  static GraphPictures pictures;
  (void)installGraphPictureSource(&pictures);
  (void)registerViewPrintRoutine(typecode::kGraph, printGraphView);
}

}  // namespace tamrix
