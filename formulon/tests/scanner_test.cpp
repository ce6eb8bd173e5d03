/*
 * Checks the scanner by turning the tokens of a text into one line of words, so that a test case
 * is a pair of strings. tokensOf() pulls tokens until the end token and writes the kind and value
 * of each one; the tests then cover the token kinds, the cut of long names and the limit on token
 * length. A token over the limit raises a parse_exception, which passes through tokensOf() and
 * discards the words gathered so far.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "formulon/parse/parse_exception.h"
#include "formulon/parse/scanner.h"
#include "runtime/missing_value.h"

namespace tamrix::formulon {
namespace {

// The tokens of a text, one word each: int:5, real:2.5, real:NA, date:1990Q3,
// date:1990:3:15, name:x, str:abc, op:<=, bool:1, invalid.
std::string tokensOf(std::string_view text) {
  TextStream stream;
  stream.reset(counted_string(text));
  Scanner scanner(stream);
  std::string out;
  // Only the end token stops the loop. An invalid token is written and scanning goes on, so "$
  // \x01" yields two of them.
  for (;;) {
    const Token t = scanner.next();
    if (t.type == TokenType::TokEnd) return out;
    if (!out.empty()) out += ' ';
    switch (t.type) {
      case TokenType::TokLogical: out += "bool:" + std::to_string(t.integer); break;
      case TokenType::TokInteger: out += "int:" + std::to_string(t.integer); break;
      case TokenType::TokReal: {
        // Seventeen significant digits tell any two different doubles apart, which is why 3e-2
        // appears as 0.029999999999999999. The longest such text, with sign, point and exponent,
        // has 24 characters and fits. The array hides the parameter of the same name within this
        // case.
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", t.real);
        out += "real:";
        // The missing value is itself a NaN, so isNA() and the sign bit must tell it from others;
        // a NaN that fails either test prints as "nan" and shows up as a mismatch.
        out += std::isnan(t.real) ? (isNA(t.real) && std::signbit(t.real) ? "NA" : "nan") : text;
        break;
      }
      case TokenType::TokString: out += "str:" + std::string(t.text.view()); break;
      case TokenType::TokDate:
        out += "date:" + std::to_string(t.year) + t.separator + std::to_string(t.period);
        // A sub of -1 means that the date has no third part.
        if (t.sub != -1) out += t.separator + std::to_string(t.sub);
        break;
      case TokenType::TokName: out += "name:" + std::string(storedName(t.name)); break;
      case TokenType::TokOperator: out += "op:" + std::string(tokenText(t.integer)); break;
      default: out += "invalid"; break;
    }
  }
}

// A whole number stays an integer up to 2147483647 and becomes a real one step later. Hexadecimal
// never turns real: 0xFFFFFFFF reads as -1, and the nine digits of 0x123456789 also give -1, not
// their low 32 bits. A lone point is the missing value, so x.y scans as three tokens.
TEST(Scanner, ReadsEachKindOfToken) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      // Dates: capital separators only; a colon unless it begins ":=".
      {"1990Q3", "date:1990Q3"},
      {"1990:3", "date:1990:3"},
      {"1990M12", "date:1990M12"},
      {"1990S2", "date:1990S2"},
      {"1990:3:15", "date:1990:3:15"},
      {"1990:=x", "int:1990 op::= name:x"},
      {"1990:3:=x", "date:1990:3 op::= name:x"},
      {"1990q3", "int:1990 name:q3"},
      {"1990.5Q3", "real:1990.5 name:Q3"},
      // Numbers.
      {"2147483647", "int:2147483647"},
      {"2147483648", "real:2147483648"},
      {"1e3 1. 2.5 .25 1D2 3e-2", "real:1000 real:1 real:2.5 real:0.25 real:100 real:0.029999999999999999"},
      {". .x", "real:NA real:NA name:x"},
      {"0x1F 0XfF 0x", "int:31 int:255 int:0"},
      {"0xFFFFFFFF 0x123456789", "int:-1 int:-1"},
      // Keywords in any case.
      {"NA na @INF @inf true FALSE And OR", "real:NA real:NA real:inf real:inf bool:1 bool:0 op:and op:or"},
      // Names keep "$" and digits after the first character.
      {"@sum _a1 b$2 x.y", "name:@sum name:_a1 name:b$2 name:x real:NA name:y"},
      // Character literals with caret escapes; bytes above 127 are negative.
      {"`a `^n `^^ `\xe9", "int:97 int:10 int:94 int:-23"},
      {"\"a^\"b^tc\"", "str:a\"b\tc"},
      {"\"open", "str:open"},
      // Operators, longest first; "<" and ">" join "=" and ">" across blanks only.
      {"+= -= *= /= := == != && || <> <= >=",
       "op:+= op:-= op:*= op:/= op::= op:== op:!= op:&& op:|| op:<> op:<= op:>="},
      {"<  = >  = <   >", "op:<= op:>= op:<>"},
      {"<\t=", "op:< op:="},
      {"( ) { } [ ] ; , ? # ~ % ' ^ \\ & |",
       "op:( op:) op:{ op:} op:[ op:] op:; op:, op:? op:# op:~ op:% op:' op:^ op:\\ op:& op:|"},
      {"--a", "op:- op:- name:a"},
      // Comments.
      {"a /* note */ + b", "name:a op:+ name:b"},
      {"a // to the end\n+ b", "name:a op:+ name:b"},
      {"a /* never closed", "name:a"},
      {"$ \x01", "invalid invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokensOf(c.text), c.tokens);
  }
}

// The text has 30 characters; the last six are swallowed and do not start a second token. Two
// names that agree in their first 24 characters therefore scan alike.
TEST(Scanner, NamesAreCutToTwentyFourCharacters) {
  EXPECT_EQ(tokensOf("abcdefghijklmnopqrstuvwxyz1234"), "name:abcdefghijklmnopqrstuvwx");
}

TEST(Scanner, TokensLongerThanTheBufferAreRefusedNotOverrun) {
  const std::string longest(kMaxTokenLength, '7');
  // Compares the prefix only, since the printed value of so many digits depends on
  // kMaxTokenLength.
  EXPECT_EQ(tokensOf(longest).substr(0, 5), "real:");
  // One text for each way of filling the buffer: a name, a decimal number, hexadecimal digits, a
  // quoted string and the period of a date. The string is refused at kMaxTokenLength characters
  // already, one fewer than the name or the number.
  for (const std::string& text :
       {std::string(kMaxTokenLength + 1, 'n'), std::string(kMaxTokenLength + 1, '7'),
        "0x" + std::string(kMaxTokenLength + 1, 'f'), "\"" + std::string(kMaxTokenLength, 's') + "\"",
        "1990Q" + std::string(kMaxTokenLength + 1, '1')}) {
    // Eight characters are enough to tell the five texts apart and keep the failure message short.
    SCOPED_TRACE(text.substr(0, 8));
    try {
      (void)tokensOf(text);
      ADD_FAILURE() << "no error";
    } catch (const parse_exception& e) {
      EXPECT_EQ(e.message().view(), "token too long");
    }
  }
  // The longest string that passes; the 4 counts the "str:" that tokensOf() puts in front.
  EXPECT_EQ(tokensOf("\"" + std::string(kMaxTokenLength - 1, 's') + "\"").size(), 4 + kMaxTokenLength - 1);
}

}  // namespace
}  // namespace tamrix::formulon
