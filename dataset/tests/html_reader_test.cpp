#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dataset/raw/html_file.h"
#include "dataset/raw/html_tokenizer.h"
#include "platform/testing/test_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

std::unique_ptr<ram_file> pageStream(std::string_view page) {
  auto stream = std::make_unique<ram_file>(counted_string("page.htm"), static_cast<int32_t>(page.size()) + 1);
  stream->write(page.data(), static_cast<int32_t>(page.size()));
  stream->seek(0);
  return stream;
}

// Every event of a fragment: characters as they are, tags as <n> and </n>
// by their type codes, empty elements as <n/>.
std::string events(std::string_view page) {
  auto stream = pageStream(page);
  html_tokenizer t(*stream, "page.htm");
  std::string out;
  int32_t kind = 0;
  const html_element* e = nullptr;
  int32_t ch = 0;
  while (t.next_event(kind, e, ch)) {
    if (kind == kHtmlCharacter)
      out += static_cast<char>(ch);
    else if (kind == kHtmlStart)
      out += "<" + std::to_string(e->tag) + ">";
    else if (kind == kHtmlEnd)
      out += "</" + std::to_string(e->tag) + ">";
    else
      out += "<" + std::to_string(e->tag) + "/>";
  }
  return out;
}

TEST(HtmlTokenizer, EventsOfMarkupAndEntities) {
  struct Case {
    const char* page;
    const char* want;
  };
  const Case cases[] = {
      {"a&amp;b", "a&b"},
      {"&#65;&#x41;&#X41;", "AAA"},
      {"&bogus; &#256; &amp", "&bogus; &#256; &"},
      {"x&lt;b&gt;y", "x<b>y"},
      // One tag whatever its case; tags outside the table make no event.
      {"<TD>1</td><font color=red>2</font>", "<10>1</10>2"},
      {"<!-- <td> -- -->a<!DOCTYPE html>b<?xml v?>c<![CDATA[<td>]]>d", "abcd"},
      // A new cell closes the open one; a new row closes the row and its cell.
      {"<tr><td>1<td>2<tr><td>3", "<8><10>1</10><10>2</10></8><8><10>3"},
      // An end tag that finds nothing open makes no event.
      {"</td>a</tr>", "a"},
      {"<table><tr><td>1</table>", "<6><8><10>1</10></8></6>"},
      {"a<br>b<br/>c", "a<4/>b<4/>c"},
      // White space collapses outside pre, not inside; a line feed right
      // after <pre> is dropped.
      {"<p>  a \t  b  </p>", "<5>a b </5>"},
      {"<pre>\n a  b\n</pre>", "<17> a  b\n</17>"},
      {"a\r\nb", "a\nb"},
      // White space before an entity that is not white space.
      {"a \n&amp;b &nbsp; c", "a\n&b c"},
      {"a\n \t b", "a\nb"},
      {"<script>x = \"</script>\"; y</script>after", "after"},
      {"<script language=\"JavaScript\">s = '</script>'; // </script>\n</SCRIPT>z", "z"},
      {"1 < 2", "1 < 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(events(c.page), c.want);
  }
}

TEST(HtmlTokenizer, AttributesLaterOneWinsAndEntitiesNeverCloseQuotes) {
  auto stream = pageStream("<td colspan=2 align=\"a&quot;b\" COLSPAN='3'>");
  html_tokenizer t(*stream, "page.htm");
  int32_t kind = 0;
  const html_element* e = nullptr;
  int32_t ch = 0;
  ASSERT_TRUE(t.next_event(kind, e, ch));
  ASSERT_EQ(kind, kHtmlStart);
  ASSERT_NE(e->attributes.find("colspan"), nullptr);
  EXPECT_EQ(e->attributes.find("colspan")->view(), "3");
  EXPECT_EQ(e->attributes.find("align")->view(), "a\"b");
}

TEST(HtmlTokenizer, NestingPastTheStackDoesNotCloseOuterElements) {
  std::string page = "<table><tr><td>";
  for (int i = 0; i < 100; ++i) page += "<ul>";
  page += "<td>x</td>";
  for (int i = 0; i < 100; ++i) page += "</ul>";
  page += "y</td></tr></table>";
  const std::string got = events(page);
  // The inner cell stayed out of the stack: its end matches nothing and
  // leaves the outer cell open until its own end.
  EXPECT_NE(got.find("<10>x</11>"), std::string::npos) << got;
  EXPECT_NE(got.find("y</10></8></6>"), std::string::npos) << got;
}

TEST(HtmlTokenizer, UnclosedCommentIsMalformed) {
  auto stream = pageStream("<table><tr><td>1<!-- never closed");
  html_tokenizer t(*stream, "broken.htm");
  try {
    (void)t.table_count();
    FAIL() << "malformed markup";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1500);
    EXPECT_EQ(e.arguments.view(), "broken.htm");
  }
}

