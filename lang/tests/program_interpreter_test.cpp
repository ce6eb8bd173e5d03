#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/string/string_object.h"
#include "lang/command/command_processor.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/program.h"
#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "lang/program/program_services.h"
#include "objects/nobject.h"
#include "platform/crypto/program_cipher.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/program_key.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

std::string programPath(const std::string& name) {
  return std::string(TAMRIX_TEST_DATA_DIR) + "/programs/" + name;
}

// A series as far as line classification is concerned.
class SeriesLikeObject final : public testing::TestObject {
 public:
  SeriesLikeObject() : TestObject(44) {}
  bool isSeriesLike() const override { return true; }
};

std::vector<std::string> dispatched;

void recordProgramLine(CommandProcessor& p) {
  dispatched.push_back(std::string(p.word.view()) + " " + std::string(p.rawArguments.view()));
}

std::vector<std::string> echoed;
void recordEcho(const vstring& line) { echoed.emplace_back(line.view()); }

class ScopedProgramHandler {
 public:
  ScopedProgramHandler(const char* word, CommandHandler handler)
      : word_(word), previous_(registerCommandHandler(word, handler)) {}
  ~ScopedProgramHandler() { registerCommandHandler(word_, previous_); }

 private:
  const char* word_;
  CommandHandler previous_;
};

class ProgramInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    auto backend = std::make_unique<ui::ScriptedUiBackend>();
    ui_ = backend.get();
    previousUi_ = ui::installUiBackend(std::move(backend));
    dispatched.clear();
  }
  void TearDown() override {
    threadErrorClear();
    programErrorCounter().maxErrors = 1;
    programErrorCounter().forgetLast();
    ui::installUiBackend(std::move(previousUi_));
  }

  // Runs a program text; the error that ended the run (0 for none).
  int32_t run(const std::string& text, const char* arguments = "") {
    programErrorCounter().forgetLast();
    Program program("TESTPROG", text);
    program.run(vstring(arguments));
    return lastStopCode();
  }
  int32_t runFile(const std::string& name, bool legacy = false) {
    programErrorCounter().forgetLast();
    Program program;
    EXPECT_TRUE(program.loadFromFile(vstring(programPath(name).c_str()))) << name;
    program.setLegacyVersionMode(legacy);
    program.run(vstring());
    return lastStopCode();
  }
  // Runs a program text as a verbose program within another's run: the
  // lines the run's log keeps through the program's STATUSLINE channel.
  std::vector<std::string> runVerbose(const char* text) {
    CommandProcessorState& state = commandProcessorState();
    const CommandProcessorState saved = state;
    Program outer("OUTER", "");
    ProgramRunContext context(&outer, true);
    state.programRunning = true;
    state.verboseProgram = true;
    // The run goes on in this context, with the program as its own.
    Program program("TESTPROG", text);
    program.applyRunOptions("+S");
    program.run(vstring());
    state = saved;
    context.writeHeldRepeats();
    return program.messageLines();
  }
  int32_t lastStopCode() {
    const ProgramErrorCounter& c = programErrorCounter();
    const int32_t code = c.lastCode;
    return code;
  }
  std::string lastMessage() const {
    return ui_->shownMessages().empty() ? std::string() : ui_->shownMessages().back().text;
  }

  double scalar(const char* name) {
    auto* s = dynamic_cast<Scalar*>(page_->findObject(vstring(name), 0, false));
    threadErrorClear();
    return s != nullptr ? s->value() : -999999.0;
  }
  std::string text(const char* name) {
    auto* s = dynamic_cast<StringObj*>(page_->findObject(vstring(name), 0, false));
    threadErrorClear();
    return s != nullptr ? std::string(s->text().view()) : std::string("<none>");
  }

  testing::TestPage page_;
  ui::ScriptedUiBackend* ui_ = nullptr;
  std::unique_ptr<ui::UiBackend> previousUi_;
};

void runOutOfMemory(CommandProcessor&) { throw std::bad_alloc(); }

TEST_F(ProgramInterpreterTest, MemoryThatRunsOutEndsTheRunWithItsMessage) {
  // TIC stands for any work of a line whose memory runs out: in the main
  // program, in a subroutine, and in a loop; nothing runs after it.
  const ScopedProgramHandler handler("TIC", runOutOfMemory);
  for (const char* text : {"scalar a = 1\ntic\nscalar b = 2\n",
                           "scalar a = 1\nsubroutine s\n  tic\nendsub\ncall s\nscalar b = 2\n",
                           "scalar a = 1\nfor !i = 1 to 3\n  tic\nnext\nscalar b = 2\n"}) {
    programErrorCounter().maxErrors = 10;
    EXPECT_EQ(run(text), errorcode::kOutOfMemory) << text;
    EXPECT_NE(lastMessage().find("Out of memory"), std::string::npos) << lastMessage();
    EXPECT_NE(lastMessage().find("in \"TIC\""), std::string::npos) << lastMessage();
    EXPECT_EQ(scalar("A"), 1) << text;
    EXPECT_EQ(scalar("B"), -999999.0) << text;
    EXPECT_FALSE(threadErrorPending());
    EXPECT_FALSE(commandProcessorState().programRunning);
    EXPECT_TRUE(page_->deleteObjectByName(vstring("A"), 0, false));
  }
}

TEST_F(ProgramInterpreterTest, LoopsAndBranchesRunToTheirFinalValues) {
  EXPECT_EQ(runFile("loops.prg"), 0) << lastMessage();
  EXPECT_EQ(scalar("TOTAL"),
            6 + 300);             // 1+2+3 inner passes, three passes of the STEP -1 loop, none of 1 TO 0
  EXPECT_EQ(scalar("LASTI"), 4);  // the counter stops one step past the end
  EXPECT_EQ(scalar("K"), 5);
  EXPECT_EQ(text("WORDS"), "1/2;3/;");  // the second pass runs out of values for %b
  EXPECT_EQ(scalar("BRANCH"), 1 + 20);
  EXPECT_EQ(scalar("JOINED"), 3);
}

