#pragma once
// The equation's own member numbers: the slot of each of its list and
// weighting @-member words in the coefficient-statistics member table and
// the code its member evaluation receives. Typed through their words, so
// their values never change; the table names the words by these and the
// equation's member dispatcher tells a member by them. A pool reads the
// table after its own, whose @CROSSIDS and @CROSSIDSEST hold 1351 and 1352
// (poolmember), so that a pool answers those two numbers with its
// identifiers and the rest through the equation.

#include <cstdint>

namespace tamrix::eqmember {

inline constexpr int32_t kInstrumentWeights = 251;   // @INSTWGT
inline constexpr int32_t kVariables = 1351;          // @VARS, @VARLIST
inline constexpr int32_t kInstruments = 1352;        // @INSTLIST, @INST
inline constexpr int32_t kCoefficientLabels = 1353;  // @COEFLIST
inline constexpr int32_t kByList = 1354;             // @BYLIST
inline constexpr int32_t kTrailingLabels = 1355;     // @EXTRALIST
inline constexpr int32_t kArmaTerms = 1356;          // @ARMASPEC

}  // namespace tamrix::eqmember
