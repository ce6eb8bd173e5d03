/*
 * Turns the option words of a tabulation command into a checked set of options. prepareOneWay and
 * prepareCross follow the same path: set the defaults, let parse apply the words, show the dialog
 * if it is wanted and allowed, then validate. They share the per-thread error state, which is
 * tested after each step that may evaluate text, and a false result leaves an error pending for
 * the caller.
 */
#include "analysis/tabulate/xtab_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "analysis/tabulate/xtab_dialog.h"
#include "lang/command/command_processor.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "lang/rpn/rpn_drivers.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// An empty text gives NA without being evaluated. With keepError false a failed evaluation also
// becomes NA and its error is cleared, except for a break, which stays pending so that the caller
// still stops.
double evaluatedOptionNumber(const std::string& text, bool keepError) {
  if (text.empty()) return NA;
  vstring v(text.c_str());
  v.upperCaseOutsideQuotes();
  const double x = evaluateTextNumber(v);
  if (threadErrorPending() && !keepError) {
    clearThreadErrorUnlessBreak();
    return NA;
  }
  return x;
}

// Each slot is upper-cased before the comparison, so the word passed in must be upper case itself.
bool slotPresent(std::span<const vstring> options, const char* word) {
  for (const vstring& o : commandOptionSlots(options)) {
    std::string w(o.view());
    for (char& c : w) c = textchars::asciiUpper(c);
    if (w == word) return true;
  }
  return false;
}

// The command gives its option slots, empty ones included.
bool hasWords(std::span<const vstring> options) {
  return std::any_of(options.begin(), options.end(), [](const vstring& o) { return !o.isEmpty(); });
}

// The first option is handed over only when there is one, since an empty span has no element to
// point at.
bool promptAllowed(std::span<const vstring> options) {
  return interactivePromptAllowed(options.empty() ? nullptr : options.data()) && ui::canAskUser();
}

// The dialog while prompting is allowed and the words are missing or do not
// pass, or PROMPT asks for it; shown again until they pass. False after a
// Cancel (the silent code set) or with an error pending, when it is not
// shown at all.
bool promptUntilValid(XTabOptions& o, std::span<const vstring> options, bool allowed, const char* templateName) {
  if (threadErrorPending()) return false;
  // The order matters, because validate also resets the limits it rejects: it runs here only when
  // words were given and PROMPT is not among them.
  const bool wanted = !hasWords(options) || slotPresent(options, "PROMPT") || !o.validate();
  if (!allowed || !wanted) return true;
  for (;;) {
    if (!runXTabDialog(o, templateName)) {
      ui::clearStatusText();
      threadErrorSet(errorcode::kSilentStop);
      return false;
    }
    // A failed check has already put the default back, so the dialog reappears with it: a maximum
    // of 0 distinct values comes back as 100.
    if (o.validate()) return true;
  }
}

}  // namespace

void XTabOptions::parse(std::span<const vstring> options) {
  struct Flag {
    const char* word;
    bool XTabOptions::*field;
    bool value;
  };
  // The words NOV and NOA only switch a check off; giving the limit switches it on. TOTPCT sets
  // tablePercent, and no word here reaches overallPercent or cumulative.
  static const Flag kFlags[] = {
      {"N", &XTabOptions::count, true},           {"COUNT", &XTabOptions::count, true},
      {"OBS", &XTabOptions::count, true},         {"NOCOUNT", &XTabOptions::count, false},
      {"TOTPCT", &XTabOptions::tablePercent, true}, {"NOTOTPCT", &XTabOptions::tablePercent, false},
      {"ROWPCT", &XTabOptions::rowPercent, true}, {"NOROWPCT", &XTabOptions::rowPercent, false},
      {"COLPCT", &XTabOptions::columnPercent, true}, {"NOCOLPCT", &XTabOptions::columnPercent, false},
      {"EXP", &XTabOptions::expected, true},      {"NOEXP", &XTabOptions::expected, false},
      {"TABEXP", &XTabOptions::tableExpected, true}, {"NOTABEXP", &XTabOptions::tableExpected, false},
      {"TEST", &XTabOptions::tests, true},        {"NOTEST", &XTabOptions::tests, false},
      {"KEEPNA", &XTabOptions::keepNA, true},     {"DROPNA", &XTabOptions::keepNA, false},
      {"NOV", &XTabOptions::distinctCheck, false}, {"NOA", &XTabOptions::averageCheck, false},
      {"ROWM", &XTabOptions::rowMargins, true},   {"NOROWM", &XTabOptions::rowMargins, false},
      {"COLM", &XTabOptions::columnMargins, true}, {"NOCOLM", &XTabOptions::columnMargins, false},
      {"TABM", &XTabOptions::tableMargins, true}, {"NOTABM", &XTabOptions::tableMargins, false},
      {"SUBM", &XTabOptions::subMargins, true},   {"NOSUBM", &XTabOptions::subMargins, false},
      {"SPARSE", &XTabOptions::sparseLabels, true}, {"FULL", &XTabOptions::sparseLabels, false},
  };
  // Slots are applied from left to right, so the later of two opposing words wins: COUNT followed
  // by NOCOUNT leaves count false. Unknown words and settings are passed over without an error.
  for (const vstring& option : commandOptionSlots(options)) {
    if (option.isEmpty()) continue;
    const std::string text(option.view());
    const OptionParts parts = optionParts(text);
    if (parts.isSetting) {
      const std::string name(parts.name);
      const std::string value(parts.value);
      // A limit is taken only when it evaluates above 0; otherwise the
      // setting stays as it was.
      const bool distinct = name == "V" || name == "VAL";
      const bool average = name == "A" || name == "AVG";
      const bool bins = name == "B" || name == "BINS";
      if (!distinct && !average && !bins) continue;
      // A failed evaluation of V or B keeps its error and ends the parse, while one of A is
      // cleared and the setting ignored.
      const double x = evaluatedOptionNumber(value, !average);
      if (threadErrorPending()) return;
      if (!(x > 0)) continue;
      // The value read to accept the word is the value kept.
      if (distinct) {
        // Giving the limit turns its check on, so NOV followed by V=50 checks against 50, while
        // V=50 followed by NOV does not check at all.
        distinctCheck = true;
        maxDistinctText.setRead(value, x);
      } else if (average) {
        averageCheck = true;
        minAverageText.setRead(value, x);
      } else {
        binCountText.setRead(value, x);
      }
      continue;
    }
    if (text == "TABLE") {
      tableLayout = true;
      listLayout = false;
      continue;
    }
    if (text == "LIST") {
      listLayout = true;
      tableLayout = false;
      continue;
    }
    for (const Flag& f : kFlags) {
      if (text == f.word) this->*(f.field) = f.value;
    }
  }
}

