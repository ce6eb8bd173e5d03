/*
 * Runs the raw-record reader and writer end to end: bytes and a format statement go in, and rows,
 * warnings or exceptions come out. A test builds a RawTable, fills in its layout, then calls
 * read() or write(), which compile the statement, install its program and open the table, so the
 * settings have to be made before that call. Reading tests mostly flatten the rows to one string
 * with readAll; writing tests set fields, call writeRow and compare the bytes from written().
 * Warnings and status texts come through installed handlers that leave them in namespace
 * variables, which the tests share; a test that counts them resets the counter first and puts the
 * handler back at the end.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dataset/raw/format_compiler.h"
#include "dataset/raw/rawfile_engine.h"
#include "dataset/raw/record_program.h"
#include "dataset/raw/unbuffered_file.h"
#include "platform/testing/test_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

// A raw file over bytes in memory, or over a stream the test opened; its
// layout comes from a format statement compiled as the layout compiler
// does, with the settings the test put in layout() first.
class RawTable final : public rawfile_engine {
 public:
  // Writing leaves the stream's position behind the bytes, so it is moved back to 0 before the
  // table gets the stream. With no argument the stream is empty, ready for a writing test or for a
  // test that attaches another stream in its place.
  explicit RawTable(std::string_view bytes = {}) : memory_(counted_string("test.txt"), 64) {
    memory_.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory_.seek(0);
    attachStream(counted_string("test.txt"), &memory_);
  }
  // Nothing to open by name: the constructor has attached the stream, and compile() opens the
  // layout.
  void openTable(const counted_string& /*name*/, int32_t /*mode*/, int32_t /*option*/) override {}

  // Reading: one variable per field, typed by its letter; `types` gives
  // the W fields the types that the column analysis would find.
  void read(std::string_view statement, const std::vector<std::pair<int32_t, int32_t>>& types = {}) {
    // Stored before compile() runs, since compile() applies these types as its last step on the
    // variables.
    wTypes_ = types;
    compile(statement, true);
  }
  // Writing: the caller's variables, one per field.
  void write(std::string_view statement, const std::vector<std::pair<int32_t, int32_t>>& typesAndWidths) {
    // The variables have to exist before compile(): when writing, it creates none and only sets
    // the scale of those it finds, up to the smaller of the two counts.
    layout().variables.createVariables(static_cast<int32_t>(typesAndWidths.size()));
    for (size_t i = 0; i < typesAndWidths.size(); ++i) {
      layout().variables.at(static_cast<int32_t>(i)).type = typesAndWidths[i].first;
      layout().variables.at(static_cast<int32_t>(i)).width = typesAndWidths[i].second;
    }
    compile(statement, false);
  }

  // Takes the length from the stream rather than looking for a zero byte, so binary records with
  // zeros inside come back whole.
  std::string written() const { return std::string(memory_.data(), static_cast<size_t>(memory_.length())); }
  ram_file& memory() { return memory_; }

  // Holds up to 512 bytes; the test of very long fields calls toText with a buffer of its own
  // instead.
  std::string text(int32_t i) {
    char buffer[512];
    int32_t n = 0;
    (void)columnElement(i).toText(buffer, sizeof buffer, 0, &n);
    return std::string(buffer, static_cast<size_t>(n));
  }
  // Copies the eight bytes of the column's storage as they are, without a look at the state or the
  // type. It is meaningful for a double column whose state is valid; the bits are untouched, which
  // lets a test compare them exactly.
  double number(int32_t i) {
    double x = 0;
    std::memcpy(&x, columnStorage(i), sizeof x);
    return x;
  }
  int32_t state(int32_t i) { return columnElement(i).state; }
  void set(int32_t i, std::string_view value) {
    (void)columnElement(i).setFromText(value.data(), static_cast<int32_t>(value.size()), 0);
  }

 private:
  // Does the work of read() and write(): settings from the layout, statement to program,
  // variables, record size, then install and open. The ASSERT returns from this function alone, so
  // after a statement that does not compile the calling test still goes on, with a table that was
  // not opened.
  void compile(std::string_view statement, bool reading) {
    rawfile_layout& s = layout();
    format_settings settings{s.binary_file != 0, s.field_type, s.record_type, s.merge_delimiters != 0,
                             s.string_mode};
    format_compiler compiler(statement);
    ASSERT_TRUE(compiler.compile(settings, reading)) << statement;
    if (reading) {
      s.variables.createVariables(compiler.fields);
      // When reading, the statement alone decides the columns: each compiled field gives its
      // width, its decimals as the scale, and a type chosen by its letter.
      for (int32_t i = 0; i < compiler.fields; ++i) {
        const format_field& f = compiler.field_table[static_cast<size_t>(i)];
        DsVariable& v = s.variables.at(i);
        v.width = f.width;
        v.scale = f.decimals;
        switch (f.letter) {
          // In a binary file the width picks the storage: F4 is a float and F8 a double. In a text
          // file the width is just a count of characters, so an F is a double whatever its width.
          case 'F': v.type = s.binary_file != 0 && f.width <= 4 ? DsTypeFloat : DsTypeDouble; break;
          case 'I':
            v.type = s.binary_file != 0 ? (f.width <= 2 ? DsTypeInt16 : DsTypeInt32) : DsTypeInt32;
            break;
          case 'D': v.type = DsTypeDateDays; break;
          default: v.type = s.string_mode; break;
        }
      }
      // Has to follow the loop above, where a W falls into the default case and gets the string
      // type; here the caller's type replaces it. The first number of a pair is the zero-based
      // field.
      for (const auto& [field, type] : wTypes_) s.variables.at(field).type = type;
    }
    // Written numbers keep the decimals of their items.
    for (int32_t i = 0; !reading && i < std::min(compiler.fields, s.variables.count()); ++i)
      if (compiler.field_table[static_cast<size_t>(i)].letter == 'F')
        s.variables.at(i).scale = compiler.field_table[static_cast<size_t>(i)].decimals;
    s.record_lines = static_cast<int16_t>(std::max<int32_t>(s.record_lines, compiler.last_line + 1));
    // Both 32767 and 0 count as a length that the test did not choose; the widest column of the
    // statement then takes their place, at least 1. A length such as the 8 or 64 of the streamed
    // tests is kept.
    if (s.record_length == 32767 || s.record_length == 0)
      s.record_length = std::max(compiler.widest_column, 1);
    // Lines that are read have no length fixed by the statement, so this undoes the choice above,
    // and a length set by the test as well. When writing, the chosen length stands.
    if (s.record_type == kRecordCrlf && reading) s.record_length = 32767;
    // The program goes in before the layout is opened, as opening checks the program against the
    // variables; those must therefore be complete by now.
    installProgram(compiler.program);
    openLayout(!reading);
  }

  // Both the source of a reading test and the target of a writing one. The base class is given its
  // address, so it has to stay a member of the table.
  ram_file memory_;
  std::vector<std::pair<int32_t, int32_t>> wTypes_;
};

