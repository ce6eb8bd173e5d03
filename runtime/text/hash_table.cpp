/*
 * Keeps entries in chained buckets, each entry a separate heap object that holds its full 32-bit
 * hash. An insert first looks the key up, then grows the array when there is one entry per bucket,
 * and only then links the new entry. init must run before the first insert, and bucketCount_ and
 * buckets_ always change together, because each chain is found through the count.
 */
#include "runtime/text/hash_table.h"

#include <cstring>
#include <new>

#include "runtime/error_codes.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

HashEntry** allocateBuckets(int32_t count) {
  const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(HashEntry*));
  auto* buckets = static_cast<HashEntry**>(objectAllocator().allocate(bytes));
  if (buckets != nullptr) std::memset(buckets, 0, static_cast<size_t>(bytes));
  return buckets;
}

}  // namespace

bool countedBytesEqual(CountedBytes a, CountedBytes b) {
  return a.length == b.length &&
         (a.length == 0 || std::memcmp(a.bytes, b.bytes, static_cast<size_t>(a.length)) == 0);
}

void HashTable::init(int32_t requestedSize) {
  const int32_t count = hashbuckets::countFor(requestedSize);
  // The old chains are freed while buckets_ and bucketCount_ still describe them; releasing the
  // array first would lose every entry.
  freeEntries();
  objectAllocator().release(buckets_);
  buckets_ = allocateBuckets(count);
  bucketCount_ = buckets_ == nullptr ? 0 : count;
  entryCount_ = 0;
}

HashEntry* HashTable::find(CountedBytes key, uint32_t hash) const {
  if (buckets_ == nullptr) return nullptr;
  // Pass the same hash to insert and find, or 0 to both: an entry stored under another hash is
  // never matched, even when its bytes are equal.
  if (hash == 0) hash = hashKey(key.bytes, key.length, 0);
  for (HashEntry* e = buckets_[hashbuckets::indexOf(hash, bucketCount_)]; e != nullptr; e = e->next) {
    if (e->hash == hash && !e->hasIntegerKey() && countedBytesEqual({e->key, e->keyLength}, key)) return e;
  }
  return nullptr;
}

int32_t* HashTable::findValue(CountedBytes key, uint32_t hash) const {
  HashEntry* e = find(key, hash);
  // The pointer leads into the entry itself, so it is good only until clear, init or destroy frees
  // that entry.
  return e == nullptr ? nullptr : &e->value;
}

HashEntry* HashTable::find(const int32_t* key, uint32_t hash) const {
  if (buckets_ == nullptr || key == nullptr) return nullptr;
  if (hash == 0) hash = hashMix(static_cast<uint32_t>(*key));
  for (HashEntry* e = buckets_[hashbuckets::indexOf(hash, bucketCount_)]; e != nullptr; e = e->next) {
    if (e->hash == hash && e->hasIntegerKey() && e->intKey == *key) return e;
  }
  return nullptr;
}

// A null entry leaves `inserted` at the 0 that insert gave it, so the caller sees no new key.
HashEntry* HashTable::link(HashEntry* e, int32_t& inserted) {
  if (e == nullptr) {
    threadErrorSet(errorcode::kOutOfMemory);
    return nullptr;
  }
  hashbuckets::link(buckets_, bucketCount_, e);
  ++entryCount_;
  inserted = 1;
  return e;
}

HashEntry* HashTable::insert(int32_t& inserted, int32_t key, uint32_t hash) {
  inserted = 0;
  if (buckets_ == nullptr) return nullptr;
  if (hash == 0) hash = hashMix(static_cast<uint32_t>(key));
  if (HashEntry* existing = find(&key, hash)) return existing;
  // Growth comes before linking because the bucket depends on the count. With 8 buckets the ninth
  // new key finds 8 >= 8 and doubles them to 16; a key already present returned above and never
  // grows the table.
  if (entryCount_ >= bucketCount_) grow();
  auto* e = new (std::nothrow) HashEntry{nullptr, hash, nullptr, HashEntry::kIntegerKeyLength, 0, key};
  return link(e, inserted);
}

HashEntry* HashTable::insert(int32_t& inserted, CountedBytes key, uint32_t hash) {
  inserted = 0;
  if (buckets_ == nullptr) return nullptr;
  if (hash == 0) hash = hashKey(key.bytes, key.length, 0);
  if (HashEntry* existing = find(key, hash)) return existing;
  if (entryCount_ >= bucketCount_) grow();
  auto* e = new (std::nothrow) HashEntry{nullptr, hash, key.bytes, key.length, 0};
  return link(e, inserted);
}

int32_t* HashTable::insertValue(int32_t& inserted, CountedBytes key, uint32_t hash) {
  HashEntry* e = insert(inserted, key, hash);
  return e == nullptr ? nullptr : &e->value;
}

void HashTable::grow() {
  if (bucketCount_ >= kMaxBuckets) return;
  const int64_t bytes = static_cast<int64_t>(bucketCount_) * 2 * static_cast<int64_t>(sizeof(HashEntry*));
  auto* grown = static_cast<HashEntry**>(objectAllocator().reallocate(buckets_, bytes));
  if (grown == nullptr) return;  // error 4 is pending; longer chains still work
  buckets_ = grown;
  // splitChains needs the old count, so bucketCount_ doubles only after it.
  hashbuckets::splitChains(buckets_, bucketCount_);
  bucketCount_ *= 2;
}

void HashTable::freeEntries() {
  if (buckets_ == nullptr) return;
  hashbuckets::deleteChains(buckets_, bucketCount_);
  entryCount_ = 0;
}

void HashTable::clear() {
  // Entries go before the array shrinks, since chains in buckets 8 and up would be cut off with
  // it. If the shrink fails, the larger array and its count stay in use.
  freeEntries();
  if (buckets_ == nullptr || bucketCount_ == kMinBuckets) return;
  if (auto* shrunk = static_cast<HashEntry**>(
          objectAllocator().reallocate(buckets_, kMinBuckets * static_cast<int64_t>(sizeof(HashEntry*))))) {
    buckets_ = shrunk;
    bucketCount_ = kMinBuckets;
    std::memset(buckets_, 0, sizeof(HashEntry*) * kMinBuckets);
  }
}

// The class has no destructor, so its owner must call this to give the array back. Afterwards find
// and insert answer null until the next init.
void HashTable::destroy() {
  freeEntries();
  objectAllocator().release(buckets_);
  buckets_ = nullptr;
  bucketCount_ = 0;
}

}  // namespace tamrix
