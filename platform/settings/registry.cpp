/*
 * Offers a registry of keys with typed values on top of one ini file: a key path is a section, a
 * value name is an entry, and encode and decode turn values into entry text and back. Reads take
 * the lock, get the file through readFile and decode what they find. Writes take the same lock,
 * drop the held reading and change the file through updateIniFile. While a RegistryReading object
 * lives, reads share one loaded file instead of loading it each time.
 */
#include "platform/settings/registry.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/settings/ini_file.h"

namespace tamrix::platform {
namespace {

constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kTextPrefix = "text:";
constexpr char kHexDigits[] = "0123456789abcdef";

std::mutex& registryLock() {
  static std::mutex* lock = new std::mutex;  // lives to process exit
  return *lock;
}

std::filesystem::path registryPath() { return settingsFolder() / "registry.ini"; }

// The reading that RegistryReading holds, under the registry's lock.
struct HeldReading {
  // The number of live RegistryReading objects; they may nest or overlap, and the reading is
  // dropped when the last one ends.
  int32_t scopes = 0;
  HeldIniReading reading;
};

HeldReading& heldReading() {
  static HeldReading* held = new HeldReading;  // lives to process exit
  return *held;
}

// The file as a call reads it, under the registry's lock: the held reading
// while a scope lives (read again where the settings folder moved), else
// the file read anew into `own`. Null when it cannot be read.
const IniFile* readFile(std::optional<IniFile>& own) {
  HeldReading& held = heldReading();
  std::filesystem::path path = registryPath();
  // Without a scope the file is loaded for each call, so changes by other programs show at once;
  // within a scope they show only after the reading is dropped. The result may point into `own`,
  // so the caller must keep that alive while using it.
  if (held.scopes == 0) {
    own.emplace(std::move(path));
    return own->load() ? &*own : nullptr;
  }
  return held.reading.of(path);
}

// A write of this process: the held reading no longer holds.
void forgetHeldReading() { heldReading().reading.drop(); }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(prefix[i])) return false;
  }
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Text that the ini file would change or that would read as another type.
bool needsHexForm(std::string_view text) {
  if (text.empty()) return false;
  // The ini file trims blanks around a value, so they would be lost in plain form.
  if (isBlank(text.front()) || isBlank(text.back())) return true;
  if (text.find_first_of("\r\n") != std::string_view::npos) return true;
  // A text that looks like a typed value must be wrapped: "dword:1" is stored as
  // "text:64776f72643a31" and comes back as text, not as a number.
  return startsWithIgnoringCase(text, kDwordPrefix) || startsWithIgnoringCase(text, kTextPrefix);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = asciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> fromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexValue(hex[i]);
    const int low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::string encode(const RegistryValue& value) {
  std::string stored;
  if (value.kind == RegistryValue::Kind::kDword) {
    stored = kDwordPrefix;
    // Goes from the highest four bits to the lowest and writes leading zeros, since decode accepts
    // exactly eight digits: 255 becomes "dword:000000ff".
    for (int shift = 28; shift >= 0; shift -= 4) stored.push_back(kHexDigits[(value.dword >> shift) & 0xF]);
    return stored;
  }
  if (!needsHexForm(value.text)) return value.text;
  stored = kTextPrefix;
  for (const char c : value.text) {
    // Where char is signed, a byte from 0x80 up would be negative and give a bad index into
    // kHexDigits.
    const auto byte = static_cast<unsigned char>(c);
    stored.push_back(kHexDigits[byte >> 4]);
    stored.push_back(kHexDigits[byte & 0xF]);
  }
  return stored;
}

// A stored value that no writer of ours makes reads as missing.
std::optional<RegistryValue> decode(std::string_view stored) {
  if (startsWithIgnoringCase(stored, kDwordPrefix)) {
    const std::string_view digits = stored.substr(kDwordPrefix.size());
    // Eight hex digits are 32 bits, so the sum below cannot overflow.
    if (digits.size() != 8) return std::nullopt;
    uint32_t value = 0;
    for (const char c : digits) {
      const int v = hexValue(c);
      if (v < 0) return std::nullopt;
      value = value * 16 + static_cast<uint32_t>(v);
    }
    return RegistryValue::ofDword(value);
  }
  if (startsWithIgnoringCase(stored, kTextPrefix)) {
    auto text = fromHex(stored.substr(kTextPrefix.size()));
    if (!text) return std::nullopt;
    return RegistryValue::ofText(*text);
  }
  return RegistryValue::ofText(stored);
}

bool isKeyOrBelow(std::string_view section, std::string_view keyPath) {
  if (!startsWithIgnoringCase(section, keyPath)) return false;
  // The character after the prefix must be a backslash, so "Software\Tam" covers
  // "Software\Tam\Fonts" but not "Software\Tamrix". The equal-length test comes first and keeps
  // the index in range.
  return section.size() == keyPath.size() || section[keyPath.size()] == '\\';
}

}  // namespace

