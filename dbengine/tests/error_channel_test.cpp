/*
 * Checks how a failure inside an exported call reaches the host: run_export turns a thrown
 * exception into the return value 1, and the code and message stay in the last error for
 * get_errno, get_errmsg or get_errmsg_ex to read. Handle checks, user aborts, message handlers and
 * library initialisation are tested through the same route. The last error and the handle table
 * outlive a single test, so the fixture clears the error before and after each one and empties the
 * table afterwards.
 */
#include "dbengine/exports/error_channel.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/core/library_state.h"
#include "dbengine/exports/handle_table.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

class ErrorChannel : public ::testing::Test {
 protected:
  void SetUp() override { clear_last_error(); }
  void TearDown() override {
    clear_last_error();
    database_handles() = database_handle_table{};
  }
};

// Throws inside run_export, so the last error is filled by the same path that a failing export
// takes.
int32_t failWith(const db_exception& error) {
  return run_export([&] { throw error; });
}

TEST_F(ErrorChannel, StoresTheCodeAndTheComposedMessage) {
  // The semicolon separates the values for the message: "write;TSP" fills two places in the text
  // of code 1506.
  EXPECT_EQ(failWith(db_exception::with_text(1506, "write;TSP")), 1);
  EXPECT_EQ(get_errno(), 1506);
  EXPECT_STREQ(get_errmsg(), "cannot write TSP format databases");
}

TEST_F(ErrorChannel, ACodeOutsideTheTableStillShows) {
  EXPECT_EQ(failWith(db_exception(4711)), 1);
  EXPECT_EQ(get_errno(), 4711);
  EXPECT_STREQ(get_errmsg(), "error 4711");
}

TEST_F(ErrorChannel, SuccessLeavesTheLastErrorAndClearErrorForgetsIt) {
  ASSERT_EQ(failWith(db_exception::with_text(104, "a.tdb")), 1);
  // Success returns 0 but does not reset the error, so a host may read it after later calls;
  // clear_error is what forgets it.
  EXPECT_EQ(run_export([] {}), 0);
  EXPECT_EQ(tx_dbase_cleanup(), 0);
  EXPECT_EQ(get_errno(), 104);
  EXPECT_STREQ(get_errmsg(), "file 'a.tdb' does not exist");
  EXPECT_EQ(clear_error(), 0);
  EXPECT_EQ(get_errno(), 0);
  EXPECT_STREQ(get_errmsg(), "");
}

TEST_F(ErrorChannel, MessagesAreCutAt255Characters) {
  const std::string path(300, 'p');
  ASSERT_EQ(failWith(db_exception::with_text(104, path)), 1);
  const std::string message = get_errmsg();
  EXPECT_EQ(message.size(), 255u);
  // The prefix "file '" takes 6 characters, so 249 of the 300 path characters fit and the closing
  // words are lost.
  EXPECT_EQ(message, ("file '" + path).substr(0, 255));
}

