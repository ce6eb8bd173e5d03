#include "database/database_formats.h"

#include "database/db_registry.h"
#include "dbengine/api/tx_dbase.h"
#include "runtime/files/file_format_lookups.h"

namespace tamrix {
namespace {

// The file dialogs read the engine's flags, handed on as they are, under
// names of their own, and the file-type rules the ids of the formats they
// open by file type.
static_assert(kDatabaseFormatWriteOnly == TX_FORMAT_CREATE_ONLY);
static_assert(kDatabaseFormatWritable == TX_FORMAT_CREATABLE);
static_assert(kNativeDatabaseFormat == TX_FORMAT_ID_NATIVE);
static_assert(kTsdDatabaseFormat == TX_FORMAT_ID_TSD);
static_assert(kRatsDatabaseFormat == TX_FORMAT_ID_RATS);
static_assert(kRatsPortableDatabaseFormat == TX_FORMAT_ID_RATS_PORTABLE);
static_assert(kGiveWinDatabaseFormat == TX_FORMAT_ID_GIVEWIN);
static_assert(kTspPortableDatabaseFormat == TX_FORMAT_ID_TSP_PORTABLE);

// A name denotes a database when it is the alias of a registered or open
// database. Extensions alone do not decide here: several are shared with the
// dataset formats, whose readers come after this test.
class RegistryDatabaseFormats final : public DatabaseFormatLookup {
 public:
  DatabaseFormatOfName databaseFormatOf(std::string_view name) const override {
    const DBRegistryEntry* e = lookupDatabaseByAlias(name, 0, true);
    if (e == nullptr) return {};
    return {e->format != 0 ? e->format : TX_FORMAT_ID_NATIVE, true};
  }
};

class EngineFormatRegistry final : public DatabaseFormatRegistry {
 public:
  std::optional<DatabaseFormatEntry> formatEntry(int32_t id) const override {
    const tx_format_entry* row = get_format_attributes(id);
    if (row == nullptr) return std::nullopt;
    DatabaseFormatEntry entry;
    entry.id = row->id;
    entry.name = row->name != nullptr ? row->name : "";
    entry.defaultExtension = row->ext != nullptr ? row->ext : "";
    entry.extensionList = row->extlist != nullptr ? row->extlist : "";
    entry.description = row->description != nullptr ? row->description : "";
    entry.flags = static_cast<uint32_t>(row->flags);
    return entry;
  }
  int32_t formatIdAt(int32_t index) const override {
    const int* list = get_format_list();
    for (int32_t i = 0; list != nullptr && list[i] != 0; ++i) {
      if (i == index) return list[i];
    }
    return 0;
  }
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
