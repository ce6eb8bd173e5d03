#pragma once
// Signatures of the files the program may run or install: a detached
// Ed25519 signature in "<file>.sig" (the raw 64 bytes, or their base64
// text) over the file's exact bytes, checked against the public key of the
// product setting "Update Public Key" (PEM; its line breaks may be written
// as "\n" or left out, since a setting holds one line). No key is built in:
// without the setting nothing verifies.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamrix::platform {

inline constexpr size_t kSignatureBytes = 64;
inline constexpr const char* kSignatureSuffix = ".sig";
inline constexpr const char* kUpdatePublicKeySetting = "Update Public Key";

using Signature = std::array<uint8_t, kSignatureBytes>;

// The signature a signature file holds: exactly 64 bytes, or base64 text of
// 64 bytes with blanks and line ends around it; nothing otherwise.
std::optional<Signature> readSignatureText(std::span<const uint8_t> bytes);

// Whether `signature` signs `data` under the Ed25519 key of `publicKeyPem`.
bool verifyEd25519(std::span<const uint8_t> data, const Signature& signature, std::string_view publicKeyPem);

enum class SignatureCheck {
  kAccepted,
  kNoPath,
  kFileNotFound,
  kAccessDenied,
  kNoKey,
  kSignatureMissing,
  kSignatureMismatch,
};
// The diagnostic of a check: "File not found.", "Access denied.",
// "Signature file missing.", "Signature does not match." ...; empty when
// accepted.
const char* signatureCheckText(SignatureCheck check);

// Checks the file at `path` against "<path>.sig" under the key.
SignatureCheck checkFileSignature(const std::string& path, std::string_view publicKeyPem);
// The same for bytes already read (the patch list) and a signature file's bytes.
SignatureCheck checkBytesSignature(std::span<const uint8_t> data, std::span<const uint8_t> signatureFile,
                                   std::string_view publicKeyPem);

// The product setting "Update Public Key"; empty when it is not set.
std::string updatePublicKey();

}  // namespace tamrix::platform
