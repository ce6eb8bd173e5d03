#pragma once
// The administrator's policy for the product: values under the machine-wide
// product key that switch features off, each with a message for the user.

#include <string>

namespace tamrix {

inline constexpr const char* kProductPolicyKey = "HKEY_LOCAL_MACHINE\\Software\\Kelmora\\Tamrix\\7.00.000";

struct ProductPolicy {
  bool updatesDisabled = false;
  std::string updatesMessage;
  bool pdfHelpDisabled = false;
  std::string pdfHelpMessage;
};

// A feature is off when its value is "1", "yes" or "y" in any case; only
// then is its message read (empty when missing).
ProductPolicy readProductPolicy();

}  // namespace tamrix
