/*
 * Checks that renaming by wildcards writes the new name on success, and otherwise returns false
 * with error 828 pending, both for a name that does not match and for patterns whose wildcards
 * differ.
 */
#include "runtime/text/wildcard_rename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(WildcardRename, NewNameOrError828) {
  vstring out;
  ASSERT_TRUE(renameByWildcards(vstring("GDP_US"), out, vstring("gdp_*"), vstring("Y_*"), true));
  EXPECT_EQ(std::string(out.view()), "Y_US");
  EXPECT_FALSE(renameByWildcards(vstring("GDP_US"), out, vstring("gdp_*"), vstring("Y_*"), false));
  EXPECT_THAT(0, HasPendingError(828));
  // Cleared so that the next 828 can only come from the incompatible patterns.
  threadErrorClear();
  EXPECT_FALSE(renameByWildcards(vstring("A"), out, vstring("*"), vstring("B?"), true));
  EXPECT_THAT(0, HasPendingError(828));
}

}  // namespace
}  // namespace tamrix
