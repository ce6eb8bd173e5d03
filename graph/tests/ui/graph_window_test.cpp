// The graph pane offscreen with real Qt events: it draws on the graph's
// drawing thread and shows the picture, keeps it for repaints, lays out
// again after a resize during a long drawing, Delete and the arrow keys on
// the selection, a second click that lets a selection go, the hover tip
// after 300 ms, and the arithmetic of resize drags. A picture of the pane
// is kept for people to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graph/device/graph_bitmap.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/options_sheet.h"
#include "graph/output/graph_clipboard.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/ui/object_dialog_templates.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/rendered_graphs.h"
#include "graph/ui/graph_pane_geometry.h"
#include "graph/ui/graph_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using graphpane::PixelRect;
using graphpane::ResizeMode;

// Runs the event loop and the calls posted to the interface thread until
// the condition holds or 20 s pass.
template <typename Condition>
bool waitUntil(Condition condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 20000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

QImage shown(QWidget& w) { return w.grab().toImage(); }

bool hasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  }
  return false;
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

class GraphPane : public ::testing::Test {
 protected:
  // The drawing thread's hand-overs travel on Qt's event loop, as in the
  // program.
  void SetUp() override { previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>()); }
  void open(std::unique_ptr<Graph> made, int32_t w = 480, int32_t h = 320) {
    graph = std::move(made);
    pane = std::make_unique<TGraphSubWindow>(nullptr, *graph);
    pane->resize(w, h);
    pane->show();
    QApplication::processEvents();
  }
  void drawn() {
    ASSERT_TRUE(waitUntil([&] { return pane->hasKeptPicture(); }));
    pane->repaint();
  }
  void TearDown() override {
    pane.reset();
    graph.reset();
    threadErrorClear();
    (void)ui::installUiBackend(std::move(previous));
  }
  // The centre of an object on the screen.
  QPoint centreOf(const GraphObject& o) {
    double sx = 0;
    double sy = 0;
    o.topGraphFrameSize(sx, sy);
    int32_t ax = 0;
    int32_t ay = 0;
    o.absolutePosition(ax, ay);
    return QPoint(int((ax + o.width / 2.0) * sx), int((ay + o.height / 2.0) * sy));
  }

  std::unique_ptr<Graph> graph;
  std::unique_ptr<TGraphSubWindow> pane;
  std::unique_ptr<ui::UiBackend> previous;
};

std::unique_ptr<Graph> longLineGraph(int32_t n) {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  std::vector<double> ys(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) ys[static_cast<size_t>(i)] = std::sin(i * 0.01);
  GraphLayer* layer = testing::addDataLayer(*g, grtype::kLine, {ys});
  g->countLayerElements();
  g->attachStyles();
  testing::styleElement(*layer, 0, 0x0000CC, true, false);
  testing::plainLooks(*g);
  return g;
}

TEST_F(GraphPane, DrawsOnItsThreadAndShowsThePicture) {
  open(testing::datedLineGraph());
  drawn();
  const QImage image = shown(*pane);
  // The background of the graph and both series (GDP red, CONS blue).
  EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xE0E0E0u);
  EXPECT_TRUE(hasColour(image, 0x0000CC));
  EXPECT_TRUE(hasColour(image, 0xCC0000));
  // A repaint copies the kept picture; it starts no drawing.
  pane->repaint();
  EXPECT_FALSE(pane->isDrawing());
  EXPECT_TRUE(pane->hasKeptPicture());
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(image.save(QString::fromStdString((folder / "graph_window.png").string()), "PNG"));
}

TEST_F(GraphPane, NarrowPaneIsNotDrawn) {
  open(testing::datedLineGraph(), 3, 200);
  pane->repaint();
  QTest::qWait(50);
  EXPECT_FALSE(pane->isDrawing());
  EXPECT_FALSE(pane->hasKeptPicture());
}

