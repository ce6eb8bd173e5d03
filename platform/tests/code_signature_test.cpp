/*
 * Checks how signatures are read and verified, using keys made afresh in each test. A signature
 * may be stored as raw bytes or as base64 text, and a file is accepted when the stored signature
 * matches its bytes under the given public key. The file test changes one file step by step, so
 * its expectations hold in the order they are written. The last test takes the key from a product
 * setting and empties that setting again.
 */
#include "platform/crypto/code_signature.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/settings/registry.h"
#include "platform/settings/registry_paths.h"
#include "platform/testing/signing_key.h"
#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

namespace fs = std::filesystem;

// The span points into text and copies nothing, so the string has to outlive it.
std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The unnamed stream is destroyed at the end of the statement, which closes the file, so a check
// on the next line reads all its bytes.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(CodeSignature, SignatureFilesHoldRawBytesOrTheirBase64Text) {
  const testing::SigningKey key;
  const std::vector<uint8_t> raw = key.sign("payload");
  const std::string rawText(raw.begin(), raw.end());
  const std::string base64 = testing::SigningKey::base64(raw);
  struct Case {
    std::string file;
    bool read;
  };
  // 64 bytes make 88 base64 characters, the last two being "==". So 63 or 65 raw bytes fail, as do
  // 86 characters without their padding, while blanks and a line break around the text are
  // allowed.
  const Case cases[] = {
      {rawText, true},
      {base64, true},
      {"  " + base64 + "\r\n", true},
      {rawText.substr(0, 63), false},
      {rawText + "x", false},
      {base64.substr(0, 86), false},
      {std::string(86, 'A') + "==", true},  // any 64 bytes in base64
      {std::string(86, '*') + "==", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(readSignatureText(bytesOf(c.file)).has_value(), c.read);
  }
  EXPECT_EQ(*readSignatureText(bytesOf(base64)), *readSignatureText(bytesOf(rawText)));
}

TEST(CodeSignature, AFileVerifiesOnlyWithItsOwnSignatureUnderTheKey) {
  const testing::SigningKey key;
  const testing::SigningKey other;
  const fs::path folder = testing::freshTestPath("signature");
  fs::create_directories(folder);
  const std::string file = (folder / "setup.bin").string();
  writeFile(file, "installer bytes");
  // This has to come before signFile, while no signature exists for the file yet.
  EXPECT_EQ(checkFileSignature(file, key.publicPem()), SignatureCheck::kSignatureMissing);
  key.signFile(file);
  // The key as PEM, on one line, or with its line breaks written as "\n".
  std::string escaped = key.publicPem();
  // The search goes on two characters past each match, because the single line break has become
  // two characters, a backslash and an n.
  for (size_t at = escaped.find('\n'); at != std::string::npos; at = escaped.find('\n', at + 2))
    escaped.replace(at, 1, "\\n");
  for (const std::string& form : {key.publicPem(), key.publicLine(), escaped}) {
    EXPECT_EQ(checkFileSignature(file, form), SignatureCheck::kAccepted) << form;
  }
  EXPECT_EQ(checkFileSignature(file, other.publicPem()), SignatureCheck::kSignatureMismatch);
  EXPECT_EQ(checkFileSignature(file, ""), SignatureCheck::kNoKey) << "no key is built in";
  EXPECT_EQ(checkFileSignature(file, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"),
            SignatureCheck::kNoKey);
  // The signature made for the shorter text is still in place, so it is found but no longer fits.
  writeFile(file, "installer bytes!");
  EXPECT_EQ(checkFileSignature(file, key.publicPem()), SignatureCheck::kSignatureMismatch) << "one byte more";
  EXPECT_EQ(checkFileSignature((folder / "absent").string(), key.publicPem()), SignatureCheck::kFileNotFound);
  EXPECT_EQ(checkFileSignature("", key.publicPem()), SignatureCheck::kNoPath);
  // Root may read a file whatever its mode, so the denied case can only be seen as another user.
  if (::geteuid() != 0) {
    ::chmod(file.c_str(), 0);
    EXPECT_EQ(checkFileSignature(file, key.publicPem()), SignatureCheck::kAccessDenied);
    ::chmod(file.c_str(), 0600);
  }
  EXPECT_STREQ(signatureCheckText(SignatureCheck::kSignatureMissing), "Signature file missing.");
  EXPECT_STREQ(signatureCheckText(SignatureCheck::kSignatureMismatch), "Signature does not match.");
}

TEST(CodeSignature, TheKeyComesFromTheProductSetting) {
  const testing::SigningKey key;
  ASSERT_TRUE(regWriteString(kProductKeyPath, kUpdatePublicKeySetting, key.publicLine()));
  EXPECT_EQ(updatePublicKey(), key.publicLine());
  const std::string data = "patch list";
  const std::vector<uint8_t> signature = key.sign(data);
  EXPECT_EQ(checkBytesSignature(bytesOf(data), signature, updatePublicKey()), SignatureCheck::kAccepted);
  ASSERT_TRUE(regWriteString(kProductKeyPath, kUpdatePublicKeySetting, ""));
  EXPECT_EQ(checkBytesSignature(bytesOf(data), signature, updatePublicKey()), SignatureCheck::kNoKey);
}

}  // namespace
}  // namespace tamrix::platform
