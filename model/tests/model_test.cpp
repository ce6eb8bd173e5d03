// The model object: its text from names, parsing on demand, copies, and the
// model other objects make of themselves.

#include "model/model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "objects/object_view_services.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "output/text/text_pane_link.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::str;

// Exercises the model object outside a full solve: text turned into lines, text parsed into
// equations on demand, and samples, copies and logs derived from it. Appending text does not parse
// it; a parse fills the equation list, and a reset discards that list while the text survives.
// Edits waiting in a text window come in before a copy, a solve or a text export, with or without
// a question depending on the parsed state and the quiet flag. Tests that change process-wide
// state, such as that flag or the active program run, restore it before their assertions.
class Models : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    for (const char* name : {"X", "Y"}) ASSERT_NE(series::constructNamed(vstring(name), true, true, serieskind::kNumeric), nullptr);
  }
  testing::TestPage page_{"a 1950 1960"};
};

TEST_F(Models, NamesBecomeLinkLinesInTheirOrder) {
  Model m(vstring("EQ1  eq2"));
  EXPECT_EQ(m.typeCode(), 8);
  // The names are split on spaces, so the double space adds no empty line. Each name becomes a
  // link line with a leading colon and keeps its case.
  EXPECT_EQ(m.allLines(), (std::vector<std::string>{":EQ1", ":eq2"}));
  Model empty;
  EXPECT_EQ(empty.length(), 0);
  // Construction leaves the text unparsed even when there is nothing in it.
  EXPECT_FALSE(empty.textParsed());
}

TEST_F(Models, ParsingOnDemandAndTheErrorOfABadEquation) {
  Model m;
  m.appendLine(vstring("y = 2*x + 1"), true, false);
  ASSERT_TRUE(m.ensureParsed());
  EXPECT_TRUE(m.textParsed());
  EXPECT_EQ(m.equations().count(), 1);
  // A reset has to drop the equations along with the flag, otherwise they could describe text that
  // has since changed.
  m.resetParsedState();
  EXPECT_FALSE(m.textParsed());
  EXPECT_EQ(m.equations().count(), 0);

  // A line in error keeps its text in its node: the lists stand, and the
  // model refuses to compile.
  Model bad;
  bad.appendLine(vstring("y = 2*+"), true, false);
  EXPECT_FALSE(bad.ensureParsed());
  EXPECT_EQ(currentThreadErrorCode(), Model::kContainsErrors);
  // A failed parse still counts as parsed. The flag says that the lists match the text, and the
  // error count says whether they are usable.
  EXPECT_TRUE(bad.textParsed());
  EXPECT_EQ(bad.lineList().errorCount, 1);
  EXPECT_EQ(bad.equations().count(), 0);
  threadErrorClear();
  bad.resetParsedState();
  // The reset gives back the faulty line word for word, so the user can correct it.
  EXPECT_EQ(bad.allLines(), std::vector<std::string>{"y = 2*+"});

  // A link to an absent object is accepted at construction and fails only when parsed.
  Model missing(vstring("NOSUCH"));
  EXPECT_FALSE(missing.ensureParsed());
  EXPECT_EQ(currentThreadErrorCode(), Model::kContainsErrors);
  EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("NOSUCH"), std::string::npos)
      << "the cause stays in the message";
}

TEST_F(Models, ACopyTakesTheUsersScenariosWithTheirRoles) {
  Model m;
  m.appendLine(vstring("y = x"), true, false);
  // The new scenario joins three that already exist, so it sits at index 3 and the count becomes
  // 4.
  Scenario* two = m.scenarios.addNew();
  two->overrideList = vstring("X");
  m.scenarios.active = two;
  m.scenarios.alternate = m.scenarios.at(2);
  m.solveSpec.solverKind = 0;
  m.solveSpec.structural = 1;
  const std::unique_ptr<nobject> copied(m.copy(vstring("M2")));
  auto* c = dynamic_cast<Model*>(copied.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->view(), m.view());
  ASSERT_EQ(c->scenarios.count(), 4);
  EXPECT_EQ(str(c->scenarios.at(3)->name), "Scenario 2");
  EXPECT_EQ(str(c->scenarios.at(3)->overrideList), "X");
  // The roles are pointers, so the copy must point at its own scenarios. Keeping the source's
  // pointers would leave them dangling once the source is destroyed.
  EXPECT_EQ(c->scenarios.active, c->scenarios.at(3));
  EXPECT_EQ(c->scenarios.alternate, c->scenarios.at(2));
  EXPECT_EQ(c->solveSpec.solverKind, 0);
  // Solver kind travels with the copy but the structural setting does not: it was set to 1 in the
  // source and is 0 here.
  EXPECT_EQ(c->solveSpec.structural, 0) << "the copy keeps its own";
}

