#pragma once
// The dialogs that edit the statistical elements of a graph being made: the
// distribution, scatter and quantile-quantile customize dialogs (a list of
// elements on the left, the selected element's panel on the right), the
// dialogs that choose the kind of a new element, and the choice of an
// empirical quantile definition. The customize dialogs edit a copy of the
// caller's list; OK (1) hands the edited elements back.

#include <cstdint>
#include <functional>
#include <memory>

#include "analysis/tabulate/quantile_method_words.h"

class QWidget;

namespace tamrix::gui {
class ModalWindow;
}  // namespace tamrix::gui

namespace tamrix {

class StatGraphLayerList;
class DistribLayerList;
class ScatplotLayerList;
class QuantileLayerList;

namespace layercust {
inline constexpr const char* kDistTemplate = "STAT_distlayer";
inline constexpr const char* kScatTemplate = "STAT_scatlayer";
inline constexpr const char* kQQTemplate = "STAT_qqlayer";
// The distribution add dialog uses the scatter element template and the
// scatter add dialog the distribution one; both hold the same controls.
inline constexpr const char* kDistAddTemplate = "STAT_scatelemnew";
inline constexpr const char* kScatAddTemplate = "STAT_distelemnew";
inline constexpr const char* kQuantOptionsTemplate = quantilewords::kDialogTemplate;

inline constexpr int32_t kElementList = 6670;
inline constexpr int32_t kAdd = 6671;
inline constexpr int32_t kRemove = 6672;
inline constexpr int32_t kElementTypeGroup = 6673;
inline constexpr int32_t kElementType = 6674;

// Histogram panel.
inline constexpr int32_t kScaling = 6844;
inline constexpr int32_t kBinRule = 6835;
inline constexpr int32_t kBinWidth = 6839;
inline constexpr int32_t kAnchor = 6838;
inline constexpr int32_t kShifts = 6842;
inline constexpr int32_t kShiftsLabel = 6843;
inline constexpr int32_t kRightClosed = 6808;
inline constexpr int32_t kHistFill = 6847;
inline constexpr int32_t kHistLegend = 6778;
// Kernel panel (density and fit).
inline constexpr int32_t kKernel = 6675;
inline constexpr int32_t kBandwidthAuto = 6676;
inline constexpr int32_t kBandwidthUser = 6677;
inline constexpr int32_t kBandwidth = 6678;
inline constexpr int32_t kBracket = 6682;
inline constexpr int32_t kGridPoints = 6681;
inline constexpr int32_t kLinearBinning = 6680;
inline constexpr int32_t kExact = 6679;
inline constexpr int32_t kKernelFill = 6753;
inline constexpr int32_t kKernelLegend = 6775;
// Theoretical density panel (with the distribution panel's controls).
inline constexpr int32_t kAlgorithm = 2513;
inline constexpr int32_t kTheoryFill = 2522;
inline constexpr int32_t kTheoryLegend = 6773;
// Empirical panel.
inline constexpr int32_t kQuantileMethod = 6765;
inline constexpr int32_t kInterval = 6761;
inline constexpr int32_t kIntervalLevel = 6762;
inline constexpr int32_t kIntervalLabel = 6763;
inline constexpr int32_t kEmpiricalLegend = 6780;

// Scatter: regression line.
inline constexpr int32_t kYNone = 1464;  // radios 1464-1467, 1475
inline constexpr int32_t kYPower = 1476;
inline constexpr int32_t kYBoxCox = 1468;
inline constexpr int32_t kXNone = 1469;  // radios 1469-1472, 1474, 1477
inline constexpr int32_t kXPower = 1478;
inline constexpr int32_t kXBoxCox = 1473;
inline constexpr int32_t kXDegree = 6735;
inline constexpr int32_t kRegRobust = 6737;
inline constexpr int32_t kRegIterations = 6738;
inline constexpr int32_t kRegLegend = 6763;
// Kernel fit.
inline constexpr int32_t kRegressionType = 6683;
inline constexpr int32_t kFitDegreeLabel = 6690;
inline constexpr int32_t kFitDegree = 6684;
inline constexpr int32_t kFitLegend = 6760;
// Nearest neighbour fit.
inline constexpr int32_t kNearDegree = 6701;
inline constexpr int32_t kNearSpan = 6702;
inline constexpr int32_t kNearBracket = 6703;
inline constexpr int32_t kNearSymmetric = 6704;
inline constexpr int32_t kNearWeighting = 6705;
inline constexpr int32_t kNearRobust = 6706;
inline constexpr int32_t kNearIterations = 6707;
inline constexpr int32_t kNearExact = 6709;
inline constexpr int32_t kNearCleveland = 6710;
inline constexpr int32_t kNearPoints = 6708;
inline constexpr int32_t kNearPointsLabel = 6713;
inline constexpr int32_t kNearLegend = 6755;
// Orthogonal regression and confidence ellipse.
inline constexpr int32_t kOrthLegend = 6766;
inline constexpr int32_t kEllipseLevels = 6744;
inline constexpr int32_t kEllipseF = 6746;
inline constexpr int32_t kEllipseChiSquare = 6747;
inline constexpr int32_t kEllipseLegend = 6758;
inline constexpr int32_t kIndividualNone = 6749;  // radios 6749-6751, always hidden

// Quantile-quantile.
inline constexpr int32_t kQQTheoryMethod = 6769;
inline constexpr int32_t kQQFitLine = 6768;
inline constexpr int32_t kQQTheoryLegend = 6773;
inline constexpr int32_t kQQReferenceLine = 6783;
inline constexpr int32_t kQQSymmetryLegend = 6782;
inline constexpr int32_t kQQEmpiricalMethod = 6765;
inline constexpr int32_t kQQRegressionLine = 6764;
inline constexpr int32_t kQQEmpiricalLegend = 6780;

// The quantile definitions: radios kQuantFirst to kQuantFirst + 4.
inline constexpr int32_t kQuantGroup = 6789;
inline constexpr int32_t kQuantFirst = quantilewords::kDialogFirst;
}  // namespace layercust

// The customize dialogs, for the caller to run modally.
std::unique_ptr<gui::ModalWindow> makeDistribLayerDialog(QWidget* owner, DistribLayerList& list,
                                                         int32_t initialSelection);
std::unique_ptr<gui::ModalWindow> makeScatplotLayerDialog(QWidget* owner, ScatplotLayerList& list,
                                                          int32_t initialSelection);
// `a` is kept with the dialog and not used by it.
std::unique_ptr<gui::ModalWindow> makeQQPlotLayerDialog(QWidget* owner, QuantileLayerList& list, int32_t a,
                                                        int32_t initialSelection);
// The fit element chooser on its own: adds the chosen kind to the list;
// 1 when an element was added, 2 when cancelled.
int32_t addScatplotElement(QWidget* owner, ScatplotLayerList& list);
// The empirical quantile definition (0 to 4) exchanged with *method.
std::unique_ptr<gui::ModalWindow> makeQuantOptionsDialog(QWidget* owner, int32_t* method);

// What the graph type page's customize buttons run for a layer list: the
// button id that closed the dialog (1 when the list holds the edits).
using LayerCustomizer =
    std::function<int32_t(QWidget* owner, StatGraphLayerList& list, int32_t initialSelection)>;
// Registers the customizer of the lists of a kind (StatGraphLayerList's
// kind()); a later one replaces it.
void registerLayerCustomizer(int64_t listKind, LayerCustomizer customizer);
// Runs the customizer registered for the list's kind; 2 (Cancel) when none is.
int32_t customizeLayerList(QWidget* owner, StatGraphLayerList& list, int32_t initialSelection);
// Registers the three customize dialogs.
void installLayerCustomizeDialogs();

}  // namespace tamrix
