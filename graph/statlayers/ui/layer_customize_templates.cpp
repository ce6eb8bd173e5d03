// The templates of the layer customize dialogs, their add-element dialogs
// and the quantile definition dialog. Every kind's panel sits in the same
// place on the right, hidden as the template is built; the dialog shows the
// selected element's one. Labels that hide with their panel carry ids of
// their own (7000 and up).

#include "graph/distanalysis/ui/dist_param_panel.h"
#include "graph/statlayers/ui/layer_customize.h"
#include "gui/dialogs/dialog_template.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;
using gui::kHidden;

// The element list and the OK and Cancel buttons, shared by the three customize dialogs. None of
// these entries is hidden, so they stay in view whichever panel is up, and the "Elements:" label
// can do with the id -1 because it never has to be hidden or shown. The ids 1 and 2 are the
// standard Windows ones for OK and Cancel. The column ends at x = 117 (7 + 110), short of the
// panels, which start at 125. The last entry has no comma after it: the table using the macro
// writes that comma, and a second one would not compile.
#define TAMRIX_LIST_CONTROLS                                                   \
  {-1, ControlKind::Static, "Elements:", {7, 7, 100, 8}},                      \
      {layercust::kElementList, ControlKind::ListBox, "", {7, 18, 110, 150}},  \
      {layercust::kAdd, ControlKind::Button, "&Add", {7, 172, 52, 14}},        \
      {layercust::kRemove, ControlKind::Button, "&Remove", {65, 172, 52, 14}}, \
      {1, ControlKind::DefaultButton, "OK", {222, 196, 50, 14}}, {             \
    2, ControlKind::Button, "Cancel", { 278, 196, 50, 14 }                     \
  }

// The panel of a fitted distribution, used once in the distribution table and once in the
// quantile-quantile table, so its ids stay unique within a dialog. The three parameter rows are 14
// units apart (edits at y = 36, 50 and 64), and row k pairs kSymbols[k] with kParameters[k]. A
// label is 8 units high and an edit 12, so labels sit 2 lower to centre on their edits. The group
// box ends at y = 160 (94 + 66) and both tables go on from 164; a row added here must push their
// rows down too.
#define TAMRIX_THEORY_CONTROLS                                                            \
  {7020, ControlKind::Static, "Distribution:", {125, 8, 60, 8}, kHidden},                 \
      {distpanel::kDistribution, ControlKind::ComboBox, "", {190, 6, 130, 100}, kHidden}, \
      {distpanel::kFormula, ControlKind::Static, "", {125, 22, 200, 12}, kHidden},        \
      {distpanel::kSymbols[0], ControlKind::Static, "", {125, 38, 30, 8}, kHidden},       \
      {distpanel::kParameters[0], ControlKind::Edit, "", {160, 36, 80, 12}, kHidden},     \
      {distpanel::kSymbols[1], ControlKind::Static, "", {125, 52, 30, 8}, kHidden},       \
      {distpanel::kParameters[1], ControlKind::Edit, "", {160, 50, 80, 12}, kHidden},     \
      {distpanel::kSymbols[2], ControlKind::Static, "", {125, 66, 30, 8}, kHidden},       \
      {distpanel::kParameters[2], ControlKind::Edit, "", {160, 64, 80, 12}, kHidden},     \
      {distpanel::kNote,                                                                  \
       ControlKind::Static,                                                               \
       "Enter number or expression for parameter, or leave blank to estimate value",      \
       {125, 78, 200, 16},                                                                \
       kHidden},                                                                          \
      {distpanel::kEstimationGroup,                                                       \
       ControlKind::GroupBox,                                                             \
       "Estimation Options",                                                              \
       {125, 94, 200, 66},                                                                \
       kHidden},                                                                          \
      {2517, ControlKind::Static, "&Max Iterations:", {131, 105, 60, 8}, kHidden},        \
      {613, ControlKind::Edit, "", {200, 103, 60, 12}, kHidden},                          \
      {2518, ControlKind::Static, "&Convergence:", {131, 119, 60, 8}, kHidden},           \
      {614, ControlKind::Edit, "", {200, 117, 60, 12}, kHidden},                          \
      {2515, ControlKind::Static, "Starting Coef Values:", {131, 133, 66, 8}, kHidden},   \
      {2508, ControlKind::ComboBox, "", {200, 131, 120, 40}, kHidden},                    \
      {7021, ControlKind::Static, "Algorithm:", {131, 147, 66, 8}, kHidden}, {            \
    layercust::kAlgorithm, ControlKind::ComboBox, "", {200, 145, 120, 40}, kHidden        \
  }

