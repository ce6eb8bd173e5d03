#pragma once
// The message box of the command language's @uiprompt: a text in one of four
// kinds of box, chosen by a type word, and the button pressed as a number.

#include <cstdint>
#include <string_view>

namespace tamrix {

// The type ("YN", "YNC", "OC", or empty, "O" or "E" for a plain message; any
// case) picks the box. Answers 0 for OK, 1 for Yes, 2 for No and -1 for
// Cancel (also when an error was already pending). Any other type is error
// 2128 with the type in quotes, and 0 without a box.
int32_t uiPrompt(std::string_view text, std::string_view type);

}  // namespace tamrix
