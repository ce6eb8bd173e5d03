/*
 * Leaves requests in shared program state and checks that the next idleTurn() acts on them: an
 * exit, a queued path for the RUN command, the scheduled update check. The turn returns true once
 * the installed exit action accepts, and false in the other cases here. That state outlasts a
 * test, so the exit action, the RUN handler and the noPrompt flag are put back.
 */
#include "app/shell/idle_turn.h"

#include <gtest/gtest.h>

#include <string>

#include "app/update/update_client.h"
#include "lang/command/command_processor.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

int exitCalls = 0;
bool refuseExit() {
  ++exitCalls;
  return false;
}
bool acceptExit() {
  ++exitCalls;
  return true;
}

std::string ranLine;
void recordRunLine(CommandProcessor& p) { ranLine = std::string(p.rawArguments.view()); }

TEST(IdleTurnTest, ExitRequestsAreCarriedOutAtTheNextIdleTurn) {
  // Without a visible main frame the exit asks no questions.
  EXPECT_FALSE(exitRequestHook(0));
  EXPECT_EQ(exitState(), 2);
  cancelExitRequest();
  EXPECT_EQ(exitState(), 0);

  exitCalls = 0;
  const ExitAction previous = installExitAction(refuseExit);
  (void)exitRequestHook(1);
  EXPECT_FALSE(idleTurn()) << "the close query said no";
  EXPECT_EQ(exitState(), 0);
  EXPECT_TRUE(commandProcessorState().noPrompt);
  commandProcessorState().noPrompt = false;
  // The refusal dropped the request, so this turn does not call the action and the count stays at
  // 1.
  EXPECT_FALSE(idleTurn()) << "nothing asked";
  EXPECT_EQ(exitCalls, 1);
  (void)installExitAction(acceptExit);
  (void)exitRequestHook(1);
  EXPECT_TRUE(idleTurn());
  cancelExitRequest();
  (void)installExitAction(previous);
  commandProcessorState().noPrompt = false;
}

TEST(IdleTurnTest, IdleTimeAndTheRunQueue) {
  noteBusy();
  EXPECT_FALSE(isAppIdle());
  const CommandHandler previous = registerCommandHandler("RUN", recordRunLine);
  EXPECT_TRUE(queueRunPath("/tmp/my \"pack\".aipz"));
  EXPECT_FALSE(queueRunPath("/tmp/other.aipz")) << "a queue of one";
  EXPECT_FALSE(idleTurn());
  EXPECT_TRUE(isAppIdle());
  // The path arrives as one quoted argument with its inner quotes doubled: "pack" becomes
  // ""pack"".
  EXPECT_EQ(ranLine, "\"/tmp/my \"\"pack\"\".aipz\"");
  EXPECT_TRUE(queuedRunPath().empty());
  EXPECT_FALSE(queueRunPath(std::string(kRunQueueSlotLength, 'a'))) << "longer than the slot";
  // The refused path left the slot empty, so the longest one that fits, one character under the
  // slot length, is taken.
  EXPECT_TRUE(queueRunPath(std::string(kRunQueueSlotLength - 1, 'a')));
  ranLine.clear();
  // Empties the queue through a handler that does nothing, so no path is left for a later test.
  registerCommandHandler("RUN", [](CommandProcessor&) {});
  (void)idleTurn();
  (void)registerCommandHandler("RUN", previous);
  threadErrorClear();
}

// The automatic update check runs at the first idle turn only, and what it
// could not start (no visible frame here: 2301) is no error of the turn.
TEST(IdleTurnTest, TheFirstIdleTurnStartsTheScheduledUpdateCheckOnce) {
  initUpdateClient();
  scheduleFirstUpdateCheck(true);
  EXPECT_FALSE(idleTurn());
  EXPECT_FALSE(firstUpdateCheckScheduled());
  EXPECT_FALSE(threadErrorPending());
  EXPECT_FALSE(isCheckRunning());
  endUpdateClient();
}

}  // namespace
}  // namespace tamrix
