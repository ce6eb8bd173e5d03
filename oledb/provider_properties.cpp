/*
 * Describes properties as constant table rows and keeps a live value and options for each row in a
 * store. A store makes one entry per row, and the entry points back to its row for type, flags and
 * default. Requests are answered set by set, and the counts of properties wanted and served are
 * folded into one result by resultOf. isReadable and isSettable gate every request: by the
 * initialised state for the data source, by the table and its write flags for the other stores. A
 * value given to set is converted to the row's type before it replaces the old one.
 */
#include "oledb/provider_properties.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {
namespace {

using platform::kVtBool;
using platform::kVtBstr;
using platform::kVtEmpty;
using platform::kVtI4;
using platform::kVtR8;
using platform::kVtUi4;
using platform::comFailed;

// These bits are what info reports. For a data source store they don't decide access, because
// isSettable then goes by set and state; the write bit counts only in stores that are kAlways.
constexpr uint32_t kInfo = kPropFlagDataSourceInfo | kPropFlagRead;
constexpr uint32_t kInit = kPropFlagDbInit | kPropFlagRead | kPropFlagWrite;
// Used for the Extensions row, which has the DBINIT kind bit but belongs to its own set, so
// isSettable refuses it both before and after initialisation.
constexpr uint32_t kInitRead = kPropFlagDbInit | kPropFlagRead;
constexpr uint32_t kSource = kPropFlagDataSource | kPropFlagRead | kPropFlagWrite;
constexpr uint32_t kOptional = kPropOptionsOptional;
constexpr uint32_t kRequired = kPropOptionsRequired;

// clang-format off
const PropertyDefinition kTable[] = {
  {kPropSetDataSourceInfo, kPropActiveSessions, kVtI4, kInfo, kRequired, "Active Sessions", 0, nullptr},
  {kPropSetDataSourceInfo, kPropDataSourceReadOnly, kVtBool, kInfo, kRequired, "Read-Only Data Source", -1, nullptr},
  {kPropSetDataSourceInfo, kPropByRefAccessors, kVtBool, kInfo, kRequired, "Pass By Ref Accessors", 0, nullptr},
  {kPropSetDataSourceInfo, kPropOutputParameterAvailability, kVtI4, kInfo, kRequired, "Output Parameter Availability", 0, nullptr},
  {kPropSetDataSourceInfo, kPropProviderOleDbVer, kVtBstr, kInfo, kRequired, "OLE DB Version", 0, "02.60"},
  {kPropSetDataSourceInfo, kPropDsoThreadModel, kVtI4, kInfo, kRequired, "Data Source Object Threading Model", 2, nullptr},
  {kPropSetDataSourceInfo, kPropSupportedTxnIsoLevels, kVtI4, kInfo, kRequired, "Isolation Levels", 0, nullptr},
  {kPropSetDataSourceInfo, kPropUserName, kVtBstr, kInfo, kRequired, "User Name", 0, ""},
  {kPropSetDbInit, kPropInitHwnd, kVtI4, kInit, kRequired, "Window Handle", 0, nullptr},
  {kPropSetDbInit, kPropInitCatalog, kVtBstr, kInit, kRequired, "Initial Catalog", 0, "<default>"},
  {kPropSetDbInit, PROVPROP_PATH, kVtBstr, kInit, kOptional, "Path", 0, ""},
  {kPropSetDbInit, PROVPROP_MAXROWS, kVtUi4, kInit, kOptional, "Max Rows", 1000000, nullptr},
  {kPropSetDbInit, PROVPROP_TIMEOUT, kVtUi4, kInit, kOptional, "Timeout", 10000, nullptr},
  {kPropSetDbInit, PROVPROP_INCLUDEIDSERIES, kVtBool, kInit, kOptional, "Include ID Series", -1, nullptr},
  {kPropSetDbInit, PROVPROP_TYPE, kVtBstr, kInit, kOptional, "Type", 0, "Auto"},
  {kPropSetDbInit, PROVPROP_SERVER, kVtBstr, kInit, kOptional, "Server", 0, ""},
  {kPropSetDbInit, PROVPROP_USERNAME, kVtBstr, kInit, kOptional, "Username", 0, ""},
  {kPropSetDbInit, PROVPROP_PASSWORD, kVtBstr, kInit, kOptional, "Password", 0, ""},
  {kPropSetDbInit, PROVPROP_MAXOBJECTS, kVtUi4, kInit, kOptional, "Max Objects", 4000, nullptr},
  {kPropSetDbInit, PROVPROP_OBJECTTYPES, kVtBstr, kInit, kOptional, "Object Types", 0, "all"},
  {kPropSetProvExtensions, PROVPROP_EXTENSIONS, kVtUi4, kInitRead, kOptional, "Extensions", 0, nullptr},
  {kPropSetDataSource, kPropCurrentCatalog, kVtBstr, kSource, kRequired, "Current Catalog", 0, "<default>"},
};
// Session and rowset stores are kAlways when the write bit is to decide: a kRowsetRead row can
// then only be "set" to the value it already has.
constexpr uint32_t kRowsetRead = kPropFlagRead;
constexpr uint32_t kRowsetReadWrite = kPropFlagRead | kPropFlagWrite;

const PropertyDefinition kSessionTable[] = {
  {kPropSetSession, kPropSessAutoCommitIsoLevels, kVtI4, kRowsetReadWrite, kRequired, "Autocommit Isolation Levels", 0, nullptr},
};

// The interface rows that are read-only default to true, so a consumer that asks for IAccessor as
// true gets kOk from set, and one that asks for false gets kNotSettable. IRowsetLocate is writable
// and starts false.
const PropertyDefinition kRowsetTable[] = {
  {kPropSetRowset, kPropIAccessor, kVtBool, kRowsetRead, kRequired, "IAccessor", -1, nullptr},
  {kPropSetRowset, kPropIColumnsInfo, kVtBool, kRowsetRead, kRequired, "IColumnsInfo", -1, nullptr},
  {kPropSetRowset, kPropIConvertType, kVtBool, kRowsetRead, kRequired, "IConvertType", -1, nullptr},
  {kPropSetRowset, kPropIRowset, kVtBool, kRowsetRead, kRequired, "IRowset", -1, nullptr},
  {kPropSetRowset, kPropIRowsetIdentity, kVtBool, kRowsetRead, kRequired, "IRowsetIdentity", -1, nullptr},
  {kPropSetRowset, kPropIRowsetInfo, kVtBool, kRowsetRead, kRequired, "IRowsetInfo", -1, nullptr},
  {kPropSetRowset, kPropIRowsetLocate, kVtBool, kRowsetReadWrite, kRequired, "IRowsetLocate", 0, nullptr},
  {kPropSetRowset, kPropBookmarks, kVtBool, kRowsetReadWrite, kRequired, "Use Bookmarks", 0, nullptr},
  {kPropSetRowset, kPropBookmarkSkipped, kVtBool, kRowsetReadWrite, kRequired, "Skip Deleted Bookmarks", 0, nullptr},
  {kPropSetRowset, kPropBookmarkType, kVtI4, kRowsetReadWrite, kRequired, "Bookmark Type", 0, nullptr},
  {kPropSetRowset, kPropCanFetchBackwards, kVtBool, kRowsetReadWrite, kRequired, "Fetch Backwards", -1, nullptr},
  {kPropSetRowset, kPropCanHoldRows, kVtBool, kRowsetReadWrite, kRequired, "Hold Rows", -1, nullptr},
  {kPropSetRowset, kPropCanScrollBackwards, kVtBool, kRowsetReadWrite, kRequired, "Scroll Backwards", -1, nullptr},
  {kPropSetRowset, kPropLiteralBookmarks, kVtBool, kRowsetReadWrite, kRequired, "Literal Bookmarks", 0, nullptr},
  {kPropSetRowset, kPropOrderedBookmarks, kVtBool, kRowsetReadWrite, kRequired, "Bookmarks Ordered", 0, nullptr},
};

// Differs from kRowsetTable in having no IRowsetLocate or bookmark rows and in adding the two row
// limits. A request for a bookmark property here therefore ends as kNotSupported.
const PropertyDefinition kSchemaRowsetTable[] = {
  {kPropSetRowset, kPropIAccessor, kVtBool, kRowsetRead, kRequired, "IAccessor", -1, nullptr},
  {kPropSetRowset, kPropIColumnsInfo, kVtBool, kRowsetRead, kRequired, "IColumnsInfo", -1, nullptr},
  {kPropSetRowset, kPropIConvertType, kVtBool, kRowsetRead, kRequired, "IConvertType", -1, nullptr},
  {kPropSetRowset, kPropIRowset, kVtBool, kRowsetRead, kRequired, "IRowset", -1, nullptr},
  {kPropSetRowset, kPropIRowsetIdentity, kVtBool, kRowsetRead, kRequired, "IRowsetIdentity", -1, nullptr},
  {kPropSetRowset, kPropIRowsetInfo, kVtBool, kRowsetRead, kRequired, "IRowsetInfo", -1, nullptr},
  {kPropSetRowset, kPropCanFetchBackwards, kVtBool, kRowsetReadWrite, kRequired, "Fetch Backwards", -1, nullptr},
  {kPropSetRowset, kPropCanHoldRows, kVtBool, kRowsetReadWrite, kRequired, "Hold Rows", -1, nullptr},
  {kPropSetRowset, kPropCanScrollBackwards, kVtBool, kRowsetReadWrite, kRequired, "Scroll Backwards", -1, nullptr},
  {kPropSetRowset, kPropMaxOpenRows, kVtI4, kRowsetRead, kRequired, "Maximum Open Rows", 0, nullptr},
  {kPropSetRowset, kPropMaxRows, kVtI4, kRowsetReadWrite, kRequired, "Maximum Rows", 0, nullptr},
};
// clang-format on

Variant defaultValue(const PropertyDefinition& d) {
  // The row's type picks which default field is read: text for strings, number for the rest. A new
  // property type needs a case here as well as a comparison in hasValue.
  Variant v;
  switch (d.type) {
    case kVtBstr: v = platform::variantOfText(d.text != nullptr ? d.text : ""); break;
    // Any number but 0 means true; the tables write true as -1.
    case kVtBool: v = platform::variantOfBool(d.number != 0); break;
    case kVtI4: v = platform::variantOfInt(static_cast<int32_t>(d.number)); break;
    case kVtUi4:
      v.type = kVtUi4;
      v.u4 = static_cast<uint32_t>(d.number);
      break;
    default: break;
  }
  return v;
}

// The value given, as the property's type; false when it cannot be one.
bool valueAsType(const Variant& given, uint16_t type, Variant& out) {
  // A value that already has the right type is still copied, so the result owns its own text and
  // can be cleared apart from the caller's.
  if (given.type == type) return !comFailed(platform::variantCopy(out, given));
  // Unsigned values go through a double, which holds every 32-bit integer exactly, so range and
  // fraction can be checked before narrowing. 4000 passes, while -1, 4000.5 and 4294967296 are
  // refused.
  if (type == kVtUi4) {
    Variant number;
    if (comFailed(platform::variantChangeType(number, given, kVtR8))) return false;
    const double x = number.r8;
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!(x >= 0 && x <= 4294967295.0) || std::floor(x) != x) return false;
    out.type = kVtUi4;
    out.u4 = static_cast<uint32_t>(x);
    return true;
  }
  return !comFailed(platform::variantChangeType(out, given, type));
}

