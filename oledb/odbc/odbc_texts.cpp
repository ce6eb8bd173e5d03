/*
 * Turns callers' texts into program text and program text back into callers' buffers. An incoming
 * argument is measured first, up to its end mark or given length but not past
 * kLongestTextArgument, and then converted. An outgoing text is converted whole and then cut to
 * fit by putText, which putSmallText wraps for 16-bit lengths.
 */
#include "oledb/odbc/odbc_texts.h"

#include <algorithm>
#include <cstring>

#include "platform/text/code_page.h"

namespace tamrix::oledb::odbc {

std::string textArgument(const SQLCHAR* text, SQLINTEGER length) {
  if (text == nullptr) return {};
  const auto* bytes = reinterpret_cast<const char*>(text);
  const size_t n = length == SQL_NTS ? strnlen(bytes, kLongestTextArgument)
                                     : std::min(static_cast<size_t>(std::max<SQLINTEGER>(length, 0)), kLongestTextArgument);
  return platform::programTextOfUtf8(std::string_view(bytes, n));
}

std::string wideArgument(const SQLWCHAR* text, SQLINTEGER length) {
  if (text == nullptr) return {};
  static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
  const auto* units = reinterpret_cast<const char16_t*>(text);
  size_t n = 0;
  if (length == SQL_NTS) {
    while (n < kLongestTextArgument && units[n] != 0) ++n;
  } else {
    // A negative length other than SQL_NTS counts as zero and gives an empty text.
    n = std::min(static_cast<size_t>(std::max<SQLINTEGER>(length, 0)), kLongestTextArgument);
  }
  return platform::programTextOfUtf16(std::u16string_view(units, n));
}

std::u16string wideOf(std::string_view text) { return platform::utf16OfProgramText(text); }

std::string narrowOf(std::string_view text) { return platform::utf8OfProgramText(text); }

bool putText(std::string_view text, SQLPOINTER buffer, SQLLEN capacity, SQLLEN* length, bool wide) {
  std::u16string units;
  std::string utf8;
  std::string_view bytes;
  size_t unit = 1;
  if (wide) {
    units = wideOf(text);
    bytes = std::string_view(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
    unit = sizeof(char16_t);
  } else {
    utf8 = narrowOf(text);
    bytes = utf8;
  }
  if (length != nullptr) *length = static_cast<SQLLEN>(bytes.size());
  // The length is already reported here, so a caller may pass a null buffer to learn the size. A
  // buffer too small for even the end mark is left untouched.
  if (buffer == nullptr || capacity < static_cast<SQLLEN>(unit)) return !bytes.empty();
  // One unit is kept for the end mark: a wide buffer of 7 bytes has room for 7 / 2 - 1 = 2 units,
  // or 4 bytes.
  const size_t room = (static_cast<size_t>(capacity) / unit - 1) * unit;
  size_t n = std::min(room, bytes.size());
  if (n < bytes.size()) {
    // Cut before a character's continuation: a UTF-8 character, or the
    // low half of a UTF-16 pair.
    if (wide) {
      const char16_t next = units[n / unit];
      if (next >= 0xDC00 && next <= 0xDFFF && n >= unit) n -= unit;
    } else {
      while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
    }
  }
  std::memcpy(buffer, bytes.data(), n);
  std::memset(static_cast<char*>(buffer) + n, 0, unit);
  return bytes.size() > room;
}

bool putSmallText(std::string_view text, SQLPOINTER buffer, SQLSMALLINT capacity, SQLSMALLINT* length,
                  bool wide, bool inCharacters) {
  const SQLLEN scale = wide && inCharacters ? static_cast<SQLLEN>(sizeof(char16_t)) : 1;
  SQLLEN full = 0;
  const bool cut = putText(text, buffer, static_cast<SQLLEN>(capacity) * scale, &full, wide);
  // Ten bytes of UTF-16 are reported as 5 when counted in characters; a length above 32767 is
  // reported as 32767.
  if (length != nullptr) *length = static_cast<SQLSMALLINT>(std::min<SQLLEN>(full / scale, 32767));
  return cut;
}

}  // namespace tamrix::oledb::odbc
