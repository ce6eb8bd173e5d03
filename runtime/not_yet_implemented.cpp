/*
 * Raises error 400 with a word as its subject, or gives the word to a pending 400 that has none.
 */
#include "runtime/not_yet_implemented.h"

#include <string>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

void refuseNotYetImplemented(std::string_view word) {
  // A string_view need not end in a zero, and vstring is built here from a C string.
  const std::string text(word);
  threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(text.c_str()), vstring());
}

void nameNotYetImplemented(std::string_view word) {
  if (currentThreadErrorCode() != errorcode::kNotYetImplemented) return;
  if (!threadErrorRecord().subject.isEmpty() || word.empty()) return;
  refuseNotYetImplemented(word);
}

}  // namespace tamrix