TEST_F(ProgramInterpreterTest, SingleLineIfsCommentsAndLinesRebuiltOnEveryPass) {
  EXPECT_EQ(run("scalar q = 0\n"
                "if 1 then q = 1\n"  // without ENDIF the block stays open
                "q = q + 10\n"
                "endif\n"
                "if 0 then q = q + 100\n"
                "q = q + 1000\n"
                "endif\n"
                "@ a note, not a statement\n"
                "' a comment\n"
                "for %n a b\n"
                "  scalar {%n}val = 1\n"  // the name is rebuilt on every pass
                "next\n"
                "scalar cm = 1 ' a comment after a statement\n"
                "string apo = \"it's\"\n"),
            0)
      << lastMessage();
  EXPECT_EQ(scalar("CM"), 1);
  EXPECT_EQ(text("APO"), "it's");
  EXPECT_EQ(scalar("Q"), 11);
  EXPECT_EQ(scalar("AVAL"), 1);
  EXPECT_EQ(scalar("BVAL"), 1);
}

TEST_F(ProgramInterpreterTest, SubroutinesBindArgumentsByReferenceAndKeepLocalVariablesLocal) {
  EXPECT_EQ(runFile("calls.prg"), 0) << lastMessage();
  EXPECT_EQ(scalar("FACT5"), 120);
  EXPECT_EQ(scalar("G"), 7) << "the LOCAL subroutine's !g is its own";
  EXPECT_EQ(scalar("BUMPED"), 2);
  EXPECT_EQ(scalar("SEENGLOBAL"), 7) << "a global subroutine sees and makes global variables";
  EXPECT_EQ(text("S"), "before!");
  EXPECT_EQ(text("V"), "abc!");
  EXPECT_EQ(scalar("FA"), 4);
  EXPECT_EQ(scalar("M11"), 42) << "the alias stands for the caller's matrix";
  EXPECT_EQ(scalar("AFTER"), 2) << "RETURN inside a loop left no loop open";
  EXPECT_EQ(scalar("M2"), 5);
  EXPECT_EQ(text("INSHADOW"), "param");
  EXPECT_EQ(text("AFTERSHADOW"), "global");
  EXPECT_EQ(scalar("FROMNESTED"), 9);
  EXPECT_EQ(scalar("INSIDE"), -999999.0) << "the LOCAL subroutine's object is gone";
  EXPECT_EQ(page_->findObject(vstring("M"), 0, false), nullptr) << "the alias is gone after the call";
  threadErrorClear();
}

TEST_F(ProgramInterpreterTest, IncludeReadsFromTheIncludingProgramsFolderAndRefusesASecondScan) {
  EXPECT_EQ(runFile("sub/main.prg"), 0) << lastMessage();
  EXPECT_EQ(scalar("BEFORE"), 1);
  EXPECT_EQ(scalar("DONE"), 15);

  EXPECT_EQ(runFile("includeself.prg"), 221);
  EXPECT_NE(lastMessage().find("included more than once"), std::string::npos) << lastMessage();
  EXPECT_EQ(scalar("X"), -999999.0) << "nothing runs after a failed pre-scan";

  // A name that is open as a program is used without reading the disk.
  Program lib("OPENLIB", "!fromopen = 3\n");
  EXPECT_EQ(run("include openlib\nscalar y = !fromopen\n"), 0) << lastMessage();
  EXPECT_EQ(scalar("Y"), 3);
  EXPECT_EQ(run("include nosuchprogram\n"), 500);
  EXPECT_NE(lastMessage().find("Include of nosuchprogram failed"), std::string::npos) << lastMessage();
}

TEST_F(ProgramInterpreterTest, UnbalancedBlocksFailBeforeAnythingRuns) {
  EXPECT_EQ(runFile("unbalanced.prg"), 212);
  EXPECT_EQ(scalar("RAN"), -999999.0);
  EXPECT_NE(lastMessage().find("Else statement unterminated at \"if ran > 0 then\""), std::string::npos)
      << lastMessage();
}

TEST_F(ProgramInterpreterTest, ErrorsOfTheStructureAndOfFlowStatements) {
  struct Case {
    const char* program;
    int32_t code;
    const char* inMessage;
  } cases[] = {
      {"next\n", 213, "Next found outside of loop or IF statement"},
      {"subroutine s1\n wend\nendsub\n", 213, "Wend found outside of loop or IF statement inside S1"},
      {"if 1 then\nendsub\n", 153, "ENDSUB outside of subroutine"},
      {"subroutine a\nsubroutine b\n", 154, "Nested subroutine"},
      {"subroutine a\ninclude x\n", 154, "Nested subroutine"},
      {"subroutine open1\n!x = 1\n", 155, "OPEN1 does not end before the file ends"},
      {"!x = 1\nif !x then\n!x = 2\n", 212, "If statement unterminated"},
      {"call nosuch\n", 218, "NOSUCH is not a defined subroutine"},
      {"exitloop\n", 229, "Break encountered when no flow of control statement executing"},
      {"for !i = 1 to 2\ncall inner\nnext\nsubroutine inner\nexitloop\nendsub\n", 229, "Break encountered"},
      {"matrix(1,1) m\nfor m = 1 to 3\nnext\n", 210, "Illegal loop counter"},
      {"goto label\n", 169, "GOTO is not defined or is an illegal command"},
      {"zz\n", 169, "ZZ is not defined or is an illegal command"},
      {"%s = @wdir\n", 14, "Syntax error"},
      {"!n = 1 +\n", 14, "Syntax error"},
      {"matrix(1,1) m\ncall f(m)\nsubroutine f(scalar !x)\nendsub\n", 227, "Type mismatch at argument 1"},
      {"call f(1)\nsubroutine f(scalar !x, scalar !y)\nendsub\n", 215, "More arguments required"},
      {"call f(1, 2)\nsubroutine f(scalar !x)\nendsub\n", 216, "Too many arguments"},
      {"call f(1)\nsubroutine f(widget w)\nendsub\n", 178,
       "W can not be created with the invalid type WIDGET"},
      {"call f(1)\nsubroutine f junk (scalar !x)\nendsub\n", 228, "between name and parameters"},
      {"call f(\"a\")\nsubroutine f(string %1x)\nendsub\n", 0, ""},
  };
  for (const Case& c : cases) {
    const int32_t code = run(c.program);
    EXPECT_EQ(code, c.code) << c.program;
    if (c.code != 0) {
      EXPECT_NE(lastMessage().find(c.inMessage), std::string::npos) << lastMessage();
    }
    programErrorCounter().forgetLast();
  }
}

