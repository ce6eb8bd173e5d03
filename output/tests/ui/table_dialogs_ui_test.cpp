// The sort order and insert-delete dialogs in their windows, offscreen and
// answered by script: the keys that follow a primary key set back to the
// observation order, and the texts that follow the Insert/Delete choice.

#include <gtest/gtest.h>

#include <string>

#include <QCheckBox>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/property_sheet.h"
#include "output/table/dense_table.h"
#include "output/table/table_options.h"
#include "output/table/ui/table_options_sheet.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sort_order_dialogs.h"
#include "output/table/table_save.h"
#include "output/table/ui/insert_delete_dialogs_ui.h"
#include "output/table/ui/sort_order_dialogs_ui.h"
#include "output/table/ui/table_file_dialogs_ui.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;

// The dialog opens with keys B, A, B, sorted Ascending. The script touches the primary pair and
// nothing else, so what the secondary and tertiary pairs hold at the end comes from the dialog's
// own rule.
TEST(TableDialogs, PrimaryKeyBackToObservationOrderTakesTheOthersAlong) {
  // Needed before the run: the request built below carries just texts and numbers, nothing that
  // ties one key to another.
  installSortOrderDialogs();
  using namespace sortdlg;
  ui::DialogRequest request;
  request.templateName = "GROUP_SORT";
  const int32_t keys[3] = {kPrimaryKey, kSecondaryKey, kTertiaryKey};
  const int32_t directions[3] = {kPrimaryDirection, kSecondaryDirection, kTertiaryDirection};
  // Indexes into the three-line list set below, so 2 is B and 1 is A. None starts at 0, which
  // makes a 0 in the answer proof that the key was moved.
  const int32_t opened[3] = {2, 1, 2};
  for (int32_t r = 0; r < 3; ++r) {
    request.values.setText(keys[r], "<Observation Order>\nA\nB");
    request.values.setNumber(keys[r], opened[r]);
    request.values.setText(directions[r], "Descending\nAscending");
    // Index 1 is Ascending, so the later check for kDescending cannot pass on an untouched
    // direction.
    request.values.setNumber(directions[r], 1);
  }
  ScriptedDialogs script;
  script.expect({"GROUP_SORT", {{kPrimaryDirection, "Descending"}, {kPrimaryKey, "<Observation Order>"}}, 1, {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  for (int32_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    // 0 is the first line of the list, the observation order.
    EXPECT_EQ(answer.values.number(keys[r]), 0);
    EXPECT_EQ(answer.values.number(directions[r]), kDescending);
  }
}

TEST(TableDialogs, DeleteChoiceShowsTheCornerCells) {
  installInsertDeleteDialogs();
  using namespace insdel;
  ui::DialogRequest request;
  request.templateName = "TAB_DenseInsDel";
  // The false asks for the Insert texts, matching the radio value 0 below; the test needs the
  // dialog itself to replace them when Delete is picked.
  const InsertDeleteTexts in = insertDeleteTexts(false, "B3", "D3");
  request.values.setNumber(kInsertRadio, 0);
  request.values.setNumber(kColumnsRadio, 0);
  request.values.setText(kCellLabel, in.cellLabel);
  request.values.setText(kCellEdit, in.cellText);
  request.values.setText(kSecondLabel, in.secondLabel);
  request.values.setText(kSecondEdit, in.secondText);
  // The corners travel as values of their own because the second field has two meanings: with
  // Insert it takes a count, with Delete the end cell. On the switch the dialog takes D3 from
  // here.
  request.values.setText(kTopLeftText, "B3");
  request.values.setText(kBottomRightText, "D3");
  ScriptedDialogs script;
  std::string label;
  // The label is read in the callback, while the window still exists, and compared after the run.
  // Capturing by reference works because the callback runs inside runRequestDialog, within the
  // life of label.
  script.expect({"TAB_DenseInsDel", {{kDeleteRadio, "1"}}, 1, [&](ModalWindow& d) { label = d.itemText(kSecondLabel); }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  // The radio pair is read back through its first button as an index: 0 for Insert, 1 for Delete.
  EXPECT_EQ(answer.values.number(kInsertRadio), 1);
  EXPECT_EQ(answer.values.text(kCellEdit), "B3");
  EXPECT_EQ(answer.values.text(kSecondEdit), "D3");
  EXPECT_EQ(label, "&to cell:");
}

// "Table File Save": the type list moves the extension and shows the image
// size for RTF and HTML only; a size outside 5 to 200 and a path without a
// file name are shown at once and keep the dialog open.
TEST(TableDialogs, SaveDialogFollowsTheTypeAndRefusesBadSizesAndFolders) {
  installTableFileDialogs();
  testing::ScopedScriptedUi ui;
  TableSaveOptions options;
  options.path = "/data/tab1.csv";
  const ui::DialogRequest request = tableSaveDialogRequest(options, nullptr);
  using namespace tabfilesave;
  {
    ScriptedDialogs script;
    // The run ends with button 2 and its answer is dropped; what counts is the state seen inside
    // the callback.
    script.expect({kTemplate, {}, 2, [](ModalWindow& dialog) {
                     EXPECT_TRUE(dialog.item(kImageSize)->isHidden()) << "CSV has no image size";
                     EXPECT_TRUE(dialog.fillItem(kType, "Rich Text Format (*.rtf)"));
                     // Just the extension is exchanged: folder and stem stay, so tab1.csv becomes
                     // tab1.rtf and later goes back.
                     EXPECT_EQ(dialog.itemText(kPath), "/data/tab1.rtf");
                     EXPECT_FALSE(dialog.item(kImageSize)->isHidden());
                     // A value other than 100 is put in first, so that the 100 read after the
                     // return to CSV must have been set by the dialog.
                     dialog.setItemText(kImageSize, "150");
                     EXPECT_TRUE(dialog.fillItem(kType, "Comma Separated Value (*.csv)"));
                     EXPECT_EQ(dialog.itemText(kImageSize), "100") << "CSV goes back to 100%";
                     EXPECT_EQ(dialog.itemText(kPath), "/data/tab1.csv");
                   }});
    (void)gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
  }
  struct Refusal {
    const char* size;
    const char* path;
    const char* message;
  };
  // 4 and 201 lie one step outside the accepted range. The third row has a good size, so the
  // dialog gets as far as refusing the path, which ends in a slash and has no file name.
  for (const Refusal& k : {Refusal{"4", "/data/t.rtf", "Scale percent must be >5% and <200%."},
                           Refusal{"201", "/data/t.rtf", "Scale percent must be >5% and <200%."},
                           Refusal{"100", "/data/", "Filename not specified."}}) {
    SCOPED_TRACE(k.size);
    ScriptedDialogs script;
    // The fills are made before the callback runs. The callback presses button 1 and is refused,
    // and the scripted 2 then closes the dialog, which would otherwise stay open.
    script.expect({kTemplate, {{kType, "Rich Text Format (*.rtf)"}, {kImageSize, k.size}, {kPath, k.path}}, 2,
                   [](ModalWindow& dialog) {
                     EXPECT_TRUE(dialog.clickButton(1));
                     EXPECT_FALSE(dialog.hasEnded()) << "stays open";
                   }});
    (void)gui::runRequestDialog(request, nullptr);
    // An ASSERT, because calling back() on an empty list is undefined.
    ASSERT_FALSE(ui->shownMessages().empty());
    // Messages pile up over the rounds, since ui outlives the loop; the last one is the one to
    // compare.
    EXPECT_NE(ui->shownMessages().back().text.find(k.message), std::string::npos) << ui->shownMessages().back().text;
  }
  // Both ends of the range are accepted: 5 and 200 close the dialog with button 1.
  for (const char* size : {"5", "200"}) {
    ScriptedDialogs script;
    script.expect({kTemplate, {{kType, "Web page (*.htm)"}, {kImageSize, size}}, 1, {}});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_EQ(answer.button, 1) << size;
    // A fresh copy per round, so the type and path checked below were written by
    // readTableSaveAnswer and not left by the round before.
    TableSaveOptions read = options;
    EXPECT_TRUE(readTableSaveAnswer(answer.values, read));
    EXPECT_EQ(read.fileType, 3);
    // The script never fills the path; .htm got there by following the type.
    EXPECT_EQ(read.path, "/data/tab1.htm");
  }
}

TEST(TableDialogs, CommentEditHoldsAt255Characters) {
  installTableFileDialogs();
  ui::DialogRequest request;
  request.templateName = cellcomment::kTemplate;
  request.values.setText(cellcomment::kText, "old note");
  ScriptedDialogs script;
  // 300 characters are offered and the first 255 are kept. The surplus 45 are dropped without
  // refusing the OK, so code that reads the answer can count on the limit.
  script.expect({cellcomment::kTemplate, {{cellcomment::kText, std::string(300, 'x')}}, 1, {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_EQ(answer.values.text(cellcomment::kText), std::string(255, 'x'));
}

// "Table Options" over a selection of mixed fonts, underlines, fills and
// two-digit years: OK without touching leaves every cell as it was; ticking
// underline sets it on all cells, each keeping its face and size; the page
// used last opens again.
TEST(TableDialogs, TableOptionsLeaveMixedValuesAloneAndRememberThePage) {
  using namespace tableoptions;
  // Clears a thread error that an earlier test may have left, so this one starts without it.
  threadErrorClear();
  DenseTable t;
  // Four columns by three rows. The selection further down covers columns 0 to 2, which leaves the
  // last column outside it.
  t.constructSized(4, 3, 100, true);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 4; ++c) t.setNumberFormatted(c, r, c + r + 0.5, c == 1 ? 0x183 : 0x83);
  // One cell gets another face and height, a second one an underline and a third a fill, so that
  // within the block each of these properties has more than one value.
  TableFont courier = t.cellFont(0, 0);
  courier.setFaceName("Courier New");
  courier.height = 14;
  t.setRangeFont(0, 0, 0, 0, courier, false, 63);
  TableFont underlined = t.cellFont(1, 1);
  underlined.underline = 1;
  t.setRangeFont(1, 1, 1, 1, underlined, false, 63);
  (void)t.setRangeFillColour(2, 2, 2, 2, 0x0000FF, false);
  // Writes the nine selected cells into one string: format word, display word, face, height,
  // underline and fill, with a semicolon after each cell. Comparing two such strings shows a
  // change to one of these in a single step.
  const auto snapshot = [&t] {
    std::string s;
    for (int32_t r = 0; r < 3; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        const TableFont f = t.cellFont(c, r);
        s += std::to_string(t.cellFormatWord(c, r)) + "/" + std::to_string(t.cellAt(c, r)->displayWord()) + "/" +
             std::string(f.faceName()) + std::to_string(f.height) + std::to_string(f.underline) + "/" +
             std::to_string(t.cellFillColour(c, r)) + ";";
      }
    }
    return s;
  };
  // Both corners belong to the block: it is three by three cells, and cell (2, 2) is changed by
  // the second run too.
  const CellBlock block{0, 0, 2, 2};
  const std::string before = snapshot();
  {
    ScriptedDialogs script;
    script.expect({kCaption, {}, 1, [](ModalWindow& dialog) {
                     EXPECT_EQ(dialog.itemText(kFace), "") << "mixed faces show empty";
                     auto* box = qobject_cast<QCheckBox*>(dialog.item(kUnderline));
                     // Inside a lambda a failed ASSERT leaves the lambda, not the test; it is here
                     // to keep the next line from using a null pointer.
                     ASSERT_NE(box, nullptr);
                     // One underlined cell among nine gives the third state, which on OK means
                     // leave the cells alone.
                     EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
                     auto* year = qobject_cast<QCheckBox*>(dialog.item(kTwoDigitYear));
                     ASSERT_NE(year, nullptr);
                     EXPECT_EQ(year->checkState(), Qt::PartiallyChecked);
                     // Leaves the sheet on page 2, so the number stored in the table differs from
                     // a first page at 0.
                     static_cast<gui::TabSheet&>(dialog).setCurrentPage(2);
                   }});
    EXPECT_TRUE(showTableOptions(t, block, nullptr));
    EXPECT_TRUE(script.unexpected().empty());
  }
  EXPECT_EQ(snapshot(), before);
  // The page number is kept by the table, not by the sheet, which is gone by now.
  EXPECT_EQ(t.optionsPage(), 2);
  {
    ScriptedDialogs script;
    script.expect({kCaption, {{kUnderline, "1"}}, 1, [](ModalWindow& dialog) {
                     EXPECT_EQ(static_cast<gui::TabSheet&>(dialog).currentPage(), 2) << "the page used last";
                   }});
    EXPECT_TRUE(showTableOptions(t, block, nullptr));
  }
  // This cell had no underline before. It gains one while its Courier New and height 14, both
  // unlike its neighbours, survive: fields left mixed are not written back.
  EXPECT_EQ(t.cellFont(0, 0).underline, 1);
  EXPECT_EQ(t.cellFont(0, 0).faceName(), "Courier New");
  EXPECT_EQ(t.cellFont(0, 0).height, 14);
  EXPECT_EQ(t.cellFont(2, 2).underline, 1);
  EXPECT_EQ(t.cellAt(1, 0)->displayWord(), 0x183) << "two-digit years left as they were";
  EXPECT_EQ(t.cellAt(0, 0)->displayWord(), 0x83);
}

// The spreadsheet "Display Format" dialog: a format change puts its digits
// default in; the alpha template hides the numeric controls.
TEST(TableDialogs, DisplayFormatDialogFollowsTheFormatAndHidesNumbersForAlpha) {
  installTableOptionsSheet();
  FormatTransfer f;
  f.format = 2;
  f.digits = "3";
  // The chain gives the five boxes one definite state, so none of them opens as mixed.
  f.commaOrDayFirst = f.thousands = f.parentheses = f.trailingPercent = f.twoDigitYear = kStateOff;
  f.justification = 0;
  f.width = "12.0";
  ui::DialogRequest request;
  request.templateName = formatctl::kSeriesTemplate;
  // putFormatTransfer packs the struct into dialog values and takeFormatTransfer unpacks an
  // answer; the test goes through both.
  putFormatTransfer(f, request.values);
  {
    ScriptedDialogs script;
    // Digits open at 3 and nobody types there, so the 4 seen in the callback was put in by the
    // change of format.
    script.expect({formatctl::kSeriesTemplate, {{formatctl::kFormat, "Scientific notation"}}, 1,
                   [](ModalWindow& dialog) { EXPECT_EQ(dialog.itemText(formatctl::kDigits), "4"); }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_EQ(answer.button, 1);
    FormatTransfer read;
    takeFormatTransfer(answer.values, read);
    EXPECT_EQ(read.format, 3);
    EXPECT_EQ(read.digits, "4");
  }
  // The values stay as they were, numeric format included; the template name alone decides which
  // controls show.
  request.templateName = formatctl::kAlphaTemplate;
  ScriptedDialogs script;
  script.expect({formatctl::kAlphaTemplate, {}, 2, [](ModalWindow& dialog) {
                   EXPECT_FALSE(dialog.item(formatctl::kFormat)->isEnabled());
                   EXPECT_TRUE(dialog.item(formatctl::kFormat)->isHidden());
                   EXPECT_FALSE(dialog.item(formatctl::kWidth)->isHidden());
                 }});
  (void)gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
}

// The font dialog is the font page alone: no fill; what the user leaves
// stays, a typed size and a ticked underline are taken.
TEST(TableDialogs, TheFontDialogTakesOnlyWhatWasChanged) {
  using namespace tableoptions;
  TableFont font;
  font.setFaceName("Courier New");
  font.height = 9;
  font.weight = 700;
  // Passed by reference next to the font, so an untouched colour must come back with this same
  // value.
  int64_t colour = 0xFFFFFF;
  {
    ScriptedDialogs script;
    // Two fields are filled. Face, weight, strike-out and colour are not, and the checks after the
    // run find them at their starting values.
    script.expect({kFontCaption, {{kSize, "14"}, {kUnderline, "1"}}, 1, [](ModalWindow& dialog) {
                     EXPECT_TRUE(dialog.item(kFill)->isHidden());
                     EXPECT_FALSE(dialog.item(kText)->isHidden());
                   }});
    EXPECT_TRUE(chooseFontDialog(font, colour, nullptr));
    EXPECT_TRUE(script.unexpected().empty());
  }
  EXPECT_EQ(font.faceName(), "Courier New");
  EXPECT_EQ(font.height, 14);
  EXPECT_EQ(font.weight, 700) << "the style was left as it was";
  EXPECT_EQ(font.underline, 1);
  EXPECT_EQ(font.strikeOut, 0);
  EXPECT_EQ(colour, 0xFFFFFF);

  ScriptedDialogs script;
  // 20 is typed but button 2 ends the dialog: the call returns false and the font keeps the 14
  // from the first run.
  script.expect({kFontCaption, {{kSize, "20"}}, 2});
  EXPECT_FALSE(chooseFontDialog(font, colour, nullptr));
  EXPECT_EQ(font.height, 14) << "cancelled";
}

// Only the group template shows "Apply to underlying series"; its tick comes
// back in the answer, and the series template never answers it.
TEST(TableDialogs, OnlyTheGroupFormatDialogAppliesToTheSeries) {
  installTableOptionsSheet();
  FormatTransfer f;
  f.format = 2;
  f.digits = "3";
  ui::DialogRequest request;
  putFormatTransfer(f, request.values);
  for (const char* name : {formatctl::kGroupTemplate, formatctl::kSeriesTemplate}) {
    SCOPED_TRACE(name);
    // Going through std::string compares the characters, where two plain char pointers would
    // compare addresses.
    const bool group = std::string(name) == formatctl::kGroupTemplate;
    request.templateName = name;
    ScriptedDialogs script;
    // The tick is scripted for both templates. In the series template the box is hidden and the
    // answer reads 0 in spite of it.
    script.expect({name, {{formatctl::kApplyToSeries, "1"}}, 1, [group](ModalWindow& dialog) {
                     EXPECT_EQ(dialog.item(formatctl::kApplyToSeries)->isHidden(), !group);
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    FormatTransfer read;
    takeFormatTransfer(answer.values, read);
    EXPECT_EQ(read.applyToSeries, group ? 1 : 0);
    EXPECT_EQ(read.digits, "3");
  }
}

}  // namespace
}  // namespace tamrix
