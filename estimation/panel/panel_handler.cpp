// The panel handler: construction with its refusals, the preparation of
// samples, indexes, data sets and settings, the estimate operations and
// the residual series.

#include "estimation/panel/panel_handler.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/pdl_list.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/panel/panel_spec_words.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "lang/rpn/arma_terms.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Prepares a panel equation for estimation, passes it to an installed driver and publishes what
// comes back; a forecast handler adds the AR terms and effects a forecast needs. The constructor
// parses the specification, then prepareData builds the sample, the index, the data sets, the
// coefficients and the settings, each step relying on those before it. Failures travel through the
// thread error, which the steps test before going on. The estimate operations clear the equation's
// estimated state first and set it again as their last act. Data matrices and indexes both count
// in page rows, so a row number means the same in either.
constexpr int32_t kTooManyInstruments = 1305;
constexpr int32_t kTransformDependent = 1307;
constexpr int32_t kQuestionLimit = 500;

// Holds the one driver for the whole process. It is null until one is installed, and runDriver
// reports that as an error.
PanelEstimationDriver& driverSlot() {
  static PanelEstimationDriver driver = nullptr;
  return driver;
}

// Callers pass the opening words of a sentence, such as "ARCH estimation not available in a", as
// the first of the error's two texts; the second stays empty.
void refusePanel(const char* first) {
  threadErrorSetWithTexts(errorcode::kPanelStructure, vstring(first), vstring());
}

bool pageIsPanel() {
  const Page* page = currentPage();
  return page != nullptr && page->isPanel();
}

// A constructor reports failure through the thread error, so a handler made under an error is
// dropped and null returned.
std::unique_ptr<ForecastHandler> makePanelForecastHandler(Equation& equation) {
  auto handler = std::make_unique<PanelForecastHandler>(equation, 0, 0);
  if (threadErrorPending()) return nullptr;
  return handler;
}

// Hands over a raw pointer the receiver must delete. The handler is returned even when its
// construction raised a thread error.
BaseHandler* makePanelHandler(Equation& equation, int32_t a, int32_t b, int32_t c) {
  return new PanelHandler(equation, a, b, c);
}

}  // namespace

// Returns the driver that was installed before, so a caller can put it back.
PanelEstimationDriver installPanelEstimationDriver(PanelEstimationDriver driver) {
  return std::exchange(driverSlot(), driver);
}

void registerPanelHandler() {
  (void)installPanelHandlerFactory(makePanelHandler);
  (void)installPanelForecastHandlerFactory(makePanelForecastHandler);
  installPanelEstimationDriverOnce();
}

bool confirmInstrumentCount(int32_t columns) {
  if (threadErrorPending()) return false;
  // A running program is not interrupted with a question. Otherwise 500 instruments pass silently
  // and 501 bring up the message box, where the No answer alone turns into an error.
  if (commandProcessorState().programRunning || columns <= kQuestionLimit) return true;
  const std::string text =
      "Number of instruments is " + std::to_string(columns) + ". Do you wish to continue.";
  if (ui::messageBox("MSG_QUESTION_YN", text) == ui::kAnswerNo) {
    threadErrorSet(errorcode::kExcessiveInstruments);
    return false;
  }
  return true;
}

TsCxEqHandler::TsCxEqHandler(Equation& equation, int32_t saveCoefficients)
    : ForecastHandler(equation, saveCoefficients) {
  settings.reset();
}

TsCxEqHandler::~TsCxEqHandler() = default;

PanelHandler::PanelHandler(Equation& equation, int32_t estimating, int32_t rebuildTexts, int32_t saveCoefficients)
    : TsCxEqHandler(equation, saveCoefficients) {
  // Sized before the first early return, so the tables can be indexed even in a refused handler.
  // prepareSampleAndIndex enlarges the term tables when PDL terms need more.
  termStart.assign(100, 0);
  termFlags.assign(100, 0);
  instTermStart.assign(100, 0);
  instTermFlags.assign(100, 0);
  dynLagLow.assign(100, 0);
  dynLagHigh.assign(100, 0);
  pdlTermFlags.assign(100, 0);
  armaLags.assign(100, 0);
  if (threadErrorPending()) return;
  // Away from a panel page, a handler asked neither to estimate nor to rebuild texts gets past
  // this test.
  if (!pageIsPanel() && (estimating != 0 || rebuildTexts != 0)) {
    refusePanel("This panel equation view or procedure requires");
    return;
  }
  if (equation.estimates() != nullptr && equation.panelEstimates() == nullptr) {
    refusePanel("Ordinary equation views and procedures not available in a");
    return;
  }
  if (equation.mainMethod() == method::kArch) {
    refusePanel("ARCH estimation not available in a");
    return;
  }
  const bool validlyEstimated = equation.estimated() && equation.isEstimated();
  // Without valid estimates the texts cannot stand either, so they are rebuilt at the end once the
  // specification has been parsed.
  if (!validlyEstimated) rebuildTexts = 1;
  // An estimated equation whose texts stand is not read again.
  if (!validlyEstimated || estimating != 0 || rebuildTexts != 0) {
    parseSpecification();
    if (estimating != 0)
      prepareData();
    else
      prepareWithChecks();
  }
  if (saveCoefficients != 0 && !threadErrorPending() && equation.estimates() != nullptr) {
    // Owning this object is what tells the destructor to put the coefficient values back.
    savedCoefficients_ = std::make_unique<SavedCoefficients>();
    equation.updateCoefficients(1, savedCoefficients_.get());
  }
  if (rebuildTexts != 0 && !threadErrorPending()) buildRepresentations();
}

