#pragma once
// Password digests derived in one round for the length of a test. A digest
// admits and refuses passwords alike at any rounds, while each derivation at
// the program's rounds takes a good part of a second under the sanitizers.

#include <cstdint>

#include "dbengine/native/password_digest.h"

namespace tamrix::testing {

class ScopedCheapDigests {
 public:
  ScopedCheapDigests() : kept_(password_digest_rounds()) { set_password_digest_rounds(1); }
  ~ScopedCheapDigests() { set_password_digest_rounds(kept_); }
  ScopedCheapDigests(const ScopedCheapDigests&) = delete;
  ScopedCheapDigests& operator=(const ScopedCheapDigests&) = delete;

 private:
  int32_t kept_;
};

}  // namespace tamrix::testing
