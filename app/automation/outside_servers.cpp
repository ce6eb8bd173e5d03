/*
 * Finds or creates the object behind a ProgID and supplies the factory for classes that the
 * program serves itself. reachServer turns the ProgID into a class, prefers a running object, else
 * creates one, and asks it for the wanted interface. A class entered by registerProgramClass is
 * created through ProgramClassFactory, which calls its stored make function.
 */
#include "app/automation/outside_servers.h"

#include <optional>

#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/running_objects.h"

namespace tamrix {

using platform::ComResult;
using platform::kComOk;

ServerReach reachServer(std::string_view progId, const platform::Guid& iid, void** object, std::string& reason) {
  *object = nullptr;
  // The links' calls run on the command thread, which a run without
  // windows has not prepared for objects yet.
  if (!platform::comInitialised()) (void)platform::comInitialise();
  platform::Guid clsid;
  if (platform::clsidFromProgId(progId, clsid) != kComOk) return ServerReach::kNotRegistered;
  platform::ObjectPtr<platform::Unknown> unknown;
  if (platform::getActiveObject(clsid, platform::kIidUnknown, unknown.putVoid()) != kComOk || !unknown) {
    // The error left by the failed lookup is cleared, so that reason can come just from the
    // creation.
    platform::comClearErrorInfo();
    if (platform::createInstance(clsid, nullptr, platform::kIidUnknown, unknown.putVoid()) != kComOk || !unknown) {
      const std::optional<platform::ErrorInfoRecord> why = platform::comTakeErrorInfo();
      if (why.has_value()) reason = why->description;
      return ServerReach::kNotCreated;
    }
  }
  if (unknown->queryInterface(iid, object) != kComOk || *object == nullptr) {
    *object = nullptr;
    return ServerReach::kNoInterface;
  }
  return ServerReach::kReached;
}

ComResult ProgramClassFactory::queryInterface(const platform::Guid& iid, void** object) {
  // No reference is added, because the factory's counts are fixed.
  if (object == nullptr) return platform::kComNullPointer;
  *object = iid == platform::kIidUnknown || iid == platform::kIidClassFactory ? this : nullptr;
  return *object != nullptr ? kComOk : platform::kComNoInterface;
}

ComResult ProgramClassFactory::createInstance(platform::Unknown* outer, const platform::Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  if (outer != nullptr) return platform::kComNoAggregation;
  platform::Unknown* made = make_();
  if (made == nullptr) return platform::kComFailed;
  // The interface takes its own reference; releasing the first one then leaves the caller as sole
  // owner, or destroys the object if the interface is missing.
  const ComResult r = made->queryInterface(iid, object);
  made->release();
  return r;
}

void registerProgramClass(const platform::Guid& clsid, std::string_view progId, ProgramClassFactory& factory,
                          uint32_t& cookie) {
  // A nonzero cookie marks an earlier successful registration; after a failure it is 0 again, so a
  // later call can retry.
  if (cookie != 0) return;
  if (platform::registerClassObject(clsid, &factory, cookie) != kComOk) {
    cookie = 0;
    return;
  }
  (void)platform::registerProcessProgId(progId, clsid);
}

}  // namespace tamrix
