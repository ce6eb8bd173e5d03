// The read specification: the texts it writes for each kind of source, what
// its parser takes back, and that the dataset library reads committed files
// by the written texts as Python's csv module reads them (the .cells files
// beside the fixtures come from make_expected_cells.py).

#include "import/preview/read_spec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"

namespace tamrix {
namespace {

// One row serves two tests. The text must match toText(flags) exactly after setUp has run on a new
// spec, and for formats 113 and 114 the dataset library is also asked to open it. A new row of
// those formats has to hold in both.
struct WriteCase {
  const char* what;
  int32_t formatId;
  std::function<void(ReadSpec&)> setUp;
  int32_t flags;
  const char* text;
};

std::vector<WriteCase> writeCases() {
  // Parsing even an empty text ends the default state. After it a text source writes its settings
  // out in full, while a fresh spec writes only what the flags ask for.
  auto parsed = [](ReadSpec& s) { s.parse("", 0); };
  // Flag 1 asks for undivided lines, 2 for raw names and 4 for raw fields, so 6 gives the last
  // two. The order of items in the expected texts is part of the check.
  return {
      {"fresh text", 113, [](ReadSpec&) {}, 0, ""},
      {"fresh text undivided", 113, [](ReadSpec&) {}, 1, "fieldtype=undivided, emptylines=keep"},
      {"fresh text raw", 113, [](ReadSpec&) {}, 6, "namepos=raw, rawfields"},
      {"fresh binary raw fields", 114, [](ReadSpec&) {}, 4, "rawfields"},
      {"text defaults after a parse", 113, parsed, 0,
       "ftype=ascii, rectype=crlf, fieldtype=delimited, eoltype=pad, badfield=NA"},
      {"quotes, na, comment, tabs", 113,
       [&](ReadSpec& s) {
         parsed(s);
         // Quote mode 1 is written as double. The default of 2 writes no quotes item, as the row
         // before this one shows.
         s.quoteMode = 1;
         s.naText = ".";
         s.commentSet = 1;
         s.commentText = "#";
         s.tabWidth = 4;
         // The field says skip while the item says keep, so 0 is what writes emptylines=keep.
         s.skipEmptyLines = 0;
       },
       0,
       "ftype=ascii, rectype=crlf, comment=\"#\", emptylines=keep, tabwidth=4, fieldtype=delimited, "
       "quotes=double, na=\".\", eoltype=pad, badfield=NA"},
      {"names need a list for namepos=all", 113,
       [&](ReadSpec& s) {
         parsed(s);
         // Header lines alone give colhead=1. The item namepos=all appears only once a list of
         // names is set too.
         s.colheadSet() = 1;
         s.colheadCount() = 1;
       },
       0, "ftype=ascii, rectype=crlf, fieldtype=delimited, colhead=1, eoltype=pad, badfield=NA"},
      {"names with blanks quoted, commas not", 113,
       [&](ReadSpec& s) {
         parsed(s);
         s.colheadSet() = 1;
         s.colheadCount() = 1;
         s.namesSet = 1;
         s.names = {"a", "b c", "d,e"};
         s.descriptionsSet = 1;
         // Descriptions are quoted one and all, even the empty one, while a name is quoted only
         // for its blank.
         s.descriptions = {"x", "y z", ""};
         // Type 1 writes no eoltype item, where the default writes eoltype=pad.
         s.eolType = 1;
         s.badField = 3;
         s.firstObs = 2;
         s.lastObs = 9;
       },
       0,
       "ftype=ascii, rectype=crlf, fieldtype=delimited, colhead=1, namepos=all, names=(a,\"b c\",d,e), "
       "descriptions=(\"x\",\"y z\",\"\"), badfield=warn, firstobs=2, lastobs=9"},
      {"custom delimiter and types", 113,
       [&](ReadSpec& s) {
         parsed(s);
         s.delimiterSet = 1;
         s.customDelimiter = 1;
         s.customText = ";|";
         s.multipleAsOne = 1;
         s.typesSet = 1;
         // Equal neighbours are written as one run with its count, and a run of one has no count:
         // A A A F D D becomes 3A,F,2D.
         s.columnTypes = {'A', 'A', 'A', 'F', 'D', 'D'};
       },
       0,
       "ftype=ascii, rectype=crlf, fieldtype=delimited, custom=\";|\", mult, format=(3A,F,2D), eoltype=pad, "
       "badfield=NA"},
      {"fixed widths with a second line", 113,
       [&](ReadSpec& s) {
         parsed(s);
         s.fieldType = 1;
         s.recordLines = 2;
         s.fixedFormatSet = 1;
         s.typesSet = 1;
         s.fieldWidths = {10, 10, 10, 8, 8};
         s.columnTypes = {'F', 'F', 'F', 'A', 'A'};
         // The mark belongs to the column that begins a new line of the record. Here the fourth
         // column does, so the slash is written between the F run and the A run.
         s.newRecordMarks = {0, 0, 0, 1, 0};
         s.skipSet() = 1;
         s.skipCount() = 3;
       },
       0,
       "ftype=ascii, rectype=crlf, reclines=2, skip=3, fieldtype=fixed, format=(3F10 / 2A8), eoltype=pad, "
       "badfield=NA"},
      {"undivided flag stops after the field type", 113,
       [&](ReadSpec& s) {
         parsed(s);
         // The flag wins over the delimited field type. The missing-value text and header lines
         // set here are left out, while the closing items and rawfields are still written.
         s.naText = "NA";
         s.colheadSet() = 1;
         s.colheadCount() = 2;
       },
       1 | 4, "ftype=ascii, rectype=crlf, fieldtype=undivided, eoltype=pad, badfield=NA, rawfields"},
      {"raw names always", 113, parsed, 2,
       "ftype=ascii, rectype=crlf, fieldtype=delimited, namepos=raw, eoltype=pad, badfield=NA"},
      {"binary with a record length", 114,
       [&](ReadSpec& s) {
         parsed(s);
         s.binaryFile = 1;
         // Record type 1 writes rectype=fixed, and the length then follows as reclen.
         s.recordType = 1;
         s.recordLength = 12;
       },
       0,
       "ftype=binary, endian=little, float=ieee, string=nullpad, rectype=fixed, reclen=12, eoltype=pad, "
       "badfield=NA"},
      {"binary undivided", 114,
       [&](ReadSpec& s) {
         parsed(s);
         // The undivided flag drops the endian, float and string items and writes a record length
         // of 16, although the spec's own length was not touched and defaults to 80.
         s.binaryFile = 1;
         s.skipSet() = 1;
         s.skipCount() = 4;
       },
       1, "ftype=binary, fieldtype=undivided, rectype=fixed, reclen=16, skip=4, eoltype=pad, badfield=NA"},
      {"binary format statement", 114,
       [&](ReadSpec& s) {
         parsed(s);
         s.binaryFile = 1;
         s.littleEndian = 0;
         s.floatFormat = 1;
         s.stringType = 2;
         // Kind 0 writes formatText as a quoted statement. The rectype and reclen items of the
         // other binary rows do not appear with it.
         s.formatKind = 0;
         s.formatText = "2F4.0";
       },
       0, "ftype=binary, endian=big, float=ibm, string=spacepad, format=\"2F4.0\", eoltype=pad, badfield=NA"},
      {"spreadsheet range text with a blank", 121,
       [](ReadSpec& s) {
         // There is no parse here, yet the items are written: a spreadsheet does not need one as
         // text files do. Its name list also has a blank after the comma, which the text file list
         // has not.
         s.rangeText = "My Sheet";
         s.colheadSet() = 1;
         s.colheadCount() = 1;
         s.namesSet = 1;
         s.names = {"a", "b c"};
         s.typesSet = 1;
         s.columnTypes = {'F', 'F'};
       },
       4, "range='My Sheet', colhead=1, namepos=all, names=(a, \"b c\"), format=(2F), rawfields"},
      {"spreadsheet cell range", 115,
       [](ReadSpec& s) {
         // With this at 0 the writer takes cellRange and not rangeText. The area counts from 0 as
         // first row, first column, last row, last column, so 0, 0, 19, 2 is written as
         // $A$1:$C$20.
         s.rangeIsText = 0;
         (void)s.cellRange.setSheetAndArea("Data, 2", 0, 0, 19, 2);
         s.naText = "-";
       },
       2, "range='Data, 2'!$A$1:$C$20, namepos=raw, na=\"-\""},
      {"html", 117,
       [](ReadSpec& s) {
         s.rangeText = "Table 2";
         s.skipSet() = 1;
         s.skipCount() = 1;
         // Column types set on an HTML source are not written; the expected text has no format
         // item.
         s.typesSet = 1;
         s.columnTypes = {'A'};
       },
       0, "table='Table 2', skip=1"},
      {"no source", -1, parsed, 0, ""},
  };
}

TEST(ReadSpecText, EachSourceWritesItsGrammar) {
  for (const WriteCase& c : writeCases()) {
    SCOPED_TRACE(c.what);
    ReadSpec spec(c.formatId);
    c.setUp(spec);
    EXPECT_EQ(spec.toText(c.flags), c.text);
  }
}

TEST(ReadSpecText, ResetRestoresEveryDefault) {
  ReadSpec spec(113);
  // Changes settings of several groups away from their defaults, so that a field missed by reset
  // shows up below. The vectors are filled by hand because this text gives them no content.
  spec.parse("ftype=binary, rectype=fixed, reclen=9, skip=2, na=x, delim=tab, quotes=none, colhead=3", 0);
  spec.names = {"a"};
  spec.fieldWidths = {1, 2};
  // Resets to another format than the spec was made for, so the format number has to change along
  // with the settings.
  spec.reset(121);
  const ReadSpec fresh(121);
  EXPECT_EQ(spec.isDefault, 1);
  EXPECT_EQ(spec.formatId, 121);
  EXPECT_EQ(spec.toText(0), fresh.toText(0));
  EXPECT_EQ(spec.binaryFile, 0);
  EXPECT_EQ(spec.recordLength, 80);
  EXPECT_EQ(spec.skipCountGroup[0], 0);
  EXPECT_EQ(spec.quoteMode, 2);
  EXPECT_TRUE(spec.names.empty());
  EXPECT_TRUE(spec.fieldWidths.empty());
  // The list is emptied but must still have room for 100 widths.
  EXPECT_GE(spec.fieldWidths.capacity(), 100u);
}

struct PairCase {
  const char* text;
  std::vector<std::pair<std::string, std::string>> pairs;
};

TEST(ReadSpecTokenizer, SplitsPairsAsTheLibraryWritesThem) {
  // Commas inside quotes or brackets do not split. Quotes around a whole value are removed, but
  // stay when text follows them, as in the sheet name before !A1. An unclosed quote or bracket
  // runs to the end, a key alone has an empty value, and a pair without a key ends the walk, so
  // b=3 is not reached.
  const PairCase cases[] = {
      {"range='My Sheet'!A1, na=x", {{"range", "'My Sheet'!A1"}, {"na", "x"}}},
      {"custom='a,b',mult", {{"custom", "a,b"}, {"mult", ""}}},
      {"names=(a,(b),c) , colhead = 2 ", {{"names", "(a,(b),c)"}, {"colhead", "2"}}},
      {"format=(2A10 / F8", {{"format", "(2A10 / F8"}}},
      {"na=\"open", {{"na", "open"}}},
      {"  comment = # and more ,x=1", {{"comment", "# and more"}, {"x", "1"}}},
      {"a=1, =2, b=3", {{"a", "1"}}},
      {"", {}},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::pair<std::string, std::string>> got;
    // The position carries the walk from one call to the next and must start at 0 for each text.
    size_t position = 0;
    std::string key, value;
    while (readSpecNextPair(c.text, position, key, value)) got.emplace_back(key, value);
    EXPECT_EQ(got, c.pairs);
  }
}

TEST(ReadSpecParse, ReadsOnlyTheKeysOfItsTable) {
  ReadSpec spec(113);
  // Set before the parse to show that a fieldtype item leaves the field type as it was.
  spec.fieldType = 3;
  ASSERT_TRUE(
      spec.parse("FieldType=fixed, skip=4, fpoint=msb, float=ibm, reclen=abc, tabwidth=3.9, "
                 "delim=Tab, QUOTES=single, emptylines, namepos=raw, scan=50",
                 0));
  EXPECT_EQ(spec.isDefault, 0);
  EXPECT_EQ(spec.fieldType, 3) << "the report's fieldtype is not the page's";
  EXPECT_EQ(spec.skipSetGroup[0], 1) << "undivided fields use the delimited group";
  EXPECT_EQ(spec.skipCountGroup[0], 4);
  EXPECT_EQ(spec.floatFormat, 1) << "float sets the float format as fpoint does";
  EXPECT_EQ(spec.recordLength, 80) << "no number leaves the field";
  // The fraction of 3.9 is cut off, not rounded up.
  EXPECT_EQ(spec.tabWidth, 3);
  // Keys and values are matched without regard to case: Tab sets the delimiter here and QUOTES the
  // quote mode below.
  EXPECT_EQ(spec.delimiter, 1);
  EXPECT_EQ(spec.delimiterSet, 1);
  EXPECT_EQ(spec.quoteMode, 0);
  // The key alone, with no value, is enough to turn the skipping of empty lines off.
  EXPECT_EQ(spec.skipEmptyLines, 0);
  EXPECT_EQ(spec.scanLines, 50);
  EXPECT_NE(spec.toText(0).find("skip=4"), std::string::npos);

  ReadSpec custom(113);
  // A delimiter that is not a known word becomes the custom text. The key fields does set the
  // field type, unlike fieldtype above.
  custom.parse("delim=\";\", mult=off, fields=streamed", 0);
  EXPECT_EQ(custom.customDelimiter, 1);
  EXPECT_EQ(custom.customText, ";");
  EXPECT_EQ(custom.fieldType, 2);
}

TEST(ReadSpecParse, WidthListsGiveColumnsWithTheirMarks) {
  ReadSpec spec(113);
  // Must come before the parse, since a width list is taken only when the spec already has fixed
  // fields.
  spec.fieldType = 1;
  // 2A10 unfolds into two columns of width 10, and the slash marks the column after it. The result
  // is widths 10, 10, 8 with marks 0, 0, 1, and widthListText folds them back into the same list.
  spec.parse("format=(2A10 / F8)", 0);
  EXPECT_EQ(spec.fieldWidths, (std::vector<int32_t>{10, 10, 8}));
  EXPECT_EQ(spec.columnTypes, (std::vector<char>{'A', 'A', 'F'}));
  EXPECT_EQ(spec.newRecordMarks, (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_EQ(spec.typesSet, 1);
  EXPECT_EQ(spec.fixedFormatSet, 1);
  EXPECT_EQ(spec.widthListText(), "2A10 / F8");

  ReadSpec widths(113);
  widths.fieldType = 1;
  // W gives a width without a type, so typesSet stays 0. The small w is read too and is written
  // back as a capital.
  widths.parse("format=(3W5,w2, 7)", 0);
  EXPECT_EQ(widths.fieldWidths, (std::vector<int32_t>{5, 5, 5, 2}))
      << "a count without a letter ends the list";
  EXPECT_EQ(widths.typesSet, 0);
  EXPECT_EQ(widths.widthListText(), "3W5,W2");

  ReadSpec ignored(113);
  ignored.fieldType = 1;
  // The undivided flag outweighs the fixed field type, so the whole list is passed over.
  ignored.parse("format=(4A3)", kSpecUndivided);
  EXPECT_TRUE(ignored.fieldWidths.empty());
  EXPECT_EQ(ignored.fixedFormatSet, 0);
  ReadSpec delimited(113);
  delimited.parse("format=(4A3)", 0);
  EXPECT_EQ(delimited.fixedFormatSet, 0) << "only fixed fields take a width list";
}

TEST(ReadSpecParse, WrittenTextsReadBack) {
  ReadSpec spec(113);
  // Leaves the default state; otherwise toText(0) would be empty and there would be nothing to
  // read back.
  spec.parse("", 0);
  spec.quoteMode = 1;
  spec.recordType = 1;
  spec.recordLength = 40;
  spec.naText = "n/a";
  spec.colheadSet() = 1;
  spec.colheadCount() = 2;
  spec.namePosition = 3;
  ReadSpec back(113);
  back.parse(spec.toText(0), 0);
  EXPECT_EQ(back.quoteMode, 1);
  EXPECT_EQ(back.recordType, 1);
  EXPECT_EQ(back.recordLength, 40);
  EXPECT_EQ(back.naText, "n/a");
  EXPECT_EQ(back.colheadCount(), 2);
  EXPECT_EQ(back.namePosition, 3);
  // Comparing the two texts covers the written items that have no check of their own above.
  EXPECT_EQ(back.toText(0), spec.toText(0));
}

TEST(ReadSpecParse, SpreadsheetAndHtmlKeys) {
  ReadSpec sheet(121);
  sheet.parse("range='My Sheet'!B2:C9, colhead=2, na=., skip=5", 0);
  // The sheet name is kept without its quotes, and the cells go to cellRange counted from 0: B2 is
  // row 1 and C is column 2.
  EXPECT_EQ(sheet.rangeText, "My Sheet");
  EXPECT_EQ(sheet.cellRange.firstRow, 1);
  EXPECT_EQ(sheet.cellRange.lastColumn, 2);
  EXPECT_EQ(sheet.colheadCount(), 2);
  EXPECT_EQ(sheet.naText, ".");
  EXPECT_EQ(sheet.skipSet(), 0) << "spreadsheets take no skip";

  ReadSpec html(117);
  // Set beforehand to show that a table item in the text does not replace it. The keys skiprow and
  // label do count, as the skipped rows and the header lines.
  html.rangeText = "t1";
  html.parse("table=other, skiprow=3, label=1", 0);
  EXPECT_EQ(html.rangeText, "t1");
  EXPECT_EQ(html.skipCount(), 3);
  EXPECT_EQ(html.colheadCount(), 1);
}

// ---- the written texts opened by the dataset library ----

std::string readSpecFile(const std::string& name) {
  return std::string(TAMRIX_IMPORT_TEST_DATA_DIR) + "/read_spec/" + name;
}

// Gives one list of cells per line, split at tabs. The callers take the first line as the column
// names.
std::vector<std::vector<std::string>> expectedCells(const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(readSpecFile(name));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::stringstream split(line);
    std::string cell;
    while (std::getline(split, cell, '\t')) row.push_back(cell);
    // getline gives no last cell when a line ends in a tab, so the empty one is added here.
    // Without it a row with an empty last column would be a cell short.
    if (!line.empty() && line.back() == '\t') row.emplace_back();
    rows.push_back(row);
  }
  return rows;
}

// Names, then every row's cells, as the library reads the table: texts as
// they are, numbers printed back through strtod's reading of the expected.
void expectTableMatches(const std::string& file, const std::string& tableText,
                        const std::vector<std::vector<std::string>>& expected) {
  SCOPED_TRACE(tableText);
  ::Dataset* d = nullptr;
  // A failed ASSERT leaves only this function, and the calling test goes on. Such macros need a
  // function that returns nothing.
  ASSERT_EQ(DsOpenDataset(&d, 113, readSpecFile(file).c_str(), DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "",
                          "", 0, 0, 0),
            0);
  ASSERT_EQ(DsOpenTable(d, tableText.c_str(), 0, 0), 0);
  int count = 0;
  ASSERT_EQ(DsGetVarCount(d, &count), 0);
  // Guards the indexing below, which uses the library's column count on the expected names.
  ASSERT_EQ(static_cast<size_t>(count), expected[0].size());
  std::vector<int> kinds(count);
  for (int i = 0; i < count; ++i) {
    // The calls are given one less than each buffer's size, which leaves room for the closing
    // zero.
    char name[64] = {}, label[256] = {}, table[64] = {};
    DsVarRecord record{};
    ASSERT_EQ(DsGetVar(d, i, name, 63, label, 255, table, 63, &record), 0);
    // Names are compared without regard to case, the cells below exactly.
    EXPECT_STRCASEEQ(name, expected[0][i].c_str());
    int width = 0;
    (void)DsDecodeVarFormat(&kinds[i], &width, &record);
  }
  // Row 0 holds the names, so the data start at 1.
  for (size_t r = 1; r < expected.size(); ++r) {
    int more = 0;
    ASSERT_EQ(DsReadRow(d, &more), 0);
    ASSERT_EQ(more, 1) << "row " << r;
    for (int i = 0; i < count; ++i) {
      int result = 0, state = 0;
      // Needs as many cells in every expected row as there are columns.
      const std::string& want = expected[r][i];
      // Kind 2 is read into a double, any other kind into text. The request record and the buffer
      // must agree, so the two branches do not share them.
      if (kinds[i] == 2) {
        const DsVarRecord request{20, 0, 0, 0, {}};
        double x = 0;
        ASSERT_EQ(DsReadElem(d, &result, i, &request, &x, &state), 0);
        // An empty expected cell is checked by the state alone, which must be 3 or 9; the number
        // left in x is not compared.
        if (want.empty())
          EXPECT_TRUE(state == 3 || state == 9) << "row " << r << " column " << i << " state " << state;
        else
          EXPECT_DOUBLE_EQ(x, std::strtod(want.c_str(), nullptr)) << "row " << r << " column " << i;
      } else {
        const DsVarRecord request{2, 255, 0, 0, {}};
        char text[256] = {};
        ASSERT_EQ(DsReadElem(d, &result, i, &request, text, &state), 0);
        EXPECT_EQ(std::string(text), want) << "row " << r << " column " << i;
      }
    }
  }
  // Starts at 1 so that the last read has to clear it. This catches a table with more rows than
  // expected.
  int more = 1;
  EXPECT_EQ(DsReadRow(d, &more), 0);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(DsCloseTable(d), 0);
  EXPECT_EQ(DsCloseDataset(d), 0);
}

// Every text-file text of the table above is one the library opens.
TEST(ReadSpecText, TheLibraryOpensEveryWrittenText) {
  for (const WriteCase& c : writeCases()) {
    // Leaves out the spreadsheet, HTML and no-source rows, for which there is no file to open
    // here.
    if (c.formatId != 113 && c.formatId != 114) continue;
    SCOPED_TRACE(c.what);
    ReadSpec spec(c.formatId);
    c.setUp(spec);
    const std::string text = spec.toText(c.flags);
    // The choice goes by binaryFile and not by the format number, so the fresh 114 row opens the
    // text file. Only the opening is tested, and the file need not suit the other settings.
    const std::string file = spec.binaryFile
                                 ? std::string(TAMRIX_IMPORT_TEST_DATA_DIR) + "/preview/two_records.bin"
                                 : readSpecFile("quoted_commas.csv");
    ::Dataset* d = nullptr;
    ASSERT_EQ(DsOpenDataset(&d, c.formatId, file.c_str(), DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "",
                            "", 0, 0, 0),
              0);
    char message[256] = {};
    const int opened = DsOpenTable(d, text.c_str(), 0, 0);
    // The message is fetched straight after the failure, before the close calls below.
    if (opened != 0) (void)DsGetErrMsg(message, 255, nullptr);
    // Binary records read only through a format statement (or undivided):
    // the library refuses the layout alone, as the binary page expects.
    const bool refused = spec.binaryFile && spec.formatText.empty() && (c.flags & kSpecUndivided) == 0;
    if (refused)
      EXPECT_NE(std::string(message).find("explicit format"), std::string::npos) << text << ": " << message;
    else
      EXPECT_EQ(opened, 0) << text << ": " << message;
    (void)DsCloseTable(d);
    (void)DsCloseDataset(d);
    // Clears the library's error so that one case does not leave it to the next.
    DsClearError();
  }
}

TEST(ReadSpecText, TheLibraryReadsWrittenTextsAsCsvDoes) {
  ReadSpec semicolons(113);
  semicolons.parse("", 0);
  semicolons.delimiterSet = 1;
  semicolons.customDelimiter = 1;
  semicolons.customText = ";";
  // One line is skipped before the header line, so the names come from the second line of the
  // file.
  semicolons.skipSet() = 1;
  semicolons.skipCount() = 1;
  semicolons.colheadSet() = 1;
  semicolons.colheadCount() = 1;
  semicolons.quoteMode = 1;
  expectTableMatches("semicolons_after_comment.txt", semicolons.toText(0),
                     expectedCells("semicolons_after_comment.cells"));

  ReadSpec commas(113);
  commas.parse("", 0);
  commas.delimiterSet = 1;
  // Delimiter 0 is used for the comma file. The quote mode keeps its default, so this text has no
  // quotes item and the quoted commas must still stay inside their cells.
  commas.delimiter = 0;
  commas.colheadSet() = 1;
  commas.colheadCount() = 1;
  expectTableMatches("quoted_commas.csv", commas.toText(0), expectedCells("quoted_commas.cells"));
}

}  // namespace
}  // namespace tamrix
