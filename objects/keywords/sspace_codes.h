#pragma once
// The command numbers of a state space: the slot of each view and procedure
// word in its command table (views below 200, procedures from 200) and the
// code its dispatchers and its graph builder receive. Stored with views and
// typed through their words, so their values never change; the table names
// the words by these and the state space's views and procedures tell a
// command by them, and the number of its filter and smoother members. The
// members it shares with the other estimation objects are estmember's and
// sysmember's.

#include <cstdint>

namespace tamrix::sspacecommand {

// Views.
inline constexpr int32_t kSpecification = 0;          // SPEC, TEXT
inline constexpr int32_t kOutput = 1;                 // STATS, RESULTS, OUTPUT, DEFAULT
inline constexpr int32_t kStructure = 2;              // STRUCTURE
inline constexpr int32_t kCoefficientCovariance = 6;  // COEFCOV
inline constexpr int32_t kWald = 7;                   // WALD
inline constexpr int32_t kGradients = 8;              // GRAD, GRADS
inline constexpr int32_t kResidualGraph = 10;         // RESIDS
inline constexpr int32_t kResidualCorrelation = 11;   // RESIDCOR
inline constexpr int32_t kResidualCovariance = 12;    // RESIDCOV
inline constexpr int32_t kEndogenous = 13;            // ENDOG
inline constexpr int32_t kSignalGraph = 15;           // SIGNALGRAPH, SIGNALGRAPHS
inline constexpr int32_t kFinalState = 16;            // STATEFINAL
inline constexpr int32_t kInitialState = 17;          // STATEINIT
inline constexpr int32_t kStateGraph = 18;            // STATEGRAPH, STATEGRAPHS
inline constexpr int32_t kUpdateCoefficients = 33;    // UPDATECOEF, UPDATECOEFS
inline constexpr int32_t kEllipse = 39;               // ELLIPSE, CELLIPSE
// Procedures.
inline constexpr int32_t kEstimate = 201;        // ML, MLE
inline constexpr int32_t kMakeSignals = 202;     // MAKESIGNAL, MAKESIGNALS
inline constexpr int32_t kMakeStates = 203;      // MAKESTATE, MAKESTATES
inline constexpr int32_t kMakeResiduals = 204;   // MAKERESIDS, MAKERESID
inline constexpr int32_t kMakeEndogenous = 205;  // MAKEENDOG
inline constexpr int32_t kMakeFilter = 206;      // MAKEFILTER
inline constexpr int32_t kAppend = 207;          // APPEND, ADD
inline constexpr int32_t kForecast = 208;        // FORECAST, FORC
inline constexpr int32_t kMakeGradients = 209;   // MAKEGRADS, MAKEGRAD
inline constexpr int32_t kMakeModel = 210;       // MAKEMODEL

}  // namespace tamrix::sspacecommand

// The one member number of every filter and smoother member (@PRED_SIGNAL to
// @SM_CROSSERRCOV): the state space's member evaluation tells them apart by
// their word.
namespace tamrix::sspacemember {

inline constexpr int32_t kFilterOutput = 232;

}  // namespace tamrix::sspacemember
