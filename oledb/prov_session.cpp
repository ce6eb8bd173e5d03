/*
 * Implements the session, which opens the database and makes commands and rowsets, and the
 * command, which keeps a text and runs it. The session holds a counted connection to its data
 * source and one engine handle, opened by connect and kept until closeDatabase; each connect also
 * selects the data source's current page again. A command runs its text by making a rowset,
 * handing it the command's properties and accessors and then executing it against the session.
 * While rowsets of a command are alive, its text and properties cannot change. References run from
 * rowset to its session or command, and from command to session to data source, so each owner
 * outlives what it made.
 */
#include "oledb/prov_session.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "oledb/command_text.h"
#include "oledb/prov_rowset.h"
#include "oledb/provider_log.h"
#include "oledb/schema_rowsets.h"
#include "oledb/provider_module.h"

namespace tamrix::oledb {
namespace {

// Stands for "no page chosen": currentCatalog then looks at the initial catalog, and connect
// selects no page for it.
constexpr const char* kDefaultCatalog = "<default>";
constexpr size_t kMaxCatalogBytes = 520;
// The first read of the identifier-series list; a longer list is read again
// whole.
constexpr int kIdSeriesBuffer = 100;

// The text of one property of the data source; nothing when it cannot be read.
bool dataSourceText(DbProperties& properties, const Guid& set, uint32_t id, std::string& text) {
  const PropertyIdSet asked[] = {{set, {id}}};
  std::vector<PropertySet> read;
  // The result must be exactly kComOk before read[0] is touched; any other answer, even a partial
  // success, counts as unreadable and leaves text unchanged.
  const bool ok = properties.getProperties(asked, read) == platform::kComOk &&
                  read[0].properties[0].value.type == platform::kVtBstr;
  if (ok) text = platform::bstrToText(read[0].properties[0].value.bstr);
  // The sets are cleared only after the text has been copied out of the string they hold, and on
  // failure as well.
  clearPropertySets(read);
  return ok;
}

}  // namespace

// The data source must answer kIidInternalConnection, otherwise no session is made. The object
// pointer is nulled first, so a failure up to that point leaves null in it.
ComResult CTamrixProvSession::create(Unknown* outer, Unknown* dataSource, const ConnectionSettings& settings,
                                     const Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  platform::ObjectPtr<InternalConnection> connection;
  const ComResult found = dataSource->queryInterface(kIidInternalConnection, connection.putVoid());
  if (platform::comFailed(found)) return found;
  return (new CTamrixProvSession(outer, std::move(connection), settings))->handOut(iid, object);
}

// Takes over the connection reference, uses the data source as the initial site, and counts itself
// with the module and the data source. The destructor undoes both counts.
CTamrixProvSession::CTamrixProvSession(Unknown* outer, platform::ObjectPtr<InternalConnection> connection,
                                       const ConnectionSettings& settings)
    : Aggregatable(outer), connection_(std::move(connection)), site_(connection_.get()), settings_(settings) {
  lockModule();
  (void)connection_->addConnection();
}

// The order matters: the database is closed while the session still counts as a connection, and
// the data source is let go before the module lock is given up.
CTamrixProvSession::~CTamrixProvSession() {
  closeDatabase();
  (void)connection_->releaseConnection();
  connection_.reset();
  unlockModule();
}

// Each cast picks the base pointer that belongs to the requested interface. The result goes
// through void*, so the caller cannot adjust it later and a plain "this" would point to the wrong
// base. Null means the interface is not one of these.
void* CTamrixProvSession::findInterface(const Guid& iid) {
  if (iid == kIidGetDataSource) return static_cast<GetDataSource*>(this);
  if (iid == kIidOpenRowset) return static_cast<OpenRowset*>(this);
  if (iid == kIidSessionProperties) return static_cast<DbProperties*>(this);
  if (iid == kIidDbCreateCommand) return static_cast<DbCreateCommand*>(this);
  if (iid == kIidDbSchemaRowset) return static_cast<DbSchemaRowset*>(this);
  if (iid == kIidObjectWithSite) return static_cast<ObjectWithSite*>(this);
  if (iid == platform::kIidSupportErrorInfo) return static_cast<platform::SupportErrorInfo*>(this);
  return nullptr;
}

ComResult CTamrixProvSession::getDataSource(const Guid& iid, void** dataSource) {
  if (dataSource == nullptr) return platform::kComNullPointer;
  return connection_->queryInterface(iid, dataSource);
}

}  // namespace tamrix::oledb

