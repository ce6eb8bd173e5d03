#pragma once
// Conversions of the program's single-byte Windows-1252 text at its boundaries
// (terminal, UTF-8 files, the window toolkit), the code page's case rules, and
// the user's collation of text.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

// The Unicode code point of one Windows-1252 byte; the five bytes the code
// page leaves undefined stand for the control characters of the same number.
char32_t cp1252CodePoint(unsigned char byte);

// UTF-8 text of Windows-1252 bytes.
std::string cp1252ToUtf8(std::string_view text);

// The Windows-1252 byte of a code point; -1 where the code page lacks it.
int cp1252ByteOf(char32_t codePoint);

// Windows-1252 bytes of UTF-8 text; characters the code page lacks (and
// malformed UTF-8) become `replacement`.
std::string utf8ToCp1252(std::string_view text, char replacement = '?');

// Windows-1252 bytes of UTF-16 text; characters the code page lacks (and
// unpaired surrogates) become `replacement`.
std::string utf16ToCp1252(std::u16string_view text, char replacement = '?');

// The Windows-1252 bytes of a text that may be UTF-8: well-formed UTF-8
// holding a character beyond ASCII is converted as by utf8ToCp1252; any
// other text (ASCII, or bytes of the code page) is returned as it stands.
std::string cp1252OfUtf8Text(std::string_view text);

// Whether the bytes are well-formed UTF-8. With `cutEndAllowed`, a
// character cut short by the end of the bytes (a sample of a longer text)
// does not count against them.
bool isUtf8(std::string_view text, bool cutEndAllowed = false);

// The program's text holds Windows-1252 bytes, as its files and peers
// expect, except where a text holds a character the code page lacks: such a
// text is kept whole as well-formed UTF-8. The four functions below are the
// one rule for both forms; every boundary that takes or gives Unicode
// (windows, program and UTF-8 files, drawing, HTML, RTF, terminals) goes
// through them.

// The program's text of UTF-8 text from outside: the Windows-1252 bytes
// where the code page holds every character, so that a name typed in a
// window and read from a file meet byte for byte; otherwise the UTF-8 as it
// stands. Bytes that are not well-formed UTF-8 are Windows-1252 already and
// are returned as they stand.
std::string programTextOfUtf8(std::string_view utf8);

// The program's text of UTF-16 text from outside, by the same rule; an
// unpaired surrogate becomes U+FFFD.
std::string programTextOfUtf16(std::u16string_view utf16);

// Whether a program text is kept as UTF-8: well-formed UTF-8 holding a byte
// above 127. Any other text is Windows-1252.
bool isUtf8ProgramText(std::string_view text);

// UTF-8 of a program text: a text kept as UTF-8 as it stands, any other
// converted from Windows-1252. A text of several lines that is not UTF-8 as
// a whole is taken line by line, as program files are read, so that a
// program holding both forms shows every line as written.
std::string utf8OfProgramText(std::string_view text);

// The number of characters of a program text: code points where it is kept
// as UTF-8, bytes otherwise.
size_t programTextLength(std::string_view text);

// Where each character of a program text ends, as byte offsets, in order:
// after each UTF-8 sequence where the text is kept as UTF-8, after each
// byte otherwise. For drawing and measuring a text a character at a time.
std::vector<size_t> programTextCharacterEnds(std::string_view text);

// The Unicode code points of a program text, read in either form.
std::u32string programTextCodePoints(std::string_view text);
// The code point of the UTF-8 character that starts at `at`, which moves
// past it; a malformed byte gives U+FFFD and moves on by one.
char32_t nextUtf8CodePoint(std::string_view text, size_t& at);

// Appends the UTF-8 of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Character positions of a program text, counted as programTextLength
// counts them: code points where the text is kept as UTF-8, bytes
// otherwise. Positions never fall inside a UTF-8 character.

// The byte offset at which the character of index `characters` (from 0)
// starts; the text's size when it holds no more characters than that.
size_t programTextOffset(std::string_view text, size_t characters);

// At most `count` characters of the text from the character of index
// `first` (from 0), empty when the text ends before it: a program text of
// its own, so a part of a UTF-8 text that the code page holds whole is the
// code page's bytes.
std::string programTextSlice(std::string_view text, size_t first, size_t count);

// The position (from 1, in characters of `text`) at which the n-th
// occurrence of `part` begins, the search going on one character after
// each; 0 when there are fewer, for an empty part or for n = 0. A text in
// one form and a part in the other meet as their characters.
size_t programTextFind(std::string_view text, std::string_view part, size_t n);

// Texts that are to be searched or joined together, in one form: when any
// of them is kept as UTF-8 every one becomes UTF-8 and the result is true;
// otherwise they stay the code page's bytes. A text joined from them goes
// back through programTextOfUtf8 when the result was true.
bool programTextsInOneForm(std::initializer_list<std::string*> texts);

// The UTF-16 of a program text in either form.
std::u16string utf16OfProgramText(std::string_view text);

// Whether two program texts hold the same characters, whichever form each
// is in.
bool programTextsEqual(std::string_view a, std::string_view b);

// Two program texts joined: their bytes where both are Windows-1252, else
// the UTF-8 of each, so that the join is one text in one form.
std::string joinProgramTexts(std::string_view first, std::string_view second);

// Upper and lower case of a program text: the code page's table byte by
// byte for Windows-1252 text, each code point's own case partner (never the
// user's locale) for UTF-8 text, which stays well-formed.
std::string programTextUpperCase(std::string_view text);
std::string programTextLowerCase(std::string_view text);

// Upper and lower case of one Windows-1252 byte by the code page's own table:
// a byte whose case partner is not in the code page (such as the sharp s) is
// returned unchanged.
unsigned char upperCase1252(unsigned char c);
unsigned char lowerCase1252(unsigned char c);

// Orders two Windows-1252 texts as the user's locale sorts words: negative,
// 0 or positive. Case and accents count only when the letters are equal
// (a < A < b), punctuation sorts before digits and digits before letters.
// Safe to call from any thread.
int compareUserText(std::string_view a, std::string_view b);

// Appends the user's collation key of a text to `out` and returns its
// length: a byte string ending in a zero byte, with no zero byte before it,
// such that comparing two keys byte by byte (unsigned) orders and equates
// their texts exactly as compareUserText does. Sorting many texts by keys
// spares converting each text again for every comparison.
size_t appendUserTextSortKey(std::string_view text, std::string& out);

// The locale whose collation compareUserText follows: "en_US" until set.
// An unknown name falls back to the root collation. Threads that compare
// while it changes finish their comparison with the locale they began with.
void setCollationLocale(std::string_view locale);
std::string collationLocale();

}  // namespace tamrix::platform
