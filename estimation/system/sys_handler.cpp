/*
 * Turns a System's text into compiled equations, a numbered coefficient list and samples, hands
 * them to an estimation engine, and writes coefficients, statistics and messages back to the
 * System. Construction does the setup, and estimate then reads the options, fixes the iteration
 * limits, writes the header and calls the engine installed for the method's family. The
 * coefficient list ties the steps together: a position in it is the parameter number, with mean
 * coefficients first, then AR coefficients, then variance parameters. Failures travel as the
 * pending thread error, which most steps test on entry, so a caller checks that error after
 * construction and after estimate.
 */
#include "estimation/system/sys_handler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <string>
#include <utility>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/system/sys_arch_work.h"
#include "estimation/system/system.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/formula_matrix.h"
#include "lang/solve/rpn_equation_list.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Raised by readOptions when the E option comes with a method other than GMM.
constexpr int32_t kGmmOnlyError = 730;

// The slots are one static table shared by all handlers. A family outside 0..2 is clamped, so 5
// reaches slot 2. A null slot means that no engine is installed, which estimate reports as an
// error.
SystemEngine& engineSlot(int32_t family) {
  static SystemEngine slots[3] = {nullptr, nullptr, nullptr};
  return slots[std::clamp(family, 0, 2)];
}

// The option word's value after "=" when the word begins with the letter.
bool letterValue(const std::string& word, char letter, std::string& value) {
  // The second character must be "=", so "BHHH" does not match 'B'. "B=" does match and yields an
  // empty value, which the callers must handle. The letter has to be passed in upper case, since
  // only the word is folded.
  if (word.size() < 2 || textchars::asciiUpper(word[0]) != letter || word[1] != '=') return false;
  value = word.substr(2);
  return true;
}

// The general format with 8 significant digits ("0.0001", "1e-06"), as
// the equations' settings lines show their numbers.
std::string g8(double x) {
  // The missing value is tested first so that it prints as "NA" and never reaches the number
  // format.
  if (isNA(x)) return "NA";
  char text[32];
  formatCNumber(text, sizeof text, "%.8g", x);
  return text;
}

}  // namespace

// Returns the engine that was there before, so a caller can put it back later. Passing null
// empties the slot.
SystemEngine installSystemEngine(int32_t family, SystemEngine engine) {
  return std::exchange(engineSlot(family), engine);
}

// A constructor cannot return a failure, so a failed setup shows only as a pending thread error,
// and estimate returns at once while one is pending.
SysHandler::SysHandler(System& owner, bool callerFlag) : system(owner) {
  startFromCaller = callerFlag ? 1 : 0;
  ownsPageState = (messageSink != nullptr || callerFlag) ? 1 : 0;
  iterationMode = system.iterationMode;
  const Settings& settings = globalSettings();
  // The two option bits have opposite senses: bit 0 set turns fast derivatives on, while bit 1 set
  // turns analytic derivatives off. These are starting values, which readOptions replaces from the
  // command's words.
  fastDerivatives = (settings.estimationOptions & 1) != 0 ? 1 : 0;
  analyticDerivatives = (settings.estimationOptions & 2) != 0 ? 0 : 1;
  if (threadErrorPending()) return;
  // A zero answer ends the construction with the silent-stop code before any work is released or
  // built, so the System's equation list is still as it was.
  if (system.confirmTextChanges() == 0) {
    threadErrorSet(errorcode::kSilentStop);
    return;
  }
  releaseWork();
  (void)setUp();
}

SysHandler::~SysHandler() { releaseWork(); }

// Drops everything that setUp builds, so that it can start from nothing. It also empties the
// equation list held by the System itself, so destroying a handler changes the System. Results
// such as the residual covariance and the stored coefficient values are left in place.
void SysHandler::releaseWork() {
  jacobianFormulas.reset();
  jacobianList.reset();
  derivativeFormulas.reset();
  symbolTable.reset();
  rawRegressors.reset();
  arRegressors.reset();
  equations.clear();
  coefficientList.clear();
  systemSample.reset();
  systemObservations.clear();
  fitted.clear();
  residuals.clear();
  rawResiduals.clear();
  dependents.clear();
  positionOf.clear();
  archWork.reset();
  varianceSpec.reset();
  varianceCoefficientCount = 0;
  meanCoefficientCount = 0;
  hasAR = 0;
  usesInstruments = 0;
  instrumentLists.clear();
  stackedInstrumentLists.clear();
  commonInstruments.reset();
  stackedInstrumentCount = 0;
  projectedRegressors.reset();
  regressors = nullptr;
  system.equations().clear();
}

