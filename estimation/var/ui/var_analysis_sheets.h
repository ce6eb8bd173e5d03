/*
 * Declares the pages and the dialog through which a user edits the settings of a VAR analysis,
 * together with the functions that assemble the pages into tabbed sheets. Each window is given a
 * record by reference and moves values between that record and its controls in exchangeData, where
 * the save flag gives the direction. The pages of a sheet work on the record passed to its
 * factory, so that record is the state they share. The installer at the end makes the dialogs
 * available to the VAR's analyses.
 */
#pragma once
// The windows of a VAR's analysis dialogs: the "Impulse Responses" sheet,
// the variance decomposition dialog, the "SVAR Options" sheet and the
// "Johansen Cointegration Test" sheet, each over its record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/property_sheet.h"

class QWidget;

namespace tamrix {

// Forward declarations are enough because this header only refers to these types by reference;
// code that reads their members needs the full definitions.
class ImpRsp;
class VAR;
struct ImpulseResponseRecord;
struct JohansenTestRecord;
struct SVAROptionRecord;
struct VarianceDecompositionRecord;

namespace varirf {
inline constexpr const char* kImpulseCaption = "Impulse Responses";
inline constexpr const char* kDisplayTemplate = "VAR_ImpRspDisplay";
inline constexpr const char* kImpulseTemplate = "VAR_ImpRspImpulse";
inline constexpr const char* kDecompTemplate = "VAR_VDecomp";
inline constexpr const char* kSvarCaption = "SVAR Options";
inline constexpr const char* kSvarRestrictTemplate = "VAR_SVARrestrict";
inline constexpr const char* kSvarOptimTemplate = "VAR_SVARoptim";
inline constexpr const char* kCointCaption = "Johansen Cointegration Test";
inline constexpr const char* kCointExogTemplate = "VAR_CointExog";
// Impulse responses.
inline constexpr int32_t kPeriods = 2100, kOneSd = 2101, kGeneralized = 2102, kUser = 2103,
                         kUserMatrix = 2104;
// The impulse ids skip 2116 and 2120, so a loop from the first id to the last would meet numbers
// that have no name here.
inline constexpr int32_t kCholeskyDof = 2105, kCholeskyOrder = 2106, kSeNone = 2107, kSeAnalytic = 2108;
inline constexpr int32_t kSeMonteCarlo = 2109, kRepetitions = 2110, kTable = 2111, kMultiple = 2112;
inline constexpr int32_t kCombined = 2113, kImpulses = 2114, kResponses = 2115, kAccumulated = 2117;
inline constexpr int32_t kOneUnit = 2118, kStructural = 2119, kSeGroup = 2121, kRepetitionsLabel = 2122;
inline constexpr int32_t kCholeskyNoDof = 2123, kNote = 2124;
// Variance decompositions.
inline constexpr int32_t kDPeriods = 3101, kDOrder = 3102, kDSeNone = 3103, kDSeAnalytic = 3104;
inline constexpr int32_t kDSeMonteCarlo = 3105, kDRepetitions = 3107, kDTable = 3108, kDMultiple = 3109;
inline constexpr int32_t kDCombined = 3110, kDDecompositions = 3112, kDCholesky = 3113, kDStructural = 3114;
// SVAR options.
inline constexpr int32_t kSRestrictions = 3301, kSHelp = 3302, kSText = 3303, kSMatrix = 3304;
inline constexpr int32_t kSLongRun = 3305, kSShortRun = 3306, kSAName = 3307, kSBName = 3308, kSLrName = 3309;
inline constexpr int32_t kSNormalize = 3311, kSTrace = 3312, kSMaxIterations = 3313, kSUser = 3314;
inline constexpr int32_t kSConvergence = 3315, kSFixed = 3316, kSUniform = 3317, kSNormal = 3318;
inline constexpr int32_t kSStartValue = 3321;
// Johansen test.
inline constexpr int32_t kCSummarize = 3150, kCExogenous = 3151, kCLags = 3152, kCMhm = 3182, kCSize = 3183;
inline constexpr int32_t kCOsterwald = 3185, kCSizeLabel = 3186;
}  // namespace varirf

// What the impulse pages know of the VAR.
struct ImpulseContext {
  int32_t k = 0;
  std::vector<std::string> names;
  bool vec = false;
  bool structuralAvailable = false;
};

class ImpRspDisplayPage final : public gui::PropertyPage {
 public:
  ImpRspDisplayPage(ImpulseResponseRecord& record, ImpulseContext context);
  bool exchangeData(bool save) override;
  // Saves, converts the impulses for the impulse kind, reloads.
  void refresh();
  // Activating the page runs the full refresh, so the impulses are converted again for the kind
  // now held in the record before the user works on them.
  void onSetActive() override { refresh(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void onDisplayChosen(int32_t id);
  void applyCombinedRule();
  // Held by reference, so the record must outlive the page and saved values land directly in the
  // caller's object.
  ImpulseResponseRecord& record_;
  // The page's own copy, taken at construction; later changes to the VAR's names or flags do not
  // reach it.
  ImpulseContext context_;
  bool loading_ = false;
};

class ImpRspImpulsePage final : public gui::PropertyPage {
 public:
  ImpRspImpulsePage(ImpulseResponseRecord& record, ImpulseContext context);
  bool exchangeData(bool save) override;

 private:
  void onKindChosen(int32_t id);
  ImpulseResponseRecord& record_;
  ImpulseContext context_;
  bool loading_ = false;
};

// The variance decomposition dialog of a VAR.
class VDecompDialog final : public gui::DialogWindow {
 public:
  // The record must outlive the dialog, while the structural flag is copied and stays as it was
  // when the dialog was built.
  VDecompDialog(QWidget* owner, VarianceDecompositionRecord& record, bool structuralAvailable);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  void onClicked(int32_t id);
  void enableSe(bool on);
  VarianceDecompositionRecord& record_;
  bool structuralAvailable_;
  bool loading_ = false;
};

// The restrictions page of the "SVAR Options" sheet.
class SVARRestrictPage final : public gui::PropertyPage {
 public:
  // The restriction type is copied into the page, so the caller's variable does not follow changes
  // made here.
  SVARRestrictPage(SVAROptionRecord& record, int32_t restrictionType);
  bool exchangeData(bool save) override;
  // Gives back the page's own copy of the type; a caller that wants to keep it must read it before
  // the page is destroyed.
  int32_t keptType() const { return type_; }

 private:
  void textMode();
  void matrixMode();
  void longRunMode();
  void shortRunMode();
  SVAROptionRecord& record_;
  int32_t type_;
  bool loading_ = false;
};

// The optimisation page of the "SVAR Options" sheet.
class SVAROptimOptionPage final : public gui::PropertyPage {
 public:
  explicit SVAROptimOptionPage(SVAROptionRecord& record);
  bool exchangeData(bool save) override;

 private:
  SVAROptionRecord& record_;
};

class CointExogPage final : public gui::PropertyPage {
 public:
  explicit CointExogPage(JohansenTestRecord& record);
  bool exchangeData(bool save) override;
  // Public and not tied to onSetActive in this class, unlike the impulse display page, so other
  // code can call it when the record has changed.
  void refresh();

 private:
  JohansenTestRecord& record_;
};

class CointRestrictPage final : public gui::PropertyPage {
 public:
  // Both arguments are kept as references, so the VAR as well as the record must outlive the page.
  CointRestrictPage(JohansenTestRecord& record, VAR& var);
  bool exchangeData(bool save) override;
  void refresh();

 private:
  JohansenTestRecord& record_;
  VAR& var_;
  bool loading_ = false;
};

// The caller owns the returned sheet through the pointer and must keep the record alive for as
// long as the sheet exists, since its pages refer to it. The engine is const and so is only read
// through this parameter.
std::unique_ptr<gui::TabSheet> makeImpulseResponseSheet(ImpulseResponseRecord& record, VAR& var,
                                                        const ImpRsp& engine, QWidget* owner);
std::unique_ptr<gui::TabSheet> makeSVAROptionSheet(SVAROptionRecord& record, VAR& var, QWidget* owner);
std::unique_ptr<gui::TabSheet> makeCointegrationTestSheet(JohansenTestRecord& record, bool withRestrictions,
                                                          VAR& var, QWidget* owner);

// Installs the four dialogs as the VAR's analysis runners.
void installVarAnalysisSheets();

}  // namespace tamrix