// The layout most tests start from: comma-separated fields, blanks and tabs trimmed around them,
// either kind of quote. Call it before read() or write(), because the compiler takes its settings
// from the layout at that moment; a test then changes single settings on top.
void useCommaFields(rawfile_layout& s) {
  s.field_type = kFieldDelimited;
  s.delimiter_chars = ",";
  s.blank_chars = " \t";
  s.quote_chars = "\"'";
  s.has_quotes = 1;
}

using testing::messageOf;

// At namespace scope because the handler that fills it is a lambda without captures, which can be
// passed as a plain function.
std::string lastQuotedWarning;

// The texts of every row, fields joined by "|", missing fields as "~".
std::string readAll(RawTable& t) {
  // Starts at the table's present position and runs to the end, so a row already read is not in
  // the result. Any state other than valid gives "~": an empty field and one that could not be
  // converted look the same here, and tests that need the difference ask state().
  std::string rows;
  while (t.readRow()) {
    for (int32_t i = 0; i < t.columnElementCount(); ++i) {
      if (i > 0) rows += '|';
      rows += t.state(i) == DsStateValid ? t.text(i) : "~";
    }
    rows += '\n';
  }
  return rows;
}

TEST(RawRecords, LineEndsAndTheLastLine) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Six ways to end the same three lines, all expected to give the same three rows. The Ctrl-Z
  // after the last line end must not open a fourth row.
  const Case cases[] = {
      {"CR LF", "1,a\r\n2,b\r\n3,c\r\n"},
      {"LF", "1,a\n2,b\n3,c\n"},
      {"CR", "1,a\r2,b\r3,c\r"},
      {"no final line end", "1,a\n2,b\n3,c"},
      {"final Ctrl-Z line", "1,a\r\n2,b\r\n3,c\r\n\x1a"},
      {"mixed ends", "1,a\r2,b\n3,c\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawTable t(c.bytes);
    useCommaFields(t.layout());
    t.read("(F,A)");
    EXPECT_EQ(readAll(t), "1|a\n2|b\n3|c\n");
  }
}

TEST(RawRecords, LinesAProgramDoesNotReachOpenTheNextRecord) {
  RawTable t("a\nb\nc\nd\ne\nf\n");
  useCommaFields(t.layout());
  t.layout().record_lines = 3;
  t.read("(A)");
  // Each record is three lines; the program reads line 0 only, so lines 1
  // and 2 become lines 0 and 1 of the next record.
  EXPECT_EQ(readAll(t), "a\nb\nc\nd\ne\nf\n");
  // With three lines to a record, the fifth begins at e and has one line past the end of the file,
  // and the sixth begins at f and has two. A record beginning past f would be padding alone and is
  // not counted.
  EXPECT_EQ(t.getRowCount(), 6) << "padding of the last records makes no rows";
}

TEST(RawRecords, EmptyLinesDroppedOrKept) {
  // Four lines: 1, an empty one, 2 and another empty one. Kept, the second line is a row whose
  // number is missing; the fourth gives no row in either case.
  const std::string bytes = "1\n\n2\n\n";
  for (const bool drop : {true, false}) {
    SCOPED_TRACE(drop);
    RawTable t(bytes);
    useCommaFields(t.layout());
    t.layout().drop_empty_lines = drop ? 1 : 0;
    t.read("(F)");
    EXPECT_EQ(readAll(t), drop ? "1\n2\n" : "1\n~\n2\n") << "an empty last line is no row either way";
  }
}

TEST(RawRecords, QuotedFieldsAsPythonsCsvModuleReadsThem) {
  const std::string dir = std::string(TAMRIX_TEST_DATA_DIR) + "/raw/";
  // Declared before the table, so it is destroyed after it: the table is handed just the address
  // of the stream.
  unbuffered_file file(counted_string((dir + "quoted_fields.csv").c_str()), 0, false, 0, 0);
  RawTable t;
  // Replaces the empty memory stream that the constructor attached.
  t.attachStream(counted_string("quoted_fields.csv"), &file);
  useCommaFields(t.layout());
  t.read("(4A)");
  // Opened as binary so that no line end is translated on the way in; each line is one expected
  // row with its fields separated by tabs.
  std::ifstream expected(dir + "quoted_fields.expected.tsv", std::ios::binary);
  std::string line;
  int32_t row = 0;
  while (std::getline(expected, line)) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(t.readRow());
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
    // getline gives no field after a final tab and a line may hold fewer than four, so the list is
    // filled up with empty texts. This matches the empty string that stands for a missing field
    // below.
    fields.resize(4);
    for (int32_t i = 0; i < 4; ++i) {
      // The reader trims blanks; the module does not.
      const std::string ours = t.state(i) == DsStateValid ? t.text(i) : "";
      std::string theirs = fields[static_cast<size_t>(i)];
      // A text of blanks only works out too: find_first_not_of answers npos and this erase clears
      // it, then find_last_not_of answers npos, whose sum with 1 is 0, and the next erase starts
      // at 0 of an empty text.
      theirs.erase(0, theirs.find_first_not_of(' '));
      theirs.erase(theirs.find_last_not_of(' ') + 1);
      EXPECT_EQ(ours, theirs) << "field " << i;
    }
    ++row;
  }
  // Also guards the loop itself: if the file of expected rows could not be opened, the loop would
  // run no times and compare nothing.
  EXPECT_EQ(row, 5);
  EXPECT_FALSE(t.readRow());

  // Doubled quotes inside a quoted field are one quote, of either kind;
  // outside quotes, or of the other kind, they stay as written.
  RawTable doubled("\"x\"\"y\",'it''s',\"say \"\"hi\"\"\",a\"\"b,\"o''k\"\n");
  useCommaFields(doubled.layout());
  doubled.read("(5A)");
  EXPECT_EQ(readAll(doubled), "x\"y|it's|say \"hi\"|a\"\"b|o''k\n");
}

