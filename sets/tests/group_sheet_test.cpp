/*
 * Checks the group spreadsheet and its dialogs end to end, comparing what cells, headings and
 * widths show with what the group and its series hold afterwards. Each test starts from the
 * fixture's group of three series, builds a sheet or editor over it, acts on cells by column and
 * row, and then reads the series, the group's member texts or the sheet again. Row 0 holds
 * headings and column 0 labels, so member i sits in column i + 1, and observation t of an unsorted
 * sheet in row t + 1. Sheets share state through the group: sort keys, display codes and formats
 * set on it reach a sheet when it is built or rebuilt. Dialogs and messages are answered by a
 * scripted user, whose expectations must be queued before the call that opens them.
 */
#include "sets/lists/group_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/page.h"
#include "output/table/cell_slot.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sort_order_dialogs.h"
#include "output/table/table_options.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_def_screen.h"
#include "sets/lists/group_views.h"
#include "sets/samples/sample.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

using testing::str;

// An undated page of six observations with series X, Y and W, and the
// group G of the three.
class GroupSheet : public testing::ThreadErrorFixture {
 protected:
  // The series come before the group because the group's list is given as names, which must
  // already exist on the page to be found.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = makeSeries("X", 1);
    y_ = makeSeries("Y", 10);
    w_ = makeSeries("W", 100);
    group_ = new series_list(4);
    ASSERT_TRUE(group_->assignName(vstring("G"), true, true));
    (void)group_->addSpecList(vstring("X Y W"), false, false, 0, false, false);
    // The result of addSpecList is dropped above, so the thread's error code is what tells whether
    // the three names were accepted.
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }

  // Observation t gets scale * (t + 1), so X runs 1 to 6, Y 10 to 60 and W 100 to 600, and a value
  // read back identifies both its series and its observation. A helper that returns a value cannot
  // use ASSERT_NE, hence the EXPECT_NE.
  static series* makeSeries(const char* name, double scale) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (int32_t t = 0; t < s->obsCount(); ++t) s->elements()[t] = scale * (t + 1);
    return s;
  }

  // Returns copies of the member texts in group order, so a list taken before an action can be
  // compared with one taken after it.
  std::vector<std::string> members() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < group_->count(); ++i) out.push_back(str(group_->memberText(i)));
    return out;
  }

  // As a member it is constructed before SetUp runs, so the page already exists when the series
  // are made. Its 6 is the observation count that the row numbers below rely on.
  testing::CreatedWorkfile page_{"u 6"};
  series* x_ = nullptr;
  series* y_ = nullptr;
  series* w_ = nullptr;
  series_list* group_ = nullptr;
};

TEST_F(GroupSheet, ANumberInTheEmptyColumnMakesASeriesFromSer) {
  GroupSpreadSheet sheet(*group_);
  ASSERT_EQ(sheet.columns(), 5) << "labels, three members and the new-series column";
  // One heading row and six observations.
  ASSERT_EQ(sheet.rows(), 7);
  EXPECT_EQ(str(*sheet.textCellText(0, 0, false)), "obs");
  // Column 4 is the first one past the three members, and row 4 is observation index 3.
  sheet.setTextChars(4, 4, "2.5");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(group_->count(), 4);
  // Member indices start at 0 and have no label column, so sheet column 4 is member 3.
  auto* made = dynamic_cast<series*>(group_->memberAt(3));
  ASSERT_NE(made, nullptr);
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test that leaves the rest of the generated name open.
  EXPECT_EQ(str(made->nameTempString()).rfind("SER", 0), 0u) << str(made->nameTempString());
  EXPECT_DOUBLE_EQ(made->valueAt(3), 2.5) << "the fourth observation listed";
  // Observations that were not typed stay missing instead of becoming zero.
  EXPECT_TRUE(isNA(made->valueAt(2)));
  EXPECT_EQ(sheet.columns(), 6) << "the sheet grows by the new member";
}

TEST_F(GroupSheet, TypingOverCellsAndHeadings) {
  GroupSpreadSheet sheet(*group_);
  sheet.setTextChars(2, 1, "42");
  // Column 2 is Y and row 1 its first observation, which held 10.
  EXPECT_DOUBLE_EQ(y_->valueAt(0), 42);
  // Two names over the heading of member 2 take its place.
  sheet.setTextChars(2, 0, "w x");
  // Y gives way to W and X between the old X and W, so three members become four. A series may
  // appear more than once in a group.
  EXPECT_EQ(members(), (std::vector<std::string>{"X", "W", "X", "W"}));
  // Column 0 takes no typing.
  sheet.setTextChars(0, 2, "7");
  // Row 2 is observation index 1, where X still holds 2 and not the 7.
  EXPECT_DOUBLE_EQ(x_->valueAt(1), 2);
}