// The kernel settings, laid out from the row "top" so that a table can put rows of its own above
// them. The block is 92 units high: with top = 6 the last radio buttons end at y = 98, with top =
// 22 at 114, and the rows that follow in the tables are placed by hand to clear that. kGroupStart
// on the first button of each pair keeps the bandwidth choice apart from the binning choice;
// without the second one, picking "Exact" would clear the bandwidth button. The argument is
// bracketed so that an expression can be passed for it.
#define TAMRIX_KERNEL_CONTROLS(top)                                                             \
  {7010, ControlKind::Static, "Kernel:", {125, (top) + 2, 60, 8}, kHidden},                     \
      {layercust::kKernel, ControlKind::ComboBox, "", {190, (top), 120, 100}, kHidden},         \
      {7011, ControlKind::GroupBox, "Bandwidth", {125, (top) + 16, 200, 46}, kHidden},          \
      {layercust::kBandwidthAuto,                                                               \
       ControlKind::RadioButton,                                                                \
       "&Tamrix",                                                                               \
       {131, (top) + 27, 80, 10},                                                               \
       kGroupStart | kHidden},                                                                  \
      {layercust::kBandwidthUser,                                                               \
       ControlKind::RadioButton,                                                                \
       "User Speci&fied:",                                                                      \
       {131, (top) + 39, 70, 10},                                                               \
       kHidden},                                                                                \
      {layercust::kBandwidth, ControlKind::Edit, "", {205, (top) + 38, 60, 12}, kHidden},       \
      {layercust::kBracket,                                                                     \
       ControlKind::CheckBox,                                                                   \
       "Brac&ket Bandwidth",                                                                    \
       {131, (top) + 50, 100, 10},                                                              \
       kHidden},                                                                                \
      {7012, ControlKind::Static, "Number of grid points:", {125, (top) + 68, 80, 8}, kHidden}, \
      {layercust::kGridPoints, ControlKind::Edit, "", {210, (top) + 66, 50, 12}, kHidden},      \
      {layercust::kLinearBinning,                                                               \
       ControlKind::RadioButton,                                                                \
       "Linear Binnin&g",                                                                       \
       {125, (top) + 82, 80, 10},                                                               \
       kGroupStart | kHidden},                                                                  \
  {                                                                                             \
    layercust::kExact, ControlKind::RadioButton, "E&xact", {210, (top) + 82, 60, 10}, kHidden   \
  }

