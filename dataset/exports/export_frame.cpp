#include "dataset/exports/export_frame.h"

#include <algorithm>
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

// A trace line by printf rules; formatted only while a hook listens.
__attribute__((format(printf, 1, 2))) void traceCall(const char* format, ...) noexcept {
  if (traceHook == nullptr) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  traceHook(line);
}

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

TracedEntry traceEntry(const char* name, const char* arguments, ...) noexcept {
  if (traceHook == nullptr) return {};
  char line[1024];
  int used = std::snprintf(line, sizeof line, "%s", name);
  if (used < 0 || static_cast<size_t>(used) >= sizeof line) used = 0;
  va_list values;
  va_start(values, arguments);
  const int added = std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used), arguments, values);
  va_end(values);
  if (added >= 0) {
    used = std::min<int>(used + added, static_cast<int>(sizeof line) - 1);
    // The ellipsis follows whatever fits of the arguments.
    std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "...");
  }
  traceHook(line);
  return {};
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
