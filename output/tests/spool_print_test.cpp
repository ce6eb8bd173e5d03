// A spool printed as one job to a PDF file: members follow each other down
// the pages ("Continuous"), start a page when they do not fit ("Print to
// fit") or each take a page ("Individual"); titles lead the members.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "output/spool/print_job_printer.h"
#include "output/spool/spool_object.h"
#include "output/text/text_object.h"
#include "platform/print/print_job.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::pdfPageCount;
using testing::runCommand;

// Builds spools of text members with a known number of lines, prints them to a PDF file and judges
// the result from outside, by its page count and by the words pdftotext finds in it. Members carry
// their name in each line, so the printed order can be read off the extracted text. The print
// settings are shared state that printView works from, so a test sets them before it prints. The
// fixture registers spool printing first, keeps a copy of the settings and puts it back after each
// test.
TextObject* textOfLines(const char* name, int32_t lines) {
  auto* t = new TextObject();
  t->copyNameIntoHeader(name);
  std::string text;
  for (int32_t i = 1; i <= lines; ++i) text += std::string(name) + " line " + std::to_string(i) + "\r\n";
  t->appendBuffer(text.c_str());
  return t;
}

class SpoolPrint : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    registerSpoolPrinting();
    // A copy by value, because spoolPrintSettings() hands out the live settings that the tests
    // then change in place.
    saved_ = spoolPrintSettings();
  }
  void TearDown() override {
    spoolPrintSettings() = saved_;
    testing::ThreadErrorFixture::TearDown();
  }
  SpoolPrintSettings saved_;
};

TEST_F(SpoolPrint, PrintModesDecideThePages) {
  // Lines of the printed text font on a letter page within its margins (an
  // inch at the top, 0.8 inch at the bottom).
  const int32_t perPage = static_cast<int32_t>((9.2 * platform::PrintJob::kUnitsPerInch) / printTextLineHeight());
  // With 21 lines or more, the short cases (three members of two lines) stay well inside one page,
  // and 60% of a page is still at least 12 lines after the integer division.
  ASSERT_GT(perPage, 20);
  struct Case {
    const char* what;
    int32_t mode;
    int32_t lines;  // of each of the three members
    int32_t pages;
    // Null leaves the custom size off and sets the percent to 100.
    const char* percent = nullptr;  // a custom spool size
  };
  // For a page of 50 lines, 60% is 30 lines a member. Continuous needs 90 lines, so 2 pages; print
  // to fit cannot put a second 30 after the first, so 3 pages; at 50% the 90 lines take the room
  // of 45, so 1 page.
  const Case cases[] = {
      {"continuous, short", 0, 2, 1},
      {"print to fit, short", 1, 2, 1},
      {"individual, short", 2, 2, 3},
      {"continuous, each 60% of a page", 0, perPage * 6 / 10, 2},
      {"print to fit, each 60% of a page", 1, perPage * 6 / 10, 3},
      {"continuous at 50%: lines half as tall", 0, perPage * 6 / 10, 1, "50"},
      {"a percent that is no number prints at 100%", 0, perPage * 6 / 10, 2, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
    ASSERT_TRUE(s->appendObject(textOfLines("ONE", c.lines), -1, -1, false, true, nullptr));
    // The middle member sits in a spool of its own, so each mode is also tried across a nested
    // spool; its text has to count as the second of three members.
    SpoolViewObject* sub = SpoolViewObject::constructNamed(vstring("SUB"), false);
    ASSERT_TRUE(sub->appendObject(textOfLines("TWO", c.lines), -1, -1, false, true, nullptr));
    ASSERT_TRUE(s->appendObject(sub, -1, -1, false, true, nullptr));
    ASSERT_TRUE(s->appendObject(textOfLines("THREE", c.lines), -1, -1, false, true, nullptr));
    // All three settings are written for each case, since a custom size left over from the case
    // before would change the page count.
    spoolPrintSettings().mode = c.mode;
    spoolPrintSettings().customSize = c.percent != nullptr;
    spoolPrintSettings().spoolPercent = c.percent != nullptr ? c.percent : "100";
    const std::string pdf = testing::freshTestPath("Spool.pdf").string();
    PrintJobPrinter(platform::PrinterTarget{"", pdf}).printView(*s, vstring("S"));
    ASSERT_FALSE(threadErrorPending());
    EXPECT_EQ(pdfPageCount(pdf), c.pages);
    const std::string words = runCommand("pdftotext " + pdf + " -");
    EXPECT_NE(words.find("TWO line 1"), std::string::npos) << "the child spool prints in place";
    EXPECT_LT(words.find("ONE line"), words.find("THREE line"));
  }
}

TEST_F(SpoolPrint, ScreenProportionalMembersPrintAtTheirScaleOnScreen) {
  const int32_t perPage = static_cast<int32_t>((9.2 * platform::PrintJob::kUnitsPerInch) / printTextLineHeight());
  struct Case {
    int32_t childSize;
    int32_t pages;
  };
  // Two members of 60% of a page each, shown at half their size.
  for (const Case c : {Case{0, 2}, Case{1, 1}}) {
    SCOPED_TRACE(c.childSize);
    std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
    ASSERT_TRUE(s->appendObject(textOfLines("ONE", perPage * 6 / 10), -1, -1, false, true, nullptr));
    ASSERT_TRUE(s->appendObject(textOfLines("TWO", perPage * 6 / 10), -1, -1, false, true, nullptr));
    ASSERT_EQ(s->setMemberScale(0, 0.5, 0), 1);
    ASSERT_EQ(s->setMemberScale(1, 0.5, 0), 1);
    // If the zoom counted, 2 times 0.5 would bring the members back to full size and the second
    // case to more than one page.
    s->setZoom(2);  // the window's zoom does not print
    spoolPrintSettings().childSize = c.childSize;
    const std::string pdf = testing::freshTestPath("Proportional.pdf").string();
    PrintJobPrinter(platform::PrinterTarget{"", pdf}).printView(*s, vstring());
    ASSERT_FALSE(threadErrorPending());
    EXPECT_EQ(pdfPageCount(pdf), c.pages);
  }
}

TEST_F(SpoolPrint, TitlesAndCommentsLeadTheirMembers) {
  std::unique_ptr<SpoolViewObject> s(SpoolViewObject::constructEmpty());
  ASSERT_TRUE(s->appendObject(textOfLines("ONE", 1), -1, -1, false, true, nullptr));
  s->setMemberComment(0, "first remark");
  spoolPrintSettings().titles = true;
  spoolPrintSettings().comments = true;
  const std::string pdf = testing::freshTestPath("Titles.pdf").string();
  PrintJobPrinter(platform::PrinterTarget{"", pdf}).printView(*s, vstring());
  ASSERT_FALSE(threadErrorPending());
  const std::string words = runCommand("pdftotext " + pdf + " -");
  const size_t title = words.find("ONE\n");
  const size_t remark = words.find("first remark");
  const size_t body = words.find("ONE line 1");
  // A missing text gives npos, the largest size_t, which would distort the comparisons of order
  // below.
  ASSERT_NE(title, std::string::npos) << words;
  ASSERT_NE(remark, std::string::npos) << words;
  EXPECT_LT(title, remark);
  EXPECT_LT(remark, body);
}

}  // namespace
}  // namespace tamrix
