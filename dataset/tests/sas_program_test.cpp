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

#include "dataset/api/dataset_exports.h"
#include "dataset/sas/sas_informats.h"
#include "dataset/sas/sas_lexer.h"
#include "dataset/sas/sas_program.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

// The folder comes from the build as the macro TAMRIX_TEST_DATA_DIR, which has to be defined for
// this file to compile.
std::string dataFile(const std::string& name) { return std::string(TAMRIX_TEST_DATA_DIR) + "/sas/" + name; }

// The tokens of a text as their message texts, kinds in brackets.
std::string tokensOf(const std::string& text, int32_t flags) {
  SasTextLexer lexer(text);
  std::string out;
  // The limit of 50 tokens ends the loop even if the lexer never reports an end.
  for (int i = 0; i < 50; ++i) {
    const SasToken t = lexer.nextToken(flags);
    if (t.isEnd()) break;
    if (!out.empty()) out += ' ';
    // Each token becomes its kind, a colon and its text. In the cases below 0 is a name, 1 a
    // string, 2 a number, 3 punctuation, 4 a format, 5 a name range, 6 an integer, 7 an integer
    // range and 8 a date, whose text is empty.
    out += std::to_string(t.kind) + ":" + tokenText(t);
  }
  return out;
}

// Returns 0 when the whole text can be read. The message is written only on an error, so a
// caller's string otherwise keeps what it held.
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
  // The same text can give different tokens under different flags, so each case carries its own.
  struct Case {
    const char* text;
    int32_t flags;
    const char* tokens;
  };
  // Ranges need care. "x1-x3" joins only with equal stems, no blanks and nothing after the digits;
  // otherwise the lexer goes back and gives three tokens. An integer range allows a blank after
  // the dash but not before it. 3000000000 does not fit 32 bits and becomes a plain number even
  // with TOK_INTEGERS. "< =" joins into one operator, and the 40-letter name is cut to 32.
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
  // Missing values are NaNs told apart by their low bits: ".a" has 0, ".z" has 25 (0x19) and "._"
  // has 26 (0x1A). The plain "." has the sign bit set instead.
  const uint64_t expected[] = {0xFFF8000000000000ull, 0x7FF8000000000000ull, 0x7FF800000000001Aull,
                               0x7FF8000000000019ull};
  for (const uint64_t bits : expected) {
    const SasToken t = lexer.nextToken(0);
    ASSERT_EQ(t.kind, SAS_TOKEN_NUMBER);
    uint64_t got = 0;
    // The bits are compared because a NaN is not equal even to itself.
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
  // Checks the table in both directions: names are found in any case and come back in capitals. An
  // unknown name gives code 0, which has no name.
  for (const Code& c : {Code{"$", 1}, Code{"$ebcdic", 4}, Code{"s370fibu", 20}, Code{"S370FIB", 21},
                        Code{"PD", 23}, Code{"ZD", 35}, Code{"", 43}, Code{"BEST", 49}, Code{"MMDDYY", 71},
                        Code{"TOD", 147}, Code{"NOSUCH", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lookupFormatCode(c.name), c.code);
    std::string name = c.code == 0 ? "" : c.name;
    // The cast matters because std::toupper is undefined for a negative char.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(formatNameOf(c.code), name);
  }
}

TEST(SasLexer, AListOfTokensReplaysThenEnds) {
  SasTextLexer lexer("(a b) 2*5.");
  std::vector<SasToken> tokens;
  // The flags matter here, at the first reading. The list is later replayed with flags 0 and "5."
  // still comes back as it was read.
  for (SasToken t = lexer.nextToken(TOK_INTEGERS | TOK_WIDTH_DECIMALS); !t.isEnd();
       t = lexer.nextToken(TOK_INTEGERS | TOK_WIDTH_DECIMALS))
    tokens.push_back(t);
  SasListTokenizer list(tokens);
  std::string replayed;
  for (SasToken t = list.nextToken(0); !t.isEnd(); t = list.nextToken(0)) replayed += tokenText(t) + " ";
  EXPECT_EQ(replayed, "( a b ) 2 * 5. ");
  // Asking again after the end gives the end again, so a parser may look ahead more than once.
  EXPECT_TRUE(list.nextToken(0).isEnd());
  // With no token left there is no statement to skip, hence false.
  EXPECT_FALSE(list.skipStatement());
}

TEST(SasLexer, LiteralsAndCharactersItRefuses) {
  // 254 characters between the quotes is the longest literal accepted; one more is reported as not
  // terminated, although its closing quote is there.
  const std::string long254 = "'" + std::string(254, 'a') + "'";
  EXPECT_EQ(errorOf(long254, 0), 0);
  struct Case {
    std::string text;
    const char* message;
  };
  // A hexadecimal string takes whole pairs of digits. A comma between pairs was accepted in the
  // table further up, but a blank is refused, and so is the odd digit of '414'.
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
  // A failed name range gives back what it read; past the stack's depth
  // that is an error, never a write beyond it.
  std::string message;
  EXPECT_EQ(errorOf("x1-x" + std::string(300, '1'), TOK_NAME_RANGES, &message), 1921);
  EXPECT_EQ(message, "token too long");
  // A hundred digits still fit when the range fails at the "a". The second name is then read
  // afresh and cut to 32 characters, the x and 31 digits.
  EXPECT_EQ(tokensOf("x1-x" + std::string(100, '1') + "a", TOK_NAME_RANGES),
            "0:x1 3:- 0:x" + std::string(31, '1'));
  // A long "$" run is given back whole and read again as a name.
  const std::string run = "$" + std::string(200, 'q');
  // Only 32 of the 200 letters remain in the name, and the rest is not returned as another token.
  EXPECT_EQ(tokensOf(run, 0), "3:$ 0:" + std::string(32, 'q'));
}

// ---- informats ----------------------------------------------------------

std::vector<uint8_t> fromHex(const std::string& hex) {
  // Takes two digits at a time; a single digit left over is ignored. Comparing i + 1 with the size
  // also keeps an empty text out of the loop.
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(SasInformats, NumbersAndDatesAsTheReferenceWorksThemOut) {
  std::ifstream in(dataFile("informat_cases.tsv"));
  std::string line;
  // The first line holds the column headings and is dropped.
  std::getline(in, line);
  int cases = 0;
  while (std::getline(in, line)) {
    std::stringstream cells(line);
    std::string name, code, w, d, hex, value;
    // The cells must be taken in this order, separated by tabs: name, code, width, decimals, field
    // and value. The name is not used itself, but shows in the trace of the line.
    std::getline(cells, name, '\t');
    std::getline(cells, code, '\t');
    std::getline(cells, w, '\t');
    std::getline(cells, d, '\t');
    std::getline(cells, hex, '\t');
    std::getline(cells, value, '\t');
    SCOPED_TRACE(line);
    // The field is written in hexadecimal so that binary informats can have any byte in a text
    // file.
    const std::vector<uint8_t> field = fromHex(hex);
    // A start value of -12345 exposes a call that reports success without storing a number.
    double x = -12345;
    const bool accepted = readInformat(reinterpret_cast<uint8_t*>(&x), 8, std::stoi(code), std::stoi(w),
                                       std::stoi(d), reinterpret_cast<const char*>(field.data()),
                                       static_cast<int32_t>(field.size()));
    ++cases;
    // The last cell is "refused" for a field that must be rejected, "." for one that reads as
    // missing, and otherwise the expected number.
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
    // The tolerance is absolute up to 1 and relative above: for 1000000 it is 0.001.
    EXPECT_NEAR(x, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
  }
  // Without this check a data file that cannot be opened would give no cases and the test would
  // pass.
  EXPECT_GT(cases, 40);
}

TEST(SasInformats, CharacterInformatsFillTheWidth) {
  struct Case {
    int32_t code;
    const char* field;
    const char* value;
  };
  // Code 1 drops leading blanks and reads "." as blank, while code 2 keeps leading blanks. Code 9
  // reverses the text; code 10 also drops the blank that reversing would put in front, so "ab "
  // gives "ba". Code 7 makes capitals, code 6 removes the quotes and undoubles the inner one, and
  // code 4 reads EBCDIC, where C1 and C2 are A and B.
  for (const Case& c : {Case{1, "  abc", "abc  "}, Case{1, ".", "     "}, Case{2, "  abc", "  abc"},
                        Case{9, "abc", "cba  "}, Case{10, "ab ", "ba   "}, Case{7, "aBc", "ABC  "},
                        Case{6, " 'it''s' ", "it's "}, Case{4, "\xC1\xC2", "AB   "}}) {
    SCOPED_TRACE(c.field);
    // The question marks show whether the whole width of 5 is written, blanks included. The sixth
    // byte is the NUL and lies outside the width passed.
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
  // A date becomes its day number times 86400: 715509 for 01JAN1960. The date with a time is that
  // product, 61819977600, plus 1 second. A time alone has no day part: 12 * 3600 + 30 * 60 =
  // 45000.
  for (const Case& c : {Case{123, "01JAN1960", 715509.0 * 86400}, Case{132, "12:30:00", 45000},
                        Case{141, "01JAN1960:00:00:01", 61819977601.0}}) {
    SCOPED_TRACE(c.field);
    double x = 0;
    ASSERT_TRUE(readInformatIntoColumn(reinterpret_cast<uint8_t*>(&x), 8, c.code, 20, 0, c.field,
                                       static_cast<int32_t>(std::strlen(c.field))));
    EXPECT_DOUBLE_EQ(x, c.seconds);
  }
  // A field that cannot be read gives false, but a format that cannot read at all throws. BEST has
  // a code in the lookup table, 49, and is still refused here.
  try {
    double x = 0;
    (void)readInformat(reinterpret_cast<uint8_t*>(&x), 8, 49, 12, 0, "1", 1);
    FAIL() << "BEST is no informat";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1920);
    EXPECT_EQ(e.arguments.view(), "format & 'BEST'");
  }
}

// ---- statements -------------------------------------------------------------

struct Refusal {
  // The program is one line of source; code 0 marks one that must parse without an exception.
  const char* program;
  int32_t code;
  const char* message;  // the texts of the message, parts joined by "|"
};

// The arguments arrive as one text with a separator character between the parts. A copy is
// changed, so the exception keeps its own text.
std::string argumentsOf(const db_exception& e) {
  std::string text(e.arguments.view());
  for (char& c : text)
    if (c == kWholeTextSeparator) c = '|';
  return text;
}

TEST(SasStatements, RefusalsNameWhatTheyRefuse) {
  // The codes group the refusals: 1920 for what the reader does not support, 1921 for what is
  // wrong in the program, and 1922 for a token found where another was wanted, written as
  // found|wanted. A new case needs the message's exact text, since the parts are compared
  // literally.
  const Refusal cases[] = {
      {"data a; input x 5-3; run;", 1921, "range last is less than first '5-3'"},
      {"data a; input @32769 x 1.; run;", 1920, "'@n' with n>32767"},
      {"data a; input #128 x; run;", 1920, "'#n' with n>127"},
      {"data a; run; data b; run;", 1920, "more than one data step in sas program file"},
      {"proc print; run;", 1920, "proc 'print'"},
      {"proc format; value age 1-10='child'; run;", 1920, "use of ranges in proc format values"},
      {"proc format; value age low<10='child'; run;", 1920, "use of ranges in proc format values"},
      {"proc format; value age other='any'; run;", 1922, "\"any\"|numeric value)"},
      {"data a; label x='Height'; run;", 1921,
       "implicit declaration of 'x' by specifying a label is not allowed"},
      {"data a; attrib x label='Height'; run;", 1921,
       "implicit declaration of 'x' by specifying a label is not allowed"},
      {"data a; label default='x'; run;", 1921,
       "implicit declaration of 'default' by specifying a label is not allowed"},
      {"data a; length default=4; format default=best8.; attrib x label=default; run;", 1922,
       "default|label value (after 'label=')"},
      {"data a; infile 'x' column=c; run;", 1920, "infile option 'column'"},
      {"data a; infile 'x' missover=1; run;", 1921, "infile option 'missover' does not take a value"},
      {"data a; infile 'x' nosuch; run;", 1921, "unrecognized infile option 'nosuch'"},
      {"data a; infile 'x' recfm=q; run;", 1921, "unregcognized option value 'recfm=q'"},
      {"data a; infile 'x' lrecl=67108865; run;", 1921, "value of infile option 'lrecl' out of range"},
      {"data a; infile 'x' linesize=0; run;", 1921, "value of infile option 'linesize' out of range"},
      {"data a; infile nowhere; run;", 1922, "nowhere|a filename"},
      {"data a; attrib x color=red; run;", 1921, "unknown/unsupported attribute 'COLOR'"},
      {"data a; input x $ 1. ; run;", 1922, "1.|list input modifier"},
      {"data a; input x 1-3 x $ 4-5; run;", 1921, "'$' applied to numeric variable 'x'"},
      {"data a; input x : 1-3; run;", 1921, "illegal format modifiers applied to column input"},
      {"data a; input x; input x $; run;", 1921, "character modifiers applied to numeric variable 'x'"},
      {"data a; input x :; run;", 1921, "unexpected format modifier applied to variable 'x'"},
      {"data a; input x ~; run;", 1920, "'~' modifier in input statement"},
      {"data a; input x $ 1-3; input x 2.; run;", 1921,
       "format '2.' not allowed for character variable 'x'."},
      {"data a; input x 1-3; input x $char2.; run;", 1921,
       "format '$char2.' not allowed for numeric variable 'x'."},
      {"data a; input x best8.; run;", 1920, "format & 'BEST'"},
      {"data a; input x nosuch8.; run;", 1920, "format 'nosuch8.'"},
      {"data a; input (a b) (@); run;", 1922, "end of file|integer or string following '@'"},
      {"data a; input (a b) (@1); run;", 1922, "1|format"},
      {"data a; input (a b) (40000*2.); run;", 1921, "repeat count out of range '40000'"},
      {"data a; input x 1-40000; run;", 1921, "column range out of range '1-40000'"},
      {"data a; input x = ; run;", 1921, "unexpected punctuation '='"},
      {"%let x = 1;", 1920, "SAS macro functionality '%let'"},
      {"datalines;", 1920, "statement 'datalines'"},
      {"data a; input x; datalines; 1 ; run;", 1920, "statement 'datalines'"},
      {"title x;", 1922, "x|title text"},
      {"data a (keep=x; ", 0, ""},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.program);
    // A new lexer and state for each program keep variables declared by one case out of the next.
    SasTextLexer lexer(c.program);
    SasProgramState state(lexer);
    try {
      state.parseProgram();
      // Some refusals come only when the first field is read.
      if (std::string(c.message) == "format & 'BEST'") {
        // The parser accepts best8. and stores its code with the variable, so the test has to read
        // a field itself to reach the refusal.
        double x = 0;
        (void)readInformat(reinterpret_cast<uint8_t*>(&x), 8, state.variables()[0].informat.code, 8, 0, "1", 1);
      }
      // Reached only when nothing was thrown, so a case that expects a code fails here.
      EXPECT_EQ(c.code, 0);
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(argumentsOf(e), c.message);
    }
  }
}

TEST(SasStatements, DeclarationsTypesAndLabelSets) {
  // One program covers the ways a variable comes into being: by length, by input with columns, by
  // a list sharing one format, by plain list input and by informat alone. The second step adds a
  // character label set and a numeric one.
  SasTextLexer lexer(
      "data a; length default=4; length a b $ 20; input x 1-5 y $ 6-10 .2 (p q r) (4.) c; "
      "label a='First' b=' '; informat d date9.; run;\n"
      "proc format; value $sex 'M'='Male' 'F'='Female'; value n (default=10) -1='minus' 2=two; run;");
  SasProgramState state(lexer);
  state.parseProgram();
  EXPECT_EQ(state.outputName(), "a");
  struct Expected {
    const char* name;
    int16_t type;
    int16_t length;
  };
  // Variables stand in the order of their first mention. Type 2 is character and 1 numeric.
  // Numeric ones take the 4 of "default=4"; y takes its length from columns 6 to 10, which is 5.
  const Expected expected[] = {{"a", 2, 20}, {"b", 2, 20}, {"x", 1, 4}, {"y", 2, 5}, {"p", 1, 4},
                               {"q", 1, 4},  {"r", 1, 4},  {"c", 1, 4}, {"d", 1, 4}};
  // The size is asserted, not just expected, because the loop and the checks after it index the
  // list.
  ASSERT_EQ(state.variables().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(state.variables()[i].name, expected[i].name);
    EXPECT_EQ(state.variables()[i].type, expected[i].type);
    EXPECT_EQ(state.variables()[i].length, expected[i].length);
  }
  EXPECT_EQ(state.variables()[0].label, "First");
  EXPECT_EQ(state.variables()[1].label, "");
  // d is never read by an input statement; the informat statement alone declares it and gives it
  // the code of date9.
  EXPECT_EQ(state.variables()[8].informat.code, 123);
  ASSERT_EQ(state.labelSets().size(), 2u);
  // The "$" stays part of the name and makes the set a character one. The widths are those of the
  // longest entries: 1 for "M", 6 for "Female".
  const SasLabelSet& sex = state.labelSets()[0];
  EXPECT_EQ(sex.name, "$sex");
  EXPECT_FALSE(sex.numeric);
  EXPECT_EQ(sex.texts, (std::vector<std::string>{"M", "F"}));
  EXPECT_EQ(sex.valueWidth, 1);
  EXPECT_EQ(sex.labelWidth, 6);
  // A numeric set keeps its values as numbers, the minus sign included, and takes a label without
  // quotes such as two.
  const SasLabelSet& n = state.labelSets()[1];
  EXPECT_EQ(n.numbers, (std::vector<double>{-1, 2}));
  EXPECT_EQ(n.labels, (std::vector<std::string>{"minus", "two"}));
}

// ---- programs through the exports -------------------------------------------------

using Row = std::vector<std::string>;

// Gives a cell as text in the form the expected files use, choosing the type to ask for by the
// column's own type. Dates (31) are read as a 4-byte day number, numbers (20) as a double and the
// rest as text. Any nonzero state becomes ".".
std::string cell(Dataset* d, int column, int type) {
  int result = 0, state = 0;
  DsVarRecord want{};
  if (type == 31) {
    want.type = 26;
    want.width = 4;
    int32_t day = 0;
    EXPECT_EQ(DsReadElem(d, &result, column, &want, &day, &state), 0);
    return state != 0 ? "." : std::to_string(day);
  }
  if (type == 20) {
    want.type = 20;
    want.width = 8;
    double x = 0;
    EXPECT_EQ(DsReadElem(d, &result, column, &want, &x, &state), 0);
    if (state != 0 || std::isnan(x)) return ".";
    char text[64];
    // Fifteen digits print 0.1 as "0.1"; seventeen would show the binary remainder.
    std::snprintf(text, sizeof text, "%.15g", x);
    return text;
  }
  want.type = 2;
  want.width = 300;
  // The buffer is zeroed and one byte longer than the width asked for, so the text ends in a NUL
  // even when all 300 bytes are filled.
  char text[301] = {};
  EXPECT_EQ(DsReadElem(d, &result, column, &want, text, &state), 0);
  std::string s = state != 0 ? "." : text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Read {
  // With the names in front, rows has one entry more than the table has rows.
  std::vector<Row> rows;  // the names first
  std::vector<int> types;
  std::vector<std::string> labels, labelTables;
  // Stays -1 if the count is never delivered, which no real table can match.
  int rowCount = -1;
};

// Opens the table, takes the column descriptions, reads to the end and closes again. The closing
// matters: a dataset allows one open table at a time, so a table left open would make the next
// call fail.
Read readTable(Dataset* d, const char* table) {
  Read r;
  EXPECT_EQ(DsOpenTable(d, table, 0, 0), 0) << DsGetErrno();
  int columns = 0;
  EXPECT_EQ(DsGetVarCount(d, &columns), 0);
  EXPECT_EQ(DsGetRowCount(d, &r.rowCount), 0);
  Row names;
  for (int c = 0; c < columns; ++c) {
    char name[128], label[128], labels[128];
    DsVarRecord v{};
    EXPECT_EQ(DsGetVar(d, c, name, 128, label, 128, labels, 128, &v), 0);
    names.emplace_back(name);
    // The column types steer how cell reads each value, so they must be collected before the first
    // row.
    r.types.push_back(v.type);
    r.labels.emplace_back(label);
    r.labelTables.emplace_back(labels);
  }
  r.rows.push_back(names);
  int more = 1;
  // A failed read ends the loop like the end of the data and shows up as missing rows in the
  // caller's comparison.
  while (DsReadRow(d, &more) == 0 && more != 0) {
    Row row;
    for (int c = 0; c < columns; ++c) row.push_back(cell(d, c, r.types[static_cast<size_t>(c)]));
    r.rows.push_back(row);
  }
  EXPECT_EQ(DsCloseTable(d), 0);
  return r;
}

// Reads cells separated by "|", with the column names on the first line that counts; empty lines
// and lines starting with "#" are skipped. A "|" at the very end of a line adds no empty cell, so
// a row cannot end in one.
std::vector<Row> expectedRows(const std::string& path) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    Row row;
    std::stringstream cells(line);
    std::string c;
    while (std::getline(cells, c, '|')) row.push_back(c);
    rows.push_back(row);
  }
  return rows;
}

// The caller owns the dataset and has to close it. A failed open is only recorded here, so callers
// assert that the result is not null before going on.
Dataset* openProgram(const std::string& name) {
  Dataset* d = nullptr;
  EXPECT_EQ(DsOpenDataset(&d, 116, dataFile(name).c_str(), 0, 0, "", "", "", 0, 0, 0), 0) << DsGetErrno();
  return d;
}

TEST(SasProgramFile, ListInputWithLabelSets) {
  Dataset* d = openProgram("survey.sas");
  ASSERT_NE(d, nullptr);
  int tables = 0;
  EXPECT_EQ(DsGetTableCount(d, &tables), 0);
  EXPECT_EQ(tables, 3);
  // The data table comes first, then the label sets; kind tells them apart, 0 for data and 1 for
  // labels.
  const char* names[] = {"survey", "$sexfmt", "yesno"};
  for (int i = 0; i < 3; ++i) {
    char name[64], description[64];
    int kind = -1;
    EXPECT_EQ(DsGetTableInfo(d, name, 64, description, 64, &kind, i), 0);
    EXPECT_STREQ(name, names[i]);
    EXPECT_EQ(kind, i == 0 ? 0 : 1);
  }
  const Read data = readTable(d, "survey");
  EXPECT_EQ(data.rows, expectedRows(dataFile("survey.expected")));
  // Type 31 in the last column makes cell compare dates as day numbers.
  EXPECT_EQ(data.types, (std::vector<int>{20, 1, 1, 20, 20, 31}));
  EXPECT_EQ(data.labels[3], "Test score");
  // The column names its label set, and the same name opens that set as a table below.
  EXPECT_EQ(data.labelTables[2], "$sexfmt");
  const Read sex = readTable(d, "$sexfmt");
  EXPECT_EQ(sex.rows, (std::vector<Row>{{"Value", "Label"}, {"M", "Male"}, {"F", "Female"}}));
  const Read yesno = readTable(d, "yesno");
  EXPECT_EQ(yesno.types, (std::vector<int>{20, 2}));
  // The labels keep an order of their own, 1, 0, -1, and are not sorted by value.
  EXPECT_EQ(yesno.rows, (std::vector<Row>{{"Value", "Label"}, {"1", "Yes"}, {"0", "No"}, {"-1", "Unknown"}}));
  ASSERT_EQ(DsOpenTable(d, "yesno", 0, 0), 0);
  // A second table is refused with 1904 while one is open. The close that follows succeeds, so the
  // refusal left the first table open.
  EXPECT_NE(DsOpenTable(d, "survey", 0, 0), 0);
  EXPECT_EQ(DsGetErrno(), 1904);
  DsClearError();
  EXPECT_EQ(DsCloseTable(d), 0);
  EXPECT_NE(DsOpenTable(d, "other", 0, 0), 0);
  EXPECT_EQ(DsGetErrno(), 1902);
  DsClearError();
  EXPECT_EQ(DsCloseDataset(d), 0);
}

TEST(SasProgramFile, ColumnFormattedAndBinaryInput) {
  for (const char* program : {"columns", "packed"}) {
    SCOPED_TRACE(program);
    Dataset* d = openProgram(std::string(program) + ".sas");
    ASSERT_NE(d, nullptr);
    // The name "<data table>" opens the data table of either program without the test knowing what
    // its data step calls it.
    const Read data = readTable(d, "<data table>");
    EXPECT_EQ(data.rows, expectedRows(dataFile(std::string(program) + ".expected")));
    // The extra one is the row of names that readTable puts in front.
    EXPECT_EQ(data.rowCount + 1, static_cast<int>(data.rows.size()));
    EXPECT_EQ(DsCloseDataset(d), 0);
  }
}

TEST(SasProgramFile, WritingIsRefused) {
  Dataset* d = nullptr;
  // The file exists and can be read, so 1900 comes from the request to write, not from the path.
  EXPECT_NE(DsOpenDataset(&d, 116, dataFile("survey.sas").c_str(), 0, 1, "", "", "", 0, 0, 0), 0);
  EXPECT_EQ(DsGetErrno(), 1900);
  DsClearError();
  // This time access is 0, and disposition 3 alone is enough for the refusal. The error was
  // cleared in between, so the code checked next belongs to this call.
  EXPECT_NE(DsOpenDataset(&d, 116, dataFile("survey.sas").c_str(), 3, 0, "", "", "", 0, 0, 0), 0);
  EXPECT_EQ(DsGetErrno(), 1900);
  DsClearError();
}

}  // namespace
}  // namespace tamrix::dataset
