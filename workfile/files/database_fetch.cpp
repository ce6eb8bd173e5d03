#include "workfile/files/database_fetch.h"

#include <utility>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Nothing installed the database subsystem's fetch: every operation is an
// internal error.
class MissingFetch final : public DatabaseFetch {
 public:
  bool fetchObject(nobject& /*object*/, workfile& /*source*/, int32_t /*databaseHandle*/,
                   const vstring& /*databaseName*/) override {
    return refuse();
  }
  bool keepsAliases(int32_t /*databaseHandle*/) override { return refuse(); }
  vstring aliasOf(int32_t /*databaseHandle*/, const vstring& /*name*/) override {
    (void)refuse();
    return vstring();
  }
  void storeAlias(int32_t /*databaseHandle*/, const vstring& /*name*/, const vstring& /*alias*/) override {
    (void)refuse();
  }

 private:
  static bool refuse() {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
};

std::unique_ptr<DatabaseFetch>& installedDatabaseFetch() {
  static std::unique_ptr<DatabaseFetch> fetch;
  return fetch;
}

}  // namespace

DatabaseFetch& databaseFetch() {
  static MissingFetch missing;
  return installedDatabaseFetch() != nullptr ? *installedDatabaseFetch() : missing;
}

std::unique_ptr<DatabaseFetch> installDatabaseFetch(std::unique_ptr<DatabaseFetch> fetch) {
  return std::exchange(installedDatabaseFetch(), std::move(fetch));
}

}  // namespace tamrix
