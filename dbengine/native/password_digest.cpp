/*
 * Turns a password text into a 32-bit word and decides whether such a word opens a file. The text
 * is normalised first, then hashed or put through PBKDF2 depending on the salt, and the result is
 * kept off the value reserved for no password. The two decision functions work on digests alone,
 * so asking digest_needed first can spare a slow derivation. The round count is the one piece of
 * shared mutable state.
 */
#include "dbengine/native/password_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/sys/system_random.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// Read by any thread that opens a database; set by tests.
std::atomic<int32_t> digestRounds{kDigestRounds};
// Keeps these digests apart from any other use of the same derivation.
constexpr char kDigestLabel[] = "tdb password digest";

uint32_t littleEndianWord(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// PBKDF2 gets the label without its terminating zero, then the salt word low byte first, so the
// digest does not depend on the host's byte order.
uint32_t derivedDigest(const counted_string& text, uint32_t salt) {
  unsigned char saltBytes[sizeof(kDigestLabel) - 1 + 4];
  std::memcpy(saltBytes, kDigestLabel, sizeof(kDigestLabel) - 1);
  for (int i = 0; i < 4; ++i)
    saltBytes[sizeof(kDigestLabel) - 1 + i] = static_cast<unsigned char>(salt >> (8 * i));
  unsigned char out[4];
  if (PKCS5_PBKDF2_HMAC(text.text(), text.length(), saltBytes, sizeof(saltBytes), password_digest_rounds(),
                        EVP_sha256(), sizeof(out), out) != 1) {
    throw db_exception::with_text(kErrorInternal, "password digest");
  }
  return littleEndianWord(out);
}

}  // namespace

int32_t password_digest_rounds() { return digestRounds.load(std::memory_order_relaxed); }

void set_password_digest_rounds(int32_t rounds) {
  digestRounds.store(std::max(rounds, int32_t{1}), std::memory_order_relaxed);
}

counted_string normalised_password(const counted_string& text) {
  return counted_string_to_upper(counted_string_trim_set(text, counted_string(" ")));
}

uint32_t password_digest(const counted_string& text, uint32_t salt) {
  const counted_string normal = normalised_password(text);
  if (!normal.is_set()) return kNoPasswordDigest;
  const uint32_t digest =
      salt == kLegacyDigestSalt ? counted_string_hash(normal, 0) : derivedDigest(normal, salt);
  // A password landing on 0xBEEFBEEF yields 0xBEEFBEEE; otherwise digests_admit would take the
  // file as having no password.
  return digest == kNoPasswordDigest ? kNoPasswordDigest - 1 : digest;
}

bool digests_admit(uint32_t read_digest, uint32_t write_digest, uint32_t given, bool writable) {
  const bool readSet = read_digest != kNoPasswordDigest;
  const bool writeSet = write_digest != kNoPasswordDigest;
  if (!readSet && !writeSet) return true;
  // With only a read password set, writing asks for that one.
  if (writable) return given == (writeSet ? write_digest : read_digest);
  return !readSet || given == read_digest || (writeSet && given == write_digest);
}

bool digest_needed(uint32_t read_digest, uint32_t write_digest, bool writable) {
  const bool readSet = read_digest != kNoPasswordDigest;
  const bool writeSet = write_digest != kNoPasswordDigest;
  return writable ? readSet || writeSet : readSet;
}

void random_bytes(void* buffer, int32_t count) {
  // A count of zero or less leaves the buffer untouched and never reaches the cast to size_t.
  if (count > 0 && !platform::fillWithSystemRandom(buffer, static_cast<size_t>(count))) {
    throw db_exception::with_text(kErrorInternal, "no random bytes from the system");
  }
}

uint32_t new_digest_salt() {
  // Starting from the legacy value forces the first draw, and drawing that value repeats the loop.
  uint32_t salt = kLegacyDigestSalt;
  while (salt == kLegacyDigestSalt) random_bytes(&salt, sizeof(salt));
  return salt;
}

}  // namespace tamrix
