// The representations of an estimated System and the pieces of its
// estimation command: the option text from the settings and the stored
// words, and the whole text of a two-equation SUR written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_records.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Checks how a System's settings and estimates are turned back into text. The table test fills
// SystemCommandSettings directly and compares the pieces and the joined command, without a
// workfile. The fixture tests append equations to a System on a workfile page, estimate it through
// runProc, then read representationText and estimationCommand. Errors travel through the thread
// error code, so it is checked after each estimation and before its text is compared.
TEST(SystemCommand, OptionTextFromSettingsAndWords) {
  struct Case {
    const char* name;
    int32_t method;
    // The modes 1, 2, 3 and 4 are expected to print as I, S, C and E, and 0 prints nothing; LS
    // prints no letter even with mode 1.
    int32_t iterationMode;
    int32_t prewhiten;
    int32_t bandwidthMethod;
    int32_t kernel;
    int32_t fixedBandwidth;
    // An empty word must leave no stray comma: "backcast=0.5", "" and "M=50" give "backcast=0.5,
    // M=50".
    std::vector<std::string> options;
    std::string arch;
    std::string methodWord;
    std::string optionText;
    // Parentheses appear only around a non-empty option text, and a blank follows even when no
    // ARCH text comes after it: "SUR(S) " but "SUR ".
    std::string command;
  };
  // Rows are filled by position and six int32_t fields stand side by side, so a number in the
  // wrong column still compiles.
  const Case cases[] = {
      {"SUR sequential", sysmethod::kSUR, 2, 0, 0, 0, -1, {}, "", "SUR", "S", "SUR(S) "},
      {"SUR one step", sysmethod::kSUR, 0, 0, 0, 0, -1, {}, "", "SUR", "", "SUR "},
      // The words that set the mode are stored too; they are not repeated.
      {"SUR(S) as typed", sysmethod::kSUR, 2, 0, 0, 0, -1, {"S"}, "", "SUR", "S", "SUR(S) "},
      {"GMM", sysmethod::kGMM, 0, 1, 0, 1, 4, {}, "", "GMM", "N, B=4, Q", "GMM(N, B=4, Q) "},
      {"GMM as typed", sysmethod::kGMM, 0, 1, 0, 1, 4, {"N", "B=4", "Q"}, "", "GMM", "N, B=4, Q",
       "GMM(N, B=4, Q) "},
      {"GMM automatic bandwidth", sysmethod::kGMM, 4, 0, 1, 0, 4, {}, "", "GMM", "E", "GMM(E) "},
      {"GMM bandwidth 0", sysmethod::kGMM, 0, 0, 0, 0, 0, {}, "", "GMM", "", "GMM "},
      {"iterated letters only for weighting methods", sysmethod::kLS, 1, 0, 0, 0, -1, {}, "", "LS", "", "LS "},
      {"3SLS iterate", sysmethod::k3SLS, 1, 0, 0, 0, -1, {}, "", "3SLS", "I", "3SLS(I) "},
      {"WLS simultaneous", sysmethod::kWLS, 3, 0, 0, 0, -1, {}, "", "WLS", "C", "WLS(C) "},
      {"TDIST hidden for LS", sysmethod::kLS, 0, 0, 0, 0, -1, {"TDIST"}, "", "LS", "", "LS "},
      {"B shown for FIML", sysmethod::kFIML, 0, 0, 0, 0, -1, {"B"}, "", "FIML", "B", "FIML(B) "},
      {"B hidden for SUR", sysmethod::kSUR, 0, 0, 0, 0, -1, {"b"}, "", "SUR", "", "SUR "},
      {"ARCH default backcast", sysmethod::kARCH, 0, 0, 0, 0, -1, {"BACKCAST=0.7", "TDIST"}, "@DIAGVECH GARCH(1,1)",
       "ARCH", "TDIST", "ARCH(TDIST) @DIAGVECH GARCH(1,1)"},
      {"ARCH other backcast", sysmethod::kARCH, 0, 0, 0, 0, -1, {"backcast=0.5", "", "M=50"}, "@CCC", "ARCH",
       "backcast=0.5, M=50", "ARCH(backcast=0.5, M=50) @CCC"},
      {"LS without anything", sysmethod::kLS, 0, 0, 0, 0, -1, {}, "", "LS", "", "LS "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemCommandSettings s;
    s.method = c.method;
    s.iterationMode = c.iterationMode;
    s.prewhiten = c.prewhiten;
    s.bandwidthMethod = c.bandwidthMethod;
    s.kernel = c.kernel;
    s.fixedBandwidth = c.fixedBandwidth;
    s.options = c.options;
    s.archSpecText = c.arch;
    const SystemCommandPieces pieces = systemCommandPieces(s);
    EXPECT_EQ(pieces.methodWord, c.methodWord);
    EXPECT_EQ(pieces.optionText, c.optionText);
    EXPECT_EQ(joinedSystemCommand(pieces), c.command);
  }
}

class SystemRepresentations : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerSystemCommands();
    // Disturbances orthogonal to the constant and x, so that the estimates
    // are exactly 1, 2 and 3, -1 whatever the weighting.
    run("series x = @trend");
    // The disturbance is 1, -2, 1 at x = 0, 1, 2: its sum is 0, and so is its product with x, 0 -
    // 2 + 2.
    run("series y = 1 + 2 * x + @recode(x = 0, 1, 0) - 2 * @recode(x = 1, 1, 0) + @recode(x = 2, 1, 0)");
    // The same pattern at x = 8, 9, 10 gives 8 - 18 + 10 = 0. It shares no observation with the
    // disturbance of y, so their cross product is 0 too.
    run("series z = 3 - x + @recode(x = 8, 1, 0) - 2 * @recode(x = 9, 1, 0) + @recode(x = 10, 1, 0)");
    run("system s");
    // run() returns nothing, so a failed command shows only here; a fatal failure in SetUp also
    // keeps the test body from running.
    ASSERT_EQ(currentThreadErrorCode(), 0);
    System* s = system();
    ASSERT_NE(s, nullptr);
    s->appendLine(vstring("y = c(1) + c(2)*x"), true, false);
    // The part after @ is this equation's instrument list, which the tests expect to be cut for
    // SUR and kept for TSLS.
    s->appendLine(vstring("z = c(3) + c(4)*x @ x"), true, false);
  }
  // The estimation procedure as the command runs it: the method's code and the words.
  static void estimate(System& s, int32_t method, const std::vector<std::string>& words) {
    std::vector<vstring> options;
    for (const std::string& w : words) options.emplace_back(w.c_str());
    (void)s.runProc(kFirstMethodCode + method, options, vstring());
  }
  // Added to a sysmethod value to form the procedure code, so the two numberings must stay in
  // step.
  static constexpr int32_t kFirstMethodCode = 200;
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  // Gives null both when S is missing and when it is not a System, so callers assert before use.
  static System* system() { return dynamic_cast<System*>(currentPage()->findObject(vstring("S"), 0, false)); }
  // Built before SetUp runs its commands. The eleven years make @trend run from 0 to 10, which the
  // disturbance of z needs.
  testing::CreatedWorkfile page_{"a 1990 2000"};
};

