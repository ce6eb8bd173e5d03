#pragma once
// The four schema rowsets of a session: CATALOGS (the database's pages),
// TABLES (the objects the provider can fetch, by the session's object
// types), COLUMNS (one row for a named object, without asking the
// database) and PROVIDER_TYPES (empty). Each is filled once, when it is
// made, and holds its cells in memory.

#include <span>
#include <string>
#include <vector>

#include "oledb/provider_interfaces.h"
#include "oledb/row_accessors.h"

namespace tamrix::oledb {

class CTamrixProvSession;

// A rowset of fixed rows: the form of every schema rowset.
class SchemaRowset final : public ProviderRowset {
 public:
  struct Value {
    bool isNull = false;
    std::string text;
    int32_t integer = 0;
  };

  // A new rowset of no rows with the schema rowsets' default properties,
  // which nobody holds yet; `outer` aggregates it when not null.
  static SchemaRowset* make(Unknown* outer, Unknown* owner, std::vector<ColumnInfo> columns);

  ComResult getColumnInfo(std::vector<ColumnInfo>& columns) override;
  ComResult getRowCount(int64_t& rows) override;
  ComResult getCell(int64_t row, int32_t column, Cell& cell) override;

  // A row of empty texts and zeros (NULL where `nullColumns` says), for the
  // fill to set.
  std::vector<Value>& addRow(std::span<const int32_t> nullColumns = {});
  int32_t columnOf(std::string_view name) const;

 private:
  SchemaRowset(Unknown* outer, Unknown* owner, std::vector<ColumnInfo> columns);
  ~SchemaRowset() override;

  std::vector<ColumnInfo> columns_;
  std::vector<std::vector<Value>> rows_;
};

// The schemas in the order they are offered, and their restriction masks.
std::span<const Guid> providerSchemas();
uint32_t schemaRestrictionMask(const Guid& schema);
// kComOk when the restrictions suit the schema, else kComInvalidArgument.
ComResult checkRestrictions(const Guid& schema, std::span<const Variant> restrictions);
// Makes the schema's rowset (aggregated by `outer` when not null) with the
// property sets passed, answers `iid` on it into `rowset`, and fills it:
// the steps and results of the session's GetRowset.
ComResult makeSchemaRowset(CTamrixProvSession& session, Unknown* outer, Unknown* owner, const Guid& schema,
                           std::span<const Variant> restrictions, std::span<PropertySet> properties,
                           const Guid& iid, void** rowset);

}  // namespace tamrix::oledb
