// The work of one panel unit-root run: options into per-cross-section
// arrays, the samples and lags of every cross-section, the panel
// statistics, the result table and the saved matrix.

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "analysis/panelroot/panel_uroot.h"
#include "analysis/panelroot/panel_uroot_dialog.h"
#include "analysis/panelroot/pool_unit_root.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "objects/object_names.h"
#include "objects/status_message.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/progress_report.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include <cstdio>
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/normal.h"
#include "stats/unitroot/panel_root_stats.h"
#include "stats/unitroot/unit_root_variance.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

constexpr int32_t kIntermediateLimit = 500;

constexpr uint32_t kJustLeft = 0;
constexpr uint32_t kJustRight = 2;
constexpr uint32_t kJustCenter = 1;

using Slot = std::array<double, 7>;
using Row = std::array<double, 7>;

Slot naSlot() {
  Slot s;
  s.fill(NA);
  return s;
}

void failWith(int32_t code, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(), vstring(detail.c_str()));
}

// One number for every cross-section or one per cross-section, each an
// integer in the 16-bit range (fractions truncated toward minus infinity).
bool readLagList(const std::string& text, int32_t n, std::vector<int32_t>& out, const char* detail) {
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
    if (end == w.c_str() || *end != '\0' || !(v >= -32768.0 && v <= 32767.0)) {
      failWith(errorcode::kIllegalLagSpecification, detail);
      return false;
    }
    out[static_cast<size_t>(i)] = static_cast<int32_t>(std::floor(v));
  }
  return true;
}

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

const char* statisticName(int32_t code, bool family) {
  switch (code) {
    case 3: return family ? "Levin, Lin & Chu" : "Levin, Lin & Chu t*";
    case 4: return family ? "Breitung" : "Breitung t-stat";
    case 5: return "Harris and Tzavalis";
    case 8: return family ? "Im, Pesaran and Shin" : "Im, Pesaran and Shin t-bar";
    case 9: return family ? "Im, Pesaran and Shin" : "Im, Pesaran and Shin W-stat ";
    case 12: return family ? "ADF Fisher" : "ADF - Fisher Chi-square";
    case 13: return family ? "ADF Fisher" : "ADF - Choi Z-stat";
    case 15: return family ? "Phillips-Perron Fisher" : "PP - Fisher Chi-square";
    case 16: return family ? "Phillips-Perron Fisher" : "PP - Choi Z-stat";
    case 20: return family ? "Hadri" : "Hadri Z-stat";
    case 21: return family ? "Hadri" : "Heteroscedastic Consistent Z-stat";
    default: threadErrorSet(errorcode::kInternal); return "NO TEST";
  }
}

std::string numberText(double x, const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, x);
  return buffer;
}

const char* criterionText(int32_t code) {
  static constexpr const char* kNames[] = {"AIC", "SIC", "HQC", "MAIC", "MSIC", "MHQC"};
  return code >= 1 && code <= 6 ? kNames[code - 1] : "";
}

struct PanelUrootWork {
  int32_t codes[7] = {};
  Slot slots[7];
  int32_t exogenous = 1;
  int32_t criterion = 2;
  int32_t kernel = 2;
  int32_t bandwidthMethod = 1;
  double lagPValue = NA;
  int32_t testType = 1;
  int32_t nextSlot = 0;
  bool panel = true;
  std::string objectName;
  std::vector<std::string> memberLabels;
  std::vector<CrossSectionData> sections;
  std::unique_ptr<sample> workSample;
  int32_t minObs = 0;
  int32_t totalObs = 0;
  int32_t withData = 0;
  int32_t count = 0;
  int32_t valid = 0;
  bool obsBasedMaxLag = false;
  bool userMaxLags = false;
  bool automaticLags = false;
  bool userLagsFlag = false;
  std::vector<int32_t> observations;
  std::vector<int32_t> maxLag;
  std::vector<int32_t> userLag;
  std::vector<int32_t> lagUsed;
  std::vector<int32_t> validity;
  std::vector<double> bandwidth;
  int32_t largestLag = -1;
  int32_t smallestLag = -1;
  std::vector<Row> intermediate;
  Row pooled{};
  std::string saveName;
  int32_t difference = 0;
  bool balanced = false;
  bool equalObs = true;
  bool momentsWarning = false;
  bool lagTestsAllowed = true;
  bool tbarShown = false;
  bool fisherRun = false;
  bool match = false;
  bool showTStat = false;
  bool naFlag = false;
  double userBandwidthValue = -1.0;

  // The status line of the long loops; within a summary its five tests
  // share one count, each test a fifth of it.
  ProgressClock clock;
  std::string clockPrefix;
  int32_t summaryPhase = -1;

  PanelUrootWork() {
    for (Slot& s : slots) s = naSlot();
  }

  // Reports step `done` every `every` steps; false on a user break.
  bool progress(const char* prefix, int32_t done, int32_t total, int32_t every) {
    // Each phase shows from its first step on.
    if (prefix != clockPrefix) {
      clock = ProgressClock();
      clockPrefix = prefix;
    }
    if (done % every == 0) reportProgress(done, total, clock, prefix, "", true);
    return pumpMessagesAndCheckBreak() == 0;
  }

  bool testProgress(const char* prefix, int32_t i) {
    if (summaryPhase < 0) return progress(prefix, i, count, 5);
    return progress("Panel unit root test ... ", std::min(summaryPhase * valid + i, 5 * valid), 5 * valid, 5);
  }

  bool init(const PanelUrootSpec& spec) {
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
    if (!copyOptions(spec)) return false;
    if (balanced) balanceSample();
    return checkSamples();
  }

