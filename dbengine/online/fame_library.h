#pragma once
// The process-wide binding of the FAME client library (the HLI): its entry
// points, its two missing-value data symbols, the bound and initialised
// flags, and the buffers shared by every FAME database of the process. The
// classic calls (cfm...) write their status through their first argument;
// the extended ones (fame_...) return it. Texts cross as NUL-terminated
// 8-bit texts; ranges as the records below.
//
// Not locked: the engine's drivers run on the caller's thread, one call at
// a time (as every process-wide driver state).

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/db_exception.h"

namespace tamrix::fame {

// The classic range: frequency and the first and last observation index.
struct Range {
  int32_t frequency = 0;
  int32_t first = 0;
  int32_t last = -1;
};

// The extended range, laid out as the extended functions take it.
struct ExtendedRange {
  int32_t frequency = 0;
  int32_t reserved = 0;
  int64_t first = 0;
  int64_t last = -1;
};
static_assert(sizeof(ExtendedRange) == 24, "the extended functions' range record");

using Text = const char*;
using StatusOnly = void (*)(int*);
using Version = void (*)(int*, float*);
using OpenDb = void (*)(int*, int*, Text, int);
using KeyOnly = void (*)(int*, int);
using InitWildcard = void (*)(int*, int, Text);
using NextWildcard = void (*)(int*, int, char*, int*, int*, int*);
using Allocate = void (*)(int*, int, Text, int, int, int, int, int, int, int, int);
using SetText = void (*)(int*, int, Text, Text);
using NameOnly = void (*)(int*, int, Text);
using Rename = void (*)(int*, int, Text, Text);
using CopyObject = void (*)(int*, int, int, Text, Text);
using Size = void (*)(int*, int, Text, int*, int*, int*, int*, int*, int*, int*);
using Lengths = void (*)(int*, int, Text, int*, int*);
using What = void (*)(int*, int, Text, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*,
                      int*, int*, int*, char*, char*);
using Unpack = void (*)(int*, int, int*, int*, int*, int*);
using Pack = void (*)(int*, int*, int, int, int, int);
using SetRange = void (*)(int*, int, int*, int*, int*, int*, Range*, int*);
using RangeValues = void (*)(int*, int, Text, Range*, void*, int, void*);
using RangeValuesTyped = void (*)(int*, int, Text, int, Range*, void*, int, void*);
using FloatTable = void (*)(int*, float, float, float, float*);
using DoubleTable = void (*)(int*, double, double, double, double*);
using IntTable = void (*)(int*, int, int, int, int*);
using DatabaseLengths = void (*)(int*, int, int*, int*);
using DatabaseInfo = void (*)(int*, int, int*, int*, int*, int*, int*, int*, char*, char*);
using OpenConnection = void (*)(int*, int*, Text, Text, Text, Text);
using OpenServerDb = void (*)(int*, int*, Text, int, int);
using WriteNamelist = void (*)(int*, int, Text, int, Text);
using ReadNamelist = void (*)(int*, int, Text, int, char*, int, int*);
using NamelistLength = void (*)(int*, int, Text, int, int*);
using ReadStrings = void (*)(int*, int, Text, Range*, char**, int*, int*, int);
using WriteStrings = void (*)(int*, int, Text, Range*, char**, int*, int*);
using WriteString = void (*)(int*, int, Text, Range*, Text, int, int);
using StringLengths = void (*)(int*, int, Text, Range*, int*);
using ReadString = void (*)(int*, int, Text, Range*, char*, int*, int, int*);
using ErrorText = void (*)(int*, char*);
using IsDoubleMissing = void (*)(int*, double, int*);
using IsFloatMissing = void (*)(int*, float, int*);
using IsIntMissing = void (*)(int*, int, int*);
using Command = void (*)(int*, Text);
using OpenWork = void (*)(int*, int*);
using Unbound = void (*)();

using BaseFrequency = int (*)(int*, int);
using QuickInfo = int (*)(int, Text, int*, int*, int*, int64_t*, int64_t*);
using TypeToString = int (*)(int, char*, int, int*);
using ParseFrequency = int (*)(int*, Text);
using TimeToIndex = int (*)(int, int64_t*, int, int, int, int, int, int, int, int);
using RangeCount = int (*)(ExtendedRange*, int64_t*);
using DateMissingType = int (*)(int64_t, int*);
using IndexToTime = int (*)(int, int64_t, int*, int*, int*, int*, int*, int*, int*);
using ExtendedStrings = int (*)(int, Text, ExtendedRange*, char**, int*, int);
using ExtendedLengths = int (*)(int, Text, ExtendedRange*, int*);
using ExtendedFloats = int (*)(int, Text, ExtendedRange*, float*);
using ExtendedDoubles = int (*)(int, Text, ExtendedRange*, double*);
using ExtendedInts = int (*)(int, Text, ExtendedRange*, int*);
using ExtendedWriteStrings = int (*)(int, Text, ExtendedRange*, char**);
using WildcardInit = int (*)(int, int*, Text, int, int);
using WildcardNext = int (*)(int, char*, int*, int*, int*, int64_t*, int64_t*, int, int*);
using WildcardFree = int (*)(int);

struct Library {
  void* module = nullptr;
  bool bound = false;
  bool initialised = false;
  float version = 0;

