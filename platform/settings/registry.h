#pragma once
// The registry of the first platform, kept in registry.ini of the settings
// folder: a key path ("HKEY_CURRENT_USER\Software\...") is a section, a value
// name a key. A key exists when its section or a section below it exists.
// Values keep their type: text is stored as it stands when that reads back
// unchanged, else as "text:" and hexadecimal bytes; a 32-bit number is stored
// as "dword:" and eight hexadecimal digits. Key paths and value names compare
// without regard to ASCII case. Every call reads the file anew, but while a
// RegistryReading lives; writes replace it atomically under a lock, so a
// failed write leaves it as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::platform {

// The per-user registry key of the product.
inline constexpr std::string_view kProductKeyPath = "HKEY_CURRENT_USER\\Software\\Kelmora\\Tamrix";

struct RegistryValue {
  enum class Kind { kText, kDword };
  Kind kind = Kind::kText;
  std::string text;
  uint32_t dword = 0;

  static RegistryValue ofText(std::string_view text) { return {Kind::kText, std::string(text), 0}; }
  static RegistryValue ofDword(uint32_t value) { return {Kind::kDword, {}, value}; }
};

// While one lives, the calls below read the file once and take every value
// from that reading, as a program's start does for its dozen lookups; a
// write of this process reads it anew. Scopes may nest.
class RegistryReading {
 public:
  RegistryReading();
  ~RegistryReading();
  RegistryReading(const RegistryReading&) = delete;
  RegistryReading& operator=(const RegistryReading&) = delete;
};

bool registryKeyExists(std::string_view keyPath);
// Makes the key; the keys above it exist through it. False when the path
// cannot be stored or the file cannot be written.
[[nodiscard]] bool createRegistryKey(std::string_view keyPath);

std::optional<RegistryValue> readRegistryEntry(std::string_view keyPath, std::string_view name);
[[nodiscard]] bool writeRegistryEntry(std::string_view keyPath, std::string_view name,
                                      const RegistryValue& value);

// A text value; nothing for a missing value or one of another type.
std::optional<std::string> readRegistryValue(std::string_view keyPath, std::string_view name);
[[nodiscard]] bool writeRegistryValue(std::string_view keyPath, std::string_view name,
                                      std::string_view value);

}  // namespace tamrix::platform
