// The program's message channels, its LOGMODE words and LOGSAVE.

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "lang/program/program.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kLocked = 1;

void setChannelError(int32_t code, std::string_view subject) {
  vstring s;
  s.assignView(subject);
  threadErrorSetWithTexts(code, s, vstring());
}

bool hasExtension(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

}  // namespace

int32_t Program::channelMode(int32_t level) const { return channels_[channel(level)].mode; }

int32_t Program::setChannelLevel(int32_t level, bool on) {
  ChannelState& c = channels_[channel(level)];
  if (c.mode == 0) {
    c.on = on;
    return 0;
  }
  if (c.mode == 1) {
    c.on = on;
    return on ? 1 : 0;
  }
  return c.mode - 1;
}

void Program::setChannelMode(int32_t level, int32_t mode, int32_t value) {
  ChannelState& c = channels_[channel(level)];
  c.mode = mode;
  if (mode == 0 || mode == 1) c.on = value != 0 && value != -1;
}

int32_t Program::parseChannelName(std::string_view word) {
  const std::string w = asciiUpperCopy(word);
  if (w == "LOGMSG" || w == "L") return 1;
  if (w == "PROGRAM" || w == "P") return 2;
  if (w == "STATUSLINE" || w == "S") return 0;
  if (w == "ERROR" || w == "E") return 3;
  return -1;
}

void Program::applyRunOptions(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t e = i;
    while (e < text.size() && text[e] != ' ' && text[e] != '\t') ++e;
    std::string_view word = text.substr(i, e - i);
    i = e;
    if (word.empty()) continue;
    bool on = true;
    if (word[0] == '+' || word[0] == '-') {
      on = word[0] == '+';
      word.remove_prefix(1);
    }
    const std::string w = asciiUpperCopy(word);
    if (w == "ALL") {
      for (int32_t level = 0; level < 4; ++level) channels_[level].on = on;
    } else if (w == "ADDIN") {
      if (on) {
        applyRunOptions("-L -P -S -E +HIDEPROGLINE");
        commandProcessorState().verboseProgram = false;
        setLegacyVersionMode(false);
      } else if (!saved_.empty()) {
        const SavedStates& s = saved_.back();
        for (int32_t level = 0; level < 4; ++level) {
          if (channels_[level].mode != kLocked) channels_[level] = s.channels[level];
        }
        showProgramLines_ = s.showProgramLines;
        commandProcessorState().verboseProgram = s.verbose;
        setLegacyVersionMode(s.compatible);
      }
    } else if (w == "DEBUG") {
      if (on) {
        applyRunOptions("-HIDEPROGLINE");
        setChannelMode(3, kLocked, 1);
        commandProcessorState().verboseProgram = true;
      }
    } else if (w == "HIDEPROGLINE" || w == "H") {
      showProgramLines_ = channels_[3].mode == kLocked ? true : !on;
    } else if (const int32_t level = parseChannelName(w); level >= 0) {
      if (channels_[level].mode != kLocked) channels_[level].on = on;
    }
  }
}

void Program::saveMessageStates() {
  SavedStates s;
  s.channels = channels_;
  s.showProgramLines = showProgramLines_;
  s.verbose = commandProcessorState().verboseProgram;
  s.compatible = legacyMode_;
  saved_.push_back(s);
}

void Program::restoreMessageStates(bool pop) {
  if (saved_.empty()) return;
  const SavedStates s = saved_.back();
  if (pop) saved_.pop_back();
  for (int32_t level = 0; level < 4; ++level) {
    if (channels_[level].mode != kLocked) channels_[level] = s.channels[level];
  }
  showProgramLines_ = s.showProgramLines;
  commandProcessorState().verboseProgram = s.verbose;
  legacyMode_ = s.compatible;
}

void Program::addLogLine(int32_t level, std::string_view text) {
  // The log opens with its first line, in its window when windows show.
  if (!log_.isActive() && log_.levels().empty()) log_.beginLogging(true);
  (void)log_.addLine(level, text);
}

bool Program::saveLogToTextObject(std::string_view name) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoActiveWorkfile);
    return false;
  }
  const std::string upper = asciiUpperCopy(name);
  if (upper.empty()) {
    setChannelError(errorcode::kMustBeSpecified, "Name");
    return false;
  }
  vstring wanted;
  wanted.assignView(upper);
  if (isValidObjectName(wanted, true) != 0) return false;
  const nobject* other = page->findObjectOfType(wanted, 0, false);
  threadErrorClear();
  if (other != nullptr) {
    const int32_t type = other->typeCode();
    const bool residual = upper == "RESID" && (type == typecode::kSeries || type == typecode::kAlpha);
    const bool coefficients = upper == "C" && type == typecode::kCoefficientVector;
    if (residual || coefficients || !other->isChangeable()) {
      setChannelError(errorcode::kCannotBeOverwritten, upper);
      return false;
    }
  }
  auto text = std::make_unique<TextObject>();
  std::string all;
  for (const std::string& line : log_.allLines()) all.append(line).append("\r\n");
  text->setFromCString(all.c_str());
  // The log replaces an object of that name without asking, whatever its type.
  text->replaceOrName(wanted, false, false, nullptr);
  if (threadErrorPending()) return false;
  (void)text.release();  // the page owns it now
  return true;
}

bool Program::saveLog(std::span<const vstring> options, std::string_view name) {
  std::string type = "text";
  for (const vstring& option : options) {
    const std::string_view o = option.view();
    const size_t eq = o.find('=');
    if (eq == std::string_view::npos ||
        asciiLowerCopy(trimmedText(o.substr(0, eq), BlankSet::kSpaceTab)) != "type")
      continue;
    type = asciiLowerCopy(trimmedText(o.substr(eq + 1), BlankSet::kSpaceTab));
    if (type.empty()) {
      setChannelError(errorcode::kCannotBeBlank, "type");
      return false;
    }
    break;
  }
  const std::string target = trimmedText(name, BlankSet::kSpaceTab);
  if (type == "text" || type == "rtf") {
    if (target.empty()) {
      setChannelError(errorcode::kMustBeSpecified, "Filename");
      return false;
    }
    std::string path = target;
    if (!hasExtension(path)) path += type == "rtf" ? ".rtf" : ".txt";
    // A text save is plain; an RTF save keeps the colours of the levels.
    return log_.writeLog(path, type == "rtf");
  }
  if (type == "textobj" || type == "textobject") {
    return saveLogToTextObject(target);
  }
  vstring subject;
  subject.assignView(type);
  threadErrorSetWithTexts(errorcode::kNotRecognized, subject, vstring("type"));
  return false;
}

}  // namespace tamrix