  StatusOnly cfmini = nullptr;
  Version cfmver = nullptr;
  OpenDb cfmopdb = nullptr;
  KeyOnly cfmcldb = nullptr;
  StatusOnly cfmfin = nullptr;
  InitWildcard cfminwc = nullptr;
  NextWildcard cfmnxwc = nullptr;
  Allocate cfmalob = nullptr;
  SetText cfmsdes = nullptr;
  SetText cfmsdoc = nullptr;
  NameOnly cfmdlob = nullptr;
  Rename cfmrnob = nullptr;
  CopyObject cfmcpob = nullptr;
  Size cfmosiz = nullptr;
  Lengths cfmdlen = nullptr;
  What cfmwhat = nullptr;
  Unpack cfmufrq = nullptr;
  Pack cfmpfrq = nullptr;
  SetRange cfmsrng = nullptr;
  RangeValues cfmwrng_f = nullptr;
  RangeValues cfmrrng_f = nullptr;
  FloatTable cfmsnm = nullptr;
  DoubleTable cfmspm = nullptr;
  IntTable cfmsbm = nullptr;
  IntTable cfmsdm = nullptr;
  DatabaseLengths cfmglen = nullptr;
  DatabaseInfo cfmgdba = nullptr;
  OpenConnection cfmopcn = nullptr;
  OpenServerDb cfmopdc = nullptr;
  KeyOnly cfmcmmt = nullptr;
  KeyOnly cfmclcn = nullptr;
  WriteNamelist cfmwtnl = nullptr;
  ReadNamelist cfmgtnl = nullptr;
  NamelistLength cfmnlen = nullptr;
  ReadStrings cfmgtsts = nullptr;
  Unbound cfmssln = nullptr;
  WriteStrings cfmwsts = nullptr;
  WriteString cfmwstr = nullptr;
  Unbound cfmnwob = nullptr;
  StringLengths cfmlsts = nullptr;
  ReadString cfmgtstr = nullptr;
  RangeValuesTyped cfmwrmt_f = nullptr;  // optional
  ErrorText cfmferr = nullptr;
  IsDoubleMissing cfmispm = nullptr;
  IsFloatMissing cfmisnm = nullptr;
  IsIntMissing cfmisbm = nullptr;
  Unbound cfmissm = nullptr;
  Command cfmfame = nullptr;
  OpenWork cfmopwk = nullptr;
  const double* precisionNa = nullptr;  // FPRCNA
  const float* numericNa = nullptr;     // FNUMNA

  // Optional: the extended functions.
  BaseFrequency getBaseFrequency = nullptr;
  QuickInfo quickInfo = nullptr;
  TypeToString typeToString = nullptr;
  ParseFrequency parseFrequency = nullptr;
  Unbound yearPeriodToIndex = nullptr;
  TimeToIndex timeToIndex = nullptr;
  RangeCount rangeCount = nullptr;
  DateMissingType dateMissingType = nullptr;
  IndexToTime indexToTime = nullptr;
  ExtendedStrings getStrings = nullptr;
  ExtendedLengths lenStrings = nullptr;
  ExtendedFloats getNumerics = nullptr;
  ExtendedDoubles getPrecisions = nullptr;
  ExtendedInts getBooleans = nullptr;
  ExtendedWriteStrings writeStrings = nullptr;
  ExtendedFloats writeNumerics = nullptr;
  ExtendedDoubles writePrecisions = nullptr;
  Unbound writeBooleans = nullptr;
  WildcardInit initWildcard = nullptr;
  WildcardNext nextWildcard = nullptr;
  WildcardFree freeWildcard = nullptr;

  // Shared by every database: the last status text, and the description
  // and documentation that object reads fill.
  char statusBuffer[512] = {};
  std::string descriptionBuffer;
  std::string documentationBuffer;
};

Library& library();

// FAME's codes as the library reports them.
namespace cls {
inline constexpr int32_t kSeries = 1;
inline constexpr int32_t kScalar = 2;
inline constexpr int32_t kFormula = 3;
}  // namespace cls
namespace type {
inline constexpr int32_t kNumeric = 1;
inline constexpr int32_t kNamelist = 2;
inline constexpr int32_t kBoolean = 3;
inline constexpr int32_t kString = 4;
inline constexpr int32_t kPrecision = 5;
inline constexpr int32_t kFirstDate = 6;
}  // namespace type
namespace status {
inline constexpr int32_t kAccessMode = 5;
inline constexpr int32_t kNoObject = 13;
inline constexpr int32_t kTargetExists = 15;
inline constexpr int32_t kTruncated = 18;
inline constexpr int32_t kFileInUse = 21;
inline constexpr int32_t kNoFile = 23;
inline constexpr int32_t kFileExists = 24;
inline constexpr int32_t kIllegalName = 25;
inline constexpr int32_t kObjectExists = 29;
inline constexpr int32_t kTooManyFiles = 37;
inline constexpr int32_t kLoginInvalid = 65;
inline constexpr int32_t kNeedsExtended = 130;
inline constexpr int32_t kLibraryText = 513;
}  // namespace status

// The frequency bases that only the extended functions describe.
inline constexpr int32_t kExtendedBase = 233;

// The library's text of a status (the table, the library's own text for
// 513, "Unknown status code: N." otherwise), held in the shared buffer.
const char* statusText(int32_t code);
// 1605 with "FAME" and the library's text kept whole.
db_exception fame_library_error(std::string_view text);
// Raises it with the status text for a status other than 0.
void checkStatus(int32_t code);

}  // namespace tamrix::fame
