// The VAR's side of its analysis dialogs: records filled from the settings
// and read back, impulse conversions, the SVAR help text and the runners.

#include "estimation/var/var_analysis_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/johansen_test.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_ma_numerics.h"
#include "estimation/var/var_object.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using varanalysis::kCountChars, varanalysis::kJohansenListChars, varanalysis::kJohansenRestrictionChars,
    varanalysis::kListChars, varanalysis::kNameChars, varanalysis::kSvarTextChars;

// One set of dialog callbacks shared by the whole program. A null johansen entry means that dialog
// cannot be run, which canRunVarDialog turns into an error.
VarAnalysisRunners theRunners;

bool isNumberWord(const std::string& w) {
  if (w.empty()) return false;
  const char* end = nullptr;
  (void)scanCNumber(w.c_str(), &end);
  // The scan must use at least one character and reach the end of the word: "2" is a number, while
  // "2X" stops at the X and is not.
  return end != w.c_str() && *end == '\0';
}

// A positive whole count from a text; false with error 998 naming it.
bool readCount(const std::string& text, const char* what, int32_t& out) {
  const std::string t = trimmedText(text, BlankSet::kSpaceTab);
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  // The empty test is needed because strtol leaves end at the terminator for an empty text, which
  // would otherwise look fully read. "12a" fails at the a, "0" fails the lower bound, and a value
  // too large for long is returned as the largest long and fails the upper one. out is not touched
  // on failure.
  if (t.empty() || *end != '\0' || v < 1 || v > 1000000) {
    threadErrorSetWithTexts(errorcode::kMessageText,
                            vstring((std::string("Invalid number of ") + what + ": " + t).c_str()),
                            vstring());
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

// Spreads one kind over three radio flags, exactly one of which is set when kind is one of the
// three constants. readSe is the way back.
void writeSe(int32_t kind, int32_t& none, int32_t& analytic, int32_t& monteCarlo) {
  none = kind == ImpRsp::kSeNone ? 1 : 0;
  analytic = kind == ImpRsp::kSeAnalytic ? 1 : 0;
  monteCarlo = kind == ImpRsp::kSeMonteCarlo ? 1 : 0;
}

// Monte Carlo is tested first and wins if both flags are set; with neither set the answer is no
// standard errors, so the "none" flag need not be passed.
int32_t readSe(int32_t analytic, int32_t monteCarlo) {
  return monteCarlo != 0 ? ImpRsp::kSeMonteCarlo : analytic != 0 ? ImpRsp::kSeAnalytic : ImpRsp::kSeNone;
}

// Display codes are 0 for a table, 1 for multiple graphs and 2 for combined graphs. readDisplay
// returns 0 when neither graph flag is set.
void writeDisplay(int32_t display, int32_t& table, int32_t& multiple, int32_t& combined) {
  table = display == 0 ? 1 : 0;
  multiple = display == 1 ? 1 : 0;
  combined = display == 2 ? 1 : 0;
}

int32_t readDisplay(int32_t multiple, int32_t combined) { return combined != 0 ? 2 : multiple != 0 ? 1 : 0; }

}  // namespace

// Starts from a fresh record so that nothing from an earlier run remains, then turns the impulse
// kind into one flag for each choice. Texts are cut to one less than their field's capacity.
void writeImpulseRecord(const ImpRsp& s, ImpulseResponseRecord& r) {
  r = ImpulseResponseRecord{};
  r.structural = s.impulseKind == varnum::kImpulseStructural ? 1 : 0;
  r.residualOneSD = s.impulseKind == varnum::kImpulseOneSd ? 1 : 0;
  r.residualOneUnit = s.impulseKind == varnum::kImpulseOneUnit ? 1 : 0;
  r.generalized = s.impulseKind == varnum::kImpulseGeneralized ? 1 : 0;
  r.userSpecified = s.impulseKind == varnum::kImpulseUser ? 1 : 0;
  r.choleskyDof = s.impulseKind == varnum::kImpulseCholesky ? 1 : 0;
  r.choleskyNoDof = s.impulseKind == varnum::kImpulseCholeskyNoDof ? 1 : 0;
  r.userMatrixName = leadingText(s.userMatrixName, kNameChars - 1);
  r.choleskyOrder = leadingText(s.choleskyOrder, kListChars - 1);
  writeSe(s.seKind, r.seNone, r.seAnalytic, r.seMonteCarlo);
  r.repetitionsText = leadingText(std::to_string(s.repetitions), kCountChars - 1);
  writeDisplay(s.display, r.displayTable, r.displayMultiple, r.displayCombined);
  r.impulsesText = leadingText(s.impulsesText, kListChars - 1);
  r.responsesText = leadingText(s.responsesText, kListChars - 1);
  r.periodsText = leadingText(std::to_string(s.periods), kCountChars - 1);
  r.accumulated = s.accumulated ? 1 : 0;
}

bool readImpulseRecord(const ImpulseResponseRecord& r, ImpRsp& s) {
  if (threadErrorPending()) return false;
  int32_t periods = 0, repetitions = 0;
  if (!readCount(r.periodsText, "periods", periods)) return false;
  // Repetitions matter only for Monte Carlo errors, so a blank or invalid field is accepted
  // otherwise and the stored count is kept. Both counts are read into locals first, so a false
  // return leaves the settings unchanged.
  if (r.seMonteCarlo != 0 && !readCount(r.repetitionsText, "repetitions", repetitions)) return false;
  s.periods = periods;
  if (r.seMonteCarlo != 0) s.repetitions = repetitions;
  // The first flag set in this order decides. The Cholesky kind with degrees of freedom is the
  // fallback, which is why choleskyDof itself is not tested.
  s.impulseKind = r.structural != 0        ? varnum::kImpulseStructural
                  : r.residualOneSD != 0   ? varnum::kImpulseOneSd
                  : r.residualOneUnit != 0 ? varnum::kImpulseOneUnit
                  : r.generalized != 0     ? varnum::kImpulseGeneralized
                  : r.userSpecified != 0   ? varnum::kImpulseUser
                  : r.choleskyNoDof != 0   ? varnum::kImpulseCholeskyNoDof
                                           : varnum::kImpulseCholesky;
  s.userMatrixName = trimmedText(r.userMatrixName, BlankSet::kSpaceTab);
  s.choleskyOrder = trimmedText(r.choleskyOrder, BlankSet::kSpaceTab);
  s.seKind = readSe(r.seAnalytic, r.seMonteCarlo);
  s.display = readDisplay(r.displayMultiple, r.displayCombined);
  // Combined graphs carry no standard errors.
  if (s.display == 2) s.seKind = ImpRsp::kSeNone;
  s.impulsesText = trimmedText(r.impulsesText, BlankSet::kSpaceTab);
  s.responsesText = trimmedText(r.responsesText, BlankSet::kSpaceTab);
  s.accumulated = r.accumulated != 0;
  return true;
}

// Shows the shared impulse settings in the smaller decomposition dialog. Every kind other than
// structural appears as Cholesky, and the list of variables to decompose is taken from the
// responses.
void writeDecompositionRecord(const ImpRsp& s, VarianceDecompositionRecord& r) {
  r = VarianceDecompositionRecord{};
  r.periodsText = leadingText(std::to_string(s.periods), kCountChars - 1);
  r.choleskyOrder = leadingText(s.choleskyOrder, kListChars - 1);
  r.structural = s.impulseKind == varnum::kImpulseStructural ? 1 : 0;
  r.choleskyDecomposition = 1 - r.structural;
  // The dialog offers no analytic standard errors for a decomposition: an
  // impulse's analytic choice shows as none, so that one button is chosen.
  writeSe(s.seKind == ImpRsp::kSeAnalytic ? ImpRsp::kSeNone : s.seKind, r.seNone, r.seAnalytic, r.seMonteCarlo);
  r.repetitionsText = leadingText(std::to_string(s.repetitions), kCountChars - 1);
  writeDisplay(s.display, r.displayTable, r.displayMultiple, r.displayCombined);
  r.decompositionsText = leadingText(s.responsesText, kListChars - 1);
}

// Works like readImpulseRecord, with both counts checked before any setting changes. The impulse
// list, the user matrix name and the accumulated setting have no place in this dialog and keep
// their values.
bool readDecompositionRecord(const VarianceDecompositionRecord& r, ImpRsp& s) {
  if (threadErrorPending()) return false;
  int32_t periods = 0, repetitions = 0;
  if (!readCount(r.periodsText, "periods", periods)) return false;
  if (r.seMonteCarlo != 0 && !readCount(r.repetitionsText, "repetitions", repetitions)) return false;
  s.periods = periods;
  if (r.seMonteCarlo != 0) s.repetitions = repetitions;
  s.impulseKind = r.structural != 0 ? varnum::kImpulseStructural : varnum::kImpulseCholesky;
  s.choleskyOrder = trimmedText(r.choleskyOrder, BlankSet::kSpaceTab);
  s.display = readDisplay(r.displayMultiple, r.displayCombined);
  // Relies on the display read just above. The whole "or" is the condition here, so combined
  // graphs and a structural decomposition both give no standard errors, whatever the buttons say.
  s.seKind = s.display == 2 || r.structural != 0 ? ImpRsp::kSeNone : readSe(r.seAnalytic, r.seMonteCarlo);
  s.responsesText = trimmedText(r.decompositionsText, BlankSet::kSpaceTab);
  return true;
}

// The first word decides for the whole text: if it is a number, the text is returned as it came.
// With the names GDP and CPI, "cpi gdp" becomes "2 1 ", trailing blank included. Matching uses the
// upper-cased words, but a word that matches no name is kept as the user typed it.
std::string impulsesToNumbers(const std::string& text, const std::vector<std::string>& names) {
  const std::vector<std::string> words = commandTokens(upperCasedOutsideQuotes(text));
  if (words.empty() || isNumberWord(words[0])) return text;
  const std::vector<std::string> typed = commandTokens(text);
  std::string out;
  for (size_t w = 0; w < words.size(); ++w) {
    std::string piece = w < typed.size() ? typed[w] : words[w];
    for (size_t i = 0; i < names.size(); ++i) {
      if (namesMatch(upperCasedOutsideQuotes(names[i]), words[w])) {
        piece = std::to_string(i + 1);
        // Stops at the first match, so a name listed twice gets its lower number.
        break;
      }
    }
    out += piece + ' ';
  }
  return out;
}

// The reverse of impulsesToNumbers, run only when the first word is a number. With the names GDP
// and CPI, "2 1" becomes "CPI GDP ", while "3" and "1.5" name no variable and stay as typed.
std::string impulsesToNames(const std::string& text, const std::vector<std::string>& names) {
  const std::vector<std::string> words = commandTokens(upperCasedOutsideQuotes(text));
  if (words.empty() || !isNumberWord(words[0])) return text;
  const std::vector<std::string> typed = commandTokens(text);
  std::string out;
  for (size_t w = 0; w < words.size(); ++w) {
    std::string piece = w < typed.size() ? typed[w] : words[w];
    if (isNumberWord(words[w])) {
      const double a = scanCNumber(words[w].c_str());
      // The range is tested before the conversion to an integer, so a huge value never reaches the
      // cast. The last test rejects fractions: 1.5 cuts to 1 and no longer compares equal.
      if (a >= 1 && a <= static_cast<double>(names.size()) &&
          a == static_cast<double>(static_cast<int64_t>(a)))
        piece = names[static_cast<size_t>(a) - 1];
    }
    out += piece + ' ';
  }
  return out;
}

// Writes a worked example that fits the user's own variable list. Each equation uses the residuals
// of the ones before it and then its own shock, with coefficients numbered straight through.
std::string svarRestrictionHelpText(const std::vector<std::string>& names) {
  std::string out = "Endogenous variable list:\r\n";
  for (size_t i = 0; i < names.size(); ++i)
    out += "@e" + std::to_string(i + 1) + " = " + names[i] + " residuals\r\n";
  out += "\r\nShort-run example:\r\n@e1 = C(1)*@u1\r\n";
  // C(1) is used up by the fixed first equation. For three variables the loop gives C(2)*@e1 +
  // C(3)*@u2, then C(4)*@e1 + C(5)*@e2 + C(6)*@u3.
  int32_t c = 2;
  for (size_t i = 2; i <= names.size(); ++i) {
    std::string line = "@e" + std::to_string(i) + " = ";
    for (size_t j = 1; j < i; ++j) line += "C(" + std::to_string(c++) + ")*@e" + std::to_string(j) + " + ";
    line += "C(" + std::to_string(c++) + ")*@u" + std::to_string(i);
    out += line + "\r\n";
  }
  out += "\r\nLong-run example:\r\n@LR2(@u1) = 0\r\n";
  return out;
}

void SVARhandler::writeDialogRecord(SVAROptionRecord& r, const std::string& endogenousText) const {
  r = SVAROptionRecord{};
  r.aNameText = leadingText(results.aName, kNameChars - 1);
  r.bNameText = leadingText(results.bName, kNameChars - 1);
  r.lrNameText = leadingText(results.lrName, kNameChars - 1);
  if (varObject.svarText != nullptr && varObject.svarText->length() > 0)
    r.restrictionText = leadingText(
        std::string(varObject.svarText->text(), static_cast<size_t>(varObject.svarText->length())),
        kSvarTextChars - 1);
  // The @e numbers follow the order of the endogenous list passed in, so the caller must give the
  // list as it stands for this VAR.
  r.helpText = leadingText(svarRestrictionHelpText(commandTokens(upperCasedOutsideQuotes(endogenousText))),
                              kSvarTextChars - 1);
  // Types 1 and 2 are the short-run and long-run matrix patterns; every other type is shown as
  // restrictions by text.
  r.byMatrix = results.restrictionType == 1 || results.restrictionType == 2 ? 1 : 0;
  r.byText = 1 - r.byMatrix;
  r.shortRunPattern = results.restrictionType == 1 ? 1 : 0;
  r.longRunPattern = results.restrictionType == 2 ? 1 : 0;
  r.maxIterationsText = leadingText(std::to_string(results.maxIterations), kNameChars - 1);
  // A missing convergence value is written as "NA", the word readDialogRecord turns back into a
  // missing value.
  r.convergenceText =
      leadingText(isNA(results.convergence) ? std::string("NA")
                                            : formatCNumber(cformat::kTwelveDigits, results.convergence),
                  kNameChars - 1);
  r.normalizeSignBox = results.normalizeSign;
  r.startFixed = results.startKind == 0 ? 1 : 0;
  r.startUniform = results.startKind == 1 ? 1 : 0;
  r.startNormal = results.startKind == 2 ? 1 : 0;
  r.startUser = results.startKind == 3 ? 1 : 0;
  // The start value has a meaning only for a fixed start, so for the other kinds the field keeps
  // the record's default.
  if (results.startKind == 0)
    r.startValueText =
        leadingText(formatCNumber(cformat::kTwelveDigits, results.startConstant), kNameChars - 1);
}

void SVARhandler::readDialogRecord(const SVAROptionRecord& r) {
  // By matrix, short-run is the default unless the long-run pattern is chosen. By text, a type of
  // 4 is kept as it is and anything else becomes 3.
  if (r.byMatrix != 0)
    results.restrictionType = r.longRunPattern != 0 ? 2 : 1;
  else if (results.restrictionType != 4)
    results.restrictionType = 3;
  results.aName = trimmedText(r.aNameText, BlankSet::kSpaceTab);
  results.bName = trimmedText(r.bNameText, BlankSet::kSpaceTab);
  results.lrName = trimmedText(r.lrNameText, BlankSet::kSpaceTab);
  if (varObject.svarText == nullptr) varObject.svarText = std::make_unique<TextObject>();
  // Cleared before the append so that the new text replaces the old one. An empty field leaves the
  // text object in place but blank.
  varObject.svarText->clearText();
  if (!r.restrictionText.empty()) varObject.svarText->appendBuffer(r.restrictionText);
  results.maxIterations = std::atoi(r.maxIterationsText.c_str());
  const std::string conv = trimmedText(r.convergenceText, BlankSet::kSpaceTab);
  results.convergence = asciiUpperCopy(conv) == "NA" ? NA : scanCNumber(conv.c_str());
  results.normalizeSign = r.normalizeSignBox != 0 ? 1 : 0;
  // User, uniform and normal starts are tested in that order, and a fixed start is what remains.
  // The constant is then read only for that kind, so choosing another start does not disturb the
  // stored value.
  results.startKind = r.startUser != 0 ? 3 : r.startUniform != 0 ? 1 : r.startNormal != 0 ? 2 : 0;
  if (results.startKind == 0) results.startConstant = scanCNumber(r.startValueText.c_str());
}

void writeJohansenTestRecord(const VAR& var, JohansenTestRecord& r) {
  r = JohansenTestRecord{};
  // Index 2, the third trend case, is preselected when the VAR's trend code matches none of the
  // five. Otherwise case c selects radio c - 1, so case 4 gives index 3.
  size_t radio = 2;
  for (int32_t c = 1; c <= 5; ++c)
    if (johansenTrendCode(c) == var.trendCase) radio = static_cast<size_t>(c - 1);
  r.trendCaseRadios[radio] = 1;
  r.exogenousText = leadingText(var.exogText, kJohansenListChars - 1);
  r.lagText = leadingText(var.lagText, kJohansenListChars - 1);
  // With these two presets and an untouched sheet, johansenTestOptions passes 0.05 as the test
  // size.
  r.criticalMHM = 1;
  r.sizeText = "0.05";
  r.imposeRestrictions = var.restrictCoint ? 1 : 0;
  if (var.cointText != nullptr && var.cointText->length() > 0)
    r.restrictionText =
        leadingText(std::string(var.cointText->text(), static_cast<size_t>(var.cointText->length())),
                       kJohansenRestrictionChars - 1);
  const Settings& settings = globalSettings();
  // The VAR's own limit is used when it is positive; zero or less means none was set and the
  // global setting is shown. The convergence value below follows the same rule.
  r.maxIterationsText =
      std::to_string(var.johansen.maxIterations > 0 ? var.johansen.maxIterations : settings.maxIterations);
  r.convergenceText = formatCNumber(
      cformat::kTwelveDigits, var.johansen.tolerance > 0.0 ? var.johansen.tolerance : settings.convergence);
}

// Turns the choices into the word list the test takes, trend word first. The third radio with size
// 0.05 gives "C" and "0.05"; a summary of all cases gives "S" in place of the letter.
std::vector<std::string> johansenTestOptions(const JohansenTestRecord& r) {
  std::vector<std::string> words;
  if (r.summarizeAll != 0) {
    words.emplace_back("S");
  } else {
    for (size_t i = 0; i < 5; ++i)
      if (r.trendCaseRadios[i] != 0) words.emplace_back(1, static_cast<char>('A' + i));
  }
  // The Osterwald-Lenum choice goes in as "O" and leaves the size out. A blank size adds no word.
  if (r.criticalOsterwaldLenum != 0) {
    words.emplace_back("O");
  } else {
    const std::string size = trimmedText(r.sizeText, BlankSet::kSpaceTab);
    if (!size.empty()) words.push_back(size);
  }
  return words;
}

// Returns the runners that were in place, so a caller can put them back afterwards.
VarAnalysisRunners installVarAnalysisRunners(const VarAnalysisRunners& runners) {
  const VarAnalysisRunners previous = theRunners;
  theRunners = runners;
  return previous;
}

const VarAnalysisRunners& varAnalysisRunners() { return theRunners; }

bool canRunVarDialog(bool installed) {
  // An error already pending is left as it is, so its cause is not replaced by the batch message
  // below.
  if (threadErrorPending()) return false;
  if (!installed || !ui::canAskUser()) {
    threadErrorSet(errorcode::kIncompleteInBatch);
    return false;
  }
  return true;
}

Table* johansenTestFromSheet(VAR& var) {
  if (!canRunVarDialog(theRunners.johansen != nullptr)) return nullptr;
  JohansenTestRecord record;
  writeJohansenTestRecord(var, record);
  const bool vec = var.kind == 1;
  // Any answer but 1 ends here, before the VAR has been changed.
  if (theRunners.johansen(nullptr, record, vec, var) != 1) return nullptr;
  // For a VEC the restriction settings are stored in the VAR and stay there after the test, so the
  // next sheet opens with them.
  if (vec) {
    var.restrictCoint = record.imposeRestrictions != 0;
    if (var.cointText == nullptr) var.cointText = std::make_unique<TextObject>();
    var.cointText->clearText();
    if (!record.restrictionText.empty()) var.cointText->appendBuffer(record.restrictionText);
    var.johansen.maxIterations = std::atoi(record.maxIterationsText.c_str());
    var.johansen.tolerance = scanCNumber(record.convergenceText.c_str());
  }
  // The test takes its lags and exogenous list from the VAR itself, so the sheet's values are put
  // in for the run and the VAR's own are restored after it. Without the restore, a test would
  // change the specification.
  const std::string lags = var.lagText, exog = var.exogText;
  var.lagText = trimmedText(record.lagText, BlankSet::kSpaceTab);
  var.exogText = joinedWords(commandTokens(upperCasedOutsideQuotes(record.exogenousText)));
  std::vector<vstring> words;
  for (const std::string& w : johansenTestOptions(record)) words.emplace_back(w.c_str());
  Table* table = JohansenTest::run(var, words);
  var.lagText = lags;
  var.exogText = exog;
  return table;
}

// Results with status 4 count as absent, just like a null pointer.
bool hasStructuralResults(const VAR& var) {
  return var.svarResults != nullptr && var.svarResults->status != 4;
}

}  // namespace tamrix