  bool copyOptions(const PanelUrootSpec& spec) {
    testType = spec.testType;
    difference = spec.differenceOrder();
    exogenous = spec.exogenousCode();
    if (spec.automaticLags != 0) {
      criterion = spec.lagCriterion;
      if (criterion == 7) lagPValue = spec.lagPValue();
      if (spec.maxLagText == "*") {
        obsBasedMaxLag = automaticLags = true;
      } else {
        if (!readLagList(spec.maxLagText, count, maxLag, "in user-specified maximum lags")) return false;
        automaticLags = true;
        for (int32_t m : maxLag) {
          if (m < 0) obsBasedMaxLag = true;
          else userMaxLags = true;
        }
      }
    } else if (spec.userLags != 0) {
      obsBasedMaxLag = userMaxLags = automaticLags = userLagsFlag = false;
      if (!readLagList(spec.userLagText, count, userLag, "in user-specified lags")) return false;
      for (int32_t i = 0; i < count; ++i) {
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

  // One common sample: the rows where every member has a value at the row
  // and at the r rows before it that the test's differences and lags use.
  void balanceSample() {
    int32_t r = difference + 1 + std::max(userLag.empty() ? 0 : userLag[0], 0);
    if (testType == kPanelFisherPP) r = difference + 1;
    if (testType == kPanelHadri) r = difference;
    const int32_t n = sections.empty() ? 0 : static_cast<int32_t>(sections[0].values.size());
    std::vector<char> keep(static_cast<size_t>(n), 0);
    for (int32_t t = 0; t < n; ++t) {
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

  bool checkSamples() {
    int32_t largest = 0;
    minObs = -1;
    totalObs = 0;
    const int32_t every = !panel ? 10 : (count <= 2000 ? 2000 : 50);
    for (int32_t i = 0; i < count; ++i) {
      if (!progress("Checking sample ... ", i, count, every)) return false;
      const CrossSectionData& c = sections[static_cast<size_t>(i)];
      int32_t n = 0;
      int32_t run = 0;
      int32_t longest = 0;
      for (size_t t = 0; t < c.values.size(); ++t) {
        if (c.included[t] && !isNA(c.values[t])) {
          ++n;
          longest = std::max(longest, ++run);
        } else if (c.included[t]) {
          run = 0;
        }
      }
      largest = std::max(largest, n);
      if (n > 0 || !panel) ++withData;
      if (n == 0 && panel) continue;
      observations[static_cast<size_t>(i)] = n;
      validity[static_cast<size_t>(i)] = -1;
      minObs = minObs < 0 ? n : std::min(minObs, n);
      totalObs += n;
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

  bool lagBased() const { return testType != kPanelFisherPP && testType != kPanelHadri; }

  void setupFor(CrossSectionUnitRootTest& r, int32_t i, int32_t lag) const {
    r.setup(&sections[static_cast<size_t>(i)], difference, exogenous, lag,
            std::max(maxLag[static_cast<size_t>(i)], 0), criterion, kernel, bandwidthMethod,
            bandwidthMethod == 0 ? bandwidth[static_cast<size_t>(i)] : -1.0, isNA(lagPValue) ? 0.1 : lagPValue);
  }

  bool validate() {
    if (count <= 0) {
      failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
      return false;
    }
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

  bool determineLags() {
    const char* prefix = lagBased() ? "Determining lags ... " : "Determining bandwidth ... ";
    for (int32_t j = 0; j < count; ++j) {
      if (!progress(prefix, j, count, 5)) return false;
      const size_t J = static_cast<size_t>(j);
      if (!lagBased()) {
        const int32_t n = observations[J];
        const bool takes = validity[J] > 0 && (testType == kPanelHadri ? n > 2 : n > exogenous + 2);
        lagUsed[J] = takes ? 0 : -1;
        continue;
      }
      if (validity[J] < 1) {
        lagUsed[J] = -1;
        continue;
      }
      if (balanced) {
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
          lagUsed[J] = -1;
          clearThreadErrorUnlessBreak();
        }
        continue;
      }
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, j, -1);
      lagUsed[J] = r.selectLag();
      if (lagUsed[J] < 0) clearThreadErrorUnlessBreak();
      if (threadErrorPending()) {
        appendThreadErrorDetailChars("encountered during lag determination");
        return false;
      }
    }
    return true;
  }

  // True: skip the cross-section (dropped); false with the error kept: stop.
  bool handleError(int32_t& n, int32_t i) {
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
    const std::string before = said.isEmpty() ? std::string() : std::string(said.view()) + " ";
    failWith(code, before + "in unit root test at series/cross section " + sections[static_cast<size_t>(i)].label);
    return false;
  }

  void noteLag(int32_t lag) {
    largestLag = std::max(largestLag, lag);
    smallestLag = smallestLag < 0 ? lag : std::min(smallestLag, lag);
  }

  // Common opening of the loops: false when the cross-section is skipped
  // (or, with a balanced sample, the run stops with the error set).
  bool takesPart(int32_t i, int32_t& n) {
    if (lagUsed[static_cast<size_t>(i)] >= 0) return true;
    if (balanced) failWith(errorcode::kInsufficientObservations, "in unit root test for cross section " + sections[static_cast<size_t>(i)].label);
    --n;
    return false;
  }

  void noteObservations(int32_t& first, int32_t obs) {
    if (first < 0) first = obs;
    else if (obs != first) equalObs = false;
  }

  Slot& newSlot(int32_t code) {
    codes[nextSlot] = code;
    return slots[nextSlot++];
  }

  bool runLevinLinChu() {
    int32_t n = count;
    std::vector<double> pe;
    std::vector<double> pv;
    double s = 0.0;
    int32_t m = 0;
    int32_t firstObs = -1;
    for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
      if (!testProgress("LLC test ... ", i)) break;
      if (!takesPart(i, n)) continue;
      const size_t I = static_cast<size_t>(i);
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, i, lagUsed[I]);
      std::vector<double> e;
      std::vector<double> v;
      double ssrE = 0.0;
      double b = 0.0;
      double ssr = 0.0;
      double sigma2 = NA;
      double lrv = NA;
      double bw = NA;
      const bool ok = [&] {
        if (!r.auxiliaryResiduals(e, v, ssrE, false)) return false;
        const double l = static_cast<double>(e.size());
        if (ssrE / l < 1e-100) {
          threadErrorSet(errorcode::kInternal);
          return false;
        }
        if (!regressThroughOrigin(v, e, b, ssr)) return false;
        if (ssr / ssrE < 1e-10) {
          threadErrorSet(errorcode::kInternal);
          return false;
        }
        sigma2 = ssr / (match ? l - 1 : l);
        if (!r.differenceLongRunVariance(lrv, bw)) return false;
        if (!(lrv > 0.0) || isNA(bw)) {
          threadErrorSet(errorcode::kNearSingular);
          return false;
        }
        return true;
      }();
      if (!ok) {
        if (handleError(n, i)) continue;
        return false;
      }
      const double sigma = std::sqrt(sigma2);
      for (size_t t = 0; t < e.size(); ++t) {
        pe.push_back(e[t] / sigma);
        pv.push_back(v[t] / sigma);
      }
      m += static_cast<int32_t>(e.size());
      s += std::sqrt(lrv) / sigma;
      noteLag(lagUsed[I]);
      noteObservations(firstObs, static_cast<int32_t>(e.size()));
      intermediate[I] = {b, sigma2, lrv, static_cast<double>(lagUsed[I]), static_cast<double>(maxLag[I]), bw,
                         static_cast<double>(e.size())};
    }
    if (threadErrorPending()) return false;
    if (n <= 0 || m < 2) {
      failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
      return false;
    }
    double svv = 0.0;
    double sev = 0.0;
    for (size_t t = 0; t < pe.size(); ++t) {
      svv += pv[t] * pv[t];
      sev += pe[t] * pv[t];
    }
    const double delta = sev / svv;
    double rss = 0.0;
    for (size_t t = 0; t < pe.size(); ++t) rss += (pe[t] - delta * pv[t]) * (pe[t] - delta * pv[t]);
    const double sigma2 = rss / m;
    const double se = std::sqrt(sigma2 / svv);
    const int32_t tTilde = m / n;
    double mu = 0.0;
    double sd = 0.0;
    llcAdjustments(exogenous, tTilde, match, mu, sd);
    const double sbar = s / n;
    // t* = (t_delta - N T~ S_N sigma~^-2 se(delta) mu*) / sigma*, written
    // over the pooled sums.
    const double tStar = (sev - tTilde * sbar * n * mu) / (std::sqrt(sigma2 * svv) * sd);
    Slot& slot = newSlot(3);
    slot[0] = tStar;
    slot[1] = normalCdf(tStar, 0);
    slot[5] = n;
    slot[6] = m;
    pooled = {delta, delta / se, std::sqrt(sigma2), mu, sd, NA, static_cast<double>(m)};
    return true;
  }

  bool runBreitung() {
    if (exogenous != 2) return true;
    int32_t n = count;
    double svv = 0.0;
    double sve = 0.0;
    std::vector<double> pe;
    std::vector<double> pv;
    int32_t firstObs = -1;
    for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
      if (!testProgress("Breitung test ... ", i)) break;
      if (!takesPart(i, n)) continue;
      const size_t I = static_cast<size_t>(i);
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, i, lagUsed[I]);
      std::vector<double> e;
      std::vector<double> v;
      double ssr = 0.0;
      // The regression's SSR: with the partial flag the stored residuals
      // keep the deterministic part, so the SSR comes from the full fit.
      bool ok = r.auxiliaryResiduals(e, v, ssr, true);
      if (ok && !(ssr > 0.0)) {
        threadErrorSet(errorcode::kNearSingular);
        ok = false;
      }
      if (!ok) {
        if (handleError(n, i)) continue;
        return false;
      }
      const int32_t cnt = static_cast<int32_t>(e.size());
      const double sigma = std::sqrt(ssr / (cnt - 1));
      double mbar = 0.0;
      for (double x : e) mbar += x / sigma;
      mbar /= cnt;
      std::vector<double> es(e.size(), NA);
      double later = 0.0;
      for (int32_t t = cnt - 1; t >= 0; --t) {
        const int32_t k = cnt - 1 - t;  // observations after t
        if (k > 0) {
          es[static_cast<size_t>(t)] =
              std::sqrt(static_cast<double>(k) / (k + 1)) * (e[static_cast<size_t>(t)] / sigma - later / k);
        }
        later += e[static_cast<size_t>(t)] / sigma;
      }
      for (int32_t t = 0; t < cnt; ++t) {
        const double vs = v[static_cast<size_t>(t)] / sigma - v[0] / sigma - t * mbar;
        if (isNA(es[static_cast<size_t>(t)])) continue;
        pe.push_back(es[static_cast<size_t>(t)]);
        pv.push_back(vs);
        svv += vs * vs;
        sve += vs * es[static_cast<size_t>(t)];
      }
      noteLag(lagUsed[I]);
      noteObservations(firstObs, cnt);
      intermediate[I] = {sigma, static_cast<double>(lagUsed[I]), static_cast<double>(maxLag[I]),
                         static_cast<double>(cnt), NA, NA, NA};
    }
    if (threadErrorPending()) return false;
    const int32_t g = static_cast<int32_t>(pe.size());
    if (n <= 0 || g < 2) {
      failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
      return false;
    }
    const double delta = sve / svv;
    double rss = 0.0;
    for (int32_t t = 0; t < g; ++t)
      rss += (pe[static_cast<size_t>(t)] - delta * pv[static_cast<size_t>(t)]) *
             (pe[static_cast<size_t>(t)] - delta * pv[static_cast<size_t>(t)]);
    const double se = std::sqrt(rss / (g - 1) / svv);
    Slot& slot = newSlot(4);
    slot[0] = delta / se;
    slot[1] = normalCdf(slot[0], 0);
    slot[5] = n;
    slot[6] = g;
    pooled = {delta, delta / se, se, static_cast<double>(g), NA, NA, NA};
    return true;
  }

  bool runImPesaranShin(bool summary) {
    int32_t n = count;
    double st = 0.0;
    double se = 0.0;
    double sv = 0.0;
    int32_t total = 0;
    bool allZero = true;
    int32_t firstObs = -1;
    for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
      if (!testProgress("IPS test ... ", i)) break;
      if (!takesPart(i, n)) continue;
      const size_t I = static_cast<size_t>(i);
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, i, lagUsed[I]);
      CrossSectionResult res;
      if (!r.runAdf(res, !summary)) {
        if (handleError(n, i)) continue;
        return false;
      }
      double mean = NA;
      double var = NA;
      if (res.observations <= 3) {
        if (summary) {
          --n;
          continue;
        }
        threadErrorSet(errorcode::kInsufficientObservations);
        if (handleError(n, i)) continue;
        return false;
      }
      if (!ipsMoments(res.observations, res.lag, exogenous == 2, mean, var)) momentsWarning = true;
      st += res.statistic;
      if (res.lag != 0) allZero = false;
      const int32_t p = res.lag;
      const int32_t t = res.observations;
      if (p > 8 || t < 10 || (p > 5 && t < 25) || (p > 4 && t < 20)) momentsWarning = true;
      se += mean;
      sv += var;
      total += t;
      noteLag(p);
      noteObservations(firstObs, t);
      intermediate[I] = {res.statistic, res.pValue, mean, var, static_cast<double>(p),
                         static_cast<double>(maxLag[I]), static_cast<double>(t)};
    }
    if (threadErrorPending()) return false;
    if (n <= 0 || total < 2) {
      failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
      return false;
    }
    const double w = (st - se) / std::sqrt(sv);
    Slot& slot = newSlot(9);
    slot[0] = w;
    slot[1] = normalCdf(w, 0);
    slot[5] = n;
    slot[6] = total;
    pooled = {st / n, NA, se / n, sv / n, NA, NA, NA};
    if ((allZero && !summary && n > 4) || match || showTStat) {
      Slot& tb = newSlot(8);
      tb[0] = st / n;
      bool outside = false;
      const int32_t levels[3] = {1, 5, 10};
      for (int32_t l = 0; l < 3; ++l)
        tb[2 + l] = ipsTbarCriticalValue(total / n, n, exogenous == 2, levels[l], &outside);
      tbarShown = true;
      showTStat = true;
    }
    return true;
  }

