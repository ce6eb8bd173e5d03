/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, maps its case and compares it by the
 * user's locale. A program text carries no mark of its form: isUtf8ProgramText decides from the
 * bytes at each call, and the functions that count, cut, search or join branch on that answer.
 * Text from outside is narrowed to code page bytes by programTextOfUtf8, which the UTF-16 entry,
 * slicing and case mapping also end in. Code page lookups share one table set built on first need.
 * Comparisons and sort keys both go through UTF-16 and a collator owned by the calling thread,
 * renewed when setCollationLocale changes a shared generation number.
 */
#include "platform/text/code_page.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_map>

#include <memory>
#include <mutex>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace tamrix::platform {
namespace {

// The code page's 256 code points and their inverse, built once from ICU's
// converter so the tables cannot drift from the standard mapping.
struct CodePageTables {
  std::array<UChar32, 256> toUnicode{};
  // The inverse of toUnicode; a code point missing here is one the code page lacks, which callers
  // answer with -1, a replacement or by keeping UTF-8.
  std::unordered_map<UChar32, unsigned char> fromUnicode;
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};

  CodePageTables() {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-1252", &status);
    for (int b = 0; b < 256; ++b) {
      // The byte's own number stands unless the converter gives exactly one usable unit, so every
      // slot is filled even when ICU cannot open the converter.
      UChar32 cp = b;
      if (conv != nullptr && U_SUCCESS(status)) {
        const char byte = static_cast<char>(b);
        UChar unit[4];
        UErrorCode s = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(conv, unit, 4, &byte, 1, &s);
        // U+FFFD is ICU's mark for an unmappable byte. Keeping it out of the tables also means
        // that a text holding U+FFFD never narrows to code page bytes.
        if (U_SUCCESS(s) && n == 1 && unit[0] != 0xFFFD) cp = unit[0];
      }
      toUnicode[b] = cp;
      fromUnicode.emplace(cp, static_cast<unsigned char>(b));
    }
    if (conv != nullptr) ucnv_close(conv);
    // A second pass, because a case partner may have a higher byte than the one being mapped:
    // lower case of 0x9F (U+0178) is U+00FF, byte 0xFF, which is found only once the inverse is
    // complete.
    for (int b = 0; b < 256; ++b) {
      upper[b] = mapCase(static_cast<unsigned char>(b), u_toupper(toUnicode[b]));
      lower[b] = mapCase(static_cast<unsigned char>(b), u_tolower(toUnicode[b]));
    }
  }

  // Byte 0xFF upper-cases to U+0178 and gives 0x9F; byte 0xB5 upper-cases to U+039C, which has no
  // byte here, so 0xB5 is returned.
  unsigned char mapCase(unsigned char original, UChar32 mapped) const {
    const auto it = fromUnicode.find(mapped);
    return it == fromUnicode.end() ? original : it->second;
  }
};

// The language runs the constructor of a function's static once, even when threads arrive
// together; afterwards the tables are const and are read without a lock.
const CodePageTables& tables() {
  static const CodePageTables instance;
  return instance;
}

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};

using CollatorHandle = std::unique_ptr<UCollator, CollatorCloser>;

// The chosen locale and its collator, from which every thread clones its own:
// an ICU collator is cheap to clone and must not be shared between threads
// that compare. A change of locale raises the generation, and each thread
// clones again at its next comparison.
struct Collation {
  // Guards locale and collator. The generation is also read outside the lock, by threads checking
  // whether their clone is current, and so is atomic.
  std::mutex lock;
  std::string locale = "en_US";
  CollatorHandle collator;
  // Starts at 1 so that a new thread's 0 never matches and its first comparison makes a clone.
  std::atomic<uint64_t> generation{1};
};

Collation& collation() {
  static Collation instance;
  return instance;
}

// A clone of the chosen locale's collator, opened on first use; null when
// ICU can open no collator at all.
CollatorHandle cloneUserCollator(uint64_t& generation) {
  Collation& c = collation();
  std::lock_guard guard(c.lock);
  // Read under the lock that setCollationLocale holds while raising it, so the number handed back
  // belongs to the collator cloned below. Read outside, a change in between could label an old
  // clone as current.
  generation = c.generation.load();
  if (!c.collator) {
    UErrorCode status = U_ZERO_ERROR;
    c.collator.reset(ucol_open(c.locale.c_str(), &status));
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      // The empty name asks ICU for the root collation. The stored locale name stays as it was
      // set.
      c.collator.reset(ucol_open("", &status));
    }
  }
  if (!c.collator) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  CollatorHandle clone(ucol_clone(c.collator.get(), &status));
  if (U_FAILURE(status)) return nullptr;
  return clone;
}