TEST_F(ProgramInterpreterTest, TheErrorLimitDecidesWhetherTheRunGoesOn) {
  // With a limit of 1 the first error ends the run.
  EXPECT_EQ(run("zz\nscalar after1 = 1\n"), 169);
  EXPECT_EQ(scalar("AFTER1"), -999999.0);
  EXPECT_NE(lastMessage().find("in \"ZZ\""), std::string::npos) << lastMessage();
  // With a larger limit a counted error lets the next line run, and the
  // message is not shown.
  programErrorCounter().maxErrors = 3;
  const size_t shown = ui_->shownMessages().size();
  run("zz\nscalar after2 = 1\n");
  EXPECT_EQ(scalar("AFTER2"), 1);
  EXPECT_EQ(ui_->shownMessages().size(), shown);
  // Error 212 always ends the run.
  EXPECT_EQ(run("if 1 then\nscalar after3 = 1\n"), 212);
  EXPECT_EQ(scalar("AFTER3"), -999999.0);
  // A failing flow line runs again until the limit is reached.
  EXPECT_EQ(run("scalar tries = 0\nfor !i = 1 to 2\ntries = tries + 1\nexitloop\nnext\nexitloop\n"), 229);
  EXPECT_EQ(scalar("TRIES"), 1);
}

TEST_F(ProgramInterpreterTest, LinesAreClassifiedByTheirFirstWord) {
  ScopedProgramHandler doHandler("DO_", recordProgramLine);
  ScopedProgramHandler genrHandler("GENR", recordProgramLine);
  ScopedProgramHandler newHandler("NEW", recordProgramLine);
  echoed.clear();
  const CommandEcho previousEcho = installCommandEcho(recordEcho);
  auto* y = new SeriesLikeObject;
  ASSERT_TRUE(y->assignName(vstring("Y"), true, true));
  page_.add("GRP", 38);
  const int32_t code =
      run("x.ls y c\n"
          "y = 2 * 3\n"
          "grp(1) = y\n"
          "matrix\n"
          "matrix(3,3)\n"
          "scalar sc = 3.5\n"
          "sc = 4\n");
  EXPECT_EQ(code, 0) << lastMessage();
  const std::vector<std::string> expected = {
      "DO_ x.ls y c",     // an object name, a full stop and a word
      "GENR y = 2 * 3",   // an existing series without an index
      "GENR grp(1) = y",  // an indexed group
      "NEW matrix",       // a lone declaration word
      "NEW matrix(3,3)",  // with one parenthesised group
  };
  EXPECT_EQ(dispatched, expected);
  EXPECT_EQ(echoed,
            (std::vector<std::string>{"x.ls y c", "y = 2 * 3", "grp(1) = y", "matrix", "matrix(3,3)"}))
      << "the echo gets each command line as written, before its prefix";
  installCommandEcho(previousEcho);
  EXPECT_EQ(scalar("SC"), 4) << "an assignment to a scalar is evaluated";
  // '3.5' stays an expression line (which does not parse): a number is no object command.
  EXPECT_EQ(run("3.5\n"), 169);
  EXPECT_EQ(dispatched.size(), expected.size());
}

TEST_F(ProgramInterpreterTest, ALineInBracesIsClassifiedByWhatItBecomes) {
  ScopedProgramHandler doHandler("DO_", recordProgramLine);
  ScopedProgramHandler newHandler("NEW", recordProgramLine);
  ScopedProgramHandler stomHandler("STOM", recordProgramLine);
  const int32_t code =
      run("%c = \"x.ls y c\"\n"
          "{%c}\n"
          "%c = \"stom(m, v)\"\n"
          "{%c}\n"
          "%c = \"matrix\"\n"
          "{%c}\n");
  EXPECT_EQ(code, 0) << lastMessage();
  // STOM's parenthesised options are read apart from its arguments.
  EXPECT_EQ(dispatched, (std::vector<std::string>{"DO_ x.ls y c", "STOM ", "NEW matrix"}));
}

TEST_F(ProgramInterpreterTest, RunArgumentsAndStop) {
  EXPECT_EQ(
      run("string a0 = %0\nstring a1 = %1\nstring all = %args\nstop\nscalar after = 1\n", "first second"), 0);
  EXPECT_EQ(text("A0"), "first");
  EXPECT_EQ(text("A1"), "second");
  EXPECT_EQ(text("ALL"), "first second");
  EXPECT_EQ(scalar("AFTER"), -999999.0);
  // GOTO and a top-level RETURN end the program at once.
  EXPECT_EQ(run("scalar g1 = 1\ngoto\nscalar g2 = 1\n"), 0);
  EXPECT_EQ(scalar("G2"), -999999.0);
  EXPECT_EQ(run("return\nscalar r2 = 1\n"), 0);
  EXPECT_EQ(scalar("R2"), -999999.0);
}

// The run's log is the running program's: a loop writes the same line once
// per statement, and it keeps every line in the order written, repeats and
// what comes between them included, up to the run's verbosity.
TEST(ProgramRunLog, RepeatedLinesAreKeptInOrder) {
  Program program("P", "");
  program.applyRunOptions("+S +P");
  ProgramRunContext run(&program, false);
  EXPECT_FALSE(run.hasMessageLog());
  for (const char* line : {"!S successfully computed", "!S successfully computed", "X", "", "",
                           "!S successfully computed", "!S successfully compute"}) {
    run.logMessageAtLevel(vstring(line), 0);
  }
  EXPECT_TRUE(run.hasMessageLog());
  EXPECT_EQ(program.messageLines(),
            (std::vector<std::string>{"!S successfully computed", "!S successfully computed", "X", "", "",
                                      "!S successfully computed", "!S successfully compute"}));
  run.logMessageAtLevel(vstring("a program line"), 2);
  EXPECT_EQ(program.messageLines().size(), 8u);
  run.setLogVerbosity(1);
  run.logMessageAtLevel(vstring("too detailed"), 2);
  EXPECT_EQ(program.messageLines().size(), 8u);
  EXPECT_TRUE(run.clearMessageLog());
  EXPECT_TRUE(program.messageLines().empty());
}

// A loop of several statements on numbers reports each of them on every
// pass, in turn: the run's log holds every report after the loop's line,
// and the status line shows the last.
TEST_F(ProgramInterpreterTest, ALoopOfSeveralStatementsLogsEveryReportInTurn) {
  const std::vector<std::string> logged =
      runVerbose("!a = 0\n!b = 0\nfor !i = 1 to 3000\n  !a = !a + !i\n  !b = !b + !a\nnext\n");
  std::vector<std::string> expected{"!A successfully computed", "!B successfully computed", "FOR !I = 1 TO 3000"};
  for (int pass = 0; pass < 3000; ++pass) {
    expected.emplace_back("!A successfully computed");
    expected.emplace_back("!B successfully computed");
  }
  EXPECT_EQ(logged, expected);
  ASSERT_FALSE(ui_->statusTexts().empty());
  EXPECT_EQ(ui_->statusTexts().back(), "!B successfully computed");
}

