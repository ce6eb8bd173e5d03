/*
 * Checks the catalogue of summary statistics by looking entries up by key and by label and by
 * asking them for format codes. Lookups are compared by address with catalogue entries, so
 * returning a copy would fail. The second test walks the table up to its end key and sends each
 * entry back through the lookups.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lang/keywords/summary_stats.h"

namespace tamrix {
namespace {

TEST(SummaryStatCatalogue, KeysAreFoundDirectlyOrBySearch) {
  const auto catalogue = summaryStatCatalogue();
  // The extra entry is the end marker, on which the walk in the next test stops.
  ASSERT_EQ(catalogue.size(), static_cast<size_t>(kSummaryStatCount + 1));
  EXPECT_EQ(findSummaryStatInfo(7), &catalogue[7]);
  EXPECT_STREQ(findSummaryStatInfo(7)->label, "Schwarz criterion");
  EXPECT_EQ(findSummaryStatInfo(132), &catalogue[49]);
  EXPECT_EQ(findSummaryStatInfo(107), &catalogue[23]) << "the keys after 18 are not in key order";
  EXPECT_EQ(findSummaryStatInfo(106), &catalogue[24]);
  for (const int32_t missing : {105, 252, 19, 100, 133, -1, 32767}) {
    EXPECT_EQ(findSummaryStatInfo(missing), nullptr) << missing;
  }
  const SummaryStatInfo* unnamed = findSummaryStatInfo(18);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_STREQ(unnamed->label, "");
  EXPECT_EQ(unnamed->shown, 0);
}

TEST(SummaryStatCatalogue, EveryStatisticOnceByKeyAndLabel) {
  std::set<int32_t> keys;
  std::set<std::string> labels;
  for (const SummaryStatInfo& info : summaryStatCatalogue()) {
    if (info.key == kSummaryStatEndKey) break;
    SCOPED_TRACE(info.key);
    EXPECT_TRUE(keys.insert(info.key).second);
    EXPECT_EQ(findSummaryStatInfo(info.key), &info);
    // Several entries may lack a label, and an empty label must give -1, so only named entries can
    // round-trip.
    if (*info.label != '\0') {
      EXPECT_TRUE(labels.insert(info.label).second);
      EXPECT_EQ(summaryStatKeyFromLabel(info.label), info.key);
    }
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(kSummaryStatCount));
  EXPECT_EQ(summaryStatKeyFromLabel(""), -1);
  EXPECT_EQ(summaryStatKeyFromLabel("r-squared"), -1) << "labels compare exactly";
  EXPECT_EQ(summaryStatKeyFromLabel("Prob(J-statistic)"), 131);
}

// Integer kind: p; ratio kind above precision 3: p + (p - 3) / 10; else -p.
TEST(SummaryStatCatalogue, FormatCodesByKindAndPrecision) {
  struct Case {
    int32_t key;
    int32_t precision;
    double code;
  };
  const Case cases[] = {
      {12, 6, 6.3}, {16, 6, 6.0}, {8, 6, -6.0},  {0, 4, 4.1},  {104, 10, 10.7},
      {0, 3, -3.0}, {0, 2, -2.0}, {124, 3, 3.0}, {5, 0, -0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key * 100 + c.precision);
    const SummaryStatInfo* info = findSummaryStatInfo(c.key);
    ASSERT_NE(info, nullptr);
    // The ratio row {104, 10} gives 10 + 7 / 10 = 10.7, while ratio key 0 at precision 3 falls
    // through to -3.
    EXPECT_EQ(info->formatCode(c.precision), c.code);
  }
}

}  // namespace
}  // namespace tamrix
