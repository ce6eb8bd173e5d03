#include <gtest/gtest.h>

#include <climits>

#include "platform/sys/address_sanitizer.h"

namespace tamrix {
namespace {

int overflowingSum(int a, int b) { return a + b; }

// Undefined behaviour in a sanitized build stops the program with a report
// that names the file and line where it happened, whether the build reports
// it through the undefined-behaviour runtime or through a trap that
// AddressSanitizer reports (which it does only when the program's main sets
// its defaults: a bare trap ends the program with no word of where).
TEST(SanitizedBuild, UndefinedBehaviourStopsWithTheFileAndLineOfIt) {
#ifndef TAMRIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "not a sanitized build";
#else
  volatile int big = INT_MAX;
  EXPECT_DEATH(overflowingSum(big, 1), "sanitizer_defaults_test\\.cpp:[0-9]+");
#endif
}

}  // namespace
}  // namespace tamrix
