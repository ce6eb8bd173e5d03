#include "runtime/text/command_options.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(CommandOptions, WordsAndSettings) {
  vstring text("copy(p, Format = \"a b\", t=csv, quiet)");
  const vstring* options = text.splitArguments(nullptr, 0);
  EXPECT_TRUE(hasOptionWord(options, 4, "P"));
  EXPECT_TRUE(hasOptionWord(options, 4, "quiet"));
  EXPECT_FALSE(hasOptionWord(options, 3, "quiet")) << "only the first n count";
  EXPECT_FALSE(hasOptionWord(options, 4, "format")) << "a setting is no word";
  EXPECT_EQ(std::string(optionValue("format", options, 4).view()), "a b");
  EXPECT_EQ(std::string(optionValue("T", options, 4).view()), "csv");
  EXPECT_TRUE(optionValue("p", options, 4).isEmpty());
  EXPECT_TRUE(optionValue("width", options, 4).isEmpty());
  EXPECT_FALSE(hasOptionWord(nullptr, 4, "p"));
}

// The one match of an option word: blanks around the option and the case of
// its letters do not count; a longer word, a setting or an empty option is
// no match; both kinds of option list answer alike.
TEST(CommandOptions, AnOptionWordMatchesWithoutBlanksOrCase) {
  const struct {
    const char* option;
    const char* word;
    bool matches;
  } cases[] = {
      {"p", "P", true},         {" P\t", "P", true}, {"prompt\r\n", "PROMPT", true},
      {"Quiet", "quiet", true}, {"pp", "P", false},  {"p=1", "P", false},
      {"", "P", false},         {"  ", "", false},   {"p q", "P", false},
      {"\xe9", "\xc9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.option + "\" as " + c.word);
    const vstring asText[] = {vstring("x"), vstring(c.option)};
    const std::string asString[] = {"x", c.option};
    EXPECT_EQ(hasOptionWord(asText, c.word), c.matches);
    EXPECT_EQ(hasOptionWord(asString, c.word), c.matches);
  }
  EXPECT_FALSE(hasOptionWord(std::span<const vstring>(), "P"));
}

// The one match of a setting: blanks and tabs around the name and the value
// and the case of the name do not count; the value is as written; the first
// option that sets the name answers; a word alone or a longer name is no
// setting of it.
TEST(CommandOptions, ASettingMatchesWithoutBlanksOrCase) {
  const struct {
    const char* option;
    const char* name;
    const char* value;  // null: no setting of the name
  } cases[] = {
      {"type=white", "TYPE", "white"},
      {"type = white", "TYPE", "white"},
      {"TYPE=White", "type", "White"},
      {"type =white", "TYPE", "white"},
      {"type\t=\twhite", "TYPE", "white"},
      {" trim = 25\r\n", "TRIM", "25"},
      {"save=", "SAVE", ""},
      {"type", "TYPE", nullptr},
      {"types=white", "TYPE", nullptr},
      {"t=white", "TYPE", nullptr},
      {"x = a=b", "X", "a=b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.option + "\" for " + c.name);
    const vstring asText[] = {vstring("x2=other"), vstring(c.option),
                              vstring((std::string(c.name) + "=later").c_str())};
    const std::string asString[] = {"x2=other", c.option};
    const bool sets = c.value != nullptr;
    EXPECT_EQ(hasSetting(std::span<const vstring>(asText, 2), c.name), sets);
    EXPECT_EQ(hasSetting(asString, c.name), sets);
    EXPECT_EQ(settingValue(asString, c.name), sets ? c.value : "");
    EXPECT_EQ(settingValue(std::string_view(c.option), {"OTHER", c.name}), sets ? c.value : "");
    EXPECT_EQ(settingValue(asText, c.name), sets ? std::string_view(c.value) : "later")
        << "the first setting answers";
    EXPECT_EQ(std::string(optionValue(c.name, asText, 2).view()), sets ? c.value : "");
  }
}

// A value written back after "name=" reads again as the same value, and the
// options around it stay where they were, when the text is split as a
// command's options are. A value that reads whole is written as it is;
// any other is put in quotes with its quotes doubled.
TEST(CommandOptions, AWrittenValueReadsBackAsItIs) {
  const struct {
    const char* value;
    const char* written;
  } cases[] = {
      {"0.5", "b=0.5"},
      {"", "b="},
      {"a b", "b=a b"},
      {"@max(x,y)", "b=@max(x,y)"},
      {"f(a,b),c", "b=\"f(a,b),c\""},
      {"x*(1+y)", "b=x*(1+y)"},
      {"a\"b\"c", "b=a\"b\"c"},
      {"\"a\" b \"c\"", "b=\"a\" b \"c\""},
      {"\"", "b=\"\"\"\""},
      {"\"\"", "b=\"\"\"\"\"\""},
      {"\"a\"", "b=\"\"\"a\"\"\""},
      {"a\"b", "b=\"a\"\"b\""},
      {"a,b", "b=\"a,b\""},
      {"f(x", "b=\"f(x\""},
      {"x)", "b=\"x)\""},
      {" x", "b=\" x\""},
      {"x\t", "b=\"x\t\""},
      {"\x01", "b=\"\x01\""},
      {"\"a,b\"", "b=\"\"\"a,b\"\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("value [") + c.value + "]");
    const std::string written = optionSettingText("b", c.value);
    EXPECT_EQ(written, c.written);
    vstring line(("copy(p, " + written + ", q)").c_str());
    const vstring* options = line.splitArguments(nullptr, 0);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(std::string(options[0].view()), "p");
    EXPECT_EQ(std::string(optionValue("b", options, 3).view()), c.value);
    EXPECT_TRUE(hasOptionWord(options, 3, "q")) << "the option after it stays its own";
  }
}

TEST(CommandOptions, LetterOptions) {
  const vstring options[] = {vstring("xyz"), vstring("s"), vstring("s= 10 "), vstring("-p"), vstring("")};
  EXPECT_TRUE(hasLetterOption('X', options, 1));
  EXPECT_EQ(std::string(letterOptionValue('s', options, 5).view()), "10");
  EXPECT_EQ(std::string(letterOptionValue('S', options, 5).view()), "10") << "either case";
  EXPECT_TRUE(letterOptionValue('s', options, 2).isEmpty()) << "s alone holds no value";
  EXPECT_TRUE(letterOptionValue('s', nullptr, 5).isEmpty());

  struct Case {
    const char* option;
    int32_t sign;
  };
  for (const Case& c :
       {Case{"-p", -1}, Case{"+p", 1}, Case{"p", 1}, Case{"+-p", -1}, Case{"q", 0}, Case{"P", 1}, Case{" -p ", -1}}) {
    const vstring one[] = {vstring(""), vstring(c.option)};
    EXPECT_EQ(optionLetterSign('p', one, 2), c.sign) << c.option;
  }
  EXPECT_EQ(optionLetterSign('p', nullptr, 2), 0);

  EXPECT_EQ(firstEmptyString(options, 5), 4);
  EXPECT_EQ(firstEmptyString(options, 4), -1);
  EXPECT_EQ(firstEmptyString(nullptr, 4), -1);
  threadErrorSet(5);
  EXPECT_EQ(firstEmptyString(options, 5), -1) << "while an error is pending";
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