TEST_F(GraphPane, ResizeDuringALongDrawingShowsTheNewLayout) {
  open(longLineGraph(400000), 400, 300);
  ASSERT_TRUE(waitUntil([&] { return pane->isDrawing(); }));
  // A paint during the drawing only validates: it starts nothing new.
  pane->repaint();
  EXPECT_TRUE(pane->isDrawing());
  pane->resize(520, 360);
  QApplication::processEvents();
  drawn();
  EXPECT_EQ(shown(*pane).size(), QSize(520, 360));
  // The picture kept is the new layout's, drawn over the whole pane.
  const QImage image = shown(*pane);
  EXPECT_EQ(image.pixel(515, 355) & 0xFFFFFF, 0xE0E0E0u);
  EXPECT_TRUE(hasColour(image, 0xFFFFFF));
}

// The dated line graph with a boxed note inside the plot.
std::unique_ptr<Graph> notedGraph() {
  auto g = testing::datedLineGraph();
  (void)g->addTextObjectAt("note", 2000, 2000, 0, true, 0, true);
  return g;
}

TEST_F(GraphPane, CopyPutsThePictureOnTheClipboard) {
  const SettingsScope settings;
  const auto folder = testing::freshTestPath("graph_pane_copy_ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  globalSettings().graphSaveDialog = 0;  // no copy dialog
  open(testing::stackedBarGraph());
  drawn();
  const ui::ClipboardItem before[] = {{"text/plain", "kept"}};
  ASSERT_TRUE(ui::clipboard().setContents(before));
  pane->copy();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  std::string png;
  ASSERT_TRUE(ui::clipboard().data(kPngClipboardFormat, png));
  EXPECT_EQ(png.rfind("\x89PNG", 0), 0u) << "a rendering programs without metafiles can paste";
}

TEST_F(GraphPane, DeleteRemovesOnlyASelection) {
  open(notedGraph());
  drawn();
  const int32_t before = graph->childCount();
  GraphObject* note = graph->childAt(before - 1);
  ASSERT_NE(note, nullptr);
  // Nothing selected: Delete changes nothing.
  QTest::keyClick(pane.get(), Qt::Key_Delete);
  EXPECT_EQ(graph->childAt(before - 1), note);
  const QPoint at = centreOf(*note);
  sendMouse(pane.get(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(pane.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(pane->selection(), note);
  QTest::keyClick(pane.get(), Qt::Key_Delete);
  EXPECT_EQ(pane->selection(), nullptr);
  EXPECT_TRUE(graph->childCount() < before || graph->childAt(before - 1) != note);
  // The graph is drawn again without it.
  drawn();
}

TEST_F(GraphPane, SecondClickLetsTheSelectionGoAndArrowsMoveByAPixel) {
  open(notedGraph());
  drawn();
  GraphObject* note = graph->childAt(graph->childCount() - 1);
  const QPoint at = centreOf(*note);
  sendMouse(pane.get(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(pane.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(pane->selection(), note);
  double sx = 0;
  double sy = 0;
  note->topGraphFrameSize(sx, sy);
  const int32_t x0 = note->x;
  const int32_t y0 = note->y;
  ASSERT_GT(graphpane::unitsPerPixel(sx), 0);
  QTest::keyClick(pane.get(), Qt::Key_Right);
  QTest::keyClick(pane.get(), Qt::Key_Up);
  EXPECT_EQ(note->x, x0 + graphpane::unitsPerPixel(sx));
  EXPECT_EQ(note->y, y0 - graphpane::unitsPerPixel(sy));
  EXPECT_EQ(pane->selection(), note);
  drawn();
  const QPoint again = centreOf(*note);
  sendMouse(pane.get(), QEvent::MouseButtonPress, again, Qt::LeftButton, Qt::LeftButton);
  sendMouse(pane.get(), QEvent::MouseButtonRelease, again, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(pane->selection(), nullptr);
}

TEST_F(GraphPane, TipShowsAfterTheMouseRests) {
  // Five points coincide at (2, 2), beside one at (0, 0) and one at (4, 4).
  auto g = std::make_unique<Graph>(grtype::kScatter, 0, nullptr, nullptr);
  GraphLayer* layer = testing::addDataLayer(*g, grtype::kScatter, {{0, 2, 2, 2, 2, 2, 4}, {0, 2, 2, 2, 2, 2, 4}});
  g->countLayerElements();
  g->attachStyles();
  layer->setRequestedAxis(0, 2);
  layer->setRequestedAxis(1, 0);
  testing::styleElement(*layer, 1, 0x000000, false, true);
  testing::plainLooks(*g);
  open(std::move(g));
  drawn();
  // Where the five lie: the tip text itself is the graph's (tested beside
  // the layers); here the pane must bring it up after the rest.
  const GrRect p = graph->plotRect;
  QPoint five(-1, -1);
  for (int32_t y = p.top; y < p.bottom && five.x() < 0; y += 3) {
    for (int32_t x = p.left; x < p.right && five.x() < 0; x += 3) {
      int32_t at[2] = {x, y};
      if (std::string(graph->hoverText(at).view()) == "5 obs") five = QPoint(x, y);
    }
  }
  ASSERT_GE(five.x(), 0);
  QTest::mouseMove(pane.get(), five);
  sendMouse(pane.get(), QEvent::MouseMove, five, Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(waitUntil([&] { return !pane->tipText().empty(); }));
  EXPECT_EQ(pane->tipText(), "5 obs");
}

// The status line follows the mouse over the graph with the position in
// axis values, and is cleared when the mouse leaves or the switch is off.
TEST_F(GraphPane, StatusLineShowsThePositionInAxisValues) {
  struct Line : gui::StatusLine {
    void setMessage(std::string_view text, bool /*force*/) override { shown = std::string(text); }
    std::string shown = "-";
  } line;
  gui::StatusLine* before = gui::installStatusLine(&line);
  open(longLineGraph(50));
  drawn();
  const GrRect p = graph->plotRect;
  const QPoint at((p.left + p.right) / 2, (p.top + p.bottom) / 2);
  sendMouse(pane.get(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(waitUntil([&] { return pane->positionShown(); }));
  EXPECT_EQ(line.shown, graph->coordinatesText(at.x(), at.y()));
  EXPECT_NE(line.shown.find("  |  "), std::string::npos) << line.shown;
  // Once shown it follows at once.
  const QPoint next = at + QPoint(20, 0);
  sendMouse(pane.get(), QEvent::MouseMove, next, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(line.shown, graph->coordinatesText(next.x(), next.y()));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(pane.get(), &leave);
  EXPECT_FALSE(pane->positionShown());
  EXPECT_EQ(line.shown, "");

  line.shown = "-";
  pane->setPositionOnStatusLine(false);
  sendMouse(pane.get(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  QTest::qWait(250);
  QApplication::processEvents();
  EXPECT_EQ(line.shown, "-");
  EXPECT_FALSE(pane->positionShown());
  (void)gui::installStatusLine(before);
}

TEST(ResizeDrags, PressesNearTheEdgesPickTheMode) {
  const PixelRect frame{100, 50, 400, 250};
  struct Case {
    int32_t x, y;
    ResizeMode mode;
  };
  for (const Case c : {Case{403, 240, ResizeMode::Right}, Case{403, 248, ResizeMode::Corner},
                       Case{403, 252, ResizeMode::Corner}, Case{300, 252, ResizeMode::Bottom},
                       Case{405, 240, ResizeMode::None}, Case{300, 200, ResizeMode::None},
                       Case{399, 240, ResizeMode::None}}) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(graphpane::resizeModeAt(frame, c.x, c.y), c.mode);
  }
}

TEST(ResizeDrags, BandsKeepTenPixelsAndTheCornerKeepsTheRatio) {
  const PixelRect frame{100, 50, 400, 250};  // 300 x 200
  struct Case {
    ResizeMode mode;
    int32_t x, y, width, height;
  };
  for (const Case c : {Case{ResizeMode::Right, 450, 999, 350, 201}, Case{ResizeMode::Right, 50, 999, 10, 201},
                       Case{ResizeMode::Bottom, 999, 55, 301, 10}, Case{ResizeMode::Bottom, 999, 350, 301, 300},
                       // Corner: x - left = 500 < 1.5 x 400, so height leads.
                       Case{ResizeMode::Corner, 600, 450, 600, 400},
                       Case{ResizeMode::Corner, 700, 100, 600, 400}, Case{ResizeMode::Corner, 101, 51, 15, 10}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    const graphpane::PixelSize s = graphpane::resizeDragSize(c.mode, frame, c.x, c.y);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
  }
}

TEST(PanePointer, ArrowStepsTipsAndDragThresholds) {
  EXPECT_EQ(graphpane::unitsPerPixel(0.1), 10);
  EXPECT_EQ(graphpane::unitsPerPixel(0.3), 3);
  // More than a pixel per unit: the object stays.
  EXPECT_EQ(graphpane::unitsPerPixel(2.0), 0);
  EXPECT_EQ(graphpane::unitsPerPixel(0), 0);
  EXPECT_TRUE(graphpane::tipStillWanted(10, 10, 11, 10));
  EXPECT_FALSE(graphpane::tipStillWanted(10, 10, 11, 11));
  EXPECT_FALSE(graphpane::moveDragStarts(10, 10, 11, 10, true));
  EXPECT_TRUE(graphpane::moveDragStarts(10, 10, 11, 11, true));
  EXPECT_TRUE(graphpane::moveDragStarts(10, 10, 11, 10, false));
}

// The sheets the edit commands open, by start page.
std::vector<int32_t> sheetsOpened;

TEST_F(GraphPane, EditCommandsAndDoubleClickReachTheGraph) {
  open(longLineGraph(50));
  drawn();
  const OptionsSheetRunner before = installOptionsSheetRunner([](Graph*, bool own, int32_t mode) {
    sheetsOpened.push_back(own ? mode : -mode);
    return 1;
  });
  sheetsOpened.clear();
  // A double-click on the graph edits the graph itself in its sheet.
  const QPoint middle(pane->width() / 2, pane->height() / 2);
  sendMouse(pane.get(), QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(sheetsOpened, std::vector<int32_t>{1}) << "opened from the graph's own window";
  EXPECT_EQ(pane->runEditCommand(4), 1);
  EXPECT_EQ(sheetsOpened.back(), 15) << "the template page";
  {
    testing::ScopedScriptedUi ui;
    ui->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
    EXPECT_EQ(pane->runEditCommand(2), 0);
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_EQ(ui->shownMessages()[0].text, "Position only applies to multiple graphs.");
  }
  EXPECT_EQ(pane->runEditCommand(11), 11);
  (void)installOptionsSheetRunner(before);
}

TEST_F(GraphPane, DoubleClickOnATextOpensTheTextDialog) {
  installGraphObjectDialogs();
  auto g = longLineGraph(50);
  GrTextObject* label = g->addTextObjectAt(vstring("Note"), 1440, 1440, 24, true, 8, true);
  ASSERT_NE(label, nullptr);
  open(std::move(g));
  drawn();
  gui::ScriptedDialogs script;
  script.expect({"GR_Text", {{500, "Edited"}}, 1});
  sendMouse(pane.get(), QEvent::MouseButtonDblClick, centreOf(*label), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(script.pending(), 0u);
  EXPECT_EQ(label->text, "Edited");
  EXPECT_EQ(pane->selectedObject(), nullptr);
}

}  // namespace
}  // namespace tamrix
