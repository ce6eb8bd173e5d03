/*
 * Moves the settings of a theoretical distribution between option lists, editable texts, option
 * strings and the binary estimation record. Reading a list overlays the current values: an absent
 * value option leaves what was there, while the b and s flags are set afresh. The writers leave
 * out values that match the defaults, so the strings they produce depend on the global settings in
 * force. The distribution spec passes its list on to an embedded estimation spec, the density form
 * adds fill and legend, and the quantile form embeds a density form.
 */
#include "graph/smoothing/theory_dist_spec.h"

#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kShowOptionsBit = 4;

// Reduced to exactly 0 or 1, because optionText compares it with the showOptions field; the raw
// masked value would be 4.
int32_t globalShowOptions() { return (globalSettings().estimationOptions & kShowOptionsBit) != 0 ? 1 : 0; }

}  // namespace

// bhhh and sSwitch keep their initial 0, but showOptions follows the global bit and can be 1.
DistEstimationSetting DistEstimationSetting::globalDefaults() {
  DistEstimationSetting s;
  s.convergence = globalSettings().convergence;
  s.maxIterations = globalSettings().maxIterations;
  s.showOptions = static_cast<uint8_t>(globalShowOptions());
  return s;
}

bool DistEstimationSetting::equals(const DistEstimationSetting& o) const {
  return bothNAOrEqual(convergence, o.convergence) && maxIterations == o.maxIterations && bhhh == o.bhhh &&
         sSwitch == o.sSwitch && showOptions == o.showOptions;
}

// The texts are seeded from the global settings before the list is read, so a null list or a
// pending error still leaves the defaults in place.
DistEstimationSpec::DistEstimationSpec(OptionList list)
    : convergenceText(g12Text(globalSettings().convergence)),
      iterationsText(spectext::decimal(globalSettings().maxIterations)),
      showOptions(globalShowOptions()) {
  readOptions(list);
}

void DistEstimationSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  const std::string c = spectext::value("c", list);
  if (!c.empty()) {
    double x = spectext::numberKeepingError(c);
    if (!isNA(x)) x = clampStepFraction(x);
    convergenceText = g12Text(x);
  }
  const std::string m = spectext::value("m", list);
  if (!m.empty()) {
    const int32_t n = spectext::integerKeepingError(m);
    // Zero and negative counts are dropped and the earlier text stands: m=0 after a default of 500
    // keeps 500.
    if (n > 0) iterationsText = spectext::decimal(n);
  }
  bhhh = spectext::present("b", list) ? 1 : 0;
  sFlag = spectext::present("s", list) ? 1 : 0;
  if (spectext::present("+showopts", list) || spectext::present("showopts", list)) showOptions = 1;
  // Tested last, so the minus form wins when a list holds both.
  if (spectext::present("-showopts", list)) showOptions = 0;
}

double DistEstimationSpec::convergence() const { return spectext::number(convergenceText); }

int32_t DistEstimationSpec::maxIterations() const { return spectext::integer(iterationsText); }

std::string DistEstimationSpec::optionText() const {
  if (threadErrorPending()) return {};
  std::string text;
  const double c = convergence();
  if (!isNA(c) && c != globalSettings().convergence) spectext::appendSetting(text, "c", convergenceText);
  // Compared with the settings as they are now, not as they were at construction: with a global
  // limit of 500, a text of 500 is left out and 100 is written.
  if (maxIterations() != globalSettings().maxIterations) spectext::appendSetting(text, "m", iterationsText);
  if (bhhh == 1) spectext::appendPart(text, "b");
  if (sFlag == 1) spectext::appendPart(text, "s");
  if (showOptions != globalShowOptions())
    spectext::appendPart(text, showOptions == 1 ? "+showopts" : "-showopts");
  return text;
}

void DistEstimationSpec::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  if (!isNA(convergence())) lines.push_back("Convergence: " + convergenceText);
  lines.push_back("Maximum Iterations: " + iterationsText);
  if (bhhh == 1) lines.emplace_back("BHHH: Outer-product Hessian");
}

void DistEstimationSpec::fromSetting(const DistEstimationSetting& s) {
  if (threadErrorPending()) return;
  convergenceText = g12Text(s.convergence);
  iterationsText = spectext::decimal(s.maxIterations);
  bhhh = s.bhhh;
  sFlag = s.sSwitch;
  showOptions = s.showOptions;
}

void DistEstimationSpec::toSetting(DistEstimationSetting& s) const {
  if (threadErrorPending()) return;
  s.convergence = convergence();
  s.maxIterations = maxIterations();
  s.bhhh = static_cast<uint8_t>(bhhh);
  s.sSwitch = static_cast<uint8_t>(sFlag);
  s.showOptions = static_cast<uint8_t>(showOptions);
}

