// The editor control of text panes offscreen with real key events: the
// colouring of program lines (never in the undo history), Enter's
// automatic indent, block comments taken back by one Undo, a block indent
// refused for a too-large selection, find and replace, and a picture of a
// coloured program kept for people to look at.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/controls/completion_list.h"
#include "gui/controls/completion_popup.h"
#include "gui/menus/menu_command_ids.h"
#include "output/text/program_colorizer.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/find_dialog.h"
#include "platform/text/code_page.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The colour of the character at `column` of line `line`; black when plain.
QColor colourAt(TEditClient& editor, int line, int column) {
  // The colours are additional formats of the block's layout, not character formats of the
  // document, so they have to be read from the layout. A range covers the columns from start up
  // to, but not including, start + length.
  const QTextBlock block = editor.document()->findBlockByNumber(line);
  for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
    if (column >= r.start && column < r.start + r.length) return r.format.foreground().color();
  }
  return Qt::black;
}

// Every test gets its own visible program editor and starts and ends without a pending error. The
// settings scope is declared before the editor, so it is destroyed after it.
class EditClient : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    editor = std::make_unique<TEditClient>(nullptr, false, true, true);
    editor->setProgramEditor(true);
    editor->resize(500, 300);
    editor->show();
  }
  void TearDown() override { threadErrorClear(); }

  void selectAll() {
    // textCursor() returns a copy, so the selection takes effect only when the cursor is set
    // again.
    QTextCursor c = editor->textCursor();
    c.select(QTextCursor::Document);
    editor->setTextCursor(c);
  }

  SettingsScope settings;
  std::unique_ptr<TEditClient> editor;
};

// Columns count from 0. On the last line the quoted "if" begins at column 5 and takes the string
// colour instead of keyword blue. The endif at columns 12 to 16 stays plain because it does not
// open the line.
TEST_F(EditClient, ColoursLinesOutsideTheUndoHistory) {
  editor->setText("if x then\r\nx = 'c\r\n%s = \"if\" + endif");
  EXPECT_EQ(colourAt(*editor, 0, 0), QColor(0, 0, 255));
  EXPECT_EQ(colourAt(*editor, 0, 3), Qt::black);
  EXPECT_EQ(colourAt(*editor, 0, 5), QColor(0, 0, 255));
  EXPECT_EQ(colourAt(*editor, 1, 4), QColor(0, 150, 0));
  EXPECT_EQ(colourAt(*editor, 2, 5), QColor(220, 0, 0));
  EXPECT_EQ(colourAt(*editor, 2, 16), Qt::black) << "ENDIF mid-line";
  EXPECT_FALSE(editor->document()->isUndoAvailable());

  // Typing recolours the line; the colouring adds no undo step.
  QTextCursor c = editor->textCursor();
  c.movePosition(QTextCursor::End);
  editor->setTextCursor(c);
  QTest::keyClicks(editor.get(), " then");
  // The count is taken after the typing, which adds undo steps of its own. Switching the colouring
  // off and on again must leave that count as it is.
  const int steps = editor->document()->availableUndoSteps();
  editor->setColoring(false);
  editor->setColoring(true);
  EXPECT_EQ(editor->document()->availableUndoSteps(), steps);
  EXPECT_EQ(colourAt(*editor, 2, 24), Qt::black) << "THEN without IF on its line";
}