// The text window as the model sees it: a control holding edits.
struct EditedWindow : TextPaneLink {
  std::string edited;
  bool pending = true;
  int32_t discarded = 0;
  int32_t raised = 0;
  bool hasPendingEdits() const override { return pending; }
  std::string takeText() override {
    pending = false;
    return edited;
  }
  void discardEdits() override {
    pending = false;
    ++discarded;
  }
  void bringToFront() override { ++raised; }
  void insertAtCaret(std::string_view) override {}
  void appendAtEnd(std::string_view) override {}
  void clearAll() override {}
};

TEST_F(Models, UnsavedWindowEditsAreAskedAboutBeforeACopy) {
  testing::ScopedScriptedUi ui;
  struct Case {
    const char* what;
    bool parsed;
    bool quiet;
    int32_t answer;  // 0: no question
    bool copied;
    const char* copyText;
    int32_t equations;  // of the model afterwards; -1 unparsed
  };
  // The blank line expected between the two equations is part of the text but adds no equation, so
  // those rows count 2. The unparsed row also ends at 2 rather than -1, because copying leaves the
  // model parsed.
  const Case cases[] = {
      {"Cancel makes no copy", true, false, ui::kAnswerCancel, false, "y = x\r\n", 1},
      {"No drops the edits", true, false, ui::kAnswerNo, true, "y = x\r\n", 1},
      {"Yes compiles the window's text", true, false, ui::kAnswerYes, true, "y = x\r\n\r\nx = 2\r\n", 2},
      {"an unparsed model takes the edits unasked", false, false, 0, true, "y = x\r\n\r\nx = 2\r\n", 2},
      {"so does a quiet program", true, true, 0, true, "y = x\r\n\r\nx = 2\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.appendLine(vstring("y = x"), true, false);
    // A parsed model has compiled results that the edits would invalidate, and this state decides
    // whether the question appears.
    if (c.parsed) {
      ASSERT_TRUE(m.ensureParsed());
    }
    EditedWindow window;
    window.edited = "y = x\r\nx = 2\r\n";
    m.setPane(&window);
    // The scripted interface lives through the whole loop, so messages are counted relative to the
    // start of each case.
    const size_t asked = ui->shownMessages().size();
    if (c.answer != 0) ui->expectMessage("MSG_QUESTION_YNC", c.answer);
    // The quiet flag is shared by the process and covers only the copy. It is reset before any
    // assertion that could leave the test early.
    commandProcessorState().quiet = c.quiet;
    const std::unique_ptr<nobject> copied(m.copy(vstring("M2")));
    commandProcessorState().quiet = false;
    // The window is declared after the model and so is destroyed first. Detaching it keeps the
    // model from holding a pointer to a dead object.
    m.setPane(nullptr);
    EXPECT_FALSE(threadErrorPending());
    ASSERT_EQ(ui->shownMessages().size(), asked + (c.answer != 0 ? 1 : 0));
    if (c.answer != 0) {
      EXPECT_EQ(ui->shownMessages().back().text,
                "The model source has been modified.  Saving the modifications will recompile the model.\n\n"
                "Save modifications and compile?");
      EXPECT_EQ(window.raised, 1);
    }
    // Only No discards. Cancel must leave the edits in the window for the user to return to.
    EXPECT_EQ(window.discarded, c.answer == ui::kAnswerNo ? 1 : 0);
    EXPECT_EQ(copied != nullptr, c.copied);
    if (copied != nullptr) {
      EXPECT_EQ(dynamic_cast<Model*>(copied.get())->view(), c.copyText);
    }
    EXPECT_EQ(m.textParsed() ? m.equations().count() : -1, c.equations);
  }
}

// A solve asks the same question first: Cancel solves nothing, No solves
// the model as it stood, Yes the window's text.
TEST_F(Models, UnsavedWindowEditsAreAskedAboutBeforeASolve) {
  testing::ScopedScriptedUi ui;
  auto* x = dynamic_cast<series*>(currentPage()->findObject(vstring("X"), typecode::kSeries, false));
  ASSERT_NE(x, nullptr);
  for (int32_t t = 0; t < x->obsCount(); ++t) (void)x->setValueAt(t, 5);
  struct Case {
    int32_t answer;
    double solved;  // Y_0 at the first observation; 0: no solution series
  };
  // X is 5 throughout, so the old text gives 2 * 5 = 10 and the window's text 3 * 5 = 15. Zero can
  // mark the cancelled case because neither equation yields it.
  for (const Case& c : {Case{ui::kAnswerCancel, 0}, Case{ui::kAnswerNo, 10}, Case{ui::kAnswerYes, 15}}) {
    SCOPED_TRACE(c.answer);
    (void)currentPage()->deleteObjectByName(vstring("Y_0"), typecode::kSeries, false);
    // The solution series of the previous case is removed first, or a cancelled solve might appear
    // to have produced one. Any error from that removal is cleared before the model is used.
    threadErrorClear();
    Model m;
    m.appendLine(vstring("y = 2*x"), true, false);
    ASSERT_TRUE(m.ensureParsed());
    EditedWindow window;
    window.edited = "y = 3*x\r\n";
    m.setPane(&window);
    ui->expectMessage("MSG_QUESTION_YNC", c.answer);
    m.solve(vstring());
    m.setPane(nullptr);
    EXPECT_FALSE(threadErrorPending());
    auto* y0 = dynamic_cast<series*>(currentPage()->findObject(vstring("Y_0"), typecode::kSeries, false));
    threadErrorClear();
    if (c.solved == 0) {
      EXPECT_EQ(y0, nullptr) << "a cancel solves nothing";
    } else {
      ASSERT_NE(y0, nullptr);
      EXPECT_DOUBLE_EQ(y0->valueAt(0), c.solved);
    }
  }
}

TEST_F(Models, TheSpecificationTextIsANewTextAfterTheCheck) {
  testing::ScopedScriptedUi ui;
  Model m;
  m.appendLine(vstring("y = 2*x"), true, false);
  const std::unique_ptr<nobject> spec(m.specificationTextObject());
  auto* text = dynamic_cast<TextObject*>(spec.get());
  ASSERT_NE(text, nullptr);
  EXPECT_NE(spec.get(), &m);
  // The export must not be a model itself, although a model can be handled as text.
  EXPECT_EQ(dynamic_cast<Model*>(spec.get()), nullptr) << "a plain text";
  EXPECT_EQ(text->view(), "y = 2*x\r\n");

  // The question is put only for a parsed model; an unparsed one would take the window's text
  // without asking.
  ASSERT_TRUE(m.ensureParsed());
  EditedWindow window;
  window.edited = "y = 3*x\r\n";
  m.setPane(&window);
  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerCancel);
  EXPECT_EQ(m.specificationTextObject(), nullptr);
  // Cancel left the edits pending, so a second request on the same window asks again.
  ui->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  const std::unique_ptr<nobject> edited(m.specificationTextObject());
  m.setPane(nullptr);
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(dynamic_cast<TextObject*>(edited.get())->view(), "y = 3*x\r\n");
}

