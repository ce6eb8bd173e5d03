/*
 * Turns the words of a panel cointegration command into settings, and evaluates the number texts
 * among them when a test asks. Parsing stores flags and raw text in a record; the reading methods
 * return a sentinel where a setting does not apply or a text gives no number. An evaluation error
 * is cleared on the way, so a bad text shows up as NA or -2 and not as a pending error. The
 * thread's error is shared with the caller, so an error already pending is left in place.
 */
#include "analysis/panelcoint/panel_coint_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The refused text goes first and the place where it was read second, as in "HAC in COINT". The
// caller must still turn its own result to false.
void unrecognized(const std::string& what, const std::string& where) {
  threadErrorSetWithTexts(errorcode::kUnrecognizedOption, vstring(what.c_str()), vstring(where.c_str()));
}

// Strips blanks only, so tabs stay; a text of nothing but blanks gives an empty string. "  x1 "
// has b = 2 and e = 3, which gives "X1".
std::string trimmedUpper(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = text.find_last_not_of(' ');
  std::string out = text.substr(b, e - b + 1);
  for (char& c : out) c = textchars::asciiUpper(c);
  return out;
}

// The integer of a lag text's value, leaving no error behind: -2 for no number.
int32_t integerReading(const TextNumber& text) {
  // An error pending here came from earlier work. Returning first keeps the clearing below from
  // wiping it out.
  if (threadErrorPending()) return -2;
  const double v = text.value();
  if (threadErrorPending() || isNA(v)) {
    threadErrorClear();
    return -2;
  }
  // The conversion can fail although the value itself was read, so the error is checked a second
  // time.
  const int32_t n = integerOfValue(v);
  if (threadErrorPending()) {
    threadErrorClear();
    return -2;
  }
  return n;
}

// Only the first text is normalized; the second must already be upper-case and trimmed.
bool equalsIgnoringCase(const std::string& a, const char* b) {
  const std::string up = trimmedUpper(a);
  return up == b;
}

}  // namespace

double PanelCointOptions::lagReading(const vstring& text) {
  return numberReading(vstring(trimmedUpper(std::string(text.view())).c_str()));
}

double PanelCointOptions::numberReading(const vstring& text) {
  if (threadErrorPending()) return NA;
  const double v = evaluateNumber(text);
  if (threadErrorPending()) {
    threadErrorClear();
    return NA;
  }
  return v;
}

// The kind's value is the array index, so a further kind needs a larger array. Callers get a
// reference, and what they change stays for the next call.
PanelCointOptions& panelCointOptions(PanelCointKind kind) {
  // Touched only on the command thread: the records live for the process.
  static PanelCointOptions records[2];
  return records[static_cast<int32_t>(kind)];
}

// The first flag set wins. With none set the result is 3, the same case as the record's defaults.
int32_t PanelCointOptions::johansenCaseNumber() const {
  for (int32_t i = 0; i < 5; ++i)
    if (johansenCase[i] != 0) return i + 1;
  return 3;
}

void PanelCointOptions::setDeterministic(int32_t code) {
  detNone = code == 0;
  detIntercept = code == 1;
  detTrend = code == 2;
}

// A number outside 1..5 clears all five flags, after which johansenCaseNumber gives 3.
void PanelCointOptions::setJohansenCase(int32_t number) {
  for (int32_t i = 0; i < 5; ++i) johansenCase[i] = i + 1 == number;
}

