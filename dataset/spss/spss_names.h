#pragma once
// What the two SPSS formats share: the rule for variable names and the
// description of a value-label table by the variables that use it.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix::dataset {

// Not empty, a letter first, then letters, digits and "_@#$.", and none of
// the reserved words ALL, NE, EQ, TO, LE, LT, BY, OR, GT, AND, NOT, GE,
// WITH in any case.
[[nodiscard]] bool isLegalSpssName(std::string_view name);

// "Labels for " and the names: "A", "A and B", "A, B and C".
std::string labelTableDescription(const std::vector<std::string_view>& names);

}  // namespace tamrix::dataset