// A loop whose body holds IF blocks logs each line it shows on every pass
// as it takes its way: the IF lines, the reports of the statements of the
// branch taken and the ENDIF reached, a statement first reached late
// reporting there, and a way that changes midway.
TEST_F(ProgramInterpreterTest, ALoopOfIfBlocksLogsEveryLineItShows) {
  const std::vector<std::string> logged =
      runVerbose("!s = 0\n!t = 0\nfor !i = 1 to 3000\n  if !i > 1000 then\n    !s = !s + !i\n  else\n"
                 "    !t = !t + 1\n  endif\n  if !i = 2000 then\n    !t = 0\n  endif\nnext\n");
  std::vector<std::string> expected{"!S successfully computed", "!T successfully computed", "FOR !I = 1 TO 3000"};
  for (int i = 1; i <= 3000; ++i) {
    expected.emplace_back("IF !I > 1000 THEN");
    if (i > 1000) {
      expected.emplace_back("!S successfully computed");
    } else {
      expected.emplace_back("!T successfully computed");
      expected.emplace_back("ENDIF");
    }
    expected.emplace_back("IF !I = 2000 THEN");
    if (i == 2000) {
      expected.emplace_back("!T successfully computed");
      expected.emplace_back("ENDIF");
    }
  }
  EXPECT_EQ(logged, expected);
  ASSERT_FALSE(ui_->statusTexts().empty());
  EXPECT_EQ(ui_->statusTexts().back(), "IF !I = 2000 THEN");
}

// A line that runs as a line shows itself, as written, on the status line
// on every pass.
TEST_F(ProgramInterpreterTest, ALineRunAsALineShowsItselfOnEveryPass) {
  (void)runVerbose("%b = \"y\"\nfor !i = 1 to 3\n  %a = \"x\" + \"{%b}\"\nnext\n");
  const std::vector<std::string>& shown = ui_->statusTexts();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "%A = \"X\" + \"{%B}\""), 3);
}

// The lines and reports of a loop of calls, statements and commands go to
// the status line to be shown as its pacing allows, not each at once: the
// commands' lines, GENR's report and DELETE's clearing of the line too.
// Only TOC's elapsed time is shown forced.
TEST_F(ProgramInterpreterTest, ALoopOfCallsLeavesTheStatusLineToItsPacing) {
  (void)runVerbose("scalar sc = 0\ntic\nfor !i = 1 to 50\n  call add(!i, sc)\n  sc = sc + 1\n  genr z = !i\n"
                   "  delete(noerr) zz\nnext\ntoc\n"
                   "subroutine add(scalar !k, scalar t)\n  t = t + !k\nendsub\n");
  EXPECT_EQ(scalar("SC"), 50.0 * 51.0 / 2.0 + 50.0);
  const std::vector<std::string>& shown = ui_->statusTexts();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "CALL ADD(50, SC)"), 1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "ENDSUB"), 50);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "T = T + !K"), 50);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "genr z = 50"), 1);
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& s) { return s.ends_with(" successfully computed."); }),
            50);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ""), 50);
  EXPECT_EQ(ui_->forcedStatusTexts(), 1u);
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& s) { return s.starts_with("Elapsed time in seconds = "); }),
            1);
}

// Assignments to elements in a loop run as lines show themselves on the
// status line: after the loop it shows the last one run.
TEST_F(ProgramInterpreterTest, ALoopOfElementAssignmentsLeavesTheLastOnTheStatusLine) {
  (void)runVerbose("vector(3) tri = 0\nfor !i = 1 to 3000\n  tri(1 + @mod(!i, 3)) = !i\n  !s = !i\nnext\n"
                   "for !i = 1 to 3000\n  !t = !i\n  tri(1 + @mod(!i, 3)) = -!i\nnext\n");
  const auto* tri = dynamic_cast<Vector*>(page_->findObject(vstring("TRI"), 0, false));
  ASSERT_NE(tri, nullptr);
  // The last passes wrote 2998, 2999 and 3000 to elements 2, 3 and 1.
  EXPECT_EQ(tri->elements()[0], -3000);
  EXPECT_EQ(tri->elements()[1], -2998);
  EXPECT_EQ(tri->elements()[2], -2999);
  ASSERT_FALSE(ui_->statusTexts().empty());
  EXPECT_EQ(ui_->statusTexts().back(), "TRI(1 + @MOD(!I, 3)) = -!I");
}

// A scalar of the page that a loop computes reports on every pass as a
// statement on a program variable does, in turn with the statements and
// beside the element assignments, which show themselves on the status line
// alone: the run's log holds every report after the loop's line, and the
// status line shows the last.
TEST_F(ProgramInterpreterTest, ALoopOfScalarAssignmentsLogsEveryReportInTurn) {
  const std::vector<std::string> logged = runVerbose(
      "vector(3) tri = 0\n!a = 0\nscalar sc = 0\nfor !i = 1 to 3000\n  tri(1) = !i\n  !a = !a + !i\n"
      "  sc = sc + !a\nnext\n");
  const auto loop = std::find(logged.begin(), logged.end(), "FOR !I = 1 TO 3000");
  ASSERT_NE(loop, logged.end());
  std::vector<std::string> expected;
  for (int pass = 0; pass < 3000; ++pass) {
    expected.emplace_back("!A successfully computed");
    expected.emplace_back("SC successfully computed");
  }
  EXPECT_EQ(std::vector<std::string>(loop + 1, logged.end()), expected);
  // sc is the sum of i(i + 1)/2 for i of 1 to n: n(n + 1)(n + 2)/6.
  EXPECT_EQ(scalar("SC"), 3000.0 * 3001.0 * 3002.0 / 6.0);
  ASSERT_FALSE(ui_->statusTexts().empty());
  EXPECT_EQ(ui_->statusTexts().back(), "SC successfully computed");
}

