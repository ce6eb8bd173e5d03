#include "data/scalar/scalar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

TEST(Scalar, PageLookupsReadItsValue) {
  testing::TestPage page;
  auto* x = new Scalar(2.5);
  ASSERT_TRUE(x->assignName(vstring("X"), true, true));
  EXPECT_EQ(page->objectTypeCode(vstring("X")), typecode::kScalar);
  EXPECT_EQ(page->scalarValue(vstring("X")), 2.5);
  EXPECT_EQ(page->vectorLength(vstring("X")), 1);
  std::vector<double> filled(3, 0.0);
  page->copyMatrixToDoubles(vstring("X"), filled, false);
  EXPECT_EQ(filled, (std::vector<double>{2.5, 2.5, 2.5}));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(Scalar, MissingValueWhereEveryValueIsRequired) {
  Scalar missing(NA);
  std::vector<double> target(2, 1.0);
  missing.copyToDoubles(target, false);
  EXPECT_TRUE(isNA(target[0]));
  missing.copyToDoubles(target, true);
  EXPECT_THAT(0, HasPendingError(704));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
