// The BDS view's dialog loop with a scripted user: the repetitions default
// by the number of observations, the dialog reopening after a bad maximum
// dimension or a negative epsilon, and Cancel as a silent stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/independence/bds_view.h"
#include "data/series/series.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix::testing {
namespace {

// The series belongs to the workfile's page and is found there by name, so the caller keeps the
// book in scope while using it. The sine plus a gentle slope gives varied values that are the same
// in each run.
series& makeSeries(const CreatedWorkfile& book) {
  EXPECT_EQ(runCommandLine("series x = @sin(@trend) + @trend / 40"), 0);
  auto* s = dynamic_cast<series*>(book->findObject(vstring("X"), 0, false));
  EXPECT_NE(s, nullptr);
  return *s;
}

// Matches a whole status text, not a part of one. The const_cast is there because the list is
// reached through the scripted user's non-const access; nothing is changed.
bool shown(const ScopedScriptedUi& ui, const std::string& text) {
  const auto& texts = const_cast<ScopedScriptedUi&>(ui)->statusTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(BdsDialog, ReopensUntilTheSettingsAreUsableAndCancelStopsSilently) {
  threadErrorClear();
  CreatedWorkfile book("u 50");
  series& x = makeSeries(book);
  ScopedScriptedUi ui;
  ui::DialogValues badDimension;
  badDimension.setText(bdsdialog::kMaxDimension, "1");
  // The answers are used in the order queued here: three that are refused, then the Cancel. Four
  // requests at the end therefore prove that each refusal brought the dialog back.
  ui->expectDialog(bdsdialog::kTemplate, ui::kAnswerOk, badDimension);
  ui::DialogValues negative;
  // A dimension of 50 equals the number of observations of the "u 50" workfile and is refused just
  // as 1 is.
  negative.setText(bdsdialog::kMaxDimension, "50");
  ui->expectDialog(bdsdialog::kTemplate, ui::kAnswerOk, negative);
  // The dimension is now a usable 3, so the negative epsilon alone can cause the third refusal.
  negative.setText(bdsdialog::kMaxDimension, "3");
  negative.setNumber(bdsdialog::kPairs, 1);  // fixed value
  negative.setText(bdsdialog::kValue, "-0.5");
  ui->expectDialog(bdsdialog::kTemplate, ui::kAnswerOk, negative);
  ui->expectDialog(bdsdialog::kTemplate, ui::kAnswerCancel);
  const std::vector<vstring> options = {vstring("PROMPT")};
  std::unique_ptr<Table> t(bdsTest(x, options));
  EXPECT_EQ(t, nullptr);
  // Cancel gives no table and no message but leaves code 999 pending, which has to be cleared
  // before anything else looks at the thread error.
  EXPECT_EQ(currentThreadErrorCode(), 999);
  threadErrorClear();
  const auto& requests = ui->dialogRequests();
  ASSERT_EQ(requests.size(), 4u);
  // 50 observations lie below 100, the first step of the default table, hence 10000.
  EXPECT_EQ(requests[0].values.text(bdsdialog::kRepetitions), "10000");
  EXPECT_EQ(requests[0].values.text(bdsdialog::kValue), ".7");
  // What the user typed comes back into the next showing.
  EXPECT_EQ(requests[1].values.text(bdsdialog::kMaxDimension), "1");
  EXPECT_EQ(requests[3].values.text(bdsdialog::kValue), "-0.5");
  EXPECT_EQ(requests[3].values.number(bdsdialog::kPairs, -1), 1);
  EXPECT_TRUE(shown(ui, "Illegal maximum dimension"));
  EXPECT_TRUE(shown(ui, "Epsilon must be non-negative"));
}

TEST(BdsDialog, OkRunsTheTestWithTheDialogsSettingsAndNothingCarriesOver) {
  threadErrorClear();
  CreatedWorkfile book("u 1000");
  series& x = makeSeries(book);
  ScopedScriptedUi ui;
  ui::DialogValues values;
  values.setText(bdsdialog::kMaxDimension, "3");
  ui->expectDialog(bdsdialog::kTemplate, ui::kAnswerOk, values);
  ui->expectDialog(bdsdialog::kTemplate, ui::kAnswerCancel);
  const std::vector<vstring> options = {vstring("PROMPT")};
  std::unique_ptr<Table> t(bdsTest(x, options));
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(threadErrorPending());
  // Read before the second run, because that run puts the defaults back.
  EXPECT_EQ(bdsSettings().maxDimension, "3");
  // The next run starts from the defaults again, not from the 3 above.
  std::unique_ptr<Table> none(bdsTest(x, options));
  EXPECT_EQ(none, nullptr);
  threadErrorClear();
  const auto& requests = ui->dialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  // With 1000 observations the default for the repetitions is blank.
  EXPECT_EQ(requests[0].values.text(bdsdialog::kRepetitions), "");
  EXPECT_EQ(requests[1].values.text(bdsdialog::kMaxDimension), "6");
}

TEST(BdsSettings, RepetitionsByObservations) {
  // The sizes sit on both sides of the steps at 100, 200, 500 and 1000: 99 still gives 10000 and
  // 100 already 5000, while 1000 gives the blank text.
  const std::pair<int32_t, const char*> cases[] = {{50, "10000"}, {99, "10000"}, {100, "5000"},
                                                   {199, "5000"}, {200, "2500"}, {499, "2500"},
                                                   {500, "1000"}, {999, "1000"}, {1000, ""}};
  for (const auto& [n, text] : cases) EXPECT_EQ(bdsDefaultRepetitions(n), text) << n;
}

}  // namespace
}  // namespace tamrix::testing
