#pragma once
// The byte hash of every hash table and every stored check word: a
// multiplicative hash of the bytes from a seed, finished by a mixing step.
// Files of the native database keep words made with it, so its constants
// never change.

#include <cstdint>

namespace tamrix {

// The final mixing step on its own; integer keys are hashed with it alone.
uint32_t hashMix(uint32_t value);

// The seed combined with a fixed word, then h = byte + 33 h for each byte,
// then hashMix.
uint32_t hashKey(const char* bytes, int32_t length, uint32_t seed);

// hashKey with the ASCII letters taken in lower case, so that names that
// differ only in case hash alike. The folding is the C locale's, whatever
// locale the process runs in: bytes above 127 are taken as they are.
uint32_t hashKeyNoCase(const char* bytes, int32_t length, uint32_t seed);

}  // namespace tamrix
