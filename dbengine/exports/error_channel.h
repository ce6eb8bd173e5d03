#pragma once
// The error channel of tx_dbase: every export runs its work inside
// run_export, which turns any failure into the library's last error and the
// answer 1, so that nothing thrown ever reaches the caller. The last error
// lives from load to unload (clean-up keeps it); a successful export leaves
// it as it was.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/export_guard.h"

namespace tamrix {

int32_t last_error_code();
// NUL-terminated, at most LastError::kTextLimit characters (last_error.h);
// longer messages are cut.
const char* last_error_text();
// Code 0 and an empty text.
void clear_last_error() noexcept;

// Sets the code and the message composed from the error's template and
// arguments. When the message cannot be composed (no memory), the bare
// template is kept instead.
void store_export_error(const db_exception& error) noexcept;
// Stores the exception being handled: a db_exception as itself, an
// allocation failure as 907, anything else as 908. Call it inside a handler.
void store_current_exception() noexcept;

// Runs an export's work: 0 when it returns, 1 with the error stored when it throws.
template <class Work>
int32_t run_export(Work&& work) noexcept {
  return guardExport(
      1,
      [&] {
        work();
        return 0;
      },
      store_current_exception);
}

// A text argument of an export: a null pointer is the empty text.
inline counted_string export_text(const char* text) {
  return text == nullptr ? counted_string() : counted_string(std::string_view(text));
}

}  // namespace tamrix
