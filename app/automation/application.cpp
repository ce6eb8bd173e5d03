/*
 * Implements the automation object and the process-wide pointers around it. A client's call enters
 * through invoke, which checks the argument count against the type library, then either runs a
 * command member directly or goes through a table that registerApplicationMethod fills. Errors
 * raised while a command line runs gather in a list, whose newest entry becomes the call's
 * failure. The reference count does double duty: besides deciding when the object is deleted, it
 * is compared with the shell's own references to notice that the last client has left.
 */
#include "app/automation/application.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/automation/automation_server.h"
#include "app/automation/call_guards.h"
#include "lang/command/command_processor.h"
#include "lang/program/brace_replacement.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Not a counted reference: the destructor and the last release clear it, so it does not outlive
// the object.
Application* theCurrent = nullptr;
AutomationWindowHooks applicationWindowHooks;
OwnReferencesSource ownReferencesSource = nullptr;
CloseRequestAction closeAction = nullptr;
// Indexed by dispid. A slot stays null until its member is registered, and invoke answers a null
// slot with "not implemented".
std::array<ApplicationMethod, kDispidGetGroupEx + 1> methods{};

const platform::InterfaceDescription& applicationInterface() {
  static const platform::InterfaceDescription* found =
      platform::findInterface(tamrixTypeLibrary(), kIidApplication);
  return *found;
}

// The parameters a caller passes: all but the returned one.
struct ParameterCounts {
  uint32_t required = 0;
  uint32_t passed = 0;
};
// A method with one required, one optional and one returned parameter gives required 1 and passed
// 2, so invoke accepts one or two arguments.
ParameterCounts parameterCounts(const platform::MethodDescription& method) {
  ParameterCounts counts;
  for (const platform::ParameterDescription& p : method.parameters) {
    if ((p.flags & platform::kParamRetval) != 0) continue;
    ++counts.passed;
    if ((p.flags & platform::kParamOptional) == 0) ++counts.required;
  }
  return counts;
}

// The source of an error: the registered ProgID, "." and the routine; the
// routine alone when no ProgID is registered.
std::string errorSource(std::string_view routine) {
  const std::optional<std::string> progId = platform::progIdFromClsid(kApplicationClassId);
  return progId ? *progId + "." + std::string(routine) : std::string(routine);
}

}  // namespace

// The count starts at 0, so whoever makes the object must take a reference before anything
// releases one.
Application::Application() {
  if (theCurrent == nullptr) theCurrent = this;
}

// The log goes first, while the object it refers to is still whole; the close hook is handed that
// log.
Application::~Application() {
  if (log_ != nullptr) (void)hideLog();
  if (theCurrent == this) theCurrent = nullptr;
  if (automationErrorQueue() == this) setAutomationErrorQueue(nullptr);
}

platform::ComResult Application::queryInterface(const platform::Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  // Two bases derive from the COM root interface, so a request for it must get the same pointer
  // each time; the Dispatch base is the one chosen.
  if (iid == platform::kIidUnknown || iid == platform::kIidDispatch || iid == kIidApplication) {
    *object = static_cast<platform::Dispatch*>(this);
  } else if (iid == platform::kIidSupportErrorInfo) {
    *object = static_cast<platform::SupportErrorInfo*>(this);
  } else {
    *object = nullptr;
    return platform::kComNoInterface;
  }
  addRef();
  return platform::kComOk;
}

uint32_t Application::release() {
  // The decremented value is kept in a local, because the object may be gone before the function
  // returns.
  const int32_t left = --references_;
  // The last client is gone when the shell holds no more than its own
  // references and nobody sees the main window.
  const bool hidden = !ui::mainFrameVisible();
  if (left <= 0) {
    references_ = 0;
    // Cleared before the close request, so the close action cannot reach the dying object through
    // currentApplication().
    if (theCurrent == this) theCurrent = nullptr;
    if (applicationOwnReferences() <= 1 && hidden) setAutomationCloseRequest();
    delete this;
    return 0;
  }
  // With two registrations and a hidden window, a client's release from 3 to 2 meets the shell's
  // count and asks for the close; from 4 to 3 another client is still there and nothing happens.
  if (static_cast<uint32_t>(left) == applicationOwnReferences() && hidden) setAutomationCloseRequest();
  return static_cast<uint32_t>(left);
}

