#include "dbengine/query/field_layout.h"

#include "dbengine/query/field_value.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

constexpr field_layout_row row(const char* name, int32_t type, int32_t writeClass = fieldclass::kOrdinary) {
  return field_layout_row{name, type, writeClass};
}

// One layout's rows, in record order: the versions differ only in the
// name's type and in whether the intraday window follows.
struct RowTable {
  field_layout_row rows[25];
  int32_t count;
};

constexpr RowTable makeRows(int32_t nameType, bool withWindow) {
  RowTable t{{row("last_write", fieldtype::kStamp),
              row("last_update", fieldtype::kStamp),
              row("owner", fieldtype::kUserId, fieldclass::kSecurity),
              row("group", fieldtype::kGroupId, fieldclass::kSecurity),
              row("owner_access", fieldtype::kAccessRights, fieldclass::kSecurity),
              row("group_access", fieldtype::kAccessRights, fieldclass::kSecurity),
              row("other_access", fieldtype::kAccessRights, fieldclass::kSecurity),
              row("name", nameType, fieldclass::kName),
              row("type", fieldtype::kObjectType),
              row("freq", fieldtype::kDbFrequency),
              row("start", fieldtype::kDbDate),
              row("end", fieldtype::kDbDate),
              row("obs", fieldtype::kInteger),
              row("display_name", fieldtype::kTextLink),
              row("description", fieldtype::kTextLink),
              row("source", fieldtype::kTextLink),
              row("units", fieldtype::kTextLink),
              row("remarks", fieldtype::kTextLink),
              row("history", fieldtype::kTextLink),
              row("label", fieldtype::kTextLink),
              row("first_write", fieldtype::kStamp),
              row("convert_lohi", fieldtype::kInterpolationMethod),
              row("convert_hilo", fieldtype::kConversionMethod),
              row("format", fieldtype::kText4),
              row("idspec", fieldtype::kText32)},
             withWindow ? 25 : 24};
  return t;
}

constexpr RowTable kRows100 = makeRows(fieldtype::kKey16, false);
constexpr RowTable kRows200 = makeRows(fieldtype::kKey24, false);
constexpr RowTable kRows300 = makeRows(fieldtype::kKey24, true);
constexpr RowTable kRows400 = makeRows(fieldtype::kKey64, true);

}  // namespace

field_layout::field_layout(const field_layout_row* rows, int32_t count)
    : rows_(rows), count_(count), offsets_(static_cast<size_t>(count) + 1, 0) {
  for (int32_t i = 0; i < count; ++i)
    offsets_[static_cast<size_t>(i) + 1] = offsets_[static_cast<size_t>(i)] + field_type_width(rows[i].type);
  hash_table_init(name_index_, 2 * count);
  for (int32_t i = 0; i < count; ++i) {
    *string_hash_table_value_slot_insert(name_index_, counted_string(rows[i].name)) = i;
  }
  static constexpr const char* kSpecial[8] = {"name",         "type",         "owner",        "group",
                                              "owner_access", "group_access", "other_access", "label"};
  for (int32_t i = 0; i < 8; ++i) special_rows_[i] = find(counted_string(kSpecial[i]));
}

int32_t field_layout::find(const counted_string& name) const {
  const int32_t* row = string_hash_table_value_slot(name_index_, counted_string_to_lower(name));
  if (row == nullptr) throw db_exception::with_text(kErrorInvalidFieldName, name);
  return *row;
}

bool field_layout::has(const counted_string& name) const {
  try {
    (void)find(name);
    return true;
  } catch (const db_exception& error) {
    if (error.code != kErrorInvalidFieldName) throw;
    return false;
  }
}

const field_layout* field_layout_for_version(int32_t version) {
  static const field_layout layout100(kRows100.rows, kRows100.count);
  static const field_layout layout200(kRows200.rows, kRows200.count);
  static const field_layout layout300(kRows300.rows, kRows300.count);
  static const field_layout layout400(kRows400.rows, kRows400.count);
  switch (version) {
    case 100: return &layout100;
    case 200: return &layout200;
    case 300: return &layout300;
    case 400: return &layout400;
    default: return nullptr;
  }
}

}  // namespace tamrix