// The calling thread's collator of the chosen locale.
const UCollator* userCollator() {
  struct ThreadCollator {
    uint64_t generation = 0;
    CollatorHandle collator;
  };
  thread_local ThreadCollator own;
  // The usual call costs one atomic load and takes no lock. A failed clone leaves the pointer
  // null, so the next call tries again even if the generation has not moved.
  if (own.generation != collation().generation.load() || !own.collator) {
    own.collator = cloneUserCollator(own.generation);
  }
  // Owned by the thread's own record: the pointer holds until this thread clones again or ends, so
  // callers use it at once and do not store it.
  return own.collator.get();
}

// Text of ASCII only reads the same in the code page and in UTF-8, so its
// conversions need no tables (a run that meets no other text never builds them).
bool isAscii(std::string_view text) {
  // The cast matters where char is signed: byte 0xE9 would be negative there and pass as below
  // 0x80.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-16 of a program text in either form, as ICU takes it.
void toUtf16(std::string_view text, std::vector<UChar>& out) {
  const std::u16string units = utf16OfProgramText(text);
  out.assign(units.begin(), units.end());
}

}  // namespace

char32_t cp1252CodePoint(unsigned char byte) { return static_cast<char32_t>(tables().toUnicode[byte]); }

int cp1252ByteOf(char32_t codePoint) {
  // ASCII is the same in both sets and is answered without building the tables.
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  const CodePageTables& t = tables();
  const auto it = t.fromUnicode.find(static_cast<UChar32>(codePoint));
  return it == t.fromUnicode.end() ? -1 : it->second;
}

std::string cp1252ToUtf8(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  const CodePageTables& t = tables();
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const UChar32 cp = t.toUnicode[static_cast<unsigned char>(ch)];
    // One byte can grow to three: 0x80 is U+20AC and becomes E2 82 AC. The reserve above is
    // therefore only a starting size.
    char buf[U8_MAX_LENGTH];
    int32_t len = 0;
    UBool error = false;
    U8_APPEND(buf, len, U8_MAX_LENGTH, cp, error);
    if (error)
      out.push_back('?');
    else
      out.append(buf, static_cast<size_t>(len));
  }
  return out;
}

std::string utf8ToCp1252(std::string_view text, char replacement) {
  if (isAscii(text)) return std::string(text);
  const CodePageTables& t = tables();
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 cp = 0;
    // U8_NEXT moves i past what it read, even when it reports malformed input with a negative
    // value, so the loop goes on and one replacement stands for each malformed piece.
    U8_NEXT(bytes, i, length, cp);
    if (cp < 0) {
      out.push_back(replacement);
      continue;
    }
    const auto it = t.fromUnicode.find(cp);
    out.push_back(it == t.fromUnicode.end() ? replacement : static_cast<char>(it->second));
  }
  return out;
}

std::string utf16ToCp1252(std::u16string_view text, char replacement) {
  const CodePageTables& t = tables();
  std::string out;
  out.reserve(text.size());
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 cp = 0;
    U16_NEXT(units, i, length, cp);
    // U16_NEXT joins a valid pair into one code point, so a pair gives one replacement, not two. A
    // surrogate still seen here is unpaired.
    const auto it = U_IS_SURROGATE(cp) ? t.fromUnicode.end() : t.fromUnicode.find(cp);
    out.push_back(it == t.fromUnicode.end() ? replacement : static_cast<char>(it->second));
  }
  return out;
}

bool isUtf8(std::string_view text, bool cutEndAllowed) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    // Kept to measure a cut character. For 61 E2 82, start is 1 and i ends at 3: two bytes remain
    // and E2 announces two trail bytes, so this counts as cut short. A lone 82 at the end
    // announces none and fails even with cutEndAllowed.
    const int32_t start = i;
    UChar32 cp = 0;
    U8_NEXT(bytes, i, length, cp);
    if (cp >= 0) continue;
    // A lead byte whose character the end cut short: the next bytes may
    // hold the rest.
    return cutEndAllowed && i == length && length - start <= U8_COUNT_TRAIL_BYTES(bytes[start]);
  }
  return true;
}

