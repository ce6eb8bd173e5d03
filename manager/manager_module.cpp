// The manager library's module: its exports (the class object of the
// Manager class, the unload test, registration and installation, the type
// library), its class factory and its self-registration in the user's class
// registry file, which also names the main program as the Application
// class's local server.

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation/tamrix_type_library.h"
#include "manager/manager_object.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/type_library.h"
#include "platform/sys/shared_library.h"

namespace tamrix::manager {
namespace {

using namespace platform;

constexpr ComResult kClassNotAvailable = static_cast<int32_t>(0x80040111u);

class ManagerFactory final : public ClassFactory {
 public:
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return kComNullPointer;
    if (iid == kIidUnknown || iid == kIidClassFactory) {
      *object = static_cast<ClassFactory*>(this);
      addRef();
      return kComOk;
    }
    *object = nullptr;
    return kComNoInterface;
  }
  // The cached factory holds one module lock while a client holds it.
  uint32_t addRef() override {
    if (references_++ == 0) ++moduleLockCount();
    return static_cast<uint32_t>(references_.load());
  }
  uint32_t release() override {
    const int32_t left = --references_;
    if (left == 0) --moduleLockCount();
    return static_cast<uint32_t>(left < 0 ? 0 : left);
  }
  ComResult createInstance(Unknown* outer, const Guid& iid, void** object) override {
    if (object == nullptr) return kComNullPointer;
    *object = nullptr;
    // Aggregated only for its inner unknown.
    if (outer != nullptr && iid != kIidUnknown) return kComNoAggregation;
    return (new CManager(outer))->handOut(iid, object);
  }
  ComResult lockServer(bool lock) override {
    if (lock) {
      ++moduleLockCount();
    } else {
      --moduleLockCount();
    }
    return kComOk;
  }

 private:
  std::atomic<int32_t> references_{0};
};

ManagerFactory* cachedFactory() {
  static std::mutex lock;
  static ManagerFactory* factory = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (factory == nullptr) factory = new ManagerFactory();  // kept for the module's life
  return factory;
}

std::string modulePath() {
  return sharedLibraryPathOf(reinterpret_cast<const void*>(&cachedFactory)).value_or(std::string());
}

// The main program for the Application class: the registered local server
// when that file exists, else "tamrix" beside the library, else none.
std::string programPathText() {
  std::error_code error;
  if (const std::optional<std::string> registered = registeredLocalServer(kApplicationClassId)) {
    std::string path;
    for (char c : *registered) {
      if (c != '"') path.push_back(c);
    }
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) return "\"" + path + "\"";
  }
  const std::string module = modulePath();
  if (!module.empty()) {
    const std::filesystem::path beside = std::filesystem::path(module).parent_path() / "tamrix";
    if (std::filesystem::is_regular_file(beside, error)) return "\"" + beside.string() + "\"";
  }
  return {};
}

struct Entry {
  std::string key;
  std::string valueName;
  std::string data;
};

// The registration's replacement table, by name.
struct Replacements {
  std::string libid = guidText(kTypeLibraryId);
  std::string threading = "Apartment";
  std::string appClsid = guidText(kApplicationClassId);
  std::string appDescription = "Tamrix Application Class";
  std::string appProgId = std::string(kApplicationProgId);
  std::string appProgIdV = std::string(kApplicationProgId) + ".1";
  std::string exePath = programPathText();
  std::string exeName = "tamrix";
  std::string mgrDescription = "Tamrix Manager Class";
  std::string mgrProgId = std::string(kManagerProgId);
  std::string mgrProgIdV = std::string(kManagerProgId) + ".1";
  std::string mgrClsid = guidText(kManagerClassId);
  std::string module = modulePath();
};

// Keys that registration replaces whole, and those unregistration removes.
std::vector<std::string> replacedKeys(const Replacements& r) {
  return {"CLSID\\" + r.appClsid, "CLSID\\" + r.mgrClsid};
}
std::vector<std::string> removedKeys(const Replacements& r) {
  return {"AppID\\" + r.appClsid, "AppID\\" + r.exeName, "AppID\\" + r.mgrClsid, "AppID\\libTamrixMgr.so",
          r.appProgIdV,           r.appProgId,           "CLSID\\" + r.appClsid, r.mgrProgIdV,
          r.mgrProgId,            "CLSID\\" + r.mgrClsid};
}

