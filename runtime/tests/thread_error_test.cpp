/*
 * Checks the life of a thread's pending error: a code with subject and detail texts, plus the
 * statement and program name it arose in. Errors are set, set aside by ThreadErrorScope or
 * SavedError, carried inside a NaN, composed into a message, and finally shown, logged or queued
 * for automation clients. Showing or taking a message clears the error, so a test that shows
 * several sets each one anew. Tests that run a program also touch process-wide state, namely the
 * processor state, the active run and the error counter, which ProgramRunFixture puts back.
 */
#include "runtime/thread_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "app/automation/application.h"
#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using testing::ScopedScriptedUi;

// Leaves the process-wide program state as it found it.
class ProgramRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = commandProcessorState();
    programErrorCounter() = ProgramErrorCounter{};
  }
  // The active run points at a local of the test body, which is gone by the time this runs, so the
  // pointer has to be reset before anything else looks at it. Clearing the error keeps it from
  // leaking into the next test.
  void TearDown() override {
    commandProcessorState() = saved_;
    setActiveProgramRun(nullptr);
    programErrorCounter() = ProgramErrorCounter{};
    threadErrorClear();
  }
  // The limit is written after resetRun so that the reset cannot overwrite it. The caller keeps
  // ownership of the run, which must outlive its use as the active one.
  void startProgram(ProgramRunContext& run, int32_t maxErrors) {
    commandProcessorState().programRunning = true;
    setActiveProgramRun(&run);
    programErrorCounter().resetRun();
    programErrorCounter().maxErrors = maxErrors;
  }

 private:
  CommandProcessorState saved_;
};

// A new error replaces the whole record: setting a bare code also empties the subject and detail
// of the one before, so texts of two errors do not mix.
TEST(ThreadError, SetReplacesPendingErrorAndTexts) {
  threadErrorSetWithTexts(68, "LOG", "detail");
  threadErrorSet(14);
  EXPECT_EQ(currentThreadErrorCode(), 14);
  EXPECT_TRUE(threadErrorRecord().subject.isEmpty());
  EXPECT_TRUE(threadErrorRecord().detail.isEmpty());
  threadErrorSetWithTexts(2, "A", "B");
  EXPECT_STREQ(threadErrorRecord().subject.text(), "A");
  EXPECT_STREQ(threadErrorRecord().detail.text(), "B");
}

TEST(ThreadError, ClearEmptiesStatementContext) {
  threadErrorSetWithTexts(2, "A", "B");
  errorStatementText() = "x = 1";
  errorProgramName() = "PROG";
  threadErrorClear();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(errorStatementText().isEmpty());
  EXPECT_TRUE(errorProgramName().isEmpty());
}

