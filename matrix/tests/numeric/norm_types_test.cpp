/*
 * Pins the code table: 0 to 3 give '1', '2', 'I' and 'F', and the neighbours -1 and 4 give '?'.
 */
#include "matrix/numeric/norm_types.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

TEST(NormTypeLetter, CodesMapToLapackLettersAndOthersToQuestionMark) {
  EXPECT_EQ(normTypeLetter(0), '1');
  EXPECT_EQ(normTypeLetter(1), '2');
  EXPECT_EQ(normTypeLetter(2), 'I');
  EXPECT_EQ(normTypeLetter(3), 'F');
  EXPECT_EQ(normTypeLetter(4), '?');
  EXPECT_EQ(normTypeLetter(-1), '?');
}

}  // namespace
}  // namespace tamrix