struct Listed {
  int32_t rows;
  int32_t columns;
  int32_t firstWide;
  bool isTable;
  std::string caption;
};

std::vector<Listed> scanOf(std::string_view page, int32_t& defaultTable) {
  auto stream = pageStream(page);
  html_tokenizer t(*stream, "page.htm");
  std::vector<Listed> out;
  for (int32_t i = 0; i < t.table_count(); ++i) {
    Listed l{};
    EXPECT_TRUE(t.table_info(i, l.rows, l.columns, l.firstWide, l.isTable, l.caption));
    out.push_back(l);
  }
  Listed unused{};
  EXPECT_FALSE(t.table_info(t.table_count(), unused.rows, unused.columns, unused.firstWide, unused.isTable,
                            unused.caption));
  defaultTable = t.default_table();
  return out;
}

std::string rowsOf(int32_t cells, int32_t rows) {
  std::string t;
  for (int32_t r = 0; r < rows; ++r) {
    t += "<tr>";
    for (int32_t c = 0; c < cells; ++c) t += "<td>" + std::to_string(r * 10 + c);
    t += "</tr>\n";
  }
  return t;
}

TEST(HtmlTokenizer, ScanListsDataTables) {
  int32_t chosen = 0;
  // 3 rows of 2 cells are a table; 2 rows of 2 are not.
  auto listed = scanOf("<table>" + rowsOf(2, 3) + "</table><table>" + rowsOf(2, 2) + "</table>", chosen);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].rows, 3);
  EXPECT_EQ(listed[0].columns, 2);
  EXPECT_TRUE(listed[0].isTable);
  EXPECT_EQ(chosen, 0);

  // Only the inner tables of a nest; the default has most rows x fewest cells.
  listed = scanOf("<table><tr><td><table>" + rowsOf(3, 3) + "</table><td><table>" + rowsOf(2, 6) +
                      "</table></tr></table>",
                  chosen);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].columns, 3);
  EXPECT_EQ(listed[1].rows, 6);
  EXPECT_EQ(chosen, 1);

  // Captions each to their own table; a title row is skipped by the first wide row.
  listed = scanOf("<table><caption>First &amp; one</caption>" + rowsOf(2, 3) +
                      "</table><table><caption>Second</caption><tr><td colspan=3>Title</tr>" + rowsOf(3, 3) +
                      "</table>",
                  chosen);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].caption, "First & one");
  EXPECT_EQ(listed[1].caption, "Second");
  EXPECT_EQ(listed[0].firstWide, 0);
  EXPECT_EQ(listed[1].firstWide, 1);

  // A page without tables is a block of text when its lines hold words.
  listed = scanOf("<html><body>a b c\nd e f\ng h i\n</body></html>", chosen);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].isTable);
  EXPECT_EQ(listed[0].rows, 3);
  EXPECT_EQ(listed[0].columns, 3);

  listed = scanOf("<p>just a sentence</p>", chosen);
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(chosen, -1);
}

