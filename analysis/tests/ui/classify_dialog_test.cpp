// The CLASSIFY dialog in its window, offscreen and answered by script: the
// fields follow the method (the count's label naming what it counts, the
// grid ends, the limits, the quantile method) and the value map and NA
// check follow the encoding; the settings come back with the choices.

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <string>

#include "analysis/classify/classify_dialog.h"
#include "analysis/classify/ui/classify_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using classifydlg::kCountLabel;
using classifydlg::kEncoding;
using classifydlg::kEnd;
using classifydlg::kKeepNA;
using classifydlg::kLimits;
using classifydlg::kMethod;
using classifydlg::kOutput;
using classifydlg::kQuantileMethod;
using classifydlg::kRightClosed;
using classifydlg::kSample;
using classifydlg::kStart;
using classifydlg::kValMap;
using gui::ModalWindow;
using gui::ScriptedDialogs;

using testing::enabled;
using testing::shown;

// Opens the CLASSIFY form four times, each time with another method or encoding, and records which
// controls show or are enabled. The record built here differs between runs only in those two
// numbers, so a change in the window comes from them or from the script's own fills. The first
// three runs end with Escape and serve only for looking; the fourth is accepted, and its answer is
// checked for the choices made.
ui::DialogRequest request(int32_t method, int32_t encoding) {
  ui::DialogRequest r;
  r.templateName = classifydlg::kTemplate;
  r.values.setNumber(kMethod, method);
  r.values.setNumber(kEncoding, encoding);
  r.values.setText(classifydlg::kCount, "4");
  r.values.setText(kSample, "1 8");
  r.values.setText(kOutput, "X_CT");
  r.values.setText(kValMap, "X_MP");
  r.values.setText(kLimits, "");
  r.values.setNumber(kRightClosed, 0);
  r.values.setNumber(kKeepNA, 0);
  r.values.setNumber(kQuantileMethod, 0);
  return r;
}

TEST(ClassifyDialog, FieldsFollowTheMethodAndTheEncoding) {
  installClassifyDialog();
  // What one opening looked like; the checks are made after all four runs, so each run needs a
  // record of its own.
  struct Seen {
    bool count = false, ends = false, endLabels = false, limits = false, quantile = false, valmap = false, encoding = false;
    std::string label;
  };
  // Makes a probe that writes into the given record. It holds a reference, so the record has to
  // live until the dialog has run. Visibility is asked relative to the dialog, which works without
  // the window being on a screen.
  const auto look = [](Seen& s) {
    return [&s](ModalWindow& d) {
      s.count = shown(d, classifydlg::kCount);
      s.ends = shown(d, kStart) && shown(d, kEnd);
      // The grid's labels have no id: they are found by their text.
      for (const QLabel* label : d.findChildren<QLabel*>())
        if (label->text().startsWith("Grid") && label->isVisibleTo(&d)) s.endLabels = true;
      s.limits = shown(d, kLimits);
      s.quantile = shown(d, kQuantileMethod);
      s.valmap = enabled(d, kValMap);
      s.encoding = enabled(d, kEncoding);
      // If the control is no QLabel the text stays empty, and the comparison with the expected
      // label fails.
      if (auto* label = qobject_cast<QLabel*>(d.item(kCountLabel))) s.label = label->text().toStdString();
    };
  };
  Seen bins, quants, limits, edges;
  ScriptedDialogs script;
  // The entries pair with the runs below by order: method 1 for bins, 2 for quants, and 3 for both
  // limits and edges.
  script.expect({classifydlg::kTemplate, {}, gui::kPressEscape, look(bins)});
  script.expect({classifydlg::kTemplate, {}, gui::kPressEscape, look(quants)});
  script.expect({classifydlg::kTemplate, {}, gui::kPressEscape, look(limits)});
  script.expect(
      {classifydlg::kTemplate, {{kLimits, "1 2 3"}, {kRightClosed, "1"}}, ui::kAnswerOk, look(edges)});
  (void)gui::runRequestDialog(request(1, 0), nullptr);
  (void)gui::runRequestDialog(request(2, 1), nullptr);
  (void)gui::runRequestDialog(request(3, 0), nullptr);
  const ui::DialogAnswer answer = gui::runRequestDialog(request(3, 3), nullptr);
  EXPECT_TRUE(script.unexpected().empty());

  EXPECT_TRUE(bins.count && bins.ends && bins.endLabels && !bins.limits && !bins.quantile);
  EXPECT_EQ(bins.label, "# of &bins:");
  // This run was opened with encoding 1, so the checks on the encoding and the value map show that
  // the quantile method overrides what the record asked for.
  EXPECT_TRUE(quants.count && !quants.ends && !quants.endLabels && quants.quantile);
  EXPECT_FALSE(quants.encoding) << "quantiles always code by index";
  EXPECT_TRUE(quants.valmap) << "quantiles make a value map whatever the encoding";
  EXPECT_TRUE(limits.limits && !limits.count && !limits.ends);
  EXPECT_FALSE(limits.endLabels) << "the grid's labels go with their edits, not over the limits";
  EXPECT_TRUE(limits.valmap);
  // The request for edges has the same method 3 as the one for limits and differs only in the
  // encoding, 3 against 0.
  EXPECT_FALSE(edges.valmap) << "midpoints make no value map";

  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(kMethod), 3);
  EXPECT_EQ(answer.values.number(kEncoding), 3);
  // The request opened with empty limits and the right-closed box clear, so both values here come
  // from the script.
  EXPECT_EQ(answer.values.text(kLimits), "1 2 3");
  EXPECT_EQ(answer.values.number(kRightClosed), 1);
}

}  // namespace
}  // namespace tamrix