  bool runFisher(bool single) {
    const bool adf = testType == kPanelFisherADF;
    if (!adf && testType != kPanelFisherPP) {
      threadErrorSet(errorcode::kInternal);
      return false;
    }
    int32_t n = count;
    std::vector<double> p;
    int32_t total = 0;
    int32_t firstObs = -1;
    for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
      if (!testProgress(adf ? "Fisher ADF test ... " : "Fisher PP test ... ", i)) break;
      if (!takesPart(i, n)) continue;
      const size_t I = static_cast<size_t>(i);
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, i, lagUsed[I]);
      CrossSectionResult res;
      const bool ok = adf ? r.runAdf(res, true) : r.runPp(res);
      if (!ok) {
        if (handleError(n, i)) continue;
        return false;
      }
      total += res.observations;
      p.push_back(res.pValue);
      noteObservations(firstObs, res.observations);
      if (adf) {
        noteLag(res.lag);
        intermediate[I] = {res.pValue, static_cast<double>(res.lag), static_cast<double>(maxLag[I]),
                           static_cast<double>(res.observations), NA, NA, NA};
      } else {
        intermediate[I] = {res.pValue, res.bandwidth, static_cast<double>(res.observations), NA, NA, NA, NA};
      }
    }
    if (threadErrorPending()) return false;
    if (n <= 0) {
      failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
      return false;
    }
    fisherRun = true;
    const FisherCombination f = fisherCombine(p);
    Slot& chi = newSlot(adf ? 12 : 15);
    chi[0] = f.chiSquare;
    chi[1] = f.chiSquareProb;
    chi[5] = n;
    chi[6] = total;
    if (single) {
      Slot& z = newSlot(adf ? 13 : 16);
      z[0] = f.choiZ;
      z[1] = f.choiProb;
    }
    return true;
  }

  bool runHadri() {
    int32_t n = count;
    double ss = 0.0;
    double sr = 0.0;
    double sf = 0.0;
    int32_t total = 0;
    int32_t firstObs = -1;
    for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
      if (!testProgress("Hardri test ... ", i)) break;
      if (!takesPart(i, n)) continue;
      const size_t I = static_cast<size_t>(i);
      CrossSectionUnitRootTest r(*workSample);
      setupFor(r, i, 0);
      CrossSectionResult res;
      if (!r.runKpss(res)) {
        if (handleError(n, i)) continue;
        return false;
      }
      ss += res.numerator;
      sr += res.statistic;
      sf += res.longRunVariance;
      total += res.observations;
      noteObservations(firstObs, res.observations);
      intermediate[I] = {res.statistic, res.longRunVariance, res.bandwidth, static_cast<double>(res.observations),
                         NA, NA, NA};
    }
    if (threadErrorPending()) return false;
    if (n <= 0) {
      failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
      return false;
    }
    const double zHom = hadriZ(ss / sf, n, exogenous);
    const double zHet = hadriZ(sr / n, n, exogenous);
    Slot& a = newSlot(20);
    a[0] = zHom;
    a[1] = normalCdf(zHom, 1);
    a[5] = n;
    a[6] = total;
    Slot& b = newSlot(21);
    b[0] = zHet;
    b[1] = normalCdf(zHet, 1);
    return true;
  }

  bool runTests() {
    switch (testType) {
      case kPanelLLC: return runLevinLinChu();
      case kPanelBreitung: return runBreitung();
      case kPanelIPS: return runImPesaranShin(false);
      case kPanelFisherADF:
      case kPanelFisherPP: return runFisher(true);
      case kPanelHadri: return runHadri();
      case kPanelSummary: break;
      default: return !threadErrorPending();
    }
    auto next = [&](bool ran) {
      if (ran || !threadErrorPending()) return true;
      const int32_t code = currentThreadErrorCode();
      if (code == 15 || code == 29) {
        threadErrorClear();
        return true;
      }
      return false;
    };
    const std::vector<int32_t> savedLags = lagUsed;
    auto restore = [&] { lagUsed = savedLags; };
    if (lagTestsAllowed) {
      summaryPhase = 0;
      if (!next(runLevinLinChu())) return false;
      restore();
      summaryPhase = 1;
      if (!next(runBreitung())) return false;
      restore();
      summaryPhase = 2;
      if (exogenous != 0 && !next(runImPesaranShin(true))) return false;
      restore();
      summaryPhase = 3;
      testType = kPanelFisherADF;
      const bool ok = next(runFisher(false));
      testType = kPanelSummary;
      if (!ok) return false;
      restore();
    }
    // Fisher-PP takes no lags: every cross-section with enough data.
    for (int32_t i = 0; i < count; ++i) {
      const size_t I = static_cast<size_t>(i);
      lagUsed[I] = validity[I] > 0 && observations[I] > exogenous + 2 ? 0 : -1;
    }
    summaryPhase = 4;
    testType = kPanelFisherPP;
    const bool ok = next(runFisher(false));
    testType = kPanelSummary;
    if (!ok) return false;
    bool any = false;
    for (int32_t s = 0; s < 7; ++s)
      if (codes[s] != 0 && !isNA(slots[s][1])) any = true;
    if (!any) {
      failWith(errorcode::kPlainError, "unable to compute any results with the selected options");
      return false;
    }
    return true;
  }

  // ---- output ----

  std::string namePart() const {
    std::string name = objectName.empty() ? "UNTITLED" : objectName;
    name = asciiUpperCopy(name);
    if (difference == 1) return " D(" + name + ")";
    if (difference == 2) return " D(" + name + ",2)";
    return " " + name;
  }

  void number(Table& t, int32_t c, int32_t r, double v, double fmt) {
    if (std::isinf(v)) {
      t.setText(c, r, vstring("NA"), kJustRight);
      naFlag = true;
      return;
    }
    if (isNA(v)) return;
    t.setNumberJustified(c, r, v, fmt, kJustRight);
  }

  Table* showResults(const std::string& title, const workfile& page) {
    const bool summary = testType == kPanelSummary;
    int32_t columns = 5;
    if (testType == kPanelFisherPP) columns = 4;
    if (testType == kPanelLLC || testType == kPanelIPS) columns = 8;
    const int32_t rows = summary ? 40 : (count <= kIntermediateLimit ? count : kIntermediateLimit) + 60;
    auto table = std::make_unique<DenseTable>();
    table->constructSized(columns, rows, 80, false);
    table->setColumnWidth(0, summary ? 250 : 150);
    const std::string name = namePart();
    std::string tableTitle = summary ? title + " on" + name : std::string(statisticName(codes[0], true)) +
                                                                   " Unit Root Test on" + name;
    if (threadErrorPending()) return nullptr;
    table->setTitle(vstring(tableTitle.c_str()));
    int32_t row = 0;
    auto text = [&](int32_t c, const std::string& s, uint32_t j = kJustLeft) {
      table->setText(c, row, vstring(s.c_str()), j);
    };
    std::string lower = title;
    for (size_t i = 1; i < lower.size(); ++i) lower[i] = textchars::asciiLower(lower[i]);
    text(0, lower + ": Summary ");
    ++row;
    std::string members;
    if (panel) {
      members = name.substr(1);
    } else if (count <= kIntermediateLimit) {
      for (int32_t i = 0; i < count; ++i) members += (i ? ", " : "") + sections[static_cast<size_t>(i)].label;
    } else {
      members = sections[0].label;
    }
    members = asciiUpperCopy(members);
    text(0, "Series: " + members);
    ++row;
    table->setText(0, row++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), kJustLeft);
    text(0, "Sample: " + std::string(workSample->describeForOutput(false, vstring(), true).view()));
    ++row;
    text(0, std::string("Exogenous variables: ") +
                (exogenous == 1 ? "Individual effects"
                                : (exogenous == 2 ? "Individual effects, individual linear trends" : "None")));
    ++row;
    if ((summary && lagTestsAllowed) || (!summary && lagBased())) {
      std::string line;
      if (automaticLags) {
        text(0, obsBasedMaxLag && userMaxLags ? "Automatic and user specified of maximum lags"
                                              : (obsBasedMaxLag ? "Automatic selection of maximum lags"
                                                                : "User-specified maximum lags"));
        ++row;
        line = "Automatic lag length selection based on ";
        line += criterion == 7 ? "Asymptotic t-statistic (p=" +
                                     std::string(numberText(lagPValue, cformat::kTwelveDigits)) + ")"
                               : criterionText(criterion);
      } else {
        line = "User-specified lags";
      }
      line += automaticLags && userLagsFlag ? " for some, user-specified lags for others: " : ": ";
      if (smallestLag == largestLag) line += std::to_string(smallestLag);
      else line += std::to_string(smallestLag) + " to " + std::to_string(largestLag);
      text(0, line);
      ++row;
    }
    if (summary || testType == kPanelLLC || testType == kPanelFisherPP || testType == kPanelHadri) {
      std::string line;
      switch (bandwidthMethod) {
        case 0:
          line = "User-specified bandwidth: " +
                 std::string(numberText(userBandwidthValue, cformat::kTwelveDigits));
          break;
        case 2: line = "Andrews automatic bandwidth selection"; break;
        case 3: line = "Newey-West fixed bandwidth"; break;
        default: line = "Newey-West automatic bandwidth selection"; break;
      }
      text(0, line + " and " + kernelName(kernel));
      ++row;
    }
    if (summary && equalObs) {
      text(0, "Balanced observations for each test ");
      ++row;
    }
    if (summary) writeSummaryTable(*table, row);
    else writeSingleTestTable(*table, row, columns);
    table->showRow(row++);
    if (testType == kPanelHadri) {
      text(0, "* Note: High autocorrelation leads to severe size distortion in Hadri test, leading to over-rejection of the null. ");
      ++row;
    }
    const bool fisherType = summary || testType == kPanelFisherADF || testType == kPanelFisherPP;
    const char* naText = "Test statistic value of 'NA' due to the present of a p-value of one or zero";
    if (naFlag && fisherType) {
      text(0, naText);
      ++row;
    }
    if (fisherRun) {
      text(0, "** Probabilities for Fisher tests are computed using an asymptotic Chi-square distribution. All other tests assume asymptotic normality.");
    } else if (!summary && naFlag) {
      text(0, naText);
    } else {
      text(0, "** Probabilities are computed assuming asympotic normality");
    }
    ++row;
    if (tbarShown) {
      text(0, "*** Critical values from original paper");
      ++row;
    }
    if (!summary) writeIntermediateTable(*table, row, columns, page);
    table->hideRowsFrom(row + 1);
    if (!saveName.empty()) saveResults();
    if (threadErrorPending()) return nullptr;
    return table.release();
  }

  void writeSummaryTable(Table& t, int32_t& row) {
    t.showRow(row++);
    t.setText(3, row++, vstring("Cross-"), kJustRight);
    static constexpr const char* kHeads[] = {"Method", "Statistic", "Prob.**", "sections", "Obs"};
    for (int32_t c = 0; c < 5; ++c) t.setText(c, row, vstring(kHeads[c]), c == 0 ? kJustLeft : kJustRight);
    ++row;
    t.showRow(row++);
    bool common = false;
    bool individual = false;
    for (int32_t s = 0; s < 7; ++s) {
      const int32_t code = codes[s];
      if (code == 0) continue;
      if ((code == 3 || code == 4) && !common) {
        common = true;
        t.setText(0, row++, vstring("Null: Unit root (assumes common unit root process) "), kJustLeft);
      }
      if (code >= 5 && code <= 17 && !individual) {
        if (common) ++row;
        individual = true;
        t.setText(0, row++, vstring("Null: Unit root (assumes individual unit root process) "), kJustLeft);
      }
      t.setText(0, row, vstring(statisticName(code, false)), kJustLeft);
      number(t, 1, row, slots[s][0], -8);
      number(t, 2, row, slots[s][1], 6.4);
      number(t, 3, row, slots[s][5], 5);
      number(t, 4, row, slots[s][6], 9);
      ++row;
    }
  }

  void writeSingleTestTable(Table& t, int32_t& row, int32_t columns) {
    const int32_t sCol = testType == kPanelLLC ? columns - 4 : (testType == kPanelIPS ? columns - 3 : columns - 2);
    const int32_t pCol = testType == kPanelLLC ? columns - 2 : columns - 1;
    std::string line = std::string("Total") + (equalObs ? " (balanced) observations: " : " number of observations: ");
    line += numberText(slots[0][6], "%.0f");
    t.setText(0, row++, vstring(line.c_str()), kJustLeft);
    line = "Cross-sections included: " + std::string(numberText(slots[0][5], "%.0f"));
    const int32_t dropped = withData - static_cast<int32_t>(slots[0][5]);
    if (dropped != 0) line += " (" + std::to_string(dropped) + " dropped)";
    t.setText(0, row++, vstring(line.c_str()), kJustLeft);
    t.showRow(row++);
    t.setText(0, row, vstring("Method"), kJustLeft);
    t.setText(sCol, row, vstring("Statistic"), kJustRight);
    t.setText(pCol, row, vstring("Prob.**"), kJustRight);
    ++row;
    t.showRow(row++);
    for (int32_t s = 0; s < 7; ++s) {
      if (codes[s] == 0) continue;
      t.setText(0, row, vstring(statisticName(codes[s], false)), kJustLeft);
      number(t, sCol, row, slots[s][0], -8);
      number(t, pCol, row, slots[s][1], 6.4);
      ++row;
      if (!isNA(slots[s][2])) {
        static constexpr const char* kLevels[] = {"1% level ", "5% level ", "10% level "};
        t.setText(0, row, vstring("T-bar critical values ***: "), kJustLeft);
        for (int32_t l = 0; l < 3; ++l) {
          t.setText(sCol - 2, row, vstring(kLevels[l]), kJustLeft);
          number(t, sCol, row, slots[s][2 + l], -8);
          ++row;
        }
      }
    }
  }

  void writeIntermediateTable(Table& t, int32_t& row, int32_t columns, const workfile& page) {
    (void)page;
    (void)columns;
    ++row;
    const bool common = testType == kPanelLLC || testType == kPanelBreitung;
    std::string null = testType == kPanelHadri
                           ? "Stationarity "
                           : (common ? "Unit root (common unit root process) " : "Unit root (individual unit root process) ");
    t.setText(0, row++, vstring(("Null Hypothesis: " + null).c_str()), kJustLeft);
    std::string head;
    switch (testType) {
      case kPanelLLC: head = "Intermediate results on"; break;
      case kPanelBreitung: head = "Intermediate regression results on"; break;
      case kPanelFisherPP: head = "Intermediate Phillips-Perron test results"; break;
      case kPanelHadri: head = "Intermediate results on"; break;
      default: head = "Intermediate ADF test results"; break;
    }
    t.setText(0, row++, vstring((head + namePart()).c_str()), kJustLeft);
    ++row;
    t.showRow(row++);
    struct Col {
      const char* h1;
      const char* h2;
      const char* h3;
      double fmt;
    };
    std::vector<Col> cols;
    switch (testType) {
      case kPanelLLC:
        cols = {{"2nd Stage", "Coefficient", "Coefficient", -8}, {"Variance", "of Reg", "t-Stat", -7},
                {"HAC of ", "Dep.", "SE Reg", -7},             {"", "Lag", "mu*", 4},
                {"Max", "Lag", "sig*", 4},                     {"Band-", "width", "", 4.1},
                {"", "Obs", "Obs", 5}};
        break;
      case kPanelBreitung:
        cols = {{"S.E. of", "Regression", "Coefficient", -8}, {"", " Lag", "t-Stat", 5},
                {"", "Max Lag", "SE Reg", 5}, {"", " Obs", "Obs", 5}};
        break;
      case kPanelFisherADF:
        cols = {{"", "Prob.", "", 5.4}, {"", "Lag  ", "", 5}, {"", "Max Lag", "", 5}, {"", "Obs", "", 5}};
        break;
      case kPanelFisherPP: cols = {{"", "Prob.", "", 5.4}, {"", "Bandwidth", "", 5.1}, {"", "Obs", "", 5}}; break;
      case kPanelIPS:
        cols = {{"", "t-Stat", "", -7}, {"", "Prob.", "", 5.4}, {"", "E(t)", "", 5.3}, {"", "E(Var)", "", 5.3},
                {"", "Lag", "", 3},     {"Max", "Lag", "", 3},  {"", "Obs", "", 5}};
        break;
      default:
        cols = {{"", "LM", "", -7}, {"", "HAC", "", -9}, {"", "Bandwidth", "", 5.1}, {"", "Obs", "", 5}};
        break;
    }
    const int32_t width = std::min<int32_t>(static_cast<int32_t>(cols.size()), t.columns() - 1);
    for (int32_t c = 0; c < width; ++c) t.setText(c + 1, row, vstring(cols[static_cast<size_t>(c)].h1), kJustRight);
    ++row;
    t.setText(0, row, vstring(panel ? "Cross" : "Series"), kJustLeft);
    for (int32_t c = 0; c < width; ++c) t.setText(c + 1, row, vstring(cols[static_cast<size_t>(c)].h2), kJustRight);
    ++row;
    if (panel) t.setText(0, row, vstring("section"), kJustLeft);
    ++row;
    t.showRow(row++);
    int32_t listed = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (observations[static_cast<size_t>(i)] == 0 && panel) continue;
      if (listed == kIntermediateLimit) {
        t.setText(0, row++, vstring("Results Truncated"), kJustLeft);
        break;
      }
      ++listed;
      std::string label = sections[static_cast<size_t>(i)].label;
      if (!panel && difference == 1) label = "D(" + label + ")";
      if (!panel && difference == 2) label = "D(" + label + ",2)";
      t.setText(0, row, vstring(label.c_str()), kJustLeft);
      if (lagUsed[static_cast<size_t>(i)] < 0) {
        t.setText(2, row, vstring("Dropped from Test"), kJustLeft);
      } else {
        for (int32_t c = 0; c < width; ++c) {
          const double v = intermediate[static_cast<size_t>(i)][static_cast<size_t>(c)];
          if (!isNA(v)) t.setNumberJustified(c + 1, row, v, cols[static_cast<size_t>(c)].fmt, kJustRight);
        }
      }
      ++row;
    }
    if (testType == kPanelLLC || testType == kPanelBreitung || testType == kPanelIPS) {
      t.showRow(row++);
      if (testType != kPanelIPS) {
        for (int32_t c = 0; c < width; ++c) t.setText(c + 1, row, vstring(cols[static_cast<size_t>(c)].h3), kJustRight);
        ++row;
      }
      t.setText(0, row, vstring(testType == kPanelIPS ? "Average" : "Pooled"), kJustLeft);
      static constexpr double kFormats[] = {-8, 7.3, 5.3, 3.3, 3.3, 4, 4};
      for (int32_t c = 0; c < width; ++c) {
        const double v = pooled[static_cast<size_t>(c)];
        double fmt = kFormats[c];
        if (testType == kPanelBreitung && c == 3) fmt = 3;
        if (testType == kPanelLLC && c == 6) fmt = 4;
        if (!isNA(v)) t.setNumberJustified(c + 1, row, v, fmt, kJustRight);
      }
      ++row;
    }
    t.showRow(row++);
    if (momentsWarning) {
      t.setText(0, row++,
                vstring("Warning: for some series the expected mean and variance for the given lag and observation are not covered in IPS paper"),
                kJustLeft);
    }
  }

  void saveResults() {
    int32_t cols = 6;
    const bool summary = testType == kPanelSummary;
    std::vector<Row> columnsOut;
    if (summary) {
      for (int32_t s = 0; s < 6; ++s) {
        Row r;
        for (int32_t k = 0; k < 7; ++k) r[static_cast<size_t>(k)] = codes[s] != 0 ? slots[s][k] : NA;
        columnsOut.push_back(r);
      }
    } else {
      for (int32_t i = 0; i < count; ++i)
        if (lagUsed[static_cast<size_t>(i)] >= 0) columnsOut.push_back(intermediate[static_cast<size_t>(i)]);
      columnsOut.push_back(pooled);
      columnsOut.push_back(slots[0]);
      if (testType == kPanelFisherADF || testType == kPanelFisherPP || testType == kPanelHadri || showTStat)
        columnsOut.push_back(slots[1]);
      cols = static_cast<int32_t>(columnsOut.size());
    }
    auto* m = new Matrix(cols, 7, true);
    for (int32_t c = 0; c < cols; ++c)
      for (int32_t r = 0; r < 7; ++r) {
        const double v = columnsOut[static_cast<size_t>(c)][static_cast<size_t>(r)];
        *m->elementAt(r, c) = std::isfinite(v) ? v : NA;
      }
    (void)placeNewObject(m, vstring(saveName.c_str()), false, false, vstring(), nullptr, false);
  }
};

