// The pool's estimation dialog answered by script: OK writes the edited
// specification, effects and method into the pool, a change of method opens
// the sheet again with the instruments page, Cancel leaves the pool as it
// was.
#include <gtest/gtest.h>

#include <string>

#include "estimation/pool/pool.h"
#include "estimation/pool/ui/pool_estimation_sheet.h"
#include "estimation/pool/ui/pool_window.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


class PoolEstimationDialog : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
  testing::CreatedWorkfile page_{"a 2000 2004"};
};

TEST_F(PoolEstimationDialog, OkWritesThePoolAndAMethodChangeReopens) {
  Pool pool("_A _B");
  pool.setSpecificationText("Y? C X?");
  gui::ScriptedDialogs script;
  size_t pages = 0;
  script.expect({poolsheet::kCaption,
                 {{poolsheet::kMethod, "TSLS  -  Two-Stage Least Squares (and AR)"}},
                 gui::kPressEscape});
  script.expect({poolsheet::kCaption,
                 {{poolsheet::kCommon, "C X? Z?"}, {poolsheet::kCrossEffects, "Fixed"}},
                 1,
                 [&](gui::ModalWindow& d) { pages = static_cast<size_t>(dynamic_cast<gui::TabSheet&>(d).pageCount()); }});
  EXPECT_EQ(runPoolEstimationDialog(pool, nullptr), 1);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(script.seen().size(), 2u);
  EXPECT_EQ(pages, 3u) << "the instruments page comes with TSLS";
  EXPECT_EQ(pool.specification(), "Y? C X? Z?");
  EXPECT_EQ(pool.effectsKind(), 1);
  EXPECT_EQ(pool.method(), 2);
  EXPECT_EQ(pool.options()[0], "CX=F");

  script.expect({poolsheet::kCaption, {{poolsheet::kCommon, "W"}}, gui::kPressEscape});
  EXPECT_EQ(runPoolEstimationDialog(pool, nullptr), 0);
  EXPECT_EQ(pool.specification(), "Y? C X? Z?");
}

}  // namespace
}  // namespace tamrix