// The text goes to noteUnconvergedEstimate in every case, even when it is not stored. With
// hostFlag set and a message sink present, it is kept out of the System's slots. Once the slots
// are full, further messages are dropped without an error.
void SysHandler::statusMessage(const std::string& text, bool hostFlag) {
  noteUnconvergedEstimate(text);
  if (hostFlag && messageSink != nullptr) return;
  if (system.messageCount >= kSystemMessageSlots) return;
  system.messages[static_cast<size_t>(system.messageCount++)] = text;
}

// The order matters: the coefficient list needs the compiled equations, and for ARCH it also needs
// the variance specification that readArchOptions builds. Without that specification,
// buildCoefficientList would add no variance parameters.
bool SysHandler::setUp() {
  if (!compileEquations()) return false;
  buildEquationNames();
  usesInstruments = system.usesInstruments() ? 1 : 0;
  if (system.method == sysmethod::kARCH && !readArchOptions()) return false;
  if (!buildCoefficientList()) return false;
  analyzeDerivatives();
  // ARCH and FIML skip the instrument lists even when the System reports instruments.
  if (usesInstruments != 0 && system.method != sysmethod::kARCH && system.method != sysmethod::kFIML &&
      !buildInstrumentLists())
    return false;
  if (!buildSamples()) return false;
  const int32_t m = equationCount();
  // An existing residual covariance is kept with its values. Only a missing one is created, m by m
  // and filled with zeros.
  if (system.residCovariance == nullptr) {
    system.residCovariance = std::make_unique<TriangularMatrix>(m);
    system.residCovariance->resize(m, 0.0, false);
  }
  return !threadErrorPending();
}

// Each line becomes one SysEquation, appended only after both of its sides compile. The first bad
// line stops the loop and leaves the earlier equations in the list, so the result must be tested
// before the list is used.
bool SysHandler::compileEquations() {
  if (threadErrorPending()) return false;
  std::vector<std::string> lines;
  // The lines are copied out first, so the parsing below does not depend on the System's position
  // in its own text.
  for (vstring* line = system.firstEquationLine(); line != nullptr; line = system.nextEquationLine())
    lines.emplace_back(line->view());
  for (const std::string& raw : lines) {
    vstring line;
    // Parsing uses the upper-cased copy, while e.text keeps the line as typed for error messages
    // and for the estimated text.
    line.assignUpperOutsideQuotes(raw.c_str());
    const std::string word =
        asciiUpperCopy(std::string_view(line.view()).substr(0, line.view().find_first_of(" \t")));
    // Parameter and instrument statements are not equations, so they take no equation number.
    if (word == "PARAM" || word == "@PARAM" || word == "INST" || word == "@INST" || word == "@STACKINST") continue;
    SpecStatementParts parts;
    if (!splitSpecStatement(line, parts)) return false;
    SysEquation e;
    e.text = std::string(trimmedView(raw, BlankSet::kSpaceTab));
    if (!parts.hasEquals) {
      threadErrorSetWithTexts(errorcode::kInvalidEquation, vstring(("\"" + e.text + "\"").c_str()),
                              vstring());
      return false;
    }
    e.left = std::string(parts.left.view());
    e.instrumentText = std::string(parts.rest.view());
    e.hasOwnInstruments = !parts.rest.isEmpty();
    e.right = std::string(parts.right.view());
    if (!parts.bracket.isEmpty()) {
      ARMAstruct arma(false);
      // The bracket is first tried as AR terms. If that fails, the parse error is cleared and the
      // bracket becomes the equation's label, unless it begins like an ARMA term.
      if (arma.parseTermText(parts.bracket)) {
        // Only plain AR terms pass. An MA term, or a term of another kind, stops the setup.
        if (arma.maTermCount() > 0 || std::any_of(arma.terms().begin(), arma.terms().end(), [](const auto& t) {
              return t.kind != ARMAstruct::Kind::kAR;
            })) {
          threadErrorSet(errorcode::kArmaInSystem);
          return false;
        }
        // Lags and coefficient texts are parallel lists: entry i of arLags belongs to entry i of
        // arCoefficientTexts. readArTerms needs the lags filled in first, because it checks its
        // own count against them.
        for (const ARMAstruct::Term& t : arma.terms()) e.arLags.push_back(t.order);
        if (!readArTerms(e, parts.bracket)) return false;
        hasAR = 1;
      } else {
        threadErrorClear();
        // A bracket of ARMA words that does not read as terms with their
        // coefficients is a malformed term, not a label.
        const std::string head = asciiUpperCopy(trimmedView(parts.bracket.view(), BlankSet::kSpaceTab));
        // rfind with position 0 matches only at the start, so a label that merely contains "AR("
        // further on is still accepted.
        const auto startsWith = [&head](const char* w) { return head.rfind(w, 0) == 0; };
        if (startsWith("MA(") || startsWith("SMA(") || startsWith("SAR(")) {
          threadErrorSet(errorcode::kArmaInSystem);
          return false;
        }
        if (startsWith("AR(")) {
          threadErrorSetWithTexts(errorcode::kInvalidEquation, vstring(("\"" + e.text + "\"").c_str()),
                                  vstring("- AR terms need a coefficient"));
          return false;
        }
        e.label = std::string(parts.bracket.view());
      }
    }
    e.fittedForm = std::make_unique<RPNequation>();
    // Names must already exist, so a misspelled series or coefficient fails here and not inside
    // the engine.
    if (!compileExpression(*e.fittedForm, vstring(e.right.c_str()), rpncompile::kNamesMustExist)) return false;
    e.dependentForm = std::make_unique<RPNequation>();
    if (!compileExpression(*e.dependentForm, vstring(e.left.c_str()), rpncompile::kNamesMustExist)) return false;
    // A left side of exactly "0" marks an equation without a dependent variable. The comparison is
    // on text: " 0 " counts because it is trimmed, but "0.0" does not.
    e.hasDependent = std::string(trimmedView(e.left, BlankSet::kSpaceTab)) != "0";
    equations.push_back(std::move(e));
  }
  if (equations.empty()) {
    threadErrorSet(errorcode::kNoEquations);
    return false;
  }
  system.equationCount = equationCount();
  return true;
}

