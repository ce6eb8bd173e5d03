#pragma once
// A command line with a read position. The command processor, the program
// interpreter, the option parsers and the handlers that read their arguments
// walk a line with it, token by token.
//
// A token runs to the next blank outside quotes and parentheses. Quotes and
// parentheses stay in it; a closing parenthesis that brings the depth back
// to 0 ends it unless one of + - * / ^ > < = . ] , follows; a lone "@" (one
// followed by a blank or the end) is never part of one. A token may hold at
// most kMaxTokenLength characters: a longer one is error 2121 and comes back
// empty, with the read position behind it. A stray ")" is error 23, an
// unclosed parenthesis error 23, an unclosed quote error 102; the tokens read
// before are still returned. The tokenisers do not stop for a pending error,
// so a caller can finish walking a line.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

inline constexpr int32_t kMaxTokenLength = 2000;

// A command line with a read position.
class command : public vstring {
 public:
  command() = default;
  command(const char* text) : vstring(text) {}  // NOLINT: as vstring
  explicit command(const vstring& text) : vstring(text) {}

  // Where the next read starts, and where the last read started.
  int32_t readPosition() const { return readPosition_; }
  int32_t previousPosition() const { return previousPosition_; }
  void setReadPosition(int32_t position) { readPosition_ = position; }
  void setPreviousPosition(int32_t position) { previousPosition_ = position; }
  void rewind() { readPosition_ = previousPosition_ = 0; }
  // Un-reads the last token.
  void unread() { readPosition_ = previousPosition_; }
  // New text, read from its start.
  command& setText(const vstring& text);
  bool atEnd() const { return readPosition_ >= length(); }

  // The next token; empty at the end of the text.
  vstring& nextToken();
  // Whether the read position, past blanks, rests on a lone "@": where
  // nextToken answers an empty token before the end of the text.
  bool atLoneAt() const;
  // For a list that has no part after a lone "@": error 706 naming the one
  // the read position rests on; true when it set it.
  bool refuseLoneAt() const;
  // Where the text's first lone "@" outside quotes and parentheses is; -1
  // when it has none.
  int32_t loneAtPosition() const;
  // The text up to the delimiter outside quotes and parentheses (a blank
  // delimiter stops at any blank); the delimiter is consumed. With raw,
  // quotes, parentheses and "@" are plain characters.
  vstring& nextTokenUntil(char delimiter, bool raw);
  // The parenthesised group at the read position with its blanks removed,
  // except inside quotes and in the connectors " OR " and " AND "; empty and
  // nothing read when no "(" comes or an error is pending. Error 14 when the
  // group does not close.
  vstring& readParenthesizedGroup();
  // The leading word of the line, up to a blank, apostrophe, "(", "." or "=";
  // the character that ended it (NUL at the end, "=" when an "=" follows
  // after blanks or a group) and whether a group followed it.
  vstring& readCommandWord(char& ending, bool& hadParentheses);
  // One expression delimiter, or the run of characters up to the next.
  vstring& nextOperatorOrWord();
  // nextToken, joined by a blank with the next token when this one is a date
  // and the next a time of day (9:30, 17:45:00, 10pm).
  vstring& nextTokenWithTime();
  // nextToken, or the text up to the next comma when that token holds one.
  vstring& nextTokenOrCommaItem();
  // nextToken with its doubled quotes undone.
  vstring& nextTokenUnquoted();
  // The number of tokens of the whole text; both positions end at 0.
  int32_t countTokens();
  // The text from the read position on without its leading blanks.
  vstring& remainder() const;
  // Rewrites the text as "{" + its tokens joined by ", " + "}" and rewinds.
  command& toBraceList();
  // Rewrites the text without blanks, commas turned into blanks and one pair
  // of enclosing braces removed; rewinds.
  command& normalizeCommaList();

  // Fills the doubles from the numbers of the text: one number fills every
  // element unless all are required, else one number per element (215 for
  // too few, 216 for too many, 704 for NA). A text that is not a number
  // names an object of the active page whose values are taken.
  void readNumbers(std::span<double> target, bool allRequired);
  void readNumbersFromObject(std::span<double> target, bool allRequired);

  // The next token of an expression, defined by the expression compiler's
  // lexer: one of the delimiters " ' ( ) * + , - / < = > [ ] ^ by itself; a
  // string literal with its quotes (a doubled quote inside gives one); or a
  // run of name characters (digits, the full stop, @, !, %, the colon ...)
  // without a trailing "@", a number's exponent joined across blanks and
  // written with E (1.5 D -3 reads 1.5E-3). Empty at the end, at an
  // apostrophe (the rest is a comment), while an error is pending, and after
  // an error: 102 for an unclosed string, 14 for a token over 200 characters.
  void nextExpressionToken(vstring& out);
  // The same into the next temporary string, which it returns.
  vstring& nextExpressionTokenTemp();
  // The number of non-empty arguments of the bracketed list that follows the
  // read position (0 when no "(" follows), without moving it; commas and
  // brackets inside quotes do not count. Error 102 for an unclosed quote, 23
  // for an unclosed list.
  int32_t countCallArguments() const;
  // Rewrites an expression with the blanks between its tokens removed,
  // except around AND, OR and NOT, after IF when one followed it, and
  // between two names or numbers; string literals are written back quoted
  // with their quotes doubled; a comment after an apostrophe is dropped.
  // Rewinds.
  command& normalizeConditionSpacing();

 private:
  int32_t readPosition_ = 0;
  int32_t previousPosition_ = 0;
};

// The non-copying scanner of word lists: the same rules as command::nextToken
// without the "@" rule and the length limit, and without "]" and "," among
// the characters that continue a token after ")". From the cursor, finds the
// next token's start and length and leaves the cursor behind it. With
// stripQuotes, a token enclosed in quotes is given without them. False at
// the end of the text, and for an unclosed quote (error 102) or parenthesis
// (error 23).
[[nodiscard]] bool scanToken(const char*& cursor, const char*& start, int32_t& length, bool stripQuotes,
                             bool& wasQuoted);

// NUL, tab, line feed, blank and + - = ( ) , < > * / ^.
bool isExpressionDelimiter(char c);

// Every token of the text as command::nextToken reads it, up to the first
// empty one.
std::vector<std::string> commandTokens(const std::string& text);
// Whether a token reads back as itself when it is written before a blank, a
// comma or the end of a text: one that ends in "@" (X@ read before the lone
// "@" of X@@) would lose its "@", which there ends the text instead.
bool readsBackAsToken(std::string_view token);
// The text upper-cased outside its quotes.
std::string upperCasedOutsideQuotes(const std::string& text);

}  // namespace tamrix