std::unique_ptr<sample> pageSample() { return currentSampleCopy(); }

Table* runWork(PanelUrootWork& work, PanelUrootSpec& spec, const std::string& title) {
  const workfile* page = activePage();
  const bool made = work.init(spec);
  // SAVE= names the matrix of one run only.
  spec.saveName.clear();
  if (!made || !work.validate() || !work.runTests()) return nullptr;
  return work.showResults(title, *page);
}

// The options of an entry: reset when a program runs without PROMPT.
bool prepareSpec(PanelUrootSpec& spec, std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  bool prompt = false;
  for (const vstring& o : options)
    if (o.equalsChars("PROMPT")) prompt = true;
  if (!prompt && !interactivePromptAllowed(nullptr)) spec.reset();
  return spec.parseOptions(options);
}

// Whether the entry asks in its dialog: prompts allowed for the command (or
// asked for with PROMPT) and a user to answer.
bool dialogWanted(std::span<const vstring> options) {
  std::array<vstring, kCommandOptionSlots> slots;
  for (size_t i = 0; i < options.size() && i < slots.size(); ++i) slots[i].assign(options[i]);
  return promptAllowed(slots.data()) && ui::canAskUser();
}

// The non-NA observations of a series in a sample.
int32_t sampleCount(const series& s, const sample& smp) {
  int32_t n = 0;
  for (int32_t r = 0; r < s.obsCount(); ++r)
    if (smp.isIncluded(r) && std::isfinite(s.valueAt(r))) ++n;
  return n;
}

