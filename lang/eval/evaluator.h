#pragma once
// The command-language evaluator's codes, the table of @-function families
// that other parts of the language fill, and the port through which a
// display line opens an object's window.

#include <cstdint>

namespace tamrix {

class object;
struct NodeValue;
struct ParseNode;

namespace evalcode {
inline constexpr int32_t kDisplay = 267;
inline constexpr int32_t kEqualAsParsed = 271;
inline constexpr int32_t kNotEqualAsParsed = 272;
inline constexpr int32_t kSizing = 279;
inline constexpr int32_t kEqual = 296;
inline constexpr int32_t kNotEqual = 297;
inline constexpr int32_t kIsNA = 1204;
inline constexpr int32_t kNotNA = 1704;
inline constexpr int32_t kEqualNA = 1720;
inline constexpr int32_t kNotEqualNA = 1721;
inline constexpr int32_t kChoice = 1722;
inline constexpr int32_t kIsEmpty = 1723;
}  // namespace evalcode

// The @-function families evaluated outside the core evaluator. A node of a
// family without a handler is error 150 with "node type(" code ")".
enum class EvaluatorFamilyId : int32_t {
  kMembers,      // 263-265: @-members of estimated objects
  kProcedures,   // 600-630: random fills, placement, table cells, conversions
  kElementWise,  // scalar functions (700-802, 1301-1320) over matrix operands
  kWorkfile,     // 803, 804
  kText,         // 1321-1409, 1700-1733 (strings, dates, workfile and program queries)
  kMatrix,       // 1500-1603
  kResampling,   // 1604, 1605
  kDialogs,      // 1408
  kCount
};
using EvaluatorFamily = NodeValue (*)(ParseNode& node);
// Installs the family's handler; returns the one it replaces.
EvaluatorFamily installEvaluatorFamily(EvaluatorFamilyId id, EvaluatorFamily handler);
// The family of a function code; kCount for a code of none.
EvaluatorFamilyId familyOfCode(int32_t code);
// Installs the handler of one function code (a node kind of 0..4095),
// consulted before the code's family, so that the parts of one family can be
// served from separate places. Returns the one it replaces; a code outside
// the range installs nothing and returns null.
EvaluatorFamily installEvaluatorFunction(int32_t code, EvaluatorFamily handler);

// Opens the window of an object a display line shows. Until the windows
// install one, the line shows nothing for such objects.
using ObjectWindowOpener = void (*)(object& o);
ObjectWindowOpener installObjectWindowOpener(ObjectWindowOpener opener);

// Whether an object fits a declared value type (1401 coefficient vector,
// 1402 vector, 1406 matrix, 1413 row vector, 1414 scalar, 1418 symmetric
// matrix, 1420 table, 1428 string, 1429 string vector; others fit anything).
// A mismatch is error 72; no object with 261 is error 6.
bool valueFitsDeclaredType(int32_t declared, const object* o);

}  // namespace tamrix
