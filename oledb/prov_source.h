#pragma once
// The provider's data source, made from CLSID_TamrixProv. A consumer sets
// its DBINIT properties (the database path or name, its type, the server and
// login, the limits of a command), initialises it, which proves the values
// by opening the database once through the database engine library and
// closing it again, and then creates sessions, each with its own copy of the
// connection settings. It keeps no database open. Single-threaded: counts
// are plain and nothing is locked.

#include <cstdint>

#include "oledb/connection_settings.h"
#include "oledb/provider_interfaces.h"
#include "oledb/provider_properties.h"
#include "platform/com/aggregation.h"

namespace tamrix::oledb {

class CTamrixProvSource final : public DbInitialize,
                                public DbProperties,
                                public DbCreateSession,
                                public Persist,
                                public InternalConnection,
                                public platform::SupportErrorInfo,
                                public ServiceProvider,
                                public SpecifyPropertyPages,
                                public platform::Aggregatable {
 public:
  // A data source made by the class factory: aggregated when `outer` is not
  // null, when only IUnknown may be asked for.
  static ComResult create(Unknown* outer, const Guid& iid, void** object);

  ComResult queryInterface(const Guid& iid, void** object) override { return controllingQueryInterface(iid, object); }
  uint32_t addRef() override { return controllingAddRef(); }
  uint32_t release() override { return controllingRelease(); }

  ComResult initialize() override;
  ComResult uninitialize() override;

  ComResult getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) override;
  ComResult getPropertyInfo(std::span<const PropertyIdSet> asked, std::vector<PropertyInfoSet>& sets) override;
  ComResult setProperties(std::span<PropertySet> sets) override;

  ComResult createSession(Unknown* outer, const Guid& iid, void** session) override;
  ComResult getClassId(Guid& clsid) override;
  ComResult addConnection() override;
  ComResult releaseConnection() override;
  ComResult interfaceSupportsErrorInfo(const Guid& iid) override;
  ComResult queryService(const Guid& service, const Guid& iid, void** object) override;
  ComResult getPages(std::vector<Guid>& pages) override;

  const ConnectionSettings& connectionSettings() const { return settings_; }
  int32_t openSessionCount() const { return openSessions_; }

 private:
  explicit CTamrixProvSource(Unknown* outer);
  ~CTamrixProvSource() override;

  void* findInterface(const Guid& iid) override;

  // Steps 2 to 8 of initialisation; its failure is the caller's to undo.
  ComResult proveSettings();
  ComResult fail(ComResult result, const char* message);

  PropertyStore properties_;
  ConnectionSettings settings_;
  int32_t openSessions_ = 0;
};

}  // namespace tamrix::oledb
