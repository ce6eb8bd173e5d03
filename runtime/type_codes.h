#pragma once
// The object type codes: one registry that every lookup, record and name of
// an object type reads. The codes are stored in workfile records and typed in
// commands through their short names, so their values never change.

#include <cstdint>
#include <string_view>

namespace tamrix {
class diskBuffer;
class object;
class vstring;
}  // namespace tamrix

namespace tamrix::typecode {

inline constexpr int32_t kAny = 0;  // a wanted type that accepts every object
inline constexpr int32_t kSample = 1;
inline constexpr int32_t kStringVector = 2;
inline constexpr int32_t kEquation = 3;
inline constexpr int32_t kGraph = 4;
inline constexpr int32_t kTable = 5;
inline constexpr int32_t kText = 6;
inline constexpr int32_t kProgram = 7;
inline constexpr int32_t kModel = 8;
inline constexpr int32_t kSystem = 9;
inline constexpr int32_t kVar = 10;
inline constexpr int32_t kString = 11;
inline constexpr int32_t kPool = 12;
inline constexpr int32_t kStateSpace = 13;
inline constexpr int32_t kLogLikelihood = 14;
inline constexpr int32_t kAlpha = 15;
inline constexpr int32_t kValueMap = 16;
inline constexpr int32_t kFactor = 17;
inline constexpr int32_t kSpool = 18;
inline constexpr int32_t kGraphVariant = 19;  // a second graph class; a wanted graph accepts it
inline constexpr int32_t kGroupWithData = 30;
inline constexpr int32_t kGroupVariant = 34;  // a second class that lists name GROUP
inline constexpr int32_t kScalar = 35;
inline constexpr int32_t kMatrixFamily = 36;  // wanted only: any matrix, vector or symmetric matrix
inline constexpr int32_t kCoefficientList = 37;
inline constexpr int32_t kGroup = 38;
inline constexpr int32_t kMatrixVectorList = 39;
inline constexpr int32_t kSymmetricMatrix = 40;
inline constexpr int32_t kMatrix = 41;
inline constexpr int32_t kVector = 42;
inline constexpr int32_t kCoefficientVector = 43;
inline constexpr int32_t kSeries = 44;
inline constexpr int32_t kLink = 45;
inline constexpr int32_t kStringValue = 48;
inline constexpr int32_t kFormula = 49;
inline constexpr int32_t kDatabase = 50;
inline constexpr int32_t kWorkfile = 51;
inline constexpr int32_t kSubtyped = 53;     // the object keeps its real type in its data word
inline constexpr int32_t kPlaceholder = 54;  // a missing object that others depend on, never listed
inline constexpr int32_t kAlias = 55;
inline constexpr int32_t kNoType = 199;  // plain objects and the default value kind
// The variable classes of models.
inline constexpr int32_t kModelEndogenous = 200;
inline constexpr int32_t kModelExogenous = 201;
inline constexpr int32_t kModelAdd = 202;
inline constexpr int32_t kModelInnovation = 203;
inline constexpr int32_t kModelError = 205;
inline constexpr int32_t kModelLink = 208;
inline constexpr int32_t kModelLinkAlternate = 209;
inline constexpr int32_t kModelFormula = 210;
inline constexpr int32_t kModelFormulaAlternate = 211;
inline constexpr int32_t kModelSeries = 212;
inline constexpr int32_t kModelAlpha = 213;

// The name of a type code, long form ("EQUATION") or short form, the command
// keyword ("EQN"); empty for a code that has none.
std::string_view typeNameOf(int32_t code, bool shortForm);

// Whether an object of type `actual` answers a request for `wanted`: any type
// for 0, the same type, or one of the related pairs (a link for a series, the
// second graph class for a graph, a symmetric matrix, matrix, vector or
// coefficient vector for the matrix family).
bool typeCodeMatches(int32_t wanted, int32_t actual);

// The wider rule of object-list searches: besides equal codes, the matrix
// family (36) accepts 37 to 45 and a pool (12) accepts series and groups.
// Kept apart from typeCodeMatches on purpose: the two serve different callers.
bool listTypeCodeMatches(int32_t wanted, int32_t actual);

}  // namespace tamrix::typecode

namespace tamrix {

// The type name (typecode::typeNameOf) as a per-thread temporary.
vstring& objectTypeName(int32_t code, bool shortForm);

}  // namespace tamrix

// The record type codes of workfile files: a numbering of stored layouts,
// carried by every record reference. They are a code space of their own,
// never interchangeable with the object type codes above. A class may be
// read under several codes (older layouts keep theirs); the variant handed
// to its reading constructor says which layout it reads.
namespace tamrix::recordtype {

inline constexpr int16_t kNone = 0;
inline constexpr int16_t kDirectory = 1;
inline constexpr int16_t kString = 3;
inline constexpr int16_t kPageRecord = 4;
inline constexpr int16_t kPageRange = 5;
inline constexpr int16_t kCommand = 8;
inline constexpr int16_t kSeriesSingle = 10;
inline constexpr int16_t kSeriesDouble = 11;
inline constexpr int16_t kCoefficientVector = 12;
inline constexpr int16_t kMatrix = 13;
inline constexpr int16_t kVector = 14;
inline constexpr int16_t kSymmetricMatrix = 15;
inline constexpr int16_t kNumberArray = 16;
inline constexpr int16_t kTableOlder = 29;
inline constexpr int16_t kSeriesList = 30;
inline constexpr int16_t kGroupWithData = 31;
inline constexpr int16_t kScalar = 32;
inline constexpr int16_t kTextObject = 33;
inline constexpr int16_t kStateSpaceOlder = 42;
inline constexpr int16_t kGroupSpec = 45;
inline constexpr int16_t kGraphAttributesOlder = 47;
inline constexpr int16_t kStateSpace = 49;
inline constexpr int16_t kDataAttributes = 55;
inline constexpr int16_t kTable = 57;
inline constexpr int16_t kValueMap = 58;
inline constexpr int16_t kSeriesCompressed = 60;
inline constexpr int16_t kPageStructure = 61;
inline constexpr int16_t kSampleObject = 65;
inline constexpr int16_t kAlphaSeries = 66;
inline constexpr int16_t kEmbeddedArray = 63;
inline constexpr int16_t kGraphAttributes = 78;
inline constexpr int16_t kAlphaSeriesCompressed = 74;
inline constexpr int16_t kSampleRange = 85;
inline constexpr int16_t kStringArray = 100;
inline constexpr int16_t kObsGroupLabels = 104;
inline constexpr int16_t kStringObject = 114;

enum class RecordKind : uint8_t {
  kObject,   // built by its class's reading constructor
  kString,   // a string record, read by readStringRecord
  kRefused,  // read by its owner directly, never by the factory
};

struct RecordTypeInfo {
  int16_t code;
  RecordKind kind;
  std::string_view className;
  int16_t variant;  // kNoVariant when the class reads one layout only
  bool writtenNow;  // one of the codes the current writers produce
};
inline constexpr int16_t kNoVariant = -1;

// The entry of a code; null for a code the system never used (unknown).
const RecordTypeInfo* recordTypeInfo(int32_t code);

// A reading constructor: the object built from the record in the buffer,
// owned by the caller (null with an error pending when it cannot be).
using RecordReader = object* (*)(diskBuffer& buffer, int32_t variant);

// Each class registers its reading constructor under its codes at start-up;
// a code whose class has not registered reads as unknown. Answers the reader
// it replaces. Only codes of kind kObject take one.
RecordReader registerRecordReader(int32_t code, RecordReader reader);
RecordReader recordReader(int32_t code);

}  // namespace tamrix::recordtype