// The smallest count over members; -1 without members.
int32_t smallestCount(const std::vector<series*>& members) {
  std::unique_ptr<sample> smp = pageSample();
  if (smp == nullptr || members.empty()) return -1;
  int32_t n = -1;
  for (const series* m : members) {
    const int32_t k = sampleCount(*m, *smp);
    n = n < 0 ? k : std::min(n, k);
  }
  return n;
}

}  // namespace

Table* panelUnitRootView(series& s, std::span<const vstring> options) {
  PanelUrootSpec& spec = panelUrootSpec(PanelUrootKind::kPanelSeries);
  if (!prepareSpec(spec, options)) return nullptr;
  spec.balanced = 0;
  spec.objectName = std::string(s.nameTempString().view());
  workfile* page = activePage();
  std::unique_ptr<sample> smp = pageSample();
  if (page == nullptr || smp == nullptr) return nullptr;
  if (dialogWanted(options)) {
    const int32_t sections = page->crossSectionCount();
    const std::function<int32_t(const std::string&)> observations = [&](const std::string&) {
      // Counting every cross-section of a very wide panel would keep the
      // dialog waiting.
      return sections <= 1000 ? std::max(crossSectionMinObs(s, *smp), 0) : 0;
    };
    // Opened from a window the first time, the series starts from user lags
    // with the default lag of its data.
    if (spec.dialogShown == 0 && !commandProcessorState().programRunning) {
      spec.automaticLags = 0;
      spec.userLags = 1;
      spec.userLagText = std::to_string(panelUrootDefaultLag(observations(std::string())));
    }
    spec.dialogShown = 1;
    if (!runPanelUrootDialog(PanelUrootKind::kPanelSeries, spec, observations, {})) return nullptr;
    spec.balanced = 0;
  }
  PanelUrootWork work;
  work.panel = true;
  work.objectName = spec.objectName;
  const int32_t n = page->crossSectionCount();
  std::unique_ptr<sample> own = pageSample();
  if (own == nullptr) return nullptr;
  for (int32_t k = 0; k < n; ++k) {
    int32_t first = 0;
    int32_t last = -1;
    CrossSectionData c;
    (void)crossSectionSample(s, k, *smp, *own, nullptr);
    // Every row of the cross-section is kept for the lags; the rows its
    // own sample holds are the ones tested.
    if (smp->crossSectionRange(k, first, last)) {
      for (int32_t r = std::max(first, 0); r <= last && r < s.obsCount(); ++r) {
        const double v = s.valueAt(r);
        c.values.push_back(std::isfinite(v) ? v : NA);
        c.included.push_back(own->isIncluded(r) ? 1 : 0);
      }
    }
    c.label = std::string(page->structure().crossSectionLabel(k).view());
    work.sections.push_back(std::move(c));
  }
  work.workSample = std::move(smp);
  return runWork(work, spec, "Panel Unit Root Test");
}

