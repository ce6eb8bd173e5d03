#pragma once
// The score and loadings-graph dialogs of a factor object as the engine
// sees them: a ScoreOptions record as control values going in and read
// back, and the rules that fill and show the controls. The windows in ui/
// apply the rules to their own copy of the record.

#include <cstdint>

namespace tamrix {

class CovarDialogControls;
class ScoreOptions;
namespace ui {
class DialogValues;
}

namespace factscore {
inline constexpr const char* kLoadingsTemplate = "FACT_LOADINGS";
inline constexpr const char* kScoreTemplate = "FACT_SCORE";
inline constexpr const char* kSaveTemplate = "FACT_SCORE_SAVE";
inline constexpr int32_t kType = 8031, kMethod = 8032, kMethodLabel = 8033, kCoarse = 8034, kCoarseLabel = 8035,
                         kCutoff = 8036, kCutoffLabel = 8037, kObservables = 8038, kSample = 8039,
                         kUnrotated = 8041, kMoments = 8042, kMomentsLabel = 8043, kMomentsFixed = 8044,
                         kNames = 8045, kAppend = 8046, kCoefMatrix = 8047, kDfCorrected = 6713, kOutput = 7001,
                         kDescription = 7002;
// Hidden values: what the record was built with.
inline constexpr int32_t kFactorCount = 90021, kFlags = 90022, kOutputKind = 90023;
}  // namespace factscore

// The record's fields as control values, and back; a value out of range
// leaves its field as it was.
void writeScoreDialogValues(const ScoreOptions& options, ui::DialogValues& values);
void readScoreDialogValues(ScoreOptions& options, const ui::DialogValues& values);
// The record a dialog window rebuilds from its request.
ScoreOptions scoreOptionsFromDialogValues(const ui::DialogValues& values);

// The loadings graph's dialog: the factor list, the unrotated check box
// (shown only with a rotation), the pairing and the centring.
class FactLoadingsDialog {
 public:
  FactLoadingsDialog(CovarDialogControls& window, ScoreOptions& options) : window_(window), options_(options) {}
  void initialise();
  void exchange(bool save);

 private:
  CovarDialogControls& window_;
  ScoreOptions& options_;
};

// The coefficient controls the score and save dialogs share.
class FactScoreCoefControls {
 public:
  FactScoreCoefControls(CovarDialogControls& window, ScoreOptions& options) : window_(window), options_(options) {}
  void initialise();
  void exchange(bool save);
  void typeChanged();
  void momentsChanged();

 private:
  CovarDialogControls& window_;
  ScoreOptions& options_;
};

// The score view's dialog: the output list with its description, the
// coefficient controls and the graph controls of the graph outputs.
class FactScoreDialog {
 public:
  FactScoreDialog(CovarDialogControls& window, ScoreOptions& options);
  void initialise();
  void exchange(bool save);
  void selectionChanged(int32_t id);

 private:
  void outputChanged();
  CovarDialogControls& window_;
  ScoreOptions& options_;
  FactScoreCoefControls coefficients_;
};

// The make-scores procedure's dialog: the coefficient controls with the
// names and the suffix of the series to save.
class FactScoreSaveDialog {
 public:
  FactScoreSaveDialog(CovarDialogControls& window, ScoreOptions& options) : coefficients_(window, options) {}
  void initialise();
  void exchange(bool save) { coefficients_.exchange(save); }
  void selectionChanged(int32_t id);

 private:
  FactScoreCoefControls coefficients_;
};

// Run "FACT_LOADINGS", "FACT_SCORE" or "FACT_SCORE_SAVE" over the record;
// false when it was not confirmed.
bool runFactLoadingsDialog(ScoreOptions& options);
bool runFactScoreDialog(ScoreOptions& options);
bool runFactScoreSaveDialog(ScoreOptions& options);

}  // namespace tamrix
