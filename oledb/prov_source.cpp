#include "oledb/prov_source.h"

#include <algorithm>
#include <climits>

#include "dbengine/api/tx_dbase.h"
#include "oledb/prov_session.h"
#include "oledb/provider_log.h"
#include "oledb/provider_module.h"
#include "platform/com/error_info.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {
namespace {

using platform::kComFailed;
using platform::kComInvalidArgument;
using platform::kComNoInterface;
using platform::kComNullPointer;
using platform::kComOk;

// The database name opened for a format that needs none.
constexpr const char* kNamelessDatabase = "oledb";

std::string textOf(const Variant& v) {
  return v.type == platform::kVtBstr ? platform::bstrToText(v.bstr) : std::string();
}

uint32_t numberOf(const Variant& v, uint32_t fallback) {
  if (v.type == platform::kVtUi4) return v.u4;
  if (v.type == platform::kVtI4) return static_cast<uint32_t>(v.i4);
  return fallback;
}

}  // namespace

ComResult CTamrixProvSource::create(Unknown* outer, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  if (outer != nullptr && !(iid == platform::kIidUnknown)) return platform::kComNoAggregation;
  return (new CTamrixProvSource(outer))->handOut(iid, object);
}

CTamrixProvSource::CTamrixProvSource(Unknown* outer) : Aggregatable(outer) { lockModule(); }

CTamrixProvSource::~CTamrixProvSource() { unlockModule(); }

void* CTamrixProvSource::findInterface(const Guid& iid) {
  if (iid == kIidDbCreateSession) return static_cast<DbCreateSession*>(this);
  if (iid == kIidDbInitialize) return static_cast<DbInitialize*>(this);
  if (iid == kIidDbProperties) return static_cast<DbProperties*>(this);
  if (iid == kIidPersist) return static_cast<Persist*>(this);
  if (iid == kIidInternalConnection) return static_cast<InternalConnection*>(this);
  if (iid == platform::kIidSupportErrorInfo) return static_cast<platform::SupportErrorInfo*>(this);
  if (iid == kIidServiceProvider) return static_cast<ServiceProvider*>(this);
  if (iid == kIidSpecifyPropertyPages) return static_cast<SpecifyPropertyPages*>(this);
  return nullptr;
}

ComResult CTamrixProvSource::fail(ComResult result, const char* message) {
  platform::comSetErrorInfo(message, kProvProgId, platform::kNullGuid);
  return result;
}

ComResult CTamrixProvSource::initialize() {
  if (properties_.isInitialized()) return fail(kDbAlreadyInitialized, "Initialize failed.");
  properties_.setInitialized(true);
  const ComResult proved = proveSettings();
  // A data source whose values did not prove is not initialised: no session
  // can be made over them, and the consumer may mend them and try again.
  if (platform::comFailed(proved)) properties_.setInitialized(false);
  return proved;
}

