#pragma once
// The type library TamrixTdx: the database-extension contract of
// extension_interface.h as data, carried by the library as its type library
// 1, so that extension makers and late-bound clients see the interfaces with
// their method order, dispatch ids, parameter attributes and help strings,
// the enumerations and the ErrorCode values. It declares no class: every
// extension brings its own class and ProgID.

#include <cstdint>

#include "platform/com/com_runtime.h"
#include "platform/com/type_library.h"

namespace tamrix {

inline constexpr int32_t kTamrixTdxResourceId = 1;

const platform::TypeLibraryDescription& tamrix_tdx_type_library();

// Registration of the type library for the library file that carries it:
// the file's own path is found, the type library is loaded from that file
// and registered for it (or its registration removed). The result of the
// registration, or the failure to load.
platform::ComResult register_own_type_library();
platform::ComResult unregister_own_type_library();
// The same for the file at a given path.
platform::ComResult register_type_library_of(const char* module_path);
platform::ComResult unregister_type_library_of(const char* module_path);

}  // namespace tamrix
