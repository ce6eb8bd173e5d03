/*
 * Converts between the raw bytes of transport records and program values: header records, variable
 * descriptors, shortened numbers and date stamps. The functions keep no state and do no file
 * access; callers hand in bytes and get values back. Header and descriptor readers check length
 * and fixed text before they pick out fields, and input that does not fit gives an empty optional,
 * false or the kind `other` instead of an exception. Descriptor decoding also sorts the variable's
 * format name into date, time or datetime.
 */
#include "dataset/sas/xport_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/text/ascii_case.h"
#include "runtime/dates/date_numbers.h"

namespace tamrix::dataset {
namespace {

// A record shorter than `count` simply does not match. `text` is read over `count` bytes too, so
// it must be at least that long.
bool matchesPrefix(std::span<const uint8_t> record, std::string_view text, size_t count) {
  return record.size() >= count && std::memcmp(record.data(), text.data(), count) == 0;
}

// The high byte comes first whatever the host's byte order. No bounds are checked here;
// decodeSasNamestr tests the size once before its calls.
int16_t getInt16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<int16_t>((bytes[at] << 8) | bytes[at + 1]);
}

int32_t getInt32(std::span<const uint8_t> bytes, size_t at) {
  // Widening to unsigned first keeps a leading byte of 0x80 or more from being shifted into the
  // sign of an int.
  return static_cast<int32_t>((uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                              (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]});
}

void putInt16(std::span<uint8_t> out, size_t at, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  out[at] = static_cast<uint8_t>(bits >> 8);
  out[at + 1] = static_cast<uint8_t>(bits);
}

void putInt32(std::span<uint8_t> out, size_t at, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
}

// The array's size decides how many bytes are copied, so changing a field's size in SasNamestr
// changes what is read and written. The text keeps its padding and gets no terminator.
template <size_t N>
void getText(std::span<const uint8_t> bytes, size_t at, std::array<char, N>& field) {
  std::memcpy(field.data(), bytes.data() + at, N);
}

template <size_t N>
void putText(std::span<uint8_t> out, size_t at, const std::array<char, N>& field) {
  std::memcpy(out.data() + at, field.data(), N);
}

// Every byte must be a digit: "00140" gives 140, while a blank or a sign anywhere rejects the
// whole field. The callers pass five digits, which cannot overflow the result.
std::optional<int32_t> readDigits(std::span<const uint8_t> bytes, size_t at, size_t count) {
  int32_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(bytes[i])) return std::nullopt;
    value = value * 10 + (bytes[i] - '0');
  }
  return value;
}

// Each entry matches over its own length; a trailing blank makes an entry
// match only the whole word.
constexpr std::string_view kDateFormats[] = {
    "DATE ",    "DAY",      "DDMMYY",   "DOWNAME",  "EURDFDD",  "EURDFDE",  "EURDFDN",
    "EURDFDWN", "EURDFDMN", "EURDFMY",  "EURDFQDX", "EURDFWKX", "JULDAY",   "JULIAN",
    "MINGUO",   "MMDDYY",   "MMYY",     "MONNAME",  "MONTH",    "MONYY",    "NENGO",
    "PDJULG",   "PDJULI",   "QTR ",     "QTRR",     "WEEKDATE", "WEEKDATX", "WEEKDAY",
    "WORDDATE", "WORDDATX", "YEAR",     "YYMM",     "YYMMDD",   "YYMON",    "YYQ ",
    "YYQR"};
constexpr std::string_view kTimeFormats[] = {"TIME ", "TIMEAMPM", "HHMM", "HOUR", "MMSS"};
constexpr std::string_view kDateTimeFormats[] = {"DATETIME", "DATEAMPM", "EURDFDT", "TOD"};

// Only `name` is folded to upper case, so the list entries must be written in capitals. An entry
// longer than the name is passed over, which is why names should come with their blank padding:
// "DATE" alone is shorter than "DATE " and does not match.
template <size_t N>
bool matchesAny(std::string_view name, const std::string_view (&list)[N]) {
  for (const std::string_view entry : list) {
    if (name.size() < entry.size()) continue;
    bool same = true;
    for (size_t i = 0; i < entry.size() && same; ++i)
      same = textchars::asciiUpper(name[i]) == entry[i];
    if (same) return true;
  }
  return false;
}

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

