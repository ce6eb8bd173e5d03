#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/message_table.h"

namespace tamrix {
namespace {

struct NamedCode {
  std::string name;
  int32_t code = 0;
  std::string quoted;  // the message text the line quotes, if any
};

// The names of the table as its lines write them: `kName = code;` and an
// optional comment quoting the message, whose " ..." marks a shortened text.
std::vector<NamedCode> namedCodes(const std::string& text) {
  static const std::regex line(R"(inline constexpr int32_t (k\w+) = (\d+);\s*(?://\s*\"(.*)\")?)");
  std::vector<NamedCode> codes;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    std::string quoted = m[3].str();
    if (quoted.ends_with(" ...")) quoted.resize(quoted.size() - 4);
    codes.push_back({m[1].str(), std::stoi(m[2].str()), quoted});
  }
  return codes;
}

// The names that repeat an earlier name's code, as "kSecond=kFirst".
std::vector<std::string> secondNames(const std::vector<NamedCode>& codes) {
  std::map<int32_t, std::string> first;
  std::vector<std::string> repeats;
  for (const NamedCode& c : codes) {
    auto [at, fresh] = first.emplace(c.code, c.name);
    if (!fresh) repeats.push_back(c.name + "=" + at->second);
  }
  return repeats;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

TEST(ErrorCodes, EachCodeHasOneNameAndSelectsTheMessageItsLineQuotes) {
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/runtime/error_codes.h");
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<NamedCode> codes = namedCodes(text.str());
  ASSERT_GE(codes.size(), 30u);  // the table is read, not skipped
  EXPECT_EQ(secondNames(codes), std::vector<std::string>());
  for (const NamedCode& c : codes) {
    if (c.quoted.empty()) continue;
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(trimmed(errorMessageText(c.code)).starts_with(c.quoted))
        << c.code << " selects \"" << errorMessageText(c.code) << "\"";
  }
  // Named without a text of their own: the subject alone, and no message.
  EXPECT_EQ(errorMessageText(errorcode::kMessageText), "");
  EXPECT_EQ(errorMessageText(errorcode::kSilentStop), "");
}

TEST(ErrorCodes, ASecondNameForACodeIsFound) {
  const std::vector<NamedCode> planted = namedCodes(
      "inline constexpr int32_t kOverflow = 60;  // \"Overflow\"\n"
      "inline constexpr int32_t kNotAllowed = 706;\n"
      "inline constexpr int32_t kTooLarge = 60;  // \"Too many ...\"\n");
  ASSERT_EQ(planted.size(), 3u);
  EXPECT_EQ(planted[2].quoted, "Too many");
  EXPECT_EQ(secondNames(planted), std::vector<std::string>{"kTooLarge=kOverflow"});
}

}  // namespace
}  // namespace tamrix
