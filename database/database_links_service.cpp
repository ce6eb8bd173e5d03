#include "database/database_links_service.h"

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_dependency.h"
#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/object_store.h"
#include "dbengine/api/tx_dbase.h"
#include "objects/databases/database_links.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/links/link_conversion.h"

namespace tamrix {
namespace {

// The quantile a fetched series is converted with when its conversion code
// asks for one.
constexpr double kConversionQuantile = 0.25;

// The page the series belongs to: its specification's page, else the
// active one.
workfile* pageOf(series& s) {
  if (auto* spec = dynamic_cast<seriesDepSpec*>(s.dependencySpecification())) {
    if (auto* page = dynamic_cast<workfile*>(spec->page())) return page;
  }
  return activePage();
}

// A link text split at its first "::": the database part ("_DEF_DB_" when
// there is none) and the entry name.
struct LinkParts {
  std::string database;
  std::string name;
};

LinkParts splitLink(const vstring& text) {
  const std::string whole(text.view());
  const size_t colons = whole.find("::");
  LinkParts parts;
  parts.database = colons == std::string::npos ? std::string() : whole.substr(0, colons);
  parts.name = colons == std::string::npos ? whole : whole.substr(colons + 2);
  if (parts.database.empty()) parts.database = kDefaultDatabaseAlias;
  return parts;
}

// The engine's mode bits of its memory cache: read from the source, from
// the cache, note requests (prefetch); the rest of its default (write to
// the source, scans through the driver) stays as it is. Nothing else sets
// them, so the batch sets the whole word and gives back the default.
constexpr int kReadSource = 0x1;
constexpr int kReadCache = 0x2;
constexpr int kPrefetch = 0x4;
constexpr int kWriteAndScanDefault = 0x10100;
constexpr int kWholeWord = -1;
// The cache state of noted requests, which serving reads.
constexpr int kRequestedState = 2;

// The temporary entries that parsing link texts adds to the open-entries
// list during a refresh go again at the end of the parse: a refresh is no
// command whose end drops them, and a page of links would pile them up.
class RefreshParseEntries : public TemporaryEntriesScope {
 public:
  RefreshParseEntries() : TemporaryEntriesScope(refreshNestingCount() != 0) {}
};

class DatabaseLinksService final : public DatabaseLinks {
 public:
  bool autoSearchActive() override { return databaseRegistry().autoSearchActive(); }

  std::vector<std::string> searchOrder() override {
    const txDBRegistry& registry = databaseRegistry();
    const bool hasDefault = defaultDatabase() != nullptr;
    std::vector<std::string> order;
    if (registry.defaultPosition == 0 && hasDefault) order.emplace_back();
    for (std::string& alias : whitespaceWords(registry.searchList)) order.push_back(std::move(alias));
    if (registry.defaultPosition == 1 && hasDefault) order.emplace_back();
    return order;
  }

  int32_t resolveLinkText(vstring& text) override {
    const RefreshParseEntries parsing;
    const LinkParts parts = splitLink(text);
    const std::string& database = parts.database;
    const std::string& name = parts.name;
    const std::vector<vstring> noOptions;
    bool listed = false;
    const DBRegistryEntry* parsed = parseDatabaseEntrySpec(database, noOptions, &listed);
    if (parsed == nullptr) return kLinkTextUnresolved;
    const txDBRegistry& registry = databaseRegistry();
    int32_t at = registry.findEntry(parsed->alias, 0, nullptr);
    if (at < 0) at = registry.findByName(parsed->name, 0, nullptr);
    std::string part;
    if (at >= 0) {
      part = asciiUpperCopy(registry.entries()[static_cast<size_t>(at)]->alias);
    } else if (formatKind(parsed->format) == TX_FORMAT_KIND_SERVER) {
      // A server-based database is reached later only through the registry,
      // also when it is open now.
      part = registerServerDatabase(*parsed, database);
      if (part.empty()) return threadErrorPending() ? kLinkTextUnresolved : kLinkTextDeclined;
      part = asciiUpperCopy(part);
    } else if (listed && !parsed->alias.empty()) {
      // An open database answers by its alias.
      part = asciiUpperCopy(parsed->alias);
    } else {
      // A database file by its name: the path keeps its case.
      part = parsed->name;
    }
    if (!threadErrorPending()) text = vstring((part + "::" + asciiUpperCopy(name)).c_str());
    return kLinkTextResolved;
  }

