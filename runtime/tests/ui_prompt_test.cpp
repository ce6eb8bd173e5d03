// The @uiprompt box: its type words, the numbers its buttons give, and the
// error for a word it does not know.

#include "runtime/ui_prompt.h"

#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ScopedScriptedUi;

TEST(UiPrompt, TypeWordsPickTheStyleAndButtonsGiveTheirNumbers) {
  // The rows vary the case of the type word ("YN", "yn", "Ync") to show that it does not matter.
  // Yes gives 1, No 2, OK 0 and Cancel -1, whichever style offers the button.
  const struct {
    const char* type;
    const char* style;
    int32_t button;
    int32_t result;
  } cases[] = {
      {"YN", "MSG_QUESTION_YN", ui::kAnswerYes, 1},       {"yn", "MSG_QUESTION_YN", ui::kAnswerNo, 2},
      {"Ync", "MSG_QUESTION_YNC", ui::kAnswerCancel, -1}, {"ync", "MSG_QUESTION_YNC", ui::kAnswerYes, 1},
      {"oc", "MSG_EXCLAMATION_OC", ui::kAnswerOk, 0},     {"OC", "MSG_EXCLAMATION_OC", ui::kAnswerCancel, -1},
      {"", "MSG_EXCLAMATION", ui::kAnswerOk, 0},          {"o", "MSG_EXCLAMATION", ui::kAnswerOk, 0},
      {"E", "MSG_EXCLAMATION", ui::kAnswerOk, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ScopedScriptedUi ui;
    // The answer has to be scripted before uiPrompt runs. The scripted backend is made anew for
    // each row, so the count of shown messages below starts from zero.
    ui->expectMessage(c.style, c.button);
    EXPECT_EQ(uiPrompt("Go on?", c.type), c.result);
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_EQ(ui->shownMessages()[0].text, "Go on?");
    // A result of 0 is also what an unknown type gives; the absence of an error tells an OK from
    // that.
    EXPECT_THAT(0, HasPendingError(0));
  }
}

TEST(UiPrompt, UnknownTypeIsAnErrorWithoutABox) {
  // These are near misses: "YNX" shows that a known beginning is not enough, and "Y" and "N" that
  // a single letter is not accepted just because "o" and "E" are.
  for (const char* type : {"Y", "YNX", "OK", "N"}) {
    SCOPED_TRACE(type);
    ScopedScriptedUi ui;
    EXPECT_EQ(uiPrompt("Go on?", type), 0);
    EXPECT_THAT(0, HasPendingError(2128));
    EXPECT_EQ(threadErrorRecord().detail.view(), "\"" + std::string(type) + "\"");
    EXPECT_TRUE(ui->shownMessages().empty());
    // An error left pending would make the next uiPrompt return -1 before it looked at the type.
    threadErrorClear();
  }
}

// Without a user every box takes its style's first button.
TEST(UiPrompt, HeadlessTakesEachStylesDefault) {
  // The old backend is kept here and moved back at the end, so later tests find it again.
  auto previous = ui::installUiBackend(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(uiPrompt("q", "YN"), 1);
  EXPECT_EQ(uiPrompt("q", "YNC"), 1);
  EXPECT_EQ(uiPrompt("q", "OC"), 0);
  EXPECT_EQ(uiPrompt("q", ""), 0);
  (void)::testing::internal::GetCapturedStderr();
  (void)ui::installUiBackend(std::move(previous));
}

TEST(UiPrompt, PendingErrorReadsAsCancelWithoutABox) {
  ScopedScriptedUi ui;
  threadErrorSet(65);
  // The -1 equals a Cancel answer, so a caller tells them apart by the pending error, which stays
  // 65.
  EXPECT_EQ(uiPrompt("Go on?", "YN"), -1);
  EXPECT_TRUE(ui->shownMessages().empty());
  EXPECT_THAT(0, HasPendingError(65));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
