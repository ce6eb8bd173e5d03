/*
 * Turns lists of option words into two settings records, one for residual series and one for
 * conditional covariances, and hands the settings back as codes, numbers and text. A word is
 * trimmed, split at its first "=" and matched by its upper-cased name; a word that matches nothing
 * is passed over without an error. Parsed values pass one width check before they reach a text
 * field. Residual parsing adds to what the record already holds, so an init call comes first,
 * while covariance parsing starts from a reset. The covariance record is a single shared object.
 */
#include "estimation/system/sys_make_options.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The value stored in a field of `bytes` (terminator included); refused
// when it does not fit.
bool storeField(std::string& field, std::string_view value, size_t bytes, std::string_view option) {
  // The extra 1 is the terminating zero, so a 4-byte field takes "120" and refuses "1200". The
  // test comes before the assignment, so a refused value leaves the field's previous text in
  // place.
  if (value.size() + 1 > bytes) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(std::string(option).c_str()));
    return false;
  }
  field.assign(value);
  return true;
}

bool isWholeNumber(std::string_view w) {
  // One leading sign is dropped, so "+12" and "-3" pass while "+" alone, "" and "1.5" do not.
  if (!w.empty() && (w.front() == '+' || w.front() == '-')) w.remove_prefix(1);
  if (w.empty()) return false;
  for (char c : w)
    if (c < '0' || c > '9') return false;
  return true;
}

struct Word {
  std::string name;   // upper-cased; the whole word when it has no "="
  std::string value;  // as typed
  bool assigned = false;
};

Word splitWord(const vstring& word) {
  const std::string text(trimmedView(word.view(), BlankSet::kSpaceTab));
  Word w;
  // Only the first "=" separates: " name = a=b " gives the name NAME and the value "a=b". A word
  // such as "=x" ends up with an empty name, which both parsers skip.
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    w.name = asciiUpperCopy(text);
    return w;
  }
  w.assigned = true;
  w.name = asciiUpperCopy(trimmedView(std::string_view(text).substr(0, eq), BlankSet::kSpaceTab));
  w.value = std::string(trimmedView(std::string_view(text).substr(eq + 1), BlankSet::kSpaceTab));
  return w;
}

std::string inNameCase(std::string_view text) {
  vstring v(std::string(text).c_str());
  v.applyNameCase(false);
  return std::string(v.view());
}

}  // namespace

void MakeResidOptions::initForMake() {
  ordinary = 1;
  cholesky = sqrtCorrelation = sqrtCovariance = 0;
  forMake = 1;
  baseName = "RESID";
  lagText.clear();
  lagText2.clear();
}

void MakeResidOptions::initForLagTest(int32_t lags, int32_t number) {
  ordinary = 1;
  cholesky = sqrtCorrelation = sqrtCovariance = 0;
  forMake = 0;
  baseName.clear();
  lagText = std::to_string(lags);
  lagText2 = std::to_string(number);
}

bool MakeResidOptions::parseOptions(std::span<const vstring> words, bool standardized) {
  if (threadErrorPending()) return false;
  // The index follows kind(), not the codes taken by setKind(): Cholesky is 1 here and 0 there.
  // Setting all four flags together keeps exactly one on, so the last kind word wins.
  auto select = [this](int32_t kindIndex) {
    ordinary = kindIndex == 0;
    cholesky = kindIndex == 1;
    sqrtCorrelation = kindIndex == 2;
    sqrtCovariance = kindIndex == 3;
  };
  for (const vstring& raw : words) {
    const Word w = splitWord(raw);
    if (w.name.empty()) continue;
    if (w.assigned) {
      if (w.name == "BN" || w.name == "NAME" || w.name == "SAVE") {
        if (!storeField(baseName, inNameCase(w.value), kBaseNameBytes, w.name)) return false;
      } else if (w.name == "LAG") {
        // The named lag goes to the second text and a bare number to the first, so "4 lag=2" makes
        // lagNumbers() give 4 and 2. The value is not tested for digits here.
        if (!storeField(lagText2, w.value, kLagTextBytes, w.name)) return false;
      }
      continue;
    }
    if (standardized && w.name == "COR") select(2);
    if (standardized && w.name == "COV") select(3);
    if (standardized && (w.name == "CHOL" || w.name == "S")) select(1);
    if (w.name == "O") select(0);
    if (isWholeNumber(w.name) && !storeField(lagText, w.name, kLagTextBytes, "lags")) return false;
  }
  return true;
}

int32_t MakeResidOptions::kind() const {
  if (cholesky != 0) return 1;
  if (sqrtCorrelation != 0) return 2;
  if (sqrtCovariance != 0) return 3;
  return 0;
}

