/*
 * Converts, compares, searches and cuts NUL-terminated text held one byte per character. Case
 * conversion goes through the platform's code-page functions, while findText and compareTextPrefix
 * fold only A to Z. splitTextAt finds its separators with findText and returns pointers into the
 * caller's buffer, so the parts last only as long as that buffer is kept unchanged. Calls share
 * nothing but a constant accent table.
 */
#include "runtime/text/case_rules.h"

#include <array>
#include <cstring>

#include "platform/text/code_page.h"

namespace tamrix {
namespace {

// Bytes 0x80 to 0xFF of the code page with their diacritics removed.
constexpr std::array<unsigned char, 128> makeAccentFoldTable() {
  std::array<unsigned char, 128> table{};
  // Each byte first maps to itself, so those not set below, such as 0xD7, come back unchanged.
  for (int i = 0; i < 128; ++i) table[i] = static_cast<unsigned char>(0x80 + i);
  auto set = [&table](int from, int to, char letter) {
    for (int b = from; b <= to; ++b) table[b - 0x80] = static_cast<unsigned char>(letter);
  };
  set(0x8A, 0x8A, 'S');  // Š
  set(0x8E, 0x8E, 'Z');  // Ž
  set(0x9A, 0x9A, 's');  // š
  set(0x9E, 0x9E, 'z');  // ž
  set(0x9F, 0x9F, 'Y');  // Ÿ
  set(0xC0, 0xC5, 'A');  // À Á Â Ã Ä Å
  set(0xC7, 0xC7, 'C');  // Ç
  set(0xC8, 0xCB, 'E');  // È É Ê Ë
  set(0xCC, 0xCF, 'I');  // Ì Í Î Ï
  set(0xD1, 0xD1, 'N');  // Ñ
  set(0xD2, 0xD6, 'O');  // Ò Ó Ô Õ Ö
  set(0xD8, 0xD8, 'O');  // Ø
  set(0xD9, 0xDC, 'U');  // Ù Ú Û Ü
  set(0xDD, 0xDD, 'Y');  // Ý
  set(0xDF, 0xDF, 's');  // ß
  set(0xE0, 0xE5, 'a');  // à á â ã ä å
  set(0xE7, 0xE7, 'c');  // ç
  set(0xE8, 0xEB, 'e');  // è é ê ë
  set(0xEC, 0xEF, 'i');  // ì í î ï
  set(0xF1, 0xF1, 'n');  // ñ
  set(0xF2, 0xF6, 'o');  // ò ó ô õ ö
  set(0xF8, 0xF8, 'o');  // ø
  set(0xF9, 0xFC, 'u');  // ù ú û ü
  set(0xFD, 0xFD, 'y');  // ý
  set(0xFF, 0xFF, 'y');  // ÿ
  return table;
}

constexpr std::array<unsigned char, 128> accentFoldTable1252 = makeAccentFoldTable();

unsigned char asciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// These codes lie between Z (90) and a (97), so the case that letters are folded to decides on
// which side of them these sort.
bool isBracketGroupChar(unsigned char c) { return c >= 91 && c <= 96; }

}  // namespace

bool textEquals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

int32_t textLength(const char* s) { return s == nullptr ? 0 : static_cast<int32_t>(std::strlen(s)); }

char* upperCaseText(char* s) {
  if (s == nullptr) return s;
  for (char* p = s; *p != '\0'; ++p) *p = upperCaseChar(*p);
  return s;
}

char* lowerCaseText(char* s) {
  if (s == nullptr) return s;
  for (char* p = s; *p != '\0'; ++p) *p = lowerCaseChar(*p);
  return s;
}

char upperCaseChar(char c) {
  // Where char is signed, a byte from 0x80 up is negative; the cast turns it into its code of 128
  // to 255 first.
  return static_cast<char>(platform::upperCase1252(static_cast<unsigned char>(c)));
}

char lowerCaseChar(char c) {
  return static_cast<char>(platform::lowerCase1252(static_cast<unsigned char>(c)));
}

char foldAccent(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x80 ? c : static_cast<char>(accentFoldTable1252[b - 0x80]);
}

int compareTextPrefix(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) {
      // For "A_" against "AB", 95 meets 66; B is lowered to 98 and the result is -3, where the
      // plain codes would give 29.
      if (isBracketGroupChar(ca))
        cb = asciiLower(cb);
      else if (isBracketGroupChar(cb))
        ca = asciiLower(ca);
      return static_cast<int>(ca) - static_cast<int>(cb);
    }
    if (ca == '\0') return 0;
  }
  return 0;
}

bool isQuoteChar(char c) { return c == '"' || c == '\''; }

const char* findText(const char* text, const char* pattern, bool ignoreCase) {
  if (pattern == nullptr || *pattern == '\0') return text;
  if (!ignoreCase) return std::strstr(text, pattern);
  const size_t n = std::strlen(pattern);
  for (const char* p = text; *p != '\0'; ++p) {
    size_t i = 0;
    while (i < n && p[i] != '\0' &&
           asciiLower(static_cast<unsigned char>(p[i])) ==
               asciiLower(static_cast<unsigned char>(pattern[i]))) {
      ++i;
    }
    if (i == n) return p;
  }
  return nullptr;
}

bool splitTextAt(char* buffer, int32_t bufferSize, const char* text, const char* separator,
                 std::vector<char*>& parts, bool respectQuotes, bool stripQuotes, bool ignoreCase) {
  parts.clear();
  // An empty text gives no parts, not one empty part. An empty separator must stop here, since
  // findText would match it again and again without moving on.
  if (bufferSize <= 0 || text == nullptr || *text == '\0' || separator == nullptr || *separator == '\0') {
    return true;
  }
  const size_t textBytes = std::strlen(text) + 1;
  if (textBytes > static_cast<size_t>(bufferSize)) return false;
  std::memcpy(buffer, text, textBytes);

  const size_t separatorLength = std::strlen(separator);
  char* partStart = buffer;
  parts.push_back(partStart);
  char* from = buffer;
  while (char* hit = const_cast<char*>(findText(from, separator, ignoreCase))) {
    // With "," as separator, 'a,b',c has its first hit before the closing quote, so the search
    // moves on; the second hit lies after it and cuts. A quote that never closes keeps the rest as
    // one part.
    if (respectQuotes && isQuoteChar(*partStart)) {
      const char quote = *partStart;
      const char* close = partStart + 1;
      while (close < hit && *close != quote) ++close;
      if (close >= hit) {
        // The separator lies inside the quoted part.
        from = hit + separatorLength;
        continue;
      }
    }
    std::memset(hit, '\0', separatorLength);
    partStart = hit + separatorLength;
    parts.push_back(partStart);
    from = partStart;
  }

  // Runs after the last cut, when each part has its own terminator. The characters move down one
  // place, so the pointers in parts stay valid.
  if (stripQuotes) {
    for (char* part : parts) {
      const size_t n = std::strlen(part);
      if (n >= 2 && isQuoteChar(part[0]) && isQuoteChar(part[n - 1])) {
        std::memmove(part, part + 1, n - 2);
        part[n - 2] = '\0';
      }
    }
  }
  return true;
}

}  // namespace tamrix
