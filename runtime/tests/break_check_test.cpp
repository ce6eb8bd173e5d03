/*
 * Drives the break check with scripted events: a test posts keys or other events, calls
 * pumpMessagesAndCheckBreak, and looks at the returned code and at the events delivered and
 * dropped. Esc or F1 becomes error 1 on the thread, unless another error is pending or a
 * BreakDeferral holds it back. Checks drain the queue at a limited pace, so a test that has
 * already checked on a backend waits before it expects a later key to be seen. The last test
 * carries a break across worker threads.
 */
#include "runtime/break_check.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/shell/break_deferral.h"
#include "platform/testing/test_support.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ScopedPool;
using testing::ScopedScriptedUi;
using testing::waitUntil;
using Kind = ui::UiEventKind;

ui::UiEvent event(Kind kind) {
  ui::UiEvent e;
  e.kind = kind;
  return e;
}

ui::UiEvent keyDown(ui::Key key) {
  ui::UiEvent e = event(Kind::KeyPress);
  e.key = key;
  return e;
}

ui::UiEvent mouse(Kind kind, ui::MouseButton button) {
  ui::UiEvent e = event(kind);
  e.button = button;
  return e;
}

ui::UiEvent framePress(ui::FrameArea area) {
  ui::UiEvent e = event(Kind::NonClientPress);
  e.area = area;
  return e;
}

ui::UiEvent character(char c) {
  ui::UiEvent e = event(Kind::Character);
  e.character = c;
  return e;
}

// Lets the break check's pacing pass, so that the next check drains the queue.
void waitPastThePacing() { std::this_thread::sleep_for(std::chrono::milliseconds(kBreakCheckPacingMs + 1)); }

ui::UiEvent closeRequest(bool spontaneous) {
  ui::UiEvent e = event(Kind::CloseRequest);
  e.spontaneous = spontaneous;
  return e;
}

TEST(BreakFilter, DropsInputThatStartsWorkAndPassesWhatKeepsWindowsAlive) {
  ScopedScriptedUi ui;
  using ui::FrameArea;
  using ui::MouseButton;
  struct Case {
    const char* what;
    ui::UiEvent event;
    bool dropped;
  };
  // Easily confused pairs: the left button's release passes but the right one's is dropped, a
  // close from the desktop is dropped but one from the program passes, and of the frame presses
  // those on the title bar and border pass.
  const Case cases[] = {
      {"mouse move", event(Kind::MouseMove), false},
      {"frame mouse move", event(Kind::NonClientMouseMove), false},
      {"socket activity of the link servers", event(Kind::SocketActivity), false},
      {"left button down", mouse(Kind::MousePress, MouseButton::Left), true},
      {"right button down", mouse(Kind::MousePress, MouseButton::Right), true},
      {"double click", mouse(Kind::MouseDoubleClick, MouseButton::Left), true},
      {"wheel", event(Kind::Wheel), true},
      {"context menu", event(Kind::ContextMenu), true},
      {"shortcut", event(Kind::Shortcut), true},
      {"left button up", mouse(Kind::MouseRelease, MouseButton::Left), false},
      {"right button up", mouse(Kind::MouseRelease, MouseButton::Right), true},
      {"mouse leave", event(Kind::MouseLeave), false},
      {"menu command", event(Kind::Command), true},
      {"frame double click", event(Kind::NonClientDoubleClick), true},
      {"press on the system menu", framePress(FrameArea::SystemMenu), true},
      {"press on the menu", framePress(FrameArea::Menu), true},
      {"press on the close box", framePress(FrameArea::CloseBox), true},
      {"press on a caption button", framePress(FrameArea::CaptionButton), true},
      {"press on the title bar moves the window", framePress(FrameArea::Caption), false},
      {"press on the border sizes the window", framePress(FrameArea::Border), false},
      {"a letter key", keyDown(ui::Key::Other), true},
      {"a key let go", event(Kind::KeyRelease), true},
      {"a character", character('a'), true},
      {"the close box of the desktop", closeRequest(true), true},
      {"a close the program asks for", closeRequest(false), false},
      {"paint", event(Kind::Paint), false},
      {"timer", event(Kind::Timer), false},
      {"resize", event(Kind::Resize), false},
      {"move", event(Kind::Move), false},
      {"show", event(Kind::Show), false},
      {"hide", event(Kind::Hide), false},
      {"layout", event(Kind::Layout), false},
      {"queued call", event(Kind::QueuedCall), false},
      {"application message", event(Kind::PostedMessage), false},
      {"anything else", event(Kind::Other), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(breakMessageFilter(c.event), c.dropped);
  }
  EXPECT_THAT(0, HasPendingError(0)) << "no key above is a break";
}

TEST(BreakFilter, MouseMovesShowTheBusyOrNormalCursor) {
  ScopedScriptedUi ui;
  ui::setBusyCursorDepth(2);
  (void)breakMessageFilter(event(Kind::MouseMove));
  ui::setBusyCursorDepth(0);
  (void)breakMessageFilter(event(Kind::NonClientMouseMove));
  EXPECT_EQ(ui->cursorShapes(),
            (std::vector<ui::CursorShape>{ui::CursorShape::Wait, ui::CursorShape::Normal}));
}

TEST(BreakCheck, EscOrF1BecomesAUserBreakAndNeverReachesAWindow) {
  for (const ui::Key key : {ui::Key::Escape, ui::Key::F1}) {
    SCOPED_TRACE(static_cast<int>(key));
    threadErrorClear();
    ScopedScriptedUi ui;
    // The first check drains the new backend and starts the pacing; without the wait below, the
    // next check could skip the queue and return 0.
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
    ui->postEvent(keyDown(key));
    ui->postEvent(event(Kind::Paint));
    waitPastThePacing();
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 1);
    EXPECT_EQ(ui->droppedEvents().size(), 1u);
    ASSERT_EQ(ui->deliveredEvents().size(), 1u);
    // The key was dropped; the paint behind it still arrived, so a break does not stop the drain.
    EXPECT_EQ(ui->deliveredEvents()[0].kind, Kind::Paint);
  }
  threadErrorClear();
}

