// Small services of the command processor that handlers use on the line
// being run: the options made again from their typed form, and the test of
// the command word.

#include <string_view>

#include "lang/command/command_processor.h"
#include "runtime/text/vstring.h"

namespace tamrix {

void CommandProcessor::refreshOptions() {
  for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
    options[static_cast<size_t>(i)] = rawOptions[static_cast<size_t>(i)];
    options[static_cast<size_t>(i)].upperCaseOutsideQuotes();
  }
}

bool CommandProcessor::wordIs(std::string_view text) const { return word.view() == text; }

}  // namespace tamrix