// A line break inside a quoted field belongs to the field, as Python's csv
// module reads it (the first three cases are its readings, line ends kept);
// a quote that closes after the break without ending its field, or never
// closes, leaves the line the record it was, and a quote that never closes
// is no quote: a character of its field ('90s). Messages name a record's
// first line.
TEST(RawRecords, QuotedFieldsHoldLineBreaks) {
  struct Case {
    const char* bytes;
    const char* rows;
  };
  const Case cases[] = {
      {"1,\"a\nb\",3\n4,5,6\n", "1|a\nb|3\n4|5|6\n"},
      {"1,\"a\r\nb\",3\r\n4,5,6\r\n", "1|a\r\nb|3\n4|5|6\n"},
      {"\"x\"\"\ny\",2,z\n", "x\"\ny|2|z\n"},
      {"1, \"a\n\n\nb\" ,3\n", "1|a\n\n\nb|3\n"},
      {"1,\"open\n2,3\n", "1|\"open|~\n2|3|~\n"},
      {"'90s,1,a\n'80s,2,b\n", "'90s|1|a\n'80s|2|b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    RawTable t(c.bytes);
    useCommaFields(t.layout());
    t.read("(3A)");
    EXPECT_EQ(readAll(t), c.rows);
  }

  // The former handler is kept and put back at the end of the test, so later tests do not report
  // into this one.
  const message_handler before = set_warning_handler([](const char* text) {
    lastQuotedWarning = text;
    return 0;
  });
  RawTable ragged("1,\"a\nb\nc\",3\n4\n5,6,7\n");
  useCommaFields(ragged.layout());
  ragged.read("(3A)");
  EXPECT_EQ(readAll(ragged), "1|a\nb\nc|3\n4|~|~\n5|6|7\n");
  // The warning is given on closing, so the table is closed by hand before the text is compared.
  ragged.closeTable();
  EXPECT_EQ(lastQuotedWarning,
            "file 'test.txt': 1 row with fewer fields than the 3 columns, read as missing (the first at line 4)");
  // A double quote that never closes is told; an apostrophe that begins a
  // word is not.
  lastQuotedWarning.clear();
  RawTable apostrophes("'s-Hertogenbosch,1,a\n't Hooft,2,b\n");
  useCommaFields(apostrophes.layout());
  apostrophes.read("(3A)");
  EXPECT_EQ(readAll(apostrophes), "'s-Hertogenbosch|1|a\n't Hooft|2|b\n");
  apostrophes.closeTable();
  EXPECT_EQ(lastQuotedWarning, "");
  RawTable open("1,2,x\n3,\"open,y\n4,5,z\n");
  useCommaFields(open.layout());
  open.read("(3A)");
  EXPECT_EQ(readAll(open), "1|2|x\n3|\"open|y\n4|5|z\n");
  open.closeTable();
  EXPECT_EQ(lastQuotedWarning,
            "file 'test.txt': 1 row with a quote that never closes, read as a character of its field (the first at "
            "line 2)");
  set_warning_handler(before);
}

TEST(RawRecords, MissingValuesAndTheNaText) {
  RawTable t("NA,NA\n,x\n");
  useCommaFields(t.layout());
  // The same two letters are tried in both columns: the type of the column decides whether they
  // mean a missing value or a text.
  t.layout().na_text = "NA";
  t.read("(F,A)");
  ASSERT_TRUE(t.readRow());
  EXPECT_EQ(t.state(0), DsStateEmpty) << "NA in a numeric column";
  EXPECT_EQ(t.state(1), DsStateValid);
  EXPECT_EQ(t.text(1), "NA") << "NA in a text column is the two letters";
  ASSERT_TRUE(t.readRow());
  EXPECT_EQ(t.state(0), DsStateEmpty) << "the empty field between delimiters";
}

// Every number of a delimited file is the double nearest its decimal text,
// as std::from_chars (correctly rounded) gives it: subnormals, 17 significant
// digits, exponents of either case, signs, blanks and quotes around it.
TEST(RawRecords, NumbersReadBackExactly) {
  // Among them are the smallest subnormal, both sides of the border to normal numbers and the
  // largest double. 9007199254740993 is 2^53 + 1, midway between two doubles, so it also checks
  // that a tie goes to the even one, 9007199254740992.
  const char* const numbers[] = {
      "4.9406564584124654e-324", "2.2250738585072009e-308", "2.2250738585072014E-308",
      "1.7976931348623157e308",  "0.1",                     "0.30000000000000004",
      "1.0000000000000002",      "9007199254740993",        "123456789012345678",
      "1e23",                    "8.589973e9",              "-1e-5",
      "+1.5",                    "-0.0",                    "-2.5E+3",
      "0.000123456789012345678", "1",                       "3.141592653589793",
  };
  std::string bytes;
  // Puts every number on its line twice, bare and then quoted with blanks inside the quotes: 0.1
  // becomes 0.1," 0.1 ". The loop over the two fields expects the same double from both.
  for (const char* n : numbers) bytes += std::string(n) + ",\" " + n + " \"\n";
  RawTable t(bytes);
  useCommaFields(t.layout());
  t.read("(F,F)");
  for (const char* n : numbers) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(t.readRow());
    // std::from_chars does not accept a leading plus, so it is left out for the expected value;
    // the reader still gets it.
    const std::string_view text(n[0] == '+' ? n + 1 : n);
    double expected = 0;
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), expected).ec, std::errc());
    for (int32_t field = 0; field < 2; ++field) {
      ASSERT_EQ(t.state(field), DsStateValid) << field;
      // Compared as bits, since == would take -0.0 and 0.0 for the same number and
      // EXPECT_DOUBLE_EQ would let a neighbouring double pass.
      EXPECT_EQ(std::bit_cast<uint64_t>(t.number(field)), std::bit_cast<uint64_t>(expected)) << field;
    }
  }
  EXPECT_FALSE(t.readRow());
}

