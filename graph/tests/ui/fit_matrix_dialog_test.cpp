// The fit matrix dialog in its window, offscreen and answered by script:
// the pairing choice is open only for the pair fits of three or more series,
// and a typed DISTDATA of a group without options opens it.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "graph/distanalysis/fit_matrices.h"
#include "graph/distanalysis/ui/fit_matrix_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "objects/page.h"
#include "output/spool/spool_object.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

ui::DialogRequest fitRequest(int32_t type, int32_t series) {
  ui::DialogRequest request;
  request.templateName = fitmatrixdlg::kTemplate;
  request.values.setNumber(fitmatrixdlg::kTypeList, type);
  request.values.setText(fitmatrixdlg::kNameEdit, "MATRIX");
  request.values.setNumber(fitmatrixdlg::kModeCombo, 0);
  request.values.setText(fitmatrixdlg::kSeriesCount, std::to_string(series));
  return request;
}

TEST(FitMatrixDialog, PairingOpensForPairFitsOfThreeOrMoreSeries) {
  installFitMatrixDialog();
  struct Case {
    int32_t type;
    int32_t series;
    bool open;
  };
  const Case cases[] = {{1, 3, true}, {2, 5, true}, {1, 2, false}, {0, 5, false}, {3, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " of " << c.series);
    gui::ScriptedDialogs script;
    bool open = !c.open;
    script.expect({fitmatrixdlg::kTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& d) {
                     open = d.item(fitmatrixdlg::kModeCombo)->isEnabled();
                   }});
    (void)gui::runRequestDialog(fitRequest(c.type, c.series), nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(open, c.open);
  }
  // The choice comes back with the type and the name.
  gui::ScriptedDialogs script;
  script.expect({fitmatrixdlg::kTemplate, {{fitmatrixdlg::kModeCombo, "All Combinations"}, {fitmatrixdlg::kNameEdit, "fits"}},
                 ui::kAnswerOk});
  const ui::DialogAnswer answer = gui::runRequestDialog(fitRequest(2, 4), nullptr);
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(fitmatrixdlg::kModeCombo, -1), 2);
  EXPECT_EQ(answer.values.text(fitmatrixdlg::kNameEdit), "fits");
}

// A typed command hands over all its option slots, empty ones too: without
// words in them the dialog asks, and Cancel ends without matrices.
TEST(FitMatrixDialog, ATypedDistdataWithoutOptionsAsks) {
  installFitMatrixDialog();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  testing::CreatedWorkfile book("u 20");
  for (const char* line : {"series x = @trend", "series z = x ^ 2", "group g x z"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  auto* group = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), 0, false));
  ASSERT_NE(group, nullptr);
  const bool wasRunning = commandProcessorState().programRunning;
  commandProcessorState().programRunning = false;
  const std::vector<vstring> slots(kCommandOptionSlots);
  const vstring noName;
  gui::ScriptedDialogs script;
  script.expect({fitmatrixdlg::kTemplate, {}, gui::kPressEscape});
  EXPECT_EQ(makeFitMatrices(*group, slots, &noName), nullptr);
  EXPECT_EQ(script.seen(), std::vector<std::string>{fitmatrixdlg::kTemplate});
  EXPECT_EQ(activePage()->findObject(vstring("MATRIX01"), 0, false), nullptr) << "Cancel makes no matrix";
  // Words given are taken without a question.
  std::vector<vstring> given(kCommandOptionSlots);
  given[0] = vstring("dtype=empqq");
  gui::ScriptedDialogs none;
  const std::unique_ptr<SpoolViewObject> made(makeFitMatrices(*group, given, &noName));
  EXPECT_NE(made, nullptr);
  EXPECT_TRUE(none.seen().empty());
  EXPECT_NE(activePage()->findObject(vstring("MATRIX01"), 0, false), nullptr);
  commandProcessorState().programRunning = wasRunning;
  (void)ui::installUiBackend(std::move(previous));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
