#pragma once
// The thread error record. A failing routine stores a code and up to two texts
// in its thread's record and returns; every routine returns early while an
// error is pending; the command layer composes the message once per command
// line, shows it and clears the record.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "runtime/text/vstring.h"

namespace tamrix {

namespace ui {
class NativeWindow;
}

struct ThreadErrorRecord {
  // 0 none, 1 user break, else selects a message. Atomic because the break
  // check of the GUI thread marks a pool worker's code with a user break.
  std::atomic<int32_t> code{0};
  vstring subject;  // placed in front of the message: what failed
  vstring detail;   // placed behind the message
};

// The calling thread's record.
ThreadErrorRecord& threadErrorRecord();

// Statement context of the pending error, set by the interpreter and the
// command layer and emptied by threadErrorClear. The process-wide context
// belongs to the thread that started the process; every other thread reads
// and writes a context of its own, which stays empty unless it sets one.
vstring& errorStatementText();
vstring& errorProgramName();
// Whether the calling thread is the one that owns the process-wide context.
bool ownsErrorStatementText();

// Setting replaces any pending error, code and texts.
void threadErrorSet(int32_t code);
void threadErrorSetWithTexts(int32_t code, const vstring& subject, const vstring& detail);
void threadErrorClear();
// Clears unless the code is 0 or 1: a user break survives.
void clearThreadErrorUnlessBreak();
int32_t currentThreadErrorCode();

// The code of the calling thread's record once the record exists, else
// null; the thread state keeps it in step with the record. Every numeric
// routine checks for a pending error on entry, and this lets the check be a
// single load instead of calls through the thread block and its
// initialisation guard.
extern constinit thread_local const std::atomic<int32_t>* threadErrorCodeOfRecord;

inline bool threadErrorPending() {
  const std::atomic<int32_t>* code = threadErrorCodeOfRecord;
  return (code != nullptr ? code->load() : currentThreadErrorCode()) != 0;
}

// While an error is pending, appends a blank and the text to its detail.
void appendThreadErrorDetail(const vstring& text);
void appendThreadErrorDetailChars(const char* text);
// Appends "in " and the text in double quotes the same way.
void appendThreadErrorQuoted(const vstring& text);

// A quiet NaN carrying the pending code in its payload, for routines that must
// return a number while an error is pending.
double nanFromThreadError();
// When no error is pending, takes the code carried by a NaN from
// nanFromThreadError; returns the pending code.
int32_t threadErrorFromNaNPayload(double value);

// Moves a pending error aside for nested work and puts it back at the end of
// the scope, replacing whatever the nested work raised.
class ThreadErrorScope {
 public:
  ThreadErrorScope();
  ~ThreadErrorScope();
  ThreadErrorScope(const ThreadErrorScope&) = delete;
  ThreadErrorScope& operator=(const ThreadErrorScope&) = delete;
  void discard();

  int32_t code() const { return code_; }

 private:
  int32_t code_ = 0;
  vstring subject_;
  vstring detail_;
  vstring statement_;
};

// An error kept outside the thread state, for the few places that gather the
// errors of many evaluations into one report. Restores itself when destroyed.
class SavedError {
 public:
  SavedError() = default;
  ~SavedError() { restoreIfSet(); }
  SavedError(const SavedError&) = delete;
  SavedError& operator=(const SavedError&) = delete;

  void takeFromThread();
  void restore() const;
  void restoreIfSet();
  // Drops the saved error without putting it back into the thread: the
  // texts are freed and nothing is restored afterwards.
  void discard();
  // Merges a pending error into this one: the first error is kept; a second
  // code-68 error about another function makes the subject "More than one";
  // errors of different codes merge into code 65. The thread's code becomes 0.
  void mergeFromThread();

  int32_t code() const { return code_; }
  const vstring& subject() const { return subject_; }
  const vstring& detail() const { return detail_; }

 private:
  int32_t code_ = 0;
  vstring subject_;
  vstring detail_;
};

// The message of the pending error as a temporary: the code's text with the
// subject in front, the detail behind, and the running statement.
vstring& formatThreadErrorMessage(bool escapeAmpersands);
// When an error is pending, its message goes to `out` and the error is cleared.
void takeThreadErrorMessage(vstring& out);
// Reports the pending error (message box, or the automation client's queue),
// counts it for the running program and clears it. Null means the main frame.
void showThreadError(const ui::NativeWindow* parentWindow = nullptr);

// The system's text for the thread's last operating-system error (errno), as
// a temporary; "unknown Windows error" or empty when the system has none.
vstring& getWindowsErrorText(bool withFallback);
// A file's name followed by the system's reason for an operation on it
// that failed with `error` (" - " and the system's text: "No space left on
// device" for a full disk), as the file errors show it; the name alone for
// error 0.
vstring fileWithSystemReason(std::string_view path, int error);

// Lets a program run go on past errors up to maxErrors.
struct ProgramErrorCounter {
  int32_t maxErrors = 1;
  int32_t errorCount = 0;
  int32_t stopCode = 0;
  vstring lastMessage;
  int32_t lastCode = 0;
  // Set while a nested run with an error limit of its own runs: the errors
  // that end it end it alone, and the run goes on past them.
  bool ownAllowance = false;

  void resetRun();
  void forgetLast();
  // SETMAXERRS: the maximum becomes n; false when more errors than that have
  // already been counted (the caller raises 1936, the new maximum stands).
  [[nodiscard]] bool setMaximum(int32_t n);
  // SETERRCOUNT: the count becomes n; false when n exceeds the maximum.
  [[nodiscard]] bool setCount(int32_t n);
  // CLEARERRS: no errors counted.
  void clearCount() { errorCount = 0; }
  // EXIT: the next error check stops the running program.
  void requestStop() { stopCode = 1; }
  [[nodiscard]] bool shouldShow(int32_t code) const;
  void record(const vstring& text, bool uncounted, int32_t code);
};

// The program error record of the command language.
using ErrorCountRecord = ProgramErrorCounter;

ProgramErrorCounter& programErrorCounter();

// Codes that halt a program run whatever maxErrors says.
bool isAlwaysHaltCode(int32_t code);

}  // namespace tamrix
