/*
 * Stores log lines with a level for each and mirrors them, coloured, in a window pane when one is
 * attached. The lines live in the text object underneath, and levels_ runs parallel to them, so
 * the two have to grow and be cleared together. New lines go through addLine, which does nothing
 * until the log is made active and stops again after an error. Windows are reached only through
 * installed hooks, which keeps this code free of the window system. Export pairs lines and levels
 * again to build RTF, or writes the plain lines.
 */
#include "output/text/message_log.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "output/text/text_pane_link.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/number_text.h"
#include "output/table/table_text.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

namespace {

// Shared by all logs; both pointers stay null until hooks are installed, so they are tested before
// use.
MessageLog::WindowHooks windowHooks;

}  // namespace

MessageLog::WindowHooks MessageLog::installWindowHooks(WindowHooks hooks) {
  const WindowHooks previous = windowHooks;
  windowHooks = hooks;
  return previous;
}

MessageLog::~MessageLog() {
  // A log window must not outlive its log.
  if (pane() != nullptr && windowHooks.close != nullptr) windowHooks.close(*this);
}

vstring& MessageLog::nameTempString() const { return nextTempString().assign(name_); }

void MessageLog::setLogName(const vstring& name) {
  const std::string text(name.view());
  name_.assignUpper(text.c_str());
}

uint32_t MessageLog::colourOfLevel(int32_t level) {
  switch (level) {
    case loglevel::kMessage: return 0x009600;
    case loglevel::kProgram: return 0x000000;
    case 3:
    case 4: return 0xFF0000;
    default: return 0x0000FF;
  }
}

void MessageLog::clearText() {
  TextObject::clearText();
  // Levels are matched to lines by index, so stale ones would colour the next period's lines
  // wrongly.
  levels_.clear();
  active_ = true;
  paneChars_ = 0;
  if (pane() != nullptr) pane()->clearAll();
}

void MessageLog::beginLogging(bool show) {
  // The window is opened before the text is cleared, so that clearText() also empties a pane the
  // opener has just attached. Without a window the log still begins.
  if (show && !threadErrorPending() && pane() == nullptr && windowHooks.open != nullptr) {
    ui::pushBusyCursor();
    (void)windowHooks.open(*this);
    ui::popBusyCursor();
  }
  clearText();
}

void MessageLog::addSample(const ResultSample& s) {
  if (!active_) return;
  const std::string range(s.outputDescription().view());
  (void)addLine(loglevel::kProgram, "Sample: " + range);
  (void)addLine(loglevel::kProgram, "Included observations: " + std::to_string(s.includedObservations()));
}

void MessageLog::addTimeStamp() {
  if (!active_) return;
  (void)addLine(loglevel::kProgram, std::string(formatDateTimeStamp(0).view()));
}

void MessageLog::endLogging() {
  if (!active_) return;
  terminateText();
}

int32_t MessageLog::addLine(int32_t level, std::string_view text, int32_t limit, bool addLineEnd) {
  if (!active_) return 0;
  // A negative limit falls back to the log's own; if that is negative too, the line is not
  // shortened.
  if (limit < 0) limit = lineLimit_;
  std::string line(text);
  if (limit >= 0 && static_cast<int32_t>(line.size()) > limit) {
    // The mark comes on top of the limit: 130 characters at a limit of 128 end up as 132.
    line.resize(static_cast<size_t>(limit));
    line += " ...";
  }
  // A change in length is how a stored line is recognised, so a level is added only for a line
  // that the text really took.
  const int32_t before = length();
  appendLine(vstring(line.c_str()), addLineEnd, false);
  if (length() != before) levels_.push_back(static_cast<int8_t>(level));
  if (threadErrorPending()) {
    // No more lines are taken until the log begins again.
    active_ = false;
    // The line may have been stored before the error was noticed, and then it still counts as
    // added, though the pane does not get it.
    return length() != before ? 1 : 0;
  }
  if (TextPaneLink* shown = pane()) {
    const auto size = static_cast<int32_t>(line.size());
    // With a limit of 1000 and 990 characters held, a line of 20 needs 22 and does not fit, so a
    // cut of 50 is asked for. Trimming comes before adding, so the new line is not among those
    // removed.
    if (paneLimit_ > 0 && paneChars_ + size + 2 > paneLimit_) {
      // A twentieth of the limit at least, so that a long log trims rarely.
      const int32_t cut = std::max(paneLimit_ / 20, size + 2);
      paneChars_ = std::max(0, paneChars_ - shown->removeLeadingLines(cut));
    }
    shown->addColouredLine(line, colourOfLevel(level), addLineEnd);
    paneChars_ += size + 2;
  }
  return 1;
}

namespace {

// Backslashes and braces would be read as RTF syntax, so they get a backslash in front. Control
// characters and bytes from 0x80 up are written in hex, 0xE9 as \'e9; the unsigned byte keeps that
// to two digits.
std::string rtfEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (byte >= 0x80 || byte < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string MessageLog::rtfText() const {
  // The colour table holds the four colours; \cf numbers count from 1.
  const int32_t levelsShown[] = {loglevel::kStatus, loglevel::kMessage, loglevel::kProgram, loglevel::kError};
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}{\\colortbl ;";
  for (int32_t level : levelsShown) {
    const uint32_t rgb = colourOfLevel(level);
    char entry[48];
    // The message colour 0x009600 becomes \red0\green150\blue0.
    std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    out += entry;
  }
  out += "}\\f0\\fs20\n";
  const std::vector<std::string> lines = allLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    // A line without a recorded level is shown as a program line.
    const int32_t level = i < levels_.size() ? levels_[i] : loglevel::kProgram;
    // These numbers are positions in levelsShown counted from 1, so a change to that order has to
    // be made here too. Level 4 shares the error colour.
    const int32_t index = level == loglevel::kMessage ? 2 : level == loglevel::kProgram ? 3 : (level == 3 || level == 4) ? 4 : 1;
    out += "\\cf" + std::to_string(index) + " " + rtfEscaped(lines[i]) + "\\par\n";
  }
  out += "}\n";
  return out;
}

bool MessageLog::writeLog(const std::string& path, bool rtf) const {
  std::string bytes;
  if (rtf) {
    bytes = rtfText();
  } else {
    for (const std::string& line : allLines()) bytes.append(line).append("\n");
  }
  FileSpecification file;
  // Written beside the file and renamed over it when complete.
  if (!file.openNamedForWrite(vstring(path.c_str()), true, true)) return false;
  file.writeBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  (void)file.close();
  // Failures while writing or closing are noticed here through the thread's pending error, which
  // also means that an error pending from before gives false.
  return !threadErrorPending();
}

}  // namespace tamrix