// With 3 of 3 served the result is kComOk, with 1 of 3 kDbErrorsOccurredButSome and with 0 of 3
// kDbErrorsOccurred. Nothing asked and nothing served counts as success.
ComResult resultOf(size_t served, size_t asked) {
  if (served == asked) return platform::kComOk;
  return served == 0 ? kDbErrorsOccurred : kDbErrorsOccurredButSome;
}

}  // namespace

// The tables last as long as the program, so these spans, and the row pointers that store entries
// keep, stay valid.
std::span<const PropertyDefinition> providerPropertyTable() { return kTable; }
std::span<const PropertyDefinition> sessionPropertyTable() { return kSessionTable; }
std::span<const PropertyDefinition> rowsetPropertyTable() { return kRowsetTable; }
std::span<const PropertyDefinition> schemaRowsetPropertyTable() { return kSchemaRowsetTable; }

// The description works as a lookup key here, so changing its wording in the table changes which
// names are found. Case is ignored: "max rows" finds Max Rows, but "Current Catalog" gives null
// because its row is in another set.
const PropertyDefinition* findInitPropertyByName(std::string_view name) {
  for (const PropertyDefinition& d : kTable) {
    if (d.set == kPropSetDbInit && asciiEqualsNoCase(d.description, name)) return &d;
  }
  return nullptr;
}

