/*
 * Carries a pool's settings into a PoolEqTran and back. Reading splits the specification into its
 * lists and turns the pool's stored codes, or its option texts, into separate effects and weights
 * fields; applyTransfer goes the other way and rewrites the specification, sample, codes, method
 * and options. The pool holds its effects and weights twice, as option texts and as the two codes
 * effectsKind_ and glsVariant_, and takeEffectsFromOptions must run after the texts are edited
 * directly, to bring the codes into line.
 */
#include "estimation/pool/pool_eq_tran.h"

#include <string>
#include <vector>

#include "estimation/equation/option_list_texts.h"
#include "estimation/pool/pool.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The constructor accepts this method, readSpecification treats it as two-stage least squares, and
// applyTransfer leaves it in place.
constexpr int32_t kSystemCopyMethod = 41;

// The whole option must match, in any case but without trimming; `word` itself must be given in
// upper case. "c" matches "C", "CX=F" does not.
bool holdsWord(const EquationOptions& options, std::string_view word) {
  for (const std::string& o : options)
    if (asciiUpperCopy(o) == word) return true;
  return false;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += w + " ";
  return out;
}

}  // namespace

// Reads only the specification, method and sample; readFromPool also takes the effects and
// weights. Any method other than 1, 2 or 41 leaves an internal error pending.
PoolEqTran::PoolEqTran(const Pool& pool) {
  readSpecification(pool);
  const int32_t kind = pool.method();
  if (kind != 1 && kind != 2 && kind != kSystemCopyMethod) threadErrorSet(errorcode::kInternal);
}

void PoolEqTran::clearTexts() {
  dependentVariables.clear();
  commonRegressors.clear();
  crossSectionRegressors.clear();
  periodRegressors.clear();
  commonInstruments.clear();
  crossSectionInstruments.clear();
  periodInstruments.clear();
  includeCrossSectionEffects = 0;
  dependentTransform = 0;
}

void PoolEqTran::readSpecification(const Pool& pool) {
  if (threadErrorPending()) return;
  methodKind = pool.method() == 2 || pool.method() == kSystemCopyMethod ? tscx::kTsls : tscx::kLeastSquares;
  PoolSpecParts parts;
  parts.parse(pool.specification(), true, false);
  dependentVariables = parts.dependent;
  commonRegressors = parts.lists[0];
  crossSectionRegressors = parts.lists[1];
  periodRegressors = parts.lists[2];
  commonInstruments = parts.lists[3];
  crossSectionInstruments = parts.lists[4];
  periodInstruments = parts.lists[5];
  sampleText = pool.sampleText();
  // A pool without a sample of its own takes the current page's; with no page the text stays
  // empty.
  if (sampleText.empty()) {
    if (const Page* page = currentPage()) sampleText = std::string(page->currentSampleText().view());
  }
}

int32_t PoolEqTran::effectsKindOf(const Pool& pool) { return pool.effectsKind(); }

void PoolEqTran::readWeights(const Pool& pool) {
  if (threadErrorPending()) return;
  keepWeights = 0;
  setWeightsFromVariant(pool.glsVariant());
}

void PoolEqTran::readFromPool(const Pool& pool) {
  readSpecification(pool);
  readEffects(pool);
  readWeights(pool);
}

// Codes 1 and 2 are fixed and random cross-section effects, 3 and 4 the same for periods. 5 is
// fixed in both, 6 random in both, 7 random cross-section with fixed period, 8 the reverse. Any
// other code means no effects.
void PoolEqTran::setEffectsFromKind(int32_t kind) {
  if (threadErrorPending()) return;
  if (kind == 1 || kind == 5 || kind == 8) {
    crossSectionEffects = tscx::kFixed;
    includeCrossSectionEffects = 1;
  } else if (kind == 2 || kind == 6 || kind == 7) {
    crossSectionEffects = tscx::kRandom;
    includeCrossSectionEffects = 1;
  } else {
    crossSectionEffects = tscx::kNoEffects;
  }
  if (kind == 3 || kind == 5 || kind == 7) periodEffects = tscx::kFixed;
  else if (kind == 4 || kind == 6 || kind == 8) periodEffects = tscx::kRandom;
  else periodEffects = tscx::kNoEffects;
}