namespace {

// The run over member series, each a cross-section.
Table* runSeriesList(const std::vector<std::pair<series*, std::string>>& members, PanelUrootSpec& spec,
                     const std::string& title) {
  std::unique_ptr<sample> smp = pageSample();
  if (smp == nullptr) return nullptr;
  PanelUrootWork work;
  work.panel = false;
  work.objectName = spec.objectName;
  for (const auto& [member, label] : members) {
    CrossSectionData c;
    for (int32_t r = 0; r < member->obsCount(); ++r) {
      const double v = member->valueAt(r);
      c.values.push_back(std::isfinite(v) ? v : NA);
      c.included.push_back(smp->isIncluded(r) ? 1 : 0);
    }
    c.label = label;
    work.sections.push_back(std::move(c));
  }
  work.workSample = std::move(smp);
  return runWork(work, spec, title);
}

PoolSeriesExpander& poolExpander() {
  static PoolSeriesExpander expander = nullptr;
  return expander;
}

// The series a pool series name expands to, with their names; false with
// the error set when the name does not expand.
bool expandPoolSeries(const nobject& pool, const std::string& name,
                      std::vector<std::pair<series*, std::string>>& members) {
  members.clear();
  if (poolExpander() == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return false;
  }
  Page* page = currentPage();
  vstring names;
  if (page == nullptr || !poolExpander()(pool, vstring(name.c_str()), names)) return false;
  std::string word;
  const std::string text = std::string(names.view()) + " ";
  for (char c : text) {
    if (c != ' ') {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    auto* s = dynamic_cast<series*>(page->findObject(vstring(word.c_str()), 0, true));
    if (s == nullptr) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kIllegalVariableList);
      return false;
    }
    members.emplace_back(s, word);
    word.clear();
  }
  return true;
}

