#pragma once
// A session of the provider's data source: it holds its data source open
// (through the internal connection, so that the data source cannot be
// uninitialised under it) and its own copy of the connection settings, from
// which it opens the database when a request needs it. The database stays
// open across schema requests and is closed at the end of every command
// execution (DatabaseScope) and when the session goes.

#include <atomic>
#include <string>
#include <vector>

#include "oledb/connection_settings.h"
#include "oledb/provider_interfaces.h"
#include "oledb/provider_properties.h"
#include "oledb/row_accessors.h"
#include "platform/com/aggregation.h"

namespace tamrix::oledb {

class CTamrixProvSession final : public GetDataSource,
                                 public OpenRowset,
                                 public DbCreateCommand,
                                 public DbSchemaRowset,
                                 public DbProperties,
                                 public ObjectWithSite,
                                 public platform::SupportErrorInfo,
                                 public platform::Aggregatable {
 public:
  // A new session over `dataSource`, which it keeps open until released;
  // aggregated by `outer` when that is not null (and `iid` is then
  // IUnknown).
  static ComResult create(Unknown* outer, Unknown* dataSource, const ConnectionSettings& settings, const Guid& iid,
                          void** object);

  ComResult queryInterface(const Guid& iid, void** object) override { return controllingQueryInterface(iid, object); }
  uint32_t addRef() override { return controllingAddRef(); }
  uint32_t release() override { return controllingRelease(); }
  ComResult getDataSource(const Guid& iid, void** dataSource) override;
  ComResult openRowset(Unknown* outer, const char* tableName, std::span<PropertySet> properties, const Guid& iid,
                       void** rowset) override;
  ComResult createCommand(Unknown* outer, const Guid& iid, void** command) override;
  ComResult getSchemas(std::vector<Guid>& schemas, std::vector<uint32_t>& restrictionMasks) override;
  // The session's own property set (kIidSessionProperties).
  ComResult getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) override;
  ComResult getPropertyInfo(std::span<const PropertyIdSet> asked, std::vector<PropertyInfoSet>& sets) override;
  ComResult setProperties(std::span<PropertySet> sets) override;
  ComResult getRowset(Unknown* outer, const Guid& schema, std::span<const Variant> restrictions,
                      std::span<PropertySet> properties, const Guid& iid, void** rowset) override;
  // Every interface of the session leaves error information.
  ComResult interfaceSupportsErrorInfo(const Guid& iid) override;
  // The site starts as the data source.
  ComResult setSite(Unknown* site) override { return site_.set(site); }
  ComResult getSite(const Guid& iid, void** site) override { return site_.get(iid, site); }

  const ConnectionSettings& settings() const { return settings_; }

  // Opens the database when it is not open (initialising the engine library
  // once when it was not), then, on every call, activates the current
  // catalog's page and learns the page's time-index series. 0 with the
  // handle; otherwise the engine's failure code, reported, with the handle
  // as it was (-1 when the open failed, open when only the page failed).
  [[nodiscard]] int32_t connect(int& handle);
  // The page to activate: the data source's current catalog, or its initial
  // catalog when that is empty or "<default>"; at most 520 bytes.
  std::string currentCatalog();
  // The active page's time-index series as the last connect found it; empty
  // for none.
  const std::string& timeIndexSeries() const { return timeIndexSeries_; }
  int databaseHandle() const { return handle_; }
  // Closes the database when it is open.
  void closeDatabase();

 private:
  CTamrixProvSession(Unknown* outer, platform::ObjectPtr<InternalConnection> connection,
                     const ConnectionSettings& settings);
  ~CTamrixProvSession() override;

  void* findInterface(const Guid& iid) override;
  void learnTimeIndexSeries();
  Unknown* identity() { return static_cast<GetDataSource*>(this); }

  platform::ObjectPtr<InternalConnection> connection_;
  ObjectSite site_;
  ConnectionSettings settings_;
  PropertyStore properties_{sessionPropertyTable(), PropertyStore::Availability::kAlways};
  int handle_ = -1;
  std::string timeIndexSeries_;
};

