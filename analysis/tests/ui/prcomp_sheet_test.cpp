// The principal components sheet in its window, offscreen: a matrix view
// with PROMPT opens it, the user's choices go through the pages' own
// signals, and the view runs on the edited specification.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/pca/pca_dialogs.h"
#include "analysis/pca/pca_views.h"
#include "analysis/pca/ui/prcomp_sheet.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/views/view_entries.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/pca/prcomp_tran.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {


// Tests the principal components sheet both through the view entry that opens it and as a window
// built directly. The fixture supplies a page, a scripted user and the installed sheet runner, and
// puts the earlier runner back afterwards. In the first route the matrix goes into a
// ViewEntryCall, the script edits the sheet, and the view computes from the edited specification,
// leaving the eigenvalues as a vector on the page. In the second, the test works the widgets
// itself and watches the specification change while the sheet is open.
class PrCompSheetWindow : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    installCovarianceDialogs();
    // The current runner has to be read before installPrCompSheet replaces it; in the other order
    // TearDown would put the sheet's own runner back.
    previous_ = prCompSheetRunner();
    installPrCompSheet();
    registerPrincipalComponentsEntries();
  }
  void TearDown() override {
    (void)installPrCompSheetRunner(previous_);
    ThreadErrorFixture::TearDown();
  }

  // x = 1..4 and y = 2x: the covariance matrix [[v, 2v], [2v, 4v]] has the
  // eigenvalues 5v and 0, v = var(x) = 5/4 without the d.f. correction (the
  // correlation matrix would give 2 and 0).
  static Matrix& columns() {
    // The first index of elementAddress is the column and the second the row, so this matrix has 2
    // columns of 4 rows.
    auto m = std::make_unique<Matrix>(2, 4, true);
    for (int32_t i = 0; i < 4; ++i) {
      *m->elementAddress(0, i) = i + 1;
      *m->elementAddress(1, i) = 2 * (i + 1);
    }
    EXPECT_TRUE(m->rename(vstring("M"), true, true));
    // The unique_ptr gives up the matrix here, so the reference stays valid after this function
    // returns.
    return *m.release();
  }

  // Members are built before SetUp and destroyed after TearDown, so the page and the scripted user
  // exist during both.
  testing::TestPage page_{"u 1 4"};
  testing::ScopedScriptedUi user_;  // someone to ask
  PrCompSheetRunner previous_ = nullptr;
};

// Follows one request from the prompt option to the computed result. The data are chosen so that
// the eigenvalue also shows which matrix was analysed and with which divisor.
TEST_F(PrCompSheetWindow, AMatrixViewWithPromptRunsOnTheSheetsAnswer) {
  Matrix& m = columns();
  gui::ScriptedDialogs script;
  bool sampleShown = true, screeShown = false;
  std::string weightLabel;
  // The fills reach across the sheet: the display and the eigenvalue name belong to the components
  // part, the type to the covariance part.
  script.expect({"Principal Components",
                 {{prcompdlg::kDisplay, "Eigenvalues plots"},
                  {covardlg::kType, "Covariance"},
                  {prcompdlg::kEigenvalues, "ev"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) {
                   // Visibility is asked relative to the parent widget, since a control on a page
                   // that is not in front counts as hidden relative to the window, even if nothing
                   // hid the control itself.
                   sampleShown =
                       w.item(covardlg::kSample)->isVisibleTo(w.item(covardlg::kSample)->parentWidget());
                   screeShown =
                       w.item(prcompdlg::kScree)->isVisibleTo(w.item(prcompdlg::kScree)->parentWidget());
                   weightLabel = w.item(covardlg::kWeightLabel)->property("text").toString().toStdString();
                 }});
  const std::vector<vstring> options{vstring("prompt")};
  const vstring arguments;
  ViewEntryCall call;
  call.object = &m;
  call.options = options;
  // The call holds the address of the arguments, so they must live until runViewEntry returns.
  call.arguments = &arguments;
  std::unique_ptr<viewObject> view(runViewEntry(ViewEntry::kPrincipalComponents, call));
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(sampleShown);  // a matrix has no sample
  EXPECT_TRUE(screeShown);
  EXPECT_EQ(weightLabel, "&Weight vector:");

  auto* ev = dynamic_cast<Vector*>(activePage()->findObject(vstring("EV"), typecode::kVector, false));
  ASSERT_NE(ev, nullptr);
  // The mean of 1..4 is 2.5 and the squared deviations sum to 5, so v is 1.25 and the first
  // eigenvalue 6.25. Dividing by 3 instead of 4 would give about 8.33, and the correlation matrix
  // would give 2.
  EXPECT_NEAR(*ev->elementAddress(0, 0), 5.0 * 5.0 / 4.0, 1e-9);
  EXPECT_NEAR(*ev->elementAddress(0, 1), 0.0, 1e-9);
}

TEST_F(PrCompSheetWindow, CancelEndsWithNothing) {
  Matrix& m = columns();
  gui::ScriptedDialogs script;
  // The script closes the sheet with the Cancel answer and changes nothing; the null view must
  // then come without an error.
  script.expect({"Principal Components", {}, ui::kAnswerCancel});
  const std::vector<vstring> options{vstring("prompt")};
  const vstring arguments;
  ViewEntryCall call;
  call.object = &m;
  call.options = options;
  call.arguments = &arguments;
  std::unique_ptr<viewObject> view(runViewEntry(ViewEntry::kPrincipalComponents, call));
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(script.unexpected().empty());
}

// Builds the sheet without the runner, so no dialog loop is involved and the effect of each single
// step can be checked.
TEST_F(PrCompSheetWindow, KendallOnTheCovariancePageLeavesThreeDisplays) {
  // The sheet edits this object directly, which is why the checks below see changes without an OK.
  PrCompTran spec(2, 0, "", {}, "@all");
  // 4 is the last of the five rows, the biplot, and so a choice that disappears when the list
  // shrinks.
  spec.display = 4;
  auto sheet = std::make_unique<PRCompSheet>(nullptr, spec);
  sheet->show();
  auto* list = qobject_cast<QListWidget*>(sheet->item(prcompdlg::kDisplay));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 5);
  EXPECT_FALSE(sheet->item(gui::kApplyButtonId)->isVisible());
  sheet->setCurrentPage(1);
  auto* method = qobject_cast<QComboBox*>(sheet->item(covardlg::kMethod));
  const int tauA = method->findText("Kendall's tau-a");
  ASSERT_GE(tauA, 0);
  method->setCurrentIndex(tauA);
  // Qt emits activated only when a user makes the choice, not for setCurrentIndex, so the test
  // sends the signal itself; without it the sheet would not hear of the change.
  Q_EMIT method->activated(tauA);
  EXPECT_EQ(spec.method, 4);
  sheet->setCurrentPage(0);
  // The list is rebuilt from 5 entries to 3, so the stored row 4 no longer exists and both the
  // specification and the selection fall back to row 0.
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(spec.display, 0);  // the biplot is gone: back to the table
  EXPECT_EQ(list->currentRow(), 0);
}

}  // namespace
}  // namespace tamrix
