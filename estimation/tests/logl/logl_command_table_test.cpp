// The likelihood object's command table against its dispatchers: every view
// and procedure word of the table reaches a command the object carries out,
// by the command line's way and by a window's, rather than the answer of a
// number it does not know.
#include <gtest/gtest.h>

#include "app/startup/engine_services.h"
#include "estimation/logl/likelihood_object.h"
#include "estimation/tests/command_lines.h"
#include "objects/keywords/logl_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::run;

class LoglCommandTable : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // The graphs, ellipses and groups the views build come from the
    // product's services.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    for (const char* line : {"series t = @trend", "series x = @cos(0.3 * t)",
                             "series y = 1 + 0.5 * x + @sin(1.7 * t * t)", "logl ll1",
                             "DO_ ll1.append @logl lf", "DO_ ll1.append res = y - c(1) - c(2) * x",
                             "DO_ ll1.append lf = log(@dnorm(res / @sqrt(c(3)))) - log(c(3)) / 2",
                             "DO_ ll1.append @param c(1) 0 c(2) 0 c(3) 1", "DO_ ll1.ml"}) {
      run(line);
      ASSERT_FALSE(threadErrorPending()) << line << ": " << formatThreadErrorMessage(false).view();
    }
    object_ = dynamic_cast<MLEobject*>(currentPage()->findObject(vstring("LL1"), 0, false));
    ASSERT_NE(object_, nullptr);
  }
  // The error a command leaves, 0 for none, by the command line's way or a
  // window's. A command that leaves the object unestimated leaves the next
  // word nothing but that to say, so it is estimated again.
  int32_t commandError(int32_t code) { return estimatedAgain(testing::commandOutcome(*object_, code)); }
  int32_t windowError(int32_t code) { return estimatedAgain(testing::commandOutcome(*object_, code, true)); }
  int32_t estimatedAgain(int32_t error) {
    run("DO_ ll1.ml");
    threadErrorClear();
    return error;
  }
  testing::TestPage page_{"u 60"};
  MLEobject* object_ = nullptr;
};

// Each word of the table ends in a view, a result or an error of its own,
// over an estimated object, and each view word in a view of a window; none
// in the answer to a number the object has no command for, which a number
// between its views and the one after its last procedure show.
TEST_F(LoglCommandTable, EveryWordReachesACommandOfTheLikelihoodObject) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kLogLikelihood).commands; r->text != nullptr; ++r) {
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
