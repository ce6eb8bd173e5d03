#pragma once
// For tests that list the ProgIDs this process registered for itself.

#include <string_view>

namespace tamrix::platform {

// Takes back the name (compared without regard to case) wherever
// registerProcessProgId made it.
void forgetProcessProgIdForTest(std::string_view progId);

}  // namespace tamrix::platform
