/*
 * Checks how the handlers a host sets for status, warning and option requests are called, and how
 * their answers come back. Status and warning reports share one stop flag: a nonzero answer from
 * either handler sets it, and it stays set until clear_interrupt or raise_user_abort clears it.
 * Option requests instead hand the handler a buffer to fill, and the meaning of its return value
 * differs by request. This state outlives a test, so the fixture puts it back after each one.
 */
#include "runtime/common/host_channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

class HostChannel : public ::testing::Test {
 protected:
  void TearDown() override {
    (void)set_status_handler(nullptr);
    (void)set_warning_handler(nullptr);
    (void)set_option_handler(nullptr);
    status_reporting_on();
    clear_interrupt();
  }
};

TEST_F(HostChannel, DefaultHandlersPrintLinesAndNeverStop) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(report_status_text("Caching complete"), 0);
  EXPECT_EQ(report_warning_string(counted_string("check the dates")), 0);
  // Null text prints nothing, not even an empty line, as the captured output shows.
  EXPECT_EQ(report_status_text(nullptr), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Caching complete\ncheck the dates\n");
}

TEST_F(HostChannel, SettersAnswerTheHandlerAndNullRestoresPrintLine) {
  auto stop = [](const char*) { return 1; };
  const message_handler handler = stop;
  EXPECT_EQ(set_status_handler(handler), handler);
  EXPECT_EQ(set_warning_handler(handler), handler);
  EXPECT_EQ(report_warning_text("w"), 1) << "a warning handler's stop sets the same flag";
  EXPECT_TRUE(user_abort_requested());
  // Without this the sticky flag would make the default handler's report below answer 1.
  clear_interrupt();
  EXPECT_EQ(set_status_handler(nullptr), nullptr);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(report_status_text("back to the default"), 0);
  EXPECT_EQ(print_line(nullptr), 0);
  EXPECT_EQ(print_line("direct"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "back to the default\ndirect\n");
}

TEST_F(HostChannel, AStopAnswerIsStickyAndReportingOffAnswersZero) {
  // Static, because a lambda that converts to a plain function pointer cannot capture.
  static int calls;
  calls = 0;  // and again in each round of a repeated run
  (void)set_status_handler([](const char*) {
    ++calls;
    return calls == 1 ? 1 : 0;
  });
  EXPECT_EQ(report_status_text("first"), 1);
  EXPECT_EQ(report_status_text("second"), 1);  // the host answered 0, the flag stays
  status_reporting_off();
  EXPECT_EQ(report_status_text("third"), 0);
  EXPECT_EQ(report_warning_string(counted_string("fourth")), 0);
  EXPECT_TRUE(user_abort_requested()) << "reporting off hides the flag, it does not clear it";
  EXPECT_EQ(calls, 2);
  status_reporting_on();
  // The handler answers 0 after its first call, so this 1 can come only from the flag.
  EXPECT_EQ(report_status_text(nullptr), 1);
  clear_interrupt();
  EXPECT_EQ(report_status_text("fifth"), 0);
}

TEST_F(HostChannel, RaiseUserAbortReportsClearsAndThrows) {
  static std::string received;
  (void)set_status_handler([](const char* text) {
    received = text;
    return 0;
  });
  try {
    raise_user_abort();
    FAIL() << "no exception";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorUserAbort);
    EXPECT_FALSE(error.arguments.is_set());
  }
  EXPECT_EQ(received, "Aborted by user");
  EXPECT_FALSE(user_abort_requested());
}

TEST_F(HostChannel, OptionRequestsFollowEachRequestsAnswerConvention) {
  EXPECT_EQ(host_date_style(), 0);  // the default callback answers nothing
  EXPECT_FALSE(host_page_frequency().is_set());
  EXPECT_FALSE(host_app_info().is_set());

  static int answer = 0;
  (void)set_option_handler([](char* buffer, int capacity, const char* request) {
    if (std::strcmp(request, "DATESTYLE") == 0) {
      EXPECT_EQ(capacity, 4);
      EXPECT_EQ(std::memcmp(buffer, "\0\0\0\0", 4), 0);
      const int32_t dayFirst = 1;
      std::memcpy(buffer, &dayFirst, 4);
    } else if (std::strcmp(request, "PAGEFREQ") == 0) {
      EXPECT_EQ(capacity, 120);
      std::strcpy(buffer, "Q 1990Q1 2009Q4");
    } else {
      EXPECT_EQ(capacity, 80);
      // An answer that fills the buffer without a NUL is read to its end only.
      std::memset(buffer, 'a', static_cast<size_t>(capacity));
    }
    return answer;
  });
  // DATESTYLE is taken from the buffer although the handler answers 0 here. For PAGEFREQ 0 means
  // answered and 1 means not; the application info request reads the two the other way round.
  EXPECT_EQ(host_date_style(), 1);
  answer = 0;
  EXPECT_EQ(host_page_frequency().view(), "Q 1990Q1 2009Q4");
  EXPECT_FALSE(host_app_info().is_set());
  answer = 1;
  EXPECT_FALSE(host_page_frequency().is_set());
  EXPECT_EQ(host_app_info().view(), std::string(80, 'a'));
}

}  // namespace
}  // namespace tamrix
