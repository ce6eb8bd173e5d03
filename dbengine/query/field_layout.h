#pragma once
// The fixed part of a native object record: a row of typed fixed-width fields
// whose layout depends on the record file's version (100, 200, 300, 400). A
// layout object maps field names to rows and rows to byte offsets; the four
// built-in layouts are made once and never change.

#include <cstdint>
#include <vector>

#include "dbengine/core/hash_table.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

// Write classes of layout rows.
namespace fieldclass {
inline constexpr int32_t kOrdinary = 0;
inline constexpr int32_t kSecurity = 1;
inline constexpr int32_t kName = 2;
}  // namespace fieldclass

// One field of a record layout: its name, type and write class.
struct field_layout_row {
  const char* name;
  int32_t type;
  int32_t write_class;
};

// Indexes of the eight special rows in field_layout::special_rows.
namespace specialrow {
inline constexpr int32_t kName = 0;
inline constexpr int32_t kType = 1;
inline constexpr int32_t kOwner = 2;
inline constexpr int32_t kGroup = 3;
inline constexpr int32_t kOwnerAccess = 4;
inline constexpr int32_t kGroupAccess = 5;
inline constexpr int32_t kOtherAccess = 6;
inline constexpr int32_t kLabel = 7;
}  // namespace specialrow

// The field layout of one record file version.
class field_layout {
 public:
  // Offsets from the rows' widths, the name index and the special rows (each
  // must be present).
  field_layout(const field_layout_row* rows, int32_t count);
  field_layout(const field_layout&) = delete;
  field_layout& operator=(const field_layout&) = delete;

  // The row of a field name, without regard to case; 400 ("'%' is not a
  // valid field name") with the name as written when the layout lacks it.
  [[nodiscard]] int32_t find(const counted_string& name) const;
  // find, answering false for 400; other errors pass.
  [[nodiscard]] bool has(const counted_string& name) const;

  [[nodiscard]] int32_t count() const { return count_; }
  [[nodiscard]] const field_layout_row& row(int32_t i) const { return rows_[i]; }
  [[nodiscard]] int32_t offset(int32_t i) const { return offsets_[static_cast<size_t>(i)]; }
  // The width of a record: the offset behind the last row.
  [[nodiscard]] int32_t record_width() const { return offset(count_); }
  [[nodiscard]] int32_t special_row(int32_t which) const { return special_rows_[which]; }

 private:
  const field_layout_row* rows_;
  int32_t count_;
  std::vector<int32_t> offsets_;
  string_hash_table name_index_;
  int32_t special_rows_[8] = {};
};

// The layout of a record file version (100, 200, 300 or 400); null for any
// other version.
[[nodiscard]] const field_layout* field_layout_for_version(int32_t version);

}  // namespace tamrix
