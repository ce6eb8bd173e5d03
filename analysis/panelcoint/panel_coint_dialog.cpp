/*
 * Translates the panel cointegration record into dialog values and back, and derives from it which
 * controls are visible or enabled. runPanelCointDialog writes the record into a request, runs the
 * modal dialog and, after OK, reads the answer into the same record. The selection helpers keep
 * list positions apart from record codes, which differ when the test list is shortened or the
 * codes do not start at 0. pcointApplyRules runs after a test is selected and again after the
 * whole read, so dependent settings agree with their sources.
 */
#include "analysis/panelcoint/panel_coint_dialog.h"

#include <algorithm>
#include <utility>

#include "platform/ui/modal_dialog.h"
#include "runtime/break_check.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace d = pcointdialog;

constexpr size_t kTextLimit = 2048;
constexpr size_t kLagsLimit = 128;

}  // namespace

std::vector<std::string> pcointTestEntries(int32_t seriesCount) {
  std::vector<std::string> out;
  if (seriesCount <= 7) out.emplace_back("Pedroni (Engle-Granger based)");
  out.emplace_back("Kao (Engle-Granger based)");
  out.emplace_back("Fisher (combined Johansen)");
  return out;
}

// Positions shift by one when the first entry is left out: with 8 series, test type 2 is position
// 1, and type 0, which is not listed, falls on position 0.
int32_t pcointTestSelection(const PanelCointOptions& o) {
  return o.seriesCount > 7 ? std::max(o.testType - 1, 0) : o.testType;
}

void pcointSelectTest(PanelCointOptions& o, int32_t selection) {
  o.testType = o.seriesCount > 7 ? selection + 1 : selection;
  pcointApplyRules(o);
}

// The order is tied to the codes: infoCriterion is the position plus 1, so the last entry,
// position 6, is the 7 that pcointLayout tests for the p-value.
std::vector<std::string> pcointCriterionEntries() {
  return {"Akaike Info Criterion", "Schwarz Info Criterion", "Hannan-Quinn Criterion", "Modified Akaike",
          "Modified Schwarz",      "Modified Hannan-Quinn",  "t-statistic"};
}

std::vector<std::string> pcointKernelEntries() { return {"Bartlett", "Parzen", "Quadratic spectral"}; }

// Codes 2 to 4 are positions 0 to 2; another code shows the first entry, which reads back as 2.
int32_t pcointKernelSelection(int32_t kernel) { return kernel >= 2 && kernel <= 4 ? kernel - 2 : 0; }

int32_t pcointKernelOfSelection(int32_t selection) { return selection >= 0 && selection <= 2 ? selection + 2 : 2; }

PCointLayout pcointLayout(const PanelCointOptions& o, bool pool) {
  PCointLayout l;
  l.seriesVisible = pool;
  const bool fisher = o.testType == kPanelCointFisher;
  l.engleGranger = !fisher;
  l.johansen = fisher;
  l.varianceGroup = o.testType == kPanelCointPedroni;
  l.pValue = !fisher && o.autoLag != 0 && o.infoCriterion == 7;
  l.criterionEnabled = o.autoLag != 0;
  l.userLagEnabled = o.autoLag == 0;
  l.noneEnabled = l.trendEnabled = o.testType != kPanelCointKao;
  l.userBandwidthEnabled = o.bwUser != 0;
  return l;
}

void pcointApplyRules(PanelCointOptions& o) {
  if (o.testType == kPanelCointKao && (o.detNone != 0 || o.detTrend != 0)) o.setDeterministic(1);
  // Newey-West wins if both flags are set; with neither, the method is 0, the user's bandwidth.
  o.bandwidthMethod = o.bwNeweyWest != 0 ? 1 : (o.bwNeweyWestFixed != 0 ? 3 : 0);
}

