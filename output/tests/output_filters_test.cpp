// Output filters. What the formats fix byte for byte is checked as bytes;
// everything else is read back by readers that share no code with the
// filters: Python's csv module, its html.parser, a small RTF reader of the
// test script (tests/data/read_back.py), and LibreOffice where installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "objects/view_object.h"
#include "output/spool/graph_picture.h"
#include "output/spool/html_filter.h"
#include "output/sinks/output_filter.h"
#include "output/spool/print_destination.h"
#include "output/spool/rtf_filter.h"
#include "output/sinks/spool.h"
#include "output/spool/text_filters.h"
#include "output/table/dense_table.h"
#include "output/tests/read_back.h"
#include "output/text/text_object.h"
#include "platform/sys/child_process.h"
#include "platform/testing/test_support.h"
#include "platform/text/code_page.h"
#include "platform/ui/clipboard.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using cellformat::kBottomBorder;
using cellformat::kCentre;
using cellformat::kLeft;
using cellformat::kMergeAnchor;
using cellformat::kMergedAnchorLeft;
using cellformat::kRight;
using cellformat::kRightBorder;

using testing::rowsOf;
using testing::scratch;

// The result file is named after the kind of reader, so "csv" writes read_back_csv.out and "rtf"
// writes a different file. Callers take false to mean that Python could not be started.
bool runReader(const char* kind, const fs::path& input, std::string& output) {
  return testing::runReader(kind, input, std::string("read_back_") + kind + ".out", output);
}

// This is a macro because GTEST_SKIP returns from the function it stands in, and inside a helper
// it would leave only the helper. Checks placed before it still run on a machine without Python.
// The do-while makes it a single statement after an if.
#define READ_BACK_OR_SKIP(kind, path, out)                                        \
  do {                                                                            \
    if (!runReader(kind, path, out)) GTEST_SKIP() << "python3 cannot be started"; \
  } while (false)

// A table of texts, one row per vector.
std::unique_ptr<DenseTable> tableOf(const std::vector<std::vector<std::string>>& cells) {
  // The first row sets the column count, so there must be at least one row and no row may be
  // longer than the first.
  auto t = std::make_unique<DenseTable>();
  const int32_t columns = static_cast<int32_t>(cells.front().size());
  t->constructSized(columns, static_cast<int32_t>(cells.size()), 100, false);
  for (size_t r = 0; r < cells.size(); ++r) {
    for (size_t c = 0; c < cells[r].size(); ++c) {
      vstring text;
      text.assignView(cells[r][c]);
      // Every cell is left-justified. The HTML tests depend on this for their leading blanks, and
      // tests that need another format overwrite the format word afterwards.
      t->setText(static_cast<int32_t>(c), static_cast<int32_t>(r), text, kLeft);
    }
  }
  return t;
}

// The whole output of one table through a filter into a memory spool.
std::string tableOutput(OutputFilter& filter, Table& table, int32_t firstRow = 0, int32_t rowCount = -1,
                        int32_t firstColumn = 0, int32_t columnCount = -1, bool repeatHeader = false) {
  // A count of -1 takes the rows or columns through to the end of the table. Header, table and
  // trailer must go out in this order to make a complete document.
  RamSpool spool(2000);
  filter.writeHeader(spool);
  (void)filter.writeTable(spool, table, firstRow, rowCount, firstColumn, columnCount, false, true, false, 1.0,
                          nullptr, repeatHeader);
  filter.writeTrailer(spool);
  // The content is copied because the spool ends with this function. The copy includes the closing
  // NUL, so callers compare it with withNul() or cut the last byte before writing a file.
  return std::string(spool.content());
}

// The same into a file.
fs::path tableFile(OutputFilter& filter, Table& table, const std::string& name) {
  const fs::path path = scratch(name);
  DiskSpool spool(vstring(path.c_str()), kSpoolCreate);
  filter.writeHeader(spool);
  (void)filter.writeTable(spool, table, 0, -1, 0, -1, false, true, false, 1.0, nullptr, false);
  filter.writeTrailer(spool);
  // The close is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value. After a failure the path is still returned and the test goes on.
  EXPECT_TRUE(spool.close());
  return path;
}

// Memory output: the text and the NUL that ends it.
std::string withNul(const char* text) { return std::string(text) + '\0'; }

class OutputFilters : public testing::ThreadErrorFixture {};

