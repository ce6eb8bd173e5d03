// Tables printed to a PDF file through the print job: pages counted with
// pdfinfo, each page's words read with pdftotext (poppler-utils), which
// share nothing with the drawing.
//
// Expected counts come from the page and the face's published metrics: the
// stored face Arial is printed in Liberation Sans, which keeps Arial's
// metrics (digits 1139/2048 em wide, ascent 1854/2048 and descent 434/2048
// em). At 9 points and 720 units per inch a character is (10 x 50.05 + 9) /
// 10 = 50.9 units and a line 100.6 units; a letter page holds 7.5 inches
// (5400 units) across and 9.2 inches (6624 units) down within its margins.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "lang/eval/table_statements.h"
#include "output/spool/print_destination.h"
#include "output/spool/print_job_printer.h"
#include "output/spool/spool_object.h"
#include "output/table/table.h"
#include "output/table/table_print.h"
#include "output/text/text_object.h"
#include "platform/print/print_job.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::pdfPageCount;
using testing::runCommand;

std::string pageText(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return runCommand("pdftotext -layout -f " + n + " -l " + n + " " + pdf + " -");
}

// A table as the declaration TABLE(rows, columns) and cell assignments make
// it: row 1 the header ("Label", "C2", ...), then "rowN" and numbers.
std::unique_ptr<Table> tableOf(int32_t rows, int32_t columns) {
  std::unique_ptr<Table> t(newDeclaredTable());
  resizeTable(*t, rows, columns);
  t->putText(0, 0, vstring("Label"));
  for (int32_t c = 1; c < columns; ++c) t->putText(c, 0, vstring(("C" + std::to_string(c + 1)).c_str()));
  for (int32_t r = 1; r < rows; ++r) {
    t->putText(0, r, vstring(("row" + std::to_string(r + 1)).c_str()));
    for (int32_t c = 1; c < columns; ++c) t->putNumber(c, r, (r + 1) * 100 + c + 1);
  }
  return t;
}

class TablePrint : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    registerTablePrinting();
    registerSpoolPrinting();
  }
  std::string print(Table& t, const char* title, const char* file) {
    const std::string pdf = testing::freshTestPath(file).string();
    PrintJobPrinter(platform::PrinterTarget{"", pdf}).printView(t, vstring(title));
    EXPECT_FALSE(threadErrorPending());
    return pdf;
  }
};

TEST_F(TablePrint, AWideTablePrintsInChunksWithTheTitleAndHeaderOnEveryPage) {
  // Ten columns of 509 units fill the first chunk (5324 units across within
  // the box's insets); the label column and nine more the second; the last
  // column the third. A page holds about 62 lines under the title and the
  // two header lines, so the 80 body rows take two pages in each chunk.
  std::unique_ptr<Table> t = tableOf(81, 20);
  const std::string pdf = print(*t, "Wide Table", "Wide.pdf");
  ASSERT_EQ(pdfPageCount(pdf), 6);
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    const std::string words = pageText(pdf, page);
    EXPECT_NE(words.find("Wide Table"), std::string::npos);
    EXPECT_NE(words.find("Label"), std::string::npos) << "the header and label columns repeat";
  }
  const std::string first = pageText(pdf, 1);
  EXPECT_NE(first.find("C10"), std::string::npos);
  EXPECT_EQ(first.find("C11"), std::string::npos);
  EXPECT_NE(pageText(pdf, 3).find("C19"), std::string::npos);
  EXPECT_NE(pageText(pdf, 4).find("8119"), std::string::npos) << "the second chunk ends on its second page";
  EXPECT_NE(pageText(pdf, 5).find("C20"), std::string::npos);
  EXPECT_NE(pageText(pdf, 5).find("row2 "), std::string::npos) << "each chunk starts with the label column";
}

TEST_F(TablePrint, ANarrowTablePrintsCentredOnOnePage) {
  std::unique_ptr<Table> t = tableOf(5, 3);
  const std::string pdf = print(*t, "", "Narrow.pdf");
  ASSERT_EQ(pdfPageCount(pdf), 1);
  // The leftmost word's box: three columns of 50.9 points and the insets
  // leave (612 - 152.7 - 7.6) / 2 = 225.8 points of margin, the indent 1.
  const std::string boxes = runCommand("pdftotext -bbox " + pdf + " -");
  const size_t at = boxes.find("xMin=\"", boxes.find(">Label<") - 120);
  ASSERT_NE(at, std::string::npos) << boxes.substr(0, 400);
  const double xMin = std::atof(boxes.c_str() + at + 6);
  EXPECT_NEAR(xMin, 225.8 + 3.8 + 1, 3.0);
}