platform::ComResult Application::getTypeInfoCount(uint32_t* count) {
  if (count == nullptr) return platform::kComNullPointer;
  *count = 1;
  return platform::kComOk;
}

platform::ComResult Application::getTypeInfo(uint32_t, uint32_t,
                                             const platform::InterfaceDescription** info) {
  if (info == nullptr) return platform::kComNullPointer;
  *info = &applicationInterface();
  return platform::kComOk;
}

platform::ComResult Application::getIdsOfNames(const platform::Guid&, const char16_t* const* names,
                                               uint32_t count, uint32_t, int32_t* dispids) {
  return platform::idsOfNamesFromDescription(applicationInterface(), names, count, dispids);
}

platform::ComResult Application::invoke(int32_t dispid, const platform::Guid&, uint32_t, uint16_t,
                                        platform::DispatchArguments& arguments, platform::Variant* result) {
  const platform::MethodDescription* method = platform::findMethodByDispid(applicationInterface(), dispid);
  if (method == nullptr) return platform::kComMemberNotFound;
  const ParameterCounts counts = parameterCounts(*method);
  if (arguments.count < counts.required || arguments.count > counts.passed)
    return platform::kComBadParameterCount;
  if (result != nullptr) platform::variantInit(*result);
  // Tested after the lookup, so the error can name the member. The text goes through "%s" because
  // a percent sign in it would otherwise be read as a format.
  if (!failure_.empty()) return reportError(platform::kComFailed, method->name, "%s", failure_.c_str());
  switch (dispid) {
    case kDispidShow: return show();
    case kDispidHide: return hide();
    case kDispidShowLog: return showLog();
    case kDispidHideLog: return hideLog();
    case kDispidRun: {
      // A null text is the empty one.
      platform::Variant text;
      platform::variantInit(text);
      if (platform::comFailed(platform::variantChangeType(text, arguments.values[0], platform::kVtBstr)))
        return platform::kComTypeMismatch;
      // The characters are copied out so that the converted variant can be cleared before the
      // command runs.
      const std::string command = text.bstr != nullptr ? platform::bstrToText(text.bstr) : std::string();
      (void)platform::variantClear(text);
      return run(command);
    }
    default:
      break;
  }
  const ApplicationMethod served = methods[static_cast<size_t>(dispid)];
  // A data member whose part of the program is not in this build.
  if (served == nullptr) return platform::kComNotImplemented;
  const platform::ComResult outcome = served(*this, arguments, result);
  // The client learns which of its calls failed: the source names the
  // member, whichever routine inside it refused.
  if (platform::comFailed(outcome)) {
    // Taking the record removes it from the thread, so it is set again with its description and
    // interface kept and only the source replaced. A failure that left no record stays without
    // one.
    if (std::optional<platform::ErrorInfoRecord> error = platform::comTakeErrorInfo()) {
      platform::comSetErrorInfo(error->description, errorSource(method->name), error->iid);
    }
  }
  return outcome;
}

platform::ComResult Application::interfaceSupportsErrorInfo(const platform::Guid& iid) {
  return iid == kIidApplication ? platform::kComOk : platform::kComFailed;
}

// Matches the wording of the messages, so rewording them changes the answer. Ask before
// reportCollectedErrors, which empties the list and makes this false.
bool Application::lastErrorIsSyntaxOrUndefined() const {
  if (messages_.empty()) return false;
  const std::string& newest = messages_.front();
  return newest.find("Syntax error in") != std::string::npos || newest.find("is not defined in") != std::string::npos;
}

