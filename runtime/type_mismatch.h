#pragma once
// The one error of an operator whose operands do not fit: the evaluator's
// operators and @-functions, the matrix assignment and the command handlers
// raise it. The message reads: the left operand's type name in capitals with
// its name, the operator's message, the right operand's type name in lower
// case with its name ("-" names the right operand first, so it reads "...
// subtracted from ...").

#include <cstdint>

namespace tamrix {

class vstring;

// Operator codes besides the operators' own characters ('+', '-', '*', '/',
// '^', '=', and '$' and '#' of the element-wise product and quotient).
namespace mismatchop {
inline constexpr int32_t kAdd = '+';
inline constexpr int32_t kSubtract = '-';
inline constexpr int32_t kMultiply = '*';
inline constexpr int32_t kDivide = '/';
inline constexpr int32_t kPower = '^';
inline constexpr int32_t kAssign = '=';
inline constexpr int32_t kElementProduct = '$';
inline constexpr int32_t kElementQuotient = '#';
// The comparison tokens of the scanner and the element-wise comparisons.
inline constexpr int32_t kFirstComparisonToken = 269;
inline constexpr int32_t kLastComparisonToken = 276;
inline constexpr int32_t kFirstElementComparison = 1526;
inline constexpr int32_t kLastElementComparison = 1537;
// Function codes.
inline constexpr int32_t kConvert = 604;
inline constexpr int32_t kExplode = 606;
inline constexpr int32_t kImplode = 611;
inline constexpr int32_t kKronecker = 1300;
// Any function that takes a matrix argument.
inline constexpr int32_t kMatrixArgument = -1;
}  // namespace mismatchop

// The error code of the operator's mismatch; 0 for an operator that has none.
int32_t typeMismatchCode(int32_t op);

// Raises the operator's mismatch naming both kinds (type codes) and, when
// not empty, both names. An operator without a mismatch error raises nothing.
void reportTypeMismatch(int32_t op, int32_t leftKind, int32_t rightKind, const vstring& leftName,
                        const vstring& rightName);

}  // namespace tamrix
