// The panel handler's reading of its specification and instruments: the
// list rewritten for the effects options, its terms with their level and
// period flags, PDL and AR terms, the re-parse of a list that holds
// coefficients as an explicit equation, the coefficient list, and the
// instrument terms with their dynamic windows and automatic AR instruments.

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/pdl_list.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/panel/panel_spec_words.h"
#include "lang/expression_scan.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/formula_matrix.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kNotAllowedError = errorcode::kNotAllowed;
// Counts AR, MA, SAR and SMA terms together. Each kind has 25 cells in armaLags, so even 24 terms
// of one kind stay inside their own block.
constexpr int32_t kArmaLimit = 24;
constexpr int32_t kPdlLimit = 10;

void setError(int32_t code, const std::string& first, const std::string& second) {
  threadErrorSetWithTexts(code, vstring(first.c_str()), vstring(second.c_str()));
}

// Whether an item, compiled, reads elements of a coefficient vector.
bool usesCoefficients(const std::string& text) {
  RPNequation compiled;
  const bool ok = compileExpression(compiled, vstring(text.c_str()), rpncompile::kNamesMustExist);
  // The item's own errors are the list parser's to report.
  threadErrorClear();
  // An item that does not compile counts as free of coefficients. Its error has been dropped, so
  // parseListSpec goes on to hand it to addSpecVariables.
  if (!ok || !compiled.hasScalarRefs()) return false;
  for (const RPNScalarRef& ref : compiled.scalarRefs())
    if (dynamic_cast<Vector*>(ref.object) != nullptr) return true;
  return false;
}

// The integer of a PDL or ARMA argument; 0 when it is no whole number.
int32_t integerArgument(const std::vector<std::string>& args, size_t i) {
  if (i >= args.size() || args[i].empty()) return 0;
  char* end = nullptr;
  const long v = std::strtol(args[i].c_str(), &end, 10);
  // The whole text has to be consumed: 12 gives 12, while 2.5 stops at the point and gives 0.
  // Callers refuse values below 1, so a malformed argument and a literal 0 meet the same error.
  if (end == nullptr || *end != '\0' || v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int32_t>(v);
}

// The text of a member shifted back by `lag` observations.
std::string laggedText(const std::string& text, int32_t lag) {
  std::string rewritten;
  // With a lag of 2, X becomes X(-2), and X+Y becomes (X+Y)(-2), which scanExpressionFunctions
  // then rewrites. C comes back unchanged, a constant being the same in every period.
  const std::string shifted = "(" + text + ")(-" + std::to_string(lag) + ")";
  // A plain name takes its lag directly; an expression is lagged as a whole.
  if (panelwords::upper(text) == "C") return text;
  bool plain = !text.empty();
  for (const char ch : text)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) plain = false;
  if (plain) return text + "(-" + std::to_string(lag) + ")";
  if (scanExpressionFunctions(shifted, rewritten)) return rewritten;
  // A failed rewrite is not treated as an error of the specification: the pending error is cleared
  // and the parenthesised text returned, so the caller's loop, which stops on a pending error,
  // goes on.
  threadErrorClear();
  return shifted;
}

}  // namespace

void PanelHandler::readOptionsInto(PanelEqTran& tran) const { tran.readOptions(&equation().options()); }

std::string PanelHandler::normalizedListSpec() const {
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  return normalizePanelList(equation().specification(), tran);
}

std::string PanelHandler::normalizedInstrumentList(const std::string& regressorList) const {
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  // An equation without an instrument specification counts as one with an empty text; the rewrite
  // still runs and receives the regressor list and the options.
  const std::string instruments = equation().instrumentSpec().value_or("");
  return normalizePanelInstruments(instruments, regressorList, tran);
}

// A top-level equals sign makes the text an explicit equation; anything else is tried as a list
// first. The data of an earlier estimation is released before either parse, since both rebuild the
// terms.
void PanelHandler::parseSpecification() {
  if (threadErrorPending()) return;
  releaseEstimationData();
  if (vstring(equation().specification().c_str()).topLevelEqualsPosition() > 0) {
    parseExpressionSpec();
    return;
  }
  parseLinearOrExpression();
}

