// The options of the ARMA views and their dialog: each option word, the
// errors of unknown words, the bounds of the horizon, the shock size, and the
// dialog's answers read back when prompting is allowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/arma/arma_views.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::TestPage;

class ArmaViewOptions : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    commandProcessorState().programRunning = true;
  }
  void TearDown() override {
    commandProcessorState().programRunning = false;
    ThreadErrorFixture::TearDown();
  }
  int32_t parse(ArmaViewSettings& s, const std::vector<std::string>& words) {
    std::vector<vstring> options;
    for (const std::string& w : words) options.emplace_back(w.c_str());
    sample smpl(&page_.page(), -1, nullptr);
    return s.parseOptions(options, 0.5, smpl, true);
  }
  TestPage page_{"u 50"};
};

TEST_F(ArmaViewOptions, OptionWordsSetTheView) {
  struct Case {
    std::vector<std::string> words;
    int32_t type, display, horizon;
    double impulse;
  };
  const Case cases[] = {
      {{}, 0, 0, 24, 0.5},
      {{"type=roots", "t"}, 0, 1, 24, 0.5},
      {{"TYPE=ACF", "HRZ=100", "TABLE"}, 1, 1, 48, 0.5},  // two short of the 50 observations
      {{"type=imp", "imp=2", "hrz=0", "g"}, 2, 0, 24, 2.0},
      {{"type=imp", "imp=abc"}, 2, 0, 24, 0.5},  // not a number: one S.E.
      {{"type=freq", "prompt"}, 3, 0, 24, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "" : c.words.front());
    testing::ScopedScriptedUi ui;
    // PROMPT in a program opens the dialog: cancelled here.
    const bool prompts = std::find(c.words.begin(), c.words.end(), "prompt") != c.words.end();
    if (prompts) ui->expectDialog(armadialog::kTemplate, ui::kAnswerCancel);
    ArmaViewSettings s;
    const int32_t result = parse(s, c.words);
    if (prompts) {
      EXPECT_EQ(result, -1);
      continue;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(s.type, c.type);
    EXPECT_EQ(s.display, c.display);
    EXPECT_EQ(s.horizon, c.horizon);
    EXPECT_DOUBLE_EQ(s.impulse, c.impulse);
  }
}

TEST_F(ArmaViewOptions, UnknownWordsAreRefused) {
  for (const char* word : {"type=spectrum", "lags=4", "bars"}) {
    SCOPED_TRACE(word);
    ArmaViewSettings s;
    EXPECT_EQ(parse(s, {word}), -9);
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kUnrecognizedOption);
    threadErrorClear();
  }
  // Too short a sample for a correlogram.
  TestPage small("u 3");
  ArmaViewSettings s;
  std::vector<vstring> options{vstring("type=acf")};
  sample smpl(&small.page(), -1, nullptr);
  EXPECT_EQ(s.parseOptions(options, 0.5, smpl, true), -9);
  EXPECT_EQ(currentThreadErrorCode(), 29);
}

TEST_F(ArmaViewOptions, TheDialogAnswersTheSettings) {
  commandProcessorState().programRunning = false;
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  answer.setNumber(armadialog::kViewList, 2);
  answer.setText(armadialog::kHorizonEdit, "12");
  answer.setNumber(armadialog::kGraph, 1);
  answer.setNumber(armadialog::kOneStandardDeviation, 1);
  answer.setText(armadialog::kImpulseEdit, "-1");
  ui->expectDialog(armadialog::kTemplate, ui::kAnswerOk, answer);
  ArmaViewSettings s;
  ASSERT_EQ(parse(s, {"type=acf"}), 0);
  ASSERT_EQ(ui->dialogRequests().size(), 1U);
  // The dialog opened on the correlogram with its default lag count.
  const ui::DialogRequest& shown = ui->dialogRequests().front();
  EXPECT_EQ(shown.values.number(armadialog::kViewList), 1);
  EXPECT_EQ(shown.values.text(armadialog::kHorizonEdit), "24");
  EXPECT_EQ(shown.values.text(armadialog::kImpulseEdit), "1.0");
  EXPECT_EQ(s.type, 2);
  EXPECT_EQ(s.horizon, 12);
  EXPECT_EQ(s.display, 1);
  EXPECT_EQ(s.oneStandardDeviation, 0);
  EXPECT_DOUBLE_EQ(s.impulse, -1.0);
}

}  // namespace
}  // namespace tamrix
