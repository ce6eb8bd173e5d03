/*
 * Checks that the checked math functions turn domain errors and overflow into NA plus a code in
 * the thread's error record, while underflow gives a plain zero. The record outlives a call and a
 * pending code is not replaced, so tests that provoke errors clear it, and the table test does so
 * before every row.
 */
#include "runtime/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// One failing call and the error it must leave; the subject is compared only for code 68.
struct MathCase {
  const char* label;
  std::function<double()> call;
  int32_t code;
  const char* subject;
};

TEST(CheckedMath, ErrorsBecomeCodesAndNA) {
  const MathCase cases[] = {
      {"log(-1)", [] { return checkedLog(-1); }, 64, ""},
      {"log(0)", [] { return checkedLog(0); }, 64, ""},
      {"log10(-2)", [] { return checkedLog10(-2); }, 68, "LOG10"},
      {"sqrt(-4)", [] { return checkedSqrt(-4); }, 67, ""},
      {"pow(-8, 1/3)", [] { return checkedPow(-8, 1.0 / 3.0); }, 471, ""},
      {"pow(0, -1)", [] { return checkedPow(0, -1); }, 68, "^"},
      {"asin(2)", [] { return checkedAsin(2); }, 68, "ARCSIN"},
      {"acos(-3)", [] { return checkedAcos(-3); }, 68, "ARCCOS"},
      {"exp(1e6)", [] { return checkedExp(1e6); }, 60, ""},
      {"pow(10, 400)", [] { return checkedPow(10, 400); }, 60, ""},
      {"cosh(1000)", [] { return checkedCosh(1000); }, 60, ""},
  };
  for (const MathCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this, the code of the row before would be kept and hide the one this row sets.
    threadErrorClear();
    const double r = c.call();
    EXPECT_TRUE(isNA(r));
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    if (c.code == 68) {
      EXPECT_STREQ(threadErrorRecord().subject.text(), c.subject);
    }
  }
  threadErrorClear();
}

TEST(CheckedMath, UnderflowGivesZeroWithoutError) {
  EXPECT_EQ(checkedExp(-1000), 0.0);
  // The exact result, 1e-600, is far below the smallest double.
  EXPECT_EQ(checkedPow(1e-200, 3), 0.0);
  EXPECT_EQ(checkedExp(-745.5), 0.0) << "a subnormal result counts as underflow";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(CheckedMath, OrdinaryValuesAndNAArguments) {
  EXPECT_DOUBLE_EQ(checkedLog(std::exp(2.0)), 2.0);
  // A negative base is fine with a whole exponent; with 1/3 it gives error 471 in the table above.
  EXPECT_DOUBLE_EQ(checkedPow(-8, 3), -512);
  EXPECT_DOUBLE_EQ(checkedPow(0, 0), 1);
  EXPECT_DOUBLE_EQ(checkedSqrt(9), 3);
  EXPECT_TRUE(isNA(checkedLog(NA)));
  EXPECT_TRUE(isNA(checkedPow(NA, 2)));
  // An infinite argument gives NA without an error, just as NA itself does.
  EXPECT_TRUE(isNA(checkedSin(INFINITY)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(MathErrorHook, PendingErrorIsKept) {
  threadErrorSet(14);
  // Would set 64 on a clear record; the earlier 14 wins, and the result is NA all the same.
  EXPECT_TRUE(isNA(checkedLog(-1)));
  EXPECT_EQ(currentThreadErrorCode(), 14);
  threadErrorClear();
}

TEST(MathErrorHook, OtherTypesAreLossOfPrecisionAndTextsStay) {
  threadErrorSetWithTexts(5, "kept", "");
  threadErrorRecord().code = 0;  // a merge leaves texts behind a cleared code
  MathException e{MathErrorType::TotalLossOfPrecision, "sin", 1e300, 0, 0};
  // The hook returns 1 and writes NA into the exception's result. It sets the new code because the
  // old one was 0, yet leaves the subject that was already there.
  EXPECT_EQ(mathErrorHook(e), 1);
  EXPECT_TRUE(isNA(e.result));
  EXPECT_EQ(currentThreadErrorCode(), 63);
  EXPECT_STREQ(threadErrorRecord().subject.text(), "kept");
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
