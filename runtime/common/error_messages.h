#pragma once
// The engine's error table, pairs of code and message template, and the
// composer that fills a template with an error's arguments.

#include <cstdint>

#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

// The template of a code, or null when the table lacks it.
const char* error_template(int32_t code);

// The template of the error's code with each "%" replaced by the next of its
// arguments (split at its separator, outside double quotes); a "%" left
// without an argument is dropped and arguments beyond the places are
// ignored. A code that the table lacks composes "error N", so that the
// failure still shows.
counted_string db_exception_message(const db_exception& error);

}  // namespace tamrix
