/*
 * Drives the message boxes, dialogs, clipboard, posted calls and busy cursor through the port's
 * free functions, with either a scripted or a headless backend behind them. A scripted backend
 * hands out answers queued beforehand and records what it was asked; the headless one has nobody
 * to ask, so it cancels dialogs and gives message boxes their default. The installed backend, the
 * pending error and the cursor depth outlast a single call, so tests put back the previous
 * backend, clear the error and reset the depth.
 */
#include "platform/ui/ui_port.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"

namespace tamrix::ui {
namespace {

// The defaults make a plain request: file type index 1 and no suggested name. Tests pass another
// index to see how it comes back.
FileDialogRequest dialogOf(int32_t kind, int32_t initialIndex = 1, const char* initialName = "") {
  FileDialogRequest request;
  request.kind = kind;
  request.initialIndex = initialIndex;
  request.initialName = initialName;
  return request;
}

TEST(UiPort, ScriptedQuestionsTakeTheirScriptedAnswers) {
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YNC", kAnswerCancel);
  EXPECT_EQ(messageBox("MSG_QUESTION_YNC", "Save?"), kAnswerCancel);
  // Nothing is scripted for this box, so it gets its style's default answer, and it is still
  // recorded as shown.
  EXPECT_EQ(messageBox("MSG_ERROR", "Bad"), kAnswerOk);
  setStatusText("Working");
  clearStatusText();
  ASSERT_EQ(ui->shownMessages().size(), 2u);
  EXPECT_EQ(ui->shownMessages()[0].text, "Save?");
  // Clearing the status is recorded as an empty text, not left out.
  EXPECT_EQ(ui->statusTexts(), (std::vector<std::string>{"Working", ""}));
}

TEST(UiPort, YesNoQuestionIsTrueOnlyForYes) {
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", kAnswerYes);
  EXPECT_TRUE(askYesNo("Continue?"));
  ui->expectMessage("MSG_QUESTION_YN", kAnswerNo);
  EXPECT_FALSE(askYesNo("Continue?"));
  threadErrorSet(65);
  EXPECT_FALSE(askYesNo("Continue?")) << "cancelled unseen while an error is pending";
  // Cleared ahead of the ASSERT below, which returns from the test on failure and would leave the
  // error pending for later tests.
  threadErrorClear();
  // Three questions were asked but two are recorded, which shows that the one asked under the
  // error never reached the backend.
  ASSERT_EQ(ui->shownMessages().size(), 2u);
  EXPECT_EQ(ui->shownMessages()[1].style, "MSG_QUESTION_YN");
  EXPECT_EQ(ui->shownMessages()[1].text, "Continue?");
}

TEST(UiPort, EachStyleDefaultsToItsFirstButton) {
  // An unknown style name falls back to OK, so a misspelled style still gets an answer.
  const struct {
    const char* style;
    int32_t answer;
  } cases[] = {
      {"MSG_ERROR", kAnswerOk},          {"MSG_ERROR_BIG", kAnswerOk},
      {"MSG_EXCLAMATION", kAnswerOk},    {"MSG_EXCLAMATIONBIG", kAnswerOk},
      {"MSG_EXCLAMATION_OC", kAnswerOk}, {"MSG_EXCLAMATION_YNC", kAnswerYes},
      {"MSG_QUESTION_YN", kAnswerYes},   {"MSG_QUESTION_YNC", kAnswerYes},
      {"MSG_QUESTION_YAN", kAnswerYes},  {"MSG_QUESTION_YANC", kAnswerYes},
      {"MSG_SAVEWFAS_YN", kAnswerYes},   {"NO_SUCH_STYLE", kAnswerOk},
      {"REG_MSG_OK", kAnswerOk},         {"DB_OverwriteAll", 6},  // "Overwrite Object"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(defaultAnswerOf(c.style), c.answer);
  }
  // Pins the size of the style table; adding or removing a style means changing this number too.
  EXPECT_EQ(messageStyles().size(), 16u);
}

// While an error is pending every box and dialog reads as cancelled and
// nothing reaches the backend, whatever the backend.
TEST(UiPort, PendingErrorCancelsEveryDialogUnseen) {
  auto scripted = std::make_unique<ScriptedUiBackend>();
  // Ownership moves to the port on installation, so this raw pointer is kept for reading the
  // records afterwards.
  ScriptedUiBackend* backend = scripted.get();
  auto previous = installUiBackend(std::move(scripted));
  threadErrorSet(65);
  for (const MessageStyle& style : messageStyles()) {
    SCOPED_TRACE(style.name);
    // Cancel comes back even for styles without such a button, such as MSG_QUESTION_YN, so callers
    // must expect an answer that the box doesn't offer.
    EXPECT_EQ(messageBox(style.name, "text"), kAnswerCancel);
  }
  EXPECT_EQ(chooseFolder({nullptr, "Folder", ""}), std::nullopt);
  EXPECT_EQ(promptForText({nullptr, "Series", 1, ""}), std::nullopt);
  const FileDialogAnswer file = runFileDialog(dialogOf(800, 3));
  EXPECT_EQ(file.path, "");
  // A cancelled file dialog hands back the index it was given, here 3, beside an empty path.
  EXPECT_EQ(file.chosenIndex, 3);
  threadErrorClear();
  EXPECT_TRUE(backend->shownMessages().empty());
  EXPECT_TRUE(backend->fileDialogs().empty());
  EXPECT_TRUE(backend->folderRequests().empty());
  EXPECT_TRUE(backend->textPrompts().empty());

  // Passing null selects headless behaviour. The returned pointer, despite its name, is the
  // scripted backend just replaced.
  auto headless = installUiBackend(nullptr);
  threadErrorSet(65);
  EXPECT_EQ(messageBox("MSG_QUESTION_YN", "text"), kAnswerCancel) << "headless too";
  threadErrorClear();
  (void)installUiBackend(std::move(previous));
}

TEST(UiPort, FileDialogBelowTheFirstTypeShowsNothing) {
  testing::ScopedScriptedUi ui;
  // File types count from 1, so index 0 picks none: the call returns before the backend sees it,
  // with the index unchanged.
  const FileDialogAnswer answer = runFileDialog(dialogOf(801, 0));
  EXPECT_EQ(answer.path, "");
  EXPECT_EQ(answer.chosenIndex, 0);
  EXPECT_TRUE(ui->fileDialogs().empty());
}

TEST(UiPort, UnscriptedQuestionIsRecordedAsUnexpected) {
  auto backend = std::make_unique<ScriptedUiBackend>();
  ScriptedUiBackend* scripted = backend.get();
  auto previous = installUiBackend(std::move(backend));
  // The caller still gets the style's default, so the code under test runs on; only the record
  // tells that the question was not planned.
  EXPECT_EQ(messageBox("MSG_QUESTION_YN", "Overwrite?"), kAnswerYes);
  EXPECT_EQ(scripted->unexpectedMessages().size(), 1u);
  installUiBackend(std::move(previous));
}

TEST(UiPort, HeadlessAnswersDefaultsAndWritesUtf8ToStandardError) {
  auto previous = installUiBackend(std::make_unique<HeadlessUiBackend>());
  ::testing::internal::CaptureStderr();
  // The default passed in, No, wins over the style's own default, Yes. The single byte E9 is
  // written as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(messageBoxFor(nullptr, "MSG_QUESTION_YN", "Caf\xE9?", kAnswerNo), kAnswerNo);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Caf\xC3\xA9?\n");
  EXPECT_FALSE(mainFrameVisible());
  installUiBackend(std::move(previous));
}

// Calls posted from another thread run on the interface thread's next pump,
// in the order they came; a call that a queued call posts waits for the pump
// after, and a pump with nothing queued runs nothing.
TEST(UiPort, PostedCallsRunInOrderAtTheNextPump) {
  auto previous = installUiBackend(std::make_unique<HeadlessUiBackend>());
  std::vector<int> ran;
  // Empties the queue of calls left by earlier tests, so that the pumps below run only what is
  // posted here.
  pumpEvents();
  std::thread([&ran] {
    postToGui([&ran] {
      ran.push_back(1);
      postToGui([&ran] { ran.push_back(3); });
    });
    // Queued second, yet it runs before 3: the first pump takes 1 and 2, and the 3 posted while 1
    // runs waits for the second pump.
    postToGui([&ran] { ran.push_back(2); });
  }).join();
  // The thread has been joined by now, so an empty list shows that posting alone runs nothing, and
  // reading it here is no data race.
  EXPECT_TRUE(ran.empty());
  pumpEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  pumpEvents();
  pumpEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  installUiBackend(std::move(previous));
}

TEST(UiPort, FileDialogsAreScriptedOrCancelledWithoutWindows) {
  auto previous = installUiBackend(std::make_unique<HeadlessUiBackend>());
  EXPECT_EQ(runFileDialog(dialogOf(801, 1, "gdp.wf1")).path, "") << "headless runs cancel";
  installUiBackend(std::move(previous));

  auto backend = std::make_unique<ScriptedUiBackend>();
  ScriptedUiBackend* scripted = backend.get();
  previous = installUiBackend(std::move(backend));
  // The path and filter code must both come back as scripted, since the code tells the caller
  // which kind of file was picked.
  FileDialogAnswer macintosh;
  macintosh.path = "/a/b.wf1";
  macintosh.filterCode = kFilterMacintoshWorkfile;
  scripted->expectFileDialog(macintosh);
  FileDialogRequest second = dialogOf(801, 1, "start");
  second.variant = 1;
  const FileDialogAnswer answer = runFileDialog(second);
  EXPECT_EQ(answer.path, "/a/b.wf1");
  EXPECT_EQ(answer.filterCode, kFilterMacintoshWorkfile);
  EXPECT_EQ(scripted->fileDialogs().at(0).variant, 1) << "the request is recorded as it was made";
  EXPECT_EQ(runFileDialog(dialogOf(822)).path, "") << "an unscripted dialog is cancelled";
  EXPECT_EQ(scripted->unexpectedMessages().size(), 1u);
  installUiBackend(std::move(previous));
}

TEST(UiPort, InProcessClipboardHoldsItemsByFormat) {
  auto previous = installUiBackend(std::make_unique<HeadlessUiBackend>());
  const ClipboardItem items[] = {{kPlainTextFormat, "a\tb"}, {kCsvFormat, "a,b"}};
  ASSERT_TRUE(clipboard().setContents(items));
  std::string held;
  ASSERT_TRUE(clipboard().data(kCsvFormat, held));
  EXPECT_EQ(held, "a,b");
  const ClipboardItem text[] = {{kPlainTextFormat, "c"}};
  ASSERT_TRUE(clipboard().setContents(text));
  EXPECT_FALSE(clipboard().data(kCsvFormat, held)) << "a copy replaces every format";
  installUiBackend(std::move(previous));

  // A separate clipboard object, so refusing doesn't touch the one that the port shares. While it
  // refuses, both writing and reading report failure.
  InProcessClipboard refusing;
  refusing.setRefusing(true);
  EXPECT_FALSE(refusing.setContents(text));
  EXPECT_FALSE(refusing.data(kPlainTextFormat, held));
}

}  // namespace
}  // namespace tamrix::ui

