// The distribution matrix dialog in its window, offscreen and answered by
// script: its distribution panel follows the chosen distribution (the fixed
// location of Weibull given up for Normal, one parameter for chi-square,
// the estimation options only for iterative fits), and the groups follow
// the data type.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "graph/distanalysis/dist_matrix.h"
#include "graph/distanalysis/ui/dist_matrix_dialog.h"
#include "graph/distanalysis/ui/dist_param_panel.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"

namespace tamrix {
namespace {

using gui::ModalWindow;

// isVisibleTo asks whether the control would show once the dialog itself does, so a control inside
// a hidden group counts as hidden even though the run is offscreen. An id the dialog lacks counts
// as not shown.
bool shown(const ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isVisibleTo(&d); }
// isEnabled is false as well when a parent of the control is disabled; an id the dialog lacks
// counts as disabled.
bool enabled(const ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isEnabled(); }

// Fills only the fields the tests vary: the data type, the index in the distribution list, where 8
// is Weibull and 0 Normal, and the text of the first parameter.
ui::DialogRequest theoryRequest(int32_t type, int32_t distribution, const char* first) {
  ui::DialogRequest request;
  request.templateName = distmatrixdlg::kTemplate;
  request.values.setNumber(distmatrixdlg::kTypeList, type);
  request.values.setText(distmatrixdlg::kNameEdit, "matrix01");
  request.values.setNumber(distpanel::kDistribution, distribution);
  request.values.setText(distpanel::kParameters[0], first);
  return request;
}

TEST(DistMatrixDialog, PanelFollowsTheDistribution) {
  installDistMatrixDialog();
  gui::ScriptedDialogs script;
  // For weibull and chisq the starting values are the opposite of the flags expected of them, so
  // an inspector that never ran fails the test. For normal several equal the expected ones, and
  // the returned answer is what proves that the dialog ran.
  struct Seen {
    bool firstEnabled = true, estimation = false, third = false, second = true;
    std::string first;
  } weibull, normal, chisq;
  // The inspector runs after the scripted fields are filled in, so it sees the panel as the choice
  // left it. It keeps a reference to s, which therefore has to outlive the dialog run.
  const auto look = [](Seen& s) {
    return [&s](ModalWindow& d) {
      s.firstEnabled = enabled(d, distpanel::kParameters[0]);
      s.estimation = shown(d, distpanel::kEstimationGroup);
      s.second = shown(d, distpanel::kParameters[1]);
      s.third = shown(d, distpanel::kParameters[2]);
      s.first = d.itemText(distpanel::kParameters[0]);
    };
  };
  // Expectations are used up in the order of the runs below: Weibull as opened, Weibull changed to
  // Normal, and Normal changed to chi-square.
  script.expect({distmatrixdlg::kTemplate, {}, gui::kPressEscape, look(weibull)});
  script.expect({distmatrixdlg::kTemplate, {{distpanel::kDistribution, "Normal"}}, ui::kAnswerOk, look(normal)});
  script.expect({distmatrixdlg::kTemplate, {{distpanel::kDistribution, "Chi-Square"}}, gui::kPressEscape, look(chisq)});
  (void)gui::runRequestDialog(theoryRequest(5, 8, "0"), nullptr);
  // This run starts with the location "0" that Weibull fixes, so the empty text in the answer can
  // only come from the change to Normal.
  const ui::DialogAnswer answer = gui::runRequestDialog(theoryRequest(5, 8, "0"), nullptr);
  (void)gui::runRequestDialog(theoryRequest(5, 0, ""), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(weibull.firstEnabled);
  EXPECT_TRUE(weibull.estimation);
  EXPECT_TRUE(weibull.third);
  EXPECT_EQ(weibull.first, "0");
  EXPECT_TRUE(normal.firstEnabled);
  EXPECT_FALSE(normal.estimation);
  EXPECT_FALSE(normal.third);
  EXPECT_EQ(normal.first, "");
  EXPECT_EQ(answer.values.number(distpanel::kDistribution, -1), 0);
  EXPECT_EQ(answer.values.text(distpanel::kParameters[0]), "");
  EXPECT_FALSE(chisq.second);
  EXPECT_TRUE(chisq.estimation);
}

// One run per data type, 0 for the histogram, 6 for the CDF and 5 for the theoretical
// distribution, in the same order as the three expectations.
TEST(DistMatrixDialog, GroupsFollowTheDataType) {
  installDistMatrixDialog();
  gui::ScriptedDialogs script;
  // Each flag starts as the opposite of what is expected at the end, so an inspector that was not
  // called shows up as a failure.
  bool panelForHistogram = true, methodForCdf = false, panelForCdf = true;
  bool labelForHistogram = true, labelForCdf = true, labelForTheory = false;
  script.expect({distmatrixdlg::kTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   panelForHistogram = shown(d, distpanel::kDistribution);
                   labelForHistogram = shown(d, distmatrixdlg::kDistributionLabel);
                 }});
  script.expect({distmatrixdlg::kTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   methodForCdf = shown(d, distmatrixdlg::kQuantileMethod);
                   panelForCdf = shown(d, distpanel::kDistribution);
                   labelForCdf = shown(d, distmatrixdlg::kDistributionLabel);
                 }});
  script.expect({distmatrixdlg::kTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   labelForTheory = shown(d, distmatrixdlg::kDistributionLabel);
                 }});
  (void)gui::runRequestDialog(theoryRequest(0, 0, ""), nullptr);
  (void)gui::runRequestDialog(theoryRequest(6, 0, ""), nullptr);
  (void)gui::runRequestDialog(theoryRequest(5, 0, ""), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(panelForHistogram);
  EXPECT_TRUE(methodForCdf);
  EXPECT_FALSE(panelForCdf);
  // The list's label goes and comes with the list.
  EXPECT_FALSE(labelForHistogram);
  EXPECT_FALSE(labelForCdf);
  EXPECT_TRUE(labelForTheory);
}

}  // namespace
}  // namespace tamrix
