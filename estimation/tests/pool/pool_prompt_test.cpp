// The pool's dialogs answered by script: DESCRIBE without a list asks in
// "POOL_STATS" with the default list and takes the organisation, sample and
// list chosen; MAKESTATS with PROMPT asks in "POOL_MAKESTATS"; MAKEGROUP
// without a list asks in "POOL_LIST"; MAKESYSTEM without a specification asks
// in "POOL_TOSYS" until the one typed is complete; TESTADD without a list
// asks in "POOL_TEST_OMIT" for the three parts; Cancel makes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/series/series.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_dialogs.h"
#include "estimation/tests/command_lines.h"
#include "lang/command/command_processor.h"
#include "lang/command/data_commands.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "sets/lists/var_list.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {


using testing::run;

// Runs pool commands that need a dialog against a scripted user interface and checks what was
// offered, what was made and which error remains. The fixture builds a small pool by command; a
// test then queues an answer with expectDialog before running the command that will ask for it.
// Requests pile up in dialogRequests over the whole test, so the expected sizes count earlier
// dialogs too. exists clears the thread error after its lookup, so an error code has to be checked
// before it is called.
bool exists(const char* name) {
  nobject* found = activePage()->findObject(vstring(name), 0, false);
  threadErrorClear();
  return found != nullptr;
}

class PoolPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    registerPoolCommands();
    // The last command names its list, so it needs no dialog. It leaves X? Y? as the pool's last
    // used list, which the describe test expects to be offered.
    for (const char* line : {"pool p _a _b", "series x_a = @trend", "series x_b = 2 * @trend",
                             "series y_a = 1", "series y_b = 2", "DO_ p.makegroup(g0) x? y?"}) {
      run(line);
      ASSERT_FALSE(threadErrorPending()) << line << ": " << formatThreadErrorMessage(false).view();
    }
  }
  // The thread error and the in-program flag live outside the fixture, so what a command leaves
  // there would carry over into the next test.
  void TearDown() override {
    threadErrorClear();
    theCommandProcessor().setInProgram(false);
  }
  // Built before SetUp runs, because the commands there need an active page. Five years, so 2000
  // is observation 0 and 2004 is observation 4.
  testing::CreatedWorkfile page{"a 2000 2004"};
};

TEST_F(PoolPrompt, DescribeAsksForListOrganisationAndSample) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues chosen;
  chosen.setText(pooldlg::kList, "y?");
  // Both group choices differ from the offered values checked below, 0 and 1.
  chosen.setNumber(pooldlg::kOrganisationGroup, 2);
  chosen.setNumber(pooldlg::kSampleGroup, 0);
  ui->expectDialog(pooldlg::kStatsTemplate, ui::kAnswerOk, chosen);
  auto* pool = dynamic_cast<Pool*>(activePage()->findObject(vstring("P"), 0, false));
  ASSERT_NE(pool, nullptr);
  run("DO_ p.describe");
  EXPECT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  // The list the pool used last is offered, with stacked data and the common sample.
  EXPECT_EQ(ui->dialogRequests()[0].values.text(pooldlg::kList), "X? Y?");
  EXPECT_EQ(ui->dialogRequests()[0].values.number(pooldlg::kOrganisationGroup), 0);
  EXPECT_EQ(ui->dialogRequests()[0].values.number(pooldlg::kSampleGroup), 1);
  EXPECT_EQ(pool->seriesListText(), "Y?");

  // The second request brings the count to 2; after Cancel the pool keeps the Y? taken from the
  // first answer.
  ui->expectDialog(pooldlg::kStatsTemplate, ui::kAnswerCancel);
  run("DO_ p.describe");
  EXPECT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(pool->seriesListText(), "Y?");
}

TEST_F(PoolPrompt, MakeStatsAndMakeGroupAsk) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues chosen;
  chosen.setText(pooldlg::kList, "x?");
  chosen.setNumber(pooldlg::kSampleGroup, 1);
  chosen.setNumber(pooldlg::kFirstStatistic + 9, 1);  // MAX
  ui->expectDialog(pooldlg::kMakeStatsTemplate, ui::kAnswerOk, chosen);
  // The typed list and statistic just prefill the dialog: y? is offered with statistic 1, mean,
  // switched on. The answer replaces them, so x? with max gives XMAX and YMEAN is not made.
  run("DO_ p.makestats(prompt) y? @ mean");
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].values.number(pooldlg::kFirstStatistic + 1), 1);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(pooldlg::kList), "Y?");
  EXPECT_TRUE(exists("XMAX"));
  EXPECT_FALSE(exists("YMEAN"));

  ui::DialogValues list;
  list.setText(pooldlg::kList, "y?");
  ui->expectDialog(pooldlg::kListTemplate, ui::kAnswerOk, list);
  run("DO_ p.makegroup(g1)");
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  auto* g1 = dynamic_cast<var_list*>(activePage()->findObject(vstring("G1"), 0, false));
  ASSERT_NE(g1, nullptr);
  // y? stands for one series per identifier, here Y_A and Y_B.
  EXPECT_EQ(g1->count(), 2);
  ui->expectDialog(pooldlg::kListTemplate, ui::kAnswerCancel);
  run("DO_ p.makegroup(g2)");
  EXPECT_FALSE(exists("G2"));
}

