// Text panes and text windows offscreen: the text a control commits, a
// named text object edited in its window and read by a command without
// closing it, the protected program's pane, the scale limit, and the
// window OPEN asks for.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QMenu>
#include <QTextBlock>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data/string/string_object.h"
#include "app/startup/engine_services.h"
#include "app/startup/program_startup.h"
#include "data/scalar/scalar.h"
#include "database/db_engine_host.h"
#include "output/text/ui/command_window.h"
#include "runtime/program_state.h"
#include "gui/windows/command_bars.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/window_collection.h"
#include "lang/program/program.h"
#include "objects/keywords/text_member_codes.h"
#include "output/spool/print_destination.h"
#include "output/spool/print_job_printer.h"
#include "output/text/message_log.h"
#include "output/text/text_object.h"
#include "gui/controls/completion_popup.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/menus/menu_table.h"
#include "gui/menus/popup_menu.h"
#include "lang/program/ui/program_window.h"
#include "platform/print/print_job.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/text_window.h"
#include "runtime/member_value.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "runtime/thread_error.h"
#include "lang/command/object_location.h"
#include "workfile/active_page.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix {
namespace {

// Pins how committed text is normalised: a lone CR, a lone LF and a CR LF pair each come out as
// one CR LF, and white space and blank lines at the end are cut before a single line end is added.
// So "x  \n\n\t" is trimmed to "x" and stored as "x\r\n", while empty text still gets its line
// end. The byte 0xE9 passes through unchanged; the space after it goes.
TEST(CommittedText, LineEndsAndTheTrimmedEnd) {
  struct Case {
    const char* control;
    const char* stored;
  };
  const Case cases[] = {
      {"a\rb", "a\r\nb\r\n"},
      {"a\nb", "a\r\nb\r\n"},  // a paragraph end of the control
      {"a\r\nb", "a\r\nb\r\n"},
      {"x  \n\n\t", "x\r\n"},
      {"", "\r\n"},
      {"ab\xE9 ", "ab\xE9\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(committedText(c.control), c.stored);
  }
}

// A log shown in a pane: the pane holds a coloured copy that drops whole
// lines from its top when it would pass its limit; the log keeps everything.
TEST(LogPane, ColouredLinesAndTheTrimmedTop) {
  // The pending error belongs to the thread, so one left by an earlier test would otherwise still
  // be there.
  threadErrorClear();
  MessageLog log;
  log.beginLogging();
  // Declared after the log, so it is destroyed before the log it was given a pointer to.
  TTextSubWindow pane(nullptr, &log, false, false);
  pane.resize(400, 300);
  (void)pane.onCreated();
  // Twenty lines of 52 would make 1040, just past this limit, so the last line added in the loop
  // is the one that forces a trim.
  log.setPaneLimit(1000);
  // Lines of 50 characters count 52: nineteen fit in 1000, the twentieth
  // removes max(1000 / 20, 52) characters, the first line.
  for (int i = 0; i < 20; ++i) {
    // Two digits and 48 dots make the 50 characters; with its CR LF a line counts 52. The number
    // in front tells later which lines are left.
    char head[8];
    std::snprintf(head, sizeof head, "%02d", i);
    (void)log.addLine(i == 5 ? loglevel::kError : loglevel::kProgram, std::string(head) + std::string(48, '.'));
  }
  const QString shown = pane.editor().toPlainText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("01"))) << "whole lines from the top";
  // 19 * 52 = 988: the line ends are counted too, and one removed line was enough to get back
  // under 1000.
  EXPECT_EQ(log.paneChars(), 19 * 52);
  EXPECT_EQ(log.allLines().size(), 20u) << "the log keeps every line";
  const QTextBlock error = pane.editor().document()->findBlockByNumber(4);
  ASSERT_TRUE(error.text().startsWith(QStringLiteral("05")));
  QTextCursor inside(error);
  // charFormat() describes the character before the cursor, so one step to the right asks about
  // the line's own first character.
  inside.movePosition(QTextCursor::Right);
  EXPECT_EQ(inside.charFormat().foreground().color(), QColor(255, 0, 0)) << "errors show red";
  // Detaches the pane while both objects exist, so the log holds no pointer to it once the pane is
  // destroyed.
  log.setPane(nullptr);
}

// Gives object windows just enough of a frame to open offscreen: an MDI area, the view services
// and fixed measures, all reached through process-wide state. SetUp points that state at members
// of the fixture, and TearDown must take it back before those members are destroyed.
class TextWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static initialised by a lambda runs once per process, so the engine services are installed
    // by the first test and not again by later ones.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    installTextWindows();
    // The global now points at a member of this fixture; the earlier value is kept so that
    // TearDown can put it back.
    previous_ = installObjectViewServices(&services_);
    area_.resize(1000, 800);
    gui::FrameState& frame = gui::frameState();
    // Starts from a default frame state, so nothing an earlier test set, such as its active child,
    // carries over.
    frame = gui::FrameState{};
    frame.mdiArea = &area_;
    // Measures given by hand, since no real frame window exists here to take them from.
    frame.metrics.captionHeight = 18;
    frame.metrics.frameDigitWidth = 7;
    frame.metrics.frameClient = {1000, 800};
  }
  void TearDown() override {
    // Works on a copy of the list, because closing windows can change the collection that
    // openWindows() returns.
    const std::vector<gui::TBaseWindow*> open(gui::openWindows().begin(), gui::openWindows().end());
    for (gui::TBaseWindow* w : open) w->closeWindow();
    // Qt holds back deletions asked for with deleteLater() until an event loop handles them.
    // Sending them here destroys the closed windows while the MDI area, the page and the services
    // still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)installObjectViewServices(previous_);
    // Drops the pointer to area_, which is about to be destroyed with the fixture.
    gui::frameState() = gui::FrameState{};
    threadErrorClear();
  }

  // Reuses the window the object already has and opens one only if there is none, so a test can
  // call it without getting a second window. The result is null both when no window opens and when
  // the window holds another kind of pane; callers assert on it before use.
  TTextSubWindow* paneOf(nobject& o) {
    gui::TNOBWindow* window = gui::findWindowOfObject(o);
    if (window == nullptr) window = dynamic_cast<gui::TNOBWindow*>(gui::showObjectWindow(o, nullptr, true, true));
    return window == nullptr ? nullptr : dynamic_cast<TTextSubWindow*>(window->pane());
  }

  // Members are destroyed in reverse order, so area_ goes first, while the page and the scripted
  // answers are still alive, and settings_ goes last.
  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"u 10"};
  gui::WindowViewServices services_;
  ObjectViewServices* previous_ = nullptr;
  QMdiArea area_;
};