TEST_F(Models, OtherObjectsMakeModelsFromALinkOrTheirText) {
  // The first argument carries link text and the second a text object. Each call here uses one of
  // them and leaves the other empty or null.
  const std::unique_ptr<nobject> linked(objectViewServices().makeModelFromText(vstring(":EQ1"), nullptr));
  auto* m = dynamic_cast<Model*>(linked.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->allLines(), std::vector<std::string>{":EQ1"});
  EXPECT_FALSE(m->hasName());

  TextObject spec;
  spec.appendLine(vstring("y = x + 1"), true, false);
  spec.appendLine(vstring("x = 2"), true, false);
  const std::unique_ptr<nobject> fromText(objectViewServices().makeModelFromText(vstring(), &spec));
  auto* t = dynamic_cast<Model*>(fromText.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->view(), spec.view());
  ASSERT_TRUE(t->ensureParsed());
  EXPECT_EQ(t->equations().count(), 2);
}

TEST_F(Models, TheSolveSampleLeavesRoomForLagsAndLeads) {
  Model m;
  // One lag and one lead mean that a period is solvable only with a neighbour on both sides. On
  // this page of 11 observations that leaves indexes 1 to 9.
  m.appendLine(vstring("y = y(-1) + x(+1)"), true, false);
  struct Case {
    const char* sample;
    int32_t error;
    int32_t solveFirst, solveCount;
    int32_t requestedCount;  // 0: the sample as asked was not narrowed
  };
  // For 1959 to 1960, 1960 would need a lead from 1961, so only index 9 remains and the requested
  // count of 2 is kept beside it. A sample of 1950 alone has no lag, leaves nothing to solve and
  // fails with 1024.
  const Case cases[] = {
      {"1950 1960", 0, 1, 9, 11},
      {"1951 1959", 0, 1, 9, 0},
      {"1959 1960", 0, 9, 1, 2},
      {"1950 1950", 1024, 0, 0, 0},
      {"1960 1960", 1024, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const bool ok = m.prepareSample(vstring(c.sample));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error != 0) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(m.solveSample(), nullptr);
      threadErrorClear();
      continue;
    }
    ASSERT_TRUE(ok);
    ASSERT_NE(m.solveSample(), nullptr);
    EXPECT_EQ(m.solveSample()->firstObservation(), c.solveFirst);
    EXPECT_EQ(m.solveSample()->includedCount(), c.solveCount);
    if (c.requestedCount == 0) {
      // A null requested sample means that the sample was used as asked, so callers must test for
      // null before reading it.
      EXPECT_EQ(m.requestedSample(), nullptr);
    } else {
      ASSERT_NE(m.requestedSample(), nullptr);
      EXPECT_EQ(m.requestedSample()->includedCount(), c.requestedCount);
    }
  }
  // Without a text the options' sample serves.
  m.solveSpec.sampleText = vstring("1955 1956");
  ASSERT_TRUE(m.prepareSample(vstring()));
  // Both 1955 and 1956 have neighbours on the page, so the sample is not narrowed.
  EXPECT_EQ(m.solveSample()->includedCount(), 2);
  // A quiet program takes the page's sample (all 11 observations, less the
  // lag and the lead) over the options' one.
  commandProcessorState().quiet = true;
  const bool quietOk = m.prepareSample(vstring());
  commandProcessorState().quiet = false;
  ASSERT_TRUE(quietOk);
  EXPECT_EQ(m.solveSample()->includedCount(), 9);
  m.releaseSolveSamples();
  EXPECT_EQ(m.solveSample(), nullptr);
}