namespace tamrix::oledb {

ComResult CTamrixProvSession::interfaceSupportsErrorInfo(const Guid&) { return platform::kComOk; }

// A handle of -1 means no open database, so a repeated call does nothing and the next connect
// opens the database anew.
void CTamrixProvSession::closeDatabase() {
  if (handle_ != -1) (void)close_database(handle_);
  handle_ = -1;
}

// Prefers the data source's current catalog and falls back to the initial catalog when the first
// is unreadable, empty or "<default>". For example, current "<default>" with initial "page2" gives
// "page2"; if the initial catalog cannot be read, "<default>" itself is returned.
std::string CTamrixProvSession::currentCatalog() {
  platform::ObjectPtr<DbProperties> properties;
  if (platform::comFailed(connection_->queryInterface(kIidDbProperties, properties.putVoid()))) return {};
  std::string catalog;
  (void)dataSourceText(*properties.get(), kPropSetDataSource, kPropCurrentCatalog, catalog);
  if (catalog.empty() || catalog == kDefaultCatalog) {
    std::string initial;
    if (dataSourceText(*properties.get(), kPropSetDbInit, kPropInitCatalog, initial)) catalog = initial;
  }
  if (catalog.size() > kMaxCatalogBytes) catalog.resize(kMaxCatalogBytes);
  return catalog;
}

// Returns 0 or the engine's result after reporting the error. An already open handle is reused,
// but the page and the time index series are worked out on every call, since the catalog may have
// changed in between. If selecting the page fails, the database stays open in handle_.
int32_t CTamrixProvSession::connect(int& handle) {
  if (handle_ == -1) {
    const ConnectionSettings& s = settings_;
    // The unsigned setting is capped before the cast: 4294967295 becomes 2147483647 rather than a
    // negative timeout.
    const int timeout = static_cast<int>(std::min<uint32_t>(s.timeout, INT_MAX));
    // Runs at most twice. The second attempt happens only when the engine said it was not
    // initialised and initialising it then succeeded.
    for (bool retried = false;; retried = true) {
      int opened = -1;
      const int result = open_database_ex(&opened, s.formatId, s.path.c_str(), 0, 0, timeout, s.server.c_str(),
                                          s.userName.c_str(), s.password.c_str());
      if (result == 0) {
        handle_ = opened;
        break;
      }
      if (retried || get_errno() != kEngineNotInitialised || tx_dbase_initialise_ex2(nullptr, nullptr) != 0) {
        reportError("Could not connect to datasource. %s", lastEngineErrorText().c_str());
        return result;
      }
    }
  }
  handle = handle_;
  const std::string catalog = currentCatalog();
  if (!catalog.empty() && catalog != kDefaultCatalog) {
    const int selected = set_active_page(handle_, catalog.c_str());
    if (selected != 0) {
      reportError("Could not set active page. %s", lastEngineErrorText().c_str());
      return selected;
    }
  }
  // Comes after the page selection, because the identifier series belong to the active page.
  learnTimeIndexSeries();
  return 0;
}

// Sets timeIndexSeries_ to the name at the reported index of the comma-separated list. The field
// is cleared first, so every failure or missing index leaves it empty rather than holding the name
// from an earlier page. No failure here makes connect fail.
void CTamrixProvSession::learnTimeIndexSeries() {
  timeIndexSeries_.clear();
  std::string list(kIdSeriesBuffer, '\0');
  int length = 0;
  int timeIndex = 0;
  if (get_id_series(handle_, list.data(), kIdSeriesBuffer, &length, &timeIndex) != 0) {
    // A format without identifier series answers so on every connect; the
    // connect works, and a line on the consumer's error stream would say
    // otherwise.
    if (get_errno() != kNoIdentifierSeries)
      logMessage("get_series_id returned an error: %s", lastEngineErrorText().c_str());
    return;
  }
  // The engine reports the full length even when the buffer was too small. A length of 250 leads
  // to a second read with 250 bytes; exactly 100 is taken as it is.
  if (length > kIdSeriesBuffer) {
    list.assign(static_cast<size_t>(length), '\0');
    if (get_id_series(handle_, list.data(), length, &length, &timeIndex) != 0) return;
  }
  // Cuts the unused tail of the buffer; the clamp keeps a negative or too large reported length
  // within the bytes that are really there.
  list.resize(static_cast<size_t>(std::clamp(length, 0, static_cast<int>(list.size()))));
  std::vector<std::string> names;
  size_t start = 0;
  // Runs one step past the end so that the last name is closed like the others. For "id,date",
  // position 2 yields "id" and position 7 yields "date"; a time index of 1 then picks "date".
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ',') continue;
    if (i > start) names.push_back(list.substr(start, i - start));
    start = i + 1;
  }
  if (names.empty() || timeIndex < 0) return;
  if (static_cast<size_t>(timeIndex) >= names.size()) {
    logMessage("get_id_series returned a timeIndex value of: %i and only returned %i index names", timeIndex,
               static_cast<int>(names.size()));
    return;
  }
  timeIndexSeries_ = names[static_cast<size_t>(timeIndex)];
}

}  // namespace tamrix::oledb

