#include "estimation/dialogs/estimation_dialog.h"

#include <algorithm>
#include <span>

#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/method_codes.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using optiontexts::nameCased;
using optiontexts::upperOutsideQuotes;

EstimationSheetRunner sheetRunner = nullptr;

struct SheetRow {
  int32_t code;
  const char* text;
  const char* panelText;  // empty: not offered on a panel page
};

constexpr SheetRow kSheetRows[] = {
#define SHEET_METHOD(id, text, panelText) {method::id, text, panelText},
#include "objects/keywords/estimation_methods.def"
};

// The longest texts the equation may hold for the sheet to open.
constexpr size_t kLongestSpecification = 32767;
constexpr size_t kLongestInstruments = 24576;
constexpr size_t kLongestSample = 4096;

std::span<std::string> slotsOf(EquationOptions& options) { return {options.data(), options.size()}; }

int32_t pageObservations() {
  const Page* page = currentPage();
  return page == nullptr ? 0 : page->obsCount();
}

bool textsTooLong(const Equation& equation) {
  if (equation.specification().size() > kLongestSpecification) return true;
  if (equation.stepwiseList() && equation.stepwiseList()->size() > kLongestSpecification) return true;
  if (equation.instrumentSpec() && equation.instrumentSpec()->size() > kLongestInstruments) return true;
  return equation.sampleText().size() > kLongestSample;
}

// Whether the specification needs starting values (nonlinear or with ARMA
// terms) and derivatives (nonlinear); a text that does not classify counts
// as neither, and its error is left for the handler's check to report.
void classify(const std::string& specification, bool& starting, bool& derivatives) {
  starting = derivatives = false;
  if (specification.empty()) return;
  const ThreadErrorScope aside;
  int32_t isList = 0, isLinear = 0, arma = 0;
  if (vstring(specification.c_str()).classifySpecification(&isList, &isLinear, &arma)) {
    derivatives = isList == 0 && isLinear == 0;
    starting = derivatives || arma != 0;
  }
}

// The panel option set of the sheet: whether starting values and
// derivatives apply follows the specification as typed in the sheet.
class SheetPanelTran final : public PanelEstTran {
 public:
  SheetPanelTran(const Equation& equation, const EstimationDialogText& text)
      : PanelEstTran(equation, false, false), text_(text) {}
  bool usesStartingValues() const override { return answer(true); }
  bool usesDerivatives() const override { return answer(false); }

 private:
  bool answer(bool starting) const {
    if (threadErrorPending()) return true;
    bool starts = false, derivatives = false;
    classify(text_.specification(), starts, derivatives);
    return starting ? starts : derivatives;
  }
  const EstimationDialogText& text_;
};

// The weights of the pages whose method has no option record of its own
// (the maximum-likelihood methods): the weighted check and series of their
// options page, with the type and scaling words the equation had. Without
// this a weighted model would lose its weights on OK.
int32_t writePageWeights(const EstimationSheetRecords& records, EquationOptions& options, int32_t entry) {
  const EstimationControlOptions& control = records.control;
  if (control.weighted == 0 || trimmedText(control.weightSeries, BlankSet::kSpaceTab).empty()) return entry;
  WeightSpec weights = records.ls.weights;
  weights.weightText = upperOutsideQuotes(trimmedText(control.weightSeries, BlankSet::kSpaceTab));
  if (weights.type == kWeightNone) weights.type = kWeightInverseStdDev;
  return weights.writeOptions(std::span<std::string>(options.data(), options.size()), entry);
}

}  // namespace

std::vector<EstimationMethodRow> estimationMethodRows(bool panel) {
  std::vector<EstimationMethodRow> rows;
  for (const SheetRow& row : kSheetRows) {
    const char* text = panel ? row.panelText : row.text;
    if (*text != 0) rows.push_back({row.code, text});
  }
  return rows;
}

int32_t estimationMethodRow(const std::vector<EstimationMethodRow>& rows, int32_t code) {
  // The rows stand for main codes; a distribution variant selects its own.
  code = mainMethodCode(code);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].code == code) return static_cast<int32_t>(i);
  return 0;
}

bool isPanelPage() {
  const Page* page = currentPage();
  return page != nullptr && page->isPanel();
}

