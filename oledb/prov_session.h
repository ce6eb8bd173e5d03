#pragma once
// A session of the provider's data source: it holds its data source open
// (through the internal connection, so that the data source cannot be
// uninitialised under it) and its own copy of the connection settings, from
// which it opens the database when a request needs it.

#include "oledb/connection_settings.h"
#include "oledb/provider_interfaces.h"

namespace tamrix::oledb {

class CTamrixProvSession final : public GetDataSource {
 public:
  // A new session over `dataSource`, which it keeps open until released.
  static ComResult create(Unknown* dataSource, const ConnectionSettings& settings, const Guid& iid,
                          void** object);

  ComResult queryInterface(const Guid& iid, void** object) override;
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override;
  ComResult getDataSource(const Guid& iid, void** dataSource) override;

  const ConnectionSettings& settings() const { return settings_; }

 private:
  CTamrixProvSession(platform::ObjectPtr<InternalConnection> connection, const ConnectionSettings& settings);
  ~CTamrixProvSession();

  platform::ObjectPtr<InternalConnection> connection_;
  ConnectionSettings settings_;
  uint32_t references_ = 0;
};

}  // namespace tamrix::oledb