// Covers the path from typed keys to the stored text: the keys change only the editor, and reading
// a data member of the object is what brings the pending edits over, with the window still open.
TEST_F(TextWindows, EditsReachTheObjectWithoutClosingTheWindow) {
  auto* notes = new TextObject;
  notes->appendBuffer("first\r\nsecond\r\n");
  ASSERT_TRUE(notes->assignName(vstring("NOTES"), true, true));
  TTextSubWindow* pane = paneOf(*notes);
  ASSERT_NE(pane, nullptr) << "text objects get the text pane";
  // The editor's text has bare LF ends while the object keeps CR LF, so the two are compared in
  // different forms throughout these tests.
  EXPECT_EQ(pane->editor().text(), "first\nsecond\n");
  EXPECT_EQ(notes->pane(), pane);

  QTextCursor c = pane->editor().textCursor();
  // The text ends with a line end, so the end of the document is an empty last line and "third"
  // starts a new line instead of extending "second".
  c.movePosition(QTextCursor::End);
  pane->editor().setTextCursor(c);
  QTest::keyClicks(&pane->editor(), "third");
  QTest::keyClick(&pane->editor(), Qt::Key_Return);
  QTest::keyClicks(&pane->editor(), "fourth");
  // @LINECOUNT, as the evaluator asks for it.
  MemberValue lines;
  // No commit is called before this. The request itself must take in the typed lines, or the count
  // would still be 2.
  notes->evaluateDataMember(lines, vstring("@LINECOUNT"), vstring(), textmember::kLineCount);
  ASSERT_TRUE(lines.number.has_value());
  // "fourth" was typed without Return; it counts as a line because committing closes the text with
  // a line end.
  EXPECT_EQ(*lines.number, 4);
  EXPECT_EQ(std::string(notes->view()), "first\r\nsecond\r\nthird\r\nfourth\r\n");
  EXPECT_FALSE(pane->hasPendingEdits());
  EXPECT_EQ(pane->commitEdits(false), 0) << "nothing new to take";

  // A refused scale returns 0 and leaves the old one in force; an accepted one returns 1.
  EXPECT_EQ(pane->setScale(0.05), 0);
  EXPECT_EQ(pane->scale(), 1.0);
  EXPECT_EQ(pane->setScale(2), 1);
  // Only a lower bound for the four lines, as the exact height depends on the font in use.
  EXPECT_GT(pane->measureContentHeight(), 4 * 10);
}

// The print options asked from a text's window: whether the selection was
// offered, and the range the user takes.
bool offeredSelection = false;
// Kept at namespace scope because the asker is a plain function with no object to hold state. In
// these tests 0 takes the whole text and 1 the selection.
int32_t chosenRange = 0;
// Answers in place of the print dialog: it records whether a selection was offered, writes the
// wanted range into the shared print setup, where the printing code finds it, and accepts by
// returning 1.
int32_t answerPrintOptions(const char*, bool selectionAvailable, bool) {
  offeredSelection = selectionAvailable;
  platform::printSetup().options.printRange = chosenRange;
  return 1;
}

// Gets the words of a printed PDF by running pdftotext and collecting its output. The tool's error
// text is merged into the result, so when it fails its message shows up in the failed expectation;
// if the pipe cannot be opened the result is empty.
std::string pdfWords(const std::string& pdf) {
  std::FILE* pipe = popen(("pdftotext -layout " + pdf + " - 2>&1").c_str(), "r");
  std::string out;
  // A line longer than the buffer arrives in several reads, and appending them joins it again.
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  return out;
}

