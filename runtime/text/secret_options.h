#pragma once
// Texts that are shown or logged (error messages quote the statement that
// failed) must not carry a password typed as an option.

#include <string>
#include <string_view>

namespace tamrix {

// The text with the value of every password option, P= or PASSWORD= in any
// case after "(", "," or a blank within parentheses, replaced by "****": up
// to the next ",", ")" or blank, or the whole quoted text when the value is
// quoted.
std::string maskPasswordOptions(std::string_view text);

}  // namespace tamrix
