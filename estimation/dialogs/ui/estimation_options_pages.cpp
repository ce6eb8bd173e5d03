/*
 * Implements the option pages of the single-equation estimation dialogs: likelihood, ARCH, least
 * squares, LIML, quantile, stepwise and GMM. A constructor fills the lists from the option records
 * and connects the handlers; exchangeData(false) then loads the controls and exchangeData(true)
 * stores them in the same records, which the pages hold by reference. Handlers that change what is
 * visible usually store the controls first, so that they decide on current values. The weight
 * controls are shared by four of the pages through WeightOptionsControls, and several pages use
 * the same control ids, each with its own template.
 */
#include "estimation/dialogs/ui/estimation_options_pages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLabel>
#include <algorithm>

#include "analysis/longrun/longrun_dialogs.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/iv_transfers.h"
#include "estimation/dialogs/quantile_reg_options.h"
#include "estimation/dialogs/stepwise_options.h"
#include "estimation/dialogs/ui/page_controls.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/text/ascii_case.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;

// The row is what startChoice stores. The three lists keep one order, so a choice means the same
// share in each: row 2 is half the supplied values and row 5 the user's own.
constexpr const char* kStandardStarts[] = {"OLS/TSLS",     ".8 x OLS/TSLS", ".5 x OLS/TSLS",
                                           ".3 x OLS/TSLS", "Zero",          "User Supplied"};
constexpr const char* kBinaryStarts[] = {"Tamrix Supplied", ".8 x Tamrix", ".5 x Tamrix",
                                         ".3 x Tamrix",     "Zero",        "User Supplied"};
constexpr const char* kQuantileStarts[] = {"OLS", ".8 x OLS", ".5 x OLS", ".3 x OLS", "Zero", "User Supplied"};
// Length of each of the three lists above; fill gets it as a bare count, so a new row has to be
// added to all three and counted here.
constexpr int32_t kStartCount = 6;
// Limits passed to exchangeLimitedText: this one for iteration counts and convergence values, the
// next for series and matrix names, the last for the quantile page's bandwidth and bootstrap
// texts.
constexpr int32_t kShortText = 16;
constexpr int32_t kSeriesText = 128;
constexpr int32_t kLongText = 256;

// Used by the binary template. The optimizer ids are shared with the other pages while the
// captions differ: the control named kMarquardt reads "Quadratic hill climbing" here, and its
// check still lands in the marquardt field.
constexpr ControlTemplate kMlControls[] = {
    {-1, ControlKind::GroupBox, "Iterative procedures", {7, 4, 150, 112}},
    {eqoptions::kMaxIterationsLabel, ControlKind::Static, "&Max Iterations:", {13, 16, 60, 8}},
    {eqoptions::kMaxIterations, ControlKind::Edit, "", {75, 14, 76, 12}},
    {eqoptions::kConvergenceLabel, ControlKind::Static, "&Convergence:", {13, 32, 60, 8}},
    {eqoptions::kConvergence, ControlKind::Edit, "", {75, 30, 76, 12}},
    {eqoptions::kMarquardt,
     ControlKind::RadioButton,
     "&Quadratic hill climbing",
     {13, 48, 130, 10},
     kGroupStart},
    {eqoptions::kBhhh, ControlKind::RadioButton, "&BHHH", {13, 60, 130, 10}},
    {eqoptions::kNewtonRaphson, ControlKind::RadioButton, "&Newton-Raphson", {13, 72, 130, 10}},
    {eqoptions::kArmaLabel, ControlKind::Static, "&Starting values:", {13, 88, 60, 8}},
    {eqoptions::kStartValues, ControlKind::ComboBox, "", {75, 86, 76, 12}},
    {eqoptions::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {13, 102, 100, 10}},
    {eqoptions::kRobustGroup, ControlKind::GroupBox, "Coefficient covariance", {163, 4, 150, 64}},
    {eqoptions::kRobust, ControlKind::CheckBox, "&Robust covariances", {169, 16, 130, 10}},
    {eqoptions::kGlmCovariance, ControlKind::RadioButton, "&GLM", {175, 28, 120, 10}, kGroupStart},
    {eqoptions::kWhite, ControlKind::RadioButton, "&Huber/White", {175, 40, 120, 10}},
    {eqoptions::kNeweyWest, ControlKind::RadioButton, "Newe&y-West", {175, 52, 120, 10}},
    {-1, ControlKind::GroupBox, "Weights", {163, 72, 150, 44}},
    {eqoptions::kWeighted, ControlKind::CheckBox, "&Weighted", {169, 84, 60, 10}},
    {eqoptions::kWeightSeriesText, ControlKind::Edit, "", {169, 98, 138, 12}},
    {eqoptions::kDerivativesLabel, ControlKind::Static, "Derivatives:", {7, 124, 60, 8}},
    {eqoptions::kAccuracy,
     ControlKind::RadioButton,
     "Select method to favor &accuracy",
     {13, 136, 140, 10},
     kGroupStart},
    {eqoptions::kSpeed, ControlKind::RadioButton, "Select method to favor s&peed", {13, 148, 140, 10}},
    {eqoptions::kNumericOnly, ControlKind::CheckBox, "Use numeric &only", {13, 160, 140, 10}},
    {eqoptions::kBackcast, ControlKind::CheckBox, "Backcast MA &terms", {169, 124, 140, 10}},
};

// Same ids as the likelihood page, so EqOptionsPage serves both. The three covariance radios are
// present but hidden, since robust covariance is a single check box here, and the presample list
// takes the place of the weights.
constexpr ControlTemplate kArchControls[] = {
    {-1, ControlKind::GroupBox, "Iterative procedures", {7, 4, 150, 112}},
    {eqoptions::kMaxIterationsLabel, ControlKind::Static, "&Max Iterations:", {13, 16, 60, 8}},
    {eqoptions::kMaxIterations, ControlKind::Edit, "", {75, 14, 76, 12}},
    {eqoptions::kConvergenceLabel, ControlKind::Static, "&Convergence:", {13, 32, 60, 8}},
    {eqoptions::kConvergence, ControlKind::Edit, "", {75, 30, 76, 12}},
    {eqoptions::kMarquardt, ControlKind::RadioButton, "&Marquardt", {13, 48, 130, 10}, kGroupStart},
    {eqoptions::kBhhh, ControlKind::RadioButton, "&BHHH", {13, 60, 130, 10}},
    {eqoptions::kNewtonRaphson, ControlKind::RadioButton, "&Newton-Raphson", {13, 72, 130, 10}},
    {eqoptions::kArmaLabel, ControlKind::Static, "&Starting values:", {13, 88, 60, 8}},
    {eqoptions::kStartValues, ControlKind::ComboBox, "", {75, 86, 76, 12}},
    {eqoptions::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {13, 102, 100, 10}},
    {eqoptions::kRobustGroup, ControlKind::GroupBox, "Coefficient covariance", {163, 4, 150, 64}},
    {eqoptions::kRobust, ControlKind::CheckBox, "&Bollerslev-Wooldridge", {169, 16, 130, 10}},
    {eqoptions::kGlmCovariance,
     ControlKind::RadioButton,
     "&GLM",
     {175, 28, 120, 10},
     kGroupStart | gui::kHidden},
    {eqoptions::kWhite, ControlKind::RadioButton, "&Huber/White", {175, 40, 120, 10}, gui::kHidden},
    {eqoptions::kNeweyWest, ControlKind::RadioButton, "Newe&y-West", {175, 52, 120, 10}, gui::kHidden},
    {-1, ControlKind::Static, "&Presample variance:", {163, 76, 140, 8}},
    {eqoptions::kPresample, ControlKind::ComboBox, "", {163, 86, 150, 12}},
    {eqoptions::kDerivativesLabel, ControlKind::Static, "Derivatives:", {7, 124, 60, 8}},
    {eqoptions::kAccuracy,
     ControlKind::RadioButton,
     "Select method to favor &accuracy",
     {13, 136, 140, 10},
     kGroupStart},
    {eqoptions::kSpeed, ControlKind::RadioButton, "Select method to favor s&peed", {13, 148, 140, 10}},
    {eqoptions::kNumericOnly, ControlKind::CheckBox, "Use numeric &only", {13, 160, 140, 10}},
    {eqoptions::kBackcast, ControlKind::CheckBox, "Backcast MA &terms", {169, 124, 140, 10}},
};

