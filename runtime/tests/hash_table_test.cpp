#include "runtime/text/hash_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamrix {
namespace {

CountedBytes of(const std::string& s) { return {s.data(), static_cast<int32_t>(s.size())}; }

TEST(HashKey, MatchesIndependentlyComputedValues) {
  // Computed with Python's unbounded integers reduced modulo 2^32.
  struct Case {
    std::string key;
    uint32_t hash;
  };
  const Case cases[] = {
      {"", 2255423537u},        {"a", 1904816740u},
      {"abc", 1348423111u},     {"Hello", 3916315158u},
      {"hello", 947438285u},    {std::string("a\0b", 3), 2114422606u},
      {"\xff\x80", 504302588u}, {"the quick brown fox", 3185161187u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(hashKey(c.key.data(), static_cast<int32_t>(c.key.size()), 0), c.hash);
  }
  EXPECT_EQ(hashKey("abc", 3, 12345), 1508515321u);
}

TEST(HashKey, LongTextsHashAsByteByByteSteps) {
  // Bytes (131 i + 7) mod 256, every value from 0 to 255 among them; the
  // hashes of 1000 and 13 of them computed as above.
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) % 256));
  EXPECT_EQ(hashKey(bytes.data(), 1000, 0), 2375821089u);
  EXPECT_EQ(hashKey(bytes.data(), 1000, 0xDEADBEEFu), 1612146400u);
  EXPECT_EQ(hashKey(bytes.data(), 13, 5), 1793965696u);
  // Every length about the groups of bytes taken at once (eight, and 32 on
  // vectors from 64 bytes on, weighted from the end below 288 bytes and
  // stepped from the start beyond), from two alignments, against the
  // definition's one step a byte.
  const auto stepwise = [](const char* text, int32_t length, uint32_t seed) {
    uint32_t h = seed ^ 0xFE51983Bu;
    for (int32_t i = 0; i < length; ++i) h = h * 33u + static_cast<unsigned char>(text[i]);
    return hashMix(h);
  };
  for (int32_t length = 0; length <= 320; ++length) {
    for (const int32_t start : {0, 3}) {
      for (const uint32_t seed : {0u, 7u, 0xFFFFFFFFu}) {
        EXPECT_EQ(hashKey(bytes.data() + start, length, seed), stepwise(bytes.data() + start, length, seed))
            << length << " " << start << " " << seed;
      }
    }
  }
  // Bytes of the largest value make the largest sums of the steps taken at
  // once.
  const std::string high(320, '\xFF');
  for (int32_t length = 0; length <= 320; ++length)
    EXPECT_EQ(hashKey(high.data(), length, 0), stepwise(high.data(), length, 0)) << length;
}

TEST(HashKey, TheMixingStepAloneHashesIntegers) {
  // Computed the same way as above.
  const std::pair<uint32_t, uint32_t> cases[] = {{0u, 0u},
                                                 {1u, 3416480077u},
                                                 {0xFFFFFFFFu, 1338206175u},
                                                 {2147483647u, 3306909846u},
                                                 {0x80000000u, 2377343126u}};
  for (const auto& [value, mixed] : cases) EXPECT_EQ(hashMix(value), mixed) << value;
}

TEST(HashTable, InitRoundsToAPowerOfTwoInRange) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 8},  {5, 8},         {8, 8},
                                               {9, 16}, {65536, 65536}, {70000, 65536}};
  for (const auto& [requested, buckets] : cases) {
    SCOPED_TRACE(requested);
    HashTable table;
    table.init(requested);
    EXPECT_EQ(table.bucketCount(), buckets);
    EXPECT_EQ(table.entryCount(), 0);
    table.destroy();
  }
}

