#pragma once
// The drawing thread of a top-level graph shown in a window: at most one
// per graph, drawing through the graph's drawing context into the pane's
// off-screen picture. The pane hears of progress (a copy of the picture at
// most every 0.05 s) and of the end of each drawing through its listener,
// on the drawing thread; it passes them on to the interface thread itself.
//
// The graph's drawing record carries the state both threads see: busy
// while a drawing runs, signalled through its condition when it ends, and
// the atomic stop request. A stop joins the thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace tamrix::draw {
class ImageSurface;
}

namespace tamrix {

class Graph;
class GraphDrawRecord;
class TXBitmap;

class GraphDrawListener {
 public:
  virtual ~GraphDrawListener() = default;
  // A copy of the picture as it stands while the drawing goes on.
  virtual void drawingProgress(std::unique_ptr<draw::ImageSurface> picture) = 0;
  // The drawing ended (stopped or not); the picture it drew into.
  virtual void drawingFinished(std::shared_ptr<TXBitmap> picture, bool aborted) = 0;
};

class GraphDrawer {
 public:
  static constexpr std::chrono::milliseconds kProgressInterval{50};

  // The drawer of a top-level graph; it gives the graph its drawing record.
  GraphDrawer(Graph& graph, GraphDrawListener& listener);
  // Stops a drawing under way and lets the record go.
  ~GraphDrawer();
  GraphDrawer(const GraphDrawer&) = delete;
  GraphDrawer& operator=(const GraphDrawer&) = delete;

  // Starts a drawing of the whole graph into the picture, on a thread of its
  // own; while a program runs it returns only once the drawing has ended.
  // False (nothing started) while a drawing runs.
  [[nodiscard]] bool start(std::shared_ptr<TXBitmap> picture);
  // Stops the drawing under way and waits for its thread. False at once
  // when none runs or a stop is already under way.
  bool stop();
  bool isBusy() const;
  // Waits at most `limit`; true when no drawing runs at the end.
  bool waitFor(std::chrono::milliseconds limit) const;
  // Whether the last drawing ended on a stop.
  bool lastAborted() const { return lastAborted_; }
  GraphDrawRecord& record() const { return *record_; }

 private:
  static void pumpHook(void* self);
  void progress();
  void body(std::shared_ptr<TXBitmap> picture);
  void joinEnded();

  Graph& graph_;
  GraphDrawListener& listener_;
  GraphDrawRecord* record_;
  std::thread thread_;
  // Read and written only by the drawing (thread or starter) while busy.
  std::shared_ptr<TXBitmap> picture_;
  std::chrono::steady_clock::time_point lastCopy_{};
  bool lastAborted_ = false;
};

}  // namespace tamrix