// The engine's error for a call before it is initialised; the provider then
// initialises it and tries once more.
inline constexpr int32_t kEngineNotInitialised = 702;
// The engine's error for a database format that has no identifier series:
// the page then has none, which is no failure.
inline constexpr int32_t kNoIdentifierSeries = 1506;

// Closes the session's database when it ends: command execution holds one
// for the whole execution.
class DatabaseScope {
 public:
  explicit DatabaseScope(CTamrixProvSession& session) : session_(&session) {}
  ~DatabaseScope() {
    if (session_ != nullptr) session_->closeDatabase();
  }
  DatabaseScope(const DatabaseScope&) = delete;
  DatabaseScope& operator=(const DatabaseScope&) = delete;

 private:
  CTamrixProvSession* session_;
};

}  // namespace tamrix::oledb

namespace tamrix::oledb {

// A command of a session: its text executed into rowsets. Text and
// properties stay fixed while a rowset made by the command is open.
class CTamrixProvCommand final : public CommandText,
                                 public DbProperties,
                                 public Accessor,
                                 public ObjectWithSite,
                                 public ConvertType,
                                 public platform::SupportErrorInfo,
                                 public platform::Aggregatable {
 public:
  // A new command of `session`; aggregated by `outer` when that is not null
  // (and `iid` is then IUnknown).
  static ComResult create(Unknown* outer, CTamrixProvSession& session, const Guid& iid, void** object);

  ComResult queryInterface(const Guid& iid, void** object) override { return controllingQueryInterface(iid, object); }
  uint32_t addRef() override { return controllingAddRef(); }
  uint32_t release() override { return controllingRelease(); }
  ComResult setCommandText(const Guid& dialect, const char* text) override;
  ComResult getCommandText(Guid* dialect, std::string& text) override;
  ComResult execute(Unknown* outer, const Guid& iid, int64_t* rowsAffected, void** rowset) override;
  ComResult cancel() override;
  ComResult getDbSession(const Guid& iid, void** session) override;
  ComResult getColumnInfo(std::vector<ColumnInfo>& columns) override;
  ComResult interfaceSupportsErrorInfo(const Guid& iid) override;
  // Whether a cancel was asked for during the execution under way.
  bool cancelRequested() const { return cancelRequested_; }
  // The rowset properties of the command (kIidCommandProperties); setting
  // them fails with kDbObjectOpen while a rowset of the command is open.
  ComResult getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) override;
  ComResult getPropertyInfo(std::span<const PropertyIdSet> asked, std::vector<PropertyInfoSet>& sets) override;
  ComResult setProperties(std::span<PropertySet> sets) override;
  // Accessors made on the command are copied into every rowset it makes.
  ComResult createAccessor(std::span<const ColumnBinding> bindings, uint32_t& accessor) override {
    return accessors_.create(bindings, accessor);
  }
  ComResult releaseAccessor(uint32_t accessor) override { return accessors_.release(accessor); }
  // The site starts as the session.
  ComResult setSite(Unknown* site) override { return site_.set(site); }
  ComResult getSite(const Guid& iid, void** site) override { return site_.get(iid, site); }
  ComResult canConvert(uint16_t from, uint16_t to, uint32_t flags) override {
    return canConvertColumn(from, to, flags, false);
  }

  int32_t openRowsets() const { return openRowsets_; }

 private:
  CTamrixProvCommand(Unknown* outer, CTamrixProvSession& session);
  ~CTamrixProvCommand() override;

  void* findInterface(const Guid& iid) override;

  CTamrixProvSession& session_;
  platform::ObjectPtr<Unknown> sessionReference_;
  ObjectSite site_;
  std::string text_;
  Guid dialect_ = kDbGuidDefault;
  PropertyStore properties_{rowsetPropertyTable(), PropertyStore::Availability::kAlways};
  AccessorTable accessors_;
  int32_t openRowsets_ = 0;
  // The columns of the last successful execute, kept as a copy so that
  // they outlive its rowset.
  std::vector<ColumnInfo> lastColumns_;
  // Commands are made cancellable; `executing_` while execute runs.
  bool cancellable_ = true;
  std::atomic<bool> executing_{false};
  std::atomic<bool> cancelRequested_{false};
};

}  // namespace tamrix::oledb