// Shared by the tests that install countWarning. The counter keeps its value between tables and
// tests, so each use sets it to 0 first; lastWarning is simply overwritten by the next text.
int warnings = 0;
std::string lastWarning;
int countWarning(const char* text) {
  ++warnings;
  lastWarning = text;
  return 0;
}

// Lines of a delimited file with fewer or more fields than the columns are
// read as their layout says (missing values, fields left unread) and told
// once, when the table closes: a second pass over the rows counts nothing
// twice, and empty trailing fields are no fields.
TEST(RawRecords, RaggedRowsAreToldWhenTheTableCloses) {
  const message_handler before = set_warning_handler(countWarning);
  warnings = 0;
  RawTable t("1,2,3\n4,5\n6,7,8,9\n10,11,12,,\n13\n");
  useCommaFields(t.layout());
  t.read("(3F)");
  EXPECT_EQ(readAll(t), "1|2|3\n4|5|~\n6|7|8\n10|11|12\n13|~|~\n");
  // The second pass meets the same short and long lines again; had they been counted twice, the
  // warning below would speak of 4 rows and 2 rows.
  t.rewind(2);
  // The length of the rows above, line ends included: 6 + 6 + 6 + 9 + 7 = 34.
  EXPECT_EQ(readAll(t).size(), 34U);
  EXPECT_EQ(warnings, 0) << "nothing is told while the rows are read";
  t.closeTable();
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(lastWarning,
            "file 'test.txt': 2 rows with fewer fields than the 3 columns, read as missing (the first at line 2); "
            "1 row with more fields than the columns, the others not read (the first at line 3)");

  warnings = 0;
  RawTable even("1,2\n3,4\n");
  useCommaFields(even.layout());
  even.read("(2F)");
  (void)readAll(even);
  even.closeTable();
  EXPECT_EQ(warnings, 0) << "a regular file is read without a word";
  set_warning_handler(before);
}

TEST(RawRecords, BadFieldsByAction) {
  struct Case {
    int32_t action;
    const char* field;
    int32_t state;
    double value;
    bool warns;
  };
  // For "12x" the partial and warn actions keep the 12 in front of the letter, while the missing
  // action drops the whole field. For "x" there is no number to keep, so the field is invalid
  // under either action, and warn still tells it.
  const Case cases[] = {
      {kBadFieldMissing, "12x", DsStateInvalid, 0, false}, {kBadFieldPartial, "12x", DsStateValid, 12, false},
      {kBadFieldWarn, "12x", DsStateValid, 12, true},      {kBadFieldPartial, "x", DsStateInvalid, 0, false},
      {kBadFieldWarn, "x", DsStateInvalid, 0, true},
  };
  const message_handler before = set_warning_handler(countWarning);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.action) + " " + c.field);
    warnings = 0;
    RawTable t(std::string("1,") + c.field + "\n");
    useCommaFields(t.layout());
    t.layout().bad_field_action = c.action;
    t.read("(F,F)");
    ASSERT_TRUE(t.readRow());
    EXPECT_EQ(t.state(1), c.state);
    // The value is looked at for valid fields alone; the 0 in the other cases is a filler.
    if (c.state == DsStateValid) {
      EXPECT_EQ(t.number(1), c.value);
    }
    EXPECT_EQ(warnings, c.warns ? 1 : 0);
  }
  // Left by the last case, the only one with "x" that warns. The field begins at column 3 because
  // "1," takes the first two.
  EXPECT_EQ(lastWarning, "bad data field 'x' (line 1, col 3)");
  set_warning_handler(before);

  // bad_field_action is left as the table was built, and here a bad field throws. The field is
  // written "1""2;x" with its quotes, and column 3 is that of the opening quote.
  RawTable t("1,\"1\"\"2;x\"\n");
  useCommaFields(t.layout());
  t.read("(F,F)");
  try {
    (void)t.readRow();
    FAIL() << "1917 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1917);
    EXPECT_EQ(messageOf(e), "bad data field '12;x' (line 1, col 3)")
        << "quotes removed, and a ';' in the field keeps the message whole";
  }
}

TEST(RawRecords, StreamedNumbersEndWhereTheNumberEnds) {
  RawTable t("12abc 7\n");
  rawfile_layout& s = t.layout();
  s.field_type = kFieldStreamed;
  s.record_type = kRecordStreamed;
  // The line ends are listed as blanks, so a line break separates fields just as a space does and
  // a record may run over several lines.
  s.blank_chars = " \t\r\n";
  s.delimiter_chars.clear();
  s.record_length = 64;
  // F has no width, so the number stops at the first character that cannot belong to it: 12 is
  // taken from "12abc", and A goes on from the a up to the next blank.
  t.read("(F,A,F)");
  ASSERT_TRUE(t.readRow());
  EXPECT_EQ(t.number(0), 12);
  EXPECT_EQ(t.text(1), "abc") << "the next field starts at the first letter";
  EXPECT_EQ(t.number(2), 7);
  EXPECT_FALSE(t.readRow()) << "the blanks after the last field make no row";
  EXPECT_EQ(t.getRowCount(), 1);

  // In a delimited file these two actions turn a field of letters into a missing value. In a
  // stream the number ends where it stops being one, so letters at its start leave nothing to
  // read, and the record fails whatever the action.
  for (const int32_t action : {kBadFieldMissing, kBadFieldPartial}) {
    RawTable letters("abc\n");
    letters.layout().field_type = kFieldStreamed;
    letters.layout().record_type = kRecordStreamed;
    letters.layout().record_length = 16;
    letters.layout().delimiter_chars.clear();
    letters.layout().bad_field_action = action;
    letters.read("(F)");
    EXPECT_THROW((void)letters.readRow(), db_exception)
        << "letters in a numeric stream field, action " << action;
  }
}