// Return after "then" opens a new line and writes the matching endif below it. The new line
// repeats the two blanks of the if line and adds a tab, so the caret stands at column 3 of the
// middle line, and the endif takes the if line's own indent.
TEST_F(EditClient, EnterIndentsAndClosesTheBlock) {
  globalSettings().programAutoIndent = 2;
  editor->setText("  if x then");
  QTextCursor c = editor->textCursor();
  c.movePosition(QTextCursor::End);
  editor->setTextCursor(c);
  QTest::keyClick(editor.get(), Qt::Key_Return);
  EXPECT_EQ(editor->text(), "  if x then\n  \t\n  endif");
  EXPECT_EQ(editor->textCursor().blockNumber(), 1);
  EXPECT_EQ(editor->textCursor().positionInBlock(), 3);

  globalSettings().programAutoIndent = 0;
  editor->setText("  if x then");
  // The text was replaced, so the cursor has to be moved to the new end and set again before the
  // key is sent.
  c.movePosition(QTextCursor::End);
  editor->setTextCursor(c);
  QTest::keyClick(editor.get(), Qt::Key_Return);
  EXPECT_EQ(editor->text(), "  if x then\n") << "no indent when switched off";
}

TEST_F(EditClient, CommentedLinesComeBackWithOneUndo) {
  const std::string five = "a = 1\nb = 2\nc = 3\nd = 4\ne = 5";
  editor->setText(five);
  selectAll();
  editor->commentBlock();
  EXPECT_EQ(editor->text(), "'a = 1\n'b = 2\n'c = 3\n'd = 4\n'e = 5");
  EXPECT_EQ(colourAt(*editor, 3, 2), QColor(0, 150, 0));
  // The five insertions have to form one undo step. If each line were a step of its own, a single
  // Undo would leave four of the apostrophes in place.
  editor->onCommand(gui::menucommand::kUndo);
  EXPECT_EQ(editor->text(), five);

  editor->setText("x = 1 'note\ny\n'z");
  selectAll();
  // Uncommenting does not require the apostrophe at the start of a line, so it is not the exact
  // reverse of commentBlock: a remark after a statement loses its mark and joins the statement.
  editor->uncommentBlock();
  EXPECT_EQ(editor->text(), "x = 1 note\ny\nz") << "the first apostrophe anywhere in each line";
}

TEST_F(EditClient, TabIndentsABlockUnlessTheSelectionIsTooLarge) {
  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  // Ownership of the backend moves into installUiBackend, so a plain pointer is kept for reading
  // the messages. It is good until the previous backend is put back at the end.
  ui::ScriptedUiBackend* user = backend.get();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::move(backend));

  editor->setText("x\n  y");
  selectAll();
  // The tab goes in front of the first character that is not blank, so "  y" keeps its two blanks
  // before the tab.
  QTest::keyClick(editor.get(), Qt::Key_Tab);
  EXPECT_EQ(editor->text(), "\tx\n  \ty");
  // Shift+Tab does not simply undo Tab: on the second line the two blanks in front of the tab go
  // with it, leaving "y".
  QTest::keyClick(editor.get(), Qt::Key_Backtab);
  EXPECT_EQ(editor->text(), "x\ny") << "each line loses its leading characters through the first tab";

  std::string big;
  for (int i = 0; i < 1000; ++i) big += "abcdefghijk\n";  // 12,000 characters
  editor->setText(big);
  selectAll();
  QTest::keyClick(editor.get(), Qt::Key_Tab);
  EXPECT_EQ(editor->text(), big) << "nothing changed";
  // This has to be an ASSERT, because the next line reads the first message.
  ASSERT_EQ(user->shownMessages().size(), 1u);
  EXPECT_NE(user->shownMessages()[0].text.find("Selected text range is too large"), std::string::npos);
  EXPECT_FALSE(threadErrorPending()) << "shown at once";
  (void)ui::installUiBackend(std::move(previous));
}