// The options asked from a table's window: the user takes the selection,
// without headers, or the whole table.
int32_t chooseSelection(const char*, bool selectionAvailable, bool) {
  EXPECT_TRUE(selectionAvailable);
  platform::printSetup().options.printRange = 1;
  platform::printSetup().options.includeHeaders = 0;
  return 1;
}
int32_t chooseWhole(const char*, bool, bool) { return 1; }

TEST_F(TablePrint, FromItsWindowATablePrintsTheSelectionTheUserChose) {
  std::unique_ptr<Table> t = tableOf(6, 4);
  // Columns 2-3 of rows 3-4 selected in the window.
  t->selection() = {1, 2, 1, 2, 2, 3};
  const std::string pdf = testing::freshTestPath("Selected.pdf").string();
  PrintJobPrinter printer(platform::PrinterTarget{"", pdf});
  ViewPrinter* previous = installViewPrinter(&printer);
  PrintOptionsAsker asker = installPrintOptionsAsker(chooseSelection);
  {
    const PrintFromWindowScope fromWindow;
    t->print();
  }
  EXPECT_FALSE(threadErrorPending());
  const std::string words = pageText(pdf, 1);
  EXPECT_NE(words.find("302"), std::string::npos) << words;
  EXPECT_NE(words.find("403"), std::string::npos) << words;
  for (const char* outside : {"Label", "C2", "row2", "202", "304", "602"})
    EXPECT_EQ(words.find(outside), std::string::npos) << outside << " printed:\n" << words;
  // The whole table when the user keeps "Entire Table/Text".
  (void)installPrintOptionsAsker(chooseWhole);
  {
    const PrintFromWindowScope fromWindow;
    t->print();
  }
  EXPECT_NE(pageText(pdf, 1).find("602"), std::string::npos);
  (void)installPrintOptionsAsker(asker);
  (void)installViewPrinter(previous);
}

TEST_F(TablePrint, LongTextsAreCutWithoutEllipsis) {
  std::unique_ptr<Table> t = tableOf(3, 3);
  t->putText(0, 1, vstring("abcdefghijklmnopqrstuvwxyz"));
  const std::string words = pageText(print(*t, "", "Cut.pdf"), 1);
  EXPECT_NE(words.find("abcdefgh"), std::string::npos);
  EXPECT_EQ(words.find("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  EXPECT_EQ(words.find("..."), std::string::npos);
}

TEST_F(TablePrint, ARowTallerThanAPagePrintsCutOnAPageOfItsOwn) {
  std::unique_ptr<Table> t = tableOf(4, 2);
  // 99 lines: far more than the page's 66. Its texts sit at the top, in
  // the part that prints.
  t->setRowHeight(2, 990);
  t->setRangeJustification(0, 2, 1, 2, cellformat::kVerticalTop, false);
  const std::string pdf = print(*t, "Tall", "Tall.pdf");
  ASSERT_EQ(pdfPageCount(pdf), 3);
  EXPECT_NE(pageText(pdf, 1).find("row2"), std::string::npos);
  EXPECT_NE(pageText(pdf, 2).find("row3"), std::string::npos);
  EXPECT_NE(pageText(pdf, 3).find("row4"), std::string::npos);
  EXPECT_NE(pageText(pdf, 3).find("Label"), std::string::npos);
}

TEST_F(TablePrint, InASpoolATableContinuesWhereThePreviousMemberEnded) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  auto* text = new TextObject();
  text->appendBuffer("before the table\r\n");
  ASSERT_TRUE(s->appendObject(text, -1, -1, false, true, nullptr));
  ASSERT_TRUE(s->appendObject(tableOf(5, 3).release(), -1, -1, false, true, nullptr));
  auto* after = new TextObject();
  after->appendBuffer("after the table\r\n");
  ASSERT_TRUE(s->appendObject(after, -1, -1, false, true, nullptr));
  const std::string pdf = testing::freshTestPath("Spooled.pdf").string();
  PrintJobPrinter(platform::PrinterTarget{"", pdf}).printView(*s, vstring());
  ASSERT_FALSE(threadErrorPending());
  ASSERT_EQ(pdfPageCount(pdf), 1);
  const std::string words = pageText(pdf, 1);
  const size_t before = words.find("before the table");
  const size_t label = words.find("Label");
  const size_t cell = words.find("503");
  ASSERT_NE(label, std::string::npos) << words;
  EXPECT_LT(before, label);
  EXPECT_LT(label, cell);
  EXPECT_LT(cell, words.find("after the table"));
}

}  // namespace
}  // namespace tamrix
