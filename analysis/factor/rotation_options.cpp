/*
 * Reads the options of a factor rotation into fields, checks them, and turns them back into option
 * text and display labels. The constructor fixes which methods each rotation type admits, sets the
 * defaults and lays the given options over them. Reading and writing use the same option names, so
 * the text from optionText, split again by rotationOptionSlots, can build an equal specification.
 * Criterion parameters and the number of starts stay as text and are converted at each use, so
 * validation and the labels work from the current text. The thread error is shared state: reading
 * parameters, counting starts and validating all give up while one is pending.
 */
#include "analysis/factor/rotation_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/matrix/base_matrix.h"
#include "data/matrix/number_list.h"
#include "estimation/equation/option_list_texts.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Applies to the target and start matrix names and also to the criterion's parameter text.
constexpr size_t kRotationNameLimit = 24;
constexpr size_t kCountLimit = 7;

// Parameter count by method index.
constexpr std::array<int32_t, 22> kParameterCounts{0, 1, 0, 0, 0, 0, 4, 1, 2, 0, 1, 0, 1, 0, 0, 2, 0, 1, 0, 0, 0, 0};
// Methods only offered for one type: geomin, hk, oblimin, oblimax and promax
// are oblique only; entropy, entropy ratio and the tandems orthogonal only.
constexpr std::array<int32_t, 5> kObliqueOnly{7, 8, 10, 11, 15};
// The two lists must not overlap. A method in both would be offered for neither type, and parse
// would set the type to oblique and then straight back to orthogonal. A method in neither list,
// such as varimax, works with both types.
constexpr std::array<int32_t, 4> kOrthogonalOnly{2, 3, 18, 19};

// The text up to its last unmatched quote: a value written back into the
// option text with an open quote would swallow the options after it.
std::string withClosedQuotes(std::string text) {
  // An odd number of quotes means that the last one is open; the text is cut just before it, so
  // a"b becomes a.
  if (std::count(text.begin(), text.end(), '"') % 2 != 0) text.resize(text.rfind('"'));
  return text;
}

// The length is cut first and the quotes are checked afterwards, because the cut itself can
// separate a closing quote from its opening one.
std::string cut(const std::string& text, size_t limit) {
  return withClosedQuotes(text.substr(0, std::min(text.size(), limit)));
}

// The option "name=value", quoted where option text needs it: option values
// are read trimmed and unquoted.
std::string valueOption(const char* name, const std::string& value) { return optionSettingText(name, value); }

// Each type has two spellings side by side, so halving the index gives the type: "oblique" is 3
// and yields 1. The explicit test for -1 is needed because -1 / 2 is 0 in C++, which would turn an
// unknown word into orthogonal.
int32_t typeIndex(const std::string& value) {
  static constexpr const char* kTypes[] = {"orth", "orthog", "oblq", "oblique"};
  const int32_t i = factorKeywordIndex(value, kTypes, 4);
  return i < 0 ? -1 : i / 2;
}

// Only a space starts a new word, and only the letters a to z are raised: "Factor parsimony"
// becomes "Factor Parsimony", while letters after a hyphen stay as they are.
std::string capitalisedMethodWords(std::string text) {
  bool start = true;
  for (char& c : text) {
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    start = c == ' ';
  }
  return text;
}

}  // namespace

// The order matters: parse tests the method sets and previousAllowed, so these must be in place
// before it runs. setDefaults leaves the iteration settings and the random seed option alone,
// which is why they are initialised separately.
RotationOptions::RotationOptions(int32_t factors, int32_t variables, bool previous, std::span<const vstring> options) {
  orthogonalMethods.set();
  obliqueMethods.set();
  for (const int32_t i : kObliqueOnly) orthogonalMethods.reset(static_cast<size_t>(i));
  for (const int32_t i : kOrthogonalOnly) obliqueMethods.reset(static_cast<size_t>(i));
  iteration.init({});
  random.reset();
  previousAllowed = previous;
  factorCount = factors;
  variableCount = variables;
  setDefaults();
  parse(options);
}

// The parameter texts can be empty here because varimax takes no parameters. Code that then
// changes the method directly needs resetParameters to get texts that fit it.
void RotationOptions::setDefaults() {
  type = 0;
  method = kVarimax;
  rowWeight = 0;
  parameterText.clear();
  targetName.clear();
  preParameterText.clear();
  startKind = 0;
  randomType = 0;
  startCountText = "25";
  startMatrixName.clear();
}

