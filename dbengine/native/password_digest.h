#pragma once
// The password digests of a native database: 32-bit words that the record
// file keeps for its read and write passwords and that every data record
// repeats, so that an open request can be checked against them.
//
// A password is taken without blanks at both ends and in upper case; an
// empty result means no password (kNoPasswordDigest). Files made by this
// program derive the word slowly, with a salt of their own, so that trying
// passwords against a stolen file costs a key derivation each; files whose
// salt word is kLegacyDigestSalt keep the older byte hash. The digest only
// guards the engine's opening of a database: the records themselves are
// stored in clear.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// The digest that stands for "no password".
inline constexpr uint32_t kNoPasswordDigest = 0xBEEFBEEFu;
// Rounds of the derivation: about 25 ms on a current processor, a cost an
// opening pays once and a password search pays for every guess.
inline constexpr int32_t kDigestRounds = 100000;
// The salt word of files whose digests are the byte hash of the text.
inline constexpr uint32_t kLegacyDigestSalt = 0xFFFFFFFFu;

// The password as it is compared: blanks trimmed at both ends, upper case.
[[nodiscard]] counted_string normalised_password(const counted_string& text);
// The digest of a password text under a file's salt. An empty normalised
// text gives kNoPasswordDigest; a digest that happens to equal it is
// replaced by kNoPasswordDigest - 1.
[[nodiscard]] uint32_t password_digest(const counted_string& text, uint32_t salt);
// The rounds this process derives digests with: kDigestRounds unless set.
// Files do not record them, so a file written under other rounds refuses
// its passwords; only tests, which check many passwords, set fewer (at
// least 1).
[[nodiscard]] int32_t password_digest_rounds();
void set_password_digest_rounds(int32_t rounds);
// Whether an open request may open a file with these read and write
// digests, read-only or for writing, when its password has the digest
// `given`: without passwords always; with a read password only by it; with
// a write password, for writing only by it, for reading by either.
[[nodiscard]] bool digests_admit(uint32_t read_digest, uint32_t write_digest, uint32_t given, bool writable);
// Whether digests_admit depends on `given`, so that the digest of the
// request's password must be made at all.
[[nodiscard]] bool digest_needed(uint32_t read_digest, uint32_t write_digest, bool writable);
// A new salt from the system's random source; never kLegacyDigestSalt.
// Raises 908 when the system gives no random bytes.
[[nodiscard]] uint32_t new_digest_salt();
// `count` bytes from the system's random source; 908 when it gives none.
void random_bytes(void* buffer, int32_t count);

}  // namespace tamrix
