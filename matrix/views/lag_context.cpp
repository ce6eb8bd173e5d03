#include "matrix/views/lag_context.h"

#include <atomic>

namespace tamrix {
namespace {

// Read by pool workers while the GUI thread may switch pages between tasks.
std::atomic<const ILagContext*> activeLagContext{nullptr};

}  // namespace

const ILagContext* activePageLagContext() { return activeLagContext.load(); }

void setActivePageLagContext(const ILagContext* context) { activeLagContext.store(context); }

}  // namespace tamrix
