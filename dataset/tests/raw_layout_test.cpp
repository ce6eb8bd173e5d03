/*
 * Writes small text files, opens them with option text and compares what formatted_file makes of
 * them: the layout, the column names and types, and the rows. What the options leave open is found
 * from the file, and the outcome can be had back as normalized option text, which must open the
 * file to the same layout again. The guessers are also run alone on samples in memory, where the
 * delimiter guess feeds the layout guess. The helpers that look at a layout or read rows need an
 * open table, so openTable comes first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dataset/raw/column_type_analyzer.h"
#include "dataset/raw/formatted_file.h"
#include "dataset/raw/layout_compiler.h"
#include "dataset/raw/layout_guessers.h"
#include "platform/testing/test_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

using testing::messageOf;

// A text file of the bytes given, opened as a text dataset.
std::unique_ptr<formatted_file> textFile(const std::string& fileName, std::string_view bytes) {
  // The file is complete on disk before the object is made. Opening the table is left to the
  // caller, who chooses the options.
  const std::filesystem::path path = testing::freshTestPath(fileName.c_str());
  testing::writeFileBytes(path, bytes);
  return std::make_unique<formatted_file>(path.string(), 0, 0, false);
}

std::string normalizedOf(formatted_file& f) {
  counted_string text;
  int32_t value = 0;
  f.getOpenTableInfo(text, value);
  return std::string(text.view());
}

std::string cell(formatted_file& f, int32_t i) {
  // A ~ stands for a value that is not valid, which keeps a missing field apart from an empty
  // text: a,,b reads as a|~|b.
  if (f.columnElement(i).state != DsStateValid) return "~";
  char buffer[256];
  int32_t n = 0;
  (void)f.columnElement(i).toText(buffer, sizeof buffer, 0, &n);
  return std::string(buffer, static_cast<size_t>(n));
}

std::string rows(formatted_file& f) {
  std::string out;
  // Reads on from where the table stands until readRow returns false, so it uses up the rows; the
  // cells belong to the row read last.
  while (f.readRow()) {
    for (int32_t i = 0; i < f.columnElementCount(); ++i) {
      if (i > 0) out += '|';
      out += cell(f, i);
    }
    out += '\n';
  }
  return out;
}

std::string names(formatted_file& f) {
  std::string out;
  for (int32_t i = 0; i < f.layout().variables.count(); ++i) {
    if (i > 0) out += ',';
    out += f.layout().variables.at(i).name.view();
  }
  return out;
}

std::string types(formatted_file& f) {
  std::string out;
  for (int32_t i = 0; i < f.layout().variables.count(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(f.layout().variables.at(i).type);
  }
  return out;
}

std::string fixedGuess(std::string_view text, bool findStart = false, int32_t* skip = nullptr) {
  ram_file memory(counted_string("sample"), 64);
  memory.write(text.data(), static_cast<int32_t>(text.size()));
  sample_settings sample;
  return guess_fixed_columns(memory, sample, findStart, skip);
}

TEST(LayoutGuessers, FixedColumnsOfTheSampleFiles) {
  struct Case {
    const char* lines;
    const char* format;
  };
  // The widths cover the whole line: 6 + 5 = 11 and 8 + 12 + 6 = 26. A column starts where its
  // widest number starts, so 123.4, beginning after six characters, leaves W6 for the names.
  const Case cases[] = {
      // A left-aligned name column takes the gap after it.
      {"ab      1.5\ncde    12.3\nf     123.4\n", "(W6,W5)"},
      // One aligned block splits where the letters end.
      {"ABC123\nXYZ456\n", "(W3,W3)"},
      // The gap between right-aligned numbers goes to the second.
      {"abc     1234567890.5    10\nde            100.50   200\nfghi         1000.75  3000\n", "(W8,W12,W6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(fixedGuess(c.lines), c.format);
  }
}

TEST(LayoutGuessers, DelimitersAndFieldCounts) {
  struct Case {
    const char* text;
    const char* delimiters;
    bool merged;
    const char* format;
    int32_t skip;
  };
  // A delimiter inside quotes does not count, so "a,b" is one field and the first case has three.
  // Title lines that hold no comma are skipped, two of them in the second case, and the format is
  // made from the lines after them.
  const Case cases[] = {
      {"1,2,\"a,b\"\n3,4,\"c\"\n5,6,x\n", ",", false, "3W", 0},
      {"Prices of 2024\nsecond title\n1,2,3\n4,5,6\n7,8,9\n", ",", false, "3W", 2},
      {"a\tb\tc\n1\t2\t3\n4\t5\t6\n", "\t", false, "3W", 0},
      // Text values with single blanks, columns two blanks apart.
      {"new york  12  big apple pie\nlos angeles city  13  sun\nx  14  a b c d\n", " ", true, "3W", 0},
      // Semicolons where the comma is a decimal point.
      {"1;2,5;x y\n3;4,25;z\n5;6;w v u\n", ";", false, "3W", 0},
      // Trailing empty lines do not lower the count.
      {"1,2\n3,4\n5,6\n\n\n", ",", false, "2W", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ram_file memory(counted_string("sample"), 64);
    memory.write(c.text, static_cast<int32_t>(std::strlen(c.text)));
    sample_settings sample;
    const delimiter_guess g = guess_delimiters(memory, sample, "\"'");
    EXPECT_EQ(g.delimiter_chars, c.delimiters);
    EXPECT_EQ(g.merge_delimiters, c.merged);
    // Starts at -1 so that an expected 0 proves the guesser has set it.
    int32_t skip = -1;
    EXPECT_EQ(guess_delimited_layout(memory, sample, g, "\"'", skip), c.format);
    EXPECT_EQ(skip, c.skip);
  }
}

TEST(LayoutCompiler, NormalizedTextOfADefaultCsv) {
  auto f = textFile("sales.csv", "1,2,3,4,5\n6,7,8,9,10\n");
  f->openTable(counted_string(""), 0, 0);
  EXPECT_EQ(normalizedOf(*f), "ftype=ascii, rectype=crlf, skip=0, fieldtype=delimited, delim=comma, format=5W, colhead=0");
  EXPECT_EQ(rows(*f), "1|2|3|4|5\n6|7|8|9|10\n");
}

// The settings that decide how a file reads, as one text.
std::string layoutSummary(formatted_file& f) {
  // Only what is joined here is compared in the round trip below, so a new setting has to be added
  // to be covered by it.
  const rawfile_layout& s = f.layout();
  return std::to_string(s.binary_file) + "|" + std::to_string(s.record_type) + "|" +
         std::to_string(s.record_length) + "|" + std::to_string(s.record_lines) + "|" +
         std::to_string(s.skip_count) + "|" + std::to_string(s.field_type) + "|" + s.delimiter_chars + "|" +
         s.blank_chars + "|" + std::to_string(s.merge_delimiters) + "|" + s.quote_chars + "|" +
         std::to_string(s.header_lines) + "|" + s.na_text + "|" + std::to_string(s.first_row) + "|" +
         std::to_string(s.last_row) + "|" + std::to_string(s.eol_action) + "|" +
         std::to_string(s.bad_field_action) + "|" + names(f) + "|" + types(f);
}

TEST(LayoutCompiler, OptionTextReadsBackToTheSameLayout) {
  const char* options[] = {"", "delim=white", "fieldtype=fixed", "colhead=1, na=\".\"", "delim=;, mult=on",
                           "format=(I3,I12,F8.2,W)", "firstobs=2, lastobs=3, badfield=warn"};
  for (const char* option : options) {
    SCOPED_TRACE(option);
    auto f = textFile("round.txt", "id  name   value\n1   a      1.5\n2   bb     2.5\n3   ccc    3.5\n");
    f->openTable(counted_string(option), 0, 0);
    // Text, rows and layout are copied out while the table is open, because it is closed and
    // opened again with the text just taken. The first text is not compared with the second, only
    // layout and rows are; the second must then give itself back unchanged.
    const std::string first = normalizedOf(*f);
    const std::string firstRows = rows(*f);
    const std::string firstLayout = layoutSummary(*f);
    f->closeTable();
    f->openTable(counted_string(first), 0, 0);
    EXPECT_EQ(layoutSummary(*f), firstLayout);
    EXPECT_EQ(rows(*f), firstRows);
    // Read back, the text names every option in its own place.
    const std::string second = normalizedOf(*f);
    f->closeTable();
    f->openTable(counted_string(second), 0, 0);
    EXPECT_EQ(normalizedOf(*f), second);
  }
}

TEST(LayoutCompiler, RefusalsAndTheirTexts) {
  struct Case {
    const char* options;
    const char* bytes;
    int32_t code;
    const char* message;
  };
  // The code tells the kind of refusal: 1923 for an unknown option, 1924 for a bad value, 1925 for
  // options that do not go together, 1921 for a format that cannot be parsed and 1920 for
  // something unsupported. A malformed format is an exception here, although format_compiler
  // itself returns false for one.
  const Case cases[] = {
      {"rectype=fixed", "abc\n", 1925,
       "illegal file option settings: record length must be specified for files with fixed length records"},
      {"ftype=binary, fieldtype=delimited", "abc", 1925,
       "illegal file option settings: delimiters not allowed with binary files"},
      {"ftype=binary", "abc", 1925, "illegal file option settings: binary files require an explicit format"},
      {"fieldtype=streamed", "1 2 3", 1925,
       "illegal file option settings: files with streamed fields require an explicit format"},
      {"ftype=binary, float=msb, format=(F10)", "abcdefghij", 1920,
       "msb float field larger then 8 bytes is currently not supported"},
      {"firstobs=0", "1\n", 1924, "unrecognized or illegal file option value 'firstobs=0'"},
      {"format=(Q3)", "1\n", 1921, "syntax error: bad format string '(Q3)'"},
      {"ftype=bin", "1\n", 1924, "unrecognized or illegal file option value 'ftype=bin'"},
      {"colour=red", "1\n", 1923, "unrecognized file option 'colour=red'"},
      {"decimal=dot", "1\n", 1924, "unrecognized or illegal file option value 'decimal=dot'"},
      {"ftype=binary, decimal=comma, format=(F8)", "abcdefgh", 1925,
       "illegal file option settings: decimal option not allowed with binary files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    auto f = textFile("refused.dat", c.bytes);
    try {
      f->openTable(counted_string(c.options), 0, 0);
      ADD_FAILURE() << "opened";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(messageOf(e), c.message);
    }
  }
}

TEST(LayoutCompiler, FieldTypesDelimitersAndRecords) {
  {
    auto f = textFile("fixed.txt", "abcde     12.50\n");
    // No reclen is given, so the record length comes from the format: 5 + 10 = 15. Without a
    // format the same rectype is refused.
    f->openTable(counted_string("rectype=fixed, fieldtype=fixed, format=(A5,F10.2)"), 0, 0);
    EXPECT_NE(normalizedOf(*f).find("reclen=15"), std::string::npos);
    EXPECT_EQ(f->layout().record_length, 15);
  }
  {
    auto f = textFile("types.txt", "1 2 3.5 x\n");
    f->openTable(counted_string("format=(I3,I12,F8.2,W), colhead=0"), 0, 0);
    const rawfile_layout& s = f->layout();
    EXPECT_EQ(s.variables.at(0).type, DsTypeInt16);
    EXPECT_EQ(s.variables.at(1).type, DsTypeInt64);
    EXPECT_EQ(s.variables.at(2).type, DsTypeDouble);
    EXPECT_EQ(s.scan_rows, 300);
  }
  {
    // Twelve zero bytes make one record of 4 + 8. With float=msb the two widths get type codes of
    // their own.
    auto f = textFile("msb.bin", std::string(12, '\0'));
    f->openTable(counted_string("ftype=binary, float=msb, format=(F4,F8)"), 0, 0);
    EXPECT_EQ(types(*f), "21,22");
  }
  struct Case {
    const char* options;
    const char* line;
    const char* cells;
  };
  // With delim=white a run of blanks and tabs parts two fields once, and mult=on does the same for
  // commas. Without it the empty field between two commas is a missing value. Blanks around a
  // semicolon are not part of the field.
  const Case cases[] = {
      {"delim=white, colhead=0", "1  2\t3\n", "1|2|3\n"},
      {"delim=comma, mult=on, colhead=0", "a,,b\n", "a|b\n"},
      {"delim=comma, colhead=0", "a,,b\n", "a|~|b\n"},
      {"delim=;, colhead=0", "a ; b;c\n", "a|b|c\n"},
      {"scan=2, colhead=0", "1,2\n", "1|2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    auto f = textFile("delims.txt", c.line);
    f->openTable(counted_string(c.options), 0, 0);
    EXPECT_EQ(rows(*f), c.cells);
  }
  auto ts = textFile("ts.txt", "a b\n");
  // Both tab and blank part fields here, and the list of blank characters is left empty.
  ts->openTable(counted_string("delim=ts"), 0, 0);
  EXPECT_EQ(ts->layout().delimiter_chars, "\t ");
  EXPECT_EQ(ts->layout().blank_chars, "");
  auto scan = textFile("scan.txt", "1\n");
  scan->openTable(counted_string("scan=2"), 0, 0);
  // A scan of 2 rows is raised to 5.
  EXPECT_EQ(scan->layout().scan_rows, 5);
}

TEST(ColumnAnalysis, HeadingsTypesAndMissingTexts) {
  struct Case {
    const char* options;
    const char* text;
    const char* names;
    const char* types;
    const char* normalizedTail;
  };
  // Type 2 is a column kept as text and 20 one read as numbers. Which it becomes depends on how
  // often a word turns up: abc once among ten numbers makes the column text, while n/a? twice is
  // taken as missing, and the normalized text then names it as na. A first line of words above
  // numbers becomes the heading.
  const Case cases[] = {
      // The delimited guess finds the title line and skips it; with a skip
      // given the analysis finds it as a heading.
      {"", "Prices of 2024\n1,2.5\n2,3.5\n3,4.5\n", "Series01,Series02", "20,20",
       "skip=1, fieldtype=delimited, delim=comma, format=2W, colhead=0"},
      // Columns left without a heading are named in order of their own.
      {"skip=0", "Prices of 2024\n1,2.5\n2,3.5\n3,4.5\n", "Prices of 2024,Series01", "20,20", ", colhead=1"},
      {"", "year,gdp\n2001,1.5\n2002,2.5\n", "year,gdp", "20,20", ", colhead=1"},
      // A title, an empty line dropped, then the data.
      {"skip=0", "title\n\n1,2\n3,4\n", "title,Series01", "20,20", ", colhead=1"},
      // "." is a missing value whatever the na text; so are the specials
      // other programs write for numbers that are no finite numbers.
      {"", "3\n4\n.\n.\n", "Series01", "20", ", colhead=0"},
      {"", "x\n1.5\ninf\n-Inf\nNaN\nnan\n1.#INF\n-1.#IND\nInfinity\n", "x", "20", ", colhead=1"},
      // One word among numbers keeps the column text, so that it is kept.
      {"", "n,x\n1,1\n2,2\n3,3\n4,4\n5,5\n6,6\n7,7\n8,8\n9,9\n10,10\n11,abc\n", "n,x", "20,2", ", colhead=1"},
      // A word twice among numbers is the file's missing-value code.
      {"", "x\n1\nn/a?\n3\nn/a?\n5\n", "x", "20", ", colhead=1, na=\"n/a?\""},
      {"", "x,1\ny,2\nz,3\n", "Series01,Series02", "2,20", ", colhead=0"},
      // A column of one text in every row is text, not numbers missing.
      {"", "country,x\nGermany,1\nGermany,2\nGermany,3\n", "country,x", "2,20", ", colhead=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = textFile("analysis.csv", c.text);
    f->openTable(counted_string(c.options), 0, 0);
    EXPECT_EQ(names(*f), c.names);
    EXPECT_EQ(types(*f), c.types);
    const std::string normalized = normalizedOf(*f);
    // Compares just the end of the text. The min keeps the subtraction from wrapping below zero
    // when the text is shorter than the tail, so the case fails by comparison instead of throwing
    // from substr.
    EXPECT_EQ(normalized.substr(normalized.size() - std::min(normalized.size(), std::strlen(c.normalizedTail))),
              c.normalizedTail);
  }
}

// A text file named as a spreadsheet's export has its delimiter found from
// the file: the comma of most countries, the semicolon where the comma is
// the decimal point (whose numbers decimal=comma reads), a tab. A quoted
// grouped number of a comma file stays a number.
TEST(ColumnAnalysis, SpreadsheetTextsOfEveryCountry) {
  struct Case {
    const char* file;
    const char* options;
    const char* text;
    const char* delimiter;
    const char* rows;
  };
  // Without decimal=comma the German amounts stay text and come back as written; with it -1.234,75
  // reads as -1234.75. In one.csv a lone semicolon is not enough to make it the delimiter. The
  // literals are split after \xdf because the e that follows would be read as another hex digit.
  const Case cases[] = {
      {"german.csv", "",
       "ID;Betrag;Name\n1;1,5;M\xfcller\n2;-1.234,75;Gr\xf6\xdf"
       "e\n",
       "delim=;",
       "1|1,5|M\xfcller\n2|-1.234,75|Gr\xf6\xdf"
       "e\n"},
      {"german.csv", "decimal=comma",
       "ID;Betrag;Name\n1;1,5;M\xfcller\n2;-1.234,75;Gr\xf6\xdf"
       "e\n",
       "delim=;",
       "1|1.5|M\xfcller\n2|-1234.75|Gr\xf6\xdf"
       "e\n"},
      {"german.txt", "decimal=comma", "1;1,5\n2;2,25\n3;3\n", "delim=;", "1|1.5\n2|2.25\n3|3\n"},
      {"us.csv", "", "id,amount,name\n1,\"1,234.5\",new york\n2,7,los angeles\n", "delim=comma",
       "1|1234.5|new york\n2|7|los angeles\n"},
      {"tabs.csv", "", "a\tb c\n1\t2\n3\t4\n", "delim=tab", "1|2\n3|4\n"},
      {"one.csv", "", "name\nx;y\nz\nw\n", "delim=comma", "name\nx;y\nz\nw\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.options);
    auto f = textFile(c.file, c.text);
    f->openTable(counted_string(c.options), 0, 0);
    EXPECT_NE(normalizedOf(*f).find(c.delimiter), std::string::npos) << normalizedOf(*f);
    EXPECT_EQ(rows(*f), c.rows);
  }
}

TEST(HeaderLines, NamesAndLabelsByNamePosition) {
  struct Case {
    const char* options;
    const char* text;
    const char* names;
    const char* labels;
  };
  // With two heading lines, namepos=first takes the name from the first and the label from the
  // second, all joins both with a blank into the name, and raw keeps each line with its line end,
  // even an empty one. A column whose heading is blank is called Series01, and an empty entry in
  // names=(first,) leaves the heading q in place.
  const Case cases[] = {
      {"colhead=1", "id,name,\"a, b\"\n1,2,3\n", "id,name,a, b", ",,"},
      {"delim=space, colhead=2, namepos=first", "GDP CPI\nbn %\n1 2\n", "GDP,CPI", "bn,%"},
      {"delim=space, colhead=2, namepos=all", "GDP CPI\nbn %\n1 2\n", "GDP bn,CPI %", ","},
      {"delim=space, colhead=1", "    x    y\n1 2 3\n", "Series01,x,y", ",,"},
      {"colhead=2, namepos=raw", "a,\nb,c\n1,2\n", "a\nb\n,\nc\n", ","},
      {"colhead=1, names=(first,)", "p,q\n1,2\n", "first,q", ",,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = textFile("headers.txt", c.text);
    f->openTable(counted_string(c.options), 0, 0);
    EXPECT_EQ(names(*f), c.names);
    std::string labels;
    for (int32_t i = 0; i < f->layout().variables.count(); ++i) {
      if (i > 0) labels += ',';
      labels += f->layout().variables.at(i).label.view();
    }
    // Two commas alone mark a case whose labels are not compared.
    if (std::strcmp(c.labels, ",,") != 0) {
      EXPECT_EQ(labels, c.labels);
    }
  }
}

TEST(ColumnAnalysis, CheckValueTextByKind) {
  // The result is 1 when the text fits the kind asked for, -1 when it does not, and 0 for plain
  // text. With the decimal comma the point becomes the grouping mark, so 1.234,5 fits and 1,234.5
  // does not. A date in year-month-day order is taken without a pattern.
  EXPECT_EQ(checkValueText("1,234.5", 7, kFieldFlagNumber, nullptr), 1);
  EXPECT_EQ(checkValueText("1.234,5", 7, kFieldFlagNumber | kFieldDecimalComma, nullptr), 1);
  EXPECT_EQ(checkValueText("1,234.5", 7, kFieldFlagNumber | kFieldDecimalComma, nullptr), -1);
  EXPECT_EQ(checkValueText("GDP", 3, kFieldFlagNumber, nullptr), -1);
  EXPECT_EQ(checkValueText("2024-03-01", 10, kFieldFlagDate, nullptr), 1);
  EXPECT_EQ(checkValueText("01/03/2024", 10, kFieldFlagDate, "dd*mm*yyyy"), 1);
  EXPECT_EQ(checkValueText("GDP", 3, kFieldFlagText, nullptr), 0);
}

}  // namespace
}  // namespace tamrix::dataset
