// The spool dialogs in their windows, offscreen and answered by script: the
// boxes that follow their check boxes and modes, the file name that follows
// the type, an empty name refused with the dialog left open, and boxes that
// hold one character less than their limit.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/ui/spool_dialogs_ui.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using spooldlg::kAddObjectTemplate;
using spooldlg::kAddSpoolTemplate;
using spooldlg::kAttrTemplate;
using spooldlg::kBorders;
using spooldlg::kDisplayModeTemplate;
using spooldlg::kDisplayName;
using spooldlg::kDisplayNames;
using spooldlg::kDuplicateNameTemplate;
using spooldlg::kFileName;
using spooldlg::kFileSaveTemplate;
using spooldlg::kFileType;
using spooldlg::kFixedNote;
using spooldlg::kFixedWidthFlag;
using spooldlg::kGraphBox;
using spooldlg::kGraphFixedText;
using spooldlg::kGraphLimitText;
using spooldlg::kGraphMode;
using spooldlg::kHeightText;
using spooldlg::kHorizontalIndent;
using spooldlg::kHorizontalMargin;
using spooldlg::kHorizontalMarginLabel;
using spooldlg::kIncludeComments;
using spooldlg::kIncludeTitles;
using spooldlg::kMargins;
using spooldlg::kName;
using spooldlg::kNames;
using spooldlg::kNameTemplate;
using spooldlg::kObjectAttrTemplate;
using spooldlg::kPrompt;
using spooldlg::kRatioText;
using spooldlg::kRatioValue;
using spooldlg::kResetNative;
using spooldlg::kRootFlag;
using spooldlg::kSpacing;
using spooldlg::kTableBox;
using spooldlg::kTableLimitText;
using spooldlg::kTableMode;
using spooldlg::kText;
using spooldlg::kVerticalIndent;
using spooldlg::kVerticalMargin;
using spooldlg::kWidthBox;

// The script must already hold its expected windows when this is called, because the modal call
// does not return until one of them has been answered. A window the script did not foresee fails
// the calling test here, and the answer still goes back, so the checks after it run too.
ui::DialogAnswer run(const ui::DialogRequest& request, ScriptedDialogs& script) {
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  return answer;
}

// Margins start off and names on, and the script flips both. The enabled states read in the check
// therefore come from following the boxes, not from the values the window was filled with.
TEST(SpoolDialogWindows, PropertiesEnableMarginsAndDisplayNamesByTheirBoxes) {
  installSpoolDialogs();
  ui::DialogRequest request;
  request.templateName = kAttrTemplate;
  request.values.setNumber(kMargins, 0);
  request.values.setNumber(kNames, 1);
  request.values.setNumber(kDisplayNames, 0);
  request.values.setNumber(kBorders, 1);
  // Root flag 0 is what turns the borders box off below, although the box itself is given the
  // value 1.
  request.values.setNumber(kRootFlag, 0);
  request.values.setText(kSpacing, "0.2");
  request.values.setText(kVerticalMargin, "0.2");
  request.values.setText(kHorizontalMargin, "0.2");
  ScriptedDialogs script;
  // One step holds the template, the values to enter, the button to press and a check. The check
  // runs when the values are in and the window is still open.
  script.expect({kAttrTemplate, {{kMargins, "1"}, {kNames, "0"}, {kSpacing, "12345"}}, 1, [](ModalWindow& d) {
                   EXPECT_TRUE(d.item(kVerticalMargin)->isEnabled());
                   EXPECT_TRUE(d.item(kHorizontalMarginLabel)->isEnabled());
                   EXPECT_FALSE(d.item(kDisplayNames)->isEnabled());
                   EXPECT_FALSE(d.item(kBorders)->isEnabled()) << "borders only on the root spool";
                   EXPECT_EQ(d.windowTitle().toStdString(), "Spool Properties");
                 }});
  const ui::DialogAnswer answer = run(request, script);
  EXPECT_EQ(answer.button, 1);
  EXPECT_EQ(answer.values.number(kMargins), 1);
  // Typing past the limit is cut, not refused as a whole: of 12345 the first three characters
  // stay.
  EXPECT_EQ(answer.values.text(kSpacing), "123") << "a box of limit 4 holds 3 characters";
}

