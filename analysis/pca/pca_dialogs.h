#pragma once
// The principal components dialogs as the engine sees them: the display
// choice with its component-selection and graph controls, the component
// plot options, and the eigen decomposition dialog of a symmetric matrix
// ("STAT_EIGDECOMP_MAIN"). The rules work on the window's controls through
// the covariance dialogs' interface; the windows in ui/ implement it.

#include <cstdint>

#include "analysis/covariance/covariance_dialogs.h"

namespace tamrix {

class ComponentPlotOptions;
class PrCompTran;

namespace ui {
class DialogValues;
class NativeWindow;
}

namespace prcompdlg {
inline constexpr const char* kEigenTemplate = "STAT_EIGDECOMP_MAIN";
inline constexpr const char* kMainTemplate = "STAT_PRCOMP_MAIN";
inline constexpr const char* kOutputTemplate = "STAT_PRCOMP_OUTPUT";
inline constexpr const char* kMatrixOutputTemplate = "STAT_PRCOMP_MATOUTPUT";
inline constexpr const char* kCovarianceTemplate = "STAT_PRCOMP_COVAR";
inline constexpr const char* kMatrixCovarianceTemplate = "STAT_PRCOMP_MATCOVAR";
inline constexpr int32_t kLoadingsName = 7020;
inline constexpr int32_t kScoresName = 7021;
inline constexpr int32_t kOutputNames = 7024;
inline constexpr int32_t kDisplay = 7001;
inline constexpr int32_t kDescription = 7002;
inline constexpr int32_t kScree = 7003;
inline constexpr int32_t kDifference = 7004;
inline constexpr int32_t kCumulative = 7006;
inline constexpr int32_t kGraphsLabel = 7007;
inline constexpr int32_t kMaxComponents = 7008;
inline constexpr int32_t kMinEigenvalue = 7009;
inline constexpr int32_t kTargetProportion = 7010;
inline constexpr int32_t kSelectionGroup = 7011;
inline constexpr int32_t kEigenvalues = 7016;
inline constexpr int32_t kEigenvectors = 7018;
inline constexpr int32_t kComponents = 7054;
inline constexpr int32_t kComponentsLabel = 7055;
inline constexpr int32_t kComponentsGroup = 7056;
inline constexpr int32_t kMultiple = 7057;
inline constexpr int32_t kMultipleLabel = 7058;
inline constexpr int32_t kCentre = 7059;
inline constexpr int32_t kScaling = 7060;
inline constexpr int32_t kUserWeight = 7061;
inline constexpr int32_t kScalingLabel = 7062;
inline constexpr int32_t kAdjustSample = 7064;
inline constexpr int32_t kLabels = 7066;
inline constexpr int32_t kLabelsLabel = 7067;
inline constexpr int32_t kOutlierProb = 7068;
inline constexpr int32_t kOutlierLabel = 7069;
inline constexpr int32_t kGraphGroup = 7070;
inline constexpr int32_t kAxisScale = 7071;
inline constexpr int32_t kAxisScaleText = 7072;
inline constexpr int32_t kAxisLabel = 7073;
inline constexpr int32_t kAxisSign = 7074;
}  // namespace prcompdlg

// The component plot options' controls, shared with factor analysis.
class ComponentPlotControls {
 public:
  ComponentPlotControls(CovarDialogControls& window, ComponentPlotOptions& options)
      : window_(window), options_(options) {}

  void exchangeScaling(bool save);
  void exchangeAll(bool save);
  void fillCombos();
  void fillScalingCombo();
  void showScalingControls();
  void showOptionControls(int32_t display);
  void showDisplayControls(int32_t display);

 private:
  CovarDialogControls& window_;
  ComponentPlotOptions& options_;
};

// The display choice of a principal components view with its controls.
class PrCompDisplayControls {
 public:
  PrCompDisplayControls(CovarDialogControls& window, PrCompTran& spec);

  void exchange(bool save);
  void fillDisplayList();
  void displayChanged();
  ComponentPlotControls& plot() { return plot_; }

 private:
  CovarDialogControls& window_;
  PrCompTran& spec_;
  ComponentPlotControls plot_;
};

// The eigen decomposition dialog of a symmetric matrix.
class EigenDecompDlg {
 public:
  EigenDecompDlg(CovarDialogControls& window, PrCompTran& spec) : spec_(spec), controls_(window, spec) {}

  // Loads the controls, fills the list and the combos and sets what shows.
  void initialise();
  void exchange(bool save) { controls_.exchange(save); }
  void selectionChanged(int32_t id);

 private:
  PrCompTran& spec_;
  PrCompDisplayControls controls_;
};

// The output page of a principal components procedure: the scaling and the
// names of the objects to save.
class PrCompOutputControls {
 public:
  PrCompOutputControls(CovarDialogControls& window, PrCompTran& spec);

  // After the controls are loaded: the scaling combo and what it shows.
  void initialise();
  void exchange(bool save);
  void selectionChanged(int32_t id);

 private:
  CovarDialogControls& window_;
  PrCompTran& spec_;
  ComponentPlotControls plot_;
};

// The covariance page of the principal components sheet: a matrix has no
// sample and names its conditioning and weight inputs as vectors.
class PRCompCovPage : public CovarCompPage {
 public:
  PRCompCovPage(CovarDialogControls& window, PrCompTran& spec);

  void onSetActive() override;
  void methodSelected() override;
  void typeSelected() override;

 private:
  void showSample();
  PrCompTran& spec_;
};

// The sheet of a group's or matrix's principal components, edited in place;
// true after OK. The window library installs it; without one the view runs
// on the words it was given.
using PrCompSheetRunner = bool (*)(const ui::NativeWindow* owner, PrCompTran& spec);
PrCompSheetRunner installPrCompSheetRunner(PrCompSheetRunner runner);
PrCompSheetRunner prCompSheetRunner();

// The display, selection, graph and plot settings and the names to save as
// control values and back; values out of range leave the field as it was.
void writePrCompDialogValues(const PrCompTran& spec, ui::DialogValues& values);
void readPrCompDialogValues(PrCompTran& spec, const ui::DialogValues& values);

}  // namespace tamrix
