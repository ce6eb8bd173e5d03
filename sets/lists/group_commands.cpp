// The command and view steps of groups: the view and procedure codes of the
// group's keyword table, the option bytes the view words keep in the
// object's display codes, and the display procedures (SETJUST, SETINDENT,
// SETFORMAT, SETWIDTH, SORT) over a range of members.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/views/view_entries.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/group_command_codes.h"
#include "objects/keywords/keyword_record.h"
#include "objects/keywords/option_words.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/text/ascii_case.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/group_def_screen.h"
#include "sets/lists/group_report_view.h"
#include "sets/lists/group_sheet.h"
#include "sets/lists/group_views.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kTooManySortKeys = 1553;
constexpr int32_t kInvalidSortSeries = 1555;
constexpr int32_t kMaxWidthOrIndent = 200;

// Option bytes of the group (display codes of the object header).
constexpr int32_t kSheetByte = 0;
constexpr int32_t kLagByte = 1;
constexpr int32_t kOrderCaseByte = 2;
constexpr int32_t kTestLagByte = 3;

std::vector<std::string> optionWords(std::span<const vstring> options) {
  std::vector<std::string> words;
  for (const vstring& o : options) {
    if (!o.isEmpty()) words.emplace_back(o.view());
  }
  return words;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

uint8_t byteValue(const std::string& digits) {
  return static_cast<uint8_t>(std::min(std::atoi(digits.substr(0, 9).c_str()), 255));
}

std::string upper(std::string_view text) { return asciiUpperCopy(text); }

viewObject* entry(ViewEntry which, series_list& group, int32_t code, std::span<const vstring> options,
                  const vstring& arguments) {
  ViewEntryCall call;
  call.object = &group;
  call.code = code;
  call.options = options;
  call.arguments = &arguments;
  return runViewEntry(which, call);
}

// The views that run a command over the group's text instead of building one.
bool runGroupCommand(const std::string& head, const series_list& group) {
  GroupCommandRunner run = groupCommandRunner();
  if (run == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return false;
  }
  std::string text(group.toText(false, false).view());
  if (!text.empty() && text.back() != ' ') text += ' ';
  std::string line = head + text;
  // An equation needs its constant (constantIndex cannot tell a first "C"
  // from none).
  bool hasConstant = false;
  for (int32_t i = 0; i < group.count() && !hasConstant; ++i)
    hasConstant = group.memberText(i).equalsChars("C");
  if (head.rfind("LS", 0) == 0 && !hasConstant) line += "C";
  run(vstring(line.c_str()));
  return true;
}

// The member index of one end of a display range: a member's text, else a
// spreadsheet column reference (column A the first member); -1 when it is
// neither, or names a row.
int32_t rangeEnd(const series_list& group, const std::string& end) {
  for (int32_t i = 0; i < group.count(); ++i) {
    if (asciiUpperCopy(group.memberText(i).view()) == upper(end)) return i;
  }
  if (end.empty() || !std::all_of(end.begin(), end.end(),
                                  [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }))
    return -1;
  int32_t column = 0;
  int32_t row = 0;
  // A bare column reads as the column's first cell.
  DenseTable::parseCellReference(vstring((end + "1").c_str()), column, row);
  return column >= 0 && column < group.count() ? column : -1;
}

// The members a display procedure changes: from..to inclusive, and whether
// the range is "@ALL" (which also takes the group-wide format). False with
// error 1511 when the range cannot be resolved.
bool displayRange(const series_list& group, std::span<const vstring> options, int32_t& from, int32_t& to,
                  bool& all) {
  const std::vector<std::string> words = optionWords(options);
  const std::string range = words.empty() ? std::string() : words[0];
  all = upper(range) == "@ALL";
  if (all) {
    from = 0;
    to = group.count() - 1;
    return true;
  }
  const size_t colon = range.find(':');
  const std::string first = range.substr(0, colon);
  const std::string second = colon == std::string::npos ? first : range.substr(colon + 1);
  from = rangeEnd(group, first);
  to = rangeEnd(group, second);
  if (from < 0 || to < 0) {
    threadErrorSetWithTexts(errorcode::kInvalidCellRange, vstring(), vstring(range.c_str()));
    return false;
  }
  if (from > to) std::swap(from, to);
  return true;
}

int32_t justificationCode(const std::string& word) {
  if (word == "LEFT" || word == "L") return 0;
  if (word == "RIGHT" || word == "R") return 2;
  if (word == "CENTER" || word == "C") return 4;
  if (word == "AUTO" || word == "A") return 1;
  return -1;
}

int32_t valueKindOf(const nobject* o) { return o != nullptr ? o->valueKind() : 0; }

std::string firstWord(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  const size_t end = text.find(' ', start);
  return std::string(
      text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// The sort key of one option word: a signed 1-based member position, 0
// for "obs" (its sign into obsSign); false (error 1555) for anything else.
bool sortKeyOf(const series_list& group, std::string word, int32_t& key, int32_t& obsSign) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
  int32_t sign = 1;
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
    sign = word[0] == '-' ? -1 : 1;
    word.erase(0, 1);
  }
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
  const std::string name = upper(word);
  if (name == "OBS") {
    key = 0;
    obsSign = sign;
    return true;
  }
  for (int32_t i = 0; i < group.count(); ++i) {
    if (asciiUpperCopy(group.memberText(i).view()) == name) {
      key = sign * (i + 1);
      return true;
    }
  }
  if (allDigits(word)) {
    const int32_t at = std::atoi(word.substr(0, 9).c_str());
    if (at >= 1 && at <= group.count()) {
      key = sign * at;
      return true;
    }
  }
  threadErrorSetWithTexts(kInvalidSortSeries, vstring(), vstring(word.c_str()));
  return false;
}

// The display sort given with the spreadsheet view: each word of the text
// loses a leading sign, and SORT(key, key, key) sets the sort keys as the
// SORT procedure does.
void applyDisplaySort(series_list& group, const vstring& text) {
  command words(text);
  for (vstring token(words.nextToken()); !token.isEmpty() && !threadErrorPending();
       token = vstring(words.nextToken())) {
    std::string word(token.view());
    if (word[0] == '+' || word[0] == '-') word.erase(0, 1);
    vstring item(word.c_str());
    vstring keys[3];
    (void)item.splitArguments(keys, 3);
    if (threadErrorPending() || !item.equalsIgnoreCase("SORT")) continue;
    (void)group.setSortOrder(keys);
  }
  group.touch();
}

}  // namespace

