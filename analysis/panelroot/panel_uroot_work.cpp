// The options of a panel unit-root run in per-cross-section arrays, and
// the samples and lags of every cross-section.

#include "analysis/panelroot/panel_uroot_work.h"

#include <algorithm>
#include <cmath>

#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix::panelroot {

namespace {

// One number for every cross-section or one per cross-section, each an
// integer in the 16-bit range (fractions truncated toward minus infinity).
bool readLagList(const std::string& text, int32_t n, std::vector<int32_t>& out, const char* detail) {
  // The blank added to the text closes the last word. A single word serves every cross-section;
  // otherwise at least n are needed and surplus ones are ignored: with n = 3, "2" gives 2, 2, 2,
  // "1 2" fails and "1,2,3,4" gives 1, 2, 3.
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (words.empty() || (words.size() > 1 && static_cast<int32_t>(words.size()) < n)) {
    failWith(errorcode::kMoreArguments, detail);
    return false;
  }
  out.assign(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n; ++i) {
    const std::string& w = words[words.size() == 1 ? 0 : static_cast<size_t>(i)];
    const char* end = nullptr;
    const double v = scanCNumber(w.c_str(), &end);
    // Anything left after the number refuses the word, and the negated range test also refuses a
    // NaN, for which both comparisons are false.
    if (end == w.c_str() || *end != '\0' || !(v >= -32768.0 && v <= 32767.0)) {
      failWith(errorcode::kIllegalLagSpecification, detail);
      return false;
    }
    // Rounding down keeps small negatives negative: -0.5 becomes -1, which copyOptions reads as
    // "choose automatically", where a plain cast would give lag 0.
    out[static_cast<size_t>(i)] = static_cast<int32_t>(std::floor(v));
  }
  return true;
}

// Splits and counts words as readLagList does, but keeps fractions and has no upper limit; zero is
// accepted, negatives and NaN are not.
bool readBandwidthList(const std::string& text, int32_t n, std::vector<double>& out) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  const char* detail = "in user-specified bandwidth selection";
  if (words.empty() || (words.size() > 1 && static_cast<int32_t>(words.size()) < n)) {
    failWith(errorcode::kMoreArguments, detail);
    return false;
  }
  out.assign(static_cast<size_t>(n), NA);
  for (int32_t i = 0; i < n; ++i) {
    const std::string& w = words[words.size() == 1 ? 0 : static_cast<size_t>(i)];
    const char* end = nullptr;
    const double v = scanCNumber(w.c_str(), &end);
    if (end == w.c_str() || *end != '\0' || !(v >= 0.0)) {
      failWith(errorcode::kIllegalLagSpecification, detail);
      return false;
    }
    out[static_cast<size_t>(i)] = v;
  }
  return true;
}

}  // namespace

void failWith(int32_t code, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(), vstring(detail.c_str()));
}

PanelUrootWork::PanelUrootWork() {
  // The arrays inside the slots have no initialiser of their own, so without this loop unused
  // cells would hold indeterminate values instead of NA.
  for (Slot& s : slots) s = naSlot();
}

bool PanelUrootWork::progress(const char* prefix, int32_t done, int32_t total, int32_t every) {
  // Each phase shows from its first step on.
  if (prefix != clockPrefix) {
    clock = ProgressClock();
    clockPrefix = prefix;
  }
  if (done % every == 0) reportProgress(done, total, clock, prefix, "", true);
  // The break check runs on each call, also on steps that report nothing, so a large `every` does
  // not delay a user break.
  return pumpMessagesAndCheckBreak() == 0;
}

bool PanelUrootWork::testProgress(const char* prefix, int32_t i) {
  if (summaryPhase < 0) return progress(prefix, i, count, 5);
  // With valid = 10, phase 2 and i = 3 this shows 23 of 50. The cap is needed because i can run
  // over all cross-sections, not only the valid ones: phase 4 with i = 12 would otherwise show 52
  // of 50.
  return progress("Panel unit root test ... ", std::min(summaryPhase * valid + i, 5 * valid), 5 * valid, 5);
}

