#include "database/database_formats.h"

#include "runtime/files/file_format_lookups.h"

namespace tamrix {
namespace {

class RegistryDatabaseFormats final : public DatabaseFormatLookup {
 public:
  DatabaseFormatOfName databaseFormatOf(std::string_view /*name*/) const override { return {}; }
};

class EngineFormatRegistry final : public DatabaseFormatRegistry {
 public:
  std::optional<DatabaseFormatEntry> formatEntry(int32_t /*id*/) const override { return std::nullopt; }
  int32_t formatIdAt(int32_t /*index*/) const override { return 0; }
};

}  // namespace

const DatabaseFormatRegistry& databaseEngineFormatRegistry() {
  static const EngineFormatRegistry registry;
  return registry;
}

const DatabaseFormatLookup& registryDatabaseFormats() {
  static const RegistryDatabaseFormats lookup;
  return lookup;
}

}  // namespace tamrix
