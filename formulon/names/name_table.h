#pragma once
// The chained hash map from names to entries on which the symbol tables and
// the function table are built. Buckets are a power of two, 8 at first,
// doubled before an insertion finds as many entries as buckets, up to 65536;
// beyond that the chains lengthen. Each chain node holds its entry in place,
// and growth relinks nodes without moving them, so a pointer to an entry
// (a symbol node's, an operator slot's) stays valid until the table is
// cleared.
//
// An entry type has the fields `char name[kNameLength]` and `uint32_t hash`;
// the table owns its entries and runs their destructors when cleared (a
// function entry frees its rules there). Memory comes from the counted
// allocator.

#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "formulon/names/name_hash.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon {

inline constexpr int32_t kNameTableMinBuckets = 8;
inline constexpr int32_t kNameTableMaxBuckets = 65536;

template <class Entry>
class NameTable {
 public:
  // What insert answers: the entry now in the table, and whether it was made
  // by this call (1) or was there already (0).
  struct Insertion {
    Entry* entry;
    int32_t isNew;
  };

  NameTable() { allocateBuckets(kNameTableMinBuckets); }
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  ~NameTable() {
    freeChains();
    tracked_free(buckets_, bucketBytes(size_));
  }

  // The entry named like `name` (without case, significant part) whose
  // stored hash is `hash`; null when there is none.
  [[nodiscard]] Entry* find(std::string_view name, uint32_t hash) const {
    const std::string_view key = significantName(name);
    for (Chain* c = buckets_[hash & static_cast<uint32_t>(size_ - 1)]; c != nullptr; c = c->next) {
      if (c->entry.hash == hash && namesEqual(storedName(c->entry.name), key)) return &c->entry;
    }
    return nullptr;
  }
  [[nodiscard]] Entry* find(std::string_view name) const { return find(name, nameKeyHash(name)); }

  // The entry of `entry`'s name: the one present, untouched (isNew 0), or
  // `entry` moved into a new chain node (isNew 1). A hash of 0 means the hash
  // stored in `entry`; the new entry stores the hash used.
  Insertion insert(Entry&& entry, uint32_t hash) {
    if (hash == 0) hash = entry.hash;
    if (Entry* present = find(storedName(entry.name), hash)) return {present, 0};
    if (count_ >= size_ && size_ < kNameTableMaxBuckets) grow();
    void* memory = tracked_alloc(static_cast<int64_t>(sizeof(Chain)));
    Chain* node = new (memory) Chain(std::move(entry));
    node->entry.hash = hash;
    Chain*& head = buckets_[hash & static_cast<uint32_t>(size_ - 1)];
    node->next = head;
    head = node;
    ++count_;
    return {&node->entry, 1};
  }

  // Frees every entry and returns to 8 empty buckets.
  void clear() {
    freeChains();
    tracked_free(buckets_, bucketBytes(size_));
    buckets_ = nullptr;
    size_ = 0;
    allocateBuckets(kNameTableMinBuckets);
  }

  [[nodiscard]] int32_t size() const { return size_; }
  [[nodiscard]] int32_t count() const { return count_; }

  // Calls f(entry) for every entry, bucket by bucket.
  template <class F>
  void forEach(F&& f) const {
    for (int32_t b = 0; b < size_; ++b) {
      for (Chain* c = buckets_[b]; c != nullptr; c = c->next) f(c->entry);
    }
  }

 private:
  struct Chain {
    explicit Chain(Entry&& e) : entry(std::move(e)) {}
    Chain* next = nullptr;
    Entry entry;
  };

  static int64_t bucketBytes(int32_t n) {
    return static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(Chain*));
  }

  void allocateBuckets(int32_t n) {
    buckets_ = static_cast<Chain**>(tracked_alloc(bucketBytes(n)));
    for (int32_t b = 0; b < n; ++b) buckets_[b] = nullptr;
    size_ = n;
  }

  // Doubles the buckets; nodes are relinked, never moved.
  void grow() {
    const int32_t newSize = size_ * 2;
    auto* fresh = static_cast<Chain**>(tracked_alloc(bucketBytes(newSize)));
    for (int32_t b = 0; b < newSize; ++b) fresh[b] = nullptr;
    for (int32_t b = 0; b < size_; ++b) {
      Chain* c = buckets_[b];
      while (c != nullptr) {
        Chain* next = c->next;
        Chain*& head = fresh[c->entry.hash & static_cast<uint32_t>(newSize - 1)];
        c->next = head;
        head = c;
        c = next;
      }
    }
    tracked_free(buckets_, bucketBytes(size_));
    buckets_ = fresh;
    size_ = newSize;
  }

  void freeChains() {
    for (int32_t b = 0; b < size_; ++b) {
      Chain* c = buckets_[b];
      while (c != nullptr) {
        Chain* next = c->next;
        c->~Chain();
        tracked_free(c, static_cast<int64_t>(sizeof(Chain)));
        c = next;
      }
      buckets_[b] = nullptr;
    }
    count_ = 0;
  }

  Chain** buckets_ = nullptr;
  int32_t size_ = 0;
  int32_t count_ = 0;
};

}  // namespace tamrix::formulon