// Printed from its window, a text offers its editor's selection as the
// range: "Current Selection" prints the selected lines alone, "Entire
// Table/Text" the whole text; without a selection none is offered.
TEST_F(TextWindows, PrintingFromTheWindowOffersTheEditorsSelection) {
  auto* notes = new TextObject;
  notes->appendBuffer("alpha line\r\nbravo line\r\ncharlie line\r\n");
  ASSERT_TRUE(notes->assignName(vstring("NOTES"), true, true));
  TTextSubWindow* pane = paneOf(*notes);
  ASSERT_NE(pane, nullptr);
  const std::string pdf = testing::freshTestPath("TextSelection.pdf").string();
  // The target names no printer, only a file, so each print ends up in a PDF that can be read
  // back.
  PrintJobPrinter printer(platform::PrinterTarget{"", pdf});
  ViewPrinter* previousPrinter = installViewPrinter(&printer);
  // Both installers return what was installed before. The test puts those back at its end, since
  // the printer is a local object and must not stay installed after it.
  PrintOptionsAsker previousAsker = installPrintOptionsAsker(answerPrintOptions);
  auto printFromWindow = [&](int32_t range) {
    chosenRange = range;
    // Cleared before each print, so that a true left from the last one cannot pass for an offer
    // made in this one.
    offeredSelection = false;
    // Marks the print as started from a window for as long as the lambda runs; the scope ends by
    // itself on return.
    const PrintFromWindowScope fromWindow;
    pane->print();
    EXPECT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    return pdfWords(pdf);
  };
  // "bravo line" and the start of the next line selected.
  QTextCursor c = pane->editor().textCursor();
  // From the start, the first NextBlock moves to "bravo line". The second keeps the anchor there
  // and so selects that line with its end, and three steps right add "cha" of the third line.
  c.movePosition(QTextCursor::Start);
  c.movePosition(QTextCursor::NextBlock);
  c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 3);
  pane->editor().setTextCursor(c);
  // The selection comes back with CR LF ends, and the partly selected last line is closed with a
  // line end as well.
  EXPECT_EQ(pane->selectedText(), "bravo line\r\ncha\r\n");

  std::string words = printFromWindow(1);
  EXPECT_TRUE(offeredSelection);
  EXPECT_NE(words.find("bravo line"), std::string::npos) << words;
  EXPECT_NE(words.find("cha"), std::string::npos) << words;
  EXPECT_EQ(words.find("alpha"), std::string::npos) << words;
  // "cha" must be found and "charlie" must not: together they show that the print stops inside the
  // third line and is not widened to whole lines.
  EXPECT_EQ(words.find("charlie"), std::string::npos) << words;

  // The selection is still set here, so printing the whole text shows that the chosen range
  // decides, not the mere presence of a selection.
  words = printFromWindow(0);
  EXPECT_NE(words.find("alpha line"), std::string::npos) << words;
  EXPECT_NE(words.find("charlie line"), std::string::npos) << words;

  c.clearSelection();
  // textCursor() returned a copy, so clearing its selection has no effect on the editor until the
  // cursor is set again.
  pane->editor().setTextCursor(c);
  // Range 1 is asked for again, this time with nothing selected.
  words = printFromWindow(1);
  EXPECT_FALSE(offeredSelection);
  EXPECT_NE(words.find("alpha line"), std::string::npos) << "no selection prints the whole text";
  (void)installPrintOptionsAsker(previousAsker);
  (void)installViewPrinter(previousPrinter);
}

// Insert Text File puts a file's text into the shown object at the caret;
// a file that cannot be read is reported and changes nothing.
TEST_F(TextWindows, InsertTextFilePutsTheFileAtTheCaret) {
  auto* notes = new TextObject;
  notes->appendBuffer("first\r\nlast\r\n");
  ASSERT_TRUE(notes->assignName(vstring("NOTES"), true, true));
  TTextSubWindow* pane = paneOf(*notes);
  ASSERT_NE(pane, nullptr);
  gui::TNOBWindow* window = gui::findWindowOfObject(*notes);
  ASSERT_NE(window, nullptr);
  QTextCursor c = pane->editor().textCursor();
  // Start and then one line down puts the caret before "last", where the file's text has to go in.
  c.movePosition(QTextCursor::Start);
  c.movePosition(QTextCursor::Down);
  pane->editor().setTextCursor(c);

  const std::string path = testing::freshTestPath("inserted.txt").string();
  {
    // Binary mode writes the CR LF ends exactly as given on any platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("one\r\ntwo\r\n", f);
    std::fclose(f);
  }
  ui::FileDialogAnswer answer;
  answer.path = path;
  // The answer has to be queued before the command, because the command asks for the file while it
  // runs.
  ui_->expectFileDialog(answer);
  window->onCommand(gui::menucommand::kInsertTextFile);
  ASSERT_EQ(ui_->fileDialogs().size(), 1u);
  EXPECT_EQ(ui_->fileDialogs().back().kind, 809);
  (void)pane->commitEdits(false);
  // Read after a commit, as the insertion is made in the editor. The file's own last line end
  // separates "two" from "last", and no blank line is added.
  EXPECT_EQ(std::string(notes->view()), "first\r\none\r\ntwo\r\nlast\r\n");

  // Nothing is written to this path, so the read fails. The command then shows a message, which
  // needs a queued answer of its own.
  answer.path = testing::freshTestPath("missing.txt").string();
  ui_->expectFileDialog(answer);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  window->onCommand(gui::menucommand::kInsertTextFile);
  EXPECT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the error is shown, not left pending";
  // The object still holds the result of the first insertion.
  EXPECT_EQ(std::string(notes->view()), "first\r\none\r\ntwo\r\nlast\r\n");
}

TEST_F(TextWindows, AProtectedProgramShowsOnlyThePlaceholder) {
  auto* program = new Program("SECRET", "x = 1\r\n");
  // Marked before paneOf() opens the window, so the pane is made for a program that is already
  // protected.
  program->markEncrypted();
  ASSERT_TRUE(program->assignName(vstring("SECRET"), true, true));
  TTextSubWindow* pane = paneOf(*program);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isProtected());
  EXPECT_EQ(pane->editor().text(), "Encrypted program\n");
  // Lifts the editor's read-only state on purpose: the program's text has to stay out of reach of
  // edits even when keys can get to the editor.
  pane->editor().setReadOnly(false);
  QTest::keyClicks(&pane->editor(), "changed");
  // Returns 0 because nothing was taken. The next checks cover both sides: the program keeps its
  // real text, and the pane shows the placeholder without the typed word.
  EXPECT_EQ(pane->commitEdits(true), 0);
  EXPECT_EQ(std::string(program->text()), "x = 1\r\n") << "nothing is taken back";
  EXPECT_EQ(pane->editor().text(), "Encrypted program\n");
}

