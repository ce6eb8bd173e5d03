/*
 * Keeps one generated key for the object's life and derives every output from it. signFile passes
 * a file's bytes through sign and writes the raw result, while publicLine reduces the text of
 * publicPem to its base64 rows.
 */
#pragma once
// An Ed25519 key pair made by a test with OpenSSL: signs bytes and files
// (writing "<file>.sig") and gives its public key as PEM text and as the
// one-line form a setting holds.

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tamrix::testing {

class SigningKey {
 public:
  SigningKey() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (context != nullptr && EVP_PKEY_keygen_init(context) == 1) (void)EVP_PKEY_keygen(context, &key_);
    EVP_PKEY_CTX_free(context);
  }
  ~SigningKey() { EVP_PKEY_free(key_); }
  // The destructor frees the key, so a copy would free it a second time.
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  std::string publicPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer leads into the BIO's own buffer, so the text is copied before BIO_free.
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
  }
  // The base64 body alone, on one line.
  std::string publicLine() const {
    std::string line;
    for (const std::string& row : rows(publicPem())) {
      // Skips the BEGIN and END lines, which start with dashes.
      if (row.rfind("-----", 0) != 0) line += row;
    }
    return line;
  }

  std::vector<uint8_t> sign(const std::string& data) const {
    // An Ed25519 signature is 64 bytes long.
    std::vector<uint8_t> signature(64);
    size_t length = signature.size();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named, and the data must go through the
    // one-shot EVP_DigestSign.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(context, signature.data(), &length, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    EVP_MD_CTX_free(context);
    return signature;
  }
  static std::string base64(const std::vector<uint8_t>& bytes) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 64 bytes need 4 * 22 + 1 = 89, and the resize to the returned 88
    // drops the NUL.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(n));
    return text;
  }
  // Writes "<path>.sig" for the file as it is now.
  void signFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> signature = sign(data);
    // The temporary stream closes at the end of this statement, so the signature is written out
    // before signFile returns.
    std::ofstream(path + ".sig", std::ios::binary)
        .write(reinterpret_cast<const char*>(signature.data()), static_cast<std::streamsize>(signature.size()));
  }

 private:
  // A final newline adds no empty row: "a\nb\n" gives "a" and "b".
  static std::vector<std::string> rows(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from < text.size()) {
      const size_t end = text.find('\n', from);
      out.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    return out;
  }

  EVP_PKEY* key_ = nullptr;
};

}  // namespace tamrix::testing