bool isPanelContext(const Equation& equation) {
  const int32_t main = equation.mainMethod();
  return (main == method::kLeastSquares || main == method::kTsls || main == method::kArch ||
          main == method::kGmm) &&
         isPanelPage();
}

EstimationSheetRecords::EstimationSheetRecords(Equation& eq, EstimationDialogText& block)
    : equation(eq), text(block), methodState(methodOptionState()) {
  // The records in the order the estimators expect them built: each reads
  // the equation's options and may leave an error that stops the call.
  control.initForEquation(equation);
  methodState.readOptions(equation);
  panel = std::make_unique<SheetPanelTran>(equation, text);
  quantile.initForEquation(equation);
  glm = GlmOptions(equation);
  stepwise.initForEquation(equation);
  const std::span<const std::string> words(equation.options().data(), equation.options().size());
  const int32_t observations = pageObservations();
  // A cointegrating regression's COV= and kernel words name its own
  // choices, which the least-squares records would refuse.
  const bool cointegrating = equation.mainMethod() == method::kCointreg;
  if (!threadErrorPending() && !cointegrating) (void)ls.readOptions(words, observations);
  if (!threadErrorPending() && !cointegrating) (void)tsls.readOptions(words, observations);
  if (!threadErrorPending() && !cointegrating) (void)gmm.readOptions(words, observations);
  if (!threadErrorPending() && !cointegrating) (void)liml.readOptions(words, observations);
  if (cointegrating && !threadErrorPending()) {
    nsreg = NsregTransfer(equation);
    nsreg.trendText = nameCased(equation.trendSpec().value_or(""), kLongestSpecification);
  }
  if (isPanelContext(equation) && !threadErrorPending()) {
    panel->readOptions(&equation.options());
    // The panel pages keep the list in the block across re-openings; one
    // that does not fit is refused (error 1750).
    (void)text.setInstruments(nameCased(equation.instrumentSpec().value_or(""), kLongestInstruments));
  }
  working = equation.options();
}

EstimationSheetRecords::~EstimationSheetRecords() = default;

bool EstimationSheetRecords::isPanel() const { return isPanelContext(equation); }

EstimationSheetRunner installEstimationSheetRunner(EstimationSheetRunner runner) {
  const EstimationSheetRunner previous = sheetRunner;
  sheetRunner = runner;
  return previous;
}

void changeEstimationMethod(EstimationSheetRecords& records, int32_t code) {
  Equation& equation = records.equation;
  const int32_t before = equation.mainMethod();
  equation.setMethodCode(code);
  const int32_t after = equation.mainMethod();
  // Quantile regression starts from zero where least squares starts from
  // its own estimates; the choice follows the method both ways.
  int32_t& start = records.control.startChoice;
  if (before == method::kQreg && after != method::kQreg && start == 4) start = 0;
  if (after == method::kQreg && before != method::kQreg && start == 0) start = 4;
}

void loadSpecificationTexts(EstimationSheetRecords& records) {
  const Equation& equation = records.equation;
  (void)records.text.setSpecification(nameCased(equation.specification(), kLongestSpecification));
  std::string sample = trimmedText(equation.sampleText(), BlankSet::kSpaceTabLine);
  if (sample.empty()) {
    if (const Page* page = currentPage(); page != nullptr) sample = std::string(page->currentSampleText().view());
  }
  (void)records.text.setSample(nameCased(sample, EstimationDialogText::kSampleSize - 1));
  records.instruments = nameCased(equation.instrumentSpec().value_or(""), kLongestInstruments);
}

void storeSpecificationTexts(EstimationSheetRecords& records) {
  records.equation.setSpecificationText(trimmedText(records.text.specification(), BlankSet::kSpaceTabLine));
  records.equation.setSampleText(records.text.sample());
}

void storeInstrumentText(EstimationSheetRecords& records) {
  const std::string list = trimmedText(records.instruments, BlankSet::kSpaceTabLine);
  if (list.empty())
    records.equation.setInstrumentSpec(std::nullopt);
  else
    records.equation.setInstrumentSpec(upperOutsideQuotes(list));
}

