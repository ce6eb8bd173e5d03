#include "lang/command/process_commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lang/command/command_processor.h"
#include "lang/command/integer_argument.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "output/table/dense_sheet.h"
#include "platform/sys/child_process.h"
#include "platform/sys/spawned_process.h"
#include "platform/text/code_page.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kUnableToCreateProcess = 1601;
constexpr int32_t kProcessTimedOut = 1602;
constexpr int32_t kProcessReportedError = 1603;

constexpr int32_t kProcessTableColumnWidth = 80;
constexpr int64_t kWaitNoticeAfterMs = 500;
constexpr int32_t kDefaultSleepMs = 5000;
constexpr const char* kWaitNotice = "Waiting for spawned process to complete...";
constexpr const char* kShellProgram = "/bin/sh";

// The value of a letter option ("T=5", "TIMEOUT=5"), else of the named
// option; empty when neither is given.
vstring settingText(const CommandProcessor& p, char letter, OptionWord name) {
  vstring text(p.letterOptionValue(letter));
  if (text.isEmpty()) text.assign(p.optionValue(name));
  return text;
}

// An integer setting evaluated from its option, or the default; false with
// the evaluation's error pending.
bool readSetting(const CommandProcessor& p, char letter, OptionWord name, int32_t fallback, int32_t& value) {
  const vstring text(settingText(p, letter, name));
  value = fallback;
  if (text.isEmpty()) return true;
  return readIntegerArgument(text, value);
}

int32_t windowModeOf(const CommandProcessor& p, int32_t fallback) {
  if (p.hasOption("N"_option) || p.hasOption("NORMAL"_option)) return spawnwindow::kNormal;
  if (p.hasOption("M"_option) || p.hasOption("MINIMIZED"_option)) return spawnwindow::kMinimized;
  if (p.hasOption("H"_option) || p.hasOption("HIDDEN"_option)) return spawnwindow::kHidden;
  return fallback;
}

// What the child wrote, as the program's text.
std::string programText(const std::string& bytes) { return platform::programTextOfUtf8(bytes); }

// Waits for the started program as the line's settings ask and judges how
// it ended: a time-out or a break ends it, an exit code other than the
// expected one is an error, and its output may fill a table.
void awaitProgram(platform::SpawnedProcess& process, int32_t timeoutSeconds, int32_t expectedExit,
                  const vstring& tableName, bool capture) {
  if (timeoutSeconds == 0) {
    // It runs on unobserved, and is reaped when it ends.
    process.release();
    return;
  }

  bool noticeShown = false;
  if (CommandWaitScope waiting; pumpMessagesAndCheckBreak() == 0) {
    const int64_t limitMs = timeoutSeconds < 0 ? -1 : int64_t{timeoutSeconds} * 1000;
    const int32_t timeoutMs =
        static_cast<int32_t>(std::min<int64_t>(limitMs, std::numeric_limits<int32_t>::max()));
    (void)process.wait(timeoutMs, [&noticeShown](int64_t elapsedMs) {
      if (!noticeShown && elapsedMs > kWaitNoticeAfterMs && displayUpdatesWanted()) {
        ui::setStatusText(kWaitNotice);
        noticeShown = true;
      }
      return pumpMessagesAndCheckBreak() == 0;
    });
  }
  if (noticeShown) ui::clearStatusText();

  if (!process.ended()) {
    // A time-out or a break: the program and whatever it started end here.
    process.terminate();
    if (!threadErrorPending()) threadErrorSet(kProcessTimedOut);
  } else if (expectedExit == kAnyExitCode || expectedExit == process.exitCode()) {
    if (!tableName.isEmpty() && capture && !process.output().empty()) {
      const std::string text = programText(process.output());
      (void)tableFromDelimitedText(tableName, text.data(), static_cast<int32_t>(text.size()), '\n', '\t',
                                   true);
    }
  } else {
    const std::string& report = process.errorOutput().empty() ? process.output() : process.errorOutput();
    const std::string text = programText(std::string(trimmedView(report, BlankSet::kCSpace)));
    threadErrorSetWithTexts(kProcessReportedError, vstring(), vstring(text.c_str()));
  }
}

// Starts the program of `words` with the line's settings, waits for it as
// they ask and checks its exit code.
void runProcess(CommandProcessor& p, std::vector<std::string> words, int32_t defaultWindowMode,
                int32_t defaultExitCode) {
  int32_t timeoutSeconds = -1;
  int32_t expectedExit = defaultExitCode;
  if (!readSetting(p, optionLetter("external_process", 'T'), setOption("external_process", "TIMEOUT"_option), -1, timeoutSeconds)) return;
  if (!readSetting(p, optionLetter("external_process", 'E'), setOption("external_process", "EXIT"_option), defaultExitCode, expectedExit)) return;
  const vstring tableName(settingText(p, optionLetter("external_process", 'O'), setOption("external_process", "OUT"_option)));
  const int32_t windowMode = windowModeOf(p, defaultWindowMode);
  const bool capture = windowMode != spawnwindow::kNormal && timeoutSeconds != 0;

  platform::SpawnRequest request;
  request.arguments = std::move(words);
  request.folder.assign(defaultDirectory().view());
  if (capture) {
    request.streams = platform::SpawnStreams::kCapture;
  } else if (windowMode == spawnwindow::kNormal) {
    request.streams = platform::SpawnStreams::kInherit;
  } else {
    // A hidden program that is not watched writes nowhere.
    request.streams = platform::SpawnStreams::kNull;
  }

  std::string failure;
  std::unique_ptr<platform::SpawnedProcess> process;
  {
    const ui::BusyCursorScope busy;
    process = platform::SpawnedProcess::start(request, failure);
    if (process != nullptr) awaitProgram(*process, timeoutSeconds, expectedExit, tableName, capture);
  }
  // The cursor is back before the failure is reported.
  if (process == nullptr)
    threadErrorSetWithTexts(kUnableToCreateProcess, vstring(), vstring(failure.c_str()));
}

}  // namespace

