#include "app/shell/dde_server.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/idle_turn.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_data_dir.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using platform::dde::Channel;
using platform::dde::Message;
using platform::dde::MessageType;

std::vector<std::string> ranCommands;
void recordOpen(CommandProcessor& p) { ranCommands.push_back("OPEN " + std::string(p.rawArguments.view())); }
void recordRun(CommandProcessor& p) { ranCommands.push_back("RUN " + std::string(p.rawArguments.view())); }

std::vector<std::string> notices;
void recordNotice(std::string_view text, int32_t stayMs) {
  notices.push_back(std::string(text) + " (" + std::to_string(stayMs) + " ms)");
}
std::vector<std::string> startedInstances;
void recordInstance(const std::string& path) { startedInstances.push_back(path); }

Message execute(std::string text) { return Message{MessageType::kExecute, {std::move(text)}}; }
// The second field is the format asked for. A request in another format, such as BITMAP, has to be
// built by hand.
Message request(std::string item) { return Message{MessageType::kRequest, {std::move(item), "TEXT"}}; }

// A client on its own thread, as another program would talk to the server,
// while this thread, the interface thread, answers.
class DdeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/tamrix-dde-test-XXXXXX";
    runtimeFolder_ = mkdtemp(pattern);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    oldRuntime_ = old != nullptr ? old : "";
    // Set before the server starts. A program started with std::system inherits it too, which is
    // how --dde-open looks in the same folder as this server.
    setenv("XDG_RUNTIME_DIR", runtimeFolder_.c_str(), 1);
    auto owned = std::make_unique<ui::ScriptedUiBackend>();
    // The plain pointer is taken before ownership moves away; it is for use until TearDown
    // installs the previous backend.
    backend_ = owned.get();
    previousBackend_ = ui::installUiBackend(std::move(owned));
    // Each registration returns what it replaced, which TearDown registers again.
    previousOpen_ = registerCommandHandler("OPEN", recordOpen);
    previousRun_ = registerCommandHandler("RUN", recordRun);
    previousNotice_ = installDdeNotice(recordNotice);
    previousStarter_ = installDdeInstanceStarterForTest(recordInstance);
    ranCommands.clear();
    notices.clear();
    startedInstances.clear();
    // A failure here skips the test body, but TearDown still runs and restores the hooks.
    ASSERT_TRUE(initDdeServer());
    (void)idleTurn();  // idle from here on
  }
  void TearDown() override {
    // The server ends first, while the recorders and the scripted backend are still in place, so
    // no late message reaches the restored handlers.
    endDdeServer();
    (void)registerCommandHandler("OPEN", previousOpen_);
    (void)registerCommandHandler("RUN", previousRun_);
    (void)installDdeNotice(previousNotice_);
    (void)installDdeInstanceStarterForTest(previousStarter_);
    (void)ui::installUiBackend(std::move(previousBackend_));
    // An empty string stands for a variable that was not set.
    if (oldRuntime_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    }
    std::filesystem::remove_all(runtimeFolder_);
    // Keeps an error left on this thread from showing up in the next test.
    threadErrorClear();
  }

  // Connects to topic System, sends each message and collects the answers;
  // an answer that does not come ends the list.
  std::vector<Message> converse(const std::vector<Message>& messages, bool* closedAfter = nullptr) {
    // The first answer belongs to the connect, so the answer to messages[i] is answers[i + 1]. The
    // client thread fills the list, and this thread reads it after the join.
    std::vector<Message> answers;
    std::atomic<bool> done{false};
    std::thread client([&] {
      std::unique_ptr<Channel> channel = Channel::connect("Tamrix");
      if (channel) {
        std::vector<Message> all{Message{MessageType::kConnect, {"System"}}};
        all.insert(all.end(), messages.begin(), messages.end());
        for (const Message& message : all) {
          Message answer;
          // Stops at the first message that cannot be sent or has no answer within 5000 ms; the
          // later ones are not sent, and the caller sees a short list.
          if (!channel->send(message) || channel->receive(answer, 5000) != platform::dde::Receive::kMessage)
            break;
          answers.push_back(answer);
        }
        if (closedAfter != nullptr) {
          // True if the server closes the channel within 2000 ms; a further message or a timeout
          // gives false. Without a connection the caller's value stays as it was.
          Message more;
          *closedAfter = channel->receive(more, 2000) == platform::dde::Receive::kClosed;
        }
      }
      // Reached also when the connect fails or the loop breaks off; otherwise pumpUntil would not
      // return.
      done = true;
    });
    // Pumping comes before the join: the client waits for answers that this thread gives, so
    // joining first would leave it waiting until its receive times out.
    pumpUntil(done);
    client.join();
    return answers;
  }
  static void pumpUntil(const std::atomic<bool>& done) {
    while (!done) {
      ui::pumpEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more round for events that came in between the last pump and the flag.
    ui::pumpEvents();
  }

  ui::ScriptedUiBackend* backend_ = nullptr;

 private:
  std::string runtimeFolder_;
  std::string oldRuntime_;
  std::unique_ptr<ui::UiBackend> previousBackend_;
  CommandHandler previousOpen_ = nullptr;
  CommandHandler previousRun_ = nullptr;
  DdeNotice previousNotice_ = nullptr;
  DdeInstanceStarter previousStarter_ = nullptr;
};

