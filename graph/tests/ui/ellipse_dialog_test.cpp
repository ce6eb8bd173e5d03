// The coefficient ellipse dialog in its window, offscreen and answered by
// script: the record goes in and comes back through the controls.

#include <gtest/gtest.h>

#include "graph/distanalysis/coef_ellipse.h"
#include "graph/distanalysis/ui/ellipse_dialog.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"

namespace tamrix {
namespace {

TEST(EllipseDialog, ControlsCarryTheRecordBothWays) {
  installEllipseDialog();
  ui::DialogRequest request;
  request.templateName = ellipsedialog::kTemplate;
  request.values.setText(ellipsedialog::kExpressions, "C(1),C(2)");
  request.values.setText(ellipsedialog::kLevels, "0.95 ");
  request.values.setNumber(ellipsedialog::kNoPlot, 1);
  gui::ScriptedDialogs script;
  script.expect({ellipsedialog::kTemplate,
                 {{ellipsedialog::kLevels, "0.9 0.99"}, {ellipsedialog::kShade, "1"}},
                 ui::kAnswerOk});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.text(ellipsedialog::kExpressions), "C(1),C(2)");
  EXPECT_EQ(answer.values.text(ellipsedialog::kLevels), "0.9 0.99");
  EXPECT_EQ(answer.values.number(ellipsedialog::kNoPlot, -1), 2) << "the shade button is the third of the group";
}

}  // namespace
}  // namespace tamrix
