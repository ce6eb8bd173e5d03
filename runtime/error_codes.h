#pragma once
// The error codes that many parts of the program raise, by name. A code
// selects its message in the message table (resources/messages.tsv); codes
// that one file alone raises stay beside their use.

#include <cstdint>

namespace tamrix::errorcode {

inline constexpr int32_t kUserBreak = 1;
inline constexpr int32_t kIllegalCommand = 2;          // "Illegal command"
inline constexpr int32_t kNotDefined = 6;              // "is not defined"
inline constexpr int32_t kRange = 7;                   // "Range error"
inline constexpr int32_t kAlreadyExists = 8;           // "already exists"
inline constexpr int32_t kSyntax = 14;                 // "Syntax error"
inline constexpr int32_t kNearSingular = 15;           // "Near singular matrix"
inline constexpr int32_t kIllegalName = 17;            // "is an illegal or reserved name"
inline constexpr int32_t kNoWorkfile = 20;             // "No workfile exists - ..."
inline constexpr int32_t kInsufficientObservations = 29;  // "Insufficient number of observations"
inline constexpr int32_t kTooManyObservations = 34;    // "Too many observations ..."
inline constexpr int32_t kIllegalDate = 39;            // "Illegal date"
inline constexpr int32_t kReadingFile = 47;            // "Error reading file"
inline constexpr int32_t kInvalidEstimates = 53;       // "Equation estimates are not valid"
inline constexpr int32_t kNotForMethod = 77;           // "Not available with this estimation method"
inline constexpr int32_t kIncompleteInBatch = 80;      // "Incomplete command in batch mode"
inline constexpr int32_t kWrongType = 83;              // "already exists and is of the wrong type"
inline constexpr int32_t kNotFound = 182;              // "was not found"
inline constexpr int32_t kInternal = 500;              // "Internal Error"
inline constexpr int32_t kPositiveArgument = 603;  // "Positive or non-negative argument to function expected"
inline constexpr int32_t kIllegalSpecification = 713;  // "Illegal specification"
inline constexpr int32_t kInvalidOption = 1401;        // "is an invalid option"
inline constexpr int32_t kInvalidSpecification = 1912;  // "Invalid specification"
// Stops the command line without a message: the user cancelled, or the
// message was shown already.
inline constexpr int32_t kSilentStop = 999;

}  // namespace tamrix::errorcode
