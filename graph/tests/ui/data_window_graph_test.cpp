// The graph dialog of the data windows offscreen: a series' View > Graph...
// and its Graph button, and a group's View > Graph..., open the options
// sheet on the type page of a new graph; OK shows the kind chosen there in
// the window, Cancel leaves the window's view as it was. The type page is
// driven with real clicks, which change its lists while they signal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <string>

#include "app/startup/engine_services.h"
#include "data/series/ui/series_window.h"
#include "graph/build/graph_views.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/legend.h"
#include "graph/tests/rendered_graphs.h"
#include "graph/ui/graph_options_sheet.h"
#include "graph/ui/graph_window.h"
#include "graph/ui/type_pages.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"
#include "objects/view_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/ui/group_window.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// A click on the row of a list or a combo's entry, as the mouse gives it.
void clickRow(gui::ModalWindow& page, int32_t id, const char* text) {
  auto* list = qobject_cast<QListWidget*>(page.item(id));
  ASSERT_NE(list, nullptr);
  const QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text;
  const QRect row = list->visualItemRect(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  QApplication::processEvents();
}

void chooseEntry(gui::ModalWindow& page, int32_t id, const char* text) {
  auto* box = qobject_cast<QComboBox*>(page.item(id));
  ASSERT_NE(box, nullptr);
  const int k = box->findText(QString::fromLatin1(text));
  ASSERT_GE(k, 0) << text;
  box->setCurrentIndex(k);
  Q_EMIT box->activated(k);
  QApplication::processEvents();
}

// Each element of the graph draws with a line style its attributes still
// hold (the drawing thread reads it).
void expectStylesHeld(Graph& g) {
  int32_t n = 0;
  for (int32_t l = 0; l < g.layerCount(); ++l) n += g.layer(l)->elementCount;
  ASSERT_GT(n, 0);
  for (int32_t i = 0; i < n; ++i) {
    int32_t k = 0;
    const GraphLayer* layer = g.layerOfElement(i, false, &k);
    ASSERT_NE(layer, nullptr) << i;
    EXPECT_EQ(layer->elementLineStyle(k), g.attributes()->lineStyle(i, false)) << "element " << i;
  }
}

class DataWindowGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installGraphWindows();
    installSeriesWindow();
    installGroupWindow();
    frame_.open();
    for (const char* line : {"series x = @sin(@trend)", "series y = @trend", "group g x y"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  void TearDown() override { frame_.close(); }

  gui::TNOBWindow* open(const char* name) {
    nobject* o = activePage()->findObject(vstring(name), 0, false);
    return o != nullptr ? dynamic_cast<gui::TNOBWindow*>(gui::showObjectWindow(*o, nullptr, true, true))
                        : nullptr;
  }
  static Graph* shownGraph(gui::TNOBWindow& w) {
    return w.pane() != nullptr ? dynamic_cast<Graph*>(w.pane()->view()) : nullptr;
  }
  // Runs a window command with the sheet scripted: `edit` works on the
  // type page, then `button` closes the sheet.
  void runWithSheet(gui::TNOBWindow& w, int32_t command, const std::function<void(gui::ModalWindow&)>& edit,
                    int32_t button) {
    gui::ScriptedDialogs script;
    script.expect({"GRT_SHEET", {}, button, [&](gui::ModalWindow& sheet) {
                     auto& s = dynamic_cast<GrPropertySheet&>(sheet);
                     EXPECT_EQ(s.currentPath(), "Graph Type/Basic type")
                         << "the sheet opens on the type page";
                     if (s.currentOptPage() != nullptr) edit(*s.currentOptPage());
                   }});
    w.onCommand(command);
    EXPECT_EQ(script.pending(), 0u) << "the command opened the graph options sheet";
    EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
    EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  }

  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"a 1951 2000"};
  testing::WindowTestFrame frame_;
};

TEST_F(DataWindowGraph, ASeriesWindowMakesTheGraphChosenInTheSheet) {
  gui::TNOBWindow* w = open("X");
  ASSERT_NE(w, nullptr);
  viewObject* sheetView = w->pane()->view();
  // Cancel: no graph, the spreadsheet stays.
  runWithSheet(
      *w, 1053, [](gui::ModalWindow& p) { clickRow(p, typectl::kSpecific, "Bar"); }, 2);
  EXPECT_EQ(w->pane()->view(), sheetView);
  EXPECT_EQ(shownGraph(*w), nullptr);

  // View > Graph... (1053): a kernel density.
  runWithSheet(
      *w, 1053,
      [](gui::ModalWindow& p) {
        clickRow(p, typectl::kSpecific, "Bar");
        clickRow(p, typectl::kSpecific, "Distribution");
        chooseEntry(p, typectl::kDistribution, "Kernel Density");
      },
      1);
  Graph* g = shownGraph(*w);
  ASSERT_NE(g, nullptr) << "the window shows the new graph";
  EXPECT_EQ(g->viewCode(), 52);
  EXPECT_EQ(g->attributes()->types[0].subKind & 0x30000, 0x20000u) << "a distribution graph";
  expectStylesHeld(*g);
  const GrCreateOpt* layers = g->attributes()->createOptions();
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(activePage()->findObject(vstring("X"), 0, false)->lastViewCode(), 52);

  // The bar's Graph button runs the same command; a bar graph this time.
  (void)w->showViewByCode(0, 0);
  runWithSheet(
      *w, 1053, [](gui::ModalWindow& p) { clickRow(p, typectl::kSpecific, "Bar"); }, 1);
  g = shownGraph(*w);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->attributes()->types[0].type & 0xFF, 0x20u) << "a bar graph";
  expectStylesHeld(*g);
}

