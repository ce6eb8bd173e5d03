/*
 * Checks how numeric engine codes become program errors in the thread's error record, and where
 * the engine's progress text goes. Both parts work on shared state: the error record and, for
 * progress, the command processor state and the active program run. Tests therefore clear errors
 * around their calls, and ProgressScope sets up the state for one case and puts it back when it is
 * destroyed.
 */
#include "matrix/storage/engine_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "platform/testing/test_support.h"
#include "runtime/message_table.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(MatrixEngineError, MapsEngineCodesToProgramErrors) {
  struct Case {
    int32_t engineCode;
    int32_t programCode;
    const char* message;
    const char* detail;
  };
  // Codes 3 and 4 lead to the same program error. Codes 5 and 6 share one message too, and there
  // the detail names the decomposition. Codes 10 and -3 end as the general error 500 without a
  // detail.
  const Case cases[] = {
      {1, 1769, "Matrix dimensions too large", ""},
      {2, 4, "Out of memory", ""},
      {3, 15, "Near singular matrix", ""},
      {4, 15, "Near singular matrix", ""},
      {5, 122, "Exceeded maximum iterations for a matrix operation procedure", " (Eigenvalue Decomposition)"},
      {6, 122, "Exceeded maximum iterations for a matrix operation procedure",
       " (Singular Value Decomposition)"},
      {7, 500, "Internal Error", "LAPACK argument"},
      {8, 52, "Unable to compute due to missing data", ""},
      {9, 603, "Positive or non-negative argument to function expected", ""},
      {10, 500, "Internal Error", ""},
      {-3, 500, "Internal Error", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engineCode);
    // Without this, an error left by the case before could be taken for the result of this one.
    threadErrorClear();
    matrixEngineError(c.engineCode);
    EXPECT_EQ(currentThreadErrorCode(), c.programCode);
    EXPECT_EQ(errorMessageText(c.programCode), c.message);
    EXPECT_TRUE(threadErrorRecord().subject.isEmpty());
    EXPECT_EQ(threadErrorRecord().detail.view(), c.detail);
  }
  threadErrorClear();
  matrixEngineError(5);
  // The shown text joins message and detail and adds a full stop. The detail for code 5 brings its
  // own leading space.
  const std::string shown(formatThreadErrorMessage(false).view());
  EXPECT_TRUE(shown.starts_with("Exceeded maximum iterations for a matrix operation procedure"));
  EXPECT_TRUE(shown.ends_with("(Eigenvalue Decomposition).")) << shown;
  // An argument the numerical library refuses is our fault, shown as such.
  threadErrorClear();
  matrixEngineError(kEngineLibraryArgument);
  EXPECT_EQ(formatThreadErrorMessage(false).view(), "Internal Error 500 LAPACK argument.");
  threadErrorClear();
}

TEST(MatrixEngineError, CodeZeroAndTheStickyErrorChangeNothing) {
  matrixEngineError(0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  threadErrorSet(15);
  // Zero reports success but does not clear anything: the pending 15 has to survive it.
  matrixEngineError(0);
  EXPECT_EQ(currentThreadErrorCode(), 15);

  threadErrorSet(kStickyErrorCode);
  // On a clean record codes 2 and 5 would set 4 and 122. Here neither may replace the sticky code,
  // and 5 may not leave its detail behind.
  matrixEngineError(2);
  matrixEngineError(5);
  EXPECT_EQ(currentThreadErrorCode(), kStickyErrorCode);
  EXPECT_TRUE(threadErrorRecord().detail.isEmpty());
  threadErrorClear();
}

// Puts the command processor and the program run into a state for one test.
class ProgressScope {
 public:
  ProgressScope(bool programRunning, bool quiet, bool verbose, bool keepsLog) {
    // A program keeps a log of plain messages when its LOGMSG channel is on.
    if (keepsLog) program_.applyRunOptions("+L");
    CommandProcessorState& state = commandProcessorState();
    // The state is held by reference, so it is copied before the fields change; the destructor
    // writes this copy back.
    saved_ = state;
    state.programRunning = programRunning;
    state.quiet = quiet;
    state.verboseProgram = verbose;
    run_.setKeepsMessageLog(keepsLog);
    // The run made itself the active one; a typed command has none.
    if (!programRunning) setActiveProgramRun(nullptr);
  }
  ~ProgressScope() {
    commandProcessorState() = saved_;
    setActiveProgramRun(nullptr);
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  // The lines the run's log, the program's, keeps.
  std::vector<std::string> logged() const { return program_.messageLines(); }

 private:
  CommandProcessorState saved_;
  Program program_{"P", ""};
  // Declared after program_, because it is initialised with that member's address and has to be
  // destroyed first.
  ProgramRunContext run_{&program_, false};
};

TEST(EngineProgress, GoesToTheStatusLineAndTheProgramLogAsWanted) {
  struct Case {
    const char* what;
    bool programRunning;
    bool quiet;
    bool verbose;
    bool keepsLog;
    bool frameVisible;
    bool errorPending;
    bool toStatus;
    bool toLog;
  };
  // The rows follow two rules. The status line gets the text if the frame is visible, quiet is
  // off, and either no program runs, the program is verbose or an error is pending. The log gets
  // it if a running program keeps one, even when quiet.
  const Case cases[] = {
      {"typed command", false, false, false, false, true, false, true, false},
      {"quiet typed command", false, true, false, false, true, false, false, false},
      {"no main frame", false, false, false, false, false, false, false, false},
      {"program without a log", true, false, false, false, true, false, false, false},
      {"program with a log", true, false, false, true, true, false, false, true},
      {"verbose program with a log", true, false, true, true, true, false, true, true},
      {"quiet program with a log", true, true, true, true, true, false, false, true},
      {"program stopped by an error", true, false, false, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh UI and scope for each case let the counts below start at zero.
    testing::ScopedScriptedUi ui;
    ui->setMainFrameVisible(c.frameVisible);
    ProgressScope scope(c.programRunning, c.quiet, c.verbose, c.keepsLog);
    if (c.errorPending) threadErrorSet(15);
    reportEngineProgress(vstring("Iteration 3  obj=0.5"));
    threadErrorClear();
    EXPECT_EQ(ui->statusTexts().size(), c.toStatus ? 1u : 0u);
    // EXPECT_EQ does not end the case, so emptiness is checked again before element 0 is read.
    if (c.toStatus && !ui->statusTexts().empty()) {
      EXPECT_EQ(ui->statusTexts()[0], "Iteration 3  obj=0.5");
    }
    EXPECT_EQ(scope.logged().size(), c.toLog ? 1u : 0u);
  }
}

}  // namespace
}  // namespace tamrix
