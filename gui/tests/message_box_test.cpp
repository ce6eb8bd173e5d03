// Message boxes as the user meets them: every style answered by each of its
// buttons and by Esc, nothing shown while an error is pending, and the box
// laid out for its text in the message font.

#include "gui/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"
#include "runtime/ui_prompt.h"

namespace tamrix::gui {
namespace {

// Message boxes are run against a script that presses a chosen button or Esc, and the returned
// answer is compared with the button's id. Expectations are queued first and used up in order by
// the calls that follow, and a box nobody queued is answered with Cancel and noted in
// unexpected(). Layout is checked without a script, on dialogs that are initialised but never run.
// The pending error, the main frame window and the installed backend are state beyond a single
// box, so each test that sets one puts it back before it ends.
TEST(MessageBoxes, EachStyleAnswersTheButtonPressedAndCancelForEsc) {
  for (const ui::MessageStyle& style : ui::messageStyles()) {
    SCOPED_TRACE(style.name);
    ScriptedDialogs script;
    for (const ui::MessageButton& button : style.buttons)
      script.expect({std::string(style.name), {}, button.id});
    script.expect({std::string(style.name), {}, kPressEscape});
    // This loop follows the same order as the one that filled the script, so each call meets the
    // press meant for it, and the call after the loop meets Esc.
    for (const ui::MessageButton& button : style.buttons) {
      EXPECT_EQ(showMessageBox(nullptr, style.name, "Is this so?"), button.id) << button.label;
    }
    EXPECT_EQ(showMessageBox(nullptr, style.name, "Is this so?"), ui::kAnswerCancel) << "Esc";
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
    EXPECT_EQ(script.pending(), 0u);
  }
}

TEST(MessageBoxes, PendingErrorAnswersCancelForEveryStyleUnseen) {
  ScriptedDialogs script;
  threadErrorSet(65);
  for (const ui::MessageStyle& style : ui::messageStyles()) {
    SCOPED_TRACE(style.name);
    EXPECT_EQ(showMessageBox(nullptr, style.name, "text"), ui::kAnswerCancel);
  }
  threadErrorClear();
  // The answer alone would prove little, since an unscripted box is answered with Cancel too; the
  // empty list shows that no box opened.
  EXPECT_TRUE(script.seen().empty());
}

TEST(MessageBoxes, TitleButtonsAndTextComeFromTheStyle) {
  ScriptedDialogs script;
  script.expect({"MSG_QUESTION_YANC", {}, ui::kAnswerNo, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Tamrix");
                   EXPECT_EQ(dialog.itemText(160), "Yes to &All");
                   EXPECT_EQ(dialog.itemText(kMessageTextId), "Replace\nall?");
                   EXPECT_EQ(dialog.item(1), nullptr) << "no OK button";
                 }});
  // The carriage return and the trailing spaces are gone from the text the check above reads.
  EXPECT_EQ(showMessageBox(nullptr, "MSG_QUESTION_YANC", "Replace\r\nall?  "), ui::kAnswerNo);
  script.expect({"MSG_ERROR", {}, ui::kAnswerOk, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Error Message");
                 }});
  EXPECT_EQ(showMessageBox(nullptr, "MSG_ERROR", "Bad"), ui::kAnswerOk);
  EXPECT_TRUE(script.unexpected().empty());
}