// The coefficient of each AR term is the text after its "=" ("AR(1)=C(3)");
// a System has no default names for them.
bool SysHandler::readArTerms(SysEquation& e, const vstring& bracket) {
  const std::string_view t = bracket.view();
  std::vector<std::string> items;
  std::string item;
  // Commas split the bracket only outside parentheses. "AR(1)=C(3),AR(2)=C(4)" gives two items,
  // and a comma inside a pair of parentheses stays within its item.
  int32_t depth = 0;
  for (const char c : t) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      items.push_back(item);
      item.clear();
      continue;
    }
    item += c;
  }
  items.push_back(item);
  // When the split disagrees with the parsed terms, no item can be matched to a lag with
  // certainty. Emptying the list makes the size test below report the error.
  if (items.size() != e.arLags.size()) items.clear();
  for (const std::string& one : items) {
    const size_t equals = one.find('=');
    const std::string coefficient =
        equals == std::string::npos ? std::string() : std::string(trimmedView(one.substr(equals + 1), BlankSet::kSpaceTab));
    if (coefficient.empty()) break;
    e.arCoefficientTexts.push_back(coefficient);
  }
  if (e.arCoefficientTexts.size() != e.arLags.size()) {
    threadErrorSetWithTexts(errorcode::kInvalidEquation, vstring(("\"" + e.text + "\"").c_str()),
                            vstring("- AR terms need a coefficient"));
    return false;
  }
  return true;
}

// The names are joined into one string, with a space after each. An equation without a label is
// numbered from 1, so the second one becomes "Equation(2)".
void SysHandler::buildEquationNames() {
  std::string names;
  for (int32_t i = 0; i < equationCount(); ++i) {
    const SysEquation& e = equations[static_cast<size_t>(i)];
    names += e.label.empty() ? "Equation(" + std::to_string(i + 1) + ")" : e.label;
    names += ' ';
  }
  system.equationNames = names;
}

