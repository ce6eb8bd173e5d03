#include "analysis/panelroot/panel_uroot_dialog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/ui/modal_dialog.h"
#include "runtime/break_check.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace d = purootdialog;

constexpr size_t kTextLimit = 2047;
constexpr size_t kNameLimit = 32;

// Test codes in the order of the dialog's list.
constexpr int32_t kTestCodes[] = {kPanelSummary, kPanelLLC,       kPanelBreitung, kPanelIPS,
                                  kPanelFisherADF, kPanelFisherPP, kPanelHadri};
constexpr int32_t kTStatisticCriterion = 7;

bool oneOf(int32_t code, std::initializer_list<int32_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

int32_t checkedIndex(std::initializer_list<int32_t> states) {
  int32_t i = 0;
  for (const int32_t s : states) {
    if (s != 0) return i;
    ++i;
  }
  return 0;
}

void setChecked(int32_t index, std::initializer_list<int32_t*> states) {
  int32_t i = 0;
  for (int32_t* s : states) *s = i++ == index ? 1 : 0;
}

// The open dialog's source of observation counts; only the command thread
// opens the dialog, and one at a time.
const std::function<int32_t(const std::string&)>*& openObservations() {
  static const std::function<int32_t(const std::string&)>* source = nullptr;
  return source;
}

}  // namespace

const char* panelUrootTemplate(PanelUrootKind kind) {
  switch (kind) {
    case PanelUrootKind::kGroup:
      return d::kGroupTemplate;
    case PanelUrootKind::kPool:
      return d::kPoolTemplate;
    case PanelUrootKind::kPanelSeries:
      break;
  }
  return d::kPanelTemplate;
}

const std::vector<std::string>& panelUrootTestNames() {
  static const std::vector<std::string> names = {"Summary",
                                                 "Common root - Levin, Lin, Chu",
                                                 "Common root - Breitung",
                                                 "Individual root - Im, Pesaran, Shin",
                                                 "Individual root - Fisher - ADF",
                                                 "Individual root - Fisher - PP",
                                                 "Hadri"};
  return names;
}

const std::vector<std::string>& panelUrootCriterionNames() {
  static const std::vector<std::string> names = {"Akaike Info Criterion", "Schwarz Info Criterion",
                                                 "Hannan-Quinn Criterion", "Modified Akaike",
                                                 "Modified Schwarz",      "Modified Hannan-Quinn",
                                                 "t-statistic"};
  return names;
}

const std::vector<std::string>& panelUrootKernelNames() {
  static const std::vector<std::string> names = {"Bartlett", "Parzen", "Quadratic spectral"};
  return names;
}

const std::vector<std::string>& panelUrootBandwidthNames() {
  static const std::vector<std::string> names = {"Newey-West", "Andrews", "Newey-West Fixed"};
  return names;
}

PanelUrootControlStates refreshPanelUrootControls(PanelUrootSpec& s) {
  PanelUrootControlStates c;
  const int32_t test = s.testType;
  c.noneEnabled = oneOf(test, {kPanelSummary, kPanelLLC, kPanelBreitung, kPanelFisherADF, kPanelFisherPP});
  if (!c.noneEnabled && s.noExogenous != 0) setChecked(1, {&s.noExogenous, &s.intercept, &s.interceptTrend});
  if (test == kPanelBreitung) {
    c.noneEnabled = false;
    c.interceptEnabled = false;
    setChecked(2, {&s.noExogenous, &s.intercept, &s.interceptTrend});
  }
  c.lagGroupEnabled = oneOf(test, {kPanelSummary, kPanelLLC, kPanelBreitung, kPanelIPS, kPanelFisherADF});
  if (c.lagGroupEnabled) {
    // One balanced sample takes one lag for all: the user gives it.
    if (s.balanced != 0) {
      c.automaticLagsEnabled = false;
      setChecked(1, {&s.automaticLags, &s.userLags});
    }
    c.userLagEnabled = s.automaticLags == 0;
    c.criterionEnabled = s.automaticLags != 0;
    c.lagPValueShown = c.criterionEnabled && s.lagCriterion == kTStatisticCriterion;
  } else {
    c.automaticLagsEnabled = false;
  }
  c.spectralEnabled = oneOf(test, {kPanelSummary, kPanelLLC, kPanelFisherPP, kPanelHadri});
  c.bandwidthMethodEnabled = c.spectralEnabled && s.automaticBandwidth != 0;
  c.userBandwidthEnabled = c.spectralEnabled && s.userBandwidth != 0;
  return c;
}

