#pragma once
// The interfaces of the Tamrix data provider: what a consumer (an in-process
// client, the ODBC driver) reaches through the object layer once it has made
// the provider's data source from CLSID_TamrixProv. The data source is
// initialised from property sets, then hands out sessions; the property pages
// read and write the same connection values through a property bag.
//
// Interfaces follow the object layer's rules (platform/com/unknown.h): slots
// in declaration order, no virtual destructor, results as ComResult. The
// interface identifiers are the provider's own. Property structures carry
// values as variants that they own; a caller frees them with
// clearPropertySets.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace tamrix::oledb {

using platform::ComResult;
using platform::Guid;
using platform::guidOf;
using platform::Unknown;
using platform::Variant;

// Classes of the provider module.
inline constexpr Guid kClsidTamrixProv = guidOf("{5300B2A2-2CAC-4FA8-A8AA-FA8F4D8FFA14}");
inline constexpr Guid kClsidMyConnTab = guidOf("{66C4D0C5-C7CD-4228-8DD9-9DCBA5E86E0C}");
inline constexpr Guid kClsidMyAdvTab = guidOf("{EBDD1705-05E5-400C-B0FA-3D64F0E6C1F1}");
inline constexpr Guid kLibidTamrixOleDbProvider = guidOf("{27796B34-A6F1-4203-895D-EFA9AF2FEF29}");
inline constexpr Guid kAppIdTamrixOleDbProvider = guidOf("{75853F2C-B0FD-4B89-9991-F3277CD4099D}");
inline constexpr const char* kProvProgId = "TamrixOleDbProvider.TamrixProv.1";

// Result codes of the provider beside the object layer's.
inline constexpr ComResult kDbErrorsOccurredButSome = 0x00040EDA;  // some properties were not set or read
inline constexpr ComResult kDbErrorsOccurred = static_cast<int32_t>(0x80040E21u);
inline constexpr ComResult kDbAlreadyInitialized = static_cast<int32_t>(0x80040E52u);
inline constexpr ComResult kDbObjectOpen = static_cast<int32_t>(0x80040E05u);
// An outer object asked a session, command or rowset for another interface
// than IUnknown while aggregating it.
inline constexpr ComResult kDbNoAggregation = static_cast<int32_t>(0x80040E22u);
inline constexpr ComResult kClassNotAvailable = static_cast<int32_t>(0x80040111u);
inline constexpr ComResult kInsufficientBuffer = static_cast<int32_t>(0x8007007Au);