// Numbers the parameters in three passes: elements found in the fitted expressions, then the AR
// coefficients, then the variance parameters. An element used by several equations gets one entry,
// and each equation records the positions it uses.
bool SysHandler::buildCoefficientList() {
  if (threadErrorPending()) return false;
  coefficientList.clear();
  // The list's index of a coefficient element, added on first sight.
  auto indexOf = [&](const RPNScalarRef& ref, Vector& vector) {
    vstring label(ref.name);
    // ref.index counts from 0 and the name from 1, so index 0 of C is listed as "C(1)". That name
    // is the key by which duplicates are found.
    label.appendParenthesizedNumber(ref.index + 1);
    const std::string name(label.view());
    auto found = std::find_if(coefficientList.begin(), coefficientList.end(),
                              [&](const SysCoefficient& c) { return c.name == name; });
    const auto index = static_cast<int32_t>(found - coefficientList.begin());
    if (found == coefficientList.end()) {
      // The vector and the index are stored beside the address, so that the address can be taken
      // again if the vector is lengthened.
      coefficientList.push_back({name, vector.elementAddress(0, ref.index), &vector, ref.index});
      vector.touch();
    }
    return index;
  };
  for (SysEquation& e : equations) {
    if (!e.fittedForm->hasScalarRefs()) continue;
    for (const RPNScalarRef& ref : e.fittedForm->scalarRefs()) {
      // A reference whose object is not a Vector is not a parameter to estimate and is passed
      // over.
      auto* vector = dynamic_cast<Vector*>(ref.object);
      if (vector == nullptr) continue;
      const int32_t index = indexOf(ref, *vector);
      if (std::find(e.coefficients.begin(), e.coefficients.end(), index) == e.coefficients.end())
        e.coefficients.push_back(index);
    }
  }
  // Taken before any AR coefficient is added, so a position below this count belongs to the mean.
  // If the mean uses C(1) and C(2), the count is 2: AR(1)=C(2) finds position 1 and is refused,
  // while AR(1)=C(3) gets position 2.
  meanCoefficientCount = parameterCount();
  for (SysEquation& e : equations) {
    e.arCoefficients.clear();
    for (const std::string& text : e.arCoefficientTexts) {
      // The text names one element of a coefficient vector.
      RPNequation compiled;
      if (!compileExpression(compiled, vstring(text.c_str()), rpncompile::kNamesMustExist)) return false;
      Vector* vector = nullptr;
      // Exactly one reference is required: "C(3)+C(4)" has two and a plain number has none, so
      // both end in the error below.
      if (compiled.hasScalarRefs() && compiled.scalarRefs().size() == 1)
        vector = dynamic_cast<Vector*>(compiled.scalarRefs().front().object);
      if (vector == nullptr) {
        threadErrorSetWithTexts(errorcode::kInvalidEquation, vstring(("\"" + e.text + "\"").c_str()),
                                vstring("- AR terms need a coefficient"));
        return false;
      }
      const int32_t index = indexOf(compiled.scalarRefs().front(), *vector);
      if (index < meanCoefficientCount) {
        // An AR coefficient may not also be a coefficient of the mean.
        threadErrorSetWithTexts(errorcode::kInvalidEquation, vstring(("\"" + e.text + "\"").c_str()),
                                vstring("- AR terms need a coefficient"));
        return false;
      }
      // Two equations may name the same AR coefficient. Both then hold the same position, and it
      // is estimated as one parameter.
      e.arCoefficients.push_back(index);
    }
  }
  // This has to come last, because the variance parameters are numbered after the elements already
  // in the list, AR coefficients included.
  if (varianceSpec != nullptr && !appendVarianceCoefficients()) return false;
  system.coefCount = parameterCount();
  return true;
}

bool SysHandler::readArchOptions() {
  if (threadErrorPending()) return false;
  // A model word and at least one term.
  {
    const std::string text(trimmedView(system.archSpecText, BlankSet::kSpaceTab));
    const size_t gap = text.find_first_of(" \t");
    if (text.empty() || gap == std::string::npos ||
        std::string(trimmedView(text.substr(gap), BlankSet::kSpaceTab)).empty()) {
      threadErrorSet(errorcode::kInvalidOrDuplicate);
      return false;
    }
  }
  // Variance parameters are named after C unless a COEF= option names another vector. The loop
  // does not stop at the first match, so the last COEF= wins.
  coefName = "C";
  std::vector<vstring> words;
  for (const std::string& o : system.options) {
    const std::string word = asciiUpperCopy(o);
    if (const std::string_view v = settingValue(word, {"COEF"_option}); !v.empty()) coefName = v;
    words.emplace_back(o.c_str());
  }
  varianceSpec = buildVarianceSpec(vstring(system.archSpecText.c_str()), words, equationCount());
  return varianceSpec != nullptr && !threadErrorPending();
}