TEST(HashTable, KeysAreExactByteStrings) {
  HashTable table;
  table.init(0);
  const std::string keys[] = {"Name", "name", "", std::string("a\0b", 3), std::string("a\0c", 3)};
  for (int32_t i = 0; i < 5; ++i) {
    int32_t inserted = 0;
    int32_t* value = table.insertValue(inserted, of(keys[i]));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(inserted, 1);
    *value = i;
  }
  EXPECT_EQ(table.entryCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(*table.findValue(of(keys[i])), i);

  int32_t inserted = 1;
  const std::string sameName = "Name";
  HashEntry* again = table.insert(inserted, of(sameName));
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(again, table.find(of(keys[0])));
  EXPECT_EQ(table.entryCount(), 5);
  EXPECT_EQ(table.find(of("NAME")), nullptr);
  // A caller may pass the hash it already has.
  EXPECT_EQ(table.find(of(keys[1]), hashKey("name", 4, 0)), table.find(of(keys[1])));
  table.destroy();
}

TEST(HashTable, GrowsBeforeTheInsertionThatOverfillsIt) {
  HashTable table;
  table.init(8);
  std::vector<std::string> keys;
  for (int32_t i = 0; i < 70000; ++i) keys.push_back("key" + std::to_string(i));
  int32_t inserted = 0;
  for (int32_t i = 0; i < 8; ++i) *table.insertValue(inserted, of(keys[i])) = i;
  EXPECT_EQ(table.bucketCount(), 8);
  *table.insertValue(inserted, of(keys[8])) = 8;
  EXPECT_EQ(table.bucketCount(), 16);
  for (int32_t i = 9; i < 70000; ++i) *table.insertValue(inserted, of(keys[i])) = i;
  EXPECT_EQ(table.bucketCount(), 65536) << "growth stops at 65,536 buckets";
  EXPECT_EQ(table.entryCount(), 70000);
  for (int32_t i = 0; i < 70000; ++i) {
    const int32_t* value = table.findValue(of(keys[i]));
    ASSERT_NE(value, nullptr) << keys[i];
    ASSERT_EQ(*value, i);
  }

  table.clear();
  EXPECT_EQ(table.bucketCount(), 8);
  EXPECT_EQ(table.entryCount(), 0);
  EXPECT_EQ(table.find(of(keys[0])), nullptr);
  *table.insertValue(inserted, of(keys[1])) = 1;
  EXPECT_EQ(*table.findValue(of(keys[1])), 1);
  table.destroy();
}

TEST(HashTable, IntegerKeysShareTheChainsWithByteStrings) {
  HashTable table;
  table.init(8);
  int32_t inserted = 0;
  // Keys 3 and 11 given the same hash share a chain.
  HashEntry* three = table.insert(inserted, 3, 5);
  ASSERT_NE(three, nullptr);
  three->value = 30;
  table.insert(inserted, 11, 5)->value = 110;
  const int32_t key3 = 3;
  const int32_t key11 = 11;
  const int32_t key19 = 19;
  EXPECT_EQ(table.find(&key3, 5), three);
  EXPECT_EQ(table.find(&key11, 5)->value, 110);
  // Same hash, another key: not found; the right key under another hash neither.
  EXPECT_EQ(table.find(&key19, 5), nullptr);
  EXPECT_EQ(table.find(&key3, 13), nullptr);

  // A hash of 0 stands for the integer hash of the key, on insert and find.
  table.insert(inserted, 7, 0)->value = 70;
  const int32_t key7 = 7;
  EXPECT_EQ(table.find(&key7, 0)->value, 70);
  EXPECT_EQ(table.find(&key7, hashMix(7))->value, 70);
  EXPECT_EQ(table.insert(inserted, 7, 0)->value, 70);
  EXPECT_EQ(inserted, 0);

  // Integer and byte-string entries never match each other, even under one hash.
  const std::string fourBytes("\x07\0\0\0", 4);
  table.insertValue(inserted, of(fourBytes), hashMix(7));
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(table.find(&key7, 0)->value, 70);
  EXPECT_EQ(table.entryCount(), 4);
  table.destroy();
}

// The steps both kinds of table share (this one and the record model's in
// dbengine/core/): a doubled array holds each entry in the bucket of its
// hash, every entry once.
TEST(HashBuckets, DoublingSplitsEachChainByTheBitOfTheOldCount) {
  struct Entry {
    Entry* next;
    uint32_t hash;
  };
  std::vector<Entry*> buckets(16, nullptr);
  std::vector<Entry*> made;
  for (uint32_t h : {0u, 8u, 16u, 24u, 3u, 11u, 5u, 0xFFFFFFFFu, 7u, 15u}) {
    made.push_back(new Entry{nullptr, h});
    hashbuckets::link(buckets.data(), 8, made.back());
  }
  hashbuckets::splitChains(buckets.data(), 8);
  std::vector<uint32_t> seen;
  for (int32_t i = 0; i < 16; ++i) {
    for (const Entry* e = buckets[static_cast<size_t>(i)]; e != nullptr; e = e->next) {
      EXPECT_EQ(hashbuckets::indexOf(e->hash, 16), static_cast<uint32_t>(i)) << e->hash;
      seen.push_back(e->hash);
    }
  }
  EXPECT_EQ(seen.size(), made.size());
  // The chain 24, 16, 8, 0 of bucket 0 split into 0, 16 and 8, 24: each
  // part reversed, as both tables have always kept it.
  ASSERT_NE(buckets[0], nullptr);
  EXPECT_EQ(buckets[0]->hash, 0u);
  EXPECT_EQ(buckets[0]->next->hash, 16u);
  EXPECT_EQ(buckets[8]->hash, 8u);
  EXPECT_EQ(buckets[8]->next->hash, 24u);
  hashbuckets::deleteChains(buckets.data(), 16);
  for (const Entry* head : buckets) EXPECT_EQ(head, nullptr);
}

TEST(HashBuckets, CountsArePowersOfTwoFrom8To65536) {
  const std::pair<int32_t, int32_t> cases[] = {{-1, 8}, {0, 8},       {8, 8},
                                               {9, 16}, {1000, 1024}, {65537, 65536}};
  for (const auto& [requested, count] : cases)
    EXPECT_EQ(hashbuckets::countFor(requested), count) << requested;
}

}  // namespace
}  // namespace tamrix