void TheoryDistSpecTransfer::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  // type is consulted only when dist is empty. An unknown key matches nothing and leaves index as
  // it was.
  std::string key = spectext::lowerValue("dist", list);
  if (key.empty()) key = spectext::lowerValue("type", list);
  for (int32_t i = 0; !key.empty() && i < kDistributionCount; ++i) {
    if (key == kKeys[i]) {
      index = i;
      break;
    }
  }
  static constexpr const char* kParameterNames[3] = {"p1", "p2", "p3"};
  for (int32_t i = 0; i < 3; ++i) {
    const std::string p = spectext::value(kParameterNames[i], list);
    if (!p.empty()) parameterTexts[i] = spectext::fieldText(p, kSpecTextChars);
  }
  estimation.readOptions(list);
}

double TheoryDistSpecTransfer::parameter(int32_t i) const {
  if (i < 0 || i > 2 || parameterTexts[i].view().empty()) return NA;
  return parameterTexts[i].value();
}

int32_t TheoryDistSpecTransfer::validate(int32_t commandMode) const {
  if (threadErrorPending()) return 0;
  static constexpr const char* kDetails[3] = {"for the first distribution parameter.",
                                              "for the second distribution parameter.",
                                              "for the third distribution parameter."};
  for (int32_t i = 0; i < 3; ++i) {
    // An empty text means the parameter is estimated, and it passes. A text that yields NA is
    // rejected, and the first one found ends the check.
    if (!parameterTexts[i].view().empty() && isNA(parameter(i))) {
      return spectext::reportInvalid(commandMode, kValidValuePrefix, kDetails[i]);
    }
  }
  return 1;
}

std::string TheoryDistSpecTransfer::optionText() const {
  if (threadErrorPending()) return {};
  std::string text;
  // Index 0 is the starting value and is left out, so the string restores that choice only when
  // read into a fresh object.
  if (index > 0 && index < kDistributionCount) text = std::string("dist=") + kKeys[index];
  static constexpr const char* kParts[3] = {"p1", "p2", "p3"};
  for (int32_t i = 0; i < 3; ++i) {
    if (!isNA(parameter(i))) spectext::appendSetting(text, kParts[i], parameterTexts[i].view());
  }
  spectext::appendPart(text, estimation.optionText());
  return text;
}

// The numbers are positions in kNames and kKeys, so reordering those tables means changing this
// list too. Left out are 0, 1, 3 and 7: Normal, Exponential, Uniform and Pareto.
bool TheoryDistSpecTransfer::isIterativelyFitted(int32_t i) {
  return i == 2 || i == 4 || i == 5 || i == 6 || i == 8 || i == 9 || i == 10;
}

void TheoryDistSpecTransfer::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  lines.push_back(std::string("Distribution: ") +
                  (index >= 0 && index < kDistributionCount ? kNames[index] : ""));
  for (int32_t i = 0; i < 3; ++i) {
    if (!isNA(parameter(i)))
      lines.push_back("Parameter " + spectext::decimal(i + 1) + ": " + std::string(parameterTexts[i].view()));
  }
  if (isIterativelyFitted(index)) estimation.summarize(lines);
}

void TheoryDistTransfer::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  if (spectext::present("fill", list))
    fill = 1;
  else if (spectext::present("nofill", list))
    fill = 0;
  // Qualified to run the base version; an unqualified call would reach this override again and
  // recurse.
  TheoryDistSpecTransfer::readOptions(list);
  legend.readOptions(list);
}

std::string TheoryDistTransfer::optionText() const {
  if (threadErrorPending()) return {};
  std::string text = TheoryDistSpecTransfer::optionText();
  if (fill == 1) spectext::appendPart(text, "fill");
  spectext::appendPart(text, legend.optionText());
  return text;
}

QuantileTheoryTransfer::QuantileTheoryTransfer(OptionList list) : QuantileBaseTransfer(list) {
  // The base constructor cannot dispatch to this class's readOptions, so the embedded distribution
  // has to read the list here.
  distribution.readOptions(list);
}

void QuantileTheoryTransfer::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  QuantileBaseTransfer::readOptions(list);
  distribution.readOptions(list);
  legend.readOptions(list);
}

std::string QuantileTheoryTransfer::optionText() const {
  if (threadErrorPending()) return {};
  // The base and the embedded distribution read the same legend option:
  // it is written once, last.
  std::string text = method.optionText();
  if (referenceLine == 0) spectext::appendPart(text, "noline");
  // The qualified call bypasses the override in TheoryDistTransfer, which would add the
  // distribution's own legend; fill is therefore appended separately.
  spectext::appendPart(text, distribution.TheoryDistSpecTransfer::optionText());
  if (distribution.fill == 1) spectext::appendPart(text, "fill");
  spectext::appendPart(text, legend.optionText());
  return text;
}

}  // namespace tamrix