// Workers set, clear and set aside their own errors while the main thread
// holds the statement of its pending error: the main thread's statement and
// program name stay as they were, and each worker's context is its own.
TEST(ThreadError, WorkersNeverWriteTheMainThreadsStatement) {
  ASSERT_TRUE(ownsErrorStatementText());
  errorStatementText() = "x = log(y)";
  errorProgramName() = "PROG";
  std::atomic<int32_t> sawMainStatement{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&sawMainStatement] {
      EXPECT_FALSE(ownsErrorStatementText());
      for (int round = 0; round < 200; ++round) {
        threadErrorSetWithTexts(2, "A", "B");
        // Read straight after the worker's own error is set, when a shared statement would show
        // the main thread's "x = log(y)". Workers count what they see in an atomic, and the main
        // thread checks the total after the joins.
        if (!errorStatementText().isEmpty()) sawMainStatement.fetch_add(1);
        {
          // Sets error 2 aside, lets error 3 come and go, and puts 2 back at the closing brace, so
          // that the SavedError below has something to take.
          ThreadErrorScope aside;
          threadErrorSet(3);
        }
        SavedError saved;
        saved.takeFromThread();
        saved.restore();
        threadErrorClear();
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(sawMainStatement.load(), 0);
  EXPECT_STREQ(errorStatementText().text(), "x = log(y)");
  EXPECT_STREQ(errorProgramName().text(), "PROG");
  threadErrorClear();
  EXPECT_TRUE(errorStatementText().isEmpty());
}

// Code 1 is the user break, which has to survive this clear so that the user's request to stop is
// not lost. Code 5 stands for an ordinary error and is dropped.
TEST(ThreadError, ClearUnlessBreakKeepsUserBreak) {
  threadErrorSet(1);
  clearThreadErrorUnlessBreak();
  EXPECT_EQ(currentThreadErrorCode(), 1);
  threadErrorSet(5);
  clearThreadErrorUnlessBreak();
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(ThreadError, AppendDetailOnlyWhilePending) {
  appendThreadErrorDetailChars("ignored");
  EXPECT_TRUE(threadErrorRecord().detail.isEmpty());
  // From here an error is pending, so the pieces are kept: each is joined to the detail with a
  // space, and the quoted form adds the word "in" and the quotes.
  threadErrorSet(6);
  appendThreadErrorDetailChars("first");
  appendThreadErrorDetail("second");
  appendThreadErrorQuoted("X");
  EXPECT_STREQ(threadErrorRecord().detail.text(), "first second in \"X\"");
}

TEST(ThreadError, NaNPayloadRoundTrip) {
  // The largest code, 0x3FFFFF, fills 22 bits, which is what a quiet float NaN has left for a
  // payload below its quiet bit.
  for (const int32_t code : {1, 68, 471, 2121, 0x3FFFFF}) {
    SCOPED_TRACE(code);
    threadErrorSet(code);
    const double carrier = nanFromThreadError();
    EXPECT_TRUE(std::isnan(carrier));
    EXPECT_EQ(static_cast<float>(carrier) != static_cast<float>(carrier), true);
    // Decoding does not replace a pending error, so the original must be cleared first or the
    // check would pass without the payload being read.
    threadErrorClear();
    EXPECT_EQ(threadErrorFromNaNPayload(carrier), code);
    EXPECT_EQ(currentThreadErrorCode(), code);
  }
}

TEST(ThreadError, NaNPayloadMatchesTheHardwareNarrowing) {
  threadErrorSet(1234);
  const double carrier = nanFromThreadError();
  const float narrowed = static_cast<float>(carrier);
  // 1234 is 0x4D2, so the expected bits are 0x7FC004D2. Narrowing to float drops the low 29 bits
  // of a double's fraction; a code stored there would be lost.
  EXPECT_EQ(std::bit_cast<uint32_t>(narrowed), 0x7FC00000u | 1234u);
}

TEST(ThreadError, NaNPayloadLeavesAPendingErrorAndIgnoresNumbers) {
  threadErrorSet(60);
  const double carrier = nanFromThreadError();
  threadErrorSet(14);
  // The pending 14 wins over the 60 in the payload, and it is also the value returned. An ordinary
  // number such as 1.5 yields 0 and sets nothing.
  EXPECT_EQ(threadErrorFromNaNPayload(carrier), 14);
  threadErrorClear();
  EXPECT_EQ(threadErrorFromNaNPayload(1.5), 0);
}

// Opening a scope leaves the nested work with no error, statement or program name; closing it
// brings back the outer error with its texts, whatever the nested work left pending.
TEST(ThreadErrorScope, SetsAsideAndRestoresAroundNestedWork) {
  threadErrorSetWithTexts(68, "LOG", "d");
  errorStatementText() = "y = log(x)";
  errorProgramName() = "P";
  {
    ThreadErrorScope scope;
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_TRUE(errorStatementText().isEmpty());
    EXPECT_TRUE(errorProgramName().isEmpty());
    threadErrorSet(14);  // the nested error is replaced on exit
  }
  EXPECT_EQ(currentThreadErrorCode(), 68);
  EXPECT_STREQ(threadErrorRecord().subject.text(), "LOG");
  EXPECT_STREQ(errorStatementText().text(), "y = log(x)");
}

TEST(ThreadErrorScope, DiscardAndEmptyScopesRestoreNothing) {
  {
    ThreadErrorScope scope;
    threadErrorSet(14);
  }
  EXPECT_EQ(currentThreadErrorCode(), 14) << "a scope opened without an error restores nothing";
  {
    // This scope takes the 14 left by the block above. Discarding drops it, so nothing is pending
    // after the brace.
    ThreadErrorScope scope;
    scope.discard();
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(SavedError, MergeRules) {
  struct Case {
    int32_t savedCode;
    const char* savedSubject;
    int32_t newCode;
    const char* newSubject;
    int32_t mergedCode;
    const char* mergedSubject;
  };
  // Equal codes 68 with different subjects merge to "More than one", while equal subjects stay.
  // Codes 67 and 64 combine into 65 without texts, two 60s keep the first subject, and an empty
  // holder simply takes the new error.
  const Case cases[] = {
      {68, "LOG", 68, "SQR", 68, "More than one"},
      {68, "LOG", 68, "LOG", 68, "LOG"},
      {67, "", 64, "", 65, ""},
      {60, "A", 60, "B", 60, "A"},
      {0, "", 61, "X", 61, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.savedCode) + " then " + std::to_string(c.newCode));
    // Declared inside the loop, so each pass ends by restoring its merged error to the thread. The
    // next pass replaces that error when it sets its own, and the last one, 61, is still pending
    // after the loop.
    SavedError saved;
    if (c.savedCode != 0) {
      threadErrorSetWithTexts(c.savedCode, c.savedSubject, "d");
      saved.mergeFromThread();
    }
    threadErrorSetWithTexts(c.newCode, c.newSubject, "");
    saved.mergeFromThread();
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(saved.code(), c.mergedCode);
    EXPECT_STREQ(saved.subject().text(), c.mergedSubject);
    if (c.mergedCode == 65) {
      EXPECT_TRUE(saved.detail().isEmpty());
    }
  }
  EXPECT_EQ(currentThreadErrorCode(), 61) << "a saved error restores itself when destroyed";
}

TEST(SavedError, TakeRestoreAndRestoreIfSet) {
  threadErrorSetWithTexts(6, "S", "D");
  SavedError saved;
  saved.takeFromThread();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // A plain restore keeps the saved copy, which is why restoreIfSet can bring error 6 back a
  // second time after the clear. Only the latter empties the copy, so the destructor then has
  // nothing to restore.
  saved.restore();
  EXPECT_EQ(currentThreadErrorCode(), 6);
  threadErrorClear();
  saved.restoreIfSet();
  EXPECT_EQ(currentThreadErrorCode(), 6);
  EXPECT_STREQ(threadErrorRecord().detail.text(), "D");
  EXPECT_EQ(saved.code(), 0) << "restoreIfSet empties the saved copy";
  threadErrorClear();
}

TEST(SavedError, DiscardForgetsWithoutRestoring) {
  threadErrorSetWithTexts(6, "S", "D");
  {
    SavedError saved;
    saved.takeFromThread();
    saved.discard();
    EXPECT_EQ(saved.code(), 0);
    EXPECT_TRUE(saved.subject().isEmpty());
    EXPECT_TRUE(saved.detail().isEmpty());
  }
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a discarded error does not come back when destroyed";
}

struct MessageCase {
  int32_t code;
  const char* subject;
  const char* detail;
  const char* statement;
  const char* expected;
};

TEST(FormatThreadErrorMessage, ComposesCodeTextsAndStatement) {
  // The subject goes before the code's own text and the detail after it, ahead of the final
  // period: "range." with detail "more" becomes "range more.". A statement is trimmed and quoted
  // at the end. Code 998 has no text of its own, 999 gives an empty message whatever its texts,
  // and a code without a known text falls back to its number or its subject.
  const MessageCase cases[] = {
      {1, "", "", "", "User Break"},
      {68, "ARCSIN", "", "  x = @asin(2) ",
       "ARCSIN  function given an out of range argument in \"x = @asin(2)\"."},
      {512, "", "D", "", "Internal Error 512 D."},
      {500, "", "", "", "Internal Error 500."},
      {599, "", "bad", "", "Internal Error 599 bad."},
      {200, "", "", "", "Internal Error 200."},
      {998, "Cannot delete X", "while it is in use", "", "Cannot delete X while it is in use."},
      {998, "", "Only a detail", "", "Only a detail."},
      {999, "S", "D", "s", ""},
      {2399, "", "", "", "Error 2399"},
      {2399, "NAME", "", "", "NAME."},
      {61, "", "", "",
       "Illegal function call - A function (^,SIN,COS,etc.) was given an argument that was out of the legal "
       "range."},
      {61, "", "more", "",
       "Illegal function call - A function (^,SIN,COS,etc.) was given an argument that was out of the legal "
       "range more."},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.expected);
    threadErrorSetWithTexts(c.code, c.subject, c.detail);
    errorStatementText() = c.statement;
    EXPECT_STREQ(formatThreadErrorMessage(false).text(), c.expected);
    threadErrorClear();
  }
}

// Composing the message writes the number into the stored detail, turning "D" into "512 D". A
// second call has to recognize it there, or the text would read "512 512 D".
TEST(FormatThreadErrorMessage, InternalNumberIsPrefixedOnce) {
  threadErrorSetWithTexts(512, "", "D");
  (void)formatThreadErrorMessage(false);
  EXPECT_STREQ(threadErrorRecord().detail.text(), "512 D") << "the record itself changes";
  EXPECT_STREQ(formatThreadErrorMessage(true).text(), "Internal Error 512 D.");
}

// Escaping covers the subject, the detail and the statement alike, and the unescaped call before
// it shows that the record keeps single ampersands.
TEST(FormatThreadErrorMessage, EscapesAmpersandsOnRequest) {
  threadErrorSetWithTexts(2, "A&B", "C&D");
  errorStatementText() = "show a&b";
  EXPECT_STREQ(formatThreadErrorMessage(false).text(), "A&B Illegal command C&D in \"show a&b\".");
  EXPECT_STREQ(formatThreadErrorMessage(true).text(), "A&&B Illegal command C&&D in \"show a&&b\".");
}

TEST_F(ProgramRunFixture, StatementHiddenWhenTheRunHidesProgramLines) {
  ProgramRunContext run;
  startProgram(run, 1);
  errorProgramName() = "MYPROG";
  threadErrorSet(2);
  errorStatementText() = "foo";
  EXPECT_STREQ(formatThreadErrorMessage(false).text(), "Illegal command in \"foo\" in MYPROG.");
  // Hiding the program lines removes the program name as well as the statement, though both are
  // still set.
  run.setShowProgramLines(false);
  EXPECT_STREQ(formatThreadErrorMessage(false).text(), "Illegal command.");
}

// With nothing pending the target string is left as it was, so a caller cannot take an empty
// result as the sign of no error.
TEST(TakeThreadErrorMessage, MovesTheMessageOutAndClears) {
  vstring out("untouched");
  takeThreadErrorMessage(out);
  EXPECT_STREQ(out.text(), "untouched");
  threadErrorSet(14);
  takeThreadErrorMessage(out);
  EXPECT_STREQ(out.text(), "Syntax error");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The length is measured on the composed message, with the period added: 119 + 1 = 120 still gets
// the normal style, and 120 + 1 = 121 gets the big one.
TEST(ShowThreadError, StyleDependsOnLengthOver120) {
  ScopedScriptedUi ui;
  threadErrorSetWithTexts(998, std::string(119, 'x').c_str(), "");  // 119 + final period
  showThreadError();
  threadErrorSetWithTexts(998, std::string(120, 'x').c_str(), "");
  showThreadError();
  ASSERT_EQ(ui->shownMessages().size(), 2u);
  EXPECT_EQ(ui->shownMessages()[0].text.size(), 120u);
  EXPECT_EQ(ui->shownMessages()[0].style, "MSG_ERROR");
  EXPECT_EQ(ui->shownMessages()[1].text.size(), 121u);
  EXPECT_EQ(ui->shownMessages()[1].style, "MSG_ERROR_BIG");
  EXPECT_EQ(ui->beepCount(), 2);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Code 999 is silent but is still consumed: no message appears and the error is cleared.
TEST(ShowThreadError, SilentCode999AndNothingPending) {
  ScopedScriptedUi ui;
  showThreadError();
  threadErrorSet(999);
  showThreadError();
  EXPECT_TRUE(ui->shownMessages().empty());
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// One error is sent down both paths. While the program runs below its limit of 5, the text goes to
// the program's message lines with single ampersands; once the running flag is off, the same error
// is shown on screen with them doubled.
TEST_F(ProgramRunFixture, AmpersandsDoubledOnScreenButNotInTheLog) {
  ScopedScriptedUi ui;
  Program program("P", "");
  program.applyRunOptions("+E");
  ProgramRunContext run(&program, false);
  startProgram(run, 5);
  threadErrorSetWithTexts(6, "A&B", "");
  showThreadError();
  const std::vector<std::string> logged = program.messageLines();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].find("A&B"), 0u);
  EXPECT_EQ(logged[0].find("&&"), std::string::npos);
  EXPECT_TRUE(ui->shownMessages().empty()) << "the run goes on past the first error";

  commandProcessorState().programRunning = false;
  threadErrorSetWithTexts(6, "A&B", "");
  showThreadError();
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text.find("A&&B"), 0u);
}

// With a limit of 5, errors 1 to 4 are logged and leave the stop code at 0. The fifth reaches the
// limit, so it is shown and its code 68 becomes the stop code.
TEST_F(ProgramRunFixture, RunGoesOnUntilMaxErrors) {
  ScopedScriptedUi ui;
  Program program("P", "");
  program.applyRunOptions("+E");
  ProgramRunContext run(&program, false);
  startProgram(run, 5);
  for (int i = 1; i <= 4; ++i) {
    threadErrorSetWithTexts(68, "LOG", "");
    showThreadError();
    EXPECT_EQ(programErrorCounter().stopCode, 0) << "error " << i;
  }
  EXPECT_TRUE(ui->shownMessages().empty());
  EXPECT_EQ(program.messageLines().size(), 4u);
  threadErrorSetWithTexts(68, "LOG", "");
  showThreadError();
  EXPECT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(programErrorCounter().stopCode, 68);
  EXPECT_EQ(programErrorCounter().errorCount, 5);
  EXPECT_EQ(programErrorCounter().lastCode, 68);
}

TEST_F(ProgramRunFixture, HaltCodesStopTheRunAtOnce) {
  ScopedScriptedUi ui;
  ProgramRunContext run;
  startProgram(run, 5);
  // This is the first error of a run that allows 5, yet code 4 is shown and stops the run at once,
  // because halt codes bypass the count.
  threadErrorSet(4);
  showThreadError();
  EXPECT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(programErrorCounter().stopCode, 4);
  for (const int32_t code : {1, 4, 150, 199, 200, 221, 401, 414, 500})
    EXPECT_TRUE(isAlwaysHaltCode(code)) << code;
  for (const int32_t code : {2, 68, 501, 999}) EXPECT_FALSE(isAlwaysHaltCode(code)) << code;
}

TEST_F(ProgramRunFixture, StatementComesFromTheInterpreterWhenEmpty) {
  ScopedScriptedUi ui;
  ProgramRunContext run;
  startProgram(run, 1);
  // The test sets no error statement, so the message has to fetch the line from the active run.
  // The limit of 1 makes the error show instead of being logged.
  run.setCurrentLineText("series y = log(0)");
  threadErrorSet(64);
  showThreadError();
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Log of non positive number in \"series y = log(0)\".");

  // This exact line text marks an encrypted program. The whole message is then replaced by one
  // with just the code, so neither the line nor the usual error text is revealed.
  run.setCurrentLineText("Encrypted program line");
  threadErrorSet(64);
  showThreadError();
  ASSERT_EQ(ui->shownMessages().size(), 2u);
  EXPECT_EQ(ui->shownMessages()[1].text, "Error 64 in encrypted program");
}

TEST(ShowThreadError, AutomationClientsGetTheMessageQueued) {
  ScopedScriptedUi ui;
  Application application;
  setAutomationApplication(&application);
  // Two conditions send a message to the queue instead of the screen, and they are tried one at a
  // time: first a call from an automation client in progress, then, with the count lowered again,
  // a hidden main frame.
  ++automationCallCount;
  threadErrorSet(14);
  showThreadError();
  --automationCallCount;
  threadErrorSet(2);
  ui->setMainFrameVisible(false);
  showThreadError();
  // The application is a local, so the global pointer to it is removed before it goes out of
  // scope.
  setAutomationApplication(nullptr);

  EXPECT_TRUE(ui->shownMessages().empty());
  ASSERT_EQ(application.collectedErrors().size(), 2u);
  EXPECT_EQ(application.collectedErrors()[0], "Illegal command") << "newest first";
  EXPECT_EQ(application.collectedErrors()[1], "Syntax error");
}

TEST(WindowsErrorText, SystemTextOrFallback) {
  errno = ENOENT;
  EXPECT_FALSE(getWindowsErrorText(false).isEmpty());
  // With errno at 0 there is no system text; the argument decides between the fixed fallback and
  // an empty string.
  errno = 0;
  EXPECT_STREQ(getWindowsErrorText(true).text(), "unknown Windows error");
  EXPECT_TRUE(getWindowsErrorText(false).isEmpty());
}

}  // namespace
}  // namespace tamrix
