/*
 * Exercises the engine's chained hash tables, one kind keyed by text and one by integers, through
 * functions for the common layout and functions per key type. A test gives its table buckets with
 * hash_table_init before the first insert, then checks bucket_count, entry_count and the chains as
 * well as the lookups. The cases follow a table through growth by doubling, collapse into one
 * sorted chain, expansion, clear and destroy. The insert functions take a precomputed hash, where
 * 0 asks for the key's own, and report through a bool whether the entry is new.
 */
#include "dbengine/core/hash_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/tests/index_test_support.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix {
namespace {

using testing::cs;

// Every entry the traversal visits, in its order.
template <class Entry>
std::vector<const Entry*> walk(const hash_table<Entry>& table) {
  std::vector<const Entry*> entries;
  // The next entry is found from the current one, so the table must not change during the loop.
  // The collected pointers still belong to the table and end with its entries.
  for (const Entry* e = hash_table_first_entry(table); e != nullptr; e = hash_table_cursor_entry(table, e)) {
    entries.push_back(e);
  }
  return entries;
}

TEST(EngineHashTable, InitRoundsToAPowerOfTwoFrom8To65536) {
  // Requests below 8 rise to 8, 9 goes up to 16, and 100000 is cut to 65536 although the next
  // power of two would be 131072. A power of two lets hash & (bucket_count - 1) pick the bucket.
  const std::pair<int32_t, int32_t> cases[] = {{0, 8}, {5, 8}, {8, 8}, {9, 16}, {100000, 65536}};
  for (const auto& [requested, buckets] : cases) {
    SCOPED_TRACE(requested);
    int_hash_table table;
    hash_table_init(table, requested);
    EXPECT_EQ(table.bucket_count, buckets);
    EXPECT_EQ(table.entry_count, 0);
    EXPECT_EQ(hash_table_first_entry(table), nullptr);
  }
}

TEST(EngineHashTable, KeyHashesAreTheByteHashAndTheMixingStep) {
  // From the definitions, computed independently with Python integers mod 2^32.
  EXPECT_EQ(string_key_hash(cs("abc")), 3493582718u);  // over "abc" and its NUL
  EXPECT_EQ(string_key_hash(counted_string()), 1780605574u);
  // Key 0 hashes to 0, the same value that insert takes as a request to compute the hash, so for
  // this key both readings agree.
  const std::pair<int32_t, uint32_t> ints[] = {
      {0, 0u}, {1, 3416480077u}, {-1, 1338206175u}, {8, 1562036840u}, {1021, 3377423294u}};
  for (const auto& [key, hash] : ints) EXPECT_EQ(int_key_hash(key), hash) << key;
}

TEST(EngineHashTable, TextKeysShareTheKeysBodyAndMatchWholeTexts) {
  string_hash_table table;
  hash_table_init(table, 8);
  const counted_string key = cs("Name");
  bool inserted = false;
  string_hash_entry* e = string_hash_table_insert(table, key, 0, inserted);
  ASSERT_TRUE(inserted);
  // Equal addresses show that the entry refers to the caller's text instead of copying it. The
  // count of 2 is the local key plus the entry's key.
  EXPECT_EQ(&e->key.body(), &key.body());
  EXPECT_EQ(key.reference_count(), 2);
  e->value = 41;

  // Another body with the same text finds the entry; case and length count.
  string_hash_entry* again = string_hash_table_insert(table, cs("Name"), 0, inserted);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(again, e);
  EXPECT_EQ(table.entry_count, 1);
  EXPECT_EQ(string_hash_table_value_slot(table, cs("name")), nullptr);
  EXPECT_EQ(string_hash_table_value_slot(table, cs("Nam")), nullptr);
  ASSERT_NE(string_hash_table_value_slot(table, cs("Name")), nullptr);
  // The hash passed here is the one insert worked out for itself when given 0, so the lookup
  // reaches the same entry and reads the 41 stored through the entry pointer.
  EXPECT_EQ(*string_hash_table_value_slot(table, cs("Name"), string_key_hash(key)), 41);
  *string_hash_table_value_slot_insert(table, cs("Other")) = 7;
  EXPECT_EQ(*string_hash_table_value_slot(table, cs("Other")), 7);
}

TEST(EngineHashTable, IntegerKeysGetAnEmptyTextValue) {
  int_hash_table table;
  hash_table_init(table, 0);
  bool inserted = false;
  int_hash_entry* e = int_hash_table_insert(table, 0, 0, inserted);
  ASSERT_TRUE(inserted);
  EXPECT_FALSE(e->value.is_set());
  *int_hash_table_value_slot_insert(table, 0) = cs("zero");
  *int_hash_table_value_slot_insert(table, -5) = cs("minus five");
  // Key 0 was already present, so its slot call reused the entry and only -5 added one.
  EXPECT_EQ(table.entry_count, 2);
  EXPECT_EQ(int_hash_table_value_slot(table, 0)->view(), "zero");
  EXPECT_EQ(int_hash_table_value_slot(table, -5)->view(), "minus five");
  EXPECT_EQ(int_hash_table_value_slot(table, 5), nullptr);
}

TEST(EngineHashTable, TheNinthEntryDoublesTheTableBeforeItIsAdded) {
  int_hash_table table;
  hash_table_init(table, 8);
  bool inserted = false;
  // Keys 0, 7, up to 49 bring the table to as many entries as buckets, the fullest it gets without
  // growing.
  for (int32_t k = 0; k < 8; ++k) (void)int_hash_table_insert(table, k * 7, 0, inserted);
  EXPECT_EQ(table.bucket_count, 8);
  (void)int_hash_table_insert(table, 0, 0, inserted);  // present: no growth
  EXPECT_EQ(table.bucket_count, 8);
  (void)int_hash_table_insert(table, 1000, 0, inserted);
  EXPECT_EQ(table.bucket_count, 16);
  EXPECT_EQ(table.entry_count, 9);
  // Doubling moves entries between chains, so the older keys are looked up again.
  for (int32_t k = 0; k < 8; ++k) EXPECT_NE(int_hash_table_value_slot(table, k * 7), nullptr) << k;
  // Every entry sits in the bucket of its hash.
  for (const int_hash_entry* e : walk(table)) {
    bool found = false;
    // The mask 15 is bucket_count - 1. A hash of 8 belongs to bucket 0 under the old mask 7 but to
    // bucket 8 now; an entry left behind would still be walked, yet lookups would miss it.
    for (const int_hash_entry* c = table.buckets[e->hash & 15u]; c != nullptr; c = c->next) found |= c == e;
    EXPECT_TRUE(found) << e->key;
  }
}

TEST(EngineHashTable, AtTheLargestBucketCountChainsLengthen) {
  string_hash_table table;
  hash_table_init(table, kHashTableMaxBuckets);
  bool inserted = false;
  // The bound is inclusive: keys 0 to 65536 are 65537 distinct texts, one more than the buckets,
  // which would double a smaller table.
  for (int32_t k = 0; k <= kHashTableMaxBuckets; ++k) {
    (void)string_hash_table_insert(table, counted_string(std::to_string(k)), 0, inserted);
  }
  EXPECT_EQ(table.bucket_count, kHashTableMaxBuckets);
  EXPECT_EQ(table.entry_count, kHashTableMaxBuckets + 1);
  EXPECT_NE(string_hash_table_value_slot(table, cs("0")), nullptr);
  EXPECT_NE(string_hash_table_value_slot(table, cs(std::to_string(kHashTableMaxBuckets))), nullptr);
  EXPECT_EQ(walk(table).size(), static_cast<size_t>(kHashTableMaxBuckets + 1));
}

TEST(EngineHashTable, CollapseWalksInKeyOrderAndExpandRestoresLookups) {
  int_hash_table table;
  hash_table_init(table, 8);
  // 20 keys in scrambled order, negative ones among them.
  std::vector<int32_t> keys;
  // 7919 leaves 6 modulo the prime 41, so the 20 keys are distinct: -20, -14, -8 and so on, with
  // -19 at i = 7. A duplicate would make the entry count fall short.
  for (int32_t i = 0; i < 20; ++i) keys.push_back((i * 7919) % 41 - 20);
  for (int32_t key : keys)
    *int_hash_table_value_slot_insert(table, key) = counted_string(std::to_string(key));
  ASSERT_EQ(table.entry_count, 20);
  // Starting from 8 buckets, the 9th entry gives 16 and the 17th gives 32.
  ASSERT_EQ(table.bucket_count, 32);

  int_hash_table_collapse_sorted(table);
  EXPECT_EQ(table.bucket_count, 1);
  std::vector<int32_t> walked;
  for (const int_hash_entry* e : walk(table)) walked.push_back(e->key);
  std::vector<int32_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  // The order is signed: -20 comes first, before zero and the positive keys.
  EXPECT_EQ(walked, sorted);

  int_hash_table_expand(table);
  EXPECT_EQ(table.bucket_count, 32);
  EXPECT_EQ(table.entry_count, 20);
  for (int32_t key : keys) {
    const counted_string* value = int_hash_table_value_slot(table, key);
    ASSERT_NE(value, nullptr) << key;
    EXPECT_EQ(value->view(), std::to_string(key));
  }
  int_hash_table_expand(table);  // not collapsed: nothing changes
  EXPECT_EQ(table.bucket_count, 32);
}

TEST(EngineHashTable, CollapseMergesEqualKeysLowerBucketFirst) {
  // Equal keys only meet through a precomputed hash that differs from the
  // key's own; buckets 2 and 6 merge when 8 buckets halve, 2 before 6.
  int_hash_table table;
  hash_table_init(table, 8);
  bool inserted = false;
  // Under mask 7, 0x16 falls in bucket 6 and 0x12 in bucket 2; under mask 3 both fall in 2. Bucket
  // 6 is filled first, so the order expected below cannot come from the order of insertion.
  int_hash_entry* inSix = int_hash_table_insert(table, 3, 0x16u, inserted);
  int_hash_entry* inTwo = int_hash_table_insert(table, 3, 0x12u, inserted);
  ASSERT_NE(inSix, inTwo);
  int_hash_table_collapse_sorted(table);
  const std::vector<const int_hash_entry*> order = walk(table);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], inTwo);
  EXPECT_EQ(order[1], inSix);
}

