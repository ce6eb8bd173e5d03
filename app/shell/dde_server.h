#pragma once
// The program's DDE server: in single-instance mode other programs (the
// desktop's file opener through `tamrix --dde-open`) hand files to the
// running instance by sending `[Open("path")]` to the service "Tamrix",
// topic "System". A small framework of topics, items, formats and bracketed
// execute commands with their argument counts sits on the platform's DDE
// link; a reader thread per client hands each transaction to the interface
// thread and waits for its answer, so the lists below are touched by that
// thread alone.

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde/dde_link.h"

namespace tamrix {

struct DdeTopic;

// Request: (format, topic, item) to the item's data, nothing when not handled.
using DdeRequestHandler = std::function<std::optional<std::string>(uint32_t, DdeTopic&, std::string_view)>;
// Poke: (format, topic, item, data) to whether it was taken.
using DdePokeHandler = std::function<bool(uint32_t, DdeTopic&, std::string_view, std::string_view)>;
// An execute command: (topic, result text, arguments) to success. The result
// text holds at most kDdeResultLength characters.
using DdeExecHandler = std::function<bool(DdeTopic&, std::string&, const std::vector<std::string>&)>;
// A topic's own execute handler: (topic, the whole execute text) to success.
using DdeTopicExecHandler = std::function<bool(DdeTopic&, std::string_view)>;

inline constexpr size_t kDdeResultLength = 256;
// Execute texts longer than this end the conversation.
inline constexpr size_t kDdeMaxExecuteLength = 64 * 1024;
inline constexpr uint32_t kDdeTextFormat = 1;

struct DdeItem {
  std::string name;
  DdeTopic* topic = nullptr;
  std::vector<uint32_t> formats;
  DdeRequestHandler request;
  DdePokeHandler poke;
  bool isResult = false;
  std::optional<std::string> result;  // a result item's stored text
};

struct DdeExecCommand {
  std::string name;
  DdeTopic* topic = nullptr;
  DdeExecHandler handler;
  uint32_t minArgs = 0;
  uint32_t maxArgs = 0;
};

struct DdeTopic {
  std::string name;
  std::list<DdeItem> items;  // newest first
  DdeTopicExecHandler exec;
  DdeRequestHandler defaultRequest;
  DdePokeHandler defaultPoke;
  std::list<DdeExecCommand> commands;  // newest first
};

// The name of a clipboard format: TEXT ... WAVE for 1 to 12, else the
// registered name ("" when none).
std::string ddeFormatName(uint32_t format);

// One parsed command of an execute text.
struct DdeParsedCommand {
  const DdeExecCommand* command = nullptr;
  std::vector<std::string> arguments;
};

// Reads one command from `text` at `at` (moved past it and the white space
// after it); false with `error` set to the message on a parse error.
bool parseExecCommand(const DdeTopic& topic, std::string_view text, size_t& at, DdeParsedCommand& parsed,
                      std::string& error);
// Reads one argument at `at`; `ended` is the character that ended it ("," or
// ")"), 0 when the list was not closed properly.
bool parseExecArgument(std::string_view text, size_t& at, std::string& argument, char& ended);

// Topics, items, commands and conversations; used on the interface thread.
class DdeFramework {
 public:
  DdeTopic* findTopic(std::string_view name);
  DdeTopic& addDdeTopic(std::string_view name, DdeTopicExecHandler exec = {},
                        DdeRequestHandler defaultRequest = {}, DdePokeHandler defaultPoke = {});
  DdeItem& addDdeItem(std::string_view topic, std::string_view item, std::vector<uint32_t> formats,
                      DdeRequestHandler request = {}, DdePokeHandler poke = {});
  DdeExecCommand& addDdeExecCommand(std::string_view topic, std::string_view name, DdeExecHandler handler,
                                    uint32_t minArgs, uint32_t maxArgs);
  bool removeDdeTopic(std::string_view name);

  // The transaction of one message on a conversation (its number given by
  // the server); the answer to send back. `close` is set when the
  // conversation is to end.
  platform::dde::Message transact(int32_t conversation, const platform::dde::Message& message, bool& close);
  // The execute of a topic without its own handler.
  bool executeCommands(DdeTopic& topic, std::string_view text);
  // Forgets a conversation whose client went away.
  void disconnect(int32_t conversation);

  // Sends advise data to a conversation's client; installed by the server.
  std::function<void(int32_t, const platform::dde::Message&)> adviseSink;

 private:
  struct Conversation {
    int32_t id = 0;
    std::string topic;
    DdeItem* resultItem = nullptr;
    std::vector<std::string> advised;  // item names
  };
  Conversation* findConversation(int32_t id);
  Conversation* firstConversationOn(const DdeTopic& topic);
  Conversation* executingConversationOn(const DdeTopic& topic);
  void addStandardItems(DdeTopic& topic, bool system);
  std::optional<std::string> standardItem(DdeTopic& topic, std::string_view item);
  std::list<DdeTopic> topics_;             // newest first
  std::list<Conversation> conversations_;  // newest first
  int32_t executing_ = 0;                  // the conversation whose execute runs
};

// The server's state, for the program and its tests.
DdeFramework& ddeFramework();

// Starts the service's listener and reader threads and adds the topic
// "System" with its standard items; false when the service is offered
// already or its socket cannot be made.
bool startDdeService(std::string_view serviceName);
// The program's server: "Tamrix" with "Help", "Open" and "FirstOpen".
bool initDdeServer();
// Removes the topic "System" and stops the service.
void endDdeServer();

// The notice of the Open command for packages: text and how long it stays.
using DdeNotice = void (*)(std::string_view text, int32_t stayMs);
DdeNotice installDdeNotice(DdeNotice notice);
// How another instance is started for a file; installed by tests.
using DdeInstanceStarter = void (*)(const std::string& absolutePath);
DdeInstanceStarter installDdeInstanceStarterForTest(DdeInstanceStarter starter);

bool openExecCommand(DdeTopic& topic, std::string& result, const std::vector<std::string>& arguments);

// The client's side of single-instance opening: sends [Open("path")] to the
// running instance's service. kAcknowledged when it took the file,
// kRefused (with the reason) when it answered otherwise, kNoInstance when
// none is running.
enum class DdeOpenResult { kAcknowledged, kRefused, kNoInstance };
DdeOpenResult sendDdeOpen(std::string_view path, std::string& reason, int32_t timeoutMs = 10000);
// Hands the file (made absolute against the current folder) to the running
// instance: the exit status of this start when the running instance
// answered (0 when it took the file, 1 with the reason on standard error
// when it refused), nothing when no instance runs.
std::optional<int> openInRunningInstance(std::string_view file);

}  // namespace tamrix
