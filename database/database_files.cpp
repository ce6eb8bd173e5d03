#include "database/database_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "database/database_workfile.h"
#include "database/db_engine_host.h"
#include "database/object_store.h"
#include "database/transfer_state.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/files/databank_files.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

constexpr int32_t kEngineNotFound = 182;
constexpr int kFieldBuffer = 300;
constexpr size_t kStoredNameLimit = 255;

DatabaseCommandRunner& commandRunner() {
  static DatabaseCommandRunner runner;
  return runner;
}

bool sizesThePage(int32_t type) {
  return type == typecode::kAlpha || type == typecode::kGroupWithData || type == 38 || type == typecode::kSeries;
}

// Observations a year: the order in which frequencies are compared.
double rankOf(const FrequencyCalendar& calendar) {
  const int32_t code = calendar.frequencyCode();
  if (code == kNoFrequency || code == kUndatedCode) return -1;
  return calendar.observationsIn(dateunit::kYear, 1.0);
}

std::string frequencyTextOf(const FrequencyCalendar& calendar) {
  char buffer[64] = {};
  int32_t written = 0;
  if (!calendar.frequencyText(buffer, sizeof buffer - 1, &written, false, false)) return "?";
  return std::string(buffer, static_cast<size_t>(std::clamp(written, 0, 63)));
}

struct FoundCalendar {
  FrequencyCalendar calendar;
  std::string text;  // the frequency as the database gave it, with the identifier specification
  double rank = -1;
};

bool dateOf(const FrequencyCalendar& calendar, const std::string& text, bool endOfPeriod, DatePair& date) {
  if (text.empty()) return false;
  int32_t day = 0, ms = 0;
  if (!parseDateText(day, ms, text.c_str(), -1, nullptr, true, endOfPeriod, &calendar, 0)) return false;
  date = DatePair{day, ms};
  return true;
}

bool before(DatePair a, DatePair b) { return a.day != b.day ? a.day < b.day : a.ms < b.ms; }

// The database format of a file type of the open dialog.
int32_t formatOfFileType(int32_t type) {
  switch (type) {
    case filetype::kNativeDatabase: return TX_FORMAT_ID_NATIVE;
    case filetype::kRats: return TX_FORMAT_ID_RATS;
    case filetype::kRatsPortable: return TX_FORMAT_ID_RATS_PORTABLE;
    case filetype::kTsd: return TX_FORMAT_ID_TSD;
    case filetype::kTspPortable: return TX_FORMAT_ID_TSP_PORTABLE;
    case filetype::kGiveWin: return TX_FORMAT_ID_GIVEWIN;
    default: return 0;
  }
}

// The page name of a workfile name: the word with only its first letter
// upper-cased, empty when no page may be called so.
std::string pageNameOf(const std::string& workfileName) {
  std::string page = asciiLowerCopy(workfileName);
  if (!page.empty()) page[0] = textchars::asciiUpper(page[0]);
  ThreadErrorScope keep;
  if (page.empty() || isIllegalPageName(vstring(page.c_str()), false)) page.clear();
  return page;
}

std::string baseFileNameOf(const vstring& path) {
  vstring base(path);
  base.stripQuotes();
  base.toBaseFileName();
  return std::string(base.view());
}

class DatabaseFileOpener final : public DatabaseWorkfileOpener {
 public:
  bool openAsWorkfile(const vstring& path, int32_t type, char frequencyLetter, const vstring& workfileName) override {
    return openDatabaseFileAsWorkfile(path, type, frequencyLetter, workfileName);
  }
};

// The workfile layer's databank service with pages saved as database files;
// the header reading and name proposals stay the layer's own.
class DatabaseBankFiles final : public DatabankFiles {
 public:
  bool writeDatabank(const vstring& path, int32_t /*type*/, workfile& page, const vstring& /*sourceText*/) override {
    return saveSeriesAsDatabaseFile(path, page, vstring());
  }
  bool readHeader(std::FILE* file, DatabankHeader& header) override {
    return defaultDatabankFiles().readHeader(file, header);
  }
  std::string proposeName(int32_t databaseHandle, const std::string& name, const std::string& dateText) override {
    return defaultDatabankFiles().proposeName(databaseHandle, name, dateText);
  }
};