int32_t RotationOptions::parameterCountOf(int32_t index) {
  return index >= 0 && index < 22 ? kParameterCounts[static_cast<size_t>(index)] : 0;
}

// The generalized criterion (6) takes four parameters but has no default, so its text stays empty
// until one is given, and validate refuses it until then.
std::string RotationOptions::defaultParameter(int32_t index) {
  switch (index) {
    case 1: return "0";
    case 7: return "0.01";
    case 8: return "0";
    case 10: return "0";
    case 12: return "1";
    case 15: return "3.0";
    case 17: return ".75";
    default: return {};
  }
}

// Harris-Kaiser and promax return the same name for both of their parameters; validate reuses the
// name in its messages about the second one too.
std::string RotationOptions::parameterName(int32_t i) const {
  if (i < 0 || i >= parameterCount()) return {};
  switch (method) {
    case 1: return "Factor parsimony";
    case 6: return i == 0 ? "Total squares" : "Variable parsimony";
    case 7: return "Epsilon offset";
    case 8:
    case 15: return "Power parameter";
    case 10: return "Deviation from orthogonality";
    case 12: return "Factor parsimony";
    case 17: return "Fraction of near-zero loadings";
    default: return {};
  }
}

void RotationOptions::resetParameters() {
  parameterText = defaultParameter(method);
  preParameterText = isOrthoblique() ? "1" : "";
}

// Options are laid over the present fields: an absent or unknown keyword leaves its field as it
// was. The criterion's parameters are the exception, since an absent one goes back to the method's
// default.
void RotationOptions::parse(std::span<const vstring> options) {
  if (options.empty()) return;
  iteration.parse(options);
  const int32_t t = typeIndex(factorOptionValue(options, "type"_option));
  if (t >= 0) type = t;
  const int32_t m =
      factorKeywordIndex(factorOptionValue(options, "method"_option), kMethodKeywords.data(), 22);
  if (m >= 0) method = m;
  // The method wins over the type. With "type=orth" and "method=promax", bit 15 is clear in the
  // orthogonal set, so the type becomes oblique.
  if (!orthogonalMethods.test(static_cast<size_t>(method))) type = 1;
  if (!obliqueMethods.test(static_cast<size_t>(method))) type = 0;
  const std::string param = factorOptionValue(options, "param"_option);
  // For the target method "param" carries the name of a matrix instead of numbers, so it goes to a
  // different field.
  if (method == kTarget) {
    if (!param.empty()) targetName = cut(param, kRotationNameLimit);
  } else if (parameterCount() > 0) {
    parameterText = param.empty() ? defaultParameter(method) : cut(param, kRotationNameLimit);
    if (isOrthoblique()) {
      const std::string pre = factorOptionValue(options, "preparam"_option);
      preParameterText = pre.empty() ? "1" : withClosedQuotes(pre);
    }
  }
  const int32_t w = factorKeywordIndex(factorOptionValue(options, "wgts"_option), kWeightKeywords.data(), 3);
  if (w >= 0) rowWeight = w;
  // "previous" is the last keyword, so a count of 3 hides it; where it is not allowed, the word is
  // treated as unknown and the start kind does not change.
  const int32_t s = factorKeywordIndex(factorOptionValue(options, "prior"_option), kStartKeywords.data(),
                                       previousAllowed ? 4 : 3);
  if (s >= 0) startKind = s;
  if (startKind == 1) {
    const std::string reps = factorOptionValue(options, "preps"_option);
    if (!reps.empty()) startCountText = cut(reps, kCountLimit);
    // The type of the random starts is read only for an oblique rotation, which is also the only
    // case in which writeOptions writes it.
    if (type == 1) {
      const int32_t r = typeIndex(factorOptionValue(options, "ptype"_option));
      if (r >= 0) randomType = r;
    }
    random.parse(options, "P");
  }
  if (startKind == 2) {
    const std::string name = factorOptionValue(options, "pname"_option);
    if (!name.empty()) startMatrixName = cut(name, kRotationNameLimit);
  }
}

