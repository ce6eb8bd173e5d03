// The record of the System Estimation dialog filled from a System and
// written back: the method mapping, the variance text read into the term
// grid (an order past 9 refused), the presample choice of BACKCAST=
// (including the values the list cannot show), the ARCH option words, the
// bandwidth text, and a cancelled dialog that leaves the System as it was.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "estimation/system/sys_estimation_dialog.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using archterm::kCcc;
using archterm::kDiagBekk;
using archterm::kDiagVech;

// Holds an open annual workfile and one System with a single equation. The tests set fields and
// option words on that System, read them into a dialog record, and write the record back.
class SystemEstimationDialogTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerSystemCommands();
    vstring line("system s1");
    theCommandProcessor().dispatch(line, nullptr, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // The command gave the name in lower case, but the object is looked up as S1. The pointer is
    // borrowed from the page, so the fixture does not delete it.
    system_ = dynamic_cast<System*>(currentPage()->findObject(vstring("S1"), 0, false));
    ASSERT_NE(system_, nullptr);
    system_->appendLine(vstring("y = c(1) + c(2)*x"), true, false);
  }
  // Clears the slots first, so that words from an earlier case or an earlier write-back cannot mix
  // with the new ones.
  void setWords(std::vector<std::string> words) {
    system_->options = {};
    for (size_t i = 0; i < words.size(); ++i) system_->options[i] = words[i];
  }
  // For texts that must read without error. A test that expects an error calls optionsToDialog
  // itself, because this helper would report the error as a failure.
  SysEstimationDialogData read() {
    SysEstimationDialogData r;
    system_->optionsToDialog(&r);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return r;
  }
  // Skips blank slots, so comparisons depend on the order of the words and not on the slot each
  // one occupies.
  std::vector<std::string> words() const {
    std::vector<std::string> out;
    for (const std::string& w : system_->options)
      if (!w.empty()) out.push_back(w);
    return out;
  }
  // Gives each grid row as label:type, for example "ARCH(1):6". The labels have to be built before
  // they are read, which is why the grid is taken by non-const reference.
  static std::vector<std::string> rows(SysArchTerms& g) {
    g.buildRowLabels();
    std::vector<std::string> out;
    for (int32_t i = 0; i < g.termCount(); ++i)
      out.push_back(std::string(g.rowLabel(i).view()) + ":" +
                    std::to_string(g.typeCodes[static_cast<size_t>(i)]));
    return out;
  }

  // Constructed with the fixture and so before SetUp runs, which needs a current page to create
  // the System on.
  testing::CreatedWorkfile page_{"a 1990 2019"};
  System* system_ = nullptr;
};

TEST_F(SystemEstimationDialogTest, MethodsMapToTheListBothWays) {
  struct Case {
    int32_t method, cross, choice;
  };
  // Method 6 is the one that splits by the cross-section flag: 1 gives choice 7 and 0 gives choice
  // 8. Method 7 moves to choice 6 and method 8 to choice 9, so the two numberings cannot be
  // exchanged.
  for (const Case c :
       {Case{0, 0, 0}, Case{5, 0, 5}, Case{6, 1, 7}, Case{6, 0, 8}, Case{7, 0, 6}, Case{8, 0, 9}}) {
    SCOPED_TRACE(c.choice);
    int32_t choice = -1, method = -1, cross = -1;
    EXPECT_TRUE(methodChoiceOf(c.method, c.cross, choice));
    EXPECT_EQ(choice, c.choice);
    EXPECT_TRUE(methodOfChoice(c.choice, method, cross));
    EXPECT_EQ(method, c.method);
    // Elsewhere the choice says nothing about the flag, so its value is not checked.
    if (c.method == 6) {
      EXPECT_EQ(cross, c.cross);
    }
  }
  int32_t x = 0, y = 0;
  EXPECT_FALSE(methodChoiceOf(9, 0, x));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  // Cleared so that the next 500 can come only from methodOfChoice.
  threadErrorClear();
  EXPECT_FALSE(methodOfChoice(10, x, y));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
}