// If the list holds C(1), C(2) and C(4) and the model has 3 variance parameters, used is 4 and the
// new names are C(5) to C(7), at indexes 4 to 6. The vector then needs at least 7 rows. The gap at
// C(3) is not filled.
bool SysHandler::appendVarianceCoefficients() {
  const int32_t count = countVarianceParameters(*varianceSpec, equationCount());
  if (threadErrorPending()) return false;
  const std::string name = asciiUpperCopy(coefName);
  // The variance parameters follow the largest element of the vector that
  // the mean equations use.
  int32_t used = 0;
  for (const SysCoefficient& c : coefficientList) {
    const size_t open = c.name.find('(');
    // Only elements of the chosen vector count. With another vector in COEF=, the numbering starts
    // at 1 unless the equations use that vector too.
    if (open == std::string::npos || asciiUpperCopy(c.name.substr(0, open)) != name) continue;
    // atoi stops at the closing parenthesis, so "C(12)" gives 12.
    used = std::max(used, std::atoi(c.name.c_str() + open + 1));
  }
  Page* page = currentPage();
  if (page == nullptr) return false;
  nobject* found = page->findObject(vstring(name.c_str()), 0, false);
  // Not finding the vector is no failure here, because it is created below. An error left by the
  // lookup would otherwise stop the setup.
  threadErrorClear();
  auto* vector = dynamic_cast<Vector*>(found);
  // An object of that name that is not a coefficient vector is refused, so it is neither
  // overwritten nor resized.
  if (found != nullptr && (vector == nullptr || found->typeCode() != typecode::kCoefficientVector)) {
    threadErrorSetWithTexts(errorcode::kWrongType, vstring(("'" + name + "'").c_str()), vstring("for use as a coefficient"));
    return false;
  }
  // The vector holds every name given to the variance parameters (a
  // shorter one is lengthened, keeping its values).
  if (vector == nullptr) {
    vector = coefficient::constructNamed(vstring(name.c_str()), used + count, true, true);
    if (vector == nullptr || threadErrorPending()) return false;
  } else if (vector->rows() < used + count) {
    (void)vector->resizeFill(1, used + count, 0.0, true);
    if (threadErrorPending()) return false;
    // Lengthening moves the elements: the addresses are taken again.
    for (SysCoefficient& c : coefficientList)
      if (c.vector == vector) c.value = vector->elementAddress(0, c.index);
  }
  vector->touch();
  for (int32_t i = 0; i < count; ++i)
    coefficientList.push_back(
        {name + "(" + std::to_string(used + i + 1) + ")", vector->elementAddress(0, used + i), vector, used + i});
  varianceCoefficientCount = count;
  return true;
}

// Translates the option words into handler and System fields. The words are upper-cased first, so
// case does not matter. system.options must hold at least kCommandOptionSlots entries, since it is
// indexed up to that count.
void SysHandler::readOptions() {
  if (threadErrorPending()) return;
  EquationOptions words{};
  for (int32_t i = 0; i < kCommandOptionSlots; ++i)
    words[static_cast<size_t>(i)] = asciiUpperCopy(system.options[static_cast<size_t>(i)]);
  // Convergence (C=, clamped to [1e-24, 0.2]), the iteration limit (M=)
  // and the derivative words are the estimators' shared control words.
  EstimationControlOptions control;
  control.parse(&words);
  if (threadErrorPending()) return;
  // The tolerance and the iteration limit are read from the estimation globals, so this must
  // follow control.parse.
  convergence = estimationGlobals().convergence;
  maxIterations = estimationGlobals().maxIterations;
  fastDerivatives = control.derivativesSpeed;
  analyticDerivatives = control.numericDerivativesOnly != 0 ? 0 : 1;
  showOptions = control.displaySettings;
  fixedIterations = 0;
  auto has = [&](const char* w) { return std::find(words.begin(), words.end(), w) != words.end(); };
  for (const std::string& w : words) {
    if (w == "SHOWOPTS" || w == "+SHOWOPTS") showOptions = 1;
    if (w == "-SHOWOPTS") showOptions = 0;
  }
  for (const std::string& w : words) {
    std::string value;
    if (!letterValue(w, 'L', value)) continue;
    const char* end = nullptr;
    const double n = scanCNumber(value.c_str(), &end);
    // The range test comes before the cast, which would be undefined for a value that does not
    // fit. L=25.9 gives 25, while L=0.5 leaves fixedIterations at 0. Only the first L= word is
    // looked at.
    if (end != value.c_str() && std::floor(n) > 0 && std::floor(n) < 2147483647.0)
      fixedIterations = static_cast<int32_t>(std::floor(n));
    break;
  }
  if (has("I")) system.iterationMode = 1;
  if (has("S")) system.iterationMode = 2;
  if (has("C")) system.iterationMode = 3;
  if (has("O")) system.iterationMode = 0;
  if (has("E")) {
    if (system.method != sysmethod::kGMM) {
      threadErrorSet(kGmmOnlyError);
      return;
    }
    system.iterationMode = 4;
  }
  for (const std::string& w : words) {
    std::string value;
    if (!letterValue(w, 'B', value)) continue;
    if (value == "A") {
      system.bandwidthMethod = 1;
    } else if (value == "V") {
      system.bandwidthMethod = 2;
    } else {
      system.bandwidthMethod = 0;
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      const bool number = !value.empty() && end != nullptr && *end == '\0';
      // The whole value must be a number, and it is held to 0..32767: B=40000 becomes 32767 and
      // B=-3 becomes 0. Text that is not a number, or an empty value, stores -1.
      system.fixedBandwidth = number ? static_cast<int32_t>(std::max(0L, std::min(n, 32767L))) : -1;
    }
    break;
  }
  for (const std::string& w : words) {
    if (!w.empty() && w[0] == 'W') system.gmmCrossSection = 1;
    if (!w.empty() && w[0] == 'Q') system.kernel = 1;
  }
  if (has("N")) system.prewhiten = 1;
  exogenousInstruments = has("NOEXINST") ? 0 : 1;
  // setIterationLimits and the message writers read the handler's copy, so it is refreshed once
  // the words have settled the System's mode.
  iterationMode = system.iterationMode;
}

