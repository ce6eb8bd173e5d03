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
class SchemaRowset final : public Rowset, public RowsetAccessor {
 public:
  struct Value {
    bool isNull = false;
    std::string text;
    int32_t integer = 0;
  };

  static SchemaRowset* make(Unknown* owner, std::vector<ColumnInfo> columns);

  ComResult queryInterface(const Guid& iid, void** object) override;
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override;
  ComResult getColumnInfo(std::vector<ColumnInfo>& columns) override;
  ComResult getRowCount(int64_t& rows) override;
  ComResult getCell(int64_t row, int32_t column, Cell& cell) override;
  ComResult createAccessor(std::span<const ColumnBinding> bindings, uint32_t& accessor) override {
    return accessors_.createAccessor(bindings, accessor);
  }
  ComResult releaseAccessor(uint32_t accessor) override { return accessors_.releaseAccessor(accessor); }
  ComResult getNextRows(int64_t count, std::vector<uint64_t>& rows) override {
    return accessors_.getNextRows(count, rows);
  }
  ComResult releaseRows(std::span<const uint64_t> rows) override { return accessors_.releaseRows(rows); }
  ComResult restartPosition() override { return accessors_.restartPosition(); }
  ComResult getData(uint64_t row, uint32_t accessor, void* buffer) override {
    return accessors_.getData(row, accessor, buffer);
  }

  // A row of empty texts and zeros (NULL where `nullColumns` says), for the
  // fill to set.
  std::vector<Value>& addRow(std::span<const int32_t> nullColumns = {});
  int32_t columnOf(std::string_view name) const;

 private:
  SchemaRowset(Unknown* owner, std::vector<ColumnInfo> columns);
  ~SchemaRowset();

  std::vector<ColumnInfo> columns_;
  std::vector<std::vector<Value>> rows_;
  platform::ObjectPtr<Unknown> owner_;
  RowAccessors accessors_{*this};
  uint32_t references_ = 0;
};

// The schemas in the order they are offered, and their restriction masks.
std::span<const Guid> providerSchemas();
uint32_t schemaRestrictionMask(const Guid& schema);
// kComOk when the restrictions suit the schema, else kComInvalidArgument.
ComResult checkRestrictions(const Guid& schema, std::span<const Variant> restrictions);
// Makes and fills the schema's rowset.
ComResult makeSchemaRowset(CTamrixProvSession& session, Unknown* owner, const Guid& schema,
                           std::span<const Variant> restrictions, SchemaRowset*& rowset);

}  // namespace tamrix::oledb