bool series_list::runDisplayProcedure(int32_t code, std::span<const vstring> options,
                                      const vstring& arguments) {
  if (threadErrorPending()) return false;
  if (code == groupcommand::kSort) return setSortOrder(options);
  int32_t from = 0;
  int32_t to = -1;
  bool all = false;
  if (!displayRange(*this, options, from, to, all)) return false;
  const std::string word = upper(firstWord(arguments.view()));
  // Each member's override and, for "@ALL", the group's own format.
  std::vector<DisplayFormat*> formats;
  std::vector<int32_t> kinds;
  for (int32_t i = from; i <= to; ++i) {
    formats.push_back(memberDisplayFormat(i));
    kinds.push_back(valueKindOf(memberAt(i)));
  }
  if (all) {
    formats.push_back(displayFormatRecord());
    kinds.push_back(0);
  }
  switch (code) {
    case groupcommand::kSetJustification: {
      const int32_t j = justificationCode(word);
      if (j < 0) {
        threadErrorSetWithTexts(errorcode::kInvalidJustification, vstring(), arguments);
        return false;
      }
      for (DisplayFormat* f : formats) f->settings[1] = static_cast<uint8_t>(j);
      break;
    }
    case groupcommand::kSetIndent: {
      const bool integer = allDigits(word);
      const int32_t indent = integer ? std::atoi(word.substr(0, 9).c_str()) : -1;
      if (indent < 0 || indent > kMaxWidthOrIndent) {
        threadErrorSetWithTexts(errorcode::kInvalidIndentation, vstring(), arguments);
        return false;
      }
      for (DisplayFormat* f : formats) f->settings[0] = static_cast<uint8_t>(indent);
      break;
    }
    case groupcommand::kSetWidth: {
      const double w = arguments.isNumericText() ? arguments.toDouble() : -1;
      if (!(w > 0 && w < kMaxWidthOrIndent)) {
        threadErrorSetWithTexts(errorcode::kInvalidColumnWidth, vstring(),
                                vstring("Value width must be >0 and <200"));
        return false;
      }
      for (DisplayFormat* f : formats) f->columnWidth = static_cast<int16_t>(w * 10);
      break;
    }
    case groupcommand::kSetFormat: {
      if (word.empty()) {
        threadErrorSetWithTexts(errorcode::kInvalidDisplayFormat, vstring(), vstring());
        return false;
      }
      // Date pictures keep their case: the word is read as it was typed.
      const std::string typed = firstWord(typedFormOfArguments(arguments).view());
      for (size_t k = 0; k < formats.size(); ++k) {
        int16_t& target = displayFormatWordFor(*formats[k], kinds[k]);
        DisplayFormat parsed = *formats[k];
        parsed.numberWord = target;
        if (!parsed.parse(typed.c_str()) || threadErrorPending()) {
          if (!threadErrorPending())
            threadErrorSetWithTexts(errorcode::kInvalidDisplayFormat, vstring(), vstring(typed.c_str()));
          return false;
        }
        target = parsed.numberWord;
      }
      break;
    }
    default: return false;
  }
  touch();
  if (ObjectWindow* w = window()) w->repaint(true);
  return true;
}

