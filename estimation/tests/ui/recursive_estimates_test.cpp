// The equation window's View > Stability Diagnostics > Recursive
// Estimates... offscreen: it opens the "Recursive Estimation" dialog, whose
// choice is the view drawn (the recursive residuals, CUSUM, CUSUM of
// squares, the forecast tests or the coefficients listed), saved as series
// when asked; the list is read only for the coefficients; Cancel draws
// nothing.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "estimation/eqtests/recursive_least_squares.h"
#include "estimation/ui/breakpoint_dialogs.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_object.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/sub_window.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


// Command number of the Recursive Estimates menu item. The test sends it straight to the window's
// onCommand, so it has to stay in step with the menu.
constexpr int32_t kRecursiveEstimatesItem = 1017;

// The legend texts of the graph's panels: its own lines, or each member's.
std::vector<std::string> panelLegends(Graph& g) {
  std::vector<std::string> out;
  std::vector<Graph*> panels;
  // A multiple graph contributes its children, skipping any that are not graphs, and a single
  // graph counts as its own one panel.
  if (g.isMultiple()) {
    for (int32_t i = 0; i < g.childCount(); ++i)
      if (auto* m = dynamic_cast<Graph*>(g.childAt(i))) panels.push_back(m);
  } else {
    panels.push_back(&g);
  }
  for (Graph* p : panels)
    out.push_back(p->layerCount() > 0 ? std::string(p->layer(0)->elementText(0).view()) : "");
  // Each panel yields one entry, an empty string if it has no layer, so comparing the vectors
  // checks the number of panels along with their legends.
  return out;
}