PanelHandler::~PanelHandler() {
  // Undoes the coefficient update of the constructor, so a handler made with saveCoefficients set
  // leaves the values as it found them.
  if (savedCoefficients_ != nullptr) Equation::restoreCoefValues(*savedCoefficients_);
  index_.reset();
  extendedIndex_.reset();
  releaseEstimationData();
}

PanelForecastHandler::~PanelForecastHandler() = default;

PanelForecastHandler::PanelForecastHandler(Equation& equation, int32_t estimating, int32_t rebuildTexts)
    : PanelHandler(equation, estimating, rebuildTexts, 1) {
  if (threadErrorPending()) return;
  // From here on each early return leaves effects_ empty, which effectAt reads as an effect of
  // zero.
  if (!equation.canMakeModel()) return;
  if (!pageIsPanel()) refusePanel("This panel equation procedure requires");
  const TsCxEqEstimates* estimates = equation.panelEstimates();
  if (threadErrorPending() || estimates == nullptr) return;
  if (estimates->crossSectionEffects == nullptr && estimates->periodEffects == nullptr) return;
  // An observation whose cross-section or period has no estimated effect
  // gets none to add, so its forecast is NA.
  std::unique_ptr<series> values = series::constructEmpty();
  if (values == nullptr) return;
  estimates->fillEffectsSeries(*values, nullptr, NA);
  if (threadErrorPending()) return;
  effects_.assign(values->elements(), values->elements() + values->obsCount());
}

std::unique_ptr<ARMAstruct> PanelForecastHandler::forecastArTerms() {
  const std::string* forecasting = equation().forecastingEquation();
  const EqEstimates* estimates = equation().estimates();
  if (forecasting == nullptr || estimates == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  // The bracket that holds the AR items, such as [AR(1)=C(4), SAR(4)=C(5)].
  const std::string text = panelwords::upper(*forecasting);
  size_t open = std::string::npos;
  // An equation may hold other brackets; the one wanted opens, after blanks, with AR( or SAR(.
  for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    const size_t first = text.find_first_not_of(' ', at + 1);
    if (first != std::string::npos && (text.compare(first, 3, "AR(") == 0 || text.compare(first, 4, "SAR(") == 0)) {
      open = at;
      break;
    }
  }
  const size_t close = open == std::string::npos ? std::string::npos : text.find(']', open);
  if (close == std::string::npos) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  std::vector<std::string> labels;
  if (equation().coefficientLabels()) labels = panelwords::split(panelwords::upper(*equation().coefficientLabels()));
  // Four blocks of kTableBlock lags each. AR lags fill block 0 and SAR lags block 2; blocks 1 and
  // 3 stay empty and go to setTerms with counts of zero.
  std::vector<int32_t> table(4 * size_t(ARMAstruct::kTableBlock), 0);
  std::array<int32_t, 4> counts{};
  std::array<std::vector<double>, 2> values;
  std::string items = text.substr(open + 1, close - open - 1);
  // Takes the items between commas. For "AR(1)=C(4), SAR(4)=C(5)" the first gives lag 1 and
  // reference C(4), the second seasonal lag 4 and C(5). The last item ends at the text's end,
  // which moves at past it and stops the loop.
  for (size_t at = 0; at <= items.size();) {
    size_t end = items.find(',', at);
    if (end == std::string::npos) end = items.size();
    std::string item = items.substr(at, end - at);
    at = end + 1;
    item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    const std::string term = item.substr(0, equals);
    const bool seasonal = term.rfind("SAR(", 0) == 0;
    if (!seasonal && term.rfind("AR(", 0) != 0) continue;
    // atoi stops at the closing bracket. Text without a number gives 0, which the test on lag
    // below refuses.
    const int32_t lag = std::atoi(term.c_str() + (seasonal ? 4 : 3));
    // The coefficient: the label of its reference (an explicit equation's
    // C(4)), else of the term (a list's AR(1)).
    const std::string reference = equals == std::string::npos ? term : item.substr(equals + 1);
    auto found = std::find(labels.begin(), labels.end(), reference);
    if (found == labels.end()) found = std::find(labels.begin(), labels.end(), term);
    // A label's position is also the position of its value among the estimates, so a label beyond
    // the stored values is an error as well.
    const auto position = size_t(found - labels.begin());
    if (found == labels.end() || position >= estimates->values().size() || lag < 1) {
      threadErrorSet(errorcode::kInvalidEstimates);
      return nullptr;
    }
    const int32_t block = seasonal ? 2 : 0;
    int32_t& count = counts[size_t(block)];
    if (count >= ARMAstruct::kTableBlock) {
      threadErrorSet(errorcode::kInvalidEstimates);
      return nullptr;
    }
    table[size_t(block * ARMAstruct::kTableBlock + count++)] = lag;
    values[seasonal ? 1 : 0].push_back(estimates->values()[position]);
  }
  // The cells in the order AR, SAR.
  forecastArCells_ = values[0];
  forecastArCells_.insert(forecastArCells_.end(), values[1].begin(), values[1].end());
  // Padded with zeros to the full capacity. The cells live in a member and not in a local, so the
  // address given to setTerms stays valid after this method returns.
  forecastArCells_.resize(ARMAstruct::kCoefficientCapacity, 0.0);
  auto terms = std::make_unique<ARMAstruct>(false);
  if (!terms->setTerms(counts[0], 0, counts[2], 0, table.data(), forecastArCells_.data())) return nullptr;
  terms->expandSeasonalCoefficients();
  return terms;
}