// The temporary a database is saved into before it replaces the old one:
// beside it, under the same extension.
std::string temporaryBeside(const std::string& path) {
  const std::filesystem::path p(path);
  for (int32_t n = 1;; ++n) {
    std::filesystem::path candidate = p.parent_path() / (p.stem().string() + "_new" + std::to_string(n));
    candidate += p.extension();
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) return candidate.string();
  }
}

// The page's series that the list text names (all of them without one),
// but for the page's coefficient vector and residual series.
std::vector<nobject*> seriesToSave(workfile& page, const vstring& listText) {
  std::vector<std::string> patterns;
  std::istringstream words{std::string(listText.view())};
  for (std::string w; words >> w;) patterns.push_back(asciiUpperCopy(w));
  std::vector<nobject*> out;
  objectList& objects = page.objects();
  for (int32_t i = 0; i < objects.count(); ++i) {
    auto* o = dynamic_cast<nobject*>(objects.at(i));
    if (o == nullptr || o->typeCode() != typecode::kSeries || o->name() == nullptr || !o->isListed()) continue;
    if (o == page.coefficients() || o == page.residuals()) continue;
    bool wanted = patterns.empty();
    for (const std::string& pattern : patterns) wanted = wanted || wildcardMatch(o->name(), pattern, true);
    if (wanted) out.push_back(o);
  }
  return out;
}

// Creates the database of the entry anew; false with the error pending.
bool createDatabaseFile(DBRegistryEntry& entry) {
  threadErrorClear();
  if (!txDatabase::create(entry, -1, "Default", "", "")) {
    if (currentThreadErrorCode() == kEngineNotFound || currentThreadErrorCode() == errorcode::kDatabase) {
      threadErrorSetWithTexts(errorcode::kCannotCreateDatabase, vstring(),
                              vstring((" " + entry.name).c_str()));
    }
    return false;
  }
  return true;
}

// Stores the series into the database of the alias, stopping at the first
// failure.
bool storeAll(const std::vector<nobject*>& series, const std::string& alias) {
  for (nobject* s : series) {
    const std::string target = alias + "::" + s->name();
    (void)storeToFile(*s, vstring(target.c_str()), transfer::kReplaceAll);
    if (threadErrorPending()) return false;
  }
  return true;
}

}  // namespace

std::string commandQuotedName(std::string_view name) {
  vstring text(std::string(name).c_str());
  text.quoteForCommand();
  std::string out(text.view());
  // A comma or an equals sign in an option value would start another option.
  if (out.find_first_of(",=") != std::string::npos && out.front() != '"') {
    vstring quoted(out.c_str());
    quoted.quoteDoubled();
    out = std::string(quoted.view());
  }
  return out;
}

std::string composeDatabaseCommand(std::string_view word, std::string_view alias, std::string_view extraOption,
                                   std::span<const std::string> names) {
  std::string line = std::string(word) + "(D=" + commandQuotedName(alias);
  if (!extraOption.empty()) line += "," + std::string(extraOption);
  line += ")";
  for (const std::string& name : names) line += " " + commandQuotedName(name);
  return line;
}

DatabaseCommandRunner installDatabaseCommandRunner(DatabaseCommandRunner runner) {
  return std::exchange(commandRunner(), std::move(runner));
}

void runDatabaseCommand(const std::string& line) {
  if (!commandRunner()) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring(" - no command processor for databases"));
    return;
  }
  commandRunner()(line);
}

