/*
 * Turns the option words of two-stage least squares, GMM and LIML equations into record fields and
 * back. TslsTransfer adds its word to what LsTransfer reads and writes, and LimlTransfer adds its
 * own on top of that, while GmmTransfer keeps separate weighting and covariance records and shares
 * the long-run helpers below. A read puts its own fields back to defaults before scanning, since a
 * scan sets only what the words name; a write emits only settings that differ from those defaults,
 * so the two must agree on them.
 */
#include "estimation/equation/iv_transfers.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/option_words.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

const vstring& ivCovPrefix() {
  static const vstring prefix("cov");
  return prefix;
}

// The upper-cased name and the value of a setting, unquoted as optionValue
// reads it; an empty name for a word alone.
struct Setting {
  // Must stay ahead of value: callers unpack the struct by position as [name, value], and a swap
  // would still compile.
  std::string name;
  std::string value;
};
Setting settingOf(const std::string& option) {
  const OptionParts parts = optionParts(option);
  if (!parts.isSetting) return {};
  vstring value;
  value.assignView(parts.value);
  return {asciiUpperCopy(parts.name), std::string(value.unquoteDoubled().view())};
}

void refuseIvOption(const std::string& name, const std::string& value) {
  threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                          vstring(("\"" + name + "=" + asciiUpperCopy(value) + "\"").c_str()));
}

// Reads NAME=word against the record's allowed keywords; false (error set)
// for a word not offered.
bool readKeyword(std::span<const std::string> options, const char* name, WeightingOptionRecord& record) {
  // Scans to the end, so the last of several NAME= settings wins, yet one refused word fails the
  // read even if a good one follows. Names arrive upper-cased, so name must be passed in capitals.
  // Without a match record.type stays as it was, which is why the caller sets the default first.
  for (const std::string& option : options) {
    const auto [given, value] = settingOf(option);
    if (given != name) continue;
    if (!isWeightingKeywordAllowed(record, vstring(value.c_str()))) {
      refuseIvOption(name, value);
      return false;
    }
    record.type = weightingTypeFromKeyword(record, vstring(value.c_str()), false);
  }
  return true;
}

// Needs record.type already decided: the HAC settings are parsed for every type but validated only
// for HAC weighting.
bool readHac(std::span<const std::string> options, WeightingOptionRecord& record, int32_t sampleCount) {
  std::vector<vstring> words;
  for (const std::string& option : options) {
    if (!option.empty()) words.emplace_back(option.c_str());
  }
  record.hac = HacSettings(words, ivCovPrefix(), 0);
  record.lrcov.initFromOptions(words, ivCovPrefix(), kLRCovModeNoConstant | kLRCovModeNoRowWeights,
                               sampleCount);
  // Cleared after the parse so that no option can leave a constant in the long-run covariance.
  record.lrcov.constant = 0;
  if (threadErrorPending()) return false;
  return record.type != kWeightingHac || (record.hac.validate(true) != 0 && record.lrcov.validate(true) != 0);
}

// Both writers fill a scratch list from index 0, which is then copied to slots from at on until
// they are full. With 10 slots, at 3 and two words written, slots 3 and 4 are filled and 5 is
// returned.
int32_t writeHac(const WeightingOptionRecord& record, std::span<std::string> slots, int32_t at) {
  std::vector<vstring> words(slots.size());
  int32_t next = record.hac.writeOptions(words, 0, ivCovPrefix(), true);
  next = record.lrcov.writeOptions(words, next, ivCovPrefix(), true);
  for (int32_t i = 0; i < next && at < static_cast<int32_t>(slots.size()); ++i)
    slots[static_cast<size_t>(at++)] = std::string(words[static_cast<size_t>(i)].view());
  return at;
}

void initLongRun(WeightingOptionRecord& record) {
  record.mode = 3;
  record.lrcov.mode = kLRCovModeNoConstant | kLRCovModeNoRowWeights;
  record.lrcov.setDefaults();
  record.lrcov.constant = 0;
}

// The index in both tables is the limlCovariance code, so they must keep the same order; the loop
// bound in LimlTransfer::readOptions and the range in limlCovarianceName follow their length.
constexpr const char* kLimlCovarianceWords[] = {"IV", "KCLASS", "BEKKER", "HHN"};
constexpr const char* kLimlCovarianceNames[] = {"IV based", "K-Class based", "Bekker",
                                                "Hansen, Hausman and Newey"};

}  // namespace

