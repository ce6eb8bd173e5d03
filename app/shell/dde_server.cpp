#include "app/shell/dde_server.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/shell/headless_start.h"
#include "app/shell/idle_turn.h"
#include "lang/command/command_processor.h"
#include "platform/sys/child_process.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"

extern char** environ;

namespace tamrix {
namespace {

using platform::dde::Channel;
using platform::dde::Message;
using platform::dde::MessageType;

constexpr std::string_view kService = "Tamrix";
constexpr std::string_view kSystemTopic = "System";
constexpr int32_t kNoticeMs = 5000;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
void skipBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && isBlank(text[at])) ++at;
}
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

Message nack(std::string reason) { return Message{MessageType::kNack, {std::move(reason)}}; }
Message data(std::string text) { return Message{MessageType::kData, {std::move(text)}}; }

std::string joinTabs(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out.push_back('\t');
    out += name;
  }
  return out;
}

void showNoticeDefault(std::string_view text, int32_t /*stayMs*/) { ui::showNotice(text); }
DdeNotice noticeHook = showNoticeDefault;

// A new instance of this program for the file, as a child nobody waits on
// but a thread that reaps it.
void startInstance(const std::string& absolutePath) {
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (self.empty()) return;
  std::vector<std::string> words{self, absolutePath};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
  platform::reapWhenEnded(child);
}
DdeInstanceStarter starterHook = startInstance;

std::string packageName(std::string_view path) {
  return std::filesystem::path(std::string(path)).stem().string();
}

}  // namespace

std::string ddeFormatName(uint32_t format) {
  static constexpr std::array<std::string_view, 12> kNames{"TEXT",    "BITMAP",  "METAFILEPICT", "SYLK",
                                                           "DIF",     "TIFF",    "OEMTEXT",      "DIB",
                                                           "PALETTE", "PENDATA", "RIFF",         "WAVE"};
  if (format >= 1 && format <= kNames.size()) return std::string(kNames[format - 1]);
  const std::string name = platform::dde::formatName(format);
  return name.starts_with("#") ? std::string() : name;
}

// ---- the execute parser ----------------------------------------------------

