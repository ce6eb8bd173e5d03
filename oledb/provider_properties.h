#pragma once
// The data source's property table and the store that serves it: four sets
// of its own (DATASOURCEINFO, DBINIT, the provider's EXTENSIONS set and
// DATASOURCE) with their types, defaults and descriptions, and the rules of
// when each set can be read and set. Before initialisation only DBINIT can
// be read, described and set; afterwards DBINIT can still be read but not
// set, the other sets become readable, and DATASOURCE stays settable.

#include <cstdint>
#include <span>
#include <vector>

#include "oledb/provider_interfaces.h"

namespace tamrix::oledb {

struct PropertyDefinition {
  Guid set;
  uint32_t id = 0;
  uint16_t type = platform::kVtEmpty;
  // kPropFlag* bits: the set's kind, read and write.
  uint32_t flags = 0;
  uint32_t options = kPropOptionsRequired;
  const char* description = "";
  // The default: a number (booleans as -1 and 0) or a text.
  int64_t number = 0;
  const char* text = nullptr;
};

std::span<const PropertyDefinition> providerPropertyTable();
// The session's one set (DBPROPSET_SESSION), the set that a command and its
// rowsets share (DBPROPSET_ROWSET) and the schema rowsets' set.
std::span<const PropertyDefinition> sessionPropertyTable();
std::span<const PropertyDefinition> rowsetPropertyTable();
std::span<const PropertyDefinition> schemaRowsetPropertyTable();
// The DBINIT property whose description is `name` (as the pages' property
// bag names them), or null.
const PropertyDefinition* findInitPropertyByName(std::string_view name);

class PropertyStore {
 public:
  // When the sets can be read and set: by the data source's initialisation
  // state, or always, each property as its write flag says.
  enum class Availability { kDataSource, kAlways };

  explicit PropertyStore(std::span<const PropertyDefinition> table = providerPropertyTable(),
                         Availability availability = Availability::kDataSource);
  ~PropertyStore();
  PropertyStore(const PropertyStore&) = delete;
  PropertyStore& operator=(const PropertyStore&) = delete;

  void setInitialized(bool initialized) { initialized_ = initialized; }
  bool isInitialized() const { return initialized_; }

  ComResult get(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) const;
  ComResult info(std::span<const PropertyIdSet> asked, std::vector<PropertyInfoSet>& sets) const;
  ComResult set(std::span<PropertySet> sets);
  // Whether a boolean property is there and true.
  bool isTrue(const Guid& set, uint32_t id) const;
  // Takes the value and options of every property of `other` that this
  // store has too: how a command's rowset starts with the command's values.
  void assignValues(const PropertyStore& other);

 private:
  struct Entry {
    const PropertyDefinition* definition = nullptr;
    Variant value;
    uint32_t options = kPropOptionsRequired;
  };

  // Whether `value`, as the entry's type, is the entry's value.
  static bool hasValue(const Entry& entry, const Variant& value);
  bool isReadable(const Guid& set) const;
  bool isSettable(const PropertyDefinition& definition) const;
  Entry* find(const Guid& set, uint32_t id);
  const Entry* find(const Guid& set, uint32_t id) const;
  // Every set served now, in table order, asking for all its properties:
  // what an empty request stands for.
  std::vector<PropertyIdSet> everyReadableSet() const;

  std::span<const PropertyDefinition> table_;
  Availability availability_;
  std::vector<Entry> entries_;
  bool initialized_ = false;
};

}  // namespace tamrix::oledb
