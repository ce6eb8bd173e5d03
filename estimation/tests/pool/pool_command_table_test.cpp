// The pool's command table against its dispatchers: every view and
// procedure word of the table ends in a command the pool carries out, by
// the command line's way and by a window's, rather than the answer of a
// number it does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "estimation/pool/pool.h"
#include "estimation/tests/command_table_fixture.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/keywords/pool_codes.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

namespace pc = poolcommand;

class PoolCommandTable : public testing::CommandTableFixture {
 protected:
  PoolCommandTable() : CommandTableFixture("u 40") {}
  void SetUp() override {
    CommandTableFixture::SetUp();
    ASSERT_TRUE(runLines(
        {"pool p1 _a _b _c", "series t = @trend", "series x_a = @cos(0.3 * t)", "series x_b = @sin(0.7 * t)",
         "series x_c = @cos(1.1 * t + 1)", "series y_a = 1 + x_a + @sin(1.7 * t * t)",
         "series y_b = 2 - x_b + @cos(2.3 * t * t)", "series y_c = 0.5 * x_c + @sin(3.1 * t * t + 1)"}));
    renew();
  }
  nobject& object() override { return *pool_; }
  // The next word finds the pool estimated again.
  void renew() override {
    ASSERT_TRUE(runLines({"DO_ p1.ls y? c x?"}));
    pool_ = pageObject<Pool>("P1");
    ASSERT_NE(pool_, nullptr);
  }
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
    static constexpr int32_t kArgumentViews[] = {pc::kWald,          pc::kUnitRoot,
                                                 pc::kEllipse,       pc::kCointegration,
                                                 pc::kRedundantTest, pc::kUpdateCoefficients};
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
