/*
 * Switches a Program's four message channels on and off, checks which messages reach its log, and
 * saves that log to files and into a page. The channel tests give option words to applyRunOptions,
 * or set levels and modes directly, and read the result back. The SaveLogTest cases share a
 * fixture whose Program already holds two log lines, and pass them through saveLog as plain text,
 * RTF or a text object. The verbosity flag and the error limit live outside the Program, so tests
 * put them back by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lang/program/program.h"
#include "output/text/text_object.h"
#include "platform/testing/test_objects.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// The four channel levels as "S L P E" on/off letters.
std::string levels(const Program& p) {
  std::string out;
  // The position in the string is the channel number, so "0110" means channels 1 and 2 are on.
  for (int32_t level : {0, 1, 2, 3}) out.push_back(p.channelLevel(level) ? '1' : '0');
  return out;
}

TEST(ProgramChannelsTest, LogModeWords) {
  struct Case {
    std::vector<const char*> steps;
    const char* levels;  // STATUSLINE LOGMSG PROGRAM ERROR
    bool showsLines;
  };
  // The steps of a row add up on one Program: "ALL" gives 1111, then "-logmsg -s" switches off the
  // first two for 0011. A word without a sign switches on, as P does in "+L P", and an unknown
  // word is passed over without stopping the words after it.
  const Case cases[] = {
      {{"+L P"}, "0110", true},
      {{"ALL", "-logmsg -s"}, "0011", true},
      // DEBUG locks ERROR on: -E leaves it, -ALL switches it off though it stays locked.
      {{"+DEBUG", "-E"}, "0001", true},
      {{"+DEBUG", "-ALL"}, "0000", true},
      // While ERROR is locked program lines stay shown.
      {{"+DEBUG", "+H"}, "0001", true},
      {{"HIDEPROGLINE"}, "0000", false},
      {{"ALL", "+ADDIN"}, "0000", false},
      {{"unknown +P"}, "0010", true},
  };
  for (const Case& c : cases) {
    Program p("P", "");
    std::string trace;
    for (const char* step : c.steps) {
      p.applyRunOptions(step);
      trace += std::string(step) + "; ";
    }
    EXPECT_EQ(levels(p), c.levels) << trace;
    EXPECT_EQ(p.showsProgramLines(), c.showsLines) << trace;
    // Mode 1 on channel 3 is the lock DEBUG sets. It is expected in every row that used DEBUG,
    // even where -ALL switched the level off.
    EXPECT_EQ(p.channelMode(3), std::string(trace).find("DEBUG") != std::string::npos ? 1 : 0) << trace;
  }
  commandProcessorState().verboseProgram = false;
}

TEST(ProgramChannelsTest, AddinOffAndNestedRunsBringBackSavedStates) {
  Program p("P", "");
  p.applyRunOptions("+L +E");
  // This saved state, 0101, is what -ADDIN brings back after +ADDIN has silenced all four
  // channels.
  p.saveMessageStates();
  p.applyRunOptions("+ADDIN");
  EXPECT_EQ(levels(p), "0000");
  p.applyRunOptions("-ADDIN");
  EXPECT_EQ(levels(p), "0101");
  EXPECT_TRUE(p.showsProgramLines());
  // A nested run's change is undone when it returns.
  p.saveMessageStates();
  p.applyRunOptions("-ALL +S");
  p.restoreMessageStates(true);
  EXPECT_EQ(levels(p), "0101");
  // Two states were saved above, so a second restore pairs with the first save.
  p.restoreMessageStates(true);
  commandProcessorState().verboseProgram = false;
}

TEST(ProgramChannelsTest, LevelAndModeRules) {
  Program p("P", "");
  EXPECT_EQ(p.setChannelLevel(2, true), 0);
  EXPECT_TRUE(p.channelLevel(2));
  // Setting mode 1 here leaves the level off, though it was on just before.
  p.setChannelMode(2, 1, 0);
  EXPECT_FALSE(p.channelLevel(2));
  EXPECT_EQ(p.setChannelLevel(2, true), 1);
  p.setChannelMode(2, 3, 0);
  // The answer is not the mode itself: a refused change under mode 3 answers 2.
  EXPECT_EQ(p.setChannelLevel(2, false), 2);
  EXPECT_TRUE(p.channelLevel(2));  // a higher mode keeps the level
  EXPECT_EQ(Program::channel(7), 0);
  EXPECT_EQ(Program::parseChannelName("p"), 2);
  EXPECT_EQ(Program::parseChannelName("LOG"), -1);
  // Channel 2 is still on here and channel 1 was never switched on, so only the first message is
  // kept.
  p.logMessageAtLevel("kept", 2);
  p.logMessageAtLevel("dropped", 1);
  EXPECT_EQ(p.messageLines(), std::vector<std::string>{"kept"});
}

TEST(ProgramChannelsTest, CountedErrorsReachTheLogThroughTheErrorChannel) {
  threadErrorClear();
  for (const bool errorChannel : {true, false}) {
    Program p("P", "nosuchword\n!a = 1\n");
    p.applyRunOptions(errorChannel ? "-ALL +E" : "-ALL");
    // With a limit above 1 the unknown word is counted and the run goes on, so the message can
    // reach the log only through the error channel.
    programErrorCounter().maxErrors = 5;
    p.run(vstring());
    programErrorCounter().maxErrors = 1;
    threadErrorClear();
    // The check for an empty log must come first, as the run without the error channel may leave
    // no line to index.
    const bool logged = !p.messageLines().empty() && p.messageLines()[0].find("NOSUCHWORD") != std::string::npos;
    EXPECT_EQ(logged, errorChannel);
  }
}

class SaveLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // The process id keeps test processes running side by side out of each other's folder, which
    // TearDown removes whole.
    dir_ = fs::temp_directory_path() / ("tamrix_savelog_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Braces and backslashes are control characters in RTF, so these two lines also test the
    // escaping.
    program_.logMessage("first {line}");
    program_.logMessage("second \\ line");
  }
  void TearDown() override {
    threadErrorClear();
    fs::remove_all(dir_);
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  Program program_{"P", ""};
};

TEST_F(SaveLogTest, TextAndRtfFilesTakeTheirDefaultExtension) {
  ASSERT_TRUE(program_.saveLog({}, (dir_ / "mylog").string()));
  EXPECT_EQ(read(dir_ / "mylog.txt"), "first {line}\nsecond \\ line\n");
  // Blanks around the option's parts and its case make no difference.
  const vstring rtf[] = {vstring("TYPE = RTF ")};
  ASSERT_TRUE(program_.saveLog(rtf, (dir_ / "mylog").string()));
  const std::string text = read(dir_ / "mylog.rtf");
  EXPECT_EQ(text.rfind("{\\rtf1", 0), 0U);
  EXPECT_NE(text.find("first \\{line\\}\\par"), std::string::npos);
  EXPECT_NE(text.find("second \\\\ line\\par"), std::string::npos);
}

TEST_F(SaveLogTest, Errors) {
  struct Case {
    const char* option;
    std::string name;
    int32_t code;
  };
  // A blank name counts as no name, and a missing folder is an error and is not created.
  const Case cases[] = {
      {"type=", "x", 2218},
      {"type=html", "x", 2296},
      {"type=text", "  ", 2210},
      {"type=rtf", "", 2210},
      {"type=text", (dir_ / "no such folder" / "x").string(), 46},
  };
  for (const Case& c : cases) {
    const vstring options[] = {vstring(c.option)};
    EXPECT_FALSE(program_.saveLog(options, c.name)) << c.option;
    EXPECT_EQ(currentThreadErrorCode(), c.code) << c.option;
    threadErrorClear();
  }
}

TEST_F(SaveLogTest, TextObjectTakesTheLogIntoThePage) {
  const vstring textobj[] = {vstring("type=textobj")};
  EXPECT_FALSE(program_.saveLog(textobj, "mylog"));
  EXPECT_EQ(currentThreadErrorCode(), 2297) << "no page";
  threadErrorClear();

  testing::TestPage page;  // with its RESID and C, as WFCREATE makes them
  ASSERT_NE(page.add("OLD", typecode::kSeries), nullptr);
  const auto textOf = [&](const char* name) -> std::string {
    const auto* t = dynamic_cast<const TextObject*>(page->findObject(vstring(name), 0, false));
    threadErrorClear();
    return t == nullptr ? std::string("<none>") : std::string(t->view());
  };
  ASSERT_TRUE(program_.saveLog(textobj, "mylog"));
  const std::string saved = textOf("MYLOG");
  EXPECT_NE(saved.find("first {line}"), std::string::npos) << saved;
  EXPECT_LT(saved.find("first {line}"), saved.find("second \\ line")) << saved;

  const vstring textobject[] = {vstring("type=TextObject")};
  program_.logMessage("third");
  ASSERT_TRUE(program_.saveLog(textobject, "mylog")) << "a second save replaces the first";
  EXPECT_NE(textOf("MYLOG").find("third"), std::string::npos);
  ASSERT_TRUE(program_.saveLog(textobj, "old")) << "an object of another type is replaced";
  EXPECT_NE(textOf("OLD").find("third"), std::string::npos);

  // The page's own RESID and C may not be replaced, in either case of typing, unlike the ordinary
  // series OLD above.
  for (const char* name : {"resid", "C"}) {
    EXPECT_FALSE(program_.saveLog(textobj, name)) << name;
    EXPECT_EQ(currentThreadErrorCode(), 2298) << name;
    threadErrorClear();
    EXPECT_EQ(textOf(name), "<none>") << name << " is kept";
  }
  EXPECT_FALSE(program_.saveLog(textobj, "1bad"));
  EXPECT_EQ(currentThreadErrorCode(), 17);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
