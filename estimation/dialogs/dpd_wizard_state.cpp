/*
 * Carries the dynamic panel wizard's choices between texts and fields. fromTransfer splits the
 * specification and instrument texts into words and sorts them into the state; regressorText and
 * instrumentText join the fields into texts again, and applyToTransfer writes those texts with the
 * GMM codes once result is kFinished. Both directions rely on wordsOf, so a quoted name or a
 * parenthesised expression containing blanks travels as one word. lags, iterations, weighting and
 * standardErrors are not read from the transfer and start at their defaults.
 */
#include "estimation/dialogs/dpd_wizard_state.h"

#include <cctype>
#include <vector>

#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "objects/date_structure.h"
#include "runtime/dates/frequency_calendar.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kUndatedFrequency = 39;

// The words of a text split at blanks outside quotes and parentheses.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // A blank ends a word only outside quotes and at depth 0, so y log(x + 1) "a b" yields three
  // words. An unclosed quote or parenthesis carries the rest of the text into one word.
  int32_t depth = 0;
  bool quoted = false;
  for (const char ch : text) {
    if (ch == '"') quoted = !quoted;
    if (!quoted) {
      if (ch == '(') ++depth;
      if (ch == ')' && depth > 0) --depth;
    }
    if (!quoted && depth == 0 && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // collected.
      word.clear();
      continue;
    }
    word += ch;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A word's name: upper-cased, without a trailing parenthesised group.
std::string nameOf(const std::string& word) {
  std::string name = asciiUpperCopy(word);
  if (!name.empty() && name.back() == ')') {
    int32_t depth = 0;
    // Walks back to the parenthesis that matches the last one: Y(-1) gives Y, and LOG(X)(-1) gives
    // LOG(X). Without a match the name stays whole.
    for (size_t i = name.size(); i-- > 0;) {
      if (name[i] == ')') ++depth;
      if (name[i] == '(' && --depth == 0) {
        name.resize(i);
        break;
      }
    }
  }
  return name;
}

bool isListSpecification(const std::string& text) {
  const ThreadErrorScope aside;
  return vstring(text.c_str()).topLevelEqualsPosition() == 0;
}

void appendWord(std::string& list, const std::string& word) {
  if (!list.empty()) list += ' ';
  list += word;
}

bool isUndatedPanel() {
  const Page* page = currentPage();
  if (page == nullptr) return false;
  const DateStructure& structure = page->structure();
  return structure.calendar().frequencyCode() == kUndatedFrequency && !structure.isDatedById();
}

}  // namespace

std::string removeDuplicateWords(std::string_view text) {
  std::vector<std::string> kept;
  for (std::string word : wordsOf(optiontexts::upperOutsideQuotes(text))) {
    // Blanks inside a word go, except within quotes.
    std::string packed;
    bool quoted = false;
    for (const char ch : word) {
      if (ch == '"') quoted = !quoted;
      if (!quoted && (ch == ' ' || ch == '\t')) continue;
      packed += ch;
    }
    // Words are compared after upper-casing and packing, so log(x + 1) and LOG(X+1) count as one;
    // the first occurrence keeps its place.
    bool seen = false;
    for (const std::string& k : kept) seen = seen || k == packed;
    if (!seen) kept.push_back(std::move(packed));
  }
  std::string joined;
  for (const std::string& k : kept) appendWord(joined, k);
  return joined;
}

std::string laggedTerm(const std::string& text, int32_t lag) {
  bool plain = !text.empty();
  // The cast matters because std::isalnum is undefined for a negative char. Anything but letters,
  // digits and underscores makes the text an expression: X lagged by 2 is X(-2), X-Z is (X-Z)(-2).
  for (const char ch : text)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) plain = false;
  const std::string shift = "(-" + std::to_string(lag) + ")";
  return plain ? text + shift : "(" + text + ")" + shift;
}

