#pragma once
// The stored forms of the proxy password, as platform/settings/proxy_settings.h
// keeps them for the program and its libraries alike: written sealed under
// the user's own key, legacy values only read (under the product setting
// "ProxyScrambleKey"), no form ever written in clear.

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/proxy_settings.h"

namespace tamrix {

// The name of the product setting that holds the legacy key.
inline constexpr std::string_view kLegacyScrambleKeyName = platform::kLegacyScrambleKeyName;

// The written form of `text`; nothing when no sealing key can be had.
inline std::optional<std::string> scrambleText(std::string_view text) {
  return platform::sealProxyPassword(text);
}
// The password of a stored value in either form; empty when it opens in
// neither.
inline std::string unscrambleText(std::string_view stored) { return platform::openProxyPassword(stored); }
// The legacy reading with an explicit key (8 hexadecimal-digit characters).
inline std::string unscrambleLegacy(std::string_view stored, std::string_view key) {
  return platform::openLegacyProxyPassword(stored, key);
}

}  // namespace tamrix
