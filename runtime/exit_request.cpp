/*
 * Keeps one pending request in an atomic, so that takeExitRequest reads and clears it in one step.
 */
#include "runtime/exit_request.h"

#include <atomic>

namespace tamrix {
namespace {

std::atomic<int32_t> exitRequest{0};

}  // namespace

void requestApplicationExit(int32_t request) { exitRequest.store(request); }

int32_t pendingExitRequest() { return exitRequest.load(); }

int32_t takeExitRequest() { return exitRequest.exchange(0); }

}  // namespace tamrix