TEST(BreakCheck, EscLeavesAPendingErrorAsItIs) {
  ScopedScriptedUi ui;
  threadErrorSet(65);
  ui->postEvent(keyDown(ui::Key::Escape));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 65);
  // The key is used up and not kept for later: once 65 is cleared, no break follows from it.
  EXPECT_EQ(breakPending.load(), 0);
  threadErrorClear();
}

TEST(BreakCheck, AutomationWindowAndApplicationMessagesAreDeliveredAtOnce) {
  ScopedScriptedUi ui;
  ui::UiEvent automationKey = keyDown(ui::Key::Escape);
  // The mark takes the key past the filter, which would otherwise turn it into a break.
  automationKey.forOleMainThreadWindow = true;
  ui->postEvent(automationKey);
  ui->postEvent(event(Kind::PostedMessage));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0) << "a key for the automation window is no break";
  EXPECT_EQ(ui->deliveredEvents().size(), 2u);
  EXPECT_TRUE(ui->droppedEvents().empty());
}

TEST(BreakCheck, OffTheInterfaceThreadOnlyTheCodeIsReturned) {
  ScopedScriptedUi ui;
  ui->postEvent(keyDown(ui::Key::Escape));
  int32_t code = -1;
  std::thread other([&] {
    // Errors belong to a thread, so 67 is seen here and not by the interface thread, whose later
    // check returns 1.
    threadErrorSet(67);
    code = pumpMessagesAndCheckBreak();
    threadErrorClear();
  });
  other.join();
  EXPECT_EQ(code, 67);
  EXPECT_EQ(ui->pumpCount(), 0);
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 1) << "the key waited for the interface thread";
  threadErrorClear();
}

TEST(BreakDeferral, BreakInsideSectionsWaitsForTheOutermostEnd) {
  ScopedScriptedUi ui;
  {
    BreakDeferral outer;
    {
      BreakDeferral inner;
      ui->postEvent(keyDown(ui::Key::Escape));
      // The key is taken from the queue but noted in breakPending, so the work inside the section
      // sees no error.
      EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
      EXPECT_EQ(breakPending.load(), 1);
    }
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0) << "one section is still open";
  }
  // The end of the outer section turned the noted break into the thread's error and cleared the
  // note.
  EXPECT_THAT(0, HasPendingError(1));
  EXPECT_EQ(breakPending.load(), 0);
  EXPECT_EQ(breakDeferDepth.load(), 0);
  threadErrorClear();
}

TEST(BreakDeferral, PendingBreakDoesNotReplaceAnErrorRaisedInTheSection) {
  ScopedScriptedUi ui;
  {
    BreakDeferral section;
    ui->postEvent(keyDown(ui::Key::Escape));
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
    threadErrorSet(65);
  }
  EXPECT_THAT(0, HasPendingError(65));
  // The break is discarded and not postponed: 65 stays and nothing is left to fire later.
  EXPECT_EQ(breakPending.load(), 0);
  threadErrorClear();
}