TEST(EngineHashTable, ExpandOfAFewEntriesGivesEightBuckets) {
  int_hash_table table;
  hash_table_init(table, 64);
  for (int32_t k = 0; k < 5; ++k) (void)int_hash_table_value_slot_insert(table, k);
  int_hash_table_collapse_sorted(table);
  int_hash_table_expand(table);
  // The size follows from the entry count, not from the 64 buckets before the collapse: five
  // entries fit the minimum of 8.
  EXPECT_EQ(table.bucket_count, 8);
  EXPECT_EQ(walk(table).size(), 5u);
}

TEST(EngineHashTable, ClearLeavesEightEmptyBucketsAndFreesEverything) {
  // The counters cover allocations beyond this table, so the test compares against a starting
  // reading instead of zero.
  const int64_t bytesBefore = tracked_allocated_bytes();
  const int64_t blocksBefore = tracked_allocated_blocks();
  {
    int_hash_table table;
    hash_table_init(table, 32);
    for (int32_t k = 0; k < 20; ++k) *int_hash_table_value_slot_insert(table, k) = cs("value");
    int_hash_table_clear(table);
    EXPECT_EQ(table.bucket_count, 8);
    EXPECT_EQ(table.entry_count, 0);
    EXPECT_EQ(hash_table_first_entry(table), nullptr);
    (void)int_hash_table_value_slot_insert(table, 4);  // still usable
    // The table also leaves its scope before the counters are read again, so a text, entry or
    // bucket array still held shows up as a difference.
    int_hash_table_destroy(table);
    EXPECT_EQ(table.buckets, nullptr);
  }
  EXPECT_EQ(tracked_allocated_bytes(), bytesBefore);
  EXPECT_EQ(tracked_allocated_blocks(), blocksBefore);
}

}  // namespace
}  // namespace tamrix