// Later blocks override earlier ones, so their order is part of the rule. With a limit of 500, a
// nonlinear SUR in mode 0 gets 2 weight passes of up to 500 coefficient iterations each. Nonlinear
// LS gets 1 coefficient iteration in each of up to 500 passes, and linear LS without AR terms gets
// a single pass.
void SysHandler::setIterationLimits() {
  const int32_t m = maxIterations;
  const int32_t method = system.method;
  maxWeightIterations = 2;
  minWeightIterations = 2;
  maxCoefIterations = m;
  if (iterationMode == 4) {
    maxWeightIterations = 1;
    minWeightIterations = 1;
  } else if (iterationMode == 1 || iterationMode == 2) {
    maxWeightIterations = m;
  }
  if (iterationMode == 1 || method == sysmethod::kLS || method == sysmethod::kTSLS || method == sysmethod::kFIML ||
      method == sysmethod::kARCH) {
    maxCoefIterations = 1;
    maxWeightIterations = m;
  }
  // AR terms make the problem nonlinear in the parameters even when the equations are linear, so
  // the shortcut needs both conditions.
  if (linear != 0 && hasAR == 0) {
    maxCoefIterations = 1;
    if (method == sysmethod::kLS || method == sysmethod::kTSLS) {
      minWeightIterations = 1;
      maxWeightIterations = 1;
    }
  }
  // Keeps the maximum from falling below the minimum. With M=1, nonlinear LS would otherwise have
  // a maximum of 1 and a minimum of 2.
  if (method != sysmethod::kARCH) maxWeightIterations = std::max(maxWeightIterations, minWeightIterations);
}

// Only records whether the System has such statements; no coefficient value is written here.
void SysHandler::applyParamStatements() {
  if (threadErrorPending()) return;
  hasParamStatement = system.hasParamStatements();
}

// Options come before limits, and limits before the header, because the header's "Iterative"
// depends on maxWeightIterations and the settings text on showOptions. The estimated flag is set
// near the end, so a failed run returns without setting it.
void SysHandler::estimate() {
  if (threadErrorPending()) return;
  readOptions();
  applyParamStatements();
  setIterationLimits();
  writeHeader();
  const int32_t method = system.method;
  if (method != sysmethod::kFIML && method != sysmethod::kARCH) writeSettingsText();
  weightIteration = 0;
  totalCoefIterations = 0;
  // FIML and ARCH have engines of their own, and the other methods share slot 0. The shared engine
  // starts with weightIteration at -1, the other two at 0.
  const int32_t family = method == sysmethod::kFIML ? 1 : method == sysmethod::kARCH ? 2 : 0;
  if (family == 0) weightIteration = -1;
  const SystemEngine engine = engineSlot(family);
  if (threadErrorPending()) return;
  if (engine == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(),
                            vstring(("- " + std::string(systemMethodName(method)) + " for Systems").c_str()));
    return;
  }
  if (!engine(*this) || threadErrorPending()) return;
  // The coefficients are stored first, then the statistics are computed and the covariance
  // adjusted. All of this relies on the engine having succeeded, hence the test just above.
  storeCoefficients();
  computeEquationStatistics();
  scaleSingleEquationCovariance();
  if (method == sysmethod::kGMM) updateResidualCovariance();
  if (method == sysmethod::kLS || method == sysmethod::kWLS || method == sysmethod::kSUR)
    system.logLikelihood = gaussianLogLikelihood();
  if (threadErrorPending()) return;
  system.estimatedText = std::unique_ptr<TextObject>(TextObject::constructWithCapacity(1));
  for (const SysEquation& e : equations) {
    // Instrumental methods show the instruments actually used.
    std::string line = e.text;
    if (usesInstruments != 0 && !e.instrumentText.empty()) {
      const size_t at = line.find('@');
      line = std::string(trimmedView(line.substr(0, at), BlankSet::kSpaceTab)) + " @ " +
             std::string(trimmedView(e.instrumentText, BlankSet::kSpaceTab));
    }
    system.estimatedText->appendLine(vstring(line.c_str()), true, false);
  }
  system.estimationTime = static_cast<int32_t>(std::time(nullptr));
  system.estimated = 1;
  ui::clearStatusText();
}

