#include "runtime/text/reserved_names.h"

#include <gtest/gtest.h>

#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

TEST(ObjectNames, ReservedWordsAndTheBuiltInNames) {
  for (const char* word : {"D", "LOG", "COM1", "NA", "GARCH", "ENDIF", "UNTITLED"}) {
    EXPECT_TRUE(isReservedName(vstring(word), false)) << word;
  }
  for (const char* name : {"C", "RESID", "log", "LOGS", "", "X"}) {
    EXPECT_FALSE(isReservedName(vstring(name), false)) << name;
  }
  EXPECT_TRUE(isReservedName(vstring("C"), true));
  EXPECT_TRUE(isReservedName(vstring("RESID"), true));
  EXPECT_FALSE(isReservedName(vstring("RESIDS"), true));
}

}  // namespace
}  // namespace tamrix
