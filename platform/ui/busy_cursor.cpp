#include "platform/ui/busy_cursor.h"

#include <atomic>

#include "platform/ui/ui_port.h"

namespace tamrix::ui {
namespace {

// Commands push and pop from the thread that runs them while the interface
// thread reads the depth for its cursor, so the count is atomic.
std::atomic<int16_t> busyDepth{0};

void showShapeFor(int16_t depth) { setCursorShape(depth > 0 ? CursorShape::Wait : CursorShape::Normal); }

}  // namespace

void BusyCursor::start() {
  busyDepth.store(1);
  setCursorShape(CursorShape::Wait);
}

void BusyCursor::stop() {
  busyDepth.store(0);
  setCursorShape(CursorShape::Normal);
}

void BusyCursor::push() {
  int16_t depth = busyDepth.load();
  int16_t deeper = 0;
  do {
    deeper = static_cast<int16_t>(static_cast<uint16_t>(depth) + 1u);
  } while (!busyDepth.compare_exchange_weak(depth, deeper));
  showShapeFor(deeper);
}

void BusyCursor::pop() {
  int16_t depth = busyDepth.load();
  while (depth > 0 && !busyDepth.compare_exchange_weak(depth, static_cast<int16_t>(depth - 1))) {
  }
  showShapeFor(depth > 0 ? static_cast<int16_t>(depth - 1) : int16_t{0});
}

void BusyCursor::showCursor() { showShapeFor(busyDepth.load()); }

int16_t BusyCursor::depth() { return busyDepth.load(); }

int32_t busyCursorDepth() { return BusyCursor::depth(); }
void setBusyCursorDepth(int32_t depth) { busyDepth.store(static_cast<int16_t>(depth)); }
void pushBusyCursor() { BusyCursor::push(); }
void popBusyCursor() { BusyCursor::pop(); }

}  // namespace tamrix::ui