// Settings at their defaults are mostly left out, so the result must be read over fresh defaults:
// parsed into an object already set to promax, a varimax text would leave promax in place. Each
// put returns the slot where the next option goes, and the final position is returned to the
// caller.
int32_t RotationOptions::writeOptions(FactorOptionList& options, int32_t start) const {
  if (type == 1) start = optiontexts::put(options, start, "type=oblique");
  if (method != kVarimax) start = optiontexts::put(options, start, std::string("method=") + kMethodKeywords[static_cast<size_t>(method)]);
  if (method == kTarget) {
    start = optiontexts::put(options, start, valueOption("param", targetName));
  } else if (parameterCount() > 0) {
    start = optiontexts::put(options, start, valueOption("param", parameterText));
    if (isOrthoblique()) start = optiontexts::put(options, start, valueOption("preparam", preParameterText));
  }
  if (rowWeight != 0) start = optiontexts::put(options, start, std::string("wgts=") + kWeightKeywords[static_cast<size_t>(rowWeight)]);
  start = iteration.writeOptions(options, start);
  if (startKind != 0) start = optiontexts::put(options, start, std::string("prior=") + kStartKeywords[static_cast<size_t>(startKind)]);
  if (startKind == 2) start = optiontexts::put(options, start, valueOption("pname", startMatrixName));
  if (startKind == 1) {
    int32_t count = 0;
    // The count is compared as a number, so any text that reads as 25 is left out. A text that
    // does not read as an integer is still written, which keeps what the user typed.
    if (!(optiontexts::integerOf(startCountText, count) && count == 25))
      start = optiontexts::put(options, start, valueOption("preps", startCountText));
    if (type == 1 && randomType == 1) start = optiontexts::put(options, start, "ptype=oblique");
    start = random.writeOptions(&options, "P", start);
  }
  return start;
}

std::string RotationOptions::optionText() const {
  FactorOptionList list{};
  writeOptions(list, 0);
  // Case is folded outside quotes only, so a quoted value keeps the case in which it was entered.
  for (std::string& o : list) {
    vstring v(o.c_str());
    v.lowerCaseOutsideQuotes();
    o = std::string(v.view());
  }
  return joinedOptions(list);
}

// For the target method the result is the matrix itself, otherwise the numbers of the parameter
// texts. A method without parameters succeeds with an empty vector, so callers must check the size
// before using an element.
bool RotationOptions::parameters(std::vector<double>& out) const {
  out.clear();
  if (threadErrorPending()) return false;
  if (method == kTarget) {
    if (targetName.empty()) {
      threadErrorSet(errorcode::kInternal);
      return false;
    }
    const std::string name = asciiUpperCopy(targetName);
    Page* page = currentPage();
    nobject* found = page != nullptr ? page->findObjectOfType(vstring(name.c_str()), 0, false) : nullptr;
    // An error left by the lookup is dropped so that the not-found error below, which carries the
    // name, is the one reported.
    if (threadErrorPending()) threadErrorClear();
    if (found == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotFound, vstring(name.c_str()), vstring());
      return false;
    }
    auto* matrix = found->typeCode() == typecode::kMatrix ? dynamic_cast<BaseMatrix*>(found) : nullptr;
    if (matrix == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotDefined, vstring(name.c_str()), vstring("or is the wrong type of object"));
      return false;
    }
    // The target must have one row per variable and one column per factor; the copy below relies
    // on this for its bounds.
    if (matrix->rows() != variableCount || matrix->columns() != factorCount) {
      threadErrorSetWithTexts(errorcode::kMatrixSizeMismatch, vstring(), vstring("in user-specified target matrix"));
      return false;
    }
    out.reserve(static_cast<size_t>(variableCount) * factorCount);
    // Factors are the outer loop. With 3 variables and 2 factors, the element in the second row of
    // the second column lands at index 1 * 3 + 1 = 4.
    for (int32_t j = 0; j < factorCount; ++j)
      for (int32_t i = 0; i < variableCount; ++i) out.push_back(*matrix->elementAddress(j, i));
    return true;
  }
  if (parameterCount() == 0) return true;
  std::string text = parameterText;
  // The pre-rotation weight is appended to the same list: "3.0" and "1" are read as "3.0 1",
  // giving the power first and the orthomax weight second.
  if (isOrthoblique()) text += " " + preParameterText;
  return parseNumberListToVector(out, vstring(text.c_str()), vstring("for rotation parameters"), 0, true) == 1;
}

int32_t RotationOptions::startCount() const {
  if (threadErrorPending()) return -1;
  if (startKind != 1) return 1;
  int32_t n = 0;
  // An unreadable count gives 0, which lies below the range validate accepts and is therefore
  // refused there.
  if (!optiontexts::integerOf(startCountText, n)) return 0;
  return n;
}