// Each execute text after [Result(R)]: whether it is acknowledged, the
// result text item R then holds, and the commands it ran.
TEST_F(DdeServerTest, ExecuteTextsTheirAnswersResultsAndCommands) {
  // The text is sent as it stands; ran lists the complete command lines expected, with the path
  // quoted and quotes inside it doubled.
  struct Case {
    std::string text;
    bool acknowledged;
    std::string result;
    std::vector<std::string> ran;
  };
  const std::vector<Case> cases = {
      {R"([Open("/data/my file.wf1")])", true, "", {R"(OPEN "/data/my file.wf1")"}},
      // Names ignore case; FirstOpen answers false after Open ran.
      {R"( [open("/d/a.wf1")] [FIRSTOPEN] )", false, "", {R"(OPEN "/d/a.wf1")"}},
      {"[Open]", false, "Too few arguments", {}},
      {"[Open(a, b, c)]", false, "Too many arguments", {}},
      {R"(Open("a.wf1"))", false, "Missing '['", {}},
      {"[Bogus(a)]", false, "Invalid Command", {}},
      {R"([Open("a.wf1"])", false, "Missing ')'", {}},
      {R"([Open("a.wf1"))", false, "Missing ']'", {}},
      {"", false, "Missing '['", {}},
      // Two quotes in a row are one; a backslash stays; an unquoted word and a second argument.
      {R"([Open("C:\dir\say ""hi"".wf1", x)])", true, "", {R"(OPEN "C:\dir\say ""hi"".wf1")"}},
      {"[Open(plain_name.wf1 )]", true, "", {R"(OPEN "plain_name.wf1")"}},
      // Empty parentheses: one empty argument.
      {"[Open()]", true, "", {R"(OPEN "")"}},
      // A quote in the path cannot end the name and add a command.
      {R"([Open("/d/x"" ; RUN ""evil.prg")])", true, "", {R"(OPEN "/d/x"" ; RUN ""evil.prg")"}},
      {"[Open(\"/d/a.wf1\nRUN b.prg\")]", false, "Invalid Command", {}},
  };
  for (const Case& c : cases) {
    ranCommands.clear();
    // Five answers: connect, Result, the text, and two fetches of R. For "[Open]" they are ack,
    // ack, nack, data "Too few arguments", nack.
    const std::vector<Message> answers =
        converse({execute("[Result(R)]"), execute(c.text), request("R"), request("R")});
    ASSERT_EQ(answers.size(), 5u) << c.text;
    EXPECT_EQ(answers[1].type, MessageType::kAck) << c.text;
    EXPECT_EQ(answers[2].type, c.acknowledged ? MessageType::kAck : MessageType::kNack) << c.text;
    ASSERT_EQ(answers[3].type, MessageType::kData) << c.text;
    // A refused text may still leave an empty result: FirstOpen gives a nack without an error
    // text.
    EXPECT_EQ(answers[3].fields.at(0), c.result) << c.text;
    EXPECT_EQ(answers[4].type, MessageType::kNack) << "a result is fetched once: " << c.text;
    EXPECT_EQ(ranCommands, c.ran) << c.text;
  }
}

