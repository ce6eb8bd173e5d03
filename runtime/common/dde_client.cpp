/*
 * Runs the client side of DDE conversations over a platform channel: connect to a service, send a
 * transaction, wait for its answer and close. Open conversations stand in a linked list and are
 * found by handle, which is how dde_callback reaches the one that data or a disconnect belongs to.
 * Transactions go through transact, which also takes in advise data that arrives while it waits.
 * The functions that take a specification string open a conversation for a single transaction,
 * while a caller that wants advise data keeps its own open and calls pump. Failures leave as
 * db_exception through raise_dde_error.
 */
#include "runtime/common/dde_client.h"

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "platform/dde/dde_link.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using platform::dde::Message;
using platform::dde::MessageType;
using platform::dde::Receive;

constexpr int32_t kAdviseBufferCapacity = 4000;
// How long an open waits for the server to take the topic.
constexpr int32_t kConnectTimeoutMs = 5000;

// Head of the list of open conversations, linked through their next members. The list does not own
// them; close takes a conversation out before its memory goes.
dde_conversation* conversations = nullptr;
int32_t openConversations = 0;
// Nonzero from the first open until the last conversation closes, or until that first open fails.
// Each new period takes a fresh number from nextInstance.
uint32_t instance = 0;
uint32_t nextInstance = 1;
// Starts at 1 because handle 0 marks a conversation that is not open.
uint32_t nextHandle = 1;

// Indexed by error code minus 0x4000, so the order of the names is part of the lookup in
// dde_error_text.
constexpr std::array<const char*, 18> kErrorNames = {
    "DMLERR_ADVACKTIMEOUT",       "DMLERR_BUSY",
    "DMLERR_DATAACKTIMEOUT",      "DMLERR_DLL_NOT_INITIALIZED",
    "DMLERR_DLL_USAGE",           "DMLERR_EXECACKTIMEOUT",
    "DMLERR_INVALIDPARAMETER",    "DMLERR_LOW_MEMORY",
    "DMLERR_MEMORY_ERROR",        "DMLERR_NOTPROCESSED",
    "DMLERR_NO_CONV_ESTABLISHED", "DMLERR_POKEACKTIMEOUT",
    "DMLERR_POSTMSG_FAILED",      "DMLERR_REENTRANCY",
    "DMLERR_SERVER_DIED",         "DMLERR_SYS_ERROR",
    "DMLERR_UNADVACKTIMEOUT",     "DMLERR_UNFOUND_QUEUE_ID"};

std::string text(const counted_string& s) { return std::string(s.view()); }

// The bytes with a terminating zero added, the form in which commands and poked data are sent.
std::string withZero(const counted_string& s) {
  std::string bytes(s.view());
  bytes += '\0';
  return bytes;
}

uint32_t formatOfName(const char* name) {
  return platform::dde::formatNumber(name != nullptr ? name : "TEXT");
}

// Walks the links themselves rather than the nodes, so removing the head needs no special case. A
// conversation that is not in the list leaves it unchanged.
void unlink(dde_conversation* conversation) {
  for (dde_conversation** slot = &conversations; *slot != nullptr; slot = &(*slot)->next) {
    if (*slot == conversation) {
      *slot = conversation->next;
      conversation->next = nullptr;
      return;
    }
  }
}

void dropInstanceWhenUnused() {
  if (openConversations == 0) instance = 0;
}

// "service|topic" or "service|topic!item".
struct Specification {
  counted_string service;
  counted_string topic;
  counted_string item;
};

// Splits at the first "|". With an item, "svc|top!it" has bar 3 and bang 7, so the topic is the 3
// characters from 4 and the item starts at 8. Without an item, a "!" stays part of the topic. A
// missing "|", or a "!" that is missing or stands before the "|", raises the syntax error; empty
// parts pass.
Specification parseSpecification(const counted_string& specification, bool withItem) {
  const std::string_view spec = specification.view();
  const size_t bar = spec.find('|');
  if (bar == std::string_view::npos) throw db_exception(kErrorDdeSyntax);
  Specification parts;
  parts.service = counted_string(spec.substr(0, bar));
  if (!withItem) {
    parts.topic = counted_string(spec.substr(bar + 1));
    return parts;
  }
  const size_t bang = spec.find('!');
  if (bang == std::string_view::npos || bang < bar) throw db_exception(kErrorDdeSyntax);
  parts.topic = counted_string(spec.substr(bar + 1, bang - bar - 1));
  parts.item = counted_string(spec.substr(bang + 1));
  return parts;
}

// Opens a conversation for one transaction and closes it again, also when
// the transaction fails.
template <class Work>
auto withConversation(const Specification& parts, Work&& work) {
  dde_conversation conversation;
  conversation.open(parts.service, parts.topic, true);
  try {
    auto result = work(conversation);
    conversation.close();
    return result;
  } catch (...) {
    conversation.close();
    throw;
  }
}

}  // namespace

dde_conversation::dde_conversation() { text_writer_init(advise_buffer, kAdviseBufferCapacity); }

