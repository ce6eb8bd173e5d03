#pragma once
// The frame every export of the dataset library runs in: the last error of
// the process, the call trace, and fail(), which turns whatever an export
// caught into the last error so that no exception crosses the border.

#include <cstdint>

#include "dataset/api/dataset_exports.h"

#define DS_EXPORT extern "C" __attribute__((visibility("default")))

namespace tamrix::dataset {

// Inside a catch (...) of an export: the exception being handled becomes
// the last error (a db_exception as itself, an allocation failure as 907,
// anything else as 908 with its own text), its message goes to the call trace, and the
// export's result 1 comes back.
int fail() noexcept;
// The end of a successful export: "ok.\n" to the call trace; returns 0.
int succeed() noexcept;

void clearLastError() noexcept;
int32_t lastErrorCode() noexcept;
// NUL-terminated, at most DS_ERROR_MESSAGE_LIMIT characters.
const char* lastErrorText() noexcept;

// Where trace lines go. The library's own hook does nothing; a test hook
// sees the lines. Null restores the library's; returns the one before.
using CallTraceHook = void (*)(const char* line);
CallTraceHook setCallTraceHook(CallTraceHook hook) noexcept;
// A trace line by printf rules; formatted only while a hook listens.
void traceCall(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));
void traceText(const char* text) noexcept;
// A text as the trace shows it: null as empty.
inline const char* traced(const char* text) { return text == nullptr ? "" : text; }

// The dataset of a handle; 701 for a null one.
Dataset& checkedDataset(Dataset* handle);

}  // namespace tamrix::dataset
