/*
 * Builds the provider's schema rowsets: catalogs, tables, columns and provider types. A request
 * picks the column layout for its schema, checks the restrictions, creates the rowset, applies the
 * requested properties and obtains the interface asked for, and only then fills in rows. Catalogs
 * and tables come from the database engine through the session's connection; the columns rowset is
 * made from the restriction alone, and the provider types rowset has columns but no rows. The
 * fillers address cells by fixed index, so the order of the column lists must agree with them.
 * Rows are kept in memory and served through the shared rowset base.
 */
#include "oledb/schema_rowsets.h"

#include <algorithm>

#include "dbengine/api/tx_dbase.h"
#include "oledb/prov_rowset.h"
#include "oledb/prov_session.h"
#include "oledb/provider_log.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {
namespace {

using platform::kComFailed;
using platform::kComInvalidArgument;
using platform::kComOk;

constexpr Guid kSchemas[] = {kSchemaCatalogs, kSchemaTables, kSchemaColumns, kSchemaProviderTypes};
// Runs parallel to kSchemas, so both must keep the same order. Bit i allows a restriction at
// position i: the 4 for the columns schema is bit 2, its third restriction, the table name.
constexpr uint32_t kMasks[] = {0, 0, 4, 0};
constexpr int kPageListBuffer = 1000;
constexpr int kRecordBuffer = 521;
constexpr size_t kNameField = 128;
constexpr const char* kFetchableKinds = "series/group/vector/coef/matrix";

struct ColumnSpec {
  const char* name;
  uint16_t type;
};

// Texts are 129-character fields (declared size 258, precision and scale
// 255, no flags); other columns are fixed-size with their type's size.
std::vector<ColumnInfo> columnsOf(std::initializer_list<ColumnSpec> specs) {
  std::vector<ColumnInfo> columns;
  int32_t ordinal = 0;
  for (const ColumnSpec& s : specs) {
    ColumnInfo c;
    c.name = s.name;
    c.ordinal = ++ordinal;
    c.type = s.type;
    c.precision = 255;
    c.scale = 255;
    switch (s.type) {
      case kDbTypeWStr: c.size = 258; break;
      case kDbTypeGuid: c.size = 16; break;
      case kDbTypeUi4: c.size = 4; c.precision = 10; break;
      case kDbTypeUi2:
      case kDbTypeI2: c.size = 2; c.precision = 5; break;
      case kDbTypeBool: c.size = 2; break;
      case kDbTypeDate: c.size = 8; break;
      default: c.size = 2; break;
    }
    // Texts keep the default flags; they are the only columns here whose length varies from cell
    // to cell.
    if (s.type != kDbTypeWStr) c.flags = kColumnFixedLength;
    columns.push_back(std::move(c));
  }
  return columns;
}

std::vector<ColumnInfo> catalogColumns() { return columnsOf({{"CATALOG_NAME", kDbTypeWStr}, {"DESCRIPTION", kDbTypeWStr}}); }

// fillTables writes cells 2, 3 and 5 (name, type, description) and marks the other six as null by
// index, so a column inserted here shifts both.
std::vector<ColumnInfo> tableColumns() {
  return columnsOf({{"TABLE_CATALOG", kDbTypeWStr}, {"TABLE_SCHEMA", kDbTypeWStr}, {"TABLE_NAME", kDbTypeWStr},
                    {"TABLE_TYPE", kDbTypeWStr}, {"TABLE_GUID", kDbTypeGuid}, {"DESCRIPTION", kDbTypeWStr},
                    {"TABLE_PROPID", kDbTypeUi4}, {"DATE_CREATED", kDbTypeDate}, {"DATE_MODIFIED", kDbTypeDate}});
}

// fillColumns sets cells 2, 3, 4, 6, 10 and 12 of this list by index: both names, the column GUID,
// the ordinal position, nullability and the type GUID.
std::vector<ColumnInfo> columnColumns() {
  return columnsOf({{"TABLE_CATALOG", kDbTypeWStr},       {"TABLE_SCHEMA", kDbTypeWStr},
                    {"TABLE_NAME", kDbTypeWStr},          {"COLUMN_NAME", kDbTypeWStr},
                    {"COLUMN_GUID", kDbTypeGuid},         {"COLUMN_PROPID", kDbTypeUi4},
                    {"ORDINAL_POSITION", kDbTypeUi4},     {"COLUMN_HASDEFAULT", kDbTypeBool},
                    {"COLUMN_DEFAULT", kDbTypeWStr},      {"COLUMN_FLAGS", kDbTypeUi4},
                    {"IS_NULLABLE", kDbTypeBool},         {"DATA_TYPE", kDbTypeUi2},
                    {"TYPE_GUID", kDbTypeGuid},           {"CHARACTER_MAXIMUM_LENGTH", kDbTypeUi4},
                    {"CHARACTER_OCTET_LENGTH", kDbTypeUi4}, {"NUMERIC_PRECISION", kDbTypeUi2},
                    {"NUMERIC_SCALE", kDbTypeI2},         {"DATETIME_PRECISION", kDbTypeUi4},
                    {"CHARACTER_SET_CATALOG", kDbTypeWStr}, {"CHARACTER_SET_SCHEMA", kDbTypeWStr},
                    {"CHARACTER_SET_NAME", kDbTypeWStr},  {"COLLATION_CATALOG", kDbTypeWStr},
                    {"COLLATION_SCHEMA", kDbTypeWStr},    {"COLLATION_NAME", kDbTypeWStr},
                    {"DOMAIN_CATALOG", kDbTypeWStr},      {"DOMAIN_SCHEMA", kDbTypeWStr},
                    {"DOMAIN_NAME", kDbTypeWStr},         {"DESCRIPTION", kDbTypeWStr}});
}

std::vector<ColumnInfo> providerTypeColumns() {
  std::vector<ColumnInfo> columns = columnsOf(
      {{"TYPE_NAME", kDbTypeWStr},        {"DATA_TYPE", kDbTypeUi2},         {"COLUMN_SIZE", kDbTypeUi4},
       {"LITERAL_PREFIX", kDbTypeWStr},   {"LITERAL_SUFFIX", kDbTypeWStr},   {"CREATE_PARAMS", kDbTypeWStr},
       {"IS_NULLABLE", kDbTypeBool},      {"CASE_SENSITIVE", kDbTypeBool},   {"SEARCHABLE", kDbTypeUi4},
       {"UNSIGNED_ATTRIBUTE", kDbTypeBool}, {"FIXED_PREC_SCALE", kDbTypeBool}, {"AUTO_UNIQUE_VALUE", kDbTypeBool},
       {"LOCAL_TYPE_NAME", kDbTypeWStr},  {"MINIMUM_SCALE", kDbTypeI2},      {"MAXIMUM_SCALE", kDbTypeI2},
       {"GUID", kDbTypeGuid},             {"TYPELIB", kDbTypeWStr},          {"VERSION", kDbTypeWStr},
       {"IS_LONG", kDbTypeBool},          {"BEST_MATCH", kDbTypeBool},       {"IS_FIXEDLENGTH", 0}});
  return columns;
}

// The restriction types of each position: VT_BSTR for TABLES and COLUMNS,
// VT_UI2 then VT_BOOL for PROVIDER_TYPES.
uint16_t restrictionType(const Guid& schema, size_t position) {
  if (schema == kSchemaProviderTypes) return position == 0 ? platform::kVtUi2 : platform::kVtBool;
  return platform::kVtBstr;
}

ComResult fillCatalogs(CTamrixProvSession& session, SchemaRowset& rowset) {
  int handle = -1;
  if (session.connect(handle) != 0) {
    reportError("Could not connect. %s", lastEngineErrorText().c_str());
    return kComFailed;
  }
  std::string buffer(kPageListBuffer, '\0');
  int length = 0;
  int active = 0;
  if (get_page_list(handle, buffer.data(), kPageListBuffer, &length, &active) != 0) {
    reportError("Could not get list of pages. %s", lastEngineErrorText().c_str());
    return kComFailed;
  }
  // A length equal to the buffer size already counts as too long, because no byte would be left
  // for the terminator. The second read asks for length + 1 bytes for the same reason.
  if (length >= kPageListBuffer) {
    // A longer list is read again whole.
    buffer.assign(static_cast<size_t>(length) + 1, '\0');
    if (get_page_list(handle, buffer.data(), length + 1, &length, &active) != 0) {
      reportError("Could not get list of pages. %s", lastEngineErrorText().c_str());
      return kComFailed;
    }
  }
  const std::string list = filled(buffer, length);
  size_t start = 0;
  // The loop runs one step past the last character so that the end of the list closes the final
  // name as a comma would. For "AA,BB" the comma at 2 gives "AA" and start 3, then i = 5 gives
  // "BB". Empty names, as in "AA,,BB", are skipped.
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ',') continue;
    if (i > start) {
      std::vector<SchemaRowset::Value>& row = rowset.addRow();
      // The engine gives only names here, so the name also serves as the description.
      row[0].text = row[1].text = list.substr(start, i - start);
    }
    start = i + 1;
  }
  int64_t rows = 0;
  (void)rowset.getRowCount(rows);
  // An empty list, or one of nothing but commas, counts as a failure and not as an empty rowset.
  if (rows == 0) {
    reportError("List of pages was empty.");
    return kComFailed;
  }
  return kComOk;
}