TEST_F(GroupSheet, ALegalNewNameOverAHeadingRenamesWhenConfirmed) {
  GroupSpreadSheet sheet(*group_);
  {
    // The script is limited to this block, so the answer is in place for the one call that asks.
    testing::ScopedScriptedUi ui;
    ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
    sheet.setTextChars(1, 0, "xnew");
  }
  // The series object itself is renamed, in upper case, so x_ stays valid and the group shows the
  // new name without being edited.
  EXPECT_EQ(str(x_->nameTempString()), "XNEW");
  EXPECT_EQ(members()[0], "XNEW");
}

TEST_F(GroupSheet, ANewNameInTheEmptyColumnAsksTheKind) {
  GroupSpreadSheet sheet(*group_);
  {
    testing::ScopedScriptedUi ui;
    ui::DialogValues alpha;
    // Control 1 of the dialog carries the kind, while the name comes from the text typed into the
    // heading.
    alpha.setNumber(1, groupsheet::kAlphaKind);
    ui->expectDialog("TAB_GRP_NEWSER", ui::kAnswerOk, alpha);
    sheet.setTextChars(4, 0, "label");
  }
  ASSERT_EQ(group_->count(), 4);
  EXPECT_EQ(members()[3], "LABEL");
  EXPECT_NE(dynamic_cast<seriesAlpha*>(group_->memberAt(3)), nullptr);
}

TEST_F(GroupSheet, PastesOfFiftyOneNewSeriesAsk) {
  GroupSpreadSheet sheet(*group_);
  // Slots 4 to 53 are fifty new series.
  EXPECT_TRUE(sheet.confirmPaste(1, 53));
  // The script starts after the first paste check: fifty new series must pass without a question.
  // Slots 1 to 3 are existing members and do not count, so slot 54 brings the fifty-first new one.
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(sheet.confirmPaste(1, 54));
}

TEST_F(GroupSheet, RowsFollowTheSampleAndTheSortKeys) {
  // A key is a member number counted from 1, and its sign gives the direction: -2 sorts by the
  // second member, Y, from 60 down to 10.
  group_->setSortKeys(-2, 0, 0, 0);
  GroupSpreadSheet sorted(*group_);
  EXPECT_EQ(sorted.observationAt(1), 5) << "Y descending";
  // With no keys, the last argument set to 1 turns the observation order round, so position 1
  // shows index 5 and position 6 index 0.
  group_->setSortKeys(0, 0, 0, 1);
  GroupSpreadSheet reversed(*group_);
  EXPECT_EQ(reversed.observationAt(1), 5);
  EXPECT_EQ(reversed.observationAt(6), 0);
}

// The numbers follow the observations, not the rows, in both layouts.
TEST_F(GroupSheet, ObservationNumbersPrefixTheLabels) {
  group_->setSortKeys(-2, 0, 0, 0);
  GroupSpreadSheet sheet(*group_);
  // Measured before the numbers are switched on, so the test checks the growth and not an absolute
  // width.
  const int32_t plain = sheet.columnWidth(0);
  sheet.toggleObservationNumbers();
  EXPECT_TRUE(sheet.showsObservationNumbers());
  EXPECT_EQ(str(*sheet.textCellText(0, 1, false)), "6 6") << "Y descending: the sixth first";
  EXPECT_EQ(str(*sheet.textCellText(0, 6, false)), "1 1");
  EXPECT_EQ(str(*sheet.textCellText(0, 0, false)), "obs");
  // Widths count ten units to a character, so the two extra characters add 20.
  EXPECT_EQ(sheet.columnWidth(0), plain + 20) << "one digit and a blank";
  group_->setDisplayCode(0, 0x08);
  // The sheet takes up the group's new display code when it is laid out again.
  sheet.rebuild();
  ASSERT_TRUE(sheet.isTransposed());
  // Transposed, positions run along the columns. Position 2 of Y descending is the fifth
  // observation, with its number before its label.
  EXPECT_EQ(str(*sheet.textCellText(2, 0, false)), "5 5");
  sheet.toggleObservationNumbers();
  EXPECT_EQ(str(*sheet.textCellText(2, 0, false)), "5");
  GroupSpreadSheet next(*group_);
  EXPECT_FALSE(next.showsObservationNumbers()) << "not kept with the group";
}

TEST_F(GroupSheet, MovingAndDeletingMembers) {
  GroupSpreadSheet sheet(*group_);
  // Column 0 holds labels and cannot be moved. The error is reported inside the call, so no code
  // is left on the thread and the order stays the same.
  sheet.moveBlock(0, 1, 2);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "shown and cleared";
  EXPECT_EQ(members(), (std::vector<std::string>{"X", "Y", "W"}));
  sheet.moveBlock(3, 1, 1);
  EXPECT_EQ(members(), (std::vector<std::string>{"W", "X", "Y"}));
  // Both ends are sheet columns and both are included: X in 2 and Y in 3 go, leaving the labels, W
  // and the new-series column.
  sheet.deleteMembers(2, 3);
  EXPECT_EQ(members(), (std::vector<std::string>{"W"}));
  EXPECT_EQ(sheet.columns(), 3);
}

