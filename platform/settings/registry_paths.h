#pragma once
// Registry values addressed by one full path: a root name ("HKEY_CURRENT_USER"
// or "HKCU", "HKEY_LOCAL_MACHINE" or "HKLM", "HKEY_CLASSES_ROOT" or "HKCR",
// "HKEY_USERS" or "HKU", compared exactly), then subkey names, all separated
// by "\". A component has at most 127 characters; a path to read has at most
// 15 components, one to write at most 16, the root included. Values keep
// their type: a text is not a number, nor the reverse. Every operation
// reports failure by its result only.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix::platform {

// The capacity of regReadString, the terminating zero included.
inline constexpr uint32_t kRegistryStringCapacity = 1024;

// Reads the text value `valueName` at `path` into `text` when it fits in
// `capacity` bytes with its terminating zero; `size` receives the bytes read,
// the zero included. With a null value name it only tests that every key of
// the path exists. An empty value name names the key's default value.
[[nodiscard]] bool regReadText(std::string_view path, const char* valueName, std::string& text,
                               uint32_t capacity, uint32_t& size);
[[nodiscard]] bool regKeyExists(std::string_view path);
[[nodiscard]] bool regReadDword(std::string_view path, std::string_view valueName, uint32_t& value);
// Writes a text value (up to the first zero byte of `data`), making every
// missing key of the path first.
[[nodiscard]] bool regWriteText(std::string_view path, std::string_view valueName, std::string_view data);
[[nodiscard]] bool regWriteDword(std::string_view path, std::string_view valueName, uint32_t value);
// regReadText into a 1,024-byte buffer; `text` is empty when nothing was read.
[[nodiscard]] bool regReadString(std::string_view path, std::string_view valueName, std::string& text);
[[nodiscard]] bool regWriteString(std::string_view path, std::string_view valueName, std::string_view text);

}  // namespace tamrix::platform
