#include "dbengine/core/hash_table.h"

#include <cstring>

#include "runtime/common/tracked_alloc.h"
#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

template <class Entry>
int64_t bucketBytes(int32_t count) {
  return int64_t{count} * static_cast<int64_t>(sizeof(Entry*));
}

template <class Entry>
Entry** emptyBuckets(Entry** buckets, int32_t count) {
  std::memset(static_cast<void*>(buckets), 0, static_cast<size_t>(bucketBytes<Entry>(count)));
  return buckets;
}

template <class Entry>
uint32_t bucketOf(const hash_table<Entry>& table, uint32_t hash) {
  return hashbuckets::indexOf(hash, table.bucket_count);
}

template <class Entry>
void freeEntries(hash_table<Entry>& table) {
  hashbuckets::deleteChains(table.buckets, table.bucket_count);
  table.entry_count = 0;
}

template <class Entry>
void freeTable(hash_table<Entry>& table) {
  if (table.buckets == nullptr) return;
  freeEntries(table);
  tracked_free(table.buckets, bucketBytes<Entry>(table.bucket_count));
  table.buckets = nullptr;
  table.bucket_count = 0;
}

// Resizes the bucket array to `count` empty buckets; the entries are the
// caller's to place again.
template <class Entry>
void reallocateBuckets(hash_table<Entry>& table, int32_t count) {
  auto* grown = static_cast<Entry**>(
      tracked_realloc(table.buckets, bucketBytes<Entry>(table.bucket_count), bucketBytes<Entry>(count)));
  table.buckets = emptyBuckets(grown, count);
  table.bucket_count = count;
}

bool keysMatch(const string_hash_entry& e, const counted_string& key) {
  return shared_buffer_equals(e.key.body(), key.text(), key.count());
}

bool keysMatch(const int_hash_entry& e, int32_t key) { return e.key == key; }
bool keysMatch(const text_hash_entry& e, const counted_string& key) {
  return shared_buffer_equals(e.key.body(), key.text(), key.count());
}

template <class Entry, class Key>
Entry* findEntry(const hash_table<Entry>& table, const Key& key, uint32_t hash) {
  if (table.buckets == nullptr) return nullptr;
  for (Entry* e = table.buckets[bucketOf(table, hash)]; e != nullptr; e = e->next) {
    if (e->hash == hash && keysMatch(*e, key)) return e;
  }
  return nullptr;
}

// Pushes a new entry made by `make` at the head of its chain, growing a full
// table first.
template <class Entry, class Make>
Entry* addEntry(hash_table<Entry>& table, Make make) {
  if (table.buckets == nullptr) hash_table_init(table, kHashTableMinBuckets);
  if (table.entry_count >= table.bucket_count) hash_table_grow(table);
  Entry* e = make();
  hashbuckets::link(table.buckets, table.bucket_count, e);
  ++table.entry_count;
  return e;
}

// Stable insertion sort of one chain by key.
int_hash_entry* sortChain(int_hash_entry* chain) {
  int_hash_entry* sorted = nullptr;
  while (chain != nullptr) {
    int_hash_entry* e = chain;
    chain = chain->next;
    // In front of the first earlier entry whose key is greater.
    int_hash_entry** slot = &sorted;
    while (*slot != nullptr && (*slot)->key <= e->key) slot = &(*slot)->next;
    e->next = *slot;
    *slot = e;
  }
  return sorted;
}

// Merges two ascending chains; on equal keys the first chain's entry first.
int_hash_entry* mergeChains(int_hash_entry* a, int_hash_entry* b) {
  int_hash_entry* merged = nullptr;
  int_hash_entry** tail = &merged;
  while (a != nullptr && b != nullptr) {
    int_hash_entry*& smaller = b->key < a->key ? b : a;
    *tail = smaller;
    tail = &smaller->next;
    smaller = smaller->next;
  }
  *tail = a != nullptr ? a : b;
  return merged;
}

}  // namespace

template <class Entry>
hash_table<Entry>::~hash_table() {
  freeTable(*this);
}

template <class Entry>
void hash_table_init(hash_table<Entry>& table, int32_t requested_size) {
  freeEntries(table);
  reallocateBuckets(table, hashbuckets::countFor(requested_size));
  table.entry_count = 0;
}

template <class Entry>
void hash_table_grow(hash_table<Entry>& table) {
  const int32_t old = table.bucket_count;
  if (old >= kHashTableMaxBuckets) return;
  auto* grown = static_cast<Entry**>(
      tracked_realloc(table.buckets, bucketBytes<Entry>(old), bucketBytes<Entry>(2 * old)));
  table.buckets = grown;
  table.bucket_count = 2 * old;
  hashbuckets::splitChains(grown, old);
}

template <class Entry>
Entry* hash_table_first_entry(const hash_table<Entry>& table) {
  for (int32_t i = 0; i < table.bucket_count; ++i) {
    if (table.buckets[i] != nullptr) return table.buckets[i];
  }
  return nullptr;
}

template <class Entry>
Entry* hash_table_cursor_entry(const hash_table<Entry>& table, const Entry* entry) {
  if (entry->next != nullptr) return entry->next;
  for (int32_t i = static_cast<int32_t>(bucketOf(table, entry->hash)) + 1; i < table.bucket_count; ++i) {
    if (table.buckets[i] != nullptr) return table.buckets[i];
  }
  return nullptr;
}

