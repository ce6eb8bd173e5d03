#pragma once
// The order in which the user reads text: ICU collation for the user's
// locale (en_US) over the program's Windows-1252 bytes.

#include <string_view>

namespace tamrix::platform {

// -1, 0 or 1 as a sorts before, with or after b in the user's locale.
// Both texts are Windows-1252 bytes; a zero byte ends neither.
[[nodiscard]] int compareUserText(std::string_view a, std::string_view b);

}  // namespace tamrix::platform