TEST_F(TextWindows, OpenShowsTheDocumentInATextWindow) {
  // The count taken first shows that opening added exactly one window; new windows join the end of
  // the list, which is why back() finds them.
  const size_t before = gui::openWindows().size();
  std::unique_ptr<ui::TextWindow> handle = ui::openTextWindow({"TEXT", "notes.txt", "a\r\nb\r\n"});
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(gui::openWindows().size(), before + 1);
  auto* window = dynamic_cast<TTextEditWindow*>(gui::openWindows().back());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind(), 3);
  ASSERT_NE(window->textPane(), nullptr);
  EXPECT_EQ(window->textPane()->editor().text(), "a\nb\n");
  EXPECT_FALSE(window->isModified());
  // An unmodified document may close without a question, and no answer is scripted for one.
  EXPECT_TRUE(handle->queryClose());

  std::unique_ptr<ui::TextWindow> program = ui::openTextWindow({"PROGRAM", "run.prg", "if x then\r\nendif\r\n"});
  ASSERT_NE(program, nullptr);
  auto* programWindow = dynamic_cast<TTextEditWindow*>(gui::openWindows().back());
  ASSERT_NE(programWindow, nullptr);
  // The type word passed to openTextWindow() decides the window: "TEXT" gave kind 3 above,
  // "PROGRAM" gives kind 4 with syntax colouring on.
  EXPECT_EQ(programWindow->kind(), 4);
  EXPECT_TRUE(programWindow->textPane()->editor().isColoring());
}

// File > Run with a program opened from a file in front proposes that
// program, by its path, and OK runs the window's text.
TEST_F(TextWindows, RunProposesTheProgramOpenedInFront) {
  const std::string path = testing::freshTestPath("opened.prg").string();
  std::unique_ptr<ui::TextWindow> handle = ui::openTextWindow({"PROGRAM", path, "string ran = \"window\"\r\n"});
  ASSERT_NE(handle, nullptr);
  auto* window = dynamic_cast<TProgramWindow*>(gui::openWindows().back());
  ASSERT_NE(window, nullptr);
  // Puts the window in front by hand; the proposal checked below depends on which child is active.
  gui::frameState().activeChild = window;
  // Its bar starts with Run.
  auto* bar = dynamic_cast<gui::CommandBar*>(window->defaultButtonBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->strip().captionStringId(), 862);
  EXPECT_EQ(gui::barCaptionText(862).substr(0, 4), "Run ");
  // So does its right-button menu.
  const gui::MenuItem* popup = programWindowPopup();
  ASSERT_NE(popup, nullptr);
  // Built with the window as its target and owned by this test, which deletes it below.
  QMenu* menu = gui::buildMenu(*popup, window);
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("R&un..."));
  delete menu;
  ui::DialogValues chosen;
  // Item 860 holds the program's path, both in this answer and in the values the dialog was opened
  // with.
  chosen.setText(860, path);
  ui_->expectDialog("PROG_RUN", ui::kAnswerOk, chosen);
  ASSERT_EQ(testing::runCommandLine("run"), 0);
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  // The request keeps what the dialog proposed before any answer was applied, so this checks the
  // proposal and not the text set in the answer above.
  EXPECT_EQ(ui_->dialogRequests()[0].values.text(860), path) << "not Untitled";
  // Looked up in upper case, though the program wrote the name in lower case.
  auto* ran = dynamic_cast<StringObj*>(page_->findObject(vstring("RAN"), 0, false));
  ASSERT_NE(ran, nullptr) << "the window's program ran, though no file holds it";
  EXPECT_EQ(ran->text().view(), "window");
}

