// The value map's window offscreen: maps open in their own window on the
// editor, and closing it with unsaved edits asks first; Cancel keeps the
// window and the edits, Yes writes them into the map.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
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
#include "output/table/table_section.h"
#include "output/table/ui/table_window.h"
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
    gui::installTableWindows();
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

// The editor's insert (Ins, 1217, the Insert key), delete (Del, 1218,
// Ctrl+Delete, asking first) and update (Update, 1219) reach it from the
// window's bar and keys over the current cell and the selected rows.
TEST_F(ValMapWindow, TheBarAndKeysInsertDeleteAndUpdate) {
  struct Case {
    const char* what;
    int32_t command;  // a bar command, or 0 for the key below
    int key;
    Qt::KeyboardModifiers modifiers;
    int32_t current;  // table row of the current cell
    int32_t lastSelected;
    int32_t answer;  // to "Delete n rows?"; -1 none asked
    std::vector<std::string> labels;  // of rows 4 on, as the buffer holds them
    int32_t mapEntries;               // after the command
  };
  const Case cases[] = {
      {"Ins at row 5", 1217, 0, {}, 5, 5, -1, {"one", "", "two", "three"}, 5},
      {"Insert key at row 4", 0, Qt::Key_Insert, {}, 4, 4, -1, {"", "one", "two", "three"}, 5},
      {"Del rows 4-5, Yes", 1218, 0, {}, 4, 5, ui::kAnswerYes, {"three"}, 5},
      {"Ctrl+Delete, No", 0, Qt::Key_Delete, Qt::ControlModifier, 4, 5, ui::kAnswerNo, {"one", "two", "three"}, 5},
      {"Update", 1219, 0, {}, 4, 4, -1, {"one", "two", "three"}, 5},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValMap* map = ValMap::constructNamed(vstring(("M" + std::to_string(++n)).c_str()), true, true);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->entryCount(), 2) << "the blank and NA entries";
    auto* window = dynamic_cast<TValMapWindow*>(gui::showObjectWindow(*map, nullptr, true, true));
    ASSERT_NE(window, nullptr);
    auto* pane = dynamic_cast<gui::TTableSubWindow*>(window->pane());
    ASSERT_NE(pane, nullptr);
    auto* editor = dynamic_cast<ValMapTable*>(&pane->table());
    ASSERT_NE(editor, nullptr);
    const char* typed[][2] = {{"1", "one"}, {"2", "two"}, {"3", "three"}};
    for (int32_t i = 0; i < 3; ++i) {
      editor->setTextChars(0, 4 + i, typed[i][0]);
      editor->setTextChars(1, 4 + i, typed[i][1]);
    }
    ASSERT_EQ(editor->usedRows(), 5);
    TableSection& cells = pane->cellArea()->state();
    cells.setCurrentCell(1, c.current);
    (void)cells.extendSelectionTo(1, c.lastSelected);
    if (c.answer >= 0) ui_->expectMessage("MSG_QUESTION_YN", c.answer);
    if (c.command != 0) {
      window->onCommand(c.command);
    } else {
      QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
      QApplication::sendEvent(pane->cellArea(), &press);
    }
    ASSERT_NE(pane->cellArea(), nullptr);
    std::vector<std::string> labels;
    for (int32_t r = 4; r < editor->usedRows() + 2; ++r) labels.push_back(editor->cellText(1, r));
    EXPECT_EQ(labels, c.labels);
    if (c.answer >= 0) {
      ASSERT_FALSE(ui_->shownMessages().empty());
      EXPECT_EQ(ui_->shownMessages().back().text, "Delete 2 rows?");
    }
    EXPECT_EQ(map->entryCount(), c.command == 1219 ? c.mapEntries : 2) << "only Update writes the map";
    EXPECT_EQ(editor->isChanged(), c.command != 1219);
    window->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace tamrix
