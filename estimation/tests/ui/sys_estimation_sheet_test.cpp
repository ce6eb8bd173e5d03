// The "System Estimation" sheet offscreen: the method page shows the HAC
// settings or the ARCH grid by method, the order edits stop at 9 and change
// the grid on the next application, a NONE row takes the model's default
// type when selected, a model change to or from CCC retypes the exogenous
// rows; the options page's enable rules; and the sheet run from a System
// through scripted answers, where OK writes the System and Cancel does not.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "estimation/system/sys_estimation_dialog.h"
#include "estimation/system/system.h"
#include "estimation/system/ui/sys_estimation_sheet.h"
#include "gui/testing/dialog_probes.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using archterm::kCcc;
using archterm::kDiag;
using archterm::kDiagBekk;
using archterm::kIndefinite;
using archterm::kNone;
using archterm::kRankMatrix;

using testing::enabled;

using testing::shown;
// Whether a label the template names by no id shows on the page.
bool labelShown(const gui::PropertyPage& page, const QString& text) {
  for (const QLabel* label : page.findChildren<QLabel*>())
    if (label->text() == text && label->isVisibleTo(&page)) return true;
  return false;
}

using testing::choose;

void type(const gui::PropertyPage& page, int32_t control, const char* text) {
  if (auto* edit = qobject_cast<QLineEdit*>(page.item(control))) edit->setText(QString::fromLatin1(text));
}

std::string editText(const gui::PropertyPage& page, int32_t control) {
  auto* edit = qobject_cast<QLineEdit*>(page.item(control));
  return edit == nullptr ? std::string() : ui::qt::fromQString(edit->text());
}

std::vector<std::string> listRows(const gui::PropertyPage& page) {
  std::vector<std::string> rows;
  if (auto* list = qobject_cast<QListWidget*>(page.item(systab::kCoefficients)))
    for (int i = 0; i < list->count(); ++i) rows.push_back(ui::qt::fromQString(list->item(i)->text()));
  return rows;
}

std::vector<std::string> comboItems(const gui::PropertyPage& page, int32_t control) {
  std::vector<std::string> items;
  if (auto* combo = qobject_cast<QComboBox*>(page.item(control)))
    for (int i = 0; i < combo->count(); ++i) items.push_back(ui::qt::fromQString(combo->itemText(i)));
  return items;
}

class SysEstimationSheetTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerSystemCommands();
    vstring line("system s1");
    theCommandProcessor().dispatch(line, nullptr, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    system_ = dynamic_cast<System*>(currentPage()->findObject(vstring("S1"), 0, false));
    ASSERT_NE(system_, nullptr);
    system_->appendLine(vstring("y = c(1) + c(2)*x"), true, false);
  }
  // The sheet over a record read from the System, initialised as shown.
  void open(SysEstimationDialogData& record) {
    system_->optionsToDialog(&record);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    sheet_ = makeSystemEstimationSheet(record, nullptr);
    sheet_->initialise();
    est_ = dynamic_cast<SysTabEstPage*>(sheet_->page(0));
    itr_ = dynamic_cast<SysTabItrPage*>(sheet_->page(1));
    ASSERT_NE(est_, nullptr);
    ASSERT_NE(itr_, nullptr);
  }

  testing::CreatedWorkfile page_{"a 1990 2019"};
  System* system_ = nullptr;
  std::unique_ptr<gui::TabSheet> sheet_;
  SysTabEstPage* est_ = nullptr;
  SysTabItrPage* itr_ = nullptr;
};