TEST_F(OutputFilters, TheFactoryKnowsFourFormats) {
  const struct {
    int32_t code;
    const char* extension;
    std::string_view clipboard;
  } cases[] = {
      {1, "txt", ui::kPlainTextFormat},
      {2, "rtf", ui::kRtfFormat},
      {3, "html", ui::kHtmlFormat},
      {4, "csv", ui::kCsvFormat},
  };
  for (const auto& c : cases) {
    std::unique_ptr<OutputFilter> filter = createOutputFilter(c.code);
    // A null filter must stop the test here, since the next lines dereference it.
    ASSERT_NE(filter, nullptr) << c.code;
    EXPECT_EQ(filter->formatCode(), c.code);
    EXPECT_EQ(filter->fileExtension(), c.extension);
    EXPECT_EQ(filter->clipboardFormat(), c.clipboard);
  }
  // The codes on either side of the range, 0 and 5, give no filter at all instead of a default
  // one, so a caller has to check the result before using it.
  EXPECT_EQ(createOutputFilter(0), nullptr);
  EXPECT_EQ(createOutputFilter(5), nullptr);
}

TEST_F(OutputFilters, MemoryOutputEndsWithOneNulAndFilesWithNone) {
  auto table = tableOf({{"a"}});
  for (int32_t code = 1; code <= 4; ++code) {
    SCOPED_TRACE(code);
    std::unique_ptr<OutputFilter> filter = createOutputFilter(code);
    const std::string memory = tableOutput(*filter, *table);
    ASSERT_FALSE(memory.empty());
    EXPECT_EQ(memory.back(), '\0');
    EXPECT_EQ(memory.find('\0'), memory.size() - 1);
    // The same filter object writes the file after the memory output, so the comparison also
    // requires that a first document leaves nothing in the filter that changes a second. The file
    // name is the same for all four formats, so each pass must also replace the previous content
    // completely.
    const std::string file = testing::readFileBytes(tableFile(*filter, *table, "nul_check.out"));
    EXPECT_EQ(file, memory.substr(0, memory.size() - 1));
  }
}

// Tabs and commas separate cells and do not end them: three cells give two separators, then CR LF.
TEST_F(OutputFilters, TextRowsAreTabSeparatedWithoutATrailingTab) {
  auto table = tableOf({{"a", "b", "c"}});
  TextFilter text;
  EXPECT_EQ(tableOutput(text, *table), withNul("a\tb\tc\r\n"));
  CSVFilter csv;
  EXPECT_EQ(tableOutput(csv, *table), withNul("a,b,c\r\n"));
}

TEST_F(OutputFilters, AMergedTitleIsWrittenOnceInItsFirstColumn) {
  auto table = tableOf({{"", "Title", "hidden"}, {"1", "2", "3"}});
  // Both cells of the merge carry kMergedAnchorLeft, but only the first also has kMergeAnchor. The
  // covered cell keeps its own text, "hidden", which must not be written, yet it still yields an
  // empty field. The title row therefore has two separators like the row of numbers below it.
  table->setFormatWord(1, 0, kCentre | kMergeAnchor | kMergedAnchorLeft);
  table->setFormatWord(2, 0, kCentre | kMergedAnchorLeft);
  TextFilter text;
  EXPECT_EQ(tableOutput(text, *table), withNul("\tTitle\t\r\n1\t2\t3\r\n"));
  CSVFilter csv;
  EXPECT_EQ(tableOutput(csv, *table), withNul(",Title,\r\n1,2,3\r\n"));
}

TEST_F(OutputFilters, TextRepeatsTheHeaderRowAndColumnAndSkipsHiddenRows) {
  auto table = tableOf({{"h0", "h1", "h2"}, {"x", "1", "2"}, {"y", "3", "4"}, {"z", "5", "6"}});
  table->settings().headerRow = 0;
  // Flag 0x10 hides row 2, the one that begins with "y".
  table->setRowFlags(2, 0x10);
  TextFilter text;
  // Rows from the second visible one (z follows x: y is hidden), columns from 1.
  EXPECT_EQ(tableOutput(text, *table, 2, -1, 1, 2, true), withNul("h0\th1\th2\r\nz\t5\t6\r\n"));
  // The row count covers visible rows only. Two rows starting at row 1 are x and z, giving "1,2"
  // and "5,6", because the hidden y between them is not counted.
  CSVFilter csv;
  EXPECT_EQ(tableOutput(csv, *table, 1, 2, 1, -1, true), withNul("1,2\r\n5,6\r\n")) << "CSV repeats nothing";
}

