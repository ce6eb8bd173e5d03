#pragma once
// The provider's type library TamrixOleDbProviderLib (resource 1): it names
// the library and its three creatable classes and declares no interfaces of
// its own.

#include "platform/com/type_library.h"

namespace tamrix::oledb {

inline constexpr int32_t kProviderTypeLibraryId = 1;

const platform::TypeLibraryDescription& providerTypeLibrary();

}  // namespace tamrix::oledb