RegistryReading::RegistryReading() {
  std::lock_guard guard(registryLock());
  // Nothing is read yet; the first lookup within the scope loads the file.
  ++heldReading().scopes;
}

RegistryReading::~RegistryReading() {
  std::lock_guard guard(registryLock());
  HeldReading& held = heldReading();
  if (--held.scopes == 0) held.reading.drop();
}

bool registryKeyExists(std::string_view keyPath) {
  if (keyPath.empty()) return false;
  std::lock_guard guard(registryLock());
  std::optional<IniFile> own;
  const IniFile* file = readFile(own);
  if (file == nullptr) return false;
  // A key counts as present when only a key below it has a section, so the names are searched
  // instead of looking up one section.
  for (const std::string& section : file->sectionNames()) {
    if (isKeyOrBelow(section, keyPath)) return true;
  }
  return false;
}

bool createRegistryKey(std::string_view keyPath) {
  std::lock_guard guard(registryLock());
  // Dropped before the write and whether or not it succeeds. The lock is held throughout, so no
  // other thread can load the old contents in between.
  forgetHeldReading();
  return updateIniFile(registryPath(), [&](IniFile& file) {
    for (const std::string& section : file.sectionNames()) {
      if (isKeyOrBelow(section, keyPath)) return IniChange::unchanged;
    }
    return file.addSection(keyPath) ? IniChange::changed : IniChange::refused;
  });
}

std::optional<RegistryValue> readRegistryEntry(std::string_view keyPath, std::string_view name) {
  std::lock_guard guard(registryLock());
  std::optional<IniFile> own;
  const IniFile* file = readFile(own);
  if (file == nullptr) return std::nullopt;
  const auto stored = file->value(keyPath, name);
  // A missing section or name ends here; a stored text that decode rejects gives the same empty
  // result, so callers cannot tell the two apart.
  if (!stored) return std::nullopt;
  return decode(*stored);
}

bool writeRegistryEntry(std::string_view keyPath, std::string_view name, const RegistryValue& value) {
  std::lock_guard guard(registryLock());
  forgetHeldReading();
  return updateIniFile(registryPath(), [&](IniFile& file) {
    // setValue creates the section when needed. A key path with "]" or a name with "=" is refused,
    // and updateIniFile then returns false with errno set to EINVAL.
    return file.setValue(keyPath, name, encode(value)) ? IniChange::changed : IniChange::refused;
  });
}

std::optional<std::string> readRegistryValue(std::string_view keyPath, std::string_view name) {
  // Takes no lock itself: readRegistryEntry does, and locking a std::mutex twice in one thread is
  // undefined.
  auto value = readRegistryEntry(keyPath, name);
  // A number is not turned into text; it reads as missing.
  if (!value || value->kind != RegistryValue::Kind::kText) return std::nullopt;
  return std::move(value->text);
}

bool writeRegistryValue(std::string_view keyPath, std::string_view name, std::string_view value) {
  return writeRegistryEntry(keyPath, name, RegistryValue::ofText(value));
}

}  // namespace tamrix::platform
