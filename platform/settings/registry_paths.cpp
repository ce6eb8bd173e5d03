#include "platform/settings/registry_paths.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/settings/registry.h"

namespace tamrix::platform {
namespace {

constexpr size_t kMaxComponentLength = 127;
constexpr size_t kMaxReadComponents = 15;
constexpr size_t kMaxWriteComponents = 16;
// The name under which a key's default (unnamed) value is kept.
constexpr std::string_view kDefaultValueName = "@";

struct RootName {
  std::string_view shortName;
  std::string_view longName;
};

constexpr std::array<RootName, 4> kRoots = {{
    {"HKLM", "HKEY_LOCAL_MACHINE"},
    {"HKCR", "HKEY_CLASSES_ROOT"},
    {"HKU", "HKEY_USERS"},
    {"HKCU", "HKEY_CURRENT_USER"},
}};

// The keys of a path, each a full key path under the root's long name: the
// first the root itself. Nothing when the root is unknown, a component is
// empty or too long, or there are more than `maxComponents`.
std::optional<std::vector<std::string>> keyChain(std::string_view path, size_t maxComponents) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts.size() > maxComponents) return std::nullopt;
  std::string key;
  for (const RootName& root : kRoots) {
    if (parts[0] == root.shortName || parts[0] == root.longName) key = root.longName;
  }
  if (key.empty()) return std::nullopt;
  std::vector<std::string> chain{key};
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > kMaxComponentLength) return std::nullopt;
    key += '\\';
    key += parts[i];
    chain.push_back(key);
  }
  return chain;
}

std::string_view storedValueName(std::string_view valueName) {
  return valueName.empty() ? kDefaultValueName : valueName;
}

// Walks the path as an opening of key after key would: every key must exist.
bool allKeysExist(const std::vector<std::string>& chain) {
  for (size_t i = 1; i < chain.size(); ++i) {
    if (!registryKeyExists(chain[i])) return false;
  }
  return true;
}

std::optional<RegistryValue> readValue(std::string_view path, std::string_view valueName) {
  const auto chain = keyChain(path, kMaxReadComponents);
  if (!chain || !allKeysExist(*chain)) return std::nullopt;
  return readRegistryEntry(chain->back(), storedValueName(valueName));
}

bool writeValue(std::string_view path, std::string_view valueName, const RegistryValue& value) {
  const auto chain = keyChain(path, kMaxWriteComponents);
  if (!chain || chain->size() < 2) return false;  // values live below a root, never on it
  return writeRegistryEntry(chain->back(), storedValueName(valueName), value);
}

}  // namespace

bool regReadText(std::string_view path, const char* valueName, std::string& text, uint32_t capacity,
                 uint32_t& size) {
  size = 0;
  if (valueName == nullptr) {
    const auto chain = keyChain(path, kMaxReadComponents);
    return chain && allKeysExist(*chain);
  }
  const auto value = readValue(path, valueName);
  if (!value || value->kind != RegistryValue::Kind::kText) return false;
  const size_t bytes = value->text.size() + 1;
  if (bytes > capacity) return false;
  text = value->text;
  size = static_cast<uint32_t>(bytes);
  return true;
}

bool regKeyExists(std::string_view path) {
  std::string unused;
  uint32_t size = 0;
  return regReadText(path, nullptr, unused, 0, size);
}

bool regReadDword(std::string_view path, std::string_view valueName, uint32_t& value) {
  const auto stored = readValue(path, valueName);
  if (!stored || stored->kind != RegistryValue::Kind::kDword) return false;
  value = stored->dword;
  return true;
}

bool regWriteText(std::string_view path, std::string_view valueName, std::string_view data) {
  const size_t zero = data.find('\0');
  if (zero != std::string_view::npos) data = data.substr(0, zero);
  return writeValue(path, valueName, RegistryValue::ofText(data));
}

bool regWriteDword(std::string_view path, std::string_view valueName, uint32_t value) {
  return writeValue(path, valueName, RegistryValue::ofDword(value));
}

bool regReadString(std::string_view path, std::string_view valueName, std::string& text) {
  text.clear();
  const std::string name(valueName);
  uint32_t size = 0;
  std::string read;
  if (!regReadText(path, name.c_str(), read, kRegistryStringCapacity, size)) return false;
  text = std::move(read);
  return true;
}

bool regWriteString(std::string_view path, std::string_view valueName, std::string_view text) {
  return regWriteText(path, valueName, text);
}

}  // namespace tamrix::platform
