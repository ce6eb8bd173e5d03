#pragma once
// The command and member numbers of a model: the slot of each view and
// procedure word in its command table (views below 200, procedures from
// 200), the code its dispatchers and windows receive, and the number of each
// member word. Stored with views and typed through their words, so their
// values never change; the tables name the words by these and the model
// tells a command or member by them.

#include <cstdint>

namespace tamrix::modelcommand {

// Views.
inline constexpr int32_t kEquationView = 0;          // EQS, EQUATIONS
inline constexpr int32_t kVariableView = 1;          // VARS, VARIABLES
inline constexpr int32_t kTextView = 2;              // TEXT, SPEC
inline constexpr int32_t kUpdateView = 3;            // UPDATE
inline constexpr int32_t kBlockView = 6;             // BLOCK, BLOCKS
inline constexpr int32_t kTraceView = 7;             // TRACE (a view, and a procedure taking its series)
inline constexpr int32_t kMessageView = 9;           // MSG, MSGS, MESSAGES
// Views only the model's windows and menus reach.
inline constexpr int32_t kMakeGroupView = 10;
inline constexpr int32_t kMakeGraphView = 11;
inline constexpr int32_t kBreakAllLinksView = 26;
inline constexpr int32_t kStoreView = 27;  // the Select Series dialog of each of the three
inline constexpr int32_t kFetchView = 28;
inline constexpr int32_t kDeleteView = 29;
inline constexpr int32_t kMergeView = 30;
inline constexpr int32_t kScenarioView = 31;
inline constexpr int32_t kSolveOptionsView = 32;
inline constexpr int32_t kMakeGroupWindowView = 33;
inline constexpr int32_t kMakeGraphWindowView = 34;
inline constexpr int32_t kControlView = 35;
inline constexpr int32_t kAddAssignView = 36;
inline constexpr int32_t kAddSetView = 37;
inline constexpr int32_t kAddOverrideView = 38;
// Procedures.
inline constexpr int32_t kSolveProc = 201;          // SOLVE
inline constexpr int32_t kSolveOptionsProc = 202;   // SOLVEOPT
inline constexpr int32_t kAppendProc = 203;         // APPEND, ADD
inline constexpr int32_t kScenarioProc = 204;       // SCENARIO
inline constexpr int32_t kMakeGraphProc = 205;      // MAKEGRAPH, GRAPH
inline constexpr int32_t kMakeGroupProc = 206;      // MAKEGROUP, TABLE
inline constexpr int32_t kMergeProc = 207;          // MERGE
inline constexpr int32_t kOverrideProc = 208;       // OVERRIDE
inline constexpr int32_t kExcludeProc = 209;        // EXCLUDE
inline constexpr int32_t kMakeResidualsProc = 210;  // MAKERESIDS
inline constexpr int32_t kControlProc = 211;        // CONTROL
inline constexpr int32_t kAddAssignProc = 212;      // ADDASSIGN
inline constexpr int32_t kAddInitProc = 213;        // ADDINIT
inline constexpr int32_t kUnlinkProc = 214;         // UNLINK
inline constexpr int32_t kStochasticProc = 215;     // STOCHASTIC, STOCHASTICOPT
inline constexpr int32_t kTrackProc = 216;          // TRACK
inline constexpr int32_t kSetTraceProc = 217;       // SETTRACE
inline constexpr int32_t kInnovationProc = 218;     // INNOV, @INNOV

}  // namespace tamrix::modelcommand

namespace tamrix::modelmember {

inline constexpr int32_t kVariableList = 1352;     // @VARLIST
inline constexpr int32_t kEndogenousList = 1353;   // @ENDOGLIST
inline constexpr int32_t kExogenousList = 1354;    // @EXOGLIST
inline constexpr int32_t kAddFactorList = 1355;    // @ADDFACTORS, @AFLIST
inline constexpr int32_t kOverrideList = 1356;     // @OVERRIDELIST, @OVERRIDES, @OLIST

}  // namespace tamrix::modelmember