void convertEstimationSheet(EstimationSheetRecords& records) {
  if (threadErrorPending()) return;
  Equation& equation = records.equation;
  EquationOptions& options = equation.options();
  if (records.isPanel()) {
    equation.setInstrumentSpec(upperOutsideQuotes(trimmedText(records.text.instruments(), BlankSet::kSpaceTabLine)));
    (void)records.panel->writeOptions(options, true);
    return;
  }
  int32_t entry = 0;
  switch (equation.mainMethod()) {
    case method::kLeastSquares:
      entry = records.ls.writeOptions(slotsOf(options), 0);
      break;
    case method::kTsls:
      entry = records.tsls.writeOptions(slotsOf(options), 0, method::kTsls);
      break;
    case method::kGmm:
      entry = records.gmm.writeOptions(slotsOf(options), 0);
      break;
    case method::kQreg:
      entry = records.quantile.writeOptions(&options, 0);
      break;
    case method::kStepls: {
      entry = records.stepwise.writeOptions(&options, 0);
      const StepwiseSearchRunner search = stepwiseSearchRunner();
      if (search == nullptr) {
        threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("Stepwise least squares"), vstring());
        return;
      }
      std::string chosen;
      const std::vector<int32_t> kept =
          search(equation, records.stepwise.fullSpecification(), equation.sampleText(), options, chosen, nullptr);
      (void)kept;
      if (threadErrorPending()) return;
      equation.setSpecificationText(chosen);
      break;
    }
    case method::kGlm:
      entry = records.glm.writeOptions(options, 0);
      break;
    case method::kLiml:
      entry = records.liml.writeOptions(slotsOf(options), 0);
      break;
    case method::kCointreg: {
      // The options from the first entry, then the specification the
      // record normalizes, with its deterministic part.
      NsregTransfer& nsreg = records.nsreg;
      nsreg.specification = trimmedText(records.text.specification(), BlankSet::kSpaceTabLine);
      entry = nsreg.writeOptions(slotsOf(options), 0);
      equation.setSpecificationText(nsreg.normalizedSpecification());
      const std::string deterministic = nsreg.normalizedTrend();
      equation.setTrendSpec(deterministic.empty() ? std::nullopt : std::optional<std::string>(deterministic));
      break;
    }
    default:
      equation.releaseStepwiseParts();
      break;
  }
  if (threadErrorPending()) return;
  const bool ownWeights = equation.mainMethod() == method::kLeastSquares || equation.mainMethod() == method::kTsls ||
                          equation.mainMethod() == method::kGmm || equation.mainMethod() == method::kQreg ||
                          equation.mainMethod() == method::kStepls || equation.mainMethod() == method::kGlm ||
                          equation.mainMethod() == method::kLiml;
  if (!ownWeights) entry = writePageWeights(records, options, entry);
  entry = records.methodState.writeOptions(equation, entry);
  entry = records.control.writeStartAndCovarianceOptions(&options, entry);
  (void)records.control.writeControlOptions(&options, entry);
}

int32_t runEstimationDialog(Equation& equation) {
  if (textsTooLong(equation)) {
    threadErrorSet(kDialogTextTooLongError);
    return 0;
  }
  auto text = std::make_unique<EstimationDialogText>();
  const EstimationDialogTextScope scope(*text);
  if (threadErrorPending()) return 0;
  EstimationSheetRecords records(equation, *text);
  if (sheetRunner == nullptr && !threadErrorPending()) {
    // Without the window layer there is nobody to show the sheet to.
    threadErrorSet(errorcode::kIncompleteInBatch);
  }
  for (;;) {
    if (threadErrorPending()) return 0;
    // A panel equation has no ARCH pages: it opens as least squares.
    if (equation.mainMethod() == method::kArch && records.isPanel()) equation.setMethodCode(method::kLeastSquares);
    const int32_t ended = sheetRunner(records);
    if (ended == kSheetMethodChanged) continue;
    if (ended != 1) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kSilentStop);
      return 0;
    }
    if (threadErrorPending()) return 0;
    convertEstimationSheet(records);
    if (!threadErrorPending()) {
      // Reads and checks the new specification without estimating.
      (void)equation.handlerOfSpecification();
      equation.discardEstimationState();
    }
    if (currentThreadErrorCode() == errorcode::kExcessiveInstruments) {
      threadErrorClear();
      continue;
    }
    return 1;
  }
}

void installEquationEstimationDialog() { (void)installEstimationDialogRoutine(&runEstimationDialog); }

}  // namespace tamrix
