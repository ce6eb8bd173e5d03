// Freezing a graph view of series from a window: the "Auto Update Options"
// question decides how the new live graph updates.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/model/graph.h"
#include "graph/ui/freeze_update_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "objects/live_freeze.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace id = freezeupdatectl;

// Gives each test a workfile of 1985 to 2004 with a series x and the narrower sample 1990 to 1995,
// so a stored sample of "1990 1995" can be told from the whole range.
class FreezeUpdate : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("smpl 1990 1995"), 0);
    const auto folder = testing::freshTestPath("freeze_update_ini");
    std::filesystem::create_directories(folder);
    // One test ticks the box that writes the prompt setting to the settings file, so the file has
    // to lie in a folder of the test's own.
    globalSettings().iniFolder = folder.string();
    globalSettings().graphFreezePrompt = 1;
    globalSettings().autoUpdate = 1;
    registerLiveFreeze();
    installFreezeUpdateDialog();
  }
  // The prompt is set from outside the fixture's members, so it has to be taken out here or it
  // would outlast the test.
  void TearDown() override { (void)installFreezeUpdatePrompt(nullptr); }

  // The line graph view of x, frozen as a window freezes it.
  std::unique_ptr<LiveGraph> freeze(bool ask) {
    nobject* x = activePage()->findObjectOfType(vstring("X"), 0, false);
    int32_t code = 70;
    std::unique_ptr<Graph> view(runObjectGraphView(*x, code, {}, vstring()));
    if (view == nullptr) return nullptr;
    // A cancelled freeze gives null, which the cast passes on, so the tests can tell Cancel by an
    // empty pointer.
    return std::unique_ptr<LiveGraph>(dynamic_cast<LiveGraph*>(freezeAsLive(*view, ask)));
  }

  // Declared before the workfile, so it is constructed before SetUp changes the settings and
  // destroyed after the workfile is gone.
  const SettingsScope keep_;
  testing::CreatedWorkfile book_{"a 1985 2004"};
};

// The mode word is built from two choices: 1 for data changes or 2 for data or sample changes,
// plus 16 when updating is automatic. Automatic with the second condition gives 16 + 2 = 18, and
// switching updating off gives 0 whatever the condition.
TEST_F(FreezeUpdate, TheChoicesGiveTheModeWordAndSample) {
  struct Case {
    const char* updating;
    const char* condition;
    const char* sample;
    int32_t mode;
    const char* storedSample;
  };
  // A null leaves that control as the dialog opened it. The row with a typed sample also shows
  // that the blanks around "1991 1994" are not stored.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 1, "1990 1995"},  // the defaults: manual over the current sample
      {"1106", "1101", "  1991 1994 ", 1, "1991 1994"},
      {"1106", "1102", nullptr, 2, "1990 1995"},
      {"1105", "1101", nullptr, 17, "1990 1995"},
      {"1105", "1102", nullptr, 18, "1990 1995"},
      {"1100", nullptr, nullptr, 0, "1990 1995"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gui::ScriptedDialogs script;
    // The script names controls by number, and "1" presses the radio button with that id.
    std::vector<std::pair<int32_t, std::string>> fields;
    if (c.updating != nullptr) fields.emplace_back(std::atoi(c.updating), "1");
    if (c.condition != nullptr) fields.emplace_back(std::atoi(c.condition), "1");
    if (c.sample != nullptr) fields.emplace_back(id::kSampleText, c.sample);
    bool conditionEnabled = false;
    // Read after the fields are set, so it shows the state that the chosen updating button leads
    // to.
    script.expect({"GRAUTOUPDATE", fields, 1, [&](gui::ModalWindow& w) {
                     conditionEnabled = w.item(id::kDataOrSample)->isEnabled();
                   }});
    std::unique_ptr<LiveGraph> live = freeze(true);
    ASSERT_NE(live, nullptr) << currentThreadErrorCode();
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(live->modeWord(), c.mode);
    EXPECT_EQ(conditionEnabled, c.mode != 0) << "the condition only while updating is on";
    EXPECT_EQ(std::string(live->sampleText().view()), c.storedSample);
    EXPECT_EQ(std::string(live->memberSpec().view()), "X");
    // Mode 2 has the sample condition too, but only the automatic form of it, 18, follows the
    // sample.
    EXPECT_EQ(live->followsSample(), c.mode == 18);
    ASSERT_NE(live->graph(), nullptr);
    // The graph has to point back at the live object that owns it.
    EXPECT_EQ(live->graph()->source, live.get());
  }
}

// The blocks run in order and share the settings: the box ticked in the second one is the reason
// the third part sees no question.
TEST_F(FreezeUpdate, CancelFreezesNothingAndTheBoxStopsTheQuestion) {
  {
    gui::ScriptedDialogs script;
    script.expect({"GRAUTOUPDATE", {}, 2});
    EXPECT_EQ(freeze(true), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop);
    // Cancel leaves the silent stop as the thread's error; it is cleared so the next freeze does
    // not start with it.
    threadErrorClear();
  }
  {
    gui::ScriptedDialogs script;
    script.expect({"GRAUTOUPDATE", {{id::kNoPrompt, "1"}}, 1});
    ASSERT_NE(freeze(true), nullptr);
    EXPECT_EQ(globalSettings().graphFreezePrompt, 0);
    // The box has to reach the settings file as well as memory. The fallback of -1 keeps an absent
    // key from passing as 0.
    EXPECT_EQ(SettingsStore(globalSettings()).readInt(settingssection::kOptions, settingskey::kGraphFreezePrompt, -1),
              0);
  }
  // Not asked again, nor when the caller does not ask.
  gui::ScriptedDialogs script;
  // This script expects nothing, so a dialog that did open would be listed in seen(). The mode is
  // 1, the same as accepting the dialog's defaults.
  std::unique_ptr<LiveGraph> live = freeze(true);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->modeWord(), 1);
  // The setting is switched on again so that the silence of the next freeze comes from its false
  // argument alone.
  globalSettings().graphFreezePrompt = 1;
  ASSERT_NE(freeze(false), nullptr);
  EXPECT_TRUE(script.seen().empty());
}

}  // namespace
}  // namespace tamrix