std::vector<Entry> registrationEntries(const Replacements& r) {
  const std::string app = "CLSID\\" + r.appClsid;
  const std::string mgr = "CLSID\\" + r.mgrClsid;
  return {
      {"AppID\\" + r.appClsid, "", "Tamrix Application"},
      {"AppID\\" + r.appClsid, "RunAs", "Interactive User"},
      {"AppID\\" + r.exeName, "AppID", r.appClsid},
      {"AppID\\" + r.mgrClsid, "", "Tamrix Manager"},
      {"AppID\\" + r.mgrClsid, "DLLSurrogate", ""},
      {"AppID\\libTamrixMgr.so", "AppID", r.mgrClsid},
      {r.appProgIdV, "", r.appDescription},
      {r.appProgIdV + "\\CLSID", "", r.appClsid},
      {r.appProgId, "", r.appDescription},
      {r.appProgId + "\\CLSID", "", r.appClsid},
      {r.appProgId + "\\CurVer", "", r.appProgIdV},
      {app, "", r.appDescription},
      {app, "AppID", r.appClsid},
      {app + "\\ProgID", "", r.appProgIdV},
      {app + "\\VersionIndependentProgID", "", r.appProgId},
      {app + "\\Programmable", "", ""},
      {app + "\\LocalServer32", "", r.exePath},
      {app + "\\LocalServer32", "ThreadingModel", r.threading},
      {app + "\\TypeLib", "", r.libid},
      {r.mgrProgIdV, "", r.mgrDescription},
      {r.mgrProgIdV + "\\CLSID", "", r.mgrClsid},
      {r.mgrProgId, "", r.mgrDescription},
      {r.mgrProgId + "\\CLSID", "", r.mgrClsid},
      {r.mgrProgId + "\\CurVer", "", r.mgrProgIdV},
      {mgr, "", r.mgrDescription},
      {mgr, "AppID", r.mgrClsid},
      {mgr + "\\ProgID", "", r.mgrProgIdV},
      {mgr + "\\VersionIndependentProgID", "", r.mgrProgId},
      {mgr + "\\Programmable", "", ""},
      {mgr + "\\InprocServer32", "", "\"" + r.module + "\""},
      {mgr + "\\InprocServer32", "ThreadingModel", r.threading},
      {mgr + "\\TypeLib", "", r.libid},
  };
}

ComResult registerServer() {
  const Replacements r;
  if (r.module.empty()) return kComFailed;
  for (const std::string& key : replacedKeys(r)) {
    if (removeClassKey(key) == KeyRemoval::kFailed) return kComAccessDenied;
  }
  for (const Entry& e : registrationEntries(r)) {
    if (!writeClassKeyValue(e.key, e.valueName, e.data)) return kComAccessDenied;
  }
  return registerTypeLibrary(tamrixTypeLibrary(), r.module);
}

ComResult unregisterServer() {
  const Replacements r;
  for (const std::string& key : removedKeys(r)) {
    if (removeClassKey(key) == KeyRemoval::kFailed) return kComAccessDenied;
  }
  const ComResult typeLibrary = unregisterTypeLibrary(kTypeLibraryId, 1, 0, tamrixTypeLibrary().locale);
  return typeLibrary == kComLibraryNotRegistered ? kComOk : typeLibrary;
}

}  // namespace

}  // namespace tamrix::manager

using tamrix::platform::ComResult;
using tamrix::platform::Guid;

extern "C" {

// The class object of the Manager class.
__attribute__((visibility("default"))) ComResult com_get_class_object(const Guid* clsid, const Guid* iid,
                                                                         void** object) {
  using namespace tamrix;
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  if (clsid == nullptr || iid == nullptr || *clsid != kManagerClassId) return manager::kClassNotAvailable;
  return manager::cachedFactory()->queryInterface(*iid, object);
}

// The host's error information: what this copy of the object layer reports
// reaches the host's callers.
__attribute__((visibility("default"))) void com_bind_host_runtime(const tamrix::platform::ComHostRuntime* host) {
  tamrix::platform::comBindHostRuntime(host);
}

// The library's type library: resource 1, the one the program carries.
__attribute__((visibility("default"))) const void* com_type_library(int32_t id) {
  return id == tamrix::kTypeLibraryResource ? &tamrix::tamrixTypeLibrary() : nullptr;
}

// S_OK (0) when nothing holds the module, else S_FALSE (1).
__attribute__((visibility("default"))) ComResult DllCanUnloadNow() {
  return tamrix::manager::moduleLockCount().load() == 0 ? 0 : 1;
}

__attribute__((visibility("default"))) ComResult DllRegisterServer() { return tamrix::manager::registerServer(); }

__attribute__((visibility("default"))) ComResult DllUnregisterServer() {
  const ComResult result = tamrix::manager::unregisterServer();
  return tamrix::platform::comFailed(result) ? result : 0;
}

// The command text "user" asks for the user's registration elsewhere; here
// every registration is the user's, since no machine-wide one exists, so
// the text changes nothing. A failed registration is undone.
__attribute__((visibility("default"))) ComResult DllInstall(bool install, const char16_t* /*commandText*/) {
  if (!install) return DllUnregisterServer();
  const ComResult registered = DllRegisterServer();
  if (tamrix::platform::comFailed(registered)) (void)DllUnregisterServer();
  return registered;
}

}  // extern "C"