// Property sets.
inline constexpr Guid kPropSetDbInit = guidOf("{C8B522BC-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kPropSetDataSourceInfo = guidOf("{C8B522BB-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kPropSetDataSource = guidOf("{C8B522BA-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kPropSetSession = guidOf("{C8B522C6-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kPropSetRowset = guidOf("{C8B522BE-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kPropSetProvExtensions = guidOf("{A07CCD05-8148-11D0-87BB-00C04FC33942}");

// Property ids of DBPROPSET_DATASOURCEINFO.
inline constexpr uint32_t kPropActiveSessions = 0x03;
inline constexpr uint32_t kPropDataSourceReadOnly = 0x27;
inline constexpr uint32_t kPropByRefAccessors = 0x78;
inline constexpr uint32_t kPropOutputParameterAvailability = 0xB8;
inline constexpr uint32_t kPropProviderOleDbVer = 0x61;
inline constexpr uint32_t kPropDsoThreadModel = 0xA9;
inline constexpr uint32_t kPropSupportedTxnIsoLevels = 0x71;
inline constexpr uint32_t kPropUserName = 0x76;
// Of DBPROPSET_DBINIT: two standard ones, then the provider's ten.
inline constexpr uint32_t kPropInitHwnd = 0x3C;
inline constexpr uint32_t kPropInitCatalog = 0xE9;
inline constexpr uint32_t PROVPROP_PATH = 401;
inline constexpr uint32_t PROVPROP_MAXROWS = 402;
inline constexpr uint32_t PROVPROP_TIMEOUT = 403;
inline constexpr uint32_t PROVPROP_INCLUDEIDSERIES = 404;
inline constexpr uint32_t PROVPROP_TYPE = 405;
inline constexpr uint32_t PROVPROP_SERVER = 406;
inline constexpr uint32_t PROVPROP_USERNAME = 407;
inline constexpr uint32_t PROVPROP_PASSWORD = 408;
inline constexpr uint32_t PROVPROP_MAXOBJECTS = 409;
inline constexpr uint32_t PROVPROP_OBJECTTYPES = 410;
// Of PROVPROPSET_EXTENSIONS.
inline constexpr uint32_t PROVPROP_EXTENSIONS = 4097;
// Of DBPROPSET_DATASOURCE.
inline constexpr uint32_t kPropCurrentCatalog = 0x25;
// Of DBPROPSET_SESSION.
inline constexpr uint32_t kPropSessAutoCommitIsoLevels = 0xBE;
// Of DBPROPSET_ROWSET.
inline constexpr uint32_t kPropBookmarks = 0x0E;
inline constexpr uint32_t kPropBookmarkSkipped = 0x0F;
inline constexpr uint32_t kPropBookmarkType = 0x10;
inline constexpr uint32_t kPropCanFetchBackwards = 0x15;
inline constexpr uint32_t kPropCanHoldRows = 0x16;
inline constexpr uint32_t kPropCanScrollBackwards = 0x18;
inline constexpr uint32_t kPropLiteralBookmarks = 0x26;
inline constexpr uint32_t kPropOrderedBookmarks = 0x38;
inline constexpr uint32_t kPropMaxOpenRows = 0x47;
inline constexpr uint32_t kPropMaxRows = 0x49;
inline constexpr uint32_t kPropIRowset = 0x7E;
inline constexpr uint32_t kPropIRowsetIdentity = 0x80;
inline constexpr uint32_t kPropIRowsetInfo = 0x81;
inline constexpr uint32_t kPropIRowsetLocate = 0x82;
inline constexpr uint32_t kPropIConvertType = 0xC2;
inline constexpr uint32_t kPropIAccessor = 0xE7;
inline constexpr uint32_t kPropIColumnsInfo = 0xE8;

// The status of one property after a get or set.
enum class PropStatus : uint32_t {
  kOk = 0,
  kNotSupported = 1,
  kBadValue = 2,
  kBadOption = 3,
  kNotSettable = 6,
  kNotSet = 7,
  kNotAvailable = 9,
};

inline constexpr uint32_t kPropOptionsRequired = 0;
inline constexpr uint32_t kPropOptionsOptional = 1;

// What a property is: the set it belongs to and how it may be used.
inline constexpr uint32_t kPropFlagDataSource = 0x2;
inline constexpr uint32_t kPropFlagDataSourceInfo = 0x8;
inline constexpr uint32_t kPropFlagDbInit = 0x10;
inline constexpr uint32_t kPropFlagRead = 0x200;
inline constexpr uint32_t kPropFlagWrite = 0x400;

// One property of a set: asked for, read or to be set.
struct Property {
  uint32_t id = 0;
  uint32_t options = kPropOptionsRequired;
  PropStatus status = PropStatus::kOk;
  Variant value;
};

struct PropertySet {
  Guid set;
  std::vector<Property> properties;
};

// The properties asked for of one set; no ids asks for every property of
// the set.
struct PropertyIdSet {
  Guid set;
  std::vector<uint32_t> ids;
};

struct PropertyInfo {
  uint32_t id = 0;
  uint32_t flags = 0;
  uint16_t type = platform::kVtEmpty;
  std::string description;
};

struct PropertyInfoSet {
  Guid set;
  std::vector<PropertyInfo> infos;
};

// Frees the variants of the sets and empties them.
inline void clearPropertySets(std::vector<PropertySet>& sets) {
  for (PropertySet& s : sets) {
    for (Property& p : s.properties) (void)platform::variantClear(p.value);
  }
  sets.clear();
}

// Initialising and uninitialising a data source.
class DbInitialize : public Unknown {
 public:
  virtual ComResult initialize() = 0;
  // kDbObjectOpen while sessions are open.
  virtual ComResult uninitialize() = 0;

 protected:
  ~DbInitialize() = default;
};

// The data source's properties by set and id. Results: kComOk when every
// property asked for was served, kDbErrorsOccurredButSome when some were,
// kDbErrorsOccurred when none was; each property's status says which.
class DbProperties : public Unknown {
 public:
  // No id sets asks for every set that is readable now.
  virtual ComResult getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) = 0;
  virtual ComResult getPropertyInfo(std::span<const PropertyIdSet> asked, std::vector<PropertyInfoSet>& sets) = 0;
  // Statuses are written into the sets given.
  virtual ComResult setProperties(std::span<PropertySet> sets) = 0;

 protected:
  ~DbProperties() = default;
};

class DbCreateSession : public Unknown {
 public:
  virtual ComResult createSession(Unknown* outer, const Guid& iid, void** session) = 0;

 protected:
  ~DbCreateSession() = default;
};

class Persist : public Unknown {
 public:
  virtual ComResult getClassId(Guid& clsid) = 0;

 protected:
  ~Persist() = default;
};

// The property pages that edit an object's values, in the order shown.
class SpecifyPropertyPages : public Unknown {
 public:
  virtual ComResult getPages(std::vector<Guid>& pages) = 0;

 protected:
  ~SpecifyPropertyPages() = default;
};

class ServiceProvider : public Unknown {
 public:
  virtual ComResult queryService(const Guid& service, const Guid& iid, void** object) = 0;

 protected:
  ~ServiceProvider() = default;
};

// The count of sessions that hold a data source open.
class InternalConnection : public Unknown {
 public:
  virtual ComResult addConnection() = 0;
  virtual ComResult releaseConnection() = 0;

 protected:
  ~InternalConnection() = default;
};

// A session's way back to its data source.
class GetDataSource : public Unknown {
 public:
  virtual ComResult getDataSource(const Guid& iid, void** dataSource) = 0;

 protected:
  ~GetDataSource() = default;
};

// Name-value pairs that a property page loads from and saves to. Names are
// the data source's property descriptions ("Path", "Max Rows", ...).
class PropertyBag : public Unknown {
 public:
  // `value` comes in holding the type wanted (or empty for any) and goes out
  // holding the value; kComInvalidArgument for a name the bag lacks.
  virtual ComResult read(const char* name, Variant& value) = 0;
  virtual ComResult write(const char* name, const Variant& value) = 0;

 protected:
  ~PropertyBag() = default;
};

class PersistPropertyBag : public Unknown {
 public:
  virtual ComResult getClassId(Guid& clsid) = 0;
  virtual ComResult initNew() = 0;
  virtual ComResult load(PropertyBag* bag) = 0;
  virtual ComResult save(PropertyBag* bag, bool clearDirty, bool saveAll) = 0;

 protected:
  ~PersistPropertyBag() = default;
};

// Page status flags told to the page site.
inline constexpr uint32_t kPageStatusDirty = 1;
inline constexpr uint32_t kPageStatusClean = 4;

// What holds a page: it hears when the page becomes dirty or clean.
class PropertyPageSite : public Unknown {
 public:
  virtual ComResult onStatusChange(uint32_t flags) = 0;

 protected:
  ~PropertyPageSite() = default;
};

struct PageRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct PageInfo {
  std::string title;
  std::string docString;
  std::string helpFile;
  int32_t width = 0;  // pixels
  int32_t height = 0;
  uint32_t helpContext = 0;
};

// A page of a property sheet. The parent of activate is the host's widget
// (a QWidget of the window library) passed as an opaque pointer, so the
// interface stays free of the toolkit.
class PropertyPage : public Unknown {
 public:
  // kComUnexpected when a site is set already; null releases the site.
  virtual ComResult setPageSite(PropertyPageSite* site) = 0;
  // kComNullPointer for a null rectangle.
  virtual ComResult activate(void* parent, const PageRect* rect, bool modal) = 0;
  virtual ComResult deactivate() = 0;
  virtual ComResult getPageInfo(PageInfo* info) = 0;
  virtual ComResult setObjects(uint32_t count, Unknown** objects) = 0;
  // kComUnexpected before activate.
  virtual ComResult show(bool visible) = 0;
  virtual ComResult move(const PageRect* rect) = 0;
  // kComOk when dirty, kComAlready when clean.
  virtual ComResult isPageDirty() = 0;
  virtual ComResult apply() = 0;

 protected:
  ~PropertyPage() = default;
};

// Column types of a rowset.
inline constexpr uint16_t kDbTypeI4 = 3;
inline constexpr uint16_t kDbTypeR8 = 5;
inline constexpr uint16_t kDbTypeStr = 129;
inline constexpr uint16_t kDbTypeDbDate = 133;
inline constexpr uint16_t kDbTypeDbTime = 134;
inline constexpr uint16_t kDbTypeDbTimestamp = 135;
// Types of the schema rowsets' columns besides those above; their cells are
// texts (kDbTypeWStr, kDbTypeGuid as its braced text), integers (kDbTypeUi4,
// kDbTypeUi2, kDbTypeI2, kDbTypeBool as -1 and 0) or numbers (kDbTypeDate).
inline constexpr uint16_t kDbTypeI2 = 2;
inline constexpr uint16_t kDbTypeDate = 7;
inline constexpr uint16_t kDbTypeBool = 11;
inline constexpr uint16_t kDbTypeUi2 = 18;
inline constexpr uint16_t kDbTypeUi4 = 19;
inline constexpr uint16_t kDbTypeGuid = 72;
inline constexpr uint16_t kDbTypeWStr = 130;
inline constexpr uint32_t kColumnFixedLength = 0x10;
inline constexpr uint32_t kColumnNullable = 0x20;

struct ColumnInfo {
  std::string name;
  int32_t ordinal = 0;  // from 1
  uint16_t type = kDbTypeR8;
  uint32_t size = 0;
  uint8_t precision = 0;
  uint8_t scale = 0;
  uint32_t flags = 0;
};

// A date, a time or both, as a cell of a date column holds it.
struct CellDate {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// One cell in its column's type; `text` stays valid while the rowset lives.
struct Cell {
  uint16_t type = kDbTypeR8;
  bool isNull = true;
  double number = 0;
  int32_t integer = 0;
  CellDate date;
  std::string_view text;
};

// The rows a command produced, read by row and column (both from 0).
class Rowset : public Unknown {
 public:
  virtual ComResult getColumnInfo(std::vector<ColumnInfo>& columns) = 0;
  virtual ComResult getRowCount(int64_t& rows) = 0;
  // kComInvalidArgument for a row or column outside the rowset.
  virtual ComResult getCell(int64_t row, int32_t column, Cell& cell) = 0;

 protected:
  ~Rowset() = default;
};

// How one column reaches a consumer's buffer: at which offsets of the row
// buffer its value, length and status go, in which type, with how much room
// for a text (bytes, the terminator included).
inline constexpr uint32_t kBindValue = 1;
inline constexpr uint32_t kBindLength = 2;
inline constexpr uint32_t kBindStatus = 4;
// Statuses of a bound cell.
inline constexpr uint32_t kCellStatusOk = 0;
inline constexpr uint32_t kCellStatusTruncated = 1;
inline constexpr uint32_t kCellStatusCantConvert = 2;
inline constexpr uint32_t kCellStatusIsNull = 3;

struct ColumnBinding {
  // 1 for the first column; 0 would be the bookmark, which no rowset has.
  uint32_t ordinal = 1;
  uint32_t parts = kBindValue | kBindLength | kBindStatus;
  size_t valueOffset = 0;
  size_t lengthOffset = 0;
  size_t statusOffset = 0;
  uint16_t type = kDbTypeStr;
  size_t maxLength = 0;
  // Memory the provider would own: not offered.
  bool providerOwned = false;
};

// A date as a cell of a DBDATE binding holds it, and a time stamp.
struct DbDate {
  int16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
};
struct DbTimestamp {
  int16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint32_t fraction = 0;
};

// The accessors of a command or a rowset: sets of column bindings by
// which a consumer reads rows. A command's accessors are copied, under the
// same handles, into every rowset that it makes.
class Accessor : public Unknown {
 public:
  virtual ComResult createAccessor(std::span<const ColumnBinding> bindings, uint32_t& accessor) = 0;
  // kDbBadAccessorHandle for a handle that is not one.
  virtual ComResult releaseAccessor(uint32_t accessor) = 0;

 protected:
  ~Accessor() = default;
};

// A rowset read the way consumers bind it: accessors over the columns, row
// handles fetched forward, and each row's cells converted into the
// consumer's buffer.
class RowsetAccessor : public Accessor {
 public:
  // The handles of up to `count` next rows, or of up to -`count` rows
  // backwards from the next fetch position (nearest first); kDbEndOfRowset
  // when fewer were there. kDbCantFetchBackwards and kDbRowsNotReleased as
  // the rowset's properties DBPROP_CANFETCHBACKWARDS and DBPROP_CANHOLDROWS
  // say.
  virtual ComResult getNextRows(int64_t count, std::vector<uint64_t>& rows) = 0;
  virtual ComResult releaseRows(std::span<const uint64_t> rows) = 0;
  virtual ComResult restartPosition() = 0;
  virtual ComResult getData(uint64_t row, uint32_t accessor, void* buffer) = 0;

 protected:
  ~RowsetAccessor() = default;
};

// What a rowset tells of itself: its properties (DBPROPSET_ROWSET, read as
// DbProperties::getProperties reads them) and the object that made it.
class RowsetInfo : public Unknown {
 public:
  virtual ComResult getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) = 0;
  // The command that made the rowset, or the session for a table opened by
  // name and for a schema rowset, by the interface asked for.
  virtual ComResult getSpecification(const Guid& iid, void** specification) = 0;

 protected:
  ~RowsetInfo() = default;
};

// The site of a session, a command or a rowset: the object that made it
// (the data source, the session, the command or session), until a
// consumer sets another. getSite fails with kComFailed without one.
class ObjectWithSite : public Unknown {
 public:
  virtual ComResult setSite(Unknown* site) = 0;
  virtual ComResult getSite(const Guid& iid, void** site) = 0;

 protected:
  ~ObjectWithSite() = default;
};

// Flags of ConvertType::canConvert.
inline constexpr uint32_t kConvertColumn = 0;
inline constexpr uint32_t kConvertParameter = 1;
inline constexpr uint32_t kConvertIsLong = 2;
inline constexpr uint32_t kConvertIsFixedLength = 4;
inline constexpr uint32_t kConvertFromVariant = 8;

// Whether a column (or a parameter) of one type can be bound as another:
// kComOk when GetData converts it, kComAlready (S_FALSE) when it does not,
// kDbBadConvertFlag for flags that are none or ask a rowset about
// parameters.
class ConvertType : public Unknown {
 public:
  virtual ComResult canConvert(uint16_t from, uint16_t to, uint32_t flags) = 0;

 protected:
  ~ConvertType() = default;
};

// Whether two row handles of a rowset stand for the same row: kComOk,
// kComAlready (S_FALSE) when not, kDbBadRowHandle when either is no handle
// the rowset holds.
class RowsetIdentity : public Unknown {
 public:
  virtual ComResult isSameRow(uint64_t first, uint64_t second) = 0;

 protected:
  ~RowsetIdentity() = default;
};

// A command: its text (the provider's command language) executed into a
// rowset. The dialect is kept and not interpreted.
class CommandText : public Unknown {
 public:
  // kDbObjectOpen while a rowset of the command is open.
  virtual ComResult setCommandText(const Guid& dialect, const char* text) = 0;
  // kDbNoCommand without text; kDbDialectIgnored when `dialect` differs.
  virtual ComResult getCommandText(Guid* dialect, std::string& text) = 0;
  // An iid of kNullGuid executes nothing and answers kComOk.
  virtual ComResult execute(Unknown* outer, const Guid& iid, int64_t* rowsAffected, void** rowset) = 0;
  // While an execution runs, asks a cancellable command to stop (kComOk)
  // and refuses for one that is not (kDbCantCancel); otherwise kComOk.
  virtual ComResult cancel() = 0;
  // The session the command belongs to, by the interface asked for;
  // kComInvalidArgument for a null pointer.
  virtual ComResult getDbSession(const Guid& iid, void** session) = 0;
  // The columns of the rowset of the last successful execute (none before
  // one); kDbNoCommand without text.
  virtual ComResult getColumnInfo(std::vector<ColumnInfo>& columns) = 0;

 protected:
  ~CommandText() = default;
};

class DbCreateCommand : public Unknown {
 public:
  virtual ComResult createCommand(Unknown* outer, const Guid& iid, void** command) = 0;

 protected:
  ~DbCreateCommand() = default;
};

// A table opened by name: the same as executing the name as a command.
// The rowset starts with the default rowset properties and then takes
// `properties` (DBPROPSET_ROWSET), whose statuses are written back: one
// that cannot be set fails the open (kDbErrorsOccurred) when it is
// required, and otherwise makes the result kDbErrorsOccurredButSome.
class OpenRowset : public Unknown {
 public:
  virtual ComResult openRowset(Unknown* outer, const char* tableName, std::span<PropertySet> properties,
                               const Guid& iid, void** rowset) = 0;

 protected:
  ~OpenRowset() = default;
};

// The schema rowsets through which a consumer browses the open database.
class DbSchemaRowset : public Unknown {
 public:
  // The schemas offered, with the restriction mask of each (bit 1 the first
  // restriction ... bit 8 the fourth).
  virtual ComResult getSchemas(std::vector<Guid>& schemas, std::vector<uint32_t>& restrictionMasks) = 0;
  // The schema's rowset under the restrictions given (variants: empty,
  // null, or the position's type); kComInvalidArgument for an unknown
  // schema or a refused restriction. `properties` as for OpenRowset.
  virtual ComResult getRowset(Unknown* outer, const Guid& schema, std::span<const Variant> restrictions,
                              std::span<PropertySet> properties, const Guid& iid, void** rowset) = 0;

 protected:
  ~DbSchemaRowset() = default;
};

inline constexpr Guid kSchemaCatalogs = guidOf("{C8B52211-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kSchemaTables = guidOf("{C8B52229-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kSchemaColumns = guidOf("{C8B52214-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr Guid kSchemaProviderTypes = guidOf("{C8B5222C-5CF3-11CE-ADE5-00AA0044773D}");

inline constexpr ComResult kDbEndOfRowset = 0x00040EC6;
inline constexpr ComResult kDbBadRowHandle = static_cast<int32_t>(0x80040E04u);
inline constexpr ComResult kDbBadAccessorHandle = static_cast<int32_t>(0x80040E00u);
inline constexpr ComResult kDbCantFetchBackwards = static_cast<int32_t>(0x80040E24u);
inline constexpr ComResult kDbRowsNotReleased = static_cast<int32_t>(0x80040E25u);
inline constexpr ComResult kDbBadOrdinal = static_cast<int32_t>(0x80040E55u);
inline constexpr ComResult kDbNoCommand = static_cast<int32_t>(0x80040E0Cu);
inline constexpr ComResult kDbCantCancel = static_cast<int32_t>(0x80040E15u);
// An execution stopped by a cancel.
inline constexpr ComResult kDbCanceled = static_cast<int32_t>(0x80040E4Eu);
inline constexpr ComResult kDbDialectIgnored = 0x00040E4B;
inline constexpr ComResult kDbDialectNotSupported = static_cast<int32_t>(0x80040E16u);
inline constexpr ComResult kDbNoTable = static_cast<int32_t>(0x80040E37u);
inline constexpr ComResult kDbBadConvertFlag = static_cast<int32_t>(0x80040E4Eu);
inline constexpr Guid kDbGuidDefault = guidOf("{C8B521FB-5CF3-11CE-ADE5-00AA0044773D}");
// The SQL dialect, which the provider does not speak.
inline constexpr Guid kDbGuidSql = guidOf("{C8B522D7-5CF3-11CE-ADE5-00AA0044773D}");
inline constexpr ComResult kDbSqlDialectRefused = static_cast<int32_t>(0x80040E5Cu);

inline constexpr Guid kIidDbInitialize = guidOf("{6F1C2A01-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidDbProperties = guidOf("{6F1C2A02-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidDbCreateSession = guidOf("{6F1C2A03-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidPersist = guidOf("{6F1C2A04-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidSpecifyPropertyPages = guidOf("{6F1C2A05-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidServiceProvider = guidOf("{6F1C2A06-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidInternalConnection = guidOf("{6F1C2A07-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidGetDataSource = guidOf("{6F1C2A08-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidPropertyBag = guidOf("{6F1C2A09-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidPersistPropertyBag = guidOf("{6F1C2A0A-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidPropertyPageSite = guidOf("{6F1C2A0B-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidPropertyPage = guidOf("{6F1C2A0C-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidRowset = guidOf("{6F1C2A0D-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidCommandText = guidOf("{6F1C2A0E-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidDbCreateCommand = guidOf("{6F1C2A0F-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidOpenRowset = guidOf("{6F1C2A10-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidDbSchemaRowset = guidOf("{6F1C2A11-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidRowsetAccessor = guidOf("{6F1C2A14-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidAccessor = guidOf("{6F1C2A15-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidRowsetInfo = guidOf("{6F1C2A16-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidObjectWithSite = guidOf("{6F1C2A17-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidConvertType = guidOf("{6F1C2A18-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidRowsetIdentity = guidOf("{6F1C2A19-5B3E-4D7A-9C11-7A5E0B2D4C01}");
// A session's and a command's properties, served through DbProperties.
inline constexpr Guid kIidSessionProperties = guidOf("{6F1C2A12-5B3E-4D7A-9C11-7A5E0B2D4C01}");
inline constexpr Guid kIidCommandProperties = guidOf("{6F1C2A13-5B3E-4D7A-9C11-7A5E0B2D4C01}");
// The service under which the data source hands out its page list.
inline constexpr Guid kSvcDslPropertyPages = guidOf("{51740C02-7E8E-11D2-A02D-00C04FA37348}");

// The C exports of the provider library beside the object layer's.
extern "C" {
// Shows the two connection pages on one sheet over the bag's values and
// writes the edited values back when the user accepts: kComOk when accepted,
// kComAlready when cancelled.
using EditConnectionPropertiesEntry = ComResult (*)(PropertyBag* bag);
}
inline constexpr const char* kEditConnectionPropertiesExport = "editConnectionProperties";

}  // namespace tamrix::oledb
