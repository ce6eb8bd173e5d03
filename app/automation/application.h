#pragma once
// The automation object that outside programs drive. Its Dispatch members
// show and hide the main window and run command lines; errors raised during
// a client's call are collected for the client instead of being shown, and
// the newest one becomes the call's failure with its error information.

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/com/unknown.h"
#include "runtime/program_state.h"

namespace tamrix {

// The members' dispatch ids.
enum ApplicationDispid : int32_t {
  kDispidShow = 1,
  kDispidHide = 2,
  kDispidRun = 3,
};

// The ProgID that error sources begin with.
inline constexpr std::string_view kApplicationProgId = "Tamrix.Application";
inline constexpr std::string_view kBusyText = "Tamrix is currently busy.";
// The interface the members are reached through: the identifier of the
// error information the members leave.
inline constexpr platform::Guid kIidApplication = platform::guidOf("{6C6D8FC7-907E-44A8-BE67-E0CF963C2427}");

class Application final : public platform::Dispatch, public platform::SupportErrorInfo, public AutomationErrorQueue {
 public:
  // Adds an error message at the head of the list the client reads.
  void queueErrorMessage(std::string_view text) override { messages_.emplace_front(text); }
  const std::deque<std::string>& collectedErrors() const { return messages_; }
  void clearErrorMessages() { messages_.clear(); }

  // The object lives as long as the program serves it: the count is kept
  // for the clients' rules but reaching 0 does not delete it.
  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override;
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override { return references_ > 0 ? --references_ : 0; }
  uint32_t references() const { return references_; }

  platform::ComResult getTypeInfoCount(uint32_t* count) override;
  platform::ComResult getTypeInfo(uint32_t index, uint32_t locale, const platform::InterfaceDescription** info) override;
  platform::ComResult getIdsOfNames(const platform::Guid& iid, const char16_t* const* names, uint32_t count,
                                    uint32_t locale, int32_t* dispids) override;
  platform::ComResult invoke(int32_t dispid, const platform::Guid& iid, uint32_t locale, uint16_t flags,
                             platform::DispatchArguments& arguments, platform::Variant* result) override;
  platform::ComResult interfaceSupportsErrorInfo(const platform::Guid& iid) override;

  // The members themselves, on the interface thread.
  platform::ComResult show();
  platform::ComResult hide();
  platform::ComResult run(std::string_view command);

  // S_OK when no error was collected; else E_FAIL with the newest message
  // as the error information's description, the source the ProgID and
  // `method`. The list is emptied either way.
  platform::ComResult reportCollectedErrors(std::string_view method);

 private:
  std::deque<std::string> messages_;
  std::atomic<uint32_t> references_{0};
  std::string heldLine_;  // a Run text that ended in " _", waiting for the next
};

// The automation object; null when none exists. Setting it also makes it the
// queue that error reporting writes to.
Application* automationApplication();
void setAutomationApplication(Application* application);

// How the main window is shown and hidden: installed by the windowed start;
// without one (a run without windows) Show and Hide change nothing.
using MainFrameShowHook = std::function<void(bool show)>;
void setMainFrameShowHook(MainFrameShowHook hook);

}  // namespace tamrix
