#include "lang/command_options.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

TEST(CommandOptions, WordsAndSettings) {
  vstring text("copy(p, Format = \"a b\", t=csv, quiet)");
  const vstring* options = text.splitArguments(nullptr, 0);
  EXPECT_TRUE(optionPresent("P", options, 4));
  EXPECT_TRUE(optionPresent("quiet", options, 4));
  EXPECT_FALSE(optionPresent("quiet", options, 3)) << "only the first n count";
  EXPECT_FALSE(optionPresent("format", options, 4)) << "a setting is no word";
  EXPECT_EQ(std::string(optionValue("format", options, 4).view()), "a b");
  EXPECT_EQ(std::string(optionValue("T", options, 4).view()), "csv");
  EXPECT_TRUE(optionValue("p", options, 4).isEmpty());
  EXPECT_TRUE(optionValue("width", options, 4).isEmpty());
  EXPECT_FALSE(optionPresent("p", nullptr, 4));
}

}  // namespace
}  // namespace tamrix