ComResult fillTables(CTamrixProvSession& session, SchemaRowset& rowset) {
  int handle = -1;
  if (session.connect(handle) != 0) {
    reportError("Could not connect. %s", lastEngineErrorText().c_str());
    return kComFailed;
  }
  const std::string& types = session.settings().objectTypes;
  // Any setting other than "series" or "vector" selects both groups. The condition only narrows
  // the search; isFetchableType below still decides on each record.
  const char* condition =
      types == "series" ? "(type=alpha or type=series or type=series_list)"
      : types == "vector"
          ? "(type=vector or type=svector or type=coef or type=matrix or type=sym or type=scalar or type=string)"
          : "(type=alpha or type=series or type=series_list or type=vector or type=svector or type=coef or "
            "type=matrix or type=sym or type=scalar or type=string)";
  // The field order given here is the order in which each record is taken apart below: name,
  // description, type. The search leaves its result on the connection handle, from which
  // read_record then takes one record per call.
  if (select_record_by_search(handle, "name,description,type", condition, "name") != 0) {
    reportError("Search failed. %s", lastEngineErrorText().c_str());
    return kDbNoTable;
  }
  // Only these three cells are ever filled; the others are NULL.
  const int32_t nulls[] = {0, 1, 4, 6, 7, 8};
  const uint32_t limit = session.settings().maxObjects;
  uint32_t kept = 0;
  std::string buffer(kRecordBuffer, '\0');
  // The limit counts rows kept, not records read, so skipped records do not use it up. A limit of
  // 0 means no limit.
  while (limit == 0 || kept < limit) {
    int more = 0;
    int length = 0;
    if (read_record(handle, &more, buffer.data(), kRecordBuffer, &length, "\t") != 0) {
      reportError("Read failed. %s", lastEngineErrorText().c_str());
      return kComFailed;
    }
    if (more == 0) break;
    const std::string record = filled(buffer, length);
    // For a record "GDP", "Gross product", "series" with tabs between, the tabs are at 3 and 17:
    // the name is the first 3 characters, the description the 13 from position 4, and the type
    // everything from 18 on.
    const size_t first = record.find('\t');
    const size_t second = first == std::string::npos ? std::string::npos : record.find('\t', first + 1);
    if (second == std::string::npos) continue;  // a record without its three fields
    const std::string type = record.substr(second + 1);
    if (!isFetchableType(type)) continue;
    ++kept;
    std::vector<SchemaRowset::Value>& row = rowset.addRow(nulls);
    // Names are put in lower case and types in upper case, whatever case the engine returns.
    row[2].text = asciiLowerCopy(record.substr(0, first));
    row[5].text = record.substr(first + 1, second - first - 1);
    row[3].text = asciiUpperCopy(type);
  }
  // This is also reached when the search found records but none of a fetchable type.
  if (kept == 0) {
    reportError("Could not find any %s objects.", kFetchableKinds);
    return kDbNoTable;
  }
  return kComOk;
}