TEST_F(DataWindowGraph, AGroupWindowAsksBeforeItDraws) {
  gui::TNOBWindow* w = open("G");
  ASSERT_NE(w, nullptr);
  runWithSheet(
      *w, 1053, [](gui::ModalWindow& p) { clickRow(p, typectl::kSpecific, "Scatter"); }, 1);
  Graph* g = shownGraph(*w);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->viewCode(), 52);
  EXPECT_EQ(g->attributes()->types[0].type & 0xFFFFF, 0x20001u) << "a scatter of y against x";
  expectStylesHeld(*g);
}

// The entries of the legend a graph draws, laid out on a device.
std::vector<std::string> legendEntries(Graph& g) {
  (void)testing::renderGraph(g, 560, 400);
  std::vector<std::string> texts;
  auto* legend = dynamic_cast<Legend*>(g.childAt(7));
  if (legend == nullptr) return texts;
  bool anyLine = false;
  for (const LegendEntry& e : legend->collectEntries(anyLine)) texts.push_back(e.text);
  return texts;
}

// A distribution chosen on the sheet of a series window, after the line
// graph the sheet opens on, draws the legend the command draws: the kernel
// density's "Kernel (...)" key with its kernel and bandwidth, and the line
// graph's series name does not turn into an axis title. Made a theoretical
// density in its own options sheet, the graph keys that, not the kernel.
TEST_F(DataWindowGraph, ADistributionFromTheSheetHasTheCommandsLegend) {
  const auto commandKeys = [](const char* elements) {
    int32_t code = 83;
    std::unique_ptr<Graph> g(
        runObjectGraphView(*activePage()->findObject(vstring("X"), 0, false), code, {}, vstring(elements)));
    return g != nullptr ? legendEntries(*g) : std::vector<std::string>{"?"};
  };
  const std::vector<std::string> kernel = commandKeys("kernel");
  const std::vector<std::string> theory = commandKeys("theory");
  ASSERT_EQ(kernel.size(), 1u);
  EXPECT_EQ(kernel[0].rfind("Kernel (Epanech., h=", 0), 0u) << kernel[0];
  ASSERT_EQ(theory.size(), 1u);
  EXPECT_EQ(theory[0].rfind("Normal (mu=", 0), 0u) << theory[0];

  gui::TNOBWindow* w = open("X");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(testing::runCommandLine("do_ x.line"), 0);
  runWithSheet(
      *w, 1053,
      [](gui::ModalWindow& p) {
        clickRow(p, typectl::kSpecific, "Distribution");
        chooseEntry(p, typectl::kDistribution, "Kernel Density");
      },
      1);
  Graph* g = shownGraph(*w);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(legendEntries(*g), kernel);
  EXPECT_EQ(g->childAt(5), nullptr) << "no axis title from the line graph's series";

  gui::ScriptedDialogs script;
  script.expect({"GRT_SHEET", {}, 1, [](gui::ModalWindow& sheet) {
                   auto& s = dynamic_cast<GrPropertySheet&>(sheet);
                   s.tree().clickItem(s.findNode("Graph Type", "Basic type"), true);
                   ASSERT_NE(s.currentOptPage(), nullptr);
                   chooseEntry(*s.currentOptPage(), typectl::kDistribution, "Theoretical Distribution");
                 }});
  ASSERT_EQ(g->runOptionsSheet(false, grsheet::kFirstPage), 1);
  EXPECT_EQ(script.pending(), 0u);
  EXPECT_EQ(legendEntries(*g), theory);
}

}  // namespace
}  // namespace tamrix
