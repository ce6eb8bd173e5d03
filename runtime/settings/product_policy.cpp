/*
 * Reads each feature's switch from the registry, then its message if the switch is on, into a
 * policy that starts with everything enabled.
 */
#include "runtime/settings/product_policy.h"

#include <string_view>

#include "runtime/settings/registry_paths.h"

namespace tamrix {
namespace {

// Folds ASCII capitals in `a` only, so `b` must be given in lower case: "YES" matches "yes".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

void readFeature(std::string_view featureName, std::string_view messageName, bool& disabled,
                 std::string& message) {
  std::string value;
  // A value that can't be read leaves the defaults: not disabled, no message.
  if (!regReadString(kProductPolicyKey, featureName, value)) return;
  disabled =
      equalsIgnoringCase(value, "1") || equalsIgnoringCase(value, "yes") || equalsIgnoringCase(value, "y");
  // Clearing on failure drops whatever the failed read may have left in the text.
  if (disabled && !regReadString(kProductPolicyKey, messageName, message)) message.clear();
}

}  // namespace

ProductPolicy readProductPolicy() {
  ProductPolicy policy;
  readFeature("DisableUpdateFeature", "DisableUpdateMsg", policy.updatesDisabled, policy.updatesMessage);
  readFeature("DisablePDFHelpFeature", "DisablePDFHelpMsg", policy.pdfHelpDisabled, policy.pdfHelpMessage);
  return policy;
}

}  // namespace tamrix