// Unlike programTextOfUtf8 this always narrows well-formed UTF-8, so characters the code page
// lacks are lost to '?'.
std::string cp1252OfUtf8Text(std::string_view text) {
  return isAscii(text) || !isUtf8(text) ? std::string(text) : utf8ToCp1252(text);
}

std::string programTextOfUtf8(std::string_view utf8) {
  if (isAscii(utf8) || !isUtf8(utf8)) return std::string(utf8);
  const CodePageTables& t = tables();
  std::string out;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 cp = 0;
    U8_NEXT(bytes, i, length, cp);
    const auto it = t.fromUnicode.find(cp);
    // All or nothing: one character without a byte discards the partial result and keeps the whole
    // input. C3 A9 becomes E9, but C3 A9 E2 86 92 stays as it is because U+2192 has no byte.
    if (it == t.fromUnicode.end()) return std::string(utf8);
    out.push_back(static_cast<char>(it->second));
  }
  return out;
}

std::string programTextOfUtf16(std::u16string_view utf16) {
  std::string utf8;
  utf8.reserve(utf16.size());
  const auto* units = reinterpret_cast<const UChar*>(utf16.data());
  const auto length = static_cast<int32_t>(utf16.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 cp = 0;
    U16_NEXT(units, i, length, cp);
    appendUtf8(utf8, U_IS_SURROGATE(cp) ? 0xFFFD : static_cast<char32_t>(cp));
  }
  // Going through UTF-8 leaves the choice of form to one function, so the same characters give the
  // same bytes whether they came as UTF-16 or UTF-8.
  return programTextOfUtf8(utf8);
}

bool isUtf8ProgramText(std::string_view text) { return !isAscii(text) && isUtf8(text); }

std::string utf8OfProgramText(std::string_view text) {
  if (isAscii(text) || isUtf8(text)) return std::string(text);
  if (text.find('\n') == std::string_view::npos) return cp1252ToUtf8(text);
  // A text of lines read one by one (a program file) may hold both forms.
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // The newline stays with its line, so the pieces join up unchanged, and a piece is never
    // empty, so the loop ends. E9 0A C3 A9 gives C3 A9 0A for the first line and keeps the second.
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    out += isUtf8(line) ? std::string(line) : cp1252ToUtf8(line);
    text.remove_prefix(line.size());
  }
  return out;
}

size_t programTextLength(std::string_view text) {
  if (!isUtf8ProgramText(text)) return text.size();
  size_t n = 0;
  // Counts bytes that are not of the form 10xxxxxx, that is, one per character: 61 C3 A9 gives 2.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::vector<size_t> programTextCharacterEnds(std::string_view text) {
  std::vector<size_t> ends;
  ends.reserve(text.size());
  const bool utf8 = isUtf8ProgramText(text);
  // i is an end, so the byte tested is the one after the candidate character. For 61 C3 A9 the
  // ends are 1 and 3; 2 is skipped because A9 continues. The last end equals the text's size, and
  // an empty text has none.
  for (size_t i = 1; i <= text.size(); ++i) {
    // A byte that continues a sequence ends nothing.
    if (utf8 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    ends.push_back(i);
  }
  return ends;
}

std::u32string programTextCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  if (!isUtf8ProgramText(text)) {
    for (const char c : text) out += cp1252CodePoint(static_cast<unsigned char>(c));
    return out;
  }
  for (size_t at = 0; at < text.size();) out += nextUtf8CodePoint(text, at);
  return out;
}

char32_t nextUtf8CodePoint(std::string_view text, size_t& at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  auto i = static_cast<int32_t>(at);
  // At the end `at` does not move, so a loop must test it against the size itself, as the callers
  // here do.
  if (i >= length) return 0xFFFD;
  UChar32 cp = 0;
  U8_NEXT(bytes, i, length, cp);
  at = static_cast<size_t>(i);
  return cp < 0 ? 0xFFFD : static_cast<char32_t>(cp);
}

