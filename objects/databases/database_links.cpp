#include "objects/databases/database_links.h"

#include <atomic>

#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// No database subsystem installed: there is nothing to fetch from.
class NoDatabaseLinks final : public DatabaseLinks {
 public:
  bool askRefreshNow() override { return false; }
  bool fetchLink(series& /*target*/, const vstring& linkText) override {
    threadErrorSetWithTexts(errorcode::kNotFound, linkText, vstring());
    return false;
  }
};

std::unique_ptr<DatabaseLinks>& installedDatabaseLinks() {
  static std::unique_ptr<DatabaseLinks> links;
  return links;
}

struct LoadAnswer {
  bool asked = false;
  bool refresh = false;
  bool inLoad = false;
  const void* page = nullptr;
};

LoadAnswer& loadAnswer() {
  static LoadAnswer answer;
  return answer;
}

std::atomic<int32_t> refreshNesting{0};
std::atomic<int32_t> readingDepth{0};
std::atomic<int32_t> olderReadingDepth{0};
std::atomic<bool> registrationSkipped{false};
int32_t batchDepth = 0;

std::vector<vstring>& failedLinks() {
  static std::vector<vstring> links;
  return links;
}

}  // namespace

int32_t DatabaseLinks::resolveLinkText(vstring& text) {
  text.upperCaseAll();
  return kLinkTextResolved;
}

DatabaseLinks& databaseLinks() {
  static NoDatabaseLinks none;
  DatabaseLinks* current = installedDatabaseLinks().get();
  return current != nullptr ? *current : none;
}

std::unique_ptr<DatabaseLinks> installDatabaseLinks(std::unique_ptr<DatabaseLinks> links) {
  std::unique_ptr<DatabaseLinks> previous = std::move(installedDatabaseLinks());
  installedDatabaseLinks() = std::move(links);
  return previous;
}

bool refreshDatabaseLinksNow(const void* page) {
  if (automationCallCount.load() != 0) return false;
  LoadAnswer& answer = loadAnswer();
  if (!answer.inLoad && answer.page != page) answer.asked = false;
  answer.page = page;
  if (!answer.asked) {
    answer.refresh = databaseLinks().askRefreshNow();
    answer.asked = true;
  }
  return answer.refresh;
}

DatabaseLinkLoad::DatabaseLinkLoad() { loadAnswer() = LoadAnswer{.inLoad = true}; }

DatabaseLinkLoad::~DatabaseLinkLoad() { loadAnswer() = LoadAnswer{}; }

int32_t refreshNestingCount() { return refreshNesting.load(); }
RefreshNesting::RefreshNesting() { ++refreshNesting; }
RefreshNesting::~RefreshNesting() { --refreshNesting; }

bool workfileBeingRead() { return readingDepth.load() != 0; }
bool olderWorkfileBeingRead() { return olderReadingDepth.load() != 0; }
WorkfileReading::WorkfileReading(bool olderFormat) : older_(olderFormat) {
  ++readingDepth;
  if (older_) ++olderReadingDepth;
}
WorkfileReading::~WorkfileReading() {
  --readingDepth;
  if (older_) --olderReadingDepth;
}

DatabaseRequestBatch::DatabaseRequestBatch() : outer_(batchDepth++ == 0) {
  if (outer_) databaseLinks().beginRequestBatch();
}

DatabaseRequestBatch::~DatabaseRequestBatch() {
  --batchDepth;
  if (outer_) databaseLinks().endRequestBatch();
}

bool DatabaseRequestBatch::nextPass() {
  ++passes_;
  if (passes_ == 1) return true;
  if (passes_ == 2 && outer_) return databaseLinks().serveRequestBatch();
  return false;
}

bool databaseRegistrationSkipped() { return registrationSkipped.load(); }
void setDatabaseRegistrationSkipped(bool skipped) { registrationSkipped = skipped; }

const std::vector<vstring>& failedDatabaseLinks() { return failedLinks(); }

void addFailedDatabaseLink(const vstring& linkText) { failedLinks().push_back(linkText); }

void clearFailedDatabaseLinks() { failedLinks().clear(); }

}  // namespace tamrix
