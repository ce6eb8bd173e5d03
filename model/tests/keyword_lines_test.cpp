// Keyword lines of a model text and the toggling of name lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "model/model.h"
#include "platform/ui/scripted_backend.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::str;

// Checks how a model takes settings from keyword lines and keeps them as text lists. Lines are
// applied directly or taken out of the text by a parse, and the result is read back from the
// active scenario (exclusions, overrides, suffix) or from the solve options (traced and tracked
// names). Several tests provoke errors on purpose, so they read the pending code and clear it
// before going on.
class KeywordLines : public testing::ThreadErrorFixture {};

TEST_F(KeywordLines, TheKeywordsAndWhatTheyChange) {
  struct Case {
    std::vector<const char*> lines;
    const char* excludes;
    const char* traced;
    const char* suffix;
    int32_t error;
  };
  // A repeated name moves to the end with its new setting: the second case turns X("1990 2000")
  // into a bare X after Y. One date serves as both ends, so 1995 gives "1995 1995", while three
  // dates give error 41 and exclude nothing. An overlong suffix, or one for a single variable,
  // leaves "_0" without an error.
  const Case cases[] = {
      {{"@EXCLUDE 1990 2000 X Y"}, "X(\"1990 2000\")  Y(\"1990 2000\")", "", "_0", 0},
      {{"@EXCLUDE 1990 2000 X Y", "@exclude x"}, "Y(\"1990 2000\")  X", "", "_0", 0},
      {{"@EXCLUDE 1995 X"}, "X(\"1995 1995\")", "", "_0", 0},
      {{"@EXCLUDE 1990 1995 2000 X"}, "", "", "_0", 41},
      {{"@EXCLUDE NAIRU 1990 X"}, "X(\"NAIRU 1990\")", "", "_0", 0},
      {{"@TRACE GDP CONS", "@TRACE I GDP"}, "", "CONS  I  GDP", "_0", 0},
      {{"@ASSIGN @ALL _S"}, "", "", "_S", 0},
      {{"@PREFIX @ALL _s"}, "", "", "_S", 0},
      {{"assign @all _T", "@POSTFIX @ALL _U"}, "", "", "_U", 0},
      {{"@ASSIGN @ALL _TOOLONG"}, "", "", "_0", 0},
      {{"@ASSIGN X _S"}, "", "", "_0", 0},
      // Suffixes name series: one that breaks the rules is refused.
      {{"@ASSIGN @ALL S"}, "", "", "_0", 871},
      {{"@ASSIGN @ALL _A"}, "", "", "_0", 871},
      {{"@ASSIGN @ALL _-"}, "", "", "_0", 871},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    // A fresh model for each case, since the lines of one case build on each other.
    Model m;
    for (const char* line : c.lines) {
      EXPECT_EQ(Model::isKeywordLine(line), 1);
      m.applyKeywordLine(line);
    }
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    // Cleared here, or the error of a refusing case would still be pending in the next one.
    threadErrorClear();
    EXPECT_EQ(str(m.scenarios.active->excludeList), c.excludes);
    EXPECT_EQ(str(m.solveSpec.tracedList), c.traced);
    EXPECT_EQ(str(m.scenarios.active->suffix), c.suffix);
  }
  // The keyword must be a whole word, so ASSIGNED and @EXCLUDEX do not count, but leading blanks
  // are allowed.
  for (const char* line : {"y = x", "ASSIGNED = 1", "  @trace x", ":eq1", "@EXCLUDEX"}) {
    EXPECT_EQ(Model::isKeywordLine(line), std::string(line) == "  @trace x" ? 1 : 0) << line;
  }
}

TEST_F(KeywordLines, AWriteProtectedScenarioIgnoresThem) {
  Model m;
  m.scenarios.active->writeProtected = 1;
  m.applyKeywordLine("@EXCLUDE X");
  EXPECT_EQ(str(m.scenarios.active->excludeList), "");
}

