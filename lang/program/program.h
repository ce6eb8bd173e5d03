#pragma once
// A program: a text object that holds statements of the command language,
// with its name, the file it came from and the index of its line starts.
// Running it pre-scans the text into line records and runs them through the
// executor loop of a ProgramRunContext.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/text/message_log.h"
#include "output/text/text_object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Program : public TextObject {
 public:
  Program() = default;
  // A program of that name holding the text (line ends CR LF, LF or CR).
  Program(std::string_view name, std::string_view text);
  ~Program() override;

  int32_t typeCode() const override;

  // The name the program is known by: upper case; the path for a program
  // read from a file under no other name.
  const std::string& programName() const { return name_; }
  void setProgramName(std::string_view name);
  // The file the program was read from; empty for none.
  const std::string& filePath() const { return path_; }
  // The folder of the file, with its final separator; empty for none.
  std::string folder() const;

  // Reads the file into the program (through FileSpecification); false with
  // the file error pending.
  bool loadFromFile(const vstring& path);

  // Runs started with a version option below 5 replace in the old way
  // (ProgramRunContext::legacyVersionMode).
  bool legacyVersionMode() const { return legacyMode_; }
  void setLegacyVersionMode(bool on) { legacyMode_ = on; }

  // Whether the text came from an encrypted file: its lines are shown as
  // "Encrypted program line" in echoes and errors and never captured. A file
  // with the cipher's mark opens only under the key of the settings
  // (programKey); without it, or when the file fails its check, the text is
  // cleared and error 3000 is set.
  bool encrypted() const { return encrypted_; }
  // Sets the encrypted flag, once.
  void markEncrypted() { encrypted_ = true; }

  // The line-start index of the text: the offset of each physical line.
  void buildLineStarts();
  void freeLineStarts() { lineStarts_.clear(); }
  const std::vector<int32_t>& lineStarts() const { return lineStarts_; }
  // Whether some line holds a character above a blank.
  bool hasNonBlankLine() const;

  // Records the folder of the program's file as the folder that relative
  // file and program names of the active run resolve against; null clears it.
  static void setCurrentProgramPath(const Program* program);

  // RUN when no program runs: a top-level run; errors are reported line by
  // line and the last one that stops the run is shown.
  void run(const vstring& arguments);
  // RUN inside a running program: a nested run chained inside the current one.
  void runNested(const vstring& arguments);

  // Message channels: which kinds of messages reach the program's log while
  // it runs. Levels: 0 STATUSLINE, 1 LOGMSG, 2 PROGRAM, 3 ERROR (any other
  // level is STATUSLINE). A channel's mode 0 is free, 1 locked (by DEBUG),
  // 2 and above keeps its level.
  static int32_t channel(int32_t level) { return level >= 1 && level <= 3 ? level : 0; }
  // Every statement of a run asks: kept inline.
  bool channelLevel(int32_t level) const { return channels_[static_cast<size_t>(channel(level))].on; }
  int32_t channelMode(int32_t level) const;
  // Mode 0 sets the level and answers 0; mode 1 sets it and answers it; a
  // higher mode leaves it and answers mode - 1.
  int32_t setChannelLevel(int32_t level, bool on);
  // Sets the mode; modes 0 and 1 also set the level (on unless value is 0 or -1).
  void setChannelMode(int32_t level, int32_t mode, int32_t value);
  // "LOGMSG"/"L" 1, "PROGRAM"/"P" 2, "STATUSLINE"/"S" 0, "ERROR"/"E" 3; -1 for another word.
  static int32_t parseChannelName(std::string_view word);
  // The LOGMODE words: ALL, ADDIN, DEBUG, HIDEPROGLINE (H) and channel
  // names, each with an optional "+" (on, the default) or "-" (off).
  void applyRunOptions(std::string_view text);
  bool showsProgramLines() const { return showProgramLines_; }
  // Saves and restores the channels with the show-program-lines switch, the
  // verbose flag and the compatibility flag around a run; a locked channel
  // keeps its state.
  void saveMessageStates();
  void restoreMessageStates(bool pop);

  // The message log; it begins logging with the first line of a run.
  const MessageLog& messageLog() const { return log_; }
  MessageLog& messageLog() { return log_; }
  std::vector<std::string> messageLines() const { return log_.allLines(); }
  // A line at level 2 (program lines), whatever the channels say.
  void logMessage(std::string_view text) { addLogLine(2, text); }
  // A line of a channel reaches the log while the channel is on; every
  // statement of a run asks.
  void logMessageAtLevel(std::string_view text, int32_t level) {
    if (channelLevel(level)) addLogLine(level, text);
  }
  void clearMessageLog() { log_.clearText(); }
  // LOGSAVE: the options (type=text|rtf|textobj) and the file or object
  // name. False with the error pending.
  bool saveLog(std::span<const vstring> options, std::string_view name);
  // LOGSAVE(type=textobj): the log as a text object of that name in the
  // active page, replacing an object of the name; error 2297 without a page,
  // 2298 for RESID (a series or alpha), C (the coefficient vector) or an
  // object that may not be changed.
  bool saveLogToTextObject(std::string_view name);

 private:
  struct ChannelState {
    bool on = false;
    int32_t mode = 0;
  };
  struct SavedStates {
    std::array<ChannelState, 4> channels;
    bool showProgramLines = true;
    bool verbose = false;
    bool compatible = false;
  };
  std::array<ChannelState, 4> channels_{};
  std::vector<SavedStates> saved_;
  void addLogLine(int32_t level, std::string_view text);

  MessageLog log_{this};
  bool showProgramLines_ = true;
  std::string name_;
  std::string path_;
  std::vector<int32_t> lineStarts_;
  bool legacyMode_ = false;
  bool encrypted_ = false;
};

// The programs open in the session, searched by name for INCLUDE and RUN;
// of two of one name, the one a window shows. Programs register themselves
// when made and leave when destroyed.
Program* findOpenProgram(std::string_view name);

// The program whose window is the main frame's active child; null when
// there is none. The program windows install the source; a run without
// windows has none.
using ActiveProgramSource = Program* (*)();
ActiveProgramSource installActiveProgramSource(ActiveProgramSource source);
Program* activeWindowProgram();

}  // namespace tamrix
