#pragma once
// The hashes of the library's tables and nodes, and the name keys they are
// taken over. A name is significant up to its first zero byte and to at most
// 24 characters, and is compared without case; case folding is the C
// locale's (ASCII letters only), so no name's hash or order depends on the
// locale the process runs in.

#include <cstdint>
#include <string_view>

namespace tamrix::formulon {

// Characters of a stored name: a field of this size, zero-filled when the
// name is shorter and not terminated when it fills the field.
inline constexpr int32_t kNameLength = 24;

// (m + m mod 1021) * 4256657 with m = v * 4256657, modulo 2^32: the common
// module's mixing step.
[[nodiscard]] uint32_t mixHash(uint32_t v);
// The hash of a pair of values: (a*K + (a*K mod 1021) + (b*K mod 1021) + b*K) * K
// with K = 4256657, modulo 2^32.
[[nodiscard]] uint32_t combineHash(uint32_t a, uint32_t b);
// h = seed XOR 0xFE51983B, then h = 33 h + lower-case byte for each byte, then
// mixHash: the common module's byte hash with case folded.
[[nodiscard]] uint32_t nameHash(const char* bytes, int32_t length, uint32_t seed);

// The significant part of a name: up to its first zero byte, at most 24
// characters.
[[nodiscard]] std::string_view significantName(std::string_view name);
// The hash the tables key a name by: nameHash of its significant part, seed 0.
[[nodiscard]] uint32_t nameKeyHash(std::string_view name);

// A name's significant part written into a name field, zero-filled.
void storeName(char (&field)[kNameLength], std::string_view name);
// The name held in a name field.
[[nodiscard]] std::string_view storedName(const char (&field)[kNameLength]);

// -1, 0 or 1: the significant parts compared character by character in lower
// case (as unsigned bytes), then the shorter first.
[[nodiscard]] int32_t compareNames(std::string_view a, std::string_view b);
[[nodiscard]] bool namesEqual(std::string_view a, std::string_view b);

}  // namespace tamrix::formulon