// A program run that keeps the lines its log is given.
struct RecordingRun : ProgramRun {
  std::vector<std::pair<std::string, int32_t>> lines;
  vstring line;
  bool showProgramLines() const override { return false; }
  const vstring& currentLineText() const override { return line; }
  bool hasMessageLog() const override { return !lines.empty(); }
  void logMessageAtLevel(const vstring& text, int32_t level) override { lines.emplace_back(str(text), level); }
  // Plain messages are recorded at level 1, so the zeros expected by the test show that the parser
  // passed its own level.
  void logMessage(const vstring& text) override { lines.emplace_back(str(text), 1); }
};

TEST_F(Models, ParsingNamesEachEquationInTheRunningProgramsLog) {
  RecordingRun run;
  ProgramRun* before = activeProgramRun();
  setActiveProgramRun(&run);
  Model m;
  m.appendLine(vstring("y = 2*x + 1"), true, false);
  m.appendLine(vstring("' a comment"), true, false);
  m.appendLine(vstring("x = 3"), true, false);
  const bool parsed = m.rebuildLineList();
  // The active run is a global pointer to a local object. It is restored before the assertion,
  // since a failure there returns from the test and would leave it dangling.
  setActiveProgramRun(before);
  ASSERT_TRUE(parsed);
  using Line = std::pair<std::string, int32_t>;
  // The number counts equations, not lines: the third line of the text is reported as equation 2.
  EXPECT_EQ(run.lines, (std::vector<Line>{{"Processing    Eq: 1", 0}, {"Processing    Eq: 2", 0}}))
      << "a status line for each equation, none for the comment";
}

TEST_F(Models, TheLogBelongsToItsModelAndTakesLinesAfterAStoredText) {
  Model m;
  EXPECT_EQ(m.messageLog.owner(), &m);
  TextObject stored;
  stored.appendLine(vstring("Model: M1"), true, false);
  // The stored text goes in without a run having been started, and the next logged line must
  // follow it rather than replace it.
  m.messageLog.appendTextObject(&stored);  // as a record read leaves it
  m.logText("Solve Options:");
  threadErrorSet(1017);
  // While the thread error is pending the line is dropped for good; clearing the error lets later
  // lines through but does not bring this one back.
  m.logText("failed");  // the error stops the log
  threadErrorClear();
  m.logText("later");
  EXPECT_EQ(m.messageLog.allLines(), (std::vector<std::string>{"Model: M1", "Solve Options:", "later"}));
}

TEST(MessageLogs, LongLinesAreCut) {
  MessageLog log;
  log.setLogName(vstring("solve log"));
  EXPECT_EQ(str(log.nameTempString()), "SOLVE LOG");
  // Before a run begins the log takes nothing, and the zero returned tells the caller so.
  EXPECT_EQ(log.addLine(loglevel::kProgram, "dropped: the log is not active yet"), 0);
  log.beginRun();
  // Exactly 128 characters is the longest line kept whole, so this one gets no mark.
  log.addLine(loglevel::kProgram, std::string(128, 'a'));
  log.addLine(loglevel::kProgram, std::string(300, 'b'));
  const std::vector<std::string> lines = log.allLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(128, 'a'));
  EXPECT_EQ(lines[1], std::string(128, 'b') + " ...") << "the first 128 characters and the mark";
  // Beginning another run empties the log as well as activating it.
  log.beginRun();
  EXPECT_EQ(log.length(), 0);
}

}  // namespace
}  // namespace tamrix
