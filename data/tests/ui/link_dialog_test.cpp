// The paste-special dialog offscreen: what it shows of the paste record,
// which controls each choice shows or enables, the contraction lists of
// numeric and text sources, and what each closing button leaves in the
// record.

#include "data/series/ui/link_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "workfile/links/link_paste_spec.h"
#include "data/series/link_spec.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/tests/offscreen_application.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::testing {

// The dialog's templates register themselves; nothing else is needed.
void afterOffscreenApplicationStarts() {}

}  // namespace tamrix::testing

namespace tamrix {
namespace {

namespace l = linkdlg;

// True when the item would be visible once the window itself is shown, so the check works on a
// dialog that is not on screen. An id the template lacks also gives false: a failed check does not
// tell hidden from absent.
bool shown(const gui::ModalWindow& w, int32_t id) { return w.item(id) != nullptr && w.item(id)->isVisibleTo(&w); }
bool enabled(const gui::ModalWindow& w, int32_t id) { return w.item(id) != nullptr && w.item(id)->isEnabled(); }
// A missing item or one that is not a combo box makes the cast null and the list empty. Entries
// keep the order of the list, which the comparisons below depend on.
std::vector<std::string> entries(const gui::ModalWindow& w, int32_t id) {
  std::vector<std::string> texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(w.item(id)))
    for (int i = 0; i < combo->count(); ++i) texts.push_back(ui::qt::fromQString(combo->itemText(i)));
  return texts;
}

// A fresh record for each test. Linking and the merge choice are left at their defaults, because
// the tests check that the link choice starts disabled and that the dialog starts with a match
// merge.
LinkPasteSpec seriesPaste() {
  LinkPasteSpec spec;
  spec.sourceSeries = "GDP";
  spec.sourcePage = "ANNUAL";
  spec.namePattern = "*_Q";
  spec.frequencyConversionApplies = 1;
  spec.lowToHighAllowed = 1;
  return spec;
}

TEST(LinkDialog, ShowsTheRecordAndTheExpandedName) {
  LinkPasteSpec spec = seriesPaste();
  LinkDialog dialog(spec, l::kPaste, nullptr);
  dialog.initialise();
  EXPECT_EQ(dialog.itemText(l::kGroupTitle), "Paste gdp as");
  EXPECT_EQ(dialog.itemText(l::kNamePattern), "*_q");
  EXPECT_EQ(dialog.itemText(l::kExpandedName), "gdp_q");
  EXPECT_FALSE(enabled(dialog, l::kAsLink)) << "linking not allowed by the caller";
  EXPECT_EQ(dialog.itemText(l::kByDate), "Date with frequency conversion");
  ASSERT_TRUE(dialog.fillItem(l::kNamePattern, "level"));
  EXPECT_EQ(dialog.itemText(l::kExpandedName), "level") << "a pattern without a star is the name";
  ASSERT_TRUE(dialog.fillItem(l::kSourceSeries, "Cpi"));
  ASSERT_TRUE(dialog.fillItem(l::kNamePattern, "*x*"));
  // Each star takes the source name in lower case: "*x*" with "Cpi" gives cpi + x + cpi.
  EXPECT_EQ(dialog.itemText(l::kExpandedName), "cpixcpi");
}

TEST(LinkDialog, EachChoiceShowsItsControls) {
  LinkPasteSpec spec = seriesPaste();
  spec.linkAllowed = 1;
  LinkDialog dialog(spec, l::kPaste, nullptr);
  dialog.initialise();
  EXPECT_TRUE(enabled(dialog, l::kAsLink));
  // The record starts with a match merge.
  EXPECT_TRUE(shown(dialog, l::kContraction));
  EXPECT_FALSE(shown(dialog, l::kHighToLow));
  EXPECT_FALSE(enabled(dialog, l::kQuantile));
  ASSERT_TRUE(dialog.fillItem(l::kContraction, "Quantile"));
  EXPECT_TRUE(enabled(dialog, l::kQuantile));
  // The dialog works on the caller's record. This choice reaches it at once, with no updateData
  // call.
  EXPECT_EQ(spec.contractionMethod, kContractQuantile);
  ASSERT_TRUE(dialog.fillItem(l::kContraction, "Median"));
  EXPECT_FALSE(enabled(dialog, l::kQuantile));

  // Filling a choice with "1" selects it. The date choice stores mergeBy 0 and swaps the
  // contraction list for the conversion lists.
  ASSERT_TRUE(dialog.fillItem(l::kByDate, "1"));
  EXPECT_EQ(spec.mergeBy, 0);
  EXPECT_FALSE(shown(dialog, l::kContraction));
  EXPECT_TRUE(shown(dialog, l::kHighToLow));
  EXPECT_TRUE(enabled(dialog, l::kLowToHigh));
  EXPECT_FALSE(enabled(dialog, l::kNoPartialPeriods)) << "\"Specified in series\" has no partial periods";
  ASSERT_TRUE(dialog.fillItem(l::kHighToLow, "Sum observations"));
  EXPECT_TRUE(enabled(dialog, l::kNoPartialPeriods));
  EXPECT_EQ(spec.highToLowMethod, 2);
}

TEST(LinkDialog, TextSourcesContractByTheirOwnList) {
  LinkPasteSpec spec = seriesPaste();
  spec.alphaSource = 1;
  spec.frequencyConversionApplies = 0;
  // The mean is not among the text methods, so this sets up the replacement checked after
  // initialise().
  spec.contractionMethod = kContractMean;
  LinkDialog dialog(spec, l::kPasteAlpha, nullptr);
  dialog.initialise();
  EXPECT_EQ(entries(dialog, l::kContraction),
            (std::vector<std::string>{"Unique values", "No contractions allowed", "First", "Last", "Maximum", "Minimum",
                                      "Number of obs", "Number of NAs"}));
  EXPECT_EQ(spec.contractionMethod, 15) << "a method the list lacks becomes its first";
  ASSERT_TRUE(dialog.fillItem(l::kContraction, "Last"));
  // The stored number is the method's own code, not its place in the list: "Last" is the fourth
  // entry but is stored as 14.
  EXPECT_EQ(spec.contractionMethod, 14);

  LinkPasteSpec numeric = seriesPaste();
  LinkDialog full(numeric, l::kPaste, nullptr);
  full.initialise();
  EXPECT_EQ(entries(full, l::kContraction).size(), 17u);
}

TEST(LinkDialog, ButtonsSayWhatHappensToThisAndTheOtherObjects) {
  gui::ScriptedDialogs script;
  struct Case {
    int32_t button;
    const char* sample;
  } cases[] = {{1, "1990 1995"}, {l::kOkToAll, "1990 1995"}, {l::kSkip, "1990 1995"}, {l::kCancelAll, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The record is built anew for each button, so a sample stored in one round cannot satisfy the
    // next.
    LinkPasteSpec spec = seriesPaste();
    // The answer has to be queued before the dialog runs: the script fills the sample, then
    // presses the button, whose id runLinkDialog returns.
    script.expect({std::string(l::kPaste), {{l::kSourceSample, "1990 1995"}}, c.button});
    EXPECT_EQ(runLinkDialog(spec, l::kPaste), c.button);
    EXPECT_EQ(spec.sourceSample, c.sample) << "only Cancel All keeps nothing";
  }
  EXPECT_TRUE(script.unexpected().empty());
}

TEST(LinkDialog, FrequencyTemplatesOfferOnlyTheConversion) {
  LinkPasteSpec spec = seriesPaste();
  spec.mergeBy = 0;
  // 0x082 is method 2, "Sum observations", plus 0x80 for the partial-periods box. The box
  // therefore starts ticked and enabled.
  spec.setConversionCode(0x082);
  LinkDialog dialog(spec, l::kImportConversion, nullptr);
  dialog.initialise();
  // Null, not merely hidden: this template has no contraction list at all.
  EXPECT_EQ(dialog.item(l::kContraction), nullptr);
  EXPECT_TRUE(shown(dialog, l::kHighToLow));
  EXPECT_TRUE(enabled(dialog, l::kNoPartialPeriods));
  ASSERT_TRUE(dialog.fillItem(l::kHighToLow, "Specified in series"));
  // Carries the controls into the record. The box stays ticked there, yet with the method back at
  // 0 the code comes out as 0 and not 0x80.
  ASSERT_TRUE(dialog.updateData(true));
  EXPECT_EQ(spec.noPartialPeriods, 1);
  EXPECT_EQ(spec.conversionCode(), 0) << "no method to qualify: the partial-periods box is dropped";
}

}  // namespace
}  // namespace tamrix
