/*
 * Searches a command's option texts in order, ignoring case, for a bare word or for the value of a
 * name=value pair; the first match wins.
 */
#include "lang/command_options.h"

#include "runtime/text/argument_list.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"

namespace tamrix {

bool optionPresent(const char* word, const vstring* options, int32_t n) {
  if (options == nullptr || word == nullptr) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (options[i].equalsIgnoreCase(word)) return true;
  }
  return false;
}

vstring& optionValue(const char* name, const vstring* options, int32_t n) {
  if (options != nullptr && name != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      if (options[i].findChar('=') == 0) continue;
      if (!nameBeforeEquals(options[i]).equalsIgnoreCase(name)) continue;
      return valueAfterEquals(options[i]).unquoteDoubled();
    }
  }
  // With no match the caller gets a cleared temporary string, the same as for an empty value.
  return nextTempString().clear();
}

}  // namespace tamrix
