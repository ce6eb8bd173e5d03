#include "dbengine/exports/error_channel.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

int32_t lastCode = 0;
char lastText[kLastErrorTextLimit + 1] = {};

void keepText(const char* text, size_t length) {
  const size_t n = std::min(length, static_cast<size_t>(kLastErrorTextLimit));
  std::memcpy(lastText, text, n);
  lastText[n] = '\0';
}

// An exception's own text as one argument: the separator would split it.
void storeInternalError(const char* what) noexcept {
  try {
    std::string argument(what);
    std::replace(argument.begin(), argument.end(), kErrorSeparator, ',');
    store_export_error(db_exception::with_text(kErrorInternal, argument));
  } catch (...) {
    store_export_error(db_exception(kErrorInternal));
  }
}

}  // namespace

int32_t last_error_code() { return lastCode; }

const char* last_error_text() { return lastText; }

void clear_last_error() noexcept {
  lastCode = 0;
  lastText[0] = '\0';
}

void store_export_error(const db_exception& error) noexcept {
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

void store_current_exception() noexcept {
  try {
    throw;
  } catch (const db_exception& error) {
    store_export_error(error);
  } catch (const std::bad_alloc&) {
    store_export_error(db_exception(kErrorOutOfMemoryUnsized));
  } catch (const std::exception& error) {
    storeInternalError(error.what());
  } catch (...) {
    storeInternalError("unexpected failure");
  }
}

}  // namespace tamrix
