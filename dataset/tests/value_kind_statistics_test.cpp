#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/core/value_kind_statistics.h"
#include "platform/com/variant.h"

namespace tamrix::dataset {
namespace {

// A column fed from cells written as short codes: "n" a number, "i" an
// integer, "d" a date, "e" the not-available error, "" empty, and any
// other text a text cell.
ValueKindStatistics columnOf(const std::vector<std::string>& cells, bool naAsEmpty = true) {
  ValueKindStatistics s;
  const double number = 1.5;
  const int32_t integer = 3, notAvailable = 2042;
  for (const auto& c : cells) {
    if (c == "n") s.addCell(6, &number, 0, naAsEmpty, true);
    else if (c == "i") s.addCell(5, &integer, 0, naAsEmpty, true);
    else if (c == "d") s.addCell(7, &number, 0, naAsEmpty, true);
    else if (c == "e") s.addCell(8, &notAvailable, 4, naAsEmpty, true);
    else s.addCell(2, c.data(), static_cast<int32_t>(c.size()), naAsEmpty, true);
  }
  return s;
}

TEST(ValueKindStatistics, CountsCellsByKind) {
  // Blanks count as empty and widen nothing; a fourth distinct short text
  // and a text that starts with a digit are counted, never remembered.
  auto s = columnOf({"   ", "a", "b", "c", "d4", "7up", "n", "i", "e", ""});
  EXPECT_EQ(s.total(), 10);
  EXPECT_EQ(s.empties(), 3);
  EXPECT_EQ(s.texts(), 5);
  EXPECT_EQ(s.rememberedCount(), 3);
  EXPECT_EQ(s.textWidth(), 3);
  EXPECT_EQ(s.numbers(), 1);
  EXPECT_EQ(s.integers(), 1);
  // Not available is an error without the flag.
  auto strict = columnOf({"e", "e"}, false);
  EXPECT_EQ(strict.errors(), 2);
  EXPECT_EQ(strict.empties(), 0);
  // Wide texts alike.
  ValueKindStatistics wide;
  const std::u16string text = u" \u00e9t\u00e9 ";
  wide.addCell(3, text.data(), static_cast<int32_t>(text.size()), true, true);
  EXPECT_EQ(wide.texts(), 1);
  EXPECT_EQ(wide.textWidth(), 3);
}

TEST(ValueKindStatistics, JudgesTheKindAndTheMissingValueText) {
  struct Case {
    std::vector<std::string> cells;
    const char16_t* missing;
    int32_t kind;
    std::u16string frequent;
    int32_t count;
  } cases[] = {
      {{"n", "n", "n", "-", "n", "-", "n"}, nullptr, 6, u"-", 2},  // the most frequent text set aside
      {{"i", "i", "i", "i"}, nullptr, 5, u"", 0},
      {{"i", "n", "i"}, nullptr, 6, u"", 0},
      {{"d", "d", "d", "na", "na"}, nullptr, 7, u"na", 2},
      {{"n", "a", "b", "c", "n"}, nullptr, 3, u"", 0},               // texts win
      {{"x", "x", "x"}, nullptr, 3, u"", 0},                          // only one repeated text
      {{"n", "n", "n", "n", "n", "-", "n", "n", "n", "n", "n"}, nullptr, 6, u"-", 1},  // one stray text in 11
      {{"n", "n", "-", "n"}, nullptr, 6, u"-", 1},  // the one text may stand for missing values
      {{"n", "n", "-", "?", "n"}, nullptr, 3, u"", 0},  // a second text is more than the share allows
      {{"n", "?", "?", "?", "n"}, u"?", 6, u"?", 3},
      {{}, nullptr, 6, u"", 0},                                       // no values: numeric
      {{"", "e", ""}, nullptr, 6, u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.cells));
    auto s = columnOf(c.cells);
    s.judge(0.9, c.missing);
    EXPECT_EQ(s.inferredKind(), c.kind);
    int32_t length = -1, count = -1;
    const char16_t* text = s.mostFrequentText(length, count);
    EXPECT_EQ(text == nullptr ? std::u16string() : std::u16string(text, static_cast<size_t>(length)), c.frequent);
    EXPECT_EQ(count, c.count);
  }
}

TEST(ValueKindStatistics, KindAgreementTable) {
  // Cell kinds 2 .. 8 against a numeric, a date and a text column.
  const int32_t expected[3][7] = {
      {-1, -1, 1, 1, 1, -1, 0},   // number
      {-1, -1, -1, -1, -1, 1, 0},  // date
      {0, 0, 0, 0, 0, 0, 0},      // text
  };
  const std::vector<std::string> columns[3] = {{"n"}, {"d"}, {"a", "b"}};
  for (int k = 0; k < 3; ++k) {
    auto s = columnOf(columns[k]);
    s.judge(0.9, nullptr);
    for (int32_t cell = 2; cell <= 8; ++cell) {
      SCOPED_TRACE(std::to_string(k) + " " + std::to_string(cell));
      EXPECT_EQ(s.kindAgreement(cell), expected[k][cell - 2]);
    }
  }
}

TEST(ValueKindStatistics, FeedsVariantBlocksColumnByColumn) {
  VariantArrayBlock block;
  ASSERT_TRUE(block.create(3, 2));
  *block.element(0, 0) = platform::variantOfDouble(1);
  *block.element(1, 0) = platform::variantOfText(" x ");
  *block.element(2, 0) = platform::variantOfError(static_cast<int32_t>(0x800A07FAu));
  *block.element(0, 1) = platform::variantOfDate(45000);
  *block.element(1, 1) = platform::variantOfBool(true);
  EXPECT_EQ(block.element(3, 0), nullptr);
  ValueKindStatistics s;
  s.addVariantBlock(block, 0, 0, 2, 0, true, false);
  EXPECT_EQ(s.total(), 3);
  EXPECT_EQ(s.numbers(), 1);
  EXPECT_EQ(s.texts(), 1);
  EXPECT_EQ(s.textWidth(), 1);
  EXPECT_EQ(s.empties(), 1);
  // Keeping the counts adds the second column; without keep they restart.
  s.addVariantBlock(block, 0, 1, 2, 1, true, true);
  EXPECT_EQ(s.total(), 6);
  EXPECT_EQ(s.dates(), 1);
  EXPECT_EQ(s.integers(), 1);
  s.addVariantBlock(block, 0, 1, 0, 1, true, false);
  EXPECT_EQ(s.total(), 1);
  // A single value attached becomes a one-element block.
  platform::Variant one = platform::variantOfDouble(2);
  VariantArrayBlock single;
  ASSERT_TRUE(single.attach(one));
  EXPECT_EQ(one.type, platform::kVtEmpty);
  EXPECT_EQ(single.extent(0), 1);
  EXPECT_EQ(single.element(0, 0)->r8, 2);
}

TEST(ValueKindStatistics, VariantTypesToCellKinds) {
  const struct {
    uint16_t type;
    int32_t kind;
  } cases[] = {{platform::kVtEmpty, 0},   {platform::kVtNull, 1},     {platform::kVtI2, 5},
               {platform::kVtUi8, 5},     {platform::kVtCy, 6},       {platform::kVtDecimal, 6},
               {platform::kVtDate, 7},    {platform::kVtBstr, 3},     {platform::kVtDispatch, 9},
               {platform::kVtBool, 4},    {platform::kVtVariant, 11}, {platform::kVtError, 8},
               {platform::kVtArray | platform::kVtR8, 10}, {platform::kVtByRef | platform::kVtR8, 6}};
  for (const auto& c : cases) EXPECT_EQ(variantValueKind(c.type), c.kind) << c.type;
}

}  // namespace
}  // namespace tamrix::dataset
