#include <gtest/gtest.h>

#include <string>

#include "app/startup/program_startup.h"
#include "objects/button_bar_binding.h"
#include "platform/testing/test_support.h"
#include "runtime/address_space_manager.h"
#include "runtime/block_list_allocator.h"
#include "runtime/dates/date_pair.h"
#include "runtime/process_heap.h"
#include "runtime/settings/settings.h"
#include "runtime/startup_values.h"
#include "runtime/text/cell_value_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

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
  EXPECT_EQ(v.formatOfKindZero.numberWord, globalSettings().defaultDisplayFormat.numberWord)
      << "kind 0 is the default display format";
  EXPECT_TRUE(v.clearedDirEntry.isFree());

  ASSERT_NE(classBarBinding(typecode::kEquation), nullptr);
}

TEST(ProgramStartup, ASecondStartLeavesTheRunningProgramAlone) {
  threadErrorSet(29);
  startProgram({.startThreadPool = false});
  EXPECT_EQ(currentThreadErrorCode(), 29) << "the main thread's error record was not made again";
  threadErrorClear();
}

// The hooks that no program reaches without windows: a cell's typed text and
// a workbook's dialog views get the real services from start-up.
TEST(ProgramStartup, InstallsTheServicesOfCellsAndWorkbookDialogs) {
  double value = 0;
  ASSERT_TRUE(readCellValueText(vstring(" 2*(3+4) "), value));
  EXPECT_EQ(value, 14.0);
  EXPECT_FALSE(readCellValueText(vstring("nosuch + 1"), value));
  EXPECT_EQ(currentThreadErrorCode(), 6) << "a name that names nothing is not a number";
  threadErrorClear();

  workbook* book =
      createPageFromSpec(nullptr, vstring("a 2001 2005"), vstring(), vstring(), false, 0, nullptr);
  ASSERT_NE(book, nullptr);
  // PAGERENAME's dialog view runs the command without arguments: its own
  // error, not the silence of a dropped request.
  EXPECT_EQ(book->runView(20, 0), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 865) << "Workfile page name not specified";
  threadErrorClear();
  closeWorkbook(book);
}

}  // namespace
}  // namespace tamrix
