/*
 * Cuts the text of graph commands into tokens and gives bounded access to their option lists.
 * Parsers call readOptionToken until it returns false, which means end of text or a pending error,
 * so they must check the error state to tell the two apart.
 */
#include "graph/options/option_tokens.h"

#include <cctype>

#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"

namespace tamrix {

int32_t OptionToken::count() const {
  int32_t n = 0;
  while (n < kMaxOptionArguments && !arguments[n].isEmpty()) ++n;
  return n;
}

std::string unquotedOption(std::string_view text) {
  vstring v;
  v.assignView(text);
  v.unquoteDoubled();
  return std::string(v.view());
}

bool readOptionToken(command& line, OptionToken& token, int32_t maxArguments, bool readSign) {
  if (threadErrorPending()) return false;
  token.whole = line.nextToken();
  if (token.whole.isEmpty() || threadErrorPending()) return false;
  std::string_view text = token.whole.view();
  token.switchValue = 1;
  if (readSign && !text.empty() && (text[0] == '+' || text[0] == '-')) {
    token.switchValue = text[0] == '-' ? 0 : 1;
    text.remove_prefix(1);
  }
  token.keyword.assignView(text);
  for (vstring& a : token.arguments) a.clear();
  // Splitting comes before unquoting, so the quotes are still there when the arguments are
  // separated.
  token.keyword.splitArguments(token.arguments, std::min(maxArguments, kMaxOptionArguments));
  for (vstring& a : token.arguments) a.unquoteDoubled();
  return !threadErrorPending();
}

int32_t optionCount(std::span<const vstring> options) {
  int32_t n = 0;
  while (n < static_cast<int32_t>(options.size()) && !options[static_cast<size_t>(n)].isEmpty()) ++n;
  return n;
}

const vstring& optionAt(std::span<const vstring> options, int32_t i) {
  static const vstring kEmpty;
  // Options after an empty one are out of reach, even if filled. The empty string is static, so
  // the returned reference stays valid.
  if (i < 0 || i >= optionCount(options)) return kEmpty;
  return options[static_cast<size_t>(i)];
}

std::string withExtension(std::string_view name, const char* extension) {
  std::string stem(name);
  const size_t slash = stem.find_last_of("/\\");
  const size_t dot = stem.find_last_of('.');
  // A dot inside a directory name is no extension: "a.b/c" with ".x" gives "a.b/c.x".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
  return stem + extension;
}

void reportOption(int32_t code, const vstring& text) { threadErrorSetWithTexts(code, text, vstring()); }

}  // namespace tamrix
