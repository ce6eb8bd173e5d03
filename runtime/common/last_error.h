#pragma once
// A side library's last error, as its exported functions report it: the
// code and the message composed from the error's template and arguments,
// cut to kTextLimit characters. Each library keeps one for the process.

#include <cstdint>

#include "runtime/common/db_exception.h"

namespace tamrix {

class LastError {
 public:
  // The longest message kept; longer ones are cut.
  static constexpr int32_t kTextLimit = 255;

  int32_t code() const noexcept { return code_; }
  // NUL-terminated, at most kTextLimit characters.
  const char* text() const noexcept { return text_; }
  // Code 0 and an empty text.
  void clear() noexcept;
  // When the message cannot be composed (no memory), the bare template is
  // kept instead.
  void store(const db_exception& error) noexcept;
  // Stores the exception being handled: a db_exception as itself, an
  // allocation failure as 907, anything else as 908 with its own text.
  // Call it inside a handler.
  void storeCurrentException() noexcept;

 private:
  void keepText(const char* text, size_t length) noexcept;
  void storeInternalError(const char* what) noexcept;

  int32_t code_ = 0;
  char text_[kTextLimit + 1] = {};
};

}  // namespace tamrix
