#pragma once
// The automation object that outside programs drive, as far as error
// reporting needs it: errors raised during a client's call are queued for the
// client instead of being shown.

#include <deque>
#include <string>
#include <string_view>

#include "runtime/program_state.h"

namespace tamrix {

class Application final : public AutomationErrorQueue {
 public:
  // Adds an error message at the head of the list the client reads.
  void queueErrorMessage(std::string_view text) override { messages_.emplace_front(text); }
  const std::deque<std::string>& errorMessages() const { return messages_; }
  void clearErrorMessages() { messages_.clear(); }

 private:
  std::deque<std::string> messages_;
};

// The automation object; null when none exists. Setting it also makes it the
// queue that error reporting writes to.
Application* automationApplication();
void setAutomationApplication(Application* application);

}  // namespace tamrix
