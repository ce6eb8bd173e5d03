#include "analysis/panelcoint/panel_coint_dialog.h"

#include <algorithm>
#include <utility>

namespace tamrix {
namespace {

PanelCointDialogRunner& installedRunner() {
  static PanelCointDialogRunner runner = nullptr;
  return runner;
}

}  // namespace

std::vector<std::string> pcointTestEntries(int32_t seriesCount) {
  std::vector<std::string> out;
  if (seriesCount <= 7) out.emplace_back("Pedroni (Engle-Granger based)");
  out.emplace_back("Kao (Engle-Granger based)");
  out.emplace_back("Fisher (combined Johansen)");
  return out;
}

int32_t pcointTestSelection(const PanelCointOptions& o) {
  return o.seriesCount > 7 ? std::max(o.testType - 1, 0) : o.testType;
}

void pcointSelectTest(PanelCointOptions& o, int32_t selection) {
  o.testType = o.seriesCount > 7 ? selection + 1 : selection;
  pcointApplyRules(o);
}

std::vector<std::string> pcointCriterionEntries() {
  return {"Akaike Info Criterion", "Schwarz Info Criterion", "Hannan-Quinn Criterion", "Modified Akaike",
          "Modified Schwarz",      "Modified Hannan-Quinn",  "t-statistic"};
}

std::vector<std::string> pcointKernelEntries() { return {"Bartlett", "Parzen", "Quadratic spectral"}; }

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
  o.bandwidthMethod = o.bwNeweyWest != 0 ? 1 : (o.bwNeweyWestFixed != 0 ? 3 : 0);
}

PanelCointDialogRunner installPanelCointDialogRunner(PanelCointDialogRunner runner) {
  return std::exchange(installedRunner(), runner);
}

bool runPanelCointDialog(PanelCointOptions& record, bool pool) {
  if (installedRunner() == nullptr) return true;
  const bool accepted = installedRunner()(record, pool ? "POOL_COINT" : "PANEL_COINT");
  if (accepted) pcointApplyRules(record);
  return accepted;
}

}  // namespace tamrix