// A run of the window's program that stops on an error names the file and
// the line in its message and marks the line in the window: selected, the
// caret at its start, counted in lines as the window shows them (after a
// comment of several bytes to a character, blank lines and a continued
// statement). The line typed over and run again stops on the next error.
TEST_F(TextWindows, AnErrorThatStopsTheProgramNamesAndMarksItsLine) {
  const std::string path = testing::freshTestPath("marked.prg").string();
  // By line: 1 is the comment in multi-byte characters, 2 and 3 are blank, 4 and 5 are one
  // continued statement, 6 has the unmatched parenthesis, 7 is good and 8 is the second error.
  // Counting statements instead of lines, or bytes instead of characters, would mark the wrong
  // place.
  const std::string text =
      "' \xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xE6\x97\xA5\xE6\x9C\xAC\r\n"
      "\r\n\r\nscalar a = 1 + _\r\n  2\r\nscalar bad = (a + 2\r\nscalar after = 1\r\nscalar worse = )\r\n";
  std::unique_ptr<ui::TextWindow> handle = ui::openTextWindow({"PROGRAM", path, text});
  ASSERT_NE(handle, nullptr);
  auto* window = dynamic_cast<TProgramWindow*>(gui::openWindows().back());
  ASSERT_NE(window, nullptr);
  gui::frameState().activeChild = window;
  TEditClient& editor = window->textPane()->editor();
  struct Case {
    std::string message;
    int marked;  // the caret's block after the run, from 0
    const char* line;
  };
  const Case cases[] = {
      {path + " line 6: Unmatched parenthesis in \"SCALAR BAD = (A + 2\".", 5, "scalar bad = (a + 2"},
      {path + " line 8: Syntax error in \"SCALAR WORSE = )\".", 7, "scalar worse = )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ui::DialogValues chosen;
    chosen.setText(860, path);
    ui_->expectDialog("PROG_RUN", ui::kAnswerOk, chosen);
    ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
    // Messages add up over the passes, so the check is for one more than before.
    const size_t before = ui_->shownMessages().size();
    (void)testing::runCommandLine("run");
    ASSERT_EQ(ui_->shownMessages().size(), before + 1);
    EXPECT_EQ(ui_->shownMessages().back().text, c.message);
    const QTextCursor caret = editor.textCursor();
    EXPECT_EQ(caret.blockNumber(), c.marked);
    // The selection runs backwards, with the anchor at the line's end and the caret at its start.
    // That is why the position is 0 while the whole line is selected, and why insertText() then
    // replaces the line.
    EXPECT_EQ(caret.positionInBlock(), 0) << "the caret at the line's start";
    EXPECT_EQ(caret.selectedText(), QString::fromUtf8(c.line)) << "the line selected";
    // Typed over, as the user mends it.
    editor.textCursor().insertText(QStringLiteral("scalar mended = 1"));
  }
  // The run opened the program's log, which goes with the program.
  auto* log = dynamic_cast<TMessageLogWindow*>(gui::openWindows().back());
  ASSERT_NE(log, nullptr);
  window->closeWindow();
  log->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A program's window and then its log's closed in one turn (as Window >
// Close All Objects closes them): the program and its log go before the
// log's window is deleted, which then reads the log no more.
TEST_F(TextWindows, AProgramAndItsLogWindowClosedTogetherLeaveNothingDangling) {
  const std::string path = testing::freshTestPath("logged.prg").string();
  std::unique_ptr<ui::TextWindow> handle = ui::openTextWindow({"PROGRAM", path, "scalar fine = 1\r\n"});
  ASSERT_NE(handle, nullptr);
  auto* window = dynamic_cast<TProgramWindow*>(gui::openWindows().back());
  ASSERT_NE(window, nullptr);
  TMessageLogWindow* log = openProgramLogWindow(*window->program());
  ASSERT_NE(log, nullptr);
  // No events are handled between the two closes, so both deletions are waiting when
  // sendPostedEvents() runs. They are sent in the order they were posted: the program's window
  // first, and the log's window after it.
  window->closeWindow();
  log->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gui::openWindows().empty());
}

TEST_F(TextWindows, ProgramWindowCaptionBackupAndCommands) {
  // Has to be on before the save below, which then keeps the file's previous contents in a backup.
  globalSettings().backupProgram = 1;
  const std::filesystem::path file = testing::freshTestPath("a.prg");
  // The file on disk differs from the program's text, so the saved file and the backup can be told
  // apart.
  testing::writeFileBytes(file, "old\r\n");
  auto program = std::make_unique<Program>();
  program->appendBuffer("x = 1\r\ny = 2\r\n");
  // The window takes over the program and its text; the path gives the name and the place to save,
  // and the file's "old" is not loaded. The caption shows the file name in upper case and the path
  // unchanged.
  TProgramWindow* window = openProgramWindow(std::move(program), file.string());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->caption().view(), "Program: A.PRG - (" + file.string() + ")");
  ASSERT_NE(window->textPane(), nullptr);
  EXPECT_TRUE(window->textPane()->editor().isColoring());

  // Selecting everything also reaches the empty last line after the final line end. That line gets
  // no quote mark: the result has two, not three.
  window->textPane()->editor().selectAll();
  window->onCommand(programcommand::kComment);
  EXPECT_EQ(window->textPane()->editor().text(), "'x = 1\n'y = 2\n") << "the lines of the selection";
  EXPECT_EQ(window->save(), 1);
  EXPECT_EQ(testing::readFileBytes(file), "'x = 1\r\n'y = 2\r\n");
  // The backup lies beside the file, with the first letter of the extension replaced by a tilde:
  // a.prg gives a.~rg.
  const std::filesystem::path backup = file.parent_path() / "a.~rg";
  EXPECT_EQ(testing::readFileBytes(backup), "old\r\n") << "the previous contents";

  // The right-button menu's commands reach the window.
  const gui::MenuItem* popup = programWindowPopup();
  ASSERT_NE(popup, nullptr);
  QMenu* menu = gui::buildMenu(*popup, window);
  QAction* uncomment = nullptr;
  // Actions are found by their text, which includes the ampersand that marks the shortcut letter.
  for (QAction* a : menu->actions()) {
    if (a->text() == QStringLiteral("Uncomm&ent Selection")) uncomment = a;
  }
  ASSERT_NE(uncomment, nullptr);
  window->textPane()->editor().selectAll();
  uncomment->trigger();
  // Handles waiting events first, so a command that reaches the window queued has also run before
  // the text is checked.
  QApplication::processEvents();
  EXPECT_EQ(window->textPane()->editor().text(), "x = 1\ny = 2\n");
  // Next repeats the last find.
  TEditClient& editor = window->textPane()->editor();
  // A cursor made from a document starts at position 0, so the search begins at the top.
  QTextCursor top(editor.document());
  editor.setTextCursor(top);
  ASSERT_TRUE(editor.findText("=", true, false, false));
  QAction* next = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text() == QStringLiteral("&Next")) next = a;
  }
  ASSERT_NE(next, nullptr);
  next->trigger();
  QApplication::processEvents();
  // The first find stops at the = in position 2. "x = 1" and its line end take positions 0 to 5,
  // so y is at 6 and the next = at 8.
  EXPECT_EQ(editor.textCursor().selectionStart(), 8) << "the second line's =";
  // Deleting the menu also deletes the actions found in it, so it waits until the last one was
  // triggered.
  delete menu;

  // The encrypted copy gets a window of its own and no file name, hence the untitled caption.
  TProgramWindow* copy = window->makeEncryptedCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->program()->encrypted());
  EXPECT_TRUE(copy->isUntitled());
  EXPECT_EQ(copy->caption().view(), "Program: UNTITLED");
  EXPECT_EQ(copy->makeEncryptedCopy(), nullptr) << "nothing for an encrypted program";
}

