#pragma once
// The statement scanner of the command language: reads a statement text
// (prepared by setText), and turns words, member names and quoted texts into
// tokens of the statement grammar with their values.

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/parser/scanner.h"

namespace tamrix {

class vstring;
struct KeywordRecord;
struct ProgramSymbol;

// Tokens the scanner delivers besides characters and keyword tokens.
namespace scan_token {
inline constexpr int kNumber = 257;
inline constexpr int kStringLiteral = 260;
inline constexpr int kName = 261;
inline constexpr int kMemberContext = 262;
inline constexpr int kEndOfStatement = 266;
inline constexpr int kStatementEquals = 267;
inline constexpr int kGreaterEqual = 269;
inline constexpr int kLessEqual = 270;
inline constexpr int kEqualEqual = 271;
inline constexpr int kNotEqual = 272;
inline constexpr int kGreater = 273;
inline constexpr int kLess = 274;
inline constexpr int kError = 280;
}  // namespace scan_token

// The longest statement text the scanner takes, and its buffer size.
inline constexpr int32_t kScannerBufferSize = 32768;
// The error of a longer text: "Maximum line length for matrix expression
// exceeded".
inline constexpr int32_t kLineTooLong = 242;

// Writes a "0" before every "-" whose previous non-blank character is "(" or
// "=" when its operand is raised to a power ("=-x^2" reads "=0-x^2"), so that
// the power binds before the minus.
std::string protectUnaryMinus(std::string_view text);

class MyScan final : public mp_scan {
 public:
  explicit MyScan(int32_t bufferSize = kScannerBufferSize);

  int nextChar() override;
  void reportError(const char* message) override;

  // Prepares a statement; true when it held a "{". See my_scan.cpp.
  bool setText(vstring& text, bool expressionMode = true);
  // The preparation of setText without loading the text: its replacements
  // and its side effects, with the text it would scan.
  std::string prepareText(vstring& text, bool expressionMode, bool& braces);
  // Loads a text prepared by prepareText.
  void loadPreparedText(std::string prepared);
  void setTextChars(const char* text);
  const std::string& text() const { return text_; }
  // The text with every tab turned into a blank.
  std::string textWithBlanks() const;
  void skipLine();
  void resetState();
  void checkParentheses();

  int classifyIdentifier(std::string_view text, int context);
  int classifyIdentifierChars(const char* text, int context) { return classifyIdentifier(text, context); }
  int classifyWord(std::string_view text, int following);
  int makeStringLiteral(std::string_view text, bool trim, bool doubleQuotes);
  int stringAtLineEnd(std::string_view text);
  int keywordToken(const KeywordRecord* table, std::string_view text);

  int32_t parenthesisDepth() const { return parenDepth_; }
  bool atStatementStart() const { return statementStart_; }

 protected:
  ActionResult runAction(int action, std::string_view text, int& token) override;

 private:
  int errorToken();
  int charToken(int c);

  std::string text_;
  int32_t position_ = 0;
  int32_t column_ = 0;
  bool inQuotes_ = false;
  int32_t parenDepth_ = 0;
  bool statementStart_ = true;
  ProgramSymbol* remembered_ = nullptr;
};

}  // namespace tamrix