std::vector<series*> seriesOf(const std::vector<std::pair<series*, std::string>>& members) {
  std::vector<series*> out;
  for (const auto& m : members) out.push_back(m.first);
  return out;
}

}  // namespace

Table* groupUnitRootView(series_list& g, std::span<const vstring> options) {
  PanelUrootSpec& spec = panelUrootSpec(PanelUrootKind::kGroup);
  if (!prepareSpec(spec, options)) return nullptr;
  spec.objectName = std::string(g.nameTempString().view());
  std::vector<std::pair<series*, std::string>> members;
  for (int32_t i = 0; i < g.memberCount(); ++i) {
    auto* member = dynamic_cast<series*>(g.memberAt(i));
    if (member == nullptr) {
      threadErrorSet(errorcode::kIllegalVariableList);
      return nullptr;
    }
    members.emplace_back(member, std::string(g.memberDisplayName(i).view()));
  }
  if (dialogWanted(options)) {
    spec.dialogShown = 1;
    const std::vector<series*> list = seriesOf(members);
    const std::function<int32_t(const std::string&)> observations = [&](const std::string&) {
      return smallestCount(list);
    };
    if (!runPanelUrootDialog(PanelUrootKind::kGroup, spec, observations, {})) return nullptr;
  }
  return runSeriesList(members, spec, "Group Unit Root Test");
}