TEST_F(TextWindows, AProgramsLogWindow) {
  Program program("MYPROG.PRG", "logmsg hi\r\n");
  MessageLog& log = program.messageLog();
  log.beginLogging();
  (void)log.addLine(loglevel::kMessage, "a message");
  (void)log.addLine(loglevel::kError, "an error");
  // Opened after two lines were logged, so the window must fill its pane from what the log already
  // holds.
  TMessageLogWindow* window = openProgramLogWindow(program);
  ASSERT_NE(window, nullptr);
  // The program's name with its extension replaced by TXT, below some folder; just the end is
  // compared, as the folder depends on the setup.
  EXPECT_TRUE(window->name().view().ends_with("/MYPROG.TXT")) << window->name().view();
  EXPECT_EQ(window->caption().view(), "Program Log: MYPROG");
  EXPECT_FALSE(window->needsSaving()) << "closing a log window asks nothing";
  TTextSubWindow* pane = window->textPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->editor().text(), "a message\nan error\n");
  (void)log.addLine(loglevel::kProgram, "later");
  EXPECT_EQ(pane->editor().text(), "a message\nan error\nlater\n") << "later lines reach the pane";
  // Block 1 is the error line. It was logged before there was a pane, so its red colour shows that
  // the level is stored with the line.
  QTextCursor inError(pane->editor().document()->findBlockByNumber(1));
  inError.movePosition(QTextCursor::Right);
  EXPECT_EQ(inError.charFormat().foreground().color(), QColor(255, 0, 0));

  const std::filesystem::path saved = testing::freshTestPath("Run Log.rtf");
  // The title given here is the path that writeFile() writes to and that the caption then shows;
  // the name in front of it loses its extension and turns to upper case.
  window->setTitleText(vstring(saved.string().c_str()));
  EXPECT_EQ(window->writeFile(), 1);
  EXPECT_TRUE(window->isSaved());
  EXPECT_EQ(window->caption().view(), "Program Log: RUN LOG - (" + saved.string() + ")") << "the path as it is";
  // The .rtf file really holds rich text, which begins with this mark.
  EXPECT_TRUE(testing::readFileBytes(saved).starts_with("{\\rtf1"));
  window->closeWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The lines belong to the program's log, which outlives the window here because the program is a
  // local of this test.
  EXPECT_EQ(log.allLines().size(), 3u) << "the log keeps its lines when its window goes";
}

// Finds the open window that shows this very log, compared by address, so two logs with equal
// lines are not confused. Null means that no open window shows it.
TMessageLogWindow* windowOfLog(const MessageLog& log) {
  for (gui::TBaseWindow* w : gui::openWindows()) {
    auto* window = dynamic_cast<TMessageLogWindow*>(w);
    if (window != nullptr && &window->log() == &log) return window;
  }
  return nullptr;
}

// A program's first log line opens its log window; the sample and the time
// stamp go in as lines; the window goes with the program.
TEST_F(TextWindows, AProgramsFirstLogLineOpensItsWindow) {
  const MessageLog* gone = nullptr;
  {
    Program program("MYPROG.PRG", "");
    const MessageLog& log = program.messageLog();
    gone = &log;
    // Logging is not begun explicitly here; the first message has to do that and open the window
    // as well.
    program.logMessage("first");
    TMessageLogWindow* window = windowOfLog(log);
    ASSERT_NE(window, nullptr) << "the first line opens the window";
    EXPECT_EQ(window->caption().view(), "Program Log: MYPROG");
    ASSERT_NE(window->textPane(), nullptr);
    EXPECT_EQ(window->textPane()->editor().text(), "first\n");

    // On a page of 10 undated observations @TREND runs 0 to 9: of 3 to 8
    // the observations 6, 7 and 8 pass.
    sample s(activePage(), -1, nullptr);
    s.setFromText(vstring("3 8 if @trend>4"), 0, false);
    ASSERT_FALSE(threadErrorPending());
    program.messageLog().addSample(SampleResultHeader(s, false));
    program.messageLog().addTimeStamp();
    const std::vector<std::string> lines = log.allLines();
    // One line from the message, two from the sample and one from the time stamp.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Sample: 3 8 IF @TREND>4");
    EXPECT_EQ(lines[2], "Included observations: 3");
    EXPECT_TRUE(lines[3].starts_with("Date: ") && lines[3].find("   Time: ") != std::string::npos) << lines[3];
    EXPECT_EQ(window->textPane()->editor().text(), lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n");

    // The window closed, later lines reach the text only; no second window.
    window->closeWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.logMessage("later");
    EXPECT_EQ(windowOfLog(log), nullptr);
    // The four lines above and "later".
    EXPECT_EQ(log.allLines().size(), 5u);
  }
  {
    // This program's window is left open when the scope ends, unlike the first one's, so here the
    // end of the program has to take the window away.
    Program program("OTHER.PRG", "");
    program.logMessage("shown");
    ASSERT_NE(windowOfLog(program.messageLog()), nullptr);
    gone = &program.messageLog();
  }
  EXPECT_EQ(windowOfLog(*gone), nullptr) << "a log's window goes with the log";
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Without the window system's hooks (a run without windows) nothing opens.
  const MessageLog::WindowHooks installed = MessageLog::installWindowHooks({});
  MessageLog headless;
  // With empty hooks logging still becomes active, but the log gets no pane. The hooks are shared
  // by the whole process, so the installed ones are put back right after.
  headless.beginLogging(true);
  EXPECT_TRUE(headless.isActive());
  EXPECT_EQ(headless.pane(), nullptr);
  (void)MessageLog::installWindowHooks(installed);
}

TEST_F(TextWindows, TheCommandWindowRunsTheLineAtTheCaret) {
  // Started without loading settings, so values stored on the machine cannot change what the
  // window does.
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = false});
  CommandWindow* window = createCommandWindow(true);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->caption().view(), "COMMAND");
  EXPECT_TRUE(window->name().view().ends_with("/commandlog.txt")) << "the name its contents are saved under";
  TEditClient* editor = window->editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isCommandMode());
  EXPECT_FALSE(editor->isColoring());

  QTest::keyClicks(editor, "scalar k = 3");
  QTest::keyClick(editor, Qt::Key_Return);
  // The object exists as soon as the key press returns: Return runs the line at once, not through
  // the event queue.
  auto* k = dynamic_cast<Scalar*>(activePage()->findObject(vstring("K"), 0, false));
  ASSERT_NE(k, nullptr) << editor->text();
  EXPECT_EQ(k->value(), 3);
  EXPECT_EQ(editor->text(), "scalar k = 3\n");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(editor->text(), "scalar k = 3\n") << "an empty last line runs nothing";

  // A line run from higher up is copied to the end.
  QTest::keyClicks(editor, "k = k + 1");
  QTest::keyClick(editor, Qt::Key_Return);
  QTextCursor top = editor->textCursor();
  top.setPosition(2);
  editor->setTextCursor(top);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(editor->text(), "scalar k = 3\nk = k + 1\nscalar k = 3\n");

  // A database engine's warning is a line at the end; a caret inside the
  // text stays where it is.
  top.setPosition(2);
  editor->setTextCursor(top);
  (void)databaseWarningMessage("index rebuilt");
  EXPECT_EQ(editor->text(), "scalar k = 3\nk = k + 1\nscalar k = 3\nWARNING: index rebuilt\n");
  EXPECT_EQ(editor->textCursor().position(), 2);
  // Removes the warning line, so the document again ends in the empty line that the history keys
  // fill.
  editor->setText("scalar k = 3\nk = k + 1\nscalar k = 3\n");
  EXPECT_EQ(k->value(), 3);

  // The history walks back from the newest entry: first the repeated "scalar k = 3", then "k = k +
  // 1". The two steps down pass "scalar k = 3" again and end beyond it on an empty line.
  QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(editor->document()->lastBlock().text(), QStringLiteral("scalar k = 3"));
  QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(editor->document()->lastBlock().text(), QStringLiteral("k = k + 1"));
  QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(editor->document()->lastBlock().text(), QString()) << "past the newest the line empties";

  // While a program runs nothing runs from the window.
  commandProcessorState().programRunning = true;
  QTest::keyClicks(editor, "k = 10");
  QTest::keyClick(editor, Qt::Key_Return);
  commandProcessorState().programRunning = false;
  EXPECT_EQ(k->value(), 3);

  // Taken after the refused line, so the comparison below also covers what that attempt left in
  // the text.
  const std::string text = editor->text();
  QTest::keyClick(editor, Qt::Key_F4);
  EXPECT_TRUE(window->isFloating()) << "the toggle comes queued";
  QApplication::processEvents();
  EXPECT_FALSE(window->isFloating());
  QTest::keyClick(editor, Qt::Key_F4);
  QApplication::processEvents();
  EXPECT_TRUE(window->isFloating()) << "F4 twice";
  EXPECT_EQ(window->editor()->text(), text) << "the text stays";
  // Three commands ran. "scalar k = 3" is counted twice, so repeats are kept, and the refused "k =
  // 10" was not entered.
  EXPECT_EQ(window->editor()->history().count(), 3);
  // The window's Previous and Next buttons reach the pane as actions 7 and 8.
  window->paneCommand(7);
  EXPECT_EQ(window->editor()->document()->lastBlock().text(), QStringLiteral("scalar k = 3"));
  window->paneCommand(8);
  EXPECT_EQ(window->editor()->document()->lastBlock().text(), QString());
  // close() returns false because the window does not go away; it changes to docked instead.
  EXPECT_FALSE(window->close()) << "closing the floating window docks it";
  EXPECT_FALSE(window->isFloating());
  EXPECT_EQ(createCommandWindow(true), window) << "one per process";
}

