#include "runtime/break_check.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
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
namespace msg = ui::message;

ui::UiEvent keyDown(uintptr_t key) { return {msg::kKeyDown, key, false}; }

TEST(BreakFilter, DropsInputThatStartsWorkAndPassesWhatKeepsWindowsAlive) {
  ScopedScriptedUi ui;
  struct Case {
    const char* what;
    uint32_t message;
    uintptr_t wParam;
    bool dropped;
  };
  const Case cases[] = {
      {"mouse move", msg::kMouseMove, 0, false},
      {"frame mouse move", msg::kNonClientMouseMove, 0, false},
      {"first DDE message", msg::kFirstDdeMessage, 0, false},
      {"last DDE message", msg::kLastDdeMessage, 0, false},
      {"left button down", msg::kLeftButtonDown, 0, true},
      {"wheel", msg::kMouseWheel, 0, true},
      {"first input message", msg::kFirstInputMessage, 0, true},
      {"last input message", msg::kLastInputMessage, 0, true},
      {"left button up", msg::kLeftButtonUp, 0, false},
      {"mouse leave", msg::kMouseLeave, 0, false},
      {"menu command", msg::kCommand, 7, true},
      {"frame double click", msg::kNonClientLeftDoubleClick, 2, true},
      {"set cursor", msg::kSetCursor, 0, true},
      {"press on the system menu", msg::kNonClientLeftButtonDown, ui::hit::kSystemMenu, true},
      {"press on the menu", msg::kNonClientLeftButtonDown, ui::hit::kMenu, true},
      {"press on the close box", msg::kNonClientLeftButtonDown, ui::hit::kCloseBox, true},
      {"press on the title bar moves the window", msg::kNonClientLeftButtonDown, ui::hit::kCaption, false},
      {"a letter key", msg::kKeyDown, 'A', true},
      {"a character", msg::kChar, 'a', true},
      {"last key message", msg::kLastKeyMessage, 'a', true},
      {"paint", msg::kPaint, 0, false},
      {"timer", msg::kTimer, 0, false},
      {"below the input range", msg::kFirstInputMessage - 1, 0, false},
      {"application message", msg::kFirstApplicationMessage, 0, false},
      {"registered message", 0xC123, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(breakMessageFilter(c.message, c.wParam), c.dropped);
  }
  EXPECT_THAT(0, HasPendingError(0)) << "no key above is a break";
}

TEST(BreakFilter, MouseMovesShowTheBusyOrNormalCursor) {
  ScopedScriptedUi ui;
  ui::setBusyCursorDepth(2);
  (void)breakMessageFilter(msg::kMouseMove, 0);
  ui::setBusyCursorDepth(0);
  (void)breakMessageFilter(msg::kNonClientMouseMove, 0);
  EXPECT_EQ(ui->cursorShapes(),
            (std::vector<ui::CursorShape>{ui::CursorShape::Wait, ui::CursorShape::Normal}));
}

TEST(BreakCheck, EscOrF1BecomesAUserBreakAndNeverReachesAWindow) {
  for (const uintptr_t key : {ui::key::kEscape, ui::key::kF1}) {
    SCOPED_TRACE(key);
    threadErrorClear();
    ScopedScriptedUi ui;
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
    ui->postEvent(keyDown(key));
    ui->postEvent({msg::kPaint, 0, false});
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 1);
    EXPECT_EQ(ui->droppedEvents().size(), 1u);
    ASSERT_EQ(ui->deliveredEvents().size(), 1u);
    EXPECT_EQ(ui->deliveredEvents()[0].message, msg::kPaint);
  }
  threadErrorClear();
}

TEST(BreakCheck, EscLeavesAPendingErrorAsItIs) {
  ScopedScriptedUi ui;
  threadErrorSet(65);
  ui->postEvent(keyDown(ui::key::kEscape));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 65);
  EXPECT_EQ(breakPending.load(), 0);
  threadErrorClear();
}

TEST(BreakCheck, AutomationWindowAndApplicationMessagesAreDeliveredAtOnce) {
  ScopedScriptedUi ui;
  ui->postEvent({msg::kKeyDown, ui::key::kEscape, true});
  ui->postEvent({msg::kFirstApplicationMessage, 5, false});
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0) << "a key for the automation window is no break";
  EXPECT_EQ(ui->deliveredEvents().size(), 2u);
  EXPECT_TRUE(ui->droppedEvents().empty());
}

TEST(BreakCheck, OffTheInterfaceThreadOnlyTheCodeIsReturned) {
  ScopedScriptedUi ui;
  ui->postEvent(keyDown(ui::key::kEscape));
  int32_t code = -1;
  std::thread other([&] {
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
      ui->postEvent(keyDown(ui::key::kEscape));
      EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
      EXPECT_EQ(breakPending.load(), 1);
    }
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0) << "one section is still open";
  }
  EXPECT_THAT(0, HasPendingError(1));
  EXPECT_EQ(breakPending.load(), 0);
  EXPECT_EQ(breakDeferDepth.load(), 0);
  threadErrorClear();
}

TEST(BreakDeferral, PendingBreakDoesNotReplaceAnErrorRaisedInTheSection) {
  ScopedScriptedUi ui;
  {
    BreakDeferral section;
    ui->postEvent(keyDown(ui::key::kEscape));
    EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
    threadErrorSet(65);
  }
  EXPECT_THAT(0, HasPendingError(65));
  EXPECT_EQ(breakPending.load(), 0);
  threadErrorClear();
}

TEST(BreakCheck, HeadlessInterruptArrivesAsEsc) {
  struct sigaction before = {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
  auto previous = ui::installUiBackend(std::make_unique<ui::HeadlessUiBackend>(true));
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 0);
  ASSERT_EQ(raise(SIGINT), 0);
  EXPECT_EQ(pumpMessagesAndCheckBreak(), 1);
  threadErrorClear();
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
    if (part >= 3) return;
    if (part == 2) threadErrorSet(65);
    started.fetch_add(1);
    if (!waitUntil([&] { return started.load() == 3; })) timedOut = true;
    if (part == 0) ui->postEvent(keyDown(ui::key::kEscape));
    if (part == 2) {
      if (!waitUntil([&] { return starter.code.load() == 1; })) timedOut = true;
      codeSeen[2] = currentThreadErrorCode();
      return;
    }
    int32_t code = 0;
    if (!waitUntil([&] { return (code = pumpMessagesAndCheckBreak()) != 0; })) timedOut = true;
    codeSeen[part] = code;
  });

  task.beginParts();
  for (int32_t i = 0; i < 8; ++i) task.postPart(i, 0);
  EXPECT_TRUE(task.waitParts(kWaitForever));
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
