#pragma once
// The automation object that outside programs drive, through the IApplication
// interface of the program's type library. Its command members show and hide
// the main window, run command lines and show the COM Automation Log; the
// data members are registered by their own files (registerApplicationMethod).
// Errors raised during a client's call are collected instead of being shown,
// and the newest one becomes the call's failure with its error information.
//
// An Application lives while references are held on it: the shell's own
// (one for each running-object registration, one for the lock taken while
// the main window is shown) and its clients'. When only the shell's remain
// and the main window is hidden, the program is told that its last client is
// gone (setAutomationCloseRequest).

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "app/automation/tamrix_type_library.h"
#include "output/text/message_log.h"
#include "platform/com/unknown.h"
#include "runtime/program_state.h"

namespace tamrix {

inline constexpr std::string_view kBusyText = "Tamrix is currently busy.";

class Application;

// The COM Automation Log: a message log of no page that exists while shown.
class CoAppMessageLog final : public MessageLog {
 public:
  // Its lines are a call's or a message's whole text.
  static constexpr int32_t kLogLineLimit = 4096;
  explicit CoAppMessageLog(Application& application) : application_(application) { setLineLimit(kLogLineLimit); }
  Application& application() const { return application_; }

 private:
  Application& application_;
};

class Application final : public platform::Dispatch, public platform::SupportErrorInfo, public AutomationErrorQueue {
 public:
  // The first Application made while none is current becomes current.
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override;
  uint32_t addRef() override { return static_cast<uint32_t>(++references_); }
  // At 0 the object is deleted.
  uint32_t release() override;
  uint32_t references() const { return static_cast<uint32_t>(references_.load()); }

  platform::ComResult getTypeInfoCount(uint32_t* count) override;
  platform::ComResult getTypeInfo(uint32_t index, uint32_t locale, const platform::InterfaceDescription** info) override;
  platform::ComResult getIdsOfNames(const platform::Guid& iid, const char16_t* const* names, uint32_t count,
                                    uint32_t locale, int32_t* dispids) override;
  platform::ComResult invoke(int32_t dispid, const platform::Guid& iid, uint32_t locale, uint16_t flags,
                             platform::DispatchArguments& arguments, platform::Variant* result) override;
  platform::ComResult interfaceSupportsErrorInfo(const platform::Guid& iid) override;

  // Collected errors, newest first.
  void collectError(std::string_view text) { messages_.emplace_front(text); }
  void queueErrorMessage(std::string_view text) override { collectError(text); }
  const std::deque<std::string>& collectedErrors() const { return messages_; }
  void clearErrorMessages() { messages_.clear(); }
  const std::string& lastErrorText() const { return lastErrorText_; }
  // The newest collected message reads "Syntax error in" or "is not defined in".
  bool lastErrorIsSyntaxOrUndefined() const;

  // Formats the message with printf rules, writes it to the log as an error
  // line and leaves it as the calling thread's error information (source:
  // the registered ProgID, ".", `source`; the ProgID left out when none is
  // registered). Returns `result`.
  platform::ComResult reportError(platform::ComResult result, std::string_view source, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  // S_OK when no error was collected; else E_FAIL with the newest message
  // (as plain text) as the failure, reported with its error information when
  // `setErrorInfo`. The list and the thread's error record are emptied.
  platform::ComResult reportCollectedErrors(std::string_view source, bool setErrorInfo = true);

  // The command members, on the interface thread.
  platform::ComResult show();
  platform::ComResult hide();
  platform::ComResult run(std::string_view command);
  platform::ComResult showLog();
  platform::ComResult hideLog();

  // From here on every member fails with `text` (an object made for a
  // client by a program that could not start).
  void failEveryCall(std::string_view text) { failure_ = std::string(text); }

  // Lines of the COM Automation Log while it is shown: a call ("> " and the
  // call text, black), a result ("  ok", green), an error ("  " and the
  // message, red).
  void logCall(std::string_view text);
  void logResult(std::string_view text);
  void logError(std::string_view text);
  const CoAppMessageLog* log() const { return log_.get(); }
  // Whether `window` is the window of the shown log.
  bool isLogWindow(const void* window) const { return window != nullptr && window == logWindow_; }

 private:
  std::atomic<int32_t> references_{0};
  std::deque<std::string> messages_;
  std::string lastErrorText_;
  std::string failure_;
  std::unique_ptr<CoAppMessageLog> log_;
  const void* logWindow_ = nullptr;
};

// The Application that the shell registers and that collects the program's
// errors during automation calls; null when none exists.
Application* currentApplication();
// Kept for callers that install an Application of their own: it becomes
// current and the queue of errors raised outside calls too (null: none).
Application* automationApplication();
void setAutomationApplication(Application* application);

// A member of IApplication served by another file (the data members): runs
// on the interface thread with the call's arguments in parameter order.
using ApplicationMethod = platform::ComResult (*)(Application& application, platform::DispatchArguments& arguments,
                                                  platform::Variant* result);
void registerApplicationMethod(int32_t dispid, ApplicationMethod method);

// What the windows do for the automation object: installed by the windowed
// start; without them (a run without windows) Show and Hide change nothing
// and the log keeps its lines without a window.
struct AutomationWindowHooks {
  void (*showFrame)(bool show) = nullptr;
  void (*refreshActiveWindow)() = nullptr;
  // Opens the log's window; the window, or null when none opened.
  const void* (*openLogWindow)(MessageLog& log) = nullptr;
  void (*closeLogWindow)(MessageLog& log) = nullptr;
  // Brings the main frame to the foreground.
  void (*raiseFrame)() = nullptr;
};
AutomationWindowHooks installAutomationWindowHooks(AutomationWindowHooks hooks);
// The main frame to the foreground when it is shown (XOPEN does so once the
// link is open); nothing without windows.
void raiseVisibleMainFrame();
// The log's window was closed by the user: the Application lets go of its log.
void automationLogWindowClosed(const void* window);

// The shell's side of the release rules: the references the shell holds on
// the Application itself, and what it does when the last client is gone
// (installed by the start; by default nothing).
using OwnReferencesSource = uint32_t (*)();
OwnReferencesSource installApplicationOwnReferences(OwnReferencesSource source);
uint32_t applicationOwnReferences();
using CloseRequestAction = void (*)();
CloseRequestAction installAutomationCloseAction(CloseRequestAction action);
void setAutomationCloseRequest();

// The type texts of the log lines: the library's enumerator names, or
// "Unknown SeriesType '5'" and the like for other values.
std::string seriesTypeText(int32_t value);
std::string writeTypeText(int32_t value);
std::string dataTypeText(int32_t value);

}  // namespace tamrix
