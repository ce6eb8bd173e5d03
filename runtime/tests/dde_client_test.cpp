/*
 * Exercises the DDE client calls against a scripted server and against names that nobody serves. A
 * test starts a SmallServer under its own service name, the client call sends its messages there,
 * and answer() replies by message type while keeping a log of commands and pokes. The test then
 * compares that log, the returned text or the error. Failures reach the caller as db_exception,
 * which errorOf and messageOf turn into a plain code or text. The open conversation count and the
 * shared instance must fall back to zero once the work is done.
 */
#include "runtime/common/dde_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/dde/dde_link.h"
#include "platform/testing/dde_test_server.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using platform::dde::Message;
using platform::dde::MessageType;

// A server of one service that keeps what it is sent, answers requests with
// fixed data and sends two lines of advise data when an advise starts.
class SmallServer {
 public:
  // The handler captures this, so the object must stay at one address for as long as server_ can
  // call it.
  explicit SmallServer(const std::string& service)
      : server_(service,
                [this](platform::dde::Channel& client, const Message& message) { answer(client, message); }) {
  }
  bool listening() const { return server_.listening(); }
  std::vector<std::string> log() { return server_.log(); }

 private:
  // Refusals are chosen by the client's own text: connecting to the topic "Refused" or executing a
  // command that begins with "bad" gets a kNack.
  void answer(platform::dde::Channel& client, const Message& message) {
    const auto& f = message.fields;
    switch (message.type) {
      case MessageType::kConnect:
        client.send({f.at(0) == "Refused" ? MessageType::kNack : MessageType::kAck, {}});
        return;
      case MessageType::kExecute:
        server_.record("execute " + f.at(0));
        client.send({f.at(0).rfind("bad", 0) == 0 ? MessageType::kNack : MessageType::kAck, {"refused"}});
        return;
      case MessageType::kPoke:
        server_.record("poke " + f.at(0) + " " + f.at(1) + " " + f.at(2));
        client.send({MessageType::kAck, {}});
        return;
      // The explicit length of 10 keeps the zero and the four bytes behind it; built from the bare
      // literal, the string would end after "value".
      case MessageType::kRequest: client.send({MessageType::kData, {std::string("value\0rest", 10)}}); return;
      case MessageType::kAdvise:
        // The first line goes out before the acknowledgement and the second after it, so a client
        // has to take data both while it waits for the answer and later. The 16 bytes take in the
        // text after the inner zero and the literal's closing zero.
        client.send({MessageType::kAdviseData, {f.at(0), f.at(1), std::string("line one\r\n\0junk", 16)}});
        client.send({MessageType::kAck, {}});
        client.send({MessageType::kAdviseData, {f.at(0), f.at(1), "line two\r\n"}});
        return;
      default: client.send({MessageType::kNack, {}});
    }
  }

  testing::DdeTestServer server_;
};

class DdeClient : public ::testing::Test {
 protected:
  // Runs before each test body, so the variable is in place before a server or conversation
  // exists; the final 1 replaces a value already in the environment.
  void SetUp() override { setenv("XDG_RUNTIME_DIR", testing::testRunDirectory().c_str(), 1); }
};

// Gives 0 when nothing is thrown. Exceptions of other types are not caught here and fail the test.
int32_t errorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const db_exception& error) {
    return error.code;
  }
  return 0;
}

std::string messageOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const db_exception& error) {
    return std::string(db_exception_message(error).view());
  }
  return {};
}

TEST_F(DdeClient, ExecutePokeAndRequestAgainstAServer) {
  SmallServer server("TamrixTest");
  ASSERT_TRUE(server.listening());
  // Taken before the call because the settle time is part of the call itself: it may not return
  // sooner than kDdeExecuteSettleMs.
  const auto start = std::chrono::steady_clock::now();
  dde_execute_command(counted_string("TamrixTest|System"), counted_string("[open x]"), 2000);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kDdeExecuteSettleMs));
  EXPECT_EQ(dde_open_conversation_count(), 0);
  EXPECT_EQ(dde_instance(), 0u);

  dde_poke_item(counted_string("TamrixTest|Sheet!R1C1"), counted_string("12"), "text", 2000);
  dde_poke_item(counted_string("TamrixTest|Sheet!R1C2"), counted_string("ab"), "Csv", 2000);
  const std::vector<std::string> log = server.log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], std::string("execute [open x]\0", 17)) << "the command goes with its zero";
  // The format "text" arrives as TEXT, while "Csv" in the next entry keeps its spelling.
  EXPECT_EQ(log[1], std::string("poke R1C1 TEXT 12\0", 18));
  EXPECT_EQ(log[2], std::string("poke R1C2 Csv ab\0", 17));

  EXPECT_EQ(dde_request_item(counted_string("TamrixTest|Sheet!R1C1"), "TeXt", 2000).view(), "value")
      << "text ends at its first zero";
  // The server sends the same 10 bytes for either format; only a text request cuts them at the
  // zero.
  EXPECT_EQ(dde_request_item(counted_string("TamrixTest|Sheet!R1C1"), "Binary", 2000).view(),
            std::string_view("value\0rest", 10));
}

