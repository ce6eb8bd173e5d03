#include <gtest/gtest.h>

#include <string>

#include "app/startup/program_startup.h"
#include "objects/button_bar_binding.h"
#include "platform/testing/test_support.h"
#include "runtime/address_space_manager.h"
#include "runtime/block_list_allocator.h"
#include "runtime/dates/date_pair.h"
#include "runtime/process_heap.h"
#include "runtime/startup_values.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The test main runs the program's start-up routine; what it made is here.
TEST(ProgramStartup, MakesTheSharedObjects) {
  EXPECT_EQ(std::string(stringPool().name()), "String");
  EXPECT_EQ(stringPool().blockSize(), 65536);
  EXPECT_EQ(stringPool().granularity(), 4);
  EXPECT_EQ(stringPool().maxBlocks(), 12288);
  EXPECT_EQ(addressSpaceManager().capacity(), 90112);

  ASSERT_TRUE(startupValuesExist());
  const StartupValues& v = startupValues();
  EXPECT_EQ(v.daysSince2001Epoch, (DatePair{kDay20010101, 0}));
  EXPECT_EQ(v.daysSince2000Epoch, (DatePair{kDay20000101, 0})) << "2000 is a leap year of 366 days";
  EXPECT_EQ(v.timeOfDayEpoch, (DatePair{-1, 0}));
  EXPECT_EQ(v.timeOfDayEpochExpanded, (DatePair{-1, 0}));
  // A signed count packs as a sign nibble (1 negative, 3 positive) over its size.
  EXPECT_EQ(v.packedMinusNine, 0x19);
  EXPECT_EQ(v.formatOfKindMinusNine.numberWord, 0x19);
  EXPECT_EQ(v.formatOfKindZero.numberWord, 0x30);
  EXPECT_TRUE(v.clearedDirEntry.isFree());

  ASSERT_NE(classBarBinding(typecode::kEquation), nullptr);
}

TEST(ProgramStartup, ASecondStartLeavesTheRunningProgramAlone) {
  threadErrorSet(29);
  startProgram({.startThreadPool = false});
  EXPECT_EQ(currentThreadErrorCode(), 29) << "the main thread's error record was not made again";
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