// The HAC button is shown or hidden by covarianceChanged. The LIML covariance list is hidden, as
// only the LIML page fills and exchanges it.
constexpr ControlTemplate kLsControls[] = {
    {-1, ControlKind::GroupBox, "Coefficient covariance", {7, 4, 150, 60}},
    {-1, ControlKind::Static, "Co&variance method:", {13, 16, 80, 8}},
    {eqoptions::kCovariance, ControlKind::ComboBox, "", {13, 26, 86, 12}},
    {eqoptions::kHacOptions, ControlKind::Button, "HAC options", {101, 26, 52, 12}},
    {eqoptions::kDfAdjustment, ControlKind::CheckBox, "d.&f. Adjustment", {13, 44, 100, 10}},
    {-1, ControlKind::GroupBox, "Weights", {7, 68, 150, 60}},
    {-1, ControlKind::Static, "&Type:", {13, 80, 30, 8}},
    {eqoptions::kWeightType, ControlKind::ComboBox, "", {45, 78, 106, 12}},
    {eqoptions::kWeightSeriesLabel, ControlKind::Static, "&Weight series:", {13, 96, 50, 8}},
    {eqoptions::kWeightSeries, ControlKind::Edit, "", {65, 94, 86, 12}},
    {eqoptions::kWeightScalingLabel, ControlKind::Static, "&Scaling:", {13, 112, 50, 8}},
    {eqoptions::kWeightScaling, ControlKind::ComboBox, "", {65, 110, 86, 12}},
    {-1, ControlKind::GroupBox, "Optimization", {163, 4, 150, 96}},
    {eqoptions::kMaxIterationsLabel, ControlKind::Static, "&Max Iterations:", {169, 16, 60, 8}},
    {eqoptions::kMaxIterations, ControlKind::Edit, "", {231, 14, 76, 12}},
    {eqoptions::kConvergenceLabel, ControlKind::Static, "&Convergence:", {169, 32, 60, 8}},
    {eqoptions::kConvergence, ControlKind::Edit, "", {231, 30, 76, 12}},
    {eqoptions::kMarquardt,
     ControlKind::RadioButton,
     "&Gauss-Newton / Marquardt",
     {169, 48, 130, 10},
     kGroupStart},
    {eqoptions::kBhhh, ControlKind::RadioButton, "&BHHH", {169, 60, 130, 10}},
    {eqoptions::kNewtonRaphson, ControlKind::RadioButton, "&Newton-Raphson", {169, 72, 130, 10}},
    {eqoptions::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {169, 86, 100, 10}},
    {-1, ControlKind::GroupBox, "ARMA", {163, 104, 150, 40}},
    {eqoptions::kArmaLabel, ControlKind::Static, "&Starting values:", {169, 116, 60, 8}},
    {eqoptions::kStartValues, ControlKind::ComboBox, "", {231, 114, 76, 12}},
    {eqoptions::kBackcast, ControlKind::CheckBox, "Backcast MA &terms", {169, 130, 140, 10}},
    {eqoptions::kDerivativesLabel, ControlKind::Static, "Derivatives:", {7, 134, 60, 8}},
    {eqoptions::kAccuracy, ControlKind::RadioButton, "Favor &accuracy", {13, 146, 140, 10}, kGroupStart},
    {eqoptions::kSpeed, ControlKind::RadioButton, "Favor s&peed", {13, 158, 140, 10}},
    {eqoptions::kNumericOnly, ControlKind::CheckBox, "Use numeric &only", {13, 170, 140, 10}},
    {eqoptions::kLimlCovariance, ControlKind::ComboBox, "", {169, 150, 138, 12}, gui::kHidden},
};

// Follows the least-squares layout id for id, because LimlDlgOpts reuses all of LsOptionsPage; it
// differs in the visible LIML covariance list and its label. A control added to one table for the
// shared code is needed in the other as well.
constexpr ControlTemplate kLimlControls[] = {
    {-1, ControlKind::GroupBox, "Coefficient covariance", {7, 4, 150, 60}},
    {-1, ControlKind::Static, "Co&variance method:", {13, 16, 80, 8}},
    {eqoptions::kCovariance, ControlKind::ComboBox, "", {13, 26, 86, 12}},
    {eqoptions::kHacOptions, ControlKind::Button, "HAC options", {101, 26, 52, 12}},
    {eqoptions::kDfAdjustment, ControlKind::CheckBox, "d.&f. Adjustment", {13, 44, 100, 10}},
    {-1, ControlKind::GroupBox, "Weights", {7, 68, 150, 60}},
    {-1, ControlKind::Static, "&Type:", {13, 80, 30, 8}},
    {eqoptions::kWeightType, ControlKind::ComboBox, "", {45, 78, 106, 12}},
    {eqoptions::kWeightSeriesLabel, ControlKind::Static, "&Weight series:", {13, 96, 50, 8}},
    {eqoptions::kWeightSeries, ControlKind::Edit, "", {65, 94, 86, 12}},
    {eqoptions::kWeightScalingLabel, ControlKind::Static, "&Scaling:", {13, 112, 50, 8}},
    {eqoptions::kWeightScaling, ControlKind::ComboBox, "", {65, 110, 86, 12}},
    {-1, ControlKind::GroupBox, "Optimization", {163, 4, 150, 96}},
    {eqoptions::kMaxIterationsLabel, ControlKind::Static, "&Max Iterations:", {169, 16, 60, 8}},
    {eqoptions::kMaxIterations, ControlKind::Edit, "", {231, 14, 76, 12}},
    {eqoptions::kConvergenceLabel, ControlKind::Static, "&Convergence:", {169, 32, 60, 8}},
    {eqoptions::kConvergence, ControlKind::Edit, "", {231, 30, 76, 12}},
    {eqoptions::kMarquardt,
     ControlKind::RadioButton,
     "&Gauss-Newton / Marquardt",
     {169, 48, 130, 10},
     kGroupStart},
    {eqoptions::kBhhh, ControlKind::RadioButton, "&BHHH", {169, 60, 130, 10}},
    {eqoptions::kNewtonRaphson, ControlKind::RadioButton, "&Newton-Raphson", {169, 72, 130, 10}},
    {eqoptions::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {169, 86, 100, 10}},
    {-1, ControlKind::GroupBox, "ARMA", {163, 104, 150, 40}},
    {eqoptions::kArmaLabel, ControlKind::Static, "&Starting values:", {169, 116, 60, 8}},
    {eqoptions::kStartValues, ControlKind::ComboBox, "", {231, 114, 76, 12}},
    {eqoptions::kBackcast, ControlKind::CheckBox, "Backcast MA &terms", {169, 130, 140, 10}},
    {eqoptions::kDerivativesLabel, ControlKind::Static, "Derivatives:", {7, 134, 60, 8}},
    {eqoptions::kAccuracy, ControlKind::RadioButton, "Favor &accuracy", {13, 146, 140, 10}, kGroupStart},
    {eqoptions::kSpeed, ControlKind::RadioButton, "Favor s&peed", {13, 158, 140, 10}},
    {eqoptions::kNumericOnly, ControlKind::CheckBox, "Use numeric &only", {13, 170, 140, 10}},
    {-1, ControlKind::Static, "&LIML covariance:", {169, 148, 138, 8}},
    {eqoptions::kLimlCovariance, ControlKind::ComboBox, "", {169, 158, 138, 12}},
};

// kSizeText and kBandwidthText share one rectangle, and updateVisibility shows at most one of
// them. The controls with bare numbers are texts of the bootstrap group; updateVisibility lists
// the same numbers to enable them with the fields, so a change of number has to be made in both
// places.
constexpr ControlTemplate kQregControls[] = {
    {-1, ControlKind::GroupBox, "Coefficient covariance", {7, 4, 150, 92}},
    {eqoptions::kQregCovariance, ControlKind::ComboBox, "", {13, 16, 138, 12}},
    {-1, ControlKind::Static, "&Sparsity method:", {13, 32, 80, 8}},
    {eqoptions::kSparsity, ControlKind::ComboBox, "", {13, 42, 138, 12}},
    {eqoptions::kKernelLabel, ControlKind::Static, "&Kernel:", {13, 58, 40, 8}},
    {eqoptions::kKernel, ControlKind::ComboBox, "", {55, 56, 96, 12}},
    {eqoptions::kQuantileMethodLabel, ControlKind::Static, "&Quantile method:", {13, 74, 60, 8}},
    {eqoptions::kQuantileMethod, ControlKind::ComboBox, "", {75, 72, 76, 12}},
    {-1, ControlKind::GroupBox, "Bandwidth method", {7, 100, 150, 46}},
    {eqoptions::kBandwidth, ControlKind::ComboBox, "", {13, 112, 138, 12}},
    {eqoptions::kBandwidthLabel, ControlKind::Static, "&Size Param:", {13, 130, 50, 8}},
    {eqoptions::kSizeText, ControlKind::Edit, "", {65, 128, 86, 12}},
    {eqoptions::kBandwidthText, ControlKind::Edit, "", {65, 128, 86, 12}, gui::kHidden},
    {-1, ControlKind::GroupBox, "Bootstrap settings", {163, 4, 150, 120}},
    {eqoptions::kBootMethod, ControlKind::ComboBox, "", {169, 16, 138, 12}},
    {6864, ControlKind::Static, "&Replications:", {169, 32, 60, 8}},
    {eqoptions::kReplications, ControlKind::Edit, "", {231, 30, 76, 12}},
    {eqoptions::kBootObservationsLabel, ControlKind::Static, "&No. of obs:", {169, 46, 60, 8}},
    {eqoptions::kBootObservations, ControlKind::Edit, "", {231, 44, 76, 12}},
    {6868, ControlKind::Static, "R&andom seed:", {169, 60, 60, 8}},
    {eqoptions::kSeed, ControlKind::Edit, "", {231, 58, 44, 12}},
    {eqoptions::kClearSeed, ControlKind::Button, "Clear", {277, 58, 30, 12}},
    {6865, ControlKind::Static, "&Generator:", {169, 74, 60, 8}},
    {eqoptions::kGenerator, ControlKind::ComboBox, "", {231, 72, 76, 12}},
    {6870, ControlKind::Static, "Output &name:", {169, 88, 60, 8}},
    {eqoptions::kOutputName, ControlKind::Edit, "", {231, 86, 76, 12}},
    {6867, ControlKind::Static, "", {169, 102, 60, 8}},
    {6875, ControlKind::Static, "", {169, 112, 60, 8}},
    {-1, ControlKind::GroupBox, "Estimation", {163, 128, 150, 56}},
    {-1, ControlKind::Static, "&Max iterations:", {169, 140, 60, 8}},
    {eqoptions::kMaxIterations, ControlKind::Edit, "", {231, 138, 76, 12}},
    {-1, ControlKind::Static, "&Starting values:", {169, 156, 60, 8}},
    {eqoptions::kStartValues, ControlKind::ComboBox, "", {231, 154, 76, 12}},
    {eqoptions::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {169, 170, 100, 10}},
    {-1, ControlKind::GroupBox, "Weights", {7, 150, 150, 60}},
    {eqoptions::kWeightType, ControlKind::ComboBox, "", {13, 162, 138, 12}},
    {eqoptions::kWeightSeriesLabel, ControlKind::Static, "&Weight series:", {13, 178, 50, 8}},
    {eqoptions::kWeightSeries, ControlKind::Edit, "", {65, 176, 86, 12}},
    {eqoptions::kWeightScalingLabel, ControlKind::Static, "&Scaling:", {13, 194, 50, 8}},
    {eqoptions::kWeightScaling, ControlKind::ComboBox, "", {65, 192, 86, 12}},
};