double XTabOptions::maxDistinctValues() const { return maxDistinctText.value(); }
double XTabOptions::minAverageCount() const { return minAverageText.value(); }
double XTabOptions::binCount() const { return binCountText.value(); }

// A limit is tested only while its check is on, and the bin count while either is. The bounds
// differ: 0.5 is accepted as the average count, but as the maximum of distinct values it passes
// parse and is reset to 100 here. A pending error gives false before anything is reset.
bool XTabOptions::validate() {
  if (threadErrorPending()) return false;
  bool kept = true;
  if (distinctCheck) {
    const double v = maxDistinctValues();
    if (isNA(v) || v < 1) {
      maxDistinctText = "100";
      kept = false;
    }
  }
  if (averageCheck) {
    const double a = minAverageCount();
    if (isNA(a) || a <= 0) {
      minAverageText = "2";
      kept = false;
    }
  }
  if (distinctCheck || averageCheck) {
    const double b = binCount();
    if (isNA(b) || b < 1) {
      binCountText = "5";
      kept = false;
    }
  }
  return kept;
}

bool XTabOptions::prepareOneWay(std::span<const vstring> options) {
  binCountText = "5";
  maxDistinctText = "100";
  minAverageText = "2";
  listLayout = true;
  subMargins = true;
  distinctCheck = averageCheck = true;
  count = tablePercent = cumulative = true;
  const bool allowed = promptAllowed(options);
  if (hasWords(options)) {
    parse(options);
    if (threadErrorPending()) return false;
    // These three words are unknown to parse and are looked up after it, so they win wherever they
    // stand: NOPCT before TOTPCT still leaves the percentages off.
    if (slotPresent(options, "NOCT")) count = false;
    if (slotPresent(options, "NOPCT")) columnPercent = overallPercent = tablePercent = false;
    if (slotPresent(options, "NOCUM")) cumulative = false;
  }
  subMargins = subMargins || tableMargins || columnMargins;
  // One-way output folds the percentages into a single flag: NOTOTPCT with COLPCT clears
  // tablePercent, sets columnPercent and so ends with tablePercent true.
  tablePercent = overallPercent || tablePercent || columnPercent;
  if (!promptUntilValid(*this, options, allowed, xtabdlg::kOneWayTemplate)) return false;
  ui::clearStatusText();
  // Validation repairs the limits it rejects, so a second one fails only
  // while an error is pending.
  if (!validate() && !validate()) {
    // The evaluation error of a limit is shown as it is; repaired limits
    // are the generic refusal.
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(),
                              vstring("One-way crosstab options may be invalid."));
    }
    return false;
  }
  return true;
}

bool XTabOptions::prepareCross(std::span<const vstring> options) {
  binCountText = "5";
  maxDistinctText = "100";
  minAverageText = "2";
  tableLayout = true;
  distinctCheck = averageCheck = true;
  rowMargins = columnMargins = tableMargins = subMargins = true;
  count = tests = true;
  const bool allowed = promptAllowed(options);
  if (hasWords(options)) {
    parse(options);
    if (threadErrorPending()) return false;
  }
  if (!promptUntilValid(*this, options, allowed, xtabdlg::kCrossTemplate)) return false;
  ui::clearStatusText();
  // Comes after the dialog, which may still change the layout. LIST with ROWPCT therefore ends
  // with rowPercent false, while count, overallPercent and expected keep their values.
  if (listLayout) columnPercent = rowPercent = tableExpected = tablePercent = false;
  if (!validate() && !validate()) {
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(),
                              vstring("N-way crosstab options may be invalid."));
    }
    return false;
  }
  return true;
}

// Each flag that is set adds 1; tests and cumulative are not counted.
int32_t XTabOptions::statisticCount() const {
  return static_cast<int32_t>(count) + overallPercent + tablePercent + rowPercent + columnPercent + expected +
         tableExpected;
}

}  // namespace tamrix
