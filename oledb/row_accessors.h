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

// Converts a cell into a bound buffer; the status that the binding gets.
uint32_t convertCellInto(const Cell& cell, const ColumnBinding& binding, void* value, size_t& length);

}  // namespace tamrix::oledb