void MakeResidOptions::setKind(int32_t code) {
  // All the kind flags are cleared first so that the chain below has to set just one. forMake ends
  // at 0, which makes makeResidualGroup() use unnamed series.
  ordinary = cholesky = sqrtCorrelation = sqrtCovariance = 0;
  forMake = 0;
  lagText.clear();
  lagText2.clear();
  baseName.clear();
  if (code == 0)
    cholesky = 1;
  else if (code == 1)
    sqrtCovariance = 1;
  else if (code == 2)
    sqrtCorrelation = 1;
  else
    ordinary = 1;
}

void MakeResidOptions::lagNumbers(int32_t& first, int32_t& second) const {
  if (threadErrorPending()) return;
  first = std::atoi(lagText.c_str());
  second = std::atoi(lagText2.c_str());
}

void MakeResidOptions::baseNameText(std::string& out) const {
  if (threadErrorPending()) return;
  out = asciiUpperOutsideQuotes(baseName);
}

MakeGarchOptions::MakeGarchOptions() { reset(); }

void MakeGarchOptions::reset() {
  displayKind = 0;
  graphForm = 1;
  listForm = 0;
  matrixForm = 0;
  groupVariances = 1;
  includePresample = 0;
  presampleChoice = 0;
  dateChoice = 1;
  scale = 0;
  elements = 0;
  baseName = "GARCH_";
  equationCount = 0;
  systemName = vstring();
}

bool MakeGarchOptions::setContext(std::string_view sample, int32_t equations, std::string_view variables,
                                  const vstring& name) {
  if (threadErrorPending()) return false;
  const std::string_view trimmed = trimmedView(sample, BlankSet::kSpaceTab);
  // find_first_of() gives npos for a sample of one word, and min turns that into the full length.
  // "1990 2020" gives the date "1990".
  const std::string_view first = trimmed.substr(0, std::min(trimmed.find_first_of(" \t"), trimmed.size()));
  // Checked on copies so that a refused context leaves the record as it was.
  std::string s, d, v;
  if (!storeField(s, sample, kSampleTextBytes, "SMPL") || !storeField(d, first, kDateTextBytes, "DATE") ||
      !storeField(v, variables, kVariablesTextBytes, "variables"))
    return false;
  sampleText = std::move(s);
  dateText = std::move(d);
  variablesText = std::move(v);
  equationCount = equations;
  elements = equations < 2 ? 2 : 0;
  systemName = name;
  return true;
}

bool MakeGarchOptions::parseOptions(std::span<const vstring> words) {
  if (threadErrorPending()) return false;
  // reset() also clears systemName, equationCount and the elements choice made by setContext(), so
  // those do not survive a parse; the sample, date and variables texts do.
  reset();
  for (const vstring& raw : words) {
    const Word w = splitWord(raw);
    if (w.name.empty()) continue;
    if (w.assigned) {
      if (w.name == "DATE" && !storeField(dateText, w.value, kDateTextBytes, w.name)) return false;
      if (w.name == "NAME" && !storeField(baseName, inNameCase(w.value), kBaseNameBytes, w.name)) return false;
      continue;
    }
    if (w.name == "MAT") {
      matrixForm = 1;
      graphForm = listForm = 0;
    } else if (w.name == "GRAPH") {
      graphForm = 1;
      matrixForm = listForm = 0;
    } else if (w.name == "LIST") {
      listForm = 1;
      graphForm = matrixForm = 0;
    } else if (w.name == "PRE") {
      includePresample = 1;
    } else if (w.name == "COR") {
      displayKind = 1, scale = 2, elements = 1;
    } else if (w.name == "COV") {
      displayKind = 0, scale = 0, elements = 0;
    } else if (w.name == "VAR") {
      displayKind = 2, scale = 0, elements = 2;
    } else if (w.name == "SD") {
      displayKind = 3, scale = 1, elements = 2;
    }
  }
  // The test waits until the words are all read, as MAT and VAR may come in either order. "mat
  // var" and "sd mat" are refused, but "mat var cov" is not, since COV puts elements back to 0.
  if (matrixForm == 1 && elements == 2 && (scale == 0 || scale == 1)) {
    threadErrorSet(kMatrixVarianceOnlyError);
    return false;
  }
  return true;
}

bool MakeGarchOptions::setVariables(std::string_view text) {
  if (threadErrorPending()) return false;
  const size_t at = text.find('@');
  // "x@a b" stores "a b" and "x@" stores an empty text, whereas an empty argument leaves the
  // stored text alone.
  if (at != std::string_view::npos) return storeField(variablesText, text.substr(at + 1), kVariablesTextBytes, "@");
  if (text.empty()) return true;
  return storeField(variablesText, text, kVariablesTextBytes, "variables");
}

MakeGarchOptions& makeGarchOptions() {
  static MakeGarchOptions options;
  return options;
}

void MakeGarchOptions::systemNameText(std::string& out) const {
  if (threadErrorPending()) return;
  out = std::string(systemName.view());
}

}  // namespace tamrix
