// The factor-score request as a command gives it.

#include "analysis/factor/score_options.h"

#include <algorithm>

#include "analysis/covariance/covariance_views.h"
#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Longest observables or sample text the request keeps; longer input is cut, not refused. The
// score dialogs' default text capacity is one more than this.
constexpr size_t kLongText = 8191;

// Turns an option's value into its index in a keyword table, ignoring case and outer blanks. An
// empty or unknown word returns keep, so a missing option leaves the field as it was. Only the
// first count entries are accepted: with three coefficient types on offer, "struct" is not found
// although the table holds it.
template <size_t N>
int32_t keywordOf(const std::string& value, const std::array<const char*, N>& table, size_t count, int32_t keep) {
  const std::string word = asciiUpperCopy(trimmedText(value, BlankSet::kCSpace));
  for (size_t i = 0; i < std::min(count, N); ++i)
    if (word == asciiUpperCopy(table[i])) return static_cast<int32_t>(i);
  return keep;
}

}  // namespace

// Sets the defaults first and parses last, because parse changes only what the arguments name and
// reads the flag fields to decide what is allowed. Flags of 5, for example, give a rotated
// solution that is not oblique and the choice of moments, so momentsSource starts at 0 ("est").
ScoreOptions::ScoreOptions(int32_t count, int32_t flags, const std::string& argumentText,
                           const std::string& observables, const std::string& sample,
                           std::span<const vstring> options, int32_t out)
    : factorCount(count),
      rotatedAvailable((flags & 1) != 0),
      obliqueRotation((flags & 2) != 0),
      momentsChoice((flags & 4) != 0),
      output(out) {
  // Three factors give "1 2 3": all factors are listed until the arguments name others.
  for (int32_t i = 1; i <= count; ++i) factorListText += (i > 1 ? " " : "") + std::to_string(i);
  graphOptions.componentList = factorListText;
  momentsSource = momentsChoice ? 0 : 1;
  sampleText = sample.empty() ? covarSampleText() : sample;
  observablesText = observables.substr(0, std::min(observables.size(), kLongText));
  sampleText = sampleText.substr(0, std::min(sampleText.size(), kLongText));
  parse(argumentText, options);
}

void ScoreOptions::parse(const std::string& argumentText, std::span<const vstring> options) {
  // With neither options nor an argument the constructor's defaults stand.
  if (options.data() == nullptr && argumentText.empty()) return;
  const auto n = static_cast<int32_t>(options.size());
  const auto value = [&](const char* name) {
    return n == 0 ? std::string() : std::string(optionValue(name, options.data(), n).view());
  };
  const auto present = [&](const char* word) { return n > 0 && hasOptionWord(options.data(), n, word); };
  // The type is read first because it decides which of the next options count: the coarse rule and
  // cutoff are skipped for type 0, the coefficient method for type 2.
  coefficientType = keywordOf(value("type"), kTypeKeywords, static_cast<size_t>(coefficientTypeCount()), coefficientType);
  if (coefficientType != 0) {
    coarseMethod = keywordOf(value("coarse"), kCoarseKeywords, kCoarseKeywords.size(), coarseMethod);
    const std::string c = trimmedText(value("cutoff"), BlankSet::kCSpace);
    if (!c.empty()) cutoffText = c.substr(0, std::min<size_t>(c.size(), 1023));
  }
  if (coefficientType != 2) coefMethod = keywordOf(value("coef"), kMethodKeywords, kMethodKeywords.size(), coefMethod);
  if (momentsChoice) momentsSource = keywordOf(value("moments"), kMomentsKeywords, 2, momentsSource);
  // The option is looked at only when the moments come from the observables; otherwise dfCorrected
  // keeps its value.
  if (momentsSource == 1) dfCorrected = present("df") ? 1 : 0;
  if (rotatedAvailable && present("unrotated")) useUnrotated = 1;
  // A save request cannot be turned into another output by an option. Scatter and biplot are taken
  // only with more than one factor, and an unknown word leaves the output unchanged.
  if (output != kScoreSaveOutput) {
    const std::string o = asciiUpperCopy(trimmedText(value("out"), BlankSet::kCSpace));
    if (o == "SHEET") output = 1;
    if (o == "SUMMARY") output = 0;
    if (o == "GRAPH") output = 2;
    if (factorCount > 1 && o == "SCAT") output = 3;
    if (factorCount > 1 && o == "BIPLOT") output = 4;
  }
  const std::string coef = trimmedText(value("coefout"), BlankSet::kCSpace);
  if (!coef.empty()) coefMatrixName = coef.substr(0, std::min<size_t>(coef.size(), 24));
  const std::string append = trimmedText(value("append"), BlankSet::kCSpace);
  if (!append.empty()) appendText = append.substr(0, std::min<size_t>(append.size(), 4));

  // For graphs and saving, the argument is a factor list, optionally followed by "@ " and the
  // observables: "1 2 @ x y" gives the list "1 2" and the observables "x y". Without the mark the
  // whole text is the list. For a table or sheet the whole text names the observables.
  std::string before = argumentText, after;
  if (output >= 2) {
    const std::string upper = asciiUpperCopy(argumentText);
    const size_t at = upper.find("@ ");
    if (at != std::string::npos) {
      before = argumentText.substr(0, at);
      after = argumentText.substr(at + 2);
    }
    before = trimmedText(before, BlankSet::kCSpace);
    after = trimmedText(after, BlankSet::kCSpace);
    if (isGraphOutput()) graphOptions.readOptions(before, options);
    if (output == kScoreSaveOutput && !before.empty()) factorListText = before.substr(0, std::min<size_t>(before.size(), 2047));
    if (!after.empty()) observablesText = after.substr(0, std::min(after.size(), kLongText));
  } else if (!trimmedText(argumentText, BlankSet::kCSpace).empty()) {
    observablesText = trimmedText(argumentText, BlankSet::kCSpace).substr(0, kLongText);
  }
}

