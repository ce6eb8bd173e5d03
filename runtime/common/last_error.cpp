/*
 * Keeps a failure as a code and a fixed-size text, so that it can be reported after the exception
 * is gone. storeCurrentException sorts the exception in flight and passes it to store, which
 * composes the message. Nothing thrown on the way leaves these functions.
 */
#include "runtime/common/last_error.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "runtime/common/counted_string.h"
#include "runtime/common/error_messages.h"

namespace tamrix {

void LastError::clear() noexcept {
  code_ = 0;
  text_[0] = '\0';
}

void LastError::keepText(const char* text, size_t length) noexcept {
  const size_t n = std::min(length, static_cast<size_t>(kTextLimit));
  std::memcpy(text_, text, n);
  // A message of 300 characters is cut to 255, and the NUL goes into the last of the 256 bytes.
  text_[n] = '\0';
}

void LastError::store(const db_exception& error) noexcept {
  // Set before the message is composed, so the code stands even when composing throws.
  code_ = error.code;
  try {
    const counted_string message = db_exception_message(error);
    keepText(message.text(), static_cast<size_t>(message.length()));
  } catch (...) {
    const char* bare = error_template(error.code);
    if (bare == nullptr) bare = "";
    keepText(bare, std::strlen(bare));
  }
}

// An exception's own text as one argument: the separator would split it.
void LastError::storeInternalError(const char* what) noexcept {
  try {
    std::string argument(what);
    std::replace(argument.begin(), argument.end(), kErrorSeparator, ',');
    store(db_exception::with_text(kErrorInternal, argument));
  } catch (...) {
    store(db_exception(kErrorInternal));
  }
}

void LastError::storeCurrentException() noexcept {
  try {
    // Rethrows the exception in flight; with none, this would end the process.
    throw;
  } catch (const db_exception& error) {
    store(error);
  } catch (const std::bad_alloc&) {
    store(db_exception(kErrorOutOfMemoryUnsized));
  } catch (const std::exception& error) {
    storeInternalError(error.what());
  } catch (...) {
    storeInternalError("unexpected failure");
  }
}

}  // namespace tamrix
