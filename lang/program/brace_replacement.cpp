#include "lang/program/brace_replacement.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/scalar/scalar.h"
#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "objects/page_values.h"
#include "objects/status_message.h"
#include "platform/text/code_page.h"
#include "platform/ui/active_window.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kUnmatchedBraces = 2119;
constexpr int32_t kNestedBraces = 2120;
constexpr size_t kMostNameCharacters = 500;
// A replacement text may rebuild the nesting it came from ({a{b}} with B
// holding "{b}"), so rescans are counted and stop here.
constexpr int32_t kMostRescans = 4;

// The forms of the texts a replacement joins: a line of one form that
// takes a value of the other would become a text of neither, so such a
// line is replaced again with every part as UTF-8 (utf8OfProgramText) and
// the result brought back by the one text rule.
struct TextForms {
  bool utf8 = false;
  bool codePage = false;
  void note(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
    (platform::isUtf8ProgramText(text) ? utf8 : codePage) = true;
  }
  [[nodiscard]] bool mixed() const { return utf8 && codePage; }
};

void reportUnmatched(const vstring& text) {
  vstring quoted(text);
  threadErrorSetWithTexts(kUnmatchedBraces, vstring(), quoted.quoteDoubled());
}

// The name as it is looked up: upper case, trailing blanks and control
// characters cut.
vstring upperName(std::string name) {
  while (!name.empty() && isBlankIn(name.back(), BlankSet::kTextBlank)) name.pop_back();
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  vstring out;
  out.assignView(name);
  return out;
}
constexpr size_t kMostOutputBytes = 1500000;

// The running program's context while a program runs; null otherwise.
ProgramRunContext* runningProgram() {
  if (!commandProcessorState().programRunning) return nullptr;
  return dynamic_cast<ProgramRunContext*>(activeProgramRun());
}

bool legacyMode() {
  const ProgramRunContext* run = runningProgram();
  return run != nullptr && run->legacyVersionMode();
}

// The text that replaces a brace name: a program variable's value while a
// program runs, else a string object's text or a scalar object's value;
// false with error 166 (6 for a control variable without a number) for
// anything else.
bool replacementOf(const vstring& name, std::string& out) {
  const std::string_view n = name.view();
  if (!n.empty() && (n[0] == '%' || n[0] == '!') && runningProgram() != nullptr) {
    const ProgramSymbol* s = lookupScopedSymbol(n);
    if (n[0] == '!') {
      if (s == nullptr) {
        threadErrorSetWithTexts(errorcode::kNotStringOrScalar, name, vstring());
        return false;
      }
      if ((s->symbolFlags & kSymbolDefined) == 0 || s->scalarValue == nullptr) {
        threadErrorSetWithTexts(errorcode::kNotDefined, name, vstring());
        return false;
      }
      out = replacementNumberText(s->scalarValue->value());
      return true;
    }
    if (s != nullptr) {
      out = s->textValue != nullptr ? std::string(s->textValue->view()) : std::string();
      return true;
    }
    vstring asObject;
    asObject.assignView("X" + std::string(n.substr(1)));
    const bool valid = isValidObjectName(asObject, false) == 0;
    threadErrorClear();
    if (valid) {
      out.clear();
      return true;
    }
    threadErrorSetWithTexts(errorcode::kNotStringOrScalar, name, vstring());
    return false;
  }
  const Page* page = currentPage();
  nobject* o = page == nullptr ? nullptr : page->findObject(name, 0, false);
  const auto* values = dynamic_cast<const PageValueObject*>(o);
  const int32_t type = o == nullptr ? 0 : o->typeCode();
  if (values != nullptr && type == typecode::kString) {
    out = values->textValue().view();
  } else if (values != nullptr && type == typecode::kScalar) {
    out = replacementNumberText(values->scalarValue());
  } else {
    threadErrorSetWithTexts(errorcode::kNotStringOrScalar, name, vstring());
    return false;
  }
  return !threadErrorPending();
}

}  // namespace

