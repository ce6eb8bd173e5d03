#pragma once
// The panel cointegration dialog's rules, kept apart from its window: the
// test list it offers, the mapping of its combo selections, which controls
// it shows and enables for the settings, and the settings it derives after
// the exchange. The window (in ui/) applies them; the entries run it
// through the installed runner.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/panelcoint/panel_coint_options.h"

namespace tamrix {

// The entries of the test combo: Pedroni is left out above 7 series.
std::vector<std::string> pcointTestEntries(int32_t seriesCount);
int32_t pcointTestSelection(const PanelCointOptions& o);
void pcointSelectTest(PanelCointOptions& o, int32_t selection);
std::vector<std::string> pcointCriterionEntries();
std::vector<std::string> pcointKernelEntries();
int32_t pcointKernelSelection(int32_t kernel);
int32_t pcointKernelOfSelection(int32_t selection);

struct PCointLayout {
  bool seriesVisible = false;     // the series edit, pools only
  bool engleGranger = true;       // deterministic, lag and spectral groups
  bool johansen = false;          // case buttons and the lag interval
  bool varianceGroup = false;     // Pedroni's d.f. correction
  bool pValue = false;            // the t-statistic p-value
  bool criterionEnabled = false;  // criterion, maximum lag and its note
  bool userLagEnabled = true;
  bool noneEnabled = true;
  bool trendEnabled = true;
  bool userBandwidthEnabled = false;
};
PCointLayout pcointLayout(const PanelCointOptions& o, bool pool);
// The settings that follow from the others after a change or the exchange:
// Kao takes the intercept, and the bandwidth method follows its buttons.
void pcointApplyRules(PanelCointOptions& o);

// The dialog over the record ("POOL_COINT" or "PANEL_COINT"): true after
// OK. Without an installed window the record is taken as it stands.
using PanelCointDialogRunner = bool (*)(PanelCointOptions& record, const char* templateName);
PanelCointDialogRunner installPanelCointDialogRunner(PanelCointDialogRunner runner);
bool runPanelCointDialog(PanelCointOptions& record, bool pool);

}  // namespace tamrix