// Closing first takes the conversation out of the list, so dde_callback can no longer find it once
// its buffer is destroyed.
dde_conversation::~dde_conversation() {
  close();
  text_writer_destroy(advise_buffer);
}

void dde_conversation::open(const counted_string& service, const counted_string& topic, bool report) {
  // Reopening closes the old conversation before report_flag is overwritten, because close still
  // acts on the old flag.
  if (handle != 0) close();
  report_flag = report ? 1 : 0;
  terminated = 0;
  const bool first = openConversations == 0;
  if (first) instance = nextInstance++;
  channel = platform::dde::Channel::connect(service.view());
  Message answer;
  const bool connected = channel != nullptr && channel->send({MessageType::kConnect, {text(topic)}}) &&
                         channel->receive(answer, kConnectTimeoutMs) == Receive::kMessage &&
                         answer.type == MessageType::kAck;
  // Nothing has been linked or counted yet and handle is still 0, so after a failed open a later
  // close does nothing. The instance is taken back only if this open started it.
  if (!connected) {
    channel.reset();
    if (first) instance = 0;
    throw db_exception::with_text(kErrorDdeServerNotFound, service);
  }
  handle = nextHandle++;
  next = conversations;
  conversations = this;
  ++openConversations;
}

void dde_conversation::close() {
  // Makes a second close harmless, which the destructor relies on after an explicit close.
  if (handle == 0) return;
  if (report_flag != 0) report_status_text(nullptr);
  // A terminate message goes out only while the peer is still there; after a disconnect the
  // channel is just dropped.
  if (channel != nullptr && terminated == 0) channel->send({MessageType::kTerminate, {}});
  channel.reset();
  unlink(this);
  handle = 0;
  --openConversations;
  dropInstanceWhenUnused();
}

// Sends one message and returns the first answer that is neither advise data nor a refusal. A
// negative timeout waits without limit. Every failure leaves through raise_dde_error, with
// timeout_error naming the kind of wait that ran out.
Message dde_conversation::transact(const Message& message, int32_t timeout_ms, int32_t timeout_error) {
  if (handle == 0 || channel == nullptr || terminated != 0) raise_dde_error(ddeerror::kNoConversation);
  if (!channel->send(message)) {
    // Sets terminated before the error is thrown, so that the close that follows sends nothing
    // over the dead link.
    dde_callback(kDdeDisconnect, 0, handle, nullptr, 0);
    raise_dde_error(ddeerror::kServerDied);
  }
  // A fixed deadline keeps interleaved advise data from extending the wait: with a timeout of 1000
  // ms and data arriving after 300 ms, the next receive waits about 700 ms.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int32_t wait = timeout_ms < 0 ? -1 : (left.count() < 0 ? 0 : static_cast<int32_t>(left.count()));
    Message answer;
    switch (channel->receive(answer, wait)) {
      // No break is needed here or after the closed case, because raise_dde_error always throws.
      case Receive::kTimedOut: raise_dde_error(timeout_error);
      case Receive::kClosed:
        dde_callback(kDdeDisconnect, 0, handle, nullptr, 0);
        raise_dde_error(ddeerror::kServerDied);
      case Receive::kMessage: break;
    }
    if (answer.type == MessageType::kAdviseData) {
      if (answer.fields.size() == 3) {
        const std::string& data = answer.fields[2];
        dde_callback(kDdeAdviseData, platform::dde::formatNumber(answer.fields[1]), handle, data.data(),
                     static_cast<int32_t>(data.size()));
      }
      continue;
    }
    if (answer.type == MessageType::kNack) raise_dde_error(ddeerror::kNotProcessed);
    return answer;
  }
}

void dde_conversation::execute(const counted_string& command, int32_t timeout_ms) {
  // Measured from before the send, so the time the server takes to acknowledge counts towards the
  // settling time. A failed transaction throws at once and skips the wait.
  const auto start = std::chrono::steady_clock::now();
  transact({MessageType::kExecute, {withZero(command)}}, timeout_ms, ddeerror::kExecuteAckTimeout);
  std::this_thread::sleep_until(start + std::chrono::milliseconds(kDdeExecuteSettleMs));
}

void dde_conversation::poke(const counted_string& item, const counted_string& data, uint32_t format,
                            int32_t timeout_ms) {
  transact({MessageType::kPoke, {text(item), platform::dde::formatName(format), withZero(data)}}, timeout_ms,
           ddeerror::kPokeAckTimeout);
}

void dde_conversation::poke_text(const counted_string& item, const counted_string& data,
                                 const char* format_name, int32_t timeout_ms) {
  poke(item, data, formatOfName(format_name), timeout_ms);
}

void dde_conversation::advise(const counted_string& item, int32_t timeout_ms) {
  transact({MessageType::kAdvise, {text(item), platform::dde::formatName(kDdeTextFormat)}}, timeout_ms,
           ddeerror::kAdviseAckTimeout);
}

