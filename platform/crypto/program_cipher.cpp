/*
 * Enciphers a program text into one self-contained block of bytes and opens such a block again.
 * Both directions derive the key from the key text and the salt in the file, then run AES-256-GCM
 * over the same byte offsets, so a change to the layout has to be made in both functions. Failures
 * come back as an empty optional, without a reason.
 */
#include "platform/crypto/program_cipher.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

#include "platform/sys/system_random.h"

namespace tamrix::platform {
namespace {

constexpr uint8_t kVersion = 1;
// The mark and the version byte. Together with the salt, nonce and tag sizes this makes 47, which
// has to stay equal to kProgramCipherOverhead.
constexpr size_t kHeaderBytes = 3;
constexpr size_t kSaltBytes = 16;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

using Key = std::array<uint8_t, 32>;

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

const uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

std::optional<Key> deriveKey(std::string_view keyText, const uint8_t* salt, int rounds) {
  Key key{};
  // PBKDF2 needs at least one round.
  if (rounds < 1) return std::nullopt;
  if (PKCS5_PBKDF2_HMAC(keyText.data(), static_cast<int>(keyText.size()), salt, static_cast<int>(kSaltBytes),
                        rounds, EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1) {
    return std::nullopt;
  }
  return key;
}

}  // namespace

bool hasProgramCipherMark(std::string_view bytes) {
  // The casts matter where char is signed: 0xE7 would read as -25 and never equal the mark.
  return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == kProgramCipherMark[0] &&
         static_cast<uint8_t>(bytes[1]) == kProgramCipherMark[1];
}

std::optional<std::string> encipherProgram(std::string_view plain, std::string_view keyText, int keyRounds) {
  if (keyText.empty()) return std::nullopt;
  // Sized once, so the pointers below stay valid. For a 10-byte text the file has 57 bytes: salt
  // at 3, nonce at 19, cipher text at 31, tag at 41.
  std::string out(kProgramCipherOverhead + plain.size(), '\0');
  auto* data = reinterpret_cast<uint8_t*>(out.data());
  data[0] = kProgramCipherMark[0];
  data[1] = kProgramCipherMark[1];
  data[2] = kVersion;
  uint8_t* salt = data + kHeaderBytes;
  uint8_t* nonce = salt + kSaltBytes;
  uint8_t* cipherText = nonce + kNonceBytes;
  uint8_t* tag = cipherText + plain.size();
  // Salt and nonce lie side by side, so one call fills both. They must be fresh for each file,
  // because GCM breaks down when a key and nonce pair is used twice.
  if (!fillWithSystemRandom(salt, kSaltBytes + kNonceBytes)) return std::nullopt;
  const std::optional<Key> key = deriveKey(keyText, salt, keyRounds);
  if (!key) return std::nullopt;
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int finalLength = 0;
  // The update with a null output only authenticates the first 19 bytes: mark, version and salt.
  // It has to precede the text, and the tag exists only after the final call. GCM does not pad, so
  // the cipher text is as long as the plain text.
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, data, static_cast<int>(kHeaderBytes + kSaltBytes)) !=
          1 ||
      EVP_EncryptUpdate(context.get(), cipherText, &length, bytesOf(plain), static_cast<int>(plain.size())) !=
          1 ||
      EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag) != 1) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> decipherProgram(std::string_view bytes, std::string_view keyText, int keyRounds) {
  // The size test guards the read of bytes[2] and the subtraction below; a file of exactly 47
  // bytes holds an empty text.
  if (keyText.empty() || bytes.size() < kProgramCipherOverhead || !hasProgramCipherMark(bytes) ||
      static_cast<uint8_t>(bytes[2]) != kVersion) {
    return std::nullopt;
  }
  const uint8_t* data = bytesOf(bytes);
  const uint8_t* salt = data + kHeaderBytes;
  const uint8_t* nonce = salt + kSaltBytes;
  const uint8_t* cipherText = nonce + kNonceBytes;
  const size_t textBytes = bytes.size() - kProgramCipherOverhead;
  std::array<uint8_t, kTagBytes> tag{};
  std::memcpy(tag.data(), cipherText + textBytes, kTagBytes);
  const std::optional<Key> key = deriveKey(keyText, salt, keyRounds);
  if (!key) return std::nullopt;
  std::string plain(textBytes, '\0');
  auto* out = reinterpret_cast<uint8_t*>(plain.data());
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int finalLength = 0;
  // The final call compares the tag, which must be set before it. Until then `plain` holds
  // unverified text, so it is returned only when the whole chain succeeds.
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, data, static_cast<int>(kHeaderBytes + kSaltBytes)) !=
          1 ||
      EVP_DecryptUpdate(context.get(), out, &length, cipherText, static_cast<int>(textBytes)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) !=
          1 ||
      EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace tamrix::platform
