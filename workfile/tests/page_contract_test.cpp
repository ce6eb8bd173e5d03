// Contracting and appending pages: identifiers that stop varying leave the
// structure, the constancy rule that decides it, and the questions asked
// outside programs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/message_styles.h"
#include "workfile/pages/page_append.h"
#include "workfile/pages/page_contract.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_struct.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"
#include "workfile/tests/page_dates.h"

namespace tamrix {
namespace {

using testing::ymd;

// Checks what happens to a page's rows and structure when it is contracted by a sample or appended
// to. Tests run as if inside a program, where no question is asked; the last one switches that off
// and scripts the answers. Pages are made from a specification and become active, so numeric()
// needs no page argument and values() reads the result back. TearDown closes whatever workbooks
// were opened beyond the count taken in SetUp.
class PageContractTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
    // With this flag set contractPage goes ahead without a question, so the tests need no scripted
    // user interface.
    commandProcessorState().programRunning = true;
  }
  void TearDown() override {
    // The flag is process-wide state and would otherwise carry over into tests that expect
    // interactive behaviour.
    commandProcessorState().programRunning = false;
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  static workfile* page(const char* spec) {
    workbook* book = createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
    EXPECT_NE(book, nullptr);
    return book == nullptr ? nullptr : book->currentPage();
  }
  static series* numeric(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }
  // A missing object or one that is not a numeric series gives an empty vector, since dynamic_cast
  // yields null for both; the comparison then fails instead of the read.
  static std::vector<double> values(const workfile& p, const char* name) {
    std::vector<double> out;
    auto* s = dynamic_cast<series*>(p.findObject(vstring(name), 0, false));
    if (s == nullptr) return out;
    for (int32_t i = 0; i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    return out;
  }

 private:
  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
};

TEST_F(PageContractTest, ConstancyIsExactAndAnyNAVaries) {
  workfile* p = page("u 3");
  ASSERT_NE(p, nullptr);
  numeric("SAME", {2, 2, 2});
  numeric("DIFF", {2, 2, 3});
  numeric("WITHNA", {NA, NA, NA});
  seriesAlpha* same = seriesAlpha::constructNamed(4, vstring("TXT"), true, true);
  seriesAlpha* diff = seriesAlpha::constructNamed(4, vstring("TXTD"), true, true);
  ASSERT_NE(same, nullptr);
  ASSERT_NE(diff, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    (void)same->setTextAt(i, "us", true);
    (void)diff->setTextAt(i, i == 2 ? "uk" : "us", true);
  }
  // An all-NA series counts as varying although its cells are alike. A name that is not on the
  // page counts as constant and raises no error, which the check after the loop confirms.
  const struct {
    const char* name;
    bool constant;
  } cases[] = {{"SAME", true}, {"DIFF", false}, {"WITHNA", false}, {"TXT", true},
               {"TXTD", false}, {"NOSUCH", true}, {"C", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isConstantSeries(*p, vstring(c.name)), c.constant);
  }
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(PageContractTest, APanelContractedToOneCrossSectionLosesThatIdentifier) {
  workfile* p = page("u 6");
  ASSERT_NE(p, nullptr);
  numeric("FIRM", {1, 1, 1, 2, 2, 2});
  series* when = numeric("WHEN", {ymd(2001, 1, 1), ymd(2002, 1, 1), ymd(2003, 1, 1), ymd(2001, 1, 1),
                                  ymd(2002, 1, 1), ymd(2003, 1, 1)});
  // Gives WHEN a date display format, as its cells are otherwise plain day numbers, before the
  // page is structured by it.
  initDateFormatWord(when->displayFormatRecord()->numberWord);
  numeric("Y", {10, 11, 12, 20, 21, 22});
  ASSERT_TRUE(structurePageByIds(*p, "FIRM", "WHEN", false));
  ASSERT_EQ(p->structure().crossSectionCount(), 2);

  // Keeps the last three of six rows. FIRM then holds only the value 2, so it stops being an
  // identifier and the page is left with dates alone.
  const vstring text("IF FIRM = 2");
  ASSERT_TRUE(contractPage(*p, &text));
  EXPECT_EQ(p->obsCount(), 3);
  EXPECT_EQ(values(*p, "Y"), (std::vector<double>{20, 21, 22}));
  EXPECT_FALSE(p->isPanel());
  // The dates left, 2001 to 2003 without gaps, make a regular annual page.
  EXPECT_TRUE(p->isRegularFrequency());
  EXPECT_EQ(std::string(p->structure().obsDateText(0).text()), "2001");
  EXPECT_EQ(std::string(p->structure().obsDateText(2).text()), "2003");
}

TEST_F(PageContractTest, ASampleOfNothingIsRefusedAndChangesNothing) {
  workfile* p = page("a 1990 1999");
  ASSERT_NE(p, nullptr);
  numeric("X", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // The largest X is 10, so no row would remain. The refusal has to come before any change: all
  // ten rows stay and no OBSID series is left on the page.
  const vstring text("IF X > 100");
  EXPECT_FALSE(contractPage(*p, &text));
  EXPECT_EQ(currentThreadErrorCode(), kNoObservationsLeftError);
  threadErrorClear();
  EXPECT_EQ(p->obsCount(), 10);
  EXPECT_EQ(p->findObject(vstring("OBSID"), 0, false), nullptr);
}

TEST_F(PageContractTest, QuestionsOutsideProgramsDecideWhetherAnythingChanges) {
  workfile* p = page("u 4");
  ASSERT_NE(p, nullptr);
  numeric("X", {1, 2, 3, 4});
  // Leaves the program state set by the fixture, so that the questions are asked; the scripted
  // interface must be in place before the first one.
  commandProcessorState().programRunning = false;
  testing::ScopedScriptedUi ui;

  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  const vstring text("IF X > 2");
  EXPECT_FALSE(contractPage(*p, &text));
  EXPECT_EQ(p->obsCount(), 4);
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  // X > 2 keeps the values 3 and 4, so the question speaks of 2 dropped rows out of 4.
  EXPECT_EQ(ui->shownMessages()[0].text, "Contraction will drop 2 observations from the workfile.\n\nContinue?");

  // A self-append asks twice; declining the second leaves the rows alone.
  AppendRequest request;
  request.init(p);
  // Naming the page itself as the source makes this a self-append.
  request.sourceText = p->pageOf()->name();
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(appendPage(request));
  EXPECT_EQ(p->obsCount(), 4);
  // The count runs on from the contraction: one question there and two here, so index 2 is the
  // second append question.
  ASSERT_EQ(ui->shownMessages().size(), 3u);
  EXPECT_EQ(ui->shownMessages()[2].text,
            "Append will add 4 observations to the workfile and remove any workfile structure.\n\nDo you want "
            "to continue?");

  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  // The request is set up afresh for the second run, so nothing from the declined one is carried
  // over.
  request.init(p);
  request.sourceText = p->pageOf()->name();
  EXPECT_TRUE(appendPage(request));
  // Only with both answers yes are the four rows added, after the existing ones and in the same
  // order.
  EXPECT_EQ(values(*p, "X"), (std::vector<double>{1, 2, 3, 4, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace tamrix
