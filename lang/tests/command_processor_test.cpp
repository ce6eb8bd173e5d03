#include "lang/command/command_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/object_window.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/prog_registry.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;
using testing::str;

// What a handler saw of the processor's fields.
struct SeenLine {
  std::string word;
  std::vector<std::string> options;
  std::vector<std::string> rawOptions;
  std::string arguments;
  std::string rawArguments;
  std::string line;
  nobject* context = nullptr;
  ObjectWindow* window = nullptr;
  int32_t active = 0;
};

std::vector<SeenLine> seen;

// The options up to the last non-empty one.
std::vector<std::string> usedOptions(const std::array<vstring, kCommandOptionSlots>& options) {
  std::vector<std::string> out;
  for (const vstring& o : options) out.push_back(str(o));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

void recordLine(CommandProcessor& p) {
  seen.push_back({str(p.word), usedOptions(p.options), usedOptions(p.rawOptions), str(p.arguments),
                  str(p.rawArguments), str(p.line), p.contextObject, p.contextWindow, commandActive});
}

// A handler for one word of the table while the test runs.
class ScopedHandler {
 public:
  ScopedHandler(const char* word, CommandHandler handler)
      : word_(word), previous_(registerCommandHandler(word, handler)) {}
  ~ScopedHandler() { registerCommandHandler(word_, previous_); }

 private:
  const char* word_;
  CommandHandler previous_;
};

class ScopedAddins {
 public:
  ScopedAddins() : previous_(installProgRegistry(&registry_)) {}
  ~ScopedAddins() { installProgRegistry(previous_); }
  MemoryProgRegistry* operator->() { return &registry_; }

 private:
  MemoryProgRegistry registry_;
  ProgRegistry* previous_;
};

class CommandProcessorTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    seen.clear();
  }
  void TearDown() override {
    theCommandProcessor().setInProgram(false);
    programErrorCounter().resetRun();
    ThreadErrorFixture::TearDown();
  }
  // Runs the line without showing errors, so that the test reads them.
  static void run(const char* text, nobject* context = nullptr) {
    vstring line(text);
    theCommandProcessor().dispatch(line, context, false);
    EXPECT_TRUE(line.isEmpty()) << "the processor takes the text over";
  }

  ScopedHandler ls_{"LS", recordLine};
};

TEST_F(CommandProcessorTest, LinesSplitIntoWordOptionsAndArguments) {
  struct Case {
    const char* text;
    std::vector<std::string> options;
    std::vector<std::string> rawOptions;
    const char* arguments;
    const char* rawArguments;
  };
  const Case cases[] = {
      {"ls(h, cov=white) y c x", {"H", "COV=WHITE"}, {"h", "cov=white"}, "Y C X", "y c x"},
      {"ls(h)y c", {"H"}, {"h"}, "Y C", "y c"},
      {"ls(,h)", {"", "H"}, {"", "h"}, "", ""},
      {"LS   y   c", {}, {}, "Y   C", "y   c"},
      {"ls(w=\"My File\") y \"Keep Case\" z",
       {"W=\"MY FILE\""},
       {"w=\"My File\""},
       "Y \"Keep Case\" Z",
       "y \"Keep Case\" z"},
      {"ls( w=a (1, 2) ,\tb ) y", {"W=A (1, 2)", "B"}, {"w=a (1, 2)", "b"}, "Y", "y"},
      {"ls y c\n", {}, {}, "Y C", "y c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    seen.clear();
    run(c.text);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].word, "LS");
    EXPECT_EQ(seen[0].options, c.options);
    EXPECT_EQ(seen[0].rawOptions, c.rawOptions);
    EXPECT_EQ(seen[0].arguments, c.arguments);
    EXPECT_EQ(seen[0].rawArguments, c.rawArguments);
    EXPECT_EQ(seen[0].active, 1);
  }
}

TEST(CommandProcessorSupport, RefreshOptionsAndWordIs) {
  CommandProcessor p;
  p.rawOptions[0] = vstring("f=\"My File\"");
  p.rawOptions[2] = vstring("h");
  p.options[1] = vstring("STALE");
  p.options[0] = vstring("F=\"MY FILE\"");
  p.refreshOptions();
  EXPECT_EQ(std::string(p.options[0].view()), "F=\"My File\"") << "quoted text keeps its case";
  EXPECT_EQ(std::string(p.options[1].view()), "") << "an empty raw slot empties the option";
  EXPECT_EQ(std::string(p.options[2].view()), "H");
  EXPECT_TRUE(p.wordIs("")) << "no word yet";
  p.word = vstring("RUN");
  EXPECT_TRUE(p.wordIs("RUN"));
  EXPECT_FALSE(p.wordIs("run"));
  EXPECT_FALSE(p.wordIs("RU"));
  EXPECT_FALSE(p.wordIs("RUNS"));
}

