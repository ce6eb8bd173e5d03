#include "dataset/core/text_utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/common/host_channel.h"
#include "runtime/text/hash_key.h"

namespace tamrix::dataset {
namespace {

counted_string text(const char* t) { return counted_string(t); }

TEST(PathHelpers, SplitAtTheLastSeparatorOrDot) {
  struct Case {
    const char* text;
    const char* upToSlash;
    const char* afterSlash;
    const char* withoutExtension;
    const char* extension;
    const char* directory;
  };
  const Case cases[] = {
      {"a.b.c", "", "a.b.c", "a.b", ".c", ""},
      {"abc", "", "abc", "abc", "abc", ""},
      {"xl/worksheets/sheet1.xml", "xl/worksheets/", "sheet1.xml", "xl/worksheets/sheet1", ".xml",
       "xl/worksheets"},
      {"C:\\data\\survey.dta", "", "C:\\data\\survey.dta", "C:\\data\\survey", ".dta", "C:\\data"},
      {"/file", "/", "file", "/file", "/file", ""},
      {"dir/", "dir/", "", "dir/", "dir/", "dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pathUpToLastSlash(text(c.text)).view(), c.upToSlash);
    EXPECT_EQ(afterLastSlash(text(c.text)).view(), c.afterSlash);
    EXPECT_EQ(withoutExtension(text(c.text)).view(), c.withoutExtension);
    EXPECT_EQ(extension(text(c.text)).view(), c.extension);
    EXPECT_EQ(directoryOf(text(c.text)).view(), c.directory);
  }
  counted_string s;
  EXPECT_EQ(assignPrefix(s, "abcdef", 4), 4);
  EXPECT_EQ(s.view(), "abcd");
  EXPECT_EQ(assignPrefix(s, "ab\0cd", 4), 2);
  EXPECT_EQ(s.view(), "ab");
}

TEST(TextHelpers, TabsAndWideText) {
  EXPECT_EQ(expandTabs(text("ab\tc"), 8).view(), "ab      c");
  EXPECT_EQ(expandTabs(text("\t\tx"), 4).view(), "        x");
  EXPECT_EQ(expandTabs(text("12345678\tx"), 8).view(), "12345678        x");
  EXPECT_EQ(fromWideText(u"Caf\u00e9 \u20ac5 \u4e2d").view(),
            "Caf\xE9 \x80"
            "5 ?");
  EXPECT_EQ(fromWideText(u"x\U0001F600y").view(), "x?y") << "a surrogate pair is one character";
}

TEST(NameHashes, WithoutCaseOnlyWhenAsked) {
  const char* word = "SeriesName";
  const char* mixed = "sERIESnAME";
  EXPECT_EQ(hashKeyNoCase(word, 10, 0), hashKeyNoCase(mixed, 10, 0));
  EXPECT_NE(hashKey(word, 10, 0), hashKey(mixed, 10, 0));
}

int answerFolder(char* buffer, int capacity, const char* request) {
  if (std::strcmp(request, "GETTEMPDIR") != 0 || capacity < 16) return 0;
  std::strcpy(buffer, "/host/temp");
  return 1;
}

TEST(TempDirectory, TheHostsFolderElseTheEnvironments) {
  char folder[64];
  // The setter answers its argument, not the handler it replaces: the
  // default is put back by name.
  (void)set_option_handler(answerFolder);
  ASSERT_TRUE(queryTempDirectory(folder, sizeof folder));
  EXPECT_STREQ(folder, "/host/temp");
  (void)set_option_handler(nullptr);
  const char* saved = std::getenv("TMPDIR");
  const std::string kept = saved == nullptr ? "" : saved;
  ::setenv("TMPDIR", "/env/temp", 1);
  ASSERT_TRUE(queryTempDirectory(folder, sizeof folder));
  EXPECT_STREQ(folder, "/env/temp");
  EXPECT_FALSE(queryTempDirectory(folder, 4)) << "a folder that does not fit";
  EXPECT_STREQ(folder, "");
  if (saved == nullptr)
    ::unsetenv("TMPDIR");
  else
    ::setenv("TMPDIR", kept.c_str(), 1);
}

}  // namespace
}  // namespace tamrix::dataset
