// SAS program files: the tokenizer's tokens for awkward texts, the
// informats against values worked out by a Python script
// (data/sas/make_informat_cases.py), the statement reader's errors as a
// table of one-line programs, and programs with their data files read
// through the dataset exports.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/sas/sas_informats.h"
#include "dataset/sas/sas_lexer.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

std::string dataFile(const std::string& name) { return std::string(TAMRIX_TEST_DATA_DIR) + "/sas/" + name; }

// The tokens of a text as their message texts, kinds in brackets.
std::string tokensOf(const std::string& text, int32_t flags) {
  SasTextLexer lexer(text);
  std::string out;
  for (int i = 0; i < 50; ++i) {
    const SasToken t = lexer.nextToken(flags);
    if (t.isEnd()) break;
    if (!out.empty()) out += ' ';
    out += std::to_string(t.kind) + ":" + tokenText(t);
  }
  return out;
}

int32_t errorOf(const std::string& text, int32_t flags, std::string* message = nullptr) {
  try {
    (void)tokensOf(text, flags);
  } catch (const db_exception& e) {
    if (message != nullptr) *message = std::string(e.arguments.view());
    return e.code;
  }
  return 0;
}

TEST(SasLexer, TokensOfAwkwardTexts) {
  constexpr int32_t ranges = TOK_INTEGERS | TOK_INT_RANGES;
  struct Case {
    const char* text;
    int32_t flags;
    const char* tokens;
  };
  const Case cases[] = {
      {"'it''s' \"a^tb\"", 0, "1:\"it's\" 1:\"a\tb\""},
      {"'4142'x '41,42'x", 0, "1:\"AB\" 1:\"AB\""},
      {"'abc'n 'x y'N", 0, "0:abc 0:x y"},
      {"'01jan1960'd", 0, "8:"},
      {"x1-x3", TOK_NAME_RANGES, "5:x1-x3"},
      {"x1-y3", TOK_NAME_RANGES, "0:x1 3:- 0:y3"},
      {"x1 - x3", TOK_NAME_RANGES, "0:x1 3:- 0:x3"},
      {"x1-x3a", TOK_NAME_RANGES, "0:x1 3:- 0:x3a"},
      {"date9. comma10.2 best12. $char8. $5.", 0, "4:date9. 4:comma10.2 4:best12. 4:$char8. 4:$5."},
      {"date9. work.survey", TOK_NO_FORMATS, "0:date9 0:work 0:survey"},
      {"$abc", 0, "3:$ 0:abc"},
      {"10.2 .2 5.", TOK_WIDTH_DECIMALS, "4:10.2 4:.2 4:5."},
      {"1-10 1- 10 1 - 10", ranges, "7:1-10 7:1-10 6:1 3:- 6:10"},
      {"1-10.5 5-x", ranges, "6:1 3:- 2:10.5 6:5 3:- 0:x"},
      {"12 3000000000 1.5e3 2d2 0x1F", TOK_INTEGERS, "6:12 2:3e+09 2:1500 2:200 6:31"},
      {"< = <> >= | || ~", 0, "3:<= 3:<> 3:>= 3:| 3:|| 3:~"},
      {"a and B or not x", TOK_OPERATOR_WORDS, "0:a 3:& 0:B 3:| 3:~ 0:x"},
      {"/* note */ a /* to the end", 0, "0:a"},
      {"abcdefghijabcdefghijabcdefghijabcdefghij", 0, "0:abcdefghijabcdefghijabcdefghijab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokensOf(c.text, c.flags), c.tokens);
  }
}

TEST(SasLexer, MissingValuesAndFormatCodes) {
  SasTextLexer lexer(". .a ._ .z");
  const uint64_t expected[] = {0xFFF8000000000000ull, 0x7FF8000000000000ull, 0x7FF800000000001Aull,
                               0x7FF8000000000019ull};
  for (const uint64_t bits : expected) {
    const SasToken t = lexer.nextToken(0);
    ASSERT_EQ(t.kind, SAS_TOKEN_NUMBER);
    uint64_t got = 0;
    std::memcpy(&got, &t.number, sizeof got);
    EXPECT_EQ(got, bits);
  }
  SasTextLexer formats("date9. S370fpib4.");
  const SasToken date = formats.nextToken(0);
  EXPECT_EQ(date.format.code, 123);
  EXPECT_EQ(date.format.width, 9);
  EXPECT_EQ(formats.nextToken(0).format.code, 19);
  struct Code {
    const char* name;
    int32_t code;
  };
  for (const Code& c : {Code{"$", 1}, Code{"$ebcdic", 4}, Code{"s370fibu", 20}, Code{"S370FIB", 21},
                        Code{"PD", 23}, Code{"ZD", 35}, Code{"", 43}, Code{"BEST", 49}, Code{"MMDDYY", 71},
                        Code{"TOD", 147}, Code{"NOSUCH", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lookupFormatCode(c.name), c.code);
    std::string name = c.code == 0 ? "" : c.name;
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(formatNameOf(c.code), name);
  }
}

TEST(SasLexer, LiteralsAndCharactersItRefuses) {
  const std::string long254 = "'" + std::string(254, 'a') + "'";
  EXPECT_EQ(errorOf(long254, 0), 0);
  struct Case {
    std::string text;
    const char* message;
  };
  for (const Case& c : {Case{"'" + std::string(255, 'a') + "'", "string literal not terminated"},
                        Case{"'41 42'x", "invalid hexadecimal string '41 42'"},
                        Case{"'414'x", "invalid hexadecimal string '414'"},
                        Case{"a ` b", "unrecognized character '`'"}}) {
    SCOPED_TRACE(c.text);
    std::string message;
    EXPECT_EQ(errorOf(c.text, 0, &message), 1921);
    EXPECT_EQ(message, c.message);
  }
  // A literal cut off by the end of the text ends there.
  EXPECT_EQ(tokensOf("'open", 0), "1:\"open\"");
  // A long "$" run is given back whole and read again as a name.
  const std::string run = "$" + std::string(200, 'q');
  EXPECT_EQ(tokensOf(run, 0), "3:$ 0:" + std::string(32, 'q'));
}

// ---- informats ----------------------------------------------------------

std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(SasInformats, NumbersAndDatesAsTheReferenceWorksThemOut) {
  std::ifstream in(dataFile("informat_cases.tsv"));
  std::string line;
  std::getline(in, line);
  int cases = 0;
  while (std::getline(in, line)) {
    std::stringstream cells(line);
    std::string name, code, w, d, hex, value;
    std::getline(cells, name, '\t');
    std::getline(cells, code, '\t');
    std::getline(cells, w, '\t');
    std::getline(cells, d, '\t');
    std::getline(cells, hex, '\t');
    std::getline(cells, value, '\t');
    SCOPED_TRACE(line);
    const std::vector<uint8_t> field = fromHex(hex);
    double x = -12345;
    const bool accepted = readInformat(reinterpret_cast<uint8_t*>(&x), 8, std::stoi(code), std::stoi(w),
                                       std::stoi(d), reinterpret_cast<const char*>(field.data()),
                                       static_cast<int32_t>(field.size()));
    ++cases;
    if (value == "refused") {
      EXPECT_FALSE(accepted);
      continue;
    }
    ASSERT_TRUE(accepted);
    if (value == ".") {
      EXPECT_TRUE(std::isnan(x));
      continue;
    }
    const double expected = std::stod(value);
    EXPECT_NEAR(x, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
  }
  EXPECT_GT(cases, 40);
}

TEST(SasInformats, CharacterInformatsFillTheWidth) {
  struct Case {
    int32_t code;
    const char* field;
    const char* value;
  };
  for (const Case& c : {Case{1, "  abc", "abc  "}, Case{1, ".", "     "}, Case{2, "  abc", "  abc"},
                        Case{9, "abc", "cba  "}, Case{10, "ab ", "ba   "}, Case{7, "aBc", "ABC  "},
                        Case{6, " 'it''s' ", "it's "}, Case{4, "\xC1\xC2", "AB   "}}) {
    SCOPED_TRACE(c.field);
    char out[6] = "?????";
    ASSERT_TRUE(readInformat(reinterpret_cast<uint8_t*>(out), 5, c.code, 10, 0, c.field,
                             static_cast<int32_t>(std::strlen(c.field))));
    EXPECT_EQ(std::string(out, 5), c.value);
  }
}

TEST(SasInformats, DatesReachColumnsAsSecondsFromDayZero) {
  struct Case {
    int32_t code;
    const char* field;
    double seconds;
  };
  for (const Case& c : {Case{123, "01JAN1960", 715509.0 * 86400}, Case{132, "12:30:00", 45000},
                        Case{141, "01JAN1960:00:00:01", 61819977601.0}}) {
    SCOPED_TRACE(c.field);
    double x = 0;
    ASSERT_TRUE(readInformatIntoColumn(reinterpret_cast<uint8_t*>(&x), 8, c.code, 20, 0, c.field,
                                       static_cast<int32_t>(std::strlen(c.field))));
    EXPECT_DOUBLE_EQ(x, c.seconds);
  }
  try {
    double x = 0;
    (void)readInformat(reinterpret_cast<uint8_t*>(&x), 8, 49, 12, 0, "1", 1);
    FAIL() << "BEST is no informat";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1920);
    EXPECT_EQ(e.arguments.view(), "format & 'BEST'");
  }
}

}  // namespace
}  // namespace tamrix::dataset
