// The variance ratio dialog in its window, offscreen and answered by
// script: what each method and probability choice enables, the resets a
// method change makes, and the record it hands back.

#include <gtest/gtest.h>

#include <QWidget>

#include "analysis/independence/ui/vratio_dialog.h"
#include "analysis/independence/vratio_options.h"
#include "analysis/independence/vratio_view.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"

namespace tamrix {
namespace {


// Built from a default VratioOptions, so each dialog starts from the same values and a difference
// in the answer comes from the script.
ui::DialogRequest defaultRequest() {
  VratioOptions o;
  ui::DialogRequest request;
  request.templateName = vratiodialog::kTemplate;
  writeVratioDialogValues(o, request.values);
  return request;
}

// Copied from the open window by the script's callback, as the widgets are out of reach once the
// dialog has returned.
struct RatioDialogState {
  bool checksShown = false;
  bool ties = false;
  bool distribution = false;
  bool replications = false;
  bool list = false;
  bool grid = false;
};

RatioDialogState ratioDialogState(gui::ModalWindow& w) {
  RatioDialogState s;
  s.checksShown = w.item(vratiodialog::kRobust)->isVisibleTo(&w);
  s.ties = w.item(vratiodialog::kTies)->isEnabled();
  s.distribution = w.item(vratiodialog::kDistribution)->isEnabled();
  s.replications = w.item(vratiodialog::kReplications)->isEnabled();
  s.list = w.item(vratiodialog::kListEdit)->isEnabled();
  s.grid = w.item(vratiodialog::kGridMin)->isEnabled();
  return s;
}

// Three runs start from the same request: one untouched, one switched to ranks with a grid, and
// one with the wild bootstrap. The first is left by Escape, so only its state is used; the other
// two are also checked through the record they hand back.
TEST(VratioDialogWindow, MethodAndProbabilitiesDecideWhatTakesPart) {
  installVratioDialog();
  gui::ScriptedDialogs script;
  RatioDialogState atStart, ranks, wild;
  script.expect({vratiodialog::kTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& w) {
                   atStart = ratioDialogState(w);
                 }});
  script.expect({vratiodialog::kTemplate,
                 {{vratiodialog::kMethod, "Ranks"}, {vratiodialog::kGrid, "1"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) { ranks = ratioDialogState(w); }});
  script.expect({vratiodialog::kTemplate,
                 {{vratiodialog::kProbabilities, "Wild bootstrap"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) { wild = ratioDialogState(w); }});
  (void)gui::runRequestDialog(defaultRequest(), nullptr);
  const ui::DialogAnswer toRanks = gui::runRequestDialog(defaultRequest(), nullptr);
  const ui::DialogAnswer toWild = gui::runRequestDialog(defaultRequest(), nullptr);
  EXPECT_TRUE(script.unexpected().empty());

  EXPECT_TRUE(atStart.checksShown);
  EXPECT_FALSE(atStart.ties);
  EXPECT_FALSE(atStart.distribution);
  EXPECT_FALSE(atStart.replications);
  // The period list and the grid take turns: the list is on at the start, and ticking the grid
  // swaps the two in the ranks run.
  EXPECT_TRUE(atStart.list);
  EXPECT_FALSE(atStart.grid);

  EXPECT_FALSE(ranks.checksShown);
  EXPECT_TRUE(ranks.ties);
  EXPECT_TRUE(ranks.replications);
  EXPECT_TRUE(ranks.grid);
  EXPECT_FALSE(ranks.list);
  VratioOptions r;
  readVratioDialogValues(r, toRanks.values);
  EXPECT_EQ(r.method, 1);
  // The three flags are tested as a sum. Ranks hides their check boxes and clears them, whereas
  // the wild bootstrap run keeps all three and sums to 3.
  EXPECT_EQ(r.demean + r.unbiased + r.robust, 0);
  // The script did not set the probabilities in this run; the method change did.
  EXPECT_EQ(r.probabilities, 2);
  EXPECT_EQ(r.useGrid, 1);
  EXPECT_EQ(r.tieHandling, 1);
  // The list keeps its text although the grid is in use and its edit is disabled.
  EXPECT_EQ(r.periodList, "2 4 8 16");

  EXPECT_TRUE(wild.distribution);
  EXPECT_TRUE(wild.replications);
  EXPECT_FALSE(wild.ties);
  VratioOptions w;
  readVratioDialogValues(w, toWild.values);
  EXPECT_EQ(w.method, 0);
  EXPECT_EQ(w.probabilities, 1);
  EXPECT_EQ(w.demean + w.unbiased + w.robust, 3);
}

}  // namespace
}  // namespace tamrix
