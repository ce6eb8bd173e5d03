#pragma once
// The test view codes of an equation: the slot of each test word in the
// equation's word table (OMITTED, RESET, CHOW, ..., COINT), the code its
// view command and the tests' entries receive. Stored with views and typed
// through their words, so their values never change; the word table names
// its test words by these, and the equation's dispatchers and the entries
// that carry the tests out tell a test by them.

#include <cstdint>

namespace tamrix::eqtest {

inline constexpr int32_t kOmitted = 7;    // ADD, TESTADD, OMITTED
inline constexpr int32_t kRedundant = 8;  // REDUNDANT, DROP, TESTDROP
inline constexpr int32_t kReset = 9;
inline constexpr int32_t kChow = 11;  // BREAK, CHOW
inline constexpr int32_t kChowForecast = 12;
inline constexpr int32_t kSerialCorrelation = 13;  // AUTO
inline constexpr int32_t kArch = 14;               // ARCHTEST
inline constexpr int32_t kWhite = 15;
inline constexpr int32_t kHeteroskedasticity = 16;  // HETTEST
inline constexpr int32_t kRecursive = 17;           // RLS
inline constexpr int32_t kUnknownBreak = 50;        // UBREAK
inline constexpr int32_t kFactorBreak = 51;         // FACBREAK
inline constexpr int32_t kOrthogonality = 53;       // ORTHOGTEST
inline constexpr int32_t kEndogeneity = 54;         // ENDOGTEST
inline constexpr int32_t kInstrumentSummary = 55;   // INSTSUM
inline constexpr int32_t kInstrumentBreak = 56;     // BREAKTEST
inline constexpr int32_t kWeakInstruments = 59;     // WEAKINST
inline constexpr int32_t kCointegration = 67;       // COINT

}  // namespace tamrix::eqtest
