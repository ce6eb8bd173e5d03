/*
 * Binds the platform's registry calls to kProductRegistryKey; their success flag is passed on
 * unchanged.
 */
#include "runtime/settings/registry_paths.h"

namespace tamrix {

bool readProductSetting(std::string_view valueName, std::string& text) {
  return regReadString(kProductRegistryKey, valueName, text);
}

bool writeProductSetting(std::string_view valueName, std::string_view text) {
  return regWriteString(kProductRegistryKey, valueName, text);
}

}  // namespace tamrix
