#include "platform/text/code_page.h"

#include <gtest/gtest.h>

namespace tamrix::platform {
namespace {

TEST(Collation, UserLocaleOrderOfCodePageText) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"apple", "Banana", -1},  // letters before case
      {"apple", "Apple", -1},   // lower case first when only case differs
      {"same", "same", 0},
      {"\xE9"
       "clair",
       "ezra", -1},  // an accent matters only after the letters
      {"resume", "r\xE9sum\xE9", -1},
      {"10", "9", -1},  // digits compare as characters
      {"", "a", -1},
      {"zebra",
       "\xC9"
       "t\xE9",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(compareUserText(c.a, c.b), c.expected);
    EXPECT_EQ(compareUserText(c.b, c.a), -c.expected);
  }
}

}  // namespace
}  // namespace tamrix::platform