TEST_F(DdeClient, AdviseDataCollectsInTheBuffer) {
  SmallServer server("TamrixAdvise");
  ASSERT_TRUE(server.listening());
  dde_conversation first;
  dde_conversation second;
  first.open(counted_string("TamrixAdvise"), counted_string("Quotes"), false);
  second.open(counted_string("TamrixAdvise"), counted_string("Quotes"), false);
  const uint32_t instance = dde_instance();
  EXPECT_NE(instance, 0u);
  EXPECT_EQ(dde_find_conversation(first.handle), &first);

  first.advise(counted_string("price"), 2000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Each line with its CR LF is 10 characters, so a length of 20 means both have arrived. The
  // deadline turns a lost message into a failure instead of an endless loop.
  while (!text_writer_has_line(first.advise_buffer) || first.advise_buffer.length < 20) {
    ASSERT_TRUE(first.pump(20));
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
  }
  EXPECT_EQ(text_writer_read_line(first.advise_buffer).view(), "line one") << "advise data ends at its zero";
  EXPECT_EQ(text_writer_read_line(first.advise_buffer).view(), "line two");

  // Closing one of two conversations must not end the instance they share; only the last close
  // brings it back to 0.
  second.close();
  EXPECT_EQ(dde_instance(), instance) << "the instance stays while a conversation is open";
  first.close();
  EXPECT_EQ(dde_instance(), 0u);
  EXPECT_EQ(dde_find_conversation(first.handle), nullptr);
}

TEST_F(DdeClient, FailuresBecomeLibraryErrors) {
  struct Case {
    const char* what;
    std::function<void()> work;
    int32_t code;
  };
  // A full name reads service, bar, topic, bang, item. A name that breaks this order gives 1003,
  // whereas a well-formed one without a server gives 1000.
  const std::vector<Case> cases = {
      {"no bar", [] { dde_execute_command(counted_string("NoService"), counted_string("x"), 100); }, 1003},
      {"bang before bar",
       [] { dde_poke_item(counted_string("Service!item|topic"), counted_string("x"), "TEXT", 100); }, 1003},
      {"no bang", [] { dde_request_item(counted_string("Service|topic"), "TEXT", 100); }, 1003},
      {"none listens",
       [] { dde_execute_command(counted_string("NobodyHere|topic"), counted_string("x"), 100); }, 1000},
      {"a path in the name", [] { dde_request_item(counted_string("../../etc|t!i"), "TEXT", 100); }, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(c.work), c.code) << c.what;
    EXPECT_EQ(dde_open_conversation_count(), 0) << c.what;
  }
  // The index picks the "none listens" case by position, so a case inserted above it would shift
  // this check.
  EXPECT_EQ(messageOf(cases[3].work), "DDE server 'NobodyHere' not found");

  SmallServer server("TamrixRefuse");
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(messageOf([] {
              dde_execute_command(counted_string("TamrixRefuse|System"), counted_string("bad"), 2000);
            }),
            "DDE error : DMLERR_NOTPROCESSED");
  // A server that refuses the topic gives the same code as a server that is absent.
  EXPECT_EQ(
      errorOf([] { dde_execute_command(counted_string("TamrixRefuse|Refused"), counted_string("x"), 2000); }),
      1000);
  EXPECT_EQ(dde_open_conversation_count(), 0);
}

TEST(DdeErrors, CodesAndTexts) {
  EXPECT_STREQ(dde_error_text(0x4000), "DMLERR_ADVACKTIMEOUT");
  EXPECT_STREQ(dde_error_text(0x400a), "DMLERR_NO_CONV_ESTABLISHED");
  EXPECT_STREQ(dde_error_text(0x4011), "DMLERR_UNFOUND_QUEUE_ID");
  EXPECT_STREQ(dde_error_text(0x4012), "unrecognized dde error code");
  // Different DDE codes all become library code 1001, so only the message tells them apart.
  for (int32_t code : {0x4000, 0x4002, 0x4005, 0x400b, 0x400e, 0x4010}) {
    EXPECT_EQ(errorOf([code] { raise_dde_error(code); }), 1001) << code;
  }
  EXPECT_EQ(messageOf([] { raise_dde_error(0x4001); }), "DDE error : DMLERR_BUSY");
  EXPECT_EQ(messageOf([] { raise_dde_error(7); }), "DDE error : unrecognized dde error code");
}

}  // namespace
}  // namespace tamrix