// Needs `sections` filled, since the count and the size of the per-section arrays come from it. A
// panel run takes at least two cross-sections, any other run at least one. The -1 and NA fills
// mean "not given" and are what the later steps test for.
bool PanelUrootWork::init(const PanelUrootSpec& spec) {
  count = static_cast<int32_t>(sections.size());
  if (count <= (panel ? 1 : 0)) {
    threadErrorSet(errorcode::kIllegalVariableList);
    return false;
  }
  observations.assign(static_cast<size_t>(count), 0);
  validity.assign(static_cast<size_t>(count), 0);
  maxLag.assign(static_cast<size_t>(count), -1);
  userLag.assign(static_cast<size_t>(count), -1);
  lagUsed.assign(static_cast<size_t>(count), -1);
  bandwidth.assign(static_cast<size_t>(count), NA);
  Row na;
  na.fill(NA);
  intermediate.assign(static_cast<size_t>(count), na);
  pooled = na;
  // The order matters: balanceSample needs the difference order, test type and user lag set by
  // copyOptions, and checkSamples must count the rows that balancing has left.
  if (!copyOptions(spec)) return false;
  if (balanced) balanceSample();
  return checkSamples();
}

bool PanelUrootWork::copyOptions(const PanelUrootSpec& spec) {
  testType = spec.testType;
  difference = spec.differenceOrder();
  exogenous = spec.exogenousCode();
  if (spec.automaticLags != 0) {
    criterion = spec.lagCriterion;
    if (criterion == 7) lagPValue = spec.lagPValue();
    if (spec.maxLagText == "*") {
      // maxLag keeps its -1 entries here, so checkSamples works out a maximum for each
      // cross-section that has enough data.
      obsBasedMaxLag = automaticLags = true;
    } else {
      if (!readLagList(spec.maxLagText, count, maxLag, "in user-specified maximum lags")) return false;
      automaticLags = true;
      // Signs may be mixed: "4 -1" for two cross-sections fixes the first maximum at 4, leaves the
      // second to the observation-based rule and sets both flags.
      for (int32_t m : maxLag) {
        if (m < 0)
          obsBasedMaxLag = true;
        else
          userMaxLags = true;
      }
    }
  } else if (spec.userLags != 0) {
    obsBasedMaxLag = userMaxLags = automaticLags = userLagsFlag = false;
    if (!readLagList(spec.userLagText, count, userLag, "in user-specified lags")) return false;
    for (int32_t i = 0; i < count; ++i) {
      // A negative user lag hands that cross-section to automatic selection. The others get their
      // lag entered now, but determineLags can still withdraw it if the data do not support it.
      if (userLag[static_cast<size_t>(i)] >= 0) {
        lagUsed[static_cast<size_t>(i)] = userLag[static_cast<size_t>(i)];
        userLagsFlag = true;
      } else {
        obsBasedMaxLag = automaticLags = true;
      }
    }
  } else {
    failWith(errorcode::kSyntax, "in lag method specification");
    return false;
  }
  kernel = spec.kernel;
  if (spec.automaticBandwidth != 0) {
    bandwidthMethod = spec.bandwidthMethod;
  } else if (spec.userBandwidth != 0) {
    // Method 0 marks user bandwidths; setupFor reads the bandwidth array only under this value.
    bandwidthMethod = 0;
    if (!readBandwidthList(spec.userBandwidthText, count, bandwidth)) return false;
    userBandwidthValue = spec.userBandwidthValue();
  } else {
    failWith(errorcode::kSyntax, "in bandwidth method specification");
    return false;
  }
  if (!panel) balanced = spec.balanced != 0;
  saveName = spec.saveName;
  saveName = asciiUpperCopy(saveName);
  match = spec.match != 0;
  showTStat = spec.showTStat != 0;
  return true;
}

void PanelUrootWork::balanceSample() {
  // r is the number of earlier rows a common row relies on. With difference 1 and user lag 2 it is
  // 4, so row t needs values from t-4 to t. Only the first cross-section's lag counts, and a
  // negative one counts as 0.
  int32_t r = difference + 1 + std::max(userLag.empty() ? 0 : userLag[0], 0);
  if (testType == kPanelFisherPP) r = difference + 1;
  if (testType == kPanelHadri) r = difference;
  const int32_t n = sections.empty() ? 0 : static_cast<int32_t>(sections[0].values.size());
  std::vector<char> keep(static_cast<size_t>(n), 0);
  for (int32_t t = 0; t < n; ++t) {
    // Starting from t >= r also keeps the index t - k below from going negative. Every member must
    // have at least as many rows as the first.
    bool all = t >= r;
    for (const CrossSectionData& c : sections) {
      if (!c.included[static_cast<size_t>(t)]) all = false;
      for (int32_t k = 0; k <= r && all; ++k)
        if (isNA(c.values[static_cast<size_t>(t - k)])) all = false;
    }
    keep[static_cast<size_t>(t)] = all ? 1 : 0;
  }
  for (CrossSectionData& c : sections) {
    for (int32_t t = 0; t < n; ++t) {
      c.included[static_cast<size_t>(t)] = keep[static_cast<size_t>(t)];
      // Values before the common sample stay for the lags only; the
      // observations counted are the common ones.
    }
  }
}

