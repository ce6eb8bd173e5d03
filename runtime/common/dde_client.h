#pragma once
// The engine's DDE client: conversations with servers of other programs
// (platform/dde carries them), the one-shot helpers behind the library's
// DDE exports, and the library errors that DDE failures become. Failures
// raise db_exception: 1000 when no server offers the service, 1001 when the
// server does not answer in time or goes away, 1002 for any other DDE
// failure, 1003 for a malformed specification.
//
// The conversation list and its counters are library-wide and unlocked:
// conversations are used from the thread that opened them, which also
// receives their advise data while it waits in a transaction or pumps.

#include <cstdint>
#include <memory>

#include "runtime/common/counted_string.h"
#include "runtime/common/text_writer.h"

namespace tamrix {

namespace platform::dde {
class Channel;
struct Message;
}  // namespace platform::dde

inline constexpr int32_t kErrorDdeServerNotFound = 1000;
inline constexpr int32_t kErrorDdeNotResponding = 1001;
inline constexpr int32_t kErrorDde = 1002;
inline constexpr int32_t kErrorDdeSyntax = 1003;

// DDE failure codes (their texts by dde_error_text).
namespace ddeerror {
inline constexpr int32_t kAdviseAckTimeout = 0x4000;
inline constexpr int32_t kBusy = 0x4001;
inline constexpr int32_t kDataAckTimeout = 0x4002;
inline constexpr int32_t kNotInitialised = 0x4003;
inline constexpr int32_t kUsage = 0x4004;
inline constexpr int32_t kExecuteAckTimeout = 0x4005;
inline constexpr int32_t kInvalidParameter = 0x4006;
inline constexpr int32_t kLowMemory = 0x4007;
inline constexpr int32_t kMemoryError = 0x4008;
inline constexpr int32_t kNotProcessed = 0x4009;
inline constexpr int32_t kNoConversation = 0x400a;
inline constexpr int32_t kPokeAckTimeout = 0x400b;
inline constexpr int32_t kPostMessageFailed = 0x400c;
inline constexpr int32_t kReentrancy = 0x400d;
inline constexpr int32_t kServerDied = 0x400e;
inline constexpr int32_t kSystemError = 0x400f;
inline constexpr int32_t kUnadviseAckTimeout = 0x4010;
inline constexpr int32_t kUnfoundQueueId = 0x4011;
}  // namespace ddeerror

// Callback transaction types.
inline constexpr int32_t kDdeAdviseData = 1;
inline constexpr int32_t kDdeDisconnect = 2;
// The callback's answer for advise data taken.
inline constexpr int32_t kDdeAcknowledged = 0x8000;
// The text format.
inline constexpr uint32_t kDdeTextFormat = 1;
// Every execute lasts at least this long, so that the server can act on it
// before the next command arrives.
inline constexpr int32_t kDdeExecuteSettleMs = 250;

// One DDE conversation with a server.
struct dde_conversation {
  dde_conversation* next = nullptr;
  // The conversation's handle; 0 once closed.
  uint32_t handle = 0;
  std::unique_ptr<platform::dde::Channel> channel;
  // Advise data as it arrives (4,000 characters to start with).
  text_writer advise_buffer;
  // Set when the server ends the conversation.
  int32_t terminated = 0;
  // When set, closing reports a null status text.
  int32_t report_flag = 0;

  dde_conversation();
  ~dde_conversation();
  dde_conversation(const dde_conversation&) = delete;
  dde_conversation& operator=(const dde_conversation&) = delete;

  // Connects to the service and topic and enters the conversation in the
  // list; the DDE instance is set up by the first conversation.
  void open(const counted_string& service, const counted_string& topic, bool report);
  // Leaves the list and disconnects; the instance goes with the last one.
  // Closing a closed conversation does nothing.
  void close();

  // The command goes with its terminating zero; the call then lasts at
  // least kDdeExecuteSettleMs.
  void execute(const counted_string& command, int32_t timeout_ms);
  // The data goes with its terminating zero.
  void poke(const counted_string& item, const counted_string& data, uint32_t format, int32_t timeout_ms);
  // The format "TEXT" in any case is the text format; any other name is
  // registered.
  void poke_text(const counted_string& item, const counted_string& data, const char* format_name,
                 int32_t timeout_ms);
  // Starts sending the item's changes in the text format.
  void advise(const counted_string& item, int32_t timeout_ms);
  // The data of the item: in the text format up to its first zero, in any
  // other all bytes.
  counted_string request(const counted_string& item, uint32_t format, int32_t timeout_ms);
  counted_string request_text(const counted_string& item, const char* format_name, int32_t timeout_ms);
  // Takes advise data that has arrived, waiting up to `timeout_ms` for the
  // first; false once the conversation has ended.
  bool pump(int32_t timeout_ms);

 private:
  platform::dde::Message transact(const platform::dde::Message& message, int32_t timeout_ms,
                                  int32_t timeout_error);
};

// The open conversation with the handle, or null.
dde_conversation* dde_find_conversation(uint32_t handle);
// What arrives for a conversation outside a transaction's answer: advise
// data (up to its first zero, appended to the advise buffer; answered
// kDdeAcknowledged) and the server's disconnect (sets terminated). Unknown
// conversations and other types are answered 0.
int32_t dde_callback(int32_t type, uint32_t format, uint32_t conversation, const char* data, int32_t size);

// Open, one transaction, close; the specification is "service|topic" for an
// execute and "service|topic!item" for a poke or request. 1003 when the "|"
// is missing, or for a poke or request the "!" is missing or stands before
// the "|".
void dde_execute_command(const counted_string& specification, const counted_string& command,
                         int32_t timeout_ms);
void dde_poke_item(const counted_string& specification, const counted_string& data, const char* format_name,
                   int32_t timeout_ms);
counted_string dde_request_item(const counted_string& specification, const char* format_name,
                                int32_t timeout_ms);

// 1001 for the time-outs and the server's death, else 1002 with the text.
[[noreturn]] void raise_dde_error(int32_t code);
// The name of a DDE failure code, or "unrecognized dde error code".
const char* dde_error_text(int32_t code);

// The open conversations, and the instance (0 while none is open).
int32_t dde_open_conversation_count();
uint32_t dde_instance();

}  // namespace tamrix
