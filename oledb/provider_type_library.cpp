/*
 * Supplies the one type library description that registering and unregistering both use.
 */
#include "oledb/provider_type_library.h"

#include <string_view>

#include "oledb/provider_interfaces.h"

namespace tamrix::oledb {
namespace {

constexpr std::string_view kImports[] = {"stdole2.tlb"};

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const platform::TypeLibraryDescription& providerTypeLibrary() {
  static const platform::TypeLibraryDescription library{
      "TamrixOleDbProviderLib", kLibidTamrixOleDbProvider, 1, 0, 0, "TamrixOleDbProvider 1.0 Type Library",
      kImports, {}, {}};
  return library;
}

}  // namespace tamrix::oledb