bool PanelForecastHandler::prepareArmaForecast(const sample& smpl) {
  if (threadErrorPending()) return false;
  // The terms are registered twice. A clone goes in first with no disturbances, because
  // prepareForecast needs the terms before disturbances can be computed; the original follows with
  // the finished disturbances.
  std::unique_ptr<ARMAstruct> terms = forecastArTerms();
  if (terms == nullptr) return false;
  // The forecast's own preparation reads the terms; the disturbances come
  // from its fit.
  keepArmaForecastTerms(terms->clone(), {});
  if (!prepareForecast()) return false;
  std::vector<double> u;
  if (!structuralDisturbances(smpl.lastObservation(), u)) return false;
  keepArmaForecastTerms(std::move(terms), std::move(u));
  return true;
}

// lag counts backwards while sameCrossSection takes a signed offset, hence the minus. With t = 10
// and lag 2 the question is whether row 8 belongs to row 10's cross-section; a row before the page
// start answers false.
bool PanelForecastHandler::sameSection(int32_t t, int32_t lag) const {
  const Page* page = currentPage();
  return page != nullptr && t - lag >= 0 && page->structure().sameCrossSection(t, -lag);
}

// No effects at all means nothing to add, so 0. Where effects exist, a row outside their range
// gets NA, which marks the forecast as missing.
double PanelForecastHandler::effectAt(int32_t t) const {
  if (effects_.empty()) return 0.0;
  return t >= 0 && static_cast<size_t>(t) < effects_.size() ? effects_[static_cast<size_t>(t)] : NA;
}

// Finds the first sample observation of t's cross-section that comes before t, or t itself when
// there is none. In a section of rows 20 to 29 with a sample from 23 on, t = 27 gives 23 and t =
// 22 gives 22.
int32_t PanelForecastHandler::forecastOrigin(const sample& smpl, int32_t t) const {
  const workfile* page = activePage();
  if (page == nullptr) return smpl.firstObservation();
  const WFStructure& structure = page->structure();
  int32_t start = t;
  while (start > 0 && structure.sameCrossSection(start, -1)) --start;
  for (int32_t s = std::max(start, smpl.firstObservation()); s < t; ++s)
    if (smpl.isIncluded(s)) return s;
  return t;
}

// The order matters: the data sets are built over the index, and readSettings returns without
// doing anything while there is no index.
void PanelHandler::prepareData() {
  if (threadErrorPending()) return;
  prepareSampleAndIndex();
  if (!threadErrorPending()) buildEstimationData();
  if (!threadErrorPending()) setUpCoefficients();
  if (!threadErrorPending()) readSettings();
}

void PanelHandler::prepareWithChecks() {
  prepareData();
  if (threadErrorPending()) return;
  if (instruments_ != nullptr && data_ != nullptr && data_->instruments != nullptr) {
    // The expanded count is compared, since a period instrument stands for several columns. As
    // many instruments as observations still pass.
    const int32_t n = data_->instruments->expandedCount();
    if (n > observations_) {
      threadErrorSet(kTooManyInstruments);
      return;
    }
    if (!confirmInstrumentCount(n)) return;
  }
  if (pdl_ != nullptr) {
    // The representation texts read the PDL layout of a list without the
    // expanded terms.
    releaseEstimationData();
    // Preparing the sample added the PDL terms to variables_, so the specification is parsed again
    // to get the list without them.
    parseSpecification();
    if (threadErrorPending() || pdl_ == nullptr) return;
    // The terms go to a throwaway list: the call is made for the layout it leaves in pdl_, and
    // variables_ stays as parsed.
    var_list scratch(kGroupElementKind, 8);
    (void)pdl_->addPdlTerms(scratch);
  }
}

void PanelHandler::readSettings() {
  if (threadErrorPending() || index_ == nullptr) return;
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  const int32_t kind = tran.effectsCombination();
  if (threadErrorPending()) return;
  settings.readPanelOptions(*index_, kind, tran.eglsVariant(), tran.gmmWeighting, &equation().options());
}

