/*
 * Checks XLSet from end to end: small xlsx workbooks are written with minizip, tables in them are
 * opened, and the columns, rows, error codes and messages are compared with expected values.
 * workbookOf turns a grid of coded strings into a file, openSet opens it for reading, and
 * columnsOf reduces the open table to names, labels and types. The order of calls is construct,
 * openTable, read, close. The writing test fills the column buffers and their states before
 * writeRow and lets xlrd read the finished file. Types 2, 20 and 30 are text, number and date
 * columns.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/sheet/xl_set.h"
#include "runtime/common/error_messages.h"
#include "runtime/missing_value.h"
#include "sheet_test_support.h"

namespace tamrix::dataset {
namespace {

namespace fs = std::filesystem;
using sheettest::errorCodeOf;
using Grid = std::vector<std::vector<std::string>>;

// Turns a zero-based column index into sheet letters. There is no zero digit, so the index is made
// one-based and one is taken off before each division: 25 becomes 26 and gives "Z", while 26
// becomes 27, gives "A", leaves 1 and gives a second "A", so "AA".
std::string columnLetters(int32_t c) {
  std::string out;
  for (++c; c > 0; c = (c - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (c - 1) % 26));
  return out;
}

// Replaces the two characters that would break XML element text. The result is used between tags
// and not inside an attribute, so quotes can stay as they are.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// A one-sheet xlsx workbook of the grid. A cell is "" (none), "=n<number>",
// "=d<serial>" (a date style), "=b<0|1>", "=e<error text>" or any other
// text, written as an inline string.
fs::path workbookOf(const std::string& name, const Grid& grid) {
  const fs::path path = tamrix::testing::freshTestPath(name.c_str());
  // Starting at 1 keeps the last column letter valid for a grid without cells, whose dimension
  // then reads A1:A1.
  size_t width = 1;
  for (const auto& row : grid) width = std::max(width, row.size());
  std::string rows;
  for (size_t r = 0; r < grid.size(); ++r) {
    std::string cells;
    for (size_t c = 0; c < grid[r].size(); ++c) {
      const std::string& v = grid[r][c];
      // A skipped cell leaves no element behind, so the ones after it keep their place through the
      // explicit reference in their r attribute.
      if (v.empty()) continue;
      const std::string ref = columnLetters(static_cast<int32_t>(c)) + std::to_string(r + 1);
      // A code needs at least one character after it: "=n5" is a number, but a bare "=n" falls
      // through to 't' and is written as text.
      const char code = v.size() > 2 && v[0] == '=' ? v[1] : 't';
      // substr throws when it starts past the end, so the start is held to the length; the
      // one-character text "-" gives an empty rest here and is written from v instead.
      const std::string rest = v.substr(std::min<size_t>(2, v.size()));
      if (code == 'n') cells += "<c r=\"" + ref + "\"><v>" + rest + "</v></c>";
      else if (code == 'd') cells += "<c r=\"" + ref + "\" s=\"1\"><v>" + rest + "</v></c>";
      else if (code == 'b') cells += "<c r=\"" + ref + "\" t=\"b\"><v>" + rest + "</v></c>";
      else if (code == 'e') cells += "<c r=\"" + ref + "\" t=\"e\"><v>" + rest + "</v></c>";
      else cells += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + escaped(v) + "</t></is></c>";
    }
    // A blank grid row is left out of the sheet, and the row after it still carries its true
    // number: with row 2 blank, the numbers run 1, 3.
    if (!cells.empty()) rows += "<row r=\"" + std::to_string(r + 1) + "\">" + cells + "</row>";
  }
  const std::string decl = "<?xml version=\"1.0\"?>";
  const std::string sml = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string odr = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
  // The dimension covers the widest row, not the last one. Seven rows with at most four columns
  // give D7, so the sheet declares A1:D7.
  const std::string last = columnLetters(static_cast<int32_t>(width) - 1) + std::to_string(std::max<size_t>(grid.size(), 1));
  // The parts of the package in the order they are written. The relationships lead from the
  // package to the workbook and from there to the sheet and the styles. The second cellXfs entry
  // has number format 14, a built-in date format, and is what s="1" on an "=d" cell refers to;
  // changing the order of these entries would turn the dates into plain numbers.
  const std::pair<const char*, std::string> parts[] = {
      {"[Content_Types].xml",
       decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
      {"_rels/.rels", decl + "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"r1\" Type=\"" + odr +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", decl + "<workbook xmlns=\"" + sml + "\" xmlns:r=\"" + odr +
                              "\"><workbookPr/><bookViews><workbookView/></bookViews><sheets>"
                              "<sheet name=\"Sheet1\" r:id=\"r1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       decl + "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"r1\" Type=\"" + odr +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"r2\" Type=\"" + odr +
           "/styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/styles.xml", decl + "<styleSheet xmlns=\"" + sml +
                            "\"><cellStyleXfs><xf numFmtId=\"0\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\" "
                            "xfId=\"0\"/><xf numFmtId=\"14\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>"},
      {"xl/worksheets/sheet1.xml", decl + "<worksheet xmlns=\"" + sml + "\"><dimension ref=\"A1:" + last +
                                       "\"/><sheetData>" + rows + "</sheetData></worksheet>"},
  };
  zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  // The checks here are EXPECT and not ASSERT, because ASSERT returns without a value and does not
  // compile in a function that returns a path.
  EXPECT_NE(archive, nullptr);
  for (const auto& [part, text] : parts) {
    // Method 0 and level 0 store the part without compression.
    EXPECT_EQ(zipOpenNewFileInZip(archive, part, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0), ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(archive, text.data(), static_cast<unsigned>(text.size())), ZIP_OK);
    EXPECT_EQ(zipCloseFileInZip(archive), ZIP_OK);
  }
  // Closing writes the archive's central directory, without which a reader can't find the parts,
  // so it has to happen before the path is handed out.
  EXPECT_EQ(zipClose(archive, nullptr), ZIP_OK);
  return path;
}

// Mode 0 with create false opens an existing workbook for reading; the writing test below passes a
// creating disposition and true instead.
std::unique_ptr<XLSet> openSet(const fs::path& path) { return std::make_unique<XLSet>(path.string(), 0, false, ""); }

// The parts of a column that the tests compare. The comparison and the printer below let whole
// lists of columns go into one EXPECT_EQ.
struct SheetColumn {
  std::string name;
  std::string label;
  int32_t type;
};

// Needs an open table. The name and label are copied into strings because the variable they are
// viewed in ends with each turn of the loop.
std::vector<SheetColumn> columnsOf(XLSet& set) {
  std::vector<SheetColumn> out;
  for (int32_t i = 0; i < set.getVarCount(); ++i) {
    DsVariable v;
    set.getVar(v, i);
    out.push_back({std::string(v.name.view()), std::string(v.label.view()), v.type});
  }
  return out;
}

bool operator==(const SheetColumn& a, const SheetColumn& b) {
  return a.name == b.name && a.label == b.label && a.type == b.type;
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SheetColumn; without it a failed comparison would print raw bytes.
void PrintTo(const SheetColumn& c, std::ostream* os) {
  *os << "{" << c.name << "|" << c.label << "|" << c.type << "}";
}

// Makes a grid of number cells that differ from one another for up to ten columns: row 2, column 1
// holds "=n21".
Grid numbers(int32_t rows, int32_t columns) {
  Grid g(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns)));
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) g[static_cast<size_t>(r)][static_cast<size_t>(c)] = "=n" + std::to_string(r * 10 + c);
  return g;
}

// Puts heading rows above a grid. The top is taken by value, so the rows are appended to a copy.
Grid withTop(Grid top, const Grid& rest) {
  top.insert(top.end(), rest.begin(), rest.end());
  return top;
}

// Opens one workbook per case and checks what openTable worked out from the cells and the options:
// the count of heading rows, the missing-value text and the columns.
TEST(SpreadsheetColumns, HeaderRowsNamesLabelsTypesAndMissingText) {
  Grid dashes = numbers(10, 2);
  // In the rows sampled below the possible headings.
  dashes[6][0] = "-";
  dashes[8][1] = "-";
  // Two dashes again, but among 500 cells instead of 20, so the share of the dash falls from a
  // tenth to 0.4 percent and the columns that hold it become text.
  Grid fewDashes = numbers(100, 5);
  fewDashes[20][0] = "-";
  fewDashes[30][1] = "-";
  // Five of the twelve cells become the same text, leaving seven numbers, and the column must
  // still be numeric.
  Grid repeated = numbers(12, 1);
  for (int r : {2, 4, 6, 8, 10}) repeated[static_cast<size_t>(r)][0] = "n.a.";
  // The texts other programs write for numbers that are no finite numbers,
  // and the usual missing-value marks, are missing numbers, however few.
  Grid specials = numbers(40, 1);
  const char* marks[] = {"inf", "-inf", "Inf", "-Inf", "NaN", "nan", "1.#INF", "-1.#IND", "Infinity", "#N/A", "."};
  // The eleven marks go to rows 1, 4, 7 and so on up to 31, so they fit in the 40 rows, each with
  // numbers above and below it.
  for (size_t r = 0; r < std::size(marks); ++r) specials[r * 3 + 1][0] = marks[r];
  struct Case {
    const char* what;
    Grid grid;
    std::string options;
    // Heading rows are not data: the joined case has six grid rows, two of them headings, and
    // leaves a row count of four. Where two text rows stand over a single row of numbers, none is
    // taken as a heading and the columns become text.
    int32_t headerRows;
    std::string naText;
    // Generated names count the unnamed columns and not the positions, so in the case of four
    // columns with the outer two unnamed, the last is Series02 and not Series04.
    std::vector<SheetColumn> columns;
  } cases[] = {
      {"three rows allow one heading", withTop({{"a", "b"}, {"c", "d"}}, numbers(1, 2)), "", 0, "#N/A",
       {{"Series01", "", 2}, {"Series02", "", 2}}},
      {"one heading of three rows", withTop({{"a", "b"}}, numbers(2, 2)), "", 1, "#N/A",
       {{"a", "", 20}, {"b", "", 20}}},
      {"words above numbers", withTop({{"gdp", "cpi", "year"}}, numbers(4, 3)), "", 1, "#N/A",
       {{"gdp", "", 20}, {"cpi", "", 20}, {"year", "", 20}}},
      {"two heading rows joined", withTop({{"gdp", "cpi"}, {"real", "index"}}, numbers(4, 2)), "", 2, "#N/A",
       {{"gdp real", "", 20}, {"cpi index", "", 20}}},
      {"first row names, second labels", withTop({{"gdp", "cpi"}, {"real", "index"}}, numbers(4, 2)),
       "namepos=first", 2, "#N/A", {{"gdp", "real", 20}, {"cpi", "index", 20}}},
      {"raw headings", withTop({{"gdp", "cpi"}, {"real", "index"}}, numbers(4, 2)), "namepos=raw", 2, "#N/A",
       {{"gdp\nreal\n", "", 20}, {"cpi\nindex\n", "", 20}}},
      {"unnamed columns", withTop({{"", "x", "y", ""}}, numbers(4, 4)), "", 1, "#N/A",
       {{"Series01", "", 20}, {"x", "", 20}, {"y", "", 20}, {"Series02", "", 20}}},
      {"given names win", withTop({{"a", "b"}}, numbers(4, 2)), "names=(p, q), descriptions=(\"one\")", 1, "#N/A",
       {{"p", "one", 20}, {"q", "", 20}}},
      {"no headings asked", withTop({{"a", "b"}}, numbers(4, 2)), "colhead=0", 0, "#N/A",
       {{"Series01", "", 2}, {"Series02", "", 2}}},
      {"dash twice in a small table", dashes, "", 0, "-", {{"Series01", "", 20}, {"Series02", "", 20}}},
      // Too rare to be the missing value, a dash is a text of its column,
      // which keeps it as text rather than lose it.
      {"dash twice in a large table", fewDashes, "", 0, "#N/A",
       {{"Series01", "", 2}, {"Series02", "", 2}, {"Series03", "", 20}, {"Series04", "", 20}, {"Series05", "", 20}}},
      {"a repeated text is the missing value", repeated, "", 0, "n.a.", {{"Series01", "", 20}}},
      {"specials and marks among numbers", specials, "", 0, "#N/A", {{"Series01", "", 20}}},
      {"the format list decides", withTop({{"a", "b", "c"}}, numbers(4, 3)), "format=(A, 2F)", 1, "#N/A",
       {{"a", "", 2}, {"b", "", 20}, {"c", "", 20}}},
      {"texts and dates", withTop({{"who", "when"}}, {{"x", "=d45000"}, {"y", "=d45001"}, {"z", "=d45002"}}), "", 1,
       "#N/A", {{"who", "", 2}, {"when", "", 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto set = openSet(workbookOf("columns.xlsx", c.grid));
    set->openTable(counted_string(std::string_view(c.options)), 0, 0);
    EXPECT_EQ(set->headerRows(), c.headerRows);
    EXPECT_EQ(set->naText(), c.naText);
    EXPECT_EQ(columnsOf(*set), c.columns);
    EXPECT_EQ(set->getRowCount(), static_cast<int32_t>(c.grid.size()) - c.headerRows);
  }
}

// Options that openTable must refuse, with the error code and the text reported with it. One set
// serves for all of them: a refused call has to leave no table open, or the next would fail with
// 1904, the code for a second open.
TEST(SpreadsheetColumns, RefusedOptions) {
  auto set = openSet(workbookOf("options.xlsx", withTop({{"a", "b"}}, numbers(3, 2))));
  struct Case {
    const char* options;
    int32_t code;
    // The text handed along with the error, mostly the offending part alone: "range=Sheet1,
    // delim=comma" is refused with "delim=comma".
    std::string argument;
  } cases[] = {
      {"format=(a, 2F)", 1921, "invalid format string"}, {"colhead=x", 1924, "colhead=x"},
      {"namepos=middle", 1924, "namepos=middle"},        {"range=Sheet1, delim=comma", 1923, "delim=comma"},
      {"Sheet1!A1:B70000000", 1902, "Sheet1!A1:B70000000"}, {"range=Nothing", 1902, "Nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::string argument;
    EXPECT_EQ(errorCodeOf([&] { set->openTable(counted_string(c.options), 0, 0); }, &argument), c.code);
    EXPECT_EQ(argument, c.argument);
  }
  std::vector<int32_t> kinds;
  // Blanks and the outer parentheses are optional, and a count may stand before the letter with or
  // without an asterisk: 2F gives 6 twice, A gives 2 and 3*D gives 7 three times.
  parseColumnFormats(kinds, " ( 2F , A,3*D ) ");
  EXPECT_EQ(kinds, (std::vector<int32_t>{6, 6, 2, 7, 7, 7}));
  // The same vector is passed again and ends with two entries, so the parser replaces what was
  // there and does not append.
  parseColumnFormats(kinds, "W, I");
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 5}));
}

// Follows a table through its whole life: finding the range, reading the rows, the description of
// the open table, and the errors for a second open and for reading after the close.
TEST(SpreadsheetDataset, ReadsRowsWithMissingValuesAndDates) {
  auto set = openSet(workbookOf("rows.xlsx", {{"title of the table"},
                                              {},
                                              {"name", "price", "when", "year"},
                                              {"tea", "=n1.5", "=d45366", "=n2001"},
                                              {"  caf\xc3\xa9 ", "-", "2024-03-16", "=n1999.5"},
                                              {"", "=n2", "", "-"},
                                              {"milk", "-", "=d45367", "=n2002"}}));
  set->openTable(counted_string("<data table>"), 0, 0);
  // The title and the blank row are passed over; "-" is the missing text.
  EXPECT_STREQ(set->range().text, "$A$3:$D$7");
  EXPECT_EQ(set->headerRows(), 1);
  EXPECT_EQ(set->naText(), "-");
  ASSERT_EQ(columnsOf(*set), (std::vector<SheetColumn>{
                                 {"name", "", 2}, {"price", "", 20}, {"when", "", 30}, {"year", "", 20}}));
  // The values a row should give after conversion. The UTF-8 bytes c3 a9 in the sheet come back as
  // the single byte e9 and the blanks around the name are gone. The text "2024-03-16" and the
  // serial 45367 must both give day 738960.
  struct Row {
    std::string name;
    double price, when, year;
  };
  // 15 March 2024 is day 738959 (Python's date.toordinal() - 1).
  const Row expected[] = {{"tea", 1.5, 738959, 2001}, {"caf\xe9", NA, 738960, 1999.5}, {"", 2, NA, NA}, {"milk", NA, 738960, 2002}};
  for (const auto& e : expected) {
    ASSERT_TRUE(set->readRow());
    const auto text = reinterpret_cast<const char*>(set->columnStorage(0));
    // The state decides whether the buffer counts; a name that is not valid is compared as an
    // empty text, whatever the storage holds.
    EXPECT_EQ(set->columnElement(0).state == DsStateValid ? std::string(text) : std::string(), e.name);
    for (int32_t c = 1; c <= 3; ++c) {
      const double want = c == 1 ? e.price : c == 2 ? e.when : e.year;
      double got = 0;
      // The storage is untyped, so the eight bytes are copied into a double instead of being read
      // through a cast pointer.
      std::memcpy(&got, set->columnStorage(c), sizeof got);
      // A missing value is told by the state of the element, so the stored number is not looked at
      // in that case.
      if (isNA(want)) {
        EXPECT_NE(set->columnElement(c).state, DsStateValid) << c;
      } else {
        EXPECT_EQ(got, want) << c;
      }
    }
  }
  EXPECT_FALSE(set->readRow());
  counted_string info;
  int32_t number = 0;
  set->getOpenTableInfo(info, number);
  // The description gives what was settled on opening, with the sheet, the found range, the
  // heading count and the missing text, not the "<data table>" that was asked for.
  EXPECT_EQ(info.view(), "range=Sheet1!$A$3:$D$7, colhead=1, na=\"-\"");
  EXPECT_EQ(number, -1);
  // A table is still open although its rows are used up, so another open is refused until
  // closeTable.
  EXPECT_EQ(errorCodeOf([&] { set->openTable(counted_string(""), 0, 0); }), 1904);
  set->closeTable();
  EXPECT_EQ(errorCodeOf([&] { (void)set->readRow(); }), 1905);
}

// Tables are numbered with the defined names first and the worksheets after them; the description
// tells the two apart and gives the range.
TEST(SpreadsheetDataset, ListsNamesAndSheetsAsTables) {
  XLSet set(sheettest::sheetFixture("xlsx/several_sheets.xlsx"), 0, false, "");
  ASSERT_EQ(set.getTableCount(), 4);
  std::vector<std::string> tables;
  for (int32_t i = 0; i < 4; ++i) {
    counted_string name, description;
    int32_t kind = -1;
    ASSERT_TRUE(set.getTableInfo(name, description, kind, i));
    tables.push_back(std::string(name.view()) + "|" + std::string(description.view()));
  }
  // The empty sheet is left out; the active sheet is the default.
  EXPECT_EQ(tables, (std::vector<std::string>{"Prices|Name\tData!$A$1:$B$3", "Spaced|Name\tMixed!$C$1:$D$3",
                                              "Data|Sheet\tData!$A$1:$D$4", "Mixed|Sheet\tMixed!$A$1"}));
  EXPECT_EQ(set.getDefaultTable(), 3);
  counted_string name, description;
  int32_t kind = 0;
  // The tables have indices 0 to 3, so 4 is the first one past the end and gives false rather than
  // an error.
  EXPECT_FALSE(set.getTableInfo(name, description, kind, 4));
  // A defined name opens its range.
  set.openTable(counted_string("Prices"), 0, 0);
  // The name covers two of the four columns of the sheet Data, so the open table has two columns
  // as well.
  EXPECT_STREQ(set.range().text, "$A$1:$B$3");
  EXPECT_EQ(columnsOf(set), (std::vector<SheetColumn>{{"name", "", 2}, {"price", "", 20}}));
}

// Writes three columns and two rows, checks the calls refused on the way, and compares the cells
// as xlrd reads them.
TEST(SpreadsheetDataset, WritesAHeaderRowAndRowsThatXlrdReadsBack) {
  const fs::path path = tamrix::testing::freshTestPath("written_table.xls");
  {
    // The inner block ends the set before xlrd opens the same file.
    XLSet set(path.string(), DS_DISPOSITION_CREATE_OR_EMPTY, true, "");
    set.openTable(counted_string("Sheet1"), 0, 1);
    // The old .xls format has 256 columns, so 300 are too many. The refusal leaves the count
    // unset, and the next call can still set it.
    EXPECT_EQ(errorCodeOf([&] { set.setVarCount(300); }), 1906);
    set.setVarCount(3);
    // Once set, the count is fixed.
    EXPECT_EQ(errorCodeOf([&] { set.setVarCount(2); }), 1907);
    // The header can't be committed while the columns have not been described by setVar.
    EXPECT_EQ(errorCodeOf([&] { set.commitHeader(); }), 1911);
    const char* names[] = {"name", "price", "when"};
    const int32_t types[] = {2, 20, 30};
    for (int32_t i = 0; i < 3; ++i) {
      DsVariable v;
      v.type = types[i];
      v.width = 8;
      v.name = counted_string(names[i]);
      set.setVar(v, i);
    }
    const struct {
      const char* name;
      double price, when;
    } rows[] = {{"tea", 1.5, 738959}, {"", NA, 738960.5}};
    for (const auto& r : rows) {
      set.columnElement(0).state = r.name[0] ? DsStateValid : DsStateEmpty;
      (void)set.columnElement(0).setFromText(r.name, static_cast<int32_t>(std::strlen(r.name)), 0);
      // Sets the state again after setFromText, so that the empty name goes out as an empty cell
      // whatever that call made of it.
      if (!r.name[0]) set.columnElement(0).state = DsStateEmpty;
      std::memcpy(set.columnStorage(1), &r.price, 8);
      set.columnElement(1).state = isNA(r.price) ? DsStateEmpty : DsStateValid;
      std::memcpy(set.columnStorage(2), &r.when, 8);
      set.columnElement(2).state = DsStateValid;
      // No commitHeader has succeeded before this point, yet the names must stand in row 0 of the
      // file.
      set.writeRow();
    }
    set.closeDataset();
  }
  std::vector<std::string> lines;
  if (sheettest::readWithXlrd(path.string(), lines) != sheettest::CheckerRun::ran) GTEST_SKIP() << "no xlrd";
  std::vector<std::string> cells;
  // "cell" and its tab take five characters, so the search from 5 finds the end of the next field,
  // and the text kept starts with the row number.
  for (const auto& l : lines)
    if (l.starts_with("cell\t")) cells.push_back(l.substr(l.find('\t', 5) + 1));
  using sheettest::floatHex;
  using sheettest::hexOf;
  // The empty name has no cell at all, while the missing price is an error cell read as 2042. The
  // rows start at 1 below the headings, and the half day in 738960.5 survives.
  EXPECT_EQ(cells, (std::vector<std::string>{
                       "0\t0\tt\t" + hexOf("name"), "0\t1\tt\t" + hexOf("price"), "0\t2\tt\t" + hexOf("when"),
                       "1\t0\tt\t" + hexOf("tea"), "1\t1\tn\t" + floatHex(1.5), "1\t2\td\t" + floatHex(738959),
                       "2\t1\te\t2042", "2\t2\td\t" + floatHex(738960.5)}));
}

// Where the spreadsheet program itself would be needed, the constructor must fail with code 1601
// and its message.
TEST(SpreadsheetDataset, AutomationIsRefusedWhereItWouldServe) {
  const fs::path book = workbookOf("existing.xlsx", numbers(2, 2));
  const std::string xls = sheettest::sheetFixture("xlwt_biff8_1900.xls");
  struct Case {
    const char* what;
    std::string file;
    int32_t mode;
    bool create;
    const char* server;
  } cases[] = {
      {"refresh", xls, 0, false, "Refresh"},
      {"writing into an existing workbook", xls, DS_DISPOSITION_OPEN_OR_CREATE, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      XLSet set(c.file, c.mode, c.create, c.server);
      // Reached when the constructor did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << "opened";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1601);
      EXPECT_EQ(db_exception_message(e).view(), "unable to load Microsoft Excel automation library");
    }
  }
  // A path of blanks has an error of its own, and a plain read of an xlsx workbook gives 0, no
  // error, so the refusals above do not touch ordinary reading.
  EXPECT_EQ(errorCodeOf([&] { XLSet set("  ", 0, false, ""); }), 1912);
  EXPECT_EQ(errorCodeOf([&] { XLSet set(book.string(), 0, false, ""); }), 0);
}

}  // namespace
}  // namespace tamrix::dataset
