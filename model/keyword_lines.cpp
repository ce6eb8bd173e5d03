// The keyword lines of a model text and the name lists they and the editors
// of scenarios and solve options change.

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "model/model.h"
#include "objects/object_names.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Set while the text of an older file is converted.
thread_local bool olderSuffixRule = false;

// Keyword lines set the active scenario; a write-protected one gives way
// to the first scenario after the actuals that may be changed.
void leaveWriteProtectedActive(ScenarioList& scenarios) {
  if (scenarios.active == nullptr || scenarios.active->writeProtected == 0) return;
  for (int32_t i = 1; i < scenarios.count(); ++i) {
    if (scenarios.at(i)->writeProtected == 0) {
      scenarios.active = scenarios.at(i);
      return;
    }
  }
}

// Applies the keyword lines of the model's text and keeps the other lines
// as its text. A current text stops at the first line that fails and keeps
// the text whole; an older one is converted: its suffixes take the older
// rule, and a line that fails is left out and named in the log. Answers
// the text to keep when there were keyword lines and none failed.
std::optional<std::string> takeTextKeywordLines(Model& m, bool older) {
  if (threadErrorPending()) return std::nullopt;
  std::string kept;
  bool any = false;
  olderSuffixRule = older;
  for (const std::string& line : m.allLines()) {
    if (threadErrorPending()) break;
    if (Model::isKeywordLine(line) == 0) {
      kept += line + "\r\n";
      continue;
    }
    any = true;
    leaveWriteProtectedActive(m.scenarios);
    m.applyKeywordLine(line);
    if (older && threadErrorPending()) {
      vstring message;
      takeThreadErrorMessage(message);
      m.logText(("Line left out of the converted text: " + line).c_str());
      m.logLine(message);
    }
  }
  olderSuffixRule = false;
  if (!any || threadErrorPending()) return std::nullopt;
  return kept;
}

