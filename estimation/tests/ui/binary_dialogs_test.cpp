// The binary views' dialogs in their windows, offscreen and answered by
// script: the edits hold the record's lengths and the checks come back
// (the views send every control of the settings record).

#include <gtest/gtest.h>

#include <string>

#include "estimation/discrete/binary_dialogs.h"
#include "estimation/discrete/ui/binary_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"

namespace tamrix {
namespace {

using binarydlg::kByRisk;
using binarydlg::kBySeries;
using binarydlg::kChiSquareTemplate;
using binarydlg::kCutoff;
using binarydlg::kDistinctValues;
using binarydlg::kGroups;
using binarydlg::kMaxCells;
using binarydlg::kPredictTemplate;
using binarydlg::kQuantiles;
using binarydlg::kRandomizeTies;
using binarydlg::kSeries;
using gui::ScriptedDialogs;

// Both tests fill a request, let the script type into the window and read the answer, with texts
// longer than the edits accept. Here 22 characters are entered and 16 remain, the "0." and
// fourteen digits. The dialogs have to be installed before a request names their template.
TEST(BinaryPredictDialog, TheCutoffTextIsCutToSixteenCharacters) {
  installBinaryDialogs();
  ui::DialogRequest request;
  request.templateName = kPredictTemplate;
  request.values.setText(kCutoff, "0.5");
  ScriptedDialogs script;
  script.expect({kPredictTemplate, {{kCutoff, "0.12345678901234567890"}}, ui::kAnswerOk, {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.text(kCutoff), "0.12345678901234");
}

TEST(BinaryChiSquareDialog, ChecksAndTextsComeBack) {
  installBinaryDialogs();
  ui::DialogRequest request;
  request.templateName = kChiSquareTemplate;
  // The script turns these two checks round, so their returned values cannot be the ones sent.
  request.values.setNumber(kByRisk, 1);
  request.values.setNumber(kBySeries, 0);
  request.values.setText(kSeries, "");
  request.values.setNumber(kDistinctValues, 0);
  request.values.setNumber(kQuantiles, 1);
  // The script does not touch this check, so its 1 must survive the trip through the window
  // unchanged.
  request.values.setNumber(kRandomizeTies, 1);
  request.values.setText(kGroups, "10");
  request.values.setText(kMaxCells, "100");
  ScriptedDialogs script;
  // The groups text has nine characters, two more than the edit keeps, while the series text fits
  // and comes back whole.
  script.expect({kChiSquareTemplate,
                 {{kByRisk, "0"}, {kBySeries, "1"}, {kSeries, "X1"}, {kGroups, "123456789"}},
                 ui::kAnswerOk,
                 {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(kByRisk), 0);
  EXPECT_EQ(answer.values.number(kBySeries), 1);
  EXPECT_EQ(answer.values.number(kRandomizeTies), 1);
  EXPECT_EQ(answer.values.text(kSeries), "X1");
  // The groups edit holds the record's seven characters.
  EXPECT_EQ(answer.values.text(kGroups), "1234567");
}

}  // namespace
}  // namespace tamrix