TEST_F(OutputFilters, CsvFieldsComeBackWholeThroughPythonsReader) {
  // The cells hold what can break a CSV field: commas, quotes at the start, at the end and alone,
  // bare CR and LF, an empty text and a byte above 127.
  const std::vector<std::vector<std::string>> cells = {
      {"1,5", "\"quoted\"", "say \"hi\""},
      {"\"starts, with comma", "ends\"", "line\nbreak"},
      {"cr\rinside", "", "caf\xE9"},
      {"plain", ",", "\""},
  };
  auto table = tableOf(cells);
  CSVFilter csv;
  const fs::path file = tableFile(csv, *table, "fields.csv");
  // The raw bytes are checked before the reader is started, so the quoting rules are tested even
  // where the rest is skipped.
  const std::string raw = testing::readFileBytes(file);
  EXPECT_NE(raw.find("\"1,5\""), std::string::npos) << "a comma is enclosed";
  EXPECT_NE(raw.find(",\"say \"\"hi\"\"\""), std::string::npos)
      << "quotes are doubled inside enclosing quotes";
  EXPECT_NE(raw.find("\r\nplain,"), std::string::npos) << "other fields stay as they are";
  std::string back;
  READ_BACK_OR_SKIP("csv", file, back);
  const auto rows = rowsOf(back);
  // Sizes are asserted first because the loops index both tables. A line break or comma that
  // escaped its quotes would show up here as an extra row or field.
  ASSERT_EQ(rows.size(), cells.size());
  for (size_t r = 0; r < cells.size(); ++r) {
    ASSERT_EQ(rows[r].size(), cells[r].size()) << "row " << r;
    // The reader's output is UTF-8 while the cells hold code page bytes, so the expected text is
    // converted: byte E9 becomes C3 A9.
    for (size_t c = 0; c < cells[r].size(); ++c) EXPECT_EQ(rows[r][c], platform::cp1252ToUtf8(cells[r][c]));
  }
}

TEST_F(OutputFilters, HtmlEscapesAsThePartFixes) {
  // The second argument turns leading blanks into &nbsp; and the third does the same for trailing
  // ones. Blanks inside the text stay as they are in either case.
  EXPECT_EQ(htmlFilter::escape("AT&T <b>", false, false), "AT&amp;T &lt;b&gt;");
  EXPECT_EQ(htmlFilter::escape("  lead", true, false), "&nbsp;&nbsp;lead");
  EXPECT_EQ(htmlFilter::escape("a  b  ", false, true), "a  b&nbsp;&nbsp;");
  // Byte 80 is the euro sign in code page 1252, so its reference is the Unicode number 8364 and
  // not 128.
  EXPECT_EQ(htmlFilter::escape("caf\xE9 \x80", false, false), "caf&#233; &#8364;");
  EXPECT_EQ(htmlFilter::escape("\x81", false, false), "&#129;")
      << "a byte the code page leaves open is still a character";
  // A UTF-8 text: each character's code point, never one per byte.
  EXPECT_EQ(htmlFilter::escape("\xC3\x9Cn \xE2\x80\x93 \xE6\x97\xA5\xF0\x9F\x98\x80", false, false),
            "&#220;n &#8211; &#26085;&#128512;");
  EXPECT_EQ(htmlFilter::escape("  \xE6\x97\xA5  ", true, true), "&nbsp;&nbsp;&#26085;&nbsp;&nbsp;");
}

