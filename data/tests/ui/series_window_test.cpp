// A series' window offscreen: series open in their own window class; a
// refresh redraws the spreadsheet in place; line and bar views come back as
// the series' graph view.

#include <gtest/gtest.h>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "data/series/ui/series_window.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"
#include "objects/view_object.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class SeriesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    installSeriesWindow();
    frame_.open();
  }
  void TearDown() override {
    frame_.close();
    threadErrorClear();
  }

  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile book_{"a 2000 2009"};
  testing::WindowTestFrame frame_;
};

TEST_F(SeriesWindow, RefreshKeepsTheSheetInPlace) {
  EXPECT_EQ(seriesRefreshViewCode(1), 52);
  EXPECT_EQ(seriesRefreshViewCode(2), 52);
  EXPECT_EQ(seriesRefreshViewCode(3), 3);
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*x, nullptr, true, true));
  ASSERT_NE(window, nullptr) << "series open in their own window class";
  ASSERT_NE(window->pane(), nullptr);
  viewObject* sheet = window->pane()->view();
  ASSERT_NE(sheet, nullptr);
  window->refreshFrame();
  EXPECT_EQ(window->pane()->view(), sheet) << "the spreadsheet is redrawn in place";
}

}  // namespace
}  // namespace tamrix
