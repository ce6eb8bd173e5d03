/*
 * Carries out the model commands that pick, create, alter and delete scenarios, edit the active
 * scenario's lists, and set which variables a solve tracks and traces. Each command does nothing
 * while a thread error is pending, and a refusal is left as the thread's error. scenarioProc
 * decides which scenario is active, and overrideProc and excludeProc then change that one, so the
 * order of commands matters. The tracked and traced lists live in solveSpec and belong to no
 * scenario.
 */
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kScenarioExists = 870;
constexpr int32_t kWriteProtected = 872;
constexpr int32_t kNoScenario = 873;

// Trimmed, cut at a comment mark, enclosing double quotes removed.
std::string argumentText(std::string_view text) {
  const size_t comment = text.find('\'');
  std::string out = trimmedText(text.substr(0, comment), BlankSet::kSpaceTab);
  if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
  return out;
}

// Splits at blanks outside parentheses, so an entry keeps its sample: X("2000 2005") Y gives two
// words, not three. An unclosed parenthesis takes in the rest of the text, and trailing blanks
// give no empty word.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    int32_t depth = 0;
    while (i < text.size() && (depth > 0 || (text[i] != ' ' && text[i] != '\t'))) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')') --depth;
      ++i;
    }
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

std::string entryName(const std::string& entry) {
  std::string name = entry.substr(0, entry.find('('));
  name = asciiUpperCopy(name);
  return name;
}

}  // namespace

// The alias and the source are checked before the list is touched, so a bad alias or an unknown
// source leaves no half-made scenario behind. With a name alone, an existing scenario simply
// becomes the active one.
void Model::scenarioProc(std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return;
  const std::string name = argumentText(arguments.view());
  if (name.empty()) {
    threadErrorSet(kNoScenario);
    return;
  }
  bool alternateRole = false;
  bool remove = false;
  bool create = false;
  std::string alias;
  bool aliasGiven = false;
  std::string source;
  for (const vstring& option : options) {
    const std::string_view o = option.view();
    if (o.empty()) continue;
    const bool hasValue = o.find('=') != std::string_view::npos;
    // A bare "A" asks for the alternate role, while A with a value, as in A=2, gives the alias, so
    // the whole option must be compared here. The letters are matched in upper case only.
    if (o == "A" || o[0] == 'C') {
      alternateRole = true;
    } else if (o[0] == 'D') {
      remove = true;
    } else if (o[0] == 'N') {
      create = true;
    } else if (o[0] == 'A' && hasValue) {
      alias = argumentText(valueAfterEquals(option).view());
      aliasGiven = true;
    } else if (o[0] == 'I' && hasValue) {
      source = argumentText(valueAfterEquals(option).view());
    }
  }
  vstring suffix(alias.c_str());
  if (aliasGiven) {
    suffix.upperCaseAll();
    // The check rewrites suffix in place: the alias 2 becomes _2. An alias given but empty becomes
    // a lone "_" and is refused as too short.
    if (!ScenarioList::isValidSuffix(suffix, true)) {
      threadErrorSetWithTexts(errorcode::kIllegalAlias, vstring(alias.c_str()), vstring());
      return;
    }
  }
  Scenario* from = nullptr;
  if (!source.empty()) {
    from = scenarios.find(vstring(source.c_str()));
    if (from == nullptr) {
      threadErrorSetWithTexts(errorcode::kScenarioNotFound, vstring(), vstring((" - " + source).c_str()));
      return;
    }
  }
  Scenario* target = scenarios.find(vstring(name.c_str()));
  bool made = false;
  if (create) {
    if (target != nullptr) {
      threadErrorSetWithTexts(kScenarioExists, vstring(), vstring(("- " + name).c_str()));
      return;
    }
    target = scenarios.findOrAdd(vstring(name.c_str()), aliasGiven ? suffix : scenarios.nextFreeNumber(true), false);
    made = true;
  } else if (target == nullptr) {
    threadErrorSetWithTexts(errorcode::kScenarioNotFound, vstring(), vstring(("- " + name).c_str()));
    return;
  } else if (aliasGiven) {
    if (target->writeProtected != 0 || target->builtIn != 0) {
      threadErrorSet(kWriteProtected);
      return;
    }
    target->suffix = suffix;
  }
  if (remove) {
    if (target->writeProtected != 0 || target->builtIn != 0) {
      threadErrorSet(kWriteProtected);
      return;
    }
    // A role the scenario held moves to another one inside remove. The target is destroyed there,
    // so the method must return before the role assignment below.
    scenarios.remove(target);
    return;
  }
  if (from != nullptr) {
    if (target->writeProtected != 0) {
      threadErrorSet(kWriteProtected);
      if (made) scenarios.remove(target);
      return;
    }
    target->excludeList = from->excludeList;
    // A built-in scenario takes the excludes but keeps its own overrides, in line with
    // overrideProc, which refuses built-in scenarios.
    if (target->builtIn == 0) target->overrideList = from->overrideList;
  }
  if (alternateRole) {
    scenarios.alternate = target;
  } else {
    scenarios.active = target;
  }
}

