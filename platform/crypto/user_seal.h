#pragma once
// Sealing of small secrets (stored passwords) with a key of the user's own:
// AES-256-GCM under 32 random bytes kept in "seal.key" of the user's settings
// folder, readable by the user alone. A sealed blob is a fixed four-byte
// mark, a 12-byte nonce, the cipher text and a 16-byte tag; a blob that was
// changed in any byte, or sealed under another key, does not open.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

inline constexpr size_t kSealMarkBytes = 4;
inline constexpr size_t kSealOverheadBytes = 4 + 12 + 16;

// The sealed form of `plain`; makes the key file when there is none. Nothing
// when no key can be had (a key file that others may read is not used).
std::optional<std::vector<uint8_t>> sealForUser(std::string_view plain);
// The text a sealed blob holds; nothing when it does not open.
std::optional<std::string> openForUser(std::span<const uint8_t> sealed);
// Whether bytes carry the mark of a sealed blob and its least length.
bool looksSealed(std::span<const uint8_t> bytes);

}  // namespace tamrix::platform