TEST(HtmlTokenizer, ReadRowSpansAndCuts) {
  auto stream = pageStream(
      "<table><caption>cap</caption><tr><td>1<td colspan=2>2</tr><tr><td>a<br>b<td>c</tr>"
      "<tr><td>x</tr></table>");
  html_tokenizer t(*stream, "page.htm");
  ASSERT_EQ(t.table_count(), 1);
  ASSERT_TRUE(t.select_table(0));
  std::string text;
  int32_t cells = 0;
  bool cut = false;
  ASSERT_TRUE(t.read_row(text, cells, '\t', ' ', 1000, cut));
  EXPECT_EQ(text, "1\t2\t\t");
  EXPECT_EQ(cells, 2);
  ASSERT_TRUE(t.read_row(text, cells, '\t', '|', 1000, cut));
  EXPECT_EQ(text, "a|b\tc\t");
  // A row longer than the room comes in pieces, the separators it owes too.
  ASSERT_TRUE(t.read_row(text, cells, '\t', ' ', 1, cut));
  EXPECT_TRUE(cut);
  EXPECT_EQ(text, "x");
  ASSERT_TRUE(t.read_row(text, cells, '\t', ' ', 1, cut));
  EXPECT_EQ(text, "\t");
  EXPECT_FALSE(t.read_row(text, cells, '\t', ' ', 1000, cut));
  EXPECT_FALSE(t.read_row(text, cells, '\t', ' ', 1000, cut));
  EXPECT_FALSE(t.select_table(1));

  // A span counts as at most 1000 columns, in the scan and in the row.
  auto wide = pageStream("<table><tr><td colspan=99999999>a<tr><td>b<tr><td>c</table>");
  html_tokenizer w(*wide, "wide.htm");
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t first = 0;
  bool isTable = false;
  std::string caption;
  ASSERT_TRUE(w.table_info(0, rows, columns, first, isTable, caption));
  EXPECT_EQ(columns, 1000);
  ASSERT_TRUE(w.select_table(0));
  ASSERT_TRUE(w.read_row(text, cells, '\t', ' ', 1 << 20, cut));
  EXPECT_EQ(text, "a" + std::string(1000, '\t'));
}

// What the scan and every way of reading gives of a page: its tables and
// text blocks, and the rows or lines of each read in pieces of 1 and 4
// bytes and whole, then skipped; with the plain runs of text taken at once
// or one event at a time.
std::string everythingRead(const std::string& page, bool plainRuns) {
  auto stream = pageStream(page);
  html_tokenizer t(*stream, "page.htm");
  t.setPlainRunsForTesting(plainRuns);
  std::string out;
  try {
    const int32_t count = t.table_count();
    out += std::to_string(count) + " default " + std::to_string(t.default_table()) + "\n";
    for (int32_t i = 0; i < count; ++i) {
      int32_t rows = 0;
      int32_t columns = 0;
      int32_t first = 0;
      bool isTable = false;
      std::string caption;
      EXPECT_TRUE(t.table_info(i, rows, columns, first, isTable, caption));
      out += "[" + std::to_string(rows) + "x" + std::to_string(columns) + " from " + std::to_string(first) +
             (isTable ? " table " : " text ") + caption + "]\n";
      for (const size_t room : {size_t{1}, size_t{4}, size_t{1} << 20}) {
        EXPECT_TRUE(t.select_table(i));
        std::string text;
        int32_t cells = 0;
        bool cut = false;
        while (isTable ? t.read_row(text, cells, '\t', '|', room, cut) : t.read_line(text, room, cut)) {
          out += text + (cut ? "~" : "") + (isTable ? " " + std::to_string(cells) : std::string()) + "\n";
        }
      }
      EXPECT_TRUE(t.select_table(i));
      int32_t skipped = 0;
      while (isTable ? t.skip_row() : t.skip_line()) ++skipped;
      out += "skipped " + std::to_string(skipped) + "\n";
    }
  } catch (const db_exception& e) {
    out += "raised " + std::to_string(e.code) + "\n";
  }
  return out;
}

TEST(HtmlTokenizer, PlainRunsReadAsTheirCharactersOneByOne) {
  const std::string rows = "<tr><td>1<td>2<tr><td>3<td>4</table>";
  const std::string cases[] = {
      "<table><caption>" + std::string(300, 'c') + "</caption><tr><td>a b<td>c&amp;d<td>  x  y </tr>" + rows,
      "<table><tr><td>ab\r\ncd" + std::string(1, '\0') + "ef\xA0gh\xE9ij<td>k&nbsp;l" + rows,
      "<table><tr><td>x&lt;y&#65;z&bogus;w&amp<td>v" + rows,
      // A cell past the reading window, and one a tag ends without its end.
      "<table><tr><td>" + std::string(10000, 'x') + "<td>y<tr><td>z" + rows,
      "<table><tr><td>a<script>x<y</script>b<td>c<br>d<p>e</p>f" + rows,
      "<pre>\nabc def\nghi  jkl\n mno pqr</pre><table><tr><td>s<td>t" + rows,
      "<table><tr><td><pre>\nq  r\n s t\nu v</pre>w<td>x" + rows,
      // Text blocks whose words the scan counts, quotes holding blanks.
      "<p>one \"two words\" three</p><p>a \"b c\" d</p><p>e\"f\" g\"\"h i</p>",
      "<table><tr><td>\"q\"<td>r" + rows,
      "<table><tr><td>a<table><tr><td>in<td>ner" + rows + "<td>b" + rows,
      "<table><tr><td>a<td>b<tr><td>c<td>d<tr><td>e<td",
  };
  for (const std::string& page : cases) {
    SCOPED_TRACE(page.substr(0, 120));
    const std::string oneByOne = everythingRead(page, false);
    EXPECT_TRUE(oneByOne.find("skipped") != std::string::npos || oneByOne == "raised 1500\n") << oneByOne;
    EXPECT_EQ(everythingRead(page, true), oneByOne);
  }
}

