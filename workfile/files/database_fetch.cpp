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

// Both are made before any code runs, without a guard to ask at each fetch.
constinit std::unique_ptr<DatabaseFetch> installedFetch;
constinit MissingFetch missingFetch;

}  // namespace

DatabaseFetch& databaseFetch() { return installedFetch != nullptr ? *installedFetch : missingFetch; }

std::unique_ptr<DatabaseFetch> installDatabaseFetch(std::unique_ptr<DatabaseFetch> fetch) {
  return std::exchange(installedFetch, std::move(fetch));
}

}  // namespace tamrix
