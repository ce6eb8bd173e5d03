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
#include "oledb/provider_properties.h"
#include "platform/com/aggregation.h"

namespace tamrix::oledb {

// The site an object keeps: the object that made it, or the one a consumer
// set; held while kept.
class ObjectSite {
 public:
  explicit ObjectSite(Unknown* site) : site_(platform::ObjectPtr<Unknown>::share(site)) {}
  ComResult set(Unknown* site) {
    site_ = platform::ObjectPtr<Unknown>::share(site);
    return platform::kComOk;
  }
  ComResult get(const Guid& iid, void** object) const;

 private:
  platform::ObjectPtr<Unknown> site_;
};

// The conversions GetData makes (convertCellInto), as ConvertType answers
// them; `ofRowset` refuses the parameter flag, since a rowset has no
// parameters, while a command answers that it converts none.
ComResult canConvertColumn(uint16_t from, uint16_t to, uint32_t flags, bool ofRowset);

// The accessors of a command or a rowset by their handles, from 1.
class AccessorTable {
 public:
  ComResult create(std::span<const ColumnBinding> bindings, uint32_t& accessor);
  ComResult release(uint32_t accessor);
  // The bindings of an accessor; null for a handle that is not one.
  const std::vector<ColumnBinding>* find(uint32_t accessor) const;
  // Takes every accessor of `other` under its handle; handles made later
  // follow all of them.
  void copyFrom(const AccessorTable& other);

 private:
  std::map<uint32_t, std::vector<ColumnBinding>> accessors_;
  uint32_t next_ = 1;
};

class RowAccessors {
 public:
  // `rowset` gives the column count and the cells, `properties` whether
  // rows can be fetched backwards and held; both outlive this.
  RowAccessors(Rowset& rowset, const PropertyStore& properties) : rowset_(rowset), properties_(properties) {}

  ComResult createAccessor(std::span<const ColumnBinding> bindings, uint32_t& accessor) {
    return accessors_.create(bindings, accessor);
  }
  ComResult releaseAccessor(uint32_t accessor) { return accessors_.release(accessor); }
  // Up to `count` rows from the next fetch position, which lies between
  // rows: forwards, or backwards for a negative count (the rows nearest
  // first), leaving the position after the last row fetched.
  // kDbCantFetchBackwards for a negative count unless the rowset can fetch
  // backwards; kDbRowsNotReleased while rows are held unless it can hold
  // rows.
  ComResult getNextRows(int64_t count, std::vector<uint64_t>& rows);
  ComResult releaseRows(std::span<const uint64_t> rows);
  ComResult restartPosition();
  ComResult getData(uint64_t row, uint32_t accessor, void* buffer);
  ComResult isSameRow(uint64_t first, uint64_t second) const;
  AccessorTable& accessors() { return accessors_; }

 private:
  Rowset& rowset_;
  const PropertyStore& properties_;
  AccessorTable accessors_;
  // Handles are the row position plus one, held until released.
  std::set<uint64_t> held_;
  int64_t next_ = 0;
};

// What every rowset of the provider shares: one identity answering Rowset,
// RowsetAccessor (and its Accessor) and RowsetInfo, which an outer object
// may aggregate; the object that made it (a session or a command) kept
// alive with it as its specification; its rowset properties; the module
// kept loaded; and the accessors over its cells.
class ProviderRowset : public Rowset,
                       public RowsetAccessor,
                       public RowsetInfo,
                       public ObjectWithSite,
                       public ConvertType,
                       public RowsetIdentity,
                       public platform::Aggregatable {
 public:
  ComResult queryInterface(const Guid& iid, void** object) override { return controllingQueryInterface(iid, object); }
  uint32_t addRef() override { return controllingAddRef(); }
  uint32_t release() override { return controllingRelease(); }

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

  ComResult getProperties(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) override {
    return properties_.get(asked, sets);
  }
  ComResult getSpecification(const Guid& iid, void** specification) override;
  ComResult setSite(Unknown* site) override { return site_.set(site); }
  ComResult getSite(const Guid& iid, void** site) override { return site_.get(iid, site); }
  ComResult canConvert(uint16_t from, uint16_t to, uint32_t flags) override {
    return canConvertColumn(from, to, flags, true);
  }
  ComResult isSameRow(uint64_t first, uint64_t second) override { return accessors_.isSameRow(first, second); }

  // The rowset's properties, which its maker sets before the rowset is
  // handed out.
  PropertyStore& properties() { return properties_; }
  // Takes the property sets that a consumer passed with the request for
  // the rowset: kComOk when all were set; kDbErrorsOccurredButSome when
  // some optional one could not be; kDbErrorsOccurred when a required one
  // could not be, which fails the request.
  [[nodiscard]] ComResult takeRequestedProperties(std::span<PropertySet> sets);
  // Takes the accessors of the command that made the rowset.
  void copyAccessors(const AccessorTable& accessors) { accessors_.accessors().copyFrom(accessors); }

 protected:
  // `outer`: the object that aggregates the rowset, or null; `table`: the
  // rowset's property table; `released` runs when the rowset goes.
  ProviderRowset(Unknown* outer, Unknown* owner, std::span<const PropertyDefinition> table,
                 std::function<void()> released = {});
  ~ProviderRowset() override;

 private:
  void* findInterface(const Guid& iid) override;

  platform::ObjectPtr<Unknown> owner_;
  ObjectSite site_;
  PropertyStore properties_;
  RowAccessors accessors_{*this, properties_};
  std::function<void()> released_;
};

// Converts a cell into a bound buffer; the status that the binding gets.
uint32_t convertCellInto(const Cell& cell, const ColumnBinding& binding, void* value, size_t& length);

}  // namespace tamrix::oledb
