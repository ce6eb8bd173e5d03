/*
 * Maps names, compared without regard to ASCII case, to untyped value pointers in a chained hash
 * table, and keeps a simple linked list of named texts beside it. Lookup and insertion pick a
 * bucket by masking the hash, which needs a bucket count that is a power of two; growth keeps it
 * so by doubling. Both containers own their nodes.
 */
#include "dataset/core/name_table.h"

#include <cstring>

#include "dataset/core/string_hash_map.h"
#include "runtime/text/hash_key.h"

namespace tamrix::dataset {
namespace {

int lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

int32_t name_key_length(const name_key& key) {
  return static_cast<int32_t>(strnlen(key.text, kNameKeyLength));
}

void name_key_set(name_key& key, const char* text) {
  std::memset(key.text, 0, sizeof key.text);
  if (text == nullptr) return;
  std::memcpy(key.text, text, strnlen(text, kNameKeyLength));
}

// When one name is the start of the other, the shorter sorts first: "AB" equals "ab" and comes
// before "abc".
int32_t name_key_compare(const name_key& a, const name_key& b) {
  const int32_t na = name_key_length(a);
  const int32_t nb = name_key_length(b);
  const int32_t n = na < nb ? na : nb;
  for (int32_t i = 0; i < n; ++i) {
    const int ca = lowerAscii(static_cast<unsigned char>(a.text[i]));
    const int cb = lowerAscii(static_cast<unsigned char>(b.text[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

uint32_t name_key_hash(const name_key& key) { return hashKeyNoCase(key.text, name_key_length(key), 0); }

name_table::name_table() : buckets_(static_cast<size_t>(kLeastHashBuckets)) {}

name_table::~name_table() {
  // Unlinking node by node avoids the deep recursion that destroying a long chain through its head
  // would cause.
  for (std::unique_ptr<entry>& head : buckets_)
    while (head != nullptr) head = std::move(head->next);
}

name_table::entry* name_table::find(const name_key& key, uint32_t hash) const {
  // A hash of 0 means not yet computed. Any other value must be what name_key_hash gives for this
  // key, or an existing entry is missed.
  if (hash == 0) hash = name_key_hash(key);
  for (entry* e = buckets_[hash & (buckets_.size() - 1)].get(); e != nullptr; e = e->next.get())
    if (e->hash == hash && name_key_compare(e->key, key) == 0) return e;
  return nullptr;
}

void** name_table::value(const name_key& key, uint32_t hash) const {
  entry* e = find(key, hash);
  return e == nullptr ? nullptr : &e->value;
}

name_table::entry* name_table::insert(const name_key& key, uint32_t hash, bool& inserted) {
  if (hash == 0) hash = name_key_hash(key);
  if (entry* e = find(key, hash)) {
    inserted = false;
    return e;
  }
  // Growth comes before the bucket is picked, because doubling changes the mask.
  if (count_ >= bucketCount()) grow();
  auto fresh = std::make_unique<entry>();
  fresh->hash = hash;
  fresh->key = key;
  std::unique_ptr<entry>& head = buckets_[hash & (buckets_.size() - 1)];
  fresh->next = std::move(head);
  head = std::move(fresh);
  ++count_;
  inserted = true;
  return head.get();
}

void** name_table::valueSlot(const name_key& key, uint32_t hash, bool& inserted) {
  return &insert(key, hash, inserted)->value;
}

void name_table::grow() {
  const size_t n = buckets_.size();
  if (n >= static_cast<size_t>(kMostHashBuckets)) return;
  buckets_.resize(2 * n);
  for (size_t i = 0; i < n; ++i) {
    std::unique_ptr<entry> chain = std::move(buckets_[i]);
    std::unique_ptr<entry>* stay = &buckets_[i];
    std::unique_ptr<entry>* move = &buckets_[i + n];
    while (chain != nullptr) {
      std::unique_ptr<entry> rest = std::move(chain->next);
      // Bit n of the hash decides: with n = 8, hash 5 stays in bucket 5 while 13 moves from 5 to
      // 13. Entries are relinked, not copied, so pointers to their values survive growth.
      std::unique_ptr<entry>*& tail = (chain->hash & n) != 0 ? move : stay;
      *tail = std::move(chain);
      tail = &(*tail)->next;
      chain = std::move(rest);
    }
  }
}

attribute_list::~attribute_list() { clear(); }

void attribute_list::add(const char* name, const counted_string& value) {
  auto fresh = std::make_unique<node>();
  name_key_set(fresh->name, name);
  fresh->value = value;
  // New nodes go in front with no check for duplicates, so find returns the value added last under
  // a name.
  fresh->next = std::move(head_);
  head_ = std::move(fresh);
}

const counted_string* attribute_list::find(const char* name) const {
  name_key key;
  name_key_set(key, name);
  for (const node* n = head_.get(); n != nullptr; n = n->next.get())
    if (name_key_compare(n->name, key) == 0) return &n->value;
  return nullptr;
}

void attribute_list::clear() {
  while (head_ != nullptr) head_ = std::move(head_->next);
}

int32_t text_compare(const char* a, const char* b) {
  // strcmp promises only the sign of its result, hence the reduction to -1, 0 or 1; case counts
  // here.
  const int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool counted_string_differs(const counted_string& a, const counted_string& b) { return a.view() != b.view(); }

char* counted_string_writable_text(counted_string& s) { return s.unique_text(); }

}  // namespace tamrix::dataset