// The elements and scalars a loop writes mark their objects changed, as
// each write does, in the order of the objects' last writes: X was last
// written at pass 1999, SC and A at pass 3000, though their lines come
// first. The page takes the last change's stamp.
TEST_F(ProgramInterpreterTest, ALoopOfElementWritesMarksItsTargetsChangedInTheOrderOfTheLastWrites) {
  ASSERT_EQ(run("vector(3) a = 0\nseries x = 0\nscalar sc = 0\nmatrix(2, 2) before = 1\nfor !i = 1 to 3000\n"
                "  sc = sc + !i\n  a(1) = !i\n  if !i < 2000 then\n    x(1) = !i\n  endif\nnext\n"),
            0);
  const auto* a = dynamic_cast<nobject*>(page_->findObject(vstring("A"), 0, false));
  const auto* x = dynamic_cast<nobject*>(page_->findObject(vstring("X"), 0, false));
  const auto* sc = dynamic_cast<nobject*>(page_->findObject(vstring("SC"), 0, false));
  const auto* before = dynamic_cast<nobject*>(page_->findObject(vstring("BEFORE"), 0, false));
  ASSERT_TRUE(a != nullptr && x != nullptr && sc != nullptr && before != nullptr);
  EXPECT_EQ(dynamic_cast<const Vector*>(a)->elements()[0], 3000);
  EXPECT_EQ(scalar("SC"), 3000.0 * 3001.0 / 2.0);
  EXPECT_LT(before->stamp(), x->stamp()) << "X changed after BEFORE was made";
  EXPECT_LT(x->stamp(), sc->stamp()) << "SC's last write came after X's";
  EXPECT_LT(sc->stamp(), a->stamp()) << "A's last write came after SC's";
  EXPECT_EQ(page_->stamp(), a->stamp());
}

// A statement that reports the same result on every pass of a loop counts
// a repeat of the log's last line while nothing else is written; the
// repeats take their place before the next line, a clear or a change of
// the verbosity, and a reader sees them as written.
TEST(ProgramRunLog, RepeatsOfTheLastLineKeepTheirPlace) {
  Program program("P", "");
  program.applyRunOptions("+S");
  ProgramRunContext run(&program, false);
  // What the log holds once the repeats held are written, as they are
  // before anything reads it.
  const auto logged = [&] {
    run.writeHeldRepeats();
    return program.messageLines();
  };
  const vstring same("!S successfully computed");
  EXPECT_FALSE(run.repeatLastLogLine(run.lastLogWrite(), same)) << "nothing written yet";
  run.logMessageAtLevel(same, 0);
  const uint64_t write = run.lastLogWrite();
  EXPECT_TRUE(run.repeatLastLogLine(write, same));
  EXPECT_TRUE(run.repeatLastLogLine(write, same));
  EXPECT_EQ(logged(), (std::vector<std::string>(3, "!S successfully computed")));
  run.logMessageAtLevel(vstring("X"), 0);
  EXPECT_FALSE(run.repeatLastLogLine(write, same)) << "a line was written since";
  EXPECT_EQ(logged(), (std::vector<std::string>{"!S successfully computed", "!S successfully computed",
                                                 "!S successfully computed", "X"}));
  // Another run numbers its writes apart: its last write is not this one's.
  ProgramRunContext other;
  other.logMessageAtLevel(same, 0);
  EXPECT_NE(other.lastLogWrite(), run.lastLogWrite());
  EXPECT_FALSE(run.repeatLastLogLine(other.lastLogWrite(), same));
  // Repeats held when the log is cleared were written before it.
  run.logMessageAtLevel(same, 0);
  EXPECT_TRUE(run.repeatLastLogLine(run.lastLogWrite(), same));
  EXPECT_TRUE(run.clearMessageLog());
  EXPECT_TRUE(logged().empty());
  EXPECT_FALSE(run.repeatLastLogLine(run.lastLogWrite() - 1, same));
  // ... and before a change of the verbosity that would have refused them.
  run.logMessageAtLevel(same, 0);
  EXPECT_TRUE(run.repeatLastLogLine(run.lastLogWrite(), same));
  run.setLogVerbosity(-1);
  EXPECT_EQ(logged(), (std::vector<std::string>(2, "!S successfully computed")));
  run.logMessageAtLevel(same, 0);
  EXPECT_TRUE(run.repeatLastLogLine(run.lastLogWrite(), same));
  EXPECT_EQ(logged().size(), 2u) << "a verbosity below 0 takes no status line";
}

// The repeats reach the program's own log, through its STATUSLINE channel,
// as the writes they stand for did: before a line written with an error
// pending, which that log refuses, closing to later lines.
TEST(ProgramRunLog, RepeatsReachTheProgramLogBeforeAnErrorCloses) {
  Program program("P", "");
  program.applyRunOptions("+S");
  ProgramRunContext run(&program, false);
  const vstring same("!S successfully computed");
  run.logMessageAtLevel(same, 0);
  EXPECT_TRUE(run.repeatLastLogLine(run.lastLogWrite(), same));
  EXPECT_TRUE(run.repeatLastLogLine(run.lastLogWrite(), same));
  threadErrorSet(15);
  run.logMessageAtLevel(vstring("Stopped"), 0);
  threadErrorClear();
  run.logMessageAtLevel(vstring("Not taken"), 0);
  EXPECT_EQ(program.messageLines(), (std::vector<std::string>(3, "!S successfully computed")));
}

TEST(RunArgumentSplit, QuotedWordsKeepTheirBlanks) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", {}},
      {"  a   b ", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"\" x", {"", "x"}},                   // an empty quoted word still counts
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // doubled quotes become one
      {"x=\"a b\" y", {"x=\"a b\"", "y"}},     // quotes inside a word stay
      {"\t\"tab\tin\"\tz", {"tab\tin", "z"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"stale"};
    EXPECT_TRUE(splitRunArguments(c.text, words)) << c.text;
    EXPECT_EQ(words, c.words) << c.text;
  }
  std::vector<std::string> words;
  EXPECT_FALSE(splitRunArguments("a \"b c", words));
}

TEST_F(ProgramInterpreterTest, QuotedRunArguments) {
  EXPECT_EQ(run("string a0 = %0\nstring a1 = %1\nstring all = %args\n", "\"a b\" c"), 0);
  EXPECT_EQ(text("A0"), "a b");
  EXPECT_EQ(text("A1"), "c");
  EXPECT_EQ(text("ALL"), "\"a b\" c");
  EXPECT_EQ(run("string z = \"ran\"\n", "\"open"), 102) << "an open quote stops the run before it starts";
  EXPECT_EQ(text("Z"), "<none>");
}