// Controls of different selection methods overlap: the p-value radio, the R-squared radio and the
// label of the combinatorial count all start at 13, 34. showMethod shows the set of one method and
// hides the rest, so a new control must be entered in its lists. The order inside a radio group
// matters too, as exchangeRadio stores a position.
constexpr ControlTemplate kStepControls[] = {
    {-1, ControlKind::Static, "Selection &method:", {7, 6, 70, 8}},
    {eqoptions::kStepMethod, ControlKind::ComboBox, "", {79, 4, 100, 12}},
    {eqoptions::kForwards, ControlKind::RadioButton, "&Forwards", {189, 6, 50, 10}, kGroupStart},
    {eqoptions::kBackwards, ControlKind::RadioButton, "&Backwards", {243, 6, 56, 10}},
    {eqoptions::kStopGroup, ControlKind::GroupBox, "Stopping criteria", {7, 22, 150, 110}},
    {eqoptions::kPValue, ControlKind::RadioButton, "&p-value", {13, 34, 50, 10}, kGroupStart},
    {eqoptions::kTStat, ControlKind::RadioButton, "&t-stat", {71, 34, 50, 10}},
    {eqoptions::kMaxR2,
     ControlKind::RadioButton,
     "Ma&x R-squared increment",
     {13, 34, 130, 10},
     kGroupStart | gui::kHidden},
    {eqoptions::kMinR2,
     ControlKind::RadioButton,
     "Min R-s&quared increment",
     {13, 46, 130, 10},
     gui::kHidden},
    {eqoptions::kForwardTolLabel, ControlKind::Static, "p-&value forwards:", {13, 50, 70, 8}},
    {eqoptions::kForwardTol, ControlKind::Edit, "", {87, 48, 60, 12}},
    {eqoptions::kBackwardTolLabel, ControlKind::Static, "p-v&alue backwards:", {13, 66, 70, 8}},
    {eqoptions::kBackwardTol, ControlKind::Edit, "", {87, 64, 60, 12}},
    {eqoptions::kUseNumber, ControlKind::CheckBox, "&Use number of regressors", {13, 82, 120, 10}},
    {eqoptions::kCountLabel, ControlKind::Static, "Number:", {13, 96, 70, 8}},
    {eqoptions::kCount, ControlKind::Edit, "", {87, 94, 60, 12}},
    {eqoptions::kSwapLabel,
     ControlKind::Static,
     "Number of additional regressors:",
     {13, 62, 130, 8},
     gui::kHidden},
    {eqoptions::kSwapCount, ControlKind::Edit, "", {13, 72, 60, 12}, gui::kHidden},
    {eqoptions::kCombLabel,
     ControlKind::Static,
     "Number of additional regressors:",
     {13, 34, 130, 8},
     gui::kHidden},
    {eqoptions::kCombCount, ControlKind::Edit, "", {13, 44, 60, 12}, gui::kHidden},
    {eqoptions::kR2Group, ControlKind::Static, "R-squared criterion", {13, 24, 130, 8}, gui::kHidden},
    {eqoptions::kStopLabel, ControlKind::GroupBox, "Maximum steps", {163, 22, 150, 70}},
    {eqoptions::kForwardStepsLabel, ControlKind::Static, "Forwards:", {169, 34, 60, 8}},
    {eqoptions::kForwardSteps, ControlKind::Edit, "", {231, 32, 76, 12}},
    {eqoptions::kBackwardStepsLabel, ControlKind::Static, "Backwards:", {169, 50, 60, 8}},
    {eqoptions::kBackwardSteps, ControlKind::Edit, "", {231, 48, 76, 12}},
    {eqoptions::kTotalStepsLabel, ControlKind::Static, "Total:", {169, 66, 60, 8}},
    {eqoptions::kTotalSteps, ControlKind::Edit, "", {231, 64, 76, 12}},
    {-1, ControlKind::GroupBox, "Weights", {163, 96, 150, 60}},
    {eqoptions::kWeightType, ControlKind::ComboBox, "", {169, 108, 138, 12}},
    {eqoptions::kWeightSeriesLabel, ControlKind::Static, "&Weight series:", {169, 124, 50, 8}},
    {eqoptions::kWeightSeries, ControlKind::Edit, "", {221, 122, 86, 12}},
    {eqoptions::kWeightScalingLabel, ControlKind::Static, "&Scaling:", {169, 140, 50, 8}},
    {eqoptions::kWeightScaling, ControlKind::ComboBox, "", {221, 138, 86, 12}},
};

// The weighting and covariance lists have ids of their own, while weights, iterations and the d.f.
// box reuse those of the least-squares page. The HAC button belongs to the weighting matrix here,
// not to the coefficient covariance.
constexpr ControlTemplate kGmmControls[] = {
    {-1, ControlKind::GroupBox, "Weighting matrix", {7, 4, 150, 76}},
    {eqoptions::kGmmWeighting, ControlKind::ComboBox, "", {13, 16, 86, 12}},
    {eqoptions::kHacOptions, ControlKind::Button, "HAC options", {101, 16, 52, 12}},
    {eqoptions::kGmmUserMatrixLabel, ControlKind::Static, "&User matrix:", {13, 32, 50, 8}},
    {eqoptions::kGmmUserMatrix, ControlKind::Edit, "", {65, 30, 86, 12}},
    {-1, ControlKind::Static, "&Iteration:", {13, 48, 50, 8}},
    {eqoptions::kGmmIteration, ControlKind::ComboBox, "", {65, 46, 86, 12}},
    {-1, ControlKind::GroupBox, "Coefficient covariance", {7, 84, 150, 44}},
    {eqoptions::kGmmCovariance, ControlKind::ComboBox, "", {13, 96, 138, 12}},
    {eqoptions::kDfAdjustment, ControlKind::CheckBox, "d.&f. Adjustment", {13, 112, 100, 10}},
    {-1, ControlKind::GroupBox, "Weights", {163, 4, 150, 60}},
    {eqoptions::kWeightType, ControlKind::ComboBox, "", {169, 16, 138, 12}},
    {eqoptions::kWeightSeriesLabel, ControlKind::Static, "&Weight series:", {169, 32, 50, 8}},
    {eqoptions::kWeightSeries, ControlKind::Edit, "", {221, 30, 86, 12}},
    {eqoptions::kWeightScalingLabel, ControlKind::Static, "&Scaling:", {169, 48, 50, 8}},
    {eqoptions::kWeightScaling, ControlKind::ComboBox, "", {221, 46, 86, 12}},
    {-1, ControlKind::GroupBox, "Optimization", {163, 68, 150, 60}},
    {eqoptions::kMaxIterationsLabel, ControlKind::Static, "&Max Iterations:", {169, 80, 60, 8}},
    {eqoptions::kMaxIterations, ControlKind::Edit, "", {231, 78, 76, 12}},
    {eqoptions::kConvergenceLabel, ControlKind::Static, "&Convergence:", {169, 96, 60, 8}},
    {eqoptions::kConvergence, ControlKind::Edit, "", {231, 94, 76, 12}},
    {eqoptions::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {169, 112, 100, 10}},
};

constexpr DialogTemplate kStepTemplateRecord{eqoptions::kStepTemplate, "Options", {320, 164},
                                             "MS Shell Dlg",           8,         kStepControls};
