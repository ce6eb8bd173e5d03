#pragma once
// Registry values by full path (platform/settings/registry_paths.h), as the
// program's shell names them, and the values under the product's own key.

#include <string>
#include <string_view>

#include "platform/settings/registry_paths.h"
#include "runtime/global_texts.h"

namespace tamrix {

using platform::kRegistryStringCapacity;
using platform::regKeyExists;
using platform::regReadDword;
using platform::regReadString;
using platform::regReadText;
using platform::regWriteDword;
using platform::regWriteString;
using platform::regWriteText;

// Values under the product's key (kProductRegistryKey).
[[nodiscard]] bool readProductSetting(std::string_view valueName, std::string& text);
[[nodiscard]] bool writeProductSetting(std::string_view valueName, std::string_view text);

}  // namespace tamrix