counted_string dde_conversation::request(const counted_string& item, uint32_t format, int32_t timeout_ms) {
  const Message answer = transact({MessageType::kRequest, {text(item), platform::dde::formatName(format)}},
                                  timeout_ms, ddeerror::kDataAckTimeout);
  if (answer.type != MessageType::kData || answer.fields.size() != 1)
    raise_dde_error(ddeerror::kNotProcessed);
  std::string_view data = answer.fields[0];
  // Text ends at its first zero byte, or keeps its full length when there is none. Other formats
  // keep every byte, zeros included.
  if (format == kDdeTextFormat) data = data.substr(0, data.find('\0'));
  return counted_string(data.data(), static_cast<int32_t>(data.size()));
}

counted_string dde_conversation::request_text(const counted_string& item, const char* format_name,
                                              int32_t timeout_ms) {
  return request(item, formatOfName(format_name), timeout_ms);
}

// Takes in advise data that has arrived, waiting up to timeout_ms for the first message only. True
// means the conversation is still open and nothing more is waiting; false means it is closed or
// the server has gone. Messages of other kinds are dropped.
bool dde_conversation::pump(int32_t timeout_ms) {
  if (handle == 0 || channel == nullptr || terminated != 0) return false;
  Message message;
  int32_t wait = timeout_ms;
  for (;;) {
    const Receive received = channel->receive(message, wait);
    if (received == Receive::kTimedOut) return true;
    if (received == Receive::kClosed) {
      dde_callback(kDdeDisconnect, 0, handle, nullptr, 0);
      return false;
    }
    if (message.type == MessageType::kAdviseData && message.fields.size() == 3) {
      const std::string& data = message.fields[2];
      dde_callback(kDdeAdviseData, platform::dde::formatNumber(message.fields[1]), handle, data.data(),
                   static_cast<int32_t>(data.size()));
    }
    wait = 0;  // take what else has arrived, without waiting again
  }
}

dde_conversation* dde_find_conversation(uint32_t handle) {
  if (handle == 0) return nullptr;
  for (dde_conversation* c = conversations; c != nullptr; c = c->next) {
    if (c->handle == handle) return c;
  }
  return nullptr;
}

// Answers kDdeAcknowledged for advise data and 0 otherwise, also when no open conversation has the
// handle.
int32_t dde_callback(int32_t type, uint32_t /*format*/, uint32_t conversation, const char* data,
                     int32_t size) {
  dde_conversation* found = dde_find_conversation(conversation);
  if (found == nullptr) return 0;
  if (type == kDdeAdviseData) {
    // Only the text before the first zero byte is appended, and never more than size: "abc" sent
    // with its zero has size 4 and adds 3 characters.
    int32_t length = 0;
    while (data != nullptr && length < size && data[length] != '\0') ++length;
    text_writer_append(found->advise_buffer, data, length);
    return kDdeAcknowledged;
  }
  if (type == kDdeDisconnect) found->terminated = 1;
  return 0;
}

void dde_execute_command(const counted_string& specification, const counted_string& command,
                         int32_t timeout_ms) {
  const Specification parts = parseSpecification(specification, false);
  withConversation(parts, [&](dde_conversation& conversation) {
    conversation.execute(command, timeout_ms);
    return 0;
  });
}

void dde_poke_item(const counted_string& specification, const counted_string& data, const char* format_name,
                   int32_t timeout_ms) {
  const Specification parts = parseSpecification(specification, true);
  withConversation(parts, [&](dde_conversation& conversation) {
    conversation.poke_text(parts.item, data, format_name, timeout_ms);
    return 0;
  });
}

counted_string dde_request_item(const counted_string& specification, const char* format_name,
                                int32_t timeout_ms) {
  const Specification parts = parseSpecification(specification, true);
  return withConversation(parts, [&](dde_conversation& conversation) {
    return conversation.request_text(parts.item, format_name, timeout_ms);
  });
}

// Never returns. Timeouts and a lost server become the one "not responding" error, without the DDE
// code; any other code is reported by its name.
void raise_dde_error(int32_t code) {
  switch (code) {
    case ddeerror::kAdviseAckTimeout:
    case ddeerror::kDataAckTimeout:
    case ddeerror::kExecuteAckTimeout:
    case ddeerror::kPokeAckTimeout:
    case ddeerror::kServerDied:
    case ddeerror::kUnadviseAckTimeout: throw db_exception(kErrorDdeNotResponding);
    default: throw db_exception::with_text(kErrorDde, std::string_view(dde_error_text(code)));
  }
}

const char* dde_error_text(int32_t code) {
  // The bounds cover exactly the 18 names: 0x4002 gives index 2, DMLERR_DATAACKTIMEOUT, and 0x4011
  // gives the last, index 17.
  if (code >= 0x4000 && code <= 0x4011) return kErrorNames[static_cast<size_t>(code - 0x4000)];
  return "unrecognized dde error code";
}

int32_t dde_open_conversation_count() { return openConversations; }
uint32_t dde_instance() { return instance; }

}  // namespace tamrix
