#pragma once
// Small routines on C strings of Windows-1252 text: equality, case conversion,
// accent folding, prefix comparison of names, search, and splitting at a
// separator. Names and command words are stored upper-cased, so most callers
// upper-case first and then compare exactly with textEquals.

#include <cstdint>
#include <vector>

namespace tamrix {

bool textEquals(const char* a, const char* b);
int32_t textLength(const char* s);

// In place, by the code page's rules (bytes from 0x80 up are letters too);
// null or empty text is returned unchanged.
char* upperCaseText(char* s);
char* lowerCaseText(char* s);
char upperCaseChar(char c);
char lowerCaseChar(char c);

// The letter without its diacritic (Ø gives O); other bytes are unchanged.
char foldAccent(char c);

// Compares at most n characters. At the first difference the result is the
// difference of the character codes, except that when one of the two is one
// of [ \ ] ^ _ ` the other is lower-cased first, which puts those six before
// the letters of upper-cased names as a case-blind compare would.
int compareTextPrefix(const char* a, const char* b, int32_t n);

bool isQuoteChar(char c);

// The first occurrence of `pattern` in `text`, or null; an empty pattern gives
// `text`. With ignoreCase the letters A to Z match their lower case.
const char* findText(const char* text, const char* pattern, bool ignoreCase);

// Copies `text` into `buffer` and cuts it into parts at each `separator`,
// overwriting the separators with zero bytes; `parts` receives the start of
// each part. With respectQuotes, a part that begins with a quote runs on to
// the separator after its closing quote; with stripQuotes, a part enclosed in
// quotes loses them. Returns false, with no parts, when the text does not fit
// in `bufferSize` bytes.
[[nodiscard]] bool splitTextAt(char* buffer, int32_t bufferSize, const char* text, const char* separator,
                               std::vector<char*>& parts, bool respectQuotes, bool stripQuotes,
                               bool ignoreCase);

}  // namespace tamrix
