#pragma once
// The scopes and the frame that every automation method keeps around its
// work. A busy guard makes the program behave as while a program runs (the
// running flag) and counts the call, so that error reporting hands its
// messages to the automation object instead of showing them; asked to, it
// puts the active page's current sample back at its end. A page guard makes
// a given page the active one for a worker's length, so that what it makes
// enters that page, and then puts the client's page and its sample back.
// The conversion exceptions of automation values and the frames that turn
// them into the call's failure come last.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_runtime.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Application;
class Page;
class workfile;
class workbook;

class BusyGuard {
 public:
  explicit BusyGuard(bool saveSample) : BusyGuard(nullptr, saveSample) {}
  // The errors go to `application`; null: to the current Application.
  BusyGuard(Application* application, bool saveSample);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  AutomationErrorQueue* previousQueue_ = nullptr;
  bool setRunningFlag_ = false;
  bool savedSample_ = false;
  vstring savedText_;
  bool duringWait_ = false;
  int32_t commandActiveBefore_ = 0;
  bool errorBefore_ = false;
  // Put back after a call served during a wait.
  ProgramErrorCounter savedCounter_;
  int32_t savedStopRequest_ = 0;
};

class PageGuard {
 public:
  // `page` null: no switch, only the sample kept.
  PageGuard(workfile* page, bool saveSample);
  // A page of the object model: the workfile page it is.
  PageGuard(Page* page, bool saveSample);
  ~PageGuard();
  PageGuard(const PageGuard&) = delete;
  PageGuard& operator=(const PageGuard&) = delete;

  bool switched() const { return switched_; }

 private:
  workfile* previousPage_ = nullptr;
  workbook* book_ = nullptr;  // the given page's workfile
  workfile* previousWorkfilePage_ = nullptr;
  bool switched_ = false;
  bool savedSample_ = false;
  vstring savedText_;
};

// Puts the active page back when it ends, for work that makes other pages
// active as it goes (a transfer between the program and a link).
class ActivePageRestore {
 public:
  ActivePageRestore();
  ~ActivePageRestore();
  ActivePageRestore(const ActivePageRestore&) = delete;
  ActivePageRestore& operator=(const ActivePageRestore&) = delete;

 private:
  workfile* previous_;
};

// While it lives a call counts as an automation call: the errors reported
// go to the queue (when one is given) instead of message boxes.
class AutomationCallScope {
 public:
  explicit AutomationCallScope(AutomationErrorQueue* queue);
  ~AutomationCallScope();
  AutomationCallScope(const AutomationCallScope&) = delete;
  AutomationCallScope& operator=(const AutomationCallScope&) = delete;

 private:
  AutomationErrorQueue* previous_;
};

// Collects the errors that the command language reports while it lives, as
// during a client's call, instead of showing them.
class ErrorCollection final : public AutomationErrorQueue {
 public:
  ErrorCollection();
  ErrorCollection(const ErrorCollection&) = delete;
  ErrorCollection& operator=(const ErrorCollection&) = delete;
  void queueErrorMessage(std::string_view text) override { messages_.emplace_back(text); }
  // The errors reported, the first first.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
  AutomationCallScope scope_;
};

// A call that arrives while a command is being worked on or a program runs
// is refused, unless the program waits (in SLEEP or for a started program,
// or between two of its lines) in a run that serves its clients during
// waits (a run without windows).
void serveCallsDuringWaits(bool on);
bool automationBusy();
platform::ComResult busyRefusal(std::string_view method);

// Failures of the value conversion of the data members: input that cannot
// be read (a bad dimension, an element type not taken, an object without a
// usable value), a value that cannot become the kind asked for, and a
// failure of the platform or of the caller. The first two become
// E_INVALIDARG, the last E_FAIL, each with its text as the message.
class InvalidArgument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ConversionException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class UnexpectedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sets the thread's error information (the source the Application's ProgID,
// "." and `routine`; the Application's interface) and returns `result`.
// `application` is the context of the report; it may be null.
platform::ComResult reportError(Application* application, platform::ComResult result, std::string_view routine,
                                std::string_view message);

// The frame of the data routines: runs `body` and turns the conversion
// exceptions, a failed operation on the object layer's values and any other
// exception into the routine's failure.
template <class Body>
platform::ComResult runInExceptionFrame(Application* application, std::string_view routine, Body&& body);
platform::ComResult reportCaughtException(Application* application, std::string_view routine);

// The exception frame of a worker routine: runs `body` and answers a
// conversion failure with the application's error report under `source`
// (E_INVALIDARG for the first two, E_FAIL for the others, "An unexpected
// exception occurred." for one that is not a conversion failure).
template <typename Body>
platform::ComResult runWorkerFrame(Application& application, std::string_view source, Body&& body);
platform::ComResult reportWorkerException(Application& application, std::string_view source);

// ---- implementation of the frames ------------------------------------------

template <class Body>
platform::ComResult runInExceptionFrame(Application* application, std::string_view routine, Body&& body) {
  try {
    return body();
  } catch (...) {
    return reportCaughtException(application, routine);
  }
}

template <typename Body>
platform::ComResult runWorkerFrame(Application& application, std::string_view source, Body&& body) {
  try {
    return body();
  } catch (...) {
    return reportWorkerException(application, source);
  }
}

}  // namespace tamrix
