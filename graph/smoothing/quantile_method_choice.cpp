/*
 * Maps the value of the option q to an index into the parallel tables kKeys and kNames, and the
 * index back to option text or a summary line. For example q=B is lower-cased to b, gives choice
 * 3, is summarised as Blom and is written back as q=b.
 */
#include "graph/smoothing/quantile_method_choice.h"

#include "graph/smoothing/option_text.h"
#include "objects/keywords/option_words.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

QuantileMethodChoice::QuantileMethodChoice(std::span<const vstring> options) { readOptions(options); }

const char* QuantileMethodChoice::methodName(int32_t index) {
  return index >= 0 && index < kMethodCount ? kNames[index] : "";
}

void QuantileMethodChoice::readOptions(std::span<const vstring> options) {
  if (threadErrorPending() || options.empty()) return;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  // optionValue is called directly here, so the slot has to be marked as asked for separately.
  spectext::markSetting("q", options.data(), n);
  vstring key(optionValue("q"_option, options.data(), n));
  key.lowerCaseOutsideQuotes();
  if (key.isEmpty()) return;
  for (int32_t i = 0; i < kMethodCount; ++i) {
    if (key.view() == kKeys[i]) {
      choice = i;
      return;
    }
  }
}

// The list must hold kCommandOptionSlots strings, since a bare pointer carries no length.
void QuantileMethodChoice::readOptions(OptionList list) {
  if (list == nullptr) return;
  readOptions(std::span<const vstring>(list, kCommandOptionSlots));
}

void QuantileMethodChoice::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  // choice is a public field and may hold anything, so an index outside the tables is shown as
  // method 0, just as optionText writes it.
  lines.push_back(std::string("Quantile method: ") +
                  methodName(choice >= 0 && choice < kMethodCount ? choice : 0));
}

std::string QuantileMethodChoice::optionText() const {
  return std::string("q=") + kKeys[choice >= 0 && choice < kMethodCount ? choice : 0];
}

}  // namespace tamrix
