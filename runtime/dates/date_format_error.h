#pragma once
// Error 1083 ("Bad date format") of the date code, quoting the picture, code
// or word in apostrophes; nothing is raised while another error is pending.

#include <cstdint>
#include <string_view>

namespace tamrix {

inline constexpr int32_t kBadDateFormatError = 1083;

void raiseBadDateFormat(std::string_view text);

}  // namespace tamrix
