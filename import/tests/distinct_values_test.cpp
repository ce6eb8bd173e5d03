// Coding of distinct values by hashing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "import/services/distinct_values.h"
#include "tabulation/value_coding.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;

TEST(DistinctValues, CodesCountFromZeroInOrderOfFirstAppearance) {
  const std::vector<double> values{2.5, NAN, -0.0, 2.5, 0.0, -NAN, INFINITY, 7};
  CodingKey key;
  key.numbers = values.data();
  // Entries read through an order: 7, 6, ..., 0.
  std::vector<int32_t> entries(8);
  std::iota(entries.rbegin(), entries.rend(), 0);
  std::vector<int32_t> codes(8, -9);
  EXPECT_EQ(codeDistinctValues(key, entries, 0, codes.data()), 5);
  EXPECT_THAT(codes, ElementsAre(0, 1, 2, 3, 4, 3, 2, 4));
  // The limit: five codes fit in five, not in four; counting needs no buffer.
  EXPECT_EQ(codeDistinctValues(key, entries, 5, nullptr), 5);
  EXPECT_EQ(codeDistinctValues(key, entries, 4, nullptr), -1);
  EXPECT_EQ(codeDistinctValues(CodingKey{}, entries, 0, nullptr), -1);
}

TEST(DistinctValues, TextsCompareByteForByteUpToTheirEnd) {
  // Width 3: "ab" with different bytes after its NUL is the same text;
  // "abc" fills the cell without a NUL.
  const char cells[] = {'a', 'b', 0, 'a', 'b', 0, 'a', 'b', 'c', 0, 'x', 'y', 'A', 'b', 0};
  CodingKey key;
  key.texts = cells;
  key.width = 3;
  const std::vector<int32_t> entries{0, 1, 2, 3, 4};
  std::vector<int32_t> codes(5);
  EXPECT_EQ(codeDistinctValues(key, entries, 0, codes.data()), 4);
  EXPECT_THAT(codes, ElementsAre(0, 0, 1, 2, 3));
}

TEST(DistinctValues, ManyValuesGrowTheTableAndKeepTheirCodes) {
  // 50,000 entries over 20,000 values: every entry's code is that of the
  // first entry with its value.
  std::mt19937 rng(2);
  std::vector<double> values(50000);
  for (auto& x : values) x = static_cast<double>(rng() % 20000) * 0.5;
  CodingKey key;
  key.numbers = values.data();
  std::vector<int32_t> entries(values.size());
  std::iota(entries.begin(), entries.end(), 0);
  std::vector<int32_t> codes(values.size());
  const int32_t count = codeDistinctValues(key, entries, 0, codes.data());
  std::vector<double> firstValue;
  for (size_t i = 0; i < values.size(); ++i) {
    if (codes[i] == static_cast<int32_t>(firstValue.size())) firstValue.push_back(values[i]);
    ASSERT_LT(codes[i], static_cast<int32_t>(firstValue.size()));
    ASSERT_EQ(firstValue[static_cast<size_t>(codes[i])], values[i]) << "entry " << i;
  }
  EXPECT_EQ(count, static_cast<int32_t>(firstValue.size()));
  EXPECT_GT(count, 15000);
  EXPECT_EQ(distinctValueCoder(), &importDistinctValueCoder()) << "start-up installs the coder";
}

}  // namespace
}  // namespace tamrix