bool TslsTransfer::readOptions(std::span<const std::string> options, int32_t sampleCount) {
  if (!LsTransfer::readOptions(options, sampleCount)) return false;
  // Assigned either way, so a read without the word clears a flag left by an earlier one.
  noConstantInstrument = hasOptionWord(options, "NOCINST"_option);
  return true;
}

int32_t TslsTransfer::writeOptions(std::span<std::string> slots, int32_t entry, int32_t methodCode) const {
  int32_t at = LsTransfer::writeOptions(slots, entry);
  // LimlTransfer passes code 2 to get this word written as well; for least squares the flag is
  // left out even when set.
  if (methodCode == method::kTsls && noConstantInstrument && at < static_cast<int32_t>(slots.size()))
    slots[static_cast<size_t>(at++)] = "NOCINST";
  return at;
}

// The allowed lists decide which words readKeyword accepts. The default types set here are
// repeated in readOptions and left unwritten by writeOptions, so a change of default has to be
// made in all three.
GmmTransfer::GmmTransfer(int32_t a, int32_t b, int32_t c, int32_t d) : dialogArgs_{a, b, c, d} {
  weighting.allowed = {kWeightingTsls, kWeightingWhite, kWeightingHac, kWeightingUser};
  weighting.type = kWeightingWhite;
  initLongRun(weighting);
  covariance.allowed = {kWeightingEstimationDefault, kWeightingWindmeijer, kWeightingUpdated};
  covariance.type = kWeightingEstimationDefault;
  initLongRun(covariance);
}

bool GmmTransfer::readOptions(std::span<const std::string> options, int32_t sampleCount) {
  if (threadErrorPending()) return false;
  weights.reset();
  if (!weights.parseOptions(options)) return false;
  if (weights.validate(true) == 0) return false;
  // Without these resets a record read twice would keep, say, the HAC weighting of the first read
  // when the second names none.
  weighting.type = kWeightingWhite;
  covariance.type = kWeightingEstimationDefault;
  iteration = GmmIteration::twoStep;
  userMatrixName.clear();
  if (!readKeyword(options, "INSTWGT", weighting) || !readKeyword(options, "COV", covariance)) return false;
  for (const std::string& option : options) {
    const Setting setting = settingOf(option);
    // Kept whatever the weighting is, but written back only for user weighting.
    if (setting.name == "INSTWGTMAT") userMatrixName = setting.value;
    if (setting.name != "GMMITER") continue;
    const std::string value = asciiUpperCopy(setting.value);
    if (value == "ONESTEP") {
      iteration = GmmIteration::oneStep;
    } else if (value == "TWOSTEP") {
      iteration = GmmIteration::twoStep;
    } else if (value == "ITERATE") {
      iteration = GmmIteration::iterate;
    } else {
      refuseIvOption("GMMITER", value);
      return false;
    }
  }
  noConstantInstrument = hasOptionWord(options, "NOCINST"_option);
  dfFlag = hasOptionWord(options, "NODF"_option) ? 0 : 1;
  // Checked after the loop because INSTWGTMAT= may stand before or after INSTWGT= among the
  // options.
  if (weighting.type == kWeightingUser && userMatrixName.empty()) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("\"INSTWGT=USER\" needs \"INSTWGTMAT=\" a matrix name"));
    return false;
  }
  // The correction is that of the two-step estimator with White weights.
  if (covariance.type == kWeightingWindmeijer &&
      (weighting.type != kWeightingWhite || iteration != GmmIteration::twoStep)) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("\"COV=WIND\" needs two-step White weights"));
    return false;
  }
  // Comes last because it validates according to the weighting type settled above.
  return readHac(options, weighting, sampleCount);
}

