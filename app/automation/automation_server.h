#pragma once
// The program as an automation server for the user's other programs: while
// the scope lives, the process's object exporter runs its calls on the
// interface thread (through postToGui: the window toolkit's queue, or the
// queued calls that a run without windows pumps) and the Application is in
// the running-object table as "!Tamrix7.Application:" and the process id.

#include <cstdint>
#include <string>

#include "app/automation/application.h"

namespace tamrix {

// The item under which the process's Application is registered.
std::string applicationItemName();

class AutomationServerScope {
 public:
  // On the interface thread, once the engine has started. With
  // `collectOutsideCalls` the Application is also the queue of errors raised
  // outside its calls (the windowed program; a run without windows shows
  // those on standard error).
  explicit AutomationServerScope(bool collectOutsideCalls);
  // Revokes the registration and stops the exporter, on the same thread.
  ~AutomationServerScope();
  AutomationServerScope(const AutomationServerScope&) = delete;
  AutomationServerScope& operator=(const AutomationServerScope&) = delete;

  bool serving() const { return registered_; }

 private:
  Application application_;
  uint32_t cookie_ = 0;
  bool registered_ = false;
};

}  // namespace tamrix
