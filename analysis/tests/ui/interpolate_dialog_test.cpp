// The interpolation dialog in its window, offscreen and answered by script:
// the tension and its hint show for the cardinal spline only, and the
// answer carries the method code and the texts.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "analysis/filters/series_interpolate.h"
#include "analysis/filters/ui/interpolate_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using interpolation::kCardinal;
using interpolation::kCatmullRom;
using interpolation::kInsertSourceCheck;
using interpolation::kLinear;
using interpolation::kLogLinear;
using interpolation::kMethodList;
using interpolation::kOutputEdit;
using interpolation::kTensionEdit;
using interpolation::kTensionHint;

using testing::shown;

// Runs the interpolation dialog through gui::runRequestDialog while a ScriptedDialogs object plays
// the user. The requests differ only in their starting method. The first pass opens the dialog
// once per method and leaves with Escape, so only the window's state is judged, while the second
// picks a method through the script and reads the values of the answer. Each expectation is
// registered before its dialog runs.
ui::DialogRequest interpolationRequest(int32_t method) {
  ui::DialogRequest r;
  r.templateName = "INTERPOLATE";
  // One id carries both the entries, as newline-separated text, and the chosen method, as a
  // number. The hex escape ends at the R because R is no hex digit; a letter from A to F there
  // would be taken into it.
  r.values.setText(kMethodList, "Linear\nLog-Linear\nCatmull\x96Rom Spline\nCardinal Spline");
  r.values.setNumber(kMethodList, method);
  r.values.setText(kOutputEdit, "xi");
  r.values.setText(kTensionEdit, "0.1");
  r.values.setNumber(kInsertSourceCheck, 1);
  return r;
}

TEST(InterpolateDialog, TensionShowsForTheCardinalSplineOnly) {
  installInterpolateDialog();
  for (int32_t method : {kLinear, kLogLinear, kCatmullRom, kCardinal}) {
    SCOPED_TRACE(method);
    ScriptedDialogs script;
    bool tension = false;
    bool hint = false;
    // The probe runs while the window is open. Both flags start false, so for kCardinal a probe
    // that never ran fails the comparisons below.
    script.expect({"INTERPOLATE", {}, gui::kPressEscape, [&](ModalWindow& d) {
                     tension = shown(d, kTensionEdit);
                     hint = shown(d, kTensionHint);
                   }});
    (void)gui::runRequestDialog(interpolationRequest(method), nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(tension, method == kCardinal);
    EXPECT_EQ(hint, method == kCardinal);
  }
  ScriptedDialogs script;
  // The request starts with linear, "0.1" and 1, and the script changes all three, so an answer
  // that merely echoed the request would fail.
  script.expect({"INTERPOLATE", {{kMethodList, "Cardinal Spline"}, {kTensionEdit, "0.5"}, {kInsertSourceCheck, "0"}}, 1, {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(interpolationRequest(kLinear), nullptr);
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(kMethodList), kCardinal);
  EXPECT_EQ(answer.values.text(kTensionEdit), "0.5");
  EXPECT_EQ(answer.values.number(kInsertSourceCheck), 0);
}

}  // namespace
}  // namespace tamrix
