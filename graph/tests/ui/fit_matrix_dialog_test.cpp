// The fit matrix dialog in its window, offscreen and answered by script:
// the pairing choice is open only for the pair fits of three or more series.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "graph/distanalysis/fit_matrices.h"
#include "graph/distanalysis/ui/fit_matrix_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"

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

}  // namespace
}  // namespace tamrix
