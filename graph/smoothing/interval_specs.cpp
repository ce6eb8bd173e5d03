/*
 * Reads, checks and writes the options of confidence bands, confidence ellipses and quantile
 * plots. Each form starts from its defaults, lets the option list override them, and writes mainly
 * the settings that differ, followed by the legend choice. Probabilities and ellipse sizes are
 * kept as text and turned into numbers on request, so unreadable input survives until validate
 * looks at it.
 */
#include "graph/smoothing/interval_specs.h"

#include "data/matrix/number_list.h"
#include "runtime/missing_value.h"
#include "runtime/text/command.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::vector<std::string> tokensOf(const std::string& text) {
  // The tokeniser reports unbalanced quotes and parentheses; a size list is
  // only split here, and what it means is decided by the callers.
  const ThreadErrorScope keep;
  std::vector<std::string> tokens;
  command line(vstring(text.c_str()));
  while (!line.atEnd()) {
    // Empty tokens are skipped as long as the reader advances. One that leaves the position
    // unchanged ends the loop, which could otherwise run forever.
    const vstring& token = line.nextToken();
    if (!token.isEmpty())
      tokens.emplace_back(token.view());
    else if (!line.atEnd() && line.readPosition() == line.previousPosition())
      break;
  }
  threadErrorClear();
  return tokens;
}

}  // namespace

ConfidenceIntervalSpec::ConfidenceIntervalSpec(OptionList list) : probabilityText(g12Text(0.95)) {
  readOptions(list);
}

void ConfidenceIntervalSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  // Either word switches the band off, and nothing here switches it on again, so a second reading
  // without them keeps it off.
  if (spectext::present("n", list) || spectext::present("noci", list)) band = 0;
  const std::string ci = spectext::value("ci", list);
  if (!ci.empty()) probabilityText = spectext::fieldText(ci, kSpecTextChars);
  method.readOptions(list);
  legend.readOptions(list);
}

double ConfidenceIntervalSpec::probability() const { return spectext::number(probabilityText); }

int32_t ConfidenceIntervalSpec::validate(int32_t commandMode) const {
  if (threadErrorPending()) return 0;
  // Without a band the probability is not used, so its text is not examined.
  if (band == 0) return 1;
  const double p = probability();
  if (isNA(p) || p <= 0 || p >= 1) {
    return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                   "for the confidence interval probability.");
  }
  return 1;
}

std::string ConfidenceIntervalSpec::optionText() const {
  if (threadErrorPending()) return {};
  std::string text = method.optionText();
  if (band == 0) {
    spectext::appendPart(text, "noci");
  } else {
    const double p = probability();
    // Compared as a number, so another spelling of 0.95 is also left out. Unreadable text is
    // written as it stands.
    if (isNA(p) || p != 0.95) spectext::appendSetting(text, "ci", probabilityText);
  }
  spectext::appendPart(text, legend.optionText());
  return text;
}

void ConfidenceIntervalSpec::summarize(SummaryLines& lines) const {
  if (threadErrorPending()) return;
  method.summarize(lines);
  lines.push_back(band != 0 ? "Confidence intervals: " + probabilityText
                            : std::string("Confidence intervals: None"));
}

void EllipseSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  const std::string size = spectext::value("size", list);
  if (!size.empty()) {
    std::string text;
    // Rejoins the tokens with single spaces, whatever separated them before. A size text without
    // tokens falls back to .95.
    for (const std::string& token : tokensOf(size)) text += token + " ";
    sizesText = text.empty() ? std::string(".95") : spectext::fieldText(text, kEllipseSizeChars);
  }
  cFlag = spectext::present("c", list) ? 1 : 0;
  legend.readOptions(list);
}

int32_t EllipseSpec::validate(int32_t commandMode) const {
  if (threadErrorPending()) return 0;
  const std::vector<std::string> tokens = tokensOf(sizesText);
  bool valid = !tokens.empty();
  // One bad token refuses the whole list: .5 1.2 fails because of 1.2. The value 1 is accepted
  // here, though the confidence band refuses it.
  for (const std::string& token : tokens) {
    const double p = vstring(token.c_str()).toDouble();
    if (isNA(p) || p <= 0 || p > 1) valid = false;
  }
  if (valid) return 1;
  return spectext::reportInvalid(commandMode, kValidValuePrefix, "for the confidence ellipse sizes.");
}

std::vector<double> EllipseSpec::sizes() const {
  std::vector<double> out;
  if (threadErrorPending()) return {NA};
  // A failed reading clears its error and gives the single value NA, so callers must test for NA
  // rather than for a thread error.
  const int32_t ok =
      parseNumberListToVector(out, vstring(sizesText.c_str()), "for probability values", 0, true);
  if (ok == 0 || out.empty()) {
    threadErrorClear();
    return {NA};
  }
  return out;
}

// An empty vector leaves an empty text, which validate refuses because it has no tokens.
void EllipseSpec::setSizes(const std::vector<double>& sizes) {
  std::string text;
  for (const double p : sizes) {
    if (!text.empty()) text += ' ';
    text += g12Text(p);
  }
  sizesText = text.substr(0, kEllipseSizeChars);
}

void QuantileBaseTransfer::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  method.readOptions(list);
  // Set on each reading, so the line returns when noline is absent.
  referenceLine = spectext::present("noline", list) ? 0 : 1;
  legend.readOptions(list);
}

std::string QuantileBaseTransfer::optionText() const {
  if (threadErrorPending()) return {};
  std::string text = method.optionText();
  if (referenceLine == 0) spectext::appendPart(text, "noline");
  spectext::appendPart(text, legend.optionText());
  return text;
}

}  // namespace tamrix