constexpr DialogTemplate kGmmTemplateRecord{eqoptions::kGmmTemplate, "Options", {320, 134},
                                            "MS Shell Dlg",          8,         kGmmControls};
// Namespace-scope objects that register their templates during static initialisation, ahead of any
// page built by template name. The page constructors mention them in a cast to void, which marks
// them as used.
const gui::DialogTemplateRegistration kStepRegistered{kStepTemplateRecord};
const gui::DialogTemplateRegistration kGmmRegistered{kGmmTemplateRecord};

constexpr DialogTemplate kArchTemplateRecord{eqoptions::kArchTemplate, "Options", {320, 180},
                                             "MS Shell Dlg",           8,         kArchControls};
// The one record whose control table has a different name: the binary page is laid out by
// kMlControls.
constexpr DialogTemplate kBinaryTemplateRecord{
    eqoptions::kBinaryTemplate, "Options", {320, 180}, "MS Shell Dlg", 8, kMlControls};
constexpr DialogTemplate kLsTemplateRecord{eqoptions::kLsTemplate, "Options", {320, 186},
                                           "MS Shell Dlg",         8,         kLsControls};
constexpr DialogTemplate kLimlTemplateRecord{eqoptions::kLimlTemplate, "Options", {320, 186},
                                             "MS Shell Dlg",           8,         kLimlControls};
constexpr DialogTemplate kQregTemplateRecord{eqoptions::kQregTemplate, "Options", {320, 216},
                                             "MS Shell Dlg",           8,         kQregControls};
const gui::DialogTemplateRegistration kArchRegistered{kArchTemplateRecord};
const gui::DialogTemplateRegistration kBinaryRegistered{kBinaryTemplateRecord};
const gui::DialogTemplateRegistration kLsRegistered{kLsTemplateRecord};
const gui::DialogTemplateRegistration kLimlRegistered{kLimlTemplateRecord};
const gui::DialogTemplateRegistration kQregRegistered{kQregTemplateRecord};

// Lets callers pass a template name in any case. Only ASCII letters are changed.
std::string upperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = textchars::asciiUpper(c);
  return upper;
}

// A control that is absent or is not a button counts as unchecked, so pages with different
// templates can share a handler.
bool isOptionChecked(const gui::PropertyPage& page, int32_t control) {
  const auto* box = qobject_cast<const QAbstractButton*>(page.item(control));
  return box != nullptr && box->isChecked();
}

template <typename Handler>
void onToggle(gui::PropertyPage& page, int32_t control, Handler handler) {
  // toggled fires on changes made by code as well as by the user, so a handler can run while a
  // page is being loaded; StepOptsDlgPage guards against that with loading_. The page is the
  // context object, which ends the connection when the page is destroyed.
  if (auto* box = qobject_cast<QAbstractButton*>(page.item(control)))
    QObject::connect(box, &QAbstractButton::toggled, &page, handler);
}

// The bindings the ML, least-squares and quantile pages share.
void exchangeIterations(gui::TemplateControls& c, bool save, EstimationControlOptions& o) {
  c.exchangeLimitedText(save, eqoptions::kMaxIterations, o.maxIterationsText, kShortText);
  c.exchangeLimitedText(save, eqoptions::kConvergence, o.convergenceText, kShortText);
  c.exchangeCheck(save, eqoptions::kMarquardt, o.marquardt);
  c.exchangeCheck(save, eqoptions::kBhhh, o.bhhh);
  c.exchangeCheck(save, eqoptions::kNewtonRaphson, o.newtonRaphson);
  c.exchangeCheck(save, eqoptions::kBackcast, o.backcastMa);
  c.exchangeCheck(save, eqoptions::kNumericOnly, o.numericDerivativesOnly);
  c.exchangeCheck(save, eqoptions::kAccuracy, o.derivativesAccuracy);
  c.exchangeCheck(save, eqoptions::kSpeed, o.derivativesSpeed);
  c.exchangeCheck(save, eqoptions::kDisplaySettings, o.displaySettings);
  c.exchangeListIndex(save, eqoptions::kStartValues, o.startChoice);
  // With no row selected the stored choice could be negative; it becomes 0, the first row, so that
  // it can index the list again later.
  if (save) o.startChoice = std::max(o.startChoice, 0);
}

}  // namespace

// Keeps pointers to the page and the record, so both must outlive this object. Only the type list
// is filled here; the scaling list depends on the type and is built by onTypeChanged. The page
// connects the type list's handler itself.
void WeightOptionsControls::bind(gui::PropertyPage& page, WeightSpec& weights) {
  page_ = &page;
  weights_ = &weights;
  const char* types[5];
  // The row is the weight type code, from 0 to 4, so no translation is needed when the selection
  // is read back.
  for (int32_t t = 0; t < 5; ++t) types[t] = weightTypeLongName(t);
  sheetcontrols::fill(page, eqoptions::kWeightType, types, 5, weights.type);
}

// Called for a new selection, on loading and when the controls are enabled. It stores the type
// first, because the number of scalings is asked of the record and depends on it.
void WeightOptionsControls::onTypeChanged() {
  if (page_ == nullptr) return;
  WeightSpec& weights = *weights_;
  weights.type = sheetcontrols::selectionOf(*page_, eqoptions::kWeightType);
  const int32_t count = weights.scalingCount();
  const char* names[3];
  // The array has three slots, so a larger count is cut here and again in the call that fills the
  // list; names beyond those written are not read.
  for (int32_t s = 0; s < count && s < 3; ++s) names[s] = weightScalingName(s);
  // A scaling the new type does not offer falls back to the first: with scaling 2 and a type of
  // two scalings, rows 0 and 1 exist and 2 becomes 0.
  if (weights.scaling >= count) weights.scaling = 0;
  sheetcontrols::fill(*page_, eqoptions::kWeightScaling, names, std::min(count, 3), weights.scaling);
  // The series and the scaling need both a page that allows weights and a type other than none.
  const bool typed = enabled_ && weights.type != kWeightNone;
  sheetcontrols::enableItems(*page_,
                             {eqoptions::kWeightSeries, eqoptions::kWeightSeriesLabel,
                              eqoptions::kWeightScaling, eqoptions::kWeightScalingLabel},
                             typed);
}

// The two directions run in different orders. Loading sets the type, rebuilds the scaling list and
// then writes the series text; saving reads type, text and scaling and leaves the lists alone.
// Before bind has been called it does nothing.
void WeightOptionsControls::exchange(bool save) {
  if (page_ == nullptr) return;
  WeightSpec& weights = *weights_;
  auto* combo = gui::comboOf(*page_, eqoptions::kWeightType);
  if (!save && combo != nullptr) {
    // Holds back the selection handler while the row is set, so that the scaling list is rebuilt
    // once, by the call below. The clamp turns a type outside 0 to 4 into the nearest row, for
    // example 7 into 4.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(std::clamp(weights.type, 0, 4));
  }
  if (save) weights.type = sheetcontrols::selectionOf(*page_, eqoptions::kWeightType);
  // Has to follow the selection above: onTypeChanged reads the type back from the list, so running
  // it earlier would replace the record's type with the old row.
  if (!save) onTypeChanged();
  if (auto* edit = qobject_cast<QLineEdit*>(page_->item(eqoptions::kWeightSeries))) {
    if (save)
      weights.weightText = ui::qt::fromQString(edit->text()).substr(0, kWeightTextLength);
    else
      edit->setText(ui::qt::toQString(weights.weightText));
  }
  // Saved last, from the list that onTypeChanged built for the current type.
  if (save) weights.scaling = sheetcontrols::selectionOf(*page_, eqoptions::kWeightScaling);
}

// The setting is remembered even before bind, and the next onTypeChanged takes it into account.
// Enabling does not simply turn everything on: onTypeChanged decides on the series and scaling
// controls, so a type of none keeps them disabled.
void WeightOptionsControls::setEnabled(bool on) {
  enabled_ = on;
  if (page_ == nullptr) return;
  sheetcontrols::enableItems(*page_, {eqoptions::kWeightType}, on);
  onTypeChanged();
}

EqOptionsPage::EqOptionsPage(std::string_view templateName, EstimationControlOptions& control,
                             const MethodOptionState& state)
    : PropertyPage(upperName(templateName)), control_(control), state_(state) {
  (void)kArchRegistered;
  (void)kBinaryRegistered;
  // The same upper-cased name goes to the base class and into the two comparisons, so the page
  // kind matches the template whatever case the caller used.
  const std::string name = upperName(templateName);
  arch_ = name == eqoptions::kArchTemplate;
  binary_ = name == eqoptions::kBinaryTemplate;
  // The rows of both lists have the same meaning, so only the captions depend on the page kind and
  // startChoice carries over.
  sheetcontrols::fill(*this, eqoptions::kStartValues, binary_ ? kBinaryStarts : kStandardStarts, kStartCount,
                      control_.startChoice);
  if (arch_) {
    // Row 0 is the parameter 1 and row i, from 1 to 9, is 1 less i tenths, so row 3 is 0.7. The
    // order has to stay as it is, because only the row is stored in presampleChoice.
    const char* presample[10];
    static const std::string backcasts[9] = {
        "Backcast with parameter = 0.9", "Backcast with parameter = 0.8", "Backcast with parameter = 0.7",
        "Backcast with parameter = 0.6", "Backcast with parameter = 0.5", "Backcast with parameter = 0.4",
        "Backcast with parameter = 0.3", "Backcast with parameter = 0.2", "Backcast with parameter = 0.1"};
    presample[0] = "Unconditional (parameter = 1)";
    for (int32_t i = 0; i < 9; ++i) presample[i + 1] = backcasts[i].c_str();
    sheetcontrols::fill(*this, eqoptions::kPresample, presample, 10, control_.presampleChoice);
  }
  onToggle(*this, eqoptions::kRobust, [this] { onRobustClicked(); });
}