TEST_F(GroupSheet, AResultListingOwnsItsCopyAndListsItsSample) {
  // A result group the caller deletes at once, asking for a transposed view.
  auto result = std::make_unique<series_list>(3);
  result->addEmptySeries(2);
  auto* first = dynamic_cast<series*>(result->memberAt(0));
  ASSERT_NE(first, nullptr);
  // Ten times the zero-based index makes each shown value name its observation.
  for (int32_t t = 0; t < first->obsCount(); ++t) first->elements()[t] = 10.0 * t;
  result->setDisplayCode(0, 0x08);
  // The sample text is a list of ranges, 2 to 3 and 5 to 6, so observation 4 is the gap.
  sample rows(currentPage(), -1, nullptr);
  rows.setFromText(vstring("2 3 5 6"), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::unique_ptr<GroupDisplaySheet> sheet(makeGroupDisplaySheet(*result, "Likelihood Contribution", &rows));
  // Everything read from the sheet after this must come from its own copy, since the caller's
  // group is gone.
  result.reset();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->isTransposed()) << "a listing never transposes";
  EXPECT_FALSE(sheet->isSampleOnly());
  EXPECT_EQ(sheet->sourceObject(), nullptr);
  EXPECT_EQ(str(sheet->title()), "Likelihood Contribution");
  // Observations 2, 3, 5 and 6 (1-based), the gap left out.
  ASSERT_EQ(sheet->positionCount(), 4);
  const std::vector<int32_t> shown = {sheet->observationAt(1), sheet->observationAt(2), sheet->observationAt(3),
                                      sheet->observationAt(4)};
  // The sheet reports observations from 0, one less than the numbers in the sample text.
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 4, 5}));
  // A heading row and the four listed observations.
  EXPECT_EQ(sheet->rows(), 5);
  // The values outlive the caller's group: 10 x obs at observation 4.
  EXPECT_EQ(str(*sheet->textCellText(1, 3, false)), "40.00000");
  // Row 3 is the third listed observation, index 4, and its label is the page's own number 5, not
  // the position 3.
  EXPECT_EQ(str(*sheet->textCellText(0, 3, false)), "5");
  // Typing into a listing changes nothing.
  sheet->setTextChars(1, 1, "7");
  EXPECT_EQ(str(*sheet->textCellText(1, 1, false)), "10.00000");
  EXPECT_EQ(sheet->columns(), 4);
}

TEST_F(GroupSheet, TheLabelColumnTakesTheFrequencyBaseOnAnUndatedPage) {
  GroupDisplaySheet sheet(*new series_list(*group_, false), 1);
  // Undated labels of one digit stay below the undated base of 70.
  EXPECT_EQ(sheet.obsLabelColumnWidth(0), 70);
  // The argument is added to the base, 70 + 15, and the call also stores the result, as the column
  // width below shows.
  EXPECT_EQ(sheet.obsLabelColumnWidth(15), 85);
  EXPECT_EQ(sheet.columnWidth(0), 85);
  sheet.rebuild();
  EXPECT_EQ(sheet.columnWidth(0), 85) << "kept over a relayout";
}

TEST_F(GroupSheet, TheDefinitionEditorAppliesItsLines) {
  GroupDefScreen editor(*group_);
  std::vector<std::string> lines = editor.allLines();
  // One heading line and one line for each of the three members.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], GroupDefScreen::kHeading);
  EXPECT_EQ(lines[1], "X");
  // Closing without edits never asks: the scripted user has no answer.
  {
    testing::ScopedScriptedUi ui;
    EXPECT_TRUE(editor.closeQuery());
  }
  // Lower case becomes upper case outside quotes; a line may hold several items.
  editor.clearText();
  // The heading has to be put back after clearing, because the editor's text starts with that line
  // and the members follow it.
  editor.appendCString(GroupDefScreen::kHeading);
  editor.appendCString("w x");
  editor.appendCString("log(y)");
  ASSERT_TRUE(editor.apply());
  // Items are split at the blank in "w x" but an expression stays whole, so two lines give three
  // members.
  EXPECT_EQ(members(), (std::vector<std::string>{"W", "X", "LOG(Y)"}));
  // An unknown name is shown and leaves the group as it was.
  editor.appendCString("nosuch");
  // The new line is added to those already applied, so the valid items stand before the bad one.
  // They are not applied either: the text is taken as a whole or not at all.
  EXPECT_FALSE(editor.apply());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(group_->count(), 3);
  // No member lines empty the group.
  editor.clearText();
  editor.appendCString(GroupDefScreen::kHeading);
  ASSERT_TRUE(editor.apply());
  EXPECT_EQ(group_->count(), 0);
}