nobject* tableFromDelimitedText(const vstring& name, const char* text, int32_t length, char rowDelimiter,
                                char columnDelimiter, bool trim) {
  if (threadErrorPending() || text == nullptr || length <= 0) return nullptr;
  const std::string_view all(text, static_cast<size_t>(length));
  // First pass: the size.
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < all.size();) {
    const size_t end = all.find(rowDelimiter, start);
    if (end == std::string_view::npos) {
      lines.push_back(all.substr(start));
      break;
    }
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  int32_t columns = 1;
  for (std::string_view line : lines) {
    columns =
        std::max(columns, static_cast<int32_t>(std::count(line.begin(), line.end(), columnDelimiter)) + 1);
  }
  const int32_t rows = static_cast<int32_t>(lines.size());
  if (rows == 0 || currentPage() == nullptr) return nullptr;

  auto table = std::make_unique<DenseSheet>();
  table->constructSized(columns, rows, kProcessTableColumnWidth, true);
  if (threadErrorPending()) return nullptr;
  (void)table->replaceOrName(name, false, false, nullptr);
  if (threadErrorPending() || !table->hasName()) return nullptr;
  DenseSheet* made = table.release();  // the page owns it now
  // Second pass: the cells.
  for (int32_t r = 0; r < rows; ++r) {
    std::string_view line = lines[static_cast<size_t>(r)];
    for (int32_t c = 0;; ++c) {
      const size_t end = line.find(columnDelimiter);
      std::string_view field = line.substr(0, end);
      if (trim) field = trimmedView(field, BlankSet::kCSpace);
      if (!field.empty()) {
        vstring cellText;
        cellText.assignView(field);
        made->setTextFrom(c, r, cellText);
      }
      if (end == std::string_view::npos) break;
      line.remove_prefix(end + 1);
    }
  }
  return made;
}

void CommandProcessor::spawnCommand(int32_t defaultWindowMode, int32_t defaultExitCode) {
  if (threadErrorPending()) return;
  const std::string_view text = trimmedView(rawArguments.view(), BlankSet::kCSpace);
  if (text.empty()) {
    threadErrorSet(errorcode::kNoProgramFile);
    return;
  }
  runProcess(*this, platform::splitCommandLine(text), defaultWindowMode, defaultExitCode);
}

void CommandProcessor::shellCommand() {
  if (threadErrorPending()) return;
  const std::string_view text = trimmedView(rawArguments.view(), BlankSet::kCSpace);
  if (text.empty()) {
    // An interactive shell, waited for until it closes.
    runProcess(*this, {kShellProgram}, spawnwindow::kNormal, kAnyExitCode);
    return;
  }
  // The text goes to the shell as one argument: the shell, not this
  // program, reads its words, quotes and redirections.
  runProcess(*this, {kShellProgram, "-c", std::string(text)}, spawnwindow::kHidden, 0);
}

void CommandProcessor::sleepCommand() {
  const std::string_view text = trimmedView(arguments.view(), BlankSet::kCSpace);
  int64_t milliseconds = kDefaultSleepMs;
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  const bool whole = !digits.empty() &&
                     std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (whole) {
    int64_t value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + (text.front() == '+' ? 1 : 0), text.data() + text.size(), value);
    milliseconds = error == std::errc() && end == text.data() + text.size()
                       ? value
                       : (text.front() == '-' ? 0 : std::numeric_limits<int32_t>::max());
  }
  if (milliseconds <= 0) return;
  // Longer waits are the longest count of milliseconds: the clock's
  // nanoseconds would not hold them.
  milliseconds = std::min<int64_t>(milliseconds, std::numeric_limits<int32_t>::max());
  // The windows stay alive while the command waits, and F1 or Esc ends the
  // wait with a break.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  constexpr auto kSlice = std::chrono::milliseconds(20);
  const CommandWaitScope waiting;
  while (pumpMessagesAndCheckBreak() == 0) {
    const Clock::time_point now = Clock::now();
    if (now >= end) return;
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, kSlice));
  }
}

void registerProcessCommands() {
  (void)registerCommandHandler(
      "SPAWN", [](CommandProcessor& p) { p.spawnCommand(spawnwindow::kNormal, kAnyExitCode); });
  (void)registerCommandHandler("SHELL", [](CommandProcessor& p) { p.shellCommand(); });
  (void)registerCommandHandler("SLEEP", [](CommandProcessor& p) { p.sleepCommand(); });
}

}  // namespace tamrix
