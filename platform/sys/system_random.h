#pragma once
// The one source of random bytes for keys, salts and nonces: the kernel's
// generator, read directly. It needs no library and no set-up, so a salt for
// a new database costs no start of a cryptographic library; the keys and
// nonces of the ciphers take their bytes here too.

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tamrix::platform {

// Fills `count` bytes at `buffer` from the kernel's generator (waiting, as
// the generator does only before it is first seeded); false when it cannot.
inline bool fillWithSystemRandom(void* buffer, size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const ssize_t got = ::getrandom(bytes, count, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace tamrix::platform
