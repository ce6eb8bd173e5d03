/*
 * Encrypts text under a random key that belongs to the current user and opens it again. The key
 * lives in a file in the settings folder, is created by the first sealing and is read from disk on
 * each call. Opening never creates a key, since a new one could not open older data. A mutex
 * orders the threads of one process, and an atomic link into place orders separate processes.
 */
#include "platform/crypto/user_seal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/settings/ini_file.h"
#include "platform/sys/system_random.h"

namespace tamrix::platform {
namespace {

// Also the exact size a key file must have to be accepted.
constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
constexpr std::array<uint8_t, kSealMarkBytes> kMark = {'T', 'X', 'S', '1'};

using Key = std::array<uint8_t, kKeyBytes>;

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

std::mutex& keyLock() {
  // Never deleted, so code that runs during static destruction can still lock it.
  static std::mutex* lock = new std::mutex;  // lives to process exit
  return *lock;
}

std::filesystem::path keyPath() { return settingsFolder() / "seal.key"; }

// Loops because read may return fewer bytes than asked for or be interrupted by a signal. The end
// of the file before `size` bytes is a failure.
bool readAll(int fd, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Loops for the same reasons as readAll: write may also take only part of the data.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The key of an existing file: a regular file of the user's that no one else
// may read or write, of exactly the key's length.
std::optional<Key> readKeyFile(const std::filesystem::path& path) {
  // O_NOFOLLOW refuses a symbolic link in place of the key file; O_CLOEXEC keeps the descriptor
  // from programs started meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info = {};
  Key key{};
  // The checks use fstat on the open descriptor, so they hold for the very file that is read. Mode
  // 0640 leaves 040 after the mask and is refused; 0600 passes.
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                  (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(kKeyBytes) &&
                  readAll(fd, key.data(), key.size());
  ::close(fd);
  if (!ok) return std::nullopt;
  return key;
}

// Writes a fresh key beside the key file and links it into place, so that a
// reader never sees a partly written key and two writers agree on one key.
std::optional<Key> makeKeyFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return std::nullopt;
  Key key{};
  if (!fillWithSystemRandom(key.data(), key.size())) return std::nullopt;
  // The temporary file sits in the same folder because a hard link cannot cross file systems.
  // mkstemp replaces the six X characters in place.
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::nullopt;
  // Mode 0600 is what readKeyFile demands later. The fsync comes before the link, so that the
  // final name does not appear ahead of the key's bytes after a crash.
  const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  // link fails when the name exists, where rename would replace the other writer's key and leave
  // data sealed under it unreadable.
  const bool linked = written && closed && ::link(temp.c_str(), path.c_str()) == 0;
  // Saved at once, because unlink may change errno.
  const int linkError = errno;
  ::unlink(temp.c_str());
  if (linked) return key;
  // Another process linked its key first: this one is dropped and the winner's is used.
  if (written && closed && linkError == EEXIST) return readKeyFile(path);
  return std::nullopt;
}

std::optional<Key> userKey(bool create) {
  std::lock_guard guard(keyLock());
  const std::filesystem::path path = keyPath();
  std::error_code ec;
  // A dangling link does not count as existing, hence the separate link test. A file that is
  // present but unacceptable yields no key; it is not replaced.
  if (std::filesystem::is_symlink(path, ec) || std::filesystem::exists(path, ec)) return readKeyFile(path);
  if (!create) return std::nullopt;
  return makeKeyFile(path);
}

}  // namespace

bool looksSealed(std::span<const uint8_t> bytes) {
  // Tests only size and mark, not whether the bytes will open. The size test comes first so that
  // the comparison stays within the span.
  return bytes.size() >= kSealOverheadBytes && std::equal(kMark.begin(), kMark.end(), bytes.begin());
}

std::optional<std::vector<uint8_t>> sealForUser(std::string_view plain) {
  const std::optional<Key> key = userKey(true);
  if (!key) return std::nullopt;
  std::vector<uint8_t> sealed(kSealOverheadBytes + plain.size());
  std::copy(kMark.begin(), kMark.end(), sealed.begin());
  uint8_t* nonce = sealed.data() + kSealMarkBytes;
  uint8_t* cipherText = nonce + kNonceBytes;
  uint8_t* tag = cipherText + plain.size();
  // Each sealing uses the same key, so the nonce has to be new every time for GCM to hold.
  if (!fillWithSystemRandom(nonce, kNonceBytes)) return std::nullopt;

  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int finalLength = 0;
  // The mark goes in as authenticated data ahead of the text; openForUser has to feed the same
  // bytes or the tag will not match.
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, kMark.data(), static_cast<int>(kMark.size())) != 1 ||
      EVP_EncryptUpdate(context.get(), cipherText, &length, reinterpret_cast<const uint8_t*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag) != 1) {
    return std::nullopt;
  }
  return sealed;
}

std::optional<std::string> openForUser(std::span<const uint8_t> sealed) {
  if (!looksSealed(sealed)) return std::nullopt;
  const std::optional<Key> key = userKey(false);
  if (!key) return std::nullopt;
  const uint8_t* nonce = sealed.data() + kSealMarkBytes;
  const uint8_t* cipherText = nonce + kNonceBytes;
  // Cannot wrap below zero, since looksSealed has checked the minimum size.
  const size_t textBytes = sealed.size() - kSealOverheadBytes;
  std::array<uint8_t, kTagBytes> tag{};
  std::memcpy(tag.data(), cipherText + textBytes, kTagBytes);

  std::string plain(textBytes, '\0');
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int finalLength = 0;
  // A wrong key, or a change to nonce, text or tag, shows only in the final call, so the decrypted
  // text is dropped unless that succeeds.
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, kMark.data(), static_cast<int>(kMark.size())) != 1 ||
      EVP_DecryptUpdate(context.get(), reinterpret_cast<uint8_t*>(plain.data()), &length, cipherText,
                        static_cast<int>(textBytes)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) !=
          1 ||
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<uint8_t*>(plain.data()) + length, &finalLength) !=
          1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace tamrix::platform
