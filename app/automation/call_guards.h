#pragma once
// The frame every data method of the Application runs in: the conversion
// exceptions and the frame that turns them into the call's failure, the
// error report of the worker routines, and the guards that keep the
// client's page and sample selection as they were before the call.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/com/com_runtime.h"

namespace tamrix {

class Application;
class Page;
class sample;

// Raised by the conversions of automation values: bad arguments and failed
// conversions become E_INVALIDARG, unexpected failures E_FAIL, each with the
// exception's text as the message.
class InvalidArgument : public std::runtime_error {
 public:
  explicit InvalidArgument(const std::string& text) : std::runtime_error(text) {}
};
class ConversionException : public std::runtime_error {
 public:
  explicit ConversionException(const std::string& text) : std::runtime_error(text) {}
};
class UnexpectedException : public std::runtime_error {
 public:
  explicit UnexpectedException(const std::string& text) : std::runtime_error(text) {}
};

// Sets the thread's error information (the source the Application's ProgID,
// "." and `routine`; the Application's interface) and returns `result`.
// `application` is the context of the report; it may be null.
platform::ComResult reportError(Application* application, platform::ComResult result, std::string_view routine,
                                std::string_view message);

// Runs `body` and turns the conversion exceptions, a failed operation on the
// object layer's values and any other exception into the routine's failure.
template <class Body>
platform::ComResult runInExceptionFrame(Application* application, std::string_view routine, Body&& body);

// The refusal of a call that arrives while a command is being worked on.
bool automationBusy();
platform::ComResult busyRefusal(std::string_view method);

// Makes a page the active one for the guard's life and restores the one
// before; with saveSample the page's sample selection is restored too. A
// page that went away meanwhile (a client's command closed it) is not made
// active again.
class PageGuard {
 public:
  PageGuard(Page* page, bool saveSample);
  ~PageGuard();
  PageGuard(const PageGuard&) = delete;
  PageGuard& operator=(const PageGuard&) = delete;

 private:
  Page* page_;
  Page* previous_;
  std::unique_ptr<sample> savedSample_;
};

// For the length of a client's call: the call counts as an automation call
// (errors go to the Application's list instead of message boxes), the
// command processor behaves as while a program runs, and with saveSample the
// active page's sample selection is restored at the end.
class BusyGuard {
 public:
  BusyGuard(Application* application, bool saveSample);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  class ErrorQueueScope;
  std::unique_ptr<ErrorQueueScope> queue_;
  bool setProgramRunning_ = false;
  std::unique_ptr<PageGuard> page_;
};

// ---- implementation of the frame -------------------------------------------

platform::ComResult reportCaughtException(Application* application, std::string_view routine);

template <class Body>
platform::ComResult runInExceptionFrame(Application* application, std::string_view routine, Body&& body) {
  try {
    return body();
  } catch (...) {
    return reportCaughtException(application, routine);
  }
}

}  // namespace tamrix