TEST_F(KeywordLines, ToggleReplacesMovesAndRemoves) {
  struct Case {
    const char* list;
    const char* entry;
    bool remove;
    const char* after;
    int32_t error;
  };
  // Names match whatever their case, and a replaced entry goes to the end: adding b to A, B, C
  // gives A, C, b. Unbalanced parentheses give error 23 and leave the list as it was.
  const Case cases[] = {
      {"x(\"1990 1995\") y", "X(@NONE)", false, "Y  X(@NONE)", 0},
      {"A  B  C", "b", false, "A  C  b", 0},
      {"A  B(\"1990 1991\")  C", "B", true, "A  C", 0},
      {"", "X", false, "X", 0},
      {"A", "X((1)", false, "A", 23},
      {"A", "X(1))", false, "A", 23},
  };
  for (const Case& c : cases) {
    vstring list(c.list);
    Model::toggleListEntry(vstring(c.entry), list, c.remove);
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.entry;
    threadErrorClear();
    EXPECT_EQ(str(list), c.after) << c.entry;
  }
}

TEST_F(KeywordLines, OverridesExcludesAndTracesGoThroughTheToggle) {
  Model m;
  m.setOverride(vstring("x"), true);
  m.setOverride(vstring("y"), true);
  m.setOverride(vstring("x"), false);
  EXPECT_EQ(str(m.scenarios.active->overrideList), "Y");
  // Blanks around the sample are dropped, and @all is stored as the bare name, as C shows.
  m.setExclude(vstring("A"), vstring(" \"1990 1991\" "), true);
  m.setExclude(vstring("B"), vstring("@none"), true);
  m.setExclude(vstring("C"), vstring("@all"), true);
  EXPECT_EQ(str(m.scenarios.active->excludeList), "A(\"1990 1991\")  B(@NONE)  C");
  m.setExclude(vstring("A"), vstring(), false);
  EXPECT_EQ(str(m.scenarios.active->excludeList), "B(@NONE)  C");
  EXPECT_EQ(m.setTraced(vstring("GDP"), true), 1);
  EXPECT_EQ(str(m.solveSpec.tracedList), "GDP");
}

TEST_F(KeywordLines, TrackingOneVariableOffAsksAboutTrackAll) {
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  // Taken before the move below empties the pointer; the test scripts answers through it while the
  // backend is installed.
  ui::ScriptedUiBackend& dialogs = *scripted;
  auto previous = ui::installUiBackend(std::move(scripted));
  Model m;
  EXPECT_EQ(m.setTracked(vstring("GDP"), true), 1);
  EXPECT_EQ(str(m.solveSpec.trackedList), "GDP");
  EXPECT_TRUE(dialogs.shownMessages().empty()) << "turning one on asks nothing";
  // No leaves both the list and Track All unchanged and returns 0; Yes, further down, clears both.
  dialogs.expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_EQ(m.setTracked(vstring("GDP"), false), 0);
  EXPECT_EQ(str(m.solveSpec.trackedList), "GDP");
  EXPECT_EQ(m.solveSpec.trackAll, 1);
  dialogs.expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  EXPECT_EQ(m.setTracked(vstring("GDP"), false), 1);
  EXPECT_EQ(str(m.solveSpec.trackedList), "");
  EXPECT_EQ(m.solveSpec.trackAll, 0);
  ASSERT_EQ(dialogs.shownMessages().size(), 2u);
  EXPECT_NE(dialogs.shownMessages()[0].text.find("Turn off the global Track All?"), std::string::npos);
  (void)ui::installUiBackend(std::move(previous));
}

TEST_F(KeywordLines, AParseTakesTheKeywordLinesOutOfTheText) {
  testing::TestPage page{"a 1950 1960"};
  for (const char* name : {"X", "Y"}) ASSERT_NE(series::constructNamed(vstring(name), true, true, serieskind::kNumeric), nullptr);
  Model m;
  // Keyword lines stand before and after the equation to show that their position does not matter
  // to the parse.
  m.appendLine(vstring("@TRACE Y"), true, false);
  m.appendLine(vstring("y = 2*x"), true, false);
  m.appendLine(vstring("@EXCLUDE 1955 Y"), true, false);
  ASSERT_TRUE(m.ensureParsed()) << currentThreadErrorCode();
  EXPECT_EQ(m.equations().count(), 1);
  // The equation keeps its typed spacing, as the parse removes the keyword lines without rewriting
  // the rest.
  EXPECT_EQ(m.allLines(), std::vector<std::string>{"y = 2*x"});
  EXPECT_EQ(str(m.solveSpec.tracedList), "Y");
  EXPECT_EQ(str(m.scenarios.active->excludeList), "Y(\"1955 1955\")");
}

}  // namespace
}  // namespace tamrix