double ScoreOptions::cutoff() const {
  if (threadErrorPending()) return NA;
  return cutoffText.value();
}

// A pending error returns at once and stays pending, so the error cleared after the evaluation can
// only be the evaluation's own.
double ScoreOptions::cutoffReading(const vstring& text) {
  if (threadErrorPending()) return NA;
  const double x = evaluateNumber(vstring(asciiUpperCopy(std::string(text.view())).c_str()));
  if (threadErrorPending()) {
    threadErrorClear();
    return NA;
  }
  return x;
}

// Stops at the first failed check, reporting it as a thread error for a command and as a status
// text for a dialog.
bool ScoreOptions::validate(bool asCommand) const {
  if (threadErrorPending()) return false;
  if (isGraphOutput() && !graphOptions.validate(asCommand)) return false;
  if (output == kScoreSaveOutput && trimmedText(factorListText, BlankSet::kCSpace).empty()) {
    if (asCommand)
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                              vstring("for the list of factor names or factor indices."));
    else
      showStatusMessage(vstring("Please enter a valid list of factor names or factor indices."));
    return false;
  }
  if (coefficientType >= 1 && coefficientType <= 3) {
    const double c = cutoff();
    // The negated comparison rejects a NaN as well as zero and negative values.
    if (isNA(c) || !(c > 0)) {
      const std::string detail = "coarse adjustment cutoff (must be greater than zero).";
      if (asCommand)
        threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(),
                                vstring(("for the " + detail).c_str()));
      else
        showStatusMessage(vstring(("Invalid specification for the " + detail).c_str()));
      return false;
    }
  }
  // Without observables there is nothing to score, so the sample is not required.
  if (trimmedText(observablesText, BlankSet::kCSpace).empty()) return true;
  if (trimmedText(sampleText, BlankSet::kCSpace).empty()) {
    if (asCommand)
      threadErrorSet(errorcode::kIllegalSample);
    else
      showStatusMessage(vstring("Please enter a valid source sample."));
    return false;
  }
  return true;
}

std::string ScoreOptions::coefficientText() const {
  if (coefficientType == 0) return "Exact scoring coefficients";
  std::string text = "Coarse scoring coefficients";
  if (coefficientType == 2) text += std::string(" (from ") + (usesRotated() ? "rotated loadings" : "unrotated loadings") + ")";
  if (coefficientType == 3) text += " (from factor structure)";
  if (coefficientType == 1) text += " (from exact coefficients)";
  return text;
}

}  // namespace tamrix
