#include "app/automation/application.h"

#include <string>
#include <utility>

#include "lang/command/command_processor.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"
#include "platform/ui/ui_port.h"

namespace tamrix {
namespace {

using namespace platform;

Application* theApplication = nullptr;
MainFrameShowHook showHook;

// The source of a member's error information: the ProgID and the member.
std::string errorSource(std::string_view method) {
  return std::string(kApplicationProgId) + "." + std::string(method);
}

ComResult busyRefusal(std::string_view method) {
  comSetErrorInfo(kBusyText, errorSource(method), kIidApplication);
  return kComFailed;
}

// A command line is still being worked on (a command that pumps events
// while a client calls in).
bool busy() { return commandActive != 0; }

// Raises the depth of automation calls for the call's length and makes the
// object the error queue meanwhile, so that error reporting collects the
// messages instead of showing them.
class CallDepth {
 public:
  explicit CallDepth(AutomationErrorQueue* queue) : previous_(automationErrorQueue()) {
    ++automationCallCount;
    setAutomationErrorQueue(queue);
  }
  ~CallDepth() {
    setAutomationErrorQueue(previous_);
    --automationCallCount;
  }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;

 private:
  AutomationErrorQueue* previous_;
};

}  // namespace

ComResult Application::queryInterface(const Guid& iid, void** object) {
  if (iid == kIidUnknown || iid == kIidDispatch || iid == kIidApplication) {
    *object = static_cast<Dispatch*>(this);
  } else if (iid == kIidSupportErrorInfo) {
    *object = static_cast<SupportErrorInfo*>(this);
  } else {
    *object = nullptr;
    return kComNoInterface;
  }
  addRef();
  return kComOk;
}

ComResult Application::getTypeInfoCount(uint32_t* count) {
  *count = 0;
  return kComOk;
}

ComResult Application::getTypeInfo(uint32_t, uint32_t, const InterfaceDescription** info) {
  *info = nullptr;
  return kComNotImplemented;
}

ComResult Application::getIdsOfNames(const Guid&, const char16_t* const* names, uint32_t count, uint32_t,
                                     int32_t* dispids) {
  // Names of members only; named arguments are not taken.
  if (count != 1) return kComInvalidArgument;
  static constexpr std::pair<std::u16string_view, int32_t> kMembers[] = {
      {u"show", kDispidShow}, {u"hide", kDispidHide}, {u"run", kDispidRun}};
  std::u16string name(names[0] != nullptr ? names[0] : u"");
  for (char16_t& c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  for (const auto& [member, id] : kMembers) {
    if (member == name) {
      dispids[0] = id;
      return kComOk;
    }
  }
  dispids[0] = -1;
  return kComUnknownName;
}

ComResult Application::invoke(int32_t dispid, const Guid&, uint32_t, uint16_t, DispatchArguments& arguments,
                              Variant* result) {
  switch (dispid) {
    case kDispidShow:
    case kDispidHide:
      if (arguments.count != 0) return kComBadParameterCount;
      return dispid == kDispidShow ? show() : hide();
    case kDispidRun: {
      if (arguments.count != 1) return kComBadParameterCount;
      Variant text;
      variantInit(text);
      if (comFailed(variantChangeType(text, arguments.values[0], kVtBstr))) return kComTypeMismatch;
      const std::string command = text.bstr != nullptr ? bstrToText(text.bstr) : std::string();
      (void)variantClear(text);
      const ComResult outcome = run(command);
      if (result != nullptr) variantInit(*result);
      return outcome;
    }
    default:
      return kComMemberNotFound;
  }
}

ComResult Application::interfaceSupportsErrorInfo(const Guid& iid) {
  return iid == kIidApplication || iid == kIidDispatch ? kComOk : kComFailed;
}

ComResult Application::show() {
  if (busy()) return busyRefusal("Show");
  if (showHook && !ui::mainFrameVisible()) showHook(true);
  return kComOk;
}

ComResult Application::hide() {
  if (busy()) return busyRefusal("Hide");
  if (showHook && ui::mainFrameVisible()) showHook(false);
  return kComOk;
}

ComResult Application::run(std::string_view command) {
  if (busy()) return busyRefusal("Run");
  // A text ending in a blank and an underscore goes on in the next Run, as
  // a line typed in the command window does.
  std::string line = heldLine_.empty() ? std::string(command) : heldLine_ + " " + std::string(command);
  if (line.ends_with(" _")) {
    heldLine_ = line.substr(0, line.size() - 2);
    return kComOk;
  }
  heldLine_.clear();
  clearErrorMessages();
  {
    CallDepth depth(this);
    executeCommandText(line.c_str(), true);
  }
  return reportCollectedErrors("Run");
}

ComResult Application::reportCollectedErrors(std::string_view method) {
  if (messages_.empty()) return kComOk;
  comSetErrorInfo(messages_.front(), errorSource(method), kIidApplication);
  clearErrorMessages();
  return kComFailed;
}

Application* automationApplication() { return theApplication; }

void setAutomationApplication(Application* application) {
  theApplication = application;
  setAutomationErrorQueue(application);
}

void setMainFrameShowHook(MainFrameShowHook hook) {
  showHook = std::move(hook);
}

}  // namespace tamrix
