#pragma once
// The record a graph shares with the thread that draws it in its window:
// a reference count released by either side, and whether a drawing is under
// way. Code that must not measure a graph while it is drawn waits on it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tamrix {

class GraphDrawRecord {
 public:
  GraphDrawRecord() = default;
  GraphDrawRecord(const GraphDrawRecord&) = delete;
  GraphDrawRecord& operator=(const GraphDrawRecord&) = delete;

  void hold() { count_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one holder; the last one deletes the record.
  void release() {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  void beginDrawing() {
    const std::lock_guard<std::mutex> lock(mutex_);
    busy_ = true;
  }
  void endDrawing() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
  bool isBusy() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return busy_;
  }
  // Asks the drawing under way to stop at its next pump; a new drawing
  // starts without the request.
  void requestAbort() { abort_.store(true, std::memory_order_relaxed); }
  bool abortRequested() const { return abort_.load(std::memory_order_relaxed); }
  void clearAbort() { abort_.store(false, std::memory_order_relaxed); }
  // Returns once no drawing is under way.
  void waitUntilIdle() const {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
  }
  // Waits at most `limit`; true when no drawing is under way at the end.
  bool waitUntilIdleFor(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return !busy_; });
  }

  // What the drawing does at each pump of a screen drawing while no stop is
  // asked (the window's progress copies). Set before any drawing starts and
  // cleared only while none runs, so the drawing thread reads it unlocked.
  using PumpHook = void (*)(void* owner);
  void setPumpHook(PumpHook hook, void* owner) {
    pumpHook_ = hook;
    pumpOwner_ = owner;
  }
  void runPumpHook() const {
    if (pumpHook_ != nullptr) pumpHook_(pumpOwner_);
  }

 private:
  ~GraphDrawRecord() = default;

  std::atomic<int32_t> count_{1};
  mutable std::mutex mutex_;
  mutable std::condition_variable idle_;
  bool busy_ = false;
  std::atomic<bool> abort_{false};
  PumpHook pumpHook_ = nullptr;
  void* pumpOwner_ = nullptr;
};

}  // namespace tamrix