bool PanelUrootWork::checkSamples() {
  int32_t largest = 0;
  minObs = -1;
  totalObs = 0;
  // A panel of up to 2000 cross-sections reports only its first step, a larger one each 50th, and
  // a run that is not a panel each 10th.
  const int32_t every = !panel ? 10 : (count <= 2000 ? 2000 : 50);
  for (int32_t i = 0; i < count; ++i) {
    if (!progress("Checking sample ... ", i, count, every)) return false;
    const CrossSectionData& c = sections[static_cast<size_t>(i)];
    int32_t n = 0;
    int32_t run = 0;
    int32_t longest = 0;
    for (size_t t = 0; t < c.values.size(); ++t) {
      // A missing value inside the sample ends the run of consecutive observations, while a row
      // outside the sample neither counts nor ends it.
      if (c.included[t] && !isNA(c.values[t])) {
        ++n;
        longest = std::max(longest, ++run);
      } else if (c.included[t]) {
        run = 0;
      }
    }
    largest = std::max(largest, n);
    if (n > 0 || !panel) ++withData;
    // An empty panel member keeps validity 0 and stays out of minObs and totalObs. Validity -1
    // means counted but too short, 1 means usable.
    if (n == 0 && panel) continue;
    observations[static_cast<size_t>(i)] = n;
    validity[static_cast<size_t>(i)] = -1;
    minObs = minObs < 0 ? n : std::min(minObs, n);
    totalObs += n;
    // With difference 1 and exogenous 1, k is 3: the cross-section needs three observations in an
    // unbroken run, not merely three in all.
    const int32_t k = difference + exogenous + 1;
    if (n < k || longest < k) continue;
    validity[static_cast<size_t>(i)] = 1;
    ++valid;
    int32_t& m = maxLag[static_cast<size_t>(i)];
    // A cross-section of its own user lag needs no maximum; one with a
    // user maximum keeps it; the rest take the observation-based rule.
    if (!automaticLags || userLag[static_cast<size_t>(i)] >= 0) {
      m = 0;
    } else if (m < 0) {
      // With longest = 50 and k = 2, third is 16, so 12 applies; 12 * 0.5^0.25 is about 10.09,
      // giving a maximum lag of 10. Short runs are held by third instead: longest = 20 gives 6 *
      // 0.669, hence 4.
      const int32_t third = (longest - k) / 3;
      m = static_cast<int32_t>(std::trunc(std::min(12, third) * std::pow(longest / 100.0, 0.25)));
    }
  }
  if (largest <= 1) {
    failWith(errorcode::kInsufficientObservations, "for unit root test");
    return false;
  }
  return true;
}

// Turns the "not given" marks into arguments: an unset maximum lag becomes 0, an unset p-value
// 0.1, and the bandwidth is -1 unless the user gave one. A lag of -1 is passed by determineLags
// when selectLag is to choose it.
void PanelUrootWork::setupFor(CrossSectionUnitRootTest& r, int32_t i, int32_t lag) const {
  r.setup(&sections[static_cast<size_t>(i)], difference, exogenous, lag,
          std::max(maxLag[static_cast<size_t>(i)], 0), criterion, kernel, bandwidthMethod,
          bandwidthMethod == 0 ? bandwidth[static_cast<size_t>(i)] : -1.0, isNA(lagPValue) ? 0.1 : lagPValue);
}

bool PanelUrootWork::validate() {
  if (count <= 0) {
    failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
    return false;
  }
  // Lags come before the option checks, so an error found there is reported ahead of an unsuitable
  // exogenous setting.
  if (!determineLags()) return false;
  if (balanced) {
    if (minObs < exogenous + 2) {
      failWith(errorcode::kInsufficientObservations, "for unit root testing");
      return false;
    }
    equalObs = true;
  }
  if (testType == kPanelHadri && exogenous == 0) {
    threadErrorSetWithTexts(errorcode::kInvalidOption, vstring("NONE"), vstring("for Hadri UROOT test"));
    return false;
  }
  if (testType == kPanelIPS && exogenous == 0) {
    threadErrorSetWithTexts(errorcode::kInvalidOption, vstring("NONE"), vstring("for IPS UROOT test"));
    return false;
  }
  if (testType == kPanelBreitung && exogenous != 2) {
    threadErrorSetWithTexts(errorcode::kInvalidOption, vstring("NONE or CONST"),
                            vstring("for Breitung UROOT test"));
    return false;
  }
  // A keyword without a statistic behind it: refused rather than run nothing.
  if (testType == kPanelHT) {
    threadErrorSetWithTexts(errorcode::kInvalidOption, vstring("HT"), vstring("for UROOT"));
    return false;
  }
  return true;
}

