/*
 * Builds counted strings from wide text, paths and tabbed lines, recognises spellings of missing
 * numbers and finds the temporary folder. The path functions search the bytes for a separator and
 * cut through one substring helper. The marker test compares its own words with case, then hands
 * the trimmed text to the non-finite test, which ignores case. No function keeps state between
 * calls.
 */
#include "dataset/core/text_utilities.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <string>

#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

// The code-page byte of a code point, '?' when the code page lacks it.
char codePageByte(char32_t c) {
  // Windows-1252 agrees with Unicode in these ranges, so only 0x80 to 0x9F need the search; the
  // euro sign U+20AC is found at 0x80.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int b = 0x80; b < 0xA0; ++b)
    if (platform::cp1252CodePoint(static_cast<unsigned char>(b)) == c) return static_cast<char>(b);
  return '?';
}

counted_string part(const counted_string& s, int32_t start, int32_t n) {
  return counted_string_substring(s, start, n);
}

}  // namespace

counted_string fromWideText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A surrogate pair is one character, beyond the code page.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;
    // A lone surrogate gives "?" just as a pair does, so no half of a character reaches the code
    // page lookup.
    out += (c >= 0xD800 && c <= 0xDFFF) ? '?' : codePageByte(c);
  }
  return counted_string(std::string_view(out));
}

int32_t assignPrefix(counted_string& s, const char* text, int32_t n) {
  // strnlen stops after n bytes, so the source needs no NUL when it holds at least n. Null text or
  // n of 0 or less empties the string and returns 0.
  const int32_t length =
      text == nullptr || n <= 0 ? 0 : static_cast<int32_t>(strnlen(text, static_cast<size_t>(n)));
  counted_string_from_bytes(s, text == nullptr ? "" : text, length);
  return length;
}

counted_string pathUpToLastSlash(const counted_string& s) {
  const size_t slash = s.view().rfind('/');
  // For "a/b/c" the slash is found at 3 and four characters are kept, "a/b/".
  return slash == std::string_view::npos ? counted_string() : part(s, 0, static_cast<int32_t>(slash) + 1);
}

counted_string afterLastSlash(const counted_string& s) {
  const size_t slash = s.view().rfind('/');
  if (slash == std::string_view::npos) return s;
  return part(s, static_cast<int32_t>(slash) + 1, s.length() - static_cast<int32_t>(slash) - 1);
}

counted_string withoutExtension(const counted_string& s) {
  const size_t dot = s.view().rfind('.');
  // "data.tar.gz" gives "data.tar" here and ".gz" from extension().
  return dot == std::string_view::npos ? s : part(s, 0, static_cast<int32_t>(dot));
}

counted_string extension(const counted_string& s) {
  const size_t dot = s.view().rfind('.');
  if (dot == std::string_view::npos) return s;
  return part(s, static_cast<int32_t>(dot), s.length() - static_cast<int32_t>(dot));
}

counted_string directoryOf(const counted_string& s) {
  const size_t separator = s.view().find_last_of("\\/");
  if (separator == std::string_view::npos) return counted_string();
  return part(s, 0, static_cast<int32_t>(separator));
}

counted_string expandTabs(const counted_string& s, int32_t tabWidth) {
  if (s.view().find('\t') == std::string_view::npos) return s;
  std::string out;
  for (const char c : s.view()) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // At least one blank is written, so a tab already on a stop moves a full width. With width 4,
    // "ab" gets two blanks and "abcd" four. A width of 0 or less turns each tab into one blank.
    do {
      out += ' ';
    } while (tabWidth > 0 && out.size() % static_cast<size_t>(tabWidth) != 0);
  }
  return counted_string(std::string_view(out));
}

bool queryTempDirectory(char* buffer, int32_t capacity) {
  if (buffer == nullptr || capacity <= 0) return false;
  // Emptied first, so a host that writes nothing leaves a text that the test below rejects.
  buffer[0] = '\0';
  const int answer = host_option_request(buffer, capacity, "GETTEMPDIR");
  // The answer counts only when it is non-empty and its NUL lies within the capacity; otherwise
  // the environment is asked.
  if (answer != 0 && strnlen(buffer, static_cast<size_t>(capacity)) < static_cast<size_t>(capacity) &&
      buffer[0] != '\0')
    return true;
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || folder[0] == '\0') folder = "/tmp";
  const size_t n = std::strlen(folder);
  // The NUL needs a place too: "/tmp" takes a capacity of 5. On failure the buffer is left as an
  // empty text.
  if (n >= static_cast<size_t>(capacity)) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, folder, n + 1);
  return true;
}

namespace {

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  // The longest word passed in has 9 characters, so this drops no match and spares copying long
  // texts. A longer word in a list would need a higher limit.
  if (text.size() > 12) return false;
  std::string lower(text);
  textchars::asciiLowerInPlace(lower);
  for (const std::string_view word : words)
    if (lower == word) return true;
  return false;
}

}  // namespace

bool isNonFiniteNumberText(std::string_view text) {
  text = withoutBlanks(text);
  // Only one sign is dropped: "-1.#IND" goes on as "1.#IND", while "--inf" keeps a sign and
  // matches nothing.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return isOneOf(text, {"nan", "inf", "infinity", "1.#inf", "1.#ind", "1.#qnan", "1.#snan", "nan(ind)",
                        "nan(snan)", "nanq", "nans"});
}

bool isMissingValueMarkerText(std::string_view text) {
  text = withoutBlanks(text);
  // These markers match in the exact case shown, so "null" is not one of them. An empty text is no
  // marker either; callers that treat it as missing test for it themselves.
  return text == "." || text == "NA" || text == "N/A" || text == "n/a" || text == "#N/A" || text == "NULL" ||
         isNonFiniteNumberText(text);
}

}  // namespace tamrix::dataset
