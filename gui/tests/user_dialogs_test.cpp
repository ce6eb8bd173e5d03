// The dialogs programs build: their layout rules measured with a fake font
// of ten pixels a character, and the dialogs run from the engine's requests
// with their values moved in and out by control id.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/dialogs/user_dialogs.h"
#include "gui/layout/user_dialog_layout.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/user_dialog.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {
namespace {

using ui::UserDialogForm;
using ui::UserDialogItem;
using ui::UserItemType;
namespace userdlg = ui::userdlg;

// Supplies round measures so that layouts can be worked out by hand and do not depend on installed
// fonts. The layout tests build a form, pass it with these measures to the layout functions and
// look up placed controls by id. The window tests go further: they put a form and starting values
// in a request, queue a script that plays the user, and compare the answer of runRequestDialog().
// The script must be queued before that call, which returns only when the dialog is done.
UserDialogMetrics fakeMetrics() {
  UserDialogMetrics m;
  m.digitWidth = 10;
  m.lineHeight = 10;
  m.button = {75, 23};
  m.textWidth = [](std::string_view text) { return static_cast<int32_t>(text.size()) * 10; };
  return m;
}

// A radio group of `words` one-letter words: 10 + 15 x words pixels tall.
UserDialogItem radioItem(int32_t index, int32_t words) {
  UserDialogItem item;
  item.type = UserItemType::Radio;
  item.controlId = userdlg::kFirstRadio + index;
  // Groups are numbered one apart from kFirstGroup, which lets the column test find the first
  // group of the second column by its index.
  item.promptId = userdlg::kFirstGroup + index;
  item.prompt = "R";
  item.words.assign(static_cast<size_t>(words), "a");
  return item;
}

TEST(UserDialogLayout, ColumnsFollowTheHeightsAndTheColumnBreak) {
  struct Case {
    const char* what;
    std::vector<int32_t> radioWords;  // each word adds 15 pixels to a 10-pixel group
    int32_t columnBreak;
    int32_t columns;
    int32_t firstColumn;
  };
  // The column is 28c = 280 pixels wide: 400 pixels of items stay in one
  // column (below 3/2 of 280); past 500 the dialog always has two.
  const Case cases[] = {
      {"four items of 100 pixels", {6, 6, 6, 6}, -1, 1, 4},
      {"the same with a break after the second", {6, 6, 6, 6}, 2, 2, 2},
      {"six of 100: halves", {6, 6, 6, 6, 6, 6}, -1, 2, 3},
      {"the half reached late: one item earlier", {6, 6, 26}, -1, 2, 2},
      {"too little before the late item: one column", {6, 33}, -1, 1, 2},
      {"a lower second column takes the first's last item", {13, 13, 6, 24}, -1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserDialogForm form;
    for (size_t i = 0; i < c.radioWords.size(); ++i) form.items.push_back(radioItem(static_cast<int32_t>(i), c.radioWords[i]));
    // -1 stands for no break given; the form's field is the request, while the layout's field of
    // the same name is the result.
    form.firstColumnItems = c.columnBreak;
    const UserDialogLayout layout = layoutUserDialog(form, fakeMetrics());
    EXPECT_EQ(layout.columnWidth, 280);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.firstColumnItems, c.firstColumn);
    // Margin 25: the second column starts at 25 + 280 + 31.
    const PlacedControl* second = layout.find(userdlg::kFirstGroup + c.firstColumn);
    // With one column the id looked up lies one past the last group, so the pointer is used for
    // two columns alone.
    if (c.columns == 2) {
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(second->place.x, 336);
      EXPECT_EQ(second->place.y, 18);
      // The 50 is the margin of 25 on both sides, and 31 is the gap between the columns: 641 in
      // all.
      EXPECT_EQ(layout.client.width, 2 * 280 + 31 + 50);
    } else {
      EXPECT_EQ(layout.client.width, 280 + 50);
    }
  }
}

TEST(UserDialogLayout, TooWideItemsAreNarrowedToTheColumn) {
  UserDialogForm form;
  UserDialogItem edit;
  edit.type = UserItemType::Edit;
  edit.controlId = userdlg::kFirstEdit;
  edit.promptId = userdlg::kFirstPrompt;
  edit.prompt = "Name";
  edit.maxLength = 100;  // 1000 pixels against a base of 45c = 450
  form.items.push_back(edit);
  UserDialogItem check;
  check.type = UserItemType::Check;
  check.controlId = userdlg::kFirstCheck;
  check.prompt = std::string(40, 'x') + " " + std::string(40, 'y');  // 810 + 30 pixels
  form.items.push_back(check);
  const UserDialogLayout layout = layoutUserDialog(form, fakeMetrics());
  EXPECT_EQ(layout.columnWidth, 450);
  // The twin has an id of its own, the edit's id less the offset, and its valueId keeps the edit's
  // id, so the value still travels under the id the program knows.
  const PlacedControl* lines = layout.find(userdlg::kFirstEdit - userdlg::kMultiLineOffset);
  ASSERT_NE(lines, nullptr) << "the multi-line twin replaces the edit";
  EXPECT_EQ(lines->valueId, userdlg::kFirstEdit);
  EXPECT_EQ(lines->lines, 4) << "a dialog of fewer than 4 items";
  EXPECT_EQ(lines->place.height, 4 * 10 + 6);
  EXPECT_EQ(layout.find(userdlg::kFirstEdit), nullptr);
  const PlacedControl* box = layout.find(userdlg::kFirstCheck);
  ASSERT_NE(box, nullptr);
  // On one line the box needs 840 pixels against 450. Each half is 400, or 430 with the 30 for the
  // box itself, so two lines are enough.
  EXPECT_EQ(box->lines, 2) << "wrapped at the blank between the halves";
  EXPECT_EQ(box->place.width, 450);
}

TEST(UserDialogLayout, EditDialogSharesALineOrStacks) {
  UserDialogForm form;
  UserDialogItem edit;
  edit.type = UserItemType::Edit;
  edit.controlId = userdlg::kFirstEdit;
  edit.promptId = userdlg::kFirstPrompt;
  edit.prompt = "Name:";
  edit.maxLength = 3;
  form.items.push_back(edit);
  // e = 10 x (3 + 2) = 50; prompt 50; f = 168: 100 < 280, one line of max(168, 104).
  UserDialogLayout layout = layoutEditDialog(form, fakeMetrics());
  const PlacedControl* box = layout.find(userdlg::kFirstEdit);
  ASSERT_NE(box, nullptr);
  // The box starts after the margin of 25, the prompt of 50 and a gap of 4, so x is 79.
  EXPECT_EQ(box->place, (Rect{50 + 25 + 4, 25, 50, 16}));
  EXPECT_EQ(layout.client.width, 168 + 50);
  EXPECT_EQ(layout.ok.x, 25);

  // A long edit: 18c + 9c(200 - 16)/10 = 1836 pixels, narrowed to 400 in 5 lines.
  form.items[0].maxLength = 200;
  layout = layoutEditDialog(form, fakeMetrics());
  const PlacedControl* lines = layout.find(userdlg::kFirstEdit - userdlg::kMultiLineOffset);
  ASSERT_NE(lines, nullptr);
  // 1836 / 400 = 4.59, rounded up to 5 lines.
  EXPECT_EQ(lines->lines, 5);
  EXPECT_EQ(layout.client.width, 400 + 50);
}

TEST(UserDialogLayout, WrapLineCountBreaksAtBlanks) {
  // Copied out, because the metrics object is a temporary that is gone after this line.
  const auto width = fakeMetrics().textWidth;
  struct Case {
    const char* text;
    int32_t width;
    int32_t lines;
  };
  // A text is split only where it has a blank or control character: the 160 pixels without one
  // stay a single line that is wider than the limit, while the tab splits 50 pixels that do not
  // fit in 40.
  const Case cases[] = {
      {"short", 100, 1},
      {"aaa bbb ccc", 50, 3},       // no two words fit in 50 pixels
      {"aaa bbb ccc", 80, 2},       // "aaa bbb" is 70
      {"abcdefghijklmnop", 50, 1},  // nowhere to break
      {"aa\tbb", 40, 2},            // a control character breaks too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrapLineCount(c.text, width, c.width), c.lines);
  }
}

class UserDialogWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The error record outlives a test, so it is emptied before and after; otherwise the 500 set
    // by the last test could be read by another.
    threadErrorClear();
    installUserDialogs();
  }
  void TearDown() override { threadErrorClear(); }
};