// The store keeps only a span and row pointers, so the table passed in must outlive it. Entries
// follow table order, and get relies on that for the order of its answers.
PropertyStore::PropertyStore(std::span<const PropertyDefinition> table, Availability availability)
    : table_(table), availability_(availability) {
  entries_.reserve(table.size());
  for (const PropertyDefinition& d : table) entries_.push_back(Entry{&d, defaultValue(d), d.options});
}

// Entries hold their values as plain variants that must be cleared by hand. This is also why the
// store can't be copied: two stores would clear the same text.
PropertyStore::~PropertyStore() {
  for (Entry& e : entries_) (void)platform::variantClear(e.value);
}

// A kAlways store can read any set that has a row in its table. For the data source the sets are
// named here, so a new set added to kTable stays unreadable until it is listed.
bool PropertyStore::isReadable(const Guid& set) const {
  if (availability_ == Availability::kAlways) {
    return std::any_of(table_.begin(), table_.end(), [&](const PropertyDefinition& d) { return d.set == set; });
  }
  if (set == kPropSetDbInit) return true;
  return initialized_ && (set == kPropSetDataSourceInfo || set == kPropSetProvExtensions || set == kPropSetDataSource);
}

// In a data source store exactly one set is open to change at a time. Setting Current Catalog
// before initialisation or Path after it gives kNotSettable.
bool PropertyStore::isSettable(const PropertyDefinition& definition) const {
  if (availability_ == Availability::kAlways) return (definition.flags & kPropFlagWrite) != 0;
  return initialized_ ? definition.set == kPropSetDataSource : definition.set == kPropSetDbInit;
}

