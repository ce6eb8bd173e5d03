#include "database/database_formats.h"

#include "runtime/files/file_format_lookups.h"

namespace tamrix {
namespace {

class RegistryDatabaseFormats final : public DatabaseFormatLookup {
 public:
  DatabaseFormatOfName databaseFormatOf(std::string_view /*name*/) const override { return {}; }
};

}  // namespace

const DatabaseFormatLookup& registryDatabaseFormats() {
  static const RegistryDatabaseFormats lookup;
  return lookup;
}

}  // namespace tamrix