bool PanelCointOptions::parse(const std::string& arguments, std::span<const vstring> options) {
  // Blank arguments leave the earlier series text in place; otherwise the text is stored
  // untrimmed.
  if (!trimmedUpper(arguments).empty()) seriesText = arguments;
  // Set afresh on each call, so a DISP limit does not carry over to the next command as the other
  // settings do.
  reportLimit = 500;
  bool ok = true;
  const size_t count = std::min<size_t>(options.size(), 20);
  for (size_t slot = 0; slot < count; ++slot) {
    const std::string word(options[slot].view());
    if (word.empty()) break;
    const OptionParts parts = optionParts(word);
    const size_t eq = parts.isSetting ? word.find('=') : std::string::npos;
    const std::string key(parts.name);
    const std::string value(parts.value);
    if (eq == std::string::npos) {
      // Plain words must match exactly. A single letter A to E picks the Johansen case: 'C' - 'A'
      // + 1 = 3.
      if (word == "PEDRONI") testType = kPanelCointPedroni;
      else if (word == "KAO") testType = kPanelCointKao;
      else if (word == "FISHER") testType = kPanelCointFisher;
      else if (word == "NONE") setDeterministic(0);
      else if (word == "CONST") setDeterministic(1);
      else if (word == "TREND") setDeterministic(2);
      else if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'E') setJohansenCase(word[0] - 'A' + 1);
      else if (word == "DF") dfCorrected = 1;
      else {
        // An unknown word is reported and the rest still read.
        unrecognized(word, "COINT");
        ok = false;
      }
      continue;
    }
    if (key == "EXOG") {
      if (value == "NONE") setDeterministic(0);
      else if (value == "CONST") setDeterministic(1);
      else if (value == "TREND") setDeterministic(2);
      else {
        unrecognized(value, "EXOG in COINT");
        ok = false;
        // This leaves the word loop, so later words go unread, but the Kao adjustment after the
        // loop still runs.
        break;
      }
    } else if (key == "MAXLAG") {
      // The text is kept unevaluated until maxLag asks for it. Naming a maximum implies automatic
      // selection, so both lag flags change together.
      maxLagText = value;
      autoLag = 1;
      userLag = 0;
    } else if (key == "INFO") {
      static const struct {
        const char* word;
        int32_t code;
      } kCriteria[] = {{"AIC", 1},  {"SIC", 2},  {"SC", 2},  {"BIC", 2},  {"HQC", 3}, {"HQ", 3},
                       {"MAIC", 4}, {"MSIC", 5}, {"MSC", 5}, {"MHQC", 6}, {"MHQ", 6}, {"TSTAT", 7}};
      // Stays 0 when no spelling matches; the criteria themselves start at 1.
      int32_t code = 0;
      for (const auto& c : kCriteria)
        if (value == c.word) code = c.code;
      autoLag = 1;
      userLag = 0;
      if (code == 0) {
        unrecognized(value, key + " in COINT");
        ok = false;
        break;
      }
      infoCriterion = code;
    } else if (key == "LAGPVAL") {
      lagPValueText = value;
    } else if (key == "LAG") {
      userLag = 1;
      autoLag = 0;
      if (isNumericText(value.c_str())) userLagText = value;
      std::string interval = value;
      // A value without a blank is a single lag and becomes an interval: "3" gives "1 3" and "0"
      // gives "0 0". A value with a blank, such as "1 2", is kept as the interval.
      if (value.find(' ') == std::string::npos) {
        const int32_t n = vstring(value.c_str()).toInt();
        if (n < 0) {
          threadErrorSetWithTexts(errorcode::kIllegalLag, vstring(value.c_str()), vstring(": negative lags"));
          ok = false;
        } else {
          interval = (n > 0 ? "1 " : "0 ") + value;
        }
      }
      johansenLags = interval;
    } else if (key == "B" || key == "BAND" || key == "BW") {
      // Cleared together so that just one of the three flags is set afterwards.
      bwNeweyWest = bwUser = bwNeweyWestFixed = 0;
      if (value == "NW") {
        bandwidthMethod = 1;
        bwNeweyWest = 1;
      } else if (value == "NWFIXED") {
        bandwidthMethod = 3;
        bwNeweyWestFixed = 1;
      } else {
        // Any other value counts as the user's bandwidth and is not checked until userBandwidth
        // evaluates it.
        bandwidthMethod = 0;
        bwUser = 1;
        userBandwidthText = value;
      }
    } else if (key == "HAC") {
      if (value == "BT") kernel = 2;
      else if (value == "PR") kernel = 3;
      else if (value == "QS") kernel = 4;
      else {
        unrecognized(value, "HAC in COINT");
        ok = false;
        break;
      }
    } else if (equalsIgnoringCase(key, "SAVE")) {
      saveName = value;
    } else if (key == "DISP") {
      reportLimit = evaluateInteger(vstring(value.c_str()));
    }
    // Any other name=value belongs to another reader of the same words.
  }
  // Kao takes an individual intercept only, also when a bad word ended the
  // reading early.
  if (testType == kPanelCointKao) setDeterministic(1);
  return ok;
}

int32_t PanelCointOptions::maxLag() const {
  if (threadErrorPending()) return -2;
  if (trimmedUpper(std::string(maxLagText.view())) == "*") return -1;
  return integerReading(maxLagText);
}

int32_t PanelCointOptions::userLagValue() const {
  if (threadErrorPending()) return -2;
  if (autoLag != 0) return -1;
  return integerReading(userLagText);
}

double PanelCointOptions::lagPValue() const {
  // Code 7 is the TSTAT criterion, the one choice that needs a p-value.
  if (autoLag == 0 || infoCriterion != 7) return NA;
  return lagPValueText.value();
}

double PanelCointOptions::userBandwidth() const {
  if (threadErrorPending()) return NA;
  if (bwNeweyWest != 0) return -1.0;
  return userBandwidthText.value();
}

// Skips blanks, then takes everything up to the next blank. The position is kept between calls:
// "A1 B2" gives "A1", then "B2", then empty texts until rewindPoolIds.
std::string PanelCointOptions::nextPoolId() {
  while (poolIdsPosition < poolIds.size() && poolIds[poolIdsPosition] == ' ') ++poolIdsPosition;
  const size_t start = poolIdsPosition;
  while (poolIdsPosition < poolIds.size() && poolIds[poolIdsPosition] != ' ') ++poolIdsPosition;
  return poolIds.substr(start, poolIdsPosition - start);
}

}  // namespace tamrix
