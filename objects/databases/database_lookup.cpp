#include "objects/databases/database_lookup.h"

#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// No database subsystem installed: no database opens by name.
class NoDatabaseLookup final : public DatabaseLookup {
 public:
  bool objectNames(const vstring& database, const vstring& /*pattern*/,
                   std::span<const vstring> /*typeWords*/, vstring& /*out*/) override {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, database, vstring());
    return false;
  }
  bool query(const vstring& database, const vstring& /*condition*/, const vstring& /*attributes*/,
             vstring& /*out*/) override {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, database, vstring());
    return false;
  }
};

std::unique_ptr<DatabaseLookup>& installedDatabaseLookup() {
  static std::unique_ptr<DatabaseLookup> lookup;
  return lookup;
}

}  // namespace

DatabaseLookup& databaseLookup() {
  static NoDatabaseLookup none;
  DatabaseLookup* current = installedDatabaseLookup().get();
  return current != nullptr ? *current : none;
}

std::unique_ptr<DatabaseLookup> installDatabaseLookup(std::unique_ptr<DatabaseLookup> lookup) {
  std::unique_ptr<DatabaseLookup> previous = std::move(installedDatabaseLookup());
  installedDatabaseLookup() = std::move(lookup);
  return previous;
}

}  // namespace tamrix