namespace tamrix::oledb {

// Runs the table name as a command text, so it may be anything the rowset's execute understands.
// With a null rowset pointer the text is still run and only the result code comes back.
ComResult CTamrixProvSession::openRowset(Unknown* outer, const char* tableName, std::span<PropertySet> properties,
                                         const Guid& iid, void** rowset) {
  if (rowset != nullptr) *rowset = nullptr;
  // An aggregating outer object must ask for the inner unknown, as COM requires; any other
  // interface would delegate back to the outer object.
  if (outer != nullptr && !(iid == platform::kIidUnknown)) return kDbNoAggregation;
  if (tableName == nullptr) return platform::kComInvalidArgument;
  if (*tableName == '\0') return kDbNoTable;
  CTamrixProvRowset* made = CTamrixProvRowset::make(outer, identity());
  // The new rowset is held by nobody yet. This reference keeps it alive during execution and lets
  // it go on every early return; the query further down adds the caller's own reference.
  const platform::ObjectPtr<Unknown> held = platform::ObjectPtr<Unknown>::share(made->innerUnknown());
  const ComResult taken = made->takeRequestedProperties(properties);
  if (platform::comFailed(taken)) return taken;
  const ComResult executed = made->execute(*this, tableName, nullptr);
  if (platform::comFailed(executed)) return executed;
  if (iid == platform::kNullGuid) return platform::kComNoInterface;
  if (rowset == nullptr) return executed;
  const ComResult answered = held->queryInterface(iid, rowset);
  if (platform::comFailed(answered)) return answered;
  // A success code other than kComOk from the properties, such as one for settings not all met,
  // takes precedence over the execution's result.
  return taken == platform::kComOk ? executed : taken;
}

// The two lists run in parallel: the mask at index i belongs to the schema at index i.
ComResult CTamrixProvSession::getSchemas(std::vector<Guid>& schemas, std::vector<uint32_t>& restrictionMasks) {
  schemas.assign(providerSchemas().begin(), providerSchemas().end());
  restrictionMasks.clear();
  for (const Guid& g : schemas) restrictionMasks.push_back(schemaRestrictionMask(g));
  return platform::kComOk;
}

ComResult CTamrixProvSession::getRowset(Unknown* outer, const Guid& schema, std::span<const Variant> restrictions,
                                        std::span<PropertySet> properties, const Guid& iid, void** rowset) {
  if (rowset == nullptr) return platform::kComInvalidArgument;
  return makeSchemaRowset(*this, outer, identity(), schema, restrictions, properties, iid, rowset);
}

ComResult CTamrixProvSession::createCommand(Unknown* outer, const Guid& iid, void** command) {
  if (command == nullptr) return platform::kComInvalidArgument;
  *command = nullptr;
  if (outer != nullptr && !(iid == platform::kIidUnknown)) return kDbNoAggregation;
  return CTamrixProvCommand::create(outer, *this, iid, command);
}

ComResult CTamrixProvCommand::create(Unknown* outer, CTamrixProvSession& session, const Guid& iid, void** object) {
  return (new CTamrixProvCommand(outer, session))->handOut(iid, object);
}

// session_ is a plain reference, so sessionReference_ is what keeps the session alive as long as
// the command. The cast to GetDataSource selects one of the session's several interface bases.
CTamrixProvCommand::CTamrixProvCommand(Unknown* outer, CTamrixProvSession& session)
    : Aggregatable(outer),
      session_(session),
      sessionReference_(platform::ObjectPtr<Unknown>::share(static_cast<GetDataSource*>(&session))),
      site_(sessionReference_.get()) {
  lockModule();
}

CTamrixProvCommand::~CTamrixProvCommand() { unlockModule(); }

void* CTamrixProvCommand::findInterface(const Guid& iid) {
  if (iid == kIidCommandText) return static_cast<CommandText*>(this);
  if (iid == kIidAccessor) return static_cast<Accessor*>(this);
  if (iid == kIidCommandProperties) return static_cast<DbProperties*>(this);
  if (iid == kIidObjectWithSite) return static_cast<ObjectWithSite*>(this);
  if (iid == kIidConvertType) return static_cast<ConvertType*>(this);
  if (iid == platform::kIidSupportErrorInfo) return static_cast<platform::SupportErrorInfo*>(this);
  return nullptr;
}

ComResult CTamrixProvCommand::interfaceSupportsErrorInfo(const Guid&) { return platform::kComOk; }

// A refused dialect or an open rowset leaves the earlier text in place. A text that is too long
// clears it, so execute then answers kDbNoCommand, as it does after a null or empty text.
ComResult CTamrixProvCommand::setCommandText(const Guid& dialect, const char* text) {
  if (openRowsets_ != 0) return kDbObjectOpen;
  if (dialect == platform::kNullGuid) return kDbDialectNotSupported;
  // The data source offers no SQL support, so the SQL dialect is refused.
  if (dialect == kDbGuidSql) return kDbSqlDialectRefused;
  dialect_ = dialect;
  text_ = text != nullptr ? text : "";
  if (text_.size() > kMaxCommandTextLength) {
    text_.clear();
    return platform::kComInvalidArgument;
  }
  return platform::kComOk;
}

ComResult CTamrixProvCommand::getCommandText(Guid* dialect, std::string& text) {
  if (text_.empty()) return kDbNoCommand;
  text = text_;
  if (dialect == nullptr) return platform::kComOk;
  // The caller passes the dialect it expects and gets back the stored one. The text is returned in
  // either case; kDbDialectIgnored only tells that the two differ.
  const bool differs = !(*dialect == dialect_);
  *dialect = dialect_;
  return differs ? kDbDialectIgnored : platform::kComOk;
}

ComResult CTamrixProvCommand::execute(Unknown* outer, const Guid& iid, int64_t* rowsAffected, void** rowset) {
  if (text_.empty()) return kDbNoCommand;
  // With a null interface id the text is not run and rowsAffected is not written.
  if (iid == platform::kNullGuid) return platform::kComOk;
  if (rowset == nullptr) return platform::kComInvalidArgument;
  *rowset = nullptr;
  if (outer != nullptr && !(iid == platform::kIidUnknown)) return kDbNoAggregation;
  // Counted before the rowset exists, because its release callback lowers the count again, also
  // when execution fails. The command is passed as owner, so it is still there for the callback.
  ++openRowsets_;
  CTamrixProvRowset* made =
      CTamrixProvRowset::make(outer, static_cast<CommandText*>(this), [this] { --openRowsets_; });
  const platform::ObjectPtr<Unknown> held = platform::ObjectPtr<Unknown>::share(made->innerUnknown());
  // The rowset starts with the command's property values and accessors.
  made->properties().assignValues(properties_);
  made->copyAccessors(accessors_);
  // The flag is reset before executing_ is set. The other way round, a cancel arriving between the
  // two lines would be accepted and then wiped out.
  cancelRequested_ = false;
  executing_ = true;
  const ComResult executed = made->execute(session_, text_, rowsAffected, &cancelRequested_);
  executing_ = false;
  if (platform::comFailed(executed)) return executed;
  std::vector<ColumnInfo> columns;
  // Keeps the columns for the command's own getColumnInfo; a failed execution returns earlier and
  // leaves the previous ones.
  if (!platform::comFailed(made->getColumnInfo(columns))) lastColumns_ = std::move(columns);
  const ComResult answered = held->queryInterface(iid, rowset);
  return platform::comFailed(answered) ? answered : executed;
}

// Only raises a flag that the rowset checks at its next object or record, so it returns before the
// run has stopped. With nothing executing it succeeds and leaves the flag alone.
ComResult CTamrixProvCommand::cancel() {
  if (!executing_) return platform::kComOk;
  if (!cancellable_) return kDbCantCancel;
  cancelRequested_ = true;
  return platform::kComOk;
}

// Answers from the last successful execution without running the text, so the list is empty before
// the first one.
ComResult CTamrixProvCommand::getColumnInfo(std::vector<ColumnInfo>& columns) {
  if (text_.empty()) return kDbNoCommand;
  columns = lastColumns_;
  return platform::kComOk;
}

ComResult CTamrixProvCommand::getDbSession(const Guid& iid, void** session) {
  if (session == nullptr) return platform::kComInvalidArgument;
  *session = nullptr;
  return session_.queryInterface(iid, session);
}

}  // namespace tamrix::oledb

namespace tamrix::oledb {

ComResult CTamrixProvSession::getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) {
  return properties_.get(asked, sets);
}
ComResult CTamrixProvSession::getPropertyInfo(std::span<const PropertyIdSet> asked,
                                              std::vector<PropertyInfoSet>& sets) {
  return properties_.info(asked, sets);
}
ComResult CTamrixProvSession::setProperties(std::span<PropertySet> sets) { return properties_.set(sets); }

ComResult CTamrixProvCommand::getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) {
  return properties_.get(asked, sets);
}
ComResult CTamrixProvCommand::getPropertyInfo(std::span<const PropertyIdSet> asked,
                                              std::vector<PropertyInfoSet>& sets) {
  return properties_.info(asked, sets);
}
ComResult CTamrixProvCommand::setProperties(std::span<PropertySet> sets) {
  // Open rowsets got their property values when they were made, so the command's own set stays
  // fixed until the last of them is gone.
  if (openRowsets_ != 0) return kDbObjectOpen;
  return properties_.set(sets);
}

}  // namespace tamrix::oledb
