#include "dbengine/server/object_cache.h"

#include "runtime/common/counted_string_text.h"

namespace tamrix {

namespace {

constexpr size_t kInitialBuckets = 8;
constexpr size_t kMostBuckets = 65536;

bool selected(int32_t state, int32_t mask) { return mask == -1 || (state & mask) != 0; }

}  // namespace

counted_string cache_key(const counted_string& name, const counted_string* options) {
  counted_string key = counted_string_concat_text(name, "\t");
  return options != nullptr ? counted_string_concat(key, *options) : key;
}

counted_string cache_key_name(const counted_string& key) {
  const size_t tab = key.view().find('\t');
  return tab == std::string_view::npos ? key : counted_string(key.view().substr(0, tab));
}

counted_string cache_key_options(const counted_string& key) {
  const size_t tab = key.view().find('\t');
  return tab == std::string_view::npos ? counted_string() : counted_string(key.view().substr(tab + 1));
}

object_cache::object_cache() : buckets_(kInitialBuckets, nullptr) {}

object_cache::~object_cache() { purge(-1); }

size_t object_cache::bucketOf(const counted_string& key, size_t buckets) const {
  return counted_string_hash(key, 0) & (buckets - 1);
}

cache_entry* object_cache::find(const counted_string& key) const {
  for (cache_entry* e = buckets_[bucketOf(key, buckets_.size())]; e != nullptr; e = e->next)
    if (e->key.view() == key.view()) return e;
  return nullptr;
}

void object_cache::grow() {
  const size_t size = buckets_.size() * 2;
  std::vector<cache_entry*> grown(size, nullptr);
  for (cache_entry* head : buckets_) {
    while (head != nullptr) {
      cache_entry* next = head->next;
      const size_t b = bucketOf(head->key, size);
      head->next = grown[b];
      grown[b] = head;
      head = next;
    }
  }
  buckets_.swap(grown);
  ++generation_;
}

cache_entry& object_cache::add(const counted_string& key) {
  if (static_cast<size_t>(entries_) >= buckets_.size() && buckets_.size() < kMostBuckets) grow();
  auto* entry = new cache_entry;
  entry->key = key;
  const size_t b = bucketOf(key, buckets_.size());
  entry->next = buckets_[b];
  buckets_[b] = entry;
  ++entries_;
  return *entry;
}

void object_cache::empty(cache_entry& entry) {
  entry.state = cachestate::kReset;
  entry.error = db_exception(0);
  entry.data.reset();
}

int32_t object_cache::count(int32_t mask) const {
  if (mask == -1) return entries_;
  int32_t n = 0;
  for (cache_entry* e = first(mask); e != nullptr; e = next(e, mask)) ++n;
  return n;
}

cache_entry* object_cache::first(int32_t mask) const {
  if (mask == 0) return nullptr;
  for (cache_entry* head : buckets_)
    for (cache_entry* e = head; e != nullptr; e = e->next)
      if (selected(e->state, mask)) return e;
  return nullptr;
}

cache_entry* object_cache::next(const cache_entry* entry, int32_t mask) const {
  if (mask == 0 || entry == nullptr) return nullptr;
  for (cache_entry* e = entry->next; e != nullptr; e = e->next)
    if (selected(e->state, mask)) return e;
  for (size_t b = bucketOf(entry->key, buckets_.size()) + 1; b < buckets_.size(); ++b)
    for (cache_entry* e = buckets_[b]; e != nullptr; e = e->next)
      if (selected(e->state, mask)) return e;
  return nullptr;
}

void object_cache::request(const counted_string& name, const counted_string* options, int32_t state) {
  const counted_string key = cache_key(name, options);
  if (find(key) != nullptr) return;
  add(key).state = state;
}

void object_cache::store(const counted_string& name, const counted_string* options, const data_record& record,
                         int32_t state) {
  const counted_string key = cache_key(name, options);
  cache_entry* e = find(key);
  if (e == nullptr) e = &add(key);
  empty(*e);
  e->state = state;
  e->data = std::make_unique<data_record>(record);
}

void object_cache::store_fetched(const counted_string& name, const counted_string* options,
                                 const data_record& record, int32_t state) {
  cache_entry* e = find(cache_key(name, options));
  if (e == nullptr) return;
  empty(*e);
  e->state = state;
  e->data = std::make_unique<data_record>(record);
}

void object_cache::store_error(const counted_string& name, const counted_string* options,
                               const db_exception& error, int32_t state, bool keep_data) {
  cache_entry* e = find(cache_key(name, options));
  if (e == nullptr) return;
  if (!keep_data) empty(*e);
  e->state = state;
  e->error = error;
}

void object_cache::set_state(const counted_string& name, const counted_string* options, int32_t state) {
  cache_entry* e = find(cache_key(name, options));
  if (e != nullptr) e->state = state;
}

const data_record* object_cache::fetched_data(const counted_string& name,
                                              const counted_string* options) const {
  if (entries_ == 0) return nullptr;
  const cache_entry* e = find(cache_key(name, options));
  if (e == nullptr || e->state < cachestate::kFetched) return nullptr;
  if (e->error.code != 0) throw e->error;
  return e->data.get();
}

void object_cache::purge(int32_t mask) {
  ++generation_;
  for (cache_entry*& head : buckets_) {
    cache_entry** link = &head;
    while (*link != nullptr) {
      cache_entry* e = *link;
      if (selected(e->state, mask)) {
        *link = e->next;
        delete e;
        --entries_;
      } else {
        link = &e->next;
      }
    }
  }
  if (mask == -1) buckets_.assign(kInitialBuckets, nullptr);
}

}  // namespace tamrix