TEST_F(CommandProcessorTest, FailuresOfTheLineStopItBeforeTheHandler) {
  std::string twentyOne = "ls(";
  for (int i = 0; i < 21; ++i) twentyOne += (i > 0 ? ",o" : "o") + std::to_string(i);
  twentyOne += ") y";
  // Twenty options that LS takes (one it does not take would be warned of
  // and left out).
  std::string twenty = "ls(";
  for (int i = 0; i < 20; ++i) twenty += (i > 0 ? ",s=" : "s=") + std::to_string(i);
  twenty += ") y";
  const std::string longWord(2001, 'l');
  struct Case {
    std::string text;
    int32_t error;
    std::string subject;
  };
  const Case cases[] = {
      {twentyOne, 216, ""},
      {"frobnicate x", 2, "FROBNICATE"},
      {"1ls y", 2, "1LS"},
      {"zls y", 2, "ZLS"},
      {"jls y", 2, "JLS"},
      {"kls y", 2, "KLS"},
      {"yls y", 2, "YLS"},
      {"ls(h).x y", 2, "LS(H).X"},  // the group does not close the token: no options, no such word
      {"ls(h y", 23, ""},
      {"ls) y", 23, ""},
      {"ls(\"h) y", 102, ""},
      {longWord + " y", 2121, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    seen.clear();
    run(c.text.c_str());
    EXPECT_THAT(0, HasPendingError(c.error));
    EXPECT_EQ(str(threadErrorRecord().subject), c.subject);
    EXPECT_TRUE(seen.empty()) << "the handler must not run";
    threadErrorClear();
  }
  run(twenty.c_str());
  ASSERT_EQ(seen.size(), 1u) << "twenty options are allowed";
  EXPECT_EQ(seen[0].options.back(), "S=19");
  run(twentyOne.c_str());
  EXPECT_EQ(str(threadErrorRecord().detail), "in " + twentyOne.substr(0, twentyOne.size() - 2));
}

TEST_F(CommandProcessorTest, ListedWordsWithoutAHandlerAreNotYetImplemented) {
  const ScopedHandler none("SHOW", nullptr);
  // SHOW has a chain without a handler, and XOPEN, its slot emptied for the
  // test, no handler at all; FROBNICATE is listed nowhere.
  const CommandHandler held = installCommandSlot(CommandSlot::kExternalLink, nullptr);
  const struct {
    const char* line;
    int32_t error;
    const char* subject;
  } cases[] = {{"show x", 400, "SHOW"}, {"xopen x", 400, "XOPEN"}, {"frobnicate x", 2, "FROBNICATE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    run(c.line);
    EXPECT_THAT(0, HasPendingError(c.error));
    EXPECT_EQ(str(threadErrorRecord().subject), c.subject);
    threadErrorClear();
  }
  (void)installCommandSlot(CommandSlot::kExternalLink, held);
}

TEST_F(CommandProcessorTest, WorkfileAsContextCountsAsNone) {
  testing::TestObject workfile(51);
  testing::TestObject series(44);
  run("ls y", &workfile);
  run("ls y", &series);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].context, nullptr);
  EXPECT_EQ(seen[1].context, &series);
  EXPECT_EQ(theCommandProcessor().contextObject, nullptr) << "reset at the end of the line";
}

class TestWindow final : public ObjectWindow {
 public:
  explicit TestWindow(nobject* shown) : shown_(shown) {}
  void closeWindow() override {}
  nobject* shownObject() const override { return shown_; }

 private:
  nobject* shown_;
};

TEST_F(CommandProcessorTest, LinesFromAWindowCarryItAndItsObject) {
  testing::TestObject series(44);
  TestWindow window(&series);
  executeCommandTextForWindow("ls y", &window, false);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].window, &window);
  EXPECT_EQ(seen[0].context, &series);
  EXPECT_EQ(theCommandProcessor().contextWindow, nullptr);

  threadErrorSet(6);
  executeCommandTextForWindow("ls y", &window, false);
  EXPECT_EQ(theCommandProcessor().contextWindow, nullptr) << "a line that does not run keeps no window";
  EXPECT_EQ(seen.size(), 1u);
}

// The outer line's handler runs a nested line and looks at the fields afterwards.
void runNestedLine(CommandProcessor& p) {
  if (p.arguments.equalsChars("OUTER")) {
    executeCommandText("ls inner", false);
    recordLine(p);
    return;
  }
  recordLine(p);
}

