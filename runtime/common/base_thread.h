#pragma once
// The base of the libraries' worker threads: a thread made waiting, started
// by its owner, whose work (`run`) a subclass supplies. The owner learns the
// outcome by polling `state`: 0 made, 1 started, 3 finished normally, 4
// stopped or failed. Two auto-reset events are at hand: the started event,
// which `run` signals when the starter may go on, and a second one for the
// subclass's own use.
//
// `destroy` joins the thread, so the owner destroys an object once its state
// is 3 or 4 (a thread never started is ended without running its work).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tamrix {

class BaseThread {
 public:
  static constexpr int32_t kCreated = 0;
  static constexpr int32_t kStarted = 1;
  static constexpr int32_t kFinished = 3;
  static constexpr int32_t kStopped = 4;

  // An auto-reset event: a wait takes the signal and resets it.
  class Event {
   public:
    void set();
    void wait();
    // False when the time passed without a signal.
    bool wait_for(int32_t timeout_ms);

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
  };

  BaseThread() = default;
  BaseThread(const BaseThread&) = delete;
  BaseThread& operator=(const BaseThread&) = delete;
  virtual ~BaseThread();

  // Makes the thread, waiting to be started, and its events. The priority
  // and stack size are the system's own here. A failure raises db_exception
  // 908 and leaves nothing made.
  void construct(int32_t priority, int32_t stack_size);
  // State 1 and lets the thread run. With `wait` the call returns once the
  // started event is signalled, or once the thread has ended without
  // signalling it.
  void start(bool wait);
  // Ends a thread never started without running its work, and joins the
  // thread. A subclass destroys before its own members go: the base's
  // destructor joins too, but by then `run` must have ended.
  void destroy();

  int32_t state() const { return state_.load(); }
  bool stop_requested() const { return stop_.load(); }
  // Asks a thread not yet started not to run, and makes one running count
  // as stopped.
  void request_stop() { stop_.store(true); }
  bool failed() const { return failed_.load(); }
  bool constructed() const { return thread_.joinable(); }

  // Lets a waiting starter go on; `run` calls it once it may.
  void signal_started();
  Event& started_event() { return started_; }
  Event& second_event() { return second_; }

 protected:
  // The thread's work. An exception it throws sets the failed flag.
  virtual void run() = 0;
  // The thread's body: `run` unless stopped, then the final state.
  virtual void body();

 private:
  void entry();

  std::thread thread_;
  std::mutex gate_mutex_;
  std::condition_variable gate_;
  bool released_ = false;
  Event started_;
  Event second_;
  std::atomic<int32_t> state_{kCreated};
  std::atomic<bool> wait_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> started_signalled_{false};
};

}  // namespace tamrix
