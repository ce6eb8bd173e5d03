#pragma once
// The view codes of an equation other than its tests (equation_test_codes.h):
// the slot of each view word in the equation's word table (RESULTS, COV,
// GRAD, COEFSCALE, ...), and the codes a word's view reaches inside (the
// gradients as a graph or a table, the ARCH variance alone). Stored with
// views and typed through their words, so their values never change; the
// word table names its view words by these, and the equation's dispatchers
// and the entries that draw the views tell a view by them.

#include <cstdint>

namespace tamrix::eqview {

inline constexpr int32_t kRepresentations = 0;  // REPRESENTATIONS, SPEC
inline constexpr int32_t kOutput = 1;           // RESULTS, OUTPUT, STATS, DEFAULT
inline constexpr int32_t kResidualTable = 2;    // TABLE
inline constexpr int32_t kResidualGraph = 3;    // RESIDUAL, RESID, GRAPH ...
inline constexpr int32_t kCovariance = 4;       // COVARIANCE, COV, COEFCOV
inline constexpr int32_t kCorrelogram = 5;      // IDENT, CORRELOGRAM, CORREL
inline constexpr int32_t kHistogram = 6;        // HIST
inline constexpr int32_t kWald = 10;
inline constexpr int32_t kGarchVariance = 19;  // GARCH
inline constexpr int32_t kArchView = 20;  // no word: an ARCH view of stored equations
inline constexpr int32_t kSquaredCorrelogram = 23;  // CORRELSQ
inline constexpr int32_t kMeans = 24;
inline constexpr int32_t kEllipse = 25;  // ELLIPSE, CELLIPSE
inline constexpr int32_t kArmaStructure = 26;  // ARMA
inline constexpr int32_t kChoiceView = 27;  // no word: a binary or ordered view of stored equations
inline constexpr int32_t kDependentFrequencies = 28;  // DEPFREQ
inline constexpr int32_t kPredict = 29;  // PREDICT; RESID(N) of the methods without one
inline constexpr int32_t kStandardizedResidualGraph = 30;  // RESID(S)
inline constexpr int32_t kEffects = 31;
inline constexpr int32_t kPanelView = 32;  // no word: a panel view of stored equations
inline constexpr int32_t kGoodnessOfFit = 36;  // TESTFIT
inline constexpr int32_t kGradientSheet = 37;  // GRAD, GRADS
inline constexpr int32_t kGradientGraph = 38;
inline constexpr int32_t kDerivativeSheet = 39;  // DERIV, DERIVS
inline constexpr int32_t kDerivativeGraph = 40;
inline constexpr int32_t kGradientTable = 41;
inline constexpr int32_t kDerivativeTable = 42;
inline constexpr int32_t kGradientSave = 43;
inline constexpr int32_t kDerivativeSave = 44;
inline constexpr int32_t kFixedEffectsTest = 45;     // FIXEDTEST
inline constexpr int32_t kRandomEffectsHausman = 46;  // RANHAUS
inline constexpr int32_t kGarchVarianceOnly = 47;
inline constexpr int32_t kQuantileSlopes = 48;     // QRSLOPE
inline constexpr int32_t kQuantileSymmetry = 49;   // QRSYMM
inline constexpr int32_t kQuantileProcess = 52;    // QRPROCESS
inline constexpr int32_t kScaledCoefficients = 60;  // COEFSCALE
inline constexpr int32_t kVarianceInflation = 61;   // VARINF
inline constexpr int32_t kInfluenceStatistics = 62;  // INFSTATS
inline constexpr int32_t kInfluenceBetas = 63;       // INFBETAS
inline constexpr int32_t kConfidenceIntervals = 64;  // CINTERVAL
inline constexpr int32_t kVarianceDecomposition = 65;  // CVARDECOMP
inline constexpr int32_t kLeveragePlots = 66;          // LVAGEPLOT
inline constexpr int32_t kTest = 99;                   // TEST
// The codes of menu items that a command word numbers otherwise: the menu's
// leverage plots stand one below LVAGEPLOT (where CVARDECOMP's command is,
// told apart by having no arguments), and its ARMA structure takes no
// option words.
inline constexpr int32_t kLeveragePlotsMenu = 65;
inline constexpr int32_t kArmaStructureMenu = 104;

}  // namespace tamrix::eqview