namespace {

// One pass of brace replacement; with `asUtf8` every part goes in as
// UTF-8. False, the text left as it was, when the parts were of both forms
// and the pass is to be made again with `asUtf8`; `rescan` says whether the
// result is to be scanned again.
bool replaceBracesInForm(vstring& text, int32_t depth, bool asUtf8, bool& rescanned) {
  const std::string line = asUtf8 ? platform::utf8OfProgramText(text.view()) : std::string();
  const std::string_view t = asUtf8 ? std::string_view(line) : text.view();
  TextForms forms;
  forms.note(t);
  std::string out;
  out.reserve(t.size());
  const bool legacy = legacyMode();
  bool quoted = false;
  bool rescan = false;
  size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '"' && !legacy) quoted = !quoted;
    if (quoted || (c != '{' && c != '}')) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '}') {
      reportUnmatched(text);
      return true;
    }
    // A brace name: blanks after "{" skipped, characters up to "}". A second
    // "{" copies the outer brace and the name so far out as they stand and
    // starts the inner name, whose replacement follows them; the result is
    // scanned again.
    int32_t stillOpen = 0;
    std::string name;
    size_t nameStart = i;
    ++i;
    while (i < t.size() && isBlankIn(t[i], BlankSet::kTextBlank)) ++i;
    while (i < t.size() && t[i] != '}') {
      if (t[i] == '{') {
        out.append(t.substr(nameStart, i - nameStart));
        ++stillOpen;
        rescan = true;
        name.clear();
        nameStart = i;
        ++i;
        while (i < t.size() && isBlankIn(t[i], BlankSet::kTextBlank)) ++i;
        continue;
      }
      if (name.size() < kMostNameCharacters) name.push_back(t[i]);
      ++i;
    }
    if (i >= t.size()) {
      reportUnmatched(text);
      return true;
    }
    ++i;
    std::string replacement;
    if (!replacementOf(upperName(name), replacement)) return true;
    // In legacy mode a replacement that holds braces is replaced itself.
    if (legacy && replacement.find('{') != std::string::npos) {
      if (depth + 1 >= kMostRescans) {
        vstring quotedText(text);
        threadErrorSetWithTexts(kNestedBraces, vstring(), quotedText.quoteDoubled());
        return true;
      }
      vstring inner;
      inner.assignView(replacement);
      replaceBraces(inner, depth + 1);
      if (threadErrorPending()) return true;
      replacement.assign(inner.view());
    }
    forms.note(replacement);
    if (forms.mixed() && !asUtf8) return false;
    out.append(asUtf8 ? platform::utf8OfProgramText(replacement) : replacement);
    if (out.size() > kMostOutputBytes) {
      threadErrorSet(errorcode::kStringTooLarge);
      return true;
    }
    // The braces left open by a nested name close in the text that follows.
    while (stillOpen > 0) {
      if (i >= t.size()) {
        reportUnmatched(text);
        return true;
      }
      if (t[i] == '{') ++stillOpen;
      if (t[i] == '}') --stillOpen;
      out.push_back(t[i]);
      ++i;
    }
  }
  if (rescan && depth + 1 >= kMostRescans) {
    vstring quotedText(text);
    threadErrorSetWithTexts(kNestedBraces, vstring(), quotedText.quoteDoubled());
    return true;
  }
  text.assignView(asUtf8 ? platform::programTextOfUtf8(out) : out);
  rescanned = rescan;
  return true;
}

}  // namespace

void replaceBraces(vstring& text, int32_t depth) {
  if (threadErrorPending() || text.findChar('{') == 0) return;
  bool rescan = false;
  if (!replaceBracesInForm(text, depth, false, rescan)) (void)replaceBracesInForm(text, depth, true, rescan);
  if (rescan) replaceBraces(text, depth + 1);
}

namespace {

bool isVariableNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

constexpr size_t kMostVariableNameCharacters = 30;

}  // namespace

const ProgramSymbol* programVariableAt(const ProgramRunContext& run, std::string_view t, size_t at,
                                       size_t& end, std::string& name) {
  size_t j = at + 1;
  while (j < t.size() && j - at - 1 < kMostVariableNameCharacters && isVariableNameChar(t[j])) ++j;
  name = asciiUpperCopy(t.substr(at, j - at));
  end = j;
  const ProgramSymbol* s = name.size() > 1 ? run.findVariable(name) : nullptr;
  if (s == nullptr && name.size() > 2) {
    // %12 with only %1 defined: %1 followed by "2".
    const ProgramSymbol* shorter = run.findVariable(std::string_view(name).substr(0, 2));
    if (shorter != nullptr) {
      s = shorter;
      name.resize(2);
      end = at + 2;
    }
  }
  return s;
}