platform::ComResult Application::reportError(platform::ComResult result, std::string_view source,
                                             const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list measure;
  // The measuring pass uses up its argument list, so it works on a copy and the second pass reads
  // the original.
  va_copy(measure, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // For "abc" the length is 3 and the size passed is 4: the terminator lands on the string's own
  // closing null. A negative length, a formatting failure, leaves the message empty.
  if (length > 0) (void)std::vsnprintf(message.data(), message.size() + 1, format, arguments);
  va_end(arguments);

  logError(message);
  lastErrorText_ = message;
  platform::comSetErrorInfo(message, errorSource(source), kIidApplication);
  return result;
}

platform::ComResult Application::reportCollectedErrors(std::string_view source, bool setErrorInfo) {
  if (messages_.empty()) return platform::kComOk;
  // A copy, since the list it comes from is emptied below.
  const std::string newest = messages_.front();
  platform::ComResult result = platform::kComFailed;
  if (setErrorInfo) {
    result = reportError(platform::kComFailed, source, "%s", newest.c_str());
  } else {
    // Without error information the call still fails, but neither the log nor the thread's COM
    // error record is written.
    lastErrorText_ = newest;
  }
  messages_.clear();
  threadErrorClear();
  return result;
}

platform::ComResult Application::show() {
  BusyGuard guard(true);
  // kBusyText views a whole literal, so its data() ends in a null and can serve "%s".
  if (automationBusy()) return reportError(platform::kComFailed, "Show", "%s", kBusyText.data());
  // A window that is already shown takes no second lock, and without the hook no lock is taken at
  // all.
  if (!ui::mainFrameVisible() && applicationWindowHooks.showFrame != nullptr) {
    if (applicationWindowHooks.refreshActiveWindow != nullptr) applicationWindowHooks.refreshActiveWindow();
    applicationWindowHooks.showFrame(true);
    lockAutomationApplication();
  }
  return platform::kComOk;
}

platform::ComResult Application::hide() {
  BusyGuard guard(true);
  if (automationBusy()) return reportError(platform::kComFailed, "Hide", "%s", kBusyText.data());
  if (ui::mainFrameVisible() && applicationWindowHooks.showFrame != nullptr) {
    // The window is hidden before the unlock because the release inside it looks at the window's
    // visibility; in the other order it would still see a visible window and skip the close
    // request.
    applicationWindowHooks.showFrame(false);
    unlockAutomationApplication();
  }
  return platform::kComOk;
}

platform::ComResult Application::run(std::string_view command) {
  // Tested before this call's own guard exists. A refused command leaves the collected messages
  // untouched.
  if (automationBusy()) return reportError(platform::kComFailed, "Run", "%s", kBusyText.data());
  BusyGuard guard(false);
  // What was collected outside a call is not this call's failure.
  messages_.clear();
  // The command window's entry: a text ending in " _" is held and joined
  // with the next one; a complete line runs as one line of the interpreter.
  enterTypedLine(vstring(std::string(command).c_str()));
  if (ui::mainFrameVisible() && applicationWindowHooks.refreshActiveWindow != nullptr)
    applicationWindowHooks.refreshActiveWindow();
  // Errors queued while the line ran are in messages_ by now; an empty list makes the call
  // succeed.
  return reportCollectedErrors("Run", true);
}

platform::ComResult Application::showLog() {
  // Showing a shown log keeps it and its lines.
  if (log_ != nullptr) return platform::kComOk;
  log_ = std::make_unique<CoAppMessageLog>(*this);
  log_->beginLogging(false);
  if (applicationWindowHooks.openLogWindow != nullptr)
    logWindow_ = applicationWindowHooks.openLogWindow(*log_);
  return platform::kComOk;
}

platform::ComResult Application::hideLog() {
  if (log_ == nullptr) return platform::kComOk;
  // Both members are emptied before the hook runs, so if closing the window reports back through
  // automationLogWindowClosed, the nested hideLog finds nothing to do. The local keeps the log
  // alive until the hook has returned.
  std::unique_ptr<CoAppMessageLog> gone = std::move(log_);
  logWindow_ = nullptr;
  if (applicationWindowHooks.closeLogWindow != nullptr) applicationWindowHooks.closeLogWindow(*gone);
  return platform::kComOk;
}

// Lines written while no log is shown are dropped, so a log opened later does not hold earlier
// calls.
void Application::logCall(std::string_view text) {
  if (log_ == nullptr) return;
  log_->resumeLogging();
  (void)log_->addLine(loglevel::kProgram, "> " + std::string(text));
}

void Application::logResult(std::string_view text) {
  if (log_ == nullptr) return;
  log_->resumeLogging();
  (void)log_->addLine(loglevel::kMessage, "  " + std::string(text));
}

void Application::logError(std::string_view text) {
  if (log_ == nullptr) return;
  log_->resumeLogging();
  (void)log_->addLine(loglevel::kError, "  " + std::string(text));
}

Application* currentApplication() { return theCurrent; }

Application* automationApplication() { return theCurrent; }

// Takes no reference and releases none on the Application it replaces; the caller keeps its object
// alive while it is installed.
void setAutomationApplication(Application* application) {
  theCurrent = application;
  setAutomationErrorQueue(application);
}

// A dispid of 0, below 0 or past the table is ignored without notice. Registering the same dispid
// again replaces the earlier function.
void registerApplicationMethod(int32_t dispid, ApplicationMethod method) {
  if (dispid > 0 && static_cast<size_t>(dispid) < methods.size()) methods[static_cast<size_t>(dispid)] = method;
}

// Replaces the whole set, so a hook left null in the new one is switched off; the returned set
// lets the caller restore the old one.
AutomationWindowHooks installAutomationWindowHooks(AutomationWindowHooks hooks) {
  return std::exchange(applicationWindowHooks, hooks);
}

void raiseVisibleMainFrame() {
  if (ui::mainFrameVisible() && applicationWindowHooks.raiseFrame != nullptr)
    applicationWindowHooks.raiseFrame();
}

// A notice about any other window, or one arriving after the log was let go, is ignored.
void automationLogWindowClosed(const void* window) {
  if (theCurrent != nullptr && theCurrent->isLogWindow(window)) (void)theCurrent->hideLog();
}

OwnReferencesSource installApplicationOwnReferences(OwnReferencesSource source) {
  return std::exchange(ownReferencesSource, source);
}

// With no source the answer is 0, which a count above 0 cannot equal, so only the final release
// can then ask for the close.
uint32_t applicationOwnReferences() { return ownReferencesSource != nullptr ? ownReferencesSource() : 0; }

CloseRequestAction installAutomationCloseAction(CloseRequestAction action) {
  return std::exchange(closeAction, action);
}

void setAutomationCloseRequest() {
  if (closeAction != nullptr) closeAction();
}

namespace {

// An enumeration name absent from the library ends in the same "Unknown" text as an unlisted
// value.
std::string enumeratorText(std::string_view enumeration, int32_t value) {
  for (const platform::EnumDescription& e : tamrixTypeLibrary().enumerations) {
    if (e.name != enumeration) continue;
    for (const platform::EnumMember& m : e.members) {
      if (m.value == value) return std::string(m.name);
    }
  }
  return "Unknown " + std::string(enumeration) + " '" + std::to_string(value) + "'";
}

}  // namespace

// The quoted names must match the library's spelling, or every value reads as unknown.
std::string seriesTypeText(int32_t value) { return enumeratorText("SeriesType", value); }
std::string writeTypeText(int32_t value) { return enumeratorText("WriteType", value); }
std::string dataTypeText(int32_t value) { return enumeratorText("DataType", value); }

}  // namespace tamrix
