#pragma once
// The tokens of expression texts: what the scanner hands the parser, and the
// operator texts the printer writes back.

#include <cstdint>
#include <string_view>

#include "formulon/names/name_hash.h"
#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

enum class TokenType : int32_t {
  TokLogical = 1,   // "true", "false"
  TokInteger = 2,   // integer or character literal
  TokReal = 3,      // real literal, "NA", "@Inf", a lone point
  TokString = 4,    // string literal
  TokDate = 5,      // 1990Q3, 1990:3, 1990M12, 1990:3:15
  TokName = 6,      // identifier, cut to its first 24 characters
  TokOperator = 7,  // punctuation or operator, by token code
  TokInvalid = 8,   // a character that starts no token
  TokEnd = 9,       // the end of the text
};

// Token codes of punctuation and operators (the operator slots of the
// function table are indexed by them).
namespace tok {
inline constexpr int32_t OpenParen = 1;
inline constexpr int32_t CloseParen = 2;
inline constexpr int32_t OpenBrace = 3;
inline constexpr int32_t CloseBrace = 4;
inline constexpr int32_t OpenBracket = 5;
inline constexpr int32_t CloseBracket = 6;
inline constexpr int32_t Semicolon = 7;
inline constexpr int32_t Comma = 8;
inline constexpr int32_t Question = 9;
inline constexpr int32_t At = 10;
inline constexpr int32_t Hash = 11;
inline constexpr int32_t Plus = 12;
inline constexpr int32_t Minus = 13;
inline constexpr int32_t Star = 14;
inline constexpr int32_t Slash = 15;
inline constexpr int32_t Backslash = 16;
inline constexpr int32_t Percent = 17;
inline constexpr int32_t Quote = 18;
inline constexpr int32_t Bang = 19;
inline constexpr int32_t Caret = 20;
inline constexpr int32_t Colon = 21;
inline constexpr int32_t Tilde = 22;
inline constexpr int32_t Equal = 23;
inline constexpr int32_t PlusEqual = 24;
inline constexpr int32_t MinusEqual = 25;
inline constexpr int32_t StarEqual = 26;
inline constexpr int32_t SlashEqual = 27;
inline constexpr int32_t PlusPlus = 28;
inline constexpr int32_t MinusMinus = 29;
inline constexpr int32_t EqualEqual = 30;
inline constexpr int32_t BangEqual = 31;
inline constexpr int32_t Less = 32;
inline constexpr int32_t LessEqual = 33;
inline constexpr int32_t Greater = 34;
inline constexpr int32_t GreaterEqual = 35;
inline constexpr int32_t NotEqual = 36;
inline constexpr int32_t Assign = 37;
inline constexpr int32_t Ampersand = 38;
inline constexpr int32_t AndAnd = 39;
inline constexpr int32_t Bar = 40;
inline constexpr int32_t BarBar = 41;
inline constexpr int32_t And = 42;
inline constexpr int32_t Or = 43;
}  // namespace tok

// The text of a token code; empty for 0 and for codes outside 0 to 43.
[[nodiscard]] std::string_view tokenText(int32_t code);

struct Token {
  TokenType type = TokenType::TokEnd;
  // TokLogical, TokInteger, TokOperator (the token code).
  int32_t integer = 0;
  // TokReal.
  double real = 0.0;
  // TokString.
  counted_string text;
  // TokDate; sub is -1 when the date has no third part.
  int32_t year = 0;
  int32_t period = 0;
  int32_t sub = -1;
  char separator = 0;
  // TokName: the first 24 characters, zero-filled when shorter.
  char name[kNameLength] = {};

  [[nodiscard]] bool isOperator(int32_t code) const {
    return type == TokenType::TokOperator && integer == code;
  }
};

}  // namespace tamrix::formulon