void replaceProgramVariables(vstring& text) {
  if (threadErrorPending() || runningProgram() == nullptr) return;
  const std::string_view t = text.view();
  if (t.find_first_of("%!") == std::string_view::npos) return;
  std::string out;
  out.reserve(t.size() + 16);
  if (appendProgramVariablesReplaced(t, out)) text.assignView(out);
}

namespace {

// One pass of the program variables' replacement into `out`; with `asUtf8`
// every value goes in as UTF-8 (the line is UTF-8 already). `mixed` is set,
// and the pass ends, when the line and a value are of both forms.
bool appendVariablesInForm(std::string_view t, std::string& out, bool asUtf8, bool& mixed) {
  const ProgramRunContext* run = runningProgram();
  TextForms forms;
  forms.note(t);
  const bool legacy = run->legacyVersionMode();
  // The names looked up hold name characters alone, in upper case: each is
  // its own normal form (lookupScopedSymbol). The running program's context
  // is the active one.
  const ProgramRunContext& context = *run;
  const size_t from = out.size();
  bool quoted = false;
  size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '"' && !legacy) quoted = !quoted;
    if (quoted || (c != '%' && c != '!')) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t j = i;
    std::string name;
    const ProgramSymbol* s = programVariableAt(context, t, i, j, name);
    if (s == nullptr) {
      if (name.size() == 1) {
        if (!(legacy && c == '%')) out.push_back(c);
        ++i;
        continue;
      }
      if (legacy && c == '%') {
        i = j;
        continue;
      }
      // A variable the program has not set stays as written.
      out.push_back(c);
      out.push_back(t[i + 1]);
      i += 2;
      continue;
    }
    if (c == '%') {
      std::string_view value = s->textValue != nullptr ? s->textValue->view() : std::string_view();
      forms.note(value);
      if (forms.mixed() && !asUtf8) {
        mixed = true;
        return true;
      }
      const std::string converted = asUtf8 ? platform::utf8OfProgramText(value) : std::string();
      if (asUtf8) value = converted;
      if (legacy) {
        out.append(value);
      } else {
        out.push_back('"');
        for (char v : value) {
          if (v == '"') out.push_back('"');
          out.push_back(v);
        }
        out.push_back('"');
      }
    } else if ((s->symbolFlags & kSymbolDefined) != 0 && s->scalarValue != nullptr) {
      appendReplacementNumberText(s->scalarValue->value(), out);
    } else {
      out.append(t.substr(i, j - i));
    }
    if (out.size() - from + 128 > kMostOutputBytes) {
      threadErrorSet(errorcode::kStringTooLarge);
      return false;
    }
    i = j;
  }
  return true;
}

}  // namespace

bool appendProgramVariablesReplaced(std::string_view t, std::string& out) {
  if (runningProgram() == nullptr || t.find_first_of("%!") == std::string_view::npos) {
    out.append(t);
    return true;
  }
  const size_t from = out.size();
  bool mixed = false;
  if (!appendVariablesInForm(t, out, false, mixed)) return false;
  if (!mixed) return true;
  out.resize(from);
  std::string part;
  if (!appendVariablesInForm(platform::utf8OfProgramText(t), part, true, mixed)) return false;
  out.append(platform::programTextOfUtf8(part));
  return true;
}

void replaceInExpressionText(vstring& text) {
  if (threadErrorPending()) return;
  replaceBraces(text, 0);
  replaceProgramVariables(text);
}

void enterTypedLine(const vstring& text) {
  static std::string pending;
  static bool continued = false;
  if (threadErrorPending()) {
    showThreadError();
    return;
  }
  if (continued) {
    pending.push_back(' ');
    pending.append(text.view());
  } else {
    pending.assign(text.view());
  }
  pending = std::string(trimmedView(pending, BlankSet::kUpToSpace));
  if (pending.size() > 1 && pending.ends_with(" _")) {
    pending.resize(pending.size() - 2);
    continued = true;
    return;
  }
  if (displayUpdatesWanted()) ui::clearStatusText();
  const std::string line = pending;
  pending.clear();
  continued = false;
  ProgramRunContext context(nullptr, true);
  context.runOneLine(line);
  // Views built from objects the line changed (a series' statistics) are
  // built again in their windows.
  if (displayUpdatesWanted()) ui::refreshActiveWindow();
}

}  // namespace tamrix
