#include "workfile/active_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/fake_active_page.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::string str(const vstring& s) { return std::string(s.view()); }

TEST(ActivePage, CheckReportsAMissingPageOrObjects) {
  EXPECT_EQ(checkActivePage(false, false), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(checkActivePage(false, true), 1);
  EXPECT_THAT(0, HasPendingError(20));
  threadErrorClear();
  testing::FakeActivePage page;
  EXPECT_EQ(checkActivePage(false, true), 0);
  EXPECT_EQ(checkActivePage(true, true), 1);
  EXPECT_THAT(0, HasPendingError(868));
  threadErrorClear();
  page.add("X", typecode::kScalar, {1});
  EXPECT_EQ(checkActivePage(true, true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(ActivePage, FindsObjectsByNameAndType) {
  testing::FakeActivePage page;
  page.add("V", typecode::kVector, {1, 2});
  EXPECT_EQ(findObjectType(vstring("V"), 0, true), typecode::kVector);
  EXPECT_EQ(findObjectType(vstring("V"), typecode::kVector, true), typecode::kVector);
  EXPECT_EQ(findObjectType(vstring("V"), typecode::kScalar, false), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(findObjectType(vstring("W"), 0, true), 0);
  EXPECT_THAT(0, HasPendingError(6));
  EXPECT_EQ(str(threadErrorRecord().subject), "W");
}

TEST(ActivePage, FreeNamesFromABaseAndACounter) {
  EXPECT_EQ(str(uniqueObjectName(vstring("graph"))), "GRAPH01") << "no page: every name is free";
  testing::FakeActivePage page;
  page.add("GRAPH01", typecode::kScalar, {1});
  page.add("GRAPH02", typecode::kScalar, {1});
  page.add("VAR01", typecode::kScalar, {1});
  EXPECT_EQ(str(uniqueObjectName(vstring("graph"))), "GRAPH03");
  EXPECT_EQ(str(uniqueObjectName(vstring(""))), "VAR02");
  EXPECT_EQ(str(uniqueObjectName(vstring("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))), "ABCDEFGHIJKLMNOPQRSTUV01")
      << "names stay within 24 characters";
  for (int i = 1; i < 100; ++i) {
    page.add("Z" + std::string(i < 10 ? "0" : "") + std::to_string(i), typecode::kScalar, {1});
  }
  EXPECT_EQ(str(uniqueObjectName(vstring("z"))), "Z100");
}

}  // namespace
}  // namespace tamrix
