// The value map's window offscreen: maps open in their own window on the
// editor, and closing it with unsaved edits asks first; Cancel keeps the
// window and the edits, Yes writes them into the map.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/valmap/ui/valmap_window.h"
#include "data/valmap/valmap_table.h"
#include "data/valmap/value_map.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/sub_window.h"
#include "gui/windows/window_collection.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class ValMapWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installValMapWindow();
    frame_.open();
  }
  void TearDown() override {
    frame_.close();
  }

  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"u 10"};
  testing::WindowTestFrame frame_;
};

TEST_F(ValMapWindow, ClosingWithUnsavedEditsAsksFirst) {
  ValMap* map = ValMap::constructNamed(vstring("M"), true, true);
  ASSERT_NE(map, nullptr);
  auto* window = dynamic_cast<TValMapWindow*>(gui::showObjectWindow(*map, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->pane(), nullptr);
  auto* editor = dynamic_cast<ValMapTable*>(window->pane()->view());
  ASSERT_NE(editor, nullptr);
  editor->setTextChars(0, 4, "1");
  editor->setTextChars(1, 4, "one");
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerCancel);
  EXPECT_FALSE(window->canClose());
  EXPECT_TRUE(editor->isChanged());
  EXPECT_EQ(map->entryCount(), 2);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  EXPECT_TRUE(window->canClose());
  EXPECT_EQ(map->entryCount(), 3);
}

}  // namespace
}  // namespace tamrix