// Four panels lie over one another here: histogram, kernel density, theoretical density and
// empirical distribution. Each starts at the top of the same area, so two shown together would
// draw across each other. A label's number must be unused in the whole table, counting those the
// macros bring in: the kernel macro takes 7010 to 7012 and the table adds 7013, the theory macro
// takes 7020 and 7021 and the table adds 7022. The confidence interval's level is labelled as a
// probability, so 95 percent is entered as 0.95. Combo box heights take in the opened list, which
// is why they reach over lower rows.
constexpr ControlTemplate kDistControls[] = {
    TAMRIX_LIST_CONTROLS,
    // Histogram family.
    {7001, ControlKind::Static, "Scaling:", {125, 8, 60, 8}, kHidden},
    {layercust::kScaling, ControlKind::ComboBox, "", {190, 6, 120, 60}, kHidden},
    {7002, ControlKind::Static, "Bin width:", {125, 24, 60, 8}, kHidden},
    {layercust::kBinRule, ControlKind::ComboBox, "", {190, 22, 120, 80}, kHidden},
    {layercust::kBinWidth, ControlKind::Edit, "", {190, 38, 60, 12}, kHidden},
    {7003, ControlKind::Static, "Anchor:", {125, 56, 60, 8}, kHidden},
    {layercust::kAnchor, ControlKind::Edit, "", {190, 54, 60, 12}, kHidden},
    {layercust::kShiftsLabel, ControlKind::Static, "Number of shift evaluations:", {125, 72, 95, 8}, kHidden},
    {layercust::kShifts, ControlKind::Edit, "", {222, 70, 40, 12}, kHidden},
    {layercust::kRightClosed,
     ControlKind::CheckBox,
     "Ri&ght-closed bin intervals: (a, b]",
     {125, 88, 180, 10},
     kHidden},
    {layercust::kHistFill, ControlKind::CheckBox, "Fill area", {125, 102, 100, 10}, kHidden},
    {7004, ControlKind::Static, "Legend labels:", {125, 120, 60, 8}, kHidden},
    {layercust::kHistLegend, ControlKind::ComboBox, "", {190, 118, 80, 60}, kHidden},
    // Kernel density.
    TAMRIX_KERNEL_CONTROLS(6),
    {layercust::kKernelFill, ControlKind::CheckBox, "Fill area", {125, 102, 100, 10}, kHidden},
    {7013, ControlKind::Static, "Legend labels:", {125, 120, 60, 8}, kHidden},
    {layercust::kKernelLegend, ControlKind::ComboBox, "", {190, 118, 80, 60}, kHidden},
    // Theoretical density.
    TAMRIX_THEORY_CONTROLS,
    {layercust::kTheoryFill, ControlKind::CheckBox, "Fill area", {125, 164, 100, 10}, kHidden},
    {7022, ControlKind::Static, "Legend labels:", {125, 180, 60, 8}, kHidden},
    {layercust::kTheoryLegend, ControlKind::ComboBox, "", {190, 178, 80, 60}, kHidden},
    // Empirical distributions.
    {7030, ControlKind::Static, "&Quantile Method:", {125, 8, 60, 8}, kHidden},
    {layercust::kQuantileMethod, ControlKind::ComboBox, "", {190, 6, 120, 80}, kHidden},
    {layercust::kInterval,
     ControlKind::CheckBox,
     "Display confidence &interval:",
     {125, 24, 110, 10},
     kHidden},
    {layercust::kIntervalLevel, ControlKind::Edit, "", {238, 23, 40, 12}, kHidden},
    {layercust::kIntervalLabel, ControlKind::Static, "(probability)", {282, 25, 45, 8}, kHidden},
    {7031, ControlKind::Static, "Legend labels:", {125, 44, 60, 8}, kHidden},
    {layercust::kEmpiricalLegend, ControlKind::ComboBox, "", {190, 42, 80, 60}, kHidden},
};