TEST(RawRecords, StreamedFieldsFlowOverLinesAndWindows) {
  // A window of 4 x 8 bytes: the rows cross both line ends and refills.
  RawTable t("1 2\n3\n4 5 6\n  70000 8\n9 10\n11 12\n13 14\n15 16\n17");
  rawfile_layout& s = t.layout();
  s.field_type = kFieldStreamed;
  s.record_type = kRecordStreamed;
  s.blank_chars = " \t\r\n";
  s.delimiter_chars.clear();
  s.record_length = 8;
  t.read("(2F)");
  EXPECT_EQ(readAll(t), "1|2\n3|4\n5|6\n70000|8\n9|10\n11|12\n13|14\n15|16\n17|~\n");
  EXPECT_EQ(t.getRowCount(), 9);
}

TEST(RawRecords, TheEndOfTheFileInsideARecord) {
  RawTable t("1,2,3\n4\n");
  useCommaFields(t.layout());
  t.read("(3F)");
  ASSERT_TRUE(t.readRow());
  ASSERT_TRUE(t.readRow()) << "a record cut short after its first field is a row";
  EXPECT_EQ(t.number(0), 4);
  // Fields the file ended before are empty, a state apart from the invalid one of a field whose
  // text could not be converted.
  EXPECT_EQ(t.state(1), DsStateEmpty);
  EXPECT_EQ(t.state(2), DsStateEmpty);
  EXPECT_FALSE(t.readRow());
}

TEST(RawRecords, ExpectedLiteralsAndLinesOfTheRecord) {
  RawTable t("ab;cd\n");
  t.layout().field_type = kFieldFixed;
  t.layout().delimiter_chars.clear();
  // A2 takes columns 1 and 2, so the colon is looked for in column 3, where the file has a
  // semicolon.
  t.read("(A2,':',A2)");
  try {
    (void)t.readRow();
    FAIL() << "1918 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1918);
    // The message holds a semicolon of its own here, the character that was found; the exception's
    // separator is a tab.
    EXPECT_EQ(e.separator, '\t');
    EXPECT_EQ(messageOf(e), "found ';' when looking for ':' (line 1, col 3)");
  }

  // OP_LINE 3 in a record of two lines.
  RawTable lines("a\nb\n");
  // The program is put together by hand, so compile() is not called and the variable and the
  // number of lines, which it would derive from a statement, are set here.
  useCommaFields(lines.layout());
  lines.layout().variables.createVariables(1);
  lines.layout().variables.at(0).type = DsTypeVarChar;
  lines.layout().variables.at(0).width = 8;
  lines.layout().record_lines = 2;
  format_program program;
  program.begin_entry();
  program.emit_byte(OP_READ_RECORD);
  program.emit_byte(OP_LINE);
  program.emit_byte(3);
  program.emit_byte(OP_END);
  lines.installProgram(program);
  // False opens for reading, as compile() does with !reading. Opening accepts the program; the
  // line number is found to be out of range when the record is read.
  lines.openLayout(false);
  try {
    (void)lines.readRow();
    FAIL() << "1919 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "insufficient lines available in record");
  }
}

TEST(RawRecords, ShortRecordsByEndOfLineAction) {
  struct Case {
    int32_t action;
    const char* error;
    int warnings;
    const char* rows;
  };
  const Case cases[] = {
      {kEolError, "unexpected end of line in 'test.txt' (line 2)", 0, ""},
      {kEolWarn, nullptr, 2, "abc|def\nab|~\n"},
      {kEolPad, nullptr, 0, "abc|def\nab|~\n"},
      {kEolEmpty, nullptr, 0, "abc|def\n~|~\n"},
  };
  const message_handler before = set_warning_handler(countWarning);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    warnings = 0;
    RawTable t("abcdef\nab\n");
    t.layout().field_type = kFieldFixed;
    t.layout().eol_action = c.action;
    t.read("(A3,A3)");
    try {
      EXPECT_EQ(readAll(t), c.rows);
      // Reached when reading ended without an exception, so a case that names an error fails here;
      // the catch block checks the opposite. For kEolError the empty text in rows is not compared,
      // as readAll does not return.
      EXPECT_EQ(c.error, nullptr);
    } catch (const db_exception& e) {
      ASSERT_NE(c.error, nullptr);
      EXPECT_EQ(messageOf(e), c.error);
    }
    EXPECT_EQ(warnings, c.warnings);
  }
  // Left by the kEolWarn case; the two after it give no warning that would replace it.
  EXPECT_EQ(lastWarning, "unexpected eol on line 2");
  set_warning_handler(before);
}

TEST(RawRecords, ProgramsThatDoNotFitAreRefusedWhenInstalled) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
  };
  // Each program breaks one rule: field 5 in a row of one variable, a field number of two 0xFF
  // bytes, which is -1 as a signed 16-bit number, an operand cut off by the end of the code, a
  // text without its closing mark, and code that stops without OP_END.
  const Case cases[] = {
      {"field beyond the row", {OP_READ_RECORD, OP_MARK, OP_TAKE_TEXT, 5, 0, OP_END}},
      {"negative field", {OP_READ_RECORD, OP_TAKE_TEXT, 0xFF, 0xFF, OP_END}},
      {"operand past the code", {OP_READ_RECORD, OP_MOVE, 1}},
      {"text without its end", {OP_READ_RECORD, OP_FIND_TEXT, 'a', 'b'}},
      {"no end", {OP_READ_RECORD, OP_MARK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawTable t("a\n");
    t.layout().variables.createVariables(1);
    t.layout().variables.at(0).type = DsTypeVarChar;
    // The code goes straight into the layout, with a single entry that starts at offset 0, in
    // place of a format_program passed to installProgram.
    t.layout().program_code = std::make_shared<std::vector<uint8_t>>(c.code);
    t.layout().program_entries = std::make_shared<std::vector<int32_t>>(1, 0);
    try {
      t.openLayout(false);
      FAIL() << "908 expected";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, kErrorInternal);
    }
    // A refused program must not leave the table half open.
    EXPECT_FALSE(t.isTableOpen());
  }
}

