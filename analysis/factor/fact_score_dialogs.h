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
inline constexpr int32_t kUnrotated = 8041;
// Hidden values: what the record was built with.
inline constexpr int32_t kFactorCount = 90021, kFlags = 90022, kOutput = 90023;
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

// Runs "FACT_LOADINGS" over the record; false when it was not confirmed.
bool runFactLoadingsDialog(ScoreOptions& options);

}  // namespace tamrix
