#pragma once
// Encrypted program files. Such a file starts with a two-byte mark, then a
// version byte, a 16-byte salt, a 12-byte nonce, the cipher text and a
// 16-byte tag: AES-256-GCM under a key derived from the key text (a setting,
// never built into the program) by PBKDF2-HMAC-SHA256 over the salt. The
// mark, version, salt and nonce are authenticated with the text, so a file
// changed in any byte, or enciphered under another key, does not open.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::platform {

inline constexpr uint8_t kProgramCipherMark[2] = {0x1B, 0xE7};
inline constexpr size_t kProgramCipherOverhead = 2 + 1 + 16 + 12 + 16;
// The rounds of the key derivation of version 1 files. The file does not
// record them: bytes enciphered under other rounds do not open.
inline constexpr int kProgramKeyRounds = 20000;

// Whether file bytes begin with the mark of an encrypted program.
bool hasProgramCipherMark(std::string_view bytes);
// The file bytes of `plain` under the key text; nothing for an empty key or
// when the cipher fails. Only tests, which derive many keys, pass fewer
// rounds than the program's.
std::optional<std::string> encipherProgram(std::string_view plain, std::string_view keyText,
                                           int keyRounds = kProgramKeyRounds);
// The program text of file bytes; nothing for an empty key, bytes without
// the mark, or bytes that fail their check.
std::optional<std::string> decipherProgram(std::string_view bytes, std::string_view keyText,
                                           int keyRounds = kProgramKeyRounds);

}  // namespace tamrix::platform