// Tries the list reading and, when it fails in a way that points to coefficients, parses the same
// text again as an expression. The sign is either kCoefficientExpression, which parseListSpec
// raises for a term after the first, or an undefined name while at most one variable has been
// read. Methods other than least squares, TSLS and GMM keep the list's error.
void PanelHandler::parseLinearOrExpression() {
  if (threadErrorPending()) return;
  isList_ = true;
  isExpression_ = false;
  parseListSpec();
  const int32_t code = currentThreadErrorCode();
  const int32_t method = equation().mainMethod();
  const bool retry = code == errorcode::kCoefficientExpression ||
                     (code == errorcode::kNotDefined && variables_ != nullptr && variables_->count() <= 1);
  if (retry && (method == method::kLeastSquares || method == method::kTsls || method == method::kGmm)) {
    // Both texts are copied before the record is cleared, because the second parse may set errors
    // of its own. If it ends in a syntax or not-a-series-function error, the list's error is put
    // back; another error from the second parse stands.
    const vstring subject(threadErrorRecord().subject);
    const vstring detail(threadErrorRecord().detail);
    threadErrorClear();
    parseExpressionSpec();
    const int32_t second = currentThreadErrorCode();
    if (second == errorcode::kSyntax || second == errorcode::kNotASeriesFunction) {
      threadErrorClear();
      threadErrorSetWithTexts(code, subject, detail);
    }
    return;
  }
  if (threadErrorPending()) return;
  // The constant is recognised by its label, so C in either letter case sets both flags.
  bool constant = false;
  for (int32_t m = 0; m < variables_->count(); ++m)
    if (panelwords::upper(std::string(variables_->labelOrText(m).view())) == "C") constant = true;
  hasConstant[0] = hasConstant[1] = constant ? 1 : 0;
}