// The graph box and the table box take opposite paths here: the graph mode picked has a width to
// type, the table mode picked has none.
TEST(SpoolDialogWindows, DisplayModeBoxesFollowTheModes) {
  installSpoolDialogs();
  ui::DialogRequest request;
  request.templateName = kDisplayModeTemplate;
  request.values.setNumber(kGraphMode, 0);
  request.values.setNumber(kTableMode, 0);
  request.values.setNumber(kResetNative, 0);
  // The limit and fixed texts are what the graph box shows under the matching mode. It starts with
  // the limit's 8 and has to change to 6.1 once Fixed Width is picked.
  request.values.setText(kGraphLimitText, "8");
  request.values.setText(kGraphFixedText, "6.1");
  request.values.setText(kTableLimitText, "7");
  request.values.setText(kGraphBox, "8");
  request.values.setText(kTableBox, "7");
  ScriptedDialogs script;
  script.expect({kDisplayModeTemplate, {{kGraphMode, "Fixed Width"}, {kTableMode, "Variable Width"}}, 1,
                 [](ModalWindow& d) {
                   EXPECT_EQ(d.itemText(kGraphBox), "6.1") << "the fixed width in mode 3";
                   EXPECT_TRUE(d.item(kGraphBox)->isEnabled());
                   // Variable Width has no number to take, so the 7 passed in is cleared and the
                   // box is shut.
                   EXPECT_EQ(d.itemText(kTableBox), "");
                   EXPECT_FALSE(d.item(kTableBox)->isEnabled());
                   // The first click sets the reset box, which shuts the mode and its width; the
                   // second clears it again. The answers below are thus those of modes that were
                   // disabled and enabled once more.
                   EXPECT_TRUE(d.clickButton(kResetNative));
                   EXPECT_FALSE(d.item(kGraphMode)->isEnabled());
                   EXPECT_FALSE(d.item(kGraphBox)->isEnabled());
                   EXPECT_TRUE(d.clickButton(kResetNative));
                   EXPECT_TRUE(d.item(kGraphMode)->isEnabled());
                 }});
  const ui::DialogAnswer answer = run(request, script);
  // Modes count from zero in the answer: Fixed Width comes back as 2, though the message above
  // calls it mode 3, and Variable Width as 1.
  EXPECT_EQ(answer.values.number(kGraphMode), 2);
  EXPECT_EQ(answer.values.number(kTableMode), 1);
  EXPECT_EQ(answer.values.text(kGraphBox), "6.1");
}

// The same request is run twice and differs only in the fixed width flag: with 0 the size boxes
// show and the note is hidden, with 1 it is the other way round.
TEST(SpoolDialogWindows, MemberPropertiesHeightFollowsTheWidthAndFixedWidthHidesTheSize) {
  installSpoolDialogs();
  ui::DialogRequest request;
  request.templateName = kObjectAttrTemplate;
  request.values.setText(kWidthBox, "4");
  request.values.setText(kHeightText, "5");
  // The ratio is width over height, 4 / 5 = 0.8, so a new height is the width divided by it.
  request.values.setText(kRatioValue, "0.8");
  request.values.setText(kRatioText, "0.8");
  request.values.setText(kHorizontalIndent, "0");
  request.values.setText(kVerticalIndent, "0");
  request.values.setNumber(kFixedWidthFlag, 0);
  {
    ScriptedDialogs script;
    script.expect({kObjectAttrTemplate, {}, 1, [](ModalWindow& d) {
                     auto* width = d.item(kWidthBox);
                     // A fatal check inside the lambda leaves only the lambda. The test itself
                     // goes on, which is why the pointer is checked again after the cast.
                     ASSERT_NE(width, nullptr);
                     EXPECT_TRUE(d.item(kFixedNote)->isHidden());
                     auto* edit = qobject_cast<QLineEdit*>(width);
                     ASSERT_NE(edit, nullptr);
                     edit->clear();
                     // Sent as key presses, because a QLineEdit reports textEdited for typing but
                     // not for setText. After both digits the width is 10 and 10 / 0.8 gives 12.5.
                     QTest::keyClicks(edit, "10");
                     EXPECT_EQ(d.itemText(kHeightText), "12.5") << "10 inches / 0.8";
                   }});
    (void)run(request, script);
  }
  request.values.setNumber(kFixedWidthFlag, 1);
  ScriptedDialogs script;
  // Button 2 closes the window this time, and no values are read back: what counts is which items
  // are hidden.
  script.expect({kObjectAttrTemplate, {}, 2, [](ModalWindow& d) {
                   EXPECT_TRUE(d.item(kWidthBox)->isHidden());
                   EXPECT_TRUE(d.item(kRatioText)->isHidden());
                   EXPECT_FALSE(d.item(kFixedNote)->isHidden());
                 }});
  (void)run(request, script);
}

