#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "analysis/filters/filter_dialog_ids.h"
#include "analysis/filters/filter_entries.h"
#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class BandPassDialog : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    forgetBandPassDialogForTest();  // each test opens the first dialog of the run
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    ASSERT_NE(x_, nullptr);
    for (int32_t t = 0; t < 40; ++t) (void)x_->setValueAt(t, 0.1 * t * t + (t % 3));
  }

  testing::CreatedWorkfile page_{"q 1990q1 1999q4"};
  series* x_ = nullptr;
};

TEST_F(BandPassDialog, OpensWithTheFrequencyDefaultsAndRemembersWhatWasAccepted) {
  testing::ScopedScriptedUi ui;
  const std::array<vstring, 1> prompt{vstring("PROMPT")};
  // The first dialog of the run: quarterly defaults, the lag capped at n / 3.
  ui::DialogValues answer;
  answer.setText(bpdlg::kCycle, "");
  answer.setText(bpdlg::kWeights, "wb");
  answer.setText(bpdlg::kLow, "8");
  answer.setNumber(bpdlg::kType, 1);
  answer.setNumber(bpdlg::kDetrend, 1);
  ui->expectDialog("SERIES_BANDPASS_FILTER", ui::kAnswerOk, answer);
  delete bandPassProcedure(*x_, prompt, vstring());
  threadErrorClear();  // the graph, not built here
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  const ui::DialogValues& first = ui->dialogRequests()[0].values;
  EXPECT_EQ(first.text(bpdlg::kLow), "6.0");
  EXPECT_EQ(first.text(bpdlg::kHigh), "32.0");
  EXPECT_EQ(first.text(bpdlg::kLag), "12");
  EXPECT_EQ(first.text(bpdlg::kCycle), "BPFILTER01");
  EXPECT_EQ(first.number(bpdlg::kI0), 1);
  // A blank cycle name stores no cycle; the weights are stored.
  EXPECT_EQ(page_->findObject(vstring("BPFILTER01"), 0, false), nullptr);
  threadErrorClear();
  EXPECT_NE(page_->findObject(vstring("WB"), 0, false), nullptr);

  // The next dialog keeps the accepted periods, type and detrending.
  ui->expectDialog("SERIES_BANDPASS_FILTER", ui::kAnswerCancel);
  EXPECT_EQ(bandPassProcedure(*x_, prompt, vstring()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a cancelled dialog is no error";
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  const ui::DialogValues& second = ui->dialogRequests()[1].values;
  EXPECT_EQ(second.text(bpdlg::kLow), "8");
  EXPECT_EQ(second.text(bpdlg::kHigh), "32.0");
  EXPECT_EQ(second.number(bpdlg::kType), 1);
  EXPECT_EQ(second.number(bpdlg::kDetrend), 1);
}

}  // namespace
}  // namespace tamrix
