// The likelihood object's command table against its dispatchers: every view
// and procedure word of the table reaches a command the object carries out,
// by the command line's way and by a window's, rather than the answer of a
// number it does not know.
#include <gtest/gtest.h>

#include "estimation/logl/likelihood_object.h"
#include "estimation/tests/command_table_fixture.h"
#include "objects/keywords/logl_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::run;

class LoglCommandTable : public testing::CommandTableFixture {
 protected:
  LoglCommandTable() : CommandTableFixture("u 60") {}
  void SetUp() override {
    CommandTableFixture::SetUp();
    ASSERT_TRUE(runLines({"series t = @trend", "series x = @cos(0.3 * t)",
                          "series y = 1 + 0.5 * x + @sin(1.7 * t * t)", "logl ll1", "DO_ ll1.append @logl lf",
                          "DO_ ll1.append res = y - c(1) - c(2) * x",
                          "DO_ ll1.append lf = log(@dnorm(res / @sqrt(c(3)))) - log(c(3)) / 2",
                          "DO_ ll1.append @param c(1) 0 c(2) 0 c(3) 1", "DO_ ll1.ml"}));
    object_ = pageObject<MLEobject>("LL1");
    ASSERT_NE(object_, nullptr);
  }
  nobject& object() override { return *object_; }
  // A command that leaves the object unestimated leaves the next word
  // nothing but that to say, so it is estimated again.
  void renew() override { run("DO_ ll1.ml"); }
  MLEobject* object_ = nullptr;
};

// Each word of the table ends in a view, a result or an error of its own,
// over an estimated object, and each view word in a view of a window; none
// in the answer to a number the object has no command for, which a number
// between its views and the one after its last procedure show.
TEST_F(LoglCommandTable, EveryWordReachesACommandOfTheLikelihoodObject) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kLogLikelihood).commands; r->text != nullptr;
       ++r) {
    SCOPED_TRACE(r->text);
    const int32_t code = object_->commandCode(vstring(r->text));
    EXPECT_EQ(code, r->id);
    EXPECT_NE(commandError(code), errorcode::kNotYetImplemented);
    // WALD takes its restrictions and UPDATECOEF makes no view: the
    // procedure dispatch alone serves them.
    if (code < 200 && code != loglcommand::kWald && code != loglcommand::kUpdateCoefficients) {
      EXPECT_NE(windowError(code), errorcode::kNotYetImplemented);
    }
    ++words;
  }
  EXPECT_EQ(words, 26);
  EXPECT_EQ(commandError(loglcommand::kGradients + 1), errorcode::kNotYetImplemented);
  EXPECT_EQ(windowError(loglcommand::kGradients + 1), errorcode::kNotYetImplemented);
  EXPECT_EQ(commandError(loglcommand::kMakeModel + 1), errorcode::kNotYetImplemented);
}

}  // namespace
}  // namespace tamrix