TEST_F(ProgramInterpreterTest, EncryptedProgramsOpenOnlyUnderTheKeySetting) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tamrix_secret_" + std::to_string(::getpid()) + ".prg");
  const auto bytes = platform::encipherProgram("scalar s = 7\nnosuchword\n", "the key");
  ASSERT_TRUE(bytes.has_value());
  std::ofstream(path, std::ios::binary) << *bytes;
  const std::string previousKey = programKey();
  for (const char* key : {"", "another key"}) {
    setProgramKey(key);
    Program program;
    EXPECT_FALSE(program.loadFromFile(vstring(path.c_str()))) << key;
    EXPECT_EQ(currentThreadErrorCode(), 3000) << key;
    EXPECT_EQ(program.view(), "") << "the text is cleared";
    EXPECT_FALSE(program.encrypted());
    threadErrorClear();
  }
  setProgramKey("the key");
  {
    Program program;
    ASSERT_TRUE(program.loadFromFile(vstring(path.c_str())));
    EXPECT_TRUE(program.encrypted());
    programErrorCounter().forgetLast();
    program.run(vstring());
  }
  EXPECT_EQ(scalar("S"), 7);
  EXPECT_NE(lastStopCode(), 0);
  EXPECT_NE(lastMessage().find(" in encrypted program"), std::string::npos) << lastMessage();
  EXPECT_EQ(lastMessage().find("NOSUCHWORD"), std::string::npos) << "the line's text is not shown";
  setProgramKey(previousKey);
  std::filesystem::remove(path);
}

TEST_F(ProgramInterpreterTest, RunWithoutANameAsksTheRunProgramDialog) {
  SettingsScope keepSettings;
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("tamrix_asked_" + std::to_string(::getpid()));
  std::ofstream(base.string() + ".prg") << "string got = %0\nstring second = %1\n";
  ui::DialogValues chosen;
  chosen.setText(860, base.string());  // ".prg" is added as for RUN
  chosen.setText(861, "\"x y\" z");
  chosen.setNumber(862, 0);
  chosen.setNumber(863, 1);
  chosen.setText(858, " 3 ");
  chosen.setNumber(874, 1);
  ui_->expectDialog("PROG_RUN", ui::kAnswerOk, chosen);
  vstring line("run");
  theCommandProcessor().dispatch(line, nullptr, false);
  EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  threadErrorClear();
  ASSERT_EQ(ui_->dialogRequests().size(), 1U);
  EXPECT_EQ(ui_->dialogRequests()[0].caption, "Run Program");
  EXPECT_EQ(text("GOT"), "x y");
  EXPECT_EQ(text("SECOND"), "z");
  EXPECT_EQ(globalSettings().verbosePrograms, 0) << "saved as the default";
  EXPECT_EQ(globalSettings().errorsBeforeHalt, 3);

  // Cancelled, or confirmed without a name: nothing runs and nothing is reported.
  nobject* got = page_->findObject(vstring("GOT"), 0, false);
  ASSERT_NE(got, nullptr);
  got->rename(vstring("OLDGOT"), true, true);
  ui_->expectDialog("PROG_RUN", ui::kAnswerCancel, chosen);
  ui::DialogValues unnamed = chosen;
  unnamed.setText(860, "  ");
  ui_->expectDialog("PROG_RUN", ui::kAnswerOk, unnamed);
  for (int i = 0; i < 2; ++i) {
    vstring again("run");
    theCommandProcessor().dispatch(again, nullptr, false);
    EXPECT_FALSE(threadErrorPending()) << i;
  }
  EXPECT_EQ(text("GOT"), "<none>");
  // Inside a program nobody is asked.
  EXPECT_EQ(run("run\n"), 80);
  EXPECT_EQ(ui_->dialogRequests().size(), 3U);
  std::filesystem::remove(base.string() + ".prg");
}

// The program window in front names the dialog's program: its own name, or
// "Untitled" for one without a name, which then runs that program itself.
Program* frontProgram = nullptr;
Program* theFrontProgram() { return frontProgram; }