TEST_F(UserDialogWindows, ValuesGoInAndOutByControlId) {
  // Shared, because the request holds the form as well; the caption is copied into the request
  // separately and must be set before that.
  auto form = std::make_shared<UserDialogForm>();
  UserDialogItem edit;
  edit.type = UserItemType::Edit;
  edit.controlId = userdlg::kFirstEdit;
  edit.promptId = userdlg::kFirstPrompt;
  edit.prompt = "Name";
  edit.maxLength = 5;
  form->items.push_back(edit);
  UserDialogItem list;
  list.type = UserItemType::ListNumber;
  list.controlId = userdlg::kFirstList;
  list.promptId = userdlg::kFirstPrompt + 1;
  list.prompt = "Which";
  list.words = {"one", "two", "three"};
  form->items.push_back(list);
  form->items.push_back(radioItem(0, 3));
  UserDialogItem check;
  check.type = UserItemType::Check;
  check.controlId = userdlg::kFirstCheck;
  check.prompt = "Tick";
  form->items.push_back(check);
  form->caption = "Choose";

  ui::DialogRequest request;
  request.templateName = userdlg::kDialogTemplate;
  request.caption = form->caption;
  request.form = form;
  request.values.setText(userdlg::kFirstEdit, "abc");
  request.values.setNumber(userdlg::kFirstList, 9);  // past the words: the last shows
  request.values.setNumber(userdlg::kFirstRadio, 1);
  request.values.setNumber(userdlg::kFirstCheck, 1);

  ScriptedDialogs script;
  // The script types its values first, then runs the checks, then presses button 1. The checks
  // therefore see the values as changed by the user, except for the list, which the script leaves
  // alone.
  script.expect({userdlg::kDialogTemplate,
                 {{userdlg::kFirstEdit, "abcdefgh"}, {userdlg::kFirstRadio + 2, "1"}, {userdlg::kFirstCheck, "0"}},
                 1,
                 [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Choose");
                   auto* combo = qobject_cast<QComboBox*>(dialog.item(userdlg::kFirstList));
                   ASSERT_NE(combo, nullptr);
                   // Three words have indices 0 to 2, so the 9 in the request is brought down to
                   // 2.
                   EXPECT_EQ(combo->currentIndex(), 2);
                   EXPECT_FALSE(combo->isHidden());
                   EXPECT_EQ(dialog.itemText(userdlg::kFirstPrompt + 1), "Which");
                   EXPECT_EQ(dialog.itemText(userdlg::kFirstRadio + 1), "a");
                   EXPECT_EQ(dialog.itemText(userdlg::kFirstEdit), "abcde") << "at most the maximum length";
                   EXPECT_TRUE(dialog.item(userdlg::kFirstEdit + 1)->isHidden()) << "unused controls stay hidden";
                   EXPECT_TRUE(dialog.item(userdlg::kFirstRadio + 3)->isHidden());
                   // The request had chosen this button; the script's choice of the third one must
                   // have switched it off.
                   EXPECT_FALSE(qobject_cast<QRadioButton*>(dialog.item(userdlg::kFirstRadio + 1))->isChecked())
                       << "one button of the group";
                 }});
  const ui::DialogAnswer answer = runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.text(userdlg::kFirstEdit), "abcde");
  // The answer holds what the list showed, 2, and not the 9 that was put in.
  EXPECT_EQ(answer.values.number(userdlg::kFirstList), 2);
  // A group has one value, kept under the id of its first button: the index of the chosen button,
  // counted from 0.
  EXPECT_EQ(answer.values.number(userdlg::kFirstRadio), 2);
  EXPECT_EQ(answer.values.number(userdlg::kFirstCheck), 0);
}

