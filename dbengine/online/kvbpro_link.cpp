#include "dbengine/online/kvbpro_link.h"

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "dbengine/server/foreign_client.h"
#include "platform/dde/dde_link.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_paths.h"
#include "platform/sys/child_process.h"
#include "platform/text/ascii_case.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/dde_client.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorCannotRun = 903;  // "couldn't execute program '%'"
constexpr int32_t kStepMs = 250;
constexpr int32_t kItemTimeoutMs = 1000;
constexpr int32_t kServerStartMs = 15000;
constexpr const char* kPrompt = "TOPAZ>\r\n";
constexpr const char* kPageEnd = "~\r\n";

void status(const char* text) { (void)report_status_text(text); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool onlyBlanks(const std::string& text) {
  for (const char c : text)
    if (c != ' ' && c != '\r' && c != '\n') return false;
  return true;
}

std::string lowerCased(std::string text) {
  for (char& c : text) c = textchars::asciiLower(c);
  return text;
}

std::string upperCased(std::string text) {
  for (char& c : text) c = textchars::asciiUpper(c);
  return text;
}

bool equalsIgnoringCase(const std::string& a, const char* b) { return lowerCased(a) == lowerCased(b); }

std::string registryText(const char* name, uint32_t capacity) {
  std::string text;
  uint32_t size = 0;
  if (!platform::regReadText(kKvbproRegistryKey, name, text, capacity, size))
    throw db_exception(kErrorKvbMissing);
  return text;
}

void sleepStep() { std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs)); }

}  // namespace

kvbpro_link& kvbpro_link::instance() {
  static kvbpro_link link;
  return link;
}

kvbpro_link::kvbpro_link() { text_writer_init(results_, 4000); }

kvbpro_link::~kvbpro_link() {
  disconnect();
  text_writer_destroy(results_);
}

text_writer& kvbpro_link::buffer() { return conversation_->advise_buffer; }

bool kvbpro_link::is_lost() const { return conversation_ == nullptr || conversation_->terminated != 0; }

void kvbpro_link::checkLost() const {
  if (is_lost()) throw db_exception(kErrorKvbLost);
}

void kvbpro_link::disconnect() {
  cached_ = false;
  if (conversation_ == nullptr) return;
  conversation_->close();
  conversation_.reset();
}

void kvbpro_link::failConversation() {
  if (conversation_ != nullptr) {
    status("Unrecoverable error. Disconnecting...");
    disconnect();
    status("Disconnected");
  }
  throw;
}

void kvbpro_link::setTerminator(const char* terminator, int32_t length) {
  text_writer_reset(buffer());
  buffer().line_end = counted_string(terminator, length);
}

void kvbpro_link::poke(const std::string& text) {
  conversation_->poke(counted_string("GET"), counted_string(text), kDdeTextFormat, kItemTimeoutMs);
}

void kvbpro_link::requestPending() {
  (void)conversation_->request(counted_string("GET"), kDdeTextFormat, kItemTimeoutMs);
}

void kvbpro_link::connect(const std::string& server, const std::string& user, const std::string& password,
                          int32_t connect_timeout_ms, int32_t response_timeout_ms) {
  server_ = server;
  user_ = user;
  password_ = password;
  connect_timeout_ = connect_timeout_ms;
  response_timeout_ = response_timeout_ms;
  const std::string version = registryText("Version", 32);
  major_ = minor_ = build_ = 0;
  int32_t* parts[3] = {&major_, &minor_, &build_};
  size_t at = 0;
  for (int32_t i = 0; i < 3 && at <= version.size(); ++i) {
    const size_t dot = version.find('.', at);
    *parts[i] =
        std::atoi(version.substr(at, dot == std::string::npos ? std::string::npos : dot - at).c_str());
    if (dot == std::string::npos) break;
    at = dot + 1;
  }
  if (major_ < 4 || major_ > 5) throw db_exception(kErrorKvbVersion);
  // A window of the server program's own cannot be seen from here: the
  // server answering the conversation is what counts.
  openConversation();
  try {
    initialise();
  } catch (const db_exception&) {
    failConversation();
  }
}