// Runs against the real Qt backend and a workfile holding a small equation. The engine services
// are installed once per process, while the backend, frame and data are set up anew for each test.
class RecursiveEstimates : public ::testing::Test {
 protected:
  void SetUp() override {
    // A local static is initialised on the first pass only, so later tests do not install the
    // engine services a second time.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    // The earlier backend is kept so that TearDown can put it back.
    previous_ = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    gui::installClassBarBindings();
    gui::installObjectWindowServices();
    installBreakpointDialogs();
    frame_.open();
    // Over 1951 to 2000, x runs from 1 to 50. Without the sine term y would be an exact line in x
    // and the recursive residuals would be zero up to rounding. The regression has two
    // coefficients, the constant C(1) and the slope C(2).
    for (const char* line :
         {"series x = @trend + 1", "series y = 2 + 0.5*x + @sin(x)", "equation eq1.ls y c x"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  // The frame is closed while the Qt backend is still installed, since its windows were opened
  // under it. The old backend returns last.
  void TearDown() override {
    frame_.close();
    threadErrorClear();
    (void)ui::installUiBackend(std::move(previous_));
  }
  // Opens the equation's window, or returns null if the equation is missing or its window is of
  // another class. Lookups use upper-case names although the command typed eq1.
  gui::TNOBWindow* open() {
    nobject* eq = currentPage()->findObject(vstring("EQ1"), 0, false);
    return eq != nullptr ? dynamic_cast<gui::TNOBWindow*>(gui::showObjectWindow(*eq, nullptr, true, true))
                         : nullptr;
  }
  // Returns null when no series has that name, which the test also uses to show that nothing was
  // saved.
  series* saved(const char* name) const {
    return dynamic_cast<series*>(currentPage()->findObject(vstring(name), 0, false));
  }

  std::unique_ptr<ui::UiBackend> previous_;
  // Fifty annual observations. The workfile is declared before the frame, so the frame is
  // destroyed first.
  testing::CreatedWorkfile page_{"a 1951 2000"};
  testing::WindowTestFrame frame_;
};

TEST_F(RecursiveEstimates, TheDialogChoosesTheViewTheWindowDraws) {
  gui::TNOBWindow* w = open();
  ASSERT_NE(w, nullptr);
  // Remembered so that the view after Cancel can be compared by pointer, which would reveal even a
  // redrawn view with the same contents.
  viewObject* before = w->pane() != nullptr ? w->pane()->view() : nullptr;
  {
    gui::ScriptedDialogs script;
    // The 2 answers Cancel, and the cases further down answer 1 for OK.
    script.expect({rlsdlg::kTemplate, {}, 2, [](gui::ModalWindow& d) {
                     EXPECT_EQ(d.windowTitle().toStdString(), "Recursive Estimation");
                     EXPECT_EQ(d.itemText(rlsdlg::kCoefficients), "C(1) C(2)")
                         << "every coefficient to start with";
                     EXPECT_FALSE(d.item(rlsdlg::kCoefficients)->isEnabled())
                         << "the list serves the coefficients only";
                     // The radio buttons are numbered consecutively from kOutput, so an offset
                     // picks the view. Selecting the coefficients enables the list while the
                     // dialog is still open.
                     ASSERT_TRUE(d.fillItem(rlsdlg::kOutput + rlsdlg::kCoefficientsChoice, "1"));
                     EXPECT_TRUE(d.item(rlsdlg::kCoefficients)->isEnabled());
                   }});
    w->onCommand(kRecursiveEstimatesItem);
    EXPECT_EQ(script.pending(), 0u) << "the menu item opens the dialog";
    EXPECT_FALSE(threadErrorPending()) << "Cancel is no error";
    EXPECT_EQ(w->pane() != nullptr ? w->pane()->view() : nullptr, before) << "Cancel draws nothing";
  }
  // One run of the dialog: the offset of the radio button, the save box, the text of the list, and
  // the legends expected with one entry for each panel.
  struct Case {
    int32_t choice;
    const char* save;
    const char* list;
    std::vector<std::string> legends;
  };
  // Only the CUSUM of squares is saved, which the checks after the loop rely on. Both forecast
  // tests draw two panels. The last two rows make the same choice: "c(2)" gives one graph, while
  // an empty list stands for both coefficients and gives two panels.
  const Case cases[] = {
      {0, "0", "", {"Recursive Residuals"}},
      {1, "0", "", {"CUSUM"}},
      {2, "1", "", {"CUSUM of Squares"}},
      {3, "0", "", {"Recursive Residuals", "One-Step Probability"}},
      {4, "0", "", {"Recursive Residuals", "N-Step Probability"}},
      {5, "0", "c(2)", {"Recursive C(2) Estimates"}},
      {5, "0", "", {"Recursive C(1) Estimates", "Recursive C(2) Estimates"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    gui::ScriptedDialogs script;
    script.expect(
        {rlsdlg::kTemplate,
         {{rlsdlg::kOutput + c.choice, "1"}, {rlsdlg::kSave, c.save}, {rlsdlg::kCoefficients, c.list}},
         1});
    // The cases share one window, so each view replaces the one before it.
    w->onCommand(kRecursiveEstimatesItem);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    auto* g = dynamic_cast<Graph*>(w->pane()->view());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(panelLegends(*g), c.legends);
    if (g->isMultiple()) {
      // Each panel's axis labels and legend, below its frame, clear the
      // next panel.
      auto* upper = dynamic_cast<Graph*>(g->childAt(0));
      auto* lower = dynamic_cast<Graph*>(g->childAt(1));
      ASSERT_TRUE(upper != nullptr && lower != nullptr);
      // The extent is measured from the panel's own origin, so the upper panel's y is added before
      // comparing it with the lower panel's position.
      const GrRect reach = upper->extentWithMargins(false, false);
      EXPECT_GE(lower->y, upper->y + reach.bottom);
    }
  }
  // Saved as asked: the CUSUM of squares runs from 0 to 1 at the last row.
  series* squares = saved("R_CUSUMSQ");
  ASSERT_NE(squares, nullptr);
  // The statistic is the running sum of squared recursive residuals divided by their total, so its
  // last row is 1 up to rounding. Rows count from zero, hence obsCount() - 1.
  EXPECT_NEAR(squares->valueAt(squares->obsCount() - 1), 1.0, 1e-12);
  EXPECT_EQ(saved("R_CUSUM"), nullptr) << "the CUSUM was not saved";
}

}  // namespace
}  // namespace tamrix
