#include "oledb/prov_session.h"

#include "oledb/provider_module.h"

namespace tamrix::oledb {

ComResult CTamrixProvSession::create(Unknown* dataSource, const ConnectionSettings& settings, const Guid& iid,
                                     void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  platform::ObjectPtr<InternalConnection> connection;
  const ComResult found = dataSource->queryInterface(kIidInternalConnection, connection.putVoid());
  if (platform::comFailed(found)) return found;
  auto* session = new CTamrixProvSession(std::move(connection), settings);
  session->addRef();
  const ComResult result = session->queryInterface(iid, object);
  session->release();
  return result;
}

CTamrixProvSession::CTamrixProvSession(platform::ObjectPtr<InternalConnection> connection,
                                       const ConnectionSettings& settings)
    : connection_(std::move(connection)), settings_(settings) {
  lockModule();
  (void)connection_->addConnection();
}

CTamrixProvSession::~CTamrixProvSession() {
  (void)connection_->releaseConnection();
  connection_.reset();
  unlockModule();
}

ComResult CTamrixProvSession::queryInterface(const Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  if (iid == platform::kIidUnknown || iid == kIidGetDataSource) {
    *object = static_cast<GetDataSource*>(this);
    addRef();
    return platform::kComOk;
  }
  *object = nullptr;
  return platform::kComNoInterface;
}

uint32_t CTamrixProvSession::release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

ComResult CTamrixProvSession::getDataSource(const Guid& iid, void** dataSource) {
  if (dataSource == nullptr) return platform::kComNullPointer;
  return connection_->queryInterface(iid, dataSource);
}

}  // namespace tamrix::oledb
