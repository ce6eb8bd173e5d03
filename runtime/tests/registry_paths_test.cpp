#include "runtime/settings/registry_paths.h"

#include <gtest/gtest.h>

#include "platform/settings/ini_file.h"
#include "runtime/settings/product_policy.h"

namespace tamrix {
namespace {

// Takes the key and every key below it out of the registry file.
void removeKeyFromRegistryFile(std::string_view key) {
  platform::IniFile file(platform::settingsFolder() / "registry.ini");
  ASSERT_TRUE(file.load());
  for (const std::string& section : file.sectionNames()) {
    if (section.starts_with(key)) (void)file.removeSection(section);
  }
  ASSERT_TRUE(file.save());
}

TEST(RegistryPaths, RootNamesAreExactAndMissingKeysAreMade) {
  const std::string path = "HKCU\\Software\\One\\Two\\Three";
  removeKeyFromRegistryFile("HKEY_CURRENT_USER\\Software\\One");  // what an earlier round made
  ASSERT_FALSE(regKeyExists("HKCU\\Software\\One"));
  ASSERT_TRUE(regWriteText(path, "name", std::string_view("value\0tail", 10)));
  for (const char* key : {"HKCU\\Software\\One", "HKEY_CURRENT_USER\\Software\\One\\Two", path.c_str()}) {
    EXPECT_TRUE(regKeyExists(key)) << key;
  }
  std::string text;
  EXPECT_TRUE(regReadString("HKEY_CURRENT_USER\\Software\\One\\Two\\Three", "name", text));
  EXPECT_EQ(text, "value") << "text ends at its first zero byte";

  for (const char* badRoot :
       {"hkcu\\Software\\One\\Two\\Three", "HKEY_current_user\\Software\\One\\Two\\Three",
        "HKCC\\Software\\One\\Two\\Three", "Software\\One\\Two\\Three"}) {
    SCOPED_TRACE(badRoot);
    EXPECT_FALSE(regReadString(badRoot, "name", text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(regWriteString(badRoot, "name", "x"));
  }
  EXPECT_FALSE(regWriteString("HKCU", "name", "x")) << "no value on a root itself";
  EXPECT_FALSE(regReadString("HKCU\\Software\\\\One", "name", text)) << "an empty component";
}

TEST(RegistryPaths, StoredValuesKeepTheirType) {
  const char* key = "HKLM\\Software\\Typed";
  ASSERT_TRUE(regWriteDword(key, "count", 12));
  ASSERT_TRUE(regWriteString(key, "label", "12"));
  uint32_t number = 0;
  std::string text;
  EXPECT_TRUE(regReadDword(key, "count", number));
  EXPECT_EQ(number, 12u);
  EXPECT_FALSE(regReadString(key, "count", text)) << "a number is not text";
  EXPECT_FALSE(regReadDword(key, "label", number)) << "nor text a number";
  EXPECT_FALSE(regReadDword(key, "missing", number));

  ASSERT_TRUE(regWriteString(key, "", "default value"));
  EXPECT_TRUE(regReadString(key, "", text));
  EXPECT_EQ(text, "default value");
}

TEST(RegistryPaths, LimitsOfTextsAndPaths) {
  const char* key = "HKCU\\Software\\Limits";
  std::string text;
  ASSERT_TRUE(regWriteString(key, "fits", std::string(1023, 'a')));
  ASSERT_TRUE(regWriteString(key, "long", std::string(1024, 'b')));
  EXPECT_TRUE(regReadString(key, "fits", text));
  EXPECT_EQ(text.size(), 1023u);
  EXPECT_FALSE(regReadString(key, "long", text)) << "1,024 bytes and its zero do not fit";
  EXPECT_TRUE(text.empty());
  uint32_t size = 0;
  EXPECT_TRUE(regReadText(key, "long", text, 1025, size));
  EXPECT_EQ(size, 1025u);

  const std::string part127(127, 'k');
  EXPECT_TRUE(regWriteString(std::string("HKCU\\") + part127, "v", "x"));
  EXPECT_FALSE(regWriteString(std::string("HKCU\\") + part127 + "k", "v", "x"));

  std::string deep = "HKCU";
  for (int i = 1; i < 15; ++i) deep += "\\k" + std::to_string(i);  // 15 components
  ASSERT_TRUE(regWriteString(deep + "\\k15", "v", "sixteen")) << "a write takes 16 components";
  EXPECT_TRUE(regKeyExists(deep)) << "a read takes 15";
  EXPECT_FALSE(regReadString(deep + "\\k15", "v", text)) << "but not 16";
}

TEST(ProductPolicy, FeaturesAreOffOnlyByYesWords) {
  struct Case {
    const char* value;
    bool disabled;
  };
  const Case cases[] = {{"Yes", true}, {"Y", true},   {"1", true},
                        {"0", false},  {"no", false}, {"yess", false}};
  ASSERT_TRUE(regWriteString(kProductPolicyKey, "DisableUpdateMsg", "Ask IT."));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(regWriteString(kProductPolicyKey, "DisableUpdateFeature", c.value));
    const ProductPolicy policy = readProductPolicy();
    EXPECT_EQ(policy.updatesDisabled, c.disabled);
    EXPECT_EQ(policy.updatesMessage, c.disabled ? "Ask IT." : "");
    EXPECT_FALSE(policy.pdfHelpDisabled);
  }
}

}  // namespace
}  // namespace tamrix