bool sizePageForEntries(txDatabase& database, std::span<dbEntry* const> entries, char frequencyRule,
                        DatabasePageSize& size) {
  size = DatabasePageSize{};
  const bool wasOpen = database.isOpen();
  if (!wasOpen && database.openDatabase(0) < 0) return false;
  std::string fields = "freq,start,end,idspec";
  bool firstRequest = true;
  std::optional<FoundCalendar> first, lowest, highest;
  bool mixed = false;
  DatePair earliest{}, latest{};
  bool haveStart = false, haveEnd = false;
  for (dbEntry* entry : entries) {
    if (entry == nullptr || !sizesThePage(entry->objectType())) continue;
    std::string stored = database.mapToStoredName(entry->name());
    if (stored.empty()) stored = entry->name();
    if (stored.size() > kStoredNameLimit) stored.resize(kStoredNameLimit);
    char buffer[kFieldBuffer + 1] = {};
    int length = 0;
    int failed = select_record_by_name(database.handle(), buffer, kFieldBuffer, &length, "|", fields.c_str(),
                                       stored.c_str());
    if (failed != 0 && firstRequest && get_errno() == kErrorInvalidFieldName) {
      (void)clear_error();
      fields = "freq,start,end";
      failed = select_record_by_name(database.handle(), buffer, kFieldBuffer, &length, "|", fields.c_str(),
                                     stored.c_str());
    }
    firstRequest = false;
    if (failed != 0) {
      (void)database.translateEngineError();
      if (!wasOpen) (void)database.close();
      return false;
    }
    const std::string lookup = std::string("Lookup ") + entry->name();
    ui::setStatusText(lookup);
    if (ProgramRun* run = activeProgramRun()) run->logMessage(vstring(lookup.c_str()));

    std::vector<std::string> parts;
    {
      std::string_view rest(buffer, strnlen(buffer, kFieldBuffer));
      for (;;) {
        const size_t bar = rest.find('|');
        parts.emplace_back(trimmedText(rest.substr(0, bar), BlankSet::kSpaceTabLine));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
      }
      parts.resize(4);
    }
    FoundCalendar found;
    found.text = parts[0];
    if (!parts[3].empty()) found.text += "(" + parts[3] + ")";
    int32_t consumed = 0;
    if (found.text.empty() ||
        !found.calendar.parseFrequencyText(found.text.c_str(), static_cast<int32_t>(found.text.size()), &consumed,
                                           nullptr, 2, true))
      continue;
    found.rank = rankOf(found.calendar);
    if (!first) {
      first = found;
    } else if (!(found.calendar == first->calendar)) {
      mixed = true;
    }
    if (found.rank >= 0) {
      if (!lowest || found.rank < lowest->rank) lowest = found;
      if (!highest || found.rank > highest->rank) highest = found;
    }
    DatePair date{};
    if (dateOf(found.calendar, parts[1], false, date) && (!haveStart || before(date, earliest))) {
      earliest = date;
      haveStart = true;
    }
    if (dateOf(found.calendar, parts[2], true, date) && (!haveEnd || before(latest, date))) {
      latest = date;
      haveEnd = true;
    }
  }
  if (!wasOpen) (void)database.close();
  size.ranksDiffer = lowest && highest && lowest->rank != highest->rank;
  if (frequencyRule == '=' && size.ranksDiffer) {
    threadErrorSet(kMixedFrequencyError);
    return false;
  }
  if (size.ranksDiffer) {
    size.statusText = "Lowest frequency: " + frequencyTextOf(lowest->calendar) +
                      ",   Highest frequency: " + frequencyTextOf(highest->calendar);
    mixed = false;
  } else if (mixed) {
    size.statusText = "Mix of dated and undated series";
  }
  ui::setStatusText(size.statusText);
  size.mixed = mixed;
  if (!first) return true;
  const FoundCalendar* common = &*first;
  if (size.ranksDiffer) common = frequencyRule == 'H' ? &*highest : &*lowest;
  size.rangeText = common->text;
  if (!mixed && haveStart && haveEnd) {
    size.rangeText += " " + std::string(formatDateInCalendar(earliest, common->calendar).view());
    size.rangeText += " " + std::string(formatDateInCalendar(latest, common->calendar).view());
  }
  return true;
}

workbook* makePageForDatabaseObjects(txDatabase& database, std::span<dbEntry* const> entries,
                                     const DatabasePageRequest& request) {
  if (entries.empty()) {
    threadErrorSet(errorcode::kNoObjectSelected);
    return nullptr;
  }
  DatabasePageSize size;
  if (!sizePageForEntries(database, entries, request.frequencyRule, size)) return nullptr;
  vstring workfileName(request.workfileName.c_str());
  workfileName.stripQuotes();
  const std::string upper = asciiUpperCopy(workfileName.view());
  const std::string page = pageNameOf(upper);
  const bool prompt =
      (request.ask || size.ranksDiffer || size.mixed) && !commandProcessorState().programRunning;
  return createPageFromSpec(request.target, vstring(size.rangeText.c_str()), vstring(page.c_str()),
                            vstring(upper.c_str()), prompt, 0, nullptr);
}