// The "Display Format" dialog over member columns: what the members share
// is shown, a difference is mixed, and OK edits the members' formats in the
// group, and the series' own only when asked.
TEST_F(GroupSheet, DisplayFormatsOfMembersAndOfTheirSeries) {
  // The group was filled in SetUp, before these formats were set, and the sheet still has to
  // report them for its members.
  ASSERT_TRUE(x_->displayFormatRecord()->parse("F.3"));
  ASSERT_TRUE(y_->displayFormatRecord()->parse("F.3"));
  ASSERT_TRUE(w_->displayFormatRecord()->parse("F.2"));
  GroupSpreadSheet sheet(*group_);
  FormatTransfer two;
  ASSERT_TRUE(sheet.collectColumnFormats(1, 2, two));
  EXPECT_TRUE(two.groupColumns);
  EXPECT_EQ(two.format, 2) << "Fixed decimal";
  EXPECT_EQ(two.digits, "3");
  // Width is shared by both columns and reported in characters, where the stored width counts
  // tenths, 120.
  EXPECT_EQ(two.width, "12.0");
  FormatTransfer three;
  ASSERT_TRUE(sheet.collectColumnFormats(1, 4, three)) << "the new-member column is beyond the members";
  EXPECT_EQ(three.format, 2);
  // Text fields show a difference as an empty string, while the format kind, equal in all three,
  // is still reported.
  EXPECT_EQ(three.digits, "") << "3 and 2 decimals differ";
  FormatTransfer none;
  EXPECT_FALSE(sheet.collectColumnFormats(0, 0, none)) << "the label column has no member";

  testing::ScopedScriptedUi ui;
  FormatTransfer chosen = two;
  // Starting from the collected values and changing three fields imitates a user who edits an open
  // dialog.
  chosen.format = 3;
  chosen.digits = "4";
  chosen.width = "15.5";
  ui::DialogValues answer;
  putFormatTransfer(chosen, answer);
  ui->expectDialog(formatctl::kGroupTemplate, ui::kAnswerOk, answer);
  // Starts as true so that the later check proves the call itself wrote false.
  bool seriesChanged = true;
  EXPECT_TRUE(showDisplayFormatDialog(sheet, 1, 2, &seriesChanged));
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].templateName, formatctl::kGroupTemplate);
  EXPECT_FALSE(seriesChanged);
  // 0x40 scientific with 4 digits; widths are whole characters.
  EXPECT_EQ(static_cast<uint16_t>(group_->memberDisplayFormat(0)->numberWord), 0x44);
  EXPECT_EQ(static_cast<uint16_t>(group_->memberDisplayFormat(1)->numberWord), 0x44);
  // The fraction of 15.5 is dropped, and 15 characters are stored as 150.
  EXPECT_EQ(group_->memberDisplayFormat(1)->columnWidth, 150);
  EXPECT_EQ(sheet.columnWidth(2), 150) << "the sheet is laid out again";
  EXPECT_EQ(sheet.columnWidth(3), 120) << "W was not selected";
  // In 0x33 the low digit is the three decimals and the 0x30 the fixed format, which became 0x40
  // in the group's own record.
  EXPECT_EQ(static_cast<uint16_t>(x_->displayFormat().numberWord), 0x33) << "the series keep their own";

  chosen.applyToSeries = kStateOn;
  chosen.thousands = kStateOn;
  putFormatTransfer(chosen, answer);
  ui->expectDialog(formatctl::kGroupTemplate, ui::kAnswerOk, answer);
  // The range is column 2 alone, so Y's series is changed and X's must keep 0x33, even though the
  // group now shows both members alike.
  EXPECT_TRUE(showDisplayFormatDialog(sheet, 2, 2, &seriesChanged));
  EXPECT_TRUE(seriesChanged);
  // The thousands choice adds 0x1000 to the 0x44 for scientific with 4 digits.
  EXPECT_EQ(static_cast<uint16_t>(y_->displayFormat().numberWord), 0x1044);
  EXPECT_EQ(y_->displayFormat().columnWidth, 150);
  EXPECT_EQ(static_cast<uint16_t>(x_->displayFormat().numberWord), 0x33);
}