// A field written without a width reads whatever its delimiters hold: a
// text past the old scan of 250 bytes (251 unquoted, 252 with its quotes),
// past the 16-bit width of a field and of a megabyte keeps the row whole,
// in delimited fields, merged delimiters and streamed fields alike, and so
// does a skipped field.
TEST(RawRecords, FieldsOfAnyLengthKeepTheirRow) {
  struct Form {
    const char* name;
    const char* statement;
    bool quoted;
    bool merged;
  };
  // The streamed form is known by its name and not by a flag; the loop below compares the text.
  const Form forms[] = {{"plain", "(A,X,F)", false, false},
                        {"quoted", "(A,X,F)", true, false},
                        {"merged", "(A,X,F)", false, true},
                        {"streamed", "(A,X,F)", false, false}};
  for (const int32_t n : {250, 251, 252, 253, 1000, 40000, 1 << 20}) {
    for (const Form& f : forms) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(n));
      const bool streamed = std::string(f.name) == "streamed";
      // n is the length of the field as it stands in the file, so a quoted text is two characters
      // shorter: 252 in the file are 250 between the quotes.
      const std::string field = f.quoted ? "\"" + std::string(static_cast<size_t>(n - 2), 'q') + "\""
                                         : std::string(static_cast<size_t>(n), 'q');
      const std::string skipped(static_cast<size_t>(n), 's');
      // With merged delimiters two commas in a row count as one; without merging they would
      // enclose an empty field, and the F would not meet the 9.
      const char* between = streamed ? " " : f.merged ? ",," : ",";
      RawTable t(field + between + skipped + between + "9\n");
      useCommaFields(t.layout());
      if (f.merged) t.layout().merge_delimiters = 1;
      if (streamed) {
        t.layout().field_type = kFieldStreamed;
        t.layout().delimiter_chars.clear();
      }
      t.read(f.statement);
      ASSERT_TRUE(t.readRow());
      // Sized after the field, because text() stops at 512 bytes and n goes up to a megabyte.
      std::vector<char> text(static_cast<size_t>(n) + 1);
      int32_t length = 0;
      (void)t.columnElement(0).toText(text.data(), static_cast<int32_t>(text.size()), 0, &length);
      EXPECT_EQ(length, f.quoted ? n - 2 : n);
      // X passes over a field of the file without making a column, so the F that follows it is
      // column 1 and not 2.
      EXPECT_EQ(t.number(1), 9) << "the last field keeps its value";
    }
  }
}

TEST(RawRecords, LineLimitAndSkipsPastTheEnd) {
  // One character more than the limit and no line break in sight. As in the two cases below,
  // read() goes through and the error comes with the first row.
  RawTable longLine(std::string(static_cast<size_t>(kLongestLine) + 1, 'x'));
  useCommaFields(longLine.layout());
  longLine.read("(A)");
  try {
    (void)longLine.readRow();
    FAIL() << "1914 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "maximum line length exceeded (file may not have line breaks)");
  }

  RawTable lines("1\n2\n3\n4\n");
  useCommaFields(lines.layout());
  // Ten lines are to be skipped and the file has four, a number the message repeats.
  lines.layout().skip_count = 10;
  lines.read("(F)");
  try {
    (void)lines.readRow();
    FAIL() << "1925 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "illegal file option settings: skip option exceeds file size (4 lines)");
  }

  RawTable bytes(std::string(20, '1'));
  bytes.layout().field_type = kFieldFixed;
  bytes.layout().record_type = kRecordFixed;
  // Records of fixed length have no lines to count, so here the message gives the size of the file
  // in bytes.
  bytes.layout().record_length = 5;
  bytes.layout().skip_count = 100;
  bytes.read("(F5)");
  try {
    (void)bytes.readRow();
    FAIL() << "1925 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "illegal file option settings: skip option exceeds file size (20 bytes)");
  }
}

TEST(RawRecords, RowWindowCommentsAndTabs) {
  RawTable t("1\n2 # two\n3\n4\n5\n");
  useCommaFields(t.layout());
  // Rows are counted from 0 and both ends belong to the window: 1 to 3 are the rows with 2, 3 and
  // 4. The row count keeps to the window as well.
  t.layout().first_row = 1;
  t.layout().last_row = 3;
  t.layout().comment_text = "#";
  t.read("(F)");
  EXPECT_EQ(readAll(t), "2\n3\n4\n");
  EXPECT_EQ(t.getRowCount(), 3);

  RawTable tabs("a\tb\n");
  tabs.layout().field_type = kFieldFixed;
  tabs.layout().line_flags = kLineExpandTabs | kLinePadToLength;
  tabs.layout().tab_width = 4;
  // T5 moves to column 5, counted from 1. With stops every 4 columns the tab after a fills columns
  // 2 to 4, so b stands exactly there. A3 then asks for columns the line does not have, and the
  // line is padded for it.
  tabs.read("(A1,T5,A1,A3)");
  ASSERT_TRUE(tabs.readRow());
  EXPECT_EQ(tabs.text(1), "b") << "the tab reaches column 4";

  // A comma file's tabs are expanded, but a quoted field keeps its own (and
  // a quote that never closes quotes nothing).
  RawTable quoted("\"a\tb\",c\td,\"x \"\"q\"\"\ty\"\n\"open\tz,1,2\n");
  useCommaFields(quoted.layout());
  quoted.layout().line_flags = kLineExpandTabs;
  quoted.layout().tab_width = 4;
  quoted.read("(3A)");
  EXPECT_EQ(readAll(quoted), "a\tb|c d|x \"q\"\ty\n\"open   z|1|2\n");
}

