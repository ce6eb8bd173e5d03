/*
 * Checks the containers by what a caller can see: entry and bucket counts, returned pointers and
 * lookups. Bucket counts are compared exactly, so a change to the growing or shrinking thresholds
 * has to change these numbers too. Keys of string_hash_map differ by case, while name_table and
 * attribute_list ignore it. The last tests cover counted strings, whose copies share one body
 * until one of them is made writable.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dataset/core/name_table.h"
#include "dataset/core/string_hash_map.h"
#include "dataset/core/variable_list.h"

namespace tamrix::dataset {
namespace {

counted_string key(const std::string& text) { return counted_string(std::string_view(text)); }

TEST(StringHashMap, BucketsFollowTheLoad) {
  // The requested size is rounded up to a power of two, at least 8 and at most 65536: 9 gives 16,
  // while 100000 would need 131072 and is held at the limit.
  EXPECT_EQ(string_hash_map<int32_t>(0).bucketCount(), 8);
  EXPECT_EQ(string_hash_map<int32_t>(5).bucketCount(), 8);
  EXPECT_EQ(string_hash_map<int32_t>(9).bucketCount(), 16);
  EXPECT_EQ(string_hash_map<int32_t>(100000).bucketCount(), 65536);

  string_hash_map<int32_t> map;
  bool inserted = false;
  for (int i = 0; i < 8; ++i) *map.findOrInsertValue(key("k" + std::to_string(i)), 0, inserted) = i;
  EXPECT_EQ(map.bucketCount(), 8);
  *map.findOrInsertValue(key("k8"), 0, inserted) = 8;
  EXPECT_TRUE(inserted);
  EXPECT_EQ(map.bucketCount(), 16) << "the ninth entry doubles the buckets first";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(*map.findValue(key("k" + std::to_string(i))), i);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(map.remove(key("k" + std::to_string(i))));
  // Four entries are exactly a quarter of 16 buckets, which is not yet few enough to halve them.
  // The distance between the two thresholds keeps a map from resizing back and forth when one
  // entry is added and removed in turn.
  EXPECT_EQ(map.count(), 4);
  EXPECT_EQ(map.bucketCount(), 16);
  ASSERT_TRUE(map.remove(key("k5")));
  EXPECT_EQ(map.bucketCount(), 8) << "3 entries in 16 buckets halve them";
  EXPECT_FALSE(map.remove(key("k5")));
  for (int i = 6; i < 9; ++i)
    EXPECT_EQ(*map.findValue(key("k" + std::to_string(i))), i) << "kept through the halving";
}

TEST(StringHashMap, KeysWithCaseAndIteration) {
  string_hash_map<counted_string> map;
  bool inserted = false;
  auto* first = map.findOrInsert(key("Name"), 0, inserted);
  ASSERT_TRUE(inserted);
  EXPECT_FALSE(first->value.is_set()) << "a new entry's value is the empty text";
  first->value = key("v");
  // A repeated key gives back the existing entry itself, and inserted is reset to false, so one
  // flag serves for successive calls.
  EXPECT_EQ(map.findOrInsert(key("Name"), 0, inserted), first);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(map.count(), 1);
  map.findOrInsert(key("name"), 0, inserted);
  EXPECT_TRUE(inserted) << "keys differ by case";
  EXPECT_EQ(map.findValue(key("NAME")), nullptr);

  string_hash_map<int32_t> many;
  EXPECT_EQ(many.first(), nullptr);
  for (int i = 0; i < 300; ++i) many.findOrInsert(key(std::to_string(i)), 0, inserted);
  std::set<std::string> seen;
  // The set takes the keys in whatever order the buckets yield them, so the test does not depend
  // on an iteration order.
  for (auto* e = many.first(); e != nullptr; e = many.next(e)) seen.insert(std::string(e->key.view()));
  EXPECT_EQ(seen.size(), 300u) << "iteration visits every entry once";
  // The 257th entry had doubled 256 buckets to 512. Clearing drops the entries and goes back to
  // the smallest size as well.
  many.clear();
  EXPECT_EQ(many.count(), 0);
  EXPECT_EQ(many.bucketCount(), 8);
  EXPECT_EQ(many.first(), nullptr);
}

TEST(NameTable, NamesWithoutCaseCutAt64) {
  name_table table;
  name_key td, lower;
  name_key_set(td, "TD");
  name_key_set(lower, "td");
  bool inserted = false;
  *table.valueSlot(td, 0, inserted) = &table;
  ASSERT_TRUE(inserted);
  table.valueSlot(lower, 0, inserted);
  EXPECT_FALSE(inserted) << "TD and td are one entry";
  // The table's own address is just a recognisable pointer. Finding it through the other spelling
  // shows that both names reach the same slot.
  EXPECT_EQ(*table.value(lower), &table);
  EXPECT_EQ(table.count(), 1);

  const std::string seventy(70, 'x');
  name_key longKey, prefix;
  name_key_set(longKey, seventy.c_str());
  name_key_set(prefix, seventy.substr(0, 64).c_str());
  // The cut to 64 characters happens when the key is set, before any table is involved, so longer
  // names that differ only after that point collide.
  EXPECT_EQ(name_key_length(longKey), 64);
  EXPECT_EQ(name_key_compare(longKey, prefix), 0);
  table.insert(longKey, 0, inserted);
  table.insert(prefix, 0, inserted);
  EXPECT_FALSE(inserted) << "a 70-character name and its first 64 characters are the same key";
  name_key shorter;
  name_key_set(shorter, "T");
  // A name that is the beginning of another sorts before it.
  EXPECT_LT(name_key_compare(shorter, td), 0);
  EXPECT_EQ(table.find(shorter), nullptr);
}

TEST(NameTable, GrowsAtTheNinthNameAndStopsAtTheLimit) {
  name_table table;
  bool inserted = false;
  for (int i = 0; i < 8; ++i) {
    name_key k;
    name_key_set(k, ("n" + std::to_string(i)).c_str());
    table.insert(k, 0, inserted);
  }
  EXPECT_EQ(table.bucketCount(), 8);
  name_key ninth;
  name_key_set(ninth, "n8");
  table.insert(ninth, 0, inserted);
  EXPECT_EQ(table.bucketCount(), 16);
  // The last name is number 65537, one more than there are buckets, which below the limit would
  // have doubled them.
  for (int i = 9; i < 65537; ++i) {
    name_key k;
    name_key_set(k, ("n" + std::to_string(i)).c_str());
    table.insert(k, 0, inserted);
  }
  EXPECT_EQ(table.bucketCount(), 65536);
  EXPECT_EQ(table.count(), 65537) << "beyond the limit the chains lengthen";
  // The names went in with a small n and are looked up with a capital one. The picks include the
  // first entry, the one that caused the first doubling and the one past the limit.
  for (const int i : {0, 8, 40000, 65536}) {
    name_key k;
    name_key_set(k, ("N" + std::to_string(i)).c_str());
    EXPECT_NE(table.find(k), nullptr) << i;
  }
}

TEST(AttributeList, TheNewestOfANameWins) {
  attribute_list attributes;
  EXPECT_EQ(attributes.find("colspan"), nullptr);
  attributes.add("COLSPAN", key("2"));
  attributes.add("align", key("left"));
  attributes.add("colspan", key("3"));
  // Both spellings count as one name, so the later "3" hides the earlier "2".
  ASSERT_NE(attributes.find("ColSpan"), nullptr);
  EXPECT_EQ(attributes.find("ColSpan")->view(), "3");
  attributes.clear();
  EXPECT_EQ(attributes.find("align"), nullptr);
}

TEST(CountedStringHelpers, CompareAndUnshare) {
  EXPECT_EQ(text_compare("a", "b"), -1);
  // E9 is 233 and z is 122. As a signed char E9 would be negative and sort first.
  EXPECT_EQ(text_compare("\xE9", "z"), 1) << "unsigned bytes";
  EXPECT_EQ(text_compare("same", "same"), 0);
  EXPECT_TRUE(counted_string_differs(key("ab"), key("abc")));
  EXPECT_FALSE(counted_string_differs(key("ab"), key("ab")));
  counted_string a = key("text");
  counted_string b = a;
  counted_string_writable_text(b)[0] = 'n';
  EXPECT_EQ(a.view(), "text") << "the shared body was copied first";
  EXPECT_EQ(b.view(), "next");
}

TEST(VariableList, DescriptionsShareTheirTexts) {
  DsVariableList list;
  list.createVariables(3);
  EXPECT_EQ(list.count(), 3);
  list.at(2).name = key("income");
  list.resizeVariables(5);
  EXPECT_EQ(list.at(2).name.view(), "income") << "growing keeps the descriptions";
  // Descriptions added by growing start out without a type.
  EXPECT_EQ(list.at(4).type, DsTypeNone);
  list.resizeVariables(1);
  EXPECT_EQ(list.count(), 1);

  DsVariable source;
  source.type = DsTypeChar;
  source.width = 12;
  source.setFormat("fmt");
  source.name = key("name");
  source.valueLabelTable = key("label01");
  DsVariable copy;
  copy.assign(source);
  EXPECT_EQ(copy.width, 12);
  EXPECT_STREQ(copy.format, "fmt");
  // This compares addresses, so equal characters in a separate copy would fail.
  EXPECT_EQ(copy.name.text(), source.name.text()) << "the texts are shared, not copied";
  copy.clear();
  EXPECT_EQ(copy.type, DsTypeNone);
  // A description reused after clear() still has its old width, so the width must be set again
  // along with the type.
  EXPECT_EQ(copy.width, 12) << "clearing keeps the other words";
  EXPECT_FALSE(copy.name.is_set());
  EXPECT_FALSE(copy.valueLabelTable.is_set());
  list.destroyVariables();
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
}  // namespace tamrix::dataset
