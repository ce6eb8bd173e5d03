// The options of the panel unit-root tests, as the command's words give them.

#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/panelroot/panel_uroot.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Turns the words of the unit-root command into a stored option record and reports words it does
// not know. There is one lasting record for each command kind; parseOptions updates it in place,
// left to right, so a later word overrides an earlier one. Numeric settings such as the lag
// p-value and the bandwidth are kept as text and converted only when their accessor is called.
void unrecognized(const std::string& what, const char* where) {
  threadErrorSetWithTexts(errorcode::kUnrecognizedOption, vstring(what.c_str()), vstring(where));
}

// A plain number, or NA.
double numberOf(const std::string& text) {
  // Blanks around the number are allowed, but anything else after it makes the whole text NA: 0.1
  // with blanks converts, 0.1x does not.
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  const char* end = nullptr;
  const double v = scanCNumber(begin, &end);
  // No characters were consumed, so empty or non-numeric text ends here.
  if (end == begin) return NA;
  while (*end == ' ') ++end;
  return *end == '\0' && std::isfinite(v) ? v : NA;
}

// The three flags exclude one another. They are overwritten before the word is known to be valid,
// so an unknown word leaves all three off and the caller has to restore them.
bool setExogenous(PanelUrootSpec& s, const std::string& word) {
  s.noExogenous = word == "NONE";
  s.intercept = word == "CONST";
  s.interceptTrend = word == "TREND";
  return s.noExogenous || s.intercept || s.interceptTrend;
}

}  // namespace

PanelUrootSpec& panelUrootSpec(PanelUrootKind kind) {
  // Touched only on the command thread: the records live for the process.
  static PanelUrootSpec records[3];
  // The kind is used directly as an index and must lie between 0 and 2.
  return records[static_cast<int32_t>(kind)];
}

bool PanelUrootSpec::parseOptions(std::span<const vstring> options) {
  // Only these two flags are reset for each command. The other fields keep their earlier values
  // unless a word changes them.
  match = 0;
  showTStat = 0;
  // At most 20 words are read; the loop also ends at the first error and at the first empty word.
  const size_t count = std::min<size_t>(options.size(), 20);
  for (size_t i = 0; i < count && !threadErrorPending(); ++i) {
    const std::string word(options[i].view());
    if (word.empty()) break;
    const OptionParts parts = optionParts(word);
    if (parts.isSetting) {
      const std::string key(parts.name);
      const std::string value(parts.value);
      if (key == "EXOG") {
        // The copy undoes the flags that setExogenous clears when it meets an unknown value.
        const PanelUrootSpec before = *this;
        if (!setExogenous(*this, value)) {
          *this = before;
          unrecognized(value, "EXOG in UROOT");
        }
      } else if (key == "DIF") {
        const double d = numberOf(value);
        // Exactly one of the three ends up set: 1 and 2 choose a difference, and other input,
        // including text that is not a number, means the level.
        level = firstDifference = secondDifference = 0;
        if (d == 1.0) firstDifference = 1;
        else if (d == 2.0) secondDifference = 1;
        else level = 1;
      } else if (key == "MAXLAG") {
        maxLagText = value;
      } else if (key == "LAGPVAL") {
        lagPValueText = value;
      } else if (key == "LAG") {
        // LAG and INFO switch each other off, so whichever comes last decides between given and
        // automatic lags.
        automaticLags = 0;
        userLags = 1;
        userLagText = value;
      } else if (key == "INFO") {
        static const struct {
          const char* word;
          int32_t code;
        } kCriteria[] = {{"AIC", 1},  {"SIC", 2},  {"SC", 2},    {"BIC", 2},  {"HQC", 3},  {"HQ", 3},
                         {"MAIC", 4}, {"MSIC", 5}, {"MSC", 5},   {"MHQC", 6}, {"MHQ", 6},  {"TSTAT", 7}};
        int32_t code = 0;
        // Several spellings share a code: SIC, SC and BIC all give 2. Code 0 is in no entry and so
        // marks a word that was not found.
        for (const auto& c : kCriteria)
          if (value == c.word) code = c.code;
        if (code == 0) {
          unrecognized(value, "INFO in UROOT");
        } else {
          lagCriterion = code;
          automaticLags = 1;
          userLags = 0;
        }
      } else if (key == "BAND") {
        automaticBandwidth = 0;
        userBandwidth = 0;
        bandwidthMethod = 1;
        // Three words select an automatic method, with codes A = 2, NW = 1 and NWFIXED = 3. Any
        // other value is stored as the user's bandwidth under method 0, and no error is raised
        // here if it is not a number.
        if (value == "A" || value == "NW" || value == "NWFIXED") {
          automaticBandwidth = 1;
          bandwidthMethod = value == "A" ? 2 : (value == "NW" ? 1 : 3);
        } else {
          userBandwidth = 1;
          bandwidthMethod = 0;
          userBandwidthText = value;
        }
      } else if (key == "HAC") {
        if (value == "BT") kernel = 2;
        else if (value == "PR") kernel = 3;
        else if (value == "QS") kernel = 4;
        else unrecognized(value, "HAC in UROOT");
      } else if (key == "SAVE") {
        saveName = value;
      } else {
        unrecognized(key, "UROOT");
      }
      continue;
    }
    static const struct {
      const char* word;
      int32_t type;
    } kTests[] = {{"SUM", kPanelSummary}, {"LLC", kPanelLLC},       {"BREIT", kPanelBreitung},
                  {"HT", kPanelHT},       {"IPS", kPanelIPS},       {"ADF", kPanelFisherADF},
                  {"PP", kPanelFisherPP}, {"HADRI", kPanelHadri}};
    bool known = false;
    for (const auto& t : kTests) {
      if (word == t.word) {
        testType = t.type;
        known = true;
      }
    }
    if (known) continue;
    // These bare words are all valid for setExogenous, so its result need not be checked.
    if (word == "NONE" || word == "CONST" || word == "TREND") {
      (void)setExogenous(*this, word);
    } else if (word == "MATCH") {
      match = 1;
    } else if (word == "SHOWTSTAT") {
      showTStat = 1;
    } else if (word == "BALANCE") {
      const workfile* page = activePage();
      // The flag is set only without a page or with at most one cross-section; on a panel page the
      // word is accepted without effect.
      if (page == nullptr || page->crossSectionCount() <= 1) balanced = 1;
    } else if (word != "PROMPT") {
      unrecognized(word, "UROOT");
    }
  }
  return !threadErrorPending();
}

double PanelUrootSpec::lagPValue() const {
  // The p-value has a meaning only for automatic selection by t-statistic, code 7; every other
  // setup gives NA.
  if (threadErrorPending() || automaticLags == 0 || lagCriterion != 7) return NA;
  return numberOf(lagPValueText);
}

double PanelUrootSpec::userBandwidthValue() const {
  // -1 tells the caller that the bandwidth is automatic, while NA means that the user's text is
  // not a number.
  if (automaticBandwidth != 0) return -1.0;
  return numberOf(userBandwidthText);
}

}  // namespace tamrix