TEST(SpoolDialogWindows, FileSaveTypeChangesTheExtensionAndAnEmptyNameStaysOpen) {
  // Starts with no error pending in this thread, so that one left by an earlier test is not mixed
  // up with this one.
  threadErrorClear();
  installSpoolDialogs();
  // Takes the message box that the empty name brings up, and keeps its text for the checks at the
  // end.
  testing::ScopedScriptedUi ui;
  ui::DialogRequest request;
  request.templateName = kFileSaveTemplate;
  request.values.setText(kFileName, "/data/out.txt");
  request.values.setNumber(kFileType, 1);
  request.values.setNumber(kIncludeTitles, 0);
  request.values.setNumber(kIncludeComments, 0);
  {
    ScriptedDialogs script;
    // The type goes from 1 to 2, and the name in its box must follow from .txt to .rtf while the
    // window is still open, not just in the answer.
    script.expect({kFileSaveTemplate, {{kFileType, "Rich Text Format (*.rtf)"}, {kIncludeComments, "1"}}, 1,
                   [](ModalWindow& d) { EXPECT_EQ(d.itemText(kFileName), "/data/out.rtf"); }});
    const ui::DialogAnswer answer = run(request, script);
    EXPECT_EQ(answer.button, 1);
    EXPECT_EQ(answer.values.text(kFileName), "/data/out.rtf");
    EXPECT_EQ(answer.values.number(kFileType), 2);
    EXPECT_EQ(answer.values.number(kIncludeComments), 1);
  }
  request.values.setText(kFileName, "");
  {
    ScriptedDialogs script;
    script.expect({kFileSaveTemplate, {}, 2, [](ModalWindow& d) {
                     // The check presses button 1 itself and the step then closes with 2. Had the
                     // press been accepted, the window would have ended there and the answer below
                     // would be 1.
                     EXPECT_TRUE(d.clickButton(1));
                     EXPECT_FALSE(d.hasEnded()) << "stays open";
                   }});
    EXPECT_EQ(run(request, script).button, 2);
  }
  // One message over both runs: the accepted name brought none, the empty one exactly one.
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_NE(ui->shownMessages()[0].text.find("Filename not specified."), std::string::npos);
}

TEST(SpoolDialogWindows, NameDialogShowsThePromptAndHoldsSixtyThreeCharacters) {
  installSpoolDialogs();
  // Both templates use the same item ids and the same limit; of the things checked here they
  // differ in the title alone.
  for (const char* name : {kNameTemplate, kDuplicateNameTemplate}) {
    SCOPED_TRACE(name);
    ui::DialogRequest request;
    request.templateName = name;
    request.values.setText(kPrompt, "\"B\" already exists. Please choose another name.");
    request.values.setText(kName, "A");
    request.values.setText(kDisplayName, "");
    ScriptedDialogs script;
    std::string title;
    // Seventy characters go in and 63 come back. The title is copied out to a variable because the
    // window belongs to the call that runs it.
    script.expect({name, {{kName, std::string(70, 'x')}}, 1, [&](ModalWindow& d) {
                     EXPECT_EQ(d.itemText(kPrompt), "\"B\" already exists. Please choose another name.");
                     title = d.windowTitle().toStdString();
                   }});
    const ui::DialogAnswer answer = run(request, script);
    EXPECT_EQ(answer.values.text(kName), std::string(63, 'x'));
    EXPECT_EQ(title, std::string(name) == kNameTemplate ? "Object Title" : "Duplicate Object Name");
  }
}

// The Append Object and Spool Create boxes say what their line takes: a
// label whose letter goes to the line, and the names typed there come back.
TEST(SpoolDialogWindows, TheOneLineBoxesAreLabelled) {
  installSpoolDialogs();
  const struct {
    const char* name;
    const char* label;
  } cases[] = {{kAddObjectTemplate, "&Objects to append (names separated by spaces):"},
               {kAddSpoolTemplate, "&Names of the new spools (separated by spaces):"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::DialogRequest request;
    request.templateName = c.name;
    request.values.setText(kText, "");
    ScriptedDialogs script;
    script.expect({c.name, {{kText, "gr1 tab1"}}, 1, [&](ModalWindow& d) {
                     const QLabel* shown = nullptr;
                     // The label is found by its buddy and not by its text, since Qt hands the
                     // focus of the letter after the ampersand to the buddy. The right words
                     // without a buddy would fail here.
                     for (const QLabel* label : d.findChildren<QLabel*>())
                       if (label->buddy() == d.item(kText)) shown = label;
                     ASSERT_NE(shown, nullptr) << "no label for the line";
                     EXPECT_EQ(shown->text().toStdString(), c.label);
                     // Asks whether the label would show when the window does, so the window's own
                     // state offscreen plays no part.
                     EXPECT_TRUE(shown->isVisibleTo(&d));
                   }});
    // Both names come back as one text with the space in it; the window does not split them.
    EXPECT_EQ(run(request, script).values.text(kText), "gr1 tab1");
  }
}

}  // namespace
}  // namespace tamrix