// RTF writes a character of the code page as its byte, one beyond it as
// its UTF-16 units (signed, as RTF writes them) with "?" for readers
// without Unicode, whichever form the text is in.
TEST_F(OutputFilters, RtfWritesCharactersBeyondTheCodePageAsUnicode) {
  const struct {
    const char* text;
    const char* rtf;
  } cases[] = {
      {"caf\xE9 {x}", "caf\\'e9 \\{x\\}"},
      {"caf\xC3\xA9 \xE6\x97\xA5", "caf\\'e9 \\u26085?"},
      {"\xE2\x80\x93\xD0\x98", "\\'96\\u1048?"},
      {"\xEF\xBC\x81", "\\u-255?"},                 // U+FF01 as a signed unit
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // U+1F600 as its surrogates
  };
  for (const auto& c : cases) EXPECT_EQ(RTFFilter::escape(c.text), c.rtf) << c.text;

  auto table = tableOf({{"\xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC", "caf\xE9"}});
  RTFFilter rtf;
  const std::string out = tableOutput(rtf, *table);
  const fs::path file = scratch("unicode.rtf");
  // The last byte is the NUL of memory output, which is no part of an RTF document, so it is cut
  // off before the file is written.
  testing::writeFileBytes(file, out.substr(0, out.size() - 1));
  std::string back;
  READ_BACK_OR_SKIP("rtf", file, back);
  // The reader puts a tab after each cell and a newline after each row, hence the tab after the
  // last cell.
  EXPECT_NE(back.find("\xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC\tcaf\xC3\xA9\t\n"), std::string::npos) << back;
}

// Plain text and CSV output through a program text spool is one form
// throughout: the code page's bytes while every text fits it, UTF-8 for
// all texts once one holds a character beyond it.
TEST_F(OutputFilters, PlainTextOutputIsInOneForm) {
  // The form of the first cell can depend on a later one, so finish() has to be called after the
  // trailer and before the memory is read.
  const auto written = [](Table& table, int32_t format) {
    RamSpool memory(0);
    ProgramTextSpool text(memory);
    std::unique_ptr<OutputFilter> filter = createOutputFilter(format);
    filter->writeHeader(text);
    (void)filter->writeTable(text, table, 0, -1, 0, -1, false, true, false, 1.0, nullptr, false);
    filter->writeTrailer(text);
    text.finish();
    return std::string(memory.content());
  };
  auto cp1252 = tableOf({{"caf\xE9", "\x80 5"}});
  EXPECT_EQ(written(*cp1252, outputformat::kCsv), withNul("caf\xE9,\x80 5\r\n"));
  // The first cell fits the code page by itself but must come out as C3 A9 because other cells do
  // not. The lone byte 80 in the last cell likewise becomes the three UTF-8 bytes of the euro
  // sign.
  auto mixed = tableOf({{"caf\xE9", "\xE6\x97\xA5"}, {"a, \xE6\x9C\xAC", "\x80"}});
  EXPECT_EQ(written(*mixed, outputformat::kCsv),
            withNul("caf\xC3\xA9,\xE6\x97\xA5\r\n\"a, \xE6\x9C\xAC\",\xE2\x82\xAC\r\n"));
  EXPECT_EQ(written(*mixed, outputformat::kText),
            withNul("caf\xC3\xA9\t\xE6\x97\xA5\r\na, \xE6\x9C\xAC\t\xE2\x82\xAC\r\n"));
  // A UTF-8 text the code page holds whole is its bytes in such a file.
  auto latin = tableOf({{"caf\xC3\xA9", "x"}});
  EXPECT_EQ(written(*latin, outputformat::kText), withNul("caf\xE9\tx\r\n"));
}

// The title a save sets leads the table in each format's own way, once; a
// table written without one has none.
TEST_F(OutputFilters, TheTitleLeadsTheTableOnce) {
  auto table = tableOf({{"a", "b", "c"}});
  const std::string title = "T, \xE6\x97\xA5";
  // The title is set before the header is written because HTML also needs it in the head, as the
  // page's title element. The table is written twice so that a title repeated for each table would
  // show.
  const auto titled = [&](OutputFilter& filter) {
    RamSpool spool(0);
    filter.setTableTitle(title);
    filter.writeHeader(spool);
    for (int i = 0; i < 2; ++i)
      (void)filter.writeTable(spool, *table, 0, -1, 0, -1, false, true, false, 1.0, nullptr, false);
    filter.writeTrailer(spool);
    return std::string(spool.content());
  };
  CSVFilter csv;
  // The title contains a comma, so CSV encloses it in quotes, and two empty fields bring its row
  // to the table's three columns.
  EXPECT_EQ(titled(csv), withNul("\"T, \xE6\x97\xA5\",,\r\na,b,c\r\na,b,c\r\n")) << "a row as wide as the others";
  TextFilter text;
  EXPECT_EQ(titled(text), withNul("T, \xE6\x97\xA5\t\t\r\na\tb\tc\r\na\tb\tc\r\n"));
  htmlFilter html;
  const std::string page = titled(html);
  EXPECT_NE(page.find("<title>T, &#26085;</title>"), std::string::npos) << page;
  // Equal results from the first and the last search mean a single caption. They would also be
  // equal if neither search found anything, which is why the next check asks that a caption
  // exists.
  EXPECT_EQ(page.find("<caption>T, &#26085;</caption>"), page.rfind("<caption>")) << page;
  EXPECT_NE(page.find("<caption>"), std::string::npos) << page;
  RTFFilter rtf;
  const std::string document = titled(rtf);
  // The title is a centred paragraph of its own, and \pard after it resets the paragraph format so
  // that the table does not inherit the centring.
  EXPECT_NE(document.find("\\qc T, \\u26085?\\par\\pard"), std::string::npos) << document;
  EXPECT_EQ(document.find("\\qc T,"), document.rfind("\\qc T,")) << document;

  // A title belongs to the filter it was set on, so a new filter writes none.
  CSVFilter plain;
  EXPECT_EQ(tableOutput(plain, *table), withNul("a,b,c\r\n"));
}