// Alpha members share only width, justification and indent: a numeric
// format chosen over a mixed selection leaves the alpha member's words, and
// a selection of alpha members alone opens the alpha template.
TEST_F(GroupSheet, AlphaMembersTakeOnlyTheTextParts) {
  ASSERT_NE(seriesAlpha::constructNamed(0, vstring("A"), true, true), nullptr);
  ASSERT_TRUE(x_->displayFormatRecord()->parse("F.3"));
  auto* mixed = new series_list(2);
  ASSERT_TRUE(mixed->assignName(vstring("GA"), true, true));
  (void)mixed->addSpecList(vstring("X A"), false, false, 0, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(mixed->count(), 2);
  GroupSpreadSheet sheet(*mixed);
  FormatTransfer both;
  ASSERT_TRUE(sheet.collectColumnFormats(1, 2, both));
  EXPECT_FALSE(both.allAlpha);
  EXPECT_EQ(both.format, 2) << "from X alone";
  EXPECT_EQ(both.digits, "3");
  // A copy and not a reference, because the dialog edits this record in place and the words are
  // compared with their old values afterwards.
  const DisplayFormat alphaBefore = *mixed->memberDisplayFormat(1);

  testing::ScopedScriptedUi ui;
  FormatTransfer chosen = both;
  chosen.format = 4;
  chosen.digits = "1";
  chosen.justification = 3;
  chosen.width = "20";
  ui::DialogValues answer;
  putFormatTransfer(chosen, answer);
  ui->expectDialog(formatctl::kGroupTemplate, ui::kAnswerOk, answer);
  EXPECT_TRUE(showDisplayFormatDialog(sheet, 1, 2));
  const DisplayFormat& alpha = *mixed->memberDisplayFormat(1);
  EXPECT_EQ(alpha.textWord, alphaBefore.textWord);
  EXPECT_EQ(alpha.numberWord, alphaBefore.numberWord);
  EXPECT_EQ(alpha.columnWidth, 200);
  // The dialog's choice 3 is stored as 2, so the two numberings differ by one.
  EXPECT_EQ(alpha.settings[1], 2) << "right";
  EXPECT_EQ(static_cast<uint16_t>(mixed->memberDisplayFormat(0)->numberWord), 0x51) << "percentage, 1 digit";

  ui->expectDialog(formatctl::kAlphaTemplate, ui::kAnswerCancel, answer);
  // Cancel gives false. The template requested is what matters here, since the range holds the
  // alpha member alone.
  EXPECT_FALSE(showDisplayFormatDialog(sheet, 2, 2));
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(ui->dialogRequests()[1].templateName, formatctl::kAlphaTemplate);
}

// The number a cell shows; NaN for "NA".
double shownNumber(GroupSpreadSheet& sheet, int32_t c, int32_t r) {
  const vstring* text = sheet.textCellText(c, r, false);
  // An absent text counts as missing too. NaN is unequal to everything, itself included, so
  // callers test it with std::isnan.
  if (text == nullptr || str(*text) == "NA") return std::nan("");
  // The number is read back from the printed text, so it carries no more digits than the member's
  // display format shows.
  return std::stod(str(*text));
}

TEST_F(GroupSheet, TransformedValuesAreShownSortedAndTyped) {
  // X: 1 4 5 9 10 16, whose differences are NA 3 1 4 1 6.
  const double levels[] = {1, 4, 5, 9, 10, 16};
  for (int32_t t = 0; t < 6; ++t) x_->elements()[t] = levels[t];
  GroupSpreadSheet sheet(*group_);
  // Code 8 is the starting state and shows the levels.
  EXPECT_EQ(sheet.transformCode(), 8);
  sheet.setTransformCode(1);
  EXPECT_EQ(group_->displayFormat().settings[2], 1) << "the group keeps the code";
  EXPECT_EQ(str(sheet.title()), "Differenced G");
  EXPECT_TRUE(std::isnan(shownNumber(sheet, 1, 1)));
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 1, 2), 3);
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 2, 6), 10) << "Y's difference";
  // Descending by X's differences; the two 1s keep observation order and
  // the missing first difference comes last.
  sheet.setSortOrder(1, true);
  std::vector<int32_t> order;
  for (int32_t p = 1; p <= sheet.positionCount(); ++p) order.push_back(sheet.observationAt(p));
  // The differences 6, 4, 3, 1, 1 and NA belong to observations 5, 3, 1, 2, 4 and 0.
  EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 1, 2, 4, 0}));
  // A new code drops the keys, which ordered by the old one.
  sheet.setTransformCode(6);
  EXPECT_EQ(sheet.observationAt(1), 0);
  // Compared with a tolerance because the cell prints a rounded logarithm.
  EXPECT_NEAR(shownNumber(sheet, 1, 2), std::log(4.0), 1e-6);
  // A difference typed re-levels X so that the later differences stay.
  sheet.setTransformCode(1);
  sheet.setTextChars(1, 3, "5");
  // Row 3 is observation index 2. Its level becomes the one before plus the typed difference, 4 +
  // 5 = 9.
  EXPECT_DOUBLE_EQ(x_->valueAt(2), 9);
  // The step from 5 to 9 was 4 and must stay 4, so this level moves to 13, and the same shift of 4
  // carries on to the later ones.
  EXPECT_DOUBLE_EQ(x_->valueAt(3), 13);
  EXPECT_DOUBLE_EQ(x_->valueAt(1), 4) << "the level before is kept";
}

