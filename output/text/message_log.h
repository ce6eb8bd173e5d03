#pragma once
// The log of one activity (a program run, a model's solves): a text object
// that keeps every line, with the level of each, while the pane of its
// window, when one shows it, holds a coloured copy that drops its oldest
// lines when it would pass its limit. Lines are taken only while the log is
// active; an error pending when a line is added makes it inactive until it
// begins logging again or is cleared.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/text/text_object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class ResultSample;

namespace loglevel {
inline constexpr int32_t kStatus = 0;
inline constexpr int32_t kMessage = 1;  // LOGMSG
inline constexpr int32_t kProgram = 2;  // program and report lines
inline constexpr int32_t kError = 3;
}  // namespace loglevel

class MessageLog : public TextObject {
 public:
  static constexpr int32_t kLineLimit = 128;

  explicit MessageLog(object* owner = nullptr) : owner_(owner) {}
  ~MessageLog() override;

  const char* name() const override { return name_.text(); }
  vstring& nameTempString() const override;
  // Stored upper-cased.
  void setLogName(const vstring& name);

  object* owner() const { return owner_; }
  bool isActive() const { return active_; }
  int32_t lineLimit() const { return lineLimit_; }
  void setLineLimit(int32_t limit) { lineLimit_ = limit; }
  // The pane's limit in characters (0: none) and what it holds now, counted
  // as text plus 2 per line.
  int32_t paneLimit() const { return paneLimit_; }
  void setPaneLimit(int32_t limit) { paneLimit_ = limit; }
  int32_t paneChars() const { return paneChars_; }

  // The colour of a level, as RGB: green messages, black program lines, red
  // errors, blue status lines.
  static uint32_t colourOfLevel(int32_t level);

  // Empties the text and the pane and makes the log active.
  void clearText() override;
  // A new logging period: the text cleared, the log active. With show, and
  // no error pending, a log no window shows opens one through the installed
  // opener (none in a run without windows); a pane showing it is emptied.
  void beginLogging(bool show = false);
  // The text trimmed to fit and the pane let go; the log stays active.
  void endLogging();
  // Takes lines again after an error stopped them or a stored text was
  // loaded, keeping what the log holds.
  void resumeLogging() { active_ = true; }
  void beginRun() { beginLogging(); }
  void endRun() { endLogging(); }

  // Adds a line at the level; 0 when the log is inactive. A line longer than
  // the limit (-1: the log's) keeps that many characters and gets " ...".
  int32_t addLine(int32_t level, std::string_view text, int32_t limit = -1, bool addLineEnd = true);

  // While active: the sample's two lines as output headers print them (its
  // text with any condition, the observations it includes), at level 2.
  void addSample(const ResultSample& s);
  // While active: the line of the current date and time, at level 2.
  void addTimeStamp();

  // The window system's side: opens a window whose pane shows the log (false
  // when none opened), and closes a log window whose log goes first.
  struct WindowHooks {
    bool (*open)(MessageLog& log) = nullptr;
    void (*close)(MessageLog& log) = nullptr;
  };
  // Installs the hooks and returns the ones they replace.
  static WindowHooks installWindowHooks(WindowHooks hooks);

  // The levels of the lines, in order.
  const std::vector<int8_t>& levels() const { return levels_; }
  // The log as RTF with each line in its level's colour.
  std::string rtfText() const;
  // Writes the log to the file, plain (a line each, LF ends) or as coloured
  // RTF, replacing it whole; false with the error pending.
  [[nodiscard]] bool writeLog(const std::string& path, bool rtf) const;

 private:
  object* owner_;
  vstring name_;
  bool active_ = false;
  int32_t lineLimit_ = kLineLimit;
  int32_t paneLimit_ = 0;
  int32_t paneChars_ = 0;
  std::vector<int8_t> levels_;
};

}  // namespace tamrix