// The first search respects case and takes parts of words. It therefore passes over "Sales" at 0,
// finds "sales" at 10 and then the beginning of "salesman" at 16.
TEST_F(EditClient, FindAndReplace) {
  editor->setText("Sales and sales\nsalesman");
  EXPECT_TRUE(editor->findText("sales", true, false, true));
  EXPECT_EQ(editor->textCursor().selectionStart(), 10);
  EXPECT_TRUE(editor->findNext());
  EXPECT_EQ(editor->textCursor().selectionStart(), 16);
  // The search does not wrap round to the top, although "sales" at 10 would match again.
  EXPECT_FALSE(editor->findNext()) << "nothing further down";
  EXPECT_EQ(editor->textCursor().selectionStart(), 16) << "a failed find changes nothing";
  QTextCursor c = editor->textCursor();
  c.setPosition(0);
  editor->setTextCursor(c);
  // This call asks for whole words and ignores case, the reverse of the search above. It takes
  // "Sales" and "sales" and leaves "salesman" alone.
  EXPECT_EQ(editor->replaceAll("sales", "gdp", true, false), 2) << "whole words, any case";
  EXPECT_EQ(editor->text(), "gdp and gdp\nsalesman");
}

// Ctrl+F and Ctrl+H open the dialog beside the editor, seeded with the
// selection's first line; its buttons search and replace in the editor.
TEST_F(EditClient, TheFindAndReplaceDialog) {
  using namespace finddialog;
  editor->setText("Sales and sales\nsalesman sales");
  QTextCursor c = editor->textCursor();
  // Positions 10 to 15 cover the second word of the first line, the lower-case "sales" that the
  // dialog is seeded with.
  c.setPosition(10);
  c.setPosition(15, QTextCursor::KeepAnchor);
  editor->setTextCursor(c);
  QTest::keyClick(editor.get(), Qt::Key_F, Qt::ControlModifier);
  FindReplaceDialog* find = editor->findDialog();
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(find->isModal()) << "editing goes on while it shows";
  EXPECT_FALSE(find->isReplace());
  EXPECT_EQ(find->itemText(kFindText), "sales");
  ASSERT_TRUE(find->fillItem(kMatchCase, "1"));
  ASSERT_TRUE(find->clickButton(kFindNext));
  // The search goes on from the end of the selection. Whole words are not asked for, so the
  // beginning of "salesman" at 16 matches.
  EXPECT_EQ(editor->textCursor().selectionStart(), 16);
  ASSERT_TRUE(find->fillItem(kUp, "1"));
  ASSERT_TRUE(find->clickButton(kFindNext));
  EXPECT_EQ(editor->textCursor().selectionStart(), 10) << "up from the match";
  ASSERT_TRUE(find->fillItem(kFindText, "nowhere"));
  ASSERT_TRUE(find->clickButton(kFindNext));
  EXPECT_EQ(editor->textCursor().selectionStart(), 10) << "a find that matches nothing changes nothing";

  QTest::keyClick(editor.get(), Qt::Key_H, Qt::ControlModifier);
  // Ctrl+H puts another dialog in place of the first, so the pointer has to be fetched again.
  FindReplaceDialog* replace = editor->findDialog();
  ASSERT_NE(replace, nullptr);
  EXPECT_TRUE(replace->isReplace()) << "the find dialog gives way";
  EXPECT_EQ(replace->itemText(kFindText), "sales");
  ASSERT_TRUE(replace->fillItem(kReplaceText, "gdp"));
  ASSERT_TRUE(replace->fillItem(kWholeWord, "1"));
  // Replace changes the match already selected and then looks for the next one. With whole words
  // ticked it passes over "salesman" and selects the last "sales".
  ASSERT_TRUE(replace->clickButton(kReplace));
  EXPECT_EQ(editor->text(), "Sales and gdp\nsalesman sales") << "the selected match";
  EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("sales")) << "then the next whole word";
  // The two replacements are "Sales" at the top and the selected word at the end. Replace All
  // therefore also covers text above the caret, and here it ignores case.
  ASSERT_TRUE(replace->clickButton(kReplaceAll));
  EXPECT_EQ(replace->replacedCount(), 2);
  EXPECT_EQ(editor->text(), "gdp and gdp\nsalesman gdp");
  ASSERT_TRUE(replace->clickButton(2));
  EXPECT_EQ(editor->findDialog(), nullptr) << "Cancel closes it";
  // findDialog() is null by now, but the dialog object still has to exist, since the test goes on
  // filling it in. A text that is too long is accepted and cut to one character less than
  // kReplaceCapacity.
  ASSERT_TRUE(replace->fillItem(kReplaceText, std::string(100, 'r')));
  EXPECT_EQ(replace->itemText(kReplaceText).size(), size_t{kReplaceCapacity - 1});
}