int32_t PanelHandler::checkOptions(bool report) {
  PanelSpecShape shape;
  shape.hasAr = arCount + sarCount > 0;
  shape.isExpression = isExpression_;
  shape.hasConstant = hasConstant[0] != 0;
  shape.sections = sectionCount;
  shape.periods = periodCount;
  return checkPanelOptions(settings, shape, report) ? 1 : 0;
}

// Reads the options afresh instead of looking in settings, because prepareSampleAndIndex asks this
// before readSettings has run.
bool PanelHandler::isDifferencedModel() const {
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  return tran.transformCode() != 0;
}

// Samples and indexes.

void PanelHandler::prepareSampleAndIndex() {
  if (threadErrorPending()) return;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  const WFStructure& structure = page->structure();
  // PDL terms become ordinary terms behind the listed ones. With 5 members and two PDLs of 3 and 2
  // coefficients, the new terms start at members 5 and 8. The starts are worked out before
  // addPdlTerms enlarges the list, since they begin from its present count.
  if (pdl_ != nullptr && variables_ != nullptr) {
    const auto terms = size_t(termCount_) + size_t(pdl_->count());
    termStart.resize(std::max(termStart.size(), terms + 1), 0);
    termFlags.resize(std::max(termFlags.size(), terms), 0);
    int32_t members = variables_->count();
    for (int32_t e = 0; e < pdl_->count(); ++e) {
      termStart[size_t(firstPdlTerm + e)] = members;
      termFlags[size_t(firstPdlTerm + e)] = uint32_t(pdlTermFlags[size_t(e)]);
      members += pdl_->entry(e).coefficients;
    }
    if (!pdl_->addPdlTerms(*variables_)) return;
    termCount_ = firstPdlTerm + pdl_->count();
    // Term i ends where term i + 1 starts, so the entry after the last term must hold the member
    // count. Filling all the spare entries with it makes any unused term empty.
    for (size_t i = size_t(termCount_); i < termStart.size(); ++i) termStart[i] = variables_->count();
  }
  if (isExpression_) {
    if (!setUpSample(nullptr)) return;
    sample_ = std::make_unique<sample>(*estimationSample());
  } else {
    sample_ = std::make_unique<sample>(page, -1, nullptr);
    sample_->setFromText(vstring(equation().sampleText().c_str()), 0, false);
  }
  if (threadErrorPending()) return;
  const int32_t method = equation().mainMethod();
  if (method == method::kTsls || method == method::kGmm) parseInstrumentList();
  if (threadErrorPending()) return;
  // The flags are edited in place from here on, and each round of edits ends in recompute, which
  // brings the sample's range and counts back in line with them.
  uint8_t* flags = sample_->flagBytes();
  const int32_t rows = structure.obsCount();
  // A value of a member at its own lag, NA outside its cross-section.
  auto valueAt = [&](var_list& list, int32_t m, int32_t r, int32_t shift) -> double {
    double* const* columns = list.columnPointers(0);
    if (columns == nullptr || columns[m] == nullptr) return NA;
    // shift moves the observation and lag is the member's own. For r = 10, shift -1 and lag -2,
    // rows 10 and 9 must share a cross-section, and so must 9 and 7. The lag enters the tests
    // alone; the column itself is read at the shifted row.
    const int32_t lag = list.memberLag(m);
    const int32_t at = r + shift;
    if (at < 0 || at >= rows || r + shift + lag < 0 || r + shift + lag >= rows) return NA;
    if (shift != 0 && !structure.sameCrossSection(r, shift)) return NA;
    if (lag != 0 && !structure.sameCrossSection(at, lag)) return NA;
    return columns[m][at];
  };
  if (!isExpression_ && variables_ != nullptr) {
    // With AR terms an observation also needs its variables at each AR lag. Lags 1 and 2 give the
    // shifts 0, -1 and -2, and an NA at any of them takes the observation out.
    std::vector<int32_t> shifts{0};
    if (armaStructure_ != nullptr)
      for (int32_t l = 0; l < armaStructure_->expandedArCount(); ++l) shifts.push_back(-armaStructure_->lag(l));
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
      if (flags[t] == 0) continue;
      for (int32_t m = 0; m < variables_->count() && flags[t] != 0; ++m)
        for (const int32_t s : shifts)
          if (isNA(valueAt(*variables_, m, t, s))) {
            flags[t] = 0;
            break;
          }
    }
    sample_->recompute(true);
  }
  if ((method == method::kTsls || method == method::kGmm) && instruments_ != nullptr) {
    for (int32_t i = 0; i < instrumentTermCount_; ++i) {
      // Dynamic instruments cost no observations: a lag that is not there counts as a zero entry
      // of the block.
      if ((instTermFlags[size_t(i)] & panelterm::kKindMask) == panelterm::kDynamic) continue;
      for (int32_t m = instTermStart[size_t(i)]; m < instTermStart[size_t(i) + 1]; ++m)
        for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t)
          if (flags[t] != 0 && isNA(valueAt(*instruments_, m, t, 0))) flags[t] = 0;
    }
    sample_->recompute(true);
  }
  if (armaMaxLag_ != 0) {
    // The extended sample is the estimation sample plus the rows up to armaMaxLag_ before each
    // observation, within its cross-section. A section that starts at row 0 with a sample from row
    // 5 and a longest lag of 2 gains rows 3 and 4.
    if (extendedSample_ == nullptr) extendedSample_ = std::make_unique<sample>(*sample_);
    uint8_t* extended = extendedSample_->flagBytes();
    for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
      if (flags[t] == 0) continue;
      for (int32_t k = 1; k <= armaMaxLag_; ++k)
        if (t - k >= 0 && structure.sameCrossSection(t, -k)) extended[t - k] = 1;
    }
    extendedSample_->recompute(true);
  }
  if (method == method::kGmm && !isExpression_ && isDifferencedModel()) differencedSampleStep();
  if (threadErrorPending()) return;
  observations_ = sample_->includedCount();
  if (observations_ == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  if (variables_ != nullptr && variables_->containsResid(true)) return;
  if (instruments_ != nullptr && instruments_->containsResid(true)) return;
  if (threadErrorPending()) return;
  // Built after the last change to the sample flags, because the index is made from the sample as
  // it stands. Its own count then replaces the one taken from the sample.
  index_ = std::make_unique<PanelIndex>(structure, *sample_);
  if (extendedSample_ != nullptr) extendedIndex_ = std::make_unique<PanelIndex>(structure, *extendedSample_);
  sectionCount = index_->groupCount(1);
  periodCount = index_->groupCount(2);
  observations_ = index_->observationCount();
}

