#pragma once
// The text forms of categorical-dummy expansion: splitting an item at its
// @EXPAND(...), the @WEXPAND value and the output text of an @EXPAND. The
// member form is var_list::expandDummies.

#include <string>

#include "runtime/text/vstring.h"

namespace tamrix {

inline constexpr int32_t kIllegalExpandArguments = 1063;
inline constexpr int32_t kTooFewDropArguments = 1064;
inline constexpr int32_t kNonIntegerExpandValues = 1065;
inline constexpr int32_t kTooManyIndexSeries = 1070;
inline constexpr int32_t kMaxExpandArguments = 40;
inline constexpr int32_t kMaxIndexSeries = 8;

// Splits the item at its first "@EXPAND": the arguments inside the
// parentheses, the text before and the text after. Unless they are "(" and
// ")" already, a non-empty prefix or suffix gets "(" at its end and ")" at
// the start of the suffix, so that each dummy is one factor. False without
// "@EXPAND" (nothing written); false with error 14 when no "(" follows it or
// the parenthesis is not closed.
bool splitExpandItem(const vstring& item, vstring& expandText, vstring& prefix, vstring& suffix);

// The value of @WEXPAND: the expressions of every distinct combination of
// the index series of the list over the sample text (narrowed for NAs),
// separated by blanks; an expression holding a blank is put in double
// quotes with its quotes doubled. More than 8 index series is error 1070.
vstring wexpandText(const vstring& indexList, const vstring& sampleText);

// The output text of @EXPAND over the index series of the list:
// "(" + NAME + " =" + value pairs joined by " AND " + ") " for each kept
// combination; displayOut gets the pairs NAME + " = " + formatted value
// joined by ", " in the same way.
vstring expandDummyText(const vstring& indexSpec, const vstring& sampleText, vstring* displayOut);

}  // namespace tamrix