bool series_list::setSortOrder(std::span<const vstring> options) {
  const std::vector<std::string> words = optionWords(options);
  int32_t keys[3] = {0, 0, 0};
  int32_t n = 0;
  int32_t obsSign = 1;
  for (const std::string& w : words) {
    int32_t key = 0;
    if (!sortKeyOf(*this, w, key, obsSign)) return false;
    if (key == 0) break;
    if (n == 3) {
      threadErrorSet(kTooManySortKeys);
      return false;
    }
    keys[n++] = key;
  }
  setSortKeys(keys[0], keys[1], keys[2], static_cast<uint8_t>(obsSign < 0 ? 1 : 0));
  if (ObjectWindow* w = window()) w->repaint(true);
  return true;
}

viewObject* series_list::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  const std::vector<std::string> words = optionWords(options);
  const bool numericFirst = !words.empty() && allDigits(words[0]);
  switch (code) {
    case groupcommand::kAppend:
      // Existing series and expressions; no new series, no member twice. The
      // error is shown here so that the members still get their refresh.
      (void)addSpecList(arguments, false, false, 1, true, false);
      if (threadErrorPending()) showThreadError();
      touch();
      notifyDependents(kUpdateValuesChanged, false);
      return nullptr;
    case groupcommand::kDrop:
      removeMembers(arguments);
      touch();
      notifyDependents(kUpdateValuesChanged, false);
      return nullptr;
    case groupcommand::kSetJustification:
    case groupcommand::kSetIndent:
    case groupcommand::kSetFormat:
    case groupcommand::kSetWidth:
    case groupcommand::kSort: (void)runDisplayProcedure(code, options, arguments); return nullptr;
    // FACTOR makes a factor object of the members, which an empty group
    // has none of to give: it is no view of the group.
    case groupcommand::kFactor: return entry(ViewEntry::kGroupFactor, *this, code, options, arguments);
    case groupcommand::kSpreadsheet: {
      // T has to be given each time; S and A set and clear the stored choice.
      uint8_t byte = static_cast<uint8_t>(displayCodeAt(kSheetByte) & ~0x08);
      for (size_t k = 0; k < words.size() && k < 4; ++k) {
        switch (textchars::asciiUpper(words[k][0])) {
          case 'A': byte &= static_cast<uint8_t>(~0x01); break;
          case 'S': byte |= 0x01; break;
          case 'T': byte |= 0x08; break;
          default: break;
        }
      }
      setDisplayCode(kSheetByte, byte);
      if (arguments.view().find_first_not_of(' ') != std::string_view::npos)
        applyDisplaySort(*this, arguments);
      return nullptr;
    }
    default: break;
  }
  if (code < kFirstProcedureCode && count_ == 0 && code != groupcommand::kDefinition)
    return runView(groupcommand::kSpreadsheet, 1);
  switch (code) {
    case groupcommand::kCorrelogram: {
      int32_t order = 0;
      for (const std::string& w : words) {
        if (textchars::asciiUpper(w[0]) != 'D') continue;
        const size_t eq = w.find('=');
        const std::string value = eq == std::string::npos ? w.substr(1) : w.substr(eq + 1);
        order = allDigits(value) ? std::min(std::atoi(value.substr(0, 9).c_str()), 36) : 0;
        break;
      }
      setDisplayCode(kOrderCaseByte, static_cast<uint8_t>(displayCodeAt(kOrderCaseByte) % 7 + 7 * order));
      if (numericFirst) setDisplayCode(kLagByte, byteValue(words[0]));
      return correlogramView(nullptr, options);
    }
    case groupcommand::kCrossCorrelogram:
      if (numericFirst) setDisplayCode(kLagByte, byteValue(words[0]));
      return crossCorrelogram(nullptr, options);
    case groupcommand::kCointegration: {
      const std::string method =
          upper(optionValue("METHOD"_option, options.data(), static_cast<int32_t>(options.size())).view());
      // The residual-based tests belong to the equation tests; those of a
      // cointegrating regression (HANSEN, PARK) are not built.
      if (method == "EG" || method == "PO")
        return entry(ViewEntry::kGroupResidualCointegration, *this, groupcommand::kResidualCointegration,
                     options, arguments);
      if (method == "HANSEN" || method == "PARK") {
        threadErrorSet(errorcode::kNotYetImplemented);
        return nullptr;
      }
      // Any other method runs Johansen's test, as none does: one that is
      // not Johansen's is named.
      if (!method.empty() && method != "JOHANSEN") noteIgnoredOption("METHOD=" + method, "COINT");
      return cointegrationTest(arguments, options, vstring());
    }
    case groupcommand::kStats:
      return runView(!words.empty() && textchars::asciiUpper(words[0][0]) == 'I'
                         ? groupcommand::kStatsIndividual
                         : groupcommand::kStats,
                     1);
    case groupcommand::kCausality:
      if (numericFirst) setDisplayCode(kTestLagByte, byteValue(words[0]));
      return grangerCausality(nullptr, options);
    case groupcommand::kUnitRoot: {
      const Page* page = currentPage();
      if (page != nullptr && page->isPanel()) {
        threadErrorSetWithTexts(errorcode::kPanelStructure,
                                vstring("Group unit root tests are not available in a"), vstring());
        return nullptr;
      }
      break;
    }
    case groupcommand::kLeastSquaresView: (void)runGroupCommand("LS(?) ", *this); return nullptr;
    case groupcommand::kVarView: (void)runGroupCommand("VAREST(?) 1 2 ", *this); return nullptr;
    case groupcommand::kFactorTestView: (void)runGroupCommand("FACTEST(?) ", *this); return nullptr;
    default: break;
  }
  if (graphview::isGraphView(code)) return entry(ViewEntry::kGraphView, *this, code, options, arguments);
  // Views, and the procedures that other subsystems build, go through the
  // router first.
  if (code >= 0) {
    if (GroupViewRouter route = groupViewRouter()) {
      bool served = false;
      viewObject* view = route(*this, code, options, arguments, served);
      if (served) return view;
    }
  }
  if (code > kFirstProcedureCode && code <= groupcommand::kLastProcedure) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return runDefaultProc(code, options, arguments);
}