// A property is identified by set and id together; the id alone is not enough to find it. Null
// means the table has no such row.
PropertyStore::Entry* PropertyStore::find(const Guid& set, uint32_t id) {
  for (Entry& e : entries_) {
    if (e.definition->set == set && e.definition->id == id) return &e;
  }
  return nullptr;
}

// Shares the search above. The cast is harmless because that search changes nothing, and the
// result is const again.
const PropertyStore::Entry* PropertyStore::find(const Guid& set, uint32_t id) const {
  return const_cast<PropertyStore*>(this)->find(set, id);
}

// Only the last set added is compared, so the rows of one set must stand together in the table; a
// set split in two would be listed twice. A data source gives DBINIT alone before initialisation
// and all four sets after it.
std::vector<PropertyIdSet> PropertyStore::everyReadableSet() const {
  std::vector<PropertyIdSet> sets;
  for (const PropertyDefinition& d : table_) {
    if (isReadable(d.set) && (sets.empty() || !(sets.back().set == d.set))) sets.push_back(PropertyIdSet{d.set, {}});
  }
  return sets;
}

ComResult PropertyStore::get(std::span<const PropertyIdSet> asked, std::vector<PropertySet>& sets) const {
  // The list is held in a local of the whole function because `asked` is then only a view of it.
  const std::vector<PropertyIdSet> all = asked.empty() ? everyReadableSet() : std::vector<PropertyIdSet>{};
  if (asked.empty()) asked = all;
  size_t served = 0;
  size_t wanted = 0;
  for (const PropertyIdSet& a : asked) {
    // Each set asked for gets an answer set, even if it ends up empty, so answers match the
    // request by position.
    PropertySet out{a.set, {}};
    const bool readable = isReadable(a.set);
    if (a.ids.empty()) {
      if (readable) {
        for (const Entry& e : entries_) {
          if (!(e.definition->set == a.set)) continue;
          Property p{e.definition->id, e.options, PropStatus::kOk, {}};
          if (comFailed(platform::variantCopy(p.value, e.value))) p.status = PropStatus::kNotAvailable;
          // With no ids listed, each row of the set counts as one wanted property, so a failed
          // copy lowers the result without stopping the others.
          ++wanted;
          if (p.status == PropStatus::kOk) ++served;
          out.properties.push_back(p);
        }
      } else {
        ++wanted;  // a whole set that cannot be read now
      }
    }
    for (const uint32_t id : a.ids) {
      ++wanted;
      // Starts as a failure and is raised to kOk only once the value is copied. An unknown id and
      // a set that can't be read now thus look alike: asking for Path and one unknown id gives two
      // properties, 1 of 2 served.
      Property p{id, kPropOptionsRequired, PropStatus::kNotSupported, {}};
      const Entry* e = readable ? find(a.set, id) : nullptr;
      if (e != nullptr && !comFailed(platform::variantCopy(p.value, e->value))) {
        p.options = e->options;
        p.status = PropStatus::kOk;
        ++served;
      }
      out.properties.push_back(p);
    }
    sets.push_back(std::move(out));
  }
  return resultOf(served, wanted);
}

