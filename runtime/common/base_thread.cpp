#include "runtime/common/base_thread.h"

#include <chrono>
#include <system_error>

#include "runtime/common/db_exception.h"

namespace tamrix {

void BaseThread::Event::set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_one();
}

void BaseThread::Event::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}

bool BaseThread::Event::wait_for(int32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return signalled_; }))
    return false;
  signalled_ = false;
  return true;
}

BaseThread::~BaseThread() {
  // A subclass that forgot destroy still must not leave a joinable thread:
  // the program would end. Its run can no longer be called here safely, so
  // a thread never started is ended unrun and a running one is joined.
  destroy();
}

void BaseThread::construct(int32_t /*priority*/, int32_t /*stack_size*/) {
  if (thread_.joinable()) return;
  state_.store(kCreated);
  wait_.store(false);
  stop_.store(false);
  failed_.store(false);
  started_signalled_.store(false);
  released_ = false;
  try {
    thread_ = std::thread(&BaseThread::entry, this);
  } catch (const std::system_error&) {
    throw db_exception::with_text(kErrorInternal, "cannot create a thread");
  }
}

void BaseThread::start(bool wait) {
  if (!thread_.joinable()) return;
  if (wait) wait_.store(true);
  state_.store(kStarted);
  {
    std::lock_guard<std::mutex> lock(gate_mutex_);
    released_ = true;
  }
  gate_.notify_one();
  if (wait) started_.wait();
}

void BaseThread::destroy() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(gate_mutex_);
    if (!released_) {
      stop_.store(true);
      released_ = true;
    }
  }
  gate_.notify_one();
  thread_.join();
}

void BaseThread::entry() {
  {
    std::unique_lock<std::mutex> lock(gate_mutex_);
    gate_.wait(lock, [this] { return released_; });
  }
  body();
  // A starter that waits is let go also when the work never signalled.
  if (wait_.load() && !started_signalled_.exchange(true)) started_.set();
}

void BaseThread::signal_started() {
  started_signalled_.store(true);
  started_.set();
}

void BaseThread::body() {
  if (!stop_.load()) {
    try {
      run();
    } catch (...) {
      failed_.store(true);
    }
  }
  state_.store(!stop_.load() && !failed_.load() ? kFinished : kStopped);
}

}  // namespace tamrix