TEST_F(CommandProcessorTest, NestedLinesClearThePerLineState) {
  ScopedHandler nesting("LS", runNestedLine);
  run("ls(h) outer");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].arguments, "INNER");
  const SeenLine& after = seen[1];
  EXPECT_EQ(after.active, 0);
  EXPECT_EQ(after.word, "");
  EXPECT_TRUE(after.options.empty());
  EXPECT_EQ(after.arguments, "");
  EXPECT_EQ(after.rawArguments, "");
  EXPECT_EQ(after.line, "");
  EXPECT_EQ(commandActive, 0);
}

void failThenRunNested(CommandProcessor&) {
  threadErrorSetWithTexts(6, vstring("X"), vstring());
  executeCommandText("ls nested", true);
}

TEST_F(CommandProcessorTest, AnErrorIsShownOnceByTheFirstLineThatEndsWithTheFlag) {
  testing::ScopedScriptedUi ui;
  ScopedHandler failing("LS", failThenRunNested);
  executeCommandText("ls y", true);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "X is not defined.");

  threadErrorSet(6);
  executeCommandText("", true);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an empty line shows a pending error";
  EXPECT_EQ(ui->shownMessages().size(), 2u);

  threadErrorSet(6);
  run("ls y");
  EXPECT_THAT(0, HasPendingError(6)) << "without the flag the error stays for the caller";
  EXPECT_EQ(ui->shownMessages().size(), 2u);
}

void failWithUnknownName(CommandProcessor&) { threadErrorSetWithTexts(6, vstring("ZZ"), vstring()); }

TEST_F(CommandProcessorTest, AProgramLineNamesItselfInItsError) {
  testing::ScopedScriptedUi ui;
  ScopedHandler failing("LS", failWithUnknownName);
  theCommandProcessor().setInProgram(true);
  executeCommandText("ls {y} c", true);
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "ZZ is not defined in \"LS {Y} C\".")
      << "braces are the interpreter's inside programs, and the line is named upper-cased";
  EXPECT_TRUE(errorStatementText().isEmpty()) << "cleared with the error";
}

TEST_F(CommandProcessorTest, BracesAreReplacedBeforeTheLineSplits) {
  run("ls {nosuch} y");
  EXPECT_THAT(0, HasPendingError(166));
  EXPECT_EQ(str(threadErrorRecord().subject), "NOSUCH");
  threadErrorClear();
  run("ls \"{kept}\" y");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].arguments, "\"{kept}\" Y");
}

void recordExec(CommandProcessor& p) { recordLine(p); }

TEST_F(CommandProcessorTest, GlobalAddinCommandsRunAsExec) {
  ScopedAddins addins;
  addins->add({kAddinCommand, 0, "My tool", "mytool", "/opt/my \"tool\".prg"});
  addins->add({kAddinCommand, 0, "Z tool", "ZTOOL", "/opt/z.prg"});
  addins->add({kAddinCommand, 44, "Series tool", "STOOL", "/opt/s.prg"});
  {
    ScopedHandler exec("EXEC", recordExec);
    run("mytool(a, \"b c\") x \"Y z\"");
    run("ztool");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].word, "EXEC");
    EXPECT_TRUE(seen[0].options.empty());
    EXPECT_TRUE(seen[0].rawOptions.empty());
    EXPECT_EQ(seen[0].arguments, "\"/opt/my \"\"tool\"\".prg(A,\"\"b c\"\")\" x \"Y z\"");
    EXPECT_EQ(seen[0].rawArguments, seen[0].arguments);
    EXPECT_EQ(seen[1].arguments, "\"/opt/z.prg\" ") << "a word beginning with Z reaches the add-ins";

    run("stool x");
    EXPECT_THAT(0, HasPendingError(2)) << "an add-in of series objects is no global command";
    threadErrorClear();
  }
  // The program's own EXEC then looks for the add-in's file, which is not there.
  run("mytool x");
  EXPECT_THAT(0, HasPendingError(9)) << "the add-in's program is read through EXEC";
  EXPECT_EQ(str(threadErrorRecord().subject), "/opt/my \"tool\".prg");
}

void useOptionHelpers(CommandProcessor& p) {
  EXPECT_TRUE(p.hasOption("h"_option));
  EXPECT_FALSE(p.hasOption("COV"_option));
  EXPECT_EQ(str(p.optionValue("cov"_option)), "WHITE");
  EXPECT_EQ(str(p.letterOptionValue('C')), "WHITE");
  EXPECT_EQ(str(p.letterOptionValue('H')), "") << "H holds no \"=\"";
  EXPECT_TRUE(p.removeOption("H"));
  EXPECT_FALSE(p.removeOption("h")) << "exact, and H is gone";
  EXPECT_EQ(usedOptions(p.options), (std::vector<std::string>{"", "COV=WHITE"})) << "no gap closes";
  EXPECT_EQ(str(p.rawOptions[0]), "h");
  const vstring* again = p.parseOptionList();
  EXPECT_EQ(str(again[0]), "h");
  EXPECT_EQ(str(again[1]), "cov=white");
  EXPECT_TRUE(interactivePromptAllowed(nullptr)) << "a typed line may ask";
  ui::setWindowRefreshDepth(1);
  EXPECT_FALSE(interactivePromptAllowed(nullptr)) << "not inside a repaint";
  ui::setWindowRefreshDepth(0);
  recordLine(p);
}

