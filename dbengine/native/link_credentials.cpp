#include "dbengine/native/link_credentials.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/crypto/user_seal.h"
#include "platform/settings/registry.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// The older keys are five lower-case letters.
constexpr size_t kLegacyKeyLength = 5;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::vector<uint8_t>> bytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexValue(hex[i]);
    const int low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

bool isLegacyKey(std::string_view key) {
  if (key.size() != kLegacyKeyLength) return false;
  for (const char c : key) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

}  // namespace

counted_string seal_link_text(const counted_string& plain) {
  if (!plain.is_set()) return counted_string();
  const auto sealed = platform::sealForUser(plain.view());
  if (!sealed) throw db_exception::with_text(kErrorInternal, "no key to seal the link credentials");
  std::string hex;
  hex.reserve(sealed->size() * 2);
  for (const uint8_t byte : *sealed) {
    hex.push_back(kHexDigits[byte >> 4]);
    hex.push_back(kHexDigits[byte & 15]);
  }
  return counted_string(std::string_view(hex));
}

counted_string open_link_text(const counted_string& stored, std::string_view key_setting) {
  if (!stored.is_set()) return counted_string();
  if (const auto bytes = bytesOfHex(stored.view()); bytes && platform::looksSealed(*bytes)) {
    // A sealed value that does not open is not read again as a scrambled
    // one: that would turn a damaged value into a wrong credential.
    const auto text = platform::openForUser(*bytes);
    return text ? counted_string(std::string_view(*text)) : counted_string();
  }
  const auto key = platform::readRegistryValue(platform::kProductKeyPath, key_setting);
  if (!key || !isLegacyKey(*key)) return counted_string();
  return counted_string_scramble(stored, counted_string(std::string_view(*key)), false);
}

}  // namespace tamrix