// Gives each cross-section one leading row to difference from. If the row before its first sample
// row is usable, it is added; extendedSample_ keeps the leading row and sample_ drops it. In a
// section of rows 0 to 9 with a sample from 3, a usable row 2 gives an extended sample from 2 and
// a sample from 3. If row 2 is not usable they start at 3 and 4, and a sample already starting at
// row 0 gives 0 and 1.
void PanelHandler::differencedSampleStep() {
  workfile* page = activePage();
  const WFStructure& structure = page->structure();
  const int32_t rows = structure.obsCount();
  struct Member {
    var_list* list;
    int32_t m;
  };
  // Terms marked as levels are not differenced and dynamic instruments make do without a missing
  // lag, so neither has a say in whether the earlier row is usable.
  std::vector<Member> members;
  if (variables_ != nullptr)
    for (int32_t i = 1; i < termCount_; ++i)
      if ((termFlags[size_t(i)] & panelterm::kLevels) == 0)
        for (int32_t m = termStart[size_t(i)]; m < termStart[size_t(i) + 1]; ++m) members.push_back({variables_.get(), m});
  if (instruments_ != nullptr)
    for (int32_t i = 0; i < instrumentTermCount_; ++i) {
      const uint32_t f = instTermFlags[size_t(i)];
      if ((f & panelterm::kKindMask) == panelterm::kDynamic || (f & panelterm::kLevels) != 0) continue;
      for (int32_t m = instTermStart[size_t(i)]; m < instTermStart[size_t(i) + 1]; ++m)
        members.push_back({instruments_.get(), m});
    }
  uint8_t* flags = sample_->flagBytes();
  const int32_t sections = structure.crossSectionCount();
  // A section without sample rows keeps -1, which the closing loop passes over.
  std::vector<int32_t> firstInSample(size_t(sections), -1);
  for (int32_t k = 0; k < sections; ++k) {
    int32_t first = 0;
    int32_t last = 0;
    if (structure.crossSectionRange(k, first, last) == 0) continue;
    int32_t firstSample = -1;
    for (int32_t t = first; t <= last; ++t)
      if (flags[t] != 0) {
        firstSample = t;
        break;
      }
    if (firstSample < 0) continue;
    if (firstSample == first) {
      firstInSample[size_t(k)] = firstSample;
      continue;
    }
    const int32_t p = firstSample - 1;
    bool usable = true;
    for (const Member& member : members) {
      double* const* columns = member.list->columnPointers(0);
      const int32_t lag = member.list->memberLag(member.m);
      if (columns == nullptr || p + lag < 0 || p + lag >= rows || !structure.sameCrossSection(p, lag) ||
          isNA(columns[member.m][p])) {
        usable = false;
        break;
      }
    }
    if (usable) flags[p] = 1;
    firstInSample[size_t(k)] = usable ? p : firstSample;
  }
  sample_->recompute(true);
  // The copy must be taken before the leading rows are cleared, since it is the sample that keeps
  // them.
  extendedSample_ = std::make_unique<sample>(*sample_);
  for (const int32_t t : firstInSample)
    if (t >= 0) flags[t] = 0;
  sample_->recompute(true);
}

// Data sets.