// The three covariance radios only matter under robust covariance, so they follow the check box.
// Their checks are kept while they are disabled.
void EqOptionsPage::onRobustClicked() {
  sheetcontrols::enableItems(*this, {eqoptions::kNeweyWest, eqoptions::kWhite, eqoptions::kGlmCovariance},
                             isOptionChecked(*this, eqoptions::kRobust));
}

// Serves the ARCH and the binary template with one list of bindings, although neither table holds
// every control named here. The ARCH block comes after the common bindings because it corrects
// what they have just read or written.
bool EqOptionsPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeCheck(save, eqoptions::kRobust, control_.robustCovariance);
  c.exchangeCheck(save, eqoptions::kWeighted, control_.weighted);
  c.exchangeLimitedText(save, eqoptions::kWeightSeriesText, control_.weightSeries, kSeriesText);
  c.exchangeCheck(save, eqoptions::kGlmCovariance, control_.glmCovariance);
  c.exchangeCheck(save, eqoptions::kWhite, control_.whiteCovariance);
  c.exchangeCheck(save, eqoptions::kNeweyWest, control_.neweyWestCovariance);
  exchangeIterations(c, save, control_);
  if (arch_) {
    c.exchangeListIndex(save, eqoptions::kPresample, control_.presampleChoice);
    // Keeps the stored row usable as a list index when nothing was selected.
    if (save) control_.presampleChoice = std::max(control_.presampleChoice, 0);
    // The Bollerslev-Wooldridge covariance applies to normal errors only.
    const bool normal = state_.nonNormal == 0;
    sheetcontrols::enableItems(*this, {eqoptions::kRobust, eqoptions::kRobustGroup}, normal);
    // Clearing the box alone is not enough when saving, since the record took its value from the
    // box earlier in this call; it is reset as well. On loading the record keeps its flag and only
    // the display changes.
    if (!normal) {
      if (auto* box = qobject_cast<QAbstractButton*>(item(eqoptions::kRobust))) box->setChecked(false);
      if (save) control_.robustCovariance = 0;
    }
  }
  // Called outright because toggled is not emitted when loading leaves the box in the state it
  // already had, and the radios would then keep their old enabling.
  if (!save) onRobustClicked();
  return true;
}

// Builds the page for the least-squares template or, through LimlDlgOpts, the LIML one. Lists are
// filled before their handlers are connected, so filling does not trigger them, and
// covarianceChanged runs once at the end to settle the HAC button.
LsOptionsPage::LsOptionsPage(std::string_view templateName, EstimationControlOptions& control,
                             LsTransfer& transfer)
    : PropertyPage(upperName(templateName)), transfer_(transfer), control_(control) {
  (void)kLsRegistered;
  (void)kLimlRegistered;
  weights_.bind(*this, transfer_.weights);
  sheetcontrols::fill(*this, eqoptions::kStartValues, kStandardStarts, kStartCount, control_.startChoice);
  const WeightingOptionRecord& cov = transfer_.covariance;
  std::vector<const char*> names;
  // Rows follow cov.allowed, so a row is a position in that list and not a covariance code. A type
  // that is not allowed leaves row 0 selected, and the closing covarianceChanged then stores the
  // first allowed code in its place.
  int32_t current = 0;
  for (size_t i = 0; i < cov.allowed.size(); ++i) {
    if (cov.allowed[i] == cov.type) current = static_cast<int32_t>(i);
    names.push_back(LsTransfer::covarianceCodeName(cov.allowed[i]));
  }
  sheetcontrols::fill(*this, eqoptions::kCovariance, names, static_cast<int32_t>(names.size()), current);
  sheetcontrols::onSelection(*this, eqoptions::kCovariance, [this] { covarianceChanged(); });
  sheetcontrols::onSelection(*this, eqoptions::kWeightType, [this] { weights_.onTypeChanged(); });
  covarianceChanged();
}

// Translates the selected row into a code: with allowed codes {a, b, c}, row 1 stores b. With no
// allowed codes there is nothing to choose and the record stays untouched, as it does for a row
// out of range.
void LsOptionsPage::covarianceChanged() {
  WeightingOptionRecord& cov = transfer_.covariance;
  if (cov.allowed.empty()) return;
  const int32_t row = sheetcontrols::selectionOf(*this, eqoptions::kCovariance);
  if (row >= 0 && row < static_cast<int32_t>(cov.allowed.size())) cov.type = cov.allowed[static_cast<size_t>(row)];
  // HAC is tested first, so the range test below concerns the other codes only. A code that meets
  // neither test leaves the button as it was.
  if (cov.type == kWeightingHac)
    sheetcontrols::showItems(*this, {eqoptions::kHacOptions}, true);
  else if (cov.type >= kWeightingTsls && cov.type <= kWeightingWindmeijer)
    sheetcontrols::showItems(*this, {eqoptions::kHacOptions}, false);
}

// Reacts to the HAC button alone, and only when the covariance can be chosen at all.
void LsOptionsPage::onCommand(int32_t id) {
  if (id != eqoptions::kHacOptions || transfer_.covariance.allowed.empty()) return;
  // The dialog works on copies: Cancel leaves the transfer's settings.
  LRCovOptions lrcov = transfer_.covariance.lrcov;
  HacSettings hac = transfer_.covariance.hac;
  if (runHacOptionsDialog(lrcov, hac, "HAC Options", lrdialog::kHacTemplate)) {
    transfer_.covariance.lrcov = lrcov;
    transfer_.covariance.hac = hac;
  }
}

// Adapts the page to the equation text, which may have changed since the page was last shown. The
// flags are reset first, so a text that is empty or cannot be classified counts as having no ARMA
// terms.
void LsOptionsPage::activate(const std::string& specification) {
  hasArma_ = false;
  linearWithoutArma_ = false;
  bool classified = false;
  {
    // The classification runs inside a thread-error scope of its own, which ends with this block,
    // before the controls are updated.
    const ThreadErrorScope aside;
    int32_t isList = 0, isLinear = 0, arma = 0;
    if (!specification.empty()) {
      classified = vstring(specification.c_str()).classifySpecification(&isList, &isLinear, &arma);
      if (classified) {
        hasArma_ = arma != 0;
        // Such an equation is solved without iterating. A plain list with no ARMA terms sets it
        // and the optimizer controls go off; the same list with an AR term clears it, and both
        // they and the ARMA controls stay on.
        linearWithoutArma_ = (isList != 0 || isLinear != 0) && arma == 0;
      }
    }
  }
  // Weights are offered only without ARMA terms. This comes before the return below, so an
  // unclassified text makes the weights available again.
  weights_.setEnabled(!hasArma_);
  // Without a classification nothing is known about the iteration and ARMA controls, so they keep
  // the state they had.
  if (!classified) return;
  sheetcontrols::enableItems(*this, {eqoptions::kArmaLabel, eqoptions::kStartValues, eqoptions::kBackcast},
                             hasArma_);
  sheetcontrols::enableItems(
      *this,
      {eqoptions::kMaxIterations, eqoptions::kConvergence, eqoptions::kMaxIterationsLabel,
       eqoptions::kConvergenceLabel, eqoptions::kDisplaySettings, eqoptions::kMarquardt, eqoptions::kBhhh,
       eqoptions::kSpeed, eqoptions::kAccuracy, eqoptions::kNumericOnly, eqoptions::kDerivativesLabel},
      !linearWithoutArma_);
}

// The covariance list is not reloaded here, because the constructor selected its row and the
// handler keeps the record in step. Weights, iterations and the d.f. flag go both ways.
bool LsOptionsPage::exchangeData(bool save) {
  weights_.exchange(save);
  gui::TemplateControls& c = controls();
  exchangeIterations(c, save, control_);
  c.exchangeCheck(save, eqoptions::kDfAdjustment, transfer_.dfFlag);
  // Stores the selected covariance once more, so the record is right even if no selection handler
  // ran.
  if (save) covarianceChanged();
  return true;
}

// The base class and liml_ refer to the same transfer, one through its least-squares part. The
// base constructor has finished by the time the extra list is filled, and that list's row is the
// covariance code itself, 0 to 3.
LimlDlgOpts::LimlDlgOpts(EstimationControlOptions& control, LimlTransfer& transfer)
    : LsOptionsPage(eqoptions::kLimlTemplate, control, transfer), liml_(transfer) {
  const char* names[4];
  for (int32_t i = 0; i < 4; ++i) names[i] = LimlTransfer::limlCovarianceName(i);
  sheetcontrols::fill(*this, eqoptions::kLimlCovariance, names, 4, liml_.limlCovariance);
}

