// The pool's command table against its dispatchers: every view and
// procedure word of the table, and every view that only the menus reach,
// ends in a command the pool carries out, by the command line's way and by
// a window's, rather than the answer of a number it does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "app/startup/engine_services.h"
#include "estimation/pool/pool.h"
#include "estimation/tests/command_lines.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/keywords/pool_codes.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

namespace pc = poolcommand;
using testing::run;

class PoolCommandTable : public testing::ThreadErrorFixture {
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
    for (const char* line :
         {"pool p1 _a _b _c", "series t = @trend", "series x_a = @cos(0.3 * t)", "series x_b = @sin(0.7 * t)",
          "series x_c = @cos(1.1 * t + 1)", "series y_a = 1 + x_a + @sin(1.7 * t * t)",
          "series y_b = 2 - x_b + @cos(2.3 * t * t)", "series y_c = 0.5 * x_c + @sin(3.1 * t * t + 1)"}) {
      run(line);
      ASSERT_FALSE(threadErrorPending()) << line << ": " << formatThreadErrorMessage(false).view();
    }
    estimate();
  }
  void estimate() {
    run("DO_ p1.ls y? c x?");
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    pool_ = dynamic_cast<Pool*>(currentPage()->findObject(vstring("P1"), 0, false));
    ASSERT_NE(pool_, nullptr);
  }
  // The error a command leaves, 0 for none, by the command line's way or a
  // window's; the next word finds the pool estimated again.
  int32_t commandError(int32_t code) { return estimatedAgain(testing::commandOutcome(*pool_, code)); }
  int32_t windowError(int32_t code) { return estimatedAgain(testing::commandOutcome(*pool_, code, true)); }
  int32_t estimatedAgain(int32_t error) {
    estimate();
    threadErrorClear();
    return error;
  }
  testing::TestPage page_{"u 40"};
  Pool* pool_ = nullptr;
};

// Each word of the table ends in a view, a result or an error of its own,
// over an estimated pool, and each view word in a view of a window; none in
// the answer to a number the pool has no command for, which a window's
// number between its views and one after its procedures show.
TEST_F(PoolCommandTable, EveryWordReachesACommandOfThePool) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kPool).commands; r->text != nullptr; ++r) {
    SCOPED_TRACE(r->text);
    const int32_t code = pool_->commandCode(vstring(r->text));
    EXPECT_EQ(code, r->id);
    EXPECT_NE(commandError(code), errorcode::kNotYetImplemented);
    // These take their arguments, or ask for them through a dialog that a
    // run without windows cannot show, and UPDATECOEF makes no view: the
    // procedure dispatch alone serves them.
    static constexpr int32_t kArgumentViews[] = {pc::kWald,           pc::kUnitRoot,      pc::kEllipse,
                                                 pc::kCointegration,  pc::kRedundantTest, pc::kUpdateCoefficients};
    if (code < 200 && std::ranges::find(kArgumentViews, code) == std::end(kArgumentViews)) {
      EXPECT_NE(windowError(code), errorcode::kNotYetImplemented);
    }
    ++words;
  }
  EXPECT_EQ(words, 59);
  EXPECT_EQ(windowError(pc::kRandomEffectsTest + 1), errorcode::kNotYetImplemented);
  EXPECT_EQ(commandError(pc::kEstimateTsls + 1), errorcode::kNotYetImplemented);
}

}  // namespace
}  // namespace tamrix