std::unique_ptr<Matrix> PanelHandler::listMatrix(var_list& list, int32_t first, int32_t count) const {
  // Copies the members into a matrix with a row for every page row, in or out of the sample. A
  // cell whose lag leaves the page or the cross-section becomes NA, so one section's values do not
  // slip into the next.
  const WFStructure& structure = activePage()->structure();
  const int32_t rows = structure.obsCount();
  auto m = std::make_unique<Matrix>(count, rows, true);
  double* const* columns = list.columnPointers(0);
  for (int32_t c = 0; c < count; ++c) {
    const int32_t member = first + c;
    const int32_t lag = list.memberLag(member);
    for (int32_t r = 0; r < rows; ++r) {
      double v = NA;
      if (columns != nullptr && columns[member] != nullptr && r + lag >= 0 && r + lag < rows &&
          (lag == 0 || structure.sameCrossSection(r, lag)))
        v = columns[member][r];
      *m->elementAddress(c, r) = v;
    }
  }
  return m;
}

// Columns for values computed later. They start as NA, so a cell that is not filled shows as
// missing and not as zero.
std::unique_ptr<Matrix> PanelHandler::workMatrix(int32_t columns) const {
  const int32_t rows = currentPage()->structure().obsCount();
  auto m = std::make_unique<Matrix>(columns, rows, true);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) *m->elementAddress(c, r) = NA;
  return m;
}

void PanelHandler::buildEstimationData() {
  if (threadErrorPending()) return;
  releaseEstimationData();
  data_ = std::make_unique<PanelEstData>();
  if (isExpression_)
    buildNonlinearData();
  else
    buildLinearData();
}

void PanelHandler::buildLinearData() {
  // A differenced GMM model is built over the extended index, which still holds each section's
  // leading row; over index_ the first difference would have nothing to subtract.
  const PanelIndex& over = isDifferencedGmm() && extendedIndex_ != nullptr ? *extendedIndex_ : *index_;
  if (instruments_ != nullptr && instruments_->count() > 0) {
    instrumentSource_ = listMatrix(*instruments_, 0, instruments_->count());
    data_->createInstruments(*instrumentSource_, over);
    applyInstrumentTransforms(*data_);
    if (threadErrorPending()) return;
  }
  const int32_t members = variables_ != nullptr ? variables_->count() : 0;
  if (members < 1) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  // With AR terms there are two data sets. armaData_ holds the listed variables over the extended
  // index, which includes the lagged rows. data_ is a blank of NA over the estimation index,
  // widened by the AR coefficients: 3 regressors and 2 AR coefficients make 5 columns.
  if (armaStructure_ != nullptr && extendedIndex_ != nullptr) {
    armaDependentSource_ = listMatrix(*variables_, 0, 1);
    armaRegressorSource_ = listMatrix(*variables_, 1, members - 1);
    armaData_ = std::make_unique<PanelEstData>();
    armaData_->createDependentAndRegressors(*armaDependentSource_, *armaRegressorSource_, *extendedIndex_);
    applyTermTransforms(*armaData_);
    if (threadErrorPending()) return;
    dependentSource_ = workMatrix(1);
    regressorSource_ = workMatrix(armaData_->regressors->columnCount() + armaCoefficients_);
    data_->createDependentAndRegressors(*dependentSource_, *regressorSource_, *index_);
    applyTermTransforms(*data_);
    return;
  }
  // Member 0 is the dependent variable, so at least one regressor must follow. The AR branch above
  // does without one, as its AR coefficients supply columns.
  if (members < 2) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  dependentSource_ = listMatrix(*variables_, 0, 1);
  regressorSource_ = listMatrix(*variables_, 1, members - 1);
  data_->createDependentAndRegressors(*dependentSource_, *regressorSource_, over);
  applyTermTransforms(*data_);
}

void PanelHandler::buildNonlinearData() {
  if (instruments_ != nullptr && instruments_->count() > 0) {
    instrumentSource_ = listMatrix(*instruments_, 0, instruments_->count());
    data_->createInstruments(*instrumentSource_, *index_);
    applyInstrumentTransforms(*data_);
    if (threadErrorPending()) return;
  }
  if (armaStructure_ != nullptr && extendedIndex_ != nullptr) {
    armaDependentSource_ = workMatrix(1);
    std::vector<double> left(size_t(std::max(armaDependentSource_->rowCount(), 1)), NA);
    // If the left side cannot be evaluated the column stays NA, and the check below stops the
    // build when that raised an error.
    if (dependentValues(left))
      for (int32_t r = 0; r < armaDependentSource_->rowCount(); ++r)
        *armaDependentSource_->elementAddress(0, r) = left[size_t(r)];
    if (threadErrorPending()) return;
    armaRegressorSource_ = workMatrix(regressionCount_);
    armaData_ = std::make_unique<PanelEstData>();
    armaData_->createDependentAndRegressors(*armaDependentSource_, *armaRegressorSource_, *extendedIndex_);
    applyTermTransforms(*armaData_);
    if (threadErrorPending()) return;
    dependentSource_ = workMatrix(1);
    regressorSource_ = workMatrix(armaData_->regressors->columnCount() + armaCoefficients_);
  } else {
    dependentSource_ = workMatrix(1);
    // Without AR terms the blank regressors take one column per coefficient. The AR branch sizes
    // them from the regression coefficients and adds the AR ones.
    regressorSource_ = workMatrix(coefficientCount_);
  }
  data_->createDependentAndRegressors(*dependentSource_, *regressorSource_, *index_);
  applyTermTransforms(*data_);
}

