#pragma once
// A chained hash map keyed by counted strings, compared by their bytes with
// case: the option settings of raw files, tallies of candidate texts and
// the spreadsheet readers' name maps. Keys are shared with the caller, not
// copied. The load stays between a quarter and one entry per bucket, except
// at the bucket limits of 8 and 65536.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/common/counted_string.h"

namespace tamrix::dataset {

inline constexpr int32_t kLeastHashBuckets = 8;
inline constexpr int32_t kMostHashBuckets = 65536;

// The hash of a key: the counted-string hash with seed 0.
[[nodiscard]] uint32_t stringKeyHash(const counted_string& key);
// The bucket count for a size hint: the smallest power of two not below
// it, from 8 to 65536.
[[nodiscard]] int32_t hashBucketCountFor(int32_t sizeHint);

// The hash map from counted strings to values.
template <class Value>
class string_hash_map {
 public:
  struct entry {
    std::unique_ptr<entry> next;
    uint32_t hash = 0;
    counted_string key;
    Value value{};
  };

  explicit string_hash_map(int32_t sizeHint = kLeastHashBuckets) { init(sizeHint); }
  ~string_hash_map() { clear(); }
  string_hash_map(const string_hash_map&) = delete;
  string_hash_map& operator=(const string_hash_map&) = delete;

  // Empties the map and sizes its buckets for the hint.
  void init(int32_t sizeHint) {
    clear();
    buckets_.clear();
    buckets_.resize(static_cast<size_t>(hashBucketCountFor(sizeHint)));
  }

  // A hash of 0 is computed from the key.
  entry* find(const counted_string& key, uint32_t hash = 0) const {
    if (hash == 0) hash = stringKeyHash(key);
    for (entry* e = buckets_[bucketOf(hash)].get(); e != nullptr; e = e->next.get())
      if (e->hash == hash && e->key.view() == key.view()) return e;
    return nullptr;
  }

  Value* findValue(const counted_string& key, uint32_t hash = 0) const {
    entry* e = find(key, hash);
    return e == nullptr ? nullptr : &e->value;
  }

  // The existing entry, or a new one at the head of its chain with an empty
  // value; the buckets double first when the map is full.
  entry* findOrInsert(const counted_string& key, uint32_t hash, bool& inserted) {
    if (hash == 0) hash = stringKeyHash(key);
    if (entry* e = find(key, hash)) {
      inserted = false;
      return e;
    }
    if (count_ >= bucketCount() && bucketCount() < kMostHashBuckets) grow();
    auto fresh = std::make_unique<entry>();
    fresh->hash = hash;
    fresh->key = key;
    std::unique_ptr<entry>& head = buckets_[bucketOf(hash)];
    fresh->next = std::move(head);
    head = std::move(fresh);
    ++count_;
    inserted = true;
    return head.get();
  }

  Value* findOrInsertValue(const counted_string& key, uint32_t hash, bool& inserted) {
    return &findOrInsert(key, hash, inserted)->value;
  }

  // False when absent; the buckets halve when the map falls below a quarter.
  bool remove(const counted_string& key, uint32_t hash = 0) {
    if (hash == 0) hash = stringKeyHash(key);
    std::unique_ptr<entry>* link = &buckets_[bucketOf(hash)];
    while (*link != nullptr && !((*link)->hash == hash && (*link)->key.view() == key.view()))
      link = &(*link)->next;
    if (*link == nullptr) return false;
    std::unique_ptr<entry> gone = std::move(*link);
    *link = std::move(gone->next);
    --count_;
    if (count_ * 4 < bucketCount() && bucketCount() > kLeastHashBuckets) shrink();
    return true;
  }

  // Bucket order, and in a bucket the newest entry first; none when empty.
  entry* first() const { return firstFrom(0); }
  entry* next(const entry* e) const {
    if (e->next != nullptr) return e->next.get();
    return firstFrom(bucketOf(e->hash) + 1);
  }

  // Frees every entry; 8 empty buckets remain.
  void clear() {
    for (std::unique_ptr<entry>& head : buckets_) {
      // Chains are taken apart one entry at a time, so a long chain at the
      // bucket limit cannot exhaust the stack.
      while (head != nullptr) head = std::move(head->next);
    }
    buckets_.clear();
    buckets_.resize(static_cast<size_t>(kLeastHashBuckets));
    count_ = 0;
  }

  int32_t count() const { return count_; }
  int32_t bucketCount() const { return static_cast<int32_t>(buckets_.size()); }

 private:
  size_t bucketOf(uint32_t hash) const { return hash & (buckets_.size() - 1); }

  entry* firstFrom(size_t bucket) const {
    for (; bucket < buckets_.size(); ++bucket)
      if (buckets_[bucket] != nullptr) return buckets_[bucket].get();
    return nullptr;
  }

  // Each chain of bucket i splits into i and i + n, keeping its order.
  void grow() {
    const size_t n = buckets_.size();
    buckets_.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      std::unique_ptr<entry>* stay = &buckets_[i];
      std::unique_ptr<entry>* move = &buckets_[i + n];
      std::unique_ptr<entry> chain = std::move(buckets_[i]);
      while (chain != nullptr) {
        std::unique_ptr<entry> rest = std::move(chain->next);
        std::unique_ptr<entry>*& tail = (chain->hash & n) != 0 ? move : stay;
        *tail = std::move(chain);
        tail = &(*tail)->next;
        chain = std::move(rest);
      }
    }
  }

  // Each chain of the upper half moves entry by entry onto the head of the
  // bucket n/2 below.
  void shrink() {
    const size_t half = buckets_.size() / 2;
    for (size_t i = 0; i < half; ++i) {
      std::unique_ptr<entry> chain = std::move(buckets_[i + half]);
      while (chain != nullptr) {
        std::unique_ptr<entry> rest = std::move(chain->next);
        chain->next = std::move(buckets_[i]);
        buckets_[i] = std::move(chain);
        chain = std::move(rest);
      }
    }
    buckets_.resize(half);
  }

  std::vector<std::unique_ptr<entry>> buckets_;
  int32_t count_ = 0;
};

}  // namespace tamrix::dataset