// Saving asks whether the commands or the active workfile are saved when a
// workfile window is open (the workfile the first choice); without one the
// commands are saved at once.
TEST_F(TextWindows, SavingTheCommandWindow) {
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = false});
  CommandWindow* window = createCommandWindow(true);
  ASSERT_NE(window, nullptr);
  // The text ends without a line end and uses bare LF; the saved file has CR LF after both lines.
  window->editor()->setText("smpl @all\nshow x");
  const std::filesystem::path file = testing::freshTestPath("commandlog.txt");
  // With a full path as its title the window knows where to save and need not ask for a name.
  window->setTitleText(vstring(file.string().c_str()));
  gui::ScriptedDialogs dialogs;
  EXPECT_EQ(window->save(), 1);
  EXPECT_TRUE(dialogs.seen().empty()) << "no workfile window: nothing asked";
  EXPECT_EQ(testing::readFileBytes(file), "smpl @all\r\nshow x\r\n");

  // From here on a workfile window can be open, which is what makes save() ask.
  gui::installWorkfileWindows();
  workbook* book = activeWorkbook();
  ASSERT_NE(book, nullptr);
  gui::TWFWindow* workfileWindow = gui::openWorkfileWindow(*book);
  ASSERT_NE(workfileWindow, nullptr);
  // A new text, so that a file written in spite of Cancel would show.
  window->editor()->setText("show y");
  // Scripts the next dialog: 2 answers with Cancel, and the function inspects the dialog's items
  // while it is open.
  dialogs.expect({"SAVE_CWIN", {}, 2, [](gui::ModalWindow& d) {
                    EXPECT_EQ(d.itemText(commandsave::kCommands), "Save &Commands as commandlog.txt");
                    EXPECT_TRUE(d.itemText(commandsave::kWorkfile).starts_with("Save &Workfile as "));
                    auto* workfileChoice = dynamic_cast<QRadioButton*>(d.item(commandsave::kWorkfile));
                    ASSERT_NE(workfileChoice, nullptr);
                    EXPECT_TRUE(workfileChoice->isChecked()) << "the workfile first";
                  }});
  EXPECT_EQ(window->save(), 0) << "Cancel saves nothing";
  EXPECT_EQ(testing::readFileBytes(file), "smpl @all\r\nshow x\r\n");
  // No button is given this time, so the dialog is accepted; the "1" picks the commands in place
  // of the preselected workfile.
  dialogs.expect({"SAVE_CWIN", {{commandsave::kCommands, "1"}}});
  EXPECT_EQ(window->save(), 1);
  EXPECT_EQ(testing::readFileBytes(file), "show y\r\n");
  // Save As uses a dialog of its own, with labels that name no file.
  dialogs.expect({"SAVEAS_CWIN", {}, 2, [](gui::ModalWindow& d) {
                    EXPECT_EQ(d.itemText(commandsave::kCommands), "Save &Command Log");
                    EXPECT_EQ(d.itemText(commandsave::kWorkfile), "Save Active &Workfile");
                  }});
  EXPECT_EQ(window->saveAs(), 0);
  // No dialog came up unscripted, and with none pending each scripted one was really shown.
  EXPECT_TRUE(dialogs.unexpected().empty());
  EXPECT_EQ(dialogs.pending(), 0u);
}