TEST_F(SystemRepresentations, TwoEquationSurInFull) {
  System* s = system();
  ASSERT_NE(s, nullptr);
  std::unique_ptr<TextObject> before(s->representationText(nullptr, nullptr, nullptr));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->allLines(), (std::vector<std::string>{"System does not have estimates", ""}));
  estimate(*s, sysmethod::kSUR, {"S"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Substitution also turns the sign: C(3) + C(4)*X with 3 and -1 is expected as 3 - 1*X, not 3 +
  // -1*X.
  std::unique_ptr<TextObject> text(s->representationText(nullptr, nullptr, nullptr));
  ASSERT_NE(text, nullptr);
  // SUR takes no instruments: the instrument part is cut in both lists.
  EXPECT_EQ(text->allLines(), (std::vector<std::string>{"Estimation Command:",
                                                        "=====================",
                                                        "SUR(S)",
                                                        "",
                                                        "Estimated Equations:",
                                                        "=====================",
                                                        "Y = C(1) + C(2)*X",
                                                        "",
                                                        "Z = C(3) + C(4)*X ",
                                                        "",
                                                        "Substituted Coefficients:",
                                                        "=====================",
                                                        "Y = 1 + 2*X",
                                                        "",
                                                        "Z = 3 - 1*X ",
                                                        ""}));
  // The command keeps its trailing blank here, while the listing above shows it without one.
  EXPECT_EQ(s->estimationCommand(), "SUR(S) ");
  std::string method;
  // With a method pointer the call only fills in the method word and builds no text object, hence
  // the null result.
  EXPECT_EQ(s->representationText(nullptr, nullptr, &method), nullptr);
  EXPECT_EQ(method, "SUR");
}

TEST_F(SystemRepresentations, InstrumentPartKeptForTsls) {
  System* s = system();
  ASSERT_NE(s, nullptr);
  // The y line has no @ part, so its instrument comes from this line. As x is its own instrument,
  // the estimates stay exact.
  s->appendLine(vstring("inst x"), true, false);
  estimate(*s, sysmethod::kTSLS, {});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<TextObject> text(s->representationText(nullptr, nullptr, nullptr));
  ASSERT_NE(text, nullptr);
  const std::vector<std::string> lines = text->allLines();
  // Index 14 is the highest read below, so a shorter listing must stop the test here.
  ASSERT_GE(lines.size(), 15U);
  EXPECT_EQ(lines[8], "Z = C(3) + C(4)*X @ X");
  EXPECT_EQ(lines[14], "Z = 3 - 1*X @ X");
  EXPECT_EQ(s->estimationCommand(), "TSLS ");
}

}  // namespace
}  // namespace tamrix
