/*
 * Compiles format statements and compares the result with what is expected: the record program,
 * its field table and its counts. Programs are first turned into readable text, so an expectation
 * shows the instructions in order and a mismatch can be read. A statement broken in form makes
 * compile return false, while a missing width or a passed limit throws a db_exception, and the
 * tests keep the two apart. The translators from Fortran, C and column ranges are checked as text,
 * and at the end their results go through the compiler.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dataset/raw/format_compiler.h"
#include "dataset/raw/format_translation.h"
#include "dataset/raw/record_program.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

// Indexed by opcode, so the order must follow the opcode values; a name out of place makes the
// listings show the wrong instruction. Position 0 holds a placeholder.
const char* const kOpNames[] = {
    "?",           "LINE",           "NEXT_LINES",  "COLUMN_ZERO",  "TAB",
    "MOVE",        "SKIP_TO_NUL",    "TO_END",      "FIND_CHAR",    "FIND_TEXT",
    "SCAN_FIELD",  "SCAN_MERGED",    "SCAN_WORD",   "SKIP_DELIM",   "SKIP_DELIMS",
    "SKIP_BLANKS", "EXPECT_CHAR",    "EXPECT_TEXT", "PUT_CHAR",     "PUT_TEXT",
    "PEND_DELIM",  "MARK",           "TAKE_RAW",    "TAKE_TEXT",    "TAKE_INFORMAT",
    "PUT_RAW",     "PUT_TEXT_FIELD", "READ_RECORD", "WRITE_RECORD", "HOLD_RECORD",
    "END"};

// The program as text, one instruction after another: "MOVE 4, TAKE_TEXT 0".
std::string listing(const format_program& program) {
  const auto code = program.code();
  std::string out;
  size_t at = 0;
  while (at < code.size()) {
    const uint8_t op = code[at++];
    if (!out.empty()) out += ", ";
    out += op <= kLastRecordOp ? kOpNames[op] : "?";
    const int32_t bytes = record_operand_bytes(op);
    // A negative length means text up to a NUL byte. It is printed in quotes without escaping, so
    // 'ab''c' in a statement shows as 'ab'c'.
    if (bytes < 0) {
      out += " '";
      while (code[at] != 0) out += static_cast<char>(code[at++]);
      out += "'";
      ++at;
    } else if (bytes == 1) {
      // A character operand prints as its code, 58 for a colon. The line count of NEXT_LINES is
      // the one single byte taken as signed.
      out += " " + std::to_string(op == OP_NEXT_LINES ? static_cast<int8_t>(code[at]) : code[at]);
      ++at;
    } else {
      // Longer operands are signed 16-bit words, low byte first: the bytes FB FF make 0xFFFB and
      // print as -5. With no operand bytes the loop does not run.
      for (int32_t w = 0; w < bytes / 2; ++w, at += 2)
        out += " " + std::to_string(static_cast<int16_t>(code[at] | code[at + 1] << 8));
    }
  }
  return out;
}

format_settings textFile(int32_t fieldType) {
  format_settings s;
  s.field_type = fieldType;
  return s;
}

using testing::messageOf;

TEST(FormatStatement, CompilesToThePrograms) {
  format_settings binary;
  binary.binary_file = true;
  binary.field_type = kFieldFixed;
  binary.record_type = kRecordFixed;
  // Differs from a plain fixed text file in the record type alone, so the two (I3/I3//I3) cases
  // show what streaming changes: slashes put out no NEXT_LINES.
  format_settings streamedRecords = textFile(kFieldFixed);
  streamedRecords.record_type = kRecordStreamed;
  struct Case {
    const char* statement;
    format_settings settings;
    bool reading;
    // A repeated move may become one, as 3X2 gives MOVE 6. 2X20000 stays two moves, since 40000
    // would not fit the signed 16-bit operand.
    const char* program;
    int32_t fields;
    // The furthest column reached on one line, not a sum over lines: (I3/I3//I3) gives 3 where
    // slashes start new lines, and 3 + 3 + 3 = 9 where the records are streamed and the fields
    // follow on.
    int32_t widest;
    int32_t lastLine;
  };
  // A repeat of 0 counts as 1, as (0F5,I3) shows, and text after the closing parenthesis is
  // ignored, as in (A5) (I3). In a delimited file X passes over a whole field, so 2X becomes two
  // scans without a MARK or a TAKE_TEXT. In a binary file F takes 8 bytes without a width, I 4 and
  // L 1, so (F,I,L,A2,IU1) is 8 + 4 + 1 + 2 + 1 = 16 wide.
  const Case cases[] = {
      {"(I4,F8.2)", textFile(kFieldFixed), true,
       "READ_RECORD, MARK, MOVE 4, TAKE_TEXT 0, MARK, MOVE 8, TAKE_TEXT 1, END", 2, 12, 0},
      {"(I4,F8.2)", textFile(kFieldFixed), false,
       "LINE 0, PUT_TEXT_FIELD 0 4, PUT_TEXT_FIELD 1 8, WRITE_RECORD, END", 2, 12, 0},
      {"(F, 2X, A3)", textFile(kFieldDelimited), true,
       "READ_RECORD, SKIP_BLANKS, MARK, SCAN_FIELD -1, TAKE_TEXT 0, SKIP_DELIM, SKIP_BLANKS, SCAN_FIELD -1, "
       "SKIP_DELIM, SKIP_BLANKS, SCAN_FIELD -1, SKIP_DELIM, SKIP_BLANKS, MARK, SCAN_FIELD 3, TAKE_TEXT 1, "
       "SKIP_DELIM, END",
       2, 25 + 64 + 4, 0},
      {"(A,F)", textFile(kFieldDelimited), false,
       "LINE 0, PUT_TEXT_FIELD 0 250, PEND_DELIM, PUT_TEXT_FIELD 1 24, "
       "PEND_DELIM, WRITE_RECORD, END",
       2, 252 + 1 + 26, 0},
      {"(W=5,I>3)", textFile(kFieldStreamed), true,
       "READ_RECORD, SKIP_BLANKS, MARK, MOVE 5, TAKE_TEXT 0, SKIP_BLANKS, MARK, MOVE 3, SCAN_WORD -1, "
       "TAKE_TEXT 1, "
       "END",
       2, 8, 0},
      {"(A2,':','ab''c')", textFile(kFieldFixed), true,
       "READ_RECORD, MARK, MOVE 2, TAKE_TEXT 0, EXPECT_CHAR 58, EXPECT_TEXT 'ab'c', END", 1, 2 + 1 + 5, 0},
      {"(A2,':')", textFile(kFieldDelimited), true,
       "READ_RECORD, SKIP_BLANKS, MARK, SCAN_FIELD 2, TAKE_TEXT 0, SKIP_DELIM, FIND_CHAR 58, END", 1, 4, 0},
      {"(A2,'-')", textFile(kFieldFixed), false, "LINE 0, PUT_TEXT_FIELD 0 2, PUT_CHAR 45, WRITE_RECORD, END",
       1, 3, 0},
      {"(0F5,I3)", textFile(kFieldFixed), true,
       "READ_RECORD, MARK, MOVE 5, TAKE_TEXT 0, MARK, MOVE 3, TAKE_TEXT 1, END", 2, 8, 0},
      {"(A5) (I3)", textFile(kFieldFixed), true, "READ_RECORD, MARK, MOVE 5, TAKE_TEXT 0, END", 1, 5, 0},
      {"(I3/I3//I3)", textFile(kFieldFixed), true,
       "READ_RECORD, MARK, MOVE 3, TAKE_TEXT 0, NEXT_LINES 1, MARK, MOVE 3, TAKE_TEXT 1, NEXT_LINES 2, MARK, "
       "MOVE 3, "
       "TAKE_TEXT 2, END",
       3, 3, 3},
      {"(I3/I3//I3)", streamedRecords, true,
       "READ_RECORD, MARK, MOVE 3, TAKE_TEXT 0, MARK, MOVE 3, TAKE_TEXT 1, MARK, MOVE 3, TAKE_TEXT 2, END", 3,
       9, 0},
      {"(tl5,TL5,T0,T5,TR2)", textFile(kFieldFixed), true,
       "READ_RECORD, MOVE -5, MOVE -5, TAB 4, MOVE 2, END", 0, 6, 0},
      {"(2X20000)", textFile(kFieldFixed), true, "READ_RECORD, MOVE 20000, MOVE 20000, END", 0, 40000, 0},
      {"(3X2)", textFile(kFieldFixed), true, "READ_RECORD, MOVE 6, END", 0, 6, 0},
      {"(F,I,L,A2,IU1)", binary, true,
       "READ_RECORD, MARK, MOVE 8, TAKE_RAW 0, MARK, MOVE 4, TAKE_RAW 1, MARK, MOVE 1, TAKE_RAW 2, MARK, "
       "SKIP_TO_NUL 2, "
       "TAKE_RAW 3, MARK, MOVE 1, TAKE_RAW 4, END",
       5, 16, 0},
      {"(F,I2)", binary, false, "LINE 0, PUT_RAW 0 8, PUT_RAW 1 2, WRITE_RECORD, END", 2, 10, 0},
      {"(A)", textFile(kFieldUndivided), true, "READ_RECORD, MARK, TO_END, TAKE_TEXT 0, END", 1, 250, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + (c.reading ? " read" : " written"));
    format_compiler compiler(c.statement);
    // The ASSERT leaves the whole test, so later cases do not run once a statement fails to
    // compile; its program and counts would mean nothing.
    ASSERT_TRUE(compiler.compile(c.settings, c.reading));
    EXPECT_EQ(listing(compiler.program), c.program);
    EXPECT_EQ(compiler.fields, c.fields);
    EXPECT_EQ(compiler.widest_column, c.widest);
    EXPECT_EQ(compiler.last_line, c.lastLine);
    ASSERT_EQ(compiler.program.entries().size(), 1u);
    (void)check_record_program(compiler.program.code(), compiler.program.entries());
  }
}

TEST(FormatStatement, FieldTableOfRepeatsAndDefaults) {
  format_compiler three("(3F)");
  ASSERT_TRUE(three.compile(textFile(kFieldDelimited), true));
  ASSERT_EQ(three.fields, 3);
  for (const format_field& f : three.field_table) {
    EXPECT_EQ(f.letter, 'F');
    EXPECT_EQ(f.width, 24);
    EXPECT_EQ(f.decimals, 0);
  }

  // The fields skipped by 2X count as items but get no row in the table: three fields are left,
  // while the items come to 1 + 3 * 5 = 16.
  format_compiler groups("(3(A,2X))");
  ASSERT_TRUE(groups.compile(textFile(kFieldDelimited), true));
  ASSERT_EQ(groups.fields, 3) << "three text fields, each followed by two skipped fields";
  EXPECT_EQ(groups.field_table[0].width, 8) << "an A without width is recorded as 8";
  EXPECT_EQ(groups.items, 1 + 3 * 5)
      << "the repeat, then per repetition the group, its A, its 2X and the two X";

  format_compiler written("(E12, G8.3, IU5, D)");
  ASSERT_TRUE(written.compile(textFile(kFieldDelimited), false));
  ASSERT_EQ(written.fields, 4);
  EXPECT_EQ(written.field_table[0].letter, 'F');
  EXPECT_EQ(written.field_table[0].decimals, 2) << "written numbers get 2 decimals by default";
  EXPECT_EQ(written.field_table[1].decimals, 3);
  EXPECT_EQ(written.field_table[2].flags, kFormatFieldUnsigned);
  EXPECT_EQ(written.field_table[3].width, 32);

  // One slash and 200 more make a run of 201, within the limit of 255 but above the 127 a signed
  // byte holds, so it is split as 127 + 74.
  format_compiler runs("(A1/" + std::string(200, '/') + "A1)");
  ASSERT_TRUE(runs.compile(textFile(kFieldFixed), true));
  EXPECT_EQ(runs.last_line, 201);
  EXPECT_NE(listing(runs.program).find("NEXT_LINES 127, NEXT_LINES 74"), std::string::npos)
      << "a run beyond a signed byte goes in steps: " << listing(runs.program);
}

// These fail by return value, not by exception: a parenthesis or quote is left open, an item is
// missing beside a comma, or a repeat has nothing to repeat. Fields gathered before the error are
// dropped as well.
TEST(FormatStatement, MalformedStatementsFail) {
  for (const char* statement : {"I4", "(I4", "(I4,", "(,I4)", "(I4 ?)", "('open)", "(A,)", "", "(3)"}) {
    SCOPED_TRACE(statement);
    format_compiler compiler(statement);
    EXPECT_FALSE(compiler.compile(textFile(kFieldDelimited), true));
    EXPECT_EQ(compiler.fields, 0);
    EXPECT_EQ(compiler.program.length(), 0) << "nothing of a failed statement is kept";
  }
  format_compiler deep(std::string(100, '(') + "A" + std::string(100, ')'));
  EXPECT_FALSE(deep.compile(textFile(kFieldDelimited), true)) << "nesting beyond 64 groups";
}

// Here compile throws: 1921 for a missing width or column count, 1920 for a passed limit. The
// 32767 holds for each move, so (2X40000) fails although (2X20000) compiles with the same total.
TEST(FormatStatement, RefusalsAndLimits) {
  format_settings binary;
  binary.binary_file = true;
  struct Case {
    const char* statement;
    format_settings settings;
    int32_t code;
    const char* message;
  };
  const std::string manyFields = "(32768A1)";
  const std::string slashes = "(A1" + std::string(256, '/') + "A1)";
  // A repeated tab adds no fields and no lines, which leaves the item count as the limit that has
  // to stop it.
  const std::string expanding = "(2000000(T5))";
  // A thousand to the fourth is 10^12, more than 32 bits hold, so the count must be stopped before
  // it is multiplied out in 32 bits.
  const std::string nested = "(1000(1000(1000(1000X1))))";
  const std::string lines = "(200(200(/)))";
  // The cases keep bare pointers from c_str(), so the strings above must live unchanged until the
  // loop is done.
  const Case cases[] = {
      {"(A)", binary, 1921, "syntax error: missing field width in format of binary file"},
      {"(W)", binary, 1921, "syntax error: missing field width in format of binary file"},
      {"(F)", textFile(kFieldFixed), 1921,
       "syntax error: missing field width in format for fixed width file"},
      {"(T)", textFile(kFieldFixed), 1921, "syntax error: missing column count after T, TL or TR"},
      {"(TLX)", textFile(kFieldFixed), 1921, "syntax error: missing column count after T, TL or TR"},
      {"(X40000)", textFile(kFieldFixed), 1920, "'Xn' with n>32767 is currently not supported"},
      {"(2X40000)", textFile(kFieldFixed), 1920, "'Xn' with n>32767 is currently not supported"},
      {"(T32768)", textFile(kFieldFixed), 1920, "'Tn' with n>32767 is currently not supported"},
      {"(A32768)", textFile(kFieldFixed), 1920, "data field with width > 32767 is currently not supported"},
      {"(F8.99999)", textFile(kFieldFixed), 1920,
       "data field with decimals > 32767 is currently not supported"},
      {manyFields.c_str(), textFile(kFieldFixed), 1920, "more than 32767 fields is currently not supported"},
      {slashes.c_str(), textFile(kFieldFixed), 1920, "more than 255 '/' in a row is currently not supported"},
      {expanding.c_str(), textFile(kFieldFixed), 1920,
       "format statement expanding to more than 1048576 items is currently not supported"},
      {nested.c_str(), textFile(kFieldFixed), 1920,
       "format statement expanding to more than 1048576 items is currently not supported"},
      {lines.c_str(), textFile(kFieldFixed), 1920,
       "more than 32767 lines in a record is currently not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement).substr(0, 40));
    const auto started = std::chrono::steady_clock::now();
    // Made outside the try, so that its program can still be examined after compile has thrown.
    format_compiler compiler(c.statement);
    try {
      (void)compiler.compile(c.settings, true);
      ADD_FAILURE() << "no error";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(messageOf(e), c.message);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
        << "refused without expanding the repeats";
    EXPECT_LE(compiler.program.length(), 64) << "refused before the program was built";
  }
  format_compiler most("(32767A1)");
  ASSERT_TRUE(most.compile(textFile(kFieldFixed), true)) << "32767 fields are allowed";
  EXPECT_EQ(most.fields, 32767);
}

TEST(FormatTranslation, FortranStatements) {
  struct Case {
    const char* statement;
    bool reading;
    const char* result;
  };
  // Blanks go, D becomes E in the same case, 003* becomes 3, and commas left out beside slashes
  // are put in. When writing, SP adds a + behind the letter of a number until SS ends it, but A4
  // gets none. BN and BZ are dropped.
  const Case cases[] = {
      {"(2X, F8.2, 1X, I5)", true, "(2X,F8.2,1X,I5)"},
      {"(D12.4)", true, "(E12.4)"},
      {"(d12.4)", true, "(e12.4)"},
      {"(SP, F8.2)", false, "(F+8.2)"},
      {"(SP, F8.2)", true, "(F8.2)"},
      {"(SP, A4, SS, I3)", false, "(A4,I3)"},
      {"(BN, F8.2)", true, "(F8.2)"},
      {"(F8.2, BZ)", true, "(F8.2)"},
      {"(3(I2,1X), 'a''b' // L1)", true, "(3(I2,1X),'a''b',//,L1)"},
      {"( 003*F5.1 , T10, tl2, TR3, X )", true, "(3F5.1,T10,tl2,TR3,X)"},
      {"I3, A2", true, "I3,A2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(translate_fortran_format(c.statement, c.reading), c.result);
  }
}

TEST(FormatTranslation, CFormats) {
  struct Case {
    const char* format;
    bool reading;
    const char* result;
  };
  // Literal text is quoted, with its own quotes doubled and %% reduced to one percent sign. The
  // backslash and n reach the translator as two characters and become a slash. A blank between
  // specifications is kept as ' ' for writing and dropped for reading. A written %f gets .6, the
  // default precision in C, and flags move behind the letter: %-+08.3e gives e-+08.3.
  const Case cases[] = {
      {"%d,%f", true, "i,',',f"},
      {"%d,%f", false, "i,',',f.6"},
      {"%5.2f %s\\n%d", false, "f5.2,' ',a/i"},
      {"%D %U %E", true, "I,I,E"},
      {"%-+08.3e", true, "e-+08.3"},
      {"% #g %#G %x %o %i", true, "z #,Z#,x,o,i"},
      {"%-10s %+5s", true, "a-10,a5"},
      {"it's 100%% %d", false, "'it''s 100% ',i"},
      {"a\\tb%d", false, "'a\tb',i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(translate_c_format(c.format, c.reading), c.result);
  }
}

TEST(FormatTranslation, ColumnRanges) {
  std::string names;
  int32_t count = 0;
  // A range becomes a width of end - start + 1, and a T is added where it does not start right
  // after the last one. 1-5 leaves off at column 6, so 7-10 needs T7 and gives A4, the $ making it
  // text.
  EXPECT_EQ(translate_rformat("a 1-5 b $ 7-10 c 12-15.2", names, count), "(W5,T7,A4,T12,F4.2)");
  EXPECT_EQ(names, "a,b,c");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(translate_rformat("x# 1 - 3, 4-6 / y$ 2-3", names, count), "(F3,W3,/,T2,W2)")
      << "ranges that follow on need no T; a slash does not reset the column";
  EXPECT_EQ(names, "x,,y$") << "# marks a number; a $ that runs on from a name belongs to it";
  EXPECT_EQ(count, 4);
  EXPECT_EQ(translate_rformat("v $ 3-4.1", names, count), "(T3,F2.1)") << "decimals make a number";
}

TEST(FormatTranslation, Refusals) {
  struct Case {
    int32_t language;  // 0 Fortran, 1 C, 2 ranges
    const char* text;
    const char* message;
  };
  // Each case must throw code 1921 with exactly this message. Both (3 and (F8.2 lack a closing
  // parenthesis, but a repeat with nothing after it is reported as the text ending.
  const Case cases[] = {
      {0, "(A)", "syntax error: missing field width after 'A' in fortran format statement"},
      {0, "(3P, F8.2)", "syntax error: precision option 'kP' not supported in fortran format statement"},
      {0, "(F8.2", "syntax error: mismatched parentheses in fortran format statement"},
      {0, "F8.2)", "syntax error: mismatched parentheses in fortran format statement"},
      {0, "('abc)", "syntax error: mismatched quotes in fortran format statement"},
      {0, "(T)", "syntax error: missing column count after T, TL or TR"},
      {0, "(F8.2, Q)", "syntax error: unexpected character 'Q' in fortran format string"},
      {0, "(F8.2, ;)", "syntax error: unexpected character ';' in fortran format string"},
      {0, "(3", "syntax error: fortran format string ends unexpectedly"},
      {0, "(Z4)", "syntax error: hexadecimal edit descriptor 'Z' not supported in fortran format statement"},
      {1, "%*d", "syntax error: width or precision of '*' not supported in C format specification"},
      {1, "%5.*f", "syntax error: width or precision of '*' not supported in C format specification"},
      {1, "%q", "syntax error: unrecognized or unsupported type 'q' in C format speficication"},
      {1, "%5", "syntax error: type specifier not found after '%' in C format speficication"},
      {2, "x 5-3", "syntax error: end column before start column (5-3) in rformat specification"},
      {2, "a", "syntax error: start column not found in rformat specification"},
      {2, "a ?", "syntax error: unexpected character '?' in rformat specification"},
      {2, "a 3-x",
       "syntax error: unexpected character 'x' when expecting end column in rformat specification"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      std::string names;
      int32_t count = 0;
      if (c.language == 0) (void)translate_fortran_format(c.text, true);
      if (c.language == 1) (void)translate_c_format(c.text, true);
      if (c.language == 2) (void)translate_rformat(c.text, names, count);
      ADD_FAILURE() << "no error";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1921);
      EXPECT_EQ(messageOf(e), c.message);
    }
  }
  EXPECT_THROW((void)translate_fortran_format(std::string(200, '('), true), db_exception)
      << "nesting without end is refused, not followed down";
}

TEST(FormatTranslation, TranslationsCompile) {
  format_compiler fortran(translate_fortran_format("(2X, F8.2, 1X, I5)", true));
  ASSERT_TRUE(fortran.compile(textFile(kFieldFixed), true));
  EXPECT_EQ(fortran.fields, 2);
  EXPECT_EQ(fortran.widest_column, 16);
  // The C translation has no parentheses around it, so they are added here to make it a statement.
  format_compiler c("(" + translate_c_format("%d,%f", true) + ")");
  ASSERT_TRUE(c.compile(textFile(kFieldStreamed), true));
  EXPECT_EQ(c.fields, 2);
  std::string names;
  int32_t count = 0;
  format_compiler ranges(translate_rformat("a 1-5 b $ 7-10 c 12-15.2", names, count));
  ASSERT_TRUE(ranges.compile(textFile(kFieldFixed), true));
  EXPECT_EQ(ranges.fields, 3);
  // T12 goes to offset 11 and F4.2 takes four columns from there: 11 + 4 = 15, the end of the last
  // range.
  EXPECT_EQ(ranges.widest_column, 15);
}

}  // namespace
}  // namespace tamrix::dataset
