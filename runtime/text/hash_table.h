#pragma once
// A hash table of byte-string keys with one 32-bit value per key. It stores
// references to the caller's key bytes, which must stay in place while their
// entry exists; entries are chained per bucket; the bucket count is a power
// of two from 8 to 65,536 that doubles when the table is full. A table belongs
// to one thread.
//
// The same table also keys entries by 32-bit integers (the sparse structures
// of the equation solvers use it so): such an entry keeps the integer itself
// and no key bytes, and a byte-string lookup never matches it, nor an integer
// lookup a byte-string entry.

#include <cstdint>
#include <string_view>

#include "runtime/text/hash_buckets.h"
#include "runtime/text/hash_key.h"

namespace tamrix {

// A counted byte string; a NUL byte is an ordinary byte.
struct CountedBytes {
  const char* bytes = nullptr;
  int32_t length = 0;

  CountedBytes() = default;
  CountedBytes(const char* b, int32_t n) : bytes(b), length(n) {}
  CountedBytes(std::string_view s) : bytes(s.data()), length(static_cast<int32_t>(s.size())) {}  // NOLINT
};

bool countedBytesEqual(CountedBytes a, CountedBytes b);

struct HashEntry {
  HashEntry* next;
  uint32_t hash;
  const char* key;    // null for an integer key
  int32_t keyLength;  // kIntegerKeyLength for an integer key
  int32_t value;      // meaning chosen by the caller
  int32_t intKey = 0;

  static constexpr int32_t kIntegerKeyLength = -1;
  bool hasIntegerKey() const { return keyLength == kIntegerKeyLength; }
};

class HashTable {
 public:
  static constexpr int32_t kMinBuckets = hashbuckets::kMinBuckets;
  static constexpr int32_t kMaxBuckets = hashbuckets::kMaxBuckets;

  HashTable() = default;
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;

  // Fresh empty buckets: the smallest power of two at least `requestedSize`,
  // from 8 to 65,536. Without a bucket array (error 4 pending) the table finds
  // nothing and inserts nothing.
  void init(int32_t requestedSize);
  // A hash of 0 means that the table computes it.
  HashEntry* find(CountedBytes key, uint32_t hash = 0) const;
  int32_t* findValue(CountedBytes key, uint32_t hash = 0) const;
  // The key's entry; `inserted` says whether it is new (its value is then for
  // the caller to set). Null only when the table has no bucket array or no
  // entry could be made (error 4 pending).
  HashEntry* insert(int32_t& inserted, CountedBytes key, uint32_t hash = 0);
  int32_t* insertValue(int32_t& inserted, CountedBytes key, uint32_t hash = 0);

  // Integer keys. find walks the chain of bucket (hash AND (bucket count -
  // 1)) from its head and returns the first entry whose stored hash is the
  // hash and whose key is *key; null at the end of the chain. A hash of 0
  // stands for the runtime's integer hash of the key (hashMix), which insert
  // stores for a caller that passes 0.
  HashEntry* find(const int32_t* key, uint32_t hash) const;
  HashEntry* insert(int32_t& inserted, int32_t key, uint32_t hash = 0);
  // Frees every entry and shrinks to 8 empty buckets.
  void clear();
  // clear, then returns the bucket array.
  void destroy();

  int32_t bucketCount() const { return bucketCount_; }
  int32_t entryCount() const { return entryCount_; }

 private:
  void grow();
  // Links a new entry (null: out of memory, error 4) into its bucket.
  HashEntry* link(HashEntry* e, int32_t& inserted);
  void freeEntries();

  int32_t bucketCount_ = 0;
  HashEntry** buckets_ = nullptr;
  int32_t entryCount_ = 0;
};

}  // namespace tamrix