bool parseExecArgument(std::string_view text, size_t& at, std::string& argument, char& ended) {
  argument.clear();
  ended = 0;
  skipBlanks(text, at);
  if (at < text.size() && text[at] == '"') {
    ++at;
    for (;;) {
      if (at >= text.size()) return false;
      if (text[at] == '"') {
        if (at + 1 < text.size() && text[at + 1] == '"') {
          argument.push_back('"');
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      argument.push_back(text[at++]);
    }
  } else {
    while (at < text.size() &&
           (isLetter(text[at]) || isDigit(text[at]) || text[at] == '$' || text[at] == '.' || text[at] == '_'))
      argument.push_back(text[at++]);
  }
  if (at >= text.size()) return false;
  const char next = text[at++];
  if (next == ',' || next == ')') {
    ended = next;
    return true;
  }
  // Anything else must be followed by the closing parenthesis.
  skipBlanks(text, at);
  if (at < text.size() && text[at] == ')') {
    ++at;
    ended = ')';
    return true;
  }
  return false;
}

bool parseExecCommand(const DdeTopic& topic, std::string_view text, size_t& at, DdeParsedCommand& parsed,
                      std::string& error) {
  parsed = DdeParsedCommand{};
  skipBlanks(text, at);
  if (at >= text.size() || text[at] != '[') {
    error = "Missing '['";
    return false;
  }
  ++at;
  skipBlanks(text, at);
  const size_t nameStart = at;
  if (at < text.size() && isLetter(text[at])) {
    while (at < text.size() && (isLetter(text[at]) || isDigit(text[at]))) ++at;
  }
  const std::string_view name = text.substr(nameStart, at - nameStart);
  for (const DdeExecCommand& command : topic.commands) {
    if (!name.empty() && asciiEqualsNoCase(command.name, name)) {
      parsed.command = &command;
      break;
    }
  }
  if (parsed.command == nullptr) {
    error = "Invalid Command";
    return false;
  }
  skipBlanks(text, at);
  if (at < text.size() && text[at] == '(') {
    ++at;
    for (;;) {
      std::string argument;
      char ended = 0;
      if (!parseExecArgument(text, at, argument, ended)) {
        error = "Missing ')'";
        return false;
      }
      parsed.arguments.push_back(std::move(argument));
      if (ended == ')') break;
    }
  }
  skipBlanks(text, at);
  if (at >= text.size() || text[at] != ']') {
    error = "Missing ']'";
    return false;
  }
  ++at;
  if (parsed.arguments.size() < parsed.command->minArgs) {
    error = "Too few arguments";
    return false;
  }
  if (parsed.arguments.size() > parsed.command->maxArgs) {
    error = "Too many arguments";
    return false;
  }
  skipBlanks(text, at);
  return true;
}

// ---- topics, items and commands --------------------------------------------

DdeTopic* DdeFramework::findTopic(std::string_view name) {
  for (DdeTopic& topic : topics_) {
    if (asciiEqualsNoCase(topic.name, name)) return &topic;
  }
  return nullptr;
}

DdeTopic& DdeFramework::addDdeTopic(std::string_view name, DdeTopicExecHandler exec,
                                    DdeRequestHandler defaultRequest, DdePokeHandler defaultPoke) {
  DdeTopic* topic = findTopic(name);
  const bool added = topic == nullptr;
  if (added) {
    topics_.emplace_front();
    topic = &topics_.front();
    topic->name = std::string(name);
  }
  topic->exec = std::move(exec);
  topic->defaultRequest = std::move(defaultRequest);
  topic->defaultPoke = std::move(defaultPoke);
  if (added) addStandardItems(*topic, asciiEqualsNoCase(name, kSystemTopic));
  return *topic;
}

void DdeFramework::addStandardItems(DdeTopic& topic, bool system) {
  // Newest first: the System topic lists Help (added later), Protocols,
  // SysItems, Topics, Formats, TopicItemList.
  auto standard = [this](std::string_view item) {
    return [this, name = std::string(item)](uint32_t, DdeTopic& on, std::string_view) {
      return standardItem(on, name);
    };
  };
  const std::vector<std::string_view> names =
      system ? std::vector<std::string_view>{"TopicItemList", "Formats", "Topics", "SysItems", "Protocols"}
             : std::vector<std::string_view>{"TopicItemList", "Formats"};
  for (std::string_view item : names) addDdeItem(topic.name, item, {kDdeTextFormat}, standard(item));
}

std::optional<std::string> DdeFramework::standardItem(DdeTopic& topic, std::string_view item) {
  if (item == "Topics") {
    std::vector<std::string> names;
    for (const DdeTopic& each : topics_) names.push_back(each.name);
    return joinTabs(names);
  }
  if (item == "SysItems" || item == "TopicItemList") {
    std::vector<std::string> names;
    for (const DdeItem& each : topic.items) names.push_back(each.name);
    return joinTabs(names);
  }
  if (item == "Formats") {
    std::vector<std::string> names;
    auto collect = [&names](const DdeTopic& from) {
      for (const DdeItem& each : from.items) {
        for (uint32_t format : each.formats) {
          const std::string name = ddeFormatName(format);
          if (names.size() < 128 && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        }
      }
    };
    if (asciiEqualsNoCase(topic.name, kSystemTopic)) {
      for (const DdeTopic& each : topics_) collect(each);
    } else {
      collect(topic);
    }
    return joinTabs(names);
  }
  if (item == "Protocols") return std::string("Execute Control 1");
  return std::nullopt;
}

DdeItem& DdeFramework::addDdeItem(std::string_view topicName, std::string_view name,
                                  std::vector<uint32_t> formats, DdeRequestHandler request,
                                  DdePokeHandler poke) {
  DdeTopic* topic = findTopic(topicName);
  if (topic == nullptr) topic = &addDdeTopic(topicName);
  DdeItem* item = nullptr;
  for (DdeItem& each : topic->items) {
    if (asciiEqualsNoCase(each.name, name)) item = &each;
  }
  if (item == nullptr) {
    topic->items.emplace_front();
    item = &topic->items.front();
    item->name = std::string(name);
    item->topic = topic;
  }
  item->formats = std::move(formats);
  item->request = std::move(request);
  item->poke = std::move(poke);
  return *item;
}

DdeExecCommand& DdeFramework::addDdeExecCommand(std::string_view topicName, std::string_view name,
                                                DdeExecHandler handler, uint32_t minArgs, uint32_t maxArgs) {
  DdeTopic* topic = findTopic(topicName);
  if (topic == nullptr) topic = &addDdeTopic(topicName);
  auto add = [topic](std::string_view commandName, DdeExecHandler run, uint32_t least,
                     uint32_t most) -> DdeExecCommand& {
    DdeExecCommand* command = nullptr;
    for (DdeExecCommand& each : topic->commands) {
      if (asciiEqualsNoCase(each.name, commandName)) command = &each;
    }
    if (command == nullptr) {
      topic->commands.emplace_front();
      command = &topic->commands.front();
      command->name = std::string(commandName);
      command->topic = topic;
    }
    command->handler = std::move(run);
    command->minArgs = least;
    command->maxArgs = most;
    return *command;
  };
  DdeExecCommand& added = add(name, std::move(handler), minArgs, maxArgs);
  if (!asciiEqualsNoCase(name, "Result")) {
    // "Result" names the item that keeps the next command's result text,
    // fetched once.
    add(
        "Result",
        [this](DdeTopic& on, std::string&, const std::vector<std::string>& arguments) {
          Conversation* conversation = executingConversationOn(on);
          if (conversation == nullptr) return false;
          if (conversation->resultItem != nullptr) {
            on.items.remove_if(
                [old = conversation->resultItem](const DdeItem& each) { return &each == old; });
            conversation->resultItem = nullptr;
          }
          DdeItem& item = addDdeItem(on.name, arguments[0], {kDdeTextFormat});
          item.isResult = true;
          item.result.reset();
          conversation->resultItem = &item;
          return true;
        },
        1, 1);
  }
  return added;
}

bool DdeFramework::removeDdeTopic(std::string_view name) {
  DdeTopic* topic = findTopic(name);
  if (topic == nullptr) return false;
  conversations_.remove_if(
      [&](const Conversation& each) { return asciiEqualsNoCase(each.topic, topic->name); });
  topics_.remove_if([topic](const DdeTopic& each) { return &each == topic; });
  return true;
}

DdeFramework::Conversation* DdeFramework::findConversation(int32_t id) {
  for (Conversation& each : conversations_) {
    if (each.id == id) return &each;
  }
  return nullptr;
}

DdeFramework::Conversation* DdeFramework::firstConversationOn(const DdeTopic& topic) {
  // The list is newest first: the first conversation is the oldest one.
  Conversation* first = nullptr;
  for (Conversation& each : conversations_) {
    if (asciiEqualsNoCase(each.topic, topic.name)) first = &each;
  }
  return first;
}

DdeFramework::Conversation* DdeFramework::executingConversationOn(const DdeTopic& topic) {
  // The result item belongs to the client whose execute runs; another
  // client's conversation, or one whose client has gone but is not yet
  // forgotten, must not take its result.
  if (Conversation* executing = findConversation(executing_);
      executing != nullptr && asciiEqualsNoCase(executing->topic, topic.name))
    return executing;
  return firstConversationOn(topic);
}

void DdeFramework::disconnect(int32_t conversation) {
  conversations_.remove_if([conversation](const Conversation& each) { return each.id == conversation; });
}

bool DdeFramework::executeCommands(DdeTopic& topic, std::string_view text) {
  size_t at = 0;
  skipBlanks(text, at);
  do {
    DdeParsedCommand parsed;
    std::string error;
    const bool read = parseExecCommand(topic, text, at, parsed, error);
    std::string result;
    bool ran = false;
    if (read) {
      ran = parsed.command->handler(topic, result, parsed.arguments);
      if (result.size() > kDdeResultLength - 1) result.resize(kDdeResultLength - 1);
    } else {
      result = error;
    }
    if (Conversation* conversation = executingConversationOn(topic);
        conversation != nullptr && conversation->resultItem != nullptr &&
        !asciiEqualsNoCase(parsed.command ? parsed.command->name : "", "Result")) {
      conversation->resultItem->result = result;
    }
    if (!read || !ran) return false;
  } while (at < text.size());
  return true;
}

Message DdeFramework::transact(int32_t id, const Message& message, bool& close) {
  close = false;
  auto field = [&message](size_t i) -> std::string_view {
    return i < message.fields.size() ? std::string_view(message.fields[i]) : std::string_view();
  };
  if (message.type == MessageType::kConnect) {
    if (field(0).empty()) {
      // A wild connect: every (service, topic) pair, one a line.
      std::string pairs;
      for (const DdeTopic& topic : topics_) pairs += std::string(kService) + "\t" + topic.name + "\n";
      return data(pairs);
    }
    DdeTopic* topic = findTopic(field(0));
    if (topic == nullptr || findConversation(id) != nullptr) return nack("No such topic");
    conversations_.push_front(Conversation{id, topic->name, nullptr, {}});
    return Message{MessageType::kAck, {}};
  }
  if (message.type == MessageType::kTerminate) {
    disconnect(id);
    close = true;
    return Message{MessageType::kAck, {}};
  }
  Conversation* conversation = findConversation(id);
  DdeTopic* topic = conversation != nullptr ? findTopic(conversation->topic) : nullptr;
  if (topic == nullptr) return nack("Not connected");
  auto findItem = [topic](std::string_view name) -> DdeItem* {
    for (DdeItem& each : topic->items) {
      if (asciiEqualsNoCase(each.name, name)) return &each;
    }
    return nullptr;
  };
  auto offers = [](const DdeItem& item, uint32_t format) {
    return std::find(item.formats.begin(), item.formats.end(), format) != item.formats.end();
  };
  switch (message.type) {
    case MessageType::kExecute: {
      if (field(0).size() > kDdeMaxExecuteLength) {
        disconnect(id);
        close = true;
        return nack("Execute text too long");
      }
      bool done = false;
      executing_ = id;
      if (topic->exec) {
        done = topic->exec(*topic, field(0));
      } else if (!topic->commands.empty()) {
        done = executeCommands(*topic, field(0));
      }
      executing_ = 0;
      return done ? Message{MessageType::kAck, {}} : nack("Not processed");
    }
    case MessageType::kRequest: {
      DdeItem* item = findItem(field(0));
      const uint32_t format = platform::dde::formatNumber(field(1));
      if (item == nullptr || !offers(*item, format)) return nack("Not handled");
      if (item->isResult) {
        std::string text = item->result.value_or(std::string());
        // Each result is fetched once.
        for (Conversation& each : conversations_) {
          if (each.resultItem == item) each.resultItem = nullptr;
        }
        topic->items.remove_if([item](const DdeItem& each) { return &each == item; });
        return data(std::move(text));
      }
      const DdeRequestHandler& handler = item->request ? item->request : topic->defaultRequest;
      std::optional<std::string> answer = handler ? handler(format, *topic, item->name) : std::nullopt;
      return answer ? data(std::move(*answer)) : nack("Not handled");
    }
    case MessageType::kAdvise: {
      DdeItem* item = findItem(field(0));
      if (item == nullptr || !offers(*item, platform::dde::formatNumber(field(1))))
        return nack("Not handled");
      conversation->advised.emplace_back(item->name);
      return Message{MessageType::kAck, {}};
    }
    case MessageType::kUnadvise:
      std::erase_if(conversation->advised,
                    [&](const std::string& name) { return asciiEqualsNoCase(name, field(0)); });
      return Message{MessageType::kAck, {}};
    case MessageType::kPoke: {
      DdeItem* item = findItem(field(0));
      const uint32_t format = platform::dde::formatNumber(field(1));
      const DdePokeHandler* handler =
          item != nullptr && item->poke ? &item->poke : (topic->defaultPoke ? &topic->defaultPoke : nullptr);
      if (handler == nullptr || !(*handler)(format, *topic, field(0), field(2))) return nack("Not processed");
      if (item != nullptr && adviseSink) {
        const DdeRequestHandler& request = item->request ? item->request : topic->defaultRequest;
        std::optional<std::string> now = request ? request(format, *topic, item->name) : std::nullopt;
        for (const Conversation& each : conversations_) {
          const bool advised =
              std::any_of(each.advised.begin(), each.advised.end(),
                          [&](const std::string& name) { return asciiEqualsNoCase(name, item->name); });
          if (advised && now)
            adviseSink(each.id, Message{MessageType::kAdviseData, {item->name, std::string(field(1)), *now}});
        }
      }
      return Message{MessageType::kAck, {}};
    }
    default: return nack("Not handled");
  }
}

// ---- the service -----------------------------------------------------------

namespace {

// The listener, the reader threads and the channels they talk on.
class DdeService {
 public:
  explicit DdeService(std::unique_ptr<platform::dde::Listener> listener) : listener_(std::move(listener)) {
    ddeFramework().adviseSink = [this](int32_t id, const Message& message) { sendTo(id, message); };
    thread_ = std::thread([this] { serve(); });
  }
  ~DdeService() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    for (std::thread& reader : readers_) reader.join();
    ddeFramework().adviseSink = nullptr;
  }
  DdeService(const DdeService&) = delete;
  DdeService& operator=(const DdeService&) = delete;

 private:
  struct Client {
    int32_t id;
    std::unique_ptr<Channel> channel;
    std::mutex sendLock;
  };

  void serve() {
    while (!stopping_) {
      std::unique_ptr<Channel> channel = listener_->accept(50);
      if (!channel) continue;
      auto client = std::make_shared<Client>();
      client->id = ++lastId_;
      client->channel = std::move(channel);
      {
        std::lock_guard hold(clientsLock_);
        clients_.push_back(client);
      }
      readers_.emplace_back([this, client] { converse(client); });
    }
  }

  // Each message is answered on the interface thread; the reader waits for
  // it, giving up only when the service stops.
  void converse(const std::shared_ptr<Client>& client) {
    Message message;
    bool close = false;
    while (!stopping_ && !close) {
      const platform::dde::Receive received = client->channel->receive(message, 50);
      if (received == platform::dde::Receive::kTimedOut) continue;
      const bool gone = received == platform::dde::Receive::kClosed;
      auto answer = std::make_shared<std::promise<std::pair<Message, bool>>>();
      std::future<std::pair<Message, bool>> future = answer->get_future();
      const int32_t id = client->id;
      ui::postToGui([answer, id, gone, message] {
        bool ends = true;
        if (gone) {
          ddeFramework().disconnect(id);
          answer->set_value({Message{}, true});
          return;
        }
        Message reply = ddeFramework().transact(id, message, ends);
        answer->set_value({std::move(reply), ends});
      });
      while (!stopping_ && future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      }
      if (stopping_ || gone) break;
      auto [reply, ends] = future.get();
      {
        std::lock_guard hold(client->sendLock);
        (void)client->channel->send(reply);
      }
      close = ends;
    }
    std::lock_guard hold(clientsLock_);
    std::erase(clients_, client);
  }

  void sendTo(int32_t id, const Message& message) {
    std::shared_ptr<Client> client;
    {
      std::lock_guard hold(clientsLock_);
      for (const std::shared_ptr<Client>& each : clients_) {
        if (each->id == id) client = each;
      }
    }
    if (!client) return;
    std::lock_guard hold(client->sendLock);
    (void)client->channel->send(message);
  }

  std::unique_ptr<platform::dde::Listener> listener_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<std::thread> readers_;  // touched by the accepting thread and the destructor only
  std::mutex clientsLock_;
  std::vector<std::shared_ptr<Client>> clients_;
  std::atomic<int32_t> lastId_{0};
};

std::unique_ptr<DdeService>& service() {
  static std::unique_ptr<DdeService> running;
  return running;
}

}  // namespace

DdeFramework& ddeFramework() {
  static DdeFramework framework;
  return framework;
}

bool startDdeService(std::string_view serviceName) {
  if (service()) return false;
  std::unique_ptr<platform::dde::Listener> listener = platform::dde::Listener::listen(serviceName);
  if (!listener) return false;
  (void)ddeFramework().addDdeTopic(kSystemTopic);
  service() = std::make_unique<DdeService>(std::move(listener));
  return true;
}

bool initDdeServer() {
  if (!startDdeService(kService)) return false;
  DdeFramework& framework = ddeFramework();
  (void)framework.addDdeItem(kSystemTopic, "Help", {kDdeTextFormat},
                             [](uint32_t, DdeTopic&, std::string_view) {
                               return std::optional<std::string>("Tamrix DDE help is currently unavailable");
                             });
  (void)framework.addDdeExecCommand(kSystemTopic, "Open", openExecCommand, 1, 2);
  // The opener sends FirstOpen to an instance it has just started; it has
  // its file already, so the command does nothing.
  (void)framework.addDdeExecCommand(
      kSystemTopic, "FirstOpen",
      [](DdeTopic&, std::string&, const std::vector<std::string>&) { return false; }, 0, 1);
  return true;
}

void endDdeServer() {
  // The service stops first: no reader waits on the interface thread after this.
  service().reset();
  (void)ddeFramework().removeDdeTopic(kSystemTopic);
}

DdeNotice installDdeNotice(DdeNotice notice) {
  const DdeNotice previous = noticeHook;
  noticeHook = notice != nullptr ? notice : showNoticeDefault;
  return previous;
}

DdeInstanceStarter installDdeInstanceStarterForTest(DdeInstanceStarter starter) {
  const DdeInstanceStarter previous = starterHook;
  starterHook = starter != nullptr ? starter : startInstance;
  return previous;
}

bool openExecCommand(DdeTopic& /*topic*/, std::string& result, const std::vector<std::string>& arguments) {
  const std::string& path = arguments[0];
  // A path is one line: a line break would start a second command.
  if (path.find_first_of("\r\n") != std::string::npos || path.find('\0') != std::string::npos) {
    result = "Invalid Command";
    return false;
  }
  const bool visible = ui::mainFrameVisible();
  if (visible && asciiEndsWithNoCase(path, ".aipz")) {
    if (isAppIdle()) {
      executeCommandText(("RUN " + quotedCommandPath(path)).c_str(), true);
    } else if (queueRunPath(path)) {
      noticeHook("Waiting to install " + packageName(path) + " Add In...", kNoticeMs);
    } else if (const std::string queued = queuedRunPath(); !queued.empty()) {
      noticeHook("Please wait for " + packageName(queued) + " Add In to finish installing, then try again.",
                 kNoticeMs);
    } else {
      // Too long for the slot: another instance installs it.
      std::error_code error;
      starterHook(std::filesystem::absolute(path, error).string());
    }
    return true;
  }
  if (isAppIdle() && visible) {
    executeCommandText(("OPEN(HISTORY) " + quotedCommandPath(path)).c_str(), true);
    return true;
  }
  // The path made absolute is one argument that cannot be read as a switch.
  std::error_code error;
  starterHook(std::filesystem::absolute(path, error).lexically_normal().string());
  return true;
}

DdeOpenResult sendDdeOpen(std::string_view path, std::string& reason, int32_t timeoutMs) {
  std::unique_ptr<Channel> channel = Channel::connect(kService);
  if (!channel) return DdeOpenResult::kNoInstance;
  Message answer;
  if (!channel->send(Message{MessageType::kConnect, {std::string(kSystemTopic)}}) ||
      channel->receive(answer, timeoutMs) != platform::dde::Receive::kMessage ||
      answer.type != MessageType::kAck)
    return DdeOpenResult::kNoInstance;
  const std::string command = "[Open(" + quotedCommandPath(path) + ")]";
  if (!channel->send(Message{MessageType::kExecute, {command}}) ||
      channel->receive(answer, timeoutMs) != platform::dde::Receive::kMessage) {
    reason = "the running instance did not answer";
    return DdeOpenResult::kRefused;
  }
  (void)channel->send(Message{MessageType::kTerminate, {}});
  if (answer.type == MessageType::kAck) return DdeOpenResult::kAcknowledged;
  reason = answer.fields.empty() ? std::string("not processed") : answer.fields[0];
  return DdeOpenResult::kRefused;
}

std::optional<int> openInRunningInstance(std::string_view file) {
  std::error_code error;
  const std::string path = std::filesystem::absolute(std::string(file), error).lexically_normal().string();
  std::string reason;
  switch (sendDdeOpen(path, reason)) {
    case DdeOpenResult::kAcknowledged:
      return 0;
    case DdeOpenResult::kRefused:
      std::fprintf(stderr, "tamrix: the running instance did not open %s: %s\n", path.c_str(), reason.c_str());
      return 1;
    case DdeOpenResult::kNoInstance:
      break;
  }
  return std::nullopt;
}

}  // namespace tamrix