TEST_F(PoolPrompt, GenrAsksForTheAssignmentAndAsksAgainAfterAnError) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues wrong;
  wrong.setText(genrdlg::kEquation, "w? = nosuch?");
  // Answers are used in the order queued. No NOSUCH series exists, so the first equation fails and
  // the command has to ask a second time.
  ui->expectDialog(genrdlg::kTemplate, ui::kAnswerOk, wrong);
  ui::DialogValues right;
  right.setText(genrdlg::kEquation, "z? = x? + 1");
  right.setText(genrdlg::kSample, "2001 2002");
  ui->expectDialog(genrdlg::kTemplate, ui::kAnswerOk, right);
  run("DO_ p.genr");
  EXPECT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  // The failed text is offered again for correction, in capitals.
  EXPECT_EQ(ui->dialogRequests()[1].values.text(genrdlg::kEquation), "W? = NOSUCH?");
  auto* z = dynamic_cast<series*>(activePage()->findObject(vstring("Z_B"), 0, false));
  ASSERT_NE(z, nullptr);
  // 2000 lies outside the typed sample 2001 2002, so observation 0 stays missing. Observation 2 is
  // 2002, where X_B is 2 * 2 = 4 and Z_B therefore 5.
  EXPECT_TRUE(std::isnan(z->valueAt(0)));
  EXPECT_DOUBLE_EQ(z->valueAt(2), 5.0);
}

TEST_F(PoolPrompt, MakeSystemAsksUntilTheSpecificationIsComplete) {
  // Estimating gives the pool the specification that the first dialog has to offer.
  run("DO_ p.ls y? c x?");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  testing::ScopedScriptedUi ui;
  // No dependent variable: the dialog comes back; then a complete one.
  ui::DialogValues incomplete;
  incomplete.setText(pooldlg::kSysDependent, "");
  incomplete.setText(pooldlg::kSysCommon, "c x?");
  ui->expectDialog(pooldlg::kToSystemTemplate, ui::kAnswerOk, incomplete);
  ui::DialogValues complete;
  complete.setText(pooldlg::kSysDependent, "y?");
  complete.setText(pooldlg::kSysCommon, "c x?");
  ui->expectDialog(pooldlg::kToSystemTemplate, ui::kAnswerOk, complete);
  run("DO_ p.makesystem(name=sys1)");
  EXPECT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  // The pool's own specification is offered first.
  EXPECT_EQ(ui->dialogRequests()[0].values.text(pooldlg::kSysDependent), "Y?");
  EXPECT_TRUE(exists("SYS1"));

  ui->expectDialog(pooldlg::kToSystemTemplate, ui::kAnswerCancel);
  run("DO_ p.makesystem(name=sys2)");
  // Cancel ends makesystem with code 999, which is read and cleared before looking for SYS2.
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
  EXPECT_FALSE(exists("SYS2"));
}

TEST_F(PoolPrompt, OmittedVariablesTestAsksForTheAddedParts) {
  run("DO_ p.ls y? c");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  testing::ScopedScriptedUi ui;
  ui::DialogValues added;
  // One of the three parts is enough: the others stay unset and the test still runs on the
  // equation estimated above.
  added.setText(pooldlg::kOmitCommon, "x?");
  ui->expectDialog(pooldlg::kTestOmitTemplate, ui::kAnswerOk, added);
  run("freeze(t1) p.testadd");
  EXPECT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_TRUE(exists("T1"));

  ui->expectDialog(pooldlg::kTestOmitTemplate, ui::kAnswerCancel);
  run("freeze(t2) p.testadd");
  // As with makesystem, Cancel leaves 999, and freeze makes no object from the abandoned command.
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
  EXPECT_FALSE(exists("T2"));
}

}  // namespace
}  // namespace tamrix