TEST(RawRecords, CountingSkipsConversionsAndStopsAtABadRecord) {
  std::string bytes;
  // The seventh line has a semicolon where the statement expects a colon, so six good records come
  // before it.
  for (int i = 0; i < 10; ++i) bytes += i == 6 ? "a;b\n" : "a:b\n";
  RawTable t(bytes);
  t.layout().field_type = kFieldFixed;
  t.read("(A1,':',A1)");
  EXPECT_EQ(t.getRowCount(), 6) << "the 7th record misses its literal";
  ASSERT_TRUE(t.readRow()) << "reading starts again at the first row";
  EXPECT_EQ(t.text(0), "a");

  RawTable numbers("1\nx\n3\n");
  useCommaFields(numbers.layout());
  numbers.read("(F)");
  // The x stands in a numeric column, yet its record counts like the others. Reading converts it
  // and throws at the second row.
  EXPECT_EQ(numbers.getRowCount(), 3) << "counting converts no field";
  ASSERT_TRUE(numbers.readRow());
  EXPECT_THROW((void)numbers.readRow(), db_exception) << "reading does";
}

// A memory stream that takes a millisecond for every read.
class SlowStream final : public ram_file {
 public:
  SlowStream() : ram_file(counted_string("slow"), 64) {}
  int32_t read_chars(void* buffer, int32_t n) override {
    // Draws the counting out, so that a status report comes before the last row and the handler
    // has something to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ram_file::read_chars(buffer, n);
  }
};

int statusCalls = 0;
std::string lastStatus;
int stopOnStatus(const char* text) {
  // Other status texts, and a null one, are let through with 0, so that the stop falls into the
  // counting. The 1 returned for a count is the request to stop.
  if (text == nullptr || std::strstr(text, "rows counted") == nullptr) return 0;
  ++statusCalls;
  lastStatus = text;
  return 1;
}

TEST(RawRecords, AUserStopDuringCountingReachesTheCaller) {
  SlowStream slow;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "1\n";
  slow.write(bytes.data(), static_cast<int32_t>(bytes.size()));
  slow.seek(0);
  RawTable t;
  t.attachStream(counted_string("slow"), &slow);
  useCommaFields(t.layout());
  t.read("(F)");
  // Drops a stop still pending from before, which would end the count too early. It is cleared
  // again after the count, or the readRow at the end could meet the stop made here.
  clear_interrupt();
  (void)set_status_handler(stopOnStatus);
  try {
    (void)t.getRowCount();
    FAIL() << "902 expected";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorUserAbort);
  }
  // The setter answers its argument, so the default goes back by null.
  (void)set_status_handler(nullptr);
  clear_interrupt();
  EXPECT_GE(statusCalls, 1);
  EXPECT_NE(lastStatus.find(" rows counted..."), std::string::npos);
  // stoi reads the digits at the start of the text and ignores the words after them.
  const int32_t counted = std::stoi(lastStatus);
  EXPECT_EQ(counted % 10, 0) << lastStatus;
  EXPECT_LT(counted, 3000) << "the stop came before the end";
  ASSERT_TRUE(t.readRow()) << "reading starts at the first row again, counting off";
}

TEST(RawRecords, TableOperationsOfTheEngine) {
  RawTable t("1\n");
  // No statement has been compiled yet, so there is no open layout to ask or to read from.
  EXPECT_THROW((void)t.getVarCount(), db_exception);
  EXPECT_THROW((void)t.readRow(), db_exception);
  counted_string name, description;
  int32_t kind = -1;
  // The file counts as a single table: index 0 has a name and index 1 does not exist.
  ASSERT_TRUE(t.getTableInfo(name, description, kind, 0));
  EXPECT_EQ(name.view(), "<data table>");
  EXPECT_FALSE(t.getTableInfo(name, description, kind, 1));
  // The number for text files; the binary test expects 114.
  EXPECT_EQ(t.getFormatId(), 113);
  useCommaFields(t.layout());
  t.read("(F)");
  t.seekRow(5);
  ASSERT_TRUE(t.readRow());
  EXPECT_EQ(t.number(0), 1) << "seekRow changes nothing";
  DsVariable v;
  v.type = DsTypeDateString;
  v.name = counted_string("when");
  t.setVar(v, 0);
  DsVariable back;
  t.getVar(back, 0);
  // The variable was given as a date in text form and comes back as a date in days; the name is
  // kept as given.
  EXPECT_EQ(back.type, DsTypeDateDays);
  EXPECT_EQ(back.name.view(), "when");
  t.deleteTable(counted_string(), 0);
  EXPECT_EQ(t.memory().length(), 0) << "deleting the table leaves an empty file";
}

TEST(RawRecords, FixedWidthRecordsWrittenAndReadBack) {
  RawTable out;
  rawfile_layout& s = out.layout();
  s.field_type = kFieldFixed;
  s.pad_fields = 1;
  s.delimiter_chars.clear();
  s.na_text = "NA";
  // 5 + 8 + 1 + 6 = 20 columns; the test sets no record length, so compile() takes it from the
  // widest column.
  out.write("(A5,F8.2,1X,F6)", {{DsTypeVarChar, 5}, {DsTypeDouble, 8}, {DsTypeDouble, 6}});
  out.set(0, "abc");
  out.set(1, "12.5");
  out.set(2, "7.0");
  out.writeRow();
  // Field 2 is not set for this row and is written as missing, so the 7.0 of the row before does
  // not carry over. The text of seven letters is cut to the five of its field.
  out.set(0, "defghij");
  out.set(1, "-3.0");
  out.writeRow();
  EXPECT_EQ(out.written(), "  abc   12.50   7.00\r\ndefgh   -3.00     NA\r\n")
      << "a missing value is four fill bytes and NA in a field of width 6";

  RawTable in(out.written());
  in.layout().field_type = kFieldFixed;
  in.layout().na_text = "NA";
  in.read("(A5,F8.2,1X,F6)");
  // The blanks that filled the fields are trimmed again. The 12.50 keeps two decimals because F8.2
  // gives its column a scale of 2, while the plain F6 gives back 7.
  EXPECT_EQ(readAll(in), "abc|12.50|7\ndefgh|-3.00|~\n");
}