bool RotationOptions::validate(bool asCommand) const {
  if (threadErrorPending()) return false;
  if (!iteration.validate(asCommand)) return false;
  // Only the presence of the target's name is checked here. Whether the matrix exists and has the
  // right size comes out when parameters is called.
  if (method == kTarget && targetName.empty())
    return factorRefuse(kRotationIncompleteError, asCommand, asCommand ? "" : "Please enter a name ",
                        "for the user-specified target matrix");
  if (hasParameters()) {
    const int32_t count = parameterCount();
    std::string label = count > 1 ? "rotation parameters" : "rotation parameter";
    if (parameterText.empty())
      return factorRefuse(kRotationIncompleteError, asCommand, "Incomplete specification ", "for the " + label);
    if (isOrthoblique() && preParameterText.empty())
      return factorRefuse(kRotationIncompleteError, asCommand, "Incomplete specification ",
                          "for the pre-rotation orthomax parameter");
    std::vector<double> values;
    const bool read = parameters(values);
    // This size test protects the fixed indexes below: values[0] for each method with parameters,
    // and values[1] for the two methods that take a pre-rotation weight.
    if (!read || static_cast<int32_t>(values.size()) < count) {
      // The prompt is used when an error is pending from the reading.
      if (asCommand && !threadErrorPending())
        return factorRefuse(errorcode::kInvalidSpecification, true, "Invalid specification for the ", label);
      // The prompt: in a dialog the reading's own error goes, in a command
      // it stays pending.
      if (!asCommand) threadErrorClear();
      ui::setStatusText("Invalid specification for the " + label);
      return false;
    }
    const std::string n = asciiLowerCopy(parameterName(0));
    const double x = values[0];
    const double p = variableCount, k = factorCount;
    const std::string pText = std::to_string(variableCount);
    auto inRange = [](double v, double lo, double hi) { return !isNA(v) && v >= lo && v <= hi; };
    std::string extra;
    switch (method) {
      case 1:
        if (!inRange(x, 0, 1)) extra = " (Crawford-Ferguson " + n + " weight should be >=0 and <=1)";
        break;
      case 6:
        for (const double v : values)
          if (isNA(v)) extra = " (missing values found in parameter vector)";
        break;
      case 7:
        if (!(!isNA(x) && x > 0 && x <= 1)) extra = " (" + n + " should be a small positive number)";
        break;
      case 8:
      case 15:
        if (method == 8 && !inRange(x, 0, 1)) extra = " (Harris-Kaiser " + n + " should be >=0 and <=1)";
        if (method == 15 && !(!isNA(x) && x > 0)) extra = " (Promax " + n + " must be greater than 0)";
        // Appends to the message, so a bad power and a bad pre-rotation weight are both reported.
        if (!inRange(values[1], 0, p)) extra += " (Pre-rotation Orthomax " + n + " weight should be >=0 and <=" + pText + ")";
        break;
      case 10:
        if (isNA(x)) extra = " (Oblimin " + n + ")";
        break;
      case 12:
        if (!inRange(x, 0, p)) extra = " (Orthomax " + n + " weight should be >=0 and <=" + pText + ")";
        break;
      case 17:
        if (!(!isNA(x) && x > 0 && x <= 1)) {
          extra = " (Simplimax " + n + " must be a fraction (must be > 0 and <= 1))";
        } else {
          // The fraction must amount to at least one whole loading. With 6 variables and 2
          // factors, .75 gives floor(.75 * 2 * 5) = 7 and passes, while .05 gives floor(.5) = 0
          // and is refused.
          const double zeros = std::floor(x * k * (p - 1));
          if (zeros < 1 || zeros > k * (p - 1))
            extra = " (Simplimax " + n + " must result in a valid number of near-zero loadings";
        }
        break;
      default: break;
    }
    if (!extra.empty())
      return factorRefuse(errorcode::kInvalidSpecification, asCommand, "Invalid specification ",
                          "for the " + label + extra);
  }
  if (startKind == 1) {
    const int32_t n = startCount();
    // Any error left by converting the count is cleared, so that the range check below decides and
    // reports alone.
    if (threadErrorPending()) threadErrorClear();
    if (n < 1 || n > kRotationMostStarts)
      return factorRefuse(errorcode::kInvalidSpecification, asCommand, "Please enter an integer value ",
                          "> 0 and <= 10000 for the number of initial starts.");
    if (random.validate(asCommand) == 0) return false;
  }
  if (startKind == 2 && startMatrixName.empty())
    return factorRefuse(kRotationIncompleteError, asCommand, asCommand ? "" : "Please enter a name ",
                        "for the user-specified initial rotation matrix");
  return true;
}