void PanelHandler::applyTermTransforms(PanelEstData& set) {
  if (threadErrorPending() || set.regressors == nullptr) return;
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  const int32_t t = tran.transformCode();
  const bool gmm = equation().mainMethod() == method::kGmm;
  // The dependent variable, term 0, must be of the plain kind; a period-specific or dynamic one is
  // refused.
  if (termCount_ > 0 && (termFlags[0] & panelterm::kKindMask) != 0) {
    threadErrorSet(kTransformDependent);
    return;
  }
  if (gmm && t != 0 && (termCount_ == 0 || (termFlags[0] & panelterm::kLevels) == 0))
    set.dependent->columnTransform[0] = t;
  const int32_t columns = set.regressors->columnCount();
  for (int32_t i = 1; i < termCount_ && !isExpression_; ++i) {
    const uint32_t flags = termFlags[size_t(i)];
    // Regressor columns leave out the dependent member, hence the shift by one. A term starting at
    // member 1 with the next at member 4 covers columns 0 to 2.
    const int32_t first = termStart[size_t(i)] - 1;
    const int32_t last = std::min(termStart[size_t(i) + 1] - 2, columns - 1);
    if ((flags & panelterm::kKindMask) == panelterm::kPeriodSpecific)
      for (int32_t c = first; c <= last; ++c) set.regressors->setColumnKind(c, panelcol::kPeriod, 0, 0);
    if (gmm && t != 0 && (flags & panelterm::kLevels) == 0)
      for (int32_t c = first; c <= last; ++c) set.regressors->columnTransform[size_t(c)] = t;
  }
  set.setTransform(t);
}

// The data sets go before the source matrices they were created from, so none of them outlives its
// source.
void PanelHandler::releaseEstimationData() {
  data_.reset();
  armaData_.reset();
  dependentSource_.reset();
  regressorSource_.reset();
  armaDependentSource_.reset();
  armaRegressorSource_.reset();
  instrumentSource_.reset();
  armaInstrumentSource_.reset();
}

// Estimation.

int32_t PanelHandler::runDriver(std::vector<int32_t>* results) {
  // Zero means success here and in the estimate methods; with no driver installed the result is 1
  // and an error is set.
  PanelEstimationDriver driver = driverSlot();
  if (driver == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(), vstring());
    return 1;
  }
  return driver(*this, results);
}

// The sample argument is ignored, since the handler works on the sample it prepared itself.
int32_t PanelHandler::estimate(sample* /*base*/) { return estimateInto(nullptr); }

int32_t PanelHandler::estimateInto(series* residualTarget) {
  if (threadErrorPending()) return 1;
  residualTarget_ = residualTarget;
  const ui::BusyCursorScope busy;
  if (coefficientCount_ < 1) {
    threadErrorSet(kNoCoefficientsError);
    return 1;
  }
  // As many coefficients as observations are still allowed: 5 with 5 pass, 6 with 5 do not.
  if (coefficientCount_ > observations_) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return 1;
  }
  // Cleared before any work, so each failed return below leaves the equation marked as not
  // estimated.
  equation().setEstimated(false);
  equation().setEstimates(std::make_unique<EqEstimates>(&equation(), coefficientCount_, observations_));
  if (residualTarget_ != nullptr)
    std::fill_n(residualTarget_->elements(), currentPage()->structure().obsCount(), NA);
  if (runDriver(nullptr) != 0 || threadErrorPending()) return 1;
  if (pdl_ != nullptr && pdl_->count() > 0) pdl_->storeLagDistribution(*this);
  EqEstimates* results = equation().estimates();
  if (armaStructure_ != nullptr && results != nullptr) {
    // The inverted roots of the AR terms at the values the driver left in
    // the structure, four rows by root as the output reads them.
    if (std::optional<ARMAstruct::RootRows> roots = armaStructure_->computeRoots(false, nullptr)) {
      EqEstimates::ExtraMatrix m;
      m.rows = roots->width;
      m.columns = 4;
      // Root c takes the four cells from c * 4 on: three roots make 12 cells, with the second root
      // in cells 4 to 7.
      m.cells.assign(size_t(m.rows) * 4, 0.0);
      for (int32_t c = 0; c < roots->width; ++c)
        for (int32_t row = 0; row < 4; ++row) m.cells[size_t(c) * 4 + size_t(row)] = roots->at(row, c);
      results->extraMatrix = std::move(m);
    }
  }
  if (results != nullptr) results->sampleText = std::string(sample_->text(true).view());
  if (coefficientList_ != nullptr) coefficientList_->applyToMembers(0);
  // The residuals go to the target asked for, else to the page's RESID.
  series* target = residualTarget_;
  // The cast gives null when the page's residual object is not a series, and the residuals are
  // then left unwritten without an error.
  if (target == nullptr && currentPage() != nullptr)
    target = dynamic_cast<series*>(currentPage()->residuals());
  if (target != nullptr) {
    if (!residuals(*target, 0)) return 1;
    target->notifyDependents(kUpdateValuesChanged, true);
  }
  if (!threadErrorPending()) equation().setEstimated(true);
  return threadErrorPending() ? 1 : 0;
}