// Five panels over the same area. A radio group runs on until the next kGroupStart, whatever
// panels lie between, so the first button of each choice needs the flag: without it on kNearExact,
// the nearest neighbour pair would join the kernel fit's binning pair before it. The
// transformation ids do not run in step with the rows (Power is 1467 and Box-Cox 1475 for Y, 1472
// and 1474 for X), so a choice cannot be had by subtracting the first id. The kernel block starts
// at 22 to leave the row at 6 for the regression type and its degree.
constexpr ControlTemplate kScatControls[] = {
    TAMRIX_LIST_CONTROLS,
    // Regression line.
    {7101, ControlKind::GroupBox, "Y transformations:", {125, 4, 98, 94}, kHidden},
    {layercust::kYNone, ControlKind::RadioButton, "None", {131, 15, 60, 10}, kGroupStart | kHidden},
    {1465, ControlKind::RadioButton, "Logarithmic", {131, 27, 60, 10}, kHidden},
    {1466, ControlKind::RadioButton, "Inverse", {131, 39, 60, 10}, kHidden},
    {1467, ControlKind::RadioButton, "Power", {131, 51, 40, 10}, kHidden},
    {1475, ControlKind::RadioButton, "Box-Cox", {131, 63, 40, 10}, kHidden},
    {layercust::kYPower, ControlKind::Edit, "", {175, 50, 40, 12}, kHidden},
    {layercust::kYBoxCox, ControlKind::Edit, "", {175, 62, 40, 12}, kHidden},
    {7102, ControlKind::GroupBox, "X transformations:", {228, 4, 98, 94}, kHidden},
    {layercust::kXNone, ControlKind::RadioButton, "None", {234, 15, 60, 10}, kGroupStart | kHidden},
    {1470, ControlKind::RadioButton, "Logarithmic", {234, 27, 60, 10}, kHidden},
    {1471, ControlKind::RadioButton, "Inverse", {234, 39, 60, 10}, kHidden},
    {1472, ControlKind::RadioButton, "Power", {234, 51, 40, 10}, kHidden},
    {1474, ControlKind::RadioButton, "Box-Cox", {234, 63, 40, 10}, kHidden},
    {1477, ControlKind::RadioButton, "Polynomial", {234, 75, 44, 10}, kHidden},
    {layercust::kXPower, ControlKind::Edit, "", {280, 50, 40, 12}, kHidden},
    {layercust::kXBoxCox, ControlKind::Edit, "", {280, 62, 40, 12}, kHidden},
    {layercust::kXDegree, ControlKind::Edit, "", {280, 74, 40, 12}, kHidden},
    {layercust::kRegRobust, ControlKind::CheckBox, "&Robustness Iterations: ", {125, 104, 100, 10}, kHidden},
    {layercust::kRegIterations, ControlKind::Edit, "", {228, 103, 40, 12}, kHidden},
    {7103, ControlKind::Static, "Legend labels:", {125, 122, 60, 8}, kHidden},
    {layercust::kRegLegend, ControlKind::ComboBox, "", {190, 120, 80, 60}, kHidden},
    // Kernel fit.
    {7110, ControlKind::Static, "Regression:", {125, 8, 60, 8}, kHidden},
    {layercust::kRegressionType, ControlKind::ComboBox, "", {190, 6, 90, 60}, kHidden},
    {layercust::kFitDegreeLabel, ControlKind::Static, "Degree:", {284, 8, 26, 8}, kHidden},
    {layercust::kFitDegree, ControlKind::Edit, "", {310, 6, 18, 12}, kHidden},
    TAMRIX_KERNEL_CONTROLS(22),
    {7113, ControlKind::Static, "Legend labels:", {125, 122, 60, 8}, kHidden},
    {layercust::kFitLegend, ControlKind::ComboBox, "", {190, 120, 80, 60}, kHidden},
    // Nearest neighbour fit.
    {7120, ControlKind::Static, "Polynomial &degree:", {125, 8, 90, 8}, kHidden},
    {layercust::kNearDegree, ControlKind::Edit, "", {222, 6, 40, 12}, kHidden},
    {7121, ControlKind::Static, "&Bandwidth (sample fraction):", {125, 22, 95, 8}, kHidden},
    {layercust::kNearSpan, ControlKind::Edit, "", {222, 20, 40, 12}, kHidden},
    {layercust::kNearBracket, ControlKind::CheckBox, "Brac&ket bandwidth", {125, 36, 100, 10}, kHidden},
    {layercust::kNearSymmetric, ControlKind::CheckBox, "&Symmetric neighbors", {125, 48, 100, 10}, kHidden},
    {layercust::kNearWeighting,
     ControlKind::CheckBox,
     "Local &Weighting (Tricube)",
     {125, 60, 110, 10},
     kHidden},
    {layercust::kNearRobust, ControlKind::CheckBox, "&Robustness Iterations:", {125, 72, 95, 10}, kHidden},
    {layercust::kNearIterations, ControlKind::Edit, "", {222, 71, 40, 12}, kHidden},
    {layercust::kNearExact,
     ControlKind::RadioButton,
     "E&xact (full sample)",
     {125, 86, 90, 10},
     kGroupStart | kHidden},
    {layercust::kNearCleveland,
     ControlKind::RadioButton,
     "Cle&veland subsampling",
     {125, 98, 95, 10},
     kHidden},
    {layercust::kNearPointsLabel,
     ControlKind::Static,
     "Number of evaluation &points (approx.):",
     {125, 112, 130, 8},
     kHidden},
    {layercust::kNearPoints, ControlKind::Edit, "", {258, 110, 40, 12}, kHidden},
    {7122, ControlKind::Static, "Legend labels:", {125, 128, 60, 8}, kHidden},
    {layercust::kNearLegend, ControlKind::ComboBox, "", {190, 126, 80, 60}, kHidden},
    // Orthogonal regression.
    {7130, ControlKind::Static, "Legend labels:", {125, 8, 60, 8}, kHidden},
    {layercust::kOrthLegend, ControlKind::ComboBox, "", {190, 6, 80, 60}, kHidden},
    // Confidence ellipse.
    {7140, ControlKind::Static, "&Confidence levels (example: \"0.95 0.90\"):", {125, 8, 200, 8}, kHidden},
    {layercust::kEllipseLevels, ControlKind::Edit, "", {125, 18, 200, 12}, kHidden},
    {7141, ControlKind::GroupBox, "Compute probabilities using: ", {125, 34, 200, 30}, kHidden},
    {layercust::kEllipseF,
     ControlKind::RadioButton,
     "&F-distribution",
     {131, 46, 80, 10},
     kGroupStart | kHidden},
    {layercust::kEllipseChiSquare, ControlKind::RadioButton, "Chi-s&quare", {215, 46, 80, 10}, kHidden},
    {7142, ControlKind::Static, "Legend labels:", {125, 70, 60, 8}, kHidden},
    {layercust::kEllipseLegend, ControlKind::ComboBox, "", {190, 68, 80, 60}, kHidden},
    {7143, ControlKind::GroupBox, "Individual confidence intervals: ", {125, 86, 200, 30}, kHidden},
    {layercust::kIndividualNone, ControlKind::RadioButton, "&None", {131, 98, 50, 10}, kGroupStart | kHidden},
    {6750, ControlKind::RadioButton, "&Lines", {185, 98, 50, 10}, kHidden},
    {6751, ControlKind::RadioButton, "&Shades", {240, 98, 50, 10}, kHidden},
};