// Fills variables_ and the per-term tables in one pass over the words. An ordinary word takes slot
// t and adds its members to variables_. ARMA and PDL words go to tables of their own and leave t
// where it is, so the next word reuses the slot. An error ends the loop and stays pending, and the
// ARMA structure is then not built.
void PanelHandler::parseListSpec() {
  pdl_.reset();
  pdlLagTotal_ = 0;
  if (variables_ == nullptr) variables_ = std::make_unique<var_list>(kGroupElementKind, 30);
  variables_->clear();
  const std::string text = normalizedListSpec();
  const std::vector<std::string> words = panelwords::split(text);
  const auto n = static_cast<int32_t>(words.size());
  // Term t owns the members from termStart[t] up to termStart[t + 1], hence one entry more than
  // there are words. For Y C AR(1) X, with one member per ordinary word, the starts end as 0, 1,
  // 2, 3, 3 and termCount_ is 3.
  termStart.assign(size_t(n) + 1, 0);
  termFlags.assign(size_t(n), 0);
  pdlTermFlags.assign(size_t(n), 0);
  arCount = maCount = sarCount = smaCount = 0;
  armaLags.assign(100, 0);
  int32_t t = 0;
  std::unique_ptr<sample> expandSample;
  for (const std::string& original : words) {
    if (threadErrorPending()) break;
    std::string word = panelwords::upper(original);
    termStart[size_t(t)] = variables_->count();
    bool level = false;
    bool periodConstant = false;
    // @LEV is peeled off first so that the tests below see the inner term: @LEV(AR(1)) reaches the
    // ARMA branch and is refused there with its own message.
    if (panelwords::isWrapped(word, "@LEV")) {
      level = true;
      word = panelwords::levelInner(word);
      if (word.empty()) {
        setError(errorcode::kIllegalVariableList, "", "- '@LEV' needs a term");
        break;
      }
    }
    if (panelwords::isWrapped(word, "@DYN")) {
      setError(errorcode::kIllegalVariableList, "", "- '@DYN' keyword not valid in equation specification");
      break;
    }
    if (panelwords::isWrapped(word, "@CROSS") || panelwords::isWrapped(word, "@PER")) {
      const char* keyword = word.compare(0, 6, "@CROSS") == 0 ? "'@CROSS'" : "'@PER'";
      setError(errorcode::kIllegalVariableList, "", std::string("- ") + keyword + " keyword not recognized");
      break;
    }
    // This tests the beginning of the word, so @SYSPER matches with or without parentheses. It is
    // read as the constant C, and the flags set later make it specific to each period.
    if (word.compare(0, 7, "@SYSPER") == 0) {
      word = "C";
      periodConstant = true;
    }
    std::string name;
    const std::vector<std::string> args = panelwords::arguments(word, name);
    // A name without arguments does not match here, so a series called AR or MA is still read as
    // an ordinary variable.
    if (!args.empty() && (name == "AR" || name == "MA" || name == "SAR" || name == "SMA")) {
      if (level) {
        setError(errorcode::kIllegalVariableList, "", ": '@LEV' modifier not allowed with an ARMA term");
        break;
      }
      const int32_t lag = integerArgument(args, 0);
      if (lag <= 0) {
        threadErrorSet(errorcode::kNonPositiveArmaTerm);
        break;
      }
      int32_t& count = name == "AR" ? arCount : name == "MA" ? maCount : name == "SAR" ? sarCount : smaCount;
      // The blocks of armaLags start at 0, 25, 50 and 75. A second SAR term with lag 8 finds a
      // count of 1 and lands in cell 51.
      const int32_t block = name == "AR" ? 0 : name == "MA" ? 25 : name == "SAR" ? 50 : 75;
      if (arCount + maCount + sarCount + smaCount >= kArmaLimit) {
        threadErrorSet(errorcode::kTooManyArma);
        break;
      }
      armaLags[size_t(block + count)] = lag;
      ++count;
      continue;
    }
    if (!args.empty() && name == "PDL") {
      if (pdl_ == nullptr) pdl_ = std::make_unique<PDL_list>();
      const int32_t e = pdl_->count();
      if (e >= kPdlLimit) {
        setError(errorcode::kIncompletePdl, "", "- at most 10 PDL terms");
        break;
      }
      const int32_t lags = integerArgument(args, 1);
      const int32_t order = integerArgument(args, 2);
      // The extra one stands for lag 0: PDL(X,4,2) has 4 lags and adds 5 to the total.
      pdlLagTotal_ += static_cast<int16_t>(lags) + 1;
      if (order < 1 || lags < 1) {
        threadErrorSet(errorcode::kIncompletePdl);
        break;
      }
      if (!pdl_->addTerm(panelwords::levelInner(word))) break;
      // e was taken before addTerm, so it is the index of the entry just added. PDL flags are kept
      // by entry because PDL words have no slot t.
      if (size_t(e) < pdlTermFlags.size()) pdlTermFlags[size_t(e)] = level ? 16 : 0;
      continue;
    }
    if (word.find("@EXPAND") != std::string::npos) {
      // The sample is built at the first @EXPAND and shared by later ones, so the sample text is
      // parsed once at most.
      if (expandSample == nullptr) {
        expandSample = std::make_unique<sample>(currentPage(), -1, nullptr);
        expandSample->setFromText(vstring(equation().sampleText().c_str()), 0, false);
        if (threadErrorPending()) break;
      }
      (void)variables_->expandDummies(vstring(word.c_str()), vstring(), expandSample.get());
    } else {
      // The first term is exempt from this test. For later ones the error serves as a signal:
      // parseLinearOrExpression reacts to it by reading the text as an explicit equation.
      if (t > 0 && usesCoefficients(word)) {
        setError(errorcode::kCoefficientExpression, "", word);
        break;
      }
      variables_->addSpecVariables(vstring(word.c_str()));
    }
    if (threadErrorPending()) break;
    termFlags[size_t(t)] = (level ? panelterm::kLevels : 0) |
                           (periodConstant ? panelterm::kPeriodConstant | panelterm::kPeriodSpecific : 0);
    ++t;
  }
  termCount_ = t;
  // Slots left over from ARMA and PDL words get the final count. They thus describe empty terms,
  // and termStart[termCount_] closes the last real one.
  for (size_t i = size_t(t); i < termStart.size(); ++i) termStart[i] = variables_->count();
  if (threadErrorPending()) return;
  // PDL terms are numbered after the ordinary terms; -1 marks a list without them, which
  // parseInstrumentList checks for PDL(*).
  firstPdlTerm = pdl_ != nullptr ? t : -1;
  if (pdl_ != nullptr) pdlTermFlags.resize(size_t(pdl_->count()));
  if (arCount + maCount + sarCount + smaCount == 0) return;
  if (maCount + smaCount > 0) {
    setError(errorcode::kPanelUnsupported, "MA and SMA terms are not currently supported", "");
    return;
  }
  // setTerms receives raw pointers to the lags and the cells, so both arrays must have their full
  // size before the call.
  armaCells_.assign(ARMAstruct::kCoefficientCapacity, 0.0);
  armaStructure_ = std::make_unique<ARMAstruct>(false);
  if (!armaStructure_->setTerms(arCount, maCount, sarCount, smaCount, armaLags.data(), armaCells_.data())) return;
  armaCoefficients_ = armaStructure_->armaCoefficientCount();
  armaMaxLag_ = armaStructure_->largestArLag();
}