// Runs the same checks and the same driver as estimateInto but passes results on to it. The PDL
// distribution, the AR roots and the final residual series are left out.
int32_t PanelHandler::estimateForTest(std::vector<int32_t>& results) {
  if (threadErrorPending()) return 1;
  const ui::BusyCursorScope busy;
  if (coefficientCount_ < 1) {
    threadErrorSet(kNoCoefficientsError);
    return 1;
  }
  if (coefficientCount_ > observations_) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return 1;
  }
  equation().setEstimated(false);
  equation().setEstimates(std::make_unique<EqEstimates>(&equation(), coefficientCount_, observations_));
  if (residualTarget_ != nullptr)
    std::fill_n(residualTarget_->elements(), currentPage()->structure().obsCount(), NA);
  if (runDriver(&results) != 0 || threadErrorPending()) return 1;
  if (EqEstimates* estimates = equation().estimates(); estimates != nullptr)
    estimates->sampleText = std::string(sample_->text(true).view());
  if (coefficientList_ != nullptr) coefficientList_->applyToMembers(0);
  if (!threadErrorPending()) equation().setEstimated(true);
  return threadErrorPending() ? 1 : 0;
}

int32_t PanelHandler::ownResiduals(std::vector<double>& residuals, std::vector<bool>* included,
                                   std::vector<double>* actual, int32_t kind) {
  const Page* page = currentPage();
  if (page == nullptr) return 0;
  std::unique_ptr<sample> smpl;
  std::unique_ptr<series> made;
  std::unique_ptr<series> values;
  // Kind 2 is requested as kind 1. The values read below come from the full series, one per page
  // row, while included tells which rows belong to the sample.
  bool ok = makeResidualSeries(smpl, made, values, kind == 2 ? 1 : kind);
  if (ok) {
    const auto n = static_cast<size_t>(page->obsCount());
    residuals.assign(made->elements(), made->elements() + n);
    if (included != nullptr) {
      included->assign(n, false);
      for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation() && static_cast<size_t>(t) < n; ++t)
        (*included)[static_cast<size_t>(t)] = smpl->isIncluded(t);
    }
    if (actual != nullptr) actual->assign(values->elements(), values->elements() + n);
    ok = !threadErrorPending();
  }
  return ok ? 1 : 0;
}

bool PanelHandler::makeResidualSeries(std::unique_ptr<sample>& smpl, std::unique_ptr<series>& residualSeries,
                                      std::unique_ptr<series>& actual, int32_t kind) {
  if (threadErrorPending()) return false;
  if (equation().estimates() == nullptr) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  auto made = series::constructEmpty();
  auto values = series::constructEmpty();
  if (made == nullptr || values == nullptr || (variables_ == nullptr && !isExpression_)) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return false;
  }
  const int32_t rows = currentPage()->structure().obsCount();
  std::fill_n(made->elements(), rows, NA);
  std::fill_n(values->elements(), rows, NA);
  // A differenced GMM model takes its actual values from the dependent matrix it was built on;
  // other listed equations read the first member of the variable list. Without that matrix the
  // values stay NA.
  const bool differencedGmm =
      equation().mainMethod() == method::kGmm && tscxsettings::isDifferenced(settings);
  if (isExpression_) {
    // An explicit equation's actual values are its left side's.
    Matrix left(1, rows, true);
    expressionDependentValues(left);
    if (threadErrorPending()) return false;
    for (int32_t r = 0; r < rows && r < left.rowCount(); ++r) values->elements()[r] = *left.elementAddress(0, r);
  } else if (!differencedGmm) {
    double* const* columns = variables_->columnPointers(0);
    if (columns != nullptr)
      for (int32_t r = 0; r < rows; ++r) values->elements()[r] = columns[0][r];
  } else if (dependentSource_ != nullptr) {
    for (int32_t r = 0; r < rows; ++r) values->elements()[r] = *dependentSource_->elementAddress(0, r);
  }
  // Computed before any argument is assigned, so a failure leaves the caller's three pointers as
  // they were.
  if (!residuals(*made, kind)) return false;
  residualSeries = std::move(made);
  actual = std::move(values);
  // A differenced model has no residual at each section's first
  // observation: the sample handed over leaves those out.
  if (tscxsettings::isDifferenced(settings)) {
    // A row still flagged but with an NA residual is taken out here, which matches the sample to
    // the rows that have residuals.
    uint8_t* flags = sample_->flagBytes();
    for (int32_t r = sample_->firstObservation(); r <= sample_->lastObservation(); ++r)
      if (flags[r] != 0 && isNA(residualSeries->elements()[r])) flags[r] = 0;
    sample_->recompute(true);
  }
  // Ownership of the sample passes to the caller and sample_ is empty afterwards, so steps that
  // read the handler's sample must come before this call.
  smpl = std::move(sample_);
  return true;
}

}  // namespace tamrix