TEST_F(OutputFilters, HtmlCellsComeBackThroughPythonsParser) {
  const std::vector<std::vector<std::string>> cells = {
      {"AT&T <b>", "  lead", "caf\xE9"},
      {"x \x80 y", "", "quote \" and 'apostrophe'"},
  };
  auto table = tableOf(cells);
  htmlFilter html;
  const fs::path file = tableFile(html, *table, "cells.html");
  const std::string raw = testing::readFileBytes(file);
  EXPECT_NE(raw.find("AT&amp;T &lt;b&gt;"), std::string::npos);
  EXPECT_NE(raw.find("&nbsp;&nbsp;lead"), std::string::npos) << "leading blanks of a left-justified cell";
  std::string back;
  READ_BACK_OR_SKIP("html", file, back);
  const auto rows = rowsOf(back);
  ASSERT_EQ(rows.size(), cells.size());
  // These two bytes are the UTF-8 form of U+00A0, the character that &nbsp; stands for.
  const std::string nbsp = "\xC2\xA0";
  for (size_t r = 0; r < cells.size(); ++r) {
    ASSERT_EQ(rows[r].size(), cells[r].size()) << "row " << r;
    for (size_t c = 0; c < cells[r].size(); ++c) {
      std::string got = rows[r][c];
      // Blanks written as &nbsp; read back as no-break spaces.
      for (size_t at = got.find(nbsp); at != std::string::npos; at = got.find(nbsp))
        got.replace(at, nbsp.size(), " ");
      // An empty cell is expected back as one blank, since the filter puts a blank in it instead
      // of leaving the element empty.
      const std::string want = cells[r][c].empty() ? " " : platform::cp1252ToUtf8(cells[r][c]);
      EXPECT_EQ(got, want) << "row " << r << " column " << c;
    }
  }
}

TEST_F(OutputFilters, HtmlKeepsTheHeadOpenWithoutATable) {
  htmlFilter html;
  RamSpool spool(100);
  html.writeHeader(spool);
  (void)html.writeText(spool, vstring("only text"));
  html.writeTrailer(spool);
  const std::string out(spool.content());
  // The header writes neither the style block nor the body tag itself; with text alone both stay
  // out. The trailer still writes its closing tags.
  EXPECT_EQ(out.find("<style"), std::string::npos);
  EXPECT_EQ(out.find("<body>"), std::string::npos);
  EXPECT_NE(out.find("only text\r\n</body>\n</html>\n"), std::string::npos);
}

TEST_F(OutputFilters, HtmlTableClassesFollowTheCells) {
  auto table = tableOf({{"a", "b"}, {"1", "2"}});
  table->setFormatWord(1, 0, kRight | kRightBorder | kBottomBorder);
  // Flag 0x4 turns row 1 into a rule row, which appears as the hr element checked below.
  table->setRowFlags(1, 0x4);
  htmlFilter html;
  const std::string out = tableOutput(html, *table);
  EXPECT_NE(out.find("<td class=\"right bottom bright bbot bgcolor0 ftcolor0 indent1 \""), std::string::npos)
      << out;
  EXPECT_NE(out.find("td.bgcolor {background-color:#000000}\n"), std::string::npos) << "no colour list";
  EXPECT_NE(out.find("<hr class=\"width100 black\" size=\"2\">"), std::string::npos)
      << "the rule row draws under the row above";
  // Each search starts one position past the last match, as it would otherwise find the same
  // element for ever.
  size_t cols = 0;
  for (size_t at = out.find("<col span=\"1\" width=\""); at != std::string::npos;
       at = out.find("<col span", at + 1))
    ++cols;
  EXPECT_EQ(cols, 2u) << "one col element per column";
}

