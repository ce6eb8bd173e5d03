/*
 * Holds the one replaceable service that opens a database file as a workfile. The accessor falls
 * back to a refusing default while the slot is empty, and installing swaps the slot and hands
 * ownership of the old service to the caller.
 */
#include "database/database_workfile.h"

#include <string>
#include <utility>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorReading = 47;

// Until the database objects install theirs, no database opens as a workfile.
class RefusingOpener final : public DatabaseWorkfileOpener {
 public:
  bool openAsWorkfile(const vstring& path, int32_t /*type*/, char /*frequencyLetter*/,
                      const vstring& /*workfileName*/) override {
    // An error already pending is kept, and the refusal is false either way.
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(
          kErrorReading, vstring(),
          vstring(
              (" " + std::string(path.view()) + " - no database service is installed to open it").c_str()));
    }
    return false;
  }
};

std::unique_ptr<DatabaseWorkfileOpener>& installed() {
  static std::unique_ptr<DatabaseWorkfileOpener> opener;
  return opener;
}

}  // namespace

DatabaseWorkfileOpener& databaseWorkfileOpener() {
  static RefusingOpener fallback;
  return installed() != nullptr ? *installed() : fallback;
}

// A reference taken from databaseWorkfileOpener() earlier stays valid only while the returned
// pointer is kept.
std::unique_ptr<DatabaseWorkfileOpener> installDatabaseWorkfileOpener(
    std::unique_ptr<DatabaseWorkfileOpener> opener) {
  return std::exchange(installed(), std::move(opener));
}

}  // namespace tamrix