// Extends the base exchange instead of repeating it, so whatever LsOptionsPage exchanges is
// covered here too.
bool LimlDlgOpts::exchangeData(bool save) {
  (void)LsOptionsPage::exchangeData(save);
  controls().exchangeListIndex(save, eqoptions::kLimlCovariance, liml_.limlCovariance);
  // A list without a selection is stored as the first covariance, not as a negative code.
  if (save) liml_.limlCovariance = std::max(liml_.limlCovariance, 0);
  return true;
}

// The order matters: every list is filled before a handler is connected, because the handlers save
// the whole page and would otherwise read empty lists into the options. updateVisibility comes
// last, when the methods it looks at are settled.
QregOptionsPage::QregOptionsPage(QuantileRegOptions& options, EstimationControlOptions& control)
    : PropertyPage(eqoptions::kQregTemplate), options_(options), control_(control) {
  (void)kQregRegistered;
  weights_.bind(*this, options_.weights);
  sheetcontrols::fill(*this, eqoptions::kQregCovariance, QuantileRegOptions::kCovarianceNames, 3,
                      options_.covarianceMethod);
  sheetcontrols::fill(*this, eqoptions::kBandwidth, QuantileRegOptions::kBandwidthNames, 4,
                      options_.bandwidthMethod);
  sheetcontrols::fill(*this, eqoptions::kBootMethod, BootstrapOptions::kMethodNames,
                      BootstrapOptions::kMethodCount, options_.bootstrap.method);
  sheetcontrols::fill(*this, eqoptions::kGenerator, RandomSeedOption::kNames, 5,
                      options_.bootstrap.seed.generator);
  // The quantile method and the kernel are choice records that supply their own names. Inside this
  // loop "control" is a control id and hides the constructor's parameter.
  for (const auto& [control, record] : {std::pair{eqoptions::kQuantileMethod, options_.quantileMethod.get()},
                                        std::pair{eqoptions::kKernel, options_.kernel.get()}}) {
    // The options may come without one of these records; its list then stays empty, and
    // exchangeData skips it in the same way.
    if (record == nullptr) continue;
    std::vector<const char*> names;
    for (int32_t i = 0; i < record->choiceCount(); ++i) names.push_back(record->choiceName(i));
    sheetcontrols::fill(*this, control, names, static_cast<int32_t>(names.size()), record->choice());
  }
  sheetcontrols::fill(*this, eqoptions::kStartValues, kQuantileStarts, kStartCount, control_.startChoice);
  fillSparsity();
  // Saves first, so that the new covariance method is in the options. fillSparsity then comes
  // before updateVisibility, since it may change the sparsity method that decides on the kernel
  // controls.
  sheetcontrols::onSelection(*this, eqoptions::kQregCovariance, [this] {
    (void)exchangeData(true);
    fillSparsity();
    updateVisibility();
  });
  // These three lists only affect visibility; no other list has to be rebuilt after them.
  for (const int32_t id : {eqoptions::kSparsity, eqoptions::kBandwidth, eqoptions::kBootMethod})
    sheetcontrols::onSelection(*this, id, [this] {
      (void)exchangeData(true);
      updateVisibility();
    });
  sheetcontrols::onSelection(*this, eqoptions::kWeightType, [this] { weights_.onTypeChanged(); });
  updateVisibility();
}

void QregOptionsPage::fillSparsity() {
  // The sandwich covariance has no Siddiqui residual estimate.
  const bool sandwich = options_.covarianceMethod == QuantileRegOptions::kSandwich;
  // The method has to change before the list is filled: the shorter list lacks the last name, and
  // the old method would select a row that is not there. Going back to another covariance offers
  // three rows again but does not restore the residual choice.
  if (sandwich && options_.sparsityMethod == QuantileRegOptions::kResidual)
    options_.sparsityMethod = QuantileRegOptions::kKernel;
  sheetcontrols::fill(*this, eqoptions::kSparsity, QuantileRegOptions::kSparsityNames, sandwich ? 2 : 3,
                      options_.sparsityMethod);
}

// Works from the options and not from the controls, so callers have to save or load first.
// Bootstrap fields are disabled when they do not apply; kernel, quantile and bandwidth controls
// are hidden.
void QregOptionsPage::updateVisibility() {
  const bool boot = options_.covarianceMethod == QuantileRegOptions::kBootstrap;
  sheetcontrols::enableItems(
      *this,
      {eqoptions::kBootMethod, eqoptions::kReplications, eqoptions::kSeed, eqoptions::kClearSeed,
       eqoptions::kBootObservations, eqoptions::kOutputName, 6864, 6868, 6865, 6870,
       eqoptions::kBootObservationsLabel, 6867, 6875, eqoptions::kGenerator},
      boot);
  // Narrows the step above, which enabled the whole group: the number of observations can be set
  // for the pairs method only. In the other order the general call would switch it on again.
  if (boot) {
    const bool pairs = options_.bootstrap.method == BootstrapOptions::kPair;
    sheetcontrols::enableItems(*this, {eqoptions::kBootObservationsLabel, eqoptions::kBootObservations},
                               pairs);
  }
  // The kernel goes with the kernel method alone, whereas the quantile method serves both the
  // kernel and the residual estimate. For the remaining sparsity method both pairs are hidden.
  const int32_t sparsity = options_.sparsityMethod;
  sheetcontrols::showItems(*this, {eqoptions::kKernelLabel, eqoptions::kKernel},
                           sparsity == QuantileRegOptions::kKernel);
  sheetcontrols::showItems(
      *this, {eqoptions::kQuantileMethod, eqoptions::kQuantileMethodLabel},
      sparsity == QuantileRegOptions::kKernel || sparsity == QuantileRegOptions::kResidual);
  // One label serves two edits. Bofinger takes no parameter and hides all three, a user bandwidth
  // shows the bandwidth edit, and the other methods show the size edit, with the caption changed
  // to suit.
  const int32_t bandwidth = options_.bandwidthMethod;
  auto* label = qobject_cast<QLabel*>(item(eqoptions::kBandwidthLabel));
  if (bandwidth == QuantileRegOptions::kBofinger) {
    sheetcontrols::showItems(
        *this, {eqoptions::kBandwidthLabel, eqoptions::kSizeText, eqoptions::kBandwidthText}, false);
  } else if (bandwidth == QuantileRegOptions::kUserBandwidth) {
    if (label != nullptr) label->setText(QStringLiteral("&Bandwidth:"));
    sheetcontrols::showItems(*this, {eqoptions::kBandwidthLabel, eqoptions::kBandwidthText}, true);
    sheetcontrols::showItems(*this, {eqoptions::kSizeText}, false);
  } else {
    if (label != nullptr) label->setText(QStringLiteral("&Size Param:"));
    sheetcontrols::showItems(*this, {eqoptions::kBandwidthLabel, eqoptions::kSizeText}, true);
    sheetcontrols::showItems(*this, {eqoptions::kBandwidthText}, false);
  }
}

// Saves the page before emptying the seed, since the reload that follows rewrites all controls
// from the options and would otherwise undo edits not stored yet.
void QregOptionsPage::onCommand(int32_t id) {
  if (id != eqoptions::kClearSeed) return;
  (void)exchangeData(true);
  options_.bootstrap.seed.seedText = "";
  (void)exchangeData(false);
}