namespace tamrix::ui {
namespace {

TEST(FolderDialog, HeadlessCancelsAndScriptedAnswers) {
  auto previous = installUiBackend(std::make_unique<HeadlessUiBackend>());
  EXPECT_EQ(chooseFolder({nullptr, "Pick a folder", "/tmp"}), std::nullopt);
  auto scripted = std::make_unique<ScriptedUiBackend>();
  ScriptedUiBackend* backend = scripted.get();
  (void)installUiBackend(std::move(scripted));
  backend->expectFolder("/home/user/data");
  // A scripted cancel: it returns the same nullopt as an unscripted request but isn't counted as
  // unexpected.
  backend->expectFolder(std::nullopt);
  EXPECT_EQ(chooseFolder({nullptr, "Data folder", ""}), "/home/user/data");
  EXPECT_EQ(chooseFolder({nullptr, "Again", ""}), std::nullopt);
  // Has to come before the third, unscripted request, which adds one unexpected entry.
  EXPECT_TRUE(backend->unexpectedMessages().empty());
  EXPECT_EQ(chooseFolder({nullptr, "Unscripted", ""}), std::nullopt);
  ASSERT_EQ(backend->folderRequests().size(), 3u);
  EXPECT_EQ(backend->folderRequests()[0].title, "Data folder");
  EXPECT_EQ(backend->unexpectedMessages().size(), 1u);
  installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix::ui

namespace tamrix::ui {
namespace {

TEST(TextPrompt, HeadlessCancelsAndScriptedAnswers) {
  auto previous = installUiBackend(std::make_unique<HeadlessUiBackend>());
  EXPECT_EQ(promptForText({nullptr, "Series", 1, "x"}), std::nullopt) << "nobody can answer";
  auto scripted = std::make_unique<ScriptedUiBackend>();
  ScriptedUiBackend* backend = scripted.get();
  (void)installUiBackend(std::move(scripted));
  backend->expectTextPrompt("gdp cons");
  EXPECT_EQ(promptForText({nullptr, "SeriesList", 2, ""}), "gdp cons");
  // The script held one answer and the call before used it up; the prompt is still recorded, hence
  // two entries below.
  EXPECT_EQ(promptForText({nullptr, "Series", 1, ""}), std::nullopt) << "an unscripted prompt cancels";
  ASSERT_EQ(backend->textPrompts().size(), 2u);
  EXPECT_EQ(backend->textPrompts()[0].templateName, "SeriesList");
  EXPECT_EQ(backend->textPrompts()[0].number, 2);
  EXPECT_EQ(backend->unexpectedMessages().size(), 1u);
  installUiBackend(std::move(previous));
}

TEST(ModalDialog, ScriptedAnswersOverlayTheRequestAndOthersCancel) {
  DialogRequest request;
  request.templateName = "Genr";
  request.values.setText(10, "y = x");
  request.values.setText(11, "@all");
  request.values.setNumber(12, 1);

  auto previous = installUiBackend(std::make_unique<HeadlessUiBackend>());
  EXPECT_FALSE(canAskUser());
  DialogAnswer headless = runModalDialog(request);
  EXPECT_FALSE(headless.confirmed()) << "nobody can answer";
  // Even a cancelled answer carries the request's values, so callers must look at confirmed()
  // before using them.
  EXPECT_EQ(headless.values.text(10), "y = x");

  auto scripted = std::make_unique<ScriptedUiBackend>();
  ScriptedUiBackend* backend = scripted.get();
  (void)installUiBackend(std::move(scripted));
  EXPECT_TRUE(canAskUser());
  DialogValues typed;
  typed.setText(10, "y = log(x)");
  // A typed 0 must replace the request's 1, so a field counts as answered because it was set, not
  // because its value is nonzero.
  typed.setNumber(12, 0);
  backend->expectDialog("Genr", kAnswerOk, typed);
  DialogAnswer answer = runModalDialog(request);
  EXPECT_TRUE(answer.confirmed());
  EXPECT_EQ(answer.values.text(10), "y = log(x)");
  EXPECT_EQ(answer.values.text(11), "@all") << "fields the user left keep their values";
  EXPECT_EQ(answer.values.number(12), 0);
  // Field 99 was set by neither side, so the fallback given by the caller comes back.
  EXPECT_EQ(answer.values.number(99, -1), -1);

  backend->expectDialog("WF_Sort", kAnswerOk);
  EXPECT_FALSE(runModalDialog(request).confirmed()) << "another template than scripted";
  ASSERT_EQ(backend->unexpectedMessages().size(), 1u);
  // A mismatch is recorded under the name of the template that was asked for, not the one that was
  // scripted.
  EXPECT_EQ(backend->unexpectedMessages()[0].text, "Genr");

  threadErrorSet(65);
  DialogAnswer suppressed = runModalDialog(request);
  threadErrorClear();
  EXPECT_FALSE(suppressed.confirmed());
  // The two are the confirmed dialog and the mismatched one; the headless run came before this
  // backend was installed.
  EXPECT_EQ(backend->dialogRequests().size(), 2u) << "a pending error shows nothing";
  installUiBackend(std::move(previous));
}

TEST(BusyCursor, EachLevelSetsTheCursorAtOnce) {
  testing::ScopedScriptedUi ui;
  using enum CursorShape;
  // The depth is shared by the whole program, so it is brought to 0 before counting starts.
  BusyCursor::stop();
  BusyCursor::push();
  BusyCursor::push();
  BusyCursor::pop();
  EXPECT_EQ(BusyCursor::depth(), 1) << "two pushes and one pop keep the wait cursor";
  BusyCursor::pop();
  BusyCursor::pop();
  EXPECT_EQ(BusyCursor::depth(), 0) << "an extra pop leaves the depth at 0";
  // One shape for each of the six calls, even when it doesn't change: stop gives Normal, two
  // pushes and the first pop give Wait, and the last two pops give Normal.
  EXPECT_EQ(ui->cursorShapes(), (std::vector<CursorShape>{Normal, Wait, Wait, Wait, Normal, Normal}));

  pushBusyCursor();
  pushBusyCursor();
  pushBusyCursor();
  // Three pushes brought the depth to 3; start sets it to 1 instead of adding a level. The free
  // functions and the class work on the same count.
  BusyCursor::start();
  EXPECT_EQ(busyCursorDepth(), 1) << "start resets the depth";
  popBusyCursor();
  EXPECT_EQ(ui->cursorShapes().back(), Normal) << "so a single pop shows the arrow";
  EXPECT_EQ(busyCursorDepth(), 0);
}

TEST(BusyCursor, AScopeTakesItsLevelOffOnEveryWayOut) {
  testing::ScopedScriptedUi ui;
  BusyCursor::stop();
  const auto leaveEarly = [](bool early) {
    const BusyCursorScope busy;
    // The return value is read before the scopes are destroyed, so the caller sees 1 here, or 2
    // with the inner scope, while the depth is back at 0 after the call.
    if (early) return BusyCursor::depth();
    const BusyCursorScope inner;
    return BusyCursor::depth();
  };
  EXPECT_EQ(leaveEarly(true), 1);
  EXPECT_EQ(BusyCursor::depth(), 0) << "an early return pops its level";
  EXPECT_EQ(leaveEarly(false), 2) << "scopes nest as pushes do";
  EXPECT_EQ(BusyCursor::depth(), 0);
  EXPECT_EQ(ui->cursorShapes().back(), CursorShape::Normal);
}

TEST(BusyCursor, DepthWrapsAsASixteenBitCount) {
  testing::ScopedScriptedUi ui;
  // Sets the largest 16-bit value directly, so one push wraps it to -32768. The cursor shows Wait
  // only from depth 1 up, hence the arrow.
  setBusyCursorDepth(32767);
  BusyCursor::push();
  EXPECT_EQ(BusyCursor::depth(), -32768);
  EXPECT_EQ(ui->cursorShapes().back(), CursorShape::Normal);
  BusyCursor::pop();
  // Without this limit, a pop would wrap -32768 round to 32767 and bring the wait cursor back.
  EXPECT_EQ(BusyCursor::depth(), -32768) << "a pop below 1 changes nothing";
  BusyCursor::showCursor();
  EXPECT_EQ(ui->cursorShapes().back(), CursorShape::Normal);
  // Resets the shared depth, which would otherwise stay at -32768 for whatever runs next.
  BusyCursor::stop();
}

}  // namespace
}  // namespace tamrix::ui
