#include "database/database_fetch.h"

#include <map>
#include <utility>

#include "objects/nobject.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr int32_t kNoWorkfile = 20;
constexpr int32_t kErrorReading = 47;

// Moves the object from its helper into the active page under its name; the alias lists are
// kept for the process.
class CopyingFetch final : public DatabaseFetch {
 public:
  bool fetchObject(nobject& object, workfile& source, int32_t /*databaseHandle*/,
                   const vstring& /*databaseName*/) override {
    if (threadErrorPending()) return false;
    workfile* target = activePage();
    if (target == nullptr) {
      threadErrorSet(kNoWorkfile);
      return false;
    }
    const vstring name(object.name());
    // Series-like objects of another range need the database's frequency
    // conversion, which this copy does not have.
    const int32_t type = object.typeCode();
    const bool seriesLike = type == 44 || type == 15 || type == 45;
    if (seriesLike && (source.range().frequency() != target->range().frequency() ||
                       source.obsCount() != target->obsCount())) {
      threadErrorSetWithTexts(kErrorReading, name, vstring(" - its range differs from the page's"));
      return false;
    }
    {
      ActivePageScope scope(&source);
      if (!object.removeFromActivePage()) {
        threadErrorSetWithTexts(kErrorReading, name, vstring());
        return false;
      }
    }
    (void)target->deleteObjectByName(name, 0, false);
    threadErrorClear();
    if (!object.assignName(name, true, true)) {
      delete &object;
      return false;
    }
    return true;
  }
  bool keepsAliases(int32_t databaseHandle) override { return databaseHandle != 0; }
  vstring aliasOf(int32_t databaseHandle, const vstring& name) override {
    const auto it = aliases_.find({databaseHandle, std::string(name.view())});
    return it == aliases_.end() ? vstring() : vstring(it->second.c_str());
  }
  void storeAlias(int32_t databaseHandle, const vstring& name, const vstring& alias) override {
    aliases_[{databaseHandle, std::string(name.view())}] = std::string(alias.view());
  }

 private:
  std::map<std::pair<int32_t, std::string>, std::string> aliases_;
};

std::unique_ptr<DatabaseFetch>& installed() {
  static std::unique_ptr<DatabaseFetch> fetch;
  return fetch;
}

}  // namespace

DatabaseFetch& databaseFetch() {
  static CopyingFetch fallback;
  return installed() != nullptr ? *installed() : fallback;
}

std::unique_ptr<DatabaseFetch> installDatabaseFetch(std::unique_ptr<DatabaseFetch> fetch) {
  return std::exchange(installed(), std::move(fetch));
}

}  // namespace tamrix