bool PanelUrootWork::determineLags() {
  const char* prefix = lagBased() ? "Determining lags ... " : "Determining bandwidth ... ";
  for (int32_t j = 0; j < count; ++j) {
    if (!progress(prefix, j, count, 5)) return false;
    const size_t J = static_cast<size_t>(j);
    if (!lagBased()) {
      const int32_t n = observations[J];
      // For the tests without lags, lagUsed only says who takes part: 0 for yes, -1 for no. With
      // exogenous = 2, the Fisher PP test needs at least 5 observations, while Hadri needs 3 in
      // each case.
      const bool takes = validity[J] > 0 && (testType == kPanelHadri ? n > 2 : n > exogenous + 2);
      lagUsed[J] = takes ? 0 : -1;
      continue;
    }
    if (validity[J] < 1) {
      lagUsed[J] = -1;
      continue;
    }
    if (balanced) {
      // A balanced run uses one lag throughout, the first cross-section's or, if that is negative,
      // one set by the smallest sample: minObs = 80 gives 2.
      int32_t o = userLag[0];
      if (o < 0) o = minObs <= 60 ? 1 : (minObs <= 100 ? 2 : 4);
      userLag[J] = o;
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, j, o);
      if (r.lagFits() < 0) {
        if (testType != kPanelSummary) {
          failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
          return false;
        }
        // A summary goes on when the common lag does not fit and only records that the lag-based
        // tests are ruled out.
        lagTestsAllowed = false;
      }
      lagUsed[J] = o;
      continue;
    }
    if (userLag[J] >= 0) {
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, j, userLag[J]);
      if (r.lagFits() >= 0) {
        lagUsed[J] = maxLag[J] = userLag[J];
        userMaxLags = true;
      } else {
        // Without balancing, a user lag that does not fit drops this cross-section alone and the
        // loop goes on.
        lagUsed[J] = -1;
        clearThreadErrorUnlessBreak();
      }
      continue;
    }
    CrossSectionUnitRootTest r(*workSample);
    setupFor(r, j, -1);
    lagUsed[J] = r.selectLag();
    if (lagUsed[J] < 0) clearThreadErrorUnlessBreak();
    // An error still pending after the clearing above ends the whole run, whereas a failed
    // selection by itself only drops the cross-section.
    if (threadErrorPending()) {
      appendThreadErrorDetailChars("encountered during lag determination");
      return false;
    }
  }
  return true;
}

bool PanelUrootWork::handleError(int32_t& n, int32_t i) {
  // False is also the answer when nothing went wrong, so a caller has to look at the pending error
  // to tell "carry on" from "stop".
  if (!threadErrorPending()) return false;
  const int32_t code = currentThreadErrorCode();
  if ((code == 15 || code == 29 || code == 500) && !balanced) {
    lagUsed[static_cast<size_t>(i)] = -1;
    --n;
    threadErrorClear();
    return true;
  }
  // What the test said stays in front of where it said it.
  const vstring& said = threadErrorRecord().detail;
  // The text is copied before failWith, because `said` refers to the very error record that
  // failWith replaces.
  const std::string before = said.isEmpty() ? std::string() : std::string(said.view()) + " ";
  failWith(code,
           before + "in unit root test at series/cross section " + sections[static_cast<size_t>(i)].label);
  return false;
}

void PanelUrootWork::noteLag(int32_t lag) {
  largestLag = std::max(largestLag, lag);
  smallestLag = smallestLag < 0 ? lag : std::min(smallestLag, lag);
}

// lagUsed of -1, set by determineLags or handleError, means dropped. The caller's count n goes
// down in either case, also when a balanced run has just set the error.
bool PanelUrootWork::takesPart(int32_t i, int32_t& n) {
  if (lagUsed[static_cast<size_t>(i)] >= 0) return true;
  if (balanced)
    failWith(errorcode::kInsufficientObservations,
             "in unit root test for cross section " + sections[static_cast<size_t>(i)].label);
  --n;
  return false;
}

// `first` must start negative. Sizes 40, 40, 38 leave it at 40 and clear equalObs, which nothing
// here sets back.
void PanelUrootWork::noteObservations(int32_t& first, int32_t obs) {
  if (first < 0)
    first = obs;
  else if (obs != first)
    equalObs = false;
}

Slot& PanelUrootWork::newSlot(int32_t code) {
  // codes and slots share one index and hold seven entries, so a run may take no more than seven
  // slots.
  codes[nextSlot] = code;
  return slots[nextSlot++];
}

}  // namespace tamrix::panelroot
