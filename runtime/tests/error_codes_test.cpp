#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/common/error_messages.h"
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

std::string sourceText(const std::string& path) {
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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

// Whether the text starts as the quote does, where each " ... " inside the
// quote stands for any run of text.
bool quotes(std::string_view text, const std::string& quote) {
  size_t at = 0;
  size_t from = 0;
  for (bool first = true;; first = false) {
    const size_t cut = quote.find(" ...", from);
    const std::string piece = trimmed(quote.substr(from, cut == std::string::npos ? cut : cut - from));
    const size_t found = text.find(piece, at);
    if (found == std::string_view::npos || (first && found != 0)) return false;
    at = found + piece.size();
    if (cut == std::string::npos) return true;
    from = cut + 4;
  }
}

// The side libraries' table, which gives some numbers of the engine's table
// other meanings: one name for each code over both its headers, and each
// quoted text the start of the template the code selects.
TEST(ErrorCodes, EachLibraryCodeHasOneNameAndSelectsTheTemplateItsLineQuotes) {
  const std::vector<NamedCode> codes =
      namedCodes(sourceText("runtime/common/db_exception.h") + sourceText("runtime/common/stream_errors.h"));
  ASSERT_GE(codes.size(), 60u);  // both headers are read
  EXPECT_EQ(secondNames(codes), std::vector<std::string>());
  for (const NamedCode& c : codes) {
    SCOPED_TRACE(c.name);
    const char* text = error_template(c.code);
    ASSERT_NE(text, nullptr) << c.code << " has no template";
    if (!c.quoted.empty()) {
      EXPECT_TRUE(quotes(text, c.quoted)) << c.code << " selects \"" << text << "\"";
    }
  }
}

TEST(ErrorCodes, ASecondNameForACodeIsFound) {
  const std::vector<NamedCode> planted = namedCodes(
      "inline constexpr int32_t kOverflow = 60;  // \"Overflow\"\n"
      "inline constexpr int32_t kNotAllowed = 706;\n"
      "inline constexpr int32_t kTooLarge = 60;  // \"Too many ...\"\n");
  ASSERT_EQ(planted.size(), 3u);
  EXPECT_EQ(planted[2].quoted, "Too many");
  EXPECT_EQ(secondNames(planted), std::vector<std::string>{"kTooLarge=kOverflow"});
  EXPECT_TRUE(quotes("file '%' has an unrecognized version number", "file '%' has an ... number"));
  EXPECT_FALSE(quotes("file '%' has an unrecognized version", "file '%' has an ... number"));
}

}  // namespace
}  // namespace tamrix