TEST_F(GroupSheet, LaggedMembersAreShownAndSortedAtTheirLags) {
  // X: 5 1 4 2 6 3, so X(-1) is NA 5 1 4 2 6; Y(1) is 20 30 40 50 60 NA.
  const double levels[] = {5, 1, 4, 2, 6, 3};
  for (int32_t t = 0; t < 6; ++t) x_->elements()[t] = levels[t];
  series_list lagged(4);
  (void)lagged.addSpecList(vstring("X(-1) Y(1)"), false, false, 0, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  GroupSpreadSheet sheet(lagged);
  // A lag of -1 looks one observation back, and the first one has nothing before it. The lead Y(1)
  // runs out at the last row instead.
  EXPECT_TRUE(std::isnan(shownNumber(sheet, 1, 1)));
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 1, 2), 5);
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 2, 1), 20);
  EXPECT_TRUE(std::isnan(shownNumber(sheet, 2, 6)));
  // Differences at the lag: X(-1) - X(-2) is NA NA -4 3 -2 4.
  sheet.setTransformCode(1);
  // X(-1) has a value here, 5, but X(-2) does not, so the difference is missing.
  EXPECT_TRUE(std::isnan(shownNumber(sheet, 1, 2)));
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 1, 3), -4);
  // The difference is 20 - 10, using Y's own first value. It is taken on the series and then
  // shifted, otherwise the first row would have nothing to subtract.
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 2, 1), 10);
  // Ascending by X(-1)'s levels, the missing first: not by X's own.
  sheet.setTransformCode(8);
  sheet.setSortOrder(1, false);
  std::vector<int32_t> order;
  for (int32_t p = 1; p <= sheet.positionCount(); ++p) order.push_back(sheet.observationAt(p));
  // X(-1) sorted is NA, 1, 2, 4, 5, 6, found at observations 0, 2, 4, 3, 1 and 5. X's own values
  // would give 1, 3, 5, 2, 0, 4.
  EXPECT_EQ(order, (std::vector<int32_t>{0, 2, 4, 3, 1, 5}));
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 1, 2), 1);
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 2, 2), 40) << "Y(1) at observation 2";
}

TEST_F(GroupSheet, CodeOneHundredTwentySevenShowsEachMemberUnderItsOwnCode) {
  // Stored for member 0 alone, and it takes effect because the group's code on the next line hands
  // the choice to the members.
  group_->setMemberDisplayCode(0, 1);
  group_->displayFormatRecord()->settings[2] = groupsheet::kMemberCodes;
  GroupSpreadSheet sheet(*group_);
  EXPECT_EQ(sheet.transformCode(), groupsheet::kMemberCodes);
  // No single transformation applies to the whole group, so the title has no word such as
  // "Differenced" before the name.
  EXPECT_EQ(str(sheet.title()), "G");
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 1, 2), 1) << "X differenced";
  EXPECT_DOUBLE_EQ(shownNumber(sheet, 2, 2), 20) << "Y at its level";
}

TEST_F(GroupSheet, HeadingsTakeTheMembersCommonJustification) {
  const uint8_t indents[] = {2, 5, 3};
  for (int32_t i = 0; i < 3; ++i) {
    // Justification and indent sit in separate bytes of the format, settings[1] and settings[0],
    // and the test varies the indents while the justification is common.
    group_->memberDisplayFormat(i)->settings[1] = 2;
    group_->memberDisplayFormat(i)->settings[0] = indents[i];
  }
  GroupSpreadSheet sheet(*group_);
  EXPECT_EQ(sheet.headingJustification(), cellformat::kRight);
  EXPECT_EQ(sheet.headingIndent(), 5) << "the largest indent";
  EXPECT_EQ(sheet.cellFormatWord(1, 0) & cellformat::kJustifyMask, cellformat::kRight);
  EXPECT_EQ(sheet.cellIndent(1, 0), 5);
  // Column 2 is the second member, whose own indent is 5, so this value cell agrees with the
  // headings without using their maximum.
  EXPECT_EQ(sheet.cellIndent(2, 3), 5) << "a value takes its member's indent";
  EXPECT_EQ(sheet.cellFormatWord(0, 2) & cellformat::kJustifyMask, cellformat::kCentre) << "labels";
  // Members that differ, or a centred one, centre the headings.
  const struct {
    uint8_t justification;
    uint32_t heading;
  } cases[] = {{0, cellformat::kCentre}, {4, cellformat::kCentre}, {2, cellformat::kRight}};
  // Just the second member changes while the other two stay right justified. The last case puts it
  // back to right, which the transposed check below depends on.
  for (const auto& c : cases) {
    group_->memberDisplayFormat(1)->settings[1] = c.justification;
    sheet.rebuild();
    EXPECT_EQ(sheet.headingJustification(), c.heading) << int{c.justification};
    // Centred headings fall back to an indent of 1 and ignore the members' indents.
    EXPECT_EQ(sheet.headingIndent(), c.heading == cellformat::kCentre ? 1 : 5) << int{c.justification};
  }
  // Transposed, the labels along the top take the justification.
  group_->setDisplayCode(0, 0x08);
  sheet.rebuild();
  EXPECT_EQ(sheet.cellFormatWord(2, 0) & cellformat::kJustifyMask, cellformat::kRight);
  EXPECT_EQ(sheet.cellFormatWord(0, 1) & cellformat::kJustifyMask, cellformat::kCentre) << "member names";
}

