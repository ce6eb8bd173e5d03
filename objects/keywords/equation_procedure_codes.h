#pragma once
// The procedure codes of an equation: the slot of each procedure word in the
// equation's word table, the code its procedure command receives. An
// estimation word's code is kFirstProcedureCode and the method's main code
// (LS 201, COINTREG 220; LOGIT and PROBIT take their full codes, 203 and
// 204, and EXTREME 226); the other procedures follow from 250. Typed through
// their words and stored with views, so their values never change; the word
// table names its procedure words by these, and the equation's dispatchers
// and the entries that carry them out tell a procedure by them.

#include <cstdint>

#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/keyword_record.h"

namespace tamrix::eqproc {

// The procedure code of the estimation word of a method code.
constexpr int32_t estimation(int32_t methodCode) { return kFirstProcedureCode + methodCode; }
// The method code of an estimation procedure code.
constexpr int32_t methodOf(int32_t procedureCode) { return procedureCode - kFirstProcedureCode; }

inline constexpr int32_t kForecast = 250;  // FORECAST, FORCST
inline constexpr int32_t kFit = 251;
inline constexpr int32_t kMakeGarch = 252;
inline constexpr int32_t kMakeResid = 253;   // MAKERESID, MAKERESIDS
inline constexpr int32_t kMakeLimits = 254;  // MAKELIMIT, MAKELIMITS
inline constexpr int32_t kModel = 256;       // MODEL, MAKEMODEL
inline constexpr int32_t kMakeReg = 257;     // MAKEREG, MAKEREGS
inline constexpr int32_t kUpdateCoef = 258;  // UPDATECOEF, UPDATECOEFS
inline constexpr int32_t kMakeGrads = 259;   // MAKEGRADS, MAKEGRAD
inline constexpr int32_t kMakeDerivs = 260;  // MAKEDERIVS, MAKEDERIV

}  // namespace tamrix::eqproc