void writePCointDialogValues(const PanelCointOptions& o, ui::DialogValues& v) {
  v.setNumber(d::kSeriesCount, o.seriesCount);
  v.setNumber(d::kTest, pcointTestSelection(o));
  v.setNumber(d::kNone, o.detNone != 0 ? 0 : (o.detTrend != 0 ? 2 : 1));
  v.setNumber(d::kDfCorrected, o.dfCorrected != 0 ? 1 : 0);
  v.setNumber(d::kAutoLag, o.autoLag != 0 ? 0 : 1);
  v.setNumber(d::kCriterion, std::clamp(o.infoCriterion, 1, 7) - 1);
  v.setNumber(d::kKernel, pcointKernelSelection(o.kernel));
  v.setNumber(d::kNeweyWest, o.bwNeweyWest != 0 ? 0 : (o.bwNeweyWestFixed != 0 ? 1 : 2));
  v.setNumber(d::kCaseA, o.johansenCaseNumber() - 1);
  v.setText(d::kSeriesText, leadingText(o.seriesText, kTextLimit));
  v.setText(d::kUserLagText, leadingText(o.userLagText.view(), kTextLimit));
  v.setText(d::kMaxLagText, leadingText(o.maxLagText.view(), kTextLimit));
  v.setText(d::kLagPValueText, leadingText(o.lagPValueText.view(), kTextLimit));
  v.setText(d::kUserBandwidthText, leadingText(o.userBandwidthText.view(), kTextLimit));
  v.setText(d::kJohansenLags, leadingText(o.johansenLags, kLagsLimit));
}

void readPCointDialogValues(PanelCointOptions& o, const ui::DialogValues& v) {
  // The count comes first because it sets the length of the test list: with 8 series there are 2
  // entries, so a position of 2 is clamped to 1 and becomes test type 2.
  if (v.hasNumber(d::kSeriesCount)) o.seriesCount = v.number(d::kSeriesCount, 0);
  const int32_t tests = static_cast<int32_t>(pcointTestEntries(o.seriesCount).size());
  pcointSelectTest(o, std::clamp(v.number(d::kTest, 0), 0, tests - 1));
  // This can bring back a trend or no intercept for Kao, which the rules at the end turn into the
  // intercept again.
  o.setDeterministic(std::clamp(v.number(d::kNone, 1), 0, 2));
  o.dfCorrected = v.number(d::kDfCorrected, 0) != 0 ? 1 : 0;
  o.autoLag = v.number(d::kAutoLag, 1) == 0 ? 1 : 0;
  o.userLag = o.autoLag != 0 ? 0 : 1;
  o.infoCriterion = std::clamp(v.number(d::kCriterion, 1), 0, 6) + 1;
  o.kernel = pcointKernelOfSelection(v.number(d::kKernel, 0));
  const int32_t bw = std::clamp(v.number(d::kNeweyWest, 0), 0, 2);
  o.bwNeweyWest = bw == 0;
  o.bwNeweyWestFixed = bw == 1;
  o.bwUser = bw == 2;
  o.setJohansenCase(std::clamp(v.number(d::kCaseA, 2), 0, 4) + 1);
  // A missing series text leaves the record's own in place, unlike the edits below, which are
  // overwritten in any case.
  if (v.hasText(d::kSeriesText)) o.seriesText = leadingText(v.text(d::kSeriesText), kTextLimit);
  o.userLagText = leadingText(v.text(d::kUserLagText), kTextLimit);
  o.maxLagText = leadingText(v.text(d::kMaxLagText), kTextLimit);
  o.lagPValueText = leadingText(v.text(d::kLagPValueText), kTextLimit);
  o.userBandwidthText = leadingText(v.text(d::kUserBandwidthText), kTextLimit);
  o.johansenLags = leadingText(v.text(d::kJohansenLags), kLagsLimit);
  pcointApplyRules(o);
}

bool runPanelCointDialog(PanelCointOptions& record, bool pool) {
  if (threadErrorPending()) return false;
  ui::DialogRequest request;
  request.templateName = pool ? d::kPoolTemplate : d::kPanelTemplate;
  writePCointDialogValues(record, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // After Cancel the group's record stays as it was; the pool's entry
  // resets its record.
  if (!answer.confirmed() || pumpMessagesAndCheckBreak() != 0) return false;
  // This is the first write to the record; a break that arrives after OK counts as a refusal too
  // and leaves it untouched.
  readPCointDialogValues(record, answer.values);
  return true;
}

}  // namespace tamrix
