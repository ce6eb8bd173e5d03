// A series' window offscreen: series open in their own window class; a
// refresh redraws the spreadsheet in place; line and bar views come back as
// the series' graph view; a series the page does not list follows the
// page to a new range through its window.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "data/series/ui/series_window.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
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
    gui::installObjectWindowServices();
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

// The page moves the series it lists when its range changes; the window of
// one it does not list lays it out on the new range, values at their dates.
TEST_F(SeriesWindow, APageOfANewRangeRelaysASeriesItDoesNotList) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  // Unnamed: its window owns it.
  series* loose = series::constructEmpty().release();
  ASSERT_EQ(loose->obsCount(), 10);
  for (int32_t i = 0; i < 10; ++i) loose->setValueAt(i, 2000 + i);
  auto* window = dynamic_cast<TSeriesWindow*>(gui::showObjectWindow(*loose, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  // 1998 to 2011: two observations before the old start, two after the end.
  ASSERT_EQ(activePage()->resize(vstring("1998"), 14), 1);
  ASSERT_EQ(loose->obsCount(), 14);
  EXPECT_TRUE(std::isnan(loose->valueAt(0)));
  EXPECT_TRUE(std::isnan(loose->valueAt(1)));
  for (int32_t i = 2; i < 12; ++i) EXPECT_EQ(loose->valueAt(i), 1998 + i) << i;
  EXPECT_TRUE(std::isnan(loose->valueAt(13)));
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->obsCount(), 14);
  EXPECT_EQ(x->valueAt(2), 0) << "a listed series moved once, by the page";
  window->closeWindow();
}

}  // namespace
}  // namespace tamrix