PoolSeriesExpander installPoolSeriesExpander(PoolSeriesExpander expander) {
  const PoolSeriesExpander previous = poolExpander();
  poolExpander() = expander;
  return previous;
}

Table* poolUnitRootView(const nobject& pool, const vstring& poolSeriesName, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  workfile* page = activePage();
  if (page == nullptr) return nullptr;
  if (page->crossSectionCount() > 1) {
    threadErrorSetWithTexts(errorcode::kPanelStructure,
                            vstring("Pool unit root testing is not available in a"),
                            vstring("workfile with a panel structure"));
    return nullptr;
  }
  PanelUrootSpec& spec = panelUrootSpec(PanelUrootKind::kPool);
  if (!prepareSpec(spec, options)) return nullptr;
  vstring typed(poolSeriesName);
  typed.upperCaseOutsideQuotes();
  std::string name(typed.view());
  const bool ask = dialogWanted(options);
  if (name.empty() && !ask) {
    failWith(errorcode::kSyntax, "missing required argument in UROOT");
    return nullptr;
  }
  // The dialog starts from the typed name, else from the one last used.
  if (!name.empty() || !ask) spec.objectName = name;
  std::vector<std::pair<series*, std::string>> members;
  if (ask) {
    spec.dialogShown = 1;
    const std::function<int32_t(const std::string&)> observations = [&](const std::string& typedName) {
      std::vector<std::pair<series*, std::string>> found;
      if (!expandPoolSeries(pool, typedName, found)) return -1;
      return smallestCount(seriesOf(found));
    };
    const std::function<bool(const PanelUrootSpec&)> accept = [&](const PanelUrootSpec& shown) {
      if (expandPoolSeries(pool, shown.objectName, members) && !members.empty()) return true;
      threadErrorClear();
      showStatusMessage(vstring("Please specify the name of a valid pool series"));
      return false;
    };
    if (!runPanelUrootDialog(PanelUrootKind::kPool, spec, observations, accept)) return nullptr;
    name = spec.objectName;
  }
  if (name.empty()) {
    failWith(errorcode::kSyntax, ", UROOT requires a name of a valid pool series");
    return nullptr;
  }
  if (!ask && !expandPoolSeries(pool, name, members)) return nullptr;
  if (members.empty()) {
    failWith(errorcode::kSyntax, ", UROOT requires a name of a valid pool series");
    return nullptr;
  }
  return runSeriesList(members, spec, "Pool Unit Root Test");
}

namespace {

viewObject* groupEntry(const ViewEntryCall& call) {
  auto* g = dynamic_cast<series_list*>(call.object);
  if (g == nullptr) return nullptr;
  return groupUnitRootView(*g, call.options);
}
}  // namespace

void registerPanelUnitRootEntries() { (void)installViewEntry(ViewEntry::kGroupUnitRoot, groupEntry); }

}  // namespace tamrix
