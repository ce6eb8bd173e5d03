/*
 * Finds the web proxy by asking the user's ini file first and the machine-wide one second, and
 * converts the password between its stored and its plain form. The overload taking two folders
 * loads the user's file and hands it to the overload taking an IniFile, which makes the choice.
 * Passwords from either file go through openProxyPassword, which tells the sealed form from the
 * legacy one and fetches the legacy key from the registry.
 */
#include "platform/settings/proxy_settings.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/crypto/user_seal.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry.h"
#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kLegacyKeyLength = 8;
// What the settings file's readers take of a text: 511 bytes.
constexpr size_t kTextReadLimit = 511;
constexpr std::string_view kMissingText = "none";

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

// Empty input gives an empty vector, not nullopt; an odd length or a character that is no hex
// digit gives nullopt.
std::optional<std::vector<uint8_t>> bytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0 || !isHexText(hex)) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(hexValue(hex[i]) * 16 + hexValue(hex[i + 1])));
  }
  return bytes;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::filesystem::path fileIn(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // A slash is added only where it is needed: "/a" and "/a/" lead to the same file, and an empty
  // folder leaves the bare name.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return utf8OfProgramText(path);
}

std::string limited(std::string text) {
  if (text.size() > kTextReadLimit) text.resize(kTextReadLimit);
  return text;
}

}  // namespace

std::optional<std::string> sealProxyPassword(std::string_view text) {
  const auto sealed = sealForUser(text);
  if (!sealed) return std::nullopt;
  std::string hex;
  hex.reserve(sealed->size() * 2);
  for (const uint8_t byte : *sealed) {
    // High digit first, as bytesOfHex expects: the byte 0x3f becomes "3f".
    hex.push_back(kHexDigits[byte >> 4]);
    hex.push_back(kHexDigits[byte & 0xF]);
  }
  return hex;
}

std::string openProxyPassword(std::string_view stored) {
  // The sealed form is tested first because it is hexadecimal as well, so the legacy reading would
  // accept its digits and return garbage.
  if (const auto bytes = bytesOfHex(stored); bytes && looksSealed(*bytes)) {
    // A sealed value that does not open is not read again in the legacy
    // form: that would turn a damaged value into a wrong password.
    return openForUser(*bytes).value_or(std::string());
  }
  const auto key = readRegistryValue(kProductKeyPath, kLegacyScrambleKeyName);
  return openLegacyProxyPassword(stored, key.value_or(std::string()));
}

std::string openLegacyProxyPassword(std::string_view stored, std::string_view key) {
  // A missing registry key arrives here as an empty string and fails the length check, which gives
  // an empty password.
  if (key.size() != kLegacyKeyLength || !isHexText(key) || !isHexText(stored)) return {};
  std::string text;
  for (size_t i = 0; i + 1 < stored.size(); i += 2) {
    const int value = hexValue(stored[i]) * 16 + hexValue(stored[i + 1]);
    // The key's characters themselves are XORed, not their hex values. With the key "12345678",
    // the pair "50" is 0x50 ^ 0x31 = 0x61, the letter "a"; the ninth pair uses "1" again.
    text.push_back(static_cast<char>(value ^ static_cast<unsigned char>(key[(i / 2) % kLegacyKeyLength])));
  }
  return text;
}

std::string userSettingsFolder() {
  if (const auto folder = readRegistryValue(kProductKeyPath, "IniPath"); folder && isDirectory(*folder)) {
    return *folder;
  }
  // Converted to the program's text encoding because fileIn converts the joined path back to
  // UTF-8.
  return programTextOfUtf8(settingsFolder().string());
}

ProxySettings readProxySettings(std::string_view userFolder, std::string_view machineFolder) {
  if (userFolder.empty()) return readProxySettings(nullptr, machineFolder);
  IniFile user(fileIn(userFolder, kUserSettingsFileName));
  // A missing file loads as empty and an unreadable one is passed as null; both lead on to the
  // machine-wide file. The pointer is needed only during the call, so the local object suffices.
  return readProxySettings(user.load() ? &user : nullptr, machineFolder);
}

ProxySettings readProxySettings(const IniFile* userFile, std::string_view machineFolder) {
  ProxySettings proxy;
  if (userFile != nullptr) {
    const IniFile& user = *userFile;
    const std::string server =
        limited(user.value("Options", "Proxy Server").value_or(std::string(kMissingText)));
    // A missing key, an empty text and "none" in either case of letters all mean that the user
    // names no server.
    if (!server.empty() && !equalsNoCase(server, kMissingText)) {
      // The user's own settings replace the machine-wide ones as a whole.
      proxy.server = server;
      proxy.user = limited(user.value("Options", "Proxy User").value_or(std::string()));
      if (proxy.user == kMissingText) proxy.user.clear();
      const std::string stored = limited(user.value("Options", "Proxy Pwd").value_or(std::string()));
      if (!stored.empty() && stored != kMissingText) proxy.password = openProxyPassword(stored);
      return proxy;
    }
  }
  if (machineFolder.empty()) return proxy;
  IniFile machine(fileIn(machineFolder, kMachineProxyFileName));
  if (!machine.load()) return proxy;
  proxy.server = machine.value("Network", "Proxy Server").value_or(std::string());
  // Without a server the user name and password are not read, so the result stays empty as a
  // whole.
  if (proxy.server.empty()) return proxy;
  proxy.user = machine.value("Network", "Proxy User").value_or(std::string());
  const std::string stored = machine.value("Network", "Proxy Pwd").value_or(std::string());
  // The clear entry counts only when "Proxy Pwd" is missing or empty. A stored value that fails to
  // open gives an empty password and does not fall back to it.
  proxy.password = !stored.empty() ? openProxyPassword(stored)
                                   : machine.value("Network", "Proxy Pwd Clear").value_or(std::string());
  return proxy;
}

}  // namespace tamrix::platform
