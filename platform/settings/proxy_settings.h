#pragma once
// The web proxy that the program and its libraries use, read from where the
// program's settings keep it, and the stored forms of the proxy password.
//
// The user's settings file "Tamrix32.ini" (section "Options": "Proxy
// Server", "Proxy User", "Proxy Pwd") replaces the machine-wide
// "internet.ini" (section "Network", the same keys and "Proxy Pwd Clear")
// as a whole when it names a server. Both files are only read here.
//
// The password is written sealed under the user's own key (platform/crypto)
// as lower-case hexadecimal, two digits a byte. A legacy value, only ever
// read, holds two hexadecimal digits per character XORed with the
// characters of an 8-character key taken cyclically; that key is the
// product setting "ProxyScrambleKey", and without it a legacy value opens
// to an empty password. No form is ever written in clear.

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/registry.h"

namespace tamrix::platform {

class IniFile;

// The product setting that holds the legacy key.
inline constexpr std::string_view kLegacyScrambleKeyName = "ProxyScrambleKey";
// The user's settings file and the machine-wide proxy file.
inline constexpr std::string_view kUserSettingsFileName = "Tamrix32.ini";
inline constexpr std::string_view kMachineProxyFileName = "internet.ini";

struct ProxySettings {
  std::string server;
  std::string user;
  std::string password;
};

// The written form of `text`; nothing when no sealing key can be had.
std::optional<std::string> sealProxyPassword(std::string_view text);
// The password of a stored value in either form; empty when it opens in
// neither (a sealed value that was changed, a legacy value without the key,
// a value that is not hexadecimal).
std::string openProxyPassword(std::string_view stored);
// The legacy reading with an explicit key (8 hexadecimal-digit characters);
// an odd last digit is ignored.
std::string openLegacyProxyPassword(std::string_view stored, std::string_view key);

// The folder of the user's settings file: the product setting "IniPath"
// when it names a folder, else the settings folder of this system.
std::string userSettingsFolder();

// The proxy from the settings file in `userFolder` and, when that names no
// server, from the machine-wide file in `machineFolder`; empty texts when
// neither names one. Missing files, sections and keys give their defaults;
// nothing is written and nothing is raised.
ProxySettings readProxySettings(std::string_view userFolder, std::string_view machineFolder);
// The same with the user's settings file as already read (null: none that
// could be read), for a caller that holds one reading of it.
ProxySettings readProxySettings(const IniFile* userFile, std::string_view machineFolder);

}  // namespace tamrix::platform