viewObject* series_list::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  // An empty group has nothing to show but its (empty) spreadsheet.
  if (count_ == 0 && code != groupcommand::kDefinition) code = groupcommand::kSpreadsheet;
  // Without a window a named group may have missed changes of its members
  // (a temporary one lives only as long as its view).
  if (hasName() && window() == nullptr) ensureDependencySpec();
  // The window records the code a view carries as the group's current view,
  // which its refresh and its reopening show again.
  viewObject* view = [this, code]() -> viewObject* {
    static const vstring none;
    switch (code) {
      case groupcommand::kSpreadsheet: return makeGroupSpreadSheet(*this);
      case groupcommand::kReport: return makeGroupReport();
      case groupcommand::kDefinition: return new GroupDefScreen(*this);
      case groupcommand::kCorrelogram: return correlogramView(nullptr, {});
      case groupcommand::kCrossCorrelogram: return crossCorrelogram(nullptr, {});
      case groupcommand::kCointegration: return cointegrationTest(none, {}, none);
      case groupcommand::kStats: return descriptiveStats(nullptr, true);
      case groupcommand::kStatsIndividual: return descriptiveStats(nullptr, false);
      case groupcommand::kCausality: return grangerCausality(nullptr, {});
      case groupcommand::kUnitRoot: {
        const Page* page = currentPage();
        if (page != nullptr && page->isPanel()) {
          threadErrorSetWithTexts(errorcode::kPanelStructure,
                                  vstring("Group unit root tests are not available in a"), vstring());
          return nullptr;
        }
        break;
      }
      // Views that make an object of the members run its command.
      case groupcommand::kLeastSquaresView: (void)runGroupCommand("LS(?) ", *this); return nullptr;
      case groupcommand::kVarView: (void)runGroupCommand("VAREST(?) 1 2 ", *this); return nullptr;
      case groupcommand::kFactorTestView: (void)runGroupCommand("FACTEST(?) ", *this); return nullptr;
      case groupcommand::kObjectGraph: return entry(ViewEntry::kObjectGraph, *this, code, {}, none);
      case groupcommand::kGraphPrompt: return entry(ViewEntry::kGraphPrompt, *this, code, {}, none);
      default: break;
    }
    if (graphview::isGraphView(code)) return entry(ViewEntry::kGraphView, *this, code, {}, none);
    GroupViewRouter route = groupViewRouter();
    if (route == nullptr) return nullptr;
    // A window's view has no option words: the view asks for its settings.
    bool served = false;
    viewObject* routed = route(*this, code, {}, none, served);
    return served ? routed : nullptr;
  }();
  if (view != nullptr && view->viewCode() == 0) view->setViewCode(code);
  return view;
}

Table* series_list::makeGroupReport() {
  if (threadErrorPending()) return nullptr;
  auto report = std::make_unique<GroupReport>(*this);
  if (threadErrorPending()) return nullptr;
  return report.release();
}

}  // namespace tamrix
