#include "dbengine/core/field_names.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dbengine/core/hash_table.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

constexpr const char* kBuiltinNames[headerfield::kFirstCustom] = {
    "name",         "type",         "last_update", "freq",    "start",   "end",     "obs",     "convert_lohi",
    "convert_hilo", "display_name", "description", "source",  "units",   "remarks", "history", "label",
    "idspec",       "page",         "freqex",      "deptype", "depspec", "linkid"};

struct Registry {
  string_hash_table numbers;
  std::vector<counted_string> custom;
  bool filled = false;
};

Registry& registry() {
  static Registry r;
  if (!r.filled) {
    hash_table_init(r.numbers, 2 * headerfield::kFirstCustom);
    for (int32_t i = 0; i < headerfield::kFirstCustom; ++i) {
      *string_hash_table_value_slot_insert(r.numbers, counted_string(kBuiltinNames[i])) = i;
    }
    r.filled = true;
  }
  return r;
}

[[noreturn]] void raiseInvalidName(const counted_string& name) {
  std::string text = "'";
  text += name.view();
  text += "' is not a valid field name";
  throw db_exception::with_text(kErrorSyntax, text);
}

}  // namespace

int32_t field_number_from_name(const counted_string& name, bool allow_custom) {
  Registry& r = registry();
  const counted_string key = counted_string_to_lower(name);
  if (const int32_t* found = string_hash_table_value_slot(r.numbers, key)) {
    if (*found >= headerfield::kFirstCustom && !allow_custom) raiseInvalidName(name);
    return *found;
  }
  if (!allow_custom) raiseInvalidName(name);
  const auto number = static_cast<int32_t>(headerfield::kFirstCustom + r.custom.size());
  if (r.custom.size() == r.custom.capacity()) r.custom.reserve(std::max<size_t>(16, 2 * r.custom.capacity()));
  r.custom.push_back(key);
  *string_hash_table_value_slot_insert(r.numbers, key) = number;
  return number;
}

bool is_valid_field_name(const counted_string& name, bool allow_custom) {
  try {
    (void)field_number_from_name(name, allow_custom);
    return true;
  } catch (const db_exception& error) {
    if (error.code != kErrorSyntax) throw;
    return false;
  }
}

counted_string field_name_from_number(int32_t number) {
  if (number >= 0 && number < headerfield::kFirstCustom) return counted_string(kBuiltinNames[number]);
  const Registry& r = registry();
  const auto index = static_cast<size_t>(number - headerfield::kFirstCustom);
  if (number < 0 || index >= r.custom.size()) return counted_string();
  return r.custom[index];
}

int32_t field_name_count() {
  return static_cast<int32_t>(headerfield::kFirstCustom + registry().custom.size());
}

counted_string field_name_list(const counted_string& separator) {
  std::string text;
  const int32_t count = field_name_count();
  bool first = true;
  for (int32_t number = 0; number < count; ++number) {
    switch (number) {
      case headerfield::kLabel:
      case headerfield::kIdSpec:
      case headerfield::kFreqEx:
      case headerfield::kLinkId:
      case headerfield::kPage: continue;
      default: break;
    }
    if (!first) text += separator.view();
    text += field_name_from_number(number).view();
    first = false;
  }
  return counted_string(text);
}

}  // namespace tamrix