void Model::overrideProc(std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return;
  Scenario* active = scenarios.active;
  if (active == nullptr || active->builtIn != 0) {
    threadErrorSet(errorcode::kOverrideBuiltIn);
    return;
  }
  if (active->writeProtected != 0) {
    threadErrorSet(errorcode::kActiveProtected);
    return;
  }
  std::string list = argumentText(arguments.view());
  list = asciiUpperCopy(list);
  // Only the first option is looked at. Without a leading M the argument replaces the list, and an
  // empty argument clears it.
  const bool merge = !options.empty() && !options[0].isEmpty() && options[0].view()[0] == 'M';
  if (!merge) {
    active->overrideList = vstring(list.c_str());
    return;
  }
  std::string text(active->overrideList.view());
  std::vector<std::string> held = words(text);
  for (const std::string& w : words(list)) {
    if (std::find(held.begin(), held.end(), w) != held.end()) continue;
    text += (text.empty() ? "" : " ") + w;
    // Remembered so that a word repeated in the argument goes in once: X Y merged with y z z gives
    // X Y Z.
    held.push_back(w);
  }
  active->overrideList = vstring(text.c_str());
}

void Model::excludeProc(std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return;
  Scenario* active = scenarios.active;
  // Unlike in overrideProc, a missing active scenario raises no error, and a built-in one may be
  // changed.
  if (active == nullptr) return;
  if (active->writeProtected != 0) {
    threadErrorSet(errorcode::kActiveProtected);
    return;
  }
  bool merge = false;
  for (size_t i = 0; i < options.size() && i < 10; ++i) {
    const std::string_view o = options[i].view();
    if (o == "M") merge = true;
    // Only the first eight characters of the option's name count. A value starting with T or t
    // sets the flag, any other clears it, and without the option the flag keeps its state.
    if (const OptionParts parts = optionParts(o);
        parts.isSetting && parts.name.size() >= 8 && isSameOptionName(parts.name.substr(0, 8), "ACTEXIST")) {
      active->excludeWhereActuals =
          !parts.value.empty() && textchars::asciiUpper(parts.value[0]) == 'T' ? 1 : 0;
    }
  }
  const std::string list = argumentText(arguments.view());
  if (!merge) {
    active->excludeList = vstring(list.c_str());
    return;
  }
  std::string text(active->excludeList.view());
  std::vector<std::string> held;
  for (const std::string& w : words(text)) held.push_back(entryName(w));
  for (const std::string& w : words(list)) {
    const std::string n = entryName(w);
    // Names decide, not samples: with X(@NONE) held, x("2000 2005") is skipped and the held sample
    // stays. Entries are stored in the case they were typed in, so the comparison needs the
    // upper-cased keys.
    if (std::find(held.begin(), held.end(), n) != held.end()) continue;
    text += (text.empty() ? "" : " ") + w;
    held.push_back(n);
  }
  active->excludeList = vstring(text.c_str());
}

void Model::trackProc(const vstring& arguments) {
  if (threadErrorPending()) return;
  const std::string list = argumentText(arguments.view());
  std::string upper = list;
  upper = asciiUpperCopy(upper);
  // @ALL anywhere in the argument tracks everything, and so does an empty argument. Only the empty
  // one also clears the stored list.
  if (upper.find("@ALL") != std::string::npos || list.empty()) {
    solveSpec.trackAll = 1;
    if (list.empty()) solveSpec.trackedList = vstring();
    return;
  }
  solveSpec.trackAll = 0;
  solveSpec.trackedList = vstring(list.c_str());
}

void Model::setTraceProc(const vstring& arguments) {
  if (threadErrorPending()) return;
  solveSpec.tracedList = vstring(argumentText(arguments.view()).c_str());
}

}  // namespace tamrix