TEST(HtmlTokenizer, ReadLineOfPreBlock) {
  auto stream = pageStream("<p>intro</p><pre>\nx 1 2\ny 3 4\nz 5 6</pre><p>after</p>");
  html_tokenizer t(*stream, "page.htm");
  ASSERT_EQ(t.table_count(), 1);
  ASSERT_TRUE(t.select_table(0));
  std::string line;
  bool cut = false;
  std::vector<std::string> lines;
  while (t.read_line(line, 100, cut)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"x 1 2", "y 3 4", "z 5 6"}));
}

std::string trimmedCell(std::string cell) {
  while (!cell.empty() && cell.back() == ' ') cell.pop_back();
  while (!cell.empty() && cell.front() == ' ') cell.erase(cell.begin());
  return cell;
}

// A saved page with scripts, styles, comments, a layout table and a data
// table, read to the cells that Python's html.parser gives
// (make_saved_page_cells.py).
TEST(HtmlTokenizer, SavedPageReadsToTheReferenceCells) {
  const std::string dir = std::string(TAMRIX_TEST_DATA_DIR) + "/html/";
  std::string page;
  std::string expected;
  {
    std::FILE* f = std::fopen((dir + "saved_page.htm").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) page.append(buffer, n);
    std::fclose(f);
    f = std::fopen((dir + "saved_page.cells").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) expected.append(buffer, n);
    std::fclose(f);
  }
  auto stream = pageStream(page);
  html_tokenizer t(*stream, "saved_page.htm");
  ASSERT_EQ(t.table_count(), 1);
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t wide = 0;
  bool isTable = false;
  std::string caption;
  ASSERT_TRUE(t.table_info(t.default_table(), rows, columns, wide, isTable, caption));
  EXPECT_EQ(caption, "Consumer prices & wages");
  EXPECT_EQ(columns, 4);
  ASSERT_TRUE(t.select_table(t.default_table()));
  std::string got;
  std::string text;
  int32_t cells = 0;
  bool cut = false;
  while (t.read_row(text, cells, '\t', ' ', 4096, cut)) {
    // Each cell is followed by its separators: the last one closes the row.
    std::string line;
    size_t from = 0;
    for (size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', from)) {
      if (from > 0) line += '\t';
      line += trimmedCell(text.substr(from, tab - from));
      from = tab + 1;
    }
    got += line + "\n";
  }
  EXPECT_EQ(got, expected);
}

// The HTML dataset over a page written to a file.
std::unique_ptr<html_file> pageFile(const char* fileName, std::string_view page) {
  const auto path = testing::freshTestPath(fileName);
  testing::writeFileBytes(path, page);
  return std::make_unique<html_file>(path.string(), 0, 0);
}

std::string cellOf(html_file& f, int32_t i) {
  if (f.columnElement(i).state != DsStateValid) return "~";
  char buffer[256];
  int32_t n = 0;
  (void)f.columnElement(i).toText(buffer, sizeof buffer, 0, &n);
  return std::string(buffer, static_cast<size_t>(n));
}

std::string readAll(html_file& f) {
  std::string out;
  while (f.readRow()) {
    for (int32_t i = 0; i < f.columnElementCount(); ++i) {
      if (i > 0) out += '|';
      out += cellOf(f, i);
    }
    out += '\n';
  }
  return out;
}

std::string optionsOf(html_file& f) {
  counted_string text;
  int32_t value = 0;
  f.getOpenTableInfo(text, value);
  return std::string(text.view());
}

