// The live graph's window offscreen: live graphs open in their own window
// class, which loads the members while it is open and clears them when it
// goes; a changed live graph is out of date, and a refresh builds the graph
// anew when the live graph updates automatically and only repaints it when
// updating is manual or off. What the options sheet changes through the
// window's button stays with the live graph: its saved picture and its
// rebuilt graph draw the edit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/startup/engine_services.h"
#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/controls/ui/colour_combo.h"
#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/object_dialogs.h"
#include "graph/objects/ui/object_dialog_templates.h"
#include "graph/ui/graph_dialog_templates.h"
#include "graph/ui/element_pages.h"
#include "graph/ui/graph_option_page.h"
#include "graph/ui/graph_options_sheet.h"
#include "graph/ui/graph_window.h"
#include "graph/ui/live_graph_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"
#include "lang/program/brace_replacement.h"
#include "objects/dependency_spec.h"
#include "objects/live_freeze.h"
#include "objects/view_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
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
    EXPECT_EQ(testing::runCommandLine("group gxy x y"), 0);
    return freezeView(mode, "GXY", 70, "", "G");
  }
  // The view of the object for the graph command's code and elements, frozen
  // the same way.
  LiveGraph* freezeView(int32_t mode, const char* name, int32_t code, const char* elements, const char* as) {
    globalSettings().autoUpdate = mode;
    nobject* object = activePage()->findObject(vstring(name), 0, false);
    std::unique_ptr<Graph> view(runObjectGraphView(*object, code, {}, vstring(elements)));
    if (view == nullptr) return nullptr;
    auto* live = dynamic_cast<LiveGraph*>(freezeAsLive(*view, false));
    if (live == nullptr || !live->rename(vstring((as + std::to_string(mode)).c_str()), true, true))
      return nullptr;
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

// The colour the colour button's chooser answers while the scope lasts.
class ColourAnswer {
 public:
  explicit ColourAnswer(uint32_t colour)
      : previous_(LColorCombo::installChooserForTest([](uint32_t& c, QComboBox*) { return c = answer(), true; })) {
    answer() = colour;
  }
  ~ColourAnswer() { (void)LColorCombo::installChooserForTest(previous_); }
  ColourAnswer(const ColourAnswer&) = delete;
  ColourAnswer& operator=(const ColourAnswer&) = delete;

 private:
  static uint32_t& answer() {
    static uint32_t colour = 0;
    return colour;
  }
  LColorCombo::Chooser previous_;
};

void pickOn(GrOptPage& page, int32_t id, int32_t k) {
  auto* c = qobject_cast<QComboBox*>(page.item(id));
  ASSERT_NE(c, nullptr) << id;
  ASSERT_LT(k, c->count()) << id;
  c->setCurrentIndex(k);
  Q_EMIT c->activated(k);
}

// Pixels of a picture that are pure enough green (the first line's new
// colour) to come only from the edited line.
int32_t greenPixels(const QImage& image) {
  int32_t n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qGreen(p) > 100 && qRed(p) < 60 && qBlue(p) < 60) ++n;
    }
  return n;
}

// The style of the graph's first drawn line: a density curve's, not that of
// the horizontal element it is drawn over.
const GrLineStyle* firstLine(const Graph& g) {
  const GraphLayer* layer = g.layerCount() > 0 ? g.layer(0) : nullptr;
  return layer != nullptr ? layer->elementLineStyle(layer->lineElement(0)) : nullptr;
}

