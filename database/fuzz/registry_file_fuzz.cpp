// Any bytes read as the database registry "txDB.ini": the reader takes them
// apart into entries without reading past them, and what it wrote reads back
// to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "database/db_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tamrix::txDBRegistry;
  txDBRegistry registry;
  registry.loadText(std::string_view(reinterpret_cast<const char*>(data), size));
  txDBRegistry again;
  again.loadText(registry.saveText());
  if (again.entries().size() != registry.entries().size()) std::abort();
  for (size_t i = 0; i < registry.entries().size(); ++i) {
    if (again.entries()[i]->name != registry.entries()[i]->name ||
        again.entries()[i]->alias != registry.entries()[i]->alias)
      std::abort();
  }
  return 0;
}
