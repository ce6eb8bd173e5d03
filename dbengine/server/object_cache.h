#pragma once
// The in-memory object cache of a database driver, keyed by object name and
// the options of the read: a list of wanted objects fetched in one pass,
// reads answered from memory, written objects collected for one flush.
// A chained hash table of 8 buckets at first, doubled (up to 65536) when an
// insertion finds as many entries as buckets; new entries go to the head of
// their chain and iteration runs bucket by bucket.

#include <cstdint>
#include <memory>
#include <vector>

#include "dbengine/model/data_record.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

// Entry states; bit values so that a mask selects several (-1: all).
namespace cachestate {
inline constexpr int32_t kReset = 1;
inline constexpr int32_t kRequested = 2;
inline constexpr int32_t kFetched = 4;
inline constexpr int32_t kWritten = 16;
inline constexpr int32_t kFlushFailed = 32;
inline constexpr int32_t kFlushed = 64;
}  // namespace cachestate

// One object of the cache, with the state of its read or write.
struct cache_entry {
  cache_entry* next = nullptr;
  // Name, TAB, options.
  counted_string key;
  int32_t state = 0;
  db_exception error{0};
  std::unique_ptr<data_record> data;
};

// The key of a name and the options of a read (absent: empty).
[[nodiscard]] counted_string cache_key(const counted_string& name, const counted_string* options);
// The name and options parts of a key.
[[nodiscard]] counted_string cache_key_name(const counted_string& key);
[[nodiscard]] counted_string cache_key_options(const counted_string& key);

// The object cache of one database driver.
class object_cache {
 public:
  object_cache();
  ~object_cache();
  object_cache(const object_cache&) = delete;
  object_cache& operator=(const object_cache&) = delete;

  [[nodiscard]] int32_t count(int32_t mask) const;
  [[nodiscard]] cache_entry* first(int32_t mask) const;
  [[nodiscard]] cache_entry* next(const cache_entry* entry, int32_t mask) const;
  [[nodiscard]] int32_t bucket_count() const { return static_cast<int32_t>(buckets_.size()); }
  // Changes whenever entries are removed or moved between buckets, so that
  // a walk that holds an entry can tell it may be gone.
  [[nodiscard]] uint64_t generation() const { return generation_; }

  void request(const counted_string& name, const counted_string* options, int32_t state);
  void store(const counted_string& name, const counted_string* options, const data_record& record,
             int32_t state);
  void store_fetched(const counted_string& name, const counted_string* options, const data_record& record,
                     int32_t state);
  void store_error(const counted_string& name, const counted_string* options, const db_exception& error,
                   int32_t state, bool keep_data);
  void set_state(const counted_string& name, const counted_string* options, int32_t state);
  // Null when absent or not yet fetched; a stored error is raised again.
  [[nodiscard]] const data_record* fetched_data(const counted_string& name,
                                                const counted_string* options) const;
  void purge(int32_t mask);

 private:
  [[nodiscard]] cache_entry* find(const counted_string& key) const;
  [[nodiscard]] size_t bucketOf(const counted_string& key, size_t buckets) const;
  cache_entry& add(const counted_string& key);
  static void empty(cache_entry& entry);
  void grow();

  std::vector<cache_entry*> buckets_;
  int32_t entries_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace tamrix
