#include "graph/output/graph_drawer.h"

#include <utility>

#include "graph/device/canvas_backend.h"
#include "graph/device/draw_context.h"
#include "graph/device/graph_bitmap.h"
#include "graph/model/graph.h"
#include "graph/model/graph_draw_record.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

namespace tamrix {

GraphDrawer::GraphDrawer(Graph& graph, GraphDrawListener& listener)
    : graph_(graph), listener_(listener), record_(new GraphDrawRecord) {
  record_->setPumpHook(&GraphDrawer::pumpHook, this);
  graph_.setDrawRecord(record_);
}

GraphDrawer::~GraphDrawer() {
  stop();
  joinEnded();
  // No drawing runs now, so the hook may go unlocked.
  record_->setPumpHook(nullptr, nullptr);
  record_->release();
}

bool GraphDrawer::isBusy() const { return record_->isBusy(); }

bool GraphDrawer::waitFor(std::chrono::milliseconds limit) const { return record_->waitUntilIdleFor(limit); }

void GraphDrawer::joinEnded() {
  // A thread that ended through a stop asked elsewhere (a rebuild waits on
  // the record, not on the thread) is still to be joined.
  if (!thread_.joinable()) return;
  record_->waitUntilIdle();
  thread_.join();
}

bool GraphDrawer::start(std::shared_ptr<TXBitmap> picture) {
  if (picture == nullptr || record_->isBusy()) return false;
  joinEnded();
  // A rebuild gives the graph a fresh content and forgets the record.
  graph_.setDrawRecord(record_);
  record_->clearAbort();
  picture_ = picture;
  lastCopy_ = std::chrono::steady_clock::now();
  record_->beginDrawing();
  thread_ = std::thread(&GraphDrawer::body, this, std::move(picture));
  // Programs never race a drawing: each is awaited before the next line.
  if (commandProcessorState().programRunning) joinEnded();
  return true;
}

bool GraphDrawer::stop() {
  if (!record_->isBusy() || record_->abortRequested()) return false;
  record_->requestAbort();
  joinEnded();
  return true;
}

void GraphDrawer::pumpHook(void* self) { static_cast<GraphDrawer*>(self)->progress(); }

void GraphDrawer::progress() {
  TXBitmap* picture = picture_.get();
  if (picture == nullptr) return;
  // Background, frame and axes are in once the layout is done.
  if (!picture->hasContent() && graph_.layoutDone != 0) picture->markContent();
  if (!picture->hasContent()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastCopy_ <= kProgressInterval) return;
  listener_.drawingProgress(picture->snapshot());
  // Timed from the end of the copy, so copies never come closer together.
  lastCopy_ = std::chrono::steady_clock::now();
}

void GraphDrawer::body(std::shared_ptr<TXBitmap> picture) {
  if (!record_->abortRequested()) {
    const int32_t w = picture->width();
    const int32_t h = picture->height();
    draw::Canvas canvas(picture->surface());
    canvas.fillRect(draw::Box{0, 0, double(w), double(h)}, draw::Rgb{255, 255, 255});
    CanvasBackend backend(canvas, Graph::screenPixelsPerInch());
    if (DrawContext* dc = graph_.drawContext()) {
      dc->setKind(DrawContextKind::Screen);
      dc->attach(&backend, w, h);
      dc->setDrawingRect(DeviceRect{0, 0, w, h});
      graph_.drawObject();
      dc->detach();
    }
    // This thread's errors are its own; a failed drawing shows what it drew.
    threadErrorClear();
  }
  lastAborted_ = record_->abortRequested();
  if (!lastAborted_) picture->markContent();
  picture_.reset();
  listener_.drawingFinished(std::move(picture), lastAborted_);
  record_->clearAbort();
  record_->endDrawing();
}

}  // namespace tamrix