// Three panels: theoretical, symmetry and empirical. The theoretical one is the tallest, as it
// adds a method, a fit line and a legend row below the shared block. Its legend row, at y = 192,
// comes down level with the OK button, whose top is at 196, so its combo box is only 42 units wide
// instead of 80: it ends at x = 217 (175 + 42), 5 units left of the button at 222. Widening it or
// the label would run into OK. The table has no radio buttons, so kGroupStart is not needed.
constexpr ControlTemplate kQQControls[] = {
    TAMRIX_LIST_CONTROLS,
    // Theoretical.
    TAMRIX_THEORY_CONTROLS,
    {7202, ControlKind::Static, "Quantile Method:", {125, 166, 60, 8}, kHidden},
    {layercust::kQQTheoryMethod, ControlKind::ComboBox, "", {190, 164, 120, 80}, kHidden},
    {layercust::kQQFitLine, ControlKind::CheckBox, "Display &fit line", {125, 180, 80, 10}, kHidden},
    {7203, ControlKind::Static, "Legend labels:", {125, 194, 50, 8}, kHidden},
    {layercust::kQQTheoryLegend, ControlKind::ComboBox, "", {175, 192, 42, 60}, kHidden},
    // Symmetry.
    {layercust::kQQReferenceLine,
     ControlKind::CheckBox,
     "Display &reference line",
     {125, 8, 100, 10},
     kHidden},
    {7210, ControlKind::Static, "Legend labels:", {125, 24, 60, 8}, kHidden},
    {layercust::kQQSymmetryLegend, ControlKind::ComboBox, "", {190, 22, 80, 60}, kHidden},
    // Empirical.
    {7220, ControlKind::Static, "&Quantile Method:", {125, 8, 60, 8}, kHidden},
    {layercust::kQQEmpiricalMethod, ControlKind::ComboBox, "", {190, 6, 120, 80}, kHidden},
    {layercust::kQQRegressionLine,
     ControlKind::CheckBox,
     "Display &regression line",
     {125, 24, 100, 10},
     kHidden},
    {7221, ControlKind::Static, "Legend labels:", {125, 40, 60, 8}, kHidden},
    {layercust::kQQEmpiricalLegend, ControlKind::ComboBox, "", {190, 38, 80, 60}, kHidden},
};

#undef TAMRIX_LIST_CONTROLS
#undef TAMRIX_THEORY_CONTROLS
#undef TAMRIX_KERNEL_CONTROLS

// One table for both add-element dialogs. It can be shared because the combo box carries no
// element names of its own; only the template id tells the two dialogs apart. These controls are
// in view from the start, as there are no panels to switch. The group box ends at x = 157, 7 units
// inside the dialog's width of 164, the same margin as on the left.
constexpr ControlTemplate kAddControls[] = {
    {layercust::kElementTypeGroup, ControlKind::GroupBox, "Element Type", {7, 7, 150, 32}},
    {layercust::kElementType, ControlKind::ComboBox, "", {14, 19, 136, 100}},
    {1, ControlKind::DefaultButton, "OK", {30, 46, 50, 14}},
    {2, ControlKind::Button, "Cancel", {86, 46, 50, 14}},
};

