#pragma once
// The views and procedures of series and matrices that other subsystems
// carry out: statistics views and tests, graphs, seasonal adjustment
// programs, covariance analysis, principal components, eigen views and the
// reading and writing of foreign files. The data objects reach each one
// through this table; the subsystem that owns it installs its entry at
// start-up. An entry not installed yet is error 400 "Not yet implemented in
// this version".
//
// Entries run on the thread that runs the command line.

#include <cstdint>
#include <span>

#include "runtime/not_yet_implemented.h"

namespace tamrix {

class nobject;
class viewObject;
class vstring;

enum class ViewEntry : int32_t {
  // Series views and procedures.
  kHistogram = 0,          // histogram and statistics (code 3)
  kCorrelogram,            // correlogram table; lag count and order in the display bytes
  kUnitRoot,               // unit root test
  kVarianceRatio,          // variance ratio test
  kHodrickPrescott,        // Hodrick-Prescott filter
  kExponentialSmoothing,   // exponential smoothing
  kOneWayTabulation,       // one-way tabulation
  kSimpleTests,            // simple hypothesis tests
  kStatsByClass,           // statistics by classification
  kTestsByClass,           // equality tests by classification
  kEdfTests,               // empirical distribution tests
  kSeriesStatsTable,       // statistics table of a one-member group
  kBdsTest,                // BDS independence test
  kX12,                    // X12 seasonal adjustment
  kTramoSeats,             // TRAMO/SEATS
  kResample,               // resampling
  kBandPass,               // band-pass filter
  kClassify,               // classification into bins
  kDistributionData,       // distribution plot data
  kMakeWhitened,           // whitened series
  kLongRunVariance,        // long-run variance
  kInterpolate,            // series interpolation
  kSeasonalMovingAverage,  // seasonal adjustment by moving averages
  kX11,                    // the X11 adjuster
  kSeriesProperties,       // the series properties sheet
  // Group views and procedures.
  kTestsBetween,       // equality tests between the series (code 14)
  kGroupResample,      // resampling of the members (procedure code 223)
  kCrossTabulation,    // cross tabulation and frequencies of the members (code 13)
  // Graphs of series and matrices.
  kGraphView,    // the graph view command (codes 70 to 89)
  kObjectGraph,  // the object's graph (code 52)
  kGraphPrompt,  // the graph type prompt for a new graph (code 53)
  // Matrix views and procedures.
  kCovarianceAnalysis,   // covariance analysis (codes 5, 91, 92)
  kPrincipalComponents,  // principal components (codes 6, 7)
  kEigenDecomposition,   // eigen decomposition view (code 8)
  kReadForeign,          // read values from a file
  kWriteForeign,         // write values to a file
  // Equation views and procedures (the equation's command code in the call).
  kEquationResidualGraph,       // residual graphs (codes 3, 29, 30)
  kEquationCorrelogram,         // residual correlograms (codes 5, 23)
  kEquationHistogram,           // residual histogram (code 6)
  kEquationVariableTests,       // omitted and redundant variables (codes 7, 8)
  kEquationSpecificationTests,  // RESET, Chow, serial correlation LM, heteroskedasticity, RLS,
                                // Quandt-Andrews, factor breakpoint, cointegration (9, 11-17, 50, 51, 67)
  kEquationInstrumentTests,     // IV tests (codes 53-56, 59; 7, 8, 51 of IV methods)
  kEquationEllipse,             // confidence ellipse (code 25)
  kEquationMethodView,          // method views and makers of subsystems 17 and 18
  kEquationPanelView,           // panel effects and tests (codes 31, 45, 46)
  // Johansen cointegration test of a group's series through a temporary
  // VAR (group code 7); the arguments hold the lag pairs of the differences
  // and, after "@", the exogenous variables.
  kGroupCointegration,
  kGroupUnitRoot,  // panel unit-root tests over the members (group code 11)
  // COINT of a group (code 7): the panel cointegration tests on a panel
  // page, the Johansen test (kGroupCointegration) elsewhere.
  kGroupPanelCointegration,
  // A System with one equation per member (group code 230, view 20).
  kGroupMakeSystem,
  // The fit matrices of the members (group procedure 229, "distdata").
  kGroupFitMatrices,
  // The confidence ellipses of a System's coefficients (code 17).
  kSystemEllipse,
  // The confidence ellipses of a likelihood object's (code 12) or a state
  // space's (code 39) coefficients.
  kLikelihoodEllipse,
  // The residual-based (single-equation) cointegration test of a group's
  // members (group code 25, and COINT with a "method" option naming it).
  kGroupResidualCointegration,
  // A factor object estimated from a group's members (group code 55); the
  // argument names it, or it is untitled.
  kGroupFactor,
  // The signal, state and standardised residual graphs of a state space
  // (codes 15, 18, 10).
  kStateSpaceGraph,
  kCount
};

// What an entry receives: the object, the command code, the option words
// and the argument text (either may be empty). `mode` carries the entry's
// own small setting (the principal components mode, the seasonal
// adjustment's additive flag, ...). It answers the view it built or null;
// a failure leaves the thread's error pending.
struct ViewEntryCall {
  nobject* object = nullptr;
  int32_t code = 0;
  std::span<const vstring> options;
  const vstring* arguments = nullptr;
  int32_t mode = 0;
};
// The mode word of the seasonal adjustment entries: the additive flag, the
// two X11 option groups (0, 1 or 2 each), the X11 flag S and the steps
// (neither bit: all steps). The arguments hold the output name and, when
// there is one, the factor series name, separated by a blank.
namespace seasonalmode {
inline constexpr int32_t kAdditive = 0x1;
inline constexpr int32_t kFirstGroupShift = 1;   // 2 bits
inline constexpr int32_t kSecondGroupShift = 3;  // 2 bits
inline constexpr int32_t kFlagS = 0x20;
inline constexpr int32_t kWriteOnly = 0x40;
inline constexpr int32_t kReadOnly = 0x80;
}  // namespace seasonalmode

// The mode word of the correlogram entry: the caller's sample is given
// (bit 0), the lag dialog is to be shown first (kAsk).
namespace correlogrammode {
inline constexpr int32_t kAsk = 0x2;
}  // namespace correlogrammode

using ViewEntryHandler = viewObject* (*)(const ViewEntryCall& call);

// Installs the handler of an entry (null removes it); the previous handler.
ViewEntryHandler installViewEntry(ViewEntry entry, ViewEntryHandler handler);
bool viewEntryInstalled(ViewEntry entry);
// Runs the entry; error 400 and null when none is installed, null at once
// while an error is pending.
viewObject* runViewEntry(ViewEntry entry, const ViewEntryCall& call);

}  // namespace tamrix