// Copies the current values, in parameter order, into the handler and into a new Vector on the
// System. The stored results therefore keep their values when the coefficient vectors change
// later.
void SysHandler::storeCoefficients() {
  if (threadErrorPending()) return;
  const int32_t k = parameterCount();
  std::string names;
  coefficients.assign(static_cast<size_t>(k), 0.0);
  system.coefValues = std::make_unique<Vector>(k, true, true);
  for (int32_t i = 0; i < k; ++i) {
    names += coefficientList[static_cast<size_t>(i)].name + " ";
    coefficients[static_cast<size_t>(i)] = coefficientValue(i);
    *system.coefValues->elementAddress(0, i) = coefficientValue(i);
  }
  system.coefNames = names;
  system.coefCount = k;
}

void SysHandler::writeHeader() {
  if (threadErrorPending()) return;
  const int32_t method = system.method;
  std::string line = "Estimation Method: ";
  // A limit above 2 marks repeated weight passes. Linear LS has a limit of 1 and so is not called
  // iterative.
  if (maxWeightIterations > 2 && method != sysmethod::kGMM && method != sysmethod::kFIML &&
      method != sysmethod::kARCH)
    line += "Iterative ";
  line += systemMethodName(method);
  if (method == sysmethod::kFIML || method == sysmethod::kARCH) {
    // Only the bare word "B" selects this text; a "B=" setting does not match.
    const bool bhhh = std::any_of(system.options.begin(), system.options.end(),
                                  [](const std::string& o) { return asciiUpperCopy(o) == "B"; });
    line += bhhh ? " (BHHH)" : " (Marquardt)";
  }
  statusMessage(line, false);
  if (systemSample != nullptr) {
    statusMessage("Sample: " + std::string(systemSample->describeForOutput(false, vstring(), true).view()), false);
    statusMessage("Included observations: " + std::to_string(includedObservations), false);
  }
  int32_t total = 0;
  // Each equation counts its own sample, so two equations with 50 and 48 observations give 98. An
  // equation without a sample adds nothing.
  for (const SysEquation& e : equations) total += e.estimationSample != nullptr ? e.estimationSample->includedCount() : 0;
  statusMessage(std::string("Total system (") + (balanced != 0 ? "balanced" : "unbalanced") + ") observations " +
                    std::to_string(total),
                false);
  // Each equation has its own list, and position a across the lists forms one stacked instrument.
  // If all equations share Z there, the text is "(Z,*)"; otherwise the members are listed, as in
  // "(Z1,Z2)". A list that is too short leaves its place blank.
  if (stackedInstrumentCount > 0 && static_cast<int32_t>(stackedInstrumentLists.size()) == equationCount()) {
    std::string stacked = "Stacked instruments:";
    for (int32_t a = 0; a < stackedInstrumentCount; ++a) {
      std::vector<std::string> members;
      for (const auto& list : stackedInstrumentLists)
        members.push_back(a < list->count() ? std::string(list->labelOrText(a).view()) : std::string());
      const bool same = members.size() > 1 && std::all_of(members.begin(), members.end(),
                                                          [&](const std::string& x) { return x == members[0]; });
      std::string text = same ? members[0] + ",*" : std::string();
      for (size_t i = 0; !same && i < members.size(); ++i) text += (i > 0 ? "," : "") + members[i];
      stacked += " (" + text + ")";
    }
    statusMessage(stacked, false);
  }
  if (method != sysmethod::kARCH) return;
  auto has = [&](const char* word) {
    return std::any_of(system.options.begin(), system.options.end(),
                       [&](const std::string& o) { return asciiUpperCopy(o) == word; });
  };
  if (has("H")) statusMessage("Bollerslev-Wooldridge robust standard errors & covariance", false);
  if (has("TDIST")) statusMessage("Disturbance assumption: Student's t distribution", false);
  if (varianceSpec == nullptr) return;
  const VarianceFacts facts = varianceFacts(*varianceSpec);
  if (facts.varianceTarget) statusMessage("Variance target of constant term of ARCH", false);
  // A parameter of exactly 1 stands for the unconditional presample covariance, so any other value
  // is shown as a backcast.
  if (facts.backcast != 1.0) {
    char value[32];
    formatCNumber(value, sizeof value, cformat::kTwelveDigits, facts.backcast);
    statusMessage(std::string("Presample covariance: backcast (parameter =") + value + ")", false);
  } else {
    statusMessage("Presample covariance: unconditional", false);
  }
}

// The speed word appears only where numeric derivatives take part: "fast numeric" with analytic
// ones off, "fast mixed" when some formulas are lacking, and plain "analytic" otherwise. The
// linear suffix is added only when analytic derivatives are on.
std::string SysHandler::derivativeDescription() const {
  const std::string speed = fastDerivatives != 0 ? "fast " : "accurate ";
  std::string text = speed + "numeric";
  if (analyticDerivatives != 0) {
    text = "analytic";
    if (derivativeFormulas != nullptr && derivativesIncomplete != 0) text = speed + "mixed";
    if (linear != 0) text += " (linear)";
  }
  return text;
}