// A variant outside 1 to 4 counts as unweighted: 3 stays 3, 5 becomes 0.
void PoolEqTran::setWeightsFromVariant(int32_t variant) { weights = variant >= 1 && variant <= 4 ? variant : 0; }

void PoolEqTran::readOptions(const EquationOptions* options) {
  if (options == nullptr || threadErrorPending()) return;
  TsCxEqTran::readOptions(options);
  if (threadErrorPending()) return;
  includeCrossSectionEffects = crossSectionEffects != 0 ? 1 : 0;
  std::vector<std::string> words;
  bool hadConstant = false;
  // The constant is taken out in any spelling and comes back by option: "X? c Z?" becomes "C X? Z?
  // " with option C and "X? Z? " with N. C wins if both are set; with neither, the regressor text
  // stays untouched.
  for (const std::string& w : poolTokens(commonRegressors)) {
    if (asciiUpperCopy(w) == "C") {
      hadConstant = true;
      continue;
    }
    words.push_back(w);
  }
  if (holdsWord(*options, "C")) {
    words.insert(words.begin(), "C");
    commonRegressors = joined(words);
  } else if (holdsWord(*options, "N")) {
    commonRegressors = joined(words);
  }
  (void)hadConstant;
}

// Answers true while an error is pending. Comparing the part before the parenthesis catches both
// "ar(1)" and a bare "AR".
bool PoolEqTran::hasArTerms() const {
  if (threadErrorPending()) return true;
  const std::string all = commonRegressors + " " + crossSectionRegressors + " " + periodRegressors;
  for (const std::string& token : poolTokens(optiontexts::upperOutsideQuotes(all))) {
    if (token.substr(0, token.find('(')) == "AR") return true;
  }
  return false;
}

// Tokens are counted, not characters, so a list of blanks is empty. A constant alone is enough as
// regressor.
bool PoolEqTran::hasRegressors() const {
  const auto filled = [](const std::string& t) { return !poolTokens(t).empty(); };
  return filled(dependentVariables) &&
         (filled(commonRegressors) || filled(crossSectionRegressors) || filled(periodRegressors));
}

// Both codes are worked out before either is stored, so an error leaves the old pair together.
void Pool::takeEffectsFromOptions() {
  if (threadErrorPending()) return;
  PoolEqTran tran;
  tran.readOptions(&options());
  const int32_t combination = tran.effectsCombination();
  const int32_t variant = tran.eglsVariant();
  if (threadErrorPending()) return;
  effectsKind_ = static_cast<int16_t>(combination);
  glsVariant_ = static_cast<int16_t>(variant);
}

void Pool::applyTransfer(const PoolEqTran& transfer, bool display) {
  if (threadErrorPending()) return;
  PoolSpecParts parts;
  parts.dependent = transfer.dependentVariables;
  // The same order as in readSpecification, so that a specification read and applied again keeps
  // each list under its own keyword.
  parts.lists = {transfer.commonRegressors,  transfer.crossSectionRegressors,  transfer.periodRegressors,
                 transfer.commonInstruments, transfer.crossSectionInstruments, transfer.periodInstruments};
  buildSpecText(parts);
  setSampleText(optiontexts::upperOutsideQuotes(transfer.sampleText));
  const int32_t combination = transfer.effectsCombination();
  const int32_t variant = transfer.eglsVariant();
  if (threadErrorPending()) return;
  effectsKind_ = static_cast<int16_t>(combination);
  glsVariant_ = static_cast<int16_t>(variant);
  if (method() != kSystemCopyMethod) setMethodCode(transfer.methodKind != 0 ? 2 : 1);
  EquationOptions& opts = options();
  // The options are written from a copy, so the caller's transfer stays as it was passed.
  PoolEqTran writer = transfer;
  (void)writer.writeOptions(opts, display);
}

}  // namespace tamrix