ComResult CTamrixProvSource::proveSettings() {
  const PropertyIdSet asked[] = {{kPropSetDbInit,
                                  {PROVPROP_PATH, PROVPROP_MAXROWS, PROVPROP_TIMEOUT, PROVPROP_INCLUDEIDSERIES,
                                   PROVPROP_TYPE, PROVPROP_SERVER, PROVPROP_USERNAME, PROVPROP_PASSWORD,
                                   PROVPROP_MAXOBJECTS, PROVPROP_OBJECTTYPES}}};
  std::vector<PropertySet> read;
  if (properties_.get(asked, read) != kComOk || read.size() != 1 || read[0].properties.size() != 10) {
    clearPropertySets(read);
    return fail(kComFailed, "Could not read datasource properties.");
  }
  const std::vector<Property>& p = read[0].properties;
  ConnectionSettings& s = settings_;
  s.path = textOf(p[0].value);
  s.maxRows = numberOf(p[1].value, s.maxRows);
  s.timeout = numberOf(p[2].value, s.timeout);
  s.includeIdSeries = p[3].value.type == platform::kVtBool ? p[3].value.boolean : s.includeIdSeries;
  s.server = textOf(p[5].value);
  s.userName = textOf(p[6].value);
  s.password = textOf(p[7].value);
  s.maxObjects = numberOf(p[8].value, s.maxObjects);

  const std::string type = textOf(p[4].value);
  if (type.empty() || asciiLowerCopy(type) == "auto") {
    s.formatId = 0;
  } else {
    // A type that names no format gives 0: the engine then chooses.
    s.formatId = type_to_format(type.c_str(), s.server.empty() ? 0 : 1);
  }
  s.objectTypes = trimmedText(asciiLowerCopy(textOf(p[9].value)), BlankSet::kSpace);
  clearPropertySets(read);
  if (s.objectTypes != "all" && s.objectTypes != "series" && s.objectTypes != "vector")
    return fail(kComFailed, "Invalid Object Types value.");

  if (s.formatId != 0) {
    const tx_format_entry* format = get_format_attributes(s.formatId);
    if (format == nullptr) return fail(kComInvalidArgument, "Invalid type was specified.");
    const int32_t needs = format->flags;
    if ((needs & TX_FORMAT_NAMED_DATABASES) != 0 && s.path.empty())
      return fail(kComInvalidArgument, "Path is required for this type.");
    if (s.path.empty()) s.path = kNamelessDatabase;
    if ((needs & TX_FORMAT_NEEDS_SERVER) != 0 && s.server.empty())
      return fail(kComInvalidArgument, "Server is required for this type.");
    if ((needs & TX_FORMAT_NEEDS_USER) != 0 && s.userName.empty())
      return fail(kComInvalidArgument, "Username is required for this type.");
    if ((needs & TX_FORMAT_NEEDS_PASSWORD) != 0 && s.password.empty())
      return fail(kComInvalidArgument, "Password is required for this type.");
  } else if (s.path.empty()) {
    return fail(kComInvalidArgument, "Path is required for this type.");
  }

  const int timeout = static_cast<int>(std::min<uint32_t>(s.timeout, INT_MAX));
  for (bool retried = false;; retried = true) {
    int handle = -1;
    if (open_database_ex(&handle, s.formatId, s.path.c_str(), 0, 0, timeout, s.server.c_str(),
                         s.userName.c_str(), s.password.c_str()) == 0) {
      (void)close_database(handle);
      return kComOk;
    }
    if (retried || get_errno() != kEngineNotInitialised || tx_dbase_initialise_ex2(nullptr, nullptr) != 0) break;
  }
  return fail(kComFailed, lastEngineErrorText().c_str());
}

ComResult CTamrixProvSource::uninitialize() {
  if (openSessions_ != 0) return kDbObjectOpen;
  properties_.setInitialized(false);
  return kComOk;
}

ComResult CTamrixProvSource::getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) {
  return properties_.get(asked, sets);
}

ComResult CTamrixProvSource::getPropertyInfo(std::span<const PropertyIdSet> asked,
                                             std::vector<PropertyInfoSet>& sets) {
  return properties_.info(asked, sets);
}

ComResult CTamrixProvSource::setProperties(std::span<PropertySet> sets) { return properties_.set(sets); }

ComResult CTamrixProvSource::createSession(Unknown* outer, const Guid& iid, void** session) {
  if (session == nullptr) return kComNullPointer;
  *session = nullptr;
  ComResult result = platform::kComUnexpected;
  if (properties_.isInitialized()) {
    result = outer != nullptr && !(iid == platform::kIidUnknown)
                 ? kDbNoAggregation
                 : CTamrixProvSession::create(outer, innerUnknown(), settings_, iid, session);
  }
  if (platform::comFailed(result)) return fail(result, "Could not create session.");
  return result;
}

ComResult CTamrixProvSource::getClassId(Guid& clsid) {
  clsid = kClsidTamrixProv;
  return kComOk;
}

ComResult CTamrixProvSource::addConnection() {
  ++openSessions_;
  return kComOk;
}

ComResult CTamrixProvSource::releaseConnection() {
  --openSessions_;
  return kComOk;
}

ComResult CTamrixProvSource::interfaceSupportsErrorInfo(const Guid& iid) {
  return iid == kIidDbInitialize || iid == kIidDbCreateSession ? kComOk : platform::kComAlready;
}

ComResult CTamrixProvSource::queryService(const Guid& service, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  if (!(service == kSvcDslPropertyPages)) return kComNoInterface;
  return queryInterface(iid, object);
}

ComResult CTamrixProvSource::getPages(std::vector<Guid>& pages) {
  pages = {kClsidMyConnTab, kClsidMyAdvTab};
  return kComOk;
}

}  // namespace tamrix::oledb