// Reads the equation through its coefficients: each becomes a term whose column is the derivative
// with respect to it. For Y=C(1)+C(2)*X the derivatives are 1 and X, which gives two terms and a
// constant. The order matters: the sample is set up before the derivatives are prepared, and they
// are prepared before derivativeCount is read.
void PanelHandler::parseExpressionSpec() {
  if (threadErrorPending()) return;
  isExpression_ = true;
  isList_ = false;
  variables_.reset();
  acceptArmaTerms = true;
  const vstring spec(equation().specification().c_str());
  int32_t isList = 0;
  int32_t isLinear = 0;
  int32_t armaFlags = 0;
  if (!spec.classifySpecification(&isList, &isLinear, &armaFlags)) return;
  if ((armaFlags & 2) != 0) {
    setError(errorcode::kPanelUnsupported, "MA and SMA terms are not currently supported", "");
    return;
  }
  armaCoefficients_ = 0;
  armaMaxLag_ = 0;
  const std::string& text = equation().specification();
  if ((armaFlags & 1) != 0) {
    // The last pair of brackets is taken to hold the AR terms: from Y=C(1)+C(2)*X+[AR(1)=C(3)] the
    // text passed on is AR(1)=C(3).
    const size_t open = text.rfind('[');
    const size_t close = text.rfind(']');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      armaStructure_ = std::make_unique<ARMAstruct>(false);
      if (!armaStructure_->parseTermText(vstring(text.substr(open + 1, close - open - 1).c_str()))) return;
      armaCoefficients_ = armaStructure_->armaCoefficientCount();
      armaMaxLag_ = armaStructure_->largestArLag();
      for (int32_t i = 0; i < armaStructure_->expandedArCount() && i < 25; ++i) armaLags[size_t(i)] = armaStructure_->lag(i);
      arCount = armaStructure_->expandedArCount();
    }
  }
  if (!prepareEstimation()) return;
  // The coefficients are read over the sample where the sides have values.
  if (!setUpSample(nullptr) || !prepareDerivatives()) return;
  const int32_t k = derivativeCount();
  if (k < 1) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  analyticDerivatives = true;
  buildAnalyticDerivatives(0);
  if (threadErrorPending()) return;
  // Splitting and rejoining leaves single blanks between tokens, so the texts have one form when
  // parseInstrumentList compares them with 0 and 1 and uses them as instruments.
  derivativeTexts_.assign(size_t(k), std::string());
  const FormulaMatrix* formulas = firstDerivativeFormulas();
  for (int32_t i = 0; i < k && formulas != nullptr; ++i)
    derivativeTexts_[size_t(i)] = panelwords::join(panelwords::split(std::string(formulas->cellTextAt(i).view())));
  // With one derivative per term, term i owns just member i: three coefficients give the starts 0,
  // 1, 2, 3.
  termStart.resize(size_t(k) + 1);
  for (int32_t i = 0; i <= k; ++i) termStart[size_t(i)] = i;
  termFlags.assign(size_t(k), 0);
  pdlTermFlags.assign(size_t(k), 0);
  termCount_ = k;
  // The AR terms of the bracket follow the specification's coefficients.
  coefficientCount_ = columnCount_ = k + armaCoefficients_;
  // The AR coefficients stay out of this count: two coefficients and one from the bracket give a
  // coefficientCount_ of 3 and a regressionCount_ of 2.
  regressionCount_ = k;
  bool constant = false;
  // A derivative whose text reads to its end as a number is the same at each observation and
  // counts as a constant: 1 qualifies, X does not.
  for (const std::string& d : derivativeTexts_) {
    const char* end = nullptr;
    (void)scanCNumber(d.c_str(), &end);
    if (!d.empty() && end != nullptr && *end == '\0') {
      constant = true;
      break;
    }
  }
  hasConstant[0] = hasConstant[1] = constant ? 1 : 0;
}

