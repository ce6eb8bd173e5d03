#pragma once
// The engine's chained hash tables: text keys with an integer value (the
// field-name registry of the record model) and integer keys with a text value
// (custom attributes of an object record header). Text keys share the
// caller's body. The bucket count is a power of two from 8 to 65536 while
// the table is hashed, doubling before an insertion finds the table full;
// at 65536 the chains lengthen instead. An integer-keyed table can be
// collapsed into one chain in ascending key order for an ordered walk and
// expanded again; lookups and insertions happen only in hashed state.
//
// A table belongs to one thread. Bucket arrays come from the tracked
// allocator, whose failures raise db_exception 906.

#include <cstdint>

#include "runtime/common/counted_string.h"
#include "runtime/text/hash_buckets.h"

namespace tamrix {

// An entry of a table with text keys and integer values.
struct string_hash_entry {
  string_hash_entry* next;
  uint32_t hash;
  counted_string key;
  int32_t value;
};

// An entry of a table with integer keys and text values.
struct int_hash_entry {
  int_hash_entry* next;
  uint32_t hash;
  int32_t key;
  counted_string value;
};
// An entry of a table with text keys and text values.
struct text_hash_entry {
  text_hash_entry* next;
  uint32_t hash;
  counted_string key;
  counted_string value;
};

inline constexpr int32_t kHashTableMinBuckets = hashbuckets::kMinBuckets;
inline constexpr int32_t kHashTableMaxBuckets = hashbuckets::kMaxBuckets;

// Bucket count, bucket array, entry count. The table owns its entries; its
// destructor frees them and the bucket array.
template <class Entry>
struct hash_table {
  int32_t bucket_count = 0;
  Entry** buckets = nullptr;
  int32_t entry_count = 0;

  hash_table() = default;
  hash_table(const hash_table&) = delete;
  hash_table& operator=(const hash_table&) = delete;
  ~hash_table();
};

using string_hash_table = hash_table<string_hash_entry>;
using int_hash_table = hash_table<int_hash_entry>;
// Text keys with a text value: attribute sets read by name.
using text_hash_table = hash_table<text_hash_entry>;

// Fresh empty buckets: the smallest power of two at least `requested_size`,
// from 8 to 65536. Entries already held are freed.
template <class Entry>
void hash_table_init(hash_table<Entry>& table, int32_t requested_size);
// Doubles the bucket count and redistributes each chain by its hashes; at
// 65536 buckets it does nothing.
template <class Entry>
void hash_table_grow(hash_table<Entry>& table);
// The first entry of the first non-empty bucket, or null.
template <class Entry>
Entry* hash_table_first_entry(const hash_table<Entry>& table);
// The entry after `entry`: the next of its chain, else the head of the next
// non-empty bucket; null at the end.
template <class Entry>
Entry* hash_table_cursor_entry(const hash_table<Entry>& table, const Entry* entry);

// The hash of a text key (the byte hash over its text and NUL, seed 0) and of
// an integer key (the mixing step alone). Operations take a precomputed hash;
// 0 makes them compute it.
[[nodiscard]] uint32_t string_key_hash(const counted_string& key);
[[nodiscard]] uint32_t int_key_hash(int32_t key);

// The key's entry; `inserted` tells whether it was made now (its value is then
// 0 or the empty string, for the caller to set).
string_hash_entry* string_hash_table_insert(string_hash_table& table, const counted_string& key,
                                            uint32_t hash, bool& inserted);
int_hash_entry* int_hash_table_insert(int_hash_table& table, int32_t key, uint32_t hash, bool& inserted);
// Lookup only: the key's value, or null.
int32_t* string_hash_table_value_slot(const string_hash_table& table, const counted_string& key,
                                      uint32_t hash = 0);
counted_string* int_hash_table_value_slot(const int_hash_table& table, int32_t key, uint32_t hash = 0);
// Insert or find: the key's value.
int32_t* string_hash_table_value_slot_insert(string_hash_table& table, const counted_string& key,
                                             uint32_t hash = 0);
counted_string* int_hash_table_value_slot_insert(int_hash_table& table, int32_t key, uint32_t hash = 0);

// Insert or find: the text key's value; lookup only: its value, or null.
counted_string* text_hash_table_value_slot_insert(text_hash_table& table, const counted_string& key,
                                                  uint32_t hash = 0);
counted_string* text_hash_table_value_slot(const text_hash_table& table, const counted_string& key,
                                           uint32_t hash = 0);
// Frees every entry; the table keeps 8 empty buckets.
void text_hash_table_clear(text_hash_table& table);
// Sorts every entry into one chain in ascending key order (entries of equal
// keys keep their order), held by a single bucket.
void int_hash_table_collapse_sorted(int_hash_table& table);
// Hashes a collapsed table again: 8 buckets for up to 8 entries, else the
// smallest power of two not below the entry count. Does nothing unless the
// table is collapsed.
void int_hash_table_expand(int_hash_table& table);
// Frees every entry; the table keeps 8 empty buckets.
void int_hash_table_clear(int_hash_table& table);
// Frees every entry and the bucket array.
void int_hash_table_destroy(int_hash_table& table);

}  // namespace tamrix
