/*
 * Builds option words from a caller's prefix, looks them up or writes them into the caller's
 * slots, and reduces number texts and failed checks to plain integers. Writes chain: the index one
 * returns is passed as the position of the next.
 */
#include "stats/longrun/option_words.h"

#include <string>

#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"

namespace tamrix::longrun_words {

int32_t integerOfText(const TextNumber& text) {
  const double value = text.value();
  // A missing value counts as no value even when no error was raised. A break stays pending
  // although -2 is returned.
  if (threadErrorPending() || isNA(value)) {
    clearThreadErrorUnlessBreak();
    return -2;
  }
  const int32_t n = integerOfValue(value);
  // The conversion can fail by itself, so the error is checked again.
  if (threadErrorPending()) {
    clearThreadErrorUnlessBreak();
    return -2;
  }
  return n;
}

vstring value(std::span<const vstring> options, const vstring& prefix, const char* name) {
  const vstring full(prefix.concatChars(name));
  return vstring(optionValue(full.text(), options.data(), static_cast<int32_t>(options.size())));
}

bool present(std::span<const vstring> options, const vstring& prefix, const char* word) {
  const vstring full(prefix.concatChars(word));
  return hasOptionWord(options.data(), static_cast<int32_t>(options.size()), full.text());
}

vstring nameCased(const vstring& text) {
  vstring out(trimmedCopy(text));
  out.applyNameCase(false);
  return out;
}

int32_t put(std::span<vstring> slots, int32_t at, const vstring& prefix, const vstring& text, bool upperCase) {
  // Returning the index unchanged keeps a chain stopped: with 3 slots, position 3 answers 3 and
  // later words are dropped too.
  if (at < 0 || at >= static_cast<int32_t>(slots.size())) return at;
  vstring& slot = slots[static_cast<size_t>(at)];
  slot.assign(prefix).append(text);
  if (upperCase) slot.upperCaseOutsideQuotes();
  return at + 1;
}

int32_t putSetting(std::span<vstring> slots, int32_t at, const vstring& prefix, const char* name,
                   const vstring& value, bool upperCase) {
  vstring text;
  // Quoting comes before put, so its upper-casing spares a quoted value.
  text.assignView(optionSettingText(name, value.view()));
  return put(slots, at, prefix, text, upperCase);
}

vstring cut(const vstring& text, int32_t n) {
  vstring out(text);
  if (out.length() > n) out.truncateAt(n);
  return out;
}

// The code reaches only the error, the lead only the message box.
int32_t refuse(bool reportAsError, int32_t code, const char* detail, const char* lead) {
  if (reportAsError) {
    threadErrorSetWithTexts(code, vstring(), vstring(detail));
  } else {
    (void)ui::messageBox("MSG_EXCLAMATION", std::string(lead) + detail);
  }
  return 0;
}

}  // namespace tamrix::longrun_words