void appendUtf8(std::string& out, char32_t codePoint) {
  char buf[U8_MAX_LENGTH];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(buf, n, U8_MAX_LENGTH, static_cast<UChar32>(codePoint), error);
  if (error) {
    // The UTF-8 of U+FFFD, for values that are no character, such as a surrogate or a number above
    // 0x10FFFF; the output stays well-formed.
    out += "\xEF\xBF\xBD";
  } else {
    out.append(buf, static_cast<size_t>(n));
  }
}

size_t programTextOffset(std::string_view text, size_t characters) {
  if (!isUtf8ProgramText(text)) return std::min(characters, text.size());
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    // Compares before counting. In 61 C3 A9 62, index 2 passes 61 and C3, skips A9 and returns 3,
    // the offset of 62.
    if (seen++ == characters) return at;
  }
  return text.size();
}

std::string programTextSlice(std::string_view text, size_t first, size_t count) {
  const size_t begin = programTextOffset(text, first);
  // The offset is at most the size, so substr cannot throw, and a start past the end leaves an
  // empty rest.
  const std::string_view rest = text.substr(begin);
  // Counted in the form of the whole text: its rest may be ASCII alone.
  if (!isUtf8ProgramText(text)) return std::string(rest.substr(0, std::min(count, rest.size())));
  size_t end = 0;
  for (size_t seen = 0; end < rest.size(); ++end) {
    if ((static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) continue;
    // Stops on the first byte of the character after the last one wanted, so trail bytes of the
    // last one are included.
    if (seen++ == count) break;
  }
  return programTextOfUtf8(rest.substr(0, end));
}

size_t programTextFind(std::string_view textIn, std::string_view partIn, size_t n) {
  if (n == 0 || partIn.empty()) return 0;
  std::string text(textIn);
  std::string part(partIn);
  // Works on copies, since a text in the other form is rewritten. A code page text turned into
  // UTF-8 keeps one character for each byte, so the position counted below still fits the caller's
  // text.
  const bool utf8 = programTextsInOneForm({&text, &part});
  size_t from = 0;
  for (size_t found = 0;;) {
    const size_t at = text.find(part, from);
    if (at == std::string::npos) return 0;
    // Matches may overlap: "aa" in "aaa" is found at offsets 0 and 1, so n = 2 returns 2 and n = 3
    // returns 0.
    if (++found == n) {
      if (!utf8) return at + 1;
      size_t characters = 0;
      for (size_t i = 0; i < at; ++i) characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
      return characters + 1;
    }
    // One character on: the next match may overlap this one, never start
    // inside a character.
    from = at + 1;
    while (utf8 && from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  }
}

bool programTextsInOneForm(std::initializer_list<std::string*> texts) {
  const bool anyUtf8 =
      std::any_of(texts.begin(), texts.end(), [](const std::string* t) { return isUtf8ProgramText(*t); });
  if (!anyUtf8) return false;
  for (std::string* t : texts) {
    // Rewrites the caller's string in place; an ASCII one keeps its bytes.
    if (!isUtf8ProgramText(*t)) *t = cp1252ToUtf8(*t);
  }
  return true;
}

std::u16string utf16OfProgramText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  if (!isUtf8ProgramText(text)) {
    for (const char ch : text) out.push_back(static_cast<char16_t>(cp1252CodePoint(static_cast<unsigned char>(ch))));
    return out;
  }
  for (size_t at = 0; at < text.size();) {
    const char32_t c = nextUtf8CodePoint(text, at);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // Splits the 20 bits above 0x10000 into two units: U+1F600 leaves 0xF600, whose top ten bits
      // 0x3D give D83D and low ten bits 0x200 give DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

bool programTextsEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const bool utf8A = isUtf8ProgramText(a);
  // Within one form equal characters mean equal bytes, so differing bytes settle it. Only mixed
  // forms need converting: E9 and C3 A9 compare equal.
  if (utf8A == isUtf8ProgramText(b)) return false;
  return utf8A ? a == cp1252ToUtf8(b) : cp1252ToUtf8(a) == b;
}

std::string joinProgramTexts(std::string_view first, std::string_view second) {
  std::string joined;
  const bool firstUtf8 = isUtf8ProgramText(first);
  const bool secondUtf8 = isUtf8ProgramText(second);
  // Plain appending also serves when one side is UTF-8 and the other ASCII, since ASCII bytes are
  // valid in both forms. Otherwise the code page side must be converted, or its bytes would leave
  // the join malformed.
  if (firstUtf8 == secondUtf8 || (firstUtf8 ? isAscii(second) : isAscii(first))) {
    joined.reserve(first.size() + second.size());
    return joined.append(first).append(second);
  }
  joined = firstUtf8 ? std::string(first) : cp1252ToUtf8(first);
  return joined.append(secondUtf8 ? std::string(second) : cp1252ToUtf8(second));
}

namespace {

std::string mappedCase(std::string_view text, bool upper) {
  if (!isUtf8ProgramText(text)) {
    std::string out(text);
    for (char& c : out) {
      const auto byte = static_cast<unsigned char>(c);
      c = static_cast<char>(upper ? upperCase1252(byte) : lowerCase1252(byte));
    }
    return out;
  }
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 cp = 0;
    U8_NEXT(bytes, i, length, cp);
    // u_toupper and u_tolower map one code point to one, so the number of characters is kept,
    // though the byte length may change. Lowering U+212B gives U+00E5, which the last step then
    // narrows to byte E5.
    appendUtf8(out, static_cast<char32_t>(cp < 0 ? 0xFFFD : (upper ? u_toupper(cp) : u_tolower(cp))));
  }
  // A character beyond the code page may have a partner inside it.
  return programTextOfUtf8(out);
}

}  // namespace

std::string programTextUpperCase(std::string_view text) { return mappedCase(text, true); }
std::string programTextLowerCase(std::string_view text) { return mappedCase(text, false); }

unsigned char upperCase1252(unsigned char c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
  return tables().upper[c];
}
unsigned char lowerCase1252(unsigned char c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  return tables().lower[c];
}

int compareUserText(std::string_view a, std::string_view b) {
  // Kept between calls so that a sort reuses their memory; one pair for each thread lets threads
  // compare at the same time.
  thread_local std::vector<UChar> left;
  thread_local std::vector<UChar> right;
  toUtf16(a, left);
  toUtf16(b, right);
  const UCollator* collator = userCollator();
  // Without a collator the order is that of the raw bytes, compared as unsigned, which matches the
  // fallback keys of appendUserTextSortKey.
  if (collator == nullptr) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  const UCollationResult r = ucol_strcoll(collator, left.data(), static_cast<int32_t>(left.size()),
                                          right.data(), static_cast<int32_t>(right.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

size_t appendUserTextSortKey(std::string_view text, std::string& out) {
  const size_t start = out.size();
  const UCollator* collator = userCollator();
  if (collator == nullptr) {
    // Byte order, as compareUserText falls back to; the texts hold no NUL.
    out.append(text);
    // The zero byte puts a text before any longer one it begins: "ab" sorts ahead of "abc".
    out.push_back('\0');
    return out.size() - start;
  }
  thread_local std::vector<UChar> units;
  toUtf16(text, units);
  const auto unitCount = static_cast<int32_t>(units.size());
  // A first guess: 3 units give 28 bytes. ICU returns the length it needs even when the room is
  // too small, so a longer key is made on a second round with exactly that room.
  int32_t room = 4 * unitCount + 16;
  for (;;) {
    out.resize(start + static_cast<size_t>(room));
    // Taken anew on each round, because the resize may have moved the buffer. Bytes before start
    // belong to the caller and are left alone.
    auto* key = reinterpret_cast<uint8_t*>(out.data() + start);
    const int32_t length = ucol_getSortKey(collator, units.data(), unitCount, key, room);
    if (length <= 0) {
      // A collator that cannot make keys cannot compare either: byte order.
      out.resize(start);
      out.append(text);
      out.push_back('\0');
      return out.size() - start;
    }
    if (length <= room) {
      out.resize(start + static_cast<size_t>(length));
      return static_cast<size_t>(length);
    }
    room = length;
  }
}

void setCollationLocale(std::string_view locale) {
  Collation& c = collation();
  std::lock_guard guard(c.lock);
  c.locale.assign(locale);
  // Dropped so that the next clone opens the new locale. Clones already held by threads are their
  // own objects and outlive it. All three changes happen under one lock, so no thread can pair the
  // new generation with the old collator.
  c.collator.reset();
  c.generation.fetch_add(1);
}

std::string collationLocale() {
  Collation& c = collation();
  std::lock_guard guard(c.lock);
  // Returns a copy made under the lock, since another thread may be assigning the name.
  return c.locale;
}

}  // namespace tamrix::platform