TEST_F(UserDialogWindows, SingleControlDialogsAndCancel) {
  auto form = std::make_shared<UserDialogForm>();
  form->items.push_back(radioItem(0, 4));
  form->items[0].promptId = userdlg::kFirstGroup;
  ui::DialogRequest request;
  request.templateName = userdlg::kRadioTemplate;
  request.form = form;
  request.values.setNumber(userdlg::kFirstRadio, 0);
  ScriptedDialogs script;
  // The script chooses the fourth button and then presses Escape, so there is a change for Cancel
  // to discard.
  script.expect({userdlg::kRadioTemplate, {{userdlg::kFirstRadio + 3, "1"}}, kPressEscape, [](ModalWindow& dialog) {
                   // The request has no caption, so the title is the default one.
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Tamrix");
                   EXPECT_EQ(dialog.itemText(userdlg::kFirstGroup), "R");
                 }});
  const ui::DialogAnswer answer = runRequestDialog(request, nullptr);
  EXPECT_EQ(answer.button, ui::kAnswerCancel);
  EXPECT_EQ(answer.values.number(userdlg::kFirstRadio), 0) << "Cancel hands back the values given";
}

TEST_F(UserDialogWindows, AnUnregisteredTemplateIsAnError) {
  ui::DialogRequest request;
  request.templateName = "NO_SUCH_DIALOG";
  // A value under an arbitrary id, to show that the failed request returns its values untouched.
  request.values.setText(7, "kept");
  const ui::DialogAnswer answer = runRequestDialog(request, nullptr);
  // No script is queued, since no window opens: the failure is reported through the thread's error
  // record, with the template name as its subject, and the caller gets an ordinary Cancel.
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "NO_SUCH_DIALOG");
  EXPECT_EQ(answer.button, ui::kAnswerCancel);
  EXPECT_EQ(answer.values.text(7), "kept");
}

}  // namespace
}  // namespace tamrix::gui
