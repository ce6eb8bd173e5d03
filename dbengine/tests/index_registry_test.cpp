/*
 * Tests the table that ties index numbers to field rows: handing out and releasing numbers,
 * building file names from them, and saving and loading the table. The stored form has one word
 * per number, holding the row that owns it or -1 when it is free. Most checks compare that form or
 * look up single rows after a change; no index file is opened.
 */
#include "dbengine/query/index_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "dbengine/tests/index_test_support.h"
#include "runtime/common/byte_stream.h"

namespace tamrix {
namespace {

using testing::codeOf;

using testing::layout400;

using testing::rowOf;

std::vector<int32_t> storedForm(const index_registry& registry) {
  int32_t words[kIndexNumbers];
  index_registry_stored_form(registry, words);
  return std::vector<int32_t>(words, words + kIndexNumbers);
}

// Checks that the numbers from `from` on are free and cuts them off, so a test need only list the
// numbers in use.
std::vector<int32_t> freeAfter(std::vector<int32_t> words, size_t from) {
  for (size_t i = from; i < words.size(); ++i) EXPECT_EQ(words[i], -1) << "number " << i;
  words.resize(from);
  return words;
}

TEST(IndexRegistry, StoresTheRowThatOwnsEachNumber) {
  index_registry registry;
  index_registry_init(registry, layout400(), counted_string("Data/MyBase"));
  EXPECT_EQ(index_registry_assign(registry, rowOf("name")), 0);
  EXPECT_EQ(index_registry_assign(registry, rowOf("description")), 1);
  // A row that already has a number gets the same one back, and no second number is used up.
  EXPECT_EQ(index_registry_assign(registry, rowOf("name")), 0);
  EXPECT_EQ(freeAfter(storedForm(registry), 2), (std::vector<int32_t>{7, 14}));
  EXPECT_EQ(index_registry_file_name(registry, rowOf("name")).view(), "Data/MyBase.e0");
  EXPECT_EQ(index_registry_file_name(registry, rowOf("description")).view(), "Data/MyBase.e1");
  EXPECT_EQ(index_registry_file_name(registry, rowOf("freq")).view(), "");
  EXPECT_EQ(index_registry_field_names(registry, counted_string(", ")).view(), "name, description");

  ram_file stream(counted_string("header"), 64);
  index_registry_save(registry, stream);
  // Sixteen numbers of four bytes each.
  ASSERT_EQ(stream.length(), 64);
  index_registry loaded;
  index_registry_init(loaded, layout400(), counted_string("Data/MyBase"));
  stream.seek(0);
  index_registry_load(loaded, stream);
  EXPECT_EQ(storedForm(loaded), storedForm(registry));
}

TEST(IndexRegistry, GivesTheLowestFreeNumberAndNoSeventeenth) {
  index_registry registry;
  index_registry_init(registry, layout400(), counted_string("base"));
  for (int32_t row = 0; row < kIndexNumbers; ++row) EXPECT_EQ(index_registry_assign(registry, row), row);
  const std::vector<int32_t> full = storedForm(registry);
  // With all 16 numbers taken, the result is 16, one past the last valid number, and the table
  // stays as it was.
  EXPECT_EQ(index_registry_assign(registry, 20), 16);
  EXPECT_EQ(storedForm(registry), full);
  EXPECT_EQ(index_registry_number(registry, 20), -1);

  index_registry_release(registry, 0);
  index_registry_release(registry, 5);
  // Numbers 0 and 5 are free again, and the lowest goes first.
  EXPECT_EQ(index_registry_assign(registry, rowOf("format")), 0);
  EXPECT_EQ(index_registry_assign(registry, 20), 5);
}

// Stored words come from a file: rows the layout lacks are passed over, and
// a row named twice keeps the later number.
TEST(IndexRegistry, LoadTakesOnlyRowsOfTheLayout) {
  // Row 7 is "name" and appears at 0 and 4, so 4 wins. Rows 99 and -7 are not in the layout and
  // leave their numbers unused.
  const int32_t words[kIndexNumbers] = {7, 99, -7, 14, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24};
  ram_file stream(counted_string("header"), 64);
  stream.write_longs(words, kIndexNumbers);
  stream.seek(0);
  index_registry registry;
  index_registry_init(registry, layout400(), counted_string("base"));
  (void)index_registry_assign(registry, rowOf("freq"));
  // Loading replaces the table: the number given to "freq" just before is gone afterwards.
  index_registry_load(registry, stream);
  EXPECT_EQ(index_registry_number(registry, rowOf("name")), 4);
  EXPECT_EQ(index_registry_number(registry, rowOf("description")), 3);
  EXPECT_EQ(index_registry_number(registry, rowOf("idspec")), 15);
  EXPECT_EQ(index_registry_number(registry, rowOf("freq")), -1);
  // Names are listed by row, not by number: "name" (row 7, number 4) comes before "description"
  // (row 14, number 3).
  EXPECT_EQ(index_registry_field_names(registry, counted_string("|")).view(), "name|description|idspec");
}

TEST(IndexRegistry, TellsIndexedFieldsByName) {
  index_registry registry;
  index_registry_init(registry, layout400(), counted_string("base"));
  (void)index_registry_assign(registry, rowOf("freq"));
  EXPECT_TRUE(index_registry_is_indexed(registry, counted_string("FREQ")));
  // A known field without an index is simply false; a name the layout lacks raises an error
  // instead.
  EXPECT_FALSE(index_registry_is_indexed(registry, counted_string("units")));
  EXPECT_EQ(codeOf([&] { (void)index_registry_is_indexed(registry, counted_string("region")); }), 400);
}

}  // namespace
}  // namespace tamrix
