#pragma once
// The command and member numbers of a pool: the slot of each view and
// procedure word in its command table (views below 200, procedures from
// 200) and of each @-member word in its member table, and the code its
// dispatchers receive. Stored with views and typed through their words, so
// their values never change; the tables name the words by these and the
// pool's views, procedures and members tell a command by them. The members
// it shares with the other estimation objects are estmember's, those it
// shares with an equation estimated on a panel panelmember's, and its
// @REGOBS and @TOTALOBS are sysmember's.

#include <cstdint>

namespace tamrix::poolcommand {

// Views.
inline constexpr int32_t kIdentifiers = 0;            // the cross-section identifiers
inline constexpr int32_t kOutput = 1;                 // RESULTS, OUTPUT, STATS, DEFAULT
inline constexpr int32_t kResiduals = 2;              // RESIDUAL, RESID, RESIDS
inline constexpr int32_t kResidualGraph = 3;          // RESIDUALGRAPH, RESIDGRAPH, GRAPH
inline constexpr int32_t kCoefficientCovariance = 4;  // COVARIANCE, COEFCOV, COV
inline constexpr int32_t kDescribe = 5;               // DESCRIBE
inline constexpr int32_t kResidualCovariance = 6;     // RESIDCOV
inline constexpr int32_t kResidualCorrelation = 7;    // RESIDCOR
inline constexpr int32_t kRepresentations = 9;        // REPRESENTATIONS
inline constexpr int32_t kWald = 10;                  // WALD
inline constexpr int32_t kUnitRoot = 11;              // UROOT
inline constexpr int32_t kEllipse = 12;               // ELLIPSE, CELLIPSE
inline constexpr int32_t kCointegration = 13;         // COINT
inline constexpr int32_t kMakeGroupView = 14;         // the menu's MAKEGROUP
inline constexpr int32_t kStoreView = 15;             // the menu's STORE
inline constexpr int32_t kDeleteView = 16;            // the menu's DELETE
inline constexpr int32_t kMakeSystemView = 17;        // the menu's MAKESYSTEM
inline constexpr int32_t kGenrView = 18;              // the menu's GENR
inline constexpr int32_t kMakeModelView = 19;         // the menu's MAKEMODEL
inline constexpr int32_t kSpreadsheet = 20;           // SPREADSHEET, SHEET, TABLE
inline constexpr int32_t kFetchView = 21;             // the menu's FETCH
inline constexpr int32_t kReadView = 22;              // the menu's READ
inline constexpr int32_t kWriteView = 23;             // the menu's WRITE
inline constexpr int32_t kMakeResidualsView = 24;     // the menu's MAKERESIDS
inline constexpr int32_t kMakeStatsView = 25;         // the menu's MAKESTATS
inline constexpr int32_t kOmittedTest = 26;           // TESTADD, OMITTED
inline constexpr int32_t kRedundantTest = 27;         // REDUNDANT, TESTDROP
inline constexpr int32_t kFixedEffectsTest = 28;      // FIXEDTEST
inline constexpr int32_t kRandomEffectsTest = 29;     // RANHAUS
inline constexpr int32_t kUpdateCoefficients = 33;    // UPDATECOEF, UPDATECOEFS
// Procedures.
inline constexpr int32_t kEstimateLs = 201;     // LS, EST
inline constexpr int32_t kEstimateTsls = 202;   // TSLS
inline constexpr int32_t kGenr = 210;           // GENR
inline constexpr int32_t kDefine = 211;         // DEF, DEFINE, SPEC
inline constexpr int32_t kMakeSystem = 212;     // SYSTEM, MAKESYSTEM
inline constexpr int32_t kMakeModel = 213;      // MODEL, MAKEMODEL
inline constexpr int32_t kStore = 214;          // STORE
inline constexpr int32_t kDelete = 215;         // D, DELETE
inline constexpr int32_t kMakeGroup = 216;      // GROUP, MAKEGROUP
inline constexpr int32_t kFetch = 217;          // FETCH
inline constexpr int32_t kRead = 218;           // READ
inline constexpr int32_t kWrite = 219;          // WRITE
inline constexpr int32_t kAddIds = 220;         // ADD
inline constexpr int32_t kDropIds = 221;        // DROP
inline constexpr int32_t kMakeResiduals = 222;  // MAKERESID, MAKERESIDS
inline constexpr int32_t kMakeStats = 223;      // MAKESTAT, MAKESTATS
inline constexpr int32_t kAddGroup = 224;       // ADDGROUP

}  // namespace tamrix::poolcommand

// The pool's own members: its estimated cross-sections and its identifiers.
// Its cross-section and period counts and its effects are panelmember's.
namespace tamrix::poolmember {

inline constexpr int32_t kEstimatedCrossSectionCount = 207;  // @NCROSSEST
inline constexpr int32_t kIdentifier = 233;                  // @IDNAME, @IDNAMES
inline constexpr int32_t kEstimatedIdentifier = 234;         // @IDNAMEEST, @IDNAMESEST
inline constexpr int32_t kCrossSectionIds = 1351;            // @CROSSIDS
inline constexpr int32_t kEstimatedCrossSectionIds = 1352;   // @CROSSIDSEST

}  // namespace tamrix::poolmember
