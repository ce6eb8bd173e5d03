#include "runtime/common/counted_string_text.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <initializer_list>

#include "runtime/text_chars.h"

namespace tamrix {
namespace {

using textchars::asciiLower;
using textchars::asciiUpper;
using textchars::isCSpace;

int32_t lengthOf(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

bool matchesAt(const counted_string& s, int32_t p, const char* text, int32_t n) {
  return std::memcmp(s.text() + p, text, static_cast<size_t>(n)) == 0;
}

bool isInSet(char c, const char* set, int32_t n) {
  return std::memchr(set, c, static_cast<size_t>(n)) != nullptr;
}

// The string made of the given parts, in one body of exactly their length.
counted_string joinParts(std::initializer_list<std::string_view> parts) {
  int64_t total = 0;
  for (std::string_view part : parts) total += static_cast<int64_t>(part.size());
  assert(total < INT32_MAX && "joined text too long");
  counted_string result = counted_string_of_length(static_cast<int32_t>(total));
  if (total == 0) return result;
  char* out = result.unique_text();
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  return result;
}

// The characters between `front` and `back` trimmed off; the source shared
// when nothing is trimmed.
counted_string keepMiddle(const counted_string& s, int32_t front, int32_t back) {
  if (front == 0 && back == 0) return s;
  if (front + back >= s.length()) return counted_string();
  return counted_string_substring(s, front, s.length() - front - back);
}

template <class IsTrimmed>
int32_t leadingRun(const counted_string& s, IsTrimmed isTrimmed) {
  int32_t i = 0;
  while (i < s.length() && isTrimmed(s.text()[i])) ++i;
  return i;
}

template <class IsTrimmed>
int32_t trailingRun(const counted_string& s, IsTrimmed isTrimmed) {
  int32_t i = 0;
  while (i < s.length() && isTrimmed(s.text()[s.length() - 1 - i])) ++i;
  return i;
}

template <class Map>
counted_string mapChars(const counted_string& s, Map map) {
  counted_string result(s.text(), s.length());
  if (!result.is_set()) return result;
  char* text = result.unique_text();
  for (int32_t i = 0; i < result.length(); ++i) text[i] = map(i, text[i]);
  return result;
}

}  // namespace

int32_t counted_string_find_char(const counted_string& s, char ch, int32_t pos) {
  const int32_t n = s.length();
  for (int32_t p = std::max(pos, 0); p < n; ++p) {
    if (s.text()[p] == ch) return p;
  }
  return n;
}

int32_t counted_string_find(const counted_string& s, const char* text, int32_t n, int32_t pos) {
  const int32_t length = s.length();
  if (n <= 0) return length;
  for (int32_t p = std::max(pos, 0); p + n <= length; ++p) {
    if (matchesAt(s, p, text, n)) return p;
  }
  return length;
}

int32_t counted_string_find_outside_quotes(const counted_string& s, const char* text, int32_t n,
                                           int32_t pos) {
  const int32_t length = s.length();
  if (n <= 0) return length;
  bool quoted = false;
  for (int32_t p = std::max(pos, 0); p + n <= length; ++p) {
    if (s.text()[p] == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && matchesAt(s, p, text, n)) return p;
  }
  return length;
}

int32_t counted_string_find_last_char(const counted_string& s, char ch, int32_t pos) {
  for (int32_t p = std::min(pos, s.length() - 1); p >= 0; --p) {
    if (s.text()[p] == ch) return p;
  }
  return -1;
}

int32_t counted_string_find_last(const counted_string& s, const char* text, int32_t n, int32_t pos) {
  if (n <= 0) return -1;
  for (int32_t p = std::min(pos, s.length() - n); p >= 0; --p) {
    if (matchesAt(s, p, text, n)) return p;
  }
  return -1;
}

int32_t counted_string_find_any(const counted_string& s, const char* set, int32_t n, int32_t pos) {
  const int32_t length = s.length();
  if (n <= 0) return length;
  for (int32_t p = std::max(pos, 0); p < length; ++p) {
    if (isInSet(s.text()[p], set, n)) return p;
  }
  return length;
}

int32_t counted_string_find_any_outside_quotes(const counted_string& s, const char* set, int32_t n,
                                               int32_t pos) {
  const int32_t length = s.length();
  if (n <= 0) return length;
  bool quoted = false;
  for (int32_t p = std::max(pos, 0); p < length; ++p) {
    const char c = s.text()[p];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && isInSet(c, set, n)) {
      return p;
    }
  }
  return length;
}

int32_t counted_string_find_not_any(const counted_string& s, const char* set, int32_t n, int32_t pos) {
  const int32_t length = s.length();
  if (n <= 0) return length;
  for (int32_t p = std::max(pos, 0); p < length; ++p) {
    if (!isInSet(s.text()[p], set, n)) return p;
  }
  return length;
}

int32_t counted_string_find_text(const counted_string& s, const char* text, int32_t start) {
  return counted_string_find(s, text, lengthOf(text), start);
}

int32_t counted_string_find_last_text(const counted_string& s, const char* text) {
  const int32_t n = lengthOf(text);
  return counted_string_find_last(s, text, n, s.length() - n);
}

int32_t counted_string_compare_text_nocase(const counted_string& s, const char* data, int32_t n) {
  const int32_t common = std::min(s.length(), n);
  for (int32_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(asciiLower(s.text()[i]));
    const auto b = static_cast<unsigned char>(asciiLower(data[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return compare_int(s.length(), n);
}

int32_t counted_string_compare_nocase(const counted_string& s, const counted_string& other) {
  return counted_string_compare_text_nocase(s, other.text(), other.length());
}

bool counted_string_equals_chars_nocase(const counted_string& s, const char* data, int32_t n) {
  return s.length() == n && counted_string_compare_text_nocase(s, data, n) == 0;
}

bool counted_string_equals_text_nocase(const counted_string& s, const char* text) {
  return counted_string_equals_chars_nocase(s, text, lengthOf(text));
}

bool counted_string_equals_nocase(const counted_string& s, const counted_string& other) {
  return counted_string_equals_chars_nocase(s, other.text(), other.length());
}

bool counted_string_is_blank(const counted_string& s) {
  return std::all_of(s.text(), s.text() + s.length(), isCSpace);
}

counted_string counted_string_concat(const counted_string& a, const counted_string& b) {
  return joinParts({a.view(), b.view()});
}

counted_string counted_string_concat_text(const counted_string& a, const char* text) {
  return joinParts({a.view(), text});
}

counted_string text_concat_counted_string(const char* text, const counted_string& b) {
  return joinParts({text, b.view()});
}

counted_string counted_string_replace_all(const counted_string& s, std::string_view from,
                                          std::string_view to) {
  counted_string result = s;
  const auto fromLength = static_cast<int32_t>(from.size());
  const counted_string inserted(to);
  int32_t p = counted_string_find(result, from.data(), fromLength, 0);
  while (p < result.length()) {
    counted_string_splice(result, p, fromLength, inserted);
    p = counted_string_find(result, from.data(), fromLength, p + inserted.length());
  }
  return result;
}

counted_string counted_string_translate(const counted_string& s, std::string_view from, std::string_view to) {
  assert(to.size() >= from.size() && "translation table too short");
  return mapChars(s, [&](int32_t, char c) {
    const size_t at = from.find(c);
    return at == std::string_view::npos ? c : to[at];
  });
}

void counted_string_fill(counted_string& s, char ch, int32_t pos, int32_t n) {
  if (n <= 0) return;
  assert(pos >= 0 && pos + n <= s.length() && "fill outside the string");
  std::memset(s.unique_text() + pos, ch, static_cast<size_t>(n));
}

counted_string counted_string_pad_to(const counted_string& s, int32_t width) {
  width = std::max(width, 0);
  if (width == s.length()) return s;
  if (width < s.length()) return counted_string(s.text(), width);
  counted_string result = counted_string_of_length(width);
  char* text = result.unique_text();
  std::memcpy(text, s.text(), static_cast<size_t>(s.length()));
  std::memset(text + s.length(), ' ', static_cast<size_t>(width - s.length()));
  return result;
}

counted_string counted_string_trim_left_char(const counted_string& s, char ch) {
  return keepMiddle(s, leadingRun(s, [ch](char c) { return c == ch; }), 0);
}

counted_string counted_string_trim_right_char(const counted_string& s, char ch) {
  return keepMiddle(s, 0, trailingRun(s, [ch](char c) { return c == ch; }));
}

counted_string counted_string_trim_char(const counted_string& s, char ch) {
  auto is = [ch](char c) { return c == ch; };
  return keepMiddle(s, leadingRun(s, is), trailingRun(s, is));
}

counted_string counted_string_trim_left_set(const counted_string& s, const counted_string& set) {
  return keepMiddle(s, leadingRun(s, [&](char c) { return isInSet(c, set.text(), set.length()); }), 0);
}

counted_string counted_string_trim_right_set(const counted_string& s, const counted_string& set) {
  return keepMiddle(s, 0, trailingRun(s, [&](char c) { return isInSet(c, set.text(), set.length()); }));
}

counted_string counted_string_trim_set(const counted_string& s, const counted_string& set) {
  auto is = [&](char c) { return isInSet(c, set.text(), set.length()); };
  return keepMiddle(s, leadingRun(s, is), trailingRun(s, is));
}

counted_string counted_string_trim(const counted_string& s) { return counted_string_trim_char(s, ' '); }

counted_string counted_string_enclose_char(const counted_string& s, char ch) {
  return counted_string_enclose(s, ch, ch);
}

counted_string counted_string_enclose(const counted_string& s, char open, char close) {
  return joinParts({{&open, 1}, s.view(), {&close, 1}});
}

counted_string counted_string_enclose_mirrored(const counted_string& s, const char* text, int32_t n) {
  n = std::max(n, 0);
  std::string_view head(text, static_cast<size_t>(n));
  counted_string result = joinParts({head, s.view(), head});
  if (n > 1) {
    char* tail = result.unique_text() + n + s.length();
    std::reverse(tail, tail + n);
  }
  return result;
}

counted_string counted_string_surround(const counted_string& s, const char* prefix, int32_t prefix_length,
                                       const char* suffix, int32_t suffix_length) {
  return joinParts({{prefix, static_cast<size_t>(std::max(prefix_length, 0))},
                    s.view(),
                    {suffix, static_cast<size_t>(std::max(suffix_length, 0))}});
}

bool counted_string_strip_enclosing(counted_string& s, char ch) {
  return counted_string_strip_enclosing_pair(s, ch, ch);
}

bool counted_string_strip_enclosing_pair(counted_string& s, char open, char close) {
  const int32_t n = s.length();
  if (n < 2 || s.text()[0] != open || s.text()[n - 1] != close) return false;
  s = counted_string(s.text() + 1, n - 2);
  return true;
}

counted_string counted_string_to_upper(const counted_string& s) {
  return mapChars(s, [](int32_t, char c) { return asciiUpper(c); });
}

counted_string counted_string_to_lower(const counted_string& s) {
  return mapChars(s, [](int32_t, char c) { return asciiLower(c); });
}

counted_string counted_string_capitalise_words(const counted_string& s) {
  const char* source = s.text();
  return mapChars(s, [source](int32_t i, char c) {
    return i == 0 || isCSpace(source[i - 1]) ? asciiUpper(c) : asciiLower(c);
  });
}

}  // namespace tamrix