TEST_F(SystemEstimationDialogTest, VarianceTextsFillTheGrid) {
  struct Case {
    const char* text;
    int32_t model;
    std::vector<std::string> rows;
  };
  // Type 0 marks a row the text does not ask for: "garch(2)" still gives a constant row and a
  // GARCH(1) row, both 0, before GARCH(2). Unknown terms such as junk(1) are skipped. The model
  // matters too, since SCALAR gives 1 under DIAGVECH but 5 for ARCH under DIAGBEKK. "@CCC" alone
  // fills in default terms with constant type 6, while "@CCC C" gives type 1.
  const Case cases[] = {
      {"", kDiagVech, {"CONSTANT:6", "ARCH(1):6", "GARCH(1):6"}},
      {"@CCC", kCcc, {"CONSTANT:6", "ARCH(1):5", "GARCH(1):5"}},
      {"@diagvech garch(2)", kDiagVech, {"CONSTANT:0", "GARCH(1):0", "GARCH(2):6"}},
      {"@DIAGBEKK C(FULLRANK) ARCH(1,SCALAR) TARCH(1) EXOG(z) junk(1)",
       kDiagBekk,
       {"CONSTANT:5", "ARCH(1):5", "TARCH(1):5", "Z:6"}},
      {"@CCC C ARCH(2) EXOG(u) EXOG(v,COMMON)", kCcc, {"CONSTANT:1", "ARCH(1):0", "ARCH(2):1", "U:2", "V:1"}},
      // A term of several regressors gives each its row, as the estimation
      // gives each its coefficients.
      {"@DIAGVECH C EXOG(u v,SCALAR)", kDiagVech, {"CONSTANT:6", "U:1", "V:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    system_->archSpecText = c.text;
    SysEstimationDialogData r = read();
    EXPECT_EQ(r.archModel, c.model);
    EXPECT_EQ(rows(r.archTerms), c.rows);
  }
  // The order boxes show the highest lag of each term, "0" when the term is absent. Regressors
  // from separate EXOG terms are joined in one upper-cased text.
  system_->archSpecText = "@CCC C ARCH(2) EXOG(u) EXOG(v,COMMON)";
  const SysEstimationDialogData r = read();
  EXPECT_EQ(r.archOrderText, "2");
  EXPECT_EQ(r.garchOrderText, "0");
  EXPECT_EQ(r.varianceRegressorsText, "U V");
}

TEST_F(SystemEstimationDialogTest, AnOrderPastNineIsTheEstimationsError) {
  // The grid would otherwise be filled with every lag up to the order.
  for (const char* text : {"@DIAGVECH C ARCH(10)", "@CCC GARCH(666662)", "@DIAGBEKK TARCH(100000,RANK1)"}) {
    SCOPED_TRACE(text);
    system_->archSpecText = text;
    SysEstimationDialogData r;
    // Called directly, since read() expects no error.
    system_->optionsToDialog(&r);
    EXPECT_EQ(currentThreadErrorCode(), 1432);
    threadErrorClear();
  }
  // Nine is the highest order the grid accepts.
  system_->archSpecText = "@DIAGVECH ARCH(9)";
  SysEstimationDialogData r = read();
  EXPECT_EQ(r.archOrderText, "9");
}

// The list runs from choice 0 for weight 1 down to choice 9 for weight 0.1. For 0.75, 10 - 7.5 =
// 2.5 truncates to 2. Zero would give 10 and is held at 9; 5 would give -40 and is held at 0. With
// 1e11 the result is far outside int32_t, yet it must still land on 0. Text that is not a number
// gives 3, the choice for 0.7.
TEST_F(SystemEstimationDialogTest, BackcastValuesGiveThePresampleChoice) {
  struct Case {
    const char* word;
    int32_t choice;
  };
  // 10 - 10 x truncated, in double precision: 0.9 gives exactly 1.
  // Weights the list cannot hold show as its nearest end.
  for (const Case c : {Case{"BACKCAST=0.3", 7}, Case{"backcast=1", 0}, Case{"BACKCAST=0.9", 1},
                       Case{"BACKCAST=0.75", 2}, Case{"BACKCAST=abc", 3}, Case{"BACKCAST=0.1", 9},
                       Case{"BACKCAST=0", 9}, Case{"BACKCAST=-1e11", 9}, Case{"BACKCAST=5", 0},
                       Case{"BACKCAST=1e11", 0}}) {
    SCOPED_TRACE(c.word);
    setWords({c.word});
    EXPECT_EQ(read().presampleChoice, c.choice);
  }
}

TEST_F(SystemEstimationDialogTest, ArchOptionWordsComeBackAsTheRecordSaysThem) {
  system_->method = sysmethod::kARCH;
  system_->archSpecText = "@CCC C ARCH(1) GARCH(1)";
  // H and TDIST are given together, and the t distribution wins: robustSE reads as 0 and H is
  // missing when the words are written back.
  setWords({"H", "TDIST", "coef=c", "FLEXM", "M=50"});
  SysEstimationDialogData r = read();
  EXPECT_EQ(r.tDistribution, 1);
  EXPECT_EQ(r.robustSE, 0);
  EXPECT_EQ(r.startingCoefs, 2);
  EXPECT_EQ(r.coefName, "c");
  EXPECT_EQ(r.controlOptions.maxIterationsText, "50");
  system_->dialogToOptions(&r);
  // Words come back in the order of the record, not as they were entered, with defaults spelled
  // out: DERIV=AA, and BACKCAST=0.7 from presample choice 3.
  EXPECT_EQ(words(), (std::vector<std::string>{"M=50", "DERIV=AA", "BACKCAST=0.7", "FLEXM", "TDIST"}));
  EXPECT_EQ(system_->archSpecText, "@CCC C ARCH(1) GARCH(1)");

  // The opposite settings: without the t distribution, robust errors can return as H, and
  // presample choice 0 is written as weight 1.
  r.coefName = "BETA";
  r.tDistribution = 0;
  r.robustSE = 1;
  r.startingCoefs = 1;
  r.presampleChoice = 0;
  system_->dialogToOptions(&r);
  EXPECT_EQ(words(), (std::vector<std::string>{"M=50", "DERIV=AA", "BACKCAST=1", "COEF=BETA", "S", "H"}));
}

TEST_F(SystemEstimationDialogTest, AStoredBackcastTheListCannotShowIsKeptUnlessChanged) {
  system_->method = sysmethod::kARCH;
  setWords({"BACKCAST=0.75"});
  SysEstimationDialogData r = read();
  EXPECT_EQ(r.presampleChoice, 2);
  // Choice 2 by itself stands for 0.8. Because the choice was not changed, the stored 0.75 has to
  // survive the round trip.
  system_->dialogToOptions(&r);
  EXPECT_EQ(words(), (std::vector<std::string>{"DERIV=AA", "BACKCAST=0.75"}));
  r = read();
  // A changed choice replaces the stored weight: 1 - 5/10 = 0.5.
  r.presampleChoice = 5;
  system_->dialogToOptions(&r);
  EXPECT_EQ(words(), (std::vector<std::string>{"DERIV=AA", "BACKCAST=0.5"}));
}

TEST_F(SystemEstimationDialogTest, HacAndIterationSettingsRoundTrip) {
  system_->method = sysmethod::kGMM;
  system_->gmmCrossSection = 0;
  // Mode 4 appears in the record as two settings, identity weighting and iterated coefficients,
  // and both are needed to get 4 back on writing.
  system_->iterationMode = 4;
  system_->bandwidthMethod = 2;
  system_->kernel = 1;
  system_->fixedBandwidth = 7;
  setWords({"NOEXINST", "B"});
  SysEstimationDialogData r = read();
  EXPECT_EQ(r.methodChoice, 8);
  EXPECT_EQ(r.identityWeighting, 1);
  EXPECT_EQ(r.iterateCoefs, 1);
  EXPECT_EQ(r.kernelQuadratic, 1);
  EXPECT_EQ(r.bandwidthVariableNW, 1);
  EXPECT_EQ(r.bandwidthText, "7");
  EXPECT_EQ(r.addLaggedInstruments, 0);
  EXPECT_EQ(r.controlOptions.bhhh, 1);
  system_->dialogToOptions(&r);
  EXPECT_EQ(system_->iterationMode, 4);
  EXPECT_EQ(words(), (std::vector<std::string>{"DERIV=AA", "B", "NOEXINST"}));

  struct Band {
    const char* text;
    int32_t stored;
  };
  // A negative number is raised to 0 and a plain number is stored as it is. Text that is not a
  // number, including an empty box, is stored as -1.
  for (const Band b : {Band{"-3", 0}, Band{"12", 12}, Band{"nw", -1}, Band{"", -1}, Band{"ab", -1}}) {
    SCOPED_TRACE(b.text);
    r.bandwidthText = b.text;
    system_->dialogToOptions(&r);
    EXPECT_EQ(system_->fixedBandwidth, b.stored);
  }
  // Sequential iteration without identity weighting is written as mode 2, and list choice 7 turns
  // the cross-section flag on.
  r.iterateCoefs = 0;
  r.sequential = 1;
  r.identityWeighting = 0;
  r.methodChoice = 7;
  system_->dialogToOptions(&r);
  EXPECT_EQ(system_->iterationMode, 2);
  EXPECT_EQ(system_->gmmCrossSection, 1);
}

// The sheet as the window library would run it, answering as scripted.
int32_t gAnswer = 0;
// Changes the record before answering, whatever the answer is, so the cancelled run shows that an
// edited record is discarded.
int32_t answerWithFiml(System&, SysEstimationDialogData& r, const ui::NativeWindow*) {
  r.methodChoice = 6;
  return gAnswer;
}

TEST_F(SystemEstimationDialogTest, OnlyAConfirmedDialogChangesTheSystem) {
  testing::ScopedScriptedUi user;
  // The runner is shared by the whole program, so the one found here is kept and put back at the
  // end.
  const SystemEstimationSheetRunner previous = installSystemEstimationSheetRunner(&answerWithFiml);
  system_->method = sysmethod::kSUR;
  system_->iterationMode = 4;
  // Identity weighting is GMM's: the dialog shows plain iteration, but a
  // cancel keeps the System's mode.
  EXPECT_EQ(read().iterateCoefs, 1);
  // Reading the record must not alter the System: the dialog cannot show mode 4 for SUR, but the
  // stored mode stays.
  EXPECT_EQ(system_->iterationMode, 4);
  gAnswer = 0;
  EXPECT_EQ(system_->estimationDialog(), 0);
  EXPECT_EQ(system_->method, sysmethod::kSUR);
  EXPECT_EQ(system_->iterationMode, 4);
  // Once confirmed, the record is written back. The method becomes FIML and the mode drops to 0,
  // since the iteration settings the dialog showed for SUR do not carry over.
  gAnswer = 1;
  EXPECT_EQ(system_->estimationDialog(), 1);
  EXPECT_EQ(system_->method, sysmethod::kFIML);
  EXPECT_EQ(system_->iterationMode, 0);
  (void)installSystemEstimationSheetRunner(nullptr);
  // With no runner installed the dialog answers 0, like a cancel, but also raises error 80, which
  // tells the two apart.
  EXPECT_EQ(system_->estimationDialog(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 80);
  threadErrorClear();
  (void)installSystemEstimationSheetRunner(previous);
}

}  // namespace
}  // namespace tamrix
