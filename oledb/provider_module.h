#pragma once
// The provider module: one per process. It counts what keeps the library in
// use (live objects and class-factory locks), starts the database engine
// library on the first class-object request and cleans it up when nothing is
// left, and serves the classes of its object map: the data source and the
// two property pages. The pages live in a second library
// (libTamrixOleDbProviderUi.so, beside this one), which the page classes load
// when first asked for, so the provider itself never loads the window
// toolkit.

#include <cstdint>
#include <string>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

namespace tamrix::oledb {

inline constexpr const char* kProviderUiLibraryName = "libTamrixOleDbProviderUi.so";

// What keeps the module loaded.
void lockModule();
void unlockModule();
int32_t moduleLockCount();
// Set while the module has started the engine library.
bool isEngineStarted();

// The module's answers to the object layer.
platform::ComResult getProviderClassObject(const platform::Guid& clsid, const platform::Guid& iid,
                                           void** object);
platform::ComResult canUnloadProvider();

// The full path of the provider library file; empty when the system does not
// say.
std::string providerModulePath();
// The property-page library beside it, loaded once; null when it cannot be
// loaded.
void* providerUiLibrary();

}  // namespace tamrix::oledb
