#include "runtime/text/wildcard_core.h"

#include <vector>

namespace tamrix {
namespace {

bool isWildcard(char c) { return c == '*' || c == '?'; }

bool sameChar(char a, char b, WildcardFold fold) { return a == b || (fold != nullptr && fold(a) == fold(b)); }

// The usual two-cursor match: a mismatch after a "*" lets that star take one
// more character, which is enough because a later star can only absorb
// more, never less. Each star so takes the shortest run that lets the rest
// match, which puts every segment between stars at its leftmost place and
// the segment after the last star at the end of the text. With `starts`, the
// text position where each pattern character's match begins is recorded
// (one entry per pattern character and one for the end), from which the
// wildcards' matches are read.
bool matchPattern(std::string_view text, std::string_view pattern, WildcardFold fold,
                  std::vector<size_t>* starts) {
  if (starts != nullptr) starts->assign(pattern.size() + 1, text.size());
  auto mark = [starts](size_t p, size_t t) {
    if (starts != nullptr) (*starts)[p] = t;
  };
  size_t t = 0, p = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      mark(p, t);
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || sameChar(text[t], pattern[p], fold))) {
      mark(p, t);
      ++t;
      ++p;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') mark(p++, t);
  return p == pattern.size();
}

}  // namespace

bool wildcardMatchFolded(std::string_view text, std::string_view pattern, WildcardFold fold) {
  return matchPattern(text, pattern, fold, nullptr);
}

bool wildcardPatternsCorrespond(std::string_view source, std::string_view destination) {
  std::string fromSource, fromDestination;
  bool starSinceLiteral = false;
  for (const char c : source) {
    if (c == '*') {
      if (starSinceLiteral) return false;
      starSinceLiteral = true;
    } else if (c != '?') {
      starSinceLiteral = false;
    }
    if (isWildcard(c)) fromSource.push_back(c);
  }
  for (const char c : destination) {
    if (isWildcard(c)) fromDestination.push_back(c);
  }
  return fromSource == fromDestination;
}

bool applyWildcardPatternsFolded(std::string& out, std::string_view name, std::string_view source,
                                 std::string_view destination, WildcardFold fold) {
  out.clear();
  if (!wildcardPatternsCorrespond(source, destination)) return false;
  std::vector<size_t> starts;
  if (!matchPattern(name, source, fold, &starts)) return false;
  std::vector<std::string_view> captures;
  for (size_t p = 0; p < source.size(); ++p) {
    if (isWildcard(source[p])) captures.push_back(name.substr(starts[p], starts[p + 1] - starts[p]));
  }
  size_t next = 0;
  for (const char c : destination) {
    if (isWildcard(c))
      out.append(captures[next++]);
    else
      out.push_back(c);
  }
  return true;
}

int wildcardPrefixCompare(std::string_view name, std::string_view pattern) {
  size_t i = 0;
  for (; i < pattern.size() && !isWildcard(pattern[i]); ++i) {
    if (i >= name.size()) return -1;
    const auto a = static_cast<signed char>(name[i]);
    const auto b = static_cast<signed char>(pattern[i]);
    if (a < b) return -1;
    if (a > b) return 1;
  }
  if (i < pattern.size()) return 0;
  return name.size() > pattern.size() ? 1 : 0;
}

std::string_view cutAtFirstBlank(std::string_view text) {
  const size_t blank = text.find(' ');
  return blank == std::string_view::npos ? text : text.substr(0, blank);
}

}  // namespace tamrix
