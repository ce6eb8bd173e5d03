/*
 * Checks detached Ed25519 signatures with OpenSSL and turns each outcome into a SignatureCheck
 * value. The file check reads the data and its signature file into memory and passes both to the
 * byte check, which decodes the signature and verifies it. The key text is tidied and parsed anew
 * at each use, and nothing is kept between calls. The order of the tests decides which diagnostic
 * a caller sees when several things are wrong.
 */
#include "platform/crypto/code_signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/settings/registry.h"
#include "platform/settings/registry_paths.h"

namespace tamrix::platform {
namespace {

// 64 bytes take 22 base64 groups of four characters; the last group carries a single byte, so the
// text ends in "==".
constexpr size_t kBase64SignatureChars = 88;
constexpr std::string_view kPemBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPemEnd = "-----END PUBLIC KEY-----";

bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The PEM text of the key however the setting wrote its line breaks: the
// base64 body between the markers, rewrapped at 64 characters.
std::string normalisedPem(std::string_view text) {
  std::string body;
  size_t from = text.find(kPemBegin);
  // Both markers are optional: without them the whole text is taken as the base64 body.
  from = from == std::string_view::npos ? 0 : from + kPemBegin.size();
  size_t to = text.find(kPemEnd, from);
  if (to == std::string_view::npos) to = text.size();
  for (size_t i = from; i < to; ++i) {
    const char c = text[i];
    // Skips a backslash and "n" as a pair. Dropping only the backslash would leave the "n", a
    // valid base64 character, in the body.
    if (c == '\\' && i + 1 < to && text[i + 1] == 'n') {
      ++i;
      continue;
    }
    if (!isSpace(static_cast<uint8_t>(c))) body.push_back(c);
  }
  if (body.empty()) return {};
  std::string pem(kPemBegin);
  pem += '\n';
  for (size_t i = 0; i < body.size(); i += 64) pem += body.substr(i, 64) + '\n';
  pem += kPemEnd;
  pem += '\n';
  return pem;
}

// These deleters let std::unique_ptr release OpenSSL objects on each early return.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyFree> readPublicKey(std::string_view text) {
  const std::string pem = normalisedPem(text);
  if (pem.empty()) return nullptr;
  // The BIO reads from the memory of `pem` without copying it, so `pem` has to outlive it.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (bio == nullptr) return nullptr;
  std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  // A well-formed public key of another kind, such as RSA, parses but is refused here.
  if (key == nullptr || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
  return key;
}

enum class ReadResult { kRead, kMissing, kDenied };

ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // errno is read straight after fopen, before another call can change it. Reasons other than a
  // refused permission count as missing.
  if (file == nullptr) return errno == EACCES || errno == EPERM ? ReadResult::kDenied : ReadResult::kMissing;
  uint8_t buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart. On
  // Linux a directory opens but fails to read, and so ends up as kDenied.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? ReadResult::kDenied : ReadResult::kRead;
}

}  // namespace

std::optional<Signature> readSignatureText(std::span<const uint8_t> bytes) {
  Signature signature{};
  // The raw form is tested before trimming, since a raw signature may begin or end with bytes that
  // look like blanks.
  if (bytes.size() == kSignatureBytes) {
    std::copy(bytes.begin(), bytes.end(), signature.begin());
    return signature;
  }
  size_t from = 0;
  size_t to = bytes.size();
  while (from < to && isSpace(bytes[from])) ++from;
  while (to > from && isSpace(bytes[to - 1])) --to;
  // The length test comes first and keeps the two index reads within the span.
  if (to - from != kBase64SignatureChars || bytes[to - 1] != '=' || bytes[to - 2] != '=') return std::nullopt;
  uint8_t decoded[kBase64SignatureChars];
  // EVP_DecodeBlock counts padding as decoded bytes, so 88 characters yield 66 and not 64; the two
  // surplus bytes are left out of the copy.
  if (EVP_DecodeBlock(decoded, bytes.data() + from, static_cast<int>(kBase64SignatureChars)) !=
      static_cast<int>(kSignatureBytes + 2))
    return std::nullopt;
  std::copy(decoded, decoded + kSignatureBytes, signature.begin());
  return signature;
}

bool verifyEd25519(std::span<const uint8_t> data, const Signature& signature, std::string_view publicKeyPem) {
  const auto key = readPublicKey(publicKeyPem);
  if (key == nullptr) return false;
  std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  // The digest argument is null because Ed25519 does its own hashing. For the same reason the data
  // goes through the one-shot EVP_DigestVerify and not in pieces.
  if (context == nullptr || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  // Only 1 means a match; 0 and negative values are failures.
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(), data.data(), data.size()) == 1;
}

const char* signatureCheckText(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::kAccepted: return "";
    case SignatureCheck::kNoPath: return "No file named.";
    case SignatureCheck::kFileNotFound: return "File not found.";
    case SignatureCheck::kAccessDenied: return "Access denied.";
    case SignatureCheck::kNoKey: return "No update public key is set.";
    case SignatureCheck::kSignatureMissing: return "Signature file missing.";
    case SignatureCheck::kSignatureMismatch: return "Signature does not match.";
  }
  return "";
}

SignatureCheck checkBytesSignature(std::span<const uint8_t> data, std::span<const uint8_t> signatureFile,
                                   std::string_view publicKeyPem) {
  // verifyEd25519 answers false for an unusable key and for a wrong signature alike, so the key is
  // tried first to tell kNoKey from a mismatch.
  if (readPublicKey(publicKeyPem) == nullptr) return SignatureCheck::kNoKey;
  const std::optional<Signature> signature = readSignatureText(signatureFile);
  // A signature file that cannot be decoded is reported as a mismatch too.
  if (!signature || !verifyEd25519(data, *signature, publicKeyPem)) return SignatureCheck::kSignatureMismatch;
  return SignatureCheck::kAccepted;
}

SignatureCheck checkFileSignature(const std::string& path, std::string_view publicKeyPem) {
  if (path.empty()) return SignatureCheck::kNoPath;
  // Once the file is known to exist, a later failure to read it is reported as kAccessDenied.
  if (::access(path.c_str(), F_OK) != 0) return SignatureCheck::kFileNotFound;
  std::vector<uint8_t> data;
  if (readWholeFile(path, data) != ReadResult::kRead) return SignatureCheck::kAccessDenied;
  // Comes before the signature file is opened, so that without a usable key the answer is kNoKey
  // even when the ".sig" file is absent.
  if (readPublicKey(publicKeyPem) == nullptr) return SignatureCheck::kNoKey;
  std::vector<uint8_t> signature;
  if (readWholeFile(path + kSignatureSuffix, signature) != ReadResult::kRead) return SignatureCheck::kSignatureMissing;
  return checkBytesSignature(data, signature, publicKeyPem);
}

std::string updatePublicKey() {
  std::string text;
  if (!regReadString(kProductKeyPath, kUpdatePublicKeySetting, text)) return {};
  return text;
}

}  // namespace tamrix::platform
