#pragma once
// The command numbers of a group: the slot of each view and procedure word
// in its command table (views below 200, procedures from 200) and the code
// its dispatchers and the entries that build its views receive; the views a
// menu reaches without a word have numbers of their own. Stored with views
// and typed through their words, so their values never change; the table
// names the words by these and the group's views and procedures tell a
// command by them. The graph words are graphview's.

#include <cstdint>

namespace tamrix::groupcommand {

// Views.
inline constexpr int32_t kSpreadsheet = 0;             // SPREADSHEET, SHEET, TABLE
inline constexpr int32_t kReport = 1;                  // DTABLE
inline constexpr int32_t kDefinition = 2;              // the member list
inline constexpr int32_t kCorrelogram = 5;             // CORRELOGRAM, CORREL, IDENT
inline constexpr int32_t kCrossCorrelogram = 6;        // CROSSCOR, CROSS
inline constexpr int32_t kCointegration = 7;           // COINTEGRATION, COINT
inline constexpr int32_t kStats = 8;                   // STATS: the common sample
inline constexpr int32_t kStatsIndividual = 9;         // STATS(I): each member's sample
inline constexpr int32_t kCausality = 10;              // CAUSE
inline constexpr int32_t kUnitRoot = 11;               // UROOT
inline constexpr int32_t kCrossTabulation = 13;        // XTAB, CROSSTAB, FREQ
inline constexpr int32_t kTestsBetween = 14;           // TESTBTW
inline constexpr int32_t kLeastSquaresView = 15;       // the menu's LS of the members
inline constexpr int32_t kVarView = 16;                // the menu's VAR of the members
inline constexpr int32_t kPrincipalComponents = 17;    // PCOMP
inline constexpr int32_t kResampleView = 18;           // the menu's RESAMPLE
inline constexpr int32_t kLongRunCovarianceView = 19;  // the menu's LRCOV
inline constexpr int32_t kMakeSystemView = 20;         // the menu's MAKESYSTEM
inline constexpr int32_t kFactorTestView = 21;         // the menu's factor test of the members
inline constexpr int32_t kLongRunCovariance = 23;      // LRCOV
inline constexpr int32_t kResidualCointegration = 25;  // COINT(METHOD=EG), COINT(METHOD=PO)
inline constexpr int32_t kObjectGraph = 52;            // the group's graph
inline constexpr int32_t kGraphPrompt = 53;            // the graph type prompt of a new graph
inline constexpr int32_t kFactor = 55;                 // FACTOR
inline constexpr int32_t kCorrelations = 91;           // CORRELATIONS, COR, CORR
inline constexpr int32_t kCovariances = 92;            // COVARIANCE, COV

// Procedures.
inline constexpr int32_t kAppend = 201;                   // APPEND, ADD
inline constexpr int32_t kDrop = 202;                     // DROP
inline constexpr int32_t kResample = 223;                 // RESAMPLE
inline constexpr int32_t kSetJustification = 224;         // SETJUST, SETJUSTIFICATION
inline constexpr int32_t kSetIndent = 225;                // SETINDENT
inline constexpr int32_t kSetFormat = 226;                // SETFORMAT
inline constexpr int32_t kSetWidth = 227;                 // SETWIDTH
inline constexpr int32_t kSort = 228;                     // SORT
inline constexpr int32_t kDistributionData = 229;         // DISTDATA
inline constexpr int32_t kMakeSystem = 230;               // MAKESYSTEM
inline constexpr int32_t kMakePrincipalComponents = 231;  // MAKEPCOMP
inline constexpr int32_t kMakeWhitened = 232;             // MAKEWHITEN
inline constexpr int32_t kLastProcedure = kMakeWhitened;

}  // namespace tamrix::groupcommand