// The Options button of the window runs the sheet; line 1 made green and
// 2.5 pt wide there stays so in the live graph, updated automatically, by
// hand or frozen: in its stored graph, in the picture it exports and in the
// window raised again. A kernel density stays one, with its legend; rebuilt
// from new data it keeps the edit and its legend tells the new bandwidth.
TEST_F(LiveGraphWindow, TheOptionsSheetsEditsStayWithTheLiveGraph) {
  const ColourAnswer green(0x00C000);
  struct Case {
    const char* what;
    const char* object;
    int32_t code;
    const char* elements;
    const char* name;
  };
  const Case cases[] = {{"line graph", "GXY", 70, "", "G"}, {"kernel density", "Y", 83, "kernel", "K"}};
  ASSERT_EQ(testing::runCommandLine("group gxy x y"), 0);
  for (const Case& c : cases) {
    for (int32_t mode : {17, 1, 0}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(mode));
      ASSERT_EQ(testing::runCommandLine("series y = @trend ^ 2"), 0);
      LiveGraph* live = freezeView(mode, c.object, c.code, c.elements, c.name);
      ASSERT_NE(live, nullptr) << currentThreadErrorCode();
      const bool density = c.code == 83;
      const auto legend = [](const Graph& g) {
        const GrLineStyle* s = firstLine(g);
        return s != nullptr ? std::string(s->legendText.view()) : std::string("?");
      };
      const std::string legendBefore = legend(*live->graph());
      if (density) {
        EXPECT_EQ(legendBefore.rfind("Kernel (", 0), 0u) << legendBefore;
      }
      TLGraphWindow* window = open(*live);
      ASSERT_NE(window, nullptr);
      gui::ScriptedDialogs script;
      script.expect({"GRT_SHEET", {}, 1, [](gui::ModalWindow& w) {
                       auto& sheet = dynamic_cast<GrPropertySheet&>(w);
                       sheet.tree().clickItem(sheet.findNode("Graph Elements", "Lines & Symbols"), true);
                       ASSERT_EQ(sheet.currentPath(), "Graph Elements/Lines & Symbols");
                       GrOptPage& page = *sheet.currentOptPage();
                       pickOn(page, elementctl::kColour, 0);
                       pickOn(page, elementctl::kWidth, 10);
                     }});
      window->onCommand(TGraphWindow::kFirstEditCommand + 7);
      EXPECT_EQ(script.pending(), 0u) << "the Options button opens the sheet";
      ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
      const auto expectEdited = [&](const Graph& g, const char* where) {
        ASSERT_NE(firstLine(g), nullptr) << where;
        EXPECT_EQ(firstLine(g)->lineColour, 0x00C000u) << where;
        EXPECT_EQ(firstLine(g)->lineWidth, 10) << where;
        if (!density) return;
        EXPECT_EQ(g.attributes()->types[0].subKind & 0x30000, 0x20000u)
            << where << ": still a distribution graph";
        EXPECT_EQ(legend(g).rfind("Kernel (", 0), 0u) << where << ": " << legend(g);
      };
      ASSERT_NE(live->graph(), nullptr);
      expectEdited(*live->graph(), "the live graph");

      const std::filesystem::path png =
          testing::freshTestPath((std::string("edited_") + c.name + std::to_string(mode) + ".png").c_str());
      double w = 0;
      double h = 0;
      live->graph()->defaultExportSize(w, h);
      ASSERT_TRUE(live->graph()->cloneForExport()->exportBitmap(
          BitmapExport{png.string(), GraphExportFileType::Png, 1, w, h, 96}))
          << currentThreadErrorCode();
      QImage saved(QString::fromStdString(png.string()));
      ASSERT_FALSE(saved.isNull());
      EXPECT_GT(greenPixels(saved), 100) << "the saved picture draws the edited line";

      // Raised again, the window shows what the live graph keeps.
      live->changed = 1;
      window->refreshFrame();
      auto* shownAfter = dynamic_cast<Graph*>(shown(*window));
      ASSERT_NE(shownAfter, nullptr);
      expectEdited(*shownAfter, "raised again");
      if (mode == 17) {
        // New data: the automatic graph is built from them with the edit.
        ASSERT_EQ(testing::runCommandLine("series y = 4 * @trend ^ 2"), 0);
        window->refreshIfPending();
        auto* rebuilt = dynamic_cast<Graph*>(shown(*window));
        ASSERT_NE(rebuilt, nullptr);
        expectEdited(*rebuilt, "rebuilt from new data");
        if (density) {
          EXPECT_NE(legend(*rebuilt), legendBefore) << "the legend tells the new bandwidth";
        }
      }
      window->closeWindow();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// Runs Qt's event loop, and with it the calls posted to the interface thread,
// until the condition holds or 20 s pass; it sends no input event.
template <typename Condition>
bool loopUntil(Condition condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 20000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

// The picture the window's graph pane shows once its drawing has finished.
QImage finishedPicture(TLGraphWindow& window) {
  auto* pane = dynamic_cast<TGraphSubWindow*>(window.pane());
  if (pane == nullptr) return {};
  (void)pane->grab();
  if (!loopUntil([&] { return pane->hasKeptPicture(); })) return {};
  return pane->grab().toImage();
}

// The posted calls and the drawing thread's pictures travel on Qt's event
// loop, as in the program, while one lives.
struct QtBackendScope {
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  ~QtBackendScope() { (void)ui::installUiBackend(std::move(previous)); }
};

// A command typed as the command window runs it, changing the series an
// automatic live graph draws, repaints that graph's open window by itself:
// with no click or other input event the window shows the graph of the new
// data, once any dialog that is open has closed. A manual live graph keeps
// its picture until it is asked to update.
TEST_F(LiveGraphWindow, ATypedChangeOfItsDataRepaintsTheWindowAtOnce) {
  const QtBackendScope qtBackend;
  struct Case {
    const char* mode;
    const char* name;
    bool repainted;
    bool dialogOpen;
  };
  const Case cases[] = {{"a", "GA", true, false}, {"a", "GD", true, true}, {"m", "GM", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enterTypedLine(vstring("series x = @trend"));
    enterTypedLine(vstring((std::string("line(n=") + c.name + ") x").c_str()));
    enterTypedLine(vstring((std::string(c.name) + ".setupdate(" + c.mode + ")").c_str()));
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    auto* live = dynamic_cast<LiveGraph*>(activePage()->findObject(vstring(c.name), 0, false));
    ASSERT_NE(live, nullptr);
    TLGraphWindow* window = open(*live);
    ASSERT_NE(window, nullptr);
    // The frame's area is shown, as the program's is, so that panes paint.
    window->subWindow()->window()->show();
    window->subWindow()->resize(500, 360);
    const QImage before = finishedPicture(*window);
    ASSERT_FALSE(before.isNull());
    const viewObject* viewBefore = shown(*window);
    const auto newGraphShown = [&] { return shown(*window) != viewBefore; };
    const auto waitAWhile = [&] {
      QElapsedTimer clock;
      clock.start();
      (void)loopUntil([&] { return newGraphShown() || clock.elapsed() > 500; });
    };

    {
      std::optional<gui::RefreshSuppressionScope> dialog;
      if (c.dialogOpen) dialog.emplace();
      enterTypedLine(vstring("x = x * 2"));
      ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
      if (c.dialogOpen) {
        waitAWhile();
        EXPECT_EQ(shown(*window), viewBefore) << "the graph changed under an open dialog";
      }
    }
    if (c.repainted) {
      ASSERT_TRUE(loopUntil(newGraphShown)) << "the window is left with the old graph";
      auto* after = dynamic_cast<Graph*>(shown(*window));
      ASSERT_NE(after, nullptr);
      // The window may still be drawing it.
      after->awaitDrawingEnd();
      EXPECT_NEAR(after->layer(0)->element(0)->valueAt(9), 18.0, 1e-9) << "x doubled";
      EXPECT_NE(finishedPicture(*window), before) << "the picture is the new graph's";
    } else {
      waitAWhile();
      EXPECT_EQ(shown(*window), viewBefore) << "a manual live graph was rebuilt";
    }
    window->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The objects of a graph of the kind given (lines and shades, or texts).
int32_t objectsOfKind(const Graph& g, int32_t kind) {
  int32_t n = 0;
  for (int32_t i = 0; i < g.childCount(); ++i) {
    const GraphObject* child = g.childAt(i);
    if (child != nullptr && child->kind() == kind) ++n;
  }
  return n;
}

// Commands typed while the window is open change the graph it shows,
// however the live graph updates: a text above, a shade on every member
// and a logarithmic scale there; a change of the data then rebuilds an
// automatic one with them.
TEST_F(LiveGraphWindow, EditCommandsTypedWithTheWindowOpenReachTheGraphItShows) {
  const QtBackendScope qtBackend;
  struct Case {
    const char* name;
    const char* options;
    const char* mode;
  };
  constexpr int32_t kLogScale = 2;
  const Case cases[] = {{"GSA", "", "a"},    {"GSM", "", "m"},    {"GSO", "", "o"},
                        {"GMA", "m, ", "a"}, {"GMM", "m, ", "m"}, {"GMO", "m, ", "o"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    enterTypedLine(vstring("series x = @trend + 1"));
    enterTypedLine(vstring(("line(" + std::string(c.options) + "n=" + name + ") x y").c_str()));
    enterTypedLine(vstring((name + ".setupdate(" + c.mode + ")").c_str()));
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    auto* live = dynamic_cast<LiveGraph*>(activePage()->findObject(vstring(name.c_str()), 0, false));
    ASSERT_NE(live, nullptr);
    TLGraphWindow* window = open(*live);
    ASSERT_NE(window, nullptr);
    window->subWindow()->window()->show();
    ASSERT_FALSE(finishedPicture(*window).isNull());
    const auto showsTheEdits = [&] {
      auto* g = dynamic_cast<Graph*>(shown(*window));
      if (g == nullptr || objectsOfKind(*g, grobkind::kText) != 1) return false;
      int32_t members = 0;
      for (Graph* m = g->firstMember(); m != nullptr; m = g->nextMember(), ++members) {
        const GrAxisRecord* left = m->axisRecord(0);
        if (objectsOfKind(*m, grobkind::kLine) != 1 || left == nullptr || left->scaleKind != kLogScale)
          return false;
      }
      return members == (c.options[0] == 'm' ? 2 : 1);
    };
    enterTypedLine(vstring((name + ".addtext(t) \"Typed above\"").c_str()));
    enterTypedLine(vstring((name + ".draw(shade, b) 1992 1995").c_str()));
    enterTypedLine(vstring((name + ".axis(left) log").c_str()));
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    EXPECT_TRUE(loopUntil(showsTheEdits)) << "the window shows the graph without the typed edits";
    if (c.mode[0] == 'a') {
      const viewObject* before = shown(*window);
      enterTypedLine(vstring("x = x * 2"));
      ASSERT_TRUE(loopUntil([&] { return shown(*window) != before; })) << "the new data are not shown";
      EXPECT_TRUE(showsTheEdits()) << "the graph of the new data lost the edits";
    }
    window->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The pixels where two pictures of one size differ.
int32_t differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int32_t n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

// A shade or a text added through the window's Line/Shade and Add Text
// buttons is part of the live graph: a save by command draws it, and the
// window opened again shows it; before the dialog the same save draws
// without it.
TEST_F(LiveGraphWindow, WhatTheObjectDialogsAddStaysWithTheLiveGraph) {
  installGraphObjectDialogs();
  installGraphDialogTemplates();
  struct Case {
    const char* what;
    int32_t command;
    gui::ScriptedDialog step;
    int32_t kind;
  };
  const Case cases[] = {
      {"shade",
       3,
       {grshadedlg::kTemplate, {{grshadedlg::kKind, "1"}, {grshadedlg::kStart, "1992"}, {grshadedlg::kEnd, "1995"}}, 1},
       grobkind::kLine},
      {"text", 5, {grtextdlg::kTemplate, {{grtextdlg::kText, "Peak of the decade"}}, 1}, grobkind::kText},
  };
  for (const int32_t mode : {17, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(mode));
      LiveGraph* live = freeze(mode);
      ASSERT_NE(live, nullptr) << currentThreadErrorCode();
      const std::string name = "G" + std::to_string(mode);
      const auto saved = [&](const char* file) {
        const std::filesystem::path png = testing::freshTestPath(file);
        EXPECT_EQ(testing::runCommandLine("do " + name + ".save(t=png, w=600, u=pixels) " + png.string()), 0)
            << currentThreadErrorCode();
        return QImage(QString::fromStdString(png.string()));
      };
      TLGraphWindow* window = open(*live);
      ASSERT_NE(window, nullptr);
      const QImage before = saved("dialog_added_before.png");
      ASSERT_FALSE(before.isNull());
      {
        // The dialog itself, run as the window's button runs it.
        std::unique_ptr<ui::UiBackend> scripted = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
        gui::ScriptedDialogs script;
        script.expect(c.step);
        window->onCommand(TGraphWindow::kFirstEditCommand + c.command);
        EXPECT_EQ(script.pending(), 0u);
        (void)ui::installUiBackend(std::move(scripted));
      }
      ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
      ASSERT_NE(live->graph(), nullptr);
      EXPECT_EQ(objectsOfKind(*live->graph(), c.kind), 1) << "the live graph keeps the object";
      const QImage after = saved("dialog_added_after.png");
      EXPECT_GT(differingPixels(before, after), 200) << "the saved picture draws the added object";
      window->closeWindow();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      window = open(*live);
      ASSERT_NE(window, nullptr);
      auto* reopened = dynamic_cast<Graph*>(shown(*window));
      ASSERT_NE(reopened, nullptr);
      EXPECT_EQ(objectsOfKind(*reopened, c.kind), 1) << "the window opened again shows the object";
      window->closeWindow();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
      ASSERT_EQ(testing::runCommandLine("delete " + name), 0) << "the next case starts anew";
    }
  }
}

TEST_F(LiveGraphWindow, GroupViewsAreShownAsTheGraphOnRefresh) {
  for (int32_t code : {30, 37, 44}) EXPECT_EQ(TLGraphWindow::refreshedViewCode(code), 52);
  for (int32_t code : {29, 45, 52, 70}) EXPECT_EQ(TLGraphWindow::refreshedViewCode(code), code);
}

}  // namespace
}  // namespace tamrix
