#pragma once
// The accessor side of a rowset, shared by the command rowset and the
// schema rowsets: the consumer's accessors (their column bindings), the
// row handles handed out by forward fetches, and GetData, which converts
// each bound cell into the consumer's buffer with its length and status.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "oledb/provider_interfaces.h"

namespace tamrix::oledb {

class RowAccessors {
 public:
  // `rowset` gives the column count and the cells; it outlives this.
  explicit RowAccessors(Rowset& rowset) : rowset_(rowset) {}

  ComResult createAccessor(std::span<const ColumnBinding> bindings, uint32_t& accessor);
  ComResult releaseAccessor(uint32_t accessor);
  ComResult getNextRows(int64_t count, std::vector<uint64_t>& rows);
  ComResult releaseRows(std::span<const uint64_t> rows);
  ComResult restartPosition();
  ComResult getData(uint64_t row, uint32_t accessor, void* buffer);

 private:
  Rowset& rowset_;
  std::map<uint32_t, std::vector<ColumnBinding>> accessors_;
  uint32_t nextAccessor_ = 1;
  // Handles are the row position plus one, held until released.
  std::set<uint64_t> held_;
  int64_t next_ = 0;
};

// What every rowset of the provider shares: one identity answering Rowset
// and RowsetAccessor, the object that made it (a session or a command) kept
// alive with it, the module kept loaded, and the accessors over its cells.
class ProviderRowset : public Rowset, public RowsetAccessor {
 public:
  ComResult queryInterface(const Guid& iid, void** object) override;
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override;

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

 protected:
  // `released` runs when the rowset goes.
  explicit ProviderRowset(Unknown* owner, std::function<void()> released = {});
  virtual ~ProviderRowset();

 private:
  RowAccessors accessors_{*this};
  platform::ObjectPtr<Unknown> owner_;
  std::function<void()> released_;
  uint32_t references_ = 0;
};

// Converts a cell into a bound buffer; the status that the binding gets.
uint32_t convertCellInto(const Cell& cell, const ColumnBinding& binding, void* value, size_t& length);

}  // namespace tamrix::oledb