// Describes the named object as a table with a single column of the same name, at ordinal 1. The
// engine is not asked, so a name that does not exist gets a row as well. Without a name the rowset
// stays empty, and the request still succeeds.
void fillColumns(std::span<const Variant> restrictions, SchemaRowset& rowset) {
  if (restrictions.size() < 3 || restrictions[2].type != platform::kVtBstr) return;
  std::string name = platform::bstrToText(restrictions[2].bstr);
  if (name.empty()) return;
  // A name is cut to 128 characters, which with a terminator fill the 129-character text field.
  if (name.size() > kNameField) name.resize(kNameField);
  std::vector<SchemaRowset::Value>& row = rowset.addRow();
  row[2].text = row[3].text = name;
  row[4].text = platform::guidText(platform::kNullGuid);
  row[6].integer = 1;
  row[10].integer = platform::kVariantTrue;
  row[12].text = platform::guidText(platform::kNullGuid);
}

}  // namespace

SchemaRowset* SchemaRowset::make(Unknown* outer, Unknown* owner, std::vector<ColumnInfo> columns) {
  return new SchemaRowset(outer, owner, std::move(columns));
}

SchemaRowset::SchemaRowset(Unknown* outer, Unknown* owner, std::vector<ColumnInfo> columns)
    : ProviderRowset(outer, owner, schemaRowsetPropertyTable()), columns_(std::move(columns)) {}