TEST_F(ProgramInterpreterTest, TheRunProgramDialogStartsWithTheFrontProgramWindowsName) {
  SettingsScope keepSettings;
  const ActiveProgramSource previous = installActiveProgramSource(&theFrontProgram);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tamrix_front_" + std::to_string(::getpid()) + ".prg");
  std::ofstream(file) << "string ran = \"file\"\n";
  Program named;
  ASSERT_TRUE(named.loadFromFile(vstring(file.string().c_str())));
  named.clearText();  // edited in its window, not saved
  named.appendCString("string ran = \"simul\"\n");
  Program untitled("", "string ran = \"untitled\"\n");
  struct Case {
    Program* front;
    const char* shown;
    const char* ran;  // after OK on the name shown
  };
  const std::string shownName = named.programName();
  const Case cases[] = {
      {&named, shownName.c_str(), "simul"}, {&untitled, "Untitled", "untitled"}, {nullptr, "", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    frontProgram = c.front;
    ui::DialogValues chosen;
    chosen.setText(860, c.shown);
    ui_->expectDialog("PROG_RUN", ui::kAnswerOk, chosen);
    const size_t asked = ui_->dialogRequests().size();
    vstring line("run");
    theCommandProcessor().dispatch(line, nullptr, false);
    ASSERT_EQ(ui_->dialogRequests().size(), asked + 1);
    EXPECT_EQ(ui_->dialogRequests().back().values.text(860), c.shown);
    EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    threadErrorClear();
    if (c.ran != nullptr) {
      EXPECT_EQ(text("RAN"), c.ran);
    }
  }
  (void)installActiveProgramSource(previous);
  std::filesystem::remove(file);
}

// RUN inside a program runs the named open program nested.
void runNestedProgram(CommandProcessor& p) {
  std::string name(p.arguments.view());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  Program* program = findOpenProgram(name);
  ASSERT_NE(program, nullptr) << name;
  program->runNested(vstring());
}

TEST_F(ProgramInterpreterTest, NestedRunsChainAndStopEndsThemAll) {
  ScopedProgramHandler runHandler("RUN", runNestedProgram);
  Program inner("INNER", "scalar ininner = 1\nstop\nscalar afterstop = 1\n");
  EXPECT_EQ(run("run inner\nscalar afterrun = 1\n"), 0) << lastMessage();
  EXPECT_EQ(scalar("ININNER"), 1);
  EXPECT_EQ(scalar("AFTERSTOP"), -999999.0);
  EXPECT_EQ(scalar("AFTERRUN"), -999999.0) << "STOP ends the outer run too";
  EXPECT_EQ(activeProgramRun(), nullptr);

  // An error of the inner program names it and its line.
  Program failing("FAILING", "scalar ok = 1\nqq\n");
  EXPECT_EQ(run("run failing\nscalar afterfail = 1\n"), 169);
  EXPECT_NE(lastMessage().find("QQ is not defined or is an illegal command in \"QQ\" in FAILING"),
            std::string::npos)
      << lastMessage();
  EXPECT_EQ(scalar("AFTERFAIL"), -999999.0);
}

// DELETE of the named objects of the active page (a test double of the command).
void deleteNamedObjects(CommandProcessor& p) {
  std::string names(p.arguments.view());
  while (!names.empty() && names.back() == ' ') names.pop_back();
  activePage()->objects().deleteByName(names.c_str(), 0, true);
}

TEST_F(ProgramInterpreterTest, ALocalSubroutineStillReachesThePagesCoefficients) {
  EXPECT_EQ(run("c(2) = 7\n"
                "!got = 0\n"
                "call s(!got)\n"
                "scalar got = !got\n"
                "subroutine local s(scalar !out)\n"
                "  !out = c(2)\n"
                "endsub\n"),
            0)
      << lastMessage();
  EXPECT_EQ(scalar("GOT"), 7);
}

TEST_F(ProgramInterpreterTest, APageSwitchedToInALocalCallKeepsNoLocalList) {
  testing::CreatedWorkfile book("u 5", "ONE");
  workfile* first = book.currentPage();
  workfile* second = book.addPage("u 5", "TWO");
  book.book()->activatePage(first);
  EXPECT_EQ(run("call s\n"
                "subroutine local s\n"
                "  pageselect two\n"
                "  scalar madelocal = 1\n"
                "endsub\n"
                "scalar afterwards = 2\n"),
            0)
      << lastMessage();
  EXPECT_EQ(first->localObjects(), nullptr);
  EXPECT_EQ(second->localObjects(), nullptr);
  EXPECT_EQ(book.currentPage(), second) << "PAGESELECT switched to the second page";
  EXPECT_EQ(book->findObject(vstring("MADELOCAL"), 0, false), nullptr) << "made in the call, gone with it";
  threadErrorClear();
}

TEST_F(ProgramInterpreterTest, AnArgumentDeletedDuringTheCallIsForgotten) {
  ScopedProgramHandler deleteHandler("DELETE", deleteNamedObjects);
  EXPECT_EQ(run("string s = \"x\"\n"
                "matrix(1,1) m\n"
                "call f(s, m)\n"
                "scalar after = 1\n"
                "subroutine f(string %t, matrix a)\n"
                "  delete s\n"
                "  delete m\n"
                "  %t = \"changed\"\n"
                "endsub\n"),
            0)
      << lastMessage();
  EXPECT_EQ(text("S"), "<none>");
  EXPECT_EQ(page_->findObject(vstring("A"), 0, false), nullptr);
  threadErrorClear();
  EXPECT_EQ(scalar("AFTER"), 1);
}

int32_t breakAfterHalfASecond() {
  static int32_t calls = 0;
  if (++calls >= 2) {
    calls = 0;
    threadErrorSet(1);
  }
  return currentThreadErrorCode();
}

TEST_F(ProgramInterpreterTest, AnEndlessLoopYieldsToTheBreakCheck) {
  const ProgramBreakCheck previous = installProgramBreakCheckForTest(breakAfterHalfASecond);
  for (const char* loop : {"!n = 0\nwhile 1\n!n = !n + 1\nwend\n",
                           "!n = 0\nfor !i = 1 to 1e15\nif !i > 5 then\n!n = !n + 1\nendif\nnext\n"}) {
    EXPECT_EQ(run(loop), 1) << loop;
    EXPECT_NE(lastMessage().find("User Break"), std::string::npos) << lastMessage();
  }
  installProgramBreakCheckForTest(previous);
}

TEST_F(ProgramInterpreterTest, TypedLinesContinueAndRefuseFlowWords) {
  enterTypedLine(vstring("scalar typed = 1 _"));
  EXPECT_EQ(scalar("TYPED"), -999999.0) << "a line ending in \" _\" waits for the next";
  enterTypedLine(vstring("+ 2"));
  EXPECT_EQ(scalar("TYPED"), 3);

  // A typed object command runs with the prefix "DO_".
  {
    ScopedProgramHandler doHandler("DO_", recordProgramLine);
    enterTypedLine(vstring("typed.label hello"));
  }
  EXPECT_EQ(dispatched, std::vector<std::string>{"DO_ typed.label hello"});

  const size_t shown = ui_->shownMessages().size();
  enterTypedLine(vstring("if typed > 0 then"));
  ASSERT_EQ(ui_->shownMessages().size(), shown + 1);
  EXPECT_NE(lastMessage().find("Flow of control statement executed from the command line"),
            std::string::npos);
  enterTypedLine(vstring("nosuchname"));
  EXPECT_NE(lastMessage().find("NOSUCHNAME is not defined or is an illegal command"), std::string::npos)
      << lastMessage();
  EXPECT_EQ(activeProgramRun(), nullptr);
}

// The replacements of a running program.
class ProgramReplacementTest : public ProgramInterpreterTest {
 protected:
  void SetUp() override {
    ProgramInterpreterTest::SetUp();
    program_ = std::make_unique<Program>("REPL", "");
    context_ = std::make_unique<ProgramRunContext>(program_.get(), true);
    commandProcessorState().programRunning = true;
    context_->setStringVariable("%1", "abc");
    context_->setStringVariable("%Q", "say \"hi\"");
    ProgramSymbol* i = context_->internName("!I", 0);
    i->scalarValue->setValue(3);
    i->symbolFlags |= kSymbolDefined;
    context_->internName("!K", 0);  // exists, never assigned
    ProgramSymbol* na = context_->internName("!NA", 0);
    na->scalarValue->setValue(NA);
    na->symbolFlags |= kSymbolDefined;
    auto* x = new Scalar(2.5);
    ASSERT_TRUE(x->assignName(vstring("X"), true, true));
    auto* r = new StringObj(vstring("{r}"));
    ASSERT_TRUE(r->assignName(vstring("R"), true, true));
  }
  void TearDown() override {
    commandProcessorState().programRunning = false;
    context_.reset();
    ProgramInterpreterTest::TearDown();
  }

  std::unique_ptr<Program> program_;
  std::unique_ptr<ProgramRunContext> context_;
};

TEST_F(ProgramReplacementTest, BracesAndProgramVariables) {
  struct Case {
    const char* text;
    bool legacy;
    const char* result;
    int32_t error;
  } cases[] = {
      // Bare program variables.
      {"= %12", false, "= \"abc\"2", 0},  // %12 unknown: %1 followed by 2
      {"= %12", true, "= abc2", 0},
      {"x(!i)", false, "x(3)", 0},
      {"!abc + 1", false, "!abc + 1", 0},  // unknown: as written
      {"!k", false, "!k", 0},              // exists, never assigned: as written
      {"= !na", false, "= NA", 0},
      {"= %q", false, "= \"say \"\"hi\"\"\"", 0},
      {"\"%1\" %1", false, "\"%1\" \"abc\"", 0},
      {"\"%1\" %zz", true, "\"abc\" ", 0},  // legacy: quotes protect nothing, unknown % names vanish
      // Braces.
      {"y = {x} + {!i}", false, "y = 2.5 + 3", 0},
      {"show { x }", false, "show 2.5", 0},
      {"show {%1}{%zz}", false, "show abc", 0},  // an unknown valid %name is empty
      {"show {!k}", false, "show {!k}", 6},
      {"show {!nosuch}", false, "show {!nosuch}", 166},
      {"show \"{r}\" {r}", false, "show \"{r}\" {r}", 0},  // replaced once, not again
      {"show {r}", true, "show {r}", 2120},                // legacy: the same brace again and again
      {"show }", false, "show }", 0},                      // no "{": nothing to do
      {"show {x", false, "show {x", 2119},
  };
  for (const Case& c : cases) {
    context_->setLegacyVersionMode(c.legacy);
    vstring text(c.text);
    replaceBraces(text, 0);
    replaceProgramVariables(text);
    EXPECT_EQ(std::string(text.view()), c.result) << c.text;
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.text;
    threadErrorClear();
  }
  context_->setLegacyVersionMode(false);
  // A result past 1,500,000 bytes is error 2121 and the text stays.
  context_->setStringVariable("%BIG", std::string(800000, 'a'));
  vstring big("%big %big");
  replaceProgramVariables(big);
  EXPECT_EQ(currentThreadErrorCode(), 2121);
  EXPECT_EQ(std::string(big.view()), "%big %big");
  threadErrorClear();
  // Outside a program nothing is replaced.
  commandProcessorState().programRunning = false;
  vstring text("= %1");
  replaceProgramVariables(text);
  EXPECT_EQ(std::string(text.view()), "= %1");
}

TEST_F(ProgramReplacementTest, LineTextsAndScopes) {
  EXPECT_TRUE(lineHasReplacements("a{b", false));
  EXPECT_FALSE(lineHasReplacements("a!b", false));
  EXPECT_TRUE(lineHasReplacements("a!b", true));
  // A word that is neither an object, a number nor a valid name.
  EXPECT_EQ(context_->classifyWord("3.5", true), 257);
  EXPECT_EQ(context_->classifyWord("x", true), 1414);
  EXPECT_EQ(context_->classifyWord("newname", true), 1408);
  EXPECT_EQ(context_->classifyWord("a-b", true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 17);
  threadErrorClear();
  EXPECT_EQ(context_->classifyWord("a-b", false), 0);
  EXPECT_EQ(currentThreadErrorCode(), 201);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "a-b");
  threadErrorClear();
  context_->classifyWord("", false);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "An empty string");
  threadErrorClear();
}

