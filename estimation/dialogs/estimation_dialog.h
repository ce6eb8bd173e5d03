#pragma once
// The dialog call of the "Equation Estimation" sheet without its windows:
// the records the call builds once and keeps across re-openings of the
// sheet, the method list of the specification page, the method change, the
// texts the specification pages load and write back, and the conversion of
// the pages' records into the equation's codes, texts and options on OK.
// The sheet itself belongs to the window layer, which installs the runner
// that builds and shows it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/nsreg_transfer.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/iv_transfers.h"
#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/dialogs/stepwise_options.h"
#include "estimation/equation/method_codes.h"
#include "estimation/glm/glm_options.h"

namespace tamrix {

class Equation;
class EstimationDialogText;
class PanelEstTran;

// What the sheet ends with after a change of method: it is built again with
// the new method's pages.
inline constexpr int32_t kSheetMethodChanged = 100;
// Raised by the handler's check when the user declined to go on with a very
// large instrument set: the sheet opens again.

// One row of the specification page's method list.
struct EstimationMethodRow {
  int32_t code;
  const char* text;
};

// The listed rows, in display order; a panel page words three rows
// differently and leaves out ARCH and cointegrating regression.
std::vector<EstimationMethodRow> estimationMethodRows(bool panel);
// The row a method code selects: a distribution variant selects the row of
// its main code (a probit the binary row, a t-distributed ARCH the ARCH
// row); a code without a row selects the first.
int32_t estimationMethodRow(const std::vector<EstimationMethodRow>& rows, int32_t code);

// Method LS, TSLS, ARCH or GMM on a page structured as a panel.
bool isPanelContext(const Equation& equation);
// Whether the active page is structured as a panel (the method list of
// such a page has its own rows).
bool isPanelPage();

class EstimationSheetRecords {
 public:
  EstimationSheetRecords(Equation& equation, EstimationDialogText& text);
  ~EstimationSheetRecords();
  EstimationSheetRecords(const EstimationSheetRecords&) = delete;
  EstimationSheetRecords& operator=(const EstimationSheetRecords&) = delete;

  Equation& equation;
  EstimationDialogText& text;
  EstimationControlOptions control;
  MethodOptionState& methodState;
  std::unique_ptr<PanelEstTran> panel;
  QuantileRegOptions quantile;
  GlmOptions glm;
  StepwiseOptions stepwise;
  LsTransfer ls{3, 14, 0, 2};
  TslsTransfer tsls{3, 14, 0, 2};
  GmmTransfer gmm{6, 14, 0, 2};
  LimlTransfer liml{3, 14, 0, 2};
  // The cointegrating regression's settings, read from a COINTREG
  // equation's options (another method's words are not its own).
  NsregTransfer nsreg;
  // The copy of the equation's options the pages of some methods write
  // into; the equation's own list changes only on the final OK.
  EquationOptions working{};
  // The instrument list of the TSLS, GMM and LIML pages of an ordinary
  // equation (a panel equation keeps its list in the text block).
  std::string instruments;

  // Whether the sheet being built is that of a panel equation.
  [[nodiscard]] bool isPanel() const;
};

// Builds and shows the sheet for the records' equation and answers how it
// ended: 1 OK, kSheetMethodChanged, anything else Cancel. The pages' write
// back has run when it returns.
using EstimationSheetRunner = int32_t (*)(EstimationSheetRecords& records);
// Installs the runner; answers the one it replaces.
EstimationSheetRunner installEstimationSheetRunner(EstimationSheetRunner runner);

// The dialog call: 1 after OK (whether or not the check then set an
// error), 0 after Cancel (error 999), texts too long (1750) or an error
// that stopped it.
int32_t runEstimationDialog(Equation& equation);
// Installs runEstimationDialog as the equations' estimation sheet.
void installEquationEstimationDialog();

// The method change of the specification page to the row's code: the
// variant and main codes, and the zero starting values that quantile
// regression starts from.
void changeEstimationMethod(EstimationSheetRecords& records, int32_t code);

// The specification page's texts: loaded into the block from the equation
// when the page is made, and written back to the equation when it goes.
void loadSpecificationTexts(EstimationSheetRecords& records);
void storeSpecificationTexts(EstimationSheetRecords& records);
// The instrument list of an ordinary equation's page, written back the same
// way; an empty list removes it.
void storeInstrumentText(EstimationSheetRecords& records);

// The OK conversion: the pages' records into the equation's options (and,
// for a panel equation, its instrument list).
void convertEstimationSheet(EstimationSheetRecords& records);

}  // namespace tamrix
