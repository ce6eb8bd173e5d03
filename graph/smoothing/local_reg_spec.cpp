/*
 * Turns an option list into the settings of a local regression fit, range-checks them, and writes
 * them back as option text or summary lines. Number settings are held as text and evaluated
 * through the accessors, while on/off choices are integer flags compared with 1. Reading stores
 * values without checking their range, so validate has to run before the numbers drive a fit.
 */
#include "graph/smoothing/local_reg_spec.h"

#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

// The span has no default in the class, so it is set here before the list is read; a span given in
// the list then replaces 0.3.
LocalRegSpec::LocalRegSpec(OptionList list) {
  spanText = g12Text(0.3);
  readOptions(list);
}

// A keyed value that is absent keeps its earlier text, but bracketing, subsampling, local
// weighting and symmetry are set anew from each list that is read. A null list or a pending error
// leaves the object as it was.
void LocalRegSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  const std::string d = spectext::value("d", list);
  if (!d.empty()) degreeText = spectext::fieldText(d, kSpecTextChars);
  const std::string b = spectext::value("b", list);
  if (!b.empty()) spanText = spectext::fieldText(b, kSpecTextChars);
  // The key b has two roles: its value is the span and its presence as an option asks for
  // bracketing. optionText writes both, as in "b=0.3,b".
  bracketed = spectext::present("b", list) ? 1 : 0;
  const std::string n = spectext::value("neval", list);
  if (!n.empty()) pointsText = spectext::fieldText(n, kSpecTextChars);
  subsampling = spectext::present("x", list) ? 0 : 1;
  const std::string m = spectext::value("m", list);
  if (!m.empty()) {
    iterationsText = spectext::fieldText(m, kSpecTextChars);
    // Giving m is what switches robustness on here; the default iteration text has no effect while
    // this flag is 0.
    robust = 1;
  }
  localWeighting = spectext::present("u", list) ? 0 : 1;
  symmetric = spectext::present("s", list) ? 1 : 0;
  const std::string s = spectext::value("s", list);
  if (!s.empty()) resultName = spectext::fieldText(s, kSpecNameChars);
  legend.readOptions(list);
  // A bare number is the number of evaluation points. Unlike the kernel
  // reader, a word that does not evaluate fails the command.
  for (int32_t i = 0; i < kCommandOptionSlots && !threadErrorPending(); ++i) {
    vstring option;
    option.assignView(spectext::at(list, i));
    option.lowerCaseOutsideQuotes();
    if (option.isEmpty() || option.findChar('=') != 0) continue;
    // These words were consumed as flags above. Evaluating them as numbers would raise an error
    // and fail the command.
    if (option.equalsChars("b") || option.equalsChars("x") || option.equalsChars("u") ||
        option.equalsChars("s"))
      continue;
    const int32_t points = spectext::integerKeepingError(std::string(option.view()));
    if (!threadErrorPending() && points > 0) {
      // Stores the text together with the value already computed. This runs after neval was read,
      // so a bare 50 overrides neval=100, and a later bare number overrides an earlier one. Zero
      // or a negative number is passed over.
      pointsText.setRead(spectext::fieldText(option.view(), kSpecTextChars), points);
      spectext::taken(spectext::at(list, i));
    }
  }
}

double LocalRegSpec::span() const { return threadErrorPending() ? NA : spanText.value(); }

int32_t LocalRegSpec::degree() const { return static_cast<int32_t>(degreeText.value()); }

// Exact evaluation reports 0 whatever pointsText holds, so callers need not test the flag first.
int32_t LocalRegSpec::evaluationPoints() const {
  return subsampling == 1 && !threadErrorPending() ? static_cast<int32_t>(pointsText.value()) : 0;
}

int32_t LocalRegSpec::robustIterations() const {
  return robust == 1 ? static_cast<int32_t>(iterationsText.value()) : 0;
}

// Returns 1 when the settings can be used and 0 if an error is already pending. Otherwise the
// first setting out of range decides the result, in the order span, grid points, degree,
// iterations.
int32_t LocalRegSpec::validate(int32_t commandMode) const {
  if (threadErrorPending()) return 0;
  const double b = span();
  // The range is open at 0 and closed at 1: 0.3 and 1 pass, while 0 and 1.5 are reported.
  if (isNA(b) || b <= 0 || b > 1)
    return spectext::reportInvalid(commandMode, kUnitIntervalPrefix, "for the user-specified bandwidth.");
  if (subsampling == 1) {
    const int32_t n = evaluationPoints();
    if (n < 1 || n > kMaxGridPoints) {
      return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                     "for the number of grid points (must be greater than 0 and less than " +
                                         spectext::decimal(kMaxGridPoints) + ").");
    }
  }
  const int32_t d = degree();
  if (d < 0 || d > kMaxPolynomialDegree) {
    return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                   "for the degree of polynomial (must be between 0 and " +
                                       spectext::decimal(kMaxPolynomialDegree) + ").");
  }
  if (robust == 1) {
    const int32_t m = robustIterations();
    if (m < 1 || m > kMaxRobustIterations) {
      return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                     "for the number of robust iterations (must be between 1 and " +
                                         spectext::decimal(kMaxRobustIterations) + ").");
    }
  }
  return 1;
}

// Writes the keywords that readOptions understands, so the text can be read back. The defaults
// give "b=0.3,d=1,neval=100", followed by whatever the legend adds.
std::string LocalRegSpec::optionText() const {
  if (threadErrorPending()) return {};
  std::string text = "b=" + g12Text(span());
  if (bracketed == 1) text += ",b";
  text += ",d=" + spectext::decimal(degree());
  if (subsampling != 1)
    text += ",x";
  else
    text += ",neval=" + spectext::decimal(evaluationPoints());
  if (localWeighting != 1) text += ",u";
  if (robust == 1) text += ",m=" + spectext::decimal(robustIterations());
  if (symmetric == 1) text += ",s";
  if (!resultName.empty()) spectext::appendSetting(text, "s", resultName);
  spectext::appendPart(text, legend.optionText());
  return text;
}

void LocalRegSpec::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  std::string b = "Bandwidth: " + g12Text(span());
  if (bracketed == 1) b += " (bracketed)";
  lines.push_back(b);
  lines.push_back("Polynomial degree: " + spectext::decimal(degree()));
  if (subsampling != 1)
    lines.emplace_back("Evaluation: Exact");
  else
    lines.push_back("Evaluation: Cleveland Subsampling (" + spectext::decimal(evaluationPoints()) +
                    " points)");
  const bool local = localWeighting == 1;
  const bool robustOn = robust == 1;
  // Built even when robustness is off, where it would say 0 iterations; the branches below use it
  // only if robustOn holds. With neither kind of weighting, no weighting line is written.
  const std::string iterations = spectext::decimal(robustIterations()) + " robustness iterations";
  if (local && robustOn)
    lines.push_back("Weighting: Local with " + iterations);
  else if (local)
    lines.emplace_back("Weighting: Local");
  else if (robustOn)
    lines.push_back("Weighting: " + iterations);
  if (symmetric == 1) lines.emplace_back("Symmetric neighbors");
}

}  // namespace tamrix
