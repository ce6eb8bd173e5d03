#pragma once
// The frame every export of the dataset library runs in: the last error of
// the process, the call trace, and runExport, which turns whatever the work
// of an export throws into the last error so that no exception crosses the
// border. An export names itself in its trace line by __func__:
//
//   DS_EXPORT int DsCloseTable(Dataset* handle) {
//     const TracedEntry entry = traceEntry(__func__, "(%p)", static_cast<void*>(handle));
//     return runExport(entry, [&] { checkedDataset(handle).closeTable(); });
//   }

#include <cstdint>

#include "dataset/api/dataset_exports.h"
#include "runtime/common/export_guard.h"

#define DS_EXPORT extern "C" __attribute__((visibility("default")))

namespace tamrix::dataset {

// Inside a catch (...) of an export: the exception being handled becomes
// the last error (a db_exception as itself, an allocation failure as 907,
// anything else as 908 with its own text), its message goes to the call trace, and the
// export's result 1 comes back.
int fail() noexcept;
// The end of a successful export: "ok.\n" to the call trace; returns 0.
int succeed() noexcept;

// The trace line an export starts with: its name, its arguments by printf
// rules, then "...". What it returns shows that the line was written.
struct TracedEntry {};
TracedEntry traceEntry(const char* name, const char* arguments, ...) noexcept
    __attribute__((format(printf, 2, 3)));

// Runs the work of an export whose entry is traced: 0 after "ok.\n" when
// the work returns, 1 with the last error set and traced when it throws.
template <class Work>
int runExport(TracedEntry /*entry*/, Work&& work) noexcept {
  return guardExport(
      1,
      [&] {
        work();
        return succeed();
      },
      [] { (void)fail(); });
}

// The same for an export that traces no entry: 0, without a trace, when
// the work returns.
template <class Work>
int runExport(Work&& work) noexcept {
  return guardExport(
      1,
      [&] {
        work();
        return 0;
      },
      [] { (void)fail(); });
}

void clearLastError() noexcept;
int32_t lastErrorCode() noexcept;
// NUL-terminated, at most DS_ERROR_MESSAGE_LIMIT characters.
const char* lastErrorText() noexcept;

// Where trace lines go. The library's own hook does nothing; a test hook
// sees the lines. Null restores the library's; returns the one before.
using CallTraceHook = void (*)(const char* line);
CallTraceHook setCallTraceHook(CallTraceHook hook) noexcept;
void traceText(const char* text) noexcept;
// A text as the trace shows it: null as empty.
inline const char* traced(const char* text) { return text == nullptr ? "" : text; }

// The dataset of a handle; 701 for a null one.
Dataset& checkedDataset(Dataset* handle);

}  // namespace tamrix::dataset