void kvbpro_link::openConversation() {
  auto conversation = std::make_unique<dde_conversation>();
  try {
    conversation->open(counted_string(kKvbproService), counted_string(kKvbproTopic), false);
  } catch (const db_exception& first) {
    if (first.code != kErrorDdeServerNotFound) throw;
    std::string program;
    bool started = false;
    startServerProgram(program, started);
    try {
      conversation->open(counted_string(kKvbproService), counted_string(kKvbproTopic), false);
    } catch (const db_exception&) {
      if (!started) throw db_exception::with_whole_text(kErrorCannotRun, program);
      throw;
    }
  }
  conversation_ = std::move(conversation);
}

void kvbpro_link::startServerProgram(std::string& program, bool& started) {
  std::string folder = registryText("ServerDirectory", 256);
  if (folder.empty()) folder = registryText("ClientDirectory", 256);
  platform::IniFile settings(folder + "/kvbpro.ini");
  (void)settings.load();
  std::string linkType = settings.value(server_.empty() ? "Default" : server_, "LinkType").value_or("");
  if (linkType.size() > 32) linkType.resize(32);
  if (settings.setValue("Header", "Control", equalsIgnoringCase(linkType, "tcp/ip") ? "15" : "0"))
    (void)settings.save();
  status("Running KVBPro Server...");
  // The server program is the folder's "kvbprosv"; it is ready for the
  // conversation once its service is offered.
  program = folder + "/kvbprosv";
  std::unique_ptr<platform::ChildProcess> child = platform::ChildProcess::start({program}, folder);
  if (child == nullptr) return;
  const std::string socket = platform::dde::socketPath(kKvbproService);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
  while (std::chrono::steady_clock::now() < deadline && child->running()) {
    struct stat info {};
    if (!socket.empty() && ::stat(socket.c_str(), &info) == 0) {
      started = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void kvbpro_link::initialise() {
  status("Establishing connection...");
  std::string command = "0:" + (server_.empty() ? std::string("DEFAULT") : server_);
  if (!user_.empty()) {
    command += ":" + user_;
  } else if (!password_.empty()) {
    command += ": ";
  }
  if (!password_.empty()) command += "," + password_;
  conversation_->execute(counted_string(command), connect_timeout_);
  mode_ = 0;
  conversation_->advise(counted_string("GET"), kItemTimeoutMs);
  status("Initializing connection...");
  if (major_ == 4) {
    setTerminator("\x1A\r\n", 3);
  } else {
    setTerminator("\r\n\x1A", 3);
  }
  poke(kKvbproLayoutCommand);
  if (!wait_for_reply(response_timeout_)) throw db_exception(kErrorKvbSilent);
}

void kvbpro_link::reconnect() {
  disconnect();
  connect(server_, user_, password_, connect_timeout_, response_timeout_);
}

void kvbpro_link::ensureConnected() {
  if (is_lost()) reconnect();
}

bool kvbpro_link::wait_for_reply(int32_t timeout_ms) {
  try {
    int32_t k = 0;
    for (;;) {
      checkLost();
      const int32_t before = buffer().length;
      requestPending();
      if (buffer().line_complete != 0) return true;
      // The time-out runs from the last data received.
      if (buffer().length != before) {
        k = 0;
        continue;
      }
      if (report_status_text(nullptr) != 0) raise_user_abort();
      sleepStep();
      ++k;
      if (k * kStepMs >= timeout_ms) return false;
    }
  } catch (const db_exception&) {
    failConversation();
  }
}

void kvbpro_link::set_mode(int32_t mode) {
  if (mode == mode_) return;
  if (major_ == 5) {
    mode_ = mode;
    return;
  }
  try {
    if (mode == 1) {
      status("Switching to query mode...");
      checkLost();
      conversation_->execute(counted_string("5:TSD"), connect_timeout_);
      setTerminator(kPrompt, 8);
      checkLost();
      poke("Q");
      if (!wait_for_reply(response_timeout_)) throw db_exception(kErrorKvbSilent);
      mode_ = 1;
      return;
    }
    status("Switching to download mode...");
    checkLost();
    conversation_->execute(counted_string("5:KVBPRO"), connect_timeout_);
    checkLost();
    mode_ = 0;
    setTerminator("\x1A\r\n", 3);
    checkLost();
    poke(kKvbproLayoutCommand);
    if (!wait_for_reply(response_timeout_)) throw db_exception(kErrorKvbSilent);
  } catch (const db_exception&) {
    failConversation();
  }
}

void kvbpro_link::fetch_series(kvbpro_series& series, const std::string& bank, const std::string& engine_name,
                               int32_t frequency, int32_t weekday, int64_t after_time) {
  ensureConnected();
  set_mode(0);
  status(("Fetching series '" + engine_name + "'...").c_str());
  const std::string name = kvbpro_service_name(engine_name);
  const std::string frequencyText = kvbpro_frequency_text(frequency, weekday);
  std::string reply;
  try {
    const std::string after = after_time == -1 ? std::string() : kvbpro_after_clause(major_, after_time);
    const std::string request = "GET<FORMAT=CSV,SRC=@" + bank + ",FREQ=" + frequencyText + after + ">" + name;
    if (major_ == 4) {
      setTerminator("\x1A\r\n", 3);
    } else {
      setTerminator("\r\n\x1A", 3);
    }
    poke(request);
    if (!wait_for_reply(response_timeout_)) throw db_exception(kErrorKvbSilent);
    status("Fetch complete");
    reply = std::string(text_writer_take(buffer()).view());
  } catch (const db_exception&) {
    failConversation();
  }
  if (reply.rfind("...", 0) == 0) {
    if ((major_ == 4 && contains(reply, "SERIES SKIPPED")) ||
        (major_ == 5 && contains(reply, "WARNING: GET: AFTER:")))
      throw db_exception::with_whole_text(kErrorKvbUpToDate, engine_name);
    if (contains(reply, "YOU DO NOT HAVE ACCESS RIGHTS") || contains(reply, "ACCESS ERROR"))
      throw db_exception::with_whole_text(kErrorKvbAccess, upperCased(bank));
    if (!contains(reply, "NOT IN BANK") && !contains(reply, "SERIES NOT FOUND"))
      throw db_exception::with_whole_text(kErrorKvbService, reply);
    throw db_exception::with_whole_text(kErrorKvbNoSeries, name + "(" + frequencyText + ")");
  }
  if (!kvbpro_parse_download(reply, series)) throw db_exception(kErrorKvbSeriesData);
}

void kvbpro_link::start_query(const std::string& path, const std::string& search_text) {
  if (cached_ && path == last_path_ && search_text == last_text_) {
    results_.read_position = 0;
    replay_ = true;
    return;
  }
  replay_ = false;
  ensureConnected();
  set_mode(1);
  status("Initializing query...");
  try {
    setTerminator(kPageEnd, 3);
    checkLost();
    std::string dotted = path;
    for (char& c : dotted)
      if (c == '/') c = '.';
    poke("xlocate " + lowerCased(dotted) + " " + search_text);
    requestPending();
  } catch (const db_exception&) {
    failConversation();
  }
  current_line_.clear();
  done_ = false;
  q_sent_ = false;
  result_count_ = 0;
  last_path_ = path;
  last_text_ = search_text;
  text_writer_reset(results_);
  cached_ = false;
}

void kvbpro_link::waitForLine() {
  int32_t k = 0;
  while (!text_writer_has_line(buffer())) {
    checkLost();
    requestPending();
    if (text_writer_has_line(buffer())) break;
    if (k * kStepMs >= response_timeout_) throw db_exception(kErrorKvbSilent);
    (void)report_status_text(nullptr);
    sleepStep();
    ++k;
  }
}

void kvbpro_link::takeLine() { current_line_ = std::string(text_writer_read_line(buffer()).view()); }

int32_t kvbpro_link::next_result(kvbpro_series& series) {
  if (replay_) {
    if (text_writer_has_line(results_)) {
      current_line_ = std::string(text_writer_read_line(results_).view());
      done_ = false;
    } else {
      current_line_.clear();
      done_ = true;
    }
  } else {
    checkLost();
    try {
      for (;;) {
        if (!text_writer_has_line(buffer()) && buffer().line_complete != 0) {
          if (!contains(current_line_, "(EOF)")) {
            setTerminator(kPageEnd, 3);
            checkLost();
            poke("+");
          } else {
            setTerminator(kPrompt, 8);
            checkLost();
            poke("Q");
            q_sent_ = true;
          }
        }
        waitForLine();
        takeLine();
        const std::string& l = current_line_;
        if (l.empty() || contains(l, "xlocate") || contains(l, "~") || l == "+" || l == "Q" ||
            (!q_sent_ && onlyBlanks(l)))
          continue;
        break;
      }
    } catch (const db_exception&) {
      failConversation();
    }
    if (contains(current_line_, "TOPAZ>") || (major_ == 5 && onlyBlanks(current_line_))) {
      done_ = true;
      current_line_.clear();
    } else {
      done_ = false;
      text_writer_append_line(results_, counted_string(current_line_));
    }
  }
  if (done_) {
    status("Query complete");
    cached_ = true;
    return 0;
  }
  const std::string lowered = lowerCased(current_line_);
  if ((major_ == 4 && contains(lowered, "no such file")) ||
      (major_ == 5 && contains(current_line_, "can't open"))) {
    if (major_ == 4 && !replay_) {
      try {
        setTerminator(kPrompt, 8);
        checkLost();
        if (!wait_for_reply(response_timeout_)) throw db_exception(kErrorKvbSilent);
      } catch (const db_exception&) {
        failConversation();
      }
    }
    done_ = true;
    throw db_exception::with_whole_text(kErrorKvbBank, last_path_);
  }
  ++result_count_;
  if (!kvbpro_parse_listing_line(current_line_, series))
    throw db_exception::with_whole_text(kErrorKvbQueryData, current_line_);
  return 1;
}

void kvbpro_link::reread_result(kvbpro_series& series) {
  if (!kvbpro_parse_listing_line(current_line_, series))
    throw db_exception::with_whole_text(kErrorKvbQueryData, current_line_);
}

bool kvbpro_link::find_cached_result(const std::string& service_name, kvbpro_series& series) {
  if (!cached_) return false;
  results_.read_position = 0;
  const std::string wanted = "{" + upperCased(service_name) + "}";
  while (text_writer_has_line(results_)) {
    std::string line(text_writer_read_line(results_).view());
    if (!contains(line, wanted.c_str())) continue;
    current_line_ = std::move(line);
    reread_result(series);
    return true;
  }
  return false;
}

void kvbpro_link::select_by_name(kvbpro_series& series, const std::string& bank,
                                 const std::string& engine_name) {
  const std::string service = kvbpro_service_name(engine_name);
  if (bank == last_path_ && find_cached_result(service, series)) return;
  std::string escaped;
  for (const char c : service) {
    if (c == '$') escaped += '\\';
    escaped += c;
  }
  start_query(bank, "'{" + escaped + "}'");
  if (next_result(series) == 0)
    throw db_exception::with_text(kErrorObjectMissing, counted_string(engine_name));
  // The rest is read so that the listing counts as cached.
  kvbpro_series rest;
  while (next_result(rest) != 0) {
  }
}

void kvbpro_link::abort_query() {
  if (replay_ || done_) return;
  checkLost();
  try {
    for (;;) {
      if (!text_writer_has_line(buffer()) && buffer().line_complete != 0 && !q_sent_) {
        setTerminator(kPrompt, 8);
        checkLost();
        poke("Q");
        q_sent_ = true;
      }
      waitForLine();
      takeLine();
      if (!q_sent_) continue;
      if (onlyBlanks(current_line_)) continue;
      break;
    }
  } catch (const db_exception&) {
    failConversation();
  }
  status("Query aborted");
  done_ = true;
}

void kvbpro_link_cleanup() {
  status_reporting_off();
  kvbpro_link::instance().disconnect();
  status_reporting_on();
}

}  // namespace tamrix
