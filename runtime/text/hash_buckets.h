#pragma once
// The bucket array of every chained hash table: a power of two of buckets
// from 8 to 65,536, each the head of a chain of entries linked through
// their `next`, an entry kept in the bucket of its hash AND (count - 1).
// An entry keeps the hash it was filed under, so growing the array doubles
// it and splits each chain by the bit of the old count without hashing
// again. The tables own their entries and their array and bring their own
// allocator; these are the steps they share. An Entry has `Entry* next` and
// `uint32_t hash`.

#include <cstdint>

namespace tamrix::hashbuckets {

inline constexpr int32_t kMinBuckets = 8;
inline constexpr int32_t kMaxBuckets = 65536;

// The smallest power of two at least `requested`, from 8 to 65,536.
inline constexpr int32_t countFor(int32_t requested) {
  int32_t count = kMinBuckets;
  while (count < requested && count < kMaxBuckets) count *= 2;
  return count;
}

inline constexpr uint32_t indexOf(uint32_t hash, int32_t count) {
  return hash & static_cast<uint32_t>(count - 1);
}

// Puts the entry at the head of its chain.
template <class Entry>
void link(Entry** buckets, int32_t count, Entry* entry) {
  Entry*& head = buckets[indexOf(entry->hash, count)];
  entry->next = head;
  head = entry;
}

// After an array of `old` buckets was reallocated to twice as many (the new
// half not yet set): moves each entry whose hash has the bit `old` into the
// bucket `old` places further on.
template <class Entry>
void splitChains(Entry** buckets, int32_t old) {
  for (int32_t i = 0; i < old; ++i) {
    Entry* stay = nullptr;
    Entry* move = nullptr;
    for (Entry* e = buckets[i]; e != nullptr;) {
      Entry* next = e->next;
      Entry*& list = (e->hash & static_cast<uint32_t>(old)) != 0 ? move : stay;
      e->next = list;
      list = e;
      e = next;
    }
    buckets[i] = stay;
    buckets[i + old] = move;
  }
}

// Deletes every entry of the chains; the buckets are left empty.
template <class Entry>
void deleteChains(Entry** buckets, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    for (Entry* e = buckets[i]; e != nullptr;) {
      Entry* next = e->next;
      delete e;
      e = next;
    }
    buckets[i] = nullptr;
  }
}

}  // namespace tamrix::hashbuckets