std::vector<std::string>& ranCommands() {
  // The runner's lambda captures nothing, so the lines it receives are kept in a static reached
  // through this function. They outlive a test, which is why the user of the list clears it first.
  static std::vector<std::string> lines;
  return lines;
}

TEST_F(GroupSheet, ViewsThatMakeObjectsRunTheirCommands) {
  ranCommands().clear();
  // The runner is shared by the whole program, so the previous one is kept and put back before the
  // recorded lines are compared.
  const GroupCommandRunner previous =
      installGroupCommandRunner([](const vstring& line) { ranCommands().emplace_back(line.view()); });
  // These views open no view of their own and return null; their work goes out as a command line
  // to the runner.
  EXPECT_EQ(group_->runView(15, 0), nullptr);
  EXPECT_EQ(group_->runView(16, 0), nullptr);
  EXPECT_EQ(group_->runView(21, 0), nullptr);
  // A group with its constant, first or not, gets no second one.
  series_list withC(4);
  (void)withC.addSpecList(vstring("C X"), false, false, 0, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  (void)withC.runProc(15, {}, vstring());
  (void)installGroupCommandRunner(previous);
  ASSERT_EQ(ranCommands().size(), 4u);
  // The regression adds the constant C after the members. The other two commands below take the
  // member list as it is, trailing blank included.
  EXPECT_EQ(ranCommands()[0], "LS(?) X Y W C");
  EXPECT_EQ(ranCommands()[1], "VAREST(?) 1 2 X Y W ");
  EXPECT_EQ(ranCommands()[2], "FACTEST(?) X Y W ");
  // C is already a member, so nothing is added and the line ends with the list's trailing blank.
  EXPECT_EQ(ranCommands()[3], "LS(?) C X ");
}

TEST_F(GroupSheet, TheSortDialogSetsTheKeys) {
  GroupSpreadSheet sheet(*group_);
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  // The dialog holds member number and direction in separate controls, and the group joins them
  // into one signed key, 2 and descending giving -2.
  answer.setNumber(sortdlg::kPrimaryKey, 2);
  answer.setNumber(sortdlg::kPrimaryDirection, sortdlg::kDescending);
  ui->expectDialog("GROUP_SORT", ui::kAnswerOk, answer);
  EXPECT_TRUE(sheet.sortDialog());
  int32_t keys[3] = {0, 0, 0};
  uint8_t option = 0;
  group_->sortKeys(keys, option);
  EXPECT_EQ(keys[0], -2) << "Y descending";
  EXPECT_EQ(sheet.observationAt(1), 5);
  // The dialog opens on the group's keys.
  ui->expectDialog("GROUP_SORT", ui::kAnswerCancel);
  EXPECT_FALSE(sheet.sortDialog());
  // The request records the values the dialog was opened with, so the signed key must have been
  // split again into 2 and descending.
  EXPECT_EQ(ui->dialogRequests()[1].values.number(sortdlg::kPrimaryKey), 2);
  EXPECT_EQ(ui->dialogRequests()[1].values.number(sortdlg::kPrimaryDirection), sortdlg::kDescending);
}

TEST_F(GroupSheet, ObservationsGoInAndOutThroughTheDialogs) {
  GroupSpreadSheet sheet(*group_);
  testing::ScopedScriptedUi ui;
  // X alone, rows 2 and 3: the group dialog, asked after the edit-mode question.
  TableSelection cells{1, 2, 1, 3, false};
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui::DialogValues selected;
  // Method 1 limits the insertion to the selected series, which is why Y is checked below.
  selected.setNumber(insdel::kMethodRadio, 1);
  selected.setText(insdel::kCountEdit, "2");
  ui->expectDialog("GROUP_INSERTOBS", ui::kAnswerOk, selected);
  EXPECT_TRUE(sheet.insertDeleteObservationsDialog(cells, false));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(insdel::kCountEdit), "2") << "the rows selected";
  EXPECT_DOUBLE_EQ(x_->valueAt(0), 1);
  // Two missing values go in at index 1, so X becomes 1, NA, NA, 2 and onwards.
  EXPECT_TRUE(isNA(x_->valueAt(1)) && isNA(x_->valueAt(2)));
  EXPECT_DOUBLE_EQ(x_->valueAt(3), 2);
  EXPECT_DOUBLE_EQ(y_->valueAt(1), 20) << "only the selected series";
  // Whole rows, now in edit mode: every member, no question. A count
  // beyond the page stops at its end.
  TableSelection rows{0, 5, 4, 5, true};
  ui::DialogValues many;
  many.setText(insdel::kCountEdit, "9");
  ui->expectDialog("SERIES_DELETEOBS", ui::kAnswerOk, many);
  EXPECT_TRUE(sheet.insertDeleteObservationsDialog(rows, true));
  // Deletion starts at row 5, index 4, where two observations remain. The count of 9 is cut to
  // those two, and the value just before them is untouched.
  EXPECT_DOUBLE_EQ(y_->valueAt(3), 40);
  EXPECT_TRUE(isNA(y_->valueAt(4)) && isNA(w_->valueAt(5)));
}

