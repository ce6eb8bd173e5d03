#pragma once
// Registry values by full path (platform/settings/registry_paths.h), as the
// program's shell names them, and the values under the product's own key.

#include <string>
#include <string_view>

#include "platform/settings/registry_paths.h"

namespace tamrix {

using platform::kRegistryStringCapacity;
using platform::regKeyExists;
using platform::regReadDword;
using platform::regReadString;
using platform::regReadText;
using platform::regWriteDword;
using platform::regWriteString;
using platform::regWriteText;

// The per-user key of the product.
inline constexpr std::string_view kProductRegistryKey = "HKEY_CURRENT_USER\\Software\\Kelmora\\Tamrix";

// Values under the product's key.
[[nodiscard]] bool readProductSetting(std::string_view valueName, std::string& text);
[[nodiscard]] bool writeProductSetting(std::string_view valueName, std::string_view text);

}  // namespace tamrix
