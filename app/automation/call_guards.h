#pragma once
// The scopes that every automation method keeps around its work. A busy
// guard makes the program behave as while a program runs (the running flag)
// and counts the call, so that error reporting hands its messages to the
// automation object instead of showing them; asked to, it puts the active
// page's current sample back at its end. A page guard makes a given page
// the active one for a worker's length, so that what it makes enters that
// page, and then puts the client's page and its sample back.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/com/com_runtime.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Application;
class AutomationErrorQueue;

class workfile;
class workbook;

class BusyGuard {
 public:
  explicit BusyGuard(bool saveSample);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  AutomationErrorQueue* previousQueue_ = nullptr;
  bool setRunningFlag_ = false;
  bool savedSample_ = false;
  vstring savedText_;
};

class PageGuard {
 public:
  // `page` null: no switch, only the sample kept.
  PageGuard(workfile* page, bool saveSample);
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

// Failures of the value conversion of the data members: input that cannot
// be read (a bad dimension, an element type not taken, an object without a
// usable value), a value that cannot become the kind asked for, and a
// failure of the platform or of the caller.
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

// The exception frame of a worker routine: runs `body` and answers a
// conversion failure with the application's error report under `source`
// (E_INVALIDARG for the first two, E_FAIL for the others, "An unexpected
// exception occurred." for one that is not a conversion failure).
template <typename Body>
platform::ComResult runWorkerFrame(Application& application, std::string_view source, Body&& body);
platform::ComResult reportWorkerException(Application& application, std::string_view source);

template <typename Body>
platform::ComResult runWorkerFrame(Application& application, std::string_view source, Body&& body) {
  try {
    return body();
  } catch (...) {
    return reportWorkerException(application, source);
  }
}

}  // namespace tamrix