// Also called by the page's own handlers, both to save before they look at the options and to
// reload after clearing the seed. The weight type is handled first, by the shared controls.
bool QregOptionsPage::exchangeData(bool save) {
  weights_.exchange(save);
  gui::TemplateControls& c = controls();
  c.exchangeListIndex(save, eqoptions::kQregCovariance, options_.covarianceMethod);
  c.exchangeListIndex(save, eqoptions::kSparsity, options_.sparsityMethod);
  c.exchangeListIndex(save, eqoptions::kBandwidth, options_.bandwidthMethod);
  c.exchangeLimitedText(save, eqoptions::kSizeText, options_.sizeText, kLongText);
  c.exchangeLimitedText(save, eqoptions::kBandwidthText, options_.bandwidthText, kLongText);
  c.exchangeListIndex(save, eqoptions::kBootMethod, options_.bootstrap.method);
  c.exchangeListIndex(save, eqoptions::kGenerator, options_.bootstrap.seed.generator);
  c.exchangeLimitedText(save, eqoptions::kReplications, options_.bootstrap.replicationsText, kLongText);
  // The seed is not kept as a std::string, so it passes through a local copy that is written back
  // only when saving.
  std::string seed(options_.bootstrap.seed.seedText.view());
  c.exchangeLimitedText(save, eqoptions::kSeed, seed, RandomSeedOption::kSeedLimit + 1);
  if (save) options_.bootstrap.seed.seedText = seed;
  c.exchangeLimitedText(save, eqoptions::kBootObservations, options_.bootstrap.observationsText, kLongText);
  c.exchangeLimitedText(save, eqoptions::kOutputName, options_.bootstrap.outputName, 24);
  for (const auto& [control, record] : {std::pair{eqoptions::kQuantileMethod, options_.quantileMethod.get()},
                                        std::pair{eqoptions::kKernel, options_.kernel.get()}}) {
    if (record == nullptr) continue;
    // The record gives its choice through a getter, so the row goes through a local variable and
    // returns by setChoice. On loading the record is not touched.
    int32_t choice = record->choice();
    c.exchangeListIndex(save, control, choice);
    if (save) record->setChoice(choice);
  }
  c.exchangeLimitedText(save, eqoptions::kMaxIterations, control_.maxIterationsText, kShortText);
  c.exchangeListIndex(save, eqoptions::kStartValues, control_.startChoice);
  c.exchangeCheck(save, eqoptions::kDisplaySettings, control_.displaySettings);
  if (save) {
    // Rows read from lists without a selection are raised to 0, so that these fields can be used
    // as codes and indexes.
    for (int32_t* index : {&options_.covarianceMethod, &options_.sparsityMethod, &options_.bandwidthMethod,
                           &options_.bootstrap.method, &options_.bootstrap.seed.generator, &control_.startChoice})
      *index = std::max(*index, 0);
  } else {
    // The loaded methods may differ from those the page was last arranged for. The list comes
    // before the visibility, for the reason given at the covariance handler: the sparsity method
    // may change.
    fillSparsity();
    updateVisibility();
  }
  return true;
}

// The handlers are connected before the first load, and loading_ keeps them quiet while it runs.
// showMethod is then called once, to arrange the page for the stored method.
StepOptsDlgPage::StepOptsDlgPage(StepwiseOptions& options)
    : PropertyPage(eqoptions::kStepTemplate), options_(options) {
  (void)kStepRegistered;
  weights_.bind(*this, options_.weights);
  sheetcontrols::fill(*this, eqoptions::kStepMethod, StepwiseOptions::kMethodNames,
                      StepwiseOptions::kMethodCount, options_.method);
  sheetcontrols::onSelection(*this, eqoptions::kStepMethod, [this] { showMethod(); });
  sheetcontrols::onSelection(*this, eqoptions::kWeightType, [this] { weights_.onTypeChanged(); });
  // Each of these radios can change captions or enabling, so they all lead to showMethod. Changing
  // a radio toggles two buttons, the new one and the old one, so showMethod runs for both.
  for (const int32_t id : {eqoptions::kForwards, eqoptions::kBackwards, eqoptions::kPValue, eqoptions::kTStat,
                           eqoptions::kMaxR2, eqoptions::kMinR2})
    onToggle(*this, id, [this] { showMethod(); });
  onToggle(*this, eqoptions::kUseNumber, [this] { onUseNumber(); });
  (void)exchangeData(false);
  showMethod();
}

// Ignored during loading, when the box may change before the rest of the page is ready. Otherwise
// the flag is stored at once and decides whether the count can be edited.
void StepOptsDlgPage::onUseNumber() {
  if (loading_) return;
  options_.useNumber = isOptionChecked(*this, eqoptions::kUseNumber) ? 1 : 0;
  sheetcontrols::enableItems(*this, {eqoptions::kCount, eqoptions::kCountLabel}, options_.useNumber != 0);
}

// Rearranges the page for the selected method. It saves while options_.method still names the old
// method, switches the method, and reloads. The number typed thus moves along: 5 entered for a
// stepwise method is read from kCount, and after a change to swapping it is written to kSwapCount.
void StepOptsDlgPage::showMethod() {
  if (loading_) return;
  (void)exchangeData(true);
  // Must come after the save above and before the reloads below, because exchangeData picks the
  // edit for the count by this field.
  options_.method = sheetcontrols::selectionOf(*this, eqoptions::kStepMethod);
  const auto setLabel = [this](int32_t control, const char* text) {
    if (auto* label = qobject_cast<QLabel*>(item(control))) label->setText(QString::fromLatin1(text));
  };
  // Read after the save, so it reflects the radio just clicked; it decides between the t and p
  // captions.
  const bool t = options_.tStatistic != 0;
  const int32_t method = options_.method;
  if (method == StepwiseOptions::kUni || method == StepwiseOptions::kStep) {
    // Restores the enabling of the count from its check box, which matters after the swap method
    // has disabled it.
    onUseNumber();
    (void)exchangeData(false);
    if (method == StepwiseOptions::kUni) {
      sheetcontrols::enableItems(*this,
                                 {eqoptions::kForwards, eqoptions::kBackwards, eqoptions::kTStat,
                                  eqoptions::kPValue, eqoptions::kUseNumber},
                                 true);
      // A one-directional search has no total of its own, so the total is disabled. The steps and
      // tolerance of the direction not chosen are disabled as well.
      sheetcontrols::enableItems(*this, {eqoptions::kTotalStepsLabel, eqoptions::kTotalSteps}, false);
      const bool back = options_.backwards != 0;
      sheetcontrols::enableItems(*this,
                                 {eqoptions::kForwardTol, eqoptions::kForwardTolLabel,
                                  eqoptions::kForwardSteps, eqoptions::kForwardStepsLabel},
                                 !back);
      sheetcontrols::enableItems(*this,
                                 {eqoptions::kBackwardTol, eqoptions::kBackwardTolLabel,
                                  eqoptions::kBackwardSteps, eqoptions::kBackwardStepsLabel},
                                 back);
      setLabel(eqoptions::kForwardTolLabel, t ? "t-&value forwards:" : "p-&value forwards:");
      setLabel(eqoptions::kBackwardTolLabel, t ? "t-v&alue backwards:" : "p-v&alue backwards:");
    } else {
      // A stepwise search moves both ways, so both tolerances, both step limits and the total are
      // all enabled, undoing what the one-directional case may have turned off.
      sheetcontrols::enableItems(
          *this,
          {eqoptions::kForwards, eqoptions::kBackwards, eqoptions::kTStat, eqoptions::kPValue,
           eqoptions::kForwardTol, eqoptions::kForwardTolLabel, eqoptions::kBackwardTol,
           eqoptions::kBackwardTolLabel, eqoptions::kUseNumber, eqoptions::kTotalStepsLabel,
           eqoptions::kForwardStepsLabel, eqoptions::kBackwardStepsLabel, eqoptions::kTotalSteps,
           eqoptions::kForwardSteps, eqoptions::kBackwardSteps},
          true);
      setLabel(eqoptions::kForwardTolLabel, t ? "t-&stat forwards:" : "p-&value forwards:");
      setLabel(eqoptions::kBackwardTolLabel, t ? "t-st&at backwards:" : "p-v&alue backwards:");
    }
    // Shared by the one-directional and the stepwise method, which show the same controls and
    // differ only in what is enabled. The next call hides the controls that overlap them.
    sheetcontrols::showItems(
        *this,
        {eqoptions::kForwards, eqoptions::kBackwards, eqoptions::kStopLabel, eqoptions::kStopGroup,
         eqoptions::kTStat, eqoptions::kPValue, eqoptions::kForwardTol, eqoptions::kForwardTolLabel,
         eqoptions::kBackwardTol, eqoptions::kBackwardTolLabel, eqoptions::kUseNumber, eqoptions::kCount,
         eqoptions::kCountLabel, eqoptions::kTotalStepsLabel, eqoptions::kForwardStepsLabel,
         eqoptions::kBackwardStepsLabel, eqoptions::kTotalSteps, eqoptions::kForwardSteps,
         eqoptions::kBackwardSteps},
        true);
    sheetcontrols::showItems(
        *this,
        {eqoptions::kMaxR2, eqoptions::kMinR2, eqoptions::kCombCount, eqoptions::kCombLabel,
         eqoptions::kSwapCount, eqoptions::kSwapLabel, eqoptions::kR2Group},
        false);
    return;
  }
  (void)exchangeData(false);
  // Swapping uses the R-squared radios and a count of its own. The ordinary count is both disabled
  // and hidden; onUseNumber sets its enabling again when a method that uses it returns.
  if (method == StepwiseOptions::kSwap) {
    sheetcontrols::enableItems(*this, {eqoptions::kCount, eqoptions::kCountLabel}, false);
    sheetcontrols::showItems(*this,
                             {eqoptions::kSwapCount, eqoptions::kSwapLabel, eqoptions::kMaxR2,
                              eqoptions::kMinR2, eqoptions::kR2Group},
                             true);
    sheetcontrols::showItems(*this,
                             {eqoptions::kForwards,
                              eqoptions::kBackwards,
                              eqoptions::kCombCount,
                              eqoptions::kCombLabel,
                              eqoptions::kTStat,
                              eqoptions::kPValue,
                              eqoptions::kForwardTol,
                              eqoptions::kForwardTolLabel,
                              eqoptions::kBackwardTol,
                              eqoptions::kBackwardTolLabel,
                              eqoptions::kUseNumber,
                              eqoptions::kTotalStepsLabel,
                              eqoptions::kForwardStepsLabel,
                              eqoptions::kBackwardStepsLabel,
                              eqoptions::kTotalSteps,
                              eqoptions::kForwardSteps,
                              eqoptions::kBackwardSteps,
                              eqoptions::kCount,
                              eqoptions::kCountLabel,
                              eqoptions::kStopLabel,
                              eqoptions::kStopGroup},
                             false);
    return;
  }
  // What remains is the combinatorial method, which needs nothing but its count. All controls of
  // the other methods are hidden, including the two group boxes.
  sheetcontrols::showItems(*this, {eqoptions::kCombCount, eqoptions::kCombLabel}, true);
  sheetcontrols::showItems(*this,
                           {eqoptions::kForwards,
                            eqoptions::kBackwards,
                            eqoptions::kSwapCount,
                            eqoptions::kSwapLabel,
                            eqoptions::kTStat,
                            eqoptions::kPValue,
                            eqoptions::kForwardTol,
                            eqoptions::kForwardTolLabel,
                            eqoptions::kBackwardTol,
                            eqoptions::kBackwardTolLabel,
                            eqoptions::kUseNumber,
                            eqoptions::kTotalStepsLabel,
                            eqoptions::kForwardStepsLabel,
                            eqoptions::kBackwardStepsLabel,
                            eqoptions::kTotalSteps,
                            eqoptions::kForwardSteps,
                            eqoptions::kBackwardSteps,
                            eqoptions::kCount,
                            eqoptions::kCountLabel,
                            eqoptions::kStopLabel,
                            eqoptions::kStopGroup,
                            eqoptions::kMaxR2,
                            eqoptions::kMinR2,
                            eqoptions::kR2Group},
                           false);
}

