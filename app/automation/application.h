#pragma once
// The automation object that outside programs drive, as far as error
// reporting needs it: errors raised during a client's call are queued for the
// client instead of being shown.

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tamrix {

class Application {
 public:
  // Adds an error message at the head of the list the client reads.
  void queueErrorMessage(std::string_view text) { messages_.emplace_front(text); }
  const std::deque<std::string>& errorMessages() const { return messages_; }
  void clearErrorMessages() { messages_.clear(); }

 private:
  std::deque<std::string> messages_;
};

// The automation object; null when none exists.
Application* automationApplication();
void setAutomationApplication(Application* application);

// Above 0 while an automation client's call runs.
extern std::atomic<int32_t> automationCallCount;

}  // namespace tamrix