TEST_F(EditClient, TheTextStopsAtItsLimit) {
  editor->setText(std::string(kEditTextLimit + 10, 'x'));
  // characterCount() includes the separator that closes the last paragraph, so one is subtracted
  // to get the length of the text.
  EXPECT_EQ(editor->document()->characterCount() - 1, kEditTextLimit);
  QTest::keyClicks(editor.get(), "y");
  EXPECT_EQ(editor->document()->characterCount() - 1, kEditTextLimit) << "typing past the limit adds nothing";
}

TEST_F(EditClient, CtrlSpaceCompletesOrOpensTheList) {
  gui::NobjectInfoStruct names;
  names.setEntryText(0, "GDP");
  names.setEntryText(1, "GDPDEF");
  names.setEntryText(2, "INFL");
  editor->setCompletionProvider(&names);
  editor->setText("");
  // The typed "inf" matches INFL whatever its case, and the entry replaces the word, so its
  // spelling wins over what was typed.
  QTest::keyClicks(editor.get(), "ls inf");
  QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "ls INFL") << "the one entry replaces the word";
  EXPECT_EQ(editor->completionPopup(), nullptr);

  QTest::keyClicks(editor.get(), " gd");
  QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(editor->completionPopup(), nullptr) << "two entries begin with GD";
  EXPECT_EQ(editor->completionPopup()->chosenText(), "GDP");
  // The word is now "gdpd", which only GDPDEF begins with, so the choice moves on from GDP.
  QTest::keyClicks(editor.get(), "pd");
  EXPECT_EQ(editor->completionPopup()->chosenText(), "GDPDEF") << "typing re-selects";
  QTest::keyClick(editor.get(), Qt::Key_Tab);
  EXPECT_EQ(editor->text(), "ls INFL GDPDEF") << "Tab takes the entry and ends there";
  EXPECT_EQ(editor->completionPopup(), nullptr);

  QTest::keyClicks(editor.get(), " g");
  QTest::keyClick(editor.get(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(editor->completionPopup(), nullptr);
  // The word is the single letter "g", so one Backspace deletes it and brings the caret to the
  // word start. The second finds the caret there and only closes the list.
  QTest::keyClick(editor.get(), Qt::Key_Backspace);
  EXPECT_EQ(editor->text(), "ls INFL GDPDEF ");
  ASSERT_NE(editor->completionPopup(), nullptr) << "the caret was beyond the word start";
  QTest::keyClick(editor.get(), Qt::Key_Backspace);
  EXPECT_EQ(editor->completionPopup(), nullptr) << "at the word start the list closes";
  EXPECT_EQ(editor->text(), "ls INFL GDPDEF ") << "and nothing is deleted";
  // names is a local object and is destroyed before the fixture's editor, so the editor must let
  // go of it first.
  editor->setCompletionProvider(nullptr);
}

// The keys of an open list, in a program's editor and in command mode:
// Left and Right move in the list as Up and Down do; Space and Enter put the
// chosen entry in and go on to the editor, except that Enter in command mode
// takes the entry and runs nothing; with nothing chosen Enter runs the line.
TEST_F(EditClient, KeysOfAnOpenList) {
  gui::NobjectInfoStruct names;
  names.setEntryText(0, "GDP");
  names.setEntryText(1, "GDPDEF");
  names.setEntryText(2, "GOV");
  struct Case {
    bool commandMode;
    const char* typed;
    Qt::Key opener;             // with Ctrl: Space completes or opens, Enter opens
    std::vector<Qt::Key> keys;  // then, in the open list
    // Left empty for the row in which Enter runs the line; the text is not compared there.
    std::optional<std::string> text;
    std::vector<std::string> ran;
  };
  // In the third row "gd" chooses GDP, Right twice goes to GDPDEF and GOV, and Left goes back to
  // GDPDEF, which Return enters before breaking the line. The list reaches GOV although it does
  // not begin with "gd". In the seventh row the second Left stays on GDP, the first entry.
  const Case cases[] = {
      {false, "ls gd", Qt::Key_Space, {Qt::Key_Space}, "ls GDP ", {}},
      {false, "ls gd", Qt::Key_Space, {Qt::Key_Right, Qt::Key_Space}, "ls GDPDEF ", {}},
      {false, "ls gd", Qt::Key_Space, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}, "ls GDPDEF\n", {}},
      {false, "ls gd", Qt::Key_Space, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Tab}, "ls GOV", {}},
      {true, "ls gd", Qt::Key_Space, {Qt::Key_Space}, "ls GDP ", {}},
      {true, "ls gd", Qt::Key_Space, {Qt::Key_Right, Qt::Key_Return}, "ls GDPDEF", {}},
      {true, "ls gd", Qt::Key_Space, {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}, "ls GDP", {}},
      // No entry begins with x: nothing is chosen and Enter runs the line.
      {true, "ls x", Qt::Key_Return, {Qt::Key_Return}, std::nullopt, {"ls x"}},
  };
  for (const Case& c : cases) {
    auto client = std::make_unique<TEditClient>(nullptr, c.commandMode, false, false);
    client->setProgramEditor(!c.commandMode);
    client->show();
    std::vector<std::string> ran;
    client->setCommandRunner([&ran](const std::string& line) {
      ran.push_back(line);
      return true;
    });
    client->setCompletionProvider(&names);
    QTest::keyClicks(client.get(), c.typed);
    QTest::keyClick(client.get(), c.opener, Qt::ControlModifier);
    ASSERT_NE(client->completionPopup(), nullptr) << c.typed;
    // The keys are sent to the editor and not to the popup, so it is the editor that has to direct
    // them to the open list.
    for (Qt::Key k : c.keys) QTest::keyClick(client.get(), k);
    if (c.text) {
      EXPECT_EQ(client->text(), *c.text) << "command mode " << c.commandMode << ", keys " << c.keys.size();
    }
    EXPECT_EQ(ran, c.ran) << c.typed;
    EXPECT_EQ(client->completionPopup(), nullptr) << c.typed;
    client->setCompletionProvider(nullptr);
  }
}

