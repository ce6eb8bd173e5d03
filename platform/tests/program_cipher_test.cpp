#include "platform/crypto/program_cipher.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrix::platform {
namespace {

TEST(ProgramCipher, RoundTripsUnderItsKeyOnly) {
  const std::string text = "!a = 1\r\nlogmsg hello\r\n";
  const auto bytes = encipherProgram(text, "k3y text");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), text.size() + kProgramCipherOverhead);
  EXPECT_TRUE(hasProgramCipherMark(*bytes));
  EXPECT_EQ(bytes->find("logmsg"), std::string::npos) << "the text does not show through";
  EXPECT_EQ(decipherProgram(*bytes, "k3y text"), text);
  EXPECT_EQ(decipherProgram(*bytes, "k3y texT"), std::nullopt);
  EXPECT_EQ(decipherProgram(*bytes, ""), std::nullopt);
  // Two encipherings of one text differ (fresh salt and nonce) and both open.
  const auto again = encipherProgram(text, "k3y text");
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(*again, *bytes);
  EXPECT_EQ(decipherProgram(*again, "k3y text"), text);
  EXPECT_EQ(encipherProgram(text, ""), std::nullopt) << "no key, no cipher";
  const auto empty = encipherProgram("", "k");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(decipherProgram(*empty, "k"), "");
}

TEST(ProgramCipher, AnyChangedByteFailsTheCheck) {
  // One round of the key derivation: the check covers every byte whatever
  // the rounds, and this test derives a key for each byte.
  constexpr int kRounds = 1;
  const auto bytes = encipherProgram("print x", "key", kRounds);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(decipherProgram(*bytes, "key", kRounds), "print x");
  for (size_t i = 0; i < bytes->size(); ++i) {
    std::string changed = *bytes;
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    EXPECT_EQ(decipherProgram(changed, "key", kRounds), std::nullopt) << "byte " << i;
  }
  EXPECT_EQ(decipherProgram(bytes->substr(0, bytes->size() - 1), "key", kRounds), std::nullopt);
  EXPECT_EQ(decipherProgram(bytes->substr(0, 2), "key", kRounds), std::nullopt);
  EXPECT_EQ(decipherProgram(*bytes, "key"), std::nullopt) << "the rounds are part of the key";
  EXPECT_FALSE(hasProgramCipherMark("print x"));
  EXPECT_FALSE(hasProgramCipherMark("\x1B"));
}

}  // namespace
}  // namespace tamrix::platform