// Checks in quick succession drain the queue at most every few
// milliseconds, whatever the backend: every drain paints what the work
// changed. A backend just installed is drained at its first check.
TEST(BreakCheck, ChecksInQuickSuccessionDrainTheQueueAtTheirPace) {
  using std::chrono::steady_clock;
  ScopedScriptedUi ui;
  threadErrorClear();
  int32_t checks = 0;
  const auto start = steady_clock::now();
  // Runs for 30 ms, and on a slow machine up to 5 s until a second drain has happened, as the
  // checks below need two.
  while (steady_clock::now() - start < std::chrono::milliseconds(30) ||
         (ui->pumpCount() < 2 && steady_clock::now() - start < std::chrono::seconds(5))) {
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
    ++checks;
  }
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
  EXPECT_GE(ui->pumpCount(), 2);
  // The 1 is for the first check, which drains at once. Were the pacing 5 ms, 30 ms would allow at
  // most 30 / 5 + 1 = 7 drains.
  EXPECT_LE(ui->pumpCount(), elapsedMs / kBreakCheckPacingMs + 1) << checks << " checks";
  EXPECT_GT(checks, ui->pumpCount());

  // Right after a drain, another backend is drained at once; a key posted
  // then arrives at the first check past the pacing.
  ScopedScriptedUi next;
  next->postEvent(event(Kind::Paint));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
  EXPECT_EQ(next->pumpCount(), 1);
  next->postEvent(keyDown(ui::Key::Escape));
  waitPastThePacing();
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 1);
  threadErrorClear();
}

TEST(BreakCheck, HeadlessInterruptArrivesAsEsc) {
  struct sigaction before = {};
  // A null action reads the handling without changing it, for the comparison at the end.
  ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
  auto previous = ui::installUiBackend(std::make_unique<ui::HeadlessUiBackend>(true));
  // Uses up the free first drain, so the next check has to come past the pacing.
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
  // raise returns after the handler has run, so the interrupt is already noted when the wait
  // begins.
  ASSERT_EQ(raise(SIGINT), 0);
  waitPastThePacing();
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 1);
  threadErrorClear();
  waitPastThePacing();
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0) << "one interrupt, one break";
  (void)ui::installUiBackend(std::move(previous));
  struct sigaction after = {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the program's own handling is back";
}

// Three parts start together on three workers; the first presses Esc. The
// two clean parts stop at their break check, the part that already failed
// keeps its error, and the parts still queued are skipped.
TEST(BreakCheck, EscDuringParallelRunReachesEveryWorker) {
  ScopedScriptedUi ui;
  ScopedPool pool(3);
  // The record of the thread that starts the parts; part 2 watches it to see the break arrive.
  const ThreadErrorRecord& starter = threadErrorRecord();
  std::atomic<int32_t> started{0};
  std::atomic<int32_t> ran{0};
  std::array<std::atomic<int32_t>, 3> codeSeen{};
  std::atomic<bool> timedOut{false};

  class BreakTask final : public ThreadedTask {
   public:
    using Body = std::function<void(int32_t)>;
    BreakTask(Body body) : ThreadedTask(threadPool()), body_(std::move(body)) {}
    bool runPart(int32_t part, uintptr_t) override {
      body_(part);
      return true;
    }

   private:
    Body body_;
  } task([&](int32_t part) {
    ran.fetch_add(1);
    // Parts 3 to 7 would just be counted; a count above 3 shows that one of them ran.
    if (part >= 3) return;
    if (part == 2) threadErrorSet(65);
    started.fetch_add(1);
    // Holds all three workers until each has a part, so the key cannot come before they are busy
    // and the other five parts stay queued.
    if (!waitUntil([&] { return started.load() == 3; })) timedOut = true;
    if (part == 0) ui->postEvent(keyDown(ui::Key::Escape));
    if (part == 2) {
      // Waits until the break has reached the starter before reading its own code, or 65 would
      // prove nothing.
      if (!waitUntil([&] { return starter.code.load() == 1; })) timedOut = true;
      codeSeen[2] = currentThreadErrorCode();
      return;
    }
    int32_t code = 0;
    // A check on a worker does not drain the queue, so the key has to be taken in by the starting
    // thread; these parts repeat the check until its break shows in their own code.
    if (!waitUntil([&] { return (code = pumpMessagesAndCheckBreak()) != 0; })) timedOut = true;
    codeSeen[part] = code;
  });

  task.beginParts();
  for (int32_t i = 0; i < 8; ++i) task.postPart(i, 0);
  EXPECT_TRUE(task.waitParts(kWaitForever));
  // The waits inside the parts give up in the end; this flag reports it here, on the test's
  // thread.
  EXPECT_FALSE(timedOut.load());
  EXPECT_EQ(ran.load(), 3) << "parts queued after the break were skipped";
  EXPECT_EQ(codeSeen[0].load(), 1);
  EXPECT_EQ(codeSeen[1].load(), 1);
  EXPECT_EQ(codeSeen[2].load(), 65) << "a worker with another error keeps it";
  EXPECT_THAT(0, HasPendingError(1));
  ASSERT_EQ(ui->droppedEvents().size(), 1u);
  EXPECT_TRUE(ui->deliveredEvents().empty());
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