int32_t GmmTransfer::writeOptions(std::span<std::string> slots, int32_t entry) const {
  if (threadErrorPending()) return entry;
  int32_t at = entry;
  // Drops the text once the slots are full, so at never runs past their end.
  auto put = [&](std::string text) {
    if (at < static_cast<int32_t>(slots.size())) slots[static_cast<size_t>(at++)] = std::move(text);
  };
  if (weighting.type != kWeightingWhite) put(std::string("INSTWGT=") + weightingTypeKeyword(weighting.type));
  if (weighting.type == kWeightingUser) put(optionSettingText("INSTWGTMAT", userMatrixName));
  if (iteration == GmmIteration::oneStep) put("GMMITER=ONESTEP");
  if (iteration == GmmIteration::iterate) put("GMMITER=ITERATE");
  if (covariance.type != kWeightingEstimationDefault)
    put(std::string("COV=") + weightingTypeKeyword(covariance.type));
  if (noConstantInstrument) put("NOCINST");
  if (dfFlag == 0) put("NODF");
  // The HAC words go through writeHac, which continues at the current entry. From entry 0, HAC
  // weighting with one-step iteration and NODF takes slots 0 to 2, the HAC words start at 3 and
  // the weight options follow them.
  if (weighting.type == kWeightingHac) at = writeHac(weighting, slots, at);
  return weights.writeOptions(slots, at);
}

GmmOptionTransfer::GmmOptionTransfer(int32_t methodCode) : methodCode_(methodCode), record_(3, 14, 0, 2) {}

bool GmmOptionTransfer::accepts(std::span<const std::string> options, int32_t sampleCount) {
  // A method code other than 1 or 2 is turned down before anything is read, leaving record_ as it
  // was.
  if (threadErrorPending() || !isBuiltFor()) return false;
  return record_.readOptions(options, sampleCount);
}

// The qualifier is needed: the unqualified name would find this member, which takes no argument,
// instead of the namespace function. The answer reflects the last options given to accepts.
bool GmmOptionTransfer::isPlainWeighting() const { return tamrix::isPlainWeighting(record_.covariance); }

const char* LimlTransfer::limlCovarianceName(int32_t code) {
  // Code 3 gives the last name; 4 or -1 gives "?" instead of reading outside the table.
  return code >= 0 && code <= 3 ? kLimlCovarianceNames[code] : "?";
}

bool LimlTransfer::readOptions(std::span<const std::string> options, int32_t sampleCount) {
  if (!TslsTransfer::readOptions(options, sampleCount)) return false;
  kClassText.clear();
  limlCovariance = 0;
  for (const std::string& option : options) {
    const auto [name, value] = settingOf(option);
    if (name == "KCLASS") {
      // Stored before the check because kValue parses the member, not a parameter. A blank KCLASS=
      // passes and means LIML; the K is kept as text, so it is written back as it was given.
      kClassText = value;
      if (!kClassText.empty() && isNA(kValue())) {
        refuseIvOption(name, value);
        return false;
      }
    } else if (name == "COVINFO") {
      int32_t found = -1;
      for (int32_t i = 0; i < 4; ++i) {
        // The position found is the code: "bekker" matches entry 2, and no match leaves -1, which
        // is refused below.
        if (asciiUpperCopy(value) == kLimlCovarianceWords[i]) found = i;
      }
      if (found < 0) {
        refuseIvOption(name, value);
        return false;
      }
      limlCovariance = found;
    }
  }
  return true;
}

int32_t LimlTransfer::writeOptions(std::span<std::string> slots, int32_t entry) const {
  int32_t at = TslsTransfer::writeOptions(slots, entry, 2);
  auto put = [&](std::string text) {
    if (at < static_cast<int32_t>(slots.size())) slots[static_cast<size_t>(at++)] = std::move(text);
  };
  if (!kClassText.empty()) put(optionSettingText("KCLASS", kClassText));
  if (limlCovariance != 0) put(std::string("COVINFO=") + kLimlCovarianceWords[limlCovariance]);
  return at;
}

// NA stands both for blank text and for text that is no finite number, so readOptions tests for
// blank before it treats NA as an error.
double LimlTransfer::kValue() const {
  if (kClassText.empty()) return NA;
  const char* end = nullptr;
  const double k = scanCNumber(kClassText.c_str(), &end);
  // The whole text must be used up: "0.9" is taken, while "0.9x" stops at the x and gives NA, as
  // do text with no leading number and an infinite value.
  if (end == kClassText.c_str() || *end != '\0' || !std::isfinite(k)) return NA;
  return k;
}

}  // namespace tamrix
