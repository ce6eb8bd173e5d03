// The covariance specification records: reading arguments and option
// words into methods, weights, statistics and flags, validation in both
// modes, and writing the specification back.

#include "stats/covariance/covar_spec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::vector<vstring> words(std::initializer_list<const char*> list) {
  std::vector<vstring> out;
  for (const char* w : list) out.emplace_back(w);
  return out;
}

class CovarSpec : public testing::ThreadErrorFixture {};

TEST_F(CovarSpec, AnalysisViewReadsStatisticsFamiliesAndOptions) {
  // The expected count is the number of flag bits without the top one: taucd sets two bits
  // (0x18000), so the Kendall row counts 5 from four words, and ucov counts 1 although 0x80000002
  // has two bits set. A later nocov takes back the 0x2 that cov set.
  struct Case {
    const char* arguments;
    std::vector<vstring> options;
    int32_t method;
    uint32_t flags;
    int32_t count;
    int32_t layout;
    int32_t weightMethod;
  };
  // Without outfmt the layout follows the number of statistics: one gives 3, several give 0. The
  // weight method is 0 unless wgt names a series, so wgtmethod=freq alone has no effect.
  const std::vector<Case> cases = {
      {"cov corr stat prob", {}, 0, 0x2 | 0x4 | 0x8 | 0x10, 4, 0, 0},
      {"corr", words({"outfmt=list"}), 0, 0x4, 1, 2, 0},
      {"cov", words({}), 0, 0x2, 1, 3, 0},
      {"rcov rstat", {}, 2, 0x40 | 0x100, 2, 0, 0},
      {"taub taua taucd tauprob", {}, 3, 0x800 | 0x400 | 0x18000 | 0x4000, 5, 0, 0},
      {"ucov", {}, 1, 0x80000002u, 1, 3, 0},
      {"cov corr nocov cases", {}, 0, 0x4 | 0x80000, 2, 0, 0},
      // A weight series alone or with "none": scaled standard deviations.
      {"cov", words({"wgt=w"}), 0, 0x2, 1, 3, 5},
      {"cov", words({"wgt=w", "wgtmethod=none"}), 0, 0x2, 1, 3, 5},
      {"cov", words({"wgt=w", "wgtmethod=bogus"}), 0, 0x2, 1, 3, 5},
      {"cov", words({"wgt=w", "wgtmethod=freq"}), 0, 0x2, 1, 3, 1},
      {"cov", words({"wgtmethod=freq"}), 0, 0x2, 1, 3, 0},
      // Rank and Kendall methods take frequency weights only.
      {"rcorr", words({"wgt=w", "wgtmethod=var"}), 2, 0x80, 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CovarMultiSpecTran spec(c.arguments, c.options, "@all");
    EXPECT_EQ(spec.method, c.method);
    EXPECT_EQ(spec.statisticFlags(), c.flags);
    EXPECT_EQ(spec.statCount(), c.count);
    EXPECT_EQ(spec.layout, c.layout);
    EXPECT_EQ(spec.weightMethod, c.weightMethod);
  }
}

TEST_F(CovarSpec, PartialPairwiseAndAdjustments) {
  // @Partial splits the argument whatever its case: the words before it are statistics, those
  // after it conditioning series. The 5 comes from bonferroni together with df; dunn without df
  // gives 2 below.
  CovarMultiSpecTran spec("corr prob @Partial z1 z2", words({"pairwise", "multi=bonferroni", "df", "out=r"}), "@all");
  EXPECT_EQ(spec.statList, "corr prob");
  EXPECT_EQ(spec.condList, "z1 z2");
  EXPECT_TRUE(spec.balanced);  // conditioning forces the balanced sample
  EXPECT_EQ(spec.adjustmentFlags(), 5u);
  EXPECT_EQ(spec.outBase, "r");
  CovarMultiSpecTran pairwise("corr", words({"pairwise", "multi=dunn"}), "@all");
  EXPECT_FALSE(pairwise.balanced);
  EXPECT_EQ(pairwise.adjustmentFlags(), 2u);
}

TEST_F(CovarSpec, ValidationInCommandAndDialogModes) {
  // Each row is validated twice on the same record: validate(true) reports through the thread
  // error code, validate(false) through a status sentence with no error left pending.
  struct Case {
    const char* arguments;
    std::vector<vstring> options;
    const char* sample;
    int32_t code;
    const char* sentence;
  };
  const std::vector<Case> cases = {
      {"cov rcov", {}, "@all", 713,
       "Illegal specificationfor list of statistics (keywords from different methods are not allowed)"},
      {"rcov stat", {}, "@all", 713,
       "Illegal specificationfor list of statistics (keywords from different methods are not allowed)"},
      {"bogus", words({"df"}), "@all", 849, "Incomplete specification. No statistics specified."},
      {"cov", words({"df"}), "", 41, "Please enter a sample specification"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CovarMultiSpecTran spec(c.arguments, c.options, c.sample);
    EXPECT_FALSE(spec.validate(true));
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    // Cleared here so that the pending check after the dialog call can only see an error of that
    // call.
    threadErrorClear();
    auto scripted = std::make_unique<ui::ScriptedUiBackend>();
    // The raw pointer is taken before ownership moves to the port, and serves only while the
    // scripted backend stays installed.
    ui::ScriptedUiBackend* backend = scripted.get();
    auto previous = ui::installUiBackend(std::move(scripted));
    EXPECT_FALSE(spec.validate(false));
    EXPECT_FALSE(threadErrorPending());
    ASSERT_FALSE(backend->statusTexts().empty());
    EXPECT_EQ(backend->statusTexts().back(), c.sentence);
    (void)ui::installUiBackend(std::move(previous));
  }
  // A weight method without its series.
  CovarMultiSpecTran spec("cov", {}, "@all");
  // Set directly because option words do not lead here: without wgt the reader leaves the method
  // at 0.
  spec.weightMethod = 2;
  EXPECT_FALSE(spec.validate(true));
  EXPECT_EQ(currentThreadErrorCode(), 849);
}

TEST_F(CovarSpec, OneStatisticRecordReadsItsOptionWord) {
  struct Case {
    const char* value;
    int32_t method;
    int32_t type;
    uint32_t flags;
  };
  // Here taua and taub have methods of their own, 4 and 5, where the analysis view gives 3 for a
  // Kendall list. The word tau matches neither of them and reads like corr.
  const std::vector<Case> cases = {
      {"cov", 0, 1, 0x2},   {"corr", 0, 0, 0x4},  {"rcorr", 2, 0, 0x80},        {"rcov", 2, 1, 0x40},
      {"ucov", 1, 1, 0x80000002u}, {"taua", 4, 0, 0x400}, {"taub", 5, 0, 0x800}, {"tau", 0, 0, 0x4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string option = std::string("cov=") + c.value;
    const std::vector<vstring> options{vstring(option.c_str())};
    CovarSpecTran spec("", options, 0, "cov", true, "@all");
    EXPECT_EQ(spec.method, c.method);
    EXPECT_EQ(spec.type, c.type);
    EXPECT_EQ(spec.statisticFlags(), c.flags);
    // The centered form drops the top bit, so ucov's 0x80000002 becomes 0x2, the flag of cov.
    EXPECT_EQ(spec.statisticFlagsCentered(), c.flags & 0x7FFFFFFFu);
  }
}

TEST_F(CovarSpec, OptionsRoundTrip) {
  CovarSpecTran spec("x y @partial z", words({"cov=rcov", "wgt=w", "pairwise", "df"}), 0, "cov", true, "1 10");
  std::vector<std::string> slots;
  EXPECT_EQ(spec.writeOptions(slots, 0), 4);
  // pairwise is missing because the @partial series forces the balanced sample, and wgtmethod=freq
  // is written though it was not given, since rank methods take frequency weights only.
  EXPECT_EQ(slots, (std::vector<std::string>{"cov=rcov", "wgtmethod=freq", "wgt=w", "df"}));
  std::string arguments, sample;
  spec.writeArguments(arguments, sample);
  EXPECT_EQ(arguments, "x y @partial z");
  EXPECT_EQ(sample, "1 10");
  std::vector<vstring> back;
  for (const std::string& s : slots) back.emplace_back(s.c_str());
  CovarSpecTran again(arguments, back, 0, "cov", true, sample);
  EXPECT_EQ(again.method, spec.method);
  EXPECT_EQ(again.type, spec.type);
  EXPECT_EQ(again.weightMethod, spec.weightMethod);
  EXPECT_EQ(again.condList, spec.condList);
  EXPECT_EQ(again.dfCorrect, spec.dfCorrect);
  EXPECT_FALSE(again.dialogChanged());
  // The comparison ignores case and trailing blanks, so Z with blanks still equals the stored z.
  again.condText = "Z  ";
  EXPECT_FALSE(again.dialogChanged());
  again.condText = "z2";
  EXPECT_TRUE(again.dialogChanged());

  CovarMultiSpecTran multi("taub", words({"wgt=w", "pairwise"}), "@all");
  slots.clear();
  // The return value is the next free slot, not a count: starting at 2, three words fill slots 2
  // to 4 and give 5. The emptied vector is grown by the writer.
  EXPECT_EQ(multi.writeOptions(slots, 2), 5);
  EXPECT_EQ(slots[2], "wgtmethod=freq");
  EXPECT_EQ(slots[4], "pairwise");
  EXPECT_FALSE(multi.dfCorrectionApplies());
  EXPECT_EQ(multi.methodName(), "Kendall's tau");
}

TEST_F(CovarSpec, UserMatrixWritesBackAndNeedsAMatrixName) {
  CovarSpecTran spec("s1 40 2 @ a b c", words({"cov=user"}), 1, "cov", true, "@all");
  EXPECT_EQ(spec.type, 2);
  EXPECT_EQ(spec.userMatrix, "S1");
  EXPECT_EQ(spec.userObs, "40");
  EXPECT_EQ(spec.userDfAdjust.view(), "2");
  EXPECT_EQ(spec.userNames, "A B C");
  std::vector<std::string> slots;
  (void)spec.writeOptions(slots, 0);
  // The option word becomes cov, so the matrix itself travels only in the arguments.
  EXPECT_EQ(slots[0], "cov=cov");
  std::string arguments, sample;
  spec.writeArguments(arguments, sample);
  EXPECT_EQ(arguments, "S1 40 2 @ A B C");
  // No page holds S1: the name is refused.
  EXPECT_FALSE(spec.validate(true));
  EXPECT_EQ(currentThreadErrorCode(), 6);
  threadErrorClear();
  // An empty name is refused differently from an unknown one: 713 instead of 6.
  spec.userMatrix.clear();
  EXPECT_FALSE(spec.validate(true));
  EXPECT_EQ(currentThreadErrorCode(), 713);
}

}  // namespace
}  // namespace tamrix
