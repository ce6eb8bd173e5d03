#include "runtime/text/wildcard_pattern.h"

#include <vector>

#include "runtime/text/case_rules.h"

namespace tamrix {
namespace {

constexpr size_t kMaxFirstWord = 128;

bool isWildcard(char c) { return c == '*' || c == '?'; }

bool sameChar(char a, char b, bool ignoreCase) {
  return a == b || (ignoreCase && upperCaseChar(a) == upperCaseChar(b));
}

std::string_view firstWord(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && n < kMaxFirstWord && static_cast<unsigned char>(text[n]) > 32) ++n;
  return text.substr(0, n);
}

// The usual two-cursor match: a mismatch after a "*" lets that star take one
// more character, which is enough because a later star can only absorb
// more, never less. Each star so takes the shortest run that lets the rest
// match. With `starts`, the text position where each pattern character's
// match begins is recorded (one entry per pattern character and one for the
// end), from which the wildcards' matches are read.
bool matchPattern(std::string_view text, std::string_view pattern, bool ignoreCase,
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
    } else if (p < pattern.size() && (pattern[p] == '?' || sameChar(text[t], pattern[p], ignoreCase))) {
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

bool wildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase) {
  return matchPattern(text, pattern, ignoreCase, nullptr);
}

bool compareFirstWords(std::string_view text, std::string_view pattern, bool ignoreCase) {
  return wildcardMatch(firstWord(text), firstWord(pattern), ignoreCase);
}

bool firstWordMatchesNoCase(std::string_view text, std::string_view pattern) {
  return compareFirstWords(text, pattern, true);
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

bool applyWildcardPatterns(std::string& out, std::string_view name, std::string_view source,
                           std::string_view destination, bool ignoreCase) {
  out.clear();
  if (!wildcardPatternsCorrespond(source, destination)) return false;
  std::vector<size_t> starts;
  if (!matchPattern(name, source, ignoreCase, &starts)) return false;
  std::vector<std::string_view> captures;
  for (size_t p = 0; p < source.size(); ++p) {
    if (isWildcard(source[p])) captures.push_back(name.substr(starts[p], starts[p + 1] - starts[p]));
  }
  size_t next = 0;
  for (const char c : destination) {
    if (isWildcard(c)) out.append(captures[next++]);
    else out.push_back(c);
  }
  return true;
}

}  // namespace tamrix
