// The pasted-text reader: fields of a CSV fixture checked against Python's
// csv module (data/pasted/make_pasted_fields.py), line ends, delimiter modes
// and their guessing, and the decision about a header line.

#include "runtime/pasted_text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

std::string readFile(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/pasted/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::vector<std::string>> allFields(PastedTextReader& reader) {
  std::vector<std::vector<std::string>> lines;
  reader.rewind();
  do {
    std::vector<std::string> fields;
    std::string f;
    while (reader.nextField(f)) fields.push_back(f);
    if (!fields.empty()) lines.push_back(fields);
  } while (reader.nextLine());
  return lines;
}

int32_t dayNumber(int32_t year, int32_t month, int32_t day) {
  int32_t d = -1, ms = -1;
  EXPECT_TRUE(dateFromNumericCode(d, ms, datecode::kYearMonthDay, year, month, day, false));
  return d;
}

TEST(PastedTextReader, CsvFieldsMatchPythonsReader) {
  ui::InProcessClipboard clipboard;
  const std::string csv = readFile("people.csv");
  const ui::ClipboardItem item{ui::kCsvFormat, csv};
  ASSERT_TRUE(clipboard.setContents(std::span(&item, 1)));
  PastedTextReader reader;
  ASSERT_TRUE(reader.openClipboard(clipboard));
  EXPECT_TRUE(reader.isCsv());
  EXPECT_EQ(reader.delimiterMode(), delimitermode::kComma);

  std::vector<std::vector<std::string>> expected;
  std::istringstream fields(readFile("people.csv.fields"));
  std::string line;
  while (std::getline(fields, line)) {
    const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    const auto row = static_cast<size_t>(std::stoi(line.substr(0, t1)));
    if (expected.size() <= row) expected.resize(row + 1);
    expected[row].push_back(line.substr(t2 + 1));
  }
  EXPECT_EQ(allFields(reader), expected);
}

TEST(PastedTextReader, HeaderLineAndColumnTypesOfTheFixture) {
  PastedTextReader reader;
  reader.openText(readFile("people.csv"), true);
  reader.analyze(1, 0, nullptr);
  EXPECT_EQ(reader.headerKind(), headerkind::kAllNames);
  EXPECT_EQ(reader.dataRows(), 3);
  EXPECT_EQ(reader.dataColumns(), 4);
  EXPECT_EQ(reader.column(0).type(), columntype::kText);
  EXPECT_EQ(reader.column(2).type(), columntype::kDate);
  EXPECT_NE(reader.column(2).flags() & dateformat::kDayMonthYear, 0u);
  EXPECT_EQ(reader.column(3).type(), columntype::kDouble);

  // The values of the second data line, read as numbers by their columns.
  reader.rewind();
  ASSERT_TRUE(reader.nextLine());
  ASSERT_TRUE(reader.nextLine());
  double v = 0;
  ASSERT_TRUE(reader.nextNumber(v));
  EXPECT_TRUE(isNA(v)) << "a text column reads no number";
  ASSERT_TRUE(reader.nextNumber(v));
  ASSERT_TRUE(reader.nextNumber(v));
  EXPECT_EQ(v, dayNumber(2001, 4, 20));
  ASSERT_TRUE(reader.nextNumber(v));
  EXPECT_EQ(v, 17);
  EXPECT_FALSE(reader.nextNumber(v));
  EXPECT_TRUE(isNA(v));
  // Thousands separators read in that column.
  EXPECT_EQ(reader.column(3).convertCell("1,250.5", -1), 1250.5);
}

TEST(PastedTextReader, HeaderKinds) {
  struct Case {
    const char* text;
    int32_t namesMode;
    int32_t kind;
  } cases[] = {
      {"1\t2\n3\t4\n", 1, headerkind::kData},
      {"x\ty\n3\t4\n", 1, headerkind::kAllNames},
      {"x\t\ty\n3\t4\t5\n", 1, headerkind::kMoreNames},
      {"\tx\ty\tz\n3\t4\t5\t6\n", 1, headerkind::kMostlyNames},
      {"x 1\t7\n3\t4\n", 1, headerkind::kNotNumbers},
      {"x\ty\n3\t4\n", 0, headerkind::kNotNumbers},
      {"1\t2\n3\t4\n", 2, headerkind::kMoreNames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PastedTextReader reader;
    reader.openText(c.text, false);
    reader.analyze(c.namesMode, 0, nullptr);
    EXPECT_EQ(reader.headerKind(), c.kind);
  }
}

TEST(PastedTextReader, LineEndsAndTheZeroByte) {
  PastedTextReader reader;
  reader.openText(std::string("a\rb\r\nc\nd\0e", 10), false);
  const auto lines = allFields(reader);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0][0], "a");
  EXPECT_EQ(lines[1][0], "b");
  EXPECT_EQ(lines[2][0], "c");
  EXPECT_EQ(lines[3][0], "d");
}

TEST(PastedTextReader, DelimiterModes) {
  struct Case {
    const char* text;
    int32_t mode;
    std::vector<std::string> firstLine;
  } cases[] = {
      {"a;b; c\n", delimitermode::kSemicolon, {"a", "b", "c"}},
      {"a  b c\n", delimitermode::kBlankRuns, {"a", "b", "c"}},
      {"a b\tc\n", delimitermode::kBlank, {"a", "b", "c"}},
      {"a,,c\n", delimitermode::kComma, {"a", "", "c"}},
      {"a:b/c|d\n", delimitermode::kAnyPunctuation, {"a", "b", "c", "d"}},
      {"'x, y' , z\n", delimitermode::kComma, {"x, y", "z"}},
      {"\"  padded \",q\n", delimitermode::kComma, {"padded", "q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PastedTextReader reader;
    reader.openText(c.text, false);
    reader.setDelimiterMode(c.mode);
    EXPECT_EQ(allFields(reader).front(), c.firstLine);
  }
}

TEST(PastedTextReader, GuessedDelimiters) {
  struct Case {
    const char* text;
    int32_t mode;
  } cases[] = {
      {"a\tb\tc\n1\t2\t3\n4\t5\t6\n", delimitermode::kTab},
      {"a,b,c\n1,2,3\n4,5,6\n", delimitermode::kComma},
      {"x    y\n1    22\n333  4\n", delimitermode::kBlankRuns},
      {"x y z\n1 2 3\n", delimitermode::kBlank},
      {"12\n13\n14\n", delimitermode::kNone},
      {"\"a, b\"\tc\n\"d, e\"\tf\n", delimitermode::kTab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PastedTextReader reader;
    reader.openText(c.text, false);
    reader.setDelimiterMode(delimitermode::kGuess);
    EXPECT_EQ(reader.delimiterMode(), c.mode);
  }
}

TEST(PastedTextReader, EmptyClipboardOpensNothing) {
  ui::InProcessClipboard clipboard;
  PastedTextReader reader;
  EXPECT_FALSE(reader.openClipboard(clipboard));
}

}  // namespace
}  // namespace tamrix
