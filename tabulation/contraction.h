#pragma once
// Contraction: one value from several. Links, match merges, frequency
// conversion and statistics by group all reduce a run of values (or of
// fixed-width texts) by a contraction code 0 to 16:
//   0 mean, 1 median, 2 maximum, 3 minimum, 4 sum, 5 sum of squares,
//   6 variance (divisor m), 7 standard deviation (divisor m - 1), 8 skewness,
//   9 kurtosis (not excess), 10 quantile, 11 count of valid values, 12 count
//   of NA values, 13 first, 14 last, 15 the common value, 16 no contraction.
//
// One kernel does the work; the two families of callers differ only in the
// rules they pass:
// - the run-time family (contractValues ...): NA is any value whose exponent
//   bits are all set (NaN and both infinities), except for the median and the
//   quantile, which leave out NaN only; `strict` propagates NA; an empty run
//   gives NA for every code but the counts; the quantile uses method 0.
// - the matrix-engine family (ContractionSpec, contractGroup ...): only NaN
//   is NA; NaMode 0 tests nothing, 1 skips NA, 2 propagates it; a group of one
//   entry returns that entry for the methods that cannot change it; an empty
//   group gives 0 for Sum, Sumsq, Nobs and NAs; the quantile method is chosen.
//
// Failures go to the thread's error record and the result is NA (or the
// empty text): 1068 when a run of more than one value meets "no
// contraction", 1069 when a text run meets a method for numbers only, 1765
// for an invalid link contraction option, 505/506 for a code above 16.

#include <cstdint>
#include <string_view>

#include "matrix/views/strn_vector.h"
#include "runtime/error_codes.h"

namespace tamrix {

inline constexpr int32_t kContractionDisallowedError = 1068;
inline constexpr int32_t kContractionNotForAlphaError = 1069;
inline constexpr int32_t kBadContractionCodePlainError = 505;
inline constexpr int32_t kBadContractionCodeIndexedError = 506;

// Contraction codes.
enum ContractionMethod : int32_t {
  kContractMean = 0,
  kContractMedian = 1,
  kContractMax = 2,
  kContractMin = 3,
  kContractSum = 4,
  kContractSumsq = 5,
  kContractVar = 6,
  kContractStdev = 7,
  kContractSkew = 8,
  kContractKurt = 9,
  kContractQuantile = 10,
  kContractNobs = 11,
  kContractNAs = 12,
  kContractFirst = 13,
  kContractLast = 14,
  kContractUnique = 15,
  kContractNotAllowed = 16,
  kContractDefault = 17,
  kContractUnrecognised = 18,
};

// NA treatment of the matrix-engine family.
enum NaMode : int32_t { kNaNoChecks = 0, kNaSkip = 1, kNaPropagate = 2 };

// The rules the kernel applies; each family of front ends fills them.
struct ContractionRules {
  // NA is NaN or an infinity (true) or NaN only (false).
  bool naByExponent = false;
  int32_t naMode = kNaSkip;
  // Sum and Sumsq over no used value give 0 (else NA).
  bool emptyTotalsZero = false;
  // A run of one entry returns it for mean, median, max, min, sum, first,
  // last, unique and no contraction.
  bool oneEntryRule = false;
  // The group does not cover its whole period (with propagation: NA).
  bool incomplete = false;
  int32_t quantileMethod = 0;
  // The error of a code above 16.
  int32_t badCodeError = kBadContractionCodeIndexedError;
  // Text first/last by the order of the run (true) or by observation number.
  bool textFirstInRunOrder = false;
  // Text unique: every text compares equal to the first, empty ones too
  // (true), or the matrix engine's byte rule per NaMode.
  bool textUniqueByCollation = false;
  // Text counts 11 and 12 are available (else they are numbers-only).
  bool textCounts = false;
};

// A run of values: values[index[i]] with an index, values[i] without.
// `scratch` (n ints) is where the median and quantile select; without it the
// kernel takes its own.
double contractRun(const ContractionRules& rules, const double* values, const int32_t* index, int32_t n,
                   int32_t code, double probability, int32_t* scratch);

// The outcome of a text run: the chosen entry (its observation number, the
// index value with an index) or -1 for the empty text; for the counts, the
// count.
struct TextContraction {
  int32_t entry = -1;
  double count = 0.0;
};
// A run of fixed-width texts: base + width*index[i] with an index, base +
// width*i without.
TextContraction contractTextRun(const ContractionRules& rules, const char* base, int32_t width,
                                const int32_t* index, int32_t n, int32_t code);

// ---- The run-time family ----------------------------------------------

double contractValues(const double* values, int32_t n, int32_t code, bool strict, double probability,
                      int32_t* scratch);
// The caller's index array is never reordered: the median and quantile work
// on a copy in scratch.
double contractValuesIndexed(const double* values, const int32_t* index, int32_t n, int32_t code, bool strict,
                             double probability, int32_t* scratch);

// The chosen text (a pointer into base, or the shared empty text) and, for
// codes 11 and 12, the count.
struct TextContractionResult {
  const char* text = nullptr;
  double count = 0.0;
};
TextContractionResult contractTexts(const char* base, int32_t width, int32_t n, int32_t code, bool strict);
TextContractionResult contractTextsIndexed(const char* base, int32_t width, const int32_t* index, int32_t n,
                                           int32_t code, bool strict);
// The shared empty text.
const char* emptyContractionText();

// The contraction code of a link or match-merge option (its low four bits
// 1..7); other options report 1765 and come back unchanged.
int32_t contractionMethodCode(int32_t option);

// ---- The matrix-engine family -----------------------------------------

struct ContractionSpec {
  int32_t method = kContractMean;
  int32_t naMode = kNaSkip;
  double quantile = 0.0;  // probability of the quantile method (NA when none)
  int32_t quantileMethod = 0;

  // False for the methods that work on text as well.
  [[nodiscard]] bool isNumericOnly() const;
};

// The code of a method word (the words of conversion_methods.h in any case,
// and the letters of its high-to-low methods in lower case); 18 when
// unrecognised. `outPropagate` (may be null) is
// set when a one-letter form carries an "n".
int32_t parseContractionMethod(std::string_view text, bool* outPropagate);

// The group index[offset .. offset+count) (observation numbers into values),
// or values[offset .. offset+count) without an index. `workspace` (count
// ints, may be null) is where the median and quantile select; the caller's
// index and values are never reordered.
double contractGroup(int32_t count, const double* values, const int32_t* index, const ContractionSpec& spec,
                     int32_t offset, int32_t* workspace, bool incomplete);
// The same over text cells; the result points into cells (empty reference
// for a missing result).
StrnRef contractTextGroup(int32_t count, const StrnVector& cells, const int32_t* index,
                          const ContractionSpec& spec, int32_t offset, bool incomplete);

}  // namespace tamrix
