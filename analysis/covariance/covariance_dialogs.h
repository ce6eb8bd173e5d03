#pragma once
// The covariance dialogs as the engine sees them: the analysis dialog of the
// group and matrix views ("STAT_COV_GROUP", "STAT_COV_MATRIX") and the
// covariance data page that other procedures put in their option sheets.
// The rules that fill, enable, show and relabel the controls and move data
// between them and the specification live here, over the window's controls
// as an interface; the windows in ui/ implement it over their widgets. The
// view hands the specification to its dialog as control values and reads the
// answer back with the functions at the end.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class CovarBaseSpecTran;
class CovarMultiSpecTran;
class CovarSpecTran;

namespace ui {
class DialogValues;
}

namespace covardlg {
inline constexpr const char* kGroupTemplate = "STAT_COV_GROUP";
inline constexpr const char* kMatrixTemplate = "STAT_COV_MATRIX";
inline constexpr int32_t kBalanced = 6701;
inline constexpr int32_t kSscp = 6702;
inline constexpr int32_t kCovariance = 6703;
inline constexpr int32_t kCorrelation = 6704;
inline constexpr int32_t kStatistic = 6705;
inline constexpr int32_t kConcDisc = 6706;
inline constexpr int32_t kProbability = 6708;
inline constexpr int32_t kCases = 6709;
inline constexpr int32_t kObservations = 6710;  // the user matrix's observations on the data pages
inline constexpr int32_t kWeights = 6711;
inline constexpr int32_t kMethod = 6712;
inline constexpr int32_t kDfCorrect = 6713;
inline constexpr int32_t kAdjustmentLabel = 6714;
inline constexpr int32_t kAdjustment = 6715;
inline constexpr int32_t kOutBase = 6716;
inline constexpr int32_t kWeighting = 6718;
inline constexpr int32_t kWeight = 6719;
inline constexpr int32_t kWeightLabel = 6720;
inline constexpr int32_t kSampleLabel = 6721;
inline constexpr int32_t kSample = 6722;
inline constexpr int32_t kConditionLabel = 6723;
inline constexpr int32_t kCondition = 6724;
inline constexpr int32_t kLayout = 6727;
inline constexpr int32_t kStatistics = 6729;
inline constexpr int32_t kType = 6731;
inline constexpr int32_t kUserMatrix = 6732;
inline constexpr int32_t kUserNames = 6739;
inline constexpr int32_t kUserDfAdjust = 6741;
// The controls of a user-specified matrix and those of a specification
// computed from data; a page shows one group or the other.
inline constexpr int32_t kUserMatrixGroup[] = {6733, 6732, 6710, 6735, 6736, 6739, 6740, 6741, 6742};
inline constexpr int32_t kDataGroup[] = {6712, 6743, 6701, 6722, 6724, 6729, 6728, 6718,
                                         6719, 6720, 6717, 6721, 6713, 6723, 6734};
}  // namespace covardlg

// The window of a covariance dialog or page: its controls by id. A control
// the window does not have is skipped by every operation.
class CovarDialogControls {
 public:
  virtual ~CovarDialogControls() = default;
  [[nodiscard]] virtual bool has(int32_t id) const = 0;
  virtual void fillCombo(int32_t id, const std::vector<std::string>& entries) = 0;
  // -1 for no selection.
  virtual void selectCombo(int32_t id, int32_t index) = 0;
  [[nodiscard]] virtual int32_t comboSelection(int32_t id) const = 0;
  [[nodiscard]] virtual int32_t comboCount(int32_t id) const = 0;
  virtual void enable(int32_t id, bool on) = 0;
  virtual void show(int32_t id, bool on) = 0;
  // The caption of a label, check box or button.
  virtual void setCaption(int32_t id, const std::string& text) = 0;
  // Into `text` when saving, into the control otherwise; the control holds
  // at most capacity - 1 characters.
  virtual void exchangeText(bool save, int32_t id, std::string& text, int32_t capacity) = 0;
  // The same for a number text: saving sets it anew, to be evaluated again.
  void exchangeNumberText(bool save, int32_t id, TextNumber& text, int32_t capacity) {
    std::string field(text.view());
    exchangeText(save, id, field, capacity);
    if (save) text = field;
  }
  virtual void exchangeCheck(bool save, int32_t id, bool& checked) = 0;
};

// The controls shared by every covariance specification.
class CovarBaseDlgHelper {
 public:
  CovarBaseDlgHelper(CovarDialogControls& window, CovarBaseSpecTran& spec) : window_(window), base_(spec) {}
  virtual ~CovarBaseDlgHelper() = default;

  virtual void fillControls();
  virtual void methodChanged();
  virtual void exchange(bool save);

  void fillWeighting();
  void weightingChanged();

 protected:
  CovarDialogControls& window_;
  CovarBaseSpecTran& base_;
};

// A one-statistic specification adds its type and the user-matrix controls.
class CovarDlgHelper : public CovarBaseDlgHelper {
 public:
  CovarDlgHelper(CovarDialogControls& window, CovarSpecTran& spec);

  void fillControls() override;
  void methodChanged() override;
  void exchange(bool save) override;
  void typeChanged();

 private:
  CovarSpecTran& spec_;
};

// The covariance analysis dialog of the group and matrix views.
class CovarMultiSpecDialog {
 public:
  // A specification without statistics gets the covariance.
  CovarMultiSpecDialog(CovarDialogControls& window, CovarMultiSpecTran& spec);

  // Loads the controls, fills the combos and runs the change handlers once.
  void initialise();
  void exchange(bool save);
  // A combo's new selection and a check box's click.
  void selectionChanged(int32_t id);
  void clicked(int32_t id);

  // The number of layouts offered for the statistics chosen.
  [[nodiscard]] int32_t layoutEntries() const;

 private:
  void methodSelected();
  void weightingSelected();
  void adjustmentSelected();
  void covarianceClicked();
  void probabilityClicked();
  void updateStatCount();
  void fillLayout();

  CovarDialogControls& window_;
  CovarMultiSpecTran& spec_;
  CovarBaseDlgHelper helper_;
};

// The covariance data page of an option sheet. Derived pages call the three
// handlers from their own.
class CovarCompPage {
 public:
  CovarCompPage(CovarDialogControls& window, CovarSpecTran& spec) : window_(window), helper_(window, spec) {}
  virtual ~CovarCompPage() = default;

  // The page comes to the front (its controls already loaded).
  virtual void onSetActive();
  virtual void exchange(bool save) { helper_.exchange(save); }

  virtual void methodSelected();
  virtual void weightingSelected();
  virtual void typeSelected();

 protected:
  CovarDialogControls& window_;
  CovarDlgHelper helper_;
};

// The analysis dialog's specification as control values (the method, the
// weighting, the adjustment and the layout by their numbers) and back;
// values out of range leave the field as it was.
void writeCovarMultiDialogValues(const CovarMultiSpecTran& spec, ui::DialogValues& values);
void readCovarMultiDialogValues(CovarMultiSpecTran& spec, const ui::DialogValues& values);
// The same for the one-statistic specification of a data page, with its
// type, the statistics or variables text and the user matrix's fields.
void writeCovarSpecDialogValues(const CovarSpecTran& spec, ui::DialogValues& values);
void readCovarSpecDialogValues(CovarSpecTran& spec, const ui::DialogValues& values);

}  // namespace tamrix
