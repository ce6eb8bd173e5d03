#pragma once
// The words no object may be named by.

#include <string_view>

namespace tamrix {

class vstring;

// The name (upper case, compared exactly) is one of the reserved words; with
// `extended`, also "C" or "RESID", the names of a page's built-in objects.
bool isReservedName(std::string_view name, bool extended);
bool isReservedName(const vstring& name, bool extended);

}  // namespace tamrix
