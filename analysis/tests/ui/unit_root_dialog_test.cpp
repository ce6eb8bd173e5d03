// The unit-root dialog in its window, offscreen and answered by script:
// what each test shows, the "None" a test does not take, the AR mode of
// the spectral choice, and the values it hands back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QWidget>

#include "analysis/unitroot/ui/unit_root_dialog_window.h"
#include "analysis/unitroot/unit_root_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"

namespace tamrix {
namespace {


// The request starts with "None" marked and "Intercept" cleared, so that the KPSS case can show
// the dialog moving the mark by itself.
ui::DialogRequest noneChecked() {
  UnitRootDialogState s;
  s.none = 1;
  s.intercept = 0;
  ui::DialogRequest request;
  request.templateName = urootdialog::kTemplate;
  writeUnitRootDialogValues(s, request.values);
  return request;
}

// The widgets can be asked only while the window is open, so the callback copies what it needs
// into this record and the checks run after the dialog has closed.
struct RootDialogState {
  bool lagGroup = false;
  bool truncationGroup = false;
  bool noneEnabled = false;
  std::string caption;
  int32_t choices = 0;
  bool spectralMaxLag = false;
};

RootDialogState rootDialogState(gui::ModalWindow& w) {
  RootDialogState s;
  // isVisibleTo() tells whether the item would be visible if the window were shown, so the result
  // depends on the dialog's own hiding and not on the offscreen window.
  s.lagGroup = w.item(urootdialog::kLagGroup)->isVisibleTo(&w);
  s.truncationGroup = w.item(urootdialog::kTruncationGroup)->isVisibleTo(&w);
  s.noneEnabled = w.item(urootdialog::kNone)->isEnabled();
  s.caption = qobject_cast<QGroupBox*>(w.item(urootdialog::kTruncationGroup))->title().toStdString();
  s.choices = qobject_cast<QComboBox*>(w.item(urootdialog::kSpectralChoice))->count();
  s.spectralMaxLag = w.item(urootdialog::kSpectralMaxLagText)->isVisibleTo(&w);
  return s;
}

// Three answers are queued at once and used up in order by three calls: the starting test left by
// Escape, then KPSS and ERS, both left by OK. Each call gets a fresh request, so no choice carries
// over.
TEST(UnitRootDialogWindow, TheTestDecidesWhatTakesPart) {
  installUnitRootDialog();
  gui::ScriptedDialogs script;
  RootDialogState adf, kpss, ers;
  script.expect({urootdialog::kTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& w) {
                   adf = rootDialogState(w);
                 }});
  // The fields are filled before the callback runs, so the recorded state is the one after the
  // test was changed.
  script.expect({urootdialog::kTemplate,
                 {{urootdialog::kTest, "Kwiatkowski-Phillips-Schmidt-Shin"},
                  {urootdialog::kSpectralChoice, "Andrews Bandwidth"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) { kpss = rootDialogState(w); }});
  script.expect({urootdialog::kTemplate,
                 {{urootdialog::kTest, "Elliott-Rothenberg-Stock Point-Optimal"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) { ers = rootDialogState(w); }});
  (void)gui::runRequestDialog(noneChecked(), nullptr);
  const ui::DialogAnswer toKpss = gui::runRequestDialog(noneChecked(), nullptr);
  const ui::DialogAnswer toErs = gui::runRequestDialog(noneChecked(), nullptr);
  EXPECT_TRUE(script.unexpected().empty());

  EXPECT_TRUE(adf.lagGroup);
  EXPECT_FALSE(adf.truncationGroup);
  EXPECT_TRUE(adf.noneEnabled);

  EXPECT_FALSE(kpss.lagGroup);
  EXPECT_TRUE(kpss.truncationGroup);
  EXPECT_FALSE(kpss.noneEnabled);
  EXPECT_EQ(kpss.caption, "Bandwidth");
  EXPECT_EQ(kpss.choices, 2);
  UnitRootDialogState k;
  readUnitRootDialogValues(k, toKpss.values);
  // The test is handed back as its position in the list: 3 for KPSS and 4 for ERS.
  EXPECT_EQ(k.testIndex, 3);
  EXPECT_EQ(k.intercept, 1);  // "None" gave way to "Intercept"
  EXPECT_EQ(k.none, 0);
  EXPECT_EQ(k.bandwidthMethodIndex, 1);

  EXPECT_EQ(ers.caption, "Lag length");
  // The same group serves both kinds of estimate. KPSS offered two bandwidth methods, while ERS
  // offers seven lag criteria and also shows the maximum lag.
  EXPECT_EQ(ers.choices, 7);
  EXPECT_TRUE(ers.spectralMaxLag);
  UnitRootDialogState e;
  readUnitRootDialogValues(e, toErs.values);
  EXPECT_EQ(e.testIndex, 4);
  EXPECT_EQ(e.spectralCriterionIndex, 1);
}

// The user-specified lag and bandwidth are the second buttons of their
// groups: chosen in the window, they come back as chosen.
TEST(UnitRootDialogWindow, UserSpecifiedChoicesComeBack) {
  installUnitRootDialog();
  gui::ScriptedDialogs script;
  script.expect({urootdialog::kTemplate, {{urootdialog::kUserLag, "1"}}, ui::kAnswerOk});
  const ui::DialogAnswer lag = gui::runRequestDialog(noneChecked(), nullptr);
  // The test comes first among the fields because it decides which controls take part; the
  // spectral button and its text follow.
  script.expect({urootdialog::kTemplate,
                 {{urootdialog::kTest, "Phillips-Perron"},
                  {urootdialog::kSpectralUser, "1"},
                  {urootdialog::kUserBandwidthText, "5"}},
                 ui::kAnswerOk});
  const ui::DialogAnswer band = gui::runRequestDialog(noneChecked(), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  UnitRootDialogState l;
  readUnitRootDialogValues(l, lag.values);
  EXPECT_EQ(l.userLag, 1);
  // The buttons exclude each other, so marking the user's lag must also clear the automatic one.
  EXPECT_EQ(l.automaticLag, 0);
  UnitRootDialogState b;
  readUnitRootDialogValues(b, band.values);
  EXPECT_EQ(b.spectralUser, 1);
  // The bandwidth is handed back as the text that was typed, not as a number.
  EXPECT_EQ(b.userBandwidthText, "5");
}

}  // namespace
}  // namespace tamrix
