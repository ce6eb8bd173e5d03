/*
 * Keeps one function pointer per view and forwards each request to it, so no view is built here. A
 * builder has to be installed before the first request for its view.
 */
#include "lang/solve/system_views.h"

#include <utility>

#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Plain globals without a lock: an install must not run alongside a request on another thread.
SystemGroupSheetBuilder groupSheetBuilder = nullptr;
SystemMultipleGraphBuilder multipleGraphBuilder = nullptr;

}  // namespace

SystemGroupSheetBuilder installSystemGroupSheetBuilder(SystemGroupSheetBuilder builder) {
  return std::exchange(groupSheetBuilder, builder);
}

SystemMultipleGraphBuilder installSystemMultipleGraphBuilder(SystemMultipleGraphBuilder builder) {
  return std::exchange(multipleGraphBuilder, builder);
}

viewObject* systemGroupSheetFor(series_list* list, const char* title, const vsample* rows) {
  // Checked first so that an error already pending is not replaced by error 400.
  if (list == nullptr || threadErrorPending()) return nullptr;
  if (groupSheetBuilder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return groupSheetBuilder(*list, title, rows);
}

viewObject* systemMultipleGraphFor(var_list* list, const char* title) {
  if (list == nullptr || threadErrorPending()) return nullptr;
  if (multipleGraphBuilder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return multipleGraphBuilder(*list, title);
}

}  // namespace tamrix