TEST_F(OutputFilters, RtfTextSurvivesAnIndependentReader) {
  TextObject text;
  // The text covers RTF's own special characters, a byte above 127, an empty line, an indented
  // line and a last line with no line end.
  text.appendBuffer("back\\slash {braced} caf\xE9\r\n\r\n  indented\r\nlast");
  const fs::path file = scratch("text.rtf");
  {
    DiskSpool spool(vstring(file.c_str()), kSpoolCreate);
    RTFFilter rtf;
    rtf.writeDocumentHeader(spool);
    (void)rtf.writeTextObject(spool, text, 1.0);
    (void)rtf.writeText(spool, vstring("plain {x}\\y"));
    rtf.writeTrailer(spool);
    ASSERT_TRUE(spool.close());
  }
  std::string back;
  READ_BACK_OR_SKIP("rtf", file, back);
  // A backward search from position 0 can match only at the start, so this tests that the reader's
  // output begins with "groups 1".
  EXPECT_EQ(back.rfind("groups 1\n", 0), 0u) << back;
  EXPECT_NE(back.find("back\\slash {braced} caf\xC3\xA9\n\n  indented\nlast\n"), std::string::npos) << back;
  EXPECT_NE(back.find("plain {x}\\y"), std::string::npos) << back;
}

// A spool saved as RTF with titles breaks the line after each title: an
// independent reader (unrtf) shows each title and the member's text on
// lines of their own and never the break's control word as text.
TEST_F(OutputFilters, SavedSpoolTitlesEndTheirLineForAnRtfReader) {
  // A function-local static is initialised once, so the services are installed a single time even
  // if the test is repeated in the same process.
  static const bool installed = [] {
    installEngineServices();
    return true;
  }();
  (void)installed;
  testing::CreatedWorkfile book(testing::undatedOf(2));
  const fs::path file = scratch("titled.rtf");
  const fs::path text = scratch("titled.txt");
  // Each command builds on the objects made by those before it, so the first one that fails ends
  // the test. The last saves the spool, with titles, as RTF.
  for (const std::string& line : std::vector<std::string>{"text tb", "do tb.append cell", "text tx", "do tx.append hello there",
                                 "spool s", "do s.append tb tx", "do s.save(t=rtf, title) \"" + file.string() + "\""})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  ASSERT_TRUE(fs::exists(file)) << file;
  // A shell is needed for the redirections, and the single quotes keep a path containing blanks in
  // one piece.
  auto child = platform::ChildProcess::start(
      {"sh", "-c", "unrtf --text '" + file.string() + "' > '" + text.string() + "' 2>/dev/null"});
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->wait(60000), platform::ChildProcess::Wait::kExited);
  // Unlike the Python readers, a missing unrtf fails the test: the shell then exits with 127.
  ASSERT_EQ(child->exitStatus(), 0) << "unrtf is a test dependency";
  std::vector<std::string> lines;
  std::istringstream in(testing::readFileBytes(text));
  for (std::string l; std::getline(in, l);) {
    const size_t first = l.find_first_not_of(" \t");
    // Lines starting with ### and the dashed line are unrtf's own additions. The test for npos has
    // to come first, because compare() throws when its position lies past the end, as it would for
    // a blank line.
    if (first != std::string::npos && l.compare(first, 3, "###") != 0 && l.find("-----") == std::string::npos)
      lines.push_back(l.substr(first, l.find_last_not_of(" \t") - first + 1));
  }
  // The whole list is compared, so a title joined to the text after it, or a control word printed
  // as text, makes the lists differ.
  EXPECT_EQ(lines, (std::vector<std::string>{"tb", "cell", "tx", "hello there"}));
}