SchemaRowset::~SchemaRowset() = default;

ComResult SchemaRowset::getColumnInfo(std::vector<ColumnInfo>& columns) {
  columns = columns_;
  return kComOk;
}

ComResult SchemaRowset::getRowCount(int64_t& rows) {
  rows = static_cast<int64_t>(rows_.size());
  return kComOk;
}

// The cell is reset before it is filled, so nothing from the caller's previous cell remains. An
// index out of range leaves it as it was.
ComResult SchemaRowset::getCell(int64_t row, int32_t column, Cell& cell) {
  if (row < 0 || row >= static_cast<int64_t>(rows_.size()) || column < 0 ||
      column >= static_cast<int32_t>(columns_.size()))
    return kComInvalidArgument;
  const Value& v = rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  cell = Cell{};
  cell.type = columns_[static_cast<size_t>(column)].type;
  cell.isNull = v.isNull;
  cell.text = v.text;
  cell.integer = v.integer;
  // The integer is stored in both numeric fields because the conversion reads `number` for doubles
  // and dates but `integer` for the other numeric types.
  cell.number = v.integer;
  return kComOk;
}

// Adds one value for each column, so the columns must be final before the first row. The indexes
// in `nullColumns` are not checked and must lie within the columns.
std::vector<SchemaRowset::Value>& SchemaRowset::addRow(std::span<const int32_t> nullColumns) {
  std::vector<Value>& row = rows_.emplace_back(columns_.size());
  for (const int32_t c : nullColumns) row[static_cast<size_t>(c)].isNull = true;
  return row;
}

