/*
 * Keeps one int32 per layout row, the row's index number or -1, and derives from that table the
 * words stored in the file header, the index file names and the list of indexed fields.
 * index_registry_init must run first: it sizes the table by the layout and keeps a pointer to the
 * layout, which therefore has to outlive the registry. index_registry_load then replaces the
 * numbers from a stream. Assigning and releasing change the table in memory alone;
 * index_registry_save writes it out.
 */
#include "dbengine/query/index_registry.h"

#include <string>

#include "runtime/common/byte_stream.h"

namespace tamrix {
namespace {

int32_t numberOf(const index_registry& registry, int32_t row) {
  return *static_cast<const int32_t*>(shared_buffer_element(registry.numbers, row));
}

void setNumber(index_registry& registry, int32_t row, int32_t number) {
  *static_cast<int32_t*>(shared_buffer_element_at(registry.numbers, row)) = number;
}

bool isRow(const index_registry& registry, int32_t row) { return row >= 0 && row < registry.numbers.count(); }

}  // namespace

void index_registry_init(index_registry& registry, const field_layout& layout,
                         const counted_string& base_name) {
  registry.layout = &layout;
  registry.base_name = base_name;
  registry.numbers = int_buffer_create(layout.count());
  int_buffer_fill(registry.numbers, -1, 0, layout.count());
}

void index_registry_load(index_registry& registry, readable_stream& stream) {
  int32_t words[kIndexNumbers];
  stream.read_longs(words, kIndexNumbers);
  int_buffer_fill(registry.numbers, -1, 0, registry.numbers.count());
  for (int32_t n = 0; n < kIndexNumbers; ++n) {
    // The stored words come from a file, so the row check drops both the -1 of a free number and a
    // row the layout does not have. Words 0 and 2 both naming row 3 leave row 3 with number 2.
    if (isRow(registry, words[n])) setNumber(registry, words[n], n);
  }
}

void index_registry_stored_form(const index_registry& registry, int32_t (&words)[kIndexNumbers]) {
  for (int32_t& word : words) word = -1;
  for (int32_t row = 0; row < registry.numbers.count(); ++row) {
    const int32_t n = numberOf(registry, row);
    if (n >= 0 && n < kIndexNumbers) words[n] = row;
  }
}

void index_registry_save(const index_registry& registry, writeable_stream& stream) {
  int32_t words[kIndexNumbers];
  index_registry_stored_form(registry, words);
  stream.write_longs(words, kIndexNumbers);
}

int32_t index_registry_number(const index_registry& registry, int32_t row) {
  return isRow(registry, row) ? numberOf(registry, row) : -1;
}

int32_t index_registry_row(const index_registry& registry, int32_t number) {
  const int32_t count = registry.numbers.count();
  // An empty table has no element 0 to take the address of.
  if (count <= 0) return -1;
  const auto* numbers = static_cast<const int32_t*>(shared_buffer_element(registry.numbers, 0));
  for (int32_t row = 0; row < count; ++row) {
    if (numbers[row] == number) return row;
  }
  return -1;
}

int32_t index_registry_assign(index_registry& registry, int32_t row) {
  // A row outside the layout gets the same answer as a full registry, so 16 means "no number
  // given" in both cases.
  if (!isRow(registry, row)) return kIndexNumbers;
  const int32_t own = numberOf(registry, row);
  if (own >= 0) return own;
  // Marks the numbers in use by any row, so that the loop below finds the lowest gap: with 0 and 2
  // taken, the row gets 1.
  bool taken[kIndexNumbers] = {};
  for (int32_t r = 0; r < registry.numbers.count(); ++r) {
    const int32_t n = numberOf(registry, r);
    if (n >= 0 && n < kIndexNumbers) taken[n] = true;
  }
  for (int32_t n = 0; n < kIndexNumbers; ++n) {
    if (taken[n]) continue;
    setNumber(registry, row, n);
    return n;
  }
  return kIndexNumbers;
}

void index_registry_release(index_registry& registry, int32_t row) {
  if (isRow(registry, row)) setNumber(registry, row, -1);
}

counted_string index_registry_file_name(const index_registry& registry, int32_t row) {
  const int32_t n = index_registry_number(registry, row);
  if (n < 0) return counted_string();
  std::string name(registry.base_name.view());
  name += ".e";
  name += std::to_string(n);
  return counted_string(name);
}

bool index_registry_is_indexed(const index_registry& registry, const counted_string& name) {
  // The layout's find raises the error for an unknown name, so false means a known field without
  // an index.
  return index_registry_number(registry, registry.layout->find(name)) >= 0;
}

counted_string index_registry_field_names(const index_registry& registry, const counted_string& separator) {
  std::string names;
  for (int32_t row = 0; row < registry.numbers.count(); ++row) {
    if (numberOf(registry, row) < 0) continue;
    if (!names.empty()) names += separator.view();
    names += registry.layout->row(row).name;
  }
  return counted_string(names);
}

}  // namespace tamrix