TEST_F(DdeServerTest, StandardItemsAndUnknownRequests) {
  const std::vector<Message> answers = converse(
      {request("Topics"), request("SysItems"), request("topicitemlist"), request("Formats"),
       request("Protocols"), request("Help"), request("Nothing"),
       Message{MessageType::kRequest, {"Help", "BITMAP"}}, execute("[Result(Out)]"), request("SysItems")});
  // Ten messages and the connect before them.
  ASSERT_EQ(answers.size(), 11u);
  // An answer without fields, such as a refusal, reads as empty text, so the comparison fails
  // instead of indexing past the end.
  auto text = [&answers](size_t i) {
    return answers[i].fields.empty() ? std::string() : answers[i].fields[0];
  };
  EXPECT_EQ(text(1), "System");
  EXPECT_EQ(text(2), "Help\tProtocols\tSysItems\tTopics\tFormats\tTopicItemList");
  // The item was asked for in lower case: item names ignore case, and both items give the same
  // list.
  EXPECT_EQ(text(3), text(2));
  EXPECT_EQ(text(4), "TEXT");
  EXPECT_EQ(text(5), "Execute Control 1");
  EXPECT_EQ(text(6), "Tamrix DDE help is currently unavailable");
  EXPECT_EQ(answers[7].type, MessageType::kNack);
  EXPECT_EQ(answers[8].type, MessageType::kNack) << "Help offers text only";
  // The result item named by Result(Out) stands first in the list while it waits to be fetched;
  // the earlier SysItems request did not show it.
  EXPECT_EQ(text(10), "Out\tHelp\tProtocols\tSysItems\tTopics\tFormats\tTopicItemList");
  EXPECT_EQ(ddeFormatName(12), "WAVE");
  EXPECT_EQ(ddeFormatName(3), "METAFILEPICT");
}

TEST_F(DdeServerTest, ConnectsOnlyToKnownTopicsAndDropsOversizedExecutes) {
  std::atomic<bool> done{false};
  Message answer;
  std::thread client([&] {
    // Connects by hand, since converse goes to the topic System.
    std::unique_ptr<Channel> channel = Channel::connect("Tamrix");
    if (channel && channel->send(Message{MessageType::kConnect, {"Nowhere"}}))
      (void)channel->receive(answer, 5000);
    done = true;
  });
  pumpUntil(done);
  client.join();
  EXPECT_EQ(answer.type, MessageType::kNack);

  bool closed = false;
  // The brackets, the command name and the quotes add 10 characters to the path, so the text is
  // over the limit by that much.
  const std::vector<Message> answers =
      converse({execute("[Open(\"" + std::string(kDdeMaxExecuteLength, 'a') + "\")]")}, &closed);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].type, MessageType::kNack);
  // Other refused texts leave the conversation open, as the case table shows by fetching R after a
  // nack; an oversized one closes it.
  EXPECT_TRUE(closed) << "the conversation ends";
  EXPECT_TRUE(ranCommands.empty());
}

TEST_F(DdeServerTest, PackagesRunWhenIdleAndQueueOnceWhileBusy) {
  (void)converse({execute(R"([Open("/p/Tools.AIPZ")])")});
  // The extension is matched without regard to case, and a package goes to RUN where other files
  // go to OPEN.
  EXPECT_EQ(ranCommands, std::vector<std::string>{R"(RUN "/p/Tools.AIPZ")"});
  ranCommands.clear();

  // The program counts as busy from here until the next idleTurn.
  noteBusy();
  const std::vector<Message> answers =
      converse({execute(R"([Open("/p/first.aipz")])"), execute(R"([Open("/p/second.aipz")])")});
  ASSERT_EQ(answers.size(), 3u);
  // Both are acknowledged although one package is queued: the second brings a notice and is
  // dropped. The notices name the file without folder and extension.
  EXPECT_EQ(answers[1].type, MessageType::kAck);
  EXPECT_EQ(answers[2].type, MessageType::kAck);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "Waiting to install first Add In... (5000 ms)",
                         "Please wait for first Add In to finish installing, then try again. (5000 ms)"}));
  EXPECT_TRUE(ranCommands.empty());
  EXPECT_EQ(queuedRunPath(), "/p/first.aipz");
  (void)idleTurn();  // the idle turn installs the queued package
  // A single command shows that the second package did not replace the first or join it.
  EXPECT_EQ(ranCommands, std::vector<std::string>{R"(RUN "/p/first.aipz")"});
}

