#pragma once
// The series names of RATS files, portable and binary alike.

#include <string_view>

namespace tamrix {

// The RATS name rule: the name without surrounding blanks has 1 to 16
// characters, starts with a letter and goes on with letters, digits, "$",
// "%" or "_", and is none of the words the RATS language reserves (letters
// compared without case).
[[nodiscard]] bool rats_legal_name(std::string_view name);

}  // namespace tamrix