// Gives the index counted from 0, as getCell expects, not the ordinal; -1 when no column has the
// name. The comparison is case-sensitive.
int32_t SchemaRowset::columnOf(std::string_view name) const {
  for (const ColumnInfo& c : columns_) {
    if (c.name == name) return c.ordinal - 1;
  }
  return -1;
}

std::span<const Guid> providerSchemas() { return kSchemas; }

uint32_t schemaRestrictionMask(const Guid& schema) {
  for (size_t i = 0; i < std::size(kSchemas); ++i) {
    if (kSchemas[i] == schema) return kMasks[i];
  }
  return 0;
}

// Restrictions for the catalogs schema are ignored, whatever they hold.
ComResult checkRestrictions(const Guid& schema, std::span<const Variant> restrictions) {
  if (schema == kSchemaCatalogs) return kComOk;
  const size_t most = schema == kSchemaProviderTypes ? 2 : 4;
  if (restrictions.size() > most) return kComInvalidArgument;
  const uint32_t mask = schemaRestrictionMask(schema);
  for (size_t i = 0; i < restrictions.size(); ++i) {
    const uint16_t type = restrictions[i].type;
    // Empty and null pass the type check at any position, but the mask check after it lets only
    // empty through where no restriction is allowed. For the columns schema, a null third
    // restriction is therefore accepted and a null first one refused.
    if (type != platform::kVtEmpty && type != platform::kVtNull && type != restrictionType(schema, i))
      return kComInvalidArgument;
    if ((mask & (1u << i)) == 0 && type != platform::kVtEmpty) return kComInvalidArgument;
  }
  return kComOk;
}

ComResult makeSchemaRowset(CTamrixProvSession& session, Unknown* outer, Unknown* owner, const Guid& schema,
                           std::span<const Variant> restrictions, std::span<PropertySet> properties,
                           const Guid& iid, void** rowset) {
  *rowset = nullptr;
  std::vector<ColumnInfo> columns;
  if (schema == kSchemaCatalogs) {
    columns = catalogColumns();
  } else if (schema == kSchemaTables) {
    columns = tableColumns();
  } else if (schema == kSchemaColumns) {
    columns = columnColumns();
  } else if (schema == kSchemaProviderTypes) {
    columns = providerTypeColumns();
  } else {
    return kComInvalidArgument;
  }
  if (checkRestrictions(schema, restrictions) != kComOk) return kComInvalidArgument;
  // An aggregating outer object must ask for the plain unknown, since it needs the inner object's
  // own identity to control its lifetime.
  if (outer != nullptr && !(iid == platform::kIidUnknown)) return kDbNoAggregation;
  SchemaRowset* made = SchemaRowset::make(outer, owner, std::move(columns));
  // Holds the new object through its own identity, not the outer object's, so that each early
  // return below lets go of it. `made` may be used only while this reference lasts.
  const platform::ObjectPtr<Unknown> held = platform::ObjectPtr<Unknown>::share(made->innerUnknown());
  const ComResult taken = made->takeRequestedProperties(properties);
  if (platform::comFailed(taken)) return taken;
  if (iid == platform::kNullGuid) return platform::kComNoInterface;
  platform::ObjectPtr<Unknown> answered;
  // The interface is asked for before the rows are read, so an unsupported one fails without a
  // connection to the engine.
  const ComResult asked = held->queryInterface(iid, answered.putVoid());
  if (platform::comFailed(asked)) return asked;
  ComResult filled = kComOk;
  if (schema == kSchemaCatalogs) filled = fillCatalogs(session, *made);
  if (schema == kSchemaTables) filled = fillTables(session, *made);
  if (schema == kSchemaColumns) fillColumns(restrictions, *made);
  if (platform::comFailed(filled)) return filled;
  *rowset = answered.detach();
  // The pointer is handed over only once filling has succeeded, so every failure leaves *rowset
  // null. When some optional property could not be set, that partial success is returned in place
  // of the filler's result.
  return taken == kComOk ? filled : taken;
}

}  // namespace tamrix::oledb
