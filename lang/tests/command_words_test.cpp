// The command words as the processor branches on them (chains by first
// letter, slots filled by the subsystems, word handlers over slots), the
// small program words and the error-counting words, run as typed lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/keywords/command_words.h"
#include "lang/program/program_run_context.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/exit_request.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::str;

std::vector<std::string> ranWords;
void recordWord(CommandProcessor& p) { ranWords.emplace_back(p.word.view()); }
void failWithSix(CommandProcessor&) { threadErrorSetWithTexts(6, vstring("EQ"), vstring()); }

class ScopedSlot {
 public:
  ScopedSlot(CommandSlot slot, CommandHandler handler)
      : slot_(slot), previous_(installCommandSlot(slot, handler)) {}
  ~ScopedSlot() { installCommandSlot(slot_, previous_); }

 private:
  CommandSlot slot_;
  CommandHandler previous_;
};

class ScopedWordHandler {
 public:
  ScopedWordHandler(const char* word, CommandHandler handler)
      : word_(word), previous_(registerCommandHandler(word, handler)) {}
  ~ScopedWordHandler() { registerCommandHandler(word_, previous_); }

 private:
  const char* word_;
  CommandHandler previous_;
};

// A program run whose subroutine state the test sets.
class TestRun final : public ProgramRun {
 public:
  bool showProgramLines() const override { return true; }
  const vstring& currentLineText() const override { return line_; }
  bool hasMessageLog() const override { return !log.empty(); }
  void logMessageAtLevel(const vstring& text, int32_t) override { log.emplace_back(text.view()); }
  void logMessage(const vstring& text) override { log.emplace_back(text.view()); }
  bool clearMessageLog() override {
    log.clear();
    return true;
  }
  bool setMessageLogMode(std::string_view mode) override {
    this->mode = mode;
    return true;
  }
  bool setSubroutineLocalSample(bool local) override {
    if (!inSubroutine) return false;
    localSample = local;
    return true;
  }

  std::vector<std::string> log;
  std::string mode;
  bool inSubroutine = false;
  bool localSample = false;

 private:
  vstring line_;
};

class CommandWordsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ranWords.clear();
    previousRun_ = activeProgramRun();
  }
  void TearDown() override {
    setActiveProgramRun(previousRun_);
    theCommandProcessor().setInProgram(false);
    commandProcessorState().printMode = false;
    ErrorCountRecord& errors = programErrorCounter();
    errors.resetRun();
    errors.maxErrors = 1;
    errors.forgetLast();
    (void)takeExitRequest();
    ThreadErrorFixture::TearDown();
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  static void inProgram(bool on) { theCommandProcessor().setInProgram(on); }

  ProgramRun* previousRun_ = nullptr;
};

TEST_F(CommandWordsTest, EveryWordHasOneChainByItsFirstLetter) {
  const auto words = chainedCommands();
  ASSERT_EQ(words.size(), 253u);
  std::set<std::string> distinct;
  for (const ChainedCommand& entry : words) {
    SCOPED_TRACE(entry.word);
    EXPECT_TRUE(distinct.insert(entry.word).second) << "listed twice";
    const auto chain = commandChainOf(entry.word[0]);
    EXPECT_TRUE(chain.data() <= &entry && &entry < chain.data() + chain.size());
    EXPECT_EQ(chainedCommandIndex(entry.word), &entry - words.data());
  }
  for (const char letter : {'J', 'Y', 'Z', '1', '_', '@'}) {
    EXPECT_TRUE(commandChainOf(letter).empty()) << letter;
  }
  EXPECT_EQ(commandChainOf('K').size(), 1u) << "KVBCONVERT alone";
  // Words that are close to listed ones are not matched.
  for (const char* other : {"LSX", "L", "WFDELET", "DO__", "ls"})
    EXPECT_EQ(chainedCommandIndex(other), -1) << other;
  // Words from each group land in their subsystem's slot.
  const std::pair<const char*, CommandSlot> slots[] = {
      {"TSLS", CommandSlot::kUntitledEstimation},  {"SVECTOR", CommandSlot::kDeclaration},
      {"FORCST", CommandSlot::kDefaultEquation},   {"X11", CommandSlot::kSeriesProcedure},
      {"XTAB", CommandSlot::kGroupView},           {"QUICKGRAPH", CommandSlot::kGraph},
      {"DO_", CommandSlot::kObjectCommand},        {"R", CommandSlot::kDeleteRename},
      {"SAVEPAGE", CommandSlot::kWorkfileFiles},   {"RENAMEPAGE", CommandSlot::kPageSelection},
      {"CREATEPAGE", CommandSlot::kPageOperation}, {"STOMNA", CommandSlot::kMatrixTransfer},
      {"TSDSTORE", CommandSlot::kDatabase},        {"XLOGSAVE", CommandSlot::kExternalLink},
  };
  for (const auto& [word, slot] : slots) EXPECT_EQ(words[chainedCommandIndex(word)].slot, slot) << word;
}

