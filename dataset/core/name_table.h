#pragma once
// Tables keyed by names of up to 64 characters compared without case (the
// tag table of the HTML reader, tables of the ODBC and text readers), the
// attribute list of HTML elements, and small predicates on counted strings.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/common/counted_string.h"

namespace tamrix::dataset {

inline constexpr int32_t kNameKeyLength = 64;

// A name of up to 64 characters; NUL-terminated when shorter, cut at 64
// without a terminator when longer.
struct name_key {
  char text[kNameKeyLength] = {};
};

// Characters before the first NUL, at most 64.
[[nodiscard]] int32_t name_key_length(const name_key& key);
void name_key_set(name_key& key, const char* text);
// -1, 0 or 1 without case (ASCII letters) over at most 64 characters.
[[nodiscard]] int32_t name_key_compare(const name_key& a, const name_key& b);
// The hash of the key's characters without case, seed 0.
[[nodiscard]] uint32_t name_key_hash(const name_key& key);

// A hash table from name keys to one pointer-sized value. It doubles before
// it holds more than one entry per bucket, up to 65536 buckets.
class name_table {
 public:
  struct entry {
    std::unique_ptr<entry> next;
    uint32_t hash = 0;
    name_key key;
    void* value = nullptr;
  };

  // 8 empty buckets.
  name_table();
  ~name_table();
  name_table(const name_table&) = delete;
  name_table& operator=(const name_table&) = delete;

  // A hash of 0 is computed from the key.
  [[nodiscard]] entry* find(const name_key& key, uint32_t hash = 0) const;
  [[nodiscard]] void** value(const name_key& key, uint32_t hash = 0) const;
  // The existing entry (inserted false) or a new one at the head of its bucket.
  entry* insert(const name_key& key, uint32_t hash, bool& inserted);
  void** valueSlot(const name_key& key, uint32_t hash, bool& inserted);
  // Doubles the buckets (not beyond 65536), splitting each chain by the
  // stored hashes.
  void grow();

  int32_t count() const { return count_; }
  int32_t bucketCount() const { return static_cast<int32_t>(buckets_.size()); }

 private:
  std::vector<std::unique_ptr<entry>> buckets_;
  int32_t count_ = 0;
};

// Attributes of one element, newest first; each holds a reference to its value.
class attribute_list {
 public:
  attribute_list() = default;
  ~attribute_list();
  attribute_list(const attribute_list&) = delete;
  attribute_list& operator=(const attribute_list&) = delete;

  void add(const char* name, const counted_string& value);
  // The value of the newest attribute of that name (without case); null when none.
  [[nodiscard]] const counted_string* find(const char* name) const;
  void clear();

 private:
  struct node {
    std::unique_ptr<node> next;
    name_key name;
    counted_string value;
  };
  std::unique_ptr<node> head_;
};

// -1, 0 or 1 by unsigned bytes.
[[nodiscard]] int32_t text_compare(const char* a, const char* b);
// True when the two strings differ in length or bytes.
[[nodiscard]] bool counted_string_differs(const counted_string& a, const counted_string& b);
// The characters for writing: a string shared with others is unshared first.
char* counted_string_writable_text(counted_string& s);

}  // namespace tamrix::dataset