void SysHandler::writeSettingsText() {
  if (threadErrorPending() || showOptions == 0) return;
  // The description depends on the derivative formulas, so they are worked out here if absent.
  if (derivativeFormulas == nullptr) analyzeDerivatives();
  statusMessage("Estimation settings: tol=" + g8(convergence) + ", derivs=" + derivativeDescription(), true);
  // These are starting values only because estimate calls this before the engine runs;
  // coefficientValue gives whatever is current.
  std::string values = "Initial Values: ";
  for (int32_t i = 0; i < parameterCount(); ++i) {
    if (i > 0) values += ", ";
    values += coefficientList[static_cast<size_t>(i)].name + "=" + g8(coefficientValue(i));
  }
  statusMessage(values, true);
}

// Writes up to three kinds of line in a fixed order: the GMM weighting, the iteration scheme and
// the convergence result. Mode 4 has no scheme line, because its GMM line already describes the
// weights.
void SysHandler::writeIterationText(bool converged) {
  if (threadErrorPending()) return;
  const int32_t method = system.method;
  if (method == sysmethod::kGMM) {
    if (iterationMode == 4) {
      statusMessage("Identity matrix estimation weights - 2SLS coefs with GMM standard errors", true);
    } else if (system.gmmCrossSection != 0) {
      statusMessage("White Covariance", true);
    } else {
      std::string line = std::string("Kernel: ") + (system.kernel != 0 ? "Quadratic" : "Bartlett");
      std::string bandwidth;
      const double b = system.bandwidthUsed;
      if (system.bandwidthMethod == 0) {
        bandwidth = "Fixed (" + std::to_string(static_cast<int64_t>(b)) + ")";
      } else if (system.bandwidthMethod == 1) {
        char buffer[32];
        // The format pads to nine characters, so 3.5 becomes "   3.5000" and is trimmed to
        // "3.5000". The other two bandwidth kinds are cut to whole numbers.
        formatCNumber(buffer, sizeof buffer, "%9.4f", b);
        bandwidth = "Andrews (" + std::string(trimmedView(buffer, BlankSet::kSpaceTab)) + ")";
      } else if (system.bandwidthMethod == 2) {
        bandwidth = "Variable Newey-West (" + std::to_string(static_cast<int64_t>(b)) + ")";
      }
      if (!bandwidth.empty()) line += ",  Bandwidth: " + bandwidth;
      line += system.prewhiten != 0 ? ",  Prewhitening" : ",  No prewhitening";
      statusMessage(line, true);
    }
  }
  if (method == sysmethod::kWLS || method == sysmethod::kSUR || method == sysmethod::kWTSLS ||
      method == sysmethod::k3SLS || method == sysmethod::kGMM) {
    // With linear equations and no AR terms, one solve gives the coefficients for fixed weights,
    // so modes 0 and 3 share the same wording.
    const bool linearOnce = linear != 0 && hasAR == 0;
    switch (iterationMode) {
      case 0:
        statusMessage(linearOnce ? "Linear estimation after one-step weighting matrix"
                                 : "Iterate coefficients after one-step weighting matrix",
                      true);
        break;
      case 1: statusMessage("Simultaneous weighting matrix & coefficient iteration", true); break;
      case 2: statusMessage("Sequential weighting matrix & coefficient iteration", true); break;
      case 3:
        statusMessage(linearOnce ? "Linear estimation after one-step weighting matrix"
                                 : "One-step final coefficients from consistent one-step weighting matrix",
                      true);
        break;
      default: break;
    }
  }
  // Short runs get no convergence line: either the weight limit or the coefficient iterations done
  // must exceed 2.
  if (maxWeightIterations > 2 || totalCoefIterations > 2) {
    std::string line = std::string("Convergence ") + (converged ? "" : "not ") + "achieved after";
    if (method != sysmethod::kLS && method != sysmethod::kTSLS && iterationMode != 4) {
      // One pass is not counted as a weight matrix. With weightIteration at 2 and 7 coefficient
      // iterations the text reads "1 weight matrix, 7 total coef iterations"; at 3 it reads "2
      // weight matrices".
      line += ": " + std::to_string(weightIteration - 1) +
              (weightIteration < 3 ? " weight matrix, " : " weight matrices, ") + std::to_string(totalCoefIterations) +
              " total coef iteration" + (totalCoefIterations > 1 ? "s" : "");
    } else {
      line += " " + std::to_string(weightIteration) + " iteration" + (weightIteration > 1 ? "s" : "");
    }
    statusMessage(line, true);
  }
}

}  // namespace tamrix