XportRecordKind classifyXportRecord(std::span<const uint8_t> record) {
  if (matchesPrefix(record, kXportLibraryHeader, 78)) return XportRecordKind::library;
  // Compares 74 bytes, which leaves the last four digits of the descriptor length free to differ
  // between members.
  if (matchesPrefix(record, kXportMemberHeader, 74)) return XportRecordKind::member;
  if (matchesPrefix(record, kXportDescriptorHeader, 78)) return XportRecordKind::descriptor;
  if (matchesPrefix(record, kXportNamestrHeader, 54)) return XportRecordKind::namestr;
  if (matchesPrefix(record, kXportObservationHeader, 78)) return XportRecordKind::observation;
  return XportRecordKind::other;
}

std::optional<int32_t> xportNamestrLength(std::span<const uint8_t> record) {
  // The five length digits stand at bytes 73 to 77, so the fixed text is compared only up to byte
  // 73. Any length but 140 or 136 counts as unreadable, as decodeSasNamestr takes no other.
  if (!matchesPrefix(record, kXportMemberHeader, 73) || record.size() < 78) return std::nullopt;
  const auto length = readDigits(record, 73, 5);
  if (!length || (*length != 140 && *length != 136)) return std::nullopt;
  return length;
}

std::optional<int32_t> xportVariableCount(std::span<const uint8_t> record) {
  // Five digits from byte 53, as new files write them: the byte before the
  // four-digit field is "0" in older files, and counts past 9999 need it.
  if (record.size() < 78 || !matchesPrefix(record, kXportNamestrHeader, 53) ||
      std::memcmp(record.data() + 58, kXportNamestrHeader.data() + 58, 20) != 0)
    return std::nullopt;
  return readDigits(record, 53, 5);
}

std::array<uint8_t, 80> makeXportNamestrHeader(int32_t count) {
  std::array<uint8_t, 80> record{};
  std::memcpy(record.data(), kXportNamestrHeader.data(), 80);
  // Fills bytes 53 to 57 from the right with leading zeros: 123 becomes "00123", which
  // xportVariableCount reads back. The count must lie between 0 and 99999.
  for (int i = 4; i >= 0; --i) {
    record[53 + i] = static_cast<uint8_t>('0' + count % 10);
    count /= 10;
  }
  return record;
}

// Answers 1 for dates, 2 for times, 3 for datetimes and 0 for other names. "DATETIME" does not
// count as a date, because its fifth letter fails against the blank in "DATE ".
int32_t sasDateKind(std::string_view formatName) {
  if (matchesAny(formatName, kDateFormats)) return 1;
  if (matchesAny(formatName, kTimeFormats)) return 2;
  if (matchesAny(formatName, kDateTimeFormats)) return 3;
  return 0;
}

bool decodeSasNamestr(std::span<const uint8_t> bytes, int32_t length, SasNamestr& out) {
  if ((length != 140 && length != 136) || bytes.size() < static_cast<size_t>(length)) return false;
  // Filled as a local copy and assigned at the end, so `out` stays untouched when the descriptor
  // is refused.
  SasNamestr n;
  n.ntype = getInt16(bytes, 0);
  n.nhfun = getInt16(bytes, 2);
  n.nlng = getInt16(bytes, 4);
  n.nvar0 = getInt16(bytes, 6);
  getText(bytes, 8, n.nname);
  getText(bytes, 16, n.nlabel);
  getText(bytes, 56, n.nform);
  n.nfl = getInt16(bytes, 64);
  n.nfd = getInt16(bytes, 66);
  n.nfj = getInt16(bytes, 68);
  n.nfill = getInt16(bytes, 70);
  getText(bytes, 72, n.niform);
  n.nifl = getInt16(bytes, 80);
  n.nifd = getInt16(bytes, 82);
  n.npos = getInt32(bytes, 84);
  // Everything behind the decoded fields is kept as raw bytes, 52 for a length of 140 and 48 for
  // 136, so that encodeSasNamestr can put it back unchanged.
  std::memcpy(n.rest.data(), bytes.data() + 88, static_cast<size_t>(length - 88));
  // Type 1 values take 2 to 8 bytes and type 2 values at least 1; other types are refused.
  if (n.ntype == 1 && (n.nlng < 2 || n.nlng > 8)) return false;
  if (n.ntype == 2 && n.nlng < 1) return false;
  if (n.ntype != 1 && n.ntype != 2) return false;
  // Only type 1 variables get a date kind, and it comes from nform, not from niform.
  n.kind = n.ntype == 1 ? sasDateKind(std::string_view(n.nform.data(), n.nform.size())) : 0;
  n.set = true;
  out = n;
  return true;
}