TEST_F(CommandProcessorTest, AWarnedOptionIsLeftOutOfWhatTheHandlerReads) {
  // ZZ and COVV=WHITE are no rows' of LS: each is warned of and the options
  // after it move up, typed and upper-cased forms alike, so that a reader
  // that stops at the first empty option or reads by first letter never
  // sees them.
  run("ls(zz, h, Covv=white, cov=White, zz2) y");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].options, (std::vector<std::string>{"H", "COV=WHITE"}));
  EXPECT_EQ(seen[0].rawOptions, (std::vector<std::string>{"h", "cov=White"}));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(CommandProcessorTest, OptionHelpersReadTheLinesOptions) {
  ScopedHandler helpers("LS", useOptionHelpers);
  run("ls(h, cov=white) y");
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(interactivePromptAllowed(nullptr)) << "outside a line nothing may ask";
}

TEST(CommandOptions, LettersAndEmptyOptions) {
  vstring options[6] = {"p", "format=csv", "", "P", "FORMAT = txt", "q"};
  EXPECT_TRUE(hasLetterOption('q', options, 6));
  EXPECT_FALSE(hasLetterOption('z', options, 6));
  EXPECT_EQ(str(letterOptionValue('f', options, 6)), "csv");
  EXPECT_FALSE(hasOptionWord(options, 6, "")) << "an empty option is no option";
}

TEST(Prompts, AllowedOutsideProgramsOrWithThePromptOption) {
  vstring options[kCommandOptionSlots];
  EXPECT_TRUE(promptAllowed(nullptr));
  theCommandProcessor().setInProgram(true);
  EXPECT_FALSE(promptAllowed(nullptr));
  EXPECT_FALSE(promptAllowed(options));
  options[3] = "prompt";
  EXPECT_TRUE(promptAllowed(options));
  theCommandProcessor().setInProgram(false);
}

// What code below the command language reads of the line, through the view
// that start-up installs.
std::vector<std::string> viewedLine;
void recordLineView(CommandProcessor& p) {
  viewedLine = {str(currentCommandWord()), str(typedFormOfArguments(p.arguments)),
                str(typedFormOfArguments(vstring("OTHER")))};
}

TEST_F(CommandProcessorTest, LowerLayersReadTheLineThroughItsView) {
  ScopedHandler view("LS", recordLineView);
  run("ls(h) Gdp \"Cons Y\"");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(viewedLine, (std::vector<std::string>{"LS", "Gdp \"Cons Y\"", "OTHER"}))
      << "the arguments as typed; a text that does not end the line as it stands";
}

TEST_F(CommandProcessorTest, AMissingLineViewIsAnInternalError) {
  CommandLineView* installed = installCommandLineView(nullptr);
  EXPECT_EQ(str(typedFormOfArguments(vstring("X Y"))), "X Y");
  EXPECT_THAT(0, HasPendingError(500));
  threadErrorClear();
  EXPECT_EQ(str(currentCommandWord()), "");
  EXPECT_THAT(0, HasPendingError(500));
  threadErrorClear();
  EXPECT_EQ(installCommandLineView(installed), nullptr);
}

TEST(Prompts, PromptForArgumentTakesAConfirmedAnswer) {
  testing::ScopedScriptedUi ui;
  CommandProcessor& p = theCommandProcessor();
  ui->expectTextPrompt("gdp \"Cons\"");
  EXPECT_EQ(p.promptForArgument("Series", 1, vstring("x"), nullptr), 1);
  EXPECT_EQ(str(p.arguments), "GDP \"CONS\"");
  EXPECT_EQ(p.arguments.readPosition(), 0);
  ASSERT_EQ(ui->textPrompts().size(), 1u);
  EXPECT_EQ(ui->textPrompts()[0].initialText, "x");

  for (const std::optional<std::string>& answer :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    ui->expectTextPrompt(answer);
    EXPECT_EQ(p.promptForArgument("Series", 1, vstring(), nullptr), 2);
    EXPECT_THAT(0, HasPendingError(999)) << "cancel and an empty answer stop silently";
    threadErrorClear();
  }
  threadErrorSet(6);
  EXPECT_EQ(p.promptForArgument("Series", 1, vstring(), nullptr), 2)
      << "nothing is asked while an error is pending";
  EXPECT_EQ(ui->textPrompts().size(), 3u);
  threadErrorClear();
  p.arguments.setText(vstring());
}

}  // namespace
}  // namespace tamrix