// Lines of Greek, CJK and Latin-1 text: Return runs the line the caret is
// on, wherever it is on it; the colours and Enter's indent fall on the
// characters they are for; completion takes the word at the caret.
TEST(EditClientScripts, TheCaretCountsCharactersOfEveryScript) {
  const std::string greek = "string s1 = \"\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC\"";
  const std::string cjk = "string s2 = \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\"";
  // The literal is split before the last letter because a hex escape takes in every hex digit that
  // follows. Written together, the "e" would become part of the escape.
  const std::string latin = "string s3 = \"Gr\xC3\xB6\xC3\x9F""e\"";
  const std::vector<std::string> lines = {greek, cjk, latin, "scalar a1 = 1"};
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  // Without its last line feed the text has exactly four lines, and the scalar line is the last
  // block.
  all.pop_back();
  for (size_t line = 0; line < lines.size(); ++line) {
    for (const int column : {0, 12, -1}) {  // the start, the middle, the end
      // Each position gets a client of its own, so running one line cannot change the text or the
      // caret for the next.
      TEditClient client(nullptr, true, true, false);
      std::vector<std::string> ran;
      client.setCommandRunner([&ran](const std::string& command) {
        ran.push_back(command);
        return true;
      });
      client.setText(all);
      const QTextBlock block = client.document()->findBlockByNumber(static_cast<int>(line));
      QTextCursor c(block);
      // A block's length includes its separator, so length - 1 is the position after the last
      // character. Column 12 exists on every line: it is the opening quote in the three string
      // lines and the last of the 13 characters of "scalar a1 = 1".
      c.setPosition(block.position() + (column < 0 ? block.length() - 1 : column));
      ASSERT_EQ(c.block().blockNumber(), static_cast<int>(line));
      client.setTextCursor(c);
      QTest::keyClick(&client, Qt::Key_Return);
      ASSERT_EQ(ran.size(), 1u) << "line " << line << ", column " << column;
      // The texts are compared through programTextsEqual and not byte by byte, so the test does
      // not fix the encoding in which the runner gets the line.
      EXPECT_TRUE(platform::programTextsEqual(ran[0], lines[line])) << "line " << line << ", column " << column
                                                                    << ": ran " << ran[0];
    }
  }

  // The comment after a Greek string is coloured from its apostrophe on.
  TEditClient program(nullptr, false, true, false);
  program.setText("x = \"\xCE\xB1\xCE\xB2\xCE\xB3\" 'c");
  // The apostrophe is character 10 but byte 13, because each of the three Greek letters takes two
  // bytes. Colouring by byte offsets would start too far to the right.
  EXPECT_EQ(colourAt(program, 0, 10), QColor(0, 150, 0));
  EXPECT_EQ(colourAt(program, 0, 9), Qt::black);
  EXPECT_EQ(colourAt(program, 0, 8), QColor(220, 0, 0)) << "the closing quote";

  // Enter after a Greek ENDIF moves it out a level, keeping its letters.
  SettingsScope settings;
  globalSettings().programAutoIndent = 1;
  program.setProgramEditor(true);
  program.setText("if x then\n\t' \xCE\xB1\xCE\xB2\n\tendif");
  QTextCursor end = program.textCursor();
  end.movePosition(QTextCursor::End);
  program.setTextCursor(end);
  // Return also rewrites the line it leaves: the endif loses its tab to line up with the if, and
  // the new line starts without an indent.
  QTest::keyClick(&program, Qt::Key_Return);
  EXPECT_EQ(program.text(), "if x then\n\t' \xCE\xB1\xCE\xB2\nendif\n");

  // Ctrl+Space completes the word at the caret after Greek text.
  gui::NobjectInfoStruct names;
  names.setEntryText(0, "GDP");
  TEditClient command(nullptr, true, false, false);
  command.setCompletionProvider(&names);
  command.setText("' \xCE\xB1\xCE\xB2\nls gd");
  QTextCursor last = command.textCursor();
  last.movePosition(QTextCursor::End);
  command.setTextCursor(last);
  // GDP is the only entry, so it goes in without a list. The word has to be found by counting
  // characters, because the Greek letters above make byte offsets run ahead of the caret.
  QTest::keyClick(&command, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(command.text(), "' \xCE\xB1\xCE\xB2\nls GDP");
}

TEST_F(EditClient, PictureOfAColouredProgram) {
  editor->setText(
      "' a small program\r\nwfcreate q 1990 2010\r\nfor !i = 1 to 10 step 2\r\n\tif !i > 4 then\r\n"
      "\t\tseries y{!i} = nrnd\r\n\telse\r\n\t\t%s = \"small \" + @str(!i)\r\n\tendif\r\nnext");
  const QImage picture = editor->grab().toImage();
  // The folder is a macro that the build must define as a string. create_directories also succeeds
  // when the folder already exists.
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "program_editor.png").string())));
  // Some pixels of the keyword blue are on the picture.
  bool blue = false;
  for (int y = 0; y < picture.height() && !blue; ++y) {
    for (int x = 0; x < picture.width() && !blue; ++x) {
      const QColor p = picture.pixelColor(x, y);
      // The limits are loose because smoothed letters mix the keyword colour with the background,
      // so pixels of the exact blue may be few. Both loops stop at the first match.
      blue = p.blue() > 200 && p.red() < 80 && p.green() < 80;
    }
  }
  EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace tamrix