// Uses the same offsets as decodeSasNamestr, so the two must change together. `kind` and `set` are
// not stored; decoding derives them again. `out` must hold `length` bytes.
void encodeSasNamestr(const SasNamestr& n, int32_t length, std::span<uint8_t> out) {
  putInt16(out, 0, n.ntype);
  putInt16(out, 2, n.nhfun);
  putInt16(out, 4, n.nlng);
  putInt16(out, 6, n.nvar0);
  putText(out, 8, n.nname);
  putText(out, 16, n.nlabel);
  putText(out, 56, n.nform);
  putInt16(out, 64, n.nfl);
  putInt16(out, 66, n.nfd);
  putInt16(out, 68, n.nfj);
  putInt16(out, 70, n.nfill);
  putText(out, 72, n.niform);
  putInt16(out, 80, n.nifl);
  putInt16(out, 82, n.nifd);
  putInt32(out, 84, n.npos);
  std::memcpy(out.data() + 88, n.rest.data(), static_cast<size_t>(length - 88));
}

// Drops blanks and zero bytes at the end only: "AGE     " gives "AGE", leading blanks stay, and an
// all-blank field gives an empty string.
std::string trimmedXportText(std::span<const char> field) {
  size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  return std::string(field.data(), end);
}

// Puts the first byte at the top of the word and leaves missing low bytes zero: 41 10 00 becomes
// 0x4110000000000000. Bytes past the eighth are ignored.
uint64_t widenXportNumber(std::span<const uint8_t> bytes) {
  uint64_t word = 0;
  const size_t count = std::min<size_t>(bytes.size(), 8);
  for (size_t i = 0; i < count; ++i) word |= uint64_t{bytes[i]} << (56 - 8 * i);
  return word;
}

// Keeps the leading bytes and cuts the rest without rounding, so a value stored in fewer than 8
// bytes may lose its low digits. Bytes of `out` past the eighth are not written.
void narrowXportNumber(uint64_t ibm, std::span<uint8_t> out) {
  const size_t count = std::min<size_t>(out.size(), 8);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(ibm >> (56 - 8 * i));
}

// Writes local time in the 16-character form that parseXportStamp reads, such as 05MAR24:09:07:30.
// The century is lost, since tm_year 124 is cut to 24.
std::string formatXportStamp(int64_t time) {
  const auto seconds = static_cast<std::time_t>(time);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%s%02d:%02d:%02d:%02d", parts.tm_mday,
                kMonths[parts.tm_mon], parts.tm_year % 100, parts.tm_hour, parts.tm_min,
                parts.tm_sec);
  return std::string(text, 16);
}

std::optional<int64_t> parseXportStamp(std::string_view stamp) {
  if (stamp.size() < 16 || stamp[7] != ':' || stamp[10] != ':' || stamp[13] != ':')
    return std::nullopt;
  // A pair that is not two digits gives -1, which the range checks below turn into an empty
  // result.
  const auto number = [&](size_t at) -> int {
    if (!std::isdigit(static_cast<unsigned char>(stamp[at])) ||
        !std::isdigit(static_cast<unsigned char>(stamp[at + 1])))
      return -1;
    return (stamp[at] - '0') * 10 + (stamp[at + 1] - '0');
  };
  int month = -1;
  for (int i = 0; i < 12; ++i) {
    // Month names match in capitals only; an unknown one leaves month at -1.
    if (std::memcmp(stamp.data() + 2, kMonths[i], 3) == 0) month = i;
  }
  const int day = number(0), year = number(5), hour = number(8), minute = number(11),
            second = number(14);
  // Second 60 is let through, as a C time may carry a leap second.
  if (month < 0 || day < 1 || day > 31 || year < 0 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60)
    return std::nullopt;
  // Two-digit years follow the C library's own rule: 69-99 the 1900s, else the 2000s.
  const int64_t value =
      cTimeFromLocalFields(year >= 69 ? 1900 + year : 2000 + year, month + 1, day, hour, minute, second);
  if (value == -1) return std::nullopt;
  return static_cast<int64_t>(value);
}

}  // namespace tamrix::dataset