DpdWizardState DpdWizardState::fromTransfer(const PanelEstTran& transfer, const EstimationDialogText& text) {
  DpdWizardState state;
  const std::string specification = trimmedText(text.specification(), BlankSet::kSpaceTabLine);
  std::string dependentName;
  // An empty specification or one with a top-level equals sign leaves dependent, regressors and
  // dependentName empty. The emptiness test also guards words.front().
  if (!specification.empty() && isListSpecification(specification)) {
    const std::vector<std::string> words = wordsOf(specification);
    state.dependent = words.front();
    dependentName = nameOf(words.front());
    // Words naming the dependent, lagged or not, are left out, since regressorText generates the
    // lags itself from the lags field.
    for (size_t i = 1; i < words.size(); ++i)
      if (nameOf(words[i]) != dependentName) appendWord(state.regressors, words[i]);
  }
  for (const std::string& written : wordsOf(text.instruments())) {
    const std::string word = asciiUpperCopy(written);
    if (word.rfind("@DYN(", 0) == 0) {
      appendWord(state.dynamicInstruments, word);
    } else if (word.rfind("@LEV(", 0) == 0) {
      // Cuts the five characters of the prefix and the last character: @LEV(X) has size 7 and
      // leaves X. An empty @LEV() has size 6 and is dropped. instrumentText puts the wrapper back
      // around each word.
      if (word.size() > 6) appendWord(state.levelInstruments, word.substr(5, word.size() - 6));
    } else if (nameOf(word) != dependentName) {
      appendWord(state.transformedInstruments, word);
    }
  }
  state.orthogonal = transfer.crossSectionEffects == tscx::kOrthogonalDeviations ? 1 : 0;
  state.periodDummies = transfer.periodEffects == tscx::kFixed ? 1 : 0;
  // levelPer has the opposite sense to this flag; applyToTransfer inverts it again when writing.
  state.transformPeriodDummies = transfer.levelPer == 0 ? 1 : 0;
  state.undatedPanel = isUndatedPanel() ? 1 : 0;
  return state;
}

std::string DpdWizardState::regressorText() const {
  std::string text = dependent;
  const std::string y = trimmedText(dependent, BlankSet::kSpaceTab);
  // With dependent y, lags 2 and regressors "x y(-1)", the result is "Y Y(-1) Y(-2) X": the
  // generated lag comes first and the typed one is dropped as a repeat.
  if (!y.empty())
    for (int32_t i = 1; i <= lags; ++i) appendWord(text, laggedTerm(y, i));
  appendWord(text, regressors);
  return removeDuplicateWords(text);
}

std::string DpdWizardState::instrumentText() const {
  std::string text = dynamicInstruments + " " + transformedInstruments + " ";
  for (const std::string& word : wordsOf(levelInstruments)) text += "@lev(" + word + ") ";
  return text;
}

bool DpdWizardState::fitsTextBlock() const {
  // The comparison is strict, so a text as long as the block's size is already refused.
  return regressorText().size() < static_cast<size_t>(EstimationDialogText::kSpecificationSize) &&
         instrumentText().size() < static_cast<size_t>(EstimationDialogText::kInstrumentSize);
}

bool DpdWizardState::applyToTransfer(PanelEstTran& transfer, EstimationDialogText& text) const {
  if (threadErrorPending() || result != kFinished) return false;
  const std::string specification = optiontexts::nameCased(regressorText(), regressorText().size());
  const std::string instruments = optiontexts::nameCased(instrumentText(), instrumentText().size());
  // Both texts are checked before anything changes.
  if (!fitsTextBlock()) {
    threadErrorSet(kDialogTextTooLongError);
    return false;
  }
  // Both codes are worked out in locals before the first write, so a choice out of range returns
  // false with the texts and the transfer untouched.
  int32_t gmm = 0;
  switch (weighting) {
    // This is the one weighting whose code depends on the transformation: 0 with orthogonal
    // deviations, 8 with first differences.
    case kFixedWeights: gmm = orthogonal != 0 ? 0 : 8; break;
    case kPeriodSur: gmm = 6; break;
    case kWhitePeriod: gmm = 2; break;
    default: threadErrorSet(errorcode::kInternal); return false;
  }
  int32_t covariance = 0;
  switch (standardErrors) {
    case kFixedWeights: covariance = 0; break;
    case kPeriodSur: covariance = 6; break;
    case kWhitePeriod: covariance = 2; break;
    default: threadErrorSet(errorcode::kInternal); return false;
  }
  (void)text.setSpecification(specification);
  (void)text.setInstruments(instruments);
  transfer.crossSectionEffects = orthogonal != 0 ? tscx::kOrthogonalDeviations : tscx::kFirstDifferences;
  transfer.periodEffects = periodDummies != 0 ? tscx::kFixed : tscx::kNoEffects;
  transfer.levelPer = transformPeriodDummies != 0 ? 0 : 1;
  transfer.gmmWeighting = gmm;
  transfer.coefCovariance = covariance;
  // All four flags are cleared first, so one left on by earlier settings cannot stay beside the
  // one set below.
  transfer.iterOneC = transfer.iterSim = transfer.iterSeq = transfer.iterOneB = 0;
  if (iterations == kIterate)
    transfer.iterSeq = 1;
  else
    transfer.iterOneB = 1;
  return true;
}

}  // namespace tamrix