template struct hash_table<string_hash_entry>;
template struct hash_table<int_hash_entry>;
template struct hash_table<text_hash_entry>;
template void hash_table_init(text_hash_table&, int32_t);
template void hash_table_grow(text_hash_table&);
template text_hash_entry* hash_table_first_entry(const text_hash_table&);
template text_hash_entry* hash_table_cursor_entry(const text_hash_table&, const text_hash_entry*);
template void hash_table_init(string_hash_table&, int32_t);
template void hash_table_init(int_hash_table&, int32_t);
template void hash_table_grow(string_hash_table&);
template void hash_table_grow(int_hash_table&);
template string_hash_entry* hash_table_first_entry(const string_hash_table&);
template int_hash_entry* hash_table_first_entry(const int_hash_table&);
template string_hash_entry* hash_table_cursor_entry(const string_hash_table&, const string_hash_entry*);
template int_hash_entry* hash_table_cursor_entry(const int_hash_table&, const int_hash_entry*);

uint32_t string_key_hash(const counted_string& key) { return counted_string_hash(key, 0); }

uint32_t int_key_hash(int32_t key) { return hashMix(static_cast<uint32_t>(key)); }

string_hash_entry* string_hash_table_insert(string_hash_table& table, const counted_string& key,
                                            uint32_t hash, bool& inserted) {
  if (hash == 0) hash = string_key_hash(key);
  inserted = false;
  if (string_hash_entry* found = findEntry(table, key, hash)) return found;
  string_hash_entry* e = addEntry(table, [&] { return new string_hash_entry{nullptr, hash, key, 0}; });
  inserted = true;
  return e;
}

int_hash_entry* int_hash_table_insert(int_hash_table& table, int32_t key, uint32_t hash, bool& inserted) {
  if (hash == 0) hash = int_key_hash(key);
  inserted = false;
  if (int_hash_entry* found = findEntry(table, key, hash)) return found;
  int_hash_entry* e = addEntry(table, [&] {
    return new int_hash_entry{nullptr, hash, key, counted_string()};
  });
  inserted = true;
  return e;
}

int32_t* string_hash_table_value_slot(const string_hash_table& table, const counted_string& key,
                                      uint32_t hash) {
  string_hash_entry* e = findEntry(table, key, hash == 0 ? string_key_hash(key) : hash);
  return e == nullptr ? nullptr : &e->value;
}

counted_string* int_hash_table_value_slot(const int_hash_table& table, int32_t key, uint32_t hash) {
  int_hash_entry* e = findEntry(table, key, hash == 0 ? int_key_hash(key) : hash);
  return e == nullptr ? nullptr : &e->value;
}

int32_t* string_hash_table_value_slot_insert(string_hash_table& table, const counted_string& key,
                                             uint32_t hash) {
  bool inserted = false;
  return &string_hash_table_insert(table, key, hash, inserted)->value;
}

counted_string* int_hash_table_value_slot_insert(int_hash_table& table, int32_t key, uint32_t hash) {
  bool inserted = false;
  return &int_hash_table_insert(table, key, hash, inserted)->value;
}

counted_string* text_hash_table_value_slot_insert(text_hash_table& table, const counted_string& key,
                                                  uint32_t hash) {
  if (hash == 0) hash = string_key_hash(key);
  if (text_hash_entry* found = findEntry(table, key, hash)) return &found->value;
  return &addEntry(table, [&] { return new text_hash_entry{nullptr, hash, key, counted_string()}; })->value;
}

counted_string* text_hash_table_value_slot(const text_hash_table& table, const counted_string& key,
                                           uint32_t hash) {
  text_hash_entry* e = findEntry(table, key, hash == 0 ? string_key_hash(key) : hash);
  return e == nullptr ? nullptr : &e->value;
}

void text_hash_table_clear(text_hash_table& table) { hash_table_init(table, kHashTableMinBuckets); }

void int_hash_table_collapse_sorted(int_hash_table& table) {
  if (table.buckets == nullptr) return;
  for (int32_t i = 0; i < table.bucket_count; ++i) table.buckets[i] = sortChain(table.buckets[i]);
  while (table.bucket_count > 1) {
    const int32_t half = table.bucket_count / 2;
    for (int32_t i = 0; i < half; ++i) {
      table.buckets[i] = mergeChains(table.buckets[i], table.buckets[i + half]);
      table.buckets[i + half] = nullptr;
    }
    table.buckets = static_cast<int_hash_entry**>(tracked_realloc(
        table.buckets, bucketBytes<int_hash_entry>(table.bucket_count), bucketBytes<int_hash_entry>(half)));
    table.bucket_count = half;
  }
}

void int_hash_table_expand(int_hash_table& table) {
  if (table.bucket_count != 1) return;
  int32_t count = kHashTableMinBuckets;
  while (count < table.entry_count) count *= 2;
  int_hash_entry* list = table.buckets[0];
  reallocateBuckets(table, count);
  while (list != nullptr) {
    int_hash_entry* e = list;
    list = list->next;
    hashbuckets::link(table.buckets, table.bucket_count, e);
  }
}

void int_hash_table_clear(int_hash_table& table) {
  if (table.buckets == nullptr) {
    hash_table_init(table, kHashTableMinBuckets);
    return;
  }
  freeEntries(table);
  if (table.bucket_count != kHashTableMinBuckets) reallocateBuckets(table, kHashTableMinBuckets);
}

void int_hash_table_destroy(int_hash_table& table) { freeTable(table); }

}  // namespace tamrix