bool openDatabaseFileAsWorkfile(const vstring& path, int32_t fileType, char frequencyRule,
                                const vstring& workfileName) {
  if (threadErrorPending()) return false;
  bool resolved = false;
  vstring name(path);
  name.stripQuotes();
  DBRegistryEntry entry;
  if (DBRegistryEntry* known = parseDatabaseEntrySpec(name.view(), {}, &resolved); known != nullptr && resolved) {
    entry = *known;
  } else {
    threadErrorClear();
    entry.name = std::string(name.view());
    entry.format = formatOfFileType(fileType);
  }
  if (!entry.validate(true)) {
    dropTemporaryDatabaseEntries();
    return false;
  }
  std::unique_ptr<txDatabase> made;
  txDatabase* database = findOpenDatabase(entry);
  if (database == nullptr) {
    made = std::make_unique<txDatabase>(entry, false);
    database = made.get();
  }
  if (currentThreadErrorCode() == errorcode::kDatabaseNotFound && fileType != filetype::kNativeDatabase) {
    threadErrorClear();
    threadErrorSetWithTexts(kNotFoundOnDiskError, vstring(asciiUpperCopy(name.view()).c_str()), vstring());
  }
  bool ok = false;
  if (!threadErrorPending()) {
    if (database->isOpen() && check_format(database->handle()) != 0) (void)database->translateEngineError();
    if (!threadErrorPending()) (void)database->showAll(false);
    ui::clearStatusText();
  }
  if (!threadErrorPending()) {
    std::vector<dbEntry*> entries = database->entries();
    std::vector<std::string> names;
    for (dbEntry* e : entries) names.emplace_back(asciiLowerCopy(e->name()));
    const std::string line = composeDatabaseCommand("FETCH", database->entry().alias, "", names);
    DatabasePageRequest request;
    request.workfileName = workfileName.isEmpty() ? baseFileNameOf(name) : std::string(workfileName.view());
    request.frequencyRule = frequencyRule;
    if (entries.empty()) {
      threadErrorSetWithTexts(errorcode::kNoObjectSelected, vstring(), vstring((" - " + entry.name).c_str()));
    } else if (makePageForDatabaseObjects(*database, entries, request) != nullptr && !threadErrorPending()) {
      runDatabaseCommand(line);
      ok = !threadErrorPending();
    }
  }
  made.reset();
  dropTemporaryDatabaseEntries();
  return ok;
}

bool saveSeriesAsDatabaseFile(const vstring& path, workfile& page, const vstring& listText) {
  if (threadErrorPending()) return false;
  vstring full(path);
  full.stripQuotes();
  full = makeFilePath(full, vstring(), vstring());
  const std::string finalName(full.view());
  const std::vector<nobject*> series = seriesToSave(page, listText);
  std::error_code fsError;
  const bool replacing = std::filesystem::exists(finalName, fsError);
  // Over an existing database the series go into a new one beside it first.
  DBRegistryEntry entry;
  entry.name = replacing ? temporaryBeside(finalName) : finalName;
  entry.format = databaseFormatOfText(entry.name);
  if (!entry.validate(true)) {
    dropTemporaryDatabaseEntries();
    return false;
  }
  closeOpenDatabase(entry);
  bool ok = createDatabaseFile(entry);
  if (ok) {
    std::unique_ptr<txDatabase> database = std::make_unique<txDatabase>(entry, false);
    if (!threadErrorPending() && database->isOpen() && check_format(database->handle()) != 0)
      (void)database->translateEngineError();
    ok = !threadErrorPending() && storeAll(series, database->entry().alias);
    database.reset();
  }
  if (replacing) {
    ThreadErrorScope keep;
    if (ok) {
      DBRegistryEntry old = entry;
      old.name = finalName;
      closeOpenDatabase(old);
      ok = remove_database_ex(entry.format, finalName.c_str(), "", "", "") == 0 &&
           rename_database_ex(entry.format, entry.name.c_str(), finalName.c_str(), "", "", "") == 0;
      if (!ok) {
        keep.discard();
        threadErrorSetWithTexts(errorcode::kCannotCreateDatabase, vstring(),
                                vstring((" " + finalName + " - " + get_errmsg()).c_str()));
      }
    }
    // The temporary goes whatever happened; its own failure is no news.
    if (!ok) (void)remove_database_ex(entry.format, entry.name.c_str(), "", "", "");
    (void)clear_error();
  }
  dropTemporaryDatabaseEntries();
  ui::clearStatusText();
  return ok && !threadErrorPending();
}

void installDatabaseFileServices() {
  (void)installDatabaseWorkfileOpener(std::make_unique<DatabaseFileOpener>());
  (void)installDatabankFiles(std::make_unique<DatabaseBankFiles>());
}

}  // namespace tamrix
