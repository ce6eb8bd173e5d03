#include "matrix/views/lag_context.h"

#include <atomic>

namespace tamrix {
namespace {

// Read by pool workers while the GUI thread may switch pages between tasks.
// A worker needs only the page the pointer names to be whole when it reads
// the pointer (release and acquire); the handing over of each task orders it
// against the switches. Every switch of the active page stores it, a few
// times for each object a command places, so the store is a plain one
// rather than a locked exchange.
std::atomic<const ILagContext*> activeLagContext{nullptr};

}  // namespace

const ILagContext* activePageLagContext() { return activeLagContext.load(std::memory_order_acquire); }

void setActivePageLagContext(const ILagContext* context) {
  activeLagContext.store(context, std::memory_order_release);
}

}  // namespace tamrix
