#include "runtime/common/error_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/common/string_tokenizer.h"

namespace tamrix {
namespace {

std::string composed(int32_t code, const std::string& arguments) {
  return std::string(format_error_message(db_exception(code, counted_string(arguments))).view());
}

TEST(ErrorMessages, TemplatesFillPlacesInOrder) {
  struct Case {
    int32_t code;
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {1506, "write;TSP", "cannot write TSP format databases"},
      {905, "a*;b?", "pattern 'a*' and pattern 'b?' are incompatible"},
      {905, "a*", "pattern 'a*' and pattern '' are incompatible"},  // the second place is dropped
      {902, "ignored;too", "operation aborted by user"},
      {104, "\"c:;data\";extra", "file '\"c:;data\"' does not exist"},  // quotes keep a separator
      {1800, "S1000;", "ODBC Error S1000: "},
      {701, "", "invalid database handle"},
      {906, "209715200", "out of memory (cannot allocate 209715200 bytes)"},
      {0, "", "no outstanding errors"},
      {12345, "x", ""},  // a code the table lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(composed(c.code, c.arguments), c.message);
  }
  EXPECT_STREQ(error_template(1609),
               "database format not found: database extension may be missing, broken or not supported by "
               "this version of Tamrix");
  EXPECT_EQ(error_template(3), nullptr);
}

std::vector<std::string> tokens(const std::string& text, const std::string& delimiter) {
  string_tokenizer tokenizer;
  string_tokenizer_init(tokenizer, counted_string(text), counted_string(delimiter), 0);
  std::vector<std::string> out;
  while (string_tokenizer_has_more(tokenizer)) out.emplace_back(string_tokenizer_next(tokenizer).view());
  return out;
}

TEST(StringTokenizer, SplitsOutsideQuotes) {
  using List = std::vector<std::string>;
  EXPECT_EQ(tokens("a;b;c", ";"), (List{"a", "b", "c"}));
  EXPECT_EQ(tokens("a;", ";"), (List{"a", ""}));
  EXPECT_EQ(tokens(";", ";"), (List{"", ""}));
  EXPECT_EQ(tokens("", ";"), List{});
  EXPECT_EQ(tokens("x\"1;2\";y", ";"), (List{"x\"1;2\"", "y"}));
  EXPECT_EQ(tokens("one, two, three", ", "), (List{"one", "two", "three"}));
  EXPECT_EQ(tokens("no delimiter", ""), (List{"no delimiter"}));
}

TEST(StringTokenizer, ADoneTokenizerRaises904AndRewindStartsAgain) {
  string_tokenizer tokenizer;
  string_tokenizer_init(tokenizer, counted_string("a=1,b"), counted_string(","), 0);
  EXPECT_EQ(string_tokenizer_next_by(tokenizer, counted_string("=")).view(), "a");
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "1");
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "b");
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer));
  try {
    (void)string_tokenizer_next(tokenizer);
    FAIL() << "no failure";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorTextIncomplete);
    EXPECT_EQ(std::string(format_error_message(error).view()), "text string incomplete");
  }
  string_tokenizer_rewind(tokenizer);
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "a=1");
  string_tokenizer_destroy(tokenizer);
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer));
  EXPECT_FALSE(tokenizer.text.is_set());
}

}  // namespace
}  // namespace tamrix
