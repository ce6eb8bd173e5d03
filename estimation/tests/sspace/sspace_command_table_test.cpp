// The state space's command table against its dispatchers: every view and
// procedure word of the table reaches a command the state space carries
// out, by the command line's way and by a window's, rather than the answer
// of a number it does not know.
#include <gtest/gtest.h>

#include "estimation/sspace/state_space.h"
#include "estimation/tests/command_table_fixture.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/keywords/sspace_codes.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::run;

class SspaceCommandTable : public testing::CommandTableFixture {
 protected:
  SspaceCommandTable() : CommandTableFixture("u 80") {}
  void SetUp() override {
    CommandTableFixture::SetUp();
    ASSERT_TRUE(runLines({"series t = @trend", "series e = @sin(1.7 * t * t)", "series y = e", "smpl 2 80",
                          "genr y = y(-1) + 0.5 * e", "smpl @all", "sspace ss1",
                          "DO_ ss1.append @signal y = sv1 + [var = exp(c(1))]",
                          "DO_ ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]", "DO_ ss1.ml"}));
    space_ = pageObject<StateSpace>("SS1");
    ASSERT_NE(space_, nullptr);
  }
  nobject& object() override { return *space_; }
  // A command that leaves the state space unestimated leaves the next word
  // nothing but that to say, so it is estimated again.
  void renew() override { run("DO_ ss1.ml"); }
  StateSpace* space_ = nullptr;
};

// Each word of the table ends in a view, a result or an error of its own,
// over an estimated state space, and each view word in a view of a window;
// none in the answer to a number the state space has no command for, which
// a number between its views and one between its procedures show.
TEST_F(SspaceCommandTable, EveryWordReachesACommandOfTheStateSpace) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kStateSpace).commands; r->text != nullptr; ++r) {
    SCOPED_TRACE(r->text);
    const int32_t code = space_->commandCode(vstring(r->text));
    EXPECT_EQ(code, r->id);
    EXPECT_NE(commandError(code), errorcode::kNotYetImplemented);
    // UPDATECOEF is a view number that the procedure dispatch alone serves.
    if (code < 200 && code != sspacecommand::kUpdateCoefficients) {
      EXPECT_NE(windowError(code), errorcode::kNotYetImplemented);
    }
    ++words;
  }
  EXPECT_EQ(words, 42);
  EXPECT_EQ(commandError(sspacecommand::kStructure + 1), errorcode::kNotYetImplemented);
  EXPECT_EQ(windowError(sspacecommand::kStructure + 1), errorcode::kNotYetImplemented);
  EXPECT_EQ(commandError(sspacecommand::kMakeModel + 1), errorcode::kNotYetImplemented);
}

// Each filter and smoother word of the member table, all sharing one
// number, is one the member evaluation knows: at an observation of the
// estimated state space it answers a value, where a word it does not know
// under that number is refused.
TEST_F(SspaceCommandTable, EveryFilterMemberWordReachesAFilterOutput) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kStateSpace).ownMembers; r->text != nullptr; ++r) {
    if (r->id != sspacemember::kFilterOutput) continue;
    SCOPED_TRACE(r->text);
    MemberValue result;
    space_->evaluateDataMember(result, vstring(r->text), vstring("5"), r->id);
    EXPECT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    EXPECT_TRUE(result.valid);
    threadErrorClear();
    ++words;
  }
  EXPECT_EQ(words, 37);
  MemberValue result;
  space_->evaluateDataMember(result, vstring("@PRED_NOTHING"), vstring("5"), sspacemember::kFilterOutput);
  EXPECT_TRUE(threadErrorPending());
  EXPECT_FALSE(result.valid);
}

}  // namespace
}  // namespace tamrix
