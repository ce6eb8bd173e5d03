/*
 * Serves rows to a consumer by way of handles. A fetch turns row positions into handles and
 * records them as held. Reading data then needs a held row handle and an accessor handle that
 * leads to a list of bindings; each bound cell is asked of the rowset and passed through one
 * conversion routine into the consumer's buffer. The rowset base class joins these parts with its
 * properties, its site and the object that made it. Whether a conversion exists is answered from
 * the types alone, by a separate function that must change together with the conversion routine.
 */
#include "oledb/row_accessors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oledb/cell_text.h"
#include "oledb/provider_log.h"
#include "oledb/provider_module.h"
#include "runtime/number_scan.h"

namespace tamrix::oledb {
namespace {

// The number of a cell, for numeric bindings; false for a text that is no
// number or a date.
bool numberOf(const Cell& cell, double& x) {
  // A date held as a double counts as a number here, while the three structured date types do not.
  // The types not listed are read from the integer field.
  switch (cell.type) {
    case kDbTypeR8:
    case kDbTypeDate: x = cell.number; return true;
    case kDbTypeStr:
    case kDbTypeWStr: {
      const std::string text(cell.text);
      const char* end = nullptr;
      // The scan must reach the terminator for the text to count as a number: "12" gives 12, while
      // "12x" stops at the x and is refused. An empty text is refused too.
      x = scanCNumber(text.c_str(), &end);
      return !text.empty() && end != nullptr && *end == '\0';
    }
    case kDbTypeDbDate:
    case kDbTypeDbTime:
    case kDbTypeDbTimestamp: return false;
    default: x = cell.integer; return true;
  }
}

}  // namespace

// A null cell reports length 0 and leaves the value bytes untouched. With a null `value` the
// length and status are still worked out, which getData relies on for bindings that have no value
// part.
uint32_t convertCellInto(const Cell& cell, const ColumnBinding& binding, void* value, size_t& length) {
  length = 0;
  if (cell.isNull) return kCellStatusIsNull;
  const auto fixed = [&](const auto& v) {
    if (value != nullptr) std::memcpy(value, &v, sizeof v);
    length = sizeof v;
    return kCellStatusOk;
  };
  // kDbTypeDate is left out because such a cell carries a double in `number`, whereas the
  // structured targets below copy the separate fields of `date`.
  const bool isDate = cell.type == kDbTypeDbDate || cell.type == kDbTypeDbTimestamp || cell.type == kDbTypeDbTime;
  double x = 0;
  switch (binding.type) {
    case kDbTypeStr:
    case kDbTypeWStr: {
      const std::string text = cellText(cell);
      const bool wide = binding.type == kDbTypeWStr;
      const size_t unit = wide ? 2 : 1;
      // The length is that of the full text in bytes, without the terminator, even when the text
      // is cut. Take "abcd" bound as wide with maxLength 6: the length is 8, room is (6 - 2) / 2 =
      // 2, so "ab" and a two-byte terminator are written and the status is truncated. The consumer
      // can tell from the length how much room it needs.
      length = text.size() * unit;
      // The consumer's room is honoured: a text that does not fit is cut,
      // terminated and marked truncated, never written past its end.
      const size_t room = binding.maxLength >= unit ? (binding.maxLength - unit) / unit : 0;
      const size_t n = std::min(room, text.size());
      // A buffer too small for even the terminator gets nothing written; a text that is not empty
      // is then reported as truncated, since n is 0.
      if (value != nullptr && binding.maxLength >= unit) {
        auto* out = static_cast<unsigned char*>(value);
        for (size_t i = 0; i < n; ++i) {
          if (wide) {
            out[2 * i] = static_cast<unsigned char>(text[i]);
            out[2 * i + 1] = 0;
          } else {
            out[i] = static_cast<unsigned char>(text[i]);
          }
        }
        std::memset(out + n * unit, 0, unit);
      }
      return n < text.size() ? kCellStatusTruncated : kCellStatusOk;
    }
    case kDbTypeR8:
      if (!numberOf(cell, x)) return kCellStatusCantConvert;
      return fixed(x);
    case kDbTypeI4:
      if (!numberOf(cell, x)) return kCellStatusCantConvert;
      // The cast drops the fraction toward zero, so 2.9 becomes 2 and -2.9 becomes -2; no status
      // tells the consumer of the loss.
      return fixed(static_cast<int32_t>(x));
    case kDbTypeI2:
      if (!numberOf(cell, x)) return kCellStatusCantConvert;
      return fixed(static_cast<int16_t>(x));
    case kDbTypeUi4:
      if (!numberOf(cell, x)) return kCellStatusCantConvert;
      return fixed(static_cast<uint32_t>(x));
    case kDbTypeDbDate: {
      if (!isDate) return kCellStatusCantConvert;
      const DbDate d{static_cast<int16_t>(cell.date.year), static_cast<uint16_t>(cell.date.month),
                     static_cast<uint16_t>(cell.date.day)};
      return fixed(d);
    }
    case kDbTypeDbTimestamp: {
      if (!isDate) return kCellStatusCantConvert;
      const DbTimestamp t{static_cast<int16_t>(cell.date.year), static_cast<uint16_t>(cell.date.month),
                          static_cast<uint16_t>(cell.date.day),  static_cast<uint16_t>(cell.date.hour),
                          static_cast<uint16_t>(cell.date.minute), static_cast<uint16_t>(cell.date.second),
                          0};
      return fixed(t);
    }
    default: return kCellStatusCantConvert;
  }
}

// The result pointer is cleared before the site is checked, so a caller that gets kComFailed for
// want of a site never sees a stale pointer.
ComResult ObjectSite::get(const Guid& iid, void** object) const {
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  if (!site_) return platform::kComFailed;
  return site_->queryInterface(iid, object);
}

namespace {

bool isTextType(uint16_t type) { return type == kDbTypeStr || type == kDbTypeWStr; }
bool isDateType(uint16_t type) {
  return type == kDbTypeDbDate || type == kDbTypeDbTime || type == kDbTypeDbTimestamp;
}
// kDbTypeDate stands here and not among the date types, in line with numberOf, which reads it as a
// double.
bool isNumberType(uint16_t type) {
  switch (type) {
    case kDbTypeI2:
    case kDbTypeI4:
    case kDbTypeR8:
    case kDbTypeDate:
    case kDbTypeBool:
    case kDbTypeUi2:
    case kDbTypeUi4: return true;
    default: return false;
  }
}

}  // namespace

// The answer is about types, not values: text to kDbTypeI4 is answered with kComOk, yet a cell
// holding "abc" still gets kCellStatusCantConvert when it is read. Flags are checked before types,
// so an unknown flag bit is an error whatever the types are.
ComResult canConvertColumn(uint16_t from, uint16_t to, uint32_t flags, bool ofRowset) {
  constexpr uint32_t known = kConvertParameter | kConvertIsLong | kConvertIsFixedLength | kConvertFromVariant;
  if ((flags & ~known) != 0) return kDbBadConvertFlag;
  if ((flags & kConvertParameter) != 0) return ofRowset ? kDbBadConvertFlag : platform::kComAlready;
  const bool knownFrom = isTextType(from) || isDateType(from) || isNumberType(from);
  if (!knownFrom) return platform::kComAlready;
  bool converts = false;
  switch (to) {
    case kDbTypeStr:
    case kDbTypeWStr: converts = true; break;
    case kDbTypeR8:
    case kDbTypeI4:
    case kDbTypeI2:
    case kDbTypeUi4: converts = !isDateType(from); break;
    case kDbTypeDbDate:
    case kDbTypeDbTimestamp: converts = isDateType(from); break;
    default: break;
  }
  return converts ? platform::kComOk : platform::kComAlready;
}

// The site starts out as the owner, but the two are kept apart: setSite replaces only the site,
// and getSpecification goes on answering with the owner.
ProviderRowset::ProviderRowset(Unknown* outer, Unknown* owner, std::span<const PropertyDefinition> table,
                               std::function<void()> released)
    : Aggregatable(outer),
      owner_(platform::ObjectPtr<Unknown>::share(owner)),
      site_(owner),
      properties_(table, PropertyStore::Availability::kAlways),
      released_(std::move(released)) {
  lockModule();
}

ProviderRowset::~ProviderRowset() {
  // The callback runs while the module is still locked, so code that it calls in the module stays
  // loaded meanwhile.
  if (released_) released_();
  unlockModule();
}

// Each cast picks the base subobject of the interface asked for. They lie at different addresses,
// so returning a plain `this` through void* would hand out the wrong method table.
void* ProviderRowset::findInterface(const Guid& iid) {
  if (iid == kIidRowset) return static_cast<Rowset*>(this);
  if (iid == kIidRowsetAccessor || iid == kIidAccessor) return static_cast<RowsetAccessor*>(this);
  if (iid == kIidRowsetInfo) return static_cast<RowsetInfo*>(this);
  if (iid == kIidObjectWithSite) return static_cast<ObjectWithSite*>(this);
  if (iid == kIidConvertType) return static_cast<ConvertType*>(this);
  if (iid == kIidRowsetIdentity) return static_cast<RowsetIdentity*>(this);
  return nullptr;
}

ComResult ProviderRowset::getSpecification(const Guid& iid, void** specification) {
  if (specification == nullptr) return platform::kComInvalidArgument;
  *specification = nullptr;
  return owner_->queryInterface(iid, specification);
}

// Reads back the status that the store leaves in each property, so `sets` must be the consumer's
// own writable sets. One failed required property outweighs any number of failed optional ones.
ComResult ProviderRowset::takeRequestedProperties(std::span<PropertySet> sets) {
  if (sets.empty()) return platform::kComOk;
  const ComResult taken = properties_.set(sets);
  if (taken == platform::kComOk) return taken;
  for (const PropertySet& s : sets) {
    for (const Property& p : s.properties) {
      if (p.status != PropStatus::kOk && p.options == kPropOptionsRequired) return kDbErrorsOccurred;
    }
  }
  return kDbErrorsOccurredButSome;
}

ComResult AccessorTable::create(std::span<const ColumnBinding> bindings, uint32_t& accessor) {
  // Handles count up and a released one is not given out again, so a stale handle is not mistaken
  // for a newer accessor.
  accessor = next_++;
  accessors_[accessor].assign(bindings.begin(), bindings.end());
  return platform::kComOk;
}

ComResult AccessorTable::release(uint32_t accessor) {
  return accessors_.erase(accessor) != 0 ? platform::kComOk : kDbBadAccessorHandle;
}

const std::vector<ColumnBinding>* AccessorTable::find(uint32_t accessor) const {
  const auto found = accessors_.find(accessor);
  return found == accessors_.end() ? nullptr : &found->second;
}

// With handles 1 and 2 in `other`, its next handle is 3; an empty table that copies it also goes
// on at 3. An accessor already here under the same handle is replaced.
void AccessorTable::copyFrom(const AccessorTable& other) {
  for (const auto& [handle, bindings] : other.accessors_) accessors_[handle] = bindings;
  next_ = std::max(next_, other.next_);
}

ComResult RowAccessors::getNextRows(int64_t count, std::vector<uint64_t>& rows) {
  rows.clear();
  if (count < 0 && !properties_.isTrue(kPropSetRowset, kPropCanFetchBackwards)) return kDbCantFetchBackwards;
  if (!held_.empty() && !properties_.isTrue(kPropSetRowset, kPropCanHoldRows)) return kDbRowsNotReleased;
  int64_t total = 0;
  (void)rowset_.getRowCount(total);
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t, where
  // negating the signed value would overflow.
  const uint64_t wanted = count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  // The position lies between rows. With next_ at 2, a forward fetch takes row 2 and moves to 3,
  // while a backward fetch takes row 1 and moves to 1. Reaching either end gives kDbEndOfRowset
  // along with the rows already collected, which are held and need releasing.
  while (rows.size() < wanted && (count < 0 ? next_ > 0 : next_ < total)) {
    // A row's handle is its position plus one.
    const int64_t row = count < 0 ? --next_ : next_++;
    rows.push_back(static_cast<uint64_t>(row) + 1);
    held_.insert(static_cast<uint64_t>(row) + 1);
  }
  return rows.size() < wanted ? kDbEndOfRowset : platform::kComOk;
}

ComResult RowAccessors::releaseRows(std::span<const uint64_t> rows) {
  // Handles that are not held are ignored, so releasing a row twice does no harm. Holding is not
  // counted: one release ends it however often the row was fetched.
  for (const uint64_t row : rows) held_.erase(row);
  return platform::kComOk;
}

ComResult RowAccessors::isSameRow(uint64_t first, uint64_t second) const {
  if (held_.count(first) == 0 || held_.count(second) == 0) return kDbBadRowHandle;
  // A handle is its row's position plus one.
  return first == second ? platform::kComOk : platform::kComAlready;
}

// Rows already held stay held, so the next fetch can still be refused with kDbRowsNotReleased.
ComResult RowAccessors::restartPosition() {
  next_ = 0;
  return platform::kComOk;
}

ComResult RowAccessors::getData(uint64_t row, uint32_t accessor, void* buffer) {
  if (row == 0) {
    reportError("CTamrixProvRowset::GetData: returned DB_E_BADROWHANDLE because of a null hRow");
    return kDbBadRowHandle;
  }
  if (held_.count(row) == 0) {
    reportError("CTamrixProvRowset::GetData: returned DB_E_BADROWHANDLE because pT->m_rgRowHandles.Lookup returned false");
    return kDbBadRowHandle;
  }
  const std::vector<ColumnBinding>* bindings = accessors_.find(accessor);
  if (bindings == nullptr) {
    reportError("CTamrixProvRowset::GetData: returned DB_E_BADACCESSORHANDLE because m_rgBindings.Lookup returned false");
    return kDbBadAccessorHandle;
  }
  if (bindings->empty()) {
    reportError("CTamrixProvRowset::GetData: returned DB_E_BADACCESSORHANDLE because pBinding was NULL");
    return kDbBadAccessorHandle;
  }
  std::vector<ColumnInfo> columns;
  (void)rowset_.getColumnInfo(columns);
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (const ColumnBinding& b : *bindings) {
    if (b.ordinal == 0 || b.ordinal > columns.size()) {
      reportError("CTamrixProvRowset::GetData: returned DB_E_BADORDINAL because pBindCur->iOrdinal > m_iColCount");
      return kDbBadOrdinal;
    }
    if (b.providerOwned) {
      reportError("CTamrixProvRowset::GetData: returned E_FAIL because bProvOwn was true");
      return platform::kComFailed;
    }
    Cell cell;
    // Handles and ordinals both count from 1, cells from 0: row handle 3 with ordinal 2 reads row
    // 2, column 1.
    if (rowset_.getCell(static_cast<int64_t>(row) - 1, static_cast<int32_t>(b.ordinal) - 1, cell) != platform::kComOk) {
      logMessage("CTamrixProvRowset::GetData: returned E_FAIL because InternalGetColumnData returned false");
      return platform::kComFailed;
    }
    size_t length = 0;
    const uint32_t status =
        convertCellInto(cell, b, (b.parts & kBindValue) != 0 && bytes != nullptr ? bytes + b.valueOffset : nullptr,
                        length);
    if ((b.parts & kBindLength) != 0 && bytes != nullptr) std::memcpy(bytes + b.lengthOffset, &length, sizeof length);
    if ((b.parts & kBindStatus) != 0 && bytes != nullptr) std::memcpy(bytes + b.statusOffset, &status, sizeof status);
    // The length and status are stored before this return, so the consumer can see which column
    // failed. Bindings before it are already filled and those after it are not touched. Null and
    // truncated cells do not stop the loop.
    if (status == kCellStatusCantConvert) return kDbErrorsOccurred;
  }
  return platform::kComOk;
}

}  // namespace tamrix::oledb