TEST_F(ErrorChannel, ErrmsgExFollowsTheCallerBufferConvention) {
  // "file 'data.tdb' does not exist": 30 characters.
  ASSERT_EQ(failWith(db_exception::with_text(104, "data.tdb")), 1);
  // The terminator is written only if there is room beyond the text: capacity 30 takes all 30
  // characters without one, capacity 31 adds it.
  struct Case {
    int capacity;
    std::string arrives;
    bool terminated;
  };
  const Case cases[] = {{10, "file 'data", false},
                        {30, "file 'data.tdb' does not exist", false},
                        {31, "file 'data.tdb' does not exist", true},
                        {0, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    char buffer[40];
    // The filler makes a write past the capacity visible: the character after the expected text
    // must still be 'X' unless a terminator belongs there.
    std::fill(std::begin(buffer), std::end(buffer), 'X');
    int length = -1;
    get_errmsg_ex(buffer, c.capacity, &length);
    // The reported length is that of the full message, even when less arrives, so a caller can
    // size a second buffer from it.
    EXPECT_EQ(length, 30);
    EXPECT_EQ(std::string(buffer, c.arrives.size()), c.arrives);
    EXPECT_EQ(buffer[c.arrives.size()], c.terminated ? '\0' : 'X');
  }
  int length = -1;
  get_errmsg_ex(nullptr, 10, &length);  // a null buffer takes nothing
  EXPECT_EQ(length, 30);
  get_errmsg_ex(nullptr, 0, nullptr);
}

TEST_F(ErrorChannel, NoExceptionOfAnyKindLeavesAnExport) {
  EXPECT_EQ(run_export([] { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(get_errno(), kErrorOutOfMemoryUnsized);
  EXPECT_STREQ(get_errmsg(), "out of memory");

  // The semicolon in the exception's text arrives as a comma, since a semicolon would otherwise
  // separate message values.
  EXPECT_EQ(run_export([] { throw std::runtime_error("index; broken"); }), 1);
  EXPECT_EQ(get_errno(), kErrorInternal);
  EXPECT_STREQ(get_errmsg(), "internal error: index, broken");

  EXPECT_EQ(run_export([] { throw 42; }), 1);
  EXPECT_EQ(get_errno(), kErrorInternal);
  EXPECT_STREQ(get_errmsg(), "internal error: unexpected failure");
}

TEST_F(ErrorChannel, AnAllocationBeyondTheCapIsAnErrorNotTheEnd) {
  // The byte count in the message is one more than the requested length of 200000000.
  EXPECT_EQ(run_export([] { (void)counted_string_of_length(200 * 1000 * 1000); }), 1);
  EXPECT_EQ(get_errno(), kErrorOutOfMemory);
  EXPECT_STREQ(get_errmsg(), "out of memory (cannot allocate 200000001 bytes)");
}

TEST_F(ErrorChannel, CheckHandleAcceptsOnlyOpenEntries) {
  // The server pointers only mark entries as occupied; nothing calls them.
  alignas(8) static char serverStandIn[8];
  auto* server = reinterpret_cast<ObjectServer*>(serverStandIn);
  database_handles()[0] = {server, 0};
  // Pinned alone still counts as open; with the dormant flag added, as in entry 5, the handle is
  // refused.
  database_handles()[3] = {server, kHandlePinned};
  database_handles()[5] = {server, kHandlePinned | kHandleDormant};
  const std::pair<int32_t, bool> cases[] = {{0, true},   {3, true},   {5, false}, {1, false},
                                            {-1, false}, {12, false}, {11, false}};
  for (const auto& [handle, valid] : cases) {
    SCOPED_TRACE(handle);
    // Needed in each round because success keeps the old error: handle 0 after a refused one would
    // otherwise not read 0.
    clear_last_error();
    EXPECT_EQ(run_export([h = handle] { check_handle(h); }), valid ? 0 : 1);
    EXPECT_EQ(get_errno(), valid ? 0 : kErrorInvalidHandle);
    EXPECT_STREQ(get_errmsg(), valid ? "" : "invalid database handle");
  }
}

TEST_F(ErrorChannel, AnAbortAnsweredInOneCallNeverStopsTheNext) {
  // The fixture's address serves as a non-null marker that makes handle 2 pass check_handle.
  database_handles()[2] = {reinterpret_cast<ObjectServer*>(this), 0};
  // Static, so that the handler can write to it without capturing anything.
  static std::string lastStatus;
  (void)set_status_handler([](const char* text) {
    lastStatus = text != nullptr ? text : "";
    return 1;
  });
  // A long operation: progress reports until the host asks to stop.
  auto longOperation = [] {
    check_handle(2);
    for (int step = 0; step < 10; ++step) {
      if (report_status_text("working") != 0) raise_user_abort();
    }
  };
  // The first report is answered with 1, so the operation aborts in its first step; the handler
  // then receives "Aborted by user" as a closing status.
  EXPECT_EQ(run_export(longOperation), 1);
  EXPECT_EQ(get_errno(), kErrorUserAbort);
  EXPECT_STREQ(get_errmsg(), "operation aborted by user");
  EXPECT_EQ(lastStatus, "Aborted by user");
  EXPECT_FALSE(user_abort_requested());

  // A host that answered the abort late still leaves the flag set; the next
  // export clears it when it checks its handle.
  EXPECT_NE(report_status_text("late"), 0);
  (void)set_status_handler([](const char*) { return 0; });
  // Without this the abort code from the first run would remain, as the successful run does not
  // reset it.
  clear_last_error();
  EXPECT_EQ(run_export(longOperation), 0);
  EXPECT_EQ(get_errno(), 0);
  (void)set_status_handler(nullptr);
}

TEST_F(ErrorChannel, HandlerExportsAnswerTheHandlerAndNullRestoresTheDefault) {
  auto stop = [](const char*) { return 1; };
  const tx_dbase_message_handler handler = stop;
  // The setter returns the handler now in force, not the previous one.
  EXPECT_EQ(set_status_message_handler(handler), handler);
  EXPECT_EQ(set_warning_message_handler(handler), handler);
  EXPECT_EQ(report_warning_text("w"), 1);
  // Drops any stop request left by the warning's answer of 1 before the default handler is tried.
  clear_interrupt();
  EXPECT_EQ(set_status_message_handler(nullptr), nullptr);
  EXPECT_EQ(set_warning_message_handler(nullptr), nullptr);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(report_status_text("back to the default"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "back to the default\n");
  auto answer = [](char* buffer, int, const char*) {
    buffer[0] = 'Q';
    return 0;
  };
  const tx_dbase_option_callback callback = answer;
  EXPECT_EQ(set_option_callback(callback), callback);
  EXPECT_EQ(host_page_frequency().view(), "Q");
  EXPECT_EQ(set_option_callback(nullptr), nullptr);
  EXPECT_FALSE(host_page_frequency().is_set());
}

TEST_F(ErrorChannel, InitialisingTwiceKeepsTheFirstHostWindow) {
  int first = 0;
  int second = 0;
  // Starts from a known state, whatever ran earlier in the process.
  ASSERT_EQ(tx_dbase_cleanup(), 0);
  EXPECT_EQ(engine_library().initialised, 0);
  EXPECT_EQ(tx_dbase_initialise_ex2(&first, nullptr), 0);
  // A second initialisation succeeds but changes nothing: the flag stays 1 instead of counting up,
  // so one cleanup is enough to let a new window in.
  EXPECT_EQ(tx_dbase_initialise_ex2(&second, nullptr), 0);
  EXPECT_EQ(engine_library().initialised, 1);
  EXPECT_EQ(engine_library().host_window, &first);
  EXPECT_EQ(tx_dbase_on_idle(3), 0);
  EXPECT_EQ(tx_dbase_cleanup(), 0);
  EXPECT_EQ(engine_library().initialised, 0);
  EXPECT_EQ(tx_dbase_initialise_ex2(&second, nullptr), 0);
  EXPECT_EQ(engine_library().host_window, &second);
  EXPECT_EQ(tx_dbase_cleanup(), 0);
}

}  // namespace
}  // namespace tamrix
