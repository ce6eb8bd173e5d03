/*
 * Passes the narrowing of a sample on to a function installed at run time, so this code does not
 * depend on how samples are built; installation has to come before the first request.
 */
#include "data/matrix/lag_window_sample.h"

#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

LagWindowSampleMaker installedMaker = nullptr;

}  // namespace

LagWindowSampleMaker installLagWindowSampleMaker(LagWindowSampleMaker maker) {
  const LagWindowSampleMaker previous = installedMaker;
  installedMaker = maker;
  return previous;
}

std::unique_ptr<vsample> makeLagWindowSample(const vsample& given, int32_t minLag, int32_t maxLead) {
  if (installedMaker == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  std::unique_ptr<vsample> narrowed = installedMaker(given, minLag, maxLead);
  // A copy returned while an error is pending is destroyed here, so a non-null result means
  // success to the caller.
  if (narrowed != nullptr && threadErrorPending()) return nullptr;
  return narrowed;
}

}  // namespace tamrix
