#pragma once
// The stored forms of the proxy password. Written: sealed under the user's
// own key (platform/crypto) as lower-case hexadecimal, two digits a byte.
// Legacy, read only: two hexadecimal digits per character, XORed with the
// characters of an 8-character key taken cyclically. The legacy key is the
// product setting "ProxyScrambleKey"; without it a legacy value opens to an
// empty password. No form is ever written in clear.

#include <optional>
#include <string>
#include <string_view>

namespace tamrix {

// The name of the product setting that holds the legacy key.
inline constexpr std::string_view kLegacyScrambleKeyName = "ProxyScrambleKey";

// The written form of `text`; nothing when no sealing key can be had.
std::optional<std::string> scrambleText(std::string_view text);
// The password of a stored value in either form; empty when it opens in
// neither (a sealed value that was changed, a legacy value without the key,
// a value that is not hexadecimal).
std::string unscrambleText(std::string_view stored);

// The legacy reading with an explicit key (8 hexadecimal-digit characters).
std::string unscrambleLegacy(std::string_view stored, std::string_view key);

}  // namespace tamrix
