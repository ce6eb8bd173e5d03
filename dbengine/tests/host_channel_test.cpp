/*
 * Exercises the callbacks through which the engine reports to its host and asks it for options.
 * Tests install a handler, trigger a report and check both what the handler saw and what the call
 * answered. Handlers, suppression and the abort flag outlive a test, so the fixture resets them;
 * lambdas keep their state in statics because they capture nothing.
 */
#include "dbengine/api/host_channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbengine/api/tx_dbase.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

class HostChannel : public ::testing::Test {
 protected:
  void TearDown() override {
    (void)set_status_handler(nullptr);
    (void)set_warning_handler(nullptr);
    (void)set_option_handler(nullptr);
    resume_status_reports();
    clear_user_abort();
  }
};

TEST_F(HostChannel, DefaultHandlersPrintLinesAndNeverStop) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(report_status_text("Caching complete"), 0);
  EXPECT_EQ(report_warning_string(counted_string("check the dates")), 0);
  // Null text prints nothing: the captured output below holds just the two earlier lines.
  EXPECT_EQ(report_status_text(nullptr), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Caching complete\ncheck the dates\n");
}

TEST_F(HostChannel, SettersAnswerTheHandlerAndNullRestoresTheDefault) {
  auto stop = [](const char*) { return 1; };
  message_handler handler = stop;
  EXPECT_EQ(set_status_message_handler(handler), handler);
  EXPECT_EQ(set_warning_message_handler(handler), handler);
  EXPECT_EQ(report_warning_text("w"), 1);
  // A stop answer leaves the abort flag raised, and the report below could not answer 0 with it
  // still set.
  clear_user_abort();
  EXPECT_EQ(set_status_message_handler(nullptr), nullptr);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(report_status_text("back to the default"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "back to the default\n");
}

TEST_F(HostChannel, AStopAnswerIsStickyAndSuppressedReportsAnswerZero) {
  static int calls = 0;
  (void)set_status_handler([](const char*) {
    ++calls;
    return calls == 1 ? 1 : 0;
  });
  EXPECT_EQ(report_status_text("first"), 1);
  EXPECT_EQ(report_status_text("second"), 1);  // the host answered 0, the flag stays
  suppress_status_reports();
  EXPECT_EQ(report_status_text("third"), 0);
  // Still 2 after three reports: the suppressed one never reached the handler.
  EXPECT_EQ(calls, 2);
  resume_status_reports();
  clear_user_abort();
  EXPECT_EQ(report_status_text("fourth"), 0);
}

TEST_F(HostChannel, RaiseUserAbortReportsClearsAndThrows) {
  static std::string received;
  (void)set_status_handler([](const char* text) {
    received = text;
    // The answer is 0, yet the exception follows: raising an abort does not depend on what the
    // host says.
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
  EXPECT_EQ(read_date_style_option(), 0);  // the default callback answers nothing
  EXPECT_FALSE(ask_page_frequency().is_set());
  EXPECT_FALSE(ask_application_info().is_set());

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
  // The callback returned 0 here, so the 1 comes from the buffer alone.
  EXPECT_EQ(read_date_style_option(), 1);
  answer = 0;
  // With a return of 0 the page frequency counts as answered and the application info does not; a
  // return of 1 reverses both.
  EXPECT_EQ(ask_page_frequency().view(), "Q 1990Q1 2009Q4");
  EXPECT_FALSE(ask_application_info().is_set());
  answer = 1;
  EXPECT_FALSE(ask_page_frequency().is_set());
  EXPECT_EQ(ask_application_info().view(), std::string(80, 'a'));
}

}  // namespace
}  // namespace tamrix