// A box owned by a window inside the main frame (an object window in its
// area) opens over that window on the screen, not where the window's place
// in its parent would be on the screen.
TEST(MessageBoxes, ABoxOwnedByAWindowInsideTheFrameOpensOverIt) {
  QWidget frame;
  frame.setGeometry(100, 80, 640, 480);
  // Declared after the frame, so it is destroyed first and leaves its parent; otherwise the frame
  // would delete an object that lives on the stack.
  QWidget owner(&frame);
  owner.setGeometry(300, 200, 300, 200);
  frame.show();
  QApplication::processEvents();
  setMainFrameWindow(&frame);
  QPoint middle;
  ScriptedDialogs script;
  script.expect({"MSG_QUESTION_YN", {}, ui::kAnswerYes, [&](ModalWindow& dialog) {
                   // The box is shown inside the check so that it has its final place when its
                   // centre is read.
                   dialog.show();
                   QApplication::processEvents();
                   middle = dialog.frameGeometry().center();
                 }});
  EXPECT_EQ(showMessageBox(&owner, "MSG_QUESTION_YN", "Delete X?"), ui::kAnswerYes);
  // Cleared here because the frame is a local that ends with this test.
  setMainFrameWindow(nullptr);
  // The owner's centre is (149, 99) in its own coordinates, so it lies at (549, 379) on the screen
  // with the frame at (100, 80). Taking the owner's place in the frame for a screen position would
  // give (449, 299), far beyond the 4 pixels allowed.
  const QPoint wanted = owner.mapToGlobal(owner.rect().center());
  EXPECT_LE((middle - wanted).manhattanLength(), 4) << middle.x() << "," << middle.y();
  EXPECT_TRUE(script.unexpected().empty());
}

TEST(MessageBoxes, LongTextIsWrappedAndTheBoxSizedForIt) {
  std::string text;
  // The text has 420 characters and no line break, so any further lines come from wrapping.
  for (int i = 0; i < 60; ++i) text += "series ";
  MessageBoxDialog longBox(nullptr, "MSG_EXCLAMATION", text, true);
  longBox.initialise();
  EXPECT_GT(longBox.lineCount(), 2);
  EXPECT_EQ(longBox.size(), QSize(longBox.layout().dialog.width, longBox.layout().dialog.height));
  const auto* label = qobject_cast<QLabel*>(longBox.item(kMessageTextId));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->geometry(), QRect(longBox.layout().text.x, longBox.layout().text.y,
                                     longBox.layout().text.width, longBox.layout().text.height));
  for (const QString& line : label->text().split('\n')) {
    EXPECT_LE(label->fontMetrics().horizontalAdvance(line.trimmed()), longBox.layout().text.width)
        << "Qt draws every line inside the measured width";
  }

  MessageBoxDialog shortBox(nullptr, "MSG_EXCLAMATION", "Done.", false);
  shortBox.initialise();
  EXPECT_EQ(shortBox.lineCount(), 1);
  // isVisible() would be false for every item here, because the dialog is never shown;
  // isVisibleTo() tells whether the item itself was hidden.
  EXPECT_FALSE(shortBox.item(kMessageGroupId)->isVisibleTo(&shortBox)) << "not boxed";
  EXPECT_LT(shortBox.width(), longBox.width());
}

// The port's boxes under the window backend, and @uiprompt on them.
TEST(MessageBoxes, PortAndUiPromptRunThroughTheWindowBackend) {
  auto previous = ui::installUiBackend(std::make_unique<QtUiBackend>());
  ScriptedDialogs script;
  script.expect({"MSG_QUESTION_YN", {}, ui::kAnswerNo});
  script.expect({"MSG_QUESTION_YNC", {}, kPressEscape});
  script.expect({"MSG_EXCLAMATION_OC", {}, ui::kAnswerOk});
  EXPECT_EQ(ui::messageBox("MSG_QUESTION_YN", "Save?"), ui::kAnswerNo);
  // Esc comes back from uiPrompt as -1 and OK as 0, not as the ids of the box. The button letters
  // work in either case.
  EXPECT_EQ(uiPrompt("Go on?", "ync"), -1);
  EXPECT_EQ(uiPrompt("Go on?", "OC"), 0);
  EXPECT_TRUE(script.unexpected().empty());
  (void)ui::installUiBackend(std::move(previous));
}

TEST(MessageBoxes, UnexpectedBoxIsReportedWithTitleAndText) {
  ScriptedDialogs script;
  EXPECT_EQ(showMessageBox(nullptr, "MSG_QUESTION_YN", "Overwrite gdp.wf1?"), ui::kAnswerCancel);
  // Fatal, because the lines below read the first element.
  ASSERT_EQ(script.unexpected().size(), 1u);
  EXPECT_NE(script.unexpected()[0].find("Tamrix"), std::string::npos);
  EXPECT_NE(script.unexpected()[0].find("Overwrite gdp.wf1?"), std::string::npos);
}

}  // namespace
}  // namespace tamrix::gui
