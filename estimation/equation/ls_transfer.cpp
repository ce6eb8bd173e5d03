/*
 * Reads the covariance, degrees-of-freedom and weight options of a least-squares equation into the
 * record and writes the non-default ones back. The weights are parsed and validated first, then
 * the covariance type is settled, and last the HAC settings, whose validation depends on that
 * type.
 */
#include "estimation/equation/ls_transfer.h"

#include <vector>

#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

const vstring& covPrefix() {
  static const vstring prefix("cov");
  return prefix;
}

// A word without '=' is taken whole, since substr up to npos runs to the end; " cov = white" gives
// "COV".
std::string upperName(const std::string& option) {
  const size_t equals = option.find('=');
  return asciiUpperCopy(trimmedText(std::string_view(option).substr(0, equals), BlankSet::kSpaceTab));
}

}  // namespace

LsTransfer::LsTransfer(int32_t a, int32_t b, int32_t c, int32_t d) : dialogArgs_{a, b, c, d} {
  covariance.allowed = {kWeightingEstimationDefault, kWeightingWhite, kWeightingHac};
  covariance.type = kWeightingEstimationDefault;
  covariance.mode = 3;
  covariance.lrcov.mode = kLRCovModeNoConstant | kLRCovModeNoRowWeights;
  covariance.lrcov.setDefaults();
  covariance.lrcov.constant = 0;
}

const char* LsTransfer::covarianceCodeName(int32_t code) {
  // The default type gets its own name here; the other codes use the common weighting names.
  return code == kWeightingEstimationDefault ? "Ordinary" : weightingTypeName(code);
}

bool LsTransfer::readOptions(std::span<const std::string> options, int32_t sampleCount) {
  if (threadErrorPending()) return false;
  weights.reset();
  if (!weights.parseOptions(options)) return false;
  if (weights.validate(true) == 0) return false;
  std::vector<vstring> words;
  for (const std::string& option : options) {
    if (!option.empty()) words.emplace_back(option.c_str());
  }
  // Reset only once the weights have passed, so options with bad weights leave the earlier type
  // and dfFlag in place.
  covariance.type = kWeightingEstimationDefault;
  dfFlag = 1;
  for (const std::string& option : options) {
    const std::string name = upperName(option);
    if (option.find('=') == std::string::npos) {
      // H, N and COV= set the same field, so the last of them wins. The short forms are not kept:
      // writeOptions puts out a COV= setting for either.
      if (name == "H") covariance.type = kWeightingWhite;
      if (name == "N") covariance.type = kWeightingHac;
      if (name == "NODF") dfFlag = 0;
      continue;
    }
    if (name != "COV") continue;
    const vstring word(
        trimmedText(std::string_view(option).substr(option.find('=') + 1), BlankSet::kSpaceTab).c_str());
    // An unknown word would otherwise fall back to the ordinary covariance
    // without a word to the user.
    if (!isWeightingKeywordAllowed(covariance, word)) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                              vstring(("\"COV=" + asciiUpperCopy(word.view()) + "\"").c_str()));
      return false;
    }
    covariance.type = weightingTypeFromKeyword(covariance, word, false);
  }
  // Parsed for every covariance type, but validated below only for HAC, so unused settings cannot
  // fail the read on validation.
  covariance.hac = HacSettings(words, covPrefix(), 0);
  covariance.lrcov.initFromOptions(words, covPrefix(), kLRCovModeNoConstant | kLRCovModeNoRowWeights, sampleCount);
  covariance.lrcov.constant = 0;
  if (threadErrorPending()) return false;
  if (covariance.type == kWeightingHac &&
      (covariance.hac.validate(true) == 0 || covariance.lrcov.validate(true) == 0))
    return false;
  return true;
}

int32_t LsTransfer::writeOptions(std::span<std::string> slots, int32_t entry) const {
  if (threadErrorPending()) return entry;
  int32_t at = entry;
  auto put = [&](std::string text) {
    if (at < static_cast<int32_t>(slots.size())) slots[static_cast<size_t>(at++)] = std::move(text);
  };
  if (covariance.type != kWeightingEstimationDefault)
    put(std::string("COV=") + weightingTypeKeyword(covariance.type));
  if (dfFlag == 0) put("NODF");
  if (covariance.type == kWeightingHac) {
    // The two writers number their words from 0 in this scratch list; put then appends them at the
    // current entry and drops what no longer fits.
    std::vector<vstring> words(slots.size());
    int32_t next = covariance.hac.writeOptions(words, 0, covPrefix(), true);
    next = covariance.lrcov.writeOptions(words, next, covPrefix(), true);
    for (int32_t i = 0; i < next; ++i) put(std::string(words[static_cast<size_t>(i)].view()));
  }
  return weights.writeOptions(slots, at);
}

}  // namespace tamrix