// Harris-Kaiser and promax are labelled by their approach, whatever the type field holds.
std::string RotationOptions::typeText() const {
  if (isOrthoblique()) return "Orthoblique";
  return kTypeNames[type == 1 ? 1 : 0];
}

// Comparisons are exact and the first match wins. With 4 factors a gamma of 2 is Equamax; with 2
// factors k / 2 is 1, so the same criterion is shown as Varimax.
std::string RotationOptions::orthomaxLabel(double gamma) const {
  if (isNA(gamma)) return {};
  const double k = factorCount, p = variableCount;
  std::string label = std::string("Orthomax(") + g12Text(gamma) + ")";
  if (gamma == 0)
    label += ", Quartimax";
  else if (gamma == 1)
    label += ", Varimax";
  else if (gamma == k / 2)
    label += ", Equamax";
  else if (gamma == p * (k - 1) / (p + k - 2))
    label += ", Parsimax";
  else if (gamma == p)
    label += ", Factor Parsimony";
  return label;
}

std::string RotationOptions::methodText(bool showParameters) const {
  std::string text = typeText();
  if (!text.empty()) text += " ";
  std::vector<double> values;
  if (hasParameters()) {
    // A parameter that no longer reads only empties the label; an error
    // that was pending before is not ours to clear.
    const bool pending = threadErrorPending();
    if (!parameters(values)) {
      if (!pending) threadErrorClear();
      values.clear();
    }
  }
  // With no readable parameter x is NA, and the orthomax, Crawford-Ferguson and oblimin labels
  // then shrink to the type word alone.
  const double x = values.empty() ? NA : values[0];
  const double k = factorCount, p = variableCount;
  switch (method) {
    case kOrthomax: return text + orthomaxLabel(x);
    // Here the classic names depend on the weight times the number of variables. With 8 variables,
    // .125 gives 8 * .125 = 1, Varimax; with 4 factors as well, .25 gives 2 * 8 * .25 = 4,
    // Equamax.
    case 1:
      if (isNA(x)) return text;
      text += "Crawford-Ferguson(" + g12Text(x) + ")";
      if (x == 0)
        text += " / Quartimax";
      else if (p * x == 1)
        text += " / Varimax";
      else if (2 * p * x == k)
        text += " / Equamax";
      else if (x == 1)
        text += " / Factor Parsimony";
      return text;
    case 10:
      if (isNA(x)) return text;
      text += "Oblimin(" + g12Text(x) + ")";
      if (x == 0)
        text += " / Quartimax";
      else if (2 * x == 1)
        text += " / Biquartimin";
      else if (x == 1)
        text += " / Covarimin";
      else if (2 * x == k)
        text += " / Equamax";
      return text;
    default: break;
  }
  text += capitalisedMethodWords(kMethodNames[static_cast<size_t>(method)]);
  if (showParameters && !values.empty()) {
    // For the orthoblique methods only the power is shown; the pre-rotation weight behind it is
    // left out.
    const size_t shown = isOrthoblique() ? 1 : values.size();
    text += "(";
    for (size_t i = 0; i < shown; ++i) text += (i > 0 ? ", " : "") + g12Text(values[i]);
    text += ")";
  }
  return text;
}

// Only random starts carry details. The count is read again from its text, so an unreadable one
// appears as reps=0.
std::string RotationOptions::startsText() const {
  if (startKind != 1) return kStartNames[static_cast<size_t>(startKind)];
  std::string text = std::string(kTypeNames[randomType == 1 ? 1 : 0]) + " " + kStartNames[1];
  text += " (reps=" + std::to_string(startCount()) + ", rng=" + random.code() + ", seed=" +
          std::to_string(random.value()) + ")";
  return text;
}

// Undoes the joining done by optionText, so the slots can be passed to the constructor or to
// parse.
std::array<vstring, kEquationOptionCount> rotationOptionSlots(const std::string& text) {
  FactorOptionList list{};
  // A stored text ends at its first NUL, as every text the options are
  // written back to does.
  optiontexts::putParts(list, 0, std::string_view(text).substr(0, text.find('\0')));
  return optiontexts::commandOptionsOf(list);
}

}  // namespace tamrix
