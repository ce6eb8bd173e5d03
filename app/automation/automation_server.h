#pragma once
// The program as an automation server for the user's other programs: while
// the scope lives, the process's object exporter runs its calls on the
// interface thread (through postToGui: the window toolkit's queue, or the
// queued calls that a run without windows pumps).
//
// A normal start makes the Application and enters it in the running-object
// table twice: as the active object of its class ("!" and the class id) and
// under "!Tamrix7.Application:" and the process id; a windowed one also
// takes the external lock that keeps the program serving while its window
// is shown. A start by the object layer ("-Embedding") makes no object:
// it offers a single-use class object, whose one object is registered the
// same way once made, and the program ends when its client lets it go.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/automation/application.h"
#include "platform/com/unknown.h"

namespace tamrix {

// The item under which the process's Application is registered.
std::string applicationItemName();

// Registrations of the current Application; true when made (or made already).
bool registerActiveObject();
bool registerProcessInRot();
// Both registrations unless made, and the external lock unless taken.
void ensureAutomationRegistrations();
// The external lock: taken while the main window is shown, given back when
// a client hides it or the user takes the program over.
void lockAutomationApplication();
void unlockAutomationApplication();
void unlockAutomationObject();
// Enters an object in the running-object table under "!" and the class id
// in braces.
platform::ComResult rotRegisterForClass(platform::Unknown* object, const platform::Guid& clsid, uint32_t& cookie);

// The class object of the Application: each object it makes becomes the
// current one's registration. Its reference counting is inert.
class CoAppFactory final : public platform::ClassFactory {
 public:
  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override;
  uint32_t addRef() override { return 10; }
  uint32_t release() override { return 20; }
  platform::ComResult createInstance(platform::Unknown* outer, const platform::Guid& iid, void** object) override;
  platform::ComResult lockServer(bool lock) override;
};

// A start for a client that cannot serve it: the objects the class object
// makes from here on answer every call with `text` (empty: none).
inline constexpr std::string_view kActivationFailureText =
    "Tamrix could not be started.  Verify that Tamrix can run normally.";
void setActivationFailure(std::string_view text);

enum class AutomationStart {
  kNormal,      // the user started the program
  kByActivation,  // started with -Embedding or -Automation for a client
};

class AutomationServerScope {
 public:
  // On the interface thread, once the engine has started. With
  // `collectOutsideCalls` the Application is also the queue of errors raised
  // outside its calls (the windowed program; a run without windows shows
  // those on standard error). `lockForWindow`: the main window is shown,
  // so the external lock is taken.
  AutomationServerScope(bool collectOutsideCalls, AutomationStart start = AutomationStart::kNormal,
                        bool lockForWindow = false);
  // Revokes the class object and the registrations and stops the exporter,
  // on the same thread.
  ~AutomationServerScope();
  AutomationServerScope(const AutomationServerScope&) = delete;
  AutomationServerScope& operator=(const AutomationServerScope&) = delete;

  bool serving() const { return serving_; }

 private:
  CoAppFactory factory_;
  bool serving_ = false;
};

}  // namespace tamrix
