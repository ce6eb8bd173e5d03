/*
 * Copies a text in one pass from left to right, tracking quotes and parenthesis depth, and puts a
 * fixed mask in place of each password option's value. The option's name, equals sign and blanks
 * are kept, so the statement stays readable.
 */
#include "runtime/text/secret_options.h"

#include <cstdint>

#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

constexpr std::string_view kMask = "****";

bool startsOption(std::string_view text, size_t at) {
  return at == 0 || text[at - 1] == '(' || text[at - 1] == ',' || text[at - 1] == ' ' || text[at - 1] == '\t';
}

// The length of the option name at `at` (with its "=", blanks before it
// allowed), or 0 when no password option starts there.
size_t passwordNameLength(std::string_view text, size_t at) {
  for (const std::string_view name : {std::string_view("PASSWORD"), std::string_view("P")}) {
    if (!asciiStartsWithNoCase(text.substr(at), name)) continue;
    size_t end = at + name.size();
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    // The "=" must follow at once or after blanks, so PAGE=2 does not count as P.
    if (end < text.size() && text[end] == '=') return end + 1 - at;
  }
  return 0;
}

}  // namespace

std::string maskPasswordOptions(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false;
  int32_t depth = 0;  // options stand in parentheses
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')' && depth > 0) --depth;
    // Without the startsOption test, the last letter of TOP=3 would be taken for the option P.
    const size_t name = !quoted && depth > 0 && startsOption(text, i) ? passwordNameLength(text, i) : 0;
    if (name == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.append(text.substr(i, name));
    i += name;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) out.push_back(text[i++]);
    if (i < text.size() && text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      // A quoted value with no closing quote is masked to the end of the text.
      i = close == std::string_view::npos ? text.size() : close + 1;
      out.push_back('"');
      out.append(kMask);
      out.push_back('"');
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != ',' && text[end] != ')' && text[end] != ' ' && text[end] != '\t') ++end;
    // An empty value gets no mask. The delimiter is left for the main loop, so a ")" still lowers
    // the depth.
    if (end > i) out.append(kMask);
    i = end;
  }
  return out;
}

}  // namespace tamrix
