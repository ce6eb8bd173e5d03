/*
 * Makes the provider loadable as a component library: it hands out class factories, answers
 * whether it may be unloaded, and registers itself. A class-object request starts the database
 * engine if it is not running, then finds the class in a static map whose factories call a creator
 * function. The data source is made in this library, while the property pages come from a second
 * library loaded on first need. A lock count decides on unloading, and the answer that permits it
 * also shuts the engine down. The host runtime should be bound before the page library is first
 * loaded, since it is passed on only at that moment.
 */
#include "oledb/provider_module.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include "dbengine/api/tx_dbase.h"
#include "oledb/prov_source.h"
#include "oledb/provider_interfaces.h"
#include "oledb/provider_type_library.h"
#include "oledb/registration.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/sys/shared_library.h"

namespace tamrix::oledb {
namespace {

using platform::ClassFactory;
using platform::ComResult;
using platform::Guid;
using platform::kComNoInterface;
using platform::kComOk;

// Locks held on the library; canUnloadProvider refuses while this is not zero. It is atomic
// because clients lock and unlock on their own threads.
std::atomic<int32_t> lockCount{0};
// Read and written by the class-object request and the unload question,
// which the object layer makes on its clients' threads.
bool engineStarted = false;
// The runtime given through com_bind_host_runtime, kept so that providerUiLibrary can pass it on;
// while null, comHostRuntime() is passed instead.
const platform::ComHostRuntime* hostRuntime = nullptr;

using Creator = ComResult (*)(const Guid& clsid, platform::Unknown* outer, const Guid& iid, void** object);

ComResult createDataSource(const Guid&, platform::Unknown* outer, const Guid& iid, void** object) {
  return CTamrixProvSource::create(outer, iid, object);
}

// A page is made by the page library's factory for its class.
ComResult createPage(const Guid& clsid, platform::Unknown* outer, const Guid& iid, void** object) {
  // A library that cannot be loaded and one without the class-object export end in the same result
  // below.
  void* library = providerUiLibrary();
  const auto entry = library == nullptr ? nullptr
                                        : reinterpret_cast<platform::ClassObjectEntry>(
                                              platform::sharedLibrarySymbol(library, platform::kClassObjectExport));
  if (entry == nullptr) return platform::kComCannotLoadLibrary;
  platform::ObjectPtr<ClassFactory> factory;
  const ComResult found = entry(&clsid, &platform::kIidClassFactory, factory.putVoid());
  if (platform::comFailed(found)) return found;
  return factory->createInstance(outer, iid, object);
}

// The cached class factory of one class of the object map; it lives as long
// as the library.
class ModuleClassFactory final : public ClassFactory {
 public:
  // The class id is kept beside the creator because both pages share createPage, which needs the
  // id to ask the page library for the right factory.
  ModuleClassFactory(const Guid& clsid, Creator create) : clsid_(clsid), create_(create) {}

  ComResult queryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return platform::kComNullPointer;
    if (iid == platform::kIidUnknown || iid == platform::kIidClassFactory) {
      *object = static_cast<ClassFactory*>(this);
      addRef();
      return kComOk;
    }
    *object = nullptr;
    return kComNoInterface;
  }
  // The factories are static elements of objectMap, so nothing is counted and release never
  // deletes. The fixed results merely look like those of an object that is still referenced.
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  ComResult createInstance(platform::Unknown* outer, const Guid& iid, void** object) override {
    if (object == nullptr) return platform::kComNullPointer;
    *object = nullptr;
    return create_(clsid_, outer, iid, object);
  }
  // A factory has no lifetime of its own to extend, so a server lock goes to the module's count
  // and keeps the whole library loaded.
  ComResult lockServer(bool lock) override {
    if (lock) {
      lockModule();
    } else {
      unlockModule();
    }
    return kComOk;
  }
  const Guid& clsid() const { return clsid_; }

 private:
  Guid clsid_;
  Creator create_;
};

// The object map, in its order.
ModuleClassFactory objectMap[] = {
    {kClsidTamrixProv, &createDataSource},
    {kClsidMyConnTab, &createPage},
    {kClsidMyAdvTab, &createPage},
};

}  // namespace

void lockModule() { ++lockCount; }
void unlockModule() { --lockCount; }
int32_t moduleLockCount() { return lockCount.load(); }
bool isEngineStarted() { return engineStarted; }

// Looks the class up in the object map and lets its factory answer for the interface. For
// kClsidMyAdvTab the third entry matches; an id that is not in the map gives kClassNotAvailable,
// with the object already set to null.
ComResult getProviderClassObject(const Guid& clsid, const Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  if (!engineStarted) {
    // Set before the start and whatever its outcome, so a failed start is not repeated by later
    // requests until canUnloadProvider has cleared the flag. The start comes before the lookup, so
    // a request for an unknown class triggers it too.
    engineStarted = true;
    // A failure shows when the data source opens a database.
    (void)tx_dbase_initialise_ex2(nullptr, nullptr);
  }
  for (ModuleClassFactory& factory : objectMap) {
    if (factory.clsid() == clsid) return factory.queryInterface(iid, object);
  }
  return kClassNotAvailable;
}