std::string PanelHandler::coefficientName() const {
  std::string name = panelwords::upper(equation().optionValue("COEF"_option));
  return name.empty() ? "C" : name;
}

// Counts the columns of a list equation and binds its coefficient vector. The regressor data must
// be in place by now: without it k is 0 and the equation is reported as incomplete. Explicit
// equations got their counts in parseExpressionSpec and leave at once.
void PanelHandler::setUpCoefficients() {
  if (threadErrorPending() || isExpression_) return;
  // Period-specific columns count once per period.
  const int32_t k = data_ != nullptr && data_->regressors != nullptr ? data_->regressors->expandedCount() : 0;
  coefficientCount_ = columnCount_ = k;
  // Here k includes the ARMA coefficients, unlike the k of parseExpressionSpec, so they are taken
  // off: 5 columns with 1 AR coefficient leave 4 for the regression.
  regressionCount_ = k - armaCoefficients_;
  if (k < 1) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  const std::string name = coefficientName();
  // C is accepted for any list; another vector needs a list with neither PDL nor ARMA terms.
  if (name == "C" || (pdl_ == nullptr && armaStructure_ == nullptr)) {
    // A regressor that draws random numbers would change from one
    // evaluation to the next.
    MathSymbolTable symbols = MathSymbolTable::create(classifySymbolDefaultSeries, false);
    (void)symbols.add(name.c_str(), kCoefficientElementKind);
    for (int32_t m = 0; variables_ != nullptr && m < variables_->count(); ++m) {
      if (formulaPriority(variables_->memberText(m), symbols.handle()) == 1) {
        setError(errorcode::kRandomNotAllowed, "", "in equation specification");
        return;
      }
    }
    coefficientList_ = std::make_unique<var_list>(kCoefficientElementKind, k + 1);
    if (!bindCoefficientVector(*coefficientList_, name, k)) return;
    return;
  }
  // The option goes: a named vector cannot hold the PDL and ARMA layout.
  for (std::string& option : equation().options()) {
    const std::string upper = panelwords::upper(option);
    // A matching option is blanked where it stands; erasing it would invalidate the loop's
    // iterators.
    if (upper.compare(0, 5, "COEF=") == 0) option.clear();
  }
  setError(kNotAllowedError, "Non-default coefficient vector '" + name + "'", "with equations containing PDL or ARMA terms");
}