TEST(RawRecords, DelimitedAndStreamedTextWritten) {
  RawTable out;
  useCommaFields(out.layout());
  out.layout().na_text = "NA";
  out.write("(A,F,A)", {{DsTypeVarChar, 16}, {DsTypeDouble, 0}, {DsTypeVarChar, 16}});
  // Rows of the three fields; a null one is left missing.
  const char* const rows[][3] = {{"a,b", "1.5", "plain"},
                                 {"x", nullptr, nullptr},
                                 {"say \"hi\"", "2.5", "'lead"},
                                 {"two\nlines", nullptr, "cr\rend"}};
  for (const auto& row : rows) {
    for (int32_t i = 0; i < 3; ++i)
      if (row[i] != nullptr) out.set(i, row[i]);
    out.writeRow();
  }
  EXPECT_EQ(out.written(),
            "\"a,b\",1.50,plain\r\nx,NA,\r\n\"say \"\"hi\"\"\",2.50,\"'lead\"\r\n\"two\nlines\",NA,\"cr\rend\"\r\n")
      << "a text holding the delimiter, a quote or a line break is quoted, its quotes doubled, as is one "
         "that begins with a quote; missing numbers write NA, missing texts nothing";

  RawTable in(out.written());
  useCommaFields(in.layout());
  in.layout().na_text = "NA";
  // Line reading does not join the lines of a quoted field: the first rows are compared.
  in.read("(A,F,A)");
  // The first three rows are 14 + 6 + 19 = 39 characters with their line ends.
  EXPECT_EQ(readAll(in).substr(0, 39), "a,b|1.5|plain\nx|~|~\nsay \"hi\"|2.5|'lead\n");

  RawTable streamed;
  rawfile_layout& s = streamed.layout();
  s.field_type = kFieldStreamed;
  s.blank_chars = " \t";
  s.delimiter_chars.clear();
  s.quote_chars = "\"'";
  // The literal writes the blank between the two texts. A blank separates fields in this layout,
  // so a text that contains one has to be quoted to be read back as one field.
  streamed.write("(A,' ',A)", {{DsTypeVarChar, 16}, {DsTypeVarChar, 16}});
  streamed.set(0, "two words");
  streamed.set(1, "one");
  streamed.writeRow();
  EXPECT_EQ(streamed.written(), "\"two words\" one\r\n");

  // A stream of records: fields and records written one after another
  // must still read back as the same fields.
  const auto streamOf = [](rawfile_layout& l) {
    l.field_type = kFieldStreamed;
    l.record_type = kRecordStreamed;
    l.record_length = 64;
    l.blank_chars = " \t\r\n";
    l.delimiter_chars.clear();
  };
  RawTable stream;
  streamOf(stream.layout());
  stream.write("(A,F)", {{DsTypeVarChar, 16}, {DsTypeDouble, 0}});
  for (const char* word : {"abc", "def"}) {
    stream.set(0, word);
    stream.set(1, "2.5");
    stream.writeRow();
  }
  // The statement has no literal between A and F, so the blank comes from the writer. Without it
  // the A would read on to the next blank and take "abc2.50" as one text.
  EXPECT_EQ(stream.written(), "abc 2.50\r\ndef 2.50\r\n");
  RawTable back(stream.written());
  streamOf(back.layout());
  back.read("(A,F)");
  EXPECT_EQ(readAll(back), "abc|2.5\ndef|2.5\n");
}

TEST(RawRecords, BinaryFieldsInBothByteOrders) {
  struct Case {
    int32_t littleEndian;
    std::string bytes;
  };
  // 258 = 0x0102, -2 = 0xFFFE, 1.5 = 0x3FF8000000000000, and in the W
  // fields 65536 + 3 = 0x00010003 and -0.25 = 0xBFD0000000000000.
  const Case cases[] = {
      {1, std::string("\x02\x01\x00\x00\xFE\xFF\x00\x00\x00\x00\x00\x00\xF8\x3F"
                      "\x03\x00\x01\x00\x00\x00\x00\x00\x00\x00\xD0\xBF",
                      26)},
      {0, std::string("\x00\x00\x01\x02\xFF\xFE\x3F\xF8\x00\x00\x00\x00\x00\x00"
                      "\x00\x01\x00\x03\xBF\xD0\x00\x00\x00\x00\x00\x00",
                      26)},
  };
  const char* const statement = "(I4,I2,F8,W4,W8)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.littleEndian);
    RawTable out;
    rawfile_layout& s = out.layout();
    s.binary_file = 1;
    s.field_type = kFieldFixed;
    s.record_type = kRecordFixed;
    s.little_endian = c.littleEndian;
    s.delimiter_chars.clear();
    out.write(statement,
              {{DsTypeInt32, 4}, {DsTypeInt16, 2}, {DsTypeDouble, 8}, {DsTypeInt32, 4}, {DsTypeDouble, 8}});
    for (int row = 0; row < 2; ++row) {
      out.set(0, "258");
      out.set(1, "-2");
      out.set(2, "1.5");
      out.set(3, "65539");
      out.set(4, "-0.25");
      out.writeRow();
    }
    // Records of fixed length follow each other with nothing between them, so two equal rows are
    // the same 26 bytes twice.
    EXPECT_EQ(out.written(), c.bytes + c.bytes);

    RawTable in(out.written());
    rawfile_layout& r = in.layout();
    r.binary_file = 1;
    r.field_type = kFieldFixed;
    r.record_type = kRecordFixed;
    r.little_endian = c.littleEndian;
    // A W gives a width but not what the bytes are, so the reader is told: field 3 is an integer
    // and field 4 a double. The writer had this from its list of variables.
    in.read(statement, {{3, DsTypeInt32}, {4, DsTypeDouble}});
    EXPECT_EQ(readAll(in), "258|-2|1.5|65539|-0.25\n258|-2|1.5|65539|-0.25\n");
    EXPECT_EQ(in.getFormatId(), 114);
  }
}

}  // namespace
}  // namespace tamrix::dataset
