#pragma once
// The tokenizers of SAS program files: a lexer over the program's
// characters (names, quoted and hexadecimal literals, numbers and missing
// values, formats such as COMMA10.2 or $CHAR8., name and integer ranges,
// operators and comments), a tokenizer that replays a stored list of
// tokens (the format lists of INPUT statements), and the table of the
// informat and format names with their codes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/counted_string.h"

namespace tamrix {
class readable_stream;
}

namespace tamrix::dataset {

enum SasTokenKind : int32_t {
  SAS_TOKEN_NAME = 0,
  SAS_TOKEN_STRING = 1,
  SAS_TOKEN_NUMBER = 2,
  SAS_TOKEN_PUNCT = 3,
  SAS_TOKEN_FORMAT = 4,
  SAS_TOKEN_NAME_RANGE = 5,
  SAS_TOKEN_INTEGER = 6,
  SAS_TOKEN_INTEGER_RANGE = 7,
  SAS_TOKEN_DATETIME = 8,
  SAS_TOKEN_END = 9,
};

// Punctuation and operator codes.
enum SasPunct : int32_t {
  SAS_P_NONE = 0, SAS_P_LPAREN = 1, SAS_P_RPAREN = 2, SAS_P_LBRACE = 3, SAS_P_RBRACE = 4,
  SAS_P_LBRACKET = 5, SAS_P_RBRACKET = 6, SAS_P_SEMICOLON = 7, SAS_P_COMMA = 8, SAS_P_QUESTION = 9,
  SAS_P_AT = 10, SAS_P_HASH = 11, SAS_P_DOLLAR = 12, SAS_P_PLUS = 13, SAS_P_MINUS = 14, SAS_P_STAR = 15,
  SAS_P_POWER = 16, SAS_P_SLASH = 17, SAS_P_BACKSLASH = 18, SAS_P_PERCENT = 19, SAS_P_QUOTE = 20,
  SAS_P_BANG = 21, SAS_P_CARET = 22, SAS_P_COLON = 23, SAS_P_NOT = 24, SAS_P_EQ = 25, SAS_P_LT = 26,
  SAS_P_LE = 27, SAS_P_GT = 28, SAS_P_GE = 29, SAS_P_MIN = 30, SAS_P_MAX = 31, SAS_P_AND = 32,
  SAS_P_OR = 33, SAS_P_CONCAT = 34, SAS_P_IN = 35,
};

// nextToken flags.
inline constexpr int32_t TOK_INTEGERS = 1;
inline constexpr int32_t TOK_INT_RANGES = 2;
inline constexpr int32_t TOK_WIDTH_DECIMALS = 4;
inline constexpr int32_t TOK_NAME_RANGES = 8;
inline constexpr int32_t TOK_OPERATOR_WORDS = 16;
inline constexpr int32_t TOK_NO_FORMATS = 32;

// A format or informat reference: name (at most 8 characters), its code in
// the name table (0 when absent), width and decimals.
struct SasFormatSpec {
  std::string name;
  int32_t code = 0;
  int16_t width = 0;
  int16_t decimals = 0;
};

// A variable list such as x1-x10.
struct SasNameRange {
  std::string prefix;
  int32_t first = 0;
  int32_t last = 0;

  // The names it stands for, counting down when last is below first.
  [[nodiscard]] std::vector<std::string> names() const;
};

struct SasToken {
  int32_t kind = SAS_TOKEN_DATETIME;
  // A name (at most 32 characters) or a string literal's bytes.
  std::string text;
  double number = 0;
  // Punctuation code, or an integer token's value, or a range's first.
  int32_t value = 0;
  int32_t last = 0;
  SasFormatSpec format;
  SasNameRange range;

  [[nodiscard]] bool isPunct(int32_t code) const { return kind == SAS_TOKEN_PUNCT && value == code; }
  [[nodiscard]] bool isEnd() const { return kind == SAS_TOKEN_END; }
};

class SasTokenizer {
 public:
  virtual ~SasTokenizer() = default;
  virtual SasToken nextToken(int32_t flags) = 0;
  // Discards characters through the next ";"; false when the input ends first.
  virtual bool skipStatement() = 0;
};

class SasLexer : public SasTokenizer {
 public:
  SasToken nextToken(int32_t flags) override;
  bool skipStatement() override;

 protected:
  // The next character of the source; 0 at its end.
  virtual uint8_t readChar() = 0;

 private:
  void start();
  void advance();
  void pushBack(uint8_t c);
  void skipBlanksAndComments();
  SasToken lexNumber(int32_t flags);
  SasToken lexQuoted();
  SasToken lexDollar();
  SasToken lexName(int32_t flags);
  SasToken lexPunct();
  // Collects a run of digits (at most 255 characters in `text`).
  void collectDigits(std::string& text);

  bool started_ = false;
  uint8_t current_ = 0;
  uint8_t lookahead_ = 0;
  // Large enough for the longest run the lexer may give back.
  std::vector<uint8_t> pushback_;
};

class SasFileLexer final : public SasLexer {
 public:
  // The stream is not owned.
  explicit SasFileLexer(readable_stream& source) : source_(source) {}

 protected:
  uint8_t readChar() override;

 private:
  readable_stream& source_;
};

// A lexer over a text held in memory (a program given whole).
class SasTextLexer final : public SasLexer {
 public:
  explicit SasTextLexer(std::string text) : text_(std::move(text)) {}

 protected:
  uint8_t readChar() override { return at_ < text_.size() ? static_cast<uint8_t>(text_[at_++]) : 0; }

 private:
  std::string text_;
  size_t at_ = 0;
};

// Replays tokens; flags are ignored; the end token follows the last one.
class SasListTokenizer final : public SasTokenizer {
 public:
  explicit SasListTokenizer(std::vector<SasToken> tokens) : tokens_(std::move(tokens)) {}
  SasToken nextToken(int32_t flags) override;
  bool skipStatement() override { return false; }

 private:
  std::vector<SasToken> tokens_;
  size_t next_ = 0;
};

// The text of a token as messages show it.
[[nodiscard]] std::string tokenText(const SasToken& token);
// 0 when a name token equals the keyword without case (at most 32
// characters); else the sign of the first difference.
[[nodiscard]] int32_t keywordEquals(const SasToken& token, std::string_view keyword);
// The code of an informat or format name (without case, at most 8
// characters); 0 when absent.
[[nodiscard]] int32_t lookupFormatCode(std::string_view name);
// The table name of a code; empty when absent.
[[nodiscard]] std::string formatNameOf(int32_t code);

}  // namespace tamrix::dataset