// The five definitions take consecutive ids from kQuantFirst, so a button's offset is its place in
// the list: "Blom" is kQuantFirst + 3, at y = 55 (19 + 3 x 12). Reordering the rows without the
// ids, or putting a new one in the middle, would change what an offset means. kGroupStart on the
// first makes the five a single choice. The last button ends at y = 77, inside the group box,
// which ends at 83.
constexpr ControlTemplate kQuantControls[] = {
    {layercust::kQuantGroup, ControlKind::GroupBox, "Empirical quantile definitions", {7, 7, 130, 76}},
    {layercust::kQuantFirst, ControlKind::RadioButton, "&Rankit", {14, 19, 100, 10}, kGroupStart},
    {layercust::kQuantFirst + 1, ControlKind::RadioButton, "&Ordinary", {14, 31, 100, 10}},
    {layercust::kQuantFirst + 2, ControlKind::RadioButton, "&Van der Waerden", {14, 43, 100, 10}},
    {layercust::kQuantFirst + 3, ControlKind::RadioButton, "&Blom", {14, 55, 100, 10}},
    {layercust::kQuantFirst + 4, ControlKind::RadioButton, "&Tukey", {14, 67, 100, 10}},
    {1, ControlKind::DefaultButton, "OK", {144, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {144, 25, 50, 14}},
};

// The size is that of the shared column plus a panel: Cancel ends at x = 328 and y = 210, which
// leaves a margin of 6 on the right and at the bottom. Sizes are in dialog units, which Windows
// derives from the font, so another face or point size would rescale the whole layout.
constexpr DialogTemplate kDistTemplateRecord{
    layercust::kDistTemplate, "Distribution Plot Customize", {334, 216}, "MS Shell Dlg", 8, kDistControls};
// Keeps the size of the distribution dialog, because the list macro fixes where OK and Cancel
// stand. The two transformation boxes need nearly the full width: the right one ends at x = 326.
constexpr DialogTemplate kScatTemplateRecord{
    layercust::kScatTemplate, "Scatterplot Customize", {334, 216}, "MS Shell Dlg", 8, kScatControls};
// The same size again, although the theoretical panel goes down to the button row; a taller dialog
// would also need the buttons moved in the shared list macro, and so in all three dialogs.
constexpr DialogTemplate kQQTemplateRecord{
    layercust::kQQTemplate, "Quantile-Quantile Plot Customize", {334, 216}, "MS Shell Dlg", 8, kQQControls};
// Shares its title, size and controls with the scatterplot's add dialog below, so a change to
// kAddControls shows in both.
constexpr DialogTemplate kDistAddRecord{
    layercust::kDistAddTemplate, "Add Element", {164, 66}, "MS Shell Dlg", 8, kAddControls};
// Needs an id of its own although it looks the same, so that each plot kind can open its own
// dialog.
constexpr DialogTemplate kScatAddRecord{
    layercust::kScatAddTemplate, "Add Element", {164, 66}, "MS Shell Dlg", 8, kAddControls};
// A height of 90 leaves 7 units under the group box, and OK and Cancel stand in a column to its
// right, ending at x = 194 of 200.
constexpr DialogTemplate kQuantRecord{
    layercust::kQuantOptionsTemplate, "CDF options", {200, 90}, "MS Shell Dlg", 8, kQuantControls};

// These objects are built during static initialization, one for each record; a new template needs
// both a record and an entry here. The records are constexpr, so they are complete before any of
// these constructors can run, and they last as long as the program. The function below registers
// nothing itself: it only refers to the array, which gives other code a symbol to call so that a
// linker taking objects from a static library does not leave this one out.
const gui::DialogTemplateRegistration kLayerCustomizeRegistered[] = {
    gui::DialogTemplateRegistration{kDistTemplateRecord},
    gui::DialogTemplateRegistration{kScatTemplateRecord},
    gui::DialogTemplateRegistration{kQQTemplateRecord},
    gui::DialogTemplateRegistration{kDistAddRecord},
    gui::DialogTemplateRegistration{kScatAddRecord},
    gui::DialogTemplateRegistration{kQuantRecord},
};

}  // namespace

// Keeps the registrations above linked in with the dialogs.
void registerLayerCustomizeTemplates() { (void)kLayerCustomizeRegistered; }

}  // namespace tamrix
