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

}  // namespace
}  // namespace tamrix
