// Any bytes read as a detached signature file: 64 raw bytes are taken as
// they are, base64 text gives 64 bytes, and checking them never accepts
// bytes that were not signed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/crypto/code_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::platform;
  const std::span<const uint8_t> bytes(data, size);
  const std::optional<Signature> signature = readSignatureText(bytes);
  if (signature && size == kSignatureBytes && !std::equal(bytes.begin(), bytes.end(), signature->begin()))
    std::abort();
  // A fixed key: no fuzzed bytes are its signature of "patch list".
  static const char* key = "MCowBQYDK2VwAyEAQkU4L+yB6ymfJ9o8q3mAPC2KkYJ5UWCMfLZHlrFaG1o=";
  const char message[] = "patch list";
  if (signature && verifyEd25519(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message), 10), *signature,
                                 key))
    std::abort();
  return 0;
}