TEST_F(SysEstimationSheetTest, TheMethodDecidesWhichSettingsShowAndWork) {
  SysEstimationDialogData r;
  open(r);
  EXPECT_EQ(sheet_->scriptName(), "System Estimation");
  EXPECT_FALSE(shown(*sheet_->page(0), systab::kArchGroup) &&
               sheet_->item(gui::kApplyButtonId)->isVisibleTo(sheet_.get()));
  EXPECT_EQ(comboItems(*est_, systab::kMethod).size(), 10U);
  EXPECT_EQ(comboItems(*est_, systab::kMethod)[9], "ARCH - Conditional Heteroskedasticity");
  struct Case {
    int method;
    bool lagged, identity, hac, iteration, optimiser;
  };
  const Case cases[] = {
      {0, false, false, false, false, false}, {2, false, false, false, true, false},
      {3, true, false, false, false, false},  {6, false, false, false, false, true},
      {7, true, true, false, true, false},    {8, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    choose(*est_, systab::kMethod, c.method);
    EXPECT_EQ(r.methodChoice, c.method);
    EXPECT_TRUE(shown(*est_, systab::kHacGroup));
    EXPECT_FALSE(shown(*est_, systab::kArchGroup));
    EXPECT_EQ(enabled(*est_, systab::kLaggedInstruments), c.lagged);
    EXPECT_EQ(enabled(*est_, systab::kIdentityWeighting), c.identity);
    EXPECT_EQ(enabled(*est_, systab::kPrewhiten), c.hac);
    EXPECT_EQ(enabled(*est_, systab::kAndrews), c.hac);
    EXPECT_EQ(enabled(*itr_, systab::kSimultaneous), c.iteration);
    EXPECT_EQ(enabled(*itr_, systab::kBhhh), c.optimiser);
    EXPECT_TRUE(shown(*itr_, systab::kIterationGroup));
    EXPECT_FALSE(shown(*itr_, systab::kArchOptionsGroup));
    EXPECT_FALSE(labelShown(*itr_, "&Coefficient name:")) << "the ARCH options' labels go with them";
  }
  // The fixed bandwidth's edit works only while Fixed is chosen.
  EXPECT_TRUE(enabled(*est_, systab::kBandwidth));
  qobject_cast<QAbstractButton*>(est_->item(systab::kAndrews))->click();
  EXPECT_FALSE(enabled(*est_, systab::kBandwidth));
  // Identity weighting takes GMM out of iteration control.
  qobject_cast<QAbstractButton*>(est_->item(systab::kIdentityWeighting))->click();
  EXPECT_FALSE(enabled(*itr_, systab::kSimultaneous));

  choose(*est_, systab::kMethod, 9);
  EXPECT_TRUE(shown(*est_, systab::kArchGroup));
  EXPECT_FALSE(shown(*est_, systab::kHacGroup));
  EXPECT_FALSE(shown(*est_, systab::kIdentityWeighting));
  EXPECT_TRUE(shown(*itr_, systab::kArchOptionsGroup));
  EXPECT_FALSE(shown(*itr_, systab::kIterationGroup));
  EXPECT_TRUE(labelShown(*itr_, "&Coefficient name:"));
  EXPECT_TRUE(labelShown(*itr_, "S&tarting coefficient value:"));
  EXPECT_TRUE(enabled(*itr_, systab::kMarquardt));
  EXPECT_EQ(comboItems(*itr_, systab::kPresample).size(), 10U);
  EXPECT_EQ(comboItems(*itr_, systab::kPresample)[1], "Backcast parameter = 0.9");
  // Student's t takes away the robust standard errors.
  EXPECT_TRUE(enabled(*itr_, systab::kRobustSE));
  choose(*est_, systab::kDistribution, 1);
  itr_->refreshForMethod();
  EXPECT_FALSE(enabled(*itr_, systab::kRobustSE));
}

TEST_F(SysEstimationSheetTest, OrderEditsStopAtNineAndChangeTheGrid) {
  system_->method = sysmethod::kARCH;
  system_->archSpecText = "@DIAGVECH C(INDEF) ARCH(1,INDEF) GARCH(2,INDEF)";
  SysEstimationDialogData r;
  open(r);
  EXPECT_TRUE(est_->editTimerActive());
  EXPECT_EQ(listRows(*est_), (std::vector<std::string>{"CONSTANT", "ARCH(1)", "GARCH(1)", "GARCH(2)"}));
  type(*est_, systab::kArchOrder, "12");
  est_->applyOrderEdits();
  EXPECT_EQ(editText(*est_, systab::kArchOrder), "9");
  EXPECT_EQ(r.archTerms.archOrder, 1) << "the grid waits for the next tick";
  est_->applyOrderEdits();
  EXPECT_EQ(r.archTerms.archOrder, 9);
  type(*est_, systab::kArchOrder, "3");
  type(*est_, systab::kGarchOrder, "1");
  // Leaving an order edit applies the edits at once and stops the timer.
  QFocusEvent leave(QEvent::FocusOut);
  QCoreApplication::sendEvent(est_->item(systab::kGarchOrder), &leave);
  EXPECT_FALSE(est_->editTimerActive());
  EXPECT_EQ(listRows(*est_),
            (std::vector<std::string>{"CONSTANT", "ARCH(1)", "ARCH(2)", "ARCH(3)", "GARCH(1)"}));
  EXPECT_EQ(r.archTerms.typeCodes[3], kIndefinite) << "new lags take the model's word";
  // The garch(1) row was NONE: selecting it makes it indefinite.
  EXPECT_EQ(r.archTerms.typeCodes[4], kNone);
  qobject_cast<QListWidget*>(est_->item(systab::kCoefficients))->setCurrentRow(4);
  EXPECT_EQ(r.archTerms.typeCodes[4], kIndefinite);
  EXPECT_EQ(comboItems(*est_, systab::kRestriction),
            (std::vector<std::string>{"Scalar", "Diagonal", "Rank 1 Matrix", "Full Rank Matrix",
                                      "Indefinite Matrix"}));
  auto* restriction = qobject_cast<QComboBox*>(est_->item(systab::kRestriction));
  EXPECT_EQ(restriction->currentIndex(), 4);
  restriction->setCurrentIndex(1);
  est_->onRestrictionSelected();
  EXPECT_EQ(r.archTerms.typeCodes[4], kDiag);
  // OK writes the grid back as the variance text.
  EXPECT_TRUE(sheet_->clickButton(1));
  system_->dialogToOptions(&r);
  EXPECT_EQ(system_->archSpecText,
            "@DIAGVECH  C(INDEF)   ARCH(1,INDEF)   ARCH(2,INDEF)   ARCH(3,INDEF)   GARCH(1,Diag)");
}

// The edit timer itself: the first tick caps the typed order at 9, the
// next one applies it.
TEST_F(SysEstimationSheetTest, TheEditTimerAppliesTheOrdersOnItsTicks) {
  system_->method = sysmethod::kARCH;
  SysEstimationDialogData r;
  open(r);
  type(*est_, systab::kArchOrder, "12");
  auto waitTick = [] {
    QEventLoop loop;
    QTimer::singleShot(systab::kEditTimerMs + 150, &loop, &QEventLoop::quit);
    loop.exec();
  };
  waitTick();
  EXPECT_EQ(editText(*est_, systab::kArchOrder), "9");
  EXPECT_EQ(r.archTerms.archOrder, 1);
  waitTick();
  EXPECT_EQ(r.archTerms.archOrder, 9);
  EXPECT_EQ(listRows(*est_).size(), 11U);
}

TEST_F(SysEstimationSheetTest, ModelChangesRetypeTheExogenousRows) {
  system_->method = sysmethod::kARCH;
  system_->archSpecText = "@DIAGVECH C(INDEF) ARCH(1,INDEF) GARCH(1,INDEF)";
  SysEstimationDialogData r;
  open(r);
  type(*est_, systab::kRegressors, "z1 z2");
  est_->applyOrderEdits();
  EXPECT_EQ(listRows(*est_), (std::vector<std::string>{"CONSTANT", "ARCH(1)", "GARCH(1)", "Z1", "Z2"}));
  choose(*est_, systab::kModel, kCcc);
  EXPECT_EQ(r.archModel, kCcc);
  EXPECT_EQ(r.archTerms.typeCodes[3], kDiag);
  EXPECT_EQ(r.archTerms.typeCodes[4], kDiag);
  // CCC lag rows have no restriction to choose; its exogenous rows do.
  qobject_cast<QListWidget*>(est_->item(systab::kCoefficients))->setCurrentRow(1);
  EXPECT_FALSE(enabled(*est_, systab::kRestriction));
  qobject_cast<QListWidget*>(est_->item(systab::kCoefficients))->setCurrentRow(3);
  EXPECT_TRUE(enabled(*est_, systab::kRestriction));
  EXPECT_EQ(comboItems(*est_, systab::kRestriction), (std::vector<std::string>{"Common", "Individual"}));
  choose(*est_, systab::kModel, kDiagBekk);
  EXPECT_EQ(r.archTerms.typeCodes[3], kRankMatrix);
  EXPECT_EQ(r.archTerms.typeCodes[4], kRankMatrix);
}

TEST_F(SysEstimationSheetTest, OkWritesTheSystemAndCancelLeavesIt) {
  testing::ScopedScriptedUi user;
  installSystemEstimationSheet();
  system_->method = sysmethod::kSUR;
  system_->iterationMode = 4;
  {
    gui::ScriptedDialogs script;
    script.expect({"System Estimation", {{systab::kMethod, "Full Information Maximum Likelihood"}}, 2});
    EXPECT_EQ(system_->estimationDialog(), 0);
    EXPECT_TRUE(script.unexpected().empty());
  }
  EXPECT_EQ(system_->method, sysmethod::kSUR);
  EXPECT_EQ(system_->iterationMode, 4);
  {
    gui::ScriptedDialogs script;
    script.expect({"System Estimation",
                   {{systab::kMethod, "Full Information Maximum Likelihood"},
                    {systab::kBhhh, "1"},
                    {systab::kMaxIterations, "77"}},
                   1});
    EXPECT_EQ(system_->estimationDialog(), 1);
    EXPECT_TRUE(script.unexpected().empty());
  }
  EXPECT_EQ(system_->method, sysmethod::kFIML);
  EXPECT_EQ(system_->iterationMode, 0);
  EXPECT_EQ(system_->options[0], "M=77");
  EXPECT_EQ(system_->options[2], "B");
  (void)installSystemEstimationSheetRunner(nullptr);
}

}  // namespace
}  // namespace tamrix
