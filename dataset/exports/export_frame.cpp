#include "dataset/exports/export_frame.h"

#include <cstdarg>
#include <cstdio>

#include "dataset/base/dataset.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/last_error.h"

namespace tamrix::dataset {
namespace {

// The last error of the whole process.
LastError lastError;
static_assert(LastError::kTextLimit == DS_ERROR_MESSAGE_LIMIT);

CallTraceHook traceHook = nullptr;

}  // namespace

int fail() noexcept {
  lastError.storeCurrentException();
  traceCall("%s.\n", lastError.text());
  return 1;
}

int succeed() noexcept {
  traceText("ok.\n");
  return 0;
}

void clearLastError() noexcept { lastError.clear(); }

int32_t lastErrorCode() noexcept { return lastError.code(); }

const char* lastErrorText() noexcept { return lastError.text(); }

CallTraceHook setCallTraceHook(CallTraceHook hook) noexcept {
  const CallTraceHook previous = traceHook;
  traceHook = hook;
  return previous;
}

void traceCall(const char* format, ...) noexcept {
  if (traceHook == nullptr) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  traceHook(line);
}

void traceText(const char* text) noexcept {
  if (traceHook != nullptr) traceHook(text);
}

Dataset& checkedDataset(Dataset* handle) {
  if (handle == nullptr) throw db_exception(DS_ERROR_INVALID_HANDLE);
  // A new operation on a dataset: a stop asked for during an earlier one is over.
  clear_interrupt();
  return *handle;
}

}  // namespace tamrix::dataset