  void beginRequestBatch() override {
    noted_ = 0;
    // Every database, also those opened during the pass: the cache answers,
    // anything else is noted.
    (void)set_memcache_mode(-1, kWholeWord, kWriteAndScanDefault | kReadCache | kPrefetch);
  }

  bool serveRequestBatch() override {
    if (noted_ == 0) return false;
    int total = 0;
    (void)refresh_memcache(-1, 0, "", kRequestedState, -1, &total);
    // The second pass reads the cache, and the source for what it lacks.
    (void)set_memcache_mode(-1, kWholeWord, kWriteAndScanDefault | kReadCache | kReadSource);
    return true;
  }

  void endRequestBatch() override {
    // Mask and value 0: the engine's default for every database.
    (void)set_memcache_mode(-1, 0, 0);
    noted_ = 0;
  }

  bool askRefreshNow() override {
    // A running program is never asked: its links keep their stored values.
    if (commandProcessorState().programRunning) return false;
    return ui::askYesNo(kRefreshLinksQuestion);
  }

  bool fetchLink(series& target, const vstring& linkText) override {
    if (threadErrorPending()) return false;
    const RefreshParseEntries parsing;
    const std::string text(linkText.view());
    const LinkParts parts = splitLink(linkText);
    const std::string name = asciiUpperCopy(parts.name);
    if (name.empty()) {
      threadErrorSetWithTexts(errorcode::kNotFound, linkText, vstring());
      return false;
    }
    std::string database = parts.database;
    const std::string alias = aliasOfDatabaseText(database, true);
    if (!alias.empty()) database = alias;
    workfile* page = pageOf(target);
    if (page == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return false;
    }
    const std::vector<vstring> noOptions;
    auto source = std::make_unique<DBIOSpecification>(database, noOptions);
    const vstring objectName(name.c_str());
    source->setName(objectName);
    std::unique_ptr<HelperWF> helper =
        loadHelperImage(std::move(source), vstring((database + "::" + name).c_str()), 0, objectName);
    if (helper == nullptr || threadErrorPending()) {
      if (currentThreadErrorCode() == kAddedToRefreshList) ++noted_;
      if (currentThreadErrorCode() == errorcode::kNotFound || !threadErrorPending()) {
        threadErrorClear();
        reportNotFound(vstring(parts.database.c_str()), objectName);
      }
      return false;
    }
    auto* stored = dynamic_cast<series*>(helper->findObject(objectName, 0, false));
    if (stored == nullptr || stored->typeCode() != typecode::kSeries) {
      // The entry exists but holds no numeric series: nothing a link can take.
      threadErrorSetWithTexts(errorcode::kNotFound, vstring(asciiUpperCopy(text).c_str()), vstring());
      return false;
    }
    const ActivePageScope scope(page);
    return convertSeriesForLink(*helper, *page, *stored, target, target.conversionCode(), true,
                                kConversionQuantile);
  }

 private:
  // The question before a server-based database joins the registry; on
  // "Yes" it is added and the registry saved. The name it is registered
  // under, or nothing. Neither automation nor a running program is asked:
  // automation learns that the registration was skipped.
  std::string registerServerDatabase(const DBRegistryEntry& parsed, const std::string& shown) {
    if (automationCallCount.load() != 0) {
      setDatabaseRegistrationSkipped(true);
      return {};
    }
    if (commandProcessorState().programRunning || !mayAskToRegister_) return {};
    const std::string question =
        "Linking a series to a server based database requires the source to be included in the database "
        "registry.\n\nAdd " + shown + " to the database registry now?";
    if (!ui::askYesNo(question)) {
      // "No" holds until the program ends.
      mayAskToRegister_ = false;
      return {};
    }
    DBRegistryEntry entry;
    entry.name = parsed.name;
    entry.server = parsed.server;
    entry.user = parsed.user;
    entry.format = parsed.format;
    DatabaseSpecRecord record;
    entry.toRecord(record);
    copyRecordField(record.connection, "Default");
    txDBRegistry& registry = databaseRegistry();
    if (registry.addFromRecord(record) == 0 || !registry.save()) return {};
    return registry.entries().back()->name;
  }

  // The requests the batch's first pass noted.
  int32_t noted_ = 0;
  bool mayAskToRegister_ = true;
};

}  // namespace

void installDatabaseLinksService() { (void)installDatabaseLinks(std::make_unique<DatabaseLinksService>()); }

}  // namespace tamrix