// The word table that tells a command from other text and the chains that
// serve the words agree: each word of the table stands in exactly one chain
// entry, so it has one slot. The chains also serve nine words that the
// table does not classify as commands.
TEST(CommandWordTable, EveryWordOfTheTableHasExactlyOneSlot) {
  std::map<std::string, int32_t> entries;
  for (const ChainedCommand& entry : chainedCommands()) ++entries[entry.word];
  int32_t count = 0;
  for (const KeywordRecord* r = commandWordTable(); r->text != nullptr; ++r, ++count) {
    EXPECT_EQ(entries[r->text], 1) << r->text;
    entries.erase(r->text);
  }
  EXPECT_EQ(count, kCommandWordCount);
  std::vector<std::string> chainedOnly;
  for (const auto& [word, n] : entries) chainedOnly.push_back(word);
  EXPECT_THAT(chainedOnly, ElementsAre("CREATEPAGE", "DELETEPAGE", "LOADPAGE", "PAGEOPEN", "QUICKGRAPH",
                                       "RENAMEPAGE", "SAVEPAGE", "STRING", "SVECTOR"));
}

TEST_F(CommandWordsTest, WordsReachTheirSlotsAndEmptySlotsAreNotYetImplemented) {
  {
    ScopedSlot empty(CommandSlot::kObjectCommand, nullptr);
    ScopedWordHandler none("SOLVE", nullptr);
    run("solve m1");
    EXPECT_THAT(0, HasPendingError(400)) << "an empty slot is a listed word not built yet";
    EXPECT_EQ(str(threadErrorRecord().subject), "SOLVE");
    EXPECT_THAT(commandWordsWithoutHandler(), ::testing::Contains("SOLVE"));
    threadErrorClear();
  }
  {
    ScopedSlot route(CommandSlot::kObjectCommand, recordWord);
    ScopedWordHandler noSolve("SOLVE", nullptr);
    ScopedWordHandler noDo("DO_", nullptr);
    ScopedWordHandler noSys("SYS", nullptr);
    run("solve m1");
    run("Do_ x.label");
    run("sys s1");
    ScopedWordHandler own("SHOW", [](CommandProcessor&) { ranWords.emplace_back("own SHOW"); });
    run("show x");
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_THAT(ranWords, ElementsAre("SOLVE", "DO_", "SYS", "own SHOW"));
  EXPECT_THAT(commandWordsWithoutHandler(), ::testing::Not(::testing::Contains("GENR")));
}

TEST_F(CommandWordsTest, ForecastWordsShowTheirErrorBeforeTheLineEnds) {
  testing::ScopedScriptedUi ui;
  ScopedWordHandler forecast("FORECAST", failWithSix);
  ScopedWordHandler forcst("FORCST", failWithSix);
  ScopedWordHandler fit("FIT", failWithSix);
  ScopedWordHandler wald("WALD", failWithSix);
  for (const char* line : {"forecast yf", "forcst yf", "fit yf"}) {
    run(line);
    EXPECT_EQ(currentThreadErrorCode(), 0) << line << ": shown and cleared by the handler's word";
  }
  EXPECT_EQ(ui->shownMessages().size(), 3u);
  run("wald c(1)=0");
  EXPECT_THAT(0, HasPendingError(6)) << "other words leave the error to the end of the line";
}

TEST_F(CommandWordsTest, PrintModeAndExit) {
  run("pon");
  EXPECT_THAT(0, HasPendingError(424));
  threadErrorClear();
  run("poff");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "POFF is accepted outside programs";

  inProgram(true);
  run("pon");
  EXPECT_TRUE(commandProcessorState().printMode);
  run("poff");
  EXPECT_FALSE(commandProcessorState().printMode);

  run("exit");
  EXPECT_EQ(takeExitRequest(), kExitUnattended) << "a program asks for the unattended close";
  EXPECT_NE(programErrorCounter().stopCode, 0);
  inProgram(false);
  programErrorCounter().resetRun();
  testing::ScopedScriptedUi ui;
  run("exit");
  EXPECT_EQ(takeExitRequest(), kExitAsUser) << "a typed EXIT with the main window up";
  EXPECT_NE(programErrorCounter().stopCode, 0);
}

TEST_F(CommandWordsTest, ProgramLogWordsAndStatusLine) {
  testing::ScopedScriptedUi ui;
  TestRun programRun;
  setActiveProgramRun(&programRun);
  for (const char* word : {"logclear", "logmode +all", "logsave mylog"}) {
    run(word);
    EXPECT_THAT(0, HasPendingError(2006)) << word;
    EXPECT_THAT(str(threadErrorRecord().subject), ::testing::StartsWith("LOG"));
    threadErrorClear();
  }
  inProgram(true);
  run("logmsg Keep Case here");
  EXPECT_THAT(programRun.log, ElementsAre("Keep Case here"));
  run("logmode +all -e");
  EXPECT_EQ(programRun.mode, "+ALL -E");
  run("logclear");
  EXPECT_TRUE(programRun.log.empty());
  run("statusline \"Step One\"");
  EXPECT_THAT(ui->statusTexts(), ::testing::Contains("Step One"));
  EXPECT_THAT(programRun.log, ElementsAre("Step One"));
}

TEST_F(CommandWordsTest, LocalAndGlobalSampleOnlyInSubroutines) {
  TestRun programRun;
  setActiveProgramRun(&programRun);
  run("local smpl");
  EXPECT_THAT(0, HasPendingError(2141)) << "outside programs";
  threadErrorClear();
  inProgram(true);
  run("global smpl");
  EXPECT_THAT(0, HasPendingError(2141)) << "in a program but no subroutine";
  threadErrorClear();
  run("local other");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "another argument does nothing";
  programRun.inSubroutine = true;
  run("local smpl");
  EXPECT_TRUE(programRun.localSample);
  run("global smpl");
  EXPECT_FALSE(programRun.localSample);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(CommandWordsTest, StopwatchWordsReportInTheStatusLine) {
  testing::ScopedScriptedUi ui;
  run("tic");
  run("toc");
  ASSERT_FALSE(ui->statusTexts().empty());
  EXPECT_THAT(ui->statusTexts().back(), HasSubstr("Elapsed time in seconds = "));
}

TEST_F(CommandWordsTest, ErrorCountingWordsAreForProgramsOnly) {
  for (const char* line : {"setmaxerrs 5", "seterrcount 1", "clearerrs"}) {
    run(line);
    EXPECT_THAT(0, HasPendingError(2006)) << line;
    threadErrorClear();
  }
  EXPECT_EQ(programErrorCounter().maxErrors, 1);
}

TEST_F(CommandWordsTest, ErrorCountingKeepsTheCountWithinTheMaximum) {
  ErrorCountRecord& errors = programErrorCounter();
  inProgram(true);
  errors.maxErrors = 10;
  errors.errorCount = 7;
  run("setmaxerrs 5");
  EXPECT_THAT(0, HasPendingError(1936));
  EXPECT_EQ(errors.maxErrors, 5) << "the new maximum stands";
  threadErrorClear();

  run("seterrcount 5");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a count equal to the maximum is accepted";
  EXPECT_EQ(errors.errorCount, 5);
  run("seterrcount 2+4");
  EXPECT_THAT(0, HasPendingError(1936)) << "an expression counts by its value";
  threadErrorClear();

  run("setmaxerrs nosuchname");
  EXPECT_NE(currentThreadErrorCode(), 0);
  EXPECT_EQ(errors.maxErrors, 5) << "a value that does not evaluate changes nothing";
  threadErrorClear();
  run("setmaxerrs");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an empty argument does nothing";

  run("clearerrs");
  EXPECT_EQ(errors.errorCount, 0);
}

TEST_F(CommandWordsTest, SetErrRaisesTheGivenTextAsItsMessage) {
  testing::ScopedScriptedUi ui;
  run("seterr \"Bad \"\"input\"\" found\" ' a comment");
  EXPECT_THAT(0, HasPendingError(2142));
  EXPECT_EQ(str(threadErrorRecord().subject), "Bad \"input\" found");
  threadErrorClear();
  run("seterr   ");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an empty text does nothing";

  // In a program the error counts like any other when it is shown.
  inProgram(true);
  ErrorCountRecord& errors = programErrorCounter();
  errors.maxErrors = 3;
  vstring line("seterr Stop Here");
  theCommandProcessor().dispatch(line, nullptr, true);
  EXPECT_EQ(errors.errorCount, 1);
  EXPECT_EQ(errors.lastCode, 2142);
  EXPECT_THAT(str(errors.lastMessage), HasSubstr("Stop Here"));
}

}  // namespace
}  // namespace tamrix
