// The command window's rules without a widget: the history and what Enter
// does to the window's text.

#include "output/text/command_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/code_page.h"

namespace tamrix {
namespace {

// Exercises the two halves of the command window as plain objects and strings. CommandHistory
// stores entries with the newest at index 0 and keeps a browsing position that older, newer and
// stopBrowsing move. enterCommand takes the window's text and a caret offset in bytes, and returns
// the command to run, the text to leave and the new caret, so the cases need no window. Both have
// limits, and the tests pin down which end is cut when one is exceeded.
TEST(CommandHistory, KeepsThirtyAndBrowsesBothWays) {
  CommandHistory history;
  for (int i = 1; i <= 31; ++i) history.add("c" + std::to_string(i));
  history.add("");
  EXPECT_EQ(history.count(), 30) << "the 31st drops the oldest";
  EXPECT_EQ(history.entry(29), "c2");
  EXPECT_EQ(history.entry(30), std::nullopt);
  std::optional<std::string> recalled;
  for (int i = 0; i < 31; ++i) recalled = history.older();
  EXPECT_EQ(recalled, "c2") << "stays on the oldest";
  EXPECT_EQ(history.newer(), "c3");
  history.stopBrowsing();
  EXPECT_EQ(history.older(), "c31") << "the newest first";
  EXPECT_EQ(history.newer(), std::nullopt) << "past the newest: nothing";

  // A history of three that holds each command once, compared without regard to case. "LS"
  // therefore finds "ls" and moves it ahead of "show x", and the spelling entered first is kept.
  CommandHistory unique(3, true);
  unique.add("ls");
  unique.add("show x");
  unique.add("LS");
  EXPECT_EQ(unique.count(), 2);
  EXPECT_EQ(unique.entry(0), "ls") << "moved to the front, not added again";
}

TEST(CommandEntry, WhatEnterRunsAndLeaves) {
  struct Case {
    const char* what;
    std::string text;
    int32_t caret;
    std::string command;
    std::string after;
  };
  const std::string long5000(5000, 'x');
  // The caret picks the line, and an earlier line is copied to the end. In "c1\nc2" with the caret
  // at 0, the typed c2 first gets its newline and the copy of c1 follows it. In "c1\n" the chosen
  // line already stands just above the empty last line, so no copy is added. The 4,000 limit cuts
  // the command but not the text: all 5,000 characters stay in the window.
  const Case cases[] = {
      {"the last line runs and a fresh line follows", "a\nls x", 6, "ls x", "a\nls x\n"},
      {"an empty last line runs nothing, adds nothing", "a\n", 2, "", "a\n"},
      {"a middle line runs and is copied to the end", "c1\nc2\nc3\n", 3, "c2", "c1\nc2\nc3\nc2\n"},
      {"the line above a typed last line", "c1\nc2", 0, "c1", "c1\nc2\nc1\n"},
      {"the line just above an empty last line", "c1\n", 1, "c1", "c1\n"},
      {"the caret anywhere in the line", "a\nls x", 3, "ls x", "a\nls x\n"},
      {"at most 4,000 characters", long5000, 5000, std::string(4000, 'x'), long5000 + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandEntry e = enterCommand(c.text, c.caret);
    EXPECT_EQ(e.command, c.command);
    EXPECT_EQ(e.text, c.after);
    EXPECT_EQ(e.caret, static_cast<int32_t>(e.text.size()));
  }
}

TEST(CommandEntry, OldTextIsCutBeforeTheLastLine) {
  // 30,000 characters of old lines, then the command being typed.
  std::string text;
  while (text.size() < 30000) text += "genr y = 1\n";
  // Taken before the command is appended, this is where the last line starts: 2,728 lines of 11
  // bytes make 30,008. Keeping 24,576 bytes before it puts the cut at 5,432, which is inside an
  // old line; plain old text is cut by size, not at a line start.
  const size_t lastStart = text.size();
  text += "show y";
  const CommandEntry e = enterCommand(text, static_cast<int32_t>(text.size()));
  EXPECT_EQ(e.command, "show y") << "the command at the caret runs unchanged";
  EXPECT_EQ(e.text.size(), static_cast<size_t>(kCommandWindowKeep) + 6 + 1);
  EXPECT_EQ(e.text.substr(kCommandWindowKeep), "show y\n") << "the last line starts at 24,576";
  EXPECT_EQ(e.text.substr(0, 10), text.substr(lastStart - kCommandWindowKeep, 10));
}

// A window's text kept as UTF-8 (Greek, CJK): the caret counts its bytes,
// and the cuts to the kept text and to the longest command fall between
// characters, so that what runs and what stays are well-formed.
TEST(CommandEntry, TextKeptAsUtf8IsCutBetweenCharacters) {
  const std::string greek = "string s1 = \"\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC\"";
  const std::string text = greek + "\nscalar a1 = 1";
  EXPECT_EQ(enterCommand(text, static_cast<int32_t>(text.size())).command, "scalar a1 = 1");
  // The caret is the byte length of the first line, 30, although the line has 22 characters.
  // Counted in characters, 30 would fall in the second line and run the wrong command.
  EXPECT_EQ(enterCommand(text, static_cast<int32_t>(greek.size())).command, greek);

  std::string old;
  while (old.size() < 30000) old += "' \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n";  // three CJK characters a line
  for (int shift = 0; shift < 3; ++shift) {
    const std::string padded = std::string(static_cast<size_t>(shift), 'x') + old + "show y";
    const CommandEntry e = enterCommand(padded, static_cast<int32_t>(padded.size()));
    EXPECT_EQ(e.command, "show y");
    EXPECT_TRUE(platform::isUtf8(e.text)) << "shift " << shift;
    // Seven bytes come on top of the kept text: six for the command and one for its newline.
    EXPECT_LE(e.text.size(), static_cast<size_t>(kCommandWindowKeep) + 7);
  }

  // Three single bytes put the two-byte letters at odd offsets. After 1,998 letters the command
  // has 3 + 3,996 = 3,999 bytes, and byte 4,000 would be the first half of the next letter.
  std::string alphas = "x' ";
  for (int i = 0; i < 2500; ++i) alphas += "\xCE\xB1";
  const CommandEntry e = enterCommand(alphas, static_cast<int32_t>(alphas.size()));
  EXPECT_TRUE(platform::isUtf8(e.command));
  EXPECT_EQ(e.command.size(), static_cast<size_t>(kLongestCommand) - 1) << "the last whole character before 4,000 bytes";
}

}  // namespace
}  // namespace tamrix