TEST_F(GroupSheet, ObservationDialogRefusals) {
  // With this code set no edit-mode question is asked, so the single message counted in each part
  // is the refusal itself.
  group_->setDisplayCode(0, 0x02);
  TableSelection cells{1, 1, 2, 1, false};
  {
    // Sorted by a key: 1524 before any dialog.
    group_->setSortKeys(1, 0, 0, 0);
    GroupSpreadSheet sheet(*group_);
    testing::ScopedScriptedUi ui;
    EXPECT_FALSE(sheet.insertDeleteObservationsDialog(cells, false));
    // The sort order is checked before the user is asked anything, unlike the expression below,
    // which is found once the dialog has been answered.
    EXPECT_TRUE(ui->dialogRequests().empty());
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_NE(ui->shownMessages()[0].text.find("sorted by observation ID"), std::string::npos);
  }
  group_->setSortKeys(0, 0, 0, 0);
  // An expression among the members moving: 1560, and nothing moves.
  (void)group_->addSpecList(vstring("X+1"), false, true, 1, false, false);
  GroupSpreadSheet sheet(*group_);
  testing::ScopedScriptedUi ui;
  ui::DialogValues all;
  // The selected cells cover columns 1 and 2, so the method for all series is chosen to make the
  // whole group move, the expression with it.
  all.setNumber(insdel::kMethodRadio, groupsheet::kAllSeriesMethod);
  ui->expectDialog("GROUP_INSERTOBS", ui::kAnswerOk, all);
  EXPECT_FALSE(sheet.insertDeleteObservationsDialog(cells, false));
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_NE(ui->shownMessages()[0].text.find("uneditable series"), std::string::npos);
  // The refusal must come before any series is shifted, since X could be moved on its own.
  EXPECT_DOUBLE_EQ(x_->valueAt(1), 2);
}

TEST_F(GroupSheet, InsertedSeriesGoBeforeTheSlot) {
  GroupSpreadSheet sheet(*group_);
  testing::ScopedScriptedUi ui;
  ui::DialogValues names;
  names.setText(insdel::kSeriesEdit, "w nosuch y");
  ui->expectDialog("GROUP_INSERTSERIES", ui::kAnswerOk, names);
  // NOSUCH is skipped.
  ui->expectDialog("TAB_GRP_INVLD_NAME", ui::kAnswerCancel);
  // Slot 2 is Y, so W and Y go between X and the old Y. The call succeeds although one of the
  // three names was dropped.
  EXPECT_TRUE(sheet.insertSeriesDialog(2));
  EXPECT_EQ(members(), (std::vector<std::string>{"X", "W", "Y", "Y", "W"}));
  // The name kept with a kind chosen makes that series; Cancel All takes
  // back the whole answer.
  ui->expectDialog("GROUP_INSERTSERIES", ui::kAnswerOk, names);
  ui::DialogValues alpha;
  alpha.setText(insdel::kNameEdit, "NOSUCH");
  alpha.setNumber(insdel::kNumericRadio, groupsheet::kAlphaKind);
  ui->expectDialog("TAB_GRP_INVLD_NAME", ui::kAnswerOk, alpha);
  EXPECT_TRUE(sheet.insertSeriesDialog(1));
  EXPECT_EQ(members()[1], "NOSUCH");
  // A name that was unknown a moment ago now belongs to a series of the chosen kind, placed
  // between the new W and Y.
  EXPECT_NE(dynamic_cast<seriesAlpha*>(group_->memberAt(1)), nullptr);
  names.setText(insdel::kSeriesEdit, "x other");
  ui->expectDialog("GROUP_INSERTSERIES", ui::kAnswerOk, names);
  ui->expectDialog("TAB_GRP_INVLD_NAME", insdel::kCancelAll);
  // Taken after the earlier insertions, so it is the state that Cancel All has to leave in place.
  const std::vector<std::string> before = members();
  // X is a valid name and comes first in the answer, yet it is not inserted either, because Cancel
  // All drops the whole list.
  EXPECT_FALSE(sheet.insertSeriesDialog(1));
  EXPECT_EQ(members(), before);
}

}  // namespace
}  // namespace tamrix
