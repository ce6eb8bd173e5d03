#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using recordtype::RecordKind;
using recordtype::recordTypeInfo;

TEST(RecordTypeCodes, CodesTheSystemNeverUsedAreUnknown) {
  const std::set<int32_t> unknown = {2, 6, 7, 9, 21, 23, 25, 26, 34, 39, 53, 54, 59, 62, 72};
  for (int32_t code = 1; code <= 116; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(recordTypeInfo(code) == nullptr, unknown.count(code) == 1);
  }
  for (const int32_t code : {0, 117, 200, -1, -32768}) EXPECT_EQ(recordTypeInfo(code), nullptr) << code;
}

TEST(RecordTypeCodes, OwnersReadTheRefusedCodesAndStringsHaveTheirOwnReader) {
  for (const int32_t code : {1, 4, 20, 27, 28, 55, 63, 68}) {
    SCOPED_TRACE(code);
    ASSERT_NE(recordTypeInfo(code), nullptr);
    EXPECT_EQ(recordTypeInfo(code)->kind, RecordKind::kRefused);
    EXPECT_EQ(recordtype::recordReader(code), nullptr);
  }
  EXPECT_EQ(recordTypeInfo(3)->kind, RecordKind::kString);
  EXPECT_EQ(recordTypeInfo(8)->kind, RecordKind::kString);
}

TEST(RecordTypeCodes, ClassesVariantsAndTheCodesWrittenNow) {
  struct Case {
    int32_t code;
    std::string_view className;
    int16_t variant;
    bool writtenNow;
  };
  const Case cases[] = {
      {10, "series", 0, true},        {11, "series", 0, true},         {60, "series", 0, true},
      {29, "DenseSheet", 1, false},   {57, "DenseSheet", 0, true},     {47, "GrAttributes", 4, false},
      {78, "GrAttributes", 6, true},  {42, "StateSpace", 42, false},   {49, "StateSpace", 49, true},
      {18, "summary_stat", 0, true} , {101, "summary_stat", 1, true},  {5, "sample", 1, true},
      {65, "sample", 0, true},        {66, "seriesAlpha", -1, true},   {74, "seriesAlpha", -1, true},
      {113, "Equation", 3, true},     {116, "NsregResults", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const recordtype::RecordTypeInfo* info = recordTypeInfo(c.code);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->code, c.code);
    EXPECT_EQ(info->kind, RecordKind::kObject);
    EXPECT_EQ(info->className, c.className);
    EXPECT_EQ(info->variant, c.variant);
    EXPECT_EQ(info->writtenNow, c.writtenNow);
  }
}

object* readNothing(diskBuffer& /*buffer*/, int32_t /*variant*/) { return nullptr; }

TEST(RecordTypeCodes, ClassesRegisterTheirReadingConstructors) {
  const recordtype::RecordReader before = recordtype::recordReader(116);
  EXPECT_EQ(recordtype::registerRecordReader(116, readNothing), before);
  EXPECT_EQ(recordtype::recordReader(116), readNothing);
  EXPECT_EQ(recordtype::registerRecordReader(116, before), readNothing);
  EXPECT_EQ(recordtype::recordReader(116), before);
}

}  // namespace
}  // namespace tamrix