// Goes through the table rather than the ids, so descriptions come in table order and an id that
// isn't found leaves no entry, only a lower count.
ComResult PropertyStore::info(std::span<const PropertyIdSet> asked, std::vector<PropertyInfoSet>& sets) const {
  const std::vector<PropertyIdSet> all = asked.empty() ? everyReadableSet() : std::vector<PropertyIdSet>{};
  if (asked.empty()) asked = all;
  size_t served = 0;
  size_t wanted = 0;
  for (const PropertyIdSet& a : asked) {
    PropertyInfoSet out{a.set, {}};
    const bool readable = isReadable(a.set);
    for (const PropertyDefinition& d : table_) {
      if (!readable || !(d.set == a.set)) continue;
      bool listed = a.ids.empty();
      for (const uint32_t id : a.ids) listed = listed || id == d.id;
      if (!listed) continue;
      out.infos.push_back(PropertyInfo{d.id, d.flags, d.type, d.description});
    }
    // A whole set counts as at least one wanted item, so a set that is unreadable or unknown gives
    // 0 of 1, an error, instead of 0 of 0, a success.
    wanted += a.ids.empty() ? std::max<size_t>(out.infos.size(), 1) : a.ids.size();
    served += out.infos.size();
    sets.push_back(std::move(out));
  }
  return resultOf(served, wanted);
}

// Each property is handled on its own and its status is written back into the caller's list. A
// failure doesn't undo the properties set before it or stop those after it.
ComResult PropertyStore::set(std::span<PropertySet> sets) {
  size_t served = 0;
  size_t wanted = 0;
  for (PropertySet& s : sets) {
    for (Property& p : s.properties) {
      ++wanted;
      Entry* e = find(s.set, p.id);
      if (e == nullptr) {
        p.status = PropStatus::kNotSupported;
        continue;
      }
      if (!isSettable(*e->definition)) {
        // Asking a rowset's read-only property for the value it has (as
        // consumers ask for the interfaces they need) is no change.
        p.status = availability_ == Availability::kAlways && hasValue(*e, p.value) ? PropStatus::kOk
                                                                                 : PropStatus::kNotSettable;
        if (p.status == PropStatus::kOk) ++served;
        continue;
      }
      // Checked before the value is touched, so a property with a bad option keeps both its old
      // value and its old options.
      if (p.options != kPropOptionsRequired && p.options != kPropOptionsOptional) {
        p.status = PropStatus::kBadOption;
        continue;
      }
      Variant value;
      // An empty value means a return to the default: for Timeout that is 10000 again.
      if (p.value.type == kVtEmpty) {
        value = defaultValue(*e->definition);
      } else if (!valueAsType(p.value, e->definition->type, value)) {
        p.status = PropStatus::kBadValue;
        continue;
      }
      (void)platform::variantClear(e->value);
      // Ownership of the converted value passes to the entry, so the local must not be cleared.
      // Conversion comes before the old value is cleared, which leaves the entry as it was when
      // the new value is refused.
      e->value = value;
      e->options = p.options;
      p.status = PropStatus::kOk;
      ++served;
    }
  }
  return resultOf(served, wanted);
}

// A missing property and one of another type both count as false.
bool PropertyStore::isTrue(const Guid& set, uint32_t id) const {
  const Entry* e = find(set, id);
  return e != nullptr && e->value.type == kVtBool && e->value.boolean != 0;
}

// Ignores the read and write rules, so read-only rows are taken over as well. Rows that `other`
// lacks keep their present value.
void PropertyStore::assignValues(const PropertyStore& other) {
  for (Entry& e : entries_) {
    const Entry* from = other.find(e.definition->set, e.definition->id);
    if (from == nullptr) continue;
    Variant copy;
    // The copy is made first, so a failed copy leaves this entry's value and options whole.
    if (comFailed(platform::variantCopy(copy, from->value))) continue;
    (void)platform::variantClear(e.value);
    e.value = copy;
    e.options = from->options;
  }
}

// The value is converted as set would convert it, so an integer can match an unsigned property.
// One that can't be converted is not a match.
bool PropertyStore::hasValue(const Entry& entry, const Variant& value) {
  Variant given;
  if (!valueAsType(value, entry.definition->type, given)) return false;
  // These comparisons cover the four types the tables use. The converted copy is this function's
  // own and is cleared before returning.
  bool same = given.type == entry.value.type;
  if (same && given.type == platform::kVtBool) same = given.boolean == entry.value.boolean;
  if (same && given.type == platform::kVtI4) same = given.i4 == entry.value.i4;
  if (same && given.type == kVtUi4) same = given.u4 == entry.value.u4;
  if (same && given.type == platform::kVtBstr)
    same = platform::bstrToText(given.bstr) == platform::bstrToText(entry.value.bstr);
  (void)platform::variantClear(given);
  return same;
}

}  // namespace tamrix::oledb