TEST_F(ProgramInterpreterTest, BraceReplacementFixtureShowsTheDepthLimit) {
  auto* r = new StringObj(vstring("{r}"));
  ASSERT_TRUE(r->assignName(vstring("R"), true, true));
  EXPECT_EQ(runFile("braces.prg"), 0) << lastMessage();
  EXPECT_EQ(text("OUT"), "{r}");
  EXPECT_EQ(runFile("braces.prg", true), 2120);
  EXPECT_NE(lastMessage().find("Nested curly braces in"), std::string::npos) << lastMessage();
}

// The id a subroutine parameter of each class is declared with, for every
// type code: the declaration words' ids, a group with data declared as a
// group, 0 for codes no declaration word names.
// A program variable's number goes into a line in the display format
// "g.15"; a whole number is written as its digits, as that format writes it.
TEST(ReplacementNumbers, WholeNumbersReadAsTheDisplayFormatWritesThem) {
  const auto formatted = [](double v) {
    vstring text(formatWithDisplayFormat(v, "g.15"));
    return std::string(trimInPlace(text).view());
  };
  std::vector<double> values{0.0,  -0.0,     1.0,  -1.0,   7.0,   10.0,  100.0, 1e6,   -1e9,  123456789012345.0,
                             -999999999999999.0, 1e15, -1e15, 1e16, 0.5, -2.5, 1e-7, 2147483648.0, 4294967296.0};
  for (int64_t k = -1000; k <= 100000; ++k) values.push_back(static_cast<double>(k));
  std::mt19937_64 random(20270101);
  for (int k = 0; k < 20000; ++k) {
    values.push_back(std::trunc(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 40))));
  }
  for (const double v : values) ASSERT_EQ(replacementNumberText(v), formatted(v)) << v;
  EXPECT_EQ(replacementNumberText(-999999999999999.0), "-999999999999999");
}

TEST(ParameterTypes, EveryTypeCodeGivesItsClassWordsId) {
  const std::map<int32_t, int32_t> declared = {
      {typecode::kSample, 1416},        {typecode::kStringVector, 1429},   {typecode::kEquation, 1403},
      {typecode::kGraph, 1404},         {typecode::kGraphVariant, 1404},   {typecode::kTable, 1420},
      {typecode::kText, 1421},          {typecode::kModel, 1407},          {typecode::kSystem, 1419},
      {typecode::kVar, 1422},           {typecode::kString, 1428},         {typecode::kStringValue, 1428},
      {typecode::kPool, 1410},          {typecode::kStateSpace, 1425},     {typecode::kLogLikelihood, 1424},
      {typecode::kAlpha, 1423},         {typecode::kFactor, 1427},         {typecode::kSpool, 1426},
      {typecode::kGroup, 1405},         {typecode::kGroupVariant, 1405},   {typecode::kGroupWithData, 1405},
      {typecode::kScalar, 1414},        {typecode::kSymmetricMatrix, 1418}, {typecode::kMatrix, 1406},
      {typecode::kVector, 1402},        {typecode::kCoefficientVector, 1401}, {typecode::kSeries, 1415},
  };
  for (int32_t code = -1; code <= 256; ++code) {
    const auto found = declared.find(code);
    EXPECT_EQ(parameterTypeOfClass(code), found == declared.end() ? 0 : found->second) << "type code " << code;
  }
}

}  // namespace
}  // namespace tamrix