// A busy program, or one without its frame on the screen, hands the file to
// a new instance, the path made absolute so that it is never a switch.
TEST_F(DdeServerTest, BusyOrHiddenHandsTheFileToANewInstance) {
  // Unlike a package, a workfile is not queued while the program is busy; it goes to a new
  // instance.
  noteBusy();
  (void)converse({execute(R"([Open("-x.wf1")])")});
  (void)idleTurn();
  // After the idle turn the hidden frame is the one reason left, and it sends even a package to a
  // new instance instead of running it.
  backend_->setMainFrameVisible(false);
  (void)converse({execute(R"([Open("/w/p.aipz")])")});
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(startedInstances, (std::vector<std::string>{here + "/-x.wf1", "/w/p.aipz"}));
  EXPECT_TRUE(ranCommands.empty());
  EXPECT_TRUE(notices.empty());
}

// A topic of items that take pokes: the poke's handler decides, and every
// other conversation that advised the item gets its new data; a wild
// connect lists the topics.
TEST(DdeFrameworkTest, PokesAdviseAndWildConnects) {
  DdeFramework framework;
  std::string stored = "old";
  (void)framework.addDdeItem(
      "Data", "X", {kDdeTextFormat},
      [&stored](uint32_t, DdeTopic&, std::string_view) { return std::optional(stored); },
      [&stored](uint32_t, DdeTopic&, std::string_view, std::string_view data) {
        // The answer of this handler becomes the ack or nack of the poke; the data "refuse" stands
        // for a value the item rejects.
        stored = std::string(data);
        return data != "refuse";
      });
  std::vector<std::pair<int32_t, std::vector<std::string>>> advised;
  // Takes the place of the channels: records which conversation would be sent what.
  framework.adviseSink = [&advised](int32_t id, const Message& message) {
    advised.emplace_back(id, message.fields);
  };
  bool close = false;
  // Topic names ignore case, so "data" finds "Data".
  ASSERT_EQ(framework.transact(1, Message{MessageType::kConnect, {"data"}}, close).type, MessageType::kAck);
  ASSERT_EQ(framework.transact(2, Message{MessageType::kConnect, {"Data"}}, close).type, MessageType::kAck);
  EXPECT_EQ(framework.transact(1, Message{MessageType::kAdvise, {"X", "TEXT"}}, close).type,
            MessageType::kAck);
  // The item was added with the text format alone.
  EXPECT_EQ(framework.transact(1, Message{MessageType::kAdvise, {"X", "BITMAP"}}, close).type,
            MessageType::kNack);
  EXPECT_EQ(framework.transact(2, Message{MessageType::kPoke, {"X", "TEXT", "new"}}, close).type,
            MessageType::kAck);
  EXPECT_EQ(framework.transact(2, Message{MessageType::kPoke, {"X", "TEXT", "refuse"}}, close).type,
            MessageType::kNack);
  EXPECT_EQ(framework.transact(2, Message{MessageType::kPoke, {"Formats", "TEXT", "a"}}, close).type,
            MessageType::kNack)
      << "an item without a poke handler";
  // One entry: conversation 1 advised X and 2 poked it. The refused poke sent nothing.
  EXPECT_EQ(advised, (std::vector<std::pair<int32_t, std::vector<std::string>>>{{1, {"X", "TEXT", "new"}}}));
  EXPECT_EQ(framework.transact(2, Message{MessageType::kExecute, {"[Open]"}}, close).type, MessageType::kNack)
      << "a topic without commands executes nothing";
  // An empty topic name makes the connect a wild one; its answer has one line per topic, the
  // application and the topic parted by a tab.
  const Message wild = framework.transact(3, Message{MessageType::kConnect, {""}}, close);
  EXPECT_EQ(wild.fields.at(0), "Tamrix\tData\n");
  EXPECT_TRUE(framework.removeDdeTopic("DATA"));
  // Conversation 1 was connected to the topic when it was removed, and its requests are refused
  // from then on.
  EXPECT_EQ(framework.transact(1, Message{MessageType::kRequest, {"X", "TEXT"}}, close).type,
            MessageType::kNack);
}

