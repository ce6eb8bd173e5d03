/*
 * Checks that text sealed for the user opens again to the same bytes, and that damaged input or a
 * key file open to others gives nullopt instead of text. The sealing calls find their key in
 * seal.key in the settings folder. The tests share that file, so the one that loosens its mode
 * sets it back.
 */
#include "platform/crypto/user_seal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/settings/ini_file.h"

namespace tamrix::platform {
namespace {

// The span does not own the bytes; the vector must outlive it.
std::span<const uint8_t> bytesOf(const std::vector<uint8_t>& v) { return {v.data(), v.size()}; }

TEST(UserSeal, SealedTextOpensAndHidesItsText) {
  // \xe4 alone is not valid UTF-8, so this also shows that the text is handled as plain bytes.
  const std::string secret = "pr0xy p\xe4ss";
  const auto sealed = sealForUser(secret);
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(sealed->size(), secret.size() + kSealOverheadBytes);
  EXPECT_TRUE(looksSealed(bytesOf(*sealed)));
  EXPECT_EQ(std::string(sealed->begin(), sealed->end()).find("pr0xy"), std::string::npos);
  EXPECT_EQ(openForUser(bytesOf(*sealed)), secret);

  const auto again = sealForUser(secret);
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(*again, *sealed) << "every sealing takes a fresh nonce";
  EXPECT_EQ(openForUser(bytesOf(*again)), secret);

  const auto empty = sealForUser("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(openForUser(bytesOf(*empty)), "");

  struct stat info = {};
  ASSERT_EQ(::stat((settingsFolder() / "seal.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
}

TEST(UserSeal, OneChangedByteAnywhereDoesNotOpen) {
  const auto sealed = sealForUser("secret");
  ASSERT_TRUE(sealed.has_value());
  // The mark, the nonce, the cipher text and the tag.
  for (const size_t at : {size_t{0}, size_t{5}, size_t{16}, size_t{20}, sealed->size() - 1}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> changed = *sealed;
    // Flipping one bit guarantees a different byte, whatever was there.
    changed[at] ^= 0x01;
    EXPECT_EQ(openForUser(bytesOf(changed)), std::nullopt);
  }
  std::vector<uint8_t> cut(sealed->begin(), sealed->end() - 1);
  EXPECT_EQ(openForUser(bytesOf(cut)), std::nullopt);
}

TEST(UserSeal, AKeyOthersCanReadIsNotUsed) {
  const auto sealed = sealForUser("secret");
  ASSERT_TRUE(sealed.has_value());
  const std::filesystem::path key = settingsFolder() / "seal.key";
  ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
  EXPECT_EQ(openForUser(bytesOf(*sealed)), std::nullopt);
  // A new key here would leave everything sealed earlier unopenable; the last line shows that the
  // old key is still in place.
  EXPECT_EQ(sealForUser("other"), std::nullopt) << "nor replaced";
  ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
  EXPECT_EQ(openForUser(bytesOf(*sealed)), "secret");
}

}  // namespace
}  // namespace tamrix::platform
