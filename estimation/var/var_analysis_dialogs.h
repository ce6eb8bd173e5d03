#pragma once
// The records of a VAR's analysis dialogs (impulse responses, variance
// decompositions, SVAR options, the Johansen test), their filling from the
// settings and reading back, the conversion of impulses between names and
// numbers, and the runners the window library installs.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class ImpRsp;
class Table;
class SVARresults;
class VAR;
class vstring;

namespace ui {
class NativeWindow;
}

namespace varanalysis {
inline constexpr int32_t kNameChars = 16, kListChars = 256, kCountChars = 8;
inline constexpr int32_t kSvarTextChars = 3600, kJohansenListChars = 128, kJohansenRestrictionChars = 2400;
}  // namespace varanalysis

struct ImpulseResponseRecord {
  int32_t structural = 0, residualOneSD = 0, residualOneUnit = 0, generalized = 0, userSpecified = 0;
  std::string userMatrixName;
  int32_t choleskyDof = 0, choleskyNoDof = 0;
  std::string choleskyOrder;
  int32_t seNone = 0, seAnalytic = 0, seMonteCarlo = 0;
  std::string repetitionsText;
  int32_t displayTable = 0, displayMultiple = 0, displayCombined = 0;
  std::string impulsesText;
  std::string responsesText;
  std::string periodsText;
  int32_t accumulated = 0;
};

struct VarianceDecompositionRecord {
  std::string periodsText;
  std::string choleskyOrder;
  int32_t choleskyDecomposition = 0, structural = 0;
  int32_t seNone = 0, seAnalytic = 0, seMonteCarlo = 0;
  std::string repetitionsText;
  int32_t displayTable = 0, displayMultiple = 0, displayCombined = 0;
  std::string decompositionsText;
};

// The record of the "SVAR Options" sheet.
struct SVAROptionRecord {
  std::string restrictionText;
  std::string helpText;
  int32_t byText = 0, byMatrix = 0, longRunPattern = 0, shortRunPattern = 0;
  std::string aNameText, bNameText, lrNameText;
  int32_t normalizeSignBox = 0;
  std::string maxIterationsText, convergenceText;
  int32_t startFixed = 0, startUser = 0, startUniform = 0, startNormal = 0;
  std::string startValueText;
};

struct JohansenTestRecord {
  std::array<int32_t, 5> trendCaseRadios{};
  int32_t summarizeAll = 0;
  std::string exogenousText, lagText;
  int32_t criticalMHM = 1;
  std::string sizeText;
  int32_t criticalOsterwaldLenum = 0;
  int32_t imposeRestrictions = 0;
  std::string restrictionText, maxIterationsText, convergenceText;
};

// The settings into the records and back; false with the error pending for
// a count that is not a positive whole number.
void writeImpulseRecord(const ImpRsp& settings, ImpulseResponseRecord& record);
[[nodiscard]] bool readImpulseRecord(const ImpulseResponseRecord& record, ImpRsp& settings);
void writeDecompositionRecord(const ImpRsp& settings, VarianceDecompositionRecord& record);
[[nodiscard]] bool readDecompositionRecord(const VarianceDecompositionRecord& record, ImpRsp& settings);

// Impulses by name into their 1-based numbers (only when the first word is
// not a number), or numbers 1..k into names (only when it is); words that
// match nothing stay as typed, so that the run names them.
std::string impulsesToNumbers(const std::string& text, const std::vector<std::string>& names);
std::string impulsesToNames(const std::string& text, const std::vector<std::string>& names);

// The SVAR sheet's help text for the endogenous names.
std::string svarRestrictionHelpText(const std::vector<std::string>& names);

// The Johansen test record from the VAR, and the test's option words of it
// (case letter or S, the size, O).
void writeJohansenTestRecord(const VAR& var, JohansenTestRecord& record);
std::vector<std::string> johansenTestOptions(const JohansenTestRecord& record);

// The sheets, installed by the window library; 1 for OK.
struct VarAnalysisRunners {
  int32_t (*impulse)(const ui::NativeWindow*, ImpulseResponseRecord&, VAR&, const ImpRsp&) = nullptr;
  int32_t (*decomposition)(const ui::NativeWindow*, VarianceDecompositionRecord&, VAR&) = nullptr;
  int32_t (*svar)(const ui::NativeWindow*, SVAROptionRecord&, VAR&) = nullptr;
  int32_t (*johansen)(const ui::NativeWindow*, JohansenTestRecord&, bool withRestrictions, VAR&) = nullptr;
};
VarAnalysisRunners installVarAnalysisRunners(const VarAnalysisRunners& runners);
const VarAnalysisRunners& varAnalysisRunners();
// Whether a dialog can be shown: a runner and a user; otherwise error 80.
[[nodiscard]] bool canRunVarDialog(bool installed);
// The Johansen test view through its sheet: the record's lags and
// exogenous variables stand in for the VAR's during the run; a VEC keeps
// the restriction settings. Null after a cancel or with the error pending.
Table* johansenTestFromSheet(VAR& var);

// Whether structural impulses are on offer: results whose status is not 4.
bool hasStructuralResults(const VAR& var);

}  // namespace tamrix
