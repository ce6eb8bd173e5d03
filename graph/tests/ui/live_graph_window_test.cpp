// The live graph's window offscreen: live graphs open in their own window
// class, which loads the members while it is open and clears them when it
// goes; a changed live graph is out of date, and a refresh builds the graph
// anew when the live graph updates automatically and only repaints it when
// updating is manual or off.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "app/startup/engine_services.h"
#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/layers/graph_layer.h"
#include "graph/model/graph.h"
#include "graph/ui/graph_window.h"
#include "graph/ui/live_graph_window.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"
#include "objects/dependency_spec.h"
#include "objects/live_freeze.h"
#include "objects/view_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class LiveGraphWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installGraphWindows();
    registerLiveFreeze();
    frame_.open();
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("series y = @trend ^ 2"), 0);
    globalSettings().graphFreezePrompt = 0;
  }
  void TearDown() override { frame_.close(); }

  // The line graph of x and y frozen as a window freezes it, updating as the
  // mode word says, and stored as G and the mode word.
  LiveGraph* freeze(int32_t mode) {
    globalSettings().autoUpdate = mode;
    EXPECT_EQ(testing::runCommandLine("group gxy x y"), 0);
    nobject* group = activePage()->findObjectOfType(vstring("GXY"), 0, false);
    int32_t code = 70;
    std::unique_ptr<Graph> view(runObjectGraphView(*group, code, {}, vstring()));
    if (view == nullptr) return nullptr;
    auto* live = dynamic_cast<LiveGraph*>(freezeAsLive(*view, false));
    if (live == nullptr || !live->rename(vstring(("G" + std::to_string(mode)).c_str()), true, true)) return nullptr;
    return live;
  }
  TLGraphWindow* open(LiveGraph& live) {
    return dynamic_cast<TLGraphWindow*>(gui::showObjectWindow(live, nullptr, true, true));
  }
  static viewObject* shown(TLGraphWindow& window) {
    return window.pane() != nullptr ? window.pane()->view() : nullptr;
  }

  const SettingsScope keep_;
  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"a 1990 1999"};
  testing::WindowTestFrame frame_;
};

TEST_F(LiveGraphWindow, TheWindowHoldsTheMembersWhileItIsOpen) {
  LiveGraph* live = freeze(17);
  ASSERT_NE(live, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(live->count(), 0) << "members are parsed only when needed";
  TLGraphWindow* window = open(*live);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(live->count(), 2);
  ASSERT_NE(shown(*window), nullptr);
  EXPECT_EQ(shown(*window)->viewCode(), 52) << "with a graph the graph view is the rebuilt one";
  EXPECT_NE(dynamic_cast<Graph*>(shown(*window)), nullptr);
  window->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gui::findWindowOfObject(*live), nullptr);
  EXPECT_EQ(live->count(), 0);
}

TEST_F(LiveGraphWindow, ARefreshRebuildsOnlyAnAutomaticLiveGraph) {
  struct Case {
    int32_t mode;
    bool rebuilt;
    int32_t follows;
  };
  // Automatic over the stored sample and following the workfile sample;
  // manual over either; off.
  const Case cases[] = {{17, true, 0}, {18, true, 1}, {1, false, 0}, {2, false, 0}, {0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    LiveGraph* live = freeze(c.mode);
    ASSERT_NE(live, nullptr) << currentThreadErrorCode();
    TLGraphWindow* window = open(*live);
    ASSERT_NE(window, nullptr);
    window->refreshFrame();
    const viewObject* before = shown(*window);
    const Graph* graphBefore = live->graph();
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(window->isOutOfDate());
    live->changed = 1;
    EXPECT_TRUE(window->isOutOfDate()) << "the live graph's changed flag asks for a refresh";
    dynamic_cast<Graph*>(shown(*window))->rebuildMarked = 1;
    window->refreshFrame();
    EXPECT_EQ(live->changed, 0);
    EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    ASSERT_NE(shown(*window), nullptr);
    EXPECT_EQ(shown(*window) != before, c.rebuilt);
    EXPECT_EQ(live->graph() != graphBefore, c.rebuilt);
    auto* after = dynamic_cast<Graph*>(shown(*window));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->rebuildMarked, 1) << "the mark goes over to the rebuilt graph";
    EXPECT_EQ(after->followSample, c.follows);
    EXPECT_EQ(live->graph()->followSample, c.follows);
    window->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A member's new data put the open window of an automatic live graph out of
// date, and its refresh shows the graph built from them; the closed window
// leaves the data unregistered.
TEST_F(LiveGraphWindow, AMembersNewDataRebuildTheWindowsGraph) {
  LiveGraph* live = freeze(18);
  ASSERT_NE(live, nullptr) << currentThreadErrorCode();
  TLGraphWindow* window = open(*live);
  ASSERT_NE(window, nullptr);
  window->refreshFrame();
  EXPECT_FALSE(window->isOutOfDate());
  ASSERT_EQ(testing::runCommandLine("series y = 50 + @trend"), 0);
  EXPECT_EQ(live->changed, 1);
  EXPECT_TRUE(window->isOutOfDate());
  window->refreshIfPending();
  EXPECT_EQ(live->changed, 0);
  auto* after = dynamic_cast<Graph*>(shown(*window));
  ASSERT_NE(after, nullptr);
  EXPECT_NEAR(after->layer(0)->element(1)->valueAt(2), 52.0, 1e-2) << "y's new values";
  // The group GXY the graph was made from depends on y as well.
  nobject* y = activePage()->findObjectOfType(vstring("Y"), 0, false);
  auto followsY = [&] { return y->dependencySpecification()->dependants().contains(live); };
  EXPECT_TRUE(followsY());
  window->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(followsY());
}

TEST_F(LiveGraphWindow, GroupViewsAreShownAsTheGraphOnRefresh) {
  for (int32_t code : {30, 37, 44}) EXPECT_EQ(TLGraphWindow::refreshedViewCode(code), 52);
  for (int32_t code : {29, 45, 52, 70}) EXPECT_EQ(TLGraphWindow::refreshedViewCode(code), code);
}

}  // namespace
}  // namespace tamrix