// Not a mere question: with no locks left it also cleans up the engine. If the library stays
// loaded after all, the next class-object request starts the engine again.
ComResult canUnloadProvider() {
  if (lockCount.load() != 0) return platform::kComAlready;
  if (engineStarted) {
    engineStarted = false;
    (void)tx_dbase_cleanup();
  }
  return kComOk;
}

std::string providerModulePath() {
  // The address of this very function identifies the library that contains it, wherever that was
  // loaded from.
  const std::optional<std::string> path = platform::sharedLibraryPathOf(reinterpret_cast<const void*>(&providerModulePath));
  if (!path) return {};
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::weakly_canonical(*path, ec);
  // If the path cannot be made canonical, it is returned as the loader gave it.
  return ec ? *path : absolute.string();
}

void* providerUiLibrary() {
  static std::once_flag once;
  static void* library = nullptr;
  // The load is tried once per process run of this library, and its outcome is kept: after a
  // failure each later call returns null without trying again. Concurrent first callers wait until
  // the library is loaded and bound.
  std::call_once(once, [] {
    const std::filesystem::path folder = std::filesystem::path(providerModulePath()).parent_path();
    library = platform::loadSharedLibrary((folder / kProviderUiLibraryName).string());
    if (library == nullptr) return;
    // The bind export is optional; a page library without it is still kept and returned.
    if (auto bind = reinterpret_cast<platform::BindRuntimeEntry>(
            platform::sharedLibrarySymbol(library, platform::kBindRuntimeExport))) {
      bind(hostRuntime != nullptr ? hostRuntime : platform::comHostRuntime());
    }
  });
  return library;
}

}  // namespace tamrix::oledb

// The library's exports: the object layer's own names and the standard
// entry names beside them, through which the program's component
// registration reaches the provider.
namespace {

using tamrix::platform::ComResult;
using tamrix::platform::Guid;

// A module path of 260 characters or more cannot be registered.
constexpr size_t kMaxModulePath = 260;

// Runs a registration step with this library's path, unless the path is unknown or too long: 259
// characters pass, 260 give kInsufficientBuffer. The step receives a view of a local string, valid
// only during the call.
ComResult withModulePath(ComResult (*step)(std::string_view)) {
  const std::string path = tamrix::oledb::providerModulePath();
  if (path.empty()) return tamrix::platform::kComFailed;
  if (path.size() >= kMaxModulePath) return tamrix::oledb::kInsufficientBuffer;
  return step(path);
}

}  // namespace

// C linkage keeps the names unmangled and default visibility keeps them exported, so that they can
// be found by name at run time.
#define TAMRIX_OLEDB_EXPORT extern "C" __attribute__((visibility("default")))

TAMRIX_OLEDB_EXPORT ComResult com_get_class_object(const Guid* clsid, const Guid* iid, void** object) {
  // The ids are checked here because they become references in the call below; a null object
  // pointer is caught there.
  if (clsid == nullptr || iid == nullptr) return tamrix::platform::kComNullPointer;
  return tamrix::oledb::getProviderClassObject(*clsid, *iid, object);
}

TAMRIX_OLEDB_EXPORT void com_bind_host_runtime(const tamrix::platform::ComHostRuntime* host) {
  // Kept for the page library as well as bound for this one, as the two are bound separately.
  tamrix::oledb::hostRuntime = host;
  tamrix::platform::comBindHostRuntime(host);
}

TAMRIX_OLEDB_EXPORT const void* com_type_library(int32_t id) {
  return id == tamrix::oledb::kProviderTypeLibraryId ? &tamrix::oledb::providerTypeLibrary() : nullptr;
}

TAMRIX_OLEDB_EXPORT ComResult DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
  return com_get_class_object(clsid, iid, object);
}

TAMRIX_OLEDB_EXPORT ComResult DllCanUnloadNow() { return tamrix::oledb::canUnloadProvider(); }

TAMRIX_OLEDB_EXPORT ComResult DllRegisterServer() { return withModulePath(&tamrix::oledb::registerProvider); }

TAMRIX_OLEDB_EXPORT ComResult DllUnregisterServer() { return withModulePath(&tamrix::oledb::unregisterProvider); }

TAMRIX_OLEDB_EXPORT ComResult editConnectionProperties(tamrix::oledb::PropertyBag* bag) {
  void* library = tamrix::oledb::providerUiLibrary();
  // The page library exports its entry under another name than this function. A missing library or
  // entry gives kComCannotLoadLibrary; otherwise the pages' own result is passed back.
  const auto entry = library == nullptr ? nullptr
                                        : reinterpret_cast<tamrix::oledb::EditConnectionPropertiesEntry>(
                                              tamrix::platform::sharedLibrarySymbol(library, "editConnectionPages"));
  if (entry == nullptr) return tamrix::platform::kComCannotLoadLibrary;
  return entry(bag);
}