TEST_F(OutputFilters, RtfTablesCarryTheirCellsAndDefaultColours) {
  auto table = tableOf({{"x{1}", "back\\slash"}, {"caf\xE9", "  two"}});
  RTFFilter rtf;
  const std::string out = tableOutput(rtf, *table);
  // The empty entry before the first semicolon is RTF's automatic colour, number 0, which makes
  // white number 1 and black number 2.
  EXPECT_NE(out.find("{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;}"), std::string::npos)
      << "the default fill and text colours without a colour list";
  const fs::path file = scratch("table.rtf");
  testing::writeFileBytes(file, out.substr(0, out.size() - 1));
  std::string back;
  READ_BACK_OR_SKIP("rtf", file, back);
  EXPECT_NE(back.find("x{1}\tback\\slash\t\n"), std::string::npos) << back;
  // Leading blanks of a table cell come back as no-break spaces, while those of a text object come
  // back as plain blanks.
  EXPECT_NE(back.find("caf\xC3\xA9\t\xC2\xA0\xC2\xA0two\t\n"), std::string::npos) << back;
}

TEST_F(OutputFilters, ExtendingAnRtfFileLeavesOneDocument) {
  const fs::path file = scratch("extended.rtf");
  RTFFilter rtf;
  {
    DiskSpool spool(vstring(file.c_str()), kSpoolCreate);
    rtf.writeDocumentHeader(spool);
    (void)rtf.writeText(spool, vstring("first part"));
    rtf.writeTrailer(spool);
    ASSERT_TRUE(spool.close());
  }
  for (const char* part : {"second part", "third part"}) {
    DiskSpool spool(vstring(file.c_str()), kSpoolExtend);
    ASSERT_TRUE(spool.isOpen());
    // This must come before any new output. A finished RTF document ends with its closing brace,
    // and text written behind it would lie outside the document. The trailer then closes the
    // document again, so the second pass starts from the same state as the first.
    rtf.prepareToExtend(spool);
    spool.writeCString("\r\n");
    (void)rtf.writeText(spool, vstring(part));
    rtf.writeTrailer(spool);
    ASSERT_TRUE(spool.close());
  }
  std::string back;
  READ_BACK_OR_SKIP("rtf", file, back);
  EXPECT_EQ(back.rfind("groups 1\n", 0), 0u) << back;
  const size_t first = back.find("first part");
  const size_t second = back.find("second part");
  const size_t third = back.find("third part");
  // Asserting the third position is enough. If either of the others were missing, its npos would
  // be the largest value and one of the two comparisons below would fail.
  ASSERT_NE(third, std::string::npos) << back;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST_F(OutputFilters, ExtendingAFileWithoutABraceKeepsWhatItHolds) {
  RamSpool spool(100);
  spool.writeBuffer("no braces here");
  RTFFilter rtf;
  // With no closing brace to take away, the content stays whole and the next write goes to its
  // end.
  rtf.prepareToExtend(spool);
  spool.writeBuffer("|more");
  EXPECT_EQ(spool.content(), "no braces here|more");
}

// The graph layer as the RTF filter sees it: a size and a metafile of three bytes.
class ThreeBytePictures final : public GraphPictureSource {
 public:
  bool sizeInInches(viewObject& /*graph*/, double& width, double& height) override {
    width = 2.0;
    height = 1.5;
    return true;
  }
  bool exportEnhancedMetafile(viewObject& /*graph*/, const std::string& path) override {
    paths.push_back(path);
    // The length is given explicitly because the second byte is zero and would otherwise end the
    // string after one byte.
    testing::writeFileBytes(path, std::string("\x01\x00\xAB", 3));
    return true;
  }
  std::vector<std::string> paths;
};

// The picture source above ignores the graph it is given, so this class needs only a type code to
// be a complete object.
class AnyGraph final : public viewObject {
 public:
  int32_t typeCode() const override { return 4; }
};

TEST_F(OutputFilters, RtfEmbedsTheGraphLayersPictureFromAFileOfItsOwn) {
  AnyGraph graph;
  RTFFilter rtf;
  RamSpool none(100);
  EXPECT_EQ(rtf.writeGraph(none, graph, 1.0), 0) << "no picture before the graph layer installs its source";
  EXPECT_EQ(none.length(), 0);

  ThreeBytePictures pictures;
  // The source is a local object, so the previous one has to be put back before the test ends.
  // Only EXPECT checks stand between here and the restoring call, as an ASSERT could return early
  // and leave the pointer behind.
  GraphPictureSource* previous = installGraphPictureSource(&pictures);
  // printSettings() gives access to shared settings, so a copy is kept and assigned back after the
  // print size has been changed.
  const PrintSettings saved = printSettings();
  RamSpool spool(100);
  EXPECT_EQ(rtf.writeGraph(spool, graph, 2.0), 1);
  printSettings().graphPrintSize = 3;
  RamSpool scaled(100);
  EXPECT_EQ(rtf.writeGraph(scaled, graph, 2.0), 1);
  printSettings() = saved;
  (void)installGraphPictureSource(previous);

  // The factor 2.0 passed to the call has no effect here. The picture is 2 by 1.5 inches: the goal
  // sizes are in twips, 2 x 1440 = 2880 and 1.5 x 1440 = 2160, and the others in hundredths of a
  // millimetre, 2 x 2540 = 5080 and 1.5 x 2540 = 3810. The three bytes follow as hexadecimal
  // digits.
  EXPECT_EQ(spool.content(),
            "\\line{\\pict\\emfblip\\picw5080\\pich3810\\picwgoal2880\\pichgoal2160"
            "\\picscalex100\\picscaley100\r\n0100AB}\r\n\\line\\line\r\n");
  // With the print size set to 3 the factor 2.0 counts, and all four sizes double: 5080 becomes
  // 10160 and 2880 becomes 5760.
  EXPECT_NE(scaled.content().find("\\picw10160\\pich7620\\picwgoal5760\\pichgoal4320"),
            std::string_view::npos)
      << "a scaled print size scales the picture";
  // The call made before the source was installed left no path, so the two pictures written
  // account for both entries.
  ASSERT_EQ(pictures.paths.size(), 2u);
  EXPECT_NE(pictures.paths[0], pictures.paths[1]) << "each picture has a file of its own";
  for (const std::string& path : pictures.paths)
    EXPECT_FALSE(fs::exists(path)) << "the picture file is removed";

  for (const int32_t code : {1, 3, 4}) {
    RamSpool other(100);
    EXPECT_EQ(createOutputFilter(code)->writeGraph(other, graph, 1.0), 0);
  }
}

// LibreOffice, where installed, reads the RTF as a word processor does.
TEST_F(OutputFilters, LibreOfficeReadsTheRtfBack) {
  const fs::path folder = testing::testRunDirectory() / "office";
  fs::create_directories(folder);
  const fs::path file = folder / "office.rtf";
  {
    DiskSpool spool(vstring(file.c_str()), kSpoolCreate);
    RTFFilter rtf;
    rtf.writeDocumentHeader(spool);
    (void)rtf.writeText(spool, vstring("braces {kept} and \\ backslash"));
    rtf.writeTrailer(spool);
    ASSERT_TRUE(spool.close());
  }
  // A profile of its own: instances sharing the user's profile refuse to
  // load files while another one runs, as under parallel test runs.
  const std::string profile = "-env:UserInstallation=file://" + (folder / "profile").string();
  // True means only that the program was found and ran to its end. An exit status of 127 stands
  // for a command that could not be found, and any other status passes, so callers must look at
  // the output file as well.
  const auto convert = [&](const fs::path& rtfFile) {
    auto child = platform::ChildProcess::start({"soffice", profile, "--headless", "--convert-to", "txt:Text",
                                                "--outdir", folder.string(), rtfFile.string()});
    if (child == nullptr || child->wait(120000) != platform::ChildProcess::Wait::kExited) return false;
    return child->exitStatus() != 127;
  };
  // A hand-written document first: an installation without the word
  // processor (the spreadsheet alone) runs but reads no RTF at all.
  const fs::path control = folder / "control.rtf";
  testing::writeFileBytes(control, "{\\rtf1\\ansi control\\par}");
  // Once the control document has been converted, a failure with the filter's own file can no
  // longer be put down to the installation, so from here on it fails the test instead of skipping
  // it.
  if (!convert(control) || !fs::exists(folder / "control.txt"))
    GTEST_SKIP() << "LibreOffice's word processor is not installed";
  ASSERT_TRUE(convert(file));
  const std::string text = testing::readFileBytes(folder / "office.txt");
  EXPECT_NE(text.find("braces {kept} and \\ backslash"), std::string::npos) << text;
}

}  // namespace
}  // namespace tamrix
