/*
 * Keeps the shell's hold on the current Application and makes Applications for clients that ask
 * the class factory. The record of cookies and the lock flag is the shared state:
 * shellOwnReferences counts from it, and Application::release compares that count with the real
 * one, so record and references must change together. AutomationServerScope sets everything up at
 * the start, either publishing an object at once or waiting for a client to activate one, and
 * takes it down in order at the end.
 */
#include "app/automation/automation_server.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <utility>

#include "platform/com/class_registry.h"
#include "platform/com/object_exporter.h"
#include "platform/com/running_objects.h"
#include "platform/ui/ui_port.h"

namespace tamrix {
namespace {

// What the shell holds of the current Application.
struct ShellRegistrations {
  // A cookie of 0 means not registered.
  uint32_t activeCookie = 0;
  uint32_t rotCookie = 0;
  uint32_t classCookie = 0;
  bool locked = false;
  bool collectOutsideCalls = false;
};
ShellRegistrations shell;
std::string activationFailure;

// Both registrations and the lock give 3, and after an unlock 2. The class cookie is left out
// because it stands for the factory, not for a reference on the Application.
uint32_t shellOwnReferences() {
  return (shell.activeCookie != 0 ? 1 : 0) + (shell.rotCookie != 0 ? 1 : 0) + (shell.locked ? 1 : 0);
}

}  // namespace

// The process id keeps several running programs apart: process 4211 is listed as
// "Tamrix7.Application:4211".
std::string applicationItemName() { return "Tamrix7.Application:" + std::to_string(::getpid()); }

platform::ComResult rotRegisterForClass(platform::Unknown* object, const platform::Guid& clsid,
                                        uint32_t& cookie) {
  return platform::registerActiveObject(object, clsid, cookie);
}

bool registerActiveObject() {
  if (shell.activeCookie != 0) return true;
  Application* application = currentApplication();
  if (application == nullptr) return false;
  uint32_t cookie = 0;
  // The cookie goes into the record only on success, so after a failure a later call tries again.
  if (platform::comFailed(
          rotRegisterForClass(static_cast<platform::Dispatch*>(application), kApplicationClassId, cookie)))
    return false;
  shell.activeCookie = cookie;
  return true;
}

bool registerProcessInRot() {
  if (shell.rotCookie != 0) return true;
  Application* application = currentApplication();
  if (application == nullptr) return false;
  uint32_t cookie = 0;
  if (platform::comFailed(platform::rotRegister(applicationItemName(),
                                                static_cast<platform::Dispatch*>(application), cookie)))
    return false;
  shell.rotCookie = cookie;
  return true;
}

void lockAutomationApplication() {
  (void)registerActiveObject();
  (void)registerProcessInRot();
  Application* application = currentApplication();
  // The lock is a flag, not a count: repeated locks add one reference in all, and a single unlock
  // gives it back. The registrations above are attempted even when the lock is already held.
  if (application == nullptr || shell.locked) return;
  shell.locked = true;
  application->addRef();
}

void ensureAutomationRegistrations() { lockAutomationApplication(); }

// The release may delete the Application, so it must not be used afterwards. With two
// registrations, the lock and no client, the count falls from 3 to 2 and equals the shell's own;
// were the flag still set, the shell's count would read 3 and the close request would be missed.
void unlockAutomationObject() {
  Application* application = currentApplication();
  if (application == nullptr || !shell.locked) return;
  // The lock is no longer the shell's before its reference goes, so the
  // release sees the references the shell keeps.
  shell.locked = false;
  (void)application->release();
}

void unlockAutomationApplication() { unlockAutomationObject(); }

// Affects objects the factory makes afterwards; those already made keep their state.
void setActivationFailure(std::string_view text) { activationFailure = std::string(text); }

platform::ComResult CoAppFactory::queryInterface(const platform::Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  if (iid == platform::kIidUnknown || iid == platform::kIidClassFactory) {
    *object = static_cast<ClassFactory*>(this);
    return platform::kComOk;
  }
  *object = nullptr;
  return platform::kComNoInterface;
}

platform::ComResult CoAppFactory::createInstance(Unknown* outer, const platform::Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  if (outer != nullptr) return platform::kComNoAggregation;
  auto* made = new Application();
  if (!activationFailure.empty()) made->failEveryCall(activationFailure);
  // A successful query gives the client the object's first reference.
  const platform::ComResult asked = made->queryInterface(iid, object);
  if (platform::comFailed(asked)) {
    // Nobody holds a reference yet, so a plain delete is enough; going through release could also
    // ask the program to close.
    delete made;
    return asked;
  }
  // False when another Application was already current: the new object then does not take over the
  // error queue, and the registrations below concern the current one.
  if (shell.collectOutsideCalls && currentApplication() == made) setAutomationErrorQueue(made);
  (void)registerActiveObject();
  (void)registerProcessInRot();
  return platform::kComOk;
}

platform::ComResult CoAppFactory::lockServer(bool lock) {
  if (!lock) {
    (void)registerActiveObject();
    (void)registerProcessInRot();
  }
  return platform::kComOk;
}

// The record is reset and the reference source installed before any Application exists, so the
// first release already sees the right count.
AutomationServerScope::AutomationServerScope(bool collectOutsideCalls, AutomationStart start, bool lockForWindow) {
  shell = ShellRegistrations{};
  shell.collectOutsideCalls = collectOutsideCalls;
  (void)installApplicationOwnReferences(shellOwnReferences);
  // Calls that arrive through the exporter are posted to the interface thread, where the command
  // members must run.
  platform::ObjectExporter* exporter =
      platform::startProcessExporter([](std::function<void()> call) { ui::postToGui(std::move(call)); });
  if (exporter == nullptr) {
    // Clients would find nothing and nobody would know why: the folder of
    // the sockets is missing, not this user's own (another user made it
    // first where XDG_RUNTIME_DIR is unset), or open to others.
    std::fputs("Tamrix: automation is off: the folder for its sockets cannot be used"
               " (it may belong to another user; set XDG_RUNTIME_DIR)\n",
               stderr);
    return;
  }
  // No Application is made here; createInstance makes it when the client asks.
  if (start == AutomationStart::kByActivation) {
    // One object for the one client that started the program.
    serving_ = !platform::comFailed(registerClassObject(kApplicationClassId, &factory_, shell.classCookie,
                                                        platform::ClassObjectUse::kSingle));
    return;
  }
  // The object lives on the shell's registrations (and lock) from here on.
  auto* application = new Application();
  if (collectOutsideCalls) setAutomationErrorQueue(application);
  // A temporary reference keeps the object alive while the registrations are tried; if none holds
  // it, the release at the end deletes it. With the window hidden, that release can meet the
  // shell's own count, and a close action installed by then is called.
  application->addRef();
  // A failed first registration skips the second here, though locking for the window tries both
  // again without changing this result.
  const bool registered = registerActiveObject() && registerProcessInRot();
  if (lockForWindow) lockAutomationApplication();
  serving_ = registered;
  (void)application->release();
}

AutomationServerScope::~AutomationServerScope() {
  // The program is ending: releases from here on ask for nothing more.
  (void)installAutomationCloseAction(nullptr);
  // Done while the Application is still current, since the unlock finds it through
  // currentApplication().
  unlockAutomationObject();
  if (shell.classCookie != 0) (void)platform::revokeClassObject(shell.classCookie);
  if (shell.activeCookie != 0) (void)platform::revokeActiveObject(shell.activeCookie);
  if (shell.rotCookie != 0) (void)platform::rotRevoke(shell.rotCookie);
  shell.activeCookie = shell.rotCookie = shell.classCookie = 0;
  // The exporter releases what its clients still hold; the object goes with it.
  platform::stopProcessExporter();
  (void)installApplicationOwnReferences(nullptr);
  // Asked afresh, because the releases above may have deleted the object, whose destructor then
  // detached it already. One that survives on other references only stops receiving errors.
  if (Application* left = currentApplication(); left != nullptr && automationErrorQueue() == left) {
    setAutomationErrorQueue(nullptr);
  }
}

}  // namespace tamrix
