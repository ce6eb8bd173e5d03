#include "dataset/exports/export_frame.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "dataset/base/dataset.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

// The last error of the whole process: its code and its message, cut to
// DS_ERROR_MESSAGE_LIMIT characters.
int32_t lastCode = 0;
char lastText[DS_ERROR_MESSAGE_LIMIT + 1] = {};

CallTraceHook traceHook = nullptr;

void keepText(const char* text, size_t length) noexcept {
  const size_t n = std::min(length, static_cast<size_t>(DS_ERROR_MESSAGE_LIMIT));
  std::memcpy(lastText, text, n);
  lastText[n] = '\0';
}

void storeError(const db_exception& error) noexcept {
  lastCode = error.code;
  try {
    const counted_string message = db_exception_message(error);
    keepText(message.text(), static_cast<size_t>(message.length()));
  } catch (...) {
    const char* bare = error_template(error.code);
    if (bare == nullptr) bare = "";
    keepText(bare, std::strlen(bare));
  }
}

}  // namespace

int fail() noexcept {
  try {
    throw;
  } catch (const db_exception& error) {
    storeError(error);
  } catch (const std::bad_alloc&) {
    storeError(db_exception(kErrorOutOfMemoryUnsized));
  } catch (const std::exception& error) {
    try {
      std::string what(error.what());
      std::replace(what.begin(), what.end(), kErrorSeparator, ',');
      storeError(db_exception::with_text(kErrorInternal, what));
    } catch (...) {
      storeError(db_exception(kErrorInternal));
    }
  } catch (...) {
    storeError(db_exception(kErrorInternal));
  }
  traceCall("%s.\n", lastText);
  return 1;
}

int succeed() noexcept {
  traceText("ok.\n");
  return 0;
}

void clearLastError() noexcept {
  lastCode = 0;
  lastText[0] = '\0';
}

int32_t lastErrorCode() noexcept { return lastCode; }

const char* lastErrorText() noexcept { return lastText; }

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
