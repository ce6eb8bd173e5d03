// The exports through which the library registers the type library of the
// database-extension contract that it carries, and hands it out.
#include "dbengine/api/tx_dbase.h"

#include <new>

#include "dbengine/server/extension_type_library.h"

namespace {

// No failure leaves an export: one that is no result code becomes one.
template <class F>
int comResultOf(F f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return tamrix::platform::kComOutOfMemory;
  } catch (...) {
    return tamrix::platform::kComFailed;
  }
}

}  // namespace

extern "C" {

int DllRegisterServer(void) {
  return comResultOf([] { return tamrix::register_own_type_library(); });
}

int DllUnregisterServer(void) {
  return comResultOf([] { return tamrix::unregister_own_type_library(); });
}

const void* com_type_library(int id) {
  return id == tamrix::kTamrixTdxResourceId ? &tamrix::tamrix_tdx_type_library() : nullptr;
}

}  // extern "C"