// Checks the placing as plain arithmetic, without a window. A stored rectangle that is too narrow
// or too low gives way to the default. One that reaches outside is moved before it is cut: 900 +
// 400 passes 1000, so the left edge becomes 600, and 700 + 200 passes 800, so the top becomes 600.
// A width of 1200 cannot fit by moving and is cut to 1000.
TEST(FloatingCommandRect, StoredDefaultCutAndMoved) {
  struct Case {
    const char* what;
    gui::Rect stored;
    gui::Size client;
    // Sets the default height: five times a font height of 13 gives 65 for the text, while five
    // times 8 gives 40, which is below the minimum of 50.
    int32_t fontHeight;
    // With an iconic frame the stored rectangle is kept even where it lies outside the client.
    bool iconic;
    gui::Rect placed;
  };
  // Caption 18, borders 4, no toolbar: the chrome is 26 pixels high.
  const Case cases[] = {
      {"as stored", {10, 20, 400, 200}, {1000, 800}, 13, false, {10, 20, 400, 200}},
      {"too narrow: the default", {10, 20, 149, 200}, {1000, 800}, 13, false, {638, 1, 360, 26 + 65}},
      {"too low: the default", {10, 20, 400, 35}, {1000, 800}, 13, false, {638, 1, 360, 26 + 65}},
      {"at least 50 for the text", {0, 0, 0, 0}, {1000, 800}, 8, false, {638, 1, 360, 26 + 50}},
      {"moved inside", {900, 700, 400, 200}, {1000, 800}, 13, false, {600, 600, 400, 200}},
      {"cut to the client", {-50, -5, 1200, 900}, {1000, 800}, 13, false, {0, 0, 1000, 800}},
      {"a small client", {0, 0, 0, 0}, {300, 60}, 13, false, {0, 0, 300, 60}},
      {"an iconic frame moves nothing", {900, 700, 400, 200}, {1000, 800}, 13, true, {900, 700, 400, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FloatingCommandMeasures m;
    m.client = c.client;
    m.frameIconic = c.iconic;
    m.captionHeight = 18;
    m.frameBorder = 4;
    m.fontHeight = c.fontHeight;
    EXPECT_EQ(floatingCommandRect(c.stored, m), c.placed);
  }
}

// Each toggle writes what the window was; floating again it takes the
// rectangle it had; the List command opens the completion list.
TEST_F(TextWindows, TheCommandWindowKeepsItsPlaceAndLists) {
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = false});
  // A fresh folder set before the window is created, so the values read below can only come from
  // this test.
  globalSettings().iniFolder = testing::freshTestPath("command ini").string();
  std::filesystem::create_directories(globalSettings().iniFolder);
  CommandWindow* window = createCommandWindow(true);
  ASSERT_NE(window, nullptr);
  // Makes the starting state certain, since the toggles that follow assume a floating window.
  if (!window->isFloating()) window->toggleDocking();
  ASSERT_NE(window->subWindow(), nullptr);
  // A rectangle unlike the default one, so that finding it again proves it was stored.
  window->subWindow()->setGeometry(50, 60, 400, 200);
  window->toggleDocking();
  EXPECT_FALSE(window->isFloating());
  const SettingsStore store(globalSettings());
  using namespace commandwindowkey;
  // The default -1 differs from the stored values expected here, so a missing key cannot pass for
  // one.
  EXPECT_EQ(store.readInt(settingssection::kPosition, kFloating, -1), 1);
  EXPECT_EQ(store.readInt(settingssection::kPosition, kLeft, -1), 50);
  EXPECT_EQ(store.readInt(settingssection::kPosition, kTop, -1), 60);
  EXPECT_EQ(store.readInt(settingssection::kPosition, kWidth, -1), 400);
  EXPECT_EQ(store.readInt(settingssection::kPosition, kHeight, -1), 200);
  // Changes the docked window's shape. If docking geometry were remembered too, floating again
  // would bring back this rectangle and not the earlier one.
  window->subWindow()->setGeometry(0, 0, 1000, 100);
  window->toggleDocking();
  EXPECT_TRUE(window->isFloating());
  // The toggle stores the state being left, so the key reads 0 although the window floats by now.
  EXPECT_EQ(store.readInt(settingssection::kPosition, kFloating, -1), 0) << "docked when it toggled";
  EXPECT_EQ(window->subWindow()->geometry(), QRect(50, 60, 400, 200));

  TEditClient* editor = window->editor();
  ASSERT_NE(editor, nullptr);
  editor->setText("");
  // Both entries begin with the word typed below, so there is more than one match and a list has
  // to open.
  editor->history().add("scalar alpha = 1");
  editor->history().add("scalar beta = 2");
  QTest::keyClicks(editor, "scalar");
  window->onCommand(kCommandListCompletion);
  ASSERT_NE(editor->completionPopup(), nullptr);
  const std::optional<std::string> chosen = editor->completionPopup()->chosenText();
  ASSERT_TRUE(chosen.has_value()) << "two entries match: the list opens at one";
  // Checks the common beginning only; which of the two entries is chosen is left open.
  EXPECT_TRUE(chosen->starts_with("scalar ")) << *chosen;
  editor->closeCompletion();
}

}  // namespace
}  // namespace tamrix
