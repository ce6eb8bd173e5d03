// The READ and WRITE dialogs in their windows, offscreen and answered by
// script: the template of each target, the caption and the controls each
// file kind and direction enables, what OK hands back, and Cancel.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/tests/offscreen_application.h"
#include "import/services/foreign_file_options.h"
#include "import/legacy/foreign_dialogs.h"
#include "import/legacy/ui/foreign_dialog_windows.h"
#include "import/preview/ui/data_display_wizard.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::testing {

// Installs the windows once the offscreen application is up, since Qt widgets need an application
// object. The tests below run their dialogs without any installing of their own.
void afterOffscreenApplicationStarts() {
  importui::installForeignDialogs();
  importui::installImportWizardWindows();
}

}  // namespace tamrix::testing

namespace tamrix {
namespace {

using iodialog::kBySeries;
using iodialog::kCellOrNa;
using iodialog::kComma;
using iodialog::kCommentChars;
using iodialog::kCustom;
using iodialog::kCustomChars;
using iodialog::kDateText;
using iodialog::kFirstDay;
using iodialog::kHeaderLines;
using iodialog::kLastDay;
using iodialog::kNames;
using iodialog::kPreview;
using iodialog::kRectangular;
using iodialog::kSeries;
using iodialog::kSheet;
using iodialog::kSkipColumns;
using iodialog::kSkipRows;
using iodialog::kTab;
using iodialog::kWriteNames;

// Builds the starting options for a dialog. The fixed cell, series and sample let a test tell an
// edited field from an untouched one, as when "B2" becomes "C5" while "1 10" stays.
ForeignFileOptions optionsFor(int32_t target, int32_t kind, bool write) {
  ForeignFileOptions o;
  o.targetType = target;
  o.fileKind = kind;
  o.isWrite = write ? 1 : 0;
  // Every kind other than text counts as a spreadsheet.
  o.isSpreadsheet = kind != foreignkind::kText ? 1 : 0;
  o.startCell = "B2";
  o.seriesSpec = "X Y";
  o.sampleSpec = "1 10";
  return o;
}

// A control that the template lacks counts as disabled, so one check serves templates with
// different controls.
bool enabled(const gui::ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isEnabled(); }
// isHidden asks whether the control itself was hidden, while isVisible would also depend on its
// parent windows being shown.
bool shown(const gui::ModalWindow& d, int32_t id) { return d.item(id) != nullptr && !d.item(id)->isHidden(); }

// The target alone picks the template, while the kind and direction make the caption. The enabled
// controls depend on all of them: Excel export of series has the first and last day, Lotus export
// only the date text, and Excel 5 import only the sheet.
TEST(ImportExportDialog, TemplateByTargetAndControlsByKindAndDirection) {
  const struct {
    int32_t target, kind;
    bool write;
    const char* templateName;
    const char* caption;
    bool firstDay, dateText, sheet, delimiters;
  } cases[] = {
      {38, foreignkind::kLotus, true, "IO_SERIES", "Lotus Spreadsheet Export", false, true, false, false},
      {38, foreignkind::kExcel, true, "IO_SERIES", "Excel Spreadsheet Export", true, true, false, false},
      // A matrix has no dates: its template keeps them disabled.
      {41, foreignkind::kText, true, "IO_MATRIX", "ASCII Text Export", false, false, false, true},
      {12, foreignkind::kLotus, false, "IO_POOL", "Lotus Spreadsheet Import", false, false, false, false},
      {38, foreignkind::kExcel5, false, "IO_SERIES", "Excel Spreadsheet Import", false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    gui::ScriptedDialogs script;
    std::string title;
    bool firstDay = false, dateText = false, sheet = false, delimiters = false;
    // The step names the template it expects, edits nothing and presses button 2, which comes back
    // as Cancel. The callback sees the open dialog, so it copies the states into locals that are
    // checked after the dialog has closed.
    script.expect({c.templateName, {}, 2, [&](gui::ModalWindow& d) {
                     title = ui::qt::fromQString(d.windowTitle());
                     firstDay = enabled(d, kFirstDay) && enabled(d, kLastDay);
                     dateText = enabled(d, kDateText);
                     sheet = enabled(d, kSheet);
                     delimiters = shown(d, kTab) && shown(d, kComma);
                   }});
    // The script must be queued before this call, because the dialog is answered from it while the
    // call runs.
    const ui::DialogAnswer answer = gui::runRequestDialog(importExportRequest(optionsFor(c.target, c.kind, c.write)), nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(answer.button, ui::kAnswerCancel);
    EXPECT_EQ(title, c.caption);
    EXPECT_EQ(firstDay, c.firstDay);
    EXPECT_EQ(dateText, c.dateText);
    EXPECT_EQ(sheet, c.sheet);
    EXPECT_EQ(delimiters, c.delimiters);
  }
}

TEST(ImportExportDialog, OkHandsTheEditedControlsToTheOptions) {
  ForeignFileOptions options = optionsFor(38, foreignkind::kExcel, true);
  gui::ScriptedDialogs script;
  // Edits five controls and presses button 1, which is OK. The cell is typed in lower case on
  // purpose.
  script.expect({"IO_SERIES",
                 {{kSeries, "GDP CPI"}, {kCellOrNa, "c5"}, {kBySeries, "1"}, {kLastDay, "1"}, {kWriteNames, "0"}},
                 1});
  const ui::DialogAnswer answer = gui::runRequestDialog(importExportRequest(options), nullptr);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  // The options change only here, when the answer's values are taken over; running the dialog gave
  // back nothing but the answer.
  takeImportExportValues(answer.values, options);
  EXPECT_EQ(options.seriesSpec, "GDP CPI");
  EXPECT_EQ(options.startCell, "C5");
  // The by-series button is the opposite of this field, so checking it stores 0.
  EXPECT_EQ(options.byObservation, 0);
  // The last-day button is stored as mode 2.
  EXPECT_EQ(options.dateMode, 2);
  EXPECT_EQ(options.namesInFile, 0);
  // The sample was not edited and must survive the round trip.
  EXPECT_EQ(options.sampleSpec, "1 10");
}

TEST(AsciiImportDialog, RectangleAndCustomChecksEnableTheirFieldsAndOkTakesTheFormat) {
  ForeignFileOptions options = optionsFor(38, foreignkind::kText, false);
  // This text is what the preview control has to show, line ends included.
  options.textFormat.fileSample = "a,b\n1,2\n";
  gui::ScriptedDialogs script;
  // Both flags start at the opposite of what is expected, so a callback that never ran fails the
  // test.
  bool skipsAfter = true, customAfter = false;
  std::string title, preview;
  // The edits are applied before the callback looks, so it sees the controls as the unchecked
  // rectangle and the checked custom delimiter left them.
  script.expect({"IO_AsciiImport",
                 {{kRectangular, "0"}, {kCustom, "1"}, {kNames, "3"}, {kHeaderLines, "1"}, {kCustomChars, ";"}},
                 1, [&](gui::ModalWindow& d) {
                   title = ui::qt::fromQString(d.windowTitle());
                   preview = d.itemText(kPreview);
                   // Joined with "or", so the result is false only when all three fields are
                   // disabled.
                   skipsAfter = enabled(d, kSkipRows) || enabled(d, kSkipColumns) || enabled(d, kCommentChars);
                   customAfter = enabled(d, kCustomChars);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(asciiImportRequest(options), nullptr);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(title, "ASCII Text Import");
  EXPECT_EQ(preview, "a,b\n1,2\n");
  EXPECT_FALSE(skipsAfter) << "unchecking the rectangle disables the skips and the comment";
  EXPECT_TRUE(customAfter);
  takeAsciiImportValues(answer.values, options);
  EXPECT_EQ(options.textFormat.rectangular, 0);
  EXPECT_EQ(options.textFormat.customDelim, 1);
  EXPECT_EQ(options.textFormat.customChars, ";");
  EXPECT_EQ(options.namesInFile, 1);
  // The typed count of 3 is not what ends up here: with one header line the field becomes 1.
  EXPECT_EQ(options.namesFromCount, 1) << "a count with a header line takes the names from the file";
}

TEST(AsciiImportDialog, EachTargetHasItsTemplate) {
  EXPECT_STREQ(asciiImportTemplate(12), "IO_AsciiImportPanel");
  EXPECT_STREQ(asciiImportTemplate(38), "IO_AsciiImport");
  EXPECT_STREQ(asciiImportTemplate(40), "IO_AsciiImportMatrix");
  gui::ScriptedDialogs script;
  // Escape has to give the same answer as the Cancel button. The dialog is opened for target 41,
  // which shares the matrix template with the 40 checked above.
  script.expect({"IO_AsciiImportMatrix", {}, gui::kPressEscape});
  const ui::DialogAnswer answer =
      gui::runRequestDialog(asciiImportRequest(optionsFor(41, foreignkind::kText, false)), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerCancel);
}

}  // namespace
}  // namespace tamrix
