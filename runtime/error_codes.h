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
inline constexpr int32_t kNotAWorkfile = 51;           // "File does not meet .WF1 workfile specification"
inline constexpr int32_t kMissingData = 52;            // "Unable to compute due to missing data"
inline constexpr int32_t kInvalidEstimates = 53;       // "Equation estimates are not valid"
inline constexpr int32_t kOverflow = 60;               // "Overflow"
inline constexpr int32_t kIllegalFunctionCall = 61;    // "Illegal function call ..."
inline constexpr int32_t kLossOfPrecision = 63;        // "Math Error has resulted in loss of precision"
inline constexpr int32_t kDivisionByZero = 66;         // "Division by zero"
inline constexpr int32_t kDifferentType = 72;          // "already exists and is a different type"
inline constexpr int32_t kOrderCondition = 76;         // "Order condition violated ..."
inline constexpr int32_t kNotForMethod = 77;           // "Not available with this estimation method"
inline constexpr int32_t kIncompleteInBatch = 80;      // "Incomplete command in batch mode"
inline constexpr int32_t kWrongType = 83;              // "already exists and is of the wrong type"
inline constexpr int32_t kCointegratingCount = 92;     // "Invalid specification of number of ..."
inline constexpr int32_t kFormulaEquation = 95;        // "Test not available for equations specified by ..."
inline constexpr int32_t kDifferentSamples = 96;       // "Test specifications have different samples ..."
inline constexpr int32_t kNotAMember = 105;            // "is not a member or procedure of"
inline constexpr int32_t kInvalidIndex = 132;          // "is not a valid index for"
inline constexpr int32_t kInvalidNode = 150;           // "Matrix parse tree contains invalid node"
inline constexpr int32_t kNotFound = 182;              // "was not found"
inline constexpr int32_t kNoEstimates = 186;           // "Equation estimates are invalid or nonexistent"
inline constexpr int32_t kInvalidParameter = 188;      // "Invalid parameter of"
inline constexpr int32_t kInvalidArgument = 194;       // "Invalid argument"
inline constexpr int32_t kMoreArguments = 215;         // "More arguments required"
inline constexpr int32_t kTooManyArguments = 216;      // "Too many arguments"
inline constexpr int32_t kTypeMismatch = 227;          // "Type mismatch"
inline constexpr int32_t kCannotModify = 481;          // "can not be modified"
inline constexpr int32_t kInternal = 500;              // "Internal Error"
inline constexpr int32_t kPositiveArgument = 603;  // "Positive or non-negative argument to function expected"
inline constexpr int32_t kNotProbability = 605;        // "Probabilities must be between 0 and 1"
inline constexpr int32_t kIntegerExpected = 606;       // "Integer argument expected"
inline constexpr int32_t kNonPositiveLikelihood = 612;  // "Non-positive likelihood value for observation"
inline constexpr int32_t kFewCategories = 625;         // "Insufficient number of distinct categories:"
inline constexpr int32_t kTooManyCategories = 628;     // "Too many categories"
inline constexpr int32_t kNotEstimated = 635;          // "estimates are not valid"
inline constexpr int32_t kMissingValue = 704;          // "Missing value found"
inline constexpr int32_t kNotAllowed = 706;            // "not allowed"
inline constexpr int32_t kRandomNotAllowed = 707;      // "Random number generators not allowed"
inline constexpr int32_t kIllegalSpecification = 713;  // "Illegal specification"
inline constexpr int32_t kNonlinear = 714;             // "is nonlinear"
inline constexpr int32_t kNumericOnString = 858;       // "Numeric operator applied to string data"
inline constexpr int32_t kArgumentCount = 863;         // "Incorrect number of arguments for"
inline constexpr int32_t kPlainError = 1002;           // "Error"
inline constexpr int32_t kNotFraction = 1310;          // "must be between 0 and 1"
inline constexpr int32_t kInvalidOption = 1401;        // "is an invalid option"
inline constexpr int32_t kInvalidSpecification = 1912;  // "Invalid specification"
inline constexpr int32_t kReadPastEnd = 2101;          // "File error: ..."
inline constexpr int32_t kNaIndex = 2102;              // "NA used as index"
inline constexpr int32_t kStringTooLarge = 2121;       // "String too large"
inline constexpr int32_t kUnrecognizedOptions = 2215;  // "The following options are not recognized:"
// The message is the subject text alone; the table has none of its own.
inline constexpr int32_t kMessageText = 998;
// Stops the command line without a message: the user cancelled, or the
// message was shown already.
inline constexpr int32_t kSilentStop = 999;

}  // namespace tamrix::errorcode