bool StepOptsDlgPage::exchangeData(bool save) {
  // Loading sets radios and checks, whose handlers must not save the
  // controls that are not loaded yet.
  const bool wasLoading = loading_;
  // Restored at the end to the value found on entry and not simply cleared, so a load nested in
  // another load does not open the guard too early. Saving leaves the flag as it is.
  if (!save) loading_ = true;
  weights_.exchange(save);
  gui::TemplateControls& c = controls();
  c.exchangeCheck(save, eqoptions::kUseNumber, options_.useNumber);
  c.exchangeLimitedText(save, eqoptions::kForwardTol, options_.forwardToleranceText,
                        StepwiseOptions::kToleranceLimit);
  c.exchangeLimitedText(save, eqoptions::kBackwardTol, options_.backwardToleranceText,
                        StepwiseOptions::kToleranceLimit);
  // The three count edits share one text in the options, and only the edit of the current method
  // is exchanged. The method list is not exchanged here: showMethod alone stores the method,
  // between its save and its reload.
  const int32_t method = options_.method;
  const int32_t countEdit = method == StepwiseOptions::kSwap   ? eqoptions::kSwapCount
                            : method == StepwiseOptions::kComb ? eqoptions::kCombCount
                                                               : eqoptions::kCount;
  c.exchangeLimitedText(save, countEdit, options_.countText, StepwiseOptions::kLimitTextLimit);
  c.exchangeLimitedText(save, eqoptions::kForwardSteps, options_.forwardStepsText,
                        StepwiseOptions::kLimitTextLimit);
  c.exchangeLimitedText(save, eqoptions::kBackwardSteps, options_.backwardStepsText,
                        StepwiseOptions::kLimitTextLimit);
  c.exchangeLimitedText(save, eqoptions::kTotalSteps, options_.totalStepsText,
                        StepwiseOptions::kLimitTextLimit);
  // The value is the position in the radio group, counted from the radio named here: p-value gives
  // 0 and t-stat 1, so the position serves directly as the flag. The next two work alike, with
  // maximum R-squared and forwards as 0.
  c.exchangeRadio(save, eqoptions::kPValue, options_.tStatistic);
  c.exchangeRadio(save, eqoptions::kMaxR2, options_.minR2);
  c.exchangeRadio(save, eqoptions::kForwards, options_.backwards);
  if (save) {
    // A group with no radio checked could give a negative position, which the tests for non-zero
    // would take as set; it becomes 0.
    for (int32_t* flag : {&options_.tStatistic, &options_.minR2, &options_.backwards}) *flag = std::max(*flag, 0);
  }
  loading_ = wasLoading;
  return true;
}

// Arranges a page over two weighting records of the transfer, one for the weighting matrix and one
// for the coefficient covariance. The closing onWeightingChanged sets the HAC button and the user
// matrix for the initial choice.
GmmOptionsPage::GmmOptionsPage(EstimationControlOptions& control, GmmTransfer& transfer)
    : PropertyPage(eqoptions::kGmmTemplate), control_(control), transfer_(transfer) {
  (void)kGmmRegistered;
  weights_.bind(*this, transfer_.weights);
  // Both lists are built the same way: rows are positions in the record's allowed codes, and a
  // type not among them selects row 0.
  for (const auto& [combo, record] : {std::pair{eqoptions::kGmmWeighting, &transfer_.weighting},
                                      std::pair{eqoptions::kGmmCovariance, &transfer_.covariance}}) {
    std::vector<const char*> names;
    int32_t current = 0;
    for (size_t i = 0; i < record->allowed.size(); ++i) {
      if (record->allowed[i] == record->type) current = static_cast<int32_t>(i);
      names.push_back(LsTransfer::covarianceCodeName(record->allowed[i]));
    }
    sheetcontrols::fill(*this, combo, names, static_cast<int32_t>(names.size()), current);
  }
  // The rows are in the order of the GmmIteration values, which are cast to a row here and back in
  // exchangeData.
  constexpr const char* kIterations[] = {"1-Step", "2-Step", "Iterate to convergence"};
  sheetcontrols::fill(*this, eqoptions::kGmmIteration, kIterations, 3,
                      static_cast<int32_t>(transfer_.iteration));
  sheetcontrols::onSelection(*this, eqoptions::kGmmWeighting, [this] { onWeightingChanged(); });
  sheetcontrols::onSelection(*this, eqoptions::kWeightType, [this] { weights_.onTypeChanged(); });
  onWeightingChanged();
}

// Stores the code for the selected row, then adapts the two controls that depend on it: the HAC
// button appears for HAC weighting only, and the user matrix can be edited for user weighting
// only.
void GmmOptionsPage::onWeightingChanged() {
  const int32_t row = sheetcontrols::selectionOf(*this, eqoptions::kGmmWeighting);
  if (row < static_cast<int32_t>(transfer_.weighting.allowed.size()))
    transfer_.weighting.type = transfer_.weighting.allowed[static_cast<size_t>(row)];
  sheetcontrols::showItems(*this, {eqoptions::kHacOptions}, transfer_.weighting.type == kWeightingHac);
  sheetcontrols::enableItems(*this, {eqoptions::kGmmUserMatrix, eqoptions::kGmmUserMatrixLabel},
                             transfer_.weighting.type == kWeightingUser);
}

// As on the least-squares page, the dialog edits copies that are stored only when it is confirmed.
// The settings belong to the weighting record; the covariance record keeps its own.
void GmmOptionsPage::onCommand(int32_t id) {
  if (id != eqoptions::kHacOptions) return;
  LRCovOptions lrcov = transfer_.weighting.lrcov;
  HacSettings hac = transfer_.weighting.hac;
  if (runHacOptionsDialog(lrcov, hac, "HAC Options", lrdialog::kHacTemplate)) {
    transfer_.weighting.lrcov = lrcov;
    transfer_.weighting.hac = hac;
  }
}

bool GmmOptionsPage::exchangeData(bool save) {
  weights_.exchange(save);
  gui::TemplateControls& c = controls();
  c.exchangeLimitedText(save, eqoptions::kGmmUserMatrix, transfer_.userMatrixName, kSeriesText);
  // The list exchange needs an integer row, so the enumeration passes through a local variable. It
  // is written back only when saving, with a row outside 0 to 2 clamped, so no selection means
  // 1-Step.
  int32_t iteration = static_cast<int32_t>(transfer_.iteration);
  c.exchangeListIndex(save, eqoptions::kGmmIteration, iteration);
  c.exchangeCheck(save, eqoptions::kDfAdjustment, transfer_.dfFlag);
  c.exchangeLimitedText(save, eqoptions::kMaxIterations, control_.maxIterationsText, kShortText);
  c.exchangeLimitedText(save, eqoptions::kConvergence, control_.convergenceText, kShortText);
  c.exchangeCheck(save, eqoptions::kDisplaySettings, control_.displaySettings);
  if (save) {
    transfer_.iteration = static_cast<GmmIteration>(std::clamp(iteration, 0, 2));
    onWeightingChanged();
    // The covariance list has no selection handler, so its choice reaches the transfer only here,
    // on saving. The weighting was already stored by the call above.
    const int32_t row = sheetcontrols::selectionOf(*this, eqoptions::kGmmCovariance);
    if (row < static_cast<int32_t>(transfer_.covariance.allowed.size()))
      transfer_.covariance.type = transfer_.covariance.allowed[static_cast<size_t>(row)];
  }
  return true;
}

}  // namespace tamrix