// True for GMM with a nonzero transform code, the condition under which applyInstrumentTransforms
// sets a transform on columns.
bool PanelHandler::isDifferencedGmm() const {
  if (equation().mainMethod() != method::kGmm) return false;
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  return tran.transformCode() != 0;
}

// Lays out the instruments in stages that share the slot counter j: the listed words, the
// regression's PDL terms if PDL(*) asked for them, the PDL terms given here, and last the
// automatic lags for AR terms. The specification must have been parsed before, because termStart,
// termFlags, derivativeTexts_ and armaStructure_ are read here.
void PanelHandler::parseInstrumentList() {
  if (threadErrorPending()) return;
  const std::string regressors = isExpression_ ? std::string() : normalizedListSpec();
  const std::string text = normalizedInstrumentList(isExpression_ ? equation().specification() : regressors);
  if (instruments_ == nullptr) instruments_ = std::make_unique<var_list>(kGroupElementKind, 30);
  instruments_->clear();
  // Automatic instruments need AR terms and no NOEXINST option; an explicit equation must also
  // have linearSpecification set.
  const bool automatic = armaStructure_ != nullptr && armaStructure_->expandedArCount() > 0 &&
                         (!isExpression_ || linearSpecification) && !equation().hasOption("NOEXINST"_option);
  const std::vector<std::string> words = panelwords::split(text);
  // An upper bound on the slots: one per word, term and derivative, plus 22 for the dependent side
  // and for PDL terms that are both copied and lagged. Four words, three terms and no derivatives
  // give 29.
  const size_t room = words.size() + size_t(termCount_) + derivativeTexts_.size() + 12 + size_t(kPdlLimit);
  instTermStart.assign(room + 1, 0);
  instTermFlags.assign(room, 0);
  // Terms without @DYN keep these default limits, so the window arrays stay parallel to the flags.
  dynLagLow.assign(room, INT_MIN);
  dynLagHigh.assign(room, -2);
  std::vector<int16_t> pdlLevels;
  PDL_list localPdl;
  bool pdlAll = false;
  int32_t j = 0;
  for (const std::string& original : words) {
    if (threadErrorPending()) break;
    std::string word = panelwords::upper(original);
    instTermStart[size_t(j)] = instruments_->count();
    bool level = false;
    bool dynamic = false;
    bool periodConstant = false;
    if (panelwords::isWrapped(word, "@LEV")) {
      level = true;
      word = panelwords::levelInner(word);
      if (word.empty()) {
        setError(errorcode::kIllegalVariableList, "", ": '@LEV' needs an instrument");
        break;
      }
    }
    if (panelwords::isWrapped(word, "@DYN")) dynamic = true;
    if (panelwords::isWrapped(word, "@CROSS") || panelwords::isWrapped(word, "@PER")) {
      const char* keyword = word.compare(0, 6, "@CROSS") == 0 ? "'@CROSS'" : "'@PER'";
      setError(errorcode::kIllegalVariableList, "", std::string(": ") + keyword + " keyword not recognized");
      break;
    }
    if (word.compare(0, 7, "@SYSPER") == 0) {
      word = "C";
      periodConstant = true;
    }
    int32_t low = INT_MIN;
    int32_t high = -2;
    if (dynamic) {
      std::string name;
      // For @DYN(X,-2,-4) the word becomes X and the two limits go to dynamicWindow as text, a
      // missing one as an empty string. The inner word is split again afterwards, so @DYN(AR(1))
      // is still caught as an ARMA term.
      const std::vector<std::string> args = panelwords::arguments(word, name);
      word = args.empty() ? std::string() : args[0];
      if (!dynamicWindow(args.size() > 1 ? args[1] : std::string(), args.size() > 2 ? args[2] : std::string(), low,
                         high))
        break;
    }
    std::string name;
    const std::vector<std::string> args = panelwords::arguments(word, name);
    if (!args.empty() && (name == "AR" || name == "MA" || name == "SAR" || name == "SMA")) {
      setError(errorcode::kArmaNotAllowed, "", "in instrument lists");
      break;
    }
    if (!args.empty() && name == "PDL") {
      // PDL(*) asks for the regression's own PDL terms, which are added after the loop. If the
      // regression has none, the word goes on to the checks below and is refused there.
      if (args[0] == "*" && firstPdlTerm >= 0) {
        pdlAll = true;
        continue;
      }
      if (dynamic) {
        setError(errorcode::kIllegalVariableList, "", ": '@DYN' modifier not allowed with a PDL term");
        break;
      }
      if (localPdl.count() >= kPdlLimit) {
        setError(errorcode::kIncompletePdl, "", "- at most 10 PDL terms");
        break;
      }
      if (integerArgument(args, 1) < 1 || integerArgument(args, 2) < 1) {
        threadErrorSet(errorcode::kIncompletePdl);
        break;
      }
      if (!localPdl.addTerm(panelwords::levelInner(word))) break;
      // Pushed after addTerm has succeeded, so pdlLevels[e] belongs to entry e of localPdl.
      pdlLevels.push_back(level ? 16 : 0);
      continue;
    }
    if (!expandInstrumentToken(word, *instruments_)) break;
    if (dynamic) {
      // A dynamic instrument also carries kLevels, which keeps applyInstrumentTransforms from
      // setting a transform on its columns.
      instTermFlags[size_t(j)] = panelterm::kLevels | panelterm::kDynamic;
      dynLagLow[size_t(j)] = low;
      dynLagHigh[size_t(j)] = high;
    } else if (level) {
      instTermFlags[size_t(j)] = panelterm::kLevels;
    } else if (periodConstant) {
      instTermFlags[size_t(j)] = panelterm::kPeriodConstant | panelterm::kPeriodSpecific;
    }
    ++j;
  }
  if (!threadErrorPending() && pdlAll && variables_ != nullptr) {
    // The PDL terms follow the ordinary ones once they are laid out.
    for (int32_t term = firstPdlTerm; term < termCount_ && size_t(term) + 1 < termStart.size() && !threadErrorPending();
         ++term) {
      instTermStart[size_t(j)] = instruments_->count();
      // The regression's flags are copied with the term, so it is treated alike as regressor and
      // as instrument.
      instTermFlags[size_t(j)] = termFlags[size_t(term)];
      for (int32_t m = termStart[size_t(term)]; m < termStart[size_t(term) + 1]; ++m)
        instruments_->addSpecVariables(variables_->memberText(m));
      ++j;
    }
  }
  if (!threadErrorPending() && localPdl.count() > 0) {
    // addPdlTerms adds the columns of all entries together after this loop, so the starts are
    // worked out ahead from the coefficient counts. With a base of 6 and entries of 3 and 4
    // coefficients, the terms start at 6 and 9.
    const int32_t base = instruments_->count();
    int32_t offset = 0;
    for (int32_t e = 0; e < localPdl.count(); ++e) {
      instTermStart[size_t(j)] = base + offset;
      instTermFlags[size_t(j)] = uint32_t(pdlLevels[size_t(e)]);
      offset += localPdl.entry(e).coefficients;
      ++j;
    }
    (void)localPdl.addPdlTerms(*instruments_);
  }
  if (!threadErrorPending() && automatic && isExpression_) {
    // The dependent side and every derivative that is not a constant 0 or
    // 1, each lagged by the AR lags.
    const int32_t lags = armaStructure_->expandedArCount();
    const std::string& spec = equation().specification();
    const int32_t equals = vstring(spec.c_str()).topLevelEqualsPosition();
    // The position of the equals sign counts from 1: in Y=C(1) it is 2, and the substring of
    // length 1 is Y. A text without an equals sign is used whole.
    std::vector<std::string> sources{panelwords::join(panelwords::split(equals > 0 ? spec.substr(0, size_t(equals - 1)) : spec))};
    for (const std::string& d : derivativeTexts_)
      if (!d.empty() && d != "0" && d != "1" && d != "NA") sources.push_back(d);
    for (const std::string& source : sources) {
      if (threadErrorPending() || size_t(j) + 1 >= instTermStart.size()) break;
      instTermStart[size_t(j)] = instruments_->count();
      instTermFlags[size_t(j)] = 0;
      // The lags of one source form a single term: with AR lags 1 and 4, the source X gives X(-1)
      // and X(-4).
      for (int32_t l = 0; l < lags; ++l)
        instruments_->addSpecVariables(vstring(laggedText(source, armaStructure_->lag(l)).c_str()));
      ++j;
    }
  }
  if (!threadErrorPending() && automatic && !isExpression_) {
    const int32_t lags = armaStructure_->expandedArCount();
    // The list's first term is lagged along with the rest, and each term keeps its flags. A term
    // of two members under two AR lags becomes one instrument term with four lagged texts, ordered
    // by member and then by lag.
    for (int32_t term = 0; term < termCount_ && !threadErrorPending(); ++term) {
      instTermStart[size_t(j)] = instruments_->count();
      instTermFlags[size_t(j)] = termFlags[size_t(term)];
      for (int32_t m = termStart[size_t(term)]; m < termStart[size_t(term) + 1]; ++m) {
        const std::string member(variables_->memberText(m).view());
        for (int32_t l = 0; l < lags; ++l)
          instruments_->addSpecVariables(vstring(laggedText(member, armaStructure_->lag(l)).c_str()));
      }
      ++j;
    }
  }
  // Closes the last term, so that term i can be read as the range from instTermStart[i] up to
  // instTermStart[i + 1].
  instTermStart[size_t(j)] = instruments_->count();
  instrumentTermCount_ = j;
  if (threadErrorPending()) return;
  if (instruments_->count() == 0) {
    threadErrorSet(errorcode::kNoInstruments);
    return;
  }
  // The tables are cut from their upper bound to the j terms in use, with one extra start for the
  // closing entry.
  instTermStart.resize(size_t(j) + 1);
  instTermFlags.resize(size_t(j));
  dynLagLow.resize(size_t(j));
  dynLagHigh.resize(size_t(j));
}

