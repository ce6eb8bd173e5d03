#pragma once
// Which fields of a native database have an index file, and under which
// number. A database has at most sixteen index files, numbered 0 to 15; the
// file of number n is the database's file name without its extension, as
// given (case kept), followed by ".e" and n in decimal. A field of type
// text_link has a content index, whose two files add "a" and "b" to that
// name; every other indexed field has a field index of that name.
//
// Stored form (16 int32 in the record file's header): entry n is the
// layout row that owns number n, or -1 when n is free.

#include <cstdint>

#include "dbengine/query/field_layout.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

class readable_stream;
class writeable_stream;

inline constexpr int32_t kIndexNumbers = 16;

// Which fields of a native database have an index file.
struct index_registry {
  const field_layout* layout = nullptr;
  counted_string base_name;
  // One int32 per layout row: its number, or -1.
  shared_buffer numbers{4, 0};
};

// Every row of the layout without an index.
void index_registry_init(index_registry& registry, const field_layout& layout,
                         const counted_string& base_name);
// Reads the 16 stored words. Every row loses its number; then each number
// whose stored row is a row of the layout gives that row the number (a
// later number wins over an earlier one for the same row).
void index_registry_load(index_registry& registry, readable_stream& stream);
void index_registry_save(const index_registry& registry, writeable_stream& stream);
// The stored form as 16 words.
void index_registry_stored_form(const index_registry& registry, int32_t (&words)[kIndexNumbers]);
[[nodiscard]] int32_t index_registry_number(const index_registry& registry, int32_t row);
// The first row that has the index number, or -1.
[[nodiscard]] int32_t index_registry_row(const index_registry& registry, int32_t number);
// The row's number when it has one; else the lowest free number is given to
// it. With all sixteen taken: 16, and nothing changes.
[[nodiscard]] int32_t index_registry_assign(index_registry& registry, int32_t row);
void index_registry_release(index_registry& registry, int32_t row);
// The base name + ".e" + the row's number; empty for a row without one.
[[nodiscard]] counted_string index_registry_file_name(const index_registry& registry, int32_t row);
// Whether the layout row of the name has a number; 400 for a name that is
// not a layout field.
[[nodiscard]] bool index_registry_is_indexed(const index_registry& registry, const counted_string& name);
// The names of the indexed rows in row order, joined by the separator.
[[nodiscard]] counted_string index_registry_field_names(const index_registry& registry,
                                                        const counted_string& separator);

}  // namespace tamrix
