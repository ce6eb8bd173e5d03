#pragma once
// The command and member numbers of a VAR: the slot of each view and
// procedure word in its command table (views below 200, procedures from
// 200) and of each @-member word in its member table, and the code its
// dispatchers receive. Stored with views and typed through their words, so
// their values never change; the tables name the words by these and the
// VAR's views, procedures and members tell a command by them. The members it
// shares with the other estimation objects are estmember's.

#include <cstdint>

namespace tamrix::varcommand {

// Views.
inline constexpr int32_t kRepresentations = 0;     // REPRESENTATIONS, SPEC
inline constexpr int32_t kOutput = 1;              // STATS, OUTPUT, RESULTS, DEFAULT
inline constexpr int32_t kResidualCovariance = 2;  // RESIDCOV
inline constexpr int32_t kResidualGraph = 3;       // GRAPH, RESIDGRAPH, RESIDS
inline constexpr int32_t kImpulse = 4;
inline constexpr int32_t kEndogenous = 5;           // ENDOG: the sheet
inline constexpr int32_t kDecomposition = 6;        // DECOMP
inline constexpr int32_t kCointegrationTest = 7;    // COINT
inline constexpr int32_t kEndogenousGraph = 8;      // ENDOG(G)
inline constexpr int32_t kResidualCorrelation = 9;  // RESIDCOR
inline constexpr int32_t kMakeModelView = 11;       // the menu's MAKEMODEL
inline constexpr int32_t kMakeGroupView = 12;       // the menu's MAKEENDOG
inline constexpr int32_t kMakeSystemView = 13;      // the menu's MAKESYSTEM
inline constexpr int32_t kMakeSystemByLag = 14;
inline constexpr int32_t kLagLength = 15;      // LAGLEN
inline constexpr int32_t kMakeCointView = 16;  // the menu's MAKECOINT
inline constexpr int32_t kArRoots = 17;        // ARROOTS
inline constexpr int32_t kQStatistics = 18;    // QSTATS
inline constexpr int32_t kNormality = 19;      // JBERA
inline constexpr int32_t kCorrelogram = 20;    // CORREL
inline constexpr int32_t kLmTest = 21;         // ARLM
inline constexpr int32_t kWhite = 24;
inline constexpr int32_t kSvarOutput = 25;       // SVAROUT
inline constexpr int32_t kWhiteCrossTerms = 26;  // reached by no word
inline constexpr int32_t kArRootsGraph = 27;
inline constexpr int32_t kCointegrationGraph = 28;  // COINTGRAPH
inline constexpr int32_t kExogeneityTest = 29;      // TESTEXOG
inline constexpr int32_t kLagExclusionTest = 40;    // TESTLAGS
// Procedures.
inline constexpr int32_t kEstimate = 200;        // LS, EST
inline constexpr int32_t kEstimateVec = 201;     // EC
inline constexpr int32_t kMakeResiduals = 210;   // MAKERESIDS, MAKERESID
inline constexpr int32_t kMakeModel = 211;       // MODEL, MAKEMODEL
inline constexpr int32_t kMakeEndogenous = 212;  // MAKEENDOG
inline constexpr int32_t kMakeSystem = 213;      // MAKESYSTEM
inline constexpr int32_t kMakeCoint = 216;       // MAKECOINT
inline constexpr int32_t kSvar = 223;
inline constexpr int32_t kClearText = 230;
inline constexpr int32_t kAppend = 231;

}  // namespace tamrix::varcommand

// The VAR's own members: the coefficient matrices and the structural and
// cointegration results. Its system statistics are sysmember's.
namespace tamrix::varmember {

inline constexpr int32_t kCoefficientElement = 211;      // A(i, j), B(i, j), C(i, j)
inline constexpr int32_t kCoefficientMatrix = 220;       // @COEFMAT
inline constexpr int32_t kLongRunResponses = 221;        // @LRRSP
inline constexpr int32_t kLongRunResponseErrors = 222;   // @LRRSPSE
inline constexpr int32_t kImpulseFactor = 223;           // @IMPFACT
inline constexpr int32_t kSvarA = 224;                   // @SVARAMAT
inline constexpr int32_t kSvarB = 225;                   // @SVARBMAT
inline constexpr int32_t kSvarResidualCovariance = 226;  // @SVARRCOV
inline constexpr int32_t kSvarCovarianceAB = 227;        // @SVARCOVAB
inline constexpr int32_t kSvarOverIdentification = 228;  // @SVAROVERID
inline constexpr int32_t kCointegratingVectors = 229;    // @COINTVEC
inline constexpr int32_t kCointegratingErrors = 230;     // @COINTSE
inline constexpr int32_t kSvarConvergence = 231;         // @SVARCVGTYPE
inline constexpr int32_t kLags = 242;                    // @LAGS
inline constexpr int32_t kRank = 243;                    // @RANK

}  // namespace tamrix::varmember