const char kThreeTables[] =
    "<html><body><h1>Report</h1>"
    "<table><tr><td>a<td>b<tr><td>1<td>2<tr><td>3<td>4</table>"
    "<table><caption>Prices</caption><tr><th colspan=3>Quarterly prices</th></tr>"
    "<tr><th>year<th>price<th>note</tr>"
    "<tr><td>2001<td>1.5<td>low</tr><tr><td>2002<td>2.25<td>high</tr>"
    "<tr><td>2003<td colspan=2>3</tr></table>"
    "<pre>\nu v\n7 8\n9 10\n</pre></body></html>";

TEST(HtmlFile, TablesByNameAndNumber) {
  auto f = pageFile("three_tables.htm", kThreeTables);
  EXPECT_EQ(f->getFormatId(), 117);
  ASSERT_EQ(f->getTableCount(), 3);
  counted_string name;
  counted_string description;
  int32_t kind = -1;
  ASSERT_TRUE(f->getTableInfo(name, description, kind, 2));
  EXPECT_EQ(name.view(), "Table03");
  ASSERT_TRUE(f->getTableInfo(name, description, kind, 1));
  EXPECT_EQ(description.view(), "Prices");
  EXPECT_FALSE(f->getTableInfo(name, description, kind, 3));

  // The second table: its title row skipped, names from its heading, the
  // cell spanning two columns followed by an empty field.
  f->openTable(counted_string("table=Table02"), 0, 0);
  EXPECT_EQ(readAll(*f), "2001|1.5|low\n2002|2.25|high\n2003|3|~\n");
  EXPECT_EQ(f->layout().variables.at(0).name.view(), "year");
  EXPECT_EQ(f->layout().variables.at(2).name.view(), "note");
  EXPECT_EQ(optionsOf(*f), "table=Table02, skip=1, colhead=1");
  EXPECT_EQ(f->getRowCount(), 3);
  try {
    f->openTable(counted_string(""), 0, 0);
    FAIL() << "a table is open";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1904);
  }
  f->closeTable();

  f->openTable(counted_string("table=table03"), 0, 0);
  EXPECT_EQ(readAll(*f), "7|8\n9|10\n");
  f->closeTable();

  // The default is the table with most rows times fewest cells.
  f->openTable(counted_string(""), 0, 0);
  EXPECT_EQ(optionsOf(*f).substr(0, 13), "table=Table02");
  f->closeTable();

  // A user's skip replaces the scan's, and counts table rows.
  f->openTable(counted_string("table=Table02, skip=0, colhead=0"), 0, 0);
  EXPECT_EQ(readAll(*f).substr(0, 17), "Quarterly prices|");
  EXPECT_EQ(optionsOf(*f), "table=Table02, skip=0, colhead=0");
  f->closeTable();
}

TEST(HtmlFile, RefusedNamesAndOptions) {
  auto f = pageFile("refusals.htm", kThreeTables);
  struct Case {
    const char* options;
    int32_t code;
    const char* argument;
  };
  const Case cases[] = {
      {"table=Table2", 1902, "Table2"},     {"table=Table002", 1902, "Table002"},
      {"table=Table04", 1902, "Table04"},   {"table=Results", 1902, "Results"},
      {"delim=comma", 1923, "delim=comma"}, {"skip=x", 1924, "skip=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    try {
      f->openTable(counted_string(c.options), 0, 0);
      FAIL() << "refused";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.arguments.view(), c.argument);
    }
    EXPECT_FALSE(f->isTableOpen());
  }
  auto none = pageFile("no_tables.htm", "<p>nothing here</p>");
  EXPECT_EQ(none->getTableCount(), 0);
  EXPECT_THROW(none->openTable(counted_string(""), 0, 0), db_exception);
}

TEST(HtmlFile, RowPastTheLineLimitIsRefused) {
  std::string page = "<table><tr><td>a<td>b<tr><td>1<td>2<tr><td>";
  page.append(static_cast<size_t>(kLongestLine) + 10, 'x');
  page += "<td>3</table>";
  auto f = pageFile("long_row.htm", page);
  try {
    f->openTable(counted_string("colhead=0"), 0, 0);
    while (f->readRow()) {
    }
    FAIL() << "a row past the line limit";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1914);
  }
}

}  // namespace
}  // namespace tamrix::dataset
