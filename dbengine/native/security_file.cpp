#include "dbengine/native/security_file.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/native/password_digest.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

constexpr int32_t kCodeLength = 6;
constexpr int32_t kLongestLine = 65536;
constexpr std::string_view kWordAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

constexpr std::string_view kVerifierPrefix = "$pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
constexpr char kHexDigits[] = "0123456789abcdef";

std::string hexOf(const unsigned char* bytes, size_t n) {
  std::string hex;
  hex.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    hex.push_back(kHexDigits[bytes[i] >> 4]);
    hex.push_back(kHexDigits[bytes[i] & 15]);
  }
  return hex;
}

bool bytesOfHex(std::string_view hex, unsigned char* bytes, size_t n) {
  if (hex.size() != 2 * n) return false;
  for (size_t i = 0; i < n; ++i) {
    int value = 0;
    for (const char c : hex.substr(2 * i, 2)) {
      const char* at = std::strchr(kHexDigits, c);
      if (c == '\0' || at == nullptr) return false;
      value = value * 16 + static_cast<int>(at - kHexDigits);
    }
    bytes[i] = static_cast<unsigned char>(value);
  }
  return true;
}

void derive(const counted_string& password, const unsigned char* salt, int rounds, unsigned char* key) {
  if (PKCS5_PBKDF2_HMAC(password.text(), password.length(), salt, static_cast<int>(kSaltBytes), rounds,
                        EVP_sha256(), static_cast<int>(kKeyBytes), key) != 1) {
    throw db_exception::with_text(kErrorInternal, "password verifier");
  }
}

// The parts of a stored verifier; false when the text is not one.
bool parseVerifier(std::string_view field, int& rounds, unsigned char* salt, unsigned char* key) {
  if (field.substr(0, kVerifierPrefix.size()) != kVerifierPrefix) return false;
  field.remove_prefix(kVerifierPrefix.size());
  const size_t roundsEnd = field.find('$');
  if (roundsEnd == std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + roundsEnd, rounds);
  if (error != std::errc() || end != field.data() + roundsEnd) return false;
  if (rounds < kFewestVerifierRounds || rounds > kMostVerifierRounds) return false;
  field.remove_prefix(roundsEnd + 1);
  const size_t saltEnd = field.find('$');
  if (saltEnd == std::string_view::npos) return false;
  return bytesOfHex(field.substr(0, saltEnd), salt, kSaltBytes) &&
         bytesOfHex(field.substr(saltEnd + 1), key, kKeyBytes);
}

}  // namespace

counted_string six_char_code(uint32_t value) { return counted_string_encode_word(value); }

bool is_six_char_code(const counted_string& text) {
  if (text.length() != kCodeLength) return false;
  for (const char c : text.view()) {
    if (kWordAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

uint32_t six_char_value(const counted_string& text) {
  return is_six_char_code(text) ? counted_string_decode_word(text) : 0;
}

counted_string password_code(const counted_string& password) {
  return six_char_code(counted_string_hash(password, 0));
}

counted_string password_verifier(const counted_string& password, int32_t rounds) {
  if (rounds < kFewestVerifierRounds || rounds > kMostVerifierRounds)
    throw db_exception::with_text(kErrorInternal, "password verifier rounds");
  std::array<unsigned char, kSaltBytes> salt{};
  random_bytes(salt.data(), static_cast<int32_t>(salt.size()));
  std::array<unsigned char, kKeyBytes> key{};
  derive(password, salt.data(), rounds, key.data());
  const std::string text = std::string(kVerifierPrefix) + std::to_string(rounds) + "$" +
                           hexOf(salt.data(), salt.size()) + "$" + hexOf(key.data(), key.size());
  return counted_string(std::string_view(text));
}

int32_t verifier_rounds(const counted_string& field) {
  int rounds = 0;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kKeyBytes> key{};
  return parseVerifier(field.view(), rounds, salt.data(), key.data()) ? rounds : 0;
}

int32_t password_matches(const counted_string& field, const counted_string& password) {
  int rounds = 0;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kKeyBytes> stored{};
  if (parseVerifier(field.view(), rounds, salt.data(), stored.data())) {
    std::array<unsigned char, kKeyBytes> key{};
    derive(password, salt.data(), rounds, key.data());
    return CRYPTO_memcmp(key.data(), stored.data(), kKeyBytes) == 0 ? 1 : 0;
  }
  if (field.view().substr(0, kVerifierPrefix.size()) == kVerifierPrefix) return -1;
  if (!is_six_char_code(field)) return -1;
  return password_code(password).view() == field.view() ? 1 : 0;
}

uint32_t make_security_file_key() {
  // 0 stands for "no file" among the stamps of a database.
  uint32_t key = 0;
  while (key == 0) random_bytes(&key, sizeof(key));
  return key;
}

counted_string read_security_line(readable_stream& stream) {
  std::vector<char> line;
  char chunk[260];
  for (;;) {
    const int32_t got = stream.read_line(chunk, sizeof(chunk));
    if (got == 0) break;
    line.insert(line.end(), chunk, chunk + got);
    if (line.back() == '\n') break;
    if (static_cast<int32_t>(line.size()) > kLongestLine)
      throw db_exception(kErrorSecurityFileCorrupted, stream.stream_name());
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return counted_string(line.data(), static_cast<int32_t>(line.size()));
}

security_file::security_file(const char* type_text, const counted_string& name, int32_t mode, bool writable,
                             int32_t wait_milliseconds)
    : file_handle(name, mode, writable, wait_milliseconds, kLittleEndian) {
  const std::string_view type(type_text);
  if (mode == kCreateNew) {
    key_ = make_security_file_key();
    firstLine_ = counted_string(std::string(type) + ":" + std::string(six_char_code(key_).view()));
    write_line(firstLine_);
    flush();
    return;
  }
  firstLine_ = read_security_line(*this);
  const std::string_view line = firstLine_.view();
  if (line.size() < kCodeLength + 1) corrupted();
  if (line.substr(0, line.size() - kCodeLength - 1) != type) corrupted();
  const counted_string code(line.substr(line.size() - kCodeLength));
  if (!is_six_char_code(code)) corrupted();
  key_ = six_char_value(code);
}

void security_file::corrupted() const { throw db_exception(kErrorSecurityFileCorrupted, file_name()); }

counted_string security_file::checked_line(const counted_string& content, uint32_t key) {
  std::string line(content.view());
  line += ':';
  line += six_char_code(counted_string_hash(content, key)).view();
  return counted_string(std::string_view(line));
}

counted_string security_file::read_line_text() {
  const counted_string line = read_security_line(*this);
  const std::string_view text = line.view();
  if (text.size() < kCodeLength + 1) corrupted();
  const counted_string content(text.substr(0, text.size() - kCodeLength - 1));
  if (checked_line(content, key_).view() != text) corrupted();
  return content;
}

void security_file::write_checked_line(const counted_string& content) {
  write_line(checked_line(content, key_));
}

}  // namespace tamrix