void writePanelUrootDialogValues(const PanelUrootSpec& s, ui::DialogValues& v) {
  const auto* test = std::find(std::begin(kTestCodes), std::end(kTestCodes), s.testType);
  v.setNumber(d::kTest, test == std::end(kTestCodes) ? 0 : static_cast<int32_t>(test - std::begin(kTestCodes)));
  v.setNumber(d::kLevel, checkedIndex({s.level, s.firstDifference, s.secondDifference}));
  v.setNumber(d::kNone, s.noExogenous != 0 ? 0 : s.interceptTrend != 0 ? 2 : 1);
  v.setNumber(d::kBalanced, s.balanced != 0 ? 1 : 0);
  v.setNumber(d::kAutomaticLags, s.automaticLags != 0 ? 0 : 1);
  v.setNumber(d::kCriterion, s.lagCriterion >= 1 && s.lagCriterion <= 7 ? s.lagCriterion - 1 : 0);
  v.setNumber(d::kKernel, s.kernel >= 2 && s.kernel <= 4 ? s.kernel - 2 : 0);
  v.setNumber(d::kAutomaticBandwidth, s.automaticBandwidth != 0 ? 0 : 1);
  v.setNumber(d::kBandwidthMethod, s.bandwidthMethod >= 1 && s.bandwidthMethod <= 3 ? s.bandwidthMethod - 1 : 0);
  v.setText(d::kPoolSeries, leadingText(s.objectName, kNameLimit));
  v.setText(d::kMaxLagText, s.maxLagText);
  v.setText(d::kLagPValueText, s.lagPValueText);
  v.setText(d::kUserLagText, s.userLagText);
  v.setText(d::kUserBandwidthText, s.userBandwidthText);
}

void readPanelUrootDialogValues(PanelUrootSpec& s, const ui::DialogValues& v) {
  const int32_t test = std::clamp(v.number(d::kTest, 0), 0, 6);
  s.testType = kTestCodes[test];
  setChecked(std::clamp(v.number(d::kLevel, 0), 0, 2), {&s.level, &s.firstDifference, &s.secondDifference});
  setChecked(std::clamp(v.number(d::kNone, 1), 0, 2), {&s.noExogenous, &s.intercept, &s.interceptTrend});
  s.balanced = v.number(d::kBalanced, 0) != 0 ? 1 : 0;
  setChecked(std::clamp(v.number(d::kAutomaticLags, 0), 0, 1), {&s.automaticLags, &s.userLags});
  s.lagCriterion = std::clamp(v.number(d::kCriterion, 1), 0, 6) + 1;
  s.kernel = std::clamp(v.number(d::kKernel, 0), 0, 2) + 2;
  setChecked(std::clamp(v.number(d::kAutomaticBandwidth, 0), 0, 1), {&s.automaticBandwidth, &s.userBandwidth});
  s.bandwidthMethod = s.automaticBandwidth != 0 ? std::clamp(v.number(d::kBandwidthMethod, 0), 0, 2) + 1 : 0;
  if (v.hasText(d::kPoolSeries)) {
    vstring name(leadingText(v.text(d::kPoolSeries), kNameLimit).c_str());
    name.upperCaseOutsideQuotes();
    s.objectName = std::string(name.view());
  }
  s.maxLagText = leadingText(v.text(d::kMaxLagText), kTextLimit);
  s.lagPValueText = leadingText(v.text(d::kLagPValueText), kTextLimit);
  s.userLagText = leadingText(v.text(d::kUserLagText), kTextLimit);
  s.userBandwidthText = leadingText(v.text(d::kUserBandwidthText), kTextLimit);
  (void)refreshPanelUrootControls(s);
}

int32_t panelUrootDefaultLag(int32_t n) { return n <= 0 ? 0 : n <= 60 ? 1 : n <= 100 ? 2 : 4; }

int32_t panelUrootDefaultBandwidth(int32_t n) {
  const auto band = static_cast<int32_t>(std::floor(4.0 * std::pow(std::max(n, 0) / 100.0, 2.0 / 9.0)));
  return std::max(band, 2);
}

int32_t panelUrootDialogObservations(const std::string& poolSeriesName) {
  const auto* source = openObservations();
  if (source == nullptr || !*source) return -1;
  const int32_t n = (*source)(poolSeriesName);
  // A count that could not be had leaves the dialog as it is.
  if (threadErrorPending()) {
    threadErrorClear();
    return -1;
  }
  return n;
}

bool runPanelUrootDialog(PanelUrootKind kind, PanelUrootSpec& spec,
                         const std::function<int32_t(const std::string&)>& observations,
                         const std::function<bool(const PanelUrootSpec&)>& accept) {
  if (threadErrorPending()) return false;
  struct Open {
    explicit Open(const std::function<int32_t(const std::string&)>* source) : previous(openObservations()) {
      openObservations() = source;
    }
    ~Open() { openObservations() = previous; }
    const std::function<int32_t(const std::string&)>* previous;
  } open(&observations);
  PanelUrootSpec shown = spec;
  (void)refreshPanelUrootControls(shown);
  for (;;) {
    ui::DialogRequest request;
    request.templateName = panelUrootTemplate(kind);
    writePanelUrootDialogValues(shown, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed() || pumpMessagesAndCheckBreak() != 0) return false;
    readPanelUrootDialogValues(shown, answer.values);
    if (!accept || accept(shown)) break;
  }
  shown.dialogShown = 1;
  spec = shown;
  return true;
}

}  // namespace tamrix