// Turns term flags into settings on the instrument columns, using the ranges that
// parseInstrumentList laid out, so that parse must have completed first. A term's setting goes to
// each of its columns.
void PanelHandler::applyInstrumentTransforms(PanelEstData& set) {
  if (threadErrorPending() || set.instruments == nullptr) return;
  PanelEqTran tran(equation());
  readOptionsInto(tran);
  const int32_t t = tran.transformCode();
  const bool gmm = equation().mainMethod() == method::kGmm;
  for (int32_t i = 0; i < instrumentTermCount_ && !threadErrorPending(); ++i) {
    const uint32_t flags = instTermFlags[size_t(i)];
    const uint32_t kind = flags & panelterm::kKindMask;
    const int32_t first = instTermStart[size_t(i)];
    const int32_t last = instTermStart[size_t(i) + 1];
    // Windows take effect under GMM. With another method a @DYN term matches neither branch, and
    // its columns keep the kind they had.
    if (gmm && kind == panelterm::kDynamic) {
      if (armaStructure_ != nullptr) {
        setError(kNotAllowedError, "AR terms", "with first difference or orthogonal deviation models.");
        return;
      }
      for (int32_t c = first; c < last; ++c)
        set.instruments->setColumnKind(c, panelcol::kDynamic, dynLagLow[size_t(i)], dynLagHigh[size_t(i)]);
    } else if (kind == panelterm::kPeriodSpecific) {
      for (int32_t c = first; c < last; ++c) set.instruments->setColumnKind(c, panelcol::kPeriod, 0, 0);
    }
    // Terms flagged kLevels, which covers both @LEV and @DYN, get no transform; the others take
    // the equation's transform code.
    if (gmm && t != 0 && (flags & panelterm::kLevels) == 0)
      for (int32_t c = first; c < last; ++c) set.instruments->columnTransform[size_t(c)] = t;
  }
}

}  // namespace tamrix
