/*
 * Turns the proxy password into its stored hexadecimal text and back. Writing seals the text and
 * spells out the sealed bytes; reading decodes the digits, opens a value that has the sealed form
 * and hands other values to the older keyed reading. Reading failures come back as empty text.
 */
#include "app/settings/proxy_password.h"

#include <cstdint>
#include <vector>

#include "app/shell/registry_paths.h"
#include "platform/crypto/user_seal.h"

namespace tamrix {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kLegacyKeyLength = 8;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isHexText(std::string_view text) {
  for (const char c : text) {
    if (hexValue(c) < 0) return false;
  }
  return true;
}

// An odd number of digits or one stray character refuses the whole text, while empty text gives an
// empty list.
std::optional<std::vector<uint8_t>> bytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0 || !isHexText(hex)) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(hexValue(hex[i]) * 16 + hexValue(hex[i + 1])));
  }
  return bytes;
}

std::string legacyKey() {
  std::string key;
  if (!readProductSetting(kLegacyScrambleKeyName, key)) return {};
  return key;
}

}  // namespace

std::optional<std::string> scrambleText(std::string_view text) {
  const auto sealed = platform::sealForUser(text);
  if (!sealed) return std::nullopt;
  std::string hex;
  hex.reserve(sealed->size() * 2);
  for (const uint8_t byte : *sealed) {
    hex.push_back(kHexDigits[byte >> 4]);
    hex.push_back(kHexDigits[byte & 0xF]);
  }
  return hex;
}

std::string unscrambleText(std::string_view stored) {
  if (const auto bytes = bytesOfHex(stored); bytes && platform::looksSealed(*bytes)) {
    // A sealed value that does not open is not read again in the legacy
    // form: that would turn a damaged value into a wrong password.
    return platform::openForUser(*bytes).value_or(std::string());
  }
  return unscrambleLegacy(stored, legacyKey());
}

std::string unscrambleLegacy(std::string_view stored, std::string_view key) {
  if (key.size() != kLegacyKeyLength || !isHexText(key) || !isHexText(stored)) return {};
  std::string text;
  // The key's characters count as they stand, not as digit values: stored 51 under a key that
  // starts with the character 0 gives 0x51 ^ 0x30 = 0x61, the letter a. The ninth character of the
  // text uses the first key character again.
  for (size_t i = 0; i + 1 < stored.size(); i += 2) {
    const int value = hexValue(stored[i]) * 16 + hexValue(stored[i + 1]);
    text.push_back(static_cast<char>(value ^ static_cast<unsigned char>(key[(i / 2) % kLegacyKeyLength])));
  }
  return text;
}

}  // namespace tamrix
