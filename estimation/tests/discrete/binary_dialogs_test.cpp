// The binary views' dialogs through the user interface port, answered by
// script: invalid entries are named in the status line and asked again,
// Cancel leaves the settings as they were.

#include "estimation/discrete/binary_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using binarydlg::kByRisk;
using binarydlg::kBySeries;
using binarydlg::kChiSquareTemplate;
using binarydlg::kCutoff;
using binarydlg::kGroups;
using binarydlg::kMaxCells;
using binarydlg::kPredictTemplate;
using binarydlg::kQuantiles;
using binarydlg::kRandomizeTies;
using binarydlg::kSeries;

// Puts a scripted backend in place for the lifetime of the object and gives the previous one back
// at the end, so a test that stops early at an ASSERT still leaves the installed backend as it
// found it.
class ScriptedUi {
 public:
  ScriptedUi() {
    auto scripted = std::make_unique<ui::ScriptedUiBackend>();
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
    backend = scripted.get();
    previous_ = ui::installUiBackend(std::move(scripted));
  }
  // The call hands back the scripted backend, which is destroyed when the result is dropped.
  ~ScriptedUi() { (void)ui::installUiBackend(std::move(previous_)); }
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  // Not owned: the installed backend belongs to the user interface port, so the pointer is valid
  // only while this object lives.
  ui::ScriptedUiBackend* backend = nullptr;

 private:
  std::unique_ptr<ui::UiBackend> previous_;
};

ui::DialogValues cutoffText(const char* text) {
  ui::DialogValues values;
  values.setText(kCutoff, text);
  return values;
}

// Both answers are queued before the call and used in order. 1.5 is refused, which brings up the
// dialog a second time, and " 0.3 " is accepted despite its blanks.
TEST(BinaryPredictDialog, AsksAgainUntilTheCutoffIsAProbability) {
  ScriptedUi ui;
  ui.backend->expectDialog(kPredictTemplate, ui::kAnswerOk, cutoffText("1.5"));
  ui.backend->expectDialog(kPredictTemplate, ui::kAnswerOk, cutoffText(" 0.3 "));
  double cutoff = 0.5;
  ASSERT_TRUE(askPredictionCutoff(cutoff));
  EXPECT_DOUBLE_EQ(cutoff, 0.3);
  ASSERT_EQ(ui.backend->dialogRequests().size(), 2U);
  // The dialog opens on the caller's current value, written as text.
  EXPECT_EQ(ui.backend->dialogRequests()[0].values.text(kCutoff), "0.5");
  bool named = false;
  // The whole list is searched, so other status texts may stand before or after the message.
  for (const std::string& text : ui.backend->statusTexts()) named = named || text == "Threshold must be between 0 and 1";
  EXPECT_TRUE(named);

  // 0.9 would be a valid cutoff, so the unchanged 0.3 shows that Cancel alone discards it.
  ui.backend->expectDialog(kPredictTemplate, ui::kAnswerCancel, cutoffText("0.9"));
  EXPECT_FALSE(askPredictionCutoff(cutoff));
  EXPECT_DOUBLE_EQ(cutoff, 0.3);
}

TEST(BinaryChiSquareDialog, InvalidGroupsAreAskedAgainAndTheSettingsComeBack) {
  ScriptedUi ui;
  BinaryGofOptions options;
  options.groupsText = "x";
  options.seriesText = "kept only for series grouping";
  ui::DialogValues first;
  first.setNumber(kByRisk, 1);
  first.setNumber(kQuantiles, 1);
  first.setText(kGroups, "abc");
  first.setText(kMaxCells, "100");
  // The copy keeps the quantile flag and the cell limit; only the grouping, the series, the group
  // count and the tie flag differ.
  ui::DialogValues second = first;
  second.setNumber(kByRisk, 0);
  second.setNumber(kBySeries, 1);
  second.setText(kSeries, "X1");
  second.setText(kGroups, "5");
  second.setNumber(kRandomizeTies, 0);
  ui.backend->expectDialog(kChiSquareTemplate, ui::kAnswerOk, first);
  ui.backend->expectDialog(kChiSquareTemplate, ui::kAnswerOk, second);
  ASSERT_TRUE(askGoodnessOfFitOptions(options));
  // The dialog opened on the default groups and without the series text.
  const ui::DialogRequest& shown = ui.backend->dialogRequests().front();
  EXPECT_EQ(shown.values.text(kGroups), "10");
  EXPECT_EQ(shown.values.text(kSeries), "");
  EXPECT_EQ(options.groups(), 5);
  EXPECT_EQ(options.bySeries, 1);
  EXPECT_EQ(options.byRisk, 0);
  EXPECT_EQ(options.randomizeTies, 0);
  EXPECT_EQ(options.seriesText, "X1");
  bool named = false;
  for (const std::string& text : ui.backend->statusTexts()) named = named || text == "Invalid number of groups";
  EXPECT_TRUE(named);

  ui.backend->expectDialog(kChiSquareTemplate, ui::kAnswerCancel, second);
  // The cancelled answer carries byRisk 0, so the default of 1 below proves that nothing was
  // copied back.
  BinaryGofOptions untouched;
  EXPECT_FALSE(askGoodnessOfFitOptions(untouched));
  EXPECT_EQ(untouched.byRisk, 1);
}

// The option words of the view, by the rules of the settings record.
TEST(BinaryGofOptions, OptionWordsSetTheGrouping) {
  struct Case {
    std::vector<const char*> words;
    int32_t byRisk;
    int32_t quantiles;
    int32_t randomize;
    int32_t groups;
    int32_t cells;
    // Naming a grouping (H, or S= with V) turns the dialog off. Counts and U alone leave it on,
    // and so does a list with PROMPT.
    bool dialog;
  };
  const Case cases[] = {
      {{}, 1, 1, 1, 10, 100, true},
      {{"H"}, 1, 1, 1, 10, 100, false},
      {{"S=X1", "V"}, 0, 0, 1, 10, 100, false},
      {{"U", "4", "L=20"}, 1, 1, 0, 4, 20, true},
      {{"L=0", "-3", "PROMPT"}, 1, 1, 1, 10, 100, true},
  };
  for (const Case& c : cases) {
    // words[0] does not exist in the first case, whose list is empty.
    SCOPED_TRACE(c.words.empty() ? "none" : c.words[0]);
    std::vector<vstring> options;
    for (const char* w : c.words) options.emplace_back(w);
    BinaryGofOptions settings;
    bool dialog = false;
    ASSERT_TRUE(settings.parseOptions(options, &dialog));
    EXPECT_EQ(settings.byRisk, c.byRisk);
    EXPECT_EQ(settings.quantiles, c.quantiles);
    EXPECT_EQ(settings.randomizeTies, c.randomize);
    // Counts that are not positive fall back to the defaults: "-3" leaves 10 groups and "L=0"
    // leaves 100 cells, while "4" and "L=20" are taken.
    EXPECT_EQ(settings.groups(), c.groups);
    EXPECT_EQ(settings.maxCells(), c.cells);
    EXPECT_EQ(dialog, c.dialog);
    EXPECT_TRUE(settings.validate());
  }
  BinaryGofOptions empty;
  // Grouping by series needs a series name, and the default text is empty, so the check fails and
  // fills in the reason.
  empty.bySeries = 1;
  std::string problem;
  EXPECT_FALSE(empty.validate(&problem));
  EXPECT_EQ(problem, "Please enter valid series name");
}

}  // namespace
}  // namespace tamrix