// A result item belongs to the conversation that asked for it: an older
// conversation on the topic that ends in between takes nothing with it.
TEST(DdeFrameworkTest, TheResultGoesToTheConversationThatAskedForIt) {
  DdeFramework framework;
  (void)framework.addDdeExecCommand(
      "System", "Fail",
      [](DdeTopic&, std::string& result, const std::vector<std::string>&) {
        result = "failed";
        return false;
      },
      0, 0);
  bool close = false;
  ASSERT_EQ(framework.transact(1, Message{MessageType::kConnect, {"System"}}, close).type, MessageType::kAck);
  ASSERT_EQ(framework.transact(2, Message{MessageType::kConnect, {"System"}}, close).type, MessageType::kAck);
  EXPECT_EQ(framework.transact(2, execute("[Result(R)]"), close).type, MessageType::kAck);
  // Ends the older conversation between the naming of R and the command that fills it.
  framework.disconnect(1);
  // The command fails, yet its text is kept under R for the next request.
  EXPECT_EQ(framework.transact(2, execute("[Fail]"), close).type, MessageType::kNack);
  const Message answer = framework.transact(2, request("R"), close);
  ASSERT_EQ(answer.type, MessageType::kData);
  EXPECT_EQ(answer.fields.at(0), "failed");
}

// The built program as the desktop starts it: --dde-open hands the file to
// the running instance and ends once it is acknowledged.
TEST_F(DdeServerTest, DdeOpenHandsTheFileToTheRunningInstance) {
  const std::string binary = std::string(tamrixTestBuildRoot()) + "/app/tamrix";
  std::atomic<bool> done{false};
  int status = -1;
  std::thread opener([&] {
    // system returns when the program ends, and the program waits for an acknowledgement from the
    // test thread, so it runs on a thread of its own. The relative name shows that the path is
    // completed from the caller's folder, /tmp.
    status = std::system(("cd /tmp && '" + binary + "' --dde-open 'book \"one\".wf1'").c_str());
    done = true;
  });
  pumpUntil(done);
  opener.join();
  EXPECT_EQ(status, 0);
  // The two quotes in the file name arrive doubled, so they stay part of the quoted argument.
  EXPECT_EQ(ranCommands, std::vector<std::string>{R"(OPEN "/tmp/book ""one"".wf1")"});
}

// Without a running instance the program starts on the file as usual: here
// a program file and no display, so it runs without windows.
TEST(DdeOpenTest, WithoutARunningInstanceTheProgramStartsOnTheFile) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tamrix-dde-open-alone";
  // The folder name is fixed, so leftovers of an earlier run go first; an old made.wf1 would let
  // the last check pass.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "run");
  // The temporary stream closes at the end of the statement, so the program finds the whole file.
  std::ofstream(folder / "made.prg") << "wfcreate u 5\nwfsave made\n";
  const std::string binary = std::string(tamrixTestBuildRoot()) + "/app/tamrix";
  // The empty runtime folder holds no running instance to hand the file to.
  const std::string command = "cd '" + folder.string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR='" +
                              (folder / "run").string() + "' '" + binary + "' --dde-open made.prg";
  EXPECT_EQ(std::system(command.c_str()), 0);
  // The saved workfile proves that the script ran to its end, which the exit code alone would not.
  EXPECT_TRUE(std::filesystem::exists(folder / "made.wf1"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tamrix