// Blank-separated words; quoted text and parenthesised groups stay whole.
std::vector<std::string> wordsKeepingGroups(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  int32_t depth = 0;
  bool quoted = false;
  for (char c : text) {
    if (!quoted && depth <= 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      depth = 0;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    word.push_back(c);
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The entry without a trailing parenthesised group.
std::string withoutTrailingGroup(const std::string& entry) {
  if (entry.empty() || entry.back() != ')') return entry;
  int32_t depth = 0;
  for (size_t i = entry.size(); i-- > 0;) {
    if (entry[i] == ')') ++depth;
    if (entry[i] == '(' && --depth == 0) return entry.substr(0, i);
  }
  return entry;
}

std::string firstWord(std::string_view line, size_t limit) {
  const std::string head = trimmedText(line.substr(0, std::min(line.size(), limit)), BlankSet::kSpaceTabLine);
  const size_t end = head.find_first_of(" \t");
  return asciiUpperCopy(head.substr(0, end));
}

}  // namespace

int32_t Model::isKeywordLine(std::string_view line) {
  const std::string word = firstWord(line, 10);
  return word == "ASSIGN" || word == "@ASSIGN" || word == "@EXCLUDE" || word == "@TRACE" || word == "@POSTFIX" ||
                 word == "@PREFIX"
             ? 1
             : 0;
}

void Model::toggleListEntry(const vstring& entryText, vstring& list, bool remove) {
  if (threadErrorPending()) return;
  const std::string entry(entryText.view());
  int32_t balance = 0;
  for (char c : entry) balance += c == '(' ? 1 : c == ')' ? -1 : 0;
  if (balance != 0) {
    threadErrorSetWithTexts(errorcode::kUnmatchedParenthesis, vstring(), vstring(("in " + entry).c_str()));
    return;
  }
  const std::string name = asciiUpperCopy(withoutTrailingGroup(entry));
  if (name.find('(') != std::string::npos) return;
  std::string rebuilt;
  for (const std::string& w : wordsKeepingGroups(list.view())) {
    const std::string word = asciiUpperCopy(w);
    const std::string part = withoutTrailingGroup(word);
    if (part == name || part.find('(') != std::string::npos) continue;
    rebuilt += "  " + word;
  }
  if (!remove) rebuilt += "  " + entry;
  list.assign(vstring(trimmedText(rebuilt, BlankSet::kSpaceTabLine).c_str()));
}

void Model::applyKeywordLine(std::string_view line) {
  if (threadErrorPending()) return;
  Scenario* active = scenarios.active;
  if (active == nullptr || active->writeProtected != 0) return;
  const std::string text = trimmedText(line, BlankSet::kSpaceTabLine);
  const size_t end = text.find_first_of(" \t");
  const std::string keyword = asciiUpperCopy(text.substr(0, end));
  const std::vector<std::string> args =
      wordsKeepingGroups(end == std::string::npos ? std::string_view() : std::string_view(text).substr(end));
  if (keyword == "@TRACE") {
    vstring traced = solveSpec.tracedList;
    for (const std::string& w : args) toggleListEntry(vstring(w.c_str()), traced, false);
    if (!threadErrorPending()) solveSpec.tracedList = traced;
    return;
  }
  if (keyword == "@EXCLUDE") {
    size_t i = 0;
    std::vector<std::string> dates;
    while (i < args.size() && isNumericText(args[i].substr(0, 2).c_str())) dates.push_back(asciiUpperCopy(args[i++]));
    std::string sampleText;
    if (dates.size() == 1) {
      sampleText = dates[0] + " " + dates[0];
    } else if (dates.size() % 2 == 1) {
      std::string all;
      for (const std::string& d : dates) all += (all.empty() ? "" : " ") + d;
      threadErrorSetWithTexts(kIllegalSample, vstring(), vstring(("in @EXCLUDE " + all).c_str()));
      return;
    } else {
      for (const std::string& d : dates) sampleText += (sampleText.empty() ? "" : " ") + d;
    }
    const std::string group = sampleText.empty() ? std::string() : "(\"" + sampleText + "\")";
    vstring excludes = active->excludeList;
    for (; i < args.size() && !threadErrorPending(); ++i) {
      toggleListEntry(vstring((asciiUpperCopy(args[i]) + group).c_str()), excludes, false);
    }
    if (!threadErrorPending()) active->excludeList = excludes;
    return;
  }
  // @ASSIGN, ASSIGN, @PREFIX, @POSTFIX: pairs of a target and a suffix.
  for (size_t i = 0; i + 1 < args.size() && !threadErrorPending(); i += 2) {
    const std::string target = asciiUpperCopy(args[i]);
    const std::string suffix = asciiUpperCopy(args[i + 1]);
    if (target != "@ALL" || suffix.empty() || suffix.size() > 5) continue;
    // The suffix names series, so it keeps the rules every other suffix
    // keeps; an older text's suffix only has to make series names.
    vstring checked(suffix.c_str());
    bool older = false;
    if (olderSuffixRule) {
      older = isValidObjectName(vstring(("A" + suffix).c_str()), false) == 0;
      threadErrorClear();
    }
    if (!older && !ScenarioList::isValidSuffix(checked, false)) {
      threadErrorSetWithTexts(errorcode::kIllegalAlias, vstring(suffix.c_str()), vstring());
      return;
    }
    active->suffix = checked;
  }
}

void Model::applyTextKeywordLines() {
  if (const auto kept = takeTextKeywordLines(*this, false)) replaceText(*kept);
}

void Model::convertOlderTextKeywordLines() {
  if (const auto kept = takeTextKeywordLines(*this, true)) replaceText(*kept);
}

std::vector<std::string> Model::listEntries(std::string_view list) { return wordsKeepingGroups(list); }

void Model::setOverride(const vstring& name, bool on) {
  if (scenarios.active != nullptr) toggleListEntry(name, scenarios.active->overrideList, !on);
}

void Model::setExclude(const vstring& name, const vstring& sampleText, bool on) {
  if (scenarios.active == nullptr) return;
  std::string sampleWords = trimmedText(sampleText.view(), BlankSet::kSpaceTabLine);
  if (sampleWords.size() >= 2 && sampleWords.front() == '"' && sampleWords.back() == '"') {
    sampleWords = sampleWords.substr(1, sampleWords.size() - 2);
  }
  sampleWords = asciiUpperCopy(sampleWords);
  std::string entry(name.view());
  if (on && !sampleWords.empty() && sampleWords != "@ALL") {
    entry += sampleWords == "@NONE" ? "(@NONE)" : "(\"" + sampleWords + "\")";
  }
  toggleListEntry(vstring(entry.c_str()), scenarios.active->excludeList, !on);
}

int32_t Model::setTracked(const vstring& name, bool on) {
  if (threadErrorPending()) return 0;
  if (!on && solveSpec.trackAll != 0) {
    if (!ui::askYesNo("You are attempting to turn off tracking for a single variable with the global Track "
                      "All option on."
                      "\n\r\n\rTurn off the global Track All?"))
      return 0;
    solveSpec.trackAll = 0;
    ui::pushBusyCursor();
    applyScenarioMarks();
    ui::popBusyCursor();
  }
  toggleListEntry(name, solveSpec.trackedList, !on);
  return threadErrorPending() ? 0 : 1;
}

int32_t Model::setTraced(const vstring& name, bool on) {
  toggleListEntry(name, solveSpec.tracedList, !on);
  return 1;
}

}  // namespace tamrix
